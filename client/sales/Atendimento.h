#pragma once

#include "client/sales/AtendimentoDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TFAtendimento;
}

namespace AtendimentoRegras {
struct THabilitacao;
}

namespace ui {
class Bar;
}
class QLineEdit;
class QTabWidget;
class QToolButton;
class TFQNAttachments;
class TQNAction;
class TQNDBFilterPanel;
class TQNFileDrag;
class TQNDBSortPanel;
class TQNFilterData;
class TQNcxGridDBTableView;

// What the call screen asks of the main form and of the dialogs of the
// contact, outdated phones and no-sale reasons. Each dialog runs modally on
// the screen's transaction and commits nothing; the call's save commits.
struct TServicosAtendimento
{
    qint64 IdEmpresaLogado = 0;
    // One audit line (the main form's gravarLog).
    std::function<void(const QString &)> gravarLog;
    // A form of that name is open (the order and request editors).
    std::function<bool(const QString &)> Localiza_Form;
    // The main form's saved-filter store, for the list's filter panel.
    TQNFilterData *FiltroBancoDados = nullptr;
    // The customer search: the ID_PESSOA chosen, nothing when cancelled.
    std::function<std::optional<qint64>()> ConsultarCliente;
    // The new contact dialog: the ID_CONTATO stored, nothing when cancelled.
    std::function<std::optional<qint64>(qint64 idPessoa)> CadastrarContato;
    // The contact picker: whether the customer has contacts, and the one chosen.
    struct TContatoEscolhido
    {
        bool temContatos = false;
        std::optional<qint64> idContato;
    };
    std::function<TContatoEscolhido(qint64 idPessoa)> ConsultarContato;
    // Whether an active address of the customer has an active phone of fewer than 10 digits.
    std::function<bool(qint64 idPessoa)> ExisteTelefoneDesatualizado;
    // The outdated-phones dialog: true on OK (the phones written, uncommitted).
    std::function<bool(qint64 idPessoa)> CorrigirTelefones;
    // The no-sale reasons dialog: the reasons ticked in order, nothing when
    // cancelled. With a call, the reasons it has already are not offered.
    std::function<std::optional<QList<qint64>>(std::optional<qint64> idAtendimento)> EscolherMotivos;
};

// "Atendimento": the logged region's service calls. The list page
// ("Consulta") with its filter and sort panels and saved filters; the record
// page ("Cadastro") with the call and its orders, after-sales requests,
// no-sale reasons and attachments, all written in the shared transaction
// and committed only by the call's save or removal.
class TFAtendimento : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFAtendimento> m_ui; // made first: the members below are its widgets
    TAtendimentoDados *const m_dados;

public:
    // Without `editores` the order and after-sales buttons stay disabled.
    TFAtendimento(const TScreenContext &context, TServicosAtendimento servicos,
                  std::unique_ptr<IEditoresAtendimento> editores = {}, QWidget *parent = nullptr);
    ~TFAtendimento() override;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(QCloseEvent &event) override;
    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actEditExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actRemoveExecute() override;

    // The screen's datasets, the savepoint the editors work under and the
    // reload of what hangs on the call.
    TAtendimentoDados &dados() const { return *m_dados; }
    // Rebuilds the list from the filter and sort panels.
    void actSelectDataExecute();
    // Shows the list's current call on the record page.
    void MostrarAtendimento();
    // The attachments frame, made when first needed (its tab shown, one of
    // its actions): it is dear to build and the first page never shows it.
    TFQNAttachments &Anexos();

    QTabWidget *const pageControl;
    QTabWidget *const pgItens;
    TQNDBFilterPanel *const dbFilter;
    TQNDBSortPanel *const dbSort;
    TQNcxGridDBTableView *const GConsulta;
    TQNcxGridDBTableView *const QNcxGridDBPedido;
    TQNcxGridDBTableView *const QNcxGridDBTableView1;
    TQNcxGridDBTableView *const GMotivo;
    QLineEdit *const dbCodCliente;
    QLineEdit *const dbContato;
    QToolButton *const bCodCliente;
    QToolButton *const bCodContato;
    TQNFileDrag *const FileDrag; // files dropped on the attachments frame

    TQNAction *const actAddPedido;
    TQNAction *const actEditarPedido;
    TQNAction *const actExcluirPedido;
    TQNAction *const actVisualizarPedido;
    TQNAction *const actAdicionarAssistencia;
    TQNAction *const actEditarAssistencia;
    TQNAction *const actExcluiAssistencia;
    TQNAction *const actVisualizarAssistencia;
    TQNAction *const actAdicionarContato;
    TQNAction *const actAdicionarMotivo;
    TQNAction *const actExcluirMotivo;
    TQNAction *const actAdicionarAnexo;
    TQNAction *const actRemoverAnexo;
    TQNAction *const actVisualizaAnexo;
    TQNAction *const actSelectData;
    ui::Bar *const barSelecaoDados;
    ui::Bar *const barContato;
    ui::Bar *const barPedido;
    ui::Bar *const barAssistencia;
    ui::Bar *const barMotivo;
    ui::Bar *const barAnexo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarDados();
    void montarGrades();
    void montarFiltro();
    void ligarControles();
    void assentarPagina();
    void SemearFiltros();

    void bCodClienteClick();
    void dbCodClienteExit();
    void bCodContatoClick();
    void dbContatoExit();
    void dbTP_MODALIDADEExit();
    void AtualizaPessoaDosItens();
    void actAddPedidoExecute();
    void actEditarPedidoExecute();
    void actExcluirPedidoExecute();
    void actVisualizarPedidoExecute();
    void QNcxGridDBPedidoCellDblClick();
    void QNcxGridDBPedidoKeyPress();
    void QNcxGridDBTableView1CellDblClick();
    void actAdicionarAssistenciaExecute();
    void actEditarAssistenciaExecute();
    void actExcluiAssistenciaExecute();
    void actVisualizarAssistenciaExecute();
    void actAdicionarContatoExecute();
    void actAdicionarMotivoExecute();
    void actExcluirMotivoExecute();
    void actAdicionarAnexoExecute();
    void actRemoverAnexoExecute();
    void actVisualizaAnexoExecute();
    void FileDragDropFiles(const QStringList &arquivos);

    bool recusaItens(const QString &formulario, const QString &pedido, const QString &assistencia);
    bool verificarAntesDeSalvar(QList<qint64> &motivos);
    std::optional<QList<qint64>> escolherMotivos(std::optional<qint64> idAtendimento);
    void escreverMotivos(const QList<qint64> &motivos);
    bool gravarMotivos(std::optional<qint64> idAtendimento);
    void aplicar(const AtendimentoRegras::THabilitacao &h);
    void limparNomes();
    bool editando() const;
    qint64 idAtendimento() const;
    qint64 idPessoa() const;
    void log(const QString &linha) const;
    bool formAberto(const QString &nome) const;

    TServicosAtendimento m_servicos;
    std::unique_ptr<IEditoresAtendimento> m_editores;
    bool m_semearFiltros = true;
    TFQNAttachments *m_anexos = nullptr;
};
