/*
 * Screen for putting orders together into loads, marking loads to be sent and printing them. One
 * outer tab lists the loads; the other shows the current load, with its orders and two summaries.
 * The data module m_dados holds the data sets, and a move in the load list refreshes the actions,
 * the title and the orders. templateControlEnableActions() is where edit mode, view mode, the
 * visible tab and the load's state decide which bars and actions are available. Most changes run
 * through escrever(), which shows a failure and returns, so the handlers then reload what is
 * stored.
 */
#include "client/backoffice/ComposicaoCarga.h"

#include "client/backoffice/CargasLayout.h"
#include "client/backoffice/ComposicaoCargaDados.h"
#include "client/backoffice/ComposicaoCargaMudarRota.h"
#include "client/backoffice/ComposicaoCargaRegras.h"
#include "client/backoffice/ComposicaoCargaSelecionarPedido.h"
#include "client/backoffice/ComposicaoLan.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"
#include "schema/EstadoSincronismo.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace ComposicaoCargaRegras;

namespace {

// Turns off editing, record selection, sorting and column moving. It returns the grid it was
// given, so the call can be chained or passed straight to a layout.
TQNcxGridDBTableView *somenteLeitura(TQNcxGridDBTableView *grade)
{
    grade->setEditingEnabled(false);
    grade->setAllowSelectRecords(false);
    grade->setSortingEnabled(false);
    grade->horizontalHeader()->setSectionsMovable(false);
    return grade;
}

} // namespace

