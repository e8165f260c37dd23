/*
 * Lists a period's orders, optionally narrowed to a region, with their totals, and leads from
 * there to an order, its history and two printouts. Selecionar, a region choice and a header click
 * all go through abrirLista, which reads the datasets off the window's thread; TResumoPedidosDados
 * holds them, and grid, totals and reports share them. Since the reports walk the same rows the
 * grid shows, imprimirSemCongelar holds the enabling rules until the layout is done and then
 * refreshes the actions.
 */
#include "client/sales/ResumoPedidos.h"

#include "client/sales/AtendimentoPedidoRelatorio.h"
#include "client/sales/PedidoModalHistoricoResumo.h"
#include "client/sales/PedidoRelatorio.h"
#include "client/sales/ResumoPedidosDados.h"
#include "client/sales/ResumoPedidosRegras.h"
#include "client/sales/TelasHistorico.h"
#include "client/sales/VisualizarPedido.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/BackgroundLayout.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_ResumoPedidos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace TelasHistorico;
namespace RegrasResumo = ResumoPedidosRegras;

// Only builds the screen; the first read waits for showEvent, which finds the dates set here.
// abrir is kept for actVisualizarExecute, which passes it on to the order's screen.
TFResumoPedidos::TFResumoPedidos(const TScreenContext &context, qint64 idEmpresa, std::function<void(QWidget *)> abrir,
                                 QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFResumoPedidos>(*this))
    , m_dados(fontePrincipal(new TResumoPedidosDados(context, idEmpresa, this), &TResumoPedidosDados::dsResumoPedido))
    , edPeriodo1(named(new TQNDateEdit(this), "edPeriodo1"))
    , edPeriodo2(named(new TQNDateEdit(this), "edPeriodo2"))
    , cbRegiao(named(new QComboBox(this), "cbRegiao"))
    , grdResumo(named(new TQNcxGridDBTableView(this), "grdResumo"))
    , actSelecionar(addScreenAction("actSelecionar", u"Selecionar"_s, &TFResumoPedidos::Selecionar))
    , actVisualizar(addScreenAction("actVisualizar", u"Visualizar"_s, &TFResumoPedidos::actVisualizarExecute))
    , actImprimirRelacao(
          addScreenAction("actImprimirRelacao", u"Imprimir Relação"_s, &TFResumoPedidos::actImprimirRelacaoExecute))
    , actImprimirCopia(addScreenAction("actImprimirCopia", u"Imprimir Cópia dos pedidos"_s,
                                       &TFResumoPedidos::actImprimirCopiaExecute))
    , barSelecaoDados(addScreenBar("barSelecaoDados", u"Seleção Dados"_s, { actSelecionar }))
    , barPedidos(addScreenBar("barPedidos", u"Pedidos"_s, { actVisualizar }))
    , barImpressao(addScreenBar("barImpressao", u"Impressão"_s, { actImprimirRelacao, actImprimirCopia }))
    , m_abrir(std::move(abrir))
{
    setObjectName(u"FResumoPedidos"_s);
    setWindowTitle(u"Resumo dos Pedidos"_s);
    montarTela();
    // The period opens on the last thirty days: with today at 31 March it starts on 1 March.
    edPeriodo1->setDate(context.today().addDays(-30));
    edPeriodo2->setDate(context.today());
}

TFResumoPedidos::~TFResumoPedidos()
{
    // Runs while the child widgets still exist; Qt deletes them later, in the base destructors.
    detachDataSets();
}

