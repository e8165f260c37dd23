/*
 * Shows one order read-only, with its items and variants on one page and its delivery places with
 * phones and e-mails on another, and lets the user print it or send a copy. AbrirVisualizarPedido
 * creates the form, VisualizarPedido loads an order into it, and the bound widgets take their
 * values from the sources of m_dados. Each change of the order's data runs
 * templateControlEnableActions again, which decides whether printing and sending are offered.
 * Closing the form closes the data, but only once the base has accepted the close.
 */
#include "client/sales/VisualizarPedido.h"

#include "client/sales/AtendimentoPedidoRelatorio.h"
#include "client/sales/PedidoRelatorio.h"
#include "client/sales/TelasHistorico.h"
#include "client/sales/VisualizarPedidoDados.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_VisualizarPedido.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace TelasHistorico;
namespace RegrasVisualizar = VisualizarPedidoRegras;

// Members are made in the order the class declares them, so m_ui and m_dados must come before
// montarTela uses them, and nbPedido before the two items created in it. m_visualizar starts as a
// preview over this form; actPrintExecute calls it without knowing where the document goes.
TFVisualizarPedido::TFVisualizarPedido(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFVisualizarPedido>(*this))
    , m_dados(fontePrincipal(new TVisualizarPedidoDados(context, this), &TVisualizarPedidoDados::dsPedido))
    , nbPedido(named(new TQNOutlookBar(this), "nbPedido"))
    , nbiItens(itemNavegacao(nbPedido, "nbgPedido", u"Pedido"_s, u"Itens do pedido"_s))
    , nbiLocalEntrega(itemNavegacao(nbPedido, "nbgPedido", u"Pedido"_s, u"Local de entrega"_s))
    , pgControle(named(new QStackedWidget(this), "pgControle"))
    , grdItens(named(new TQNcxGridDBTableView(this), "grdItens"))
    , grdDerivacoes(named(new TQNcxGridDBTableView(this), "grdDerivacoes"))
    , grdEntrega(named(new TQNcxGridDBTableView(this), "grdEntrega"))
    , grdTelefone(named(new TQNcxGridDBTableView(this), "grdTelefone"))
    , grdEmail(named(new TQNcxGridDBTableView(this), "grdEmail"))
    , actEnviarPedido(
          addScreenAction("actEnviarPedido", u"Cópia do pedido"_s, &TFVisualizarPedido::actEnviarPedidoExecute))
    , barEnviarEmail(addScreenBar("barEnviarEmail", u"Enviar por e-mail"_s, { actEnviarPedido }))
    , m_visualizar([this](const report::ReportDocument &documento) { report::previewReport(documento, this); })
{
    setObjectName(u"FVisualizarPedido"_s);
    setWindowTitle(u"Visualizar Pedido"_s);
    // itemNavegacao is given only the group's name, the same for both items, so each gets its own
    // name here.
    nbiItens->setObjectName(u"nbiItens"_s);
    nbiLocalEntrega->setObjectName(u"nbiLocalEntrega"_s);
    montarTela();
    // Qt does not support an exception that leaves a slot, so the printing runs inside
    // runShowingErrors.
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
    // Whether the order can be printed or sent depends on its current row and editing state, so
    // the actions are worked out again at each change. The receiver `this` ends the connection
    // with the form.
    connect(&m_dados->dsPedido(), &DataSource::dataChange, this, [this] { templateControlEnableActions(); });
}

TFVisualizarPedido::~TFVisualizarPedido()
{
    // Must come first: m_dados and the grids are children of the form and outlive this
    // destructor's body, until the base classes delete them.
    detachDataSets();
}

