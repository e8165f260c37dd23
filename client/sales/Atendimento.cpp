/*
 * Runs the window of a customer call: a search page lists calls through a filter and sort panel,
 * and an edit page holds the call with tabs for its orders, assistance requests, no-sale reasons
 * and attachments. The records live in m_dados, the outside dialogs and lookups come as callables
 * in m_servicos, and the order and assistance editors sit behind m_editores. A search fills the
 * list, switching to the edit page opens the listed call, and saving runs a chain of checks before
 * it writes. After most steps EnableActions is called, which gathers the screen's state, lets
 * Habilitar decide and hands the result to aplicar. Item actions pass through recusaItens first,
 * so that two editors do not work on one call at once.
 */
#include "client/sales/Atendimento.h"

#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoRegras.h"
#include "client/sales/TelasHistorico.h"
#include "client/sales/TelasVendas.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/archive/QNAttachments.h"
#include "qn/archive/QNFiledrag.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNDBSortPanel.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNIconUtils.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_Atendimento.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;
using namespace AtendimentoRegras;

namespace {

// A read-only grid of the items page with the check-box selection.
void colunas(TQNcxGridDBTableView &grade, DataSource *fonte, const QString &chave, const QList<GridColumn> &lista,
             bool selecao = true)
{
    grade.setDataSource(fonte);
    grade.setKeyFieldNames(chave);
    grade.CreateColumns(lista);
    // GConsulta passes false and so gets neither the tick column nor record selection. The three
    // item grids take the default, which GMotivo depends on: its ticked rows are what
    // actExcluirMotivoExecute deletes.
    if (selecao)
        grade.setColumnSelectedRecord(grade.CreateColumn()); // the tick column, first
    grade.setEditingEnabled(false);
    grade.setAllowSelectRecords(selecao);
}

// Kinds other than Rgb give a default-constructed QColor, which Qt treats as invalid, that is, as
// no colour chosen.
QColor cor(const TCor &c)
{
    return c.tipo == TCor::Rgb ? QColor(c.r, c.g, c.b) : QColor();
}

} // namespace

// C++ initialises members in the order the class declares them, not in the order written here. The
// declaration must therefore keep m_ui before the widget pointers taken from it, the actions
// before the bars that list them, and m_servicos after m_dados, because m_dados reads from the
// servicos parameter that m_servicos then moves from.
TFAtendimento::TFAtendimento(const TScreenContext &context, TServicosAtendimento servicos,
                             std::unique_ptr<IEditoresAtendimento> editores, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFAtendimento>(*this))
    , m_dados(fontePrincipal(new TAtendimentoDados(context, servicos.IdEmpresaLogado, servicos.gravarLog, this),
                             &TAtendimentoDados::dsAtendimentos))
    , pageControl(m_ui->pageControl)
    , pgItens(m_ui->pgItens)
    , dbFilter(m_ui->dbFilter)
    , dbSort(m_ui->dbSort)
    , GConsulta(m_ui->GConsulta)
    , QNcxGridDBPedido(m_ui->QNcxGridDBPedido)
    , QNcxGridDBTableView1(m_ui->QNcxGridDBTableView1)
    , GMotivo(m_ui->GMotivo)
    , dbCodCliente(m_ui->dbCodCliente)
    , dbContato(m_ui->dbContato)
    , bCodCliente(m_ui->bCodCliente)
    , bCodContato(m_ui->bCodContato)
    , FileDrag(named(new TQNFileDrag(this), "FileDrag"))
    , actAddPedido(addScreenAction("actAddPedido", u"Adicionar"_s, &TFAtendimento::actAddPedidoExecute))
    , actEditarPedido(addScreenAction("actEditarPedido", u"Editar"_s, &TFAtendimento::actEditarPedidoExecute))
    , actExcluirPedido(addScreenAction("actExcluirPedido", u"Excluir"_s, &TFAtendimento::actExcluirPedidoExecute))
    , actVisualizarPedido(
          addScreenAction("actVisualizarPedido", u"Visualizar Pedido"_s, &TFAtendimento::actVisualizarPedidoExecute))
    , actAdicionarAssistencia(
          addScreenAction("actAdicionarAssistencia", u"Adicionar"_s, &TFAtendimento::actAdicionarAssistenciaExecute))
    , actEditarAssistencia(
          addScreenAction("actEditarAssistencia", u"Editar"_s, &TFAtendimento::actEditarAssistenciaExecute))
    , actExcluiAssistencia(
          addScreenAction("actExcluiAssistencia", u"Excluir"_s, &TFAtendimento::actExcluiAssistenciaExecute))
    , actVisualizarAssistencia(addScreenAction("actVisualizarAssistencia", u"Visualizar Assistência"_s,
                                               &TFAtendimento::actVisualizarAssistenciaExecute))
    , actAdicionarContato(
          addScreenAction("actAdicionarContato", u"Contato"_s, &TFAtendimento::actAdicionarContatoExecute))
    , actAdicionarMotivo(
          addScreenAction("actAdicionarMotivo", u"Adicionar"_s, &TFAtendimento::actAdicionarMotivoExecute))
    , actExcluirMotivo(addScreenAction("actExcluirMotivo", u"Excluir"_s, &TFAtendimento::actExcluirMotivoExecute))
    , actAdicionarAnexo(
          addScreenAction("actAdicionarAnexo", u"Adicionar Anexo"_s, &TFAtendimento::actAdicionarAnexoExecute))
    , actRemoverAnexo(addScreenAction("actRemoverAnexo", u"Remover Anexo"_s, &TFAtendimento::actRemoverAnexoExecute))
    , actVisualizaAnexo(
          addScreenAction("actVisualizaAnexo", u"Visualizar Anexo"_s, &TFAtendimento::actVisualizaAnexoExecute))
    , actSelectData(addScreenAction("actSelectData", u"Selecionar"_s, &TFAtendimento::actSelectDataExecute))
    , barSelecaoDados(addScreenBar("barSelecaoDados", u"Seleção Dados"_s, { actSelectData }))
    , barContato(addScreenBar("barContato", u"Contato"_s, { actAdicionarContato }))
    , barPedido(addScreenBar("barPedido", u"Pedido"_s,
                             { actAddPedido, actEditarPedido, actExcluirPedido, actVisualizarPedido }))
    , barAssistencia(addScreenBar(
          "barAssistencia", u"Assistência"_s,
          { actAdicionarAssistencia, actEditarAssistencia, actExcluiAssistencia, actVisualizarAssistencia }))
    , barMotivo(addScreenBar("barMotivo", u"Motivo não venda"_s, { actAdicionarMotivo, actExcluirMotivo }))
    , barAnexo(addScreenBar("barAnexo", u"Anexo"_s, { actAdicionarAnexo, actRemoverAnexo, actVisualizaAnexo }))
    , m_servicos(std::move(servicos))
    , m_editores(std::move(editores))
{
    setObjectName(u"FAtendimento"_s);
    setWindowTitle(u"Atendimento"_s);
    montarDados();
    TQNDataBinding::BindChildren(*m_ui->tabCadastro, &m_dados->dsAtendimentos());
    // The conclusion's date and time are seen whole, as the start's beside it.
    m_ui->dbDhConclusao->setMinimumWidth(m_ui->dbDhInicio->minimumSizeHint().width());
    // The grids and the filter take their sources from m_dados, and ligarControles comes last so
    // that its handlers are not yet connected while the widgets are being set up.
    montarGrades();
    montarFiltro();
    ligarControles();
}

