#include "client/sales/VisualizarPedido.h"

#include "client/sales/PedidoRelatorio.h"
#include "client/sales/TelasHistorico.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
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

TFVisualizarPedido::TFVisualizarPedido(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFVisualizarPedido>(*this))
    , TPedido(novaConsulta(this, "TPedido"))
    , dsPedido(fontePrincipal(templateControl, named(new DataSource(TPedido, this), "dsPedido")))
    , TPedidoItem(novaConsulta(this, "TPedidoItem"))
    , dsPedidoItem(named(new DataSource(TPedidoItem, this), "dsPedidoItem"))
    , TPedidoDerivacao(novaConsulta(this, "TPedidoDerivacao"))
    , dsPedidoDerivacao(named(new DataSource(TPedidoDerivacao, this), "dsPedidoDerivacao"))
    , TEnderecoCliente(novaConsulta(this, "TEnderecoCliente"))
    , dsEnderecoCliente(named(new DataSource(TEnderecoCliente, this), "dsEnderecoCliente"))
    , TEnderecoEntrega(novaConsulta(this, "TEnderecoEntrega"))
    , dsEnderecoEntrega(named(new DataSource(TEnderecoEntrega, this), "dsEnderecoEntrega"))
    , TEnderecoTelefone(novaConsulta(this, "TEnderecoTelefone"))
    , dsEnderecoTelefone(named(new DataSource(TEnderecoTelefone, this), "dsEnderecoTelefone"))
    , TEnderecoEmail(novaConsulta(this, "TEnderecoEmail"))
    , dsEnderecoEmail(named(new DataSource(TEnderecoEmail, this), "dsEnderecoEmail"))
    , TTotal(novaConsulta(this, "TTotal"))
    , dsTotal(named(new DataSource(TTotal, this), "dsTotal"))
    , TConfiguracao(novaConsulta(this, "TConfiguracao"))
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
    nbiItens->setObjectName(u"nbiItens"_s);
    nbiLocalEntrega->setObjectName(u"nbiLocalEntrega"_s);
    montarDados();
    montarTela();
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
    connect(dsPedido, &DataSource::dataChange, this, [this] { templateControlEnableActions(); });
}

TFVisualizarPedido::~TFVisualizarPedido()
{
    detachDataSets();
}

