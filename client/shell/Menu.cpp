/*
 * Builds the application's main window and drives its session: connect, log in, open screens, log
 * off. The ribbon is filled from the Entradas() table, and each click goes through
 * ExecutarEntrada, which checks the entry's guards and then opens the screen registered for it, as
 * a tab or a modal dialog. FormShow connects and runs the login; btnLogoffClick closes the screens
 * and calls FormShow again, so each change of connection ends in the same path. Screens share one
 * context and the local database's session, while saved filters and searches have their own
 * transaction. Open screens must go before the connection does.
 */
#include "client/shell/Menu.h"

#include "client/shell/Config.h"
#include "client/shell/ConfiguracaoSistema.h"
#include "client/shell/Configuracoes.h"
#include "client/shell/Entrada.h"
#include "client/shell/EntradaRegras.h"
#include "client/shell/MenuRegras.h"
#include "client/shell/MenuServicos.h"
#include "client/shell/SenhaAcesso.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbError.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/Bar.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNEnter.h"
#include "qn/appframe/QNLocalizer.h"
#include "qn/appframe/QNMdiFocus.h"
#include "qn/appframe/QNRibbon.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/appframe/StandardTemplateForm.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/visual/QNColors.h"
#include "qn/dialogs/QNCalculator.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/designer/QNSearchDesignerDataCDS.h"
#include "qn/search/designer/QNSearchDialogExEditor.h"
#include "qn/search/designer/QNSearchDialogFactory.h"
#include "qn/search/filter/QNFilterData.h"
#include "qn/search/runtime/QNSearchDialogDataCDS.h"
#include "qn/search/runtime/QNSearchDialogExView.h"
#include "qn/search/runtime/QNStoreFieldsLabelCDS.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNNamed.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

using namespace QNMessageDlg;
using namespace MenuRegras;
using ApplicationErrors::guard;

namespace {

// The controls the Enter key moves from, by the names of their classes: the
// navigator's default list without the library's data-aware edits, with four
// editors of other component sets.
QStringList classesEnterTab()
{
    QStringList classes = TQNEnter::DefaultClassList();
    for (const QString &fora :
         { QStringLiteral("TwwDBEdit"), QStringLiteral("TQNNumberEx"), QStringLiteral("TQNDBEdit"),
           QStringLiteral("TQNDBEditEx"), QStringLiteral("TQNDBNumberEx"), QStringLiteral("TQNEditex"),
           QStringLiteral("TQNLookupEdit"), QStringLiteral("TQNDBLookupComboBox") })
        classes.removeAll(fora);
    return classes << QStringLiteral("TAdvDBDateTimePicker") << QStringLiteral("TcxDBDateEdit")
                   << QStringLiteral("TdxDBColorEdit") << QStringLiteral("TcxDBExtLookupComboBox");
}

// The opening parenthesis is closed by mostrarEnderecoIP, which appends the machine's address.
const QString Legenda = QStringLiteral("Tavimor - Zorir Odedoza (");
// The owner and the fixed user of the saved filters.
const QString SistemaFiltros = QStringLiteral("Tavimor-ZorirOdedoza");
const QString UsuarioFiltros = QStringLiteral("ADMIN");

// The picture of each entry: a full-colour theme icon of its own (the style
// greys it while the entry is disabled).
QIcon iconeEntrada(const QString &acao)
{
    // The keys are the action names given to criarAcao. A name missing here asks the theme for an
    // empty icon name.
    static const QHash<QString, QString> icones = {
        { QStringLiteral("btnConfiguracoes"), QStringLiteral("preferences-system") },
        { QStringLiteral("btnConfiguracoesBancoDados"), QStringLiteral("network-server") },
        { QStringLiteral("btnManutencaoBancoDados"), QStringLiteral("applications-system") },
        { QStringLiteral("btnRestaurarBancoDados"), QStringLiteral("document-revert") },
        { QStringLiteral("btnLogoff"), QStringLiteral("system-log-out") },
        { QStringLiteral("actClientes"), QStringLiteral("system-users") },
        { QStringLiteral("actHistoricoCliente"), QStringLiteral("appointment-new") },
        { QStringLiteral("actAtendimento"), QStringLiteral("contact-new") },
        { QStringLiteral("actTabelaPrecos"), QStringLiteral("x-office-spreadsheet") },
        { QStringLiteral("actFormacaoCarga"), QStringLiteral("package") },
        { QStringLiteral("actConsultaDupllicatas"), QStringLiteral("applications-office") },
        { QStringLiteral("actResumoPedidos"), QStringLiteral("x-office-document") },
        { QStringLiteral("actVolumeNegocio"), QStringLiteral("utilities-system-monitor") },
        { QStringLiteral("actMensagens"), QStringLiteral("mail-message-new") },
        { QStringLiteral("actSincronismo"), QStringLiteral("mail-send-receive") },
        { QStringLiteral("actConsultaCadastroCliente"), QStringLiteral("edit-find") },
        { QStringLiteral("actConsultaTabelaPrecos"), QStringLiteral("folder-saved-search") },
        { QStringLiteral("actRelatorioClientes"), QStringLiteral("address-book-new") },
        { QStringLiteral("actRelatorioComissaoVendas"), QStringLiteral("application-certificate") },
        { QStringLiteral("actRelatorioPrevisaoComissaoVenda"), QStringLiteral("x-office-presentation") },
        { QStringLiteral("actRelatorioDuplicatas"), QStringLiteral("document-print-preview") },
        { QStringLiteral("actRelatorioComprasClientes"), QStringLiteral("edit-paste") },
        { QStringLiteral("actRelatorioChequesDevolvidos"), QStringLiteral("emblem-important") },
        { QStringLiteral("actResumoProdutosFaturadosPeriodo"), QStringLiteral("x-office-drawing") },
        { QStringLiteral("actRoteiroEntrega"), QStringLiteral("start-here") },
        { QStringLiteral("actRelPedidoSituacao"), QStringLiteral("accessories-text-editor") },
        { QStringLiteral("actEmissaoEtiquetas"), QStringLiteral("document-print") },
        { QStringLiteral("actPedidoVenda"), QStringLiteral("document-new") },
        { QStringLiteral("actAssistenciaTecnica"), QStringLiteral("help-browser") },
        { QStringLiteral("actNotasFiscais"), QStringLiteral("x-office-address-book") },
        { QStringLiteral("actResumoDuplicatas"), QStringLiteral("folder-open") },
        { QStringLiteral("actSuporte"), QStringLiteral("preferences-desktop-remote-desktop") },
        { QStringLiteral("actVerificarAtualizacao"), QStringLiteral("software-update-available") },
    };
    return themeIcon(icones.value(acao));
}

} // namespace

