#include "client/backoffice/HistoricoClientes.h"

#include "client/backoffice/AlertaCliente.h"
#include "client/backoffice/ClientesConsulta.h"
#include "client/backoffice/ClientesHistoricoCred.h"
#include "client/backoffice/ClientesHistoricoObs.h"
#include "client/backoffice/DuplicatasConsulta.h"
#include "client/backoffice/DuplicatasResumoRegras.h"
#include "client/backoffice/HistoricoClientesRegras.h"
#include "client/backoffice/InscricaoEstadual.h"
#include "client/backoffice/NFSaida.h"
#include "client/backoffice/RelHistCliente.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportOutput.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_HistoricoClientes.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace Regras = HistoricoClientesRegras;

namespace {

const QString FormatoData = QStringLiteral("dd/mm/yyyy");

void pintarPainel(QWidget &painel, const Regras::Painel &cores)
{
    QPalette paleta = painel.palette();
    paleta.setColor(QPalette::Window, QColor::fromRgb(cores.fundo));
    paleta.setColor(QPalette::WindowText, QColor::fromRgb(cores.fonte));
    painel.setPalette(paleta);
    painel.setAutoFillBackground(true);
}

void pintarRotulo(QLabel &rotulo, const Regras::Painel &cores)
{
    pintarPainel(rotulo, cores);
    rotulo.setText(cores.texto);
}

void pintarCelula(TQNcxGridDBTableView::TCellColors &cores, const Regras::CoresCelula &regra)
{
    cores.fontColor = QColor::fromRgb(regra.fonte);
    cores.brush = QColor::fromRgb(regra.fundo);
    if (!regra.familia.isEmpty()) {
        cores.font.setFamily(regra.familia);
        cores.font.setPointSize(9);
    }
    cores.font.setBold(regra.negrito);
}

// A screen the history opens again comes to the front.
void trazerParaFrente(QWidget &tela)
{
    if (auto *janela = qobject_cast<QMdiSubWindow *>(tela.parentWidget()); janela && janela->mdiArea())
        janela->mdiArea()->setActiveSubWindow(janela);
    else
        tela.activateWindow();
}

} // namespace

