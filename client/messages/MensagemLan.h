#pragma once

#include "client/messages/MensagemLanDados.h"

#include <QDialog>

#include <functional>
#include <memory>

class DataSetModel;
class MaskEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QToolButton;
class TFQNAttachments;

namespace Ui {
class TFMensagemLan;
}

// "Mensagem": writes, answers and reads one message. The data and its
// rules are TMensagemLanDados; this window (MensagemLan.ui) wires them to
// its controls. The attachments are the attachments frame's, over the
// message's ANEXO rows.
class TFMensagemLan : public QDialog
{
    Q_OBJECT

    // Made first: the controls below are its widgets.
    std::unique_ptr<Ui::TFMensagemLan> m_ui;

public:
    // What the window asks of the desktop; tests replace it. Left empty,
    // the files, the folder and the opening are the attachments frame's own.
    struct TDialogos
    {
        std::function<QStringList()> EscolherArquivos; // files to attach
        std::function<QString()> EscolherPasta; // folder to save into
        std::function<QList<QVariant>(const TScreenContext &)> EscolherUsuarios; // the picker's choice
        std::function<void(const QString &path)> AbrirArquivo;
    };

    TFMensagemLan(const TScreenContext &context, const TUsuarioMensagem &usuario, QWidget *parent = nullptr);
    ~TFMensagemLan() override;

    TMensagemLanDados &dados() { return *m_dados; }
    void setDialogos(TDialogos dialogos);

    // The three ways in; they prepare the window, the caller shows it.
    void PrepararNova(const QString &assunto, const QString &texto);
    // False (the error shown) when the answer cannot be made.
    bool PrepararResposta(const QString &tipoOperacao, const QVariant &id);
    void PrepararVisualizacao(const QString &caixa, const QVariant &id);

    void HabilitarAcoes();
    void Enviar();
    void AdicionarLogin();
    void AdicionarUsuarios();
    void AdicionarAnexos();
    void SalvarAnexos(bool todos);
    void VisualizarAnexo();
    void RemoverAnexo();
    void Digitalizar();

    QTabWidget *const tabRibbon;
    QToolButton *const btnEnviar;
    QToolButton *const btnEncaminhar;
    QToolButton *const btnResponder;
    QToolButton *const btnResponderTodos;
    QToolButton *const btnPessoas;
    QToolButton *const btnAdicionarUsuario;
    QToolButton *const btnRemoverDestinatario;
    QToolButton *const btnAdicionarAnexo;
    QToolButton *const btnVisualizarAnexo;
    QToolButton *const btnRemoverAnexo;
    QToolButton *const btnSalvarAnexo;
    QToolButton *const btnSalvarTodosAnexos;
    QToolButton *const btnDigitalizar;
    QToolButton *const btnFechar;
    MaskEdit *const edLogin;
    QTableView *const grdDestinatarios;
    DataSetModel *const modeloDestinatarios;
    QLineEdit *const edRemetente;
    QLabel *const lbNomeRemetente;
    QLineEdit *const edAssunto;
    QComboBox *const cbPrioridade;
    QPlainTextEdit *const mmTexto;
    TFQNAttachments *const frmAnexos;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ajustarTamanho();
    void mostrarMensagem();
    void gravarCampos();
    void responder(const QString &tipo);
    void guarded(const std::function<void()> &acao);

    TScreenContext m_context;
    TUsuarioMensagem m_usuario;
    TMensagemLanDados *const m_dados; // a child, so that the editing lock finds its data sources
    TDialogos m_dialogos;
};

// The message editor's entries: each shows the editor modally and returns
// when it closes.
namespace MensagemLan {
void NovaMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario, const QString &assunto,
                  const QString &texto, QWidget *parent = nullptr);
void ResponderMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario, const QString &tipoOperacao,
                       const QVariant &id, QWidget *parent = nullptr);
void VisualizarMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario, const QString &caixa,
                        const QVariant &id, QWidget *parent = nullptr);
} // namespace MensagemLan