QueryDataSet *TDadosRelatorio::Abrir() const
{
    // Opened on first use and left open, so later callers get the same set without running its
    // query again.
    if (!DataSet->isActive())
        DataSet->open();
    return DataSet;
}

// Builds everything but the connection, which FormShow or PrepararEntrada makes later. The order
// counts: local database, then the context on its session, then the data module on that context,
// and only then the stores, ribbon and timer that use them.
TFMenu::TFMenu(QWidget *parent)
    : QMainWindow(parent)
    , barraBotoes(new TQNRibbon(this))
    , barManager(new TQNBarManager(this))
    , GerenciadorTransacoes(new TQNTransactionControlManager(this))
    , ControleTransacao(new TQNTransactionControl(this))
    , Calculadora(new TQNCalculator(this))
    , FiltroBancoDados(new TQNFilterDataCDS(this))
    , DadosLabelsCampos(new TQNStoreFieldsLabelCDS(this))
    , TDadosConsulta(named(new QueryDataSet(this), "TDadosConsulta"))
    , DadosConsultas(new TQNSearchDesignerDataCDS(this))
    , DadosConsultaDados(new TQNSearchDialogDataCDS(this))
    , FabricaConsultaDados(new TQNSearchDialogFactoryEx(this))
    , GerenciadorConsultas(new TQNSearchDesignerEX(this))
{
    setObjectName(QStringLiteral("FMenu"));
    // These callbacks are only stored here. The first uses m_context, which is created after
    // m_bancoLocal because it needs its session, so no message may be asked for in between.
    TServicosBancoLocal servicos;
    servicos.Mensagem = [this](TTipoMensagem tipo, const QString &texto) {
        m_context->Mensagem(texto, tipo == TTipoMensagem::Erro ? mtError : mtWarning);
    };
    servicos.Configuracoes = [this] { return configuracoesFalhaConexao(); };
    m_bancoLocal = std::make_unique<TBancoLocal>(std::move(servicos));
    m_context = std::make_unique<TScreenContext>(m_bancoLocal->SessaoInterbase());
    m_dados = new TMenuDados(*m_context, this);
    m_dados->SetVersaoSistema(QStringLiteral(TAVIMOR_VERSION));
    // Each pairs a name with a set of the data module; the set is opened only when
    // TDadosRelatorio::Abrir asks for it.
    frxDBTBEmpresas = { QStringLiteral("TTBEmpresas"), &m_dados->TTBEmpresas() };
    frxDBTBFiliais = { QStringLiteral("TTBFiliais"), &m_dados->TTBFiliais() };
    // A callback and not a value: the region changes with each login, and the context has to see
    // the current one.
    m_context->setRegiaoLogada([this] { return qint64(GetIdRegiaoLogado()); });
    TVersaoAtualizacao::Servicos servicosVersao;
    servicosVersao.Mensagem = [this](const QString &texto) { Mensagem(texto); };
    servicosVersao.Confirmar = [this](const QString &pergunta) { return m_context->Confirm(pergunta, mbYes); };
    m_versaoAtualizacao = std::make_unique<TVersaoAtualizacao>(versaoSistema(), servicosVersao);

    FbTransaction *transacao = &m_bancoLocal->SessaoInterbase().defaultTransaction();
    // Only the window's direct children are given this transaction; sets parented to the data
    // module are not touched here.
    for (QueryDataSet *dataSet : findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        dataSet->setTransaction(transacao);
    // The older set follows its company and branch.
    connect(&m_dados->TTBEmpresas(), &DataSet::afterScroll, this,
            [this] { guard([this] { m_dados->SeguirEmpresa(); }); });
    connect(&m_dados->TTBFiliais(), &DataSet::afterScroll, this, [this] { guard([this] { AtualizarBarraStatus(); }); });

    // The saved filters, the field labels and the search catalogue share this one transaction, so
    // a commit or rollback asked by one of them covers what the others have pending.
    m_transacaoFiltro = std::make_unique<FbTransaction>(m_bancoLocal->SessaoInterbase());
    FiltroBancoDados->setObjectName(QStringLiteral("FiltroBancoDados"));
    FiltroBancoDados->setSystemOwner(SistemaFiltros);
    FiltroBancoDados->setUserIsAdmin(true);
    FiltroBancoDados->setUserName(UsuarioFiltros);
    FiltroBancoDados->setTransaction(m_transacaoFiltro.get());
    FiltroBancoDados->setOnAllowStartTransaction(
        [this](bool &permitir, QString &erro, QObject *) { permitir = FiltroBancoDadosAllowStartTransaction(erro); });
    FiltroBancoDados->setOnStartTransaction(
        [this](QObject *, bool &iniciada) { iniciada = FiltroBancoDadosStartTransaction(); });
    FiltroBancoDados->setOnEndTransaction([this](bool commit, QObject *) { FiltroBancoDadosEndTransaction(commit); });
    DadosLabelsCampos->setObjectName(QStringLiteral("DadosLabelsCampos"));
    DadosLabelsCampos->setSystemName(SistemaFiltros);
    DadosLabelsCampos->setUserName(UsuarioFiltros);
    DadosLabelsCampos->setTransaction(m_transacaoFiltro.get());
    DadosLabelsCampos->setOnStartTransaction(
        [this](QObject *, bool &iniciada) { iniciada = FiltroBancoDadosStartTransaction(); });
    DadosLabelsCampos->setOnEndTransaction([this](bool commit, QObject *) { FiltroBancoDadosEndTransaction(commit); });
    FiltroBancoDados->setStoreFieldsLabelData(DadosLabelsCampos);
    // Data searches run in their view form.
    InstallSearchView();

    barraBotoes->setObjectName(QStringLiteral("barraBotoes"));
    barManager->setObjectName(QStringLiteral("barManager"));
    GerenciadorTransacoes->setObjectName(QStringLiteral("GerenciadorTransacoes"));
    GerenciadorTransacoes->setAllowsMultipleTransactions(false);
    ControleTransacao->setObjectName(QStringLiteral("ControleTransacao"));
    ControleTransacao->setCaption(QStringLiteral("Menu principal"));
    Calculadora->setObjectName(QStringLiteral("Calculadora"));

    DadosConsultas->setObjectName(QStringLiteral("DadosConsultas"));
    // The saved-filter store's own transaction: a catalogue change neither
    // commits nor rolls back a screen's pending work.
    DadosConsultas->setTransaction(m_transacaoFiltro.get());
    DadosConsultas->setOnStartTransaction(
        [this](QObject *, bool &iniciada) { iniciada = DadosConsultasStartTransaction(); });
    DadosConsultas->setOnEndTransaction([this](bool confirmar, QObject *) { DadosConsultasEndTransaction(confirmar); });
    DadosConsultaDados->setObjectName(QStringLiteral("DadosConsultaDados"));
    DadosConsultaDados->setQuerySQL(TDadosConsulta);
    FabricaConsultaDados->setObjectName(QStringLiteral("FabricaConsultaDados"));
    GerenciadorConsultas->setObjectName(QStringLiteral("GerenciadorConsultas"));
    GerenciadorConsultas->setSearchDesignerData(DadosConsultas, DadosConsultas);
    GerenciadorConsultas->setSearchDialogData(DadosConsultaDados);
    GerenciadorConsultas->setSearchDialogFactory(FabricaConsultaDados);
    GerenciadorConsultas->setUserName(UsuarioFiltros);
    // The search editor opens as a tab among the other screens, and its sub-window then owns it.
    GerenciadorConsultas->setShowEditor([this](QWidget &editor) { abrirFilhoMdi(&editor); });
    TFQNSearchDialogExEditor::Install();

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("gerenciadorAbasFormulario"));
    m_mdiArea->setViewMode(QMdiArea::TabbedView);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setDocumentMode(true);
    QNMdiFocus::Keep(*m_mdiArea);
    setCentralWidget(m_mdiArea);
    setMenuWidget(barraBotoes);

    // The other methods address the panels by position: 0 shows the region's description, 1 the
    // version, 2 the region's number.
    m_paineis = { new QLabel(this), new QLabel(this), new QLabel(QStringLiteral("REGIÃO"), this) };
    const int larguras[] = { 160, 120, 120 };
    for (int i = 0; i < 3; ++i) {
        QLabel *painel = m_paineis.at(i);
        painel->setObjectName(QStringLiteral("painelStatus%1").arg(i + 1));
        QFont fonte = painel->font();
        fonte.setBold(true);
        painel->setFont(fonte);
        painel->setMinimumWidth(larguras[i]);
        painel->setAlignment(i < 2 ? Qt::AlignCenter : Qt::AlignVCenter | Qt::AlignLeft);
        // One look for the three: a sunken frame around text with room to breathe.
        painel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        painel->setContentsMargins(4, 0, 4, 0);
        statusBar()->addWidget(painel);
    }
    statusBar()->setObjectName(QStringLiteral("statusBar"));

    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    // One tick a second refreshes the address in the caption. FormCreate starts the timer, so it
    // does not run when the constructor leaves early.
    m_timer2->setInterval(1000);
    connect(m_timer2, &QTimer::timeout, this, &TFMenu::Timer2Timer);

    m_enterTab = new TQNEnter(this);
    m_enterTab->setObjectName(QStringLiteral("EnterTab"));
    m_enterTab->setClassList(classesEnterTab());
    m_enterTab->setAutoSkip(false);
    m_enterTab->setKeyBoardArrows(true);
    m_idioma = new TQNLocalizer(this);
    m_idioma->setObjectName(QStringLiteral("Idioma"));

    // Has to come before FormCreate, which selects a tab by position, and before RegistrarTela is
    // called, which looks these actions up by name.
    criarMenu();
    barraBotoes->setBarManager(barManager);
    barraBotoes->Loaded();
    barManager->setMdiArea(m_mdiArea);

    // The application's errors are shown here while the window lives, then
    // where they went before.
    ApplicationErrors::Handler anterior = ApplicationErrors::setHandler({});
    // setHandler returns the handler it replaces, so the empty one above serves only to fetch it.
    // The QPointer turns null when the window is destroyed; from then on errors go to the earlier
    // handler, or to the log if there was none.
    ApplicationErrors::setHandler([menu = QPointer<TFMenu>(this), anterior](const Exception &error) {
        if (menu)
            menu->ShowError(error);
        else if (anterior)
            anterior(error);
        else
            qWarning().noquote() << error.message();
    });
    // A program folder the setting names but that does not exist: said in
    // those words, and the program ends before writing anything there.
    if (const QString problema = QNEnvironment::HomeProblem(); !problema.isEmpty()) {
        context().Mensagem(problema, QNMessageDlg::mtError);
        // encerrar() only queues the closing, as the event loop may not be running yet. Returning
        // skips FormCreate, and FormShow does nothing once m_encerrando is set.
        encerrar();
        return;
    }
    // Two separate guards, so that a failure in the language setup does not keep FormCreate from
    // running.
    guard([this] { m_idioma->setActive(true); });
    guard([this] { FormCreate(); });
}