TFHistoricoClientes::TFHistoricoClientes(const TScreenContext &context, const TContextoPedidos &filial,
                                         TServicosHistoricoClientes servicos, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFHistoricoClientes>(*this))
    , Transacao(std::make_unique<FbTransaction>(context.attachment()))
    , TTBClientes(novaConsulta(this, "TTBClientes"))
    , dsTBClientes(fontePrincipal(templateControl, named(new DataSource(TTBClientes, this), "dsTBClientes")))
    , TObservacoes(novaConsulta(this, "TObservacoes"))
    , TConsultaCredito(novaConsulta(this, "TConsultaCredito"))
    , TQuantDev(novaConsulta(this, "TQuantDev"))
    , TFTNFSaidaDup(novaConsulta(this, "TFTNFSaidaDup"))
    , TTotaisDuplicatas(novaConsulta(this, "TTotaisDuplicatas"))
    , TMediaAtraso(novaConsulta(this, "TMediaAtraso"))
    , TCRChequesDev(novaConsulta(this, "TCRChequesDev"))
    , TTotalChequesDev(novaConsulta(this, "TTotalChequesDev"))
    , TVDPedidos(novaConsulta(this, "TVDPedidos"))
    , TTotaisPedidos(novaConsulta(this, "TTotaisPedidos"))
    , TTBUltimosProdutos(novaConsulta(this, "TTBUltimosProdutos"))
    , edCodCli(m_ui->edCodCli)
    , bCodCli(m_ui->bCodCli)
    , bCadastro(m_ui->bCadastro)
    , pAtivo(m_ui->pAtivo)
    , PLiberado(m_ui->PLiberado)
    , PChequeDev(m_ui->PChequeDev)
    , LChequeDev(m_ui->LChequeDev)
    , PObservacoes(m_ui->PObservacoes)
    , PConsultaCredito(m_ui->PConsultaCredito)
    , bConsultaCred(m_ui->bConsultaCred)
    , bObservacoes(m_ui->bObservacoes)
    , pgHistorico(m_ui->pgHistorico)
    , nbHistorico(named(new TQNOutlookBar(this), "nbHistorico"))
    , itemDuplicatas(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Duplicatas"_s))
    , itemCheques(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Cheques"_s))
    , itemPedidos(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Pedidos"_s))
    , itemProdutos(itemNavegacao(nbHistorico, "nbgHistorico", u"Histórico cliente"_s, u"Produtos"_s))
    , GDuplicatas(named(new TQNcxGridDBTableView(this), "GDuplicatas"))
    , GChequesDev(named(new TQNcxGridDBTableView(this), "GChequesDev"))
    , GPedidos(named(new TQNcxGridDBTableView(this), "GPedidos"))
    , GTotalPedidos(named(new TQNcxGridDBTableView(this), "GTotalPedidos"))
    , GProdutos(named(new TQNcxGridDBTableView(this), "GProdutos"))
    , m_filial(filial)
    , m_servicos(std::move(servicos))
{
    setObjectName(u"FHistoricoClientes"_s);
    setWindowTitle(u"Histórico de Clientes"_s);
    for (auto [item, nome] : { std::pair{ itemDuplicatas, "itemDuplicatas" },
                               { itemCheques, "itemCheques" },
                               { itemPedidos, "itemPedidos" },
                               { itemProdutos, "itemProdutos" } })
        item->setObjectName(QString::fromLatin1(nome));
    montarDados();
    montarGrades();
    montarTela();
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
}

TFHistoricoClientes::~TFHistoricoClientes()
{
    detachDataSets();
    // The queries are children: they end before the transaction does.
    for (QueryDataSet *dados : findChildren<QueryDataSet *>(Qt::FindDirectChildrenOnly)) {
        dados->close();
        dados->setTransaction(nullptr);
    }
}

void TFHistoricoClientes::montarDados()
{
    Transacao->start();
    FbTransaction &t = *Transacao;
    consulta(*TTBClientes, t, Regras::SqlCliente());
    consulta(*TObservacoes, t, Regras::SqlObservacaoBloqueio());
    consulta(*TConsultaCredito, t, Regras::SqlConsultaPendente());
    consulta(*TQuantDev, t, Regras::SqlQuantChequesDev());
    consulta(*TFTNFSaidaDup, t, Regras::SqlDuplicatas(false));
    consulta(*TTotaisDuplicatas, t, Regras::SqlTotaisDuplicatas());
    consulta(*TMediaAtraso, t, Regras::SqlMediaAtraso());
    consulta(*TCRChequesDev, t, Regras::SqlChequesDev(false));
    consulta(*TTotalChequesDev, t, Regras::SqlTotalChequesDev());
    consulta(*TVDPedidos, t, Regras::SqlPedidos(false));
    consulta(*TTotaisPedidos, t, Regras::SqlTotaisPedidos());
    consulta(*TTBUltimosProdutos, t, Regras::SqlProdutos(false));
    for (const char16_t *parametro : { u"PCODEMP", u"PCODREG", u"PCODCLI", u"PAGORA" })
        TTBClientes->paramByName(parametro).setValue(QVariant());

    TTBClientes->addField({ u"CGC"_s }).setEditMask(u"00.000.000/0000-00;0;_"_s);
    TTBClientes->addField({ u"CPF"_s }).setEditMask(u"000.000.000-00;0;_"_s);
    TTBClientes->addField({ u"CEP"_s }).setEditMask(u"00000\\-999;0;_"_s);
    for (const QString &fone : { u"FONE1"_s, u"FONE2"_s, u"FAX"_s })
        TTBClientes->addField({ fone }).setEditMask(u"(99)9999-99999;0;_"_s);
    formatar(*TTBClientes,
             { u"VALORCOMPRAS"_s, u"VALOR1"_s, u"VALOR2"_s, u"MEDIA"_s, u"VL_RECEITA_ANUAL"_s, u"VL_CAPITAL"_s },
             MoneyFormat);
    formatar(*TTBClientes, { u"DATA1"_s, u"DATA2"_s, u"DATACAD"_s, u"DATAFUND"_s, u"VALID_SUFRAMA"_s, u"INICIOATV"_s },
             FormatoData);
    TTBClientes->addCallback(DataSetCallback::BeforeEdit, [](DataSet &) { throw Exception(Regras::SomenteLeitura); });

    formatar(*TFTNFSaidaDup, { u"VALOR"_s, u"JUROS"_s, u"DESCONTOS"_s, u"ABATIMENTO"_s }, MoneyFormat);
    formatar(*TFTNFSaidaDup,
             { u"DTEMISSAO"_s, u"DTBAIXA"_s, u"DATABAIXA"_s, u"DATA_REMESSA"_s, u"DT_CARTORIO"_s, u"DT_PROTESTO"_s,
               u"DT_DEVOL"_s },
             FormatoData);
    TFTNFSaidaDup->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    TFTNFSaidaDup->addCalculatedField({ u"DIAS_ATRASO"_s, FieldType::Integer });
    TFTNFSaidaDup->addCallback(DataSetCallback::CalcFields, [this](DataSet &dup) {
        const int dias = int(dup.fieldByName(u"NDIAS").asLargeInt());
        const QDate vencimento = dup.fieldByName(u"DTVENC").asDateTime().date();
        dup.fieldByName(u"TIPOVENC").setValue(DuplicatasResumoRegras::TipoVencimento(dias, vencimento));
        const int atraso = DuplicatasResumoRegras::DiasAtraso(dias, vencimento, !dup.fieldByName(u"DTBAIXA").isNull(),
                                                              context().today());
        dup.fieldByName(u"DIAS_ATRASO").setValue(atraso > 0 ? QVariant(atraso) : QVariant());
    });
    formatar(*TTotaisDuplicatas, { u"VENCIDAS"_s, u"VENCENDO"_s, u"AVENCER"_s, u"TOTALABERTO"_s }, MoneyFormat);
    formatar(*TMediaAtraso, { u"MEDIA_VALOR"_s }, MoneyFormat);
    formatar(*TCRChequesDev, { u"VALOR"_s, u"JUROS"_s, u"DESCONTOS"_s }, MoneyFormat);
    formatar(*TCRChequesDev, { u"DTVENC"_s, u"CHEQUE_VCT"_s, u"DTBAIXA"_s }, FormatoData);
    formatar(*TTotalChequesDev, { u"DEVOLVIDOS"_s }, MoneyFormat);
    formatar(*TVDPedidos, { u"VALOR_NOTA"_s }, MoneyFormat);
    formatar(*TVDPedidos, { u"DTPEDIDO"_s, u"DTSISTEMA"_s, u"DTEMISSAO"_s, u"DTSAIDA"_s }, FormatoData);
    formatar(*TTotaisPedidos, { u"VALOR"_s }, MoneyFormat);
    formatar(*TTBUltimosProdutos,
             { u"PVENDA"_s, u"DESCONTO"_s, u"ACRESCIMO"_s, u"TOT_PRODUTO"_s, u"VALORIPI"_s, u"TOT_LIQUIDO"_s },
             MoneyFormat);
    formatar(*TTBUltimosProdutos, { u"DTEMISSAO"_s }, FormatoData);
}

void TFHistoricoClientes::montarGrades()
{
    gradeLeitura(*GDuplicatas, named(new DataSource(TFTNFSaidaDup, this), "dsFTNFSaidaDup"),
                 u"CODEMP;CODFIL;DUPLICATA;NOTAFISC"_s,
                 { { u"DUPLICATA"_s, u"Duplicata"_s, 80 },
                   { u"DTEMISSAO"_s, u"Emissão"_s, 80 },
                   { u"TIPOVENC"_s, u"Vencimento"_s, 90 },
                   { u"DIAS_ATRASO"_s, u"Dias atraso"_s, 60 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 80 },
                   { u"TIPOBAIXA"_s, u"Tipo baixa"_s, 80 },
                   { u"VALOR"_s, u"Valor"_s, 90 },
                   { u"COBRANCA"_s, u"Tipo cobrança"_s, 120 },
                   { u"DATA_REMESSA"_s, u"Dt.Remessa"_s, 80 },
                   { u"NOSSONUM"_s, u"Nosso nº"_s, 100 },
                   { u"JUROS"_s, u"Juros"_s, 70 },
                   { u"DESCONTOS"_s, u"Descontos"_s, 70 },
                   { u"ABATIMENTO"_s, u"Abatimento"_s, 70 },
                   { u"CARTORIO"_s, u"Cartório?"_s, 50 },
                   { u"DT_CARTORIO"_s, u"Data cartório"_s, 80 },
                   { u"PROTESTADO"_s, u"Protestado?"_s, 50 },
                   { u"DT_PROTESTO"_s, u"Data protesto"_s, 80 },
                   { u"NF_DEVOL"_s, u"NF. Devolução"_s, 70 },
                   { u"DT_DEVOL"_s, u"Data devolução"_s, 80 },
                   { u"SITUACAO"_s, u"Situação"_s, 80 },
                   { u"DTVENC"_s, u"DTVENC"_s, 0, false } });
    gradeLeitura(*GChequesDev, named(new DataSource(TCRChequesDev, this), "dsCRChequesDev"), u"CHEQUE"_s,
                 { { u"CHEQUE"_s, u"Nº Cheque"_s, 70 },
                   { u"BANCO"_s, u"Banco"_s, 50 },
                   { u"VALOR"_s, u"Valor"_s, 80 },
                   { u"JUROS"_s, u"Juros"_s, 70 },
                   { u"DESCONTOS"_s, u"Descontos"_s, 70 },
                   { u"DTVENC"_s, u"Vecimento"_s, 80 },
                   { u"CHEQUE_NUM"_s, u"Nº Cheque pré"_s, 80 },
                   { u"CHEQUE_BCO"_s, u"Banco cheque pré"_s, 60 },
                   { u"CHEQUE_VCT"_s, u"Vencimento cheque pré"_s, 80 },
                   { u"CHEQUE_DEV"_s, u"Devolvido?"_s, 50 },
                   { u"CODREP"_s, u"Representante"_s, 60 },
                   { u"NOMEREP"_s, u"Razão social"_s, 160 },
                   { u"LOTE"_s, u"Nº lote depósito"_s, 70 },
                   { u"DTBAIXA"_s, u"Data baixa"_s, 80 },
                   { u"TIPOBAIXA"_s, u"Tipo baixa"_s, 70 } });
    gradeLeitura(*GPedidos, named(new DataSource(TVDPedidos, this), "dsVDPedidos"), u"PEDIDO;TIPO"_s,
                 { { u"PEDIDO"_s, u"Nº pedido"_s, 70 },
                   { u"DTPEDIDO"_s, u"Data pedido"_s, 80 },
                   { u"DTSISTEMA"_s, u"Data sistema"_s, 80 },
                   { u"DTEMISSAO"_s, u"Data emissão"_s, 80 },
                   { u"DTSAIDA"_s, u"Data saída"_s, 80 },
                   { u"CARGA"_s, u"Carga"_s, 50 },
                   { u"ROTEIRO"_s, u"Roteiro"_s, 50 },
                   { u"ORDPRO"_s, u"Ordem produção"_s, 60 },
                   { u"SITUACAO"_s, u"Situação"_s, 100 },
                   { u"CONDPAGAMENTO"_s, u"Condições pagamento"_s, 130 },
                   { u"VALOR_NOTA"_s, u"Valor pedido"_s, 90 } });
    gradeLeitura(
        *GTotalPedidos, named(new DataSource(TTotaisPedidos, this), "dsTotaisPedidos"), u"SITUACAO"_s,
        { { u"SITUACAO"_s, u"Situação"_s, 90 }, { u"QUANT"_s, u"Quant."_s, 45 }, { u"VALOR"_s, u"Valor"_s, 90 } });
    gradeLeitura(*GProdutos, named(new DataSource(TTBUltimosProdutos, this), "dsTBUltimosProdutos"),
                 u"NOTAFISC;CODPRO"_s,
                 { { u"CD_MODDOC_GOV"_s, u"Modelo"_s, 45 },
                   { u"SERIE"_s, u"Série"_s, 35 },
                   { u"NR_NOTAFISCAL"_s, u"Nº nota fiscal"_s, 70 },
                   { u"DTEMISSAO"_s, u"Data emissão"_s, 80 },
                   { u"CODREF"_s, u"Código produto"_s, 70 },
                   { u"DESCRICAO"_s, u"Nome do produto"_s, 200 },
                   { u"PEDIDO"_s, u"Nº pedido"_s, 70 },
                   { u"QUANT"_s, u"Quantidade"_s, 60 },
                   { u"PVENDA"_s, u"Preço venda"_s, 80 },
                   { u"DESCONTO"_s, u"Valor desconto"_s, 80 },
                   { u"ACRESCIMO"_s, u"Valor acréscimo"_s, 80 },
                   { u"TOT_PRODUTO"_s, u"Total produto"_s, 80 },
                   { u"VALORIPI"_s, u"Valor IPI"_s, 70 },
                   { u"TOT_LIQUIDO"_s, u"Total líquido"_s, 80 },
                   { u"CODPRO"_s, u"CODPRO"_s, 0, false },
                   { u"PRECO_ORIGINAL"_s, u"PRECO_ORIGINAL"_s, 0, false } });

    GDuplicatas->setOnCustomDrawCell([](const Field &campo, const QVariant &valor, auto &cores) {
        if (campo.fieldName() == u"SITUACAO")
            if (const auto regra = Regras::CorSituacaoNota(valor.toString()))
                pintarCelula(cores, *regra);
    });
    GPedidos->setOnCustomDrawCell([](const Field &campo, const QVariant &valor, auto &cores) {
        if (campo.fieldName() == u"PEDIDO")
            cores.brush = QColor::fromRgb(Regras::Aqua);
        else if (campo.fieldName() == u"SITUACAO")
            if (const auto regra = Regras::CorSituacaoPedido(valor.toString()))
                pintarCelula(cores, *regra);
    });
    GProdutos->setOnCustomDrawCell([](const Field &campo, const QVariant &, auto &cores) {
        if (campo.fieldName() == u"NR_NOTAFISCAL")
            cores.brush = QColor::fromRgb(Regras::Aqua);
    });
    for (TQNcxGridDBTableView *grade : { GDuplicatas, GChequesDev })
        connect(grade, &QAbstractItemView::doubleClicked, this,
                [this] { runShowingErrors([this] { GDuplicatasDblClick(); }); });
    connect(GProdutos, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GProdutosDblClick(); }); });
    m_ui->lyGDuplicatas->addWidget(GDuplicatas);
    m_ui->lyGChequesDev->addWidget(GChequesDev);
    m_ui->lyGPedidos->addWidget(GPedidos);
    m_ui->lyGTotalPedidos->addWidget(GTotalPedidos);
    m_ui->lyGProdutos->addWidget(GProdutos);
    m_ui->lytsPedidos->setStretch(0, 3);
    m_ui->lytsPedidos->setStretch(1, 1);
    // Wide screens fit the cheques to the grid's width.
    if (const QScreen *tela = QGuiApplication::primaryScreen(); tela && tela->geometry().width() > 1350)
        GChequesDev->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

void TFHistoricoClientes::montarTela()
{
    TQNDataBinding::BindChildren(*m_ui->pnlCadastro, dsTBClientes);
    TQNDataBinding::BindChildren(*m_ui->pnlCompras, dsTBClientes);
    TQNDataBinding::Bind(*m_ui->edNomeCliente, dsTBClientes, u"RAZSOC"_s);
    TQNDataBinding::BindChildren(*m_ui->pnlTotaisDuplicatas,
                                 named(new DataSource(TTotaisDuplicatas, this), "dsTotaisDuplicatas"));
    TQNDataBinding::BindChildren(*m_ui->pnlMediaAtraso, named(new DataSource(TMediaAtraso, this), "dsMediaAtraso"));
    TQNDataBinding::BindChildren(*m_ui->pnlTotalCheques,
                                 named(new DataSource(TTotalChequesDev, this), "dsTotalChequesDev"));
    m_ui->edNomeCliente->setMaximumWidth(QWIDGETSIZE_MAX);
    const QList<std::pair<QLineEdit *, QString>> cores{
        { m_ui->edVENCIDAS, u"background-color: red; color: white;"_s },
        { m_ui->edVENCENDO, u"background-color: yellow;"_s },
        { m_ui->edAVENCER, u"background-color: rgb(192, 220, 192);"_s },
    };
    for (const auto &[edit, estilo] : cores)
        edit->setStyleSheet(estilo);
    LChequeDev->setFont([f = LChequeDev->font()]() mutable {
        f.setBold(true);
        return f;
    }());
    for (QLabel *painel : { pAtivo, PLiberado })
        painel->setFont(LChequeDev->font());

    edCodCli->setValidator(new QIntValidator(0, 99999999, edCodCli));
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), edCodCli, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f5, &QShortcut::activated, bCodCli, &QToolButton::click);
    auto *f2 = new QShortcut(QKeySequence(Qt::Key_F2), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, bCadastro, &QPushButton::click);
    connect(bCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { bCodCliClick(); }); });
    connect(edCodCli, &QLineEdit::editingFinished, this, [this] {
        if (edCodCli->isModified())
            runShowingErrors([this] { edCodCliExit(); });
        edCodCli->setModified(false);
    });
    connect(edCodCli, &QLineEdit::textChanged, this, [this] { pgHistorico->setCurrentWidget(m_ui->tsCadastro); });
    connect(bCadastro, &QPushButton::clicked, this, [this] { pgHistorico->setCurrentWidget(m_ui->tsCadastro); });
    connect(bConsultaCred, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bConsultaCredClick(); }); });
    connect(bObservacoes, &QPushButton::clicked, this, [this] { runShowingErrors([this] { bObservacoesClick(); }); });
    const QList<std::pair<TOutlookButton *, void (TFHistoricoClientes::*)()>> itens{
        { itemDuplicatas, &TFHistoricoClientes::itemDuplicatasClick },
        { itemCheques, &TFHistoricoClientes::itemChequesClick },
        { itemPedidos, &TFHistoricoClientes::itemPedidosClick },
        { itemProdutos, &TFHistoricoClientes::itemProdutosClick },
    };
    for (const auto &[item, clique] : itens)
        connect(item, &QAbstractButton::clicked, this,
                [this, clique] { runShowingErrors([this, clique] { (this->*clique)(); }); });
    nbHistorico->setFixedWidth(150);
    m_ui->lyCorpo->insertWidget(0, nbHistorico);
    m_ui->lyCorpo->setStretch(1, 1);
    pgHistorico->setCurrentWidget(m_ui->tsCadastro);
    bConsultaCred->setEnabled(false);
    bObservacoes->setEnabled(false);
}