void TFVisualizarPedido::montarDados()
{
    FbTransaction &transacao = context().transaction();
    consulta(*TPedido, transacao, RegrasVisualizar::SqlPedido());
    // Each detail follows its master's row (the order's, the item's, the address').
    consulta(*TPedidoItem, transacao, RegrasVisualizar::SqlItens(), dsPedido, u"ID_PEDIDO;CD_EMPRESA"_s,
             u"PID_PEDIDO;PID_EMPRESA"_s);
    consulta(*TPedidoDerivacao, transacao, RegrasVisualizar::SqlDerivacoes(), dsPedidoItem,
             u"ID_PEDIDO_ITEM;CD_EMPRESA"_s, u"PID_PEDIDOITEM;CD_EMPRESA"_s);
    consulta(*TEnderecoCliente, transacao, RegrasVisualizar::SqlEnderecoCliente(), dsPedido, u"ID_PESSOA"_s,
             u"PID_PESSOA"_s);
    consulta(*TEnderecoEntrega, transacao, RegrasVisualizar::SqlEnderecoEntrega(), dsPedido,
             u"ID_ENDERECO_LOCAL_ENTREGA"_s, u"PEDIDO_END"_s);
    consulta(*TEnderecoTelefone, transacao, RegrasVisualizar::SqlTelefones(), dsEnderecoEntrega, u"ID_ENDERECO"_s,
             u"PID_ENDERECO"_s);
    consulta(*TEnderecoEmail, transacao, RegrasVisualizar::SqlEmails(), dsEnderecoEntrega, u"ID_ENDERECO"_s,
             u"PID_ENDERECO"_s);
    consulta(*TTotal, transacao, RegrasVisualizar::SqlTotal(), dsPedido, u"ID_PEDIDO"_s, u"PID_PEDIDO"_s);
    consulta(*TConfiguracao, transacao, u"SELECT * FROM USUARIO ORDER BY ID_USUARIO"_s);
    TPedido->paramByName(u"PID_PEDIDO").setValue(QVariant());
    TPedido->paramByName(u"CD_EMPRESA").setValue(QVariant());

    const QStringList valores{
        u"VL_IPI"_s,         u"VL_ICMS"_s,         u"VL_ICMS_SUBST"_s, u"VL_ICMS_DESC"_s, u"VL_DESC_PIS_COFINS"_s,
        u"VL_TOTAL_BRUTO"_s, u"VL_TOTAL_LIQUIDO"_s
    };
    for (const QString &campo : valores)
        TPedido->addField({ campo }).setDisplayFormat(MoneyFormat);
    for (const QString &campo :
         { u"VL_UNITARIO_ORIGINAL"_s, u"VL_UNITARIO"_s, u"VL_DESCONTO"_s, u"VL_IPI"_s, u"VL_ICMS"_s, u"VL_ICMS_SUBST"_s,
           u"VL_DESC_ICMS"_s, u"VL_DESC_PISCOFINS"_s, u"VL_TOTAL_BRUTO"_s, u"VL_TOTAL_LIQUIDO"_s })
        TPedidoItem->addField({ campo }).setDisplayFormat(MoneyFormat);
    for (const QString &campo : { u"PESOBRUTO"_s, u"PESOCUBICO"_s })
        TPedidoItem->addField({ campo }).setDisplayFormat(WeightFormat);
    TTotal->addField({ u"VALORDESCONTO"_s }).setDisplayFormat(MoneyFormat);
    for (const QString &campo : { u"PESOBRUTO"_s, u"CUBICO"_s })
        TTotal->addField({ campo }).setDisplayFormat(WeightFormat);
}