void TFResumoPedidos::montarTela()
{
    gradeLeitura(*grdResumo, &m_dados->dsResumoPedido(), u"ID_PEDIDO"_s,
                 { { u"NR_PEDIDO"_s, u"Nr Pedido"_s, 70 },
                   { u"ID_PESSOA"_s, u"Cód. Cliente"_s, 70 },
                   { u"RAZAO_SOCIAL"_s, u"Razão Social"_s, 200 },
                   { u"DT_PEDIDO"_s, u"Data pedido"_s, 90 },
                   { u"DT_SAIDA"_s, u"Data saída"_s, 90 },
                   { u"DT_PRAZO_ENTREGA"_s, u"Data prazo entrega"_s, 90 },
                   { u"SITUACAO"_s, u"Situação"_s, 90 },
                   { u"BO_HIST_PEDIDO"_s, u"Histórico"_s, 60 },
                   { u"CARGA"_s, u"Carga"_s, 60 },
                   { u"NR_ROTEIRO_CARGA"_s, u"Roteiro"_s, 60 },
                   { u"ORDEM_PRODUCAO"_s, u"Produção"_s, 70 },
                   { u"VL_TOTAL_BRUTO"_s, u"Valor Bruto"_s, 90 },
                   { u"VL_TOTAL_LIQUIDO"_s, u"Valor Líquido"_s, 90 },
                   { u"VL_IPI"_s, u"Valor IPI"_s, 80 },
                   { u"VL_ICMS"_s, u"Valor ICMS"_s, 80 },
                   { u"VL_ICMS_SUBST"_s, u"Valor ICMS SUBST"_s, 80 },
                   { u"VL_ICMS_DESC"_s, u"Valor Desconto ICMS"_s, 80 },
                   { u"VL_DESC_PIS_COFINS"_s, u"Valor Desconto PIS/COFINS"_s, 80 },
                   { u"NOME"_s, u"Modalidade"_s, 90 },
                   { u"DS_TIPOCOBRANCA"_s, u"Tipo Cobrança"_s, 100 },
                   { u"DS_CONDICAO_PGTO"_s, u"Condição Pagamento"_s, 110 },
                   { u"ID_REGIAO"_s, u"Região"_s, 60 },
                   { u"DS_REGIAO"_s, u"Descrição"_s, 100 } });
    grdResumo->horizontalHeader()->setFixedHeight(32);
    imagemQuandoSim(*grdResumo, u"BO_HIST_PEDIDO"_s, imagemHistorico());
    TQNcxGridDBColumn *cliente = grdResumo->columnByFieldName(u"ID_PESSOA"_s);
    TQNcxGridDBColumn *regiao = grdResumo->columnByFieldName(u"ID_REGIAO"_s);
    for (const QString &campo : { u"ID_PESSOA"_s, u"RAZAO_SOCIAL"_s, u"CARGA"_s, u"ID_REGIAO"_s, u"DS_REGIAO"_s })
        grdResumo->columnByFieldName(campo)->setCellMerging(true);
    // The name merges only along with its code, so two customers of the same name on adjoining
    // rows keep separate cells; the region's description follows ID_REGIAO the same way.
    grdResumo->columnByFieldName(u"RAZAO_SOCIAL"_s)->setCellMergingWithin(cliente);
    grdResumo->columnByFieldName(u"DS_REGIAO"_s)->setCellMergingWithin(regiao);
    grdResumo->setOnCustomDrawCell([](const Field &campo, const QVariant &valor, auto &cores) {
        std::optional<RegrasResumo::TCores> regra;
        if (campo.fieldName() == u"SITUACAO")
            regra = RegrasResumo::CorSituacao(valor.toString());
        else if (campo.fieldName() == u"RAZAO_SOCIAL")
            regra = RegrasResumo::CorRazaoSocial;
        if (regra) {
            cores.fontColor = QColor::fromRgb(regra->fonte);
            cores.brush = QColor::fromRgb(regra->fundo);
        }
    });
    // sectionClicked gives a logical index, unchanged when columns are dragged; it is tested
    // against the bounds because at() needs a valid one. Ordenar may throw, and an exception must
    // not leave a Qt slot, hence runShowingErrors.
    connect(grdResumo->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (secao >= 0 && secao < grdResumo->Columns().size())
            runShowingErrors([&] { Ordenar(grdResumo->Columns().at(secao)->fieldName()); });
    });
    connect(grdResumo, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { runShowingErrors([&] { grdResumoDblClick(index); }); });
    TQNDataBinding::BindChildren(*m_ui->pnlTotais, &m_dados->dsResumoValor());
    // Both edits are found by object name, so a rename in the form must be made here too. Only the
    // Base colour is changed, on a copy of the edit's palette, so the text keeps its own colour.
    for (const auto &[nome, fundo] :
         { std::pair{ "edVALOR_BRUTO", QColor(255, 255, 225) }, { "edVALOR_LIQUIDO", QColor(216, 234, 245) } }) {
        auto *edit = findChild<QLineEdit *>(QString::fromLatin1(nome));
        QPalette paleta = edit->palette();
        paleta.setColor(QPalette::Base, fundo);
        edit->setPalette(paleta);
    }
    // activated fires on a user's choice only. currentIndexChanged would also fire while
    // abrirLista fills the combo, and would start a second read from inside the first.
    connect(cbRegiao, &QComboBox::activated, this, [this] { runShowingErrors([this] { Selecionar(); }); });

    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(u"Período"_s, this));
    filtro->addWidget(edPeriodo1);
    filtro->addWidget(new QLabel(u"a"_s, this));
    filtro->addWidget(edPeriodo2);
    filtro->addWidget(new QLabel(u"Região"_s, this));
    filtro->addWidget(cbRegiao, 1);
    filtro->addStretch(1);
    m_ui->lyPrincipal->insertLayout(0, filtro);
    m_ui->lyPrincipal->insertWidget(1, grdResumo, 1);
}