void TFHistoricoClientes::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    pgHistorico->setCurrentWidget(m_ui->tsCadastro);
}

void TFHistoricoClientes::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    if (!temLinhas(*TTBClientes))
        edCodCli->setFocus();
}

void TFHistoricoClientes::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
    for (TQNAction *acao : { actAdd, actEdit, actRemove })
        acao->setEnabled(false);
    actPrint->setEnabled(temLinhas(*TTBClientes));
}

qint64 TFHistoricoClientes::codCli() const
{
    return edCodCli->text().trimmed().toLongLong();
}

int TFHistoricoClientes::executar(QDialog &dialogo)
{
    return m_servicos.ExecutarDialogo ? m_servicos.ExecutarDialogo(dialogo) : dialogo.exec();
}

// The branch and customer (and today, and now) of a list, then its rows.
void TFHistoricoClientes::abrir(QueryDataSet &dados)
{
    dados.close();
    const QList<std::pair<const char16_t *, QVariant>> valores{
        { u"PCODEMP", m_filial.codEmp }, { u"PCODFIL", m_filial.codFil }, { u"PCODREG", m_filial.codReg },
        { u"PCODCLI", codCli() },        { u"PHOJE", context().today() }, { u"PAGORA", context().now() },
    };
    for (const auto &[nome, valor] : valores)
        if (QueryParam *parametro = dados.findParam(nome))
            parametro->setValue(valor);
    dados.open();
}