// The data sets belong to m_dados, which was given this form as its parent and so is still there
// when this body ends, while m_servicos and m_editores are destroyed right after it. A data set
// that signals while closing would then reach lambdas that use dead members, so the connections
// are cut here.
TFAtendimento::~TFAtendimento()
{
    hide();
    detachDataSets();
    for (DataSet *dados : m_dados->findChildren<DataSet *>())
        disconnect(dados, nullptr, this, nullptr);
}

void TFAtendimento::montarDados()
{
    // BO_ROTA has a blank caption because its column is just 24 wide, so the header's tooltip
    // carries the meaning. It is set on each opening of the list, and the column is looked up by
    // field name so that reordering the columns in montarGrades does not break it.
    connect(&m_dados->TAtendimentoConsulta(), &DataSet::afterOpen, this, [this] {
        const int rota = GConsulta->Columns().indexOf(GConsulta->columnByFieldName(u"BO_ROTA"_s));
        GConsulta->dataModel()->setHeaderData(rota, Qt::Horizontal, u"Atendimento na rota?"_s, Qt::ToolTipRole);
    });
    // Which item actions are allowed depends on whether the item lists have rows, so a reload of
    // those lists has to be followed by a new round of EnableActions.
    connect(m_dados, &TAtendimentoDados::itensRecarregados, this, [this] { templateControl->EnableActions(); });
    // Brings the call back to the front when an order is handed back. This works only when the
    // form sits in an MDI subwindow; with another parent or none, qobject_cast gives null and
    // nothing happens.
    connect(m_dados, &TAtendimentoDados::pedidoDevolvido, this, [this] {
        if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()); janela && janela->mdiArea())
            janela->mdiArea()->setActiveSubWindow(janela);
    });
    templateControl->setOpenDataSetOnShowForm(true);
}

void TFAtendimento::montarGrades()
{
    colunas(*GConsulta, &m_dados->dsAtendimentoConsulta(), u"ID_ATENDIMENTO"_s,
            { { u"ID_ATENDIMENTO"_s, u"Atendimento"_s, 110 },
              { u"BO_ROTA"_s, u" "_s, 24 },
              { u"NR_ROTEIRO"_s, u"Roteiro"_s, 60 },
              { u"DH_INICIO"_s, u"Data Inicio"_s, 120 },
              { u"DH_CONCLUSAO"_s, u"Data Conclusão"_s, 120 },
              { u"TP_MODALIDADE_ATENDIMENTO"_s, u"Modalidade"_s, 90 },
              { u"ID_PESSOA"_s, u"Cliente"_s, 110 },
              { u"RAZAO_SOCIAL"_s, u"Razão"_s, 220 },
              { u"ID_REGIAO"_s, u"Cód. Região"_s, 70 },
              { u"DS_REGIAO"_s, u"Região"_s, 120 },
              { u"DS_ROTA"_s, u"Rota"_s, 120 } },
            false);
    TelasHistorico::imagemQuandoSim(*GConsulta, u"BO_ROTA"_s,
                                    themeIcon(u"go-next"_s, QNIconUtils::StandardIcon(QStyle::SP_ArrowRight)));
    GConsulta->horizontalHeader()->setMinimumHeight(32);
    // Bold is added to what the cell already has, so a rule can switch it on but not off. Both
    // colours are overwritten outright, with an invalid QColor where the rule sets none.
    GConsulta->setOnCustomDrawCell([](const Field &field, const QVariant &valor, TQNcxGridDBTableView::TCellColors &c) {
        const TCoresCelula cores = CoresConsulta(field.fieldName(), valor);
        c.font.setBold(c.font.bold() || cores.negrito);
        c.fontColor = cor(cores.texto);
        c.brush = cor(cores.fundo);
    });
    colunas(*QNcxGridDBPedido, &m_dados->dsConsultaPedido(), u"ID_PEDIDO"_s,
            { { u"NR_PEDIDO"_s, u"№ Pedido"_s, 110 },
              { u"DT_PEDIDO"_s, u"Data pedido"_s, 110 },
              { u"SITUACAO"_s, u"Situação"_s, 90 },
              { u"NOME_MODALIDADE"_s, u"Modalidade"_s, 90 },
              { u"VL_TOTAL_LIQUIDO"_s, u"Total Liquido"_s, 80 },
              { u"VL_TOTAL_BRUTO"_s, u"Total Bruto"_s, 80 },
              { u"DS_CONDICAO_PGTO"_s, u"Condição PGTO"_s, 100 },
              { u"DS_TIPOCOBRANCA"_s, u"Tipo Cobrança"_s, 100 },
              { u"DT_EMISSAO"_s, u"Data emissão"_s, 90 },
              { u"DT_SAIDA"_s, u"Data saida"_s, 90 },
              { u"CARGA"_s, u"Carga"_s, 60 },
              { u"ORDEM_PRODUCAO"_s, u"Ordem Produção"_s, 80 },
              { u"DT_PRAZO_ENTREGA"_s, u"Data Prazo Entrega"_s, 90 } });
    colunas(*QNcxGridDBTableView1, &m_dados->dsConsultaAssistencia(), u"ID_ASSISTENCIA"_s,
            { { u"ID_ASSISTENCIA"_s, u"Id Assistência"_s, 110 },
              { u"DT_ASSISTENCIA"_s, u"Data"_s, 100 },
              { u"MOTIVO"_s, u"Motivo"_s, 150 },
              { u"SITUACAO"_s, u"Situação"_s, 90 },
              { u"CARGA"_s, u"Carga"_s, 60 },
              { u"ORDEM_PRODUCAO"_s, u"Ordem Produção"_s, 80 } });
    colunas(*GMotivo, &m_dados->dsConsultaMotivoNVenda(), u"ID_MOTIVO"_s,
            { { u"DS_MOTIVO"_s, u"Motivo(s) informado(s):"_s, 300 } });
}

// The attachments frame is built on first use and the same one is returned from then on. The tab
// change and the attachment actions both come through here, so neither needs to know whether the
// other has already created it. The tab page given as parent owns the frame.
TFQNAttachments &TFAtendimento::Anexos()
{
    if (m_anexos)
        return *m_anexos;
    m_anexos = named(new TFQNAttachments(m_ui->tabAnexos), "Anexos");
    m_ui->lytabAnexos->addWidget(m_anexos);
    m_anexos->show(); // its tab may be on screen already
    m_anexos->setKeyFieldNames(u"ID_ANEXO"_s);
    m_anexos->setUsePassword(false);
    m_anexos->setDataSourceAttachment(&m_dados->dsAnexo());
    m_anexos->setDataSourceContent(&m_dados->dsAnexo());
    m_anexos->setOnGetLoggedUsername([this](QObject *, QString &nome) { nome = m_dados->NomeUsuarioPrincipal(); });
    // The drop target can be set no earlier than this, since the frame does not exist before the
    // first call.
    FileDrag->setDropTarget(m_anexos);
    if (TransactionControl->manager())
        TransactionControl->Loaded(); // the lock takes the frame's actions too
    return *m_anexos;
}

// The filter and sort panels are linked in both directions, and together they supply the condition
// and the order that actSelectDataExecute passes to ComporConsulta.
void TFAtendimento::montarFiltro()
{
    dbFilter->model().setFieldsFilter(CamposFiltro());
    dbFilter->setDataSet(&m_dados->TAtendimentoConsulta());
    dbFilter->setSortPanel(dbSort);
    // Leaving the last filter box moves on to the list and runs actSelectData, so a search can be
    // done from the keyboard without pressing the button.
    dbFilter->setNextControlOnExit(GConsulta);
    dbFilter->setExecuteActionOnExit(actSelectData);
    // The delimiters and the date format shape the text that Filter() returns. That text becomes
    // part of the query, so they must stay in a form the database accepts.
    dbFilter->setSqlStringsDelimiter(u"'"_s);
    dbFilter->setSqlDateTimeDelimiter(u"'"_s);
    dbFilter->setDateFormat(DateDisplayFormat);
    dbFilter->setFilterData(m_servicos.FiltroBancoDados);
    dbSort->SetFilterPanel(&dbFilter->model(), u"dbFilter"_s);
    dbSort->SetCaptionPanel(u"Ordenação"_s);
}