void TFVisualizarPedido::montarTela()
{
    TQNDataBinding::BindChildren(*m_ui->pnlDadosPedido, &m_dados->dsPedido());
    TQNDataBinding::BindChildren(*m_ui->pnlTotais, &m_dados->dsPedido());
    // The items' totals have a source of their own, dsTotal, while the panel of the order's totals
    // above shows fields of the order itself.
    TQNDataBinding::BindChildren(*m_ui->pnlTotaisItens, &m_dados->dsTotal());

    // The second argument is the grid's data, the third the field that identifies a row, and each
    // column is a field, a caption and a width. ID_PEDIDO_ITEM is the key here; a column whose
    // field the query does not return would have nothing to show.
    gradeLeitura(*grdItens, &m_dados->dsPedidoItem(), u"ID_PEDIDO_ITEM"_s,
                 { { u"CODREF"_s, u"Referência"_s, 70 },
                   { u"DS_PRODUTO"_s, u"Descrição"_s, 220 },
                   { u"QT_PRODUTO"_s, u"Quantidade"_s, 70 },
                   { u"VL_UNITARIO_ORIGINAL"_s, u"Valor Unitário Original"_s, 90 },
                   { u"VL_UNITARIO"_s, u"Valor Unitário"_s, 90 },
                   { u"PC_DESCONTO"_s, u"% Desconto"_s, 70 },
                   { u"VL_DESCONTO"_s, u"Valor Desconto"_s, 90 },
                   { u"PC_IPI"_s, u"IPI %"_s, 60 },
                   { u"VL_IPI"_s, u"Valor IPI"_s, 80 },
                   { u"VL_ICMS"_s, u"ICMS"_s, 80 },
                   { u"VL_ICMS_SUBST"_s, u"ICMS Subst."_s, 80 },
                   { u"VL_DESC_ICMS"_s, u"ICMS Desc."_s, 80 },
                   { u"PESOBRUTO"_s, u"Total peso bruto"_s, 90 },
                   { u"PESOCUBICO"_s, u"Total peso cúbico"_s, 90 },
                   { u"VL_DESC_PISCOFINS"_s, u"PIS/COFINS"_s, 80 },
                   { u"VL_TOTAL_BRUTO"_s, u"Total Bruto"_s, 90 },
                   { u"VL_TOTAL_LIQUIDO"_s, u"Total Líquido"_s, 90 } });
    gradeLeitura(*grdDerivacoes, &m_dados->dsPedidoDerivacao(), u"ID_PEDIDO_DERIVACAO"_s,
                 { { u"QT_DERIVACAO"_s, u"Quantidade"_s, 70 },
                   { u"SIGLA"_s, u"Sigla"_s, 60 },
                   { u"CD_DERIVACAO"_s, u"Cód. Derivação"_s, 80 } });
    gradeLeitura(*grdEntrega, &m_dados->dsEnderecoEntrega(), u"ID_ENDERECO"_s,
                 { { u"TP_STATUS"_s, u"Status"_s, 60 },
                   { u"DS_TPLOGRADOURO"_s, u"Tipo Logradouro"_s, 80 },
                   { u"DS_LOGRADOURO"_s, u"Logradouro"_s, 180 },
                   { u"NR_LOGRADOURO"_s, u"№"_s, 50 },
                   { u"COMPLEMENTO"_s, u"Complemento"_s, 100 },
                   { u"CEP"_s, u"CEP"_s, 70 },
                   { u"DS_CIDADE"_s, u"Cidade"_s, 120 },
                   { u"SIGLA"_s, u"Estado"_s, 40 },
                   { u"BAIRRO"_s, u"Bairro"_s, 100 },
                   { u"INSC_ESTADUAL"_s, u"Insc. Estadual"_s, 90 },
                   { u"CNPJ_ENTREGA"_s, u"CNPJ Entrega"_s, 100 },
                   { u"CEI"_s, u"CEI"_s, 80 },
                   { u"CPF_ENTREGA"_s, u"CPF Entrega"_s, 90 },
                   { u"INSC_SUFRAMA"_s, u"Insc. Suframa"_s, 80 },
                   { u"DT_VALIDADE_SUFRAMA"_s, u"Data Validade Suframa"_s, 90 } });
    // Phones and e-mails sit beside the delivery grid as separate sources, each with its own row
    // key.
    gradeLeitura(*grdTelefone, &m_dados->dsEnderecoTelefone(), u"ID_TELEFONE"_s,
                 { { u"TP_TELEFONE"_s, u"Tipo"_s, 100 }, { u"NUMERO"_s, u"№"_s, 140 } });
    gradeLeitura(*grdEmail, &m_dados->dsEnderecoEmail(), u"ID_ENDERECO_EMAIL"_s,
                 { { u"TP_FINALIDADE"_s, u"Finalidade"_s, 100 }, { u"DS_EMAIL"_s, u"E-mail"_s, 240 } });

    // Page "Itens do pedido": the items, the totals, the current item's variants.
    auto *itens = new QWidget(this);
    auto *layoutItens = new QHBoxLayout(itens);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(grdItens, 1);
    esquerda->addWidget(m_ui->pnlTotaisItens);
    esquerda->addWidget(m_ui->pnlTotais);
    // Adding the column to the page's layout also moves its widgets into the page: the grid was
    // created on the form, and the two totals panels come from the .ui file. They are then shown
    // and hidden with the page.
    layoutItens->addLayout(esquerda, 3);
    auto *derivacoes = named(new QTabWidget(itens), "pgDerivacoes");
    derivacoes->addTab(grdDerivacoes, u"Derivações"_s);
    layoutItens->addWidget(derivacoes, 1);
    // Page "Local de entrega": the place, its phones and e-mails.
    auto *entrega = new QWidget(this);
    auto *layoutEntrega = new QVBoxLayout(entrega);
    layoutEntrega->addWidget(grdEntrega, 2);
    auto *contatos = named(new QTabWidget(entrega), "pgContatosEntrega");
    contatos->addTab(grdTelefone, u"Telefone"_s);
    contatos->addTab(grdEmail, u"E-mail"_s);
    layoutEntrega->addWidget(contatos, 1);
    // The order of these two calls fixes the page numbers: items are 0, delivery is 1. The two
    // buttons below and VisualizarPedido use those numbers, so a page inserted before them would
    // shift all three.
    pgControle->addWidget(itens);
    pgControle->addWidget(entrega);
    connect(nbiItens, &QAbstractButton::clicked, this, [this] { pgControle->setCurrentIndex(0); });
    connect(nbiLocalEntrega, &QAbstractButton::clicked, this, [this] { pgControle->setCurrentIndex(1); });

    nbPedido->setFixedWidth(150);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(nbPedido);
    corpo->addWidget(pgControle, 1);
    // The panels of the .ui file keep their height; the navigation bar and pages take the
    // remaining space through the stretch of 1.
    m_ui->lyPrincipal->addLayout(corpo, 1);
}