void TFHistoricoClientes::mostrarPagina(QWidget *pagina, QWidget *foco)
{
    pgHistorico->setCurrentWidget(pagina);
    foco->setFocus();
}

void TFHistoricoClientes::edCodCliExit()
{
    if (codCli() == 0) {
        // Its window, once the edit's signal is over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (auto *janela = qobject_cast<QMdiSubWindow *>(parentWidget()))
                    janela->close();
                else
                    close();
            },
            Qt::QueuedConnection);
        return;
    }
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // The previous customer's lists go with it.
        for (QueryDataSet *lista : { TFTNFSaidaDup, TTotaisDuplicatas, TMediaAtraso, TCRChequesDev, TTotalChequesDev,
                                     TVDPedidos, TTotaisPedidos, TTBUltimosProdutos })
            lista->close();
        abrir(*TTBClientes);
        AtualizarSituacaoCliente();
        templateControlEnableActions();
    }
    if (TTBClientes->isEmpty()) {
        context().Mensagem(Regras::ClienteNaoEncontrado, QNMessageDlg::mtWarning, QNMessageDlg::mbOK,
                           QNMessageDlg::mbOK);
        edCodCli->setFocus();
        return;
    }
    // The state's mask, over a registration of digits ("ISENTO" stays as written).
    const QString mascara = TTBClientes->fieldByName(u"MASCARA_INSC").asString();
    const QString inscricao = TTBClientes->fieldByName(u"INSCEST").asString();
    const bool digitos = std::all_of(inscricao.cbegin(), inscricao.cend(), [](QChar c) { return c.isDigit(); });
    TTBClientes->fieldByName(u"INSCEST").setEditMask(mascara.isEmpty() || !digitos ? QString() : mascara + u";0;_"_s);
    bool valida = false;
    try {
        valida = InscricaoEstadual::ValidarInscricaoEstadual(TTBClientes->fieldByName(u"INSCEST").asString(),
                                                             TTBClientes->fieldByName(u"ESTADO").asString());
    } catch (const Exception &) {
        valida = false; // a registration of the wrong length
    }
    if (!valida)
        context().Mensagem(Regras::InscricaoInvalida, QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
    alertaCliente();
}