void TFAtendimento::ligarControles()
{
    // F5 opens the picker of the field that has the focus.
    QNFunctions::SearchKey(*dbCodCliente, *bCodCliente);
    QNFunctions::SearchKey(*dbContato, *bCodContato);
    // The handlers can throw, and an exception must not travel out of a slot into Qt's event loop.
    // That is why the connections here wrap their work in runShowingErrors; a new handler that may
    // throw needs the same wrapping.
    connect(bCodCliente, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bCodClienteClick(); }); });
    connect(bCodContato, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bCodContatoClick(); }); });
    // On leaving, as the edits' own checks: not while another field's refusal
    // takes the focus back, nor when a new call takes it from the last one.
    // A customer refused keeps the focus, and stops a save.
    m_ui->dbCodCliente->setOnExit([this] { dbCodClienteExit(); });
    connect(m_ui->dbContato, &TQNEdit::exited, this, [this] { runShowingErrors([this] { dbContatoExit(); }); });
    // The modality chosen is in the record once its box is left (or at save): the items' actions follow.
    m_ui->dbTP_MODALIDADE->installEventFilter(this);
    // campo is tested first because a change may come without a single field behind it. Changes to
    // other fields are ignored here to avoid refreshing the actions on each edit of the call.
    connect(&m_dados->dsAtendimentos(), &DataSource::dataChange, this, [this](DataSource *, Field *campo) {
        if (campo && campo->fieldName() == u"TP_MODALIDADE_ATENDIMENTO")
            templateControl->EnableActions();
    });
    // Changing the page is all a double click has to do: the currentChanged handler below then
    // runs MostrarAtendimento, which opens the listed call.
    connect(GConsulta, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { pageControl->setCurrentWidget(m_ui->tabCadastro); }); });
    connect(QNcxGridDBPedido, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { QNcxGridDBPedidoCellDblClick(); }); });
    QNcxGridDBPedido->installEventFilter(this);
    connect(QNcxGridDBTableView1, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { QNcxGridDBTableView1CellDblClick(); }); });
    connect(FileDrag, &TQNFileDrag::dropFiles, this,
            [this](const QStringList &arquivos) { runShowingErrors([&] { FileDragDropFiles(arquivos); }); });
    // The call is loaded first and the page laid out afterwards, so that the layout is done once
    // with the final texts and the final set of visible bars.
    connect(pageControl, &QTabWidget::currentChanged, this, [this] {
        runShowingErrors([this] { MostrarAtendimento(); });
        assentarPagina();
    });
    // The frame is created the first time its tab is shown. Automatic editing of the attachment
    // source is on while that tab is current and goes off with any other tab. EnableActions
    // follows because the bars shown depend on the tab.
    connect(pgItens, &QTabWidget::currentChanged, this, [this] {
        const bool anexos = pgItens->currentWidget() == m_ui->tabAnexos;
        if (anexos)
            Anexos();
        m_dados->dsAnexo().setAutoEdit(anexos);
        templateControl->EnableActions();
    });
}

// The page shown is laid out now, in one go, before it is painted: left to
// the event loop, each step of the layout up from the page to the form (each
// posts the next) repaints the tab widgets again.
void TFAtendimento::assentarPagina()
{
    // Installed on the application, this filter counts the layout requests delivered to any
    // object. It returns false so that each request still reaches its receiver; returning true
    // would swallow the very layouts this method wants done.
    struct Pedidos : QObject
    {
        int entregues = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            entregues += event->type() == QEvent::LayoutRequest;
            return false;
        }
    } pedidos;
    qApp->installEventFilter(&pedidos);
    // One pass may cause further requests, so passes repeat until one delivers nothing. If the
    // first two deliver some and the third none, the loop ends with passo at 2. The limit of 16
    // stops it when layouts keep asking for another round; what is left then waits for the event
    // loop.
    for (int passo = 0; passo < 16; ++passo) {
        pedidos.entregues = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (pedidos.entregues == 0)
            break;
    }
    // The filter is a local object, so it is taken off the application before it goes out of
    // scope.
    qApp->removeEventFilter(&pedidos);
}

// Leaving the modality with none chosen while the call is added or edited.
void TFAtendimento::dbTP_MODALIDADEExit()
{
    // An index below zero is how a combo box reports that nothing is chosen. Outside editing the
    // box may be left empty, as when no call is open.
    if (editando() && m_ui->dbTP_MODALIDADE->currentIndex() < 0)
        throw Exception(u"Informe a MODALIDADE do atendimento!"_s);
}

// Enter (character 13) in the order grid; leaving the modality.
bool TFAtendimento::eventFilter(QObject *watched, QEvent *event)
{
    // The refusal thrown by dbTP_MODALIDADEExit is left to ExitForm to handle. There is no return
    // here on purpose: the event goes on to the base class filter, and the box still gets to deal
    // with its own loss of focus. The cast is valid because the event type was tested just before.
    if (watched == m_ui->dbTP_MODALIDADE && event->type() == QEvent::FocusOut)
        QNExitCheck::ExitForm(*m_ui->dbTP_MODALIDADE, *static_cast<QFocusEvent *>(event),
                              [this] { dbTP_MODALIDADEExit(); });
    if (watched == QNcxGridDBPedido && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
        // Returning true afterwards uses up the key press, and the grid does not act on it as
        // well.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            runShowingErrors([this] { QNcxGridDBPedidoKeyPress(); });
            return true;
        }
    }
    return TFStandardTemplateForm::eventFilter(watched, event);
}

bool TFAtendimento::editando() const
{
    return m_dados->Editando();
}

qint64 TFAtendimento::idAtendimento() const
{
    return m_dados->idAtendimento();
}

qint64 TFAtendimento::idPessoa() const
{
    return m_dados->idPessoa();
}

// The log callable is optional; without it the line is dropped silently, so callers need no test
// of their own.
void TFAtendimento::log(const QString &linha) const
{
    if (m_servicos.gravarLog)
        m_servicos.gravarLog(linha);
}

// Without the lookup callable a form counts as not open. The refusals that rest on an open editor
// then do not fire, and the checks of isEditing on the records are what remains.
bool TFAtendimento::formAberto(const QString &nome) const
{
    return m_servicos.Localiza_Form && m_servicos.Localiza_Form(nome);
}

void TFAtendimento::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    // The route is opened here without looking at the result: a missing route does not stop anyone
    // from searching calls. actAddExecute opens it again and refuses a new call when there is
    // none.
    runShowingErrors([this] {
        dbFilter->InitializeFilter();
        m_dados->AbrirRota();
    });
    pageControl->setCurrentWidget(m_ui->tabConsulta);
    pgItens->setCurrentWidget(m_ui->tabPedido);
    templateControl->EnableActions();
}

void TFAtendimento::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    // The flag is cleared before the work starts. A message shown while seeding can take the
    // activation away and give it back, and that second activation must not seed again; nor is a
    // failed attempt repeated on each activation.
    if (m_semearFiltros) {
        m_semearFiltros = false;
        runShowingErrors([this] { SemearFiltros(); });
    }
    templateControl->EnableActions();
}

