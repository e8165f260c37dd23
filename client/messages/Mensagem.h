#pragma once

#include "client/messages/MensagemRegras.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>

namespace ui {
class Bar;
}
class QStackedWidget;
class TMensagemDados;
class TOutlookButton;
class TQNOutlookBar;
class TQNSelectPeriodDates;
class TQNcxGridDBTableView;

// "Mensagem Representantes": the logged user's received and sent messages
// of a period, from which the message editor writes, reads, answers and
// forwards them. Refuses to close while unread messages remain.
class TFMensagem : public TFStandardTemplateForm
{
    Q_OBJECT
    TMensagemDados *const m_dados; // made first: the template control takes its source

public:
    // How the centre opens the editor (modally); tests replace them.
    struct TEditor
    {
        std::function<void(const QString &assunto, const QString &texto)> NovaMensagem;
        std::function<void(const QString &tipoOperacao, const QVariant &id)> ResponderMensagem;
        std::function<void(const QString &caixa, const QVariant &id)> VisualizarMensagem;
    };

    TFMensagem(const TScreenContext &context, const TUsuarioMensagem &usuario, QWidget *parent = nullptr);
    ~TFMensagem() override;

    void setEditor(TEditor editor);

    // The row of a grid index is an unread received message (drawn bold).
    static bool LinhaNaoLida(const QModelIndex &index);

    // The box shown: "RECEBIDA" or "ENVIADA".
    const QString &TIPO() const { return m_tipo; }
    // "Caixa de Entrada" (true) or "Caixa de Saída".
    void MostrarCaixa(bool entrada);
    // Closes and opens the list again with the period, the user and the box.
    void Selecionar();
    void Responder(const QString &tipoOperacao);
    void Visualizar();

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(QCloseEvent &event) override;
    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actEditExecute() override;
    void actRemoveExecute() override;

    TMensagemDados &dados() const { return *m_dados; }

    TQNSelectPeriodDates *const PeriodoMensagem;
    TQNOutlookBar *const nbMensagens;
    TOutlookButton *const nbiCaixaEntrada;
    TOutlookButton *const nbiCaixaSaida;
    QStackedWidget *const pnlGrids;
    TQNcxGridDBTableView *const grdEntrada;
    TQNcxGridDBTableView *const grdSaida;
    TQNAction *const actResponder;
    TQNAction *const actEncaminhar;
    TQNAction *const actResponderTodos;
    TQNAction *const actSelecionar;
    ui::Bar *const toolBarExecutar;

private:
    TQNcxGridDBTableView *gradeAtual() const;
    QList<MensagemRegras::TMensagemRemovida> mensagensEscolhidas();
    void limparMarcas();
    void aposEditor();
    void proteger(const std::function<void()> &acao);

    TUsuarioMensagem m_usuario;
    TEditor m_editor;
    QString m_tipo = MensagemRegras::CaixaRecebida;
};