TFVisualizarPedido *TFVisualizarPedido::AbrirVisualizarPedido(const TScreenContext &context, qint64 idPedido,
                                                              qint64 cdEmpresa,
                                                              const std::function<void(QWidget *)> &abrir)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor when the function is left, by return or by exception, so a failed load
    // does not leave the wait cursor on.
    const struct Cursor
    {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;
    auto tela = std::make_unique<TFVisualizarPedido>(context);
    // The order is loaded before the form is placed, so `abrir` receives a form that is already
    // filled.
    tela->VisualizarPedido(idPedido, cdEmpresa);
    if (abrir)
        abrir(tela.get());
    else
        tela->show();
    // Ownership ends only after the form has been placed; an exception before this point deletes
    // it.
    return tela.release();
}

void TFVisualizarPedido::VisualizarPedido(qint64 idPedido, qint64 cdEmpresa)
{
    // Has to precede the load: the form has not been shown, so Qt has not yet polished it by
    // itself.
    ensurePolished(); // the base's creation steps
    m_dados->Abrir(idPedido, cdEmpresa);
    // The same form can be given another order, so it goes back to the items page instead of
    // staying on the delivery page of the previous one.
    pgControle->setCurrentIndex(0);
    templateControlEnableActions();
}

void TFVisualizarPedido::templateControlEnableActions()
{
    // The base works out its own actions first and the lines below then override them for a view.
    // While boEnableActions says no, the print action and the e-mail bar stay as the base left
    // them.
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideEditingToolBars(true);
    actPrint->setEnabled(m_dados->Imprime());
    QueryDataSet &pedido = m_dados->TPedido();
    // The row is tested first, so NOME is read only when there is an order. The bar then depends
    // on that name and on whether the order is being edited.
    const bool barra = temLinhas(pedido)
        && RegrasVisualizar::BarraEnvioVisivel(pedido.fieldByName(u"NOME").asString(), m_dados->Editando());
    ShowHideToolbar(barEnviarEmail, barra);
    // A hidden bar also disables its action, which could otherwise still be triggered from
    // elsewhere. With no order, barra is false and ID_SINCRONISMO is not read at all.
    actEnviarPedido->setEnabled(
        barra && RegrasVisualizar::EnvioHabilitado(pedido.fieldByName(u"ID_SINCRONISMO").asLargeInt()));
}

void TFVisualizarPedido::actEnviarPedidoExecute()
{
    // Tested again here, because the action's enabled state dates from the last refresh and does
    // not bind a direct call.
    if (!temLinhas(m_dados->TPedido()) || m_dados->Editando())
        return;
    // EnviarCopia reports its outcome as a text, shown to the user as it is. Only a text equal to
    // Adicionado counts as success and gets the information icon; any other becomes a warning, so
    // the success wording must come from that constant on both sides.
    const QString texto = m_dados->EnviarCopia();
    context().Mensagem(texto,
                       texto == RegrasVisualizar::Adicionado ? QNMessageDlg::mtInformation : QNMessageDlg::mtWarning,
                       QNMessageDlg::mbOK, QNMessageDlg::mbOK);
}

void TFVisualizarPedido::actPrintExecute()
{
    TVisualizarPedidoDados &d = *m_dados;
    // Under the name the order editor's printout carries: the order's company's.
    const QString empresa = AtendimentoPedidoRelatorio::NomeEmpresa(
        context().transaction(), d.TPedido().fieldByName(u"CD_EMPRESA"_s).asLargeInt());
    // The report is given the view's own data sets, so no second query for the order is set up
    // here. They have to be open, which VisualizarPedido sees to.
    const report::Report relatorio = PedidoRelatorio::Pedidos(&d.TPedido(), &d.TPedidoItem(), &d.TEnderecoCliente(),
                                                              &d.TEnderecoEntrega(), empresa);
    const report::ReportDocument documento = report::prepareReport(relatorio);
    // A report without data is not passed on: the user gets its message instead of an empty
    // preview.
    if (!documento.hasData())
        context().Mensagem(documento.noDataMessage(), QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
    else
        m_visualizar(documento);
}

void TFVisualizarPedido::FormClose(QCloseEvent &event)
{
    // The base may refuse the close by ignoring the event. The form then stays on screen and still
    // needs its data, so Fechar runs only after an accepted close.
    TFStandardTemplateForm::FormClose(event);
    if (!event.isAccepted())
        return;
    m_dados->Fechar();
}