// The seven standard filters, unless filters of those names exist.
void TFAtendimento::SemearFiltros()
{
    // Without a filter store there is nowhere to keep the filters, so nothing is created.
    if (!m_servicos.FiltroBancoDados)
        return;
    for (const TFiltroPadrao &filtro : FiltrosPadrao()) {
        if (m_dados->FiltroExiste(filtro.nome))
            continue;
        // The order matters: a new filter is started, then given its field and comparison, then
        // its sort field, and saved last under its name. Because existing names are skipped above,
        // a filter the users have changed under its standard name is not overwritten.
        dbFilter->CreateNewFilter();
        dbFilter->AddNewFieldOnFilter(filtro.campo, filtro.comparacao);
        dbSort->SelectField(filtro.ordem);
        dbFilter->SaveNewFilter(filtro.nome);
    }
}

// Builds the query from the base SQL, the filter and the sort order, and opens the list with it.
// It also serves as the refresh after a save and after a deletion.
void TFAtendimento::actSelectDataExecute()
{
    const QString filtro = dbFilter->Filter(); // with the values the boxes hold now
    if (FiltroVazio(filtro))
        context().Mensagem(u"Selecione uma opção do filtro para visualizar os dados !"_s, mtInformation);
    GConsulta->UnSelectAllRecords();
    const QString sql = ComporConsulta(SqlConsulta(), filtro, dbSort->Sort());
    try {
        m_dados->AbrirConsulta(sql);
        // Focus moves to the list only when the list is on screen. A save calls this method with
        // the edit page showing, and the focus should then stay there.
        if (GConsulta->isVisible())
            GConsulta->setFocus();
    } catch (const Exception &erro) {
        context().ShowError(erro, mtError);
        // The composed SQL is shown on request after a failure, with No as the default answer, to
        // help find out which filter value or sort field the database refused.
        if (context().Confirm(u"Visualizar o SQL da consulta principal ?"_s, mbNo))
            context().Mensagem(sql, mtInformation);
    }
    m_dados->TAtendimentoCadastroAfterScroll();
}

void TFAtendimento::MostrarAtendimento()
{
    // Runs on each page change. On the search page, or with an empty list, there is no call to
    // show and the actions alone are refreshed.
    if (pageControl->currentWidget() != m_ui->tabCadastro || !temLinhas(m_dados->TAtendimentoConsulta())) {
        templateControl->EnableActions(); // the bars of the page shown
        return;
    }
    // A call being added or edited is left as it is, since opening the listed one would replace
    // the row under edit. This is what lets actAddExecute and actEditExecute switch to this page
    // after editing has begun.
    if (!editando()) {
        m_dados->AbrirAtendimento(m_dados->TAtendimentoConsulta().fieldByName(u"ID_ATENDIMENTO").value());
        m_dados->TAtendimentoCadastroAfterScroll();
    }
    pgItens->setCurrentWidget(m_ui->tabPedido);
    // These four names are read from the current row of the list rather than from the call's own
    // record, so they match the call only while the list stands on it. That is why actAddExecute
    // clears them for a new call.
    m_ui->dbRAZAO_SOCIAL1->setText(m_dados->TAtendimentoConsulta().fieldByName(u"RAZAO_SOCIAL").asString());
    m_ui->dbContatoNome->setText(m_dados->TAtendimentoConsulta().fieldByName(u"NOMECONTATO").asString());
    m_ui->dbNomeRegiao->setText(m_dados->TAtendimentoConsulta().fieldByName(u"DS_REGIAO").asString());
    m_ui->dbDS_ROTA->setText(m_dados->TAtendimentoConsulta().fieldByName(u"DS_ROTA").asString());
    templateControl->EnableActions();
}

void TFAtendimento::limparNomes()
{
    for (QLineEdit *nome : { m_ui->dbRAZAO_SOCIAL1, m_ui->dbNomeRegiao, m_ui->dbContatoNome, m_ui->dbDS_ROTA })
        nome->clear();
}

// The route is checked before the standard insert, so a refusal leaves no half-started record
// behind.
void TFAtendimento::actAddExecute()
{
    if (!m_dados->AbrirRota()) {
        context().Mensagem(MensagemSemRota(context().today()), mtWarning);
        return;
    }
    TFStandardTemplateForm::actAddExecute();
    // The standard add can end without a new record in edit. The page, the names and the log must
    // then stay untouched.
    if (!m_dados->TAtendimentoCadastro().isEditing())
        return;
    pageControl->setCurrentWidget(m_ui->tabCadastro);
    pgItens->setCurrentWidget(m_ui->tabPedido);
    // This has to come after the page change above: that change runs MostrarAtendimento, which
    // fills the names from the list's current row, and the new call would otherwise show another
    // customer's name. The route name is then put back, since it is already known.
    limparNomes();
    m_ui->dbDS_ROTA->setText(m_dados->DsRota());
    m_dados->TAtendimentoCadastroAfterScroll();
    log(u"Adicionou um atendimento."_s);
}

void TFAtendimento::actEditExecute()
{
    // Editing is started before the page changes. MostrarAtendimento then finds the call in edit
    // and does not open it again.
    TFStandardTemplateForm::actEditExecute();
    pageControl->setCurrentWidget(m_ui->tabCadastro);
    pgItens->setCurrentWidget(m_ui->tabPedido);
    templateControl->EnableActions();
    log(u"Editou um atendimento ID."_s + QString::number(idAtendimento()));
}

void TFAtendimento::bCodClienteClick()
{
    if (!editando() || !m_servicos.ConsultarCliente)
        return;
    // A cancelled search returns no value and changes nothing. The id goes into the box as well as
    // the field because dbCodClienteExit, called directly at the end, reads the box's text.
    if (const std::optional<qint64> id = m_servicos.ConsultarCliente()) {
        m_dados->TAtendimentoCadastro().fieldByName(u"ID_PESSOA").setValue(*id);
        dbCodCliente->setText(QString::number(*id));
        dbCodCliente->setFocus();
        dbCodClienteExit();
    }
}

// Accepts or refuses the customer typed. A refusal is thrown rather than shown, so that the exit
// check can keep the focus on the box and stop a save.
void TFAtendimento::dbCodClienteExit()
{
    if (editando()) {
        // toLongLong gives 0 for text that is not a number, so \"abc\" is refused in the same way
        // as an empty box or a typed 0.
        if (dbCodCliente->text().trimmed().isEmpty() || dbCodCliente->text().toLongLong() == 0)
            throw Exception(u"Informe o cliente para o atendimento."_s);
        // The id is written to the record before AbrirClienteRegiao, which takes no argument and
        // has to find the customer there.
        m_dados->TAtendimentoCadastro().fieldByName(u"ID_PESSOA").setValue(dbCodCliente->text().toLongLong());
        if (!m_dados->AbrirClienteRegiao())
            throw Exception(u"O Cliente não pertence a região selecionada."_s);
        m_ui->dbRAZAO_SOCIAL1->setText(m_dados->TClienteRegiao().fieldByName(u"RAZAO_SOCIAL").asString());
        m_ui->dbNomeRegiao->setText(m_dados->TClienteRegiao().fieldByName(u"DS_REGIAO").asString());
        // A contact belongs to one customer, so the earlier one is removed as soon as the customer
        // is accepted. The contact picker opened further down asks for a new one.
        m_dados->TAtendimentoCadastro().fieldByName(u"ID_CONTATO").clear();
        m_ui->dbContatoNome->clear();
        if (temLinhas(m_dados->TRota()))
            m_ui->dbDS_ROTA->setText(m_dados->DsRota());
    }
    // The items already attached to the call carry the customer too and are brought into line
    // before the contact is asked for.
    AtualizaPessoaDosItens();
    if (editando() && idPessoa() != 0)
        bCodContatoClick();
    templateControl->EnableActions();
}