void TFResumoPedidos::abrirLista(const QString &ordem)
{
    ensurePolished(); // the base's creation steps
    if (cbRegiao->count() == 0) {
        cbRegiao->addItem(QString(), QVariant());
        for (const auto &[texto, regiao] : m_dados->AbrirRegioes())
            cbRegiao->addItem(texto, regiao);
    }
    // The blank item sends a null region. This and the dates are read here because widgets may be
    // touched only on the window's thread, while the read below runs on another.
    const QVariant regiao = cbRegiao->currentText().isEmpty() ? QVariant() : cbRegiao->currentData();
    const QDate de = edPeriodo1->date();
    const QDate ate = edPeriodo2->date();
    // A month of a region's orders, sorted by a column, takes seconds: the
    // grid and the totals without their rows meanwhile.
    TResumoPedidosDados &d = *m_dados;
    // The lambda holds these locals by reference, so readOffThread must not return before the read
    // has ended.
    readOffThread({ &d.TResumoPedidos(), &d.TResumo() }, [&] { d.AbrirLista(de, ate, regiao, ordem); });
}

void TFResumoPedidos::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    // The list is read once, as the screen first shows.
    if (!OnSelect()) {
        // Set before the read, so a read that fails is reported once and not tried again each time
        // the window is shown.
        setOnSelect(true);
        runShowingErrors([this] { Selecionar(); });
    }
}

void TFResumoPedidos::Selecionar()
{
    // No sort is passed, so a new region or Selecionar drops the order a header click had set.
    abrirLista(QString());
}

void TFResumoPedidos::Ordenar(const QString &campo)
{
    // Columns for which Ordenacao gives no order do nothing; for the others the list is read again
    // rather than sorted in the grid.
    if (const std::optional<QString> ordem = RegrasResumo::Ordenacao(campo))
        abrirLista(*ordem);
}

void TFResumoPedidos::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideEditingToolBars();
    for (ui::Bar *barra : { barSelecaoDados, barPedidos, barImpressao })
        ShowToolBar(barra);
    const bool imprime = m_dados->ImprimeResumo();
    actImprimirRelacao->setEnabled(imprime);
    actImprimirCopia->setEnabled(imprime);
    actVisualizar->setEnabled(temLinhas(m_dados->TResumoPedidos()));
}

