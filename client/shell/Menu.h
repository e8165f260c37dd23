#pragma once

#include "client/shell/BancoLocal.h"
#include "client/shell/MenuDados.h"
#include "client/shell/VersaoAtualizacao.h"
#include "platform/Exception.h"
#include "qn/appframe/ScreenContext.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QTimer;
class TFEntrada;
struct TServicosConfig;
class QueryDataSet;
class FbTransaction;
class DataSource;
namespace ui {
class Bar;
}
class RibbonTab;
class TQNAction;
class TQNBarManager;
class TQNCalculator;
class TQNEnter;
class TQNFilterDataCDS;
class TQNStoreFieldsLabelCDS;
class TQNLocalizer;
class TQNRibbon;

// A report dataset of the main form: the report templates print the current
// row of `DataSet` under `Nome`.
struct TDadosRelatorio
{
    QString Nome;
    QueryDataSet *DataSet = nullptr;
    // The dataset, opened when closed; a report that prints from it leaves
    // it open.
    QueryDataSet *Abrir() const;
};
class TQNTransactionControl;
class TQNTransactionControlManager;
class TQNSearchDesignerDataCDS;
class TQNSearchDesignerEX;
class TQNSearchDialogDataCDS;
class TQNSearchDialogFactoryEx;
namespace MenuRegras {
struct TEntradaMenu;
}

// The client's main window: the MDI parent that lives for the whole run. It
// owns the one connection to the local database, the screen context handed
// to every screen, the logged region, company and user, the ribbon from
// which every screen is opened and the editing-lock manager of the screens.
class TFMenu : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(QString VersaoSistema READ versaoSistema WRITE setVersaoSistema)