void TFAtendimento::AtualizaPessoaDosItens()
{
    m_dados->AtualizaPessoaDosItens();
}

// Three outcomes are told apart: a contact was picked and is written; the customer has contacts
// but none was picked, and nothing changes; the customer has none, and the user is offered to
// register one.
void TFAtendimento::bCodContatoClick()
{
    if (!editando() || !m_servicos.ConsultarContato)
        return;
    const TServicosAtendimento::TContatoEscolhido escolha = m_servicos.ConsultarContato(idPessoa());
    if (escolha.temContatos) {
        if (escolha.idContato) {
            m_dados->TAtendimentoCadastro().fieldByName(u"ID_CONTATO").setValue(*escolha.idContato);
            dbContato->setFocus();
            dbContatoExit();
        }
    } else if (context().Confirm(u"O Cliente não possui Contato, deseja adicionar ?"_s, mbYes)) {
        actAdicionarContatoExecute();
    }
}

void TFAtendimento::dbContatoExit()
{
    // Without a row there is no contact to look up, and the name box keeps its text.
    if (!temLinhas(m_dados->TAtendimentoCadastro()))
        return;
    m_ui->dbContatoNome->setText(m_dados->AbrirContato());
    templateControl->EnableActions();
}

void TFAtendimento::actAdicionarContatoExecute()
{
    // An id of 0 means no customer yet, and a contact cannot be registered without one.
    if (!m_servicos.CadastrarContato || idPessoa() == 0)
        return;
    if (const std::optional<qint64> contato = m_servicos.CadastrarContato(idPessoa())) {
        m_dados->TAtendimentoCadastro().fieldByName(u"ID_CONTATO").setValue(*contato);
        dbContatoExit();
    }
    templateControl->EnableActions();
}

// The checks of the save, in order; false ends the save with its message shown.
// The reasons a call without orders needs are chosen here and written only
// once the save is confirmed.
bool TFAtendimento::verificarAntesDeSalvar(QList<qint64> &motivos)
{
    // Shows the refusal and moves the focus to the control it names, if that control is enabled.
    // It returns true when refused, the opposite sense of the method around it, so a true here has
    // to become false there.
    const auto recusar = [this](const TRecusa &recusa) {
        if (!recusa.recusado())
            return false;
        context().Mensagem(recusa.texto, mtWarning);
        if (auto *controle = findChild<QWidget *>(recusa.controle); controle && controle->isEnabled())
            controle->setFocus();
        return true;
    };
    // Items still in edit are checked first, because the later checks count the orders and reasons
    // as they are listed now.
    if (recusar(ItensEmEdicao(m_dados->TPedido().isEditing(), m_dados->TAssistencia().isEditing())))
        return false;
    const auto texto
        = [this](QStringView campo) { return m_dados->TAtendimentoCadastro().fieldByName(campo).asString(); };
    if (recusar(
            VerificaObrigatorios({ texto(u"ID_PESSOA"), texto(u"ID_CONTATO"), texto(u"TP_MODALIDADE_ATENDIMENTO") })))
        return false;
    const qint64 pessoa = idPessoa();
    // Without the first callable the phone check is skipped. Once a phone is found outdated,
    // though, the save goes on only if the correction dialog exists and reports success.
    if (m_servicos.ExisteTelefoneDesatualizado && m_servicos.ExisteTelefoneDesatualizado(pessoa)) {
        context().Mensagem(u"O TELEFONE do endereço do cliente está desatualizado. O telefone deve possuir no "
                           "mínimo 10 digitos. Se o telefone não for mais utilizado, altere o status para INATIVO."_s,
                           mtWarning);
        if (!m_servicos.CorrigirTelefones || !m_servicos.CorrigirTelefones(pessoa))
            return false;
    }
    // The comma operator runs the refusal for its message and then returns false, whatever recusar
    // gave back.
    if (!m_dados->ClienteDaRegiao())
        return recusar({ u"O Cliente não pertence a região selecionada."_s, {} }), false;
    // A call needs either an order or a reason for having none. With both lists empty the reasons
    // are asked for, and a cancelled dialog ends the save. This branch returns by itself, so the
    // regional minimum below is checked only for a call that already lists an order or a reason.
    if (!temLinhas(m_dados->TConsultaPedido()) && !temLinhas(m_dados->TConsultaMotivoNVenda())) {
        context().Mensagem(u"O Atendimento não possui pedidos de venda. Informe o motivo não venda."_s, mtWarning);
        const std::optional<QList<qint64>> escolhidos = escolherMotivos(std::nullopt);
        if (escolhidos)
            motivos = *escolhidos;
        return escolhidos.has_value();
    }
    return !recusar({ m_dados->VerificaMinimoRegiao(), {} });
}

// The reasons dialog: the ticked reasons; none when cancelled or nothing was
// ticked (said).
std::optional<QList<qint64>> TFAtendimento::escolherMotivos(std::optional<qint64> atendimento)
{
    // Without the dialog the answer is the same as a cancelled one. An empty choice is turned into
    // no value further down, so a returned list holds at least one reason and callers need not
    // test for an empty one.
    if (!m_servicos.EscolherMotivos)
        return std::nullopt;
    std::optional<QList<qint64>> motivos = m_servicos.EscolherMotivos(atendimento);
    if (motivos && motivos->isEmpty()) {
        context().Mensagem(u"Selecione um motivo."_s, mtWarning);
        return std::nullopt;
    }
    return motivos;
}

void TFAtendimento::escreverMotivos(const QList<qint64> &motivos)
{
    m_dados->EscreverMotivos(motivos);
}

// The reasons dialog; the ticked reasons written to the call. False when
// cancelled or nothing was ticked.
bool TFAtendimento::gravarMotivos(std::optional<qint64> atendimento)
{
    // Unlike the save, which holds the reasons back until it is confirmed, this writes them at
    // once. It serves the button on the reasons tab.
    const std::optional<QList<qint64>> motivos = escolherMotivos(atendimento);
    if (!motivos)
        return false;
    escreverMotivos(*motivos);
    return true;
}

// Saves the call in a fixed order: pending field checks, business checks, confirmation, items,
// then the call itself. Each step may end the save, and up to the confirmation nothing is written
// to the items.
void TFAtendimento::actSaveExecute()
{
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    if (!editando())
        return;
    m_dados->TAtendimentoCadastro().updateRecord(); // a choice not yet left, checked with the rest
    QList<qint64> motivos;
    if (!verificarAntesDeSalvar(motivos))
        return;
    // Asked before anything is written: No leaves the call as it was.
    if (rules().ShowSaveMessage() && !context().Confirm(u"Gravar os Dados ?"_s, mbYes))
        return;
    // The id is kept now, because the search after the save and the reopening of the call can move
    // or replace the current record.
    const qint64 id = idAtendimento();
    try {
        // An empty list here means that no reasons had to be asked for. If writing the reasons or
        // the items' customer fails, the save stops before Concluir, and the call stays in edit.
        if (!motivos.isEmpty())
            escreverMotivos(motivos);
        AtualizaPessoaDosItens();
    } catch (const Exception &erro) {
        context().ShowError(erro);
        return;
    }
    m_dados->Concluir();
    rules().setShowSaveMessage(false); // asked above
    TFStandardTemplateForm::actSaveExecute();
    // The standard save returns no result; a call still in edit afterwards is the sign that it
    // failed. The confirmation is then switched on again, so that the next attempt asks as this
    // one did.
    if (editando()) {
        rules().setShowSaveMessage(true);
        return; // failed: the call stays in edit
    }
    log(u"Salvou atendimento."_s + QString::number(id));
    actSelectDataExecute();
    // Read again by its own key: a new call's row was read by none, and a
    // later cancel reads the row again by the key it was opened with.
    m_dados->AbrirAtendimento(id);
    m_dados->TAtendimentoCadastroAfterScroll();
    templateControl->EnableActions();
}