TFMenu::~TFMenu()
{
    // The screens go before the connection and the editing lock they use,
    // the last opened first: an editor works on the data of the screen that
    // opened it (an order on its call's), which must outlive it.
    const QList<QMdiSubWindow *> janelas = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto janela = janelas.crbegin(); janela != janelas.crend(); ++janela)
        delete *janela;
    // Done in the destructor's body, while the session the data sets were prepared on still
    // exists; the members are destroyed only afterwards.
    fecharDadosMenu();
}

void TFMenu::FormCreate()
{
    // Tab 0 is "Utilitários", made first by criarMenu, so index 1 is the first tab that came from
    // Entradas(). This needs at least one entry in that table.
    if (!barraBotoes->tabs().isEmpty())
        barraBotoes->setActiveTab(barraBotoes->tabs().at(1)); // "Comercial"
    m_paineis.at(0)->clear();
    m_paineis.at(1)->clear();
    setWindowTitle(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("TavimorZorirOdedoza")
                                                                 : QCoreApplication::applicationName());
    // From the first tick whose lookup answers, the caption with the address replaces the title
    // set above.
    m_timer2->start();
    aplicarIcone();
    m_coresProduto = ConfiguracaoSistema::LerCoresProduto();
    MenuServicos::ExcluirCopiasAntigas();
    // The main form's own lock, registered with the manager it carries.
    ControleTransacao->Loaded();
}