public:
    // Creates a screen of the menu over the shared context; `parent` is the
    // main form for modal screens and null for MDI children. Null when there
    // is nothing to open (a search cancelled, a guard that refused and said
    // why): the menu opens nothing.
    using TCriarTela = std::function<QWidget *(const TScreenContext &context, QWidget *parent)>;
    // Shows a dialog modally and answers its result; QDialog::exec unless
    // replaced (tests answer the dialogs here).
    using TExecutarDialogo = std::function<int(QDialog &dialog)>;

    explicit TFMenu(QWidget *parent = nullptr);
    ~TFMenu() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    TBancoLocal &BancoLocal() { return *m_bancoLocal; }
    // The context every screen receives (connection, shared transaction,
    // keys, clock, messages).
    TScreenContext &context() { return *m_context; }
    TVersaoAtualizacao &VersaoAtualizacao() { return *m_versaoAtualizacao; }

    void setExecutarDialogo(TExecutarDialogo executar) { m_executarDialogo = std::move(executar); }
    int ExecutarDialogo(QDialog &dialog);

    // --- Start-up and life cycle

    // The show sequence: connect (the settings dialog on failure; giving up
    // ends the program), login (cancelled: the program ends), the unread
    // message notice.
    void FormShow();
    // Whether the show sequence ended the program (connection given up,
    // login cancelled): the window closes once the event loop runs.
    bool Encerrando() const { return m_encerrando; }
    // Made while the splash shows, so that the login follows it at once: the
    // first show sequence's connection and its login dialog. Nothing is
    // shown; what fails is left to FormShow, which says why.
    void PrepararEntrada();
    // The login dialog (the one given, else a new one); false when cancelled
    // (the window is closed).
    bool Login(std::unique_ptr<TFEntrada> entrada = {});
    // The equipment check after a login: asks for the equipment number when
    // none is configured.
    bool ExisteRegiaoConfigurada();
    void AtualizarBarraStatus();
    // Closes every screen and runs the show sequence again.
    void btnLogoffClick();
    // The main connection closed while a screen works on the file through
    // its own (synchronisation, maintenance): the menu's queries are closed
    // and unprepared first. ReconectarBancoDados opens it again and reopens
    // the queries that were open.
    void DesconectarBancoDados();
    void ReconectarBancoDados();
    // The caption timer's tick: looks this machine's address up without
    // blocking and puts it into the caption.
    void Timer2Timer();
    // The last IPv4 address of the host name; empty when it does not resolve.
    static QString EnderecoIP(const QList<class QHostAddress> &enderecos);
    QLabel *painelStatus(int painel) const { return m_paineis.at(painel); }

    // --- Services for every screen

    // The logged session, kept by the data module (TMenuDados).
    double GetIdRegiaoLogado() const { return m_dados->IdRegiaoLogado(); }
    double GetIdEmpresaLogado() const { return m_dados->IdEmpresaLogado(); }
    void SetIdRegiaoLogado(double idRegiao) { m_dados->SetIdRegiaoLogado(idRegiao); }
    void SetIdEmpresaLogado(double idEmpresa) { m_dados->SetIdEmpresaLogado(idEmpresa); }
    bool isLogged() const { return GetIdRegiaoLogado() != 0; }
    // The password typed at the login, for the company server's login while
    // the session lasts: in memory only, never written; empty when none.
    const QString &SenhaLogin() const { return m_dados->SenhaLogin(); }
    void SetSenhaLogin(const QString &senha) { m_dados->SetSenhaLogin(senha); }
    // Raises Exception with the not-logged-in text when no region is logged.
    bool VerificaLogado() const;
    // Reopens TValidaRota with the logged region; callers test its rows.
    void ValidaRotaRegiao();
    bool ExisteRotaHoje();

    double GerarNovoId() { return context().GerarNovoId(); }
    int GenerateNewId() const;
    static int DateTimeToMilliseconds(const QDateTime &aDateTime);
    static bool Localiza_Form(const QString &Nome);
    // A warning with OK, its text cleaned.
    void Mensagem(const QString &nMensagem) const;
    // The same with the kind the caller gives (a success is information).
    void Mensagem(const QString &nMensagem, QNMessageDlg::TMsgDlgType kind) const;
    // The application-wide error handler while the window lives: the
    // message cleaned of the engine's framing, as a warning.
    void ShowError(const Exception &error) const;
    static QString GetDir();
    static void gravarLog(const QString &nomeLog);
    static void recriarLog();
    static int GetNewIdSincronismo();
    static void FinishCurrentSincronismo();
    static int GetCurrentIdSincronismo();
    static double VarToFloat(const QVariant &Valor);
    static QString ParteTexto(const QString &Frase, const QString &Parte);

    // The saved-filter store's transaction call-backs.
    bool FiltroBancoDadosAllowStartTransaction(QString &erro) const;
    bool FiltroBancoDadosStartTransaction();
    void FiltroBancoDadosEndTransaction(bool Commit);

    // The search catalogue's transaction call-backs: the saved-filter
    // store's own transaction on the main connection.
    bool DadosConsultasStartTransaction();
    void DadosConsultasEndTransaction(bool Commit);

    // The access password before restricted screens; true when they may open.
    bool SolicitarSenhaAcesso();

    // The datasets other screens read (on the main connection).
    TMenuDados &dados() const { return *m_dados; }
    TDadosRelatorio frxDBTBEmpresas;
    TDadosRelatorio frxDBTBFiliais;
    // Set by the older order and after-sales screens after a save or a removal.
    bool boAlterouPedidos = false;
    bool boAlterouAssistencias = false;

    // --- Main menu

    // Shows a screen as a child of the window area, maximised and active.
    QWidget *abrirFilhoMdi(QWidget *tela);
    // The screen an entry opens (the entry's action name); entries without
    // one stay disabled.
    void RegistrarTela(const QString &acao, TCriarTela criar);
    // Runs an entry: its guards, then its screen.
    void ExecutarEntrada(const QString &acao);
    QAction *acao(const QString &nome) const;
    void btnConfiguracoesClick();
    void btnConfiguracoesBancoDadosClick();
    void btnManutencaoBancoDadosClick();
    void btnRestaurarBancoDadosClick();

    TQNRibbon *const barraBotoes;
    TQNBarManager *const barManager;
    TQNTransactionControlManager *const GerenciadorTransacoes;
    TQNTransactionControl *const ControleTransacao;
    TQNCalculator *const Calculadora;
    // The saved-filter store the screens' filter panels take as FilterData
    // (RPFILTRO), writing in a transaction of its own on the main connection.
    TQNFilterDataCDS *const FiltroBancoDados;
    // The field-caption dictionary (RPDICFIELDS) of the saved filters, on
    // their transaction.
    TQNStoreFieldsLabelCDS *const DadosLabelsCampos;
    // The search catalogue shared by the screens: its store (on the
    // saved-filter store's transaction), the data component and factory of
    // data searches, and the
    // designer (whose editor opens as a tab of the window area).
    QueryDataSet *const TDadosConsulta;
    TQNSearchDesignerDataCDS *const DadosConsultas;
    TQNSearchDialogDataCDS *const DadosConsultaDados;
    TQNSearchDialogFactoryEx *const FabricaConsultaDados;
    TQNSearchDesignerEX *const GerenciadorConsultas;

    // The program's version, shown in the status bar and at the login.
    const QString &versaoSistema() const { return m_dados->VersaoSistema(); }
    void setVersaoSistema(const QString &versao) { m_dados->SetVersaoSistema(versao); }