void TFHistoricoClientes::alertaCliente()
{
    if (TTBClientes->fieldByName(u"ALERTA_PLUVAN").asString().trimmed().isEmpty())
        return;
    TFAlertaCliente alerta(context(), this);
    alerta.dsAlertaCliente->setDataSet(TTBClientes);
    executar(alerta);
}

void TFHistoricoClientes::AtualizarSituacaoCliente()
{
    const bool cliente = temLinhas(*TTBClientes);
    std::optional<Regras::Observacao> observacao;
    std::optional<Regras::Consulta> consulta;
    qint64 cheques = 0;
    for (QueryDataSet *dados : { TObservacoes, TConsultaCredito, TQuantDev })
        abrir(*dados);
    if (cliente && !TObservacoes->isEmpty())
        observacao = Regras::Observacao{ TObservacoes->fieldByName(u"SEQUENCIA").asLargeInt(),
                                         TObservacoes->fieldByName(u"DATAOBS").asDateTime().date(),
                                         TObservacoes->fieldByName(u"HORAOBS").asDateTime().time(),
                                         TObservacoes->fieldByName(u"USUARIO").asString() };
    if (cliente && !TConsultaCredito->isEmpty())
        consulta = Regras::Consulta{ TConsultaCredito->fieldByName(u"DATACONS").asDateTime(),
                                     TConsultaCredito->fieldByName(u"ORGAO").asString() };
    if (cliente)
        cheques = TQuantDev->fieldByName(u"QUANT").asLargeInt();
    const Regras::Situacao situacao = Regras::SituacaoCliente(
        cliente ? TTBClientes->fieldByName(u"SITUACAO").asString() : QString(), observacao, consulta, cheques);
    pintarRotulo(*pAtivo, situacao.ativo);
    pintarRotulo(*PLiberado, situacao.liberado);
    if (!cliente) {
        for (QLabel *painel : { pAtivo, PLiberado }) {
            painel->setPalette(QPalette());
            painel->clear();
        }
    }
    pintarRotulo(*PObservacoes, situacao.observacao);
    pintarRotulo(*PConsultaCredito, situacao.consulta);
    pintarPainel(*PChequeDev, situacao.chequeDev);
    pintarRotulo(*LChequeDev, situacao.chequeDev);
    bObservacoes->setEnabled(situacao.botaoObservacao);
    bConsultaCred->setEnabled(situacao.botaoConsulta);
}