// The initializer order follows dependencies: tab pages come before the controls parented on them,
// and the actions before the toolbars that receive them. The setup methods called in the body can
// therefore rely on every widget and action being there.
TFComposicaoCarga::TFComposicaoCarga(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(fontePrincipal(new TComposicaoCargaDados(context, this), &TComposicaoCargaDados::dsComposicaoCarga))
    , pgComposicaoCarga(named(new QTabWidget(this), "pgComposicaoCarga"))
    , tabCargas(named(new QWidget(pgComposicaoCarga), "tabCargas"))
    , tabComposicaoCarga(named(new QWidget(pgComposicaoCarga), "tabComposicaoCarga"))
    , pgComposicao(named(new QTabWidget(tabComposicaoCarga), "pgComposicao"))
    , tabPedido(named(new QWidget(pgComposicao), "tabPedido"))
    , tabResumo(named(new QWidget(pgComposicao), "tabResumo"))
    , Gconsulta(named(new TQNcxGridDBTableView(tabCargas), "Gconsulta"))
    , lbComposicao(named(new QLabel(tabComposicaoCarga), "lbComposicao"))
    , gPedido(named(new TQNcxGridDBTableView(tabPedido), "gPedido"))
    , gResumoFamilia(named(new TQNcxGridDBTableView(tabResumo), "gResumoFamilia"))
    , gResumoProdutos(named(new TQNcxGridDBTableView(tabResumo), "gResumoProdutos"))
    , edTotalProdutos(named(new TQNDBNumber(tabPedido), "edTotalProdutos"))
    , edCubico(named(new TQNDBNumber(tabPedido), "edCubico"))
    , edPesoBruto(named(new TQNDBNumber(tabPedido), "edPesoBruto"))
    , edPecas(named(new TQNDBNumber(tabPedido), "edPecas"))
    , actAdicionarPedido(
          addScreenAction("actAdicionarPedido", u"Adicionar pedido"_s, &TFComposicaoCarga::actAdicionarPedidoExecute))
    , actSelecionarPedidos(addScreenAction("actSelecionarPedidos", u"Selecionar pedidos"_s,
                                           &TFComposicaoCarga::actSelecionarPedidosExecute))
    , actRemoverPedido(
          addScreenAction("actRemoverPedido", u"Remover pedido"_s, &TFComposicaoCarga::actRemoverPedidoExecute))
    , actRemoverTodosPedidos(addScreenAction("actRemoverTodosPedidos", u"Remover todos pedidos"_s,
                                             &TFComposicaoCarga::actRemoverTodosPedidosExecute))
    , actMudarRota(addScreenAction("actMudarRota", u"Mudar rota"_s, &TFComposicaoCarga::actMudarRotaExecute))
    , actEnviarCarga(addScreenAction("actEnviarCarga", u"Enviar "_s, &TFComposicaoCarga::actEnviarCargaExecute))
    , actCancelarEnvio(addScreenAction("actCancelarEnvio", u"Cancelar "_s, &TFComposicaoCarga::actCancelarEnvioExecute))
    , toolBarPedido(addScreenBar(
          "toolBarPedido", u"Pedidos"_s,
          { actAdicionarPedido, actRemoverPedido, actRemoverTodosPedidos, actSelecionarPedidos, actMudarRota }))
    , toolBarCarga(addScreenBar("toolBarCarga", u"Enviar Carga"_s, { actEnviarCarga, actCancelarEnvio }))
{
    setObjectName(u"FComposicaoCarga"_s);
    setWindowTitle(u"Composição de carga"_s);
    montarDados();
    montarTela();
    // The loads are opened by the template control and not here, which is why
    // visualizarComposicaoCarga() has to trigger that step before it looks for a load.
    templateControl->setOpenDataSetOnShowForm(true);
    actPrint->setText(u"Imprimir"_s);
    // The seven actions start disabled and stay so until templateControlEnableActions() has a load
    // and a state to judge them by.
    for (const auto &[acao, icone] :
         { std::pair{ actAdicionarPedido, u"document-new" }, std::pair{ actSelecionarPedidos, u"edit-find" },
           std::pair{ actRemoverPedido, u"edit-delete" }, std::pair{ actRemoverTodosPedidos, u"edit-clear" },
           std::pair{ actMudarRota, u"view-refresh" }, std::pair{ actEnviarCarga, u"mail-send-receive" },
           std::pair{ actCancelarEnvio, u"process-stop" } }) {
        acao->setIcon(themeIcon(QString::fromUtf16(icone)));
        acao->setEnabled(false);
    }
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
}

TFComposicaoCarga::~TFComposicaoCarga()
{
    // Done while this class's part of the object still exists. The child widgets are destroyed
    // later, by the base destructor, when the methods called from the scroll handler could no
    // longer be used.
    hide();
    detachDataSets();
}

// Opens a separate window on one load, without the editing bars. It returns null, after a warning,
// when the load is not found. The window deletes itself when closed, so the caller must not delete
// the returned pointer or keep it beyond that.
TFComposicaoCarga *TFComposicaoCarga::visualizarComposicaoCarga(const TScreenContext &context, double idComposicaoCarga,
                                                                QWidget *parent)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on each way out: the normal return, the load not found and an
    // exception.
    const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    auto *form = new TFComposicaoCarga(context, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    try {
        form->ensurePolished(); // the template control opens the loads
        // locate() needs the loads open, which the line above brings about. The form has not been
        // shown at this point, so delete-on-close will not remove it, and both failure paths
        // delete it by hand.
        if (!form->m_dados->TComposicaoCarga().locate(u"ID_COMPOSICAOCARGA", idComposicaoCarga)) {
            delete form;
            context.Mensagem(u"Composição de carga não encontrada !"_s, QNMessageDlg::mtWarning);
            return nullptr;
        }
    } catch (...) {
        delete form;
        throw;
    }
    // This call already updates the actions, but still as a normal screen. Once m_visualizacao is
    // set they must be worked out again, or the edit and save bars would remain visible.
    form->mostrarComposicao();
    form->m_visualizacao = true;
    form->templateControlEnableActions();
    form->setWindowTitle(u"Visualização de composição de carga."_s);
    form->show();
    return form;
}

void TFComposicaoCarga::montarDados()
{
    // Keeps the detail in step with the load list: each scroll re-evaluates the actions, rewrites
    // the title and reopens the orders for the load now current. Errors are shown inside the
    // handler, so they do not travel back into the data set that raised the signal.
    connect(&m_dados->TComposicaoCarga(), &DataSet::afterScroll, this, [this] {
        runShowingErrors([this] {
            templateControlEnableActions();
            AtualizarTituloComposicao();
            m_dados->AbrirPedidos();
        });
    });
}

void TFComposicaoCarga::montarTela()
{
    auto *cargas = new QVBoxLayout(tabCargas);
    cargas->addWidget(somenteLeitura(Gconsulta));
    Gconsulta->setDataSource(&m_dados->dsComposicaoCarga());
    Gconsulta->CreateColumns({ { u"NR_COMPOSICAO"_s, {}, 120 },
                               { u"DT_COMPOSICAO"_s, {}, 120 },
                               { u"ID_SINCRONISMO"_s, u"Enviar?"_s, 80 },
                               { u"VERIFICA_ENVIO"_s, {}, 150 } });
    // Colours only the VERIFICA_ENVIO column: green for exactly "SIM", red for any other value, an
    // empty one included. Other columns return early and keep the grid's own colours.
    Gconsulta->setOnCustomDrawCell([](const Field &field, const QVariant &valor, TQNcxGridDBTableView::TCellColors &c) {
        if (field.fieldName() != u"VERIFICA_ENVIO")
            return;
        const bool enviado = valor.toString() == u"SIM";
        c.brush = enviado ? QColor(0, 176, 80) : QColor(255, 100, 100);
        c.fontColor = enviado ? QColor(0, 0, 128) : QColor(Qt::white);
    });
    // A double click opens the composition of the load on that row; its orders were already loaded
    // by the scroll handler.
    connect(Gconsulta, &QAbstractItemView::doubleClicked, this, [this] { mostrarComposicao(); });
    montarComposicao();
    pgComposicaoCarga->addTab(tabCargas, u"Cargas"_s);
    pgComposicaoCarga->addTab(tabComposicaoCarga, u"Composição de Carga"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgComposicaoCarga);
    // Connected after the tabs were added, because adding the first tab also emits currentChanged.
    // Each switch of the outer tab goes back to the orders page, so the summary is never the first
    // page seen on returning to a load.
    connect(pgComposicaoCarga, &QTabWidget::currentChanged, this, [this] {
        pgComposicao->setCurrentWidget(tabPedido);
        templateControlEnableActions();
    });
    // The orders toolbar belongs to only one of the inner pages, so switching between them has to
    // update the bars too.
    connect(pgComposicao, &QTabWidget::currentChanged, this, [this] { templateControlEnableActions(); });
}

void TFComposicaoCarga::montarComposicao()
{
    QFont titulo(u"Tahoma"_s);
    titulo.setPixelSize(20);
    lbComposicao->setFont(titulo);
    lbComposicao->setAlignment(Qt::AlignCenter);
    lbComposicao->setStyleSheet(u"color: navy"_s);

    // The four calls in montarComposicao() that bind a data source read from different sources of
    // the data module: orders, totals, family summary and product summary. A move to another load
    // therefore changes this whole page without any code here.
    somenteLeitura(gPedido)->setDataSource(&m_dados->dsCoposicaoCargaPedido());
    gPedido->CreateColumns({ { u"SEQUENCIAENTREGA"_s, {}, 70 },
                             { u"RAZAO_SOCIAL"_s, {}, 220 },
                             { u"NR_PEDIDO"_s, {}, 70 },
                             { u"SITUACAOPEDIDO"_s, {}, 100 },
                             { u"QT_PECAS"_s, {}, 70 },
                             { u"TOTALPRODUTOS"_s, {}, 90 },
                             { u"CUBICO"_s, {}, 70 },
                             { u"PESOBRUTO"_s, {}, 70 },
                             { u"CIDADE"_s, {}, 140 },
                             { u"UF"_s, {}, 30 },
                             { u"BAIRRO"_s, {}, 120 } });
    gPedido->setOnCustomDrawCell([](const Field &field, const QVariant &valor, TQNcxGridDBTableView::TCellColors &c) {
        if (field.fieldName() != u"SITUACAOPEDIDO")
            return;
        // Maps the status text to a background and font colour. Being static, the table is built
        // at the first painted status cell and reused for the later ones.
        static const QHash<QString, std::pair<QColor, QColor>> cores
            = { { u"A PROGRAMAR"_s, { Qt::green, Qt::white } },
                { u"PROGRAMADO"_s, { Qt::cyan, QColor(0, 0, 128) } },
                { u"BLOQUEADO"_s, { Qt::yellow, QColor(0, 0, 128) } },
                { u"CANCELADO"_s, { Qt::red, Qt::white } },
                { u"DIGITADO"_s, { QColor(215, 228, 242), Qt::black } },
                { u"RECEBIDO"_s, { QColor(192, 220, 192), Qt::black } },
                { u"FATURADO"_s, { QColor(255, 255, 225), QColor(0, 0, 128) } } };
        // The font applies to every status cell, while colours are set only for a text found in
        // the table. An unlisted status thus appears in this font with the default colours.
        c.font = QFont(u"Courier New"_s, 9);
        if (const auto cor = cores.constFind(valor.toString()); cor != cores.cend()) {
            c.brush = cor->first;
            c.fontColor = cor->second;
        }
    });
    auto *totais = new QGridLayout;
    // Column 0 is empty and takes the spare width, pushing the totals to the right. The counter
    // starts at 1, so edTotalProdutos lands in column 1 and edPecas in column 4, each with its
    // label in row 0 and its value in row 1.
    totais->setColumnStretch(0, 1);
    int coluna = 1;
    // Each total in the format its screen gives it.
    for (auto [edit, campo, rotulo, formato] :
         { std::tuple{ edTotalProdutos, u"TOTALPRO"_s, u"Total Produtos"_s, u"#,###,##0.00"_s },
           std::tuple{ edCubico, u"CUBICO"_s, u"Cúbico"_s, u"#,###,##0.000"_s },
           std::tuple{ edPesoBruto, u"PESO_BRUTO"_s, u"Peso bruto"_s, u"#,###,##0.000"_s },
           std::tuple{ edPecas, u"QUANT_PECAS"_s, u"N.º Peças"_s, u"#,###,##0.00"_s } }) {
        edit->setDisplayFormat(formato);
        edit->setDataSource(&m_dados->dsTotal());
        edit->setDataField(campo);
        // The totals are display only: no typing, no button and no stop for the Tab key. Their
        // values come from the totals data source.
        edit->setReadOnly(true);
        edit->setButtonVisible(false);
        edit->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(new QLabel(rotulo, tabPedido), 0, coluna);
        totais->addWidget(edit, 1, coluna++);
    }
    auto *pedido = new QVBoxLayout(tabPedido);
    pedido->addWidget(gPedido, 1);
    pedido->addLayout(totais);

    somenteLeitura(gResumoFamilia)->setDataSource(&m_dados->dsResumoFamilia());
    gResumoFamilia->CreateColumns({ { u"DS_FAMILIA"_s, {}, 240 },
                                    { u"QT_PRODUTO"_s, {}, 90 },
                                    { u"PESO_BRUTO"_s, {}, 90 },
                                    { u"CUBICO_TOTAL"_s, {}, 90 } });
    somenteLeitura(gResumoProdutos)->setDataSource(&m_dados->dsResumoProduto());
    gResumoProdutos->CreateColumns({ { u"CD_PRODUTO"_s, {}, 90 },
                                     { u"DS_PRODUTO"_s, {}, 280 },
                                     { u"QT_PRODUTO"_s, {}, 90 },
                                     { u"PESO_BRUTO"_s, {}, 90 },
                                     { u"CUBICO_TOTAL"_s, {}, 90 } });
    auto *resumo = new QVBoxLayout(tabResumo);
    resumo->addWidget(gResumoFamilia);
    resumo->addWidget(gResumoProdutos);

    pgComposicao->addTab(tabPedido, u"Pedido"_s);
    pgComposicao->addTab(tabResumo, u"Resumo"_s);
    auto *composicao = new QVBoxLayout(tabComposicaoCarga);
    composicao->addWidget(lbComposicao);
    composicao->addWidget(pgComposicao, 1);
}

void TFComposicaoCarga::AtualizarTituloComposicao()
{
    lbComposicao->setText(m_dados->TituloComposicao());
}

// setCurrentWidget() emits its signal only when the tab really changes. The explicit update covers
// the case where the composition was already in front.
void TFComposicaoCarga::mostrarComposicao()
{
    pgComposicaoCarga->setCurrentWidget(tabComposicaoCarga);
    templateControlEnableActions();
}

// The base class sets its defaults first and this method then overrides them, so the order
// matters. When boEnableActions() is false, the base's result stands and the bars are left as they
// are. The method has no memory of its own and can be called again after any change of tab, load
// or mode.
void TFComposicaoCarga::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    const bool edit = m_dados->editando();
    // Later reads of the load's fields depend on this test, which keeps them from touching a
    // closed or empty data set. Without a load, naoEnviada is false and estado is 0.
    const bool temCarga = m_dados->TComposicaoCarga().isActive() && !m_dados->TComposicaoCarga().isEmpty();
    const bool naoEnviada = temCarga && m_dados->TComposicaoCarga().fieldByName(u"VERIFICA_ENVIO").asString() == u"NÃO";
    const qint64 estado = temCarga ? m_dados->TComposicaoCarga().fieldByName(u"ID_SINCRONISMO").asLargeInt() : 0;
    const bool temPedidos
        = m_dados->TComposicaoCargaPedido().isActive() && !m_dados->TComposicaoCargaPedido().isEmpty();
    const bool naComposicao = pgComposicaoCarga->currentWidget() == tabComposicaoCarga;

    // View mode removes the edit, save and order bars. Of the rest, the send bar belongs to the
    // list of loads and the print bar to the composition, so those two are not visible together.
    ShowHideToolbar(toolBarActionEdit, !m_visualizacao);
    ShowHideToolbar(toolBarSave, !m_visualizacao);
    ShowHideToolbar(toolBarPedido, naComposicao && pgComposicao->currentWidget() == tabPedido && !m_visualizacao);
    ShowHideToolbar(toolBarCarga, !naComposicao);
    ShowHideToolbar(toolBarPrint, naComposicao);
    actAdd->setEnabled(!edit && !m_visualizacao);
    // Only a load whose VERIFICA_ENVIO reads exactly "NÃO" can be edited; any other text, or no
    // load at all, disables the action.
    actEdit->setEnabled(!edit && !m_visualizacao && naoEnviada);
    actRemove->setEnabled(!edit && !m_visualizacao && temCarga);
    actSave->setEnabled(edit);
    actCancel->setEnabled(edit);
    actPrint->setEnabled(temCarga && !edit);
    // The stored state decides the direction: a load in CargaComposta can be released for sending,
    // one in CargaLiberada can have that withdrawn. Any other state disables both, and so does a
    // pending edit.
    actEnviarCarga->setEnabled(!edit && temCarga && estado == EstadoSincronismo::CargaComposta);
    actCancelarEnvio->setEnabled(!edit && temCarga && estado == EstadoSincronismo::CargaLiberada);
    // Orders change only while the load is being edited. The three actions that work on existing
    // orders also need at least one to be present.
    actAdicionarPedido->setEnabled(edit);
    actSelecionarPedidos->setEnabled(edit);
    actRemoverPedido->setEnabled(edit && temPedidos);
    actRemoverTodosPedidos->setEnabled(edit && temPedidos);
    actMudarRota->setEnabled(edit && temPedidos);
    // Hiding the list during an edit keeps the user from moving to another load with changes
    // pending. The add and edit handlers bring the composition tab to the front for the same
    // stretch.
    pgComposicaoCarga->setTabVisible(pgComposicaoCarga->indexOf(tabCargas), !edit);
}