protected:
    // Closing the window with a screen in edit asks as the log-off does;
    // answered No, the program goes on.
    void closeEvent(QCloseEvent *event) override;
    // Ctrl+F4 that no screen took closes the active screen as its close box does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Whether a screen holds changes not yet saved.
    bool telaEmEdicao() const;

    void FormCreate();
    void encerrar();
    void criarMenu();
    ui::Bar *criarGrupo(RibbonTab *aba, const QString &caption);
    TQNAction *criarAcao(ui::Bar *bar, const QString &nome, const QString &caption, std::function<void()> executar);
    void abrirTela(const MenuRegras::TEntradaMenu &entrada);
    void executarInterna(const MenuRegras::TEntradaMenu &entrada);
    // Closes the screens, the last opened first. A screen may stay open (its
    // changes kept); the messages screen refusing (unread messages) stops
    // the closing there.
    enum class TFechamentoTelas { Todas, AlgumaFicou, MensagensRecusaram };
    TFechamentoTelas fecharTelas();
    void avisoMensagensNaoLidas();
    void fecharDadosMenu();
    // The menu's datasets: the data module's, then the form's own.
    QList<QueryDataSet *> conjuntosMenu() const;
    std::optional<TConfiguracaoBancoDados> configuracoesFalhaConexao();
    // What the system settings dialog needs of this form.
    TServicosConfig servicosConfig();
    void aplicarIcone();
    void mostrarEnderecoIP(const QString &endereco);

    QMdiArea *m_mdiArea = nullptr;
    TQNEnter *m_enterTab = nullptr;
    TQNLocalizer *m_idioma = nullptr;
    QList<QLabel *> m_paineis;
    QTimer *m_timer2 = nullptr;
    bool m_consultandoEndereco = false;
    bool m_encerrando = false;
    std::unique_ptr<TBancoLocal> m_bancoLocal;
    TMenuDados *m_dados = nullptr;
    std::unique_ptr<TScreenContext> m_context;
    std::unique_ptr<TVersaoAtualizacao> m_versaoAtualizacao;
    TExecutarDialogo m_executarDialogo;
    QHash<QString, TCriarTela> m_telas;
    QHash<QString, QPointer<QWidget>> m_telasAbertas;
    QList<QueryDataSet *> m_reabrir; // open when the connection was closed
    int m_coresProduto = 1;
    // The saved-filter store's transaction: never the one the screens share.
    std::unique_ptr<FbTransaction> m_transacaoFiltro;
    std::unique_ptr<TFEntrada> m_entradaPreparada; // by PrepararEntrada, for the next FormShow
};