void TFHistoricoClientes::itemDuplicatasClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    for (QueryDataSet *dados : { TFTNFSaidaDup, TTotaisDuplicatas, TMediaAtraso })
        abrir(*dados);
    mostrarPagina(m_ui->tsDuplicatas, GDuplicatas);
}

void TFHistoricoClientes::itemChequesClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    abrir(*TCRChequesDev);
    abrir(*TTotalChequesDev);
    mostrarPagina(m_ui->tsCheques, GChequesDev);
}

void TFHistoricoClientes::itemPedidosClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    abrir(*TVDPedidos);
    abrir(*TTotaisPedidos);
    mostrarPagina(m_ui->tsPedidos, GPedidos);
}

void TFHistoricoClientes::itemProdutosClick()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    abrir(*TTBUltimosProdutos);
    mostrarPagina(m_ui->tsUltimasCompras, GProdutos);
}

void TFHistoricoClientes::bCodCliClick()
{
    std::optional<qint64> escolhido;
    if (m_servicos.ConsultarCliente) {
        escolhido = m_servicos.ConsultarCliente();
    } else {
        TFClientesConsulta consulta(context(), this);
        if (executar(consulta) == QDialog::Accepted)
            escolhido = consulta.IdPessoa();
    }
    if (!escolhido)
        return;
    edCodCli->setText(QString::number(*escolhido));
    edCodCli->setModified(true);
    edCodCli->setFocus();
}