// Refuses while an item is in edit or an editor window is open, since those work on the call about
// to be undone. The question has No as its default because the changes are lost.
void TFAtendimento::actCancelExecute()
{
    if (const TRecusa recusa = ItensEmEdicao(m_dados->TPedido().isEditing(), m_dados->TAssistencia().isEditing());
        recusa.recusado()) {
        context().Mensagem(recusa.texto, mtWarning);
        return;
    }
    if (formAberto(u"FAtendimentoAssistencia"_s)) {
        context().Mensagem(u"Atendimento não pode ser finalizado com o Formulário Assistência em uso"_s, mtWarning);
        return;
    }
    if (formAberto(u"FAtendimentoPedido"_s)) {
        context().Mensagem(u"Atendimento não pode ser finalizado com o Formulário Pedido em uso"_s, mtWarning);
        return;
    }
    if (!context().Confirm(u"Ao cancelar o atendimento, todos as alterações serão perdidas. Deseja continuar?"_s, mbNo))
        return;
    const bool incluindo = m_dados->TAtendimentoCadastro().state() == DataSetState::Insert;
    // A cancelled new call leaves no record to show, so the form goes back to the search page. A
    // cancelled edit stays on the page with the call.
    if (incluindo) {
        limparNomes();
        pageControl->setCurrentWidget(m_ui->tabConsulta);
    }
    if (editando()) {
        // The question was asked above: the standard cancel runs without its own.
        TScreenContext sim = context();
        // This copy of the context answers Yes to whatever is asked, and is meant for the standard
        // cancel alone.
        sim.setMessages([](const MessageRequest &) { return int(mrYes); });
        rules().setContext(&sim);
        // The rules hold a pointer to the local copy, so the real context must be put back before
        // that copy dies. The guard is declared after the copy and is therefore destroyed first,
        // also when the standard cancel throws.
        const auto restaurar = qScopeGuard([this] { rules().setContext(&context()); });
        TFStandardTemplateForm::actCancelExecute();
    }
    m_dados->TAtendimentoCadastroAfterScroll();
    log(u"Cancelou atendimento."_s + QString::number(idAtendimento()));
}

void TFAtendimento::actRemoveExecute()
{
    // The id is 0 when no call is open. Together with the edit check and a question whose default
    // is No, this keeps a stray click from deleting.
    const qint64 id = idAtendimento();
    if (editando() || id == 0 || !context().Confirm(u"Excluir os Dados ?"_s, mbNo))
        return;
    limparNomes();
    try {
        m_dados->ExcluirAtendimento([this](const QString &linha) { log(linha); });
    } catch (const Exception &erro) {
        context().ShowError(erro, mtWarning);
    }
    // Opening with a null key leaves the form without a current call. This and the new search run
    // after a failed deletion too, so the list shows what the database really holds.
    m_dados->AbrirAtendimento(QVariant());
    actSelectDataExecute();
    templateControl->EnableActions();
}

// Collects the first reason not to close: an item in edit, the call in edit, then an open order
// editor and an open assistance editor. Each test runs only while no reason has been found, so one
// message appears. Ignoring the event keeps the window open.
void TFAtendimento::FormClose(QCloseEvent &event)
{
    QString recusa = ItensEmEdicao(m_dados->TPedido().isEditing(), m_dados->TAssistencia().isEditing()).texto;
    if (recusa.isEmpty() && editando())
        recusa = u"Atendimento não pode ser finalizado em edição."_s;
    if (recusa.isEmpty() && formAberto(u"FAtendimentoPedido"_s))
        recusa = u"Não é possível fechar o atendimento com o pedido em uso."_s;
    if (recusa.isEmpty() && formAberto(u"FAtendimentoAssistencia"_s))
        recusa = u"Não é possível fechar o atendimento com a assistência em uso."_s;
    if (!recusa.isEmpty()) {
        context().Mensagem(recusa, mtWarning);
        event.ignore();
        return;
    }
    TFStandardTemplateForm::FormClose(event);
}

void TFAtendimento::templateControlEnableActions()
{
    // The standard rules have to run first: the states of actAdd, actEdit and actSave read below
    // are their result.
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    // The screen is copied into a plain structure so that the decision itself, in Habilitar, needs
    // no widget or data set.
    TEstadoTela e;
    e.addHabilitado = actAdd->isEnabled();
    e.editHabilitado = actEdit->isEnabled();
    e.saveHabilitado = actSave->isEnabled();
    e.paginaConsulta = pageControl->currentWidget() == m_ui->tabConsulta;
    const QWidget *aba = pgItens->currentWidget();
    // Tabs other than the three named here count as the orders tab, so a new tab needs its own
    // case.
    e.aba = aba == m_ui->tabAssistencia ? TAbaItens::Assistencia
        : aba == m_ui->tabMotivo        ? TAbaItens::Motivo
        : aba == m_ui->tabAnexos        ? TAbaItens::Anexos
                                        : TAbaItens::Pedido;
    e.atendimentoTemLinha = temLinhas(m_dados->TAtendimentoCadastro());
    // The fields are read only when the call has a row; otherwise the structure keeps its initial
    // values.
    if (e.atendimentoTemLinha) {
        e.pessoaNula = m_dados->TAtendimentoCadastro().fieldByName(u"ID_PESSOA").isNull();
        e.idPessoa = idPessoa();
        e.idContato = m_dados->TAtendimentoCadastro().fieldByName(u"ID_CONTATO").asLargeInt();
        e.modalidade = m_dados->TAtendimentoCadastro().fieldByName(u"TP_MODALIDADE_ATENDIMENTO").asString();
        e.idSincronismo = m_dados->TAtendimentoCadastro().fieldByName(u"ID_SINCRONISMO").asLargeInt();
    }
    e.pedidosTemLinhas = temLinhas(m_dados->TConsultaPedido());
    e.assistenciasTemLinhas = temLinhas(m_dados->TConsultaAssistencia());
    e.motivosTemLinhas = temLinhas(m_dados->TConsultaMotivoNVenda());
    e.pedidoAtualTemLinha = temLinhas(m_dados->TPedido());

    THabilitacao atual;
    // Each pair ties a flag to the action whose present state it receives, and Habilitar gets
    // these states along with the screen's. A new item action needs its pair here and its own line
    // in aplicar, or its flag and its button drift apart.
    for (auto [campo, acao] : std::initializer_list<std::pair<bool THabilitacao::*, TQNAction *>>{
             { &THabilitacao::addPedido, actAddPedido },
             { &THabilitacao::editarPedido, actEditarPedido },
             { &THabilitacao::excluirPedido, actExcluirPedido },
             { &THabilitacao::visualizarPedido, actVisualizarPedido },
             { &THabilitacao::addAssistencia, actAdicionarAssistencia },
             { &THabilitacao::editarAssistencia, actEditarAssistencia },
             { &THabilitacao::excluirAssistencia, actExcluiAssistencia },
             { &THabilitacao::visualizarAssistencia, actVisualizarAssistencia },
             { &THabilitacao::adicionarMotivo, actAdicionarMotivo },
             { &THabilitacao::excluirMotivo, actExcluirMotivo } })
        atual.*campo = acao->isEnabled();
    aplicar(Habilitar(e, atual));
}