void TFMenu::aplicarIcone()
{
    const QString icone = ConfiguracaoSistema::LerIconePrograma();
    // An empty setting or a file that is gone leaves the window's current icon in place.
    if (!icone.isEmpty() && QFileInfo::exists(icone))
        setWindowIcon(QIcon(icone));
}

// --- Ribbon

ui::Bar *TFMenu::criarGrupo(RibbonTab *aba, const QString &caption)
{
    // The bar manager creates the toolbar and the ribbon only shows it inside a group of the tab,
    // so both have to exist before the first group is made.
    ui::Bar *bar = barManager->addToolBar(QStringLiteral("bar") + caption);
    bar->setWindowTitle(caption);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    aba->addGroup(caption)->setToolBar(bar);
    return bar;
}

TQNAction *TFMenu::criarAcao(ui::Bar *bar, const QString &nome, const QString &caption, std::function<void()> executar)
{
    auto *action = new TQNAction(this);
    // The object name is the action's identity: acao() finds it by this name, the icon table is
    // keyed by it, and RegistrarTela enables it through it.
    action->setObjectName(nome);
    action->setText(caption);
    action->setIcon(iconeEntrada(nome));
    // Each entry's work runs inside guard, so methods below may throw Exception to stop an action
    // and have its text shown.
    action->setOnExecute([executar = std::move(executar)] { guard(executar); });
    bar->addAction(action);
    // The button gets a name different from its action's: "actClientes" gives "btnClientes", while
    // "btnLogoff", already starting with btn, gives "btnLogoff_".
    if (QWidget *botao = bar->widgetForAction(action))
        botao->setObjectName(nome.startsWith(u"act") ? QStringLiteral("btn") + nome.mid(3) : nome + u'_');
    return action;
}

void TFMenu::criarMenu()
{
    // The backstage view's entries, before the tabs as the application button.
    RibbonTab *utilitarios = barraBotoes->addTab(QStringLiteral("Utilitários"));
    utilitarios->setObjectName(QStringLiteral("bsUtilitarios"));
    ui::Bar *barUtilitarios = criarGrupo(utilitarios, QStringLiteral("Utilitários"));
    criarAcao(barUtilitarios, QStringLiteral("btnConfiguracoes"), QStringLiteral("Configurações"),
              [this] { btnConfiguracoesClick(); });
    criarAcao(barUtilitarios, QStringLiteral("btnConfiguracoesBancoDados"),
              QStringLiteral("Configurações banco de dados"), [this] { btnConfiguracoesBancoDadosClick(); });
    criarAcao(barUtilitarios, QStringLiteral("btnManutencaoBancoDados"), QStringLiteral("Manutenção banco de dados"),
              [this] { btnManutencaoBancoDadosClick(); })
        ->setEnabled(false);
    criarAcao(barUtilitarios, QStringLiteral("btnRestaurarBancoDados"), QStringLiteral("Restauração do banco de dados"),
              [this] { btnRestaurarBancoDadosClick(); })
        ->setEnabled(false);
    criarAcao(barUtilitarios, QStringLiteral("btnLogoff"), QStringLiteral("Logoff"), [this] { btnLogoffClick(); });

    QHash<QString, RibbonTab *> abas;
    QHash<QString, ui::Bar *> grupos;
    for (const TEntradaMenu &entrada : Entradas()) {
        // The reference is to the hash's own slot, null for a tab not seen yet, so assigning the
        // new tab also stores it. It is valid only until the next insertion into abas, which is in
        // the next round.
        RibbonTab *&aba = abas[entrada.Aba];
        if (!aba) {
            aba = barraBotoes->addTab(entrada.Aba);
            aba->setObjectName(QStringLiteral("tab") + entrada.Aba);
        }
        const QString grupo = entrada.Grupo.isEmpty() ? entrada.Aba : entrada.Grupo;
        // The tab is part of the key, so groups of the same name on two tabs get separate
        // toolbars. An entry without a group goes into one named after its tab.
        ui::Bar *&bar = grupos[entrada.Aba + u'/' + grupo];
        if (!bar)
            bar = criarGrupo(aba, grupo);
        // The lambda keeps a copy of the name, not of the entry; ExecutarEntrada looks the entry
        // up again at each click.
        TQNAction *action
            = criarAcao(bar, entrada.Acao, entrada.Caption, [this, acao = entrada.Acao] { ExecutarEntrada(acao); });
        // Entries open their screens once a screen is registered.
        action->setEnabled(entrada.Abertura == TAbertura::Interna);
    }
}

QAction *TFMenu::acao(const QString &nome) const
{
    // criarAcao parents its actions to the window, so direct children are enough. An unknown name
    // gives null.
    return findChild<QAction *>(nome, Qt::FindDirectChildrenOnly);
}

void TFMenu::RegistrarTela(const QString &acao, TCriarTela criar)
{
    // Registering a name again replaces its screen. The name need not be in Entradas():
    // "btnManutencaoBancoDados" and "btnRestaurarBancoDados" are created disabled by criarMenu and
    // are enabled here as well.
    m_telas.insert(acao, std::move(criar));
    if (QAction *action = this->acao(acao))
        action->setEnabled(true);
}

void TFMenu::ExecutarEntrada(const QString &acao)
{
    const TEntradaMenu *entrada = Entrada(acao);
    if (!entrada)
        return;
    // The password prompt and the route query are handed over as functions, so that
    // VerificarGuardas can run them only if the entry calls for them. The login state and today's
    // date are plain values taken now.
    TEstadoMenu estado;
    estado.SolicitarSenhaAcesso = [this] { return SolicitarSenhaAcesso(); };
    estado.Localiza_Form = &TFMenu::Localiza_Form;
    estado.Logado = isLogged();
    estado.ValidaRotaRegiao = [this] { return ExisteRotaHoje(); };
    estado.Hoje = context().today();
    const TResultadoGuardas resultado = VerificarGuardas(*entrada, estado);
    switch (resultado.Recusa) {
    case TRecusa::Nenhuma:
        break;
    case TRecusa::Silenciosa:
        return;
    case TRecusa::Mensagem:
        Mensagem(resultado.Texto);
        return;
    case TRecusa::NaoLogado:
        // Thrown rather than shown, unlike the case above: a caller other than the ribbon is
        // stopped too, and from the ribbon the guard in criarAcao receives it.
        throw Exception(resultado.Texto);
    }
    if (entrada->Abertura == TAbertura::Interna)
        executarInterna(*entrada);
    else
        abrirTela(*entrada);
}