void TFVisualizarPedido::montarTela()
{
    TQNDataBinding::BindChildren(*m_ui->pnlDadosPedido, dsPedido);
    TQNDataBinding::BindChildren(*m_ui->pnlTotais, dsPedido);
    TQNDataBinding::BindChildren(*m_ui->pnlTotaisItens, dsTotal);

    gradeLeitura(*grdItens, dsPedidoItem, u"ID_PEDIDO_ITEM"_s,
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
    gradeLeitura(*grdDerivacoes, dsPedidoDerivacao, u"ID_PEDIDO_DERIVACAO"_s,
                 { { u"QT_DERIVACAO"_s, u"Quantidade"_s, 70 },
                   { u"SIGLA"_s, u"Sigla"_s, 60 },
                   { u"CD_DERIVACAO"_s, u"Cód. Derivação"_s, 80 } });
    gradeLeitura(*grdEntrega, dsEnderecoEntrega, u"ID_ENDERECO"_s,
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
    gradeLeitura(*grdTelefone, dsEnderecoTelefone, u"ID_TELEFONE"_s,
                 { { u"TP_TELEFONE"_s, u"Tipo"_s, 100 }, { u"NUMERO"_s, u"№"_s, 140 } });
    gradeLeitura(*grdEmail, dsEnderecoEmail, u"ID_ENDERECO_EMAIL"_s,
                 { { u"TP_FINALIDADE"_s, u"Finalidade"_s, 100 }, { u"DS_EMAIL"_s, u"E-mail"_s, 240 } });

    // Page "Itens do pedido": the items, the totals, the current item's variants.
    auto *itens = new QWidget(this);
    auto *layoutItens = new QHBoxLayout(itens);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(grdItens, 1);
    esquerda->addWidget(m_ui->pnlTotaisItens);
    esquerda->addWidget(m_ui->pnlTotais);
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
    pgControle->addWidget(itens);
    pgControle->addWidget(entrega);
    connect(nbiItens, &QAbstractButton::clicked, this, [this] { pgControle->setCurrentIndex(0); });
    connect(nbiLocalEntrega, &QAbstractButton::clicked, this, [this] { pgControle->setCurrentIndex(1); });

    nbPedido->setFixedWidth(150);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(nbPedido);
    corpo->addWidget(pgControle, 1);
    m_ui->lyPrincipal->addLayout(corpo, 1);
}

TFVisualizarPedido *TFVisualizarPedido::AbrirVisualizarPedido(const TScreenContext &context, qint64 idPedido,
                                                              qint64 cdEmpresa,
                                                              const std::function<void(QWidget *)> &abrir)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const struct Cursor
    {
        ~Cursor() { QGuiApplication::restoreOverrideCursor(); }
    } cursor;
    auto tela = std::make_unique<TFVisualizarPedido>(context);
    tela->VisualizarPedido(idPedido, cdEmpresa);
    if (abrir)
        abrir(tela.get());
    else
        tela->show();
    return tela.release();
}

void TFVisualizarPedido::VisualizarPedido(qint64 idPedido, qint64 cdEmpresa)
{
    ensurePolished(); // the base's creation steps
    TPedido->close();
    TPedido->paramByName(u"PID_PEDIDO").setValue(idPedido);
    TPedido->paramByName(u"CD_EMPRESA").setValue(cdEmpresa);
    TPedido->open();
    // The details follow the order from now on.
    for (QueryDataSet *detalhe : { TPedidoItem, TPedidoDerivacao, TEnderecoCliente, TEnderecoEntrega, TEnderecoTelefone,
                                   TEnderecoEmail, TTotal })
        if (!detalhe->isActive())
            detalhe->open();
    TConfiguracao->close();
    TConfiguracao->open();
    pgControle->setCurrentIndex(0);
    templateControlEnableActions();
}

void TFVisualizarPedido::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideEditingToolBars(true);
    const bool imprime = temLinhas(*TConfiguracao) && temLinhas(*TPedido)
        && TConfiguracao->fieldByName(u"BO_IMPRIMIR_PEDIDO").asString() == u"S";
    actPrint->setEnabled(imprime);
    const bool editando = TPedido->state() == DataSetState::Edit || TPedido->state() == DataSetState::Insert;
    const bool barra = temLinhas(*TPedido)
        && RegrasVisualizar::BarraEnvioVisivel(TPedido->fieldByName(u"NOME").asString(), editando);
    ShowHideToolbar(barEnviarEmail, barra);
    actEnviarPedido->setEnabled(
        barra && RegrasVisualizar::EnvioHabilitado(TPedido->fieldByName(u"ID_SINCRONISMO").asLargeInt()));
}

void TFVisualizarPedido::actEnviarPedidoExecute()
{
    if (!temLinhas(*TPedido))
        return;
    if (TPedido->state() == DataSetState::Edit || TPedido->state() == DataSetState::Insert)
        return;
    const QString texto = RegrasVisualizar::EnviarCopia(
        context().attachment(), TPedido->fieldByName(u"ID_PESSOA").asLargeInt(),
        TPedido->fieldByName(u"ID_PEDIDO").asLargeInt(), qint64(context().GerarNovoId()));
    context().Mensagem(texto,
                       texto == RegrasVisualizar::Adicionado ? QNMessageDlg::mtInformation : QNMessageDlg::mtWarning,
                       QNMessageDlg::mbOK, QNMessageDlg::mbOK);
}

void TFVisualizarPedido::actPrintExecute()
{
    const report::Report relatorio
        = PedidoRelatorio::Pedidos(TPedido, TPedidoItem, TEnderecoCliente, TEnderecoEntrega, m_empresa);
    const report::ReportDocument documento = report::prepareReport(relatorio);
    if (!documento.hasData())
        context().Mensagem(documento.noDataMessage(), QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
    else
        m_visualizar(documento);
}

void TFVisualizarPedido::FormClose(QCloseEvent &event)
{
    TFStandardTemplateForm::FormClose(event);
    if (!event.isAccepted())
        return;
    for (QueryDataSet *dados : { TEnderecoEmail, TEnderecoTelefone, TEnderecoEntrega, TEnderecoCliente, TTotal,
                                 TConfiguracao, TPedidoDerivacao, TPedidoItem, TPedido })
        dados->close();
}