void TFAtendimento::aplicar(const THabilitacao &h)
{
    HideToolBar(toolBarPrint);
    // Unchanged, it would still lay out and repaint the whole page control.
    if (const int aba = pageControl->indexOf(m_ui->tabConsulta); pageControl->isTabVisible(aba) != h.abaConsulta)
        pageControl->setTabVisible(aba, h.abaConsulta);
    // The bars follow the flags one by one, so which of them appear together is settled in
    // Habilitar and not here.
    ShowHideToolbar(barSelecaoDados, h.barSelecao);
    ShowHideToolbar(barContato, h.barContato);
    ShowHideToolbar(barPedido, h.barPedido);
    ShowHideToolbar(barAssistencia, h.barAssistencia);
    ShowHideToolbar(barMotivo, h.barMotivo);
    ShowHideToolbar(barAnexo, h.barAnexo);
    actEdit->setEnabled(h.edit);
    actRemove->setEnabled(h.remove);
    // The editors' buttons stay disabled without them.
    actAddPedido->setEnabled(h.addPedido && bool(m_editores));
    actEditarPedido->setEnabled(h.editarPedido && bool(m_editores));
    actExcluirPedido->setEnabled(h.excluirPedido);
    actVisualizarPedido->setEnabled(h.visualizarPedido && bool(m_editores));
    actAdicionarAssistencia->setEnabled(h.addAssistencia && bool(m_editores));
    actEditarAssistencia->setEnabled(h.editarAssistencia && bool(m_editores));
    actExcluiAssistencia->setEnabled(h.excluirAssistencia);
    actVisualizarAssistencia->setEnabled(h.visualizarAssistencia && bool(m_editores));
    actAdicionarContato->setEnabled(h.adicionarContato);
    actAdicionarMotivo->setEnabled(h.adicionarMotivo);
    actExcluirMotivo->setEnabled(h.excluirMotivo);
    actAdicionarAnexo->setEnabled(h.barAnexo);
    // Adding follows the bar alone, while removing also needs an attachment to remove. Viewing
    // depends only on there being one.
    actRemoverAnexo->setEnabled(h.barAnexo && temLinhas(m_dados->TAnexo()));
    actVisualizaAnexo->setEnabled(temLinhas(m_dados->TAnexo()));
    actSelectData->setEnabled(h.selectData);
    // The pickers write into the call's record, so they are usable only while it is being added or
    // edited.
    bCodCliente->setEnabled(editando());
    bCodContato->setEnabled(editando());
}

// The refusals of the items' actions, in order: the editor open, then the
// order, then the request in edit. True when refused (the message shown).
bool TFAtendimento::recusaItens(const QString &formulario, const QString &pedido, const QString &assistencia)
{
    QString recusa;
    // An empty argument switches its test off. The grids pass an editor name and two empty texts,
    // so only an open editor refuses them; the reason and attachment actions pass no editor name
    // and are refused only by an order or request in edit. When several apply, the first one gives
    // the message.
    if (!formulario.isEmpty() && formAberto(formulario))
        recusa = formulario == u"FAtendimentoPedido"
            ? u"Não é possível iniciar uma nova transação pois o Formulário Pedido já esta em uso"_s
            : u"Não é possível iniciar uma nova transação pois o Formulário Assistência já esta em uso"_s;
    else if (m_dados->TPedido().isEditing() && !pedido.isEmpty())
        recusa = pedido;
    else if (m_dados->TAssistencia().isEditing() && !assistencia.isEmpty())
        recusa = assistencia;
    if (recusa.isEmpty())
        return false;
    context().Mensagem(recusa, mtWarning);
    return true;
}

void TFAtendimento::actAddPedidoExecute()
{
    // What was typed into the call goes into its row first: a refusal comes
    // now, and no editor opens behind the call to be found later.
    if (QNExitCheck::IsReturningFocus())
        return;
    // A value that the record refuses throws here. The message is shown and the order editor is
    // not opened.
    try {
        if (editando())
            m_dados->TAtendimentoCadastro().updateRecord();
    } catch (const Exception &erro) {
        context().ShowError(erro, mtWarning);
        return;
    }
    if (!m_editores
        || recusaItens(u"FAtendimentoPedido"_s, u"O pedido encontra-se em modo de edição ou inserção."_s,
                       u"Não é possível adicionar pedido com a assistência em edição."_s))
        return;
    // Placed after the refusals, so a refused click leaves the transaction alone.
    m_dados->SalvarTransacao();
    m_editores->NovoPedido(*m_dados);
    log(u"Adicionou pedido."_s);
    templateControl->EnableActions();
}

void TFAtendimento::actEditarPedidoExecute()
{
    if (!m_editores || !temLinhas(m_dados->TConsultaPedido())
        || recusaItens(u"FAtendimentoPedido"_s, u"O pedido encontra-se em modo de edição ou inserção."_s,
                       u"Não é possível editar pedido com a assistência em edição."_s))
        return;
    // The key is taken from the list's row before the transaction is saved, and then passed as a
    // number. The editor and the log line thus name the same order even if the list moves in
    // between.
    const qint64 id = m_dados->TConsultaPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
    m_dados->SalvarTransacao();
    m_editores->EditarPedido(*m_dados, id);
    log(u"Editou pedido."_s + QString::number(id));
    templateControl->EnableActions();
}

void TFAtendimento::actExcluirPedidoExecute()
{
    if (!temLinhas(m_dados->TConsultaPedido())
        || recusaItens(u"FAtendimentoPedido"_s, u"O pedido encontra-se em modo de edição ou inserção."_s,
                       u"Não é possível excluir pedido com a assistência em edição."_s))
        return;
    m_dados->SalvarTransacao();
    // Raised by hand so that TPedido stands on the order selected in the list before anything is
    // deleted. ExcluirPedido takes no id, so TPedido and the list must agree by then.
    emit m_dados->TConsultaPedido().afterScroll(&m_dados->TConsultaPedido());
    if (context().Confirm(u"Excluir o Pedido selecionado?"_s, mbNo) && temLinhas(m_dados->TPedido())) {
        try {
            m_dados->ExcluirPedido([this](const QString &linha) { log(linha); });
        } catch (const Exception &erro) {
            context().ShowError(erro, mtWarning);
        }
    }
    // The list is read again whether the order was deleted, kept or could not be deleted, and the
    // actions are then set from the fresh rows.
    m_dados->ReabrirItens(m_dados->TConsultaPedido());
    templateControl->EnableActions();
}