QWidget *TFMenu::abrirFilhoMdi(QWidget *tela)
{
    // The window joins the area before the screen goes in: a screen that takes
    // the focus while it is created activates a window the area follows.
    auto *janela = new QMdiSubWindow;
    // Closing the tab destroys the sub-window together with the screen inside it. Ownership passes
    // here, so callers must not delete a screen they gave to this method.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    m_mdiArea->addSubWindow(janela);
    janela->setWidget(tela);
    janela->setWindowIcon(windowIcon());
    tela->show();
    janela->showMaximized();
    m_mdiArea->setActiveSubWindow(janela);
    return tela;
}

void TFMenu::abrirTela(const TEntradaMenu &entrada)
{
    const auto criar = m_telas.constFind(entrada.Acao);
    // An entry with no registered screen does nothing; its button is disabled until RegistrarTela
    // is called.
    if (criar == m_telas.constEnd())
        return;
    // Screens are later searched for by object name, so one that comes without a name gets the
    // entry's form name. A null screen passes through untouched.
    const auto nomear = [&entrada](QWidget *tela) {
        if (tela && tela->objectName().isEmpty())
            tela->setObjectName(entrada.Formulario);
        return tela;
    };
    switch (entrada.Abertura) {
    case TAbertura::FilhoMdi:
        // Created without a parent, because the sub-window made in abrirFilhoMdi takes it over.
        if (QWidget *tela = nomear((*criar)(context(), nullptr)))
            abrirFilhoMdi(tela);
        break;
    case TAbertura::RelatorioModal:
    case TAbertura::Modal: {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // A report that is already open is used again, while a plain modal screen is made anew
        // each time. The QPointer matters because the screen may be destroyed while its dialog
        // runs; the delete below then acts on null and does nothing.
        QPointer<QWidget> tela
            = entrada.Abertura == TAbertura::RelatorioModal ? QNFunctions::FindOpenForm(entrada.Formulario) : nullptr;
        try {
            if (!tela)
                tela = nomear((*criar)(context(), this));
        } catch (...) {
            // The wait cursor covers only the creation of the screen. It is taken off here on
            // failure, and below before the dialog runs, so it never stays on while the user
            // works.
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        if (auto *dialogo = qobject_cast<QDialog *>(tela.data()))
            ExecutarDialogo(*dialogo);
        delete tela.data();
        // Synchronising ends in a log-off: the open screens are closed, and the connection and the
        // login are made again over the new data.
        if (entrada.Acao == u"actSincronismo")
            btnLogoffClick();
        break;
    }
    case TAbertura::Interna:
        break;
    }
}

void TFMenu::executarInterna(const TEntradaMenu &entrada)
{
    if (entrada.Acao == u"actVerificarAtualizacao") {
        m_versaoAtualizacao->VerificarAtualizacao();
    } else if (entrada.Acao == u"actSuporte") {
        // The download comes first and needs no login. VerificaLogado throws when nobody is logged
        // in, and the support session is then not started.
        m_versaoAtualizacao->downloadSuporte();
        VerificaLogado();
        ValidaRotaRegiao();
        m_versaoAtualizacao->IniciarSuporte();
    }
}

int TFMenu::ExecutarDialogo(QDialog &dialog)
{
    // The dialogs this class opens run through here, so a function set in m_executarDialogo
    // replaces exec() for all of them.
    return m_executarDialogo ? m_executarDialogo(dialog) : dialog.exec();
}

// --- Show sequence

// Closes the window once the current event has been handled: a signal that
// ended the event loops meanwhile keeps its exit code.
void TFMenu::encerrar()
{
    // Set at once, before the queued close: closeEvent then asks nothing about pending changes,
    // and a FormShow that comes in between returns without connecting.
    m_encerrando = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            close();
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
}

TServicosConfig TFMenu::servicosConfig()
{
    // The icon and the context are copied as they are now, while the other services call back into
    // this window. A dialog given them must therefore not outlive it.
    TServicosConfig servicos;
    servicos.RecriarBancoDados = [this] { m_bancoLocal->RecriarBancoDados(); };
    servicos.EncerrarPrograma = [this] { encerrar(); };
    servicos.IconePrincipal = windowIcon();
    servicos.Mensagens = context();
    servicos.RegistrosAguardandoEnvio = [this] { return m_bancoLocal->RegistrosAguardandoEnvio(); };
    servicos.EquipamentoDoBanco = [this] { return m_bancoLocal->EquipamentoDoBanco(); };
    return servicos;
}

std::optional<TConfiguracaoBancoDados> TFMenu::configuracoesFalhaConexao()
{
    // Called through the services given to m_bancoLocal. The dialog gets no maintenance function
    // here, and cancelling it returns no settings, which tells the caller that there is nothing
    // new to try.
    TFConfiguracoes dialogo({}, this);
    if (ExecutarDialogo(dialogo) != QDialog::Accepted)
        return std::nullopt;
    return dialogo.Configuracao();
}

QList<QueryDataSet *> TFMenu::conjuntosMenu() const
{
    // The data module's own sets come first, then those parented directly to the window. Closing
    // and reopening both work from this one list.
    return m_dados->Conjuntos() + findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly);
}

void TFMenu::fecharDadosMenu()
{
    // Unprepared too: the connection is made again before they reopen.
    for (QueryDataSet *dataSet : conjuntosMenu())
        dataSet->unprepare();
}

void TFMenu::FormShow()
{
    if (m_encerrando)
        return;
    try {
        // The move empties the member, so a prepared login serves once; the FormShow of a later
        // log-off finds none and connects again.
        std::unique_ptr<TFEntrada> entrada = std::move(m_entradaPreparada);
        // A prepared login means that PrepararEntrada has already connected. Otherwise the sets
        // are released first, as they were prepared on the connection about to be replaced.
        if (!entrada) {
            fecharDadosMenu();
            if (!m_bancoLocal->ConectarBancoDados()) {
                encerrar();
                return;
            }
        }
        // When Login returns false it has already asked the program to end, so nothing more is
        // shown.
        if (!Login(std::move(entrada)))
            return;
        avisoMensagensNaoLidas();
    } catch (const Exception &error) {
        ShowError(error);
    }
}