void TFComposicaoCarga::actAddExecute()
{
    // A failure to add is shown here and does not stop the method. The title and orders are
    // refreshed in either case, so they match whichever record is current.
    runShowingErrors([this] { TFStandardTemplateForm::actAddExecute(); });
    AtualizarTituloComposicao();
    m_dados->AbrirPedidos();
    mostrarComposicao();
}

void TFComposicaoCarga::actEditExecute()
{
    // The tab is switched before edit mode begins, because edit mode hides the list of loads.
    mostrarComposicao();
    TFStandardTemplateForm::actEditExecute();
}

void TFComposicaoCarga::actSaveExecute()
{
    // The key is read before saving, so the reopened list can be given the load that was current
    // at that moment.
    const QVariant carga = m_dados->TComposicaoCarga().fieldByName(u"ID_COMPOSICAOCARGA").value();
    TFStandardTemplateForm::actSaveExecute();
    // Still being in edit mode means the save did not go through. Reopening the loads now would
    // discard what the user typed, so the method stops.
    if (m_dados->editando())
        return;
    runShowingErrors([this, carga] { m_dados->ReabrirCargas(carga); });
}

void TFComposicaoCarga::actCancelExecute()
{
    TFStandardTemplateForm::actCancelExecute();
    // The refresh happens only if the edit has really ended. It replaces the title and orders
    // shown during the edit with those of the load that is current again.
    if (!m_dados->editando())
        runShowingErrors([this] {
            AtualizarTituloComposicao();
            m_dados->AbrirPedidos();
            templateControlEnableActions();
        });
}