// Viewing changes nothing, so the transaction is not saved first. It needs TPedido, the opened
// order, and not merely a row in the list.
void TFAtendimento::actVisualizarPedidoExecute()
{
    if (!m_editores || !temLinhas(m_dados->TPedido())
        || recusaItens(u"FAtendimentoPedido"_s, u"O pedido encontra-se em modo de edição ou inserção"_s,
                       u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    const qint64 id = m_dados->TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
    log(u"Visualizou pedido ID "_s + QString::number(id));
    m_editores->AbrirVisualizarPedido(*m_dados, id);
}

// The order's view from the grid: refused only while the order editor is open.
void TFAtendimento::QNcxGridDBPedidoCellDblClick()
{
    if (!m_editores || recusaItens(u"FAtendimentoPedido"_s, {}, {}) || !temLinhas(m_dados->TPedido()))
        return;
    m_editores->AbrirVisualizarPedido(*m_dados, m_dados->TPedido().fieldByName(u"ID_PEDIDO").asLargeInt());
}

void TFAtendimento::QNcxGridDBPedidoKeyPress()
{
    // The refusal comes before the order is loaded, so TPedido is not moved to another order while
    // the order editor is open.
    if (!m_editores || recusaItens(u"FAtendimentoPedido"_s, {}, {}))
        return;
    emit m_dados->TConsultaPedido().afterScroll(&m_dados->TConsultaPedido()); // TPedido on the list's current order
    if (temLinhas(m_dados->TPedido()))
        m_editores->AbrirVisualizarPedido(*m_dados, m_dados->TPedido().fieldByName(u"ID_PEDIDO").asLargeInt());
}

void TFAtendimento::actAdicionarAssistenciaExecute()
{
    // The two texts are in the order recusaItens expects, first for an order in edit and then for
    // a request in edit. Swapping them would show the wrong reason.
    if (!m_editores
        || recusaItens(u"FAtendimentoAssistencia"_s, u"Não é possível adicionar assistência com o pedido em edição."_s,
                       u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    m_dados->SalvarTransacao();
    m_editores->NovaAssistencia(*m_dados);
    log(u"Adicionou assistencia."_s);
    templateControl->EnableActions();
}

void TFAtendimento::actEditarAssistenciaExecute()
{
    if (!m_editores || !temLinhas(m_dados->TConsultaAssistencia())
        || recusaItens(u"FAtendimentoAssistencia"_s, u"Não é possível editar assistência com o pedido em edição."_s,
                       u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    m_dados->SalvarTransacao();
    m_editores->EditarAssistencia(*m_dados,
                                  m_dados->TConsultaAssistencia().fieldByName(u"ID_ASSISTENCIA").asLargeInt());
    log(u"Editou assistencia."_s);
    templateControl->EnableActions();
}

void TFAtendimento::actExcluiAssistenciaExecute()
{
    if (!temLinhas(m_dados->TConsultaAssistencia())
        || recusaItens(u"FAtendimentoAssistencia"_s, u"Não é possível remover assistência com o pedido em edição."_s,
                       u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    m_dados->SalvarTransacao();
    // As with orders, the signal is raised by hand to put TAssistencia on the selected request,
    // since ExcluirAssistencia takes no id either. The row test after the question covers a
    // request that is no longer there.
    emit m_dados->TConsultaAssistencia().afterScroll(&m_dados->TConsultaAssistencia());
    if (context().Confirm(u"Excluir a Assistência selecionada?"_s, mbNo) && temLinhas(m_dados->TAssistencia())) {
        try {
            m_dados->ExcluirAssistencia();
        } catch (const Exception &erro) {
            context().ShowError(erro, mtWarning);
        }
    }
    // Read again in all cases, so a request that could not be deleted is still listed.
    m_dados->ReabrirItens(m_dados->TConsultaAssistencia());
    templateControl->EnableActions();
}

void TFAtendimento::actVisualizarAssistenciaExecute()
{
    if (!m_editores || !temLinhas(m_dados->TAssistencia())
        || recusaItens(u"FAtendimentoAssistencia"_s, u"O pedido encontra-se em modo de edição ou inserção"_s,
                       u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    m_editores->AbrirVisualizarAssistencia(*m_dados,
                                           m_dados->TAssistencia().fieldByName(u"ID_ASSISTENCIA").asLargeInt());
}

// The request's view from the grid: refused only while the request editor is open.
void TFAtendimento::QNcxGridDBTableView1CellDblClick()
{
    if (!m_editores || recusaItens(u"FAtendimentoAssistencia"_s, {}, {}) || !temLinhas(m_dados->TAssistencia()))
        return;
    m_editores->AbrirVisualizarAssistencia(*m_dados,
                                           m_dados->TAssistencia().fieldByName(u"ID_ASSISTENCIA").asLargeInt());
}

void TFAtendimento::actAdicionarMotivoExecute()
{
    // Reasons explain a call without orders, so with an order present the method ends without a
    // message.
    if (recusaItens({}, u"O pedido encontra-se em modo de edição ou inserção."_s,
                    u"A assistência encontra-se em modo de edição ou inserção."_s)
        || temLinhas(m_dados->TPedido()))
        return;
    // The result is not needed: the actions are refreshed whether reasons were written or the
    // dialog was cancelled.
    gravarMotivos(idAtendimento());
    templateControl->EnableActions();
}

void TFAtendimento::actExcluirMotivoExecute()
{
    if (recusaItens({}, u"O pedido encontra-se em modo de edição ou inserção."_s,
                    u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    // Only the ticked reasons go, in the order they were ticked.
    if (context().Confirm(u"Excluir o motivo selecionado?"_s, mbNo)) {
        // The ticked records are copied into a list first, so deleting rows does not disturb the
        // loop. Say reasons 5 and 9 are ticked and 9 has gone from the list: 5 is found and
        // deleted, then the cursor stays on some other row, whose ID_MOTIVO is not 9, and that row
        // is kept.
        const QList<TQNSelectedRecordPtr> marcados = GMotivo->GetSelectedRecords();
        for (const TQNSelectedRecordPtr &marcado : marcados) {
            GMotivo->GotoSelectedRecord(marcado);
            // A reason no longer listed leaves the cursor where it was: that row stays.
            if (temLinhas(m_dados->TConsultaMotivoNVenda())
                && m_dados->TConsultaMotivoNVenda().fieldByName(u"ID_MOTIVO").asLargeInt()
                    == marcado->recordId().toLongLong())
                m_dados->TConsultaMotivoNVenda().deleteRecord();
        }
        // The ticks are cleared at the end, since they would otherwise still refer to deleted
        // rows.
        GMotivo->UnSelectAllRecords();
    }
    templateControl->EnableActions();
}

void TFAtendimento::actAdicionarAnexoExecute()
{
    if (recusaItens({}, u"O pedido encontra-se em modo de edição ou inserção."_s,
                    u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    m_dados->TAtendimentoCadastroAfterScroll();
    // The call goes into edit before the attachment is added, through the action itself, so that
    // everything actEditExecute does happens here too. When the action is disabled, for instance
    // because the call is already in edit, this step is skipped.
    if (actEdit->isEnabled())
        actEdit->trigger();
    Anexos().AddAttachment();
    log(u"Adicionou anexo."_s);
    templateControl->EnableActions();
}

void TFAtendimento::actRemoverAnexoExecute()
{
    if (recusaItens({}, u"O pedido encontra-se em modo de edição ou inserção."_s,
                    u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    // Removing changes the call just as adding does, so it also puts the call into edit first.
    if (actEdit->isEnabled())
        actEdit->trigger();
    Anexos().RemoveAttachment();
    log(u"Removeu anexo."_s);
    templateControl->EnableActions();
}

void TFAtendimento::actVisualizaAnexoExecute()
{
    if (recusaItens({}, u"O pedido encontra-se em modo de edição ou inserção."_s,
                    u"A assistência encontra-se em modo de edição ou inserção."_s))
        return;
    // Viewing leaves the call out of edit, and Anexos() builds the frame if its tab has not been
    // opened yet.
    Anexos().ViewAttachment();
}

// Files dropped on the attachments: added even when the call cannot go into edit.
void TFAtendimento::FileDragDropFiles(const QStringList &arquivos)
{
    // A drop starts editing in the same way as the buttons do, then hands over the dropped paths
    // instead of asking for a file.
    if (actEdit->isEnabled())
        actEdit->trigger();
    Anexos().AddAttachment(arquivos);
    templateControl->EnableActions();
}