void TFMenu::PrepararEntrada()
{
    fecharDadosMenu();
    // A failed connection is passed over in silence and leaves no prepared login; FormShow then
    // connects again, this time with its messages.
    if (!m_bancoLocal->ConectarSemAvisos())
        return;
    try {
        auto entrada = std::make_unique<TFEntrada>(*m_dados, context(), this);
        // Laid out and its window made now, so that showing it only maps it.
        entrada->adjustSize();
        entrada->winId();
        // Stored only once fully built, so an exception above leaves the member null and FormShow
        // starts afresh.
        m_entradaPreparada = std::move(entrada);
    } catch (const Exception &) {
        // Made again, and the error shown, by FormShow.
    }
}

bool TFMenu::Login(std::unique_ptr<TFEntrada> entrada)
{
    if (!entrada)
        entrada = std::make_unique<TFEntrada>(*m_dados, context(), this);
    // Cancelling the login ends the program. Accepting does not imply a login: the dialog also
    // accepts with both fields empty or with no main user in the database.
    if (ExecutarDialogo(*entrada) != QDialog::Accepted) {
        encerrar();
        return false;
    }
    // A missing equipment number only skips the status bar; the login still counts as done and
    // true is returned.
    if (ExisteRegiaoConfigurada())
        AtualizarBarraStatus();
    return true;
}

bool TFMenu::ExisteRegiaoConfigurada()
{
    // Read from the settings as the dialog reads it: the dialog (and its
    // file chooser) is made only when the number is missing, and opens empty.
    if (ConfiguracaoSistema::LerIdEquipamento() != 0)
        return true;
    TFConfig config(servicosConfig(), this);
    Mensagem(QStringLiteral("Não existe Equipamento cadastrado. Cadastre uma equipamento para poder continuar."));
    // Confirming the dialog with the number left empty still counts as having none.
    return ExecutarDialogo(config) == QDialog::Accepted && !config.edIDComp->text().isEmpty();
}

void TFMenu::AtualizarBarraStatus()
{
    m_paineis.at(0)->clear();
    m_paineis.at(1)->setText(QStringLiteral("Versão ") + versaoSistema());
    const QString cor = ConfiguracaoSistema::LerCorPrograma();
    try {
        // An empty setting gives an invalid colour, which clears the style sheet and brings back
        // the bar's normal look.
        const QColor identificacao = cor.isEmpty() ? QColor() : QNColors::ToQColor(QNFunctions::StringToColor(cor));
        statusBar()->setStyleSheet(identificacao.isValid()
                                       ? QStringLiteral("QStatusBar { background: %1; }").arg(identificacao.name())
                                       : QString());
    } catch (const Exception &) {
        statusBar()->setStyleSheet(QString()); // a colour edited by hand into nonsense
    }
    if (isLogged()) {
        // After the database maintenance the log-off finds the connection closed.
        if (m_bancoLocal->SessaoInterbase().isAttached()) {
            m_paineis.at(0)->setText(m_dados->DescricaoRegiao(GetIdRegiaoLogado()));
        }
        // Takes the number's format from DsRegiaoId: region 12 with an empty description gives "12
        // - ", and dropping the last three characters leaves "12". The cut depends on that
        // separator keeping its length.
        m_paineis.at(2)->setText(QStringLiteral("REGIÃO ")
                                 + EntradaRegras::TRegiao{ GetIdRegiaoLogado(), {}, 0 }.DsRegiaoId().chopped(3));
    }
    m_versaoAtualizacao->getVersaoAtualizacao();
}

void TFMenu::avisoMensagensNaoLidas()
{
    const int quantidade = m_dados->MensagensNaoLidas();
    if (quantidade <= 0)
        return;
    context().Mensagem(
        QStringLiteral("Você possui %1 mensagem(ns) não lida(s) na sua caixa de entrada.").arg(quantidade), mtWarning);
    // If the messages screen is already open, its tab is brought forward instead of opening a
    // second one. The sub-window is found as the screen's parent, which is where abrirFilhoMdi put
    // it.
    if (QWidget *aberta = QNFunctions::FindOpenForm(QStringLiteral("FMensagem"))) {
        if (auto *janela = qobject_cast<QMdiSubWindow *>(aberta->parentWidget()))
            m_mdiArea->setActiveSubWindow(janela);
        aberta->raise();
        return;
    }
    // The messages screen, once one is registered.
    const auto criar = m_telas.constFind(QStringLiteral("actMensagens"));
    if (criar == m_telas.constEnd())
        return;
    if (QWidget *tela = (*criar)(context(), nullptr)) {
        // The name has to be this one: the search above and the refusal test in fecharTelas both
        // look for it.
        if (tela->objectName().isEmpty())
            tela->setObjectName(QStringLiteral("FMensagem"));
        abrirFilhoMdi(tela);
    }
}