void TFResumoPedidos::actVisualizarExecute()
{
    // One order screen at a time: an open one stops the action here with an exception, before the
    // list is looked at.
    if (QNFunctions::FindOpenForm(u"FVisualizarPedido"_s))
        throw Exception(RegrasResumo::PedidoEmUso);
    QueryDataSet &pedidos = m_dados->TResumoPedidos();
    if (!temLinhas(pedidos))
        return;
    // The company is the row's own CD_EMPRESA, not the one the screen was opened for.
    TFVisualizarPedido::AbrirVisualizarPedido(context(), pedidos.fieldByName(u"ID_PEDIDO"_s).asLargeInt(),
                                              pedidos.fieldByName(u"CD_EMPRESA"_s).asLargeInt(), m_abrir);
}

void TFResumoPedidos::grdResumoDblClick(const QModelIndex &index)
{
    // The column is known by its caption, which must stay equal to the title given in montarTela.
    // A double click there on a row whose flag is not S falls through and opens the order.
    const bool historico = index.model()->headerData(index.column(), Qt::Horizontal).toString() == u"Histórico"_s;
    if (historico && m_dados->TResumoPedidos().fieldByName(u"BO_HIST_PEDIDO"_s).asString() == u"S") {
        m_dados->AbrirHistorico();
        TFPedidoModalHistoricoResumo dialogo(m_dados->THistPedidoBloqueado(), this);
        dialogo.exec();
        return;
    }
    actVisualizarExecute();
}

void TFResumoPedidos::mostrar(const report::ReportDocument &documento)
{
    if (!documento.hasData())
        context().Mensagem(documento.noDataMessage(), QNMessageDlg::mtWarning);
    else if (m_visualizar)
        m_visualizar(documento);
    else
        report::previewReport(documento, this);
}

// The printouts' heading: the logged company's name, where the order
// editor's printout takes it.
QString TFResumoPedidos::nomeEmpresa()
{
    return AtendimentoPedidoRelatorio::NomeEmpresa(context().transaction(), m_dados->IdEmpresa());
}

void TFResumoPedidos::actImprimirRelacaoExecute()
{
    imprimirSemCongelar(false);
}

void TFResumoPedidos::actImprimirCopiaExecute()
{
    imprimirSemCongelar(true);
}

// A month of a region's orders is thousands of pages, a busy day's copies
// tens of thousands: laid out off the window's thread from the rows the grid
// shows, in its order (the rest read as the layout comes to them; the copies'
// details following), the grid and the totals left without them meanwhile;
// the preview shows from the first page on.
void TFResumoPedidos::imprimirSemCongelar(bool copias)
{
    TResumoPedidosDados &d = *m_dados;
    const QString empresa = nomeEmpresa();
    {
        // The enabling rules read the list: not while the layout walks it.
        const EnableActionsHeld imprimindo(*this);
        // Locals are destroyed in reverse: the layout goes first, then the report, then this guard
        // closes what they were reading, and the hold on the actions ends last. Placed before
        // AbrirImpressao, it also closes up when opening fails halfway.
        const auto fechar = qScopeGuard([&d] { d.FecharImpressao(); });
        d.AbrirImpressao(copias); // the current order's items and addresses
        const report::Report relatorio = copias
            ? PedidoRelatorio::Pedidos(&d.TResumoPedidos(), &d.TPedidoItem(), &d.TEnderecoCliente(),
                                       &d.TEnderecoEntrega(), empresa, true)
            : PedidoRelatorio::Resumo(&d.TResumoPedidos(), &d.TResumo(), empresa);
        report::BackgroundLayout paginas(relatorio);
        // With m_visualizar set the whole document is wanted: wait for the last page, raise any
        // error the layout met, then pass on the finished pages. The preview instead starts while
        // pages are still being laid out, and returns false when there is nothing to show.
        if (m_visualizar) {
            paginas.waitForEnd();
            paginas.raiseError();
            mostrar(paginas.document().inMemory());
        } else if (!report::previewReport(paginas, this)) {
            context().Mensagem(paginas.document().noDataMessage(), QNMessageDlg::mtWarning);
        }
    }
    // Outside the block, because inside it the hold would still be on and the actions would keep
    // their old state.
    templateControlEnableActions();
}