void TFComposicaoCarga::actRemoveExecute()
{
    // The question is not asked while an edit is pending, since the first condition already ends
    // the test.
    if (m_dados->editando() || !context().Confirm(u"Excluir composição ?"_s, QNMessageDlg::mbNo)) {
        templateControlEnableActions();
        return;
    }
    escrever([this] { m_dados->ExcluirCarga(); });
    // Runs even when the deletion failed, because escrever() has shown the error and returned. No
    // key is passed, as the load that was current may be gone.
    runShowingErrors([this] { m_dados->ReabrirCargas(); });
}

// Runs one change through the data module and shows an Exception as a warning instead of letting
// it out. The caller gets no sign of failure, so what follows must be right in both cases;
// reloading is. Exceptions of other types pass through.
void TFComposicaoCarga::escrever(const std::function<void()> &passo)
{
    try {
        m_dados->Escrever(passo);
    } catch (const Exception &error) {
        context().ShowError(error, QNMessageDlg::mtWarning);
    }
}

void TFComposicaoCarga::actAdicionarPedidoExecute()
{
    TFComposicaoLan dialogo(this);
    bool encerra = false;
    // The dialog comes back after each order until it is cancelled, number 0 is given or a refusal
    // asks to stop. A refusal with encerra false, or an error shown by escrever(), leads to
    // another try. For example, three accepted numbers followed by a cancel make three separate
    // write steps.
    while (!encerra && dialogo.exec() == QDialog::Accepted && dialogo.pedido() != 0) {
        const qint64 numero = dialogo.pedido();
        // encerra is captured by reference because the loop condition reads it after the step has
        // run.
        escrever([this, numero, &encerra] {
            const TPedidoEncontrado pedido = m_dados->AdicionarPedidoPorNumero(numero);
            if (!pedido.recusa.isEmpty()) {
                context().Mensagem(pedido.recusa, QNMessageDlg::mtWarning);
                encerra = pedido.encerra;
            }
        });
    }
    // The orders are reopened once, after the last number, and not after each one.
    runShowingErrors([this] { m_dados->AbrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::actSelecionarPedidosExecute()
{
    TFComposicaoCargaSelecionarPedido seletor(context(), m_dados->idEmpresa(), this);
    if (seletor.exec() != QDialog::Accepted)
        return;
    // The selector's own records are reduced to what the data module takes: the order's id and its
    // sums. All chosen orders go in a single call, unlike the one-by-one entry above.
    QList<std::pair<qint64, TSomaPedido>> pedidos;
    for (const auto &pedido : seletor.pedidosSelecionados())
        pedidos.append({ pedido.idPedido, pedido.soma });
    try {
        m_dados->AdicionarPedidos(pedidos);
    } catch (const Exception &error) {
        context().ShowError(error, QNMessageDlg::mtWarning);
    }
    // Reached after an error too, so the grid shows the orders as the data module has them and not
    // as the selection intended.
    runShowingErrors([this] { m_dados->AbrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::actRemoverPedidoExecute()
{
    if (context().Confirm(u"Remover pedido ?"_s, QNMessageDlg::mbNo))
        escrever([this] { m_dados->RemoverPedidoAtual(); });
    // Also runs when the user declines, which merely reads the same orders again.
    runShowingErrors([this] { m_dados->AbrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::actRemoverTodosPedidosExecute()
{
    if (context().Confirm(u"Remover todos os pedidos ?"_s, QNMessageDlg::mbNo))
        escrever([this] { m_dados->RemoverTodosPedidos(); });
    runShowingErrors([this] { m_dados->AbrirPedidos(); });
    templateControlEnableActions();
}

void TFComposicaoCarga::actMudarRotaExecute()
{
    // The route dialog works on an in-memory copy of the orders, which therefore has to be filled
    // before the dialog is created.
    m_dados->CopiarPedidosParaRota();
    {
        // The inner block destroys the dialog before FecharRota(), because the dialog holds a
        // pointer to the in-memory data set. The result of exec() is not tested: the orders are
        // reopened whichever way it was closed.
        TFComposicaoCargaMudarRota rota(context(), &m_dados->TComposicaoCargaPedidoMem(), this);
        rota.exec();
    }
    m_dados->FecharRota();
    runShowingErrors([this] { m_dados->AbrirPedidos(); });
}

// Shared by sending and cancelling, which differ only in the state written and the question asked.
// Sending turns CargaComposta into CargaLiberada, which enables the cancel action; cancelling
// writes CargaComposta again. A load already marked "SIM" is refused before any question.
void TFComposicaoCarga::mudarEnvio(int estado, const QString &pergunta)
{
    if (m_dados->TComposicaoCarga().fieldByName(u"VERIFICA_ENVIO").asString() == u"SIM") {
        context().Mensagem(u"Carga já enviada para empresa."_s, QNMessageDlg::mtWarning);
        return;
    }
    if (context().Confirm(pergunta, QNMessageDlg::mbNo)) {
        // The key is taken before the write, since the list is reopened afterwards and needs to
        // know which load was being handled.
        const QVariant carga = m_dados->TComposicaoCarga().fieldByName(u"ID_COMPOSICAOCARGA").value();
        escrever([this, estado] { m_dados->MarcarEnvio(estado); });
        runShowingErrors([this, carga] { m_dados->ReabrirCargas(carga); });
    }
    templateControlEnableActions();
}

void TFComposicaoCarga::actEnviarCargaExecute()
{
    mudarEnvio(EstadoSincronismo::CargaLiberada, u"Desejar selecionar a CARGA para ser enviada para a empresa?"_s);
}

void TFComposicaoCarga::actCancelarEnvioExecute()
{
    mudarEnvio(EstadoSincronismo::CargaComposta, u"Desejar cancelar o envio da CARGA para a empresa?"_s);
}

void TFComposicaoCarga::actPrintExecute()
{
    // An id of 0 stands for no current load, and then nothing is printed.
    if (m_dados->idCarga() == 0)
        return;
    // The company data is opened on demand here, before the layout is given the data sets it draws
    // from.
    m_dados->AbrirEmpresa();
    const report::Report relatorio = CargasLayout::Composicao(&m_dados->TEmpresa(), &m_dados->TComposicaoCarga(),
                                                              &m_dados->TComposicaoCargaPedido(), &m_dados->TTotal(),
                                                              &m_dados->TResumoProduto(), &m_dados->TResumoFamilia());
    const report::ReportDocument documento = report::prepareReport(relatorio);
    // When m_visualizar is set, it receives the prepared document in place of the preview window,
    // and the rows for the CSV export are not built.
    if (m_visualizar) {
        m_visualizar(documento);
        return;
    }
    // "Exportar CSV" writes the printed lines: the orders, then both summaries.
    report::PrintedRowsModel linhas(relatorio);
    // The preview gets the address of a local object, so it must be finished with linhas by the
    // time this call returns.
    report::previewReport(documento, this, &linhas);
}