void TFHistoricoClientes::bConsultaCredClick()
{
    if (!temLinhas(*TConsultaCredito))
        return;
    TFClientesHistoricoCred credito(context(), m_filial.codEmp, codCli(),
                                    TConsultaCredito->fieldByName(u"DATACONS").asDateTime().date(), this);
    executar(credito);
}

void TFHistoricoClientes::bObservacoesClick()
{
    if (!temLinhas(*TObservacoes))
        return;
    TFClientesHistoricoObs observacao(context(), m_filial.codEmp, codCli(),
                                      TObservacoes->fieldByName(u"SEQUENCIA").asLargeInt(), this);
    executar(observacao);
}

void TFHistoricoClientes::actPrintExecute()
{
    if (!temLinhas(*TTBClientes))
        return;
    TFRelHistCliente relatorio(context(), *this, m_servicos.MostrarRelatorio, this);
    executar(relatorio);
}

// The instalment current in the receivables list, in a query of its own.
void TFHistoricoClientes::GDuplicatasDblClick()
{
    if (!temLinhas(*TFTNFSaidaDup))
        return;
    auto *tela = new TFDuplicatasConsulta(context(), m_filial);
    if (m_servicos.AbrirTela)
        m_servicos.AbrirTela(tela);
    else
        tela->show();
    tela->edDuplicata->setText(TFTNFSaidaDup->fieldByName(u"DUPLICATA").asString());
    tela->edDuplicataExit();
}

// The invoice of the item in the open invoice viewer, or in a new one.
void TFHistoricoClientes::GProdutosDblClick()
{
    if (!temLinhas(*TTBUltimosProdutos))
        return;
    auto *tela = qobject_cast<TFNFSaida *>(QNFunctions::FindOpenForm(u"FNFSaida"_s));
    if (tela) {
        trazerParaFrente(*tela);
    } else {
        tela = new TFNFSaida(context(), m_filial);
        if (m_servicos.AbrirTela)
            m_servicos.AbrirTela(tela);
        else
            tela->show();
    }
    // By its internal number: a printed number may stand for two series.
    tela->AbrirNotaFiscal(TTBUltimosProdutos->fieldByName(u"NOTAFISC").asLargeInt());
}