TFMenu::TFechamentoTelas TFMenu::fecharTelas()
{
    // Closing one window may destroy others of the list, such as an editor with its owner. The
    // QPointers turn null for those, and the loop skips them.
    QList<QPointer<QMdiSubWindow>> janelas;
    for (QMdiSubWindow *janela : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        janelas.append(janela);
    TFechamentoTelas resultado = TFechamentoTelas::Todas;
    // The last opened goes first, as in the destructor, because a later screen may work on the
    // data of an earlier one.
    for (auto janela = janelas.crbegin(); janela != janelas.crend(); ++janela) {
        if (!*janela)
            continue;
        if ((*janela)->close()) {
            // WA_DeleteOnClose would destroy the window only later, from the event loop. It has to
            // be gone before the caller drops the connection; if it already is, this deletes null.
            delete janela->data();
            continue;
        }
        const QWidget *tela = (*janela)->widget();
        // A refusal by the messages screen stops at once and leaves the windows opened before it
        // untouched. Any other refusal is only noted, and the loop goes on: with A, B and C open
        // and B refusing, C and A are closed and AlgumaFicou is returned.
        if (tela && tela->objectName().compare(u"FMensagem", Qt::CaseInsensitive) == 0)
            return TFechamentoTelas::MensagensRecusaram;
        resultado = TFechamentoTelas::AlgumaFicou;
    }
    return resultado;
}

bool TFMenu::telaEmEdicao() const
{
    for (QMdiSubWindow *janela : m_mdiArea->subWindowList()) {
        // Two signs of pending work are checked: a template screen whose rules report an edit,
        // and, below, a session of the transaction manager that is in a transaction. The second
        // also covers work outside the template screens.
        if (const auto *tela = qobject_cast<const TFStandardTemplateForm *>(janela->widget());
            tela && tela->rules().EditPending())
            return true;
    }
    const QList<TQNTransactionControl *> &sessoes = GerenciadorTransacoes->Sessions();
    return std::any_of(sessoes.cbegin(), sessoes.cend(),
                       [](const TQNTransactionControl *sessao) { return sessao->InTransaction(); });
}

void TFMenu::closeEvent(QCloseEvent *event)
{
    // A program that is ending by itself does not ask. Otherwise the question comes only when
    // something is being edited, and a refusal keeps the window open.
    if (!m_encerrando && telaEmEdicao()
        && !m_context->Confirm(QStringLiteral("Deseja cancelar as alterações ?"), mbNo)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TFMenu::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Ctrl. Only the active tab closes, through its own close(), so
    // the screen can still refuse; with no tab open the key goes on to the base class.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::ControlModifier) {
        if (QMdiSubWindow *janela = m_mdiArea->activeSubWindow()) {
            janela->close();
            event->accept();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void TFMenu::btnLogoffClick()
{
    // A screen with changes may stay open when asked; the others go now,
    // before the connection is made again. The messages screen refusing
    // ends the log-off with the same login.
    if (fecharTelas() == TFechamentoTelas::MensagensRecusaram)
        return;
    // Found by name wherever it is open and removed without being asked, after the other screens
    // have had their chance to refuse.
    if (QWidget *produtos = QNFunctions::FindOpenForm(QStringLiteral("FProdutosConsulta")))
        delete produtos;
    AtualizarBarraStatus();
    // Connects again and runs the login, as at the start; cancelling that login ends the program.
    FormShow();
}

void TFMenu::DesconectarBancoDados()
{
    m_reabrir.clear();
    // The open sets have to be noted before fecharDadosMenu, which releases them and would leave
    // no trace of which to reopen.
    for (QueryDataSet *dataSet : conjuntosMenu())
        if (dataSet->isActive())
            m_reabrir.append(dataSet);
    fecharDadosMenu();
    m_bancoLocal->DesconectarBancoDados();
}

void TFMenu::ReconectarBancoDados()
{
    m_bancoLocal->ReconectarBancoDados();
    // The list is emptied before the sets are opened, so a second reconnection without a new
    // disconnection reopens nothing.
    const QList<QueryDataSet *> reabrir = std::exchange(m_reabrir, {});
    for (QueryDataSet *dataSet : reabrir)
        dataSet->open();
}

// --- Caption

QString TFMenu::EnderecoIP(const QList<QHostAddress> &enderecos)
{
    // The last IPv4 address of the list wins and IPv6 ones are passed over. A list with no IPv4
    // address gives an empty text.
    QString ultimo;
    for (const QHostAddress &endereco : enderecos) {
        if (endereco.protocol() == QAbstractSocket::IPv4Protocol)
            ultimo = endereco.toString();
    }
    return ultimo;
}

void TFMenu::Timer2Timer()
{
    // The lookup answers later, possibly after more ticks than one; the flag keeps a single lookup
    // under way. With this window as its context, the answer is not delivered once the window is
    // gone.
    if (m_consultandoEndereco)
        return;
    m_consultandoEndereco = true;
    QHostInfo::lookupHost(QHostInfo::localHostName(), this, [this](const QHostInfo &info) {
        m_consultandoEndereco = false;
        // A failed lookup shows an empty address, so the caption ends in "()" until a later tick
        // succeeds.
        mostrarEnderecoIP(info.error() == QHostInfo::NoError ? EnderecoIP(info.addresses()) : QString());
    });
}

// The whole address is compared: one that merely contains the new one
// (10.0.0.15 for 10.0.0.1) is replaced too.
void TFMenu::mostrarEnderecoIP(const QString &endereco)
{
    const QString titulo = Legenda + endereco + u')';
    if (windowTitle() != titulo)
        setWindowTitle(titulo);
}

// --- Services

bool TFMenu::VerificaLogado() const
{
    // Never returns false: it returns true or throws, and a caller may ignore the result and rely
    // on the exception to stop it.
    if (!isLogged())
        throw Exception(MensagemNaoLogado());
    return true;
}

void TFMenu::ValidaRotaRegiao()
{
    m_dados->ValidaRotaRegiao(GetIdRegiaoLogado());
}

bool TFMenu::ExisteRotaHoje()
{
    return m_dados->ExisteRotaHoje(GetIdRegiaoLogado());
}

int TFMenu::GenerateNewId() const
{
    return DateTimeToMilliseconds(m_context->now());
}

int TFMenu::DateTimeToMilliseconds(const QDateTime &aDateTime)
{
    return MenuServicos::DateTimeToMilliseconds(aDateTime);
}

bool TFMenu::Localiza_Form(const QString &Nome)
{
    return QNFunctions::FindOpenForm(Nome) != nullptr;
}

void TFMenu::Mensagem(const QString &nMensagem) const
{
    Mensagem(nMensagem, mtWarning);
}

void TFMenu::Mensagem(const QString &nMensagem, TMsgDlgType kind) const
{
    // An engine's error text is worded by the message service, whole behind "Detalhes".
    const bool doBanco = !QNMessageDlg::DetalheMensagem(nMensagem).isEmpty();
    // Text that carries engine details must reach the message service as it is, since cleaning it
    // first could lose them; only other texts go through LimparMensagemErro.
    m_context->Mensagem(doBanco ? nMensagem : LimparMensagemErro(nMensagem), kind, mbOK, mbOK);
}

void TFMenu::ShowError(const Exception &error) const
{
    // Database errors are worded by their kind, their whole text kept behind
    // the message box's "Detalhes"; other messages are cleaned here.
    if (dynamic_cast<const FbError *>(&error))
        m_context->ShowError(error, mtWarning);
    else
        Mensagem(error.message(), mtWarning);
}

QString TFMenu::GetDir()
{
    return QNEnvironment::ProgramFolder();
}

void TFMenu::gravarLog(const QString &nomeLog)
{
    MenuServicos::gravarLog(nomeLog);
}

void TFMenu::recriarLog()
{
    MenuServicos::recriarLog();
}

int TFMenu::GetNewIdSincronismo()
{
    return MenuServicos::GetNewIdSincronismo();
}

void TFMenu::FinishCurrentSincronismo()
{
    MenuServicos::FinishCurrentSincronismo();
}

int TFMenu::GetCurrentIdSincronismo()
{
    return MenuServicos::GetCurrentIdSincronismo();
}

double TFMenu::VarToFloat(const QVariant &Valor)
{
    return MenuServicos::VarToFloat(Valor);
}

QString TFMenu::ParteTexto(const QString &Frase, const QString &Parte)
{
    return MenuServicos::ParteTexto(Frase, Parte);
}

bool TFMenu::FiltroBancoDadosAllowStartTransaction(QString &erro) const
{
    // Nothing is refused here, because the filters have a transaction of their own and do not
    // depend on what the screens are editing.
    erro.clear();
    return true;
}

bool TFMenu::FiltroBancoDadosStartTransaction()
{
    // Its own transaction: a filter saved or removed while a screen edits
    // neither commits nor rolls back that screen's pending work.
    bool iniciada = false;
    // An error while starting is shown by guard and leaves iniciada false, which tells the store
    // that it has no transaction. One that is already active is reused, as the retaining commit
    // and rollback below keep it open.
    guard([&] {
        if (!m_transacaoFiltro->isActive())
            m_transacaoFiltro->start();
        iniciada = true;
    });
    return iniciada;
}

void TFMenu::FiltroBancoDadosEndTransaction(bool Commit)
{
    if (!Commit) {
        m_transacaoFiltro->rollbackRetaining();
        return;
    }
    // A commit that fails leaves nothing pending and reaches the caller, which
    // then does not report the filter saved.
    try {
        m_transacaoFiltro->commitRetaining();
    } catch (const Exception &) {
        // After a failed commit the changes would still be pending and could go out with the next
        // one, so they are undone before the error is passed on.
        m_transacaoFiltro->rollbackRetaining();
        throw;
    }
}

bool TFMenu::DadosConsultasStartTransaction()
{
    // The search catalogue goes through the filters' methods because both work on
    // m_transacaoFiltro.
    return FiltroBancoDadosStartTransaction();
}

void TFMenu::DadosConsultasEndTransaction(bool Commit)
{
    FiltroBancoDadosEndTransaction(Commit);
}

bool TFMenu::SolicitarSenhaAcesso()
{
    // No value means that no access password applies, and access is given without asking.
    // Otherwise the dialog receives that password and the master code, and only its acceptance
    // lets the entry go on.
    const std::optional<QString> senha = m_dados->SenhaAcesso();
    if (!senha)
        return true;
    TFSenhaAcesso dialogo(*senha, EntradaRegras::CodigoAcessoMestre(), this);
    return ExecutarDialogo(dialogo) == QDialog::Accepted;
}

// --- Backstage

void TFMenu::btnConfiguracoesClick()
{
    TFConfig dialogo(servicosConfig(), this);
    ExecutarDialogo(dialogo);
    // Read again even when the dialog was cancelled, so that the colours kept here follow the
    // stored settings.
    m_coresProduto = ConfiguracaoSistema::LerCoresProduto();
}

void TFMenu::btnConfiguracoesBancoDadosClick()
{
    // The settings may already be open, so a second dialog is not stacked on the first.
    if (Localiza_Form(QStringLiteral("FConfiguracoes")))
        return;
    // Stays empty while no maintenance screen is registered; the dialog then receives no function
    // to call.
    std::function<void()> manutencao;
    if (m_telas.contains(QStringLiteral("btnManutencaoBancoDados"))) {
        // Runs while the settings dialog is still open. It stops unless every screen could be
        // closed, and only then disconnects, so that the maintenance finds the database free of
        // this program's session.
        manutencao = [this] {
            // Not under open screens: closing the connection would drop their work.
            if (fecharTelas() != TFechamentoTelas::Todas)
                return;
            DesconectarBancoDados();
            std::unique_ptr<QWidget> tela(m_telas.value(QStringLiteral("btnManutencaoBancoDados"))(context(), this));
            if (auto *dialogo = qobject_cast<QDialog *>(tela.get()))
                ExecutarDialogo(*dialogo);
        };
    }
    TFConfiguracoes dialogo(std::move(manutencao), this);
    // Accepted settings may point to another database, so the log-off closes the screens and makes
    // the connection and the login again.
    if (ExecutarDialogo(dialogo) == QDialog::Accepted)
        btnLogoffClick();
}

void TFMenu::btnManutencaoBancoDadosClick()
{
    const auto criar = m_telas.constFind(QStringLiteral("btnManutencaoBancoDados"));
    if (criar == m_telas.constEnd())
        return;
    // Not under open screens: closing the connection would drop their work.
    if (fecharTelas() != TFechamentoTelas::Todas)
        return;
    // The order is fixed: screens closed, connection dropped, maintenance run, its screen
    // destroyed, and last the log-off, whose FormShow connects again.
    DesconectarBancoDados();
    std::unique_ptr<QWidget> tela((*criar)(context(), this));
    if (auto *dialogo = qobject_cast<QDialog *>(tela.get()))
        ExecutarDialogo(*dialogo);
    // Destroyed before the log-off, so that nothing of the maintenance screen remains when the
    // database is connected again.
    tela.reset();
    btnLogoffClick();
}

void TFMenu::btnRestaurarBancoDadosClick()
{
    const auto criar = m_telas.constFind(QStringLiteral("btnRestaurarBancoDados"));
    if (criar == m_telas.constEnd())
        return;
    // A restore screen that is already open is used again. As in abrirTela, the QPointer covers a
    // screen destroyed while its dialog runs, and the delete below then does nothing.
    QPointer<QWidget> tela = QNFunctions::FindOpenForm(QStringLiteral("FRestaurarCopia"));
    if (!tela)
        tela = (*criar)(context(), this);
    if (auto *dialogo = qobject_cast<QDialog *>(tela.data()))
        ExecutarDialogo(*dialogo);
    delete tela.data();
    // Runs however the dialog ended, so the screens are closed and the login is made again on a
    // fresh connection.
    btnLogoffClick();
}
