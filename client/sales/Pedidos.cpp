#include "client/sales/Pedidos.h"

#include "client/backoffice/InscricaoEstadual.h"
#include "client/sales/PedidoRelatorioAntigo.h"
#include "client/sales/PedidosConsulta.h"
#include "client/sales/PedidosDesc.h"
#include "client/sales/PedidosLocEntr.h"
#include "client/sales/PedidosPro.h"
#include "client/sales/PedidosRegras.h"
#include "client/sales/PedidosVerificarProduto.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_Pedidos.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QNMessageDlg;

namespace {

const QString PedidoEnviadoAlterado = u"Pedido já Enviado para a Empresa não pode ser Alterado !"_s;

QueryDataSet *consultaPedidos(QObject *dono, const char *nome)
{
    return named(new QueryDataSet(dono), nome);
}

void reabrirPedidos(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    dados.close();
    for (const auto &[nome, valor] : parametros)
        dados.paramByName(nome).setValue(valor);
    dados.open();
}

// Reopened only when a parameter changed: the lookups the form reads again
// at every post.
void abrirSeMudouPedidos(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    bool igual = dados.isActive();
    for (const auto &[nome, valor] : parametros)
        igual = igual && dados.paramByName(nome).value() == valor;
    if (!igual)
        reabrirPedidos(dados, parametros);
}

bool temLinhasPedidos(DataSet &dados)
{
    return dados.isActive() && !dados.isEmpty();
}

QString textoPedidos(DataSet &dados, QStringView campo)
{
    return temLinhasPedidos(dados) || dados.isEditing() ? dados.fieldByName(campo).asString() : QString();
}

double valorPedidos(DataSet &dados, QStringView campo)
{
    return temLinhasPedidos(dados) || dados.isEditing() ? dados.fieldByName(campo).asFloat() : 0;
}

const QString ChavePedido = u"CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND PEDIDO = :PPEDIDO AND TIPO = :PTIPO"_s;

} // namespace

TFPedidos::TFPedidos(const TScreenContext &context, TContextoPedidos contexto, TServicosPedidos servicos,
                     QWidget *parent)
    : TFPedidos(context, std::make_unique<FbTransaction>(context.attachment()), std::move(contexto),
                std::move(servicos), parent)
{
}

TFPedidos::TFPedidos(const TScreenContext &context, std::unique_ptr<FbTransaction> transacao, TContextoPedidos contexto,
                     TServicosPedidos servicos, QWidget *parent)
    : TFStandardTemplateForm(context.withTransaction(*transacao), parent)
    , m_ui(montarUi<Ui::TFPedidos>(*this))
    , TVDPedidos(consultaPedidos(this, "TVDPedidos"))
    , dsVDPedidos(named(new DataSource(TVDPedidos, this), "dsVDPedidos"))
    , TVDPedidosPro(consultaPedidos(this, "TVDPedidosPro"))
    , dsVDPedidosPro(named(new DataSource(TVDPedidosPro, this), "dsVDPedidosPro"))
    , TVDPedidosCor(consultaPedidos(this, "TVDPedidosCor"))
    , dsVDPedidosCor(named(new DataSource(TVDPedidosCor, this), "dsVDPedidosCor"))
    , TCoresPedido(consultaPedidos(this, "TVDPedidosCor1"))
    , TTBClientes(consultaPedidos(this, "TTBClientes"))
    , TTBClientesCont(consultaPedidos(this, "TTBClientesCont"))
    , TTBReprese(consultaPedidos(this, "TTBReprese"))
    , TTBTransEmp(consultaPedidos(this, "TTBTransEmp"))
    , dsTTBTransEmp(named(new DataSource(TTBTransEmp, this), "dsTTBTransEmp"))
    , TAliquotaDescICMS(consultaPedidos(this, "TAliquotaDescICMS"))
    , TTBCondPag(consultaPedidos(this, "TTBCondPag"))
    , dsTTBCondPag(named(new DataSource(TTBCondPag, this), "dsTTBCondPag"))
    , TTBRegioesCondPagCli(consultaPedidos(this, "TTBRegioesCondPagCli"))
    , TTBTipCobr(consultaPedidos(this, "TTBTipCobr"))
    , dsTTBTipCobr(named(new DataSource(TTBTipCobr, this), "dsTTBTipCobr"))
    , ProcuraPedido(consultaPedidos(this, "ProcuraPedido"))
    , TProduto(consultaPedidos(this, "TProduto"))
    , TCor(consultaPedidos(this, "TCor"))
    , TProdutoCor(consultaPedidos(this, "TProdutoCor"))
    , TTotais(consultaPedidos(this, "TTotais"))
    , TDuplicatas(consultaPedidos(this, "TDuplicatas"))
    , TChequesDev(consultaPedidos(this, "TChequesDev"))
    , actSalvarParaArquivo(
          addScreenAction("actSalvarParaArquivo", u"Salvar p/ arquivo"_s, &TFPedidos::actSalvarParaArquivoExecute))
    , actAdicionarProduto(
          addScreenAction("actAdicionarProduto", u"Adicionar produto"_s, &TFPedidos::actAdicionarProdutoExecute))
    , actEditarProduto(addScreenAction("actEditarProduto", u"Editar produto"_s, &TFPedidos::actEditarProdutoExecute))
    , actRemoverProduto(
          addScreenAction("actRemoverProduto", u"Remover produto"_s, &TFPedidos::actRemoverProdutoExecute))
    , actAplicarDescontoAcrescimo(addScreenAction("actAplicarDescontoAcrescimo", u"Desconto/acréscimo"_s,
                                                  &TFPedidos::actAplicarDescontoAcrescimoExecute))
    , actLocalizaPedido(addScreenAction("actLocalizaPedido", u"Localizar"_s, &TFPedidos::actLocalizaPedidoExecute))
    , actVerAssistencia(addScreenAction("actVerAssistencia", u"Ver assistência técnica"_s,
                                        [this] {
                                            if (m_servicos.VerAssistencia)
                                                m_servicos.VerAssistencia();
                                        }))
    , actLocalEntrega(addScreenAction("actLocalEntrega", u"Local de entrega"_s, &TFPedidos::actLocalEntregaExecute))
    , m_transacao(std::move(transacao))
    , m_principal(context)
    , m_contexto(std::move(contexto))
    , m_servicos(std::move(servicos))
    , barProdutos(
          addScreenBar("barProdutos", u"Produtos"_s, { actAdicionarProduto, actEditarProduto, actRemoverProduto }))
    , barPedido(addScreenBar("barPedido", u"Pedido"_s,
                             { actAplicarDescontoAcrescimo, actLocalizaPedido, actVerAssistencia, actLocalEntrega }))
{
    setObjectName(u"FPedidos"_s);
    setWindowTitle(u"Pedidos de Venda"_s);
    toolBarPrint->addAction(actSalvarParaArquivo);
    montarDados();
    montarRegrasDados();
    montarGrades();
    ligarControles();
    templateControl->setDataSource(dsVDPedidos);
    templateControl->setTransaction(m_transacao.get());
    // The lines and colours follow the order by hand (TVDPedidosAfterScroll):
    // no master link re-reads them at every change of the order's row.
}

TFPedidos::~TFPedidos()
{
    detachDataSets();
    // The datasets outlive the transaction they read in.
    for (QueryDataSet *dados : findChildren<QueryDataSet *>())
        dados->close();
}

// --- Data ----------------------------------------------------------------------

void TFPedidos::montarDados()
{
    for (QueryDataSet *dados : findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        dados->setTransaction(m_transacao.get());

    TVDPedidos->setSql(u"SELECT P.*, CI.CIDADE AS CIDADE_LOCENTR, CI.ESTADO AS UF_LOCENTR, "
                       "TC.DESCRICAO AS TIPOCOBRANCA, CP.SIGLA AS CONDPAGAMENTO, CP.TP_CONDICAO, "
                       "(SELECT FIRST 1 T.DESCRICAO FROM TBTRANSEMP T WHERE T.CODEMP = P.CODEMP "
                       "AND T.CODFIL = P.CODFIL AND T.CODTNS BETWEEN P.CODTNS AND P.CODTNS + 0.0099 "
                       "ORDER BY T.CODTNS) AS TRANSACAO, NF.NR_NOTAFISCAL, NF.CD_MODDOC_GOV, NF.SERIE "
                       "FROM VDPEDIDOS P LEFT JOIN TBCIDADES CI ON CI.CODCID = P.CODCID "
                       "LEFT JOIN TBTIPCOBR TC ON TC.CODEMP = P.CODEMP AND TC.TIPOCOB = P.TIPOCOB "
                       "LEFT JOIN TBCONDPAG CP ON CP.CODEMP = P.CODEMP AND CP.CODCPG = P.CODCPG "
                       "LEFT JOIN FTNFSAIDA NF ON NF.CODEMP = P.CODEMP AND NF.CODFIL = P.CODFIL "
                       "AND NF.NOTAFISC = P.NFS_IMPRESSA WHERE P."_s
                       + QString(ChavePedido).replace(u" AND "_s, u" AND P."_s));
    TVDPedidos->setUpdateTable(u"VDPEDIDOS"_s);
    TVDPedidos->setKeyFields(u"CODEMP;CODFIL;PEDIDO;TIPO"_s);

    TVDPedidosPro->setSql(u"SELECT I.*, PR.CODREF, PR.DESCRICAO, PR.PESOBRUTO AS PESBRU_PRODUTO, "
                          "PR.PESOLIQUIDO AS PESLIQ_PRODUTO, PR.CUBICO AS CUBICO_PRODUTO, "
                          "CAST(PR.CUBICO * I.QUANT AS NUMERIC(15,4)) AS CUBICO, PR.CODTIP, PR.CODFAM "
                          "FROM VDPEDIDOSPRO I LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = I.CODEMP "
                          "AND PR.CODPRO = I.CODPRO WHERE I."_s
                          + QString(ChavePedido).replace(u" AND "_s, u" AND I."_s) + u" ORDER BY PR.CODREF"_s);
    TVDPedidosPro->setUpdateTable(u"VDPEDIDOSPRO"_s);
    TVDPedidosPro->setKeyFields(u"CODEMP;CODFIL;CODPRO;PEDIDO;TIPO"_s);
    TVDPedidosPro->addCalculatedField({ u"NDESCONTO"_s, FieldType::Float });
    TVDPedidosPro->addCalculatedField({ u"CORES"_s, FieldType::String, 100 });
    TVDPedidosPro->addCalculatedField({ u"SELECTED"_s, FieldType::Boolean });
    TVDPedidosPro->addCallback(DataSetCallback::CalcFields, [this](DataSet &linha) {
        const std::optional<double> desconto = PedidosRegras::NDesconto(linha.fieldByName(u"PVENDA").asFloat(),
                                                                        linha.fieldByName(u"PRECO_ORIGINAL").asFloat());
        if (desconto)
            linha.fieldByName(u"NDESCONTO").setAsFloat(*desconto);
        linha.fieldByName(u"CORES").setAsString(m_cores.value(linha.fieldByName(u"CODPRO").asString()));
    });

    TVDPedidosCor->setSql(u"SELECT C.*, K.SIGLA FROM VDPEDIDOSCOR C LEFT JOIN TBCORES K ON K.CODEMP = C.CODEMP "
                          "AND K.COR = C.COR WHERE C."_s
                          + QString(ChavePedido).replace(u" AND "_s, u" AND C."_s)
                          + u" AND C.CODPRO = :PCODPRO ORDER BY C.COR"_s);
    TVDPedidosCor->setUpdateTable(u"VDPEDIDOSCOR"_s);
    TVDPedidosCor->setKeyFields(u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO;COR;COR2"_s);
    TCoresPedido->setSql(u"SELECT C.CODPRO, C.QUANT, SUBSTRING(K.SIGLA FROM 1 FOR 3) AS SIGLA FROM VDPEDIDOSCOR C "
                         "LEFT JOIN TBCORES K ON K.CODEMP = C.CODEMP AND K.COR = C.COR WHERE C."_s
                         + QString(ChavePedido).replace(u" AND "_s, u" AND C."_s) + u" ORDER BY C.CODPRO, C.COR"_s);

    TTBClientes->setSql(u"SELECT C.*, CI.CIDADE, CI.PAIS, CI.ESTADO, E.ICMSSAI_CONT, E.MASCARA_INSC "
                        "FROM TBCLIENTES C LEFT JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "
                        "LEFT JOIN TBESTADOS E ON E.PAIS = CI.PAIS AND E.ESTADO = CI.ESTADO "
                        "WHERE C.CODEMP = :PCODEMP AND C.CODCLI = :PCODCLI"_s);
    TTBClientesCont->setSql(u"SELECT NOME FROM TBCLIENTESCONT WHERE CODEMP = :PCODEMP AND CODCLI = :PCODCLI"_s);
    TTBReprese->setSql(u"SELECT RAZSOC, INICIOATV FROM TBREPRESE WHERE CODEMP = :PCODEMP AND CODREP = :PCODREP"_s);
    TTBTransEmp->setSql(u"SELECT CODTNS, DESCRICAO, VDIPI_BASESUBST FROM TBTRANSEMP "
                        "WHERE CODEMP = :PCODEMP AND CODFIL = :PCODFIL ORDER BY CODTNS"_s);
    TAliquotaDescICMS->setSql(u"SELECT VDDESCICMS_PERC, VDIPI_BASESUBST FROM TBTRANSEMP WHERE CODEMP = :PCODEMP "
                              "AND CODFIL = :PCODFIL AND CODTNS = :PCODTNS"_s);
    TTBCondPag->setSql(u"SELECT C.CODCPG, C.SIGLA, C.TP_CONDICAO FROM TBCONDPAG C JOIN TBREGIOESCONDPAG R "
                       "ON R.CODEMP = C.CODEMP AND R.CODCPG = C.CODCPG WHERE C.CODEMP = :PCODEMP "
                       "AND R.CODREG = :PCODREG ORDER BY C.SIGLA"_s);
    TTBRegioesCondPagCli->setSql(
        u"SELECT CODCPG FROM TBREGIOESCONDPAGCLI WHERE CODEMP = :PCODEMP AND CODREG = :PCODREG "
        "AND CODCPG = :PCODCPG AND CODCLI = :PCODCLI"_s);
    TTBTipCobr->setSql(u"SELECT T.TIPOCOB, T.DESCRICAO FROM TBTIPCOBR T JOIN TBREGIOESTIPCOBR R "
                       "ON R.CODEMP = T.CODEMP AND R.TIPOCOB = T.TIPOCOB WHERE T.CODEMP = :PCODEMP "
                       "AND R.CODREG = :PCODREG ORDER BY T.DESCRICAO"_s);
    ProcuraPedido->setSql(u"SELECT PEDIDO FROM VDPEDIDOS WHERE "_s + ChavePedido);
    TProduto->setSql(u"SELECT PESOBRUTO, PESOLIQUIDO FROM TBPRODUTOS WHERE CODEMP = :PCODEMP AND CODPRO = :PCODPRO"_s);
    TCor->setSql(u"SELECT FLINHA, DTLINHA, FESTOQUE, DTESTOQUE FROM TBCORES WHERE CODEMP = :PCODEMP AND COR = :PCOR"_s);
    TProdutoCor->setSql(
        u"SELECT COR FROM TBPRODUTOSCOR WHERE CODEMP = :PCODEMP AND CODPRO = :PCODPRO AND COR = :PCOR"_s);
    TTotais->setSql(u"SELECT I.TOT_PRODUTO, I.BASEIPI, I.VALORIPI, I.QUANT, I.PVENDA, I.PRECO_ORIGINAL, "
                    "S.CODPRO AS SUBST, S.ALIQUOTA, S.PERCPREVISTO FROM VDPEDIDOSPRO I "
                    "LEFT JOIN TBPRODUTOSICMSSUB S ON S.CODEMP = I.CODEMP AND S.PAIS = :PPAIS "
                    "AND S.ESTADO = :PESTADO AND S.CODPRO = I.CODPRO WHERE I."_s
                    + QString(ChavePedido).replace(u" AND "_s, u" AND I."_s));
    TDuplicatas->setSql(
        u"SELECT D.VALOR, D.NDIAS, D.DTVENC, D.DTBAIXA, D.CHEQUE_NUM FROM FTNFSAIDA N "
        "JOIN FTNFSAIDADUP D ON D.CODEMP = N.CODEMP AND D.CODFIL = N.CODFIL AND D.NOTAFISC = N.NOTAFISC "
        "WHERE N.CODEMP = :PCODEMP AND N.CODFIL = :PCODFIL AND N.CODCLI = :PCODCLI "
        "ORDER BY D.DTVENC DESC"_s);
    TChequesDev->setSql(u"SELECT H.VALOR, H.DTBAIXA, H.CHEQUE_NUM FROM CRCHEQUESDEV H JOIN TBCLIENTES C "
                        "ON C.CODEMP = H.CODEMP AND C.CODCLI = H.CODCLI WHERE H.CODEMP = :PCODEMP "
                        "AND H.CODFIL = :PCODFIL AND H.CODCLI = :PCODCLI ORDER BY H.CHEQUE DESC"_s);
    for (QueryDataSet *lista :
         { TTBClientes, TTBClientesCont, TTBReprese, TTBTransEmp, TAliquotaDescICMS, TTBCondPag, TTBRegioesCondPagCli,
           TTBTipCobr, ProcuraPedido, TProduto, TCor, TProdutoCor, TTotais, TDuplicatas, TChequesDev, TCoresPedido })
        lista->setReadOnly(true);
    // Read once from start to end.
    for (QueryDataSet *passagem : { TCoresPedido, TTotais, TDuplicatas, TChequesDev })
        passagem->setUniDirectional(true);
}

// The new rows' defaults and the checks before their posts.
void TFPedidos::montarRegrasDados()
{
    TVDPedidos->addCallback(DataSetCallback::NewRecord, [this](DataSet &pedido) {
        const QDateTime hoje(context().today(), QTime());
        pedido.fieldByName(u"CODEMP").setValue(m_contexto.codEmp);
        pedido.fieldByName(u"CODFIL").setValue(m_contexto.codFil);
        pedido.fieldByName(u"TIPO").setAsString(u"P"_s);
        for (QStringView data : { u"DTSISTEMA", u"DTEMISSAO", u"DTSAIDA" })
            pedido.fieldByName(data).setAsDateTime(hoje);
        pedido.fieldByName(u"SITUACAO").setAsString(u"BLOQUEADO"_s);
        pedido.fieldByName(u"ESTAGIO").setAsString(u"BLOQUEADO"_s);
        pedido.fieldByName(u"CODREG").setValue(m_contexto.codReg);
        pedido.fieldByName(u"CODREP").setValue(m_contexto.ultimoCodRep);
        pedido.fieldByName(u"DESCICMS").setAsFloat(0);
        pedido.fieldByName(u"DESCICMS_BC").setAsFloat(0);
        pedido.fieldByName(u"MODELO").setAsInteger(1);
        pedido.fieldByName(u"ENVIADO").setAsString(u"N"_s);
        pedido.fieldByName(u"COPIAR").setAsString(u"S"_s);
        pedido.fieldByName(u"CONFIRMADO").setAsString(u"S"_s);
        pedido.fieldByName(u"IDCOMP").setValue(m_contexto.idComp);
        pedido.fieldByName(u"BO_EXIGE_AGENDAMENTO_ENTREGA").setAsString(u"N"_s);
    });
    TVDPedidos->addCallback(DataSetCallback::BeforePost, [this](DataSet &) { TVDPedidosBeforePost(); });
    TVDPedidosPro->addCallback(DataSetCallback::NewRecord, [this](DataSet &linha) {
        for (QStringView chave : { u"CODEMP", u"CODFIL", u"PEDIDO", u"TIPO", u"CODTNS" })
            linha.fieldByName(chave).setValue(TVDPedidos->fieldByName(chave).value());
        for (QStringView zero : { u"PCOMISSAO", u"PDESCONTO", u"VDESCONTO", u"QUANT", u"DESCICMS_PERC" })
            linha.fieldByName(zero).setAsFloat(0);
        linha.fieldByName(u"COMISSAO_FIXA").setAsString(u"N"_s);
        linha.fieldByName(u"UNIDADE").setAsString(u"PC"_s);
        linha.fieldByName(u"COPIAR").setAsString(u"S"_s);
    });
    TVDPedidosPro->addCallback(DataSetCallback::BeforePost, [this](DataSet &) { TVDPedidosProBeforePost(); });
    TVDPedidosCor->addCallback(DataSetCallback::NewRecord, [this](DataSet &cor) {
        for (QStringView chave : { u"CODEMP", u"CODFIL", u"PEDIDO", u"TIPO", u"CODPRO" })
            cor.fieldByName(chave).setValue(TVDPedidosPro->fieldByName(chave).value());
        cor.fieldByName(u"MOTIVO").setAsString(u"VENDA"_s);
        cor.fieldByName(u"COR2").setAsInteger(0);
        cor.fieldByName(u"COPIAR").setAsString(u"S"_s);
    });
    TVDPedidosCor->addCallback(DataSetCallback::BeforePost, [this](DataSet &) { TVDPedidosCorBeforePost(); });
    // A sent order is read-only: its row, its lines and its colours.
    for (QueryDataSet *dados : { TVDPedidos, TVDPedidosPro, TVDPedidosCor }) {
        dados->addCallback(DataSetCallback::BeforeEdit, [this](DataSet &) { recusarEnviado(); });
        dados->addCallback(DataSetCallback::BeforeDelete, [this](DataSet &) { recusarEnviado(); });
    }
    for (QueryDataSet *dados : { TVDPedidosPro, TVDPedidosCor })
        dados->addCallback(DataSetCallback::BeforeInsert, [this](DataSet &) { recusarEnviado(); });

    connect(TVDPedidos, &DataSet::afterScroll, this, [this] { runShowingErrors([this] { TVDPedidosAfterScroll(); }); });
    connect(TVDPedidos, &DataSet::afterPost, this, [this] { runShowingErrors([this] { TVDPedidosAfterPost(); }); });
    connect(TVDPedidos, &DataSet::afterClose, this, [this] {
        TVDPedidosPro->close();
        TVDPedidosCor->close();
        TTBClientes->close();
    });
    connect(TVDPedidosPro, &DataSet::afterOpen, this, [this] {
        for (QStringView campo :
             { u"PVENDA", u"TOT_PRODUTO", u"TOT_LIQUIDO", u"BASEIPI", u"VALORIPI", u"PRECO_ORIGINAL", u"VDESCONTO" })
            TVDPedidosPro->fieldByName(campo).setDisplayFormat(MoneyFormat);
        TVDPedidosPro->fieldByName(u"NDESCONTO").setDisplayFormat(u"###0.00%"_s);
    });
    // The colours follow the current line: its rows, none for a new line.
    connect(TVDPedidosPro, &DataSet::afterScroll, this, [this] {
        if (!TVDPedidosPro->isEditing())
            runShowingErrors([this] { abrirCores(); });
    });
    connect(TVDPedidosPro, &DataSet::afterInsert, this, [this] { runShowingErrors([this] { abrirCores(); }); });
    connect(TVDPedidosPro, &DataSet::afterPost, this, [this] { runShowingErrors([this] { abrirCores(); }); });
    connect(TVDPedidos, &DataSet::afterOpen, this, [this] {
        if (TVDPedidos->isEmpty())
            runShowingErrors([this] { abrirLinhas(QVariant()); });
        for (QStringView campo : { u"VALORSUBST", u"VALORIPI", u"VDESCONTO", u"TOTAL_PRODS", u"VALOR_NOTA" })
            TVDPedidos->fieldByName(campo).setDisplayFormat(MoneyFormat);
    });
}

void TFPedidos::montarGrades()
{
    auto *linhas = m_ui->grdProdutos;
    linhas->setDataSource(dsVDPedidosPro);
    linhas->setKeyFieldNames(u"CODPRO"_s);
    linhas->CreateColumns({ { u"CODREF"_s, u"Código"_s, 60 },
                            { u"DESCRICAO"_s, u"Descrição"_s, 200 },
                            { u"CODTNS"_s, u"Transação"_s, 60 },
                            { u"QUANT"_s, u"Quantidade"_s, 70 },
                            { u"UNIDADE"_s, u"Un"_s, 30 },
                            { u"PVENDA"_s, u"Preço venda"_s, 80 },
                            { u"TOT_PRODUTO"_s, u"Total produto"_s, 80 },
                            { u"TOT_LIQUIDO"_s, u"Total líquido"_s, 80 },
                            { u"ALIQIPI"_s, u"Alíquota IPI"_s, 60 },
                            { u"BASEIPI"_s, u"Base IPI"_s, 80 },
                            { u"VALORIPI"_s, u"Valor IPI"_s, 70 },
                            { u"PESO_BRUTO"_s, u"Peso bruto Kg"_s, 70 },
                            { u"PESO_LIQUIDO"_s, u"Peso líquido Kg"_s, 70 },
                            { u"CUBICO"_s, u"Cúbico"_s, 60 },
                            { u"PRECO_ORIGINAL"_s, u"Preço original"_s, 80 },
                            { u"NDESCONTO"_s, u"% desconto"_s, 60 },
                            { u"VDESCONTO"_s, u"Valor desconto"_s, 70 } });
    linhas->setEditingEnabled(false);
    linhas->setAllowSelectRecords(false);
    m_ui->grdCores->setDataSource(dsVDPedidosCor);
    m_ui->grdCores->CreateColumns({ { u"QUANT"_s, u"Quantidade"_s, 70 }, { u"SIGLA"_s, u"Derivação"_s, 80 } });
    m_ui->grdCores->setEditingEnabled(false);
    m_ui->grdCores->setAllowSelectRecords(false);
    m_ui->spProdutos->setStretchFactor(0, 4);
    m_ui->spProdutos->setStretchFactor(1, 1);
}

void TFPedidos::ligarControles()
{
    m_consulta = new TPedidosConsulta(context(), *this, m_ui->tsConsulta);
    m_ui->lyConsulta->addWidget(m_consulta);
    connect(m_consulta, &TPedidosConsulta::retornar, this,
            [this](qint64 pedido) { runShowingErrors([this, pedido] { retornarConsulta(pedido); }); });
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
    TQNDataBinding::BindChildren(*m_ui->tsPedido, dsVDPedidos);
    m_ui->dbCodTNS->setLookupSource(dsTTBTransEmp);
    m_ui->dbCodTNS->setLookupField(u"CODTNS"_s);
    m_ui->dbCodTNS->setLookupDisplay(u"DESCRICAO;CODTNS"_s);
    m_ui->dbCodCpg->setLookupSource(dsTTBCondPag);
    m_ui->dbCodCpg->setLookupField(u"CODCPG"_s);
    m_ui->dbCodCpg->setLookupDisplay(u"SIGLA;CODCPG"_s);
    m_ui->dbTipoCob->setLookupSource(dsTTBTipCobr);
    m_ui->dbTipoCob->setLookupField(u"TIPOCOB"_s);
    m_ui->dbTipoCob->setLookupDisplay(u"DESCRICAO;TIPOCOB"_s);
    m_ui->edPedido->setValidator(new QRegularExpressionValidator(QRegularExpression(u"-?[0-9]{0,15}"_s), this));

    connect(m_ui->edPedido, &TQNEdit::exited, this, [this] { runShowingErrors([this] { edPedidoExit(); }); });
    connect(m_ui->dbCodCli, &TQNEdit::exited, this, [this] { runShowingErrors([this] { dbCodCliExit(); }); });
    connect(m_ui->btnCodCli, &QToolButton::clicked, this, [this] { runShowingErrors([this] { btnCodCliClick(); }); });
    connect(m_ui->pcProdutos, &QTabWidget::currentChanged, this,
            [this] { runShowingErrors([this] { postarCabecalho(); }); });
    connect(m_ui->dbConfirmado, &QCheckBox::clicked, this, [this](bool marcado) {
        runShowingErrors([this, marcado] {
            if (!TVDPedidos->isEditing())
                actEditExecute();
            if (TVDPedidos->isEditing())
                TVDPedidos->fieldByName(u"CONFIRMADO").setAsString(marcado ? u"S"_s : u"N"_s);
            mostrarConfirmado();
        });
    });
    connect(m_ui->dbAgendamento, &QCheckBox::clicked, this, [this](bool marcado) {
        runShowingErrors([this, marcado] {
            if (!TVDPedidos->isEditing())
                actEditExecute();
            if (TVDPedidos->isEditing())
                TVDPedidos->fieldByName(u"BO_EXIGE_AGENDAMENTO_ENTREGA").setAsString(marcado ? u"S"_s : u"N"_s);
        });
    });
    // edPedido is read-only while anything of the order is being edited.
    for (DataSource *fonte : { dsVDPedidos, dsVDPedidosPro, dsVDPedidosCor })
        connect(fonte, &DataSource::stateChange, this, [this] {
            m_ui->edPedido->setReadOnly(TVDPedidos->isEditing() || TVDPedidosPro->isEditing()
                                        || TVDPedidosCor->isEditing());
        });
    for (QWidget *vigiado : { static_cast<QWidget *>(m_ui->grdProdutos), static_cast<QWidget *>(m_ui->grdCores),
                              static_cast<QWidget *>(m_ui->dbCodCli), static_cast<QWidget *>(m_ui->dbNomeContato),
                              static_cast<QWidget *>(m_ui->dbCodTNS), static_cast<QWidget *>(m_ui->dbCodCpg),
                              static_cast<QWidget *>(m_ui->dbTipoCob) })
        vigiado->installEventFilter(this);
}

// --- IPedidoEdicao -------------------------------------------------------------

void TFPedidos::Salvar_Transacao()
{
    m_transacao->executeImmediate(u"SAVEPOINT PONTO1;"_s);
}

void TFPedidos::Voltar_Transacao()
{
    m_transacao->executeImmediate(u"ROLLBACK TO PONTO1;"_s);
}

DataSet &TFPedidos::Pedido()
{
    return *TVDPedidos;
}

DataSet &TFPedidos::Linhas()
{
    return *TVDPedidosPro;
}

DataSet &TFPedidos::Cores()
{
    return *TVDPedidosCor;
}

DataSet &TFPedidos::Cliente()
{
    return *TTBClientes;
}

void TFPedidos::CalcularProduto()
{
    DataSet &linha = *TVDPedidosPro;
    reabrirPedidos(*TProduto,
                   { { u"PCODEMP"_s, linha.fieldByName(u"CODEMP").value() },
                     { u"PCODPRO"_s, linha.fieldByName(u"CODPRO").value() } });
    PedidosRegras::TLinhaEntrada entrada;
    entrada.QUANT = linha.fieldByName(u"QUANT").asFloat();
    entrada.PVENDA = linha.fieldByName(u"PVENDA").asFloat();
    entrada.ALIQIPI = linha.fieldByName(u"ALIQIPI").asFloat();
    entrada.BASEIPI = linha.fieldByName(u"BASEIPI").asFloat();
    entrada.PESLIQ_PRODUTO = valorPedidos(*TProduto, u"PESOLIQUIDO");
    entrada.PESBRU_PRODUTO = valorPedidos(*TProduto, u"PESOBRUTO");
    const PedidosRegras::TLinhaValores valores = PedidosRegras::CalcularProduto(entrada);
    linha.fieldByName(u"TOT_PRODUTO").setAsFloat(valores.TOT_PRODUTO);
    linha.fieldByName(u"BASEIPI").setAsFloat(valores.BASEIPI);
    linha.fieldByName(u"VALORIPI").setAsFloat(valores.VALORIPI);
    linha.fieldByName(u"TOT_LIQUIDO").setAsFloat(valores.TOT_LIQUIDO);
    linha.fieldByName(u"PESO_LIQUIDO").setAsFloat(valores.PESO_LIQUIDO);
    linha.fieldByName(u"PESO_BRUTO").setAsFloat(valores.PESO_BRUTO);
}

void TFPedidos::CalcularTotais()
{
    abrirSeMudouPedidos(*TAliquotaDescICMS,
                        { { u"PCODEMP"_s, m_contexto.codEmp },
                          { u"PCODFIL"_s, m_contexto.codFil },
                          { u"PCODTNS"_s, TVDPedidos->fieldByName(u"CODTNS").value() } });
    reabrirPedidos(*TTotais,
                   { { u"PCODEMP"_s, m_contexto.codEmp },
                     { u"PCODFIL"_s, m_contexto.codFil },
                     { u"PPEDIDO"_s, TVDPedidos->fieldByName(u"PEDIDO").value() },
                     { u"PTIPO"_s, u"P"_s },
                     { u"PPAIS"_s, textoPedidos(*TTBClientes, u"PAIS") },
                     { u"PESTADO"_s, textoPedidos(*TTBClientes, u"ESTADO") } });
    QList<PedidosRegras::TLinhaTotal> linhas;
    const auto campo = [this](QStringView nome) -> const Field & { return TTotais->fieldByName(nome); };
    const Field &totProduto = campo(u"TOT_PRODUTO"), &baseIpi = campo(u"BASEIPI"), &valorIpi = campo(u"VALORIPI"),
                &quant = campo(u"QUANT"), &pVenda = campo(u"PVENDA"), &precoOriginal = campo(u"PRECO_ORIGINAL"),
                &subst = campo(u"SUBST"), &aliquota = campo(u"ALIQUOTA"), &percPrevisto = campo(u"PERCPREVISTO");
    for (; !TTotais->eof(); TTotais->next()) {
        PedidosRegras::TLinhaTotal linha;
        linha.TOT_PRODUTO = totProduto.asFloat();
        linha.BASEIPI = baseIpi.asFloat();
        linha.VALORIPI = valorIpi.asFloat();
        linha.QUANT = quant.asFloat();
        linha.PVENDA = pVenda.asFloat();
        linha.PRECO_ORIGINAL = precoOriginal.asFloat();
        linha.temSubstituicao = !subst.isNull();
        linha.ALIQUOTA = aliquota.asFloat();
        linha.PERCPREVISTO = percPrevisto.asFloat();
        linhas += linha;
    }
    TTotais->close();
    const PedidosRegras::TTotaisPedido totais
        = PedidosRegras::CalcularTotais(linhas, valorPedidos(*TTBClientes, u"ICMSSAI_CONT"),
                                        textoPedidos(*TAliquotaDescICMS, u"VDIPI_BASESUBST") == u"S");
    if (!TVDPedidos->isEditing())
        TVDPedidos->edit();
    TVDPedidos->fieldByName(u"BASEIPI").setAsFloat(totais.BASEIPI);
    TVDPedidos->fieldByName(u"TOTAL_PRODS").setAsFloat(totais.TOTAL_PRODS);
    TVDPedidos->fieldByName(u"VDESCONTO").setAsFloat(totais.VDESCONTO);
    TVDPedidos->fieldByName(u"VALORIPI").setAsFloat(totais.VALORIPI);
    TVDPedidos->fieldByName(u"VALOR_NOTA").setAsFloat(totais.VALOR_NOTA);
    TVDPedidos->fieldByName(u"VALORSUBST").setAsFloat(totais.VALORSUBST);
    TVDPedidos->post();
}

// --- Checks --------------------------------------------------------------------

void TFPedidos::recusarEnviado()
{
    if (textoPedidos(*TVDPedidos, u"ENVIADO") == u"S" && TVDPedidos->state() != DataSetState::Insert)
        throw Exception(PedidoEnviadoAlterado);
}

void TFPedidos::focar(QWidget *controle)
{
    if (controle && controle->isEnabled())
        controle->setFocus();
}

void TFPedidos::avisar(const QString &texto)
{
    context().Mensagem(texto, mtWarning);
}

void TFPedidos::TVDPedidosBeforePost()
{
    DataSet &pedido = *TVDPedidos;
    for (QStringView campo : { u"BASEIPI", u"VALORIPI" })
        if (pedido.fieldByName(campo).isNull())
            pedido.fieldByName(campo).setAsFloat(0);
    if (pedido.state() == DataSetState::Edit)
        pedido.fieldByName(u"COPIAR").setAsString(u"S"_s);
    abrirSeMudouPedidos(*TAliquotaDescICMS,
                        { { u"PCODEMP"_s, m_contexto.codEmp },
                          { u"PCODFIL"_s, m_contexto.codFil },
                          { u"PCODTNS"_s, pedido.fieldByName(u"CODTNS").value() } });
    pedido.fieldByName(u"DESCICMS_PERC")
        .setValue(temLinhasPedidos(*TAliquotaDescICMS) ? TAliquotaDescICMS->fieldByName(u"VDDESCICMS_PERC").value()
                                                       : QVariant());
    pedido.fieldByName(u"CGC").setValue(textoPedidos(*TTBClientes, u"CGC"));

    const struct
    {
        QStringView campo;
        QString rotulo;
        QWidget *controle;
    } obrigatorios[] = {
        { u"CODCLI", u"Código do Cliente"_s, m_ui->dbCodCli },
        { u"CODTNS", u"Transação"_s, m_ui->dbCodTNS },
        { u"DTPEDIDO", u"Data do Pedido"_s, m_ui->dbDtPedido },
        { u"DTSISTEMA", u"Data do Sistema"_s, m_ui->dbDtSistema },
        { u"DTEMISSAO", u"Data de Emissão"_s, m_ui->dbDtEmissao },
        { u"CODCPG", u"Cond. de Pagamento"_s, m_ui->dbCodCpg },
        { u"TIPOCOB", u"Tipo de Cobrança"_s, m_ui->dbTipoCob },
    };
    for (const auto &obrigatorio : obrigatorios) {
        if (PedidosRegras::CampoVazio(pedido.fieldByName(obrigatorio.campo).asString())) {
            focar(obrigatorio.controle);
            throw Exception(obrigatorio.rotulo + u" deve ser preenchido !"_s);
        }
    }
    if (!PedidosRegras::DataPedidoValida(pedido.fieldByName(u"DTPEDIDO").asDateTime().date(),
                                         pedido.fieldByName(u"DTSISTEMA").asDateTime().date())) {
        focar(m_ui->dbDtPedido);
        throw Exception(u"DATA do PEDIDO dever ser menor ou igual a DATA do SISTEMA e não pode ser Inferior a 15 dias "
                        "da DATA DO SISTEMA."_s);
    }
    reabrirPedidos(*TTBRegioesCondPagCli,
                   { { u"PCODEMP"_s, m_contexto.codEmp },
                     { u"PCODREG"_s, m_contexto.codReg },
                     { u"PCODCPG"_s, pedido.fieldByName(u"CODCPG").value() },
                     { u"PCODCLI"_s, pedido.fieldByName(u"CODCLI").value() } });
    if (!TTBRegioesCondPagCli->isEmpty()) {
        focar(m_ui->dbCodCpg);
        throw Exception(u"Condição de Pagamento Inválida para o Cliente !"_s);
    }
}

void TFPedidos::TVDPedidosProBeforePost()
{
    DataSet &linha = *TVDPedidosPro;
    for (QStringView campo : { u"BASEIPI", u"VALORIPI" })
        if (linha.fieldByName(campo).isNull())
            linha.fieldByName(campo).setAsFloat(0);
    linha.fieldByName(u"CODTNS").setValue(TVDPedidos->fieldByName(u"CODTNS").value());
    if (linha.state() == DataSetState::Edit) {
        linha.fieldByName(u"DESCICMS_PERC").setValue(TVDPedidos->fieldByName(u"DESCICMS_PERC").value());
        linha.fieldByName(u"COPIAR").setAsString(u"S"_s);
    }
    if (!m_dialogo)
        return;
    m_dialogo->CalcPrecoVenda();
    if (linha.fieldByName(u"QUANT").asFloat() < 0) {
        m_dialogo->focarReferencia();
        throw Exception(u"Quantidade não pode ser negativa !"_s);
    }
    if (linha.fieldByName(u"PVENDA").asFloat() == 0) {
        m_dialogo->focarPreco();
        throw Exception(u"Preço de Venda deve ser Informado !"_s);
    }
}

void TFPedidos::TVDPedidosCorBeforePost()
{
    DataSet &cor = *TVDPedidosCor;
    if (cor.state() == DataSetState::Edit)
        cor.fieldByName(u"COPIAR").setAsString(u"S"_s);
    reabrirPedidos(
        *TCor,
        { { u"PCODEMP"_s, cor.fieldByName(u"CODEMP").value() }, { u"PCOR"_s, cor.fieldByName(u"COR").value() } });
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    if (textoPedidos(*TCor, u"FLINHA") == u"S")
        throw Exception(u"Cor fora de linha a partir de "_s
                        + local.toString(TCor->fieldByName(u"DTLINHA").asDateTime().date(), u"dd/MM/yyyy"_s));
    if (textoPedidos(*TCor, u"FESTOQUE") == u"S")
        throw Exception(u"Cor fora de estoque a partir de "_s
                        + local.toString(TCor->fieldByName(u"DTESTOQUE").asDateTime().date(), u"dd/MM/yyyy"_s));
    reabrirPedidos(*TProdutoCor,
                   { { u"PCODEMP"_s, m_contexto.codEmp },
                     { u"PCODPRO"_s, TVDPedidosPro->fieldByName(u"CODPRO").value() },
                     { u"PCOR"_s, cor.fieldByName(u"COR").value() } });
    if (TProdutoCor->isEmpty())
        throw Exception(u"Produto não produzido na Cor selecionada !"_s);
}

// --- Loading -------------------------------------------------------------------

void TFPedidos::FormCreate()
{
    TFStandardTemplateForm::FormCreate();
    reabrirPedidos(*TTBCondPag, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODREG"_s, m_contexto.codReg } });
    reabrirPedidos(*TTBTipCobr, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODREG"_s, m_contexto.codReg } });
    reabrirPedidos(*TTBTransEmp, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODFIL"_s, m_contexto.codFil } });
    reabrirPedido(QVariant());
    m_ui->pcPedidos->setCurrentWidget(m_ui->tsPedido);
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
}

void TFPedidos::FormActivate()
{
    TFStandardTemplateForm::FormActivate();
    ShowToolBar(barProdutos);
    ShowToolBar(barPedido);
    // Wide screens fit the lines to the grid, each column as wide as its caption at least.
    if (screen() && screen()->geometry().width() > 1350)
        m_ui->grdProdutos->setColumnAutoWidth(true);
    m_ui->edPedido->setFocus();
}

void TFPedidos::reabrirPedido(const QVariant &pedido)
{
    reabrirPedidos(*TVDPedidos,
                   { { u"PCODEMP"_s, m_contexto.codEmp },
                     { u"PCODFIL"_s, m_contexto.codFil },
                     { u"PPEDIDO"_s, pedido },
                     { u"PTIPO"_s, pedido.isNull() ? QVariant() : QVariant(u"P"_s) } });
}

void TFPedidos::TVDPedidosAfterScroll()
{
    const bool temPedido = temLinhasPedidos(*TVDPedidos);
    const QVariant pedido = temPedido ? TVDPedidos->fieldByName(u"PEDIDO").value() : QVariant();
    if (temPedido)
        lerCliente(TVDPedidos->fieldByName(u"CODCLI").asLargeInt());
    else
        TTBClientes->close();
    abrirSeMudouPedidos(*TTBReprese,
                        { { u"PCODEMP"_s, m_contexto.codEmp },
                          { u"PCODREP"_s, temPedido ? TVDPedidos->fieldByName(u"CODREP").value() : 0 } });
    lerCores();
    abrirLinhas(pedido);
    mostrarCliente();
    mostrarConfirmado();
}

void TFPedidos::TVDPedidosAfterPost()
{
    TVDPedidos->paramByName(u"PPEDIDO").setValue(TVDPedidos->fieldByName(u"PEDIDO").value());
    TVDPedidos->paramByName(u"PTIPO").setValue(TVDPedidos->fieldByName(u"TIPO").value());
    m_ui->edPedido->setText(TVDPedidos->fieldByName(u"PEDIDO").asString());
    abrirSeMudouPedidos(
        *TTBReprese,
        { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODREP"_s, TVDPedidos->fieldByName(u"CODREP").value() } });
    // A new order's lines are read by its number once it has one.
    if (!TVDPedidosPro->isEditing()
        && TVDPedidosPro->paramByName(u"PPEDIDO").value() != TVDPedidos->fieldByName(u"PEDIDO").value())
        abrirLinhas(TVDPedidos->fieldByName(u"PEDIDO").value());
    mostrarCliente();
}

void TFPedidos::abrirLinhas(const QVariant &pedido)
{
    reabrirPedidos(*TVDPedidosPro,
                   { { u"PCODEMP"_s, m_contexto.codEmp },
                     { u"PCODFIL"_s, m_contexto.codFil },
                     { u"PPEDIDO"_s, pedido },
                     { u"PTIPO"_s, u"P"_s } });
    if (TVDPedidosPro->isEmpty())
        abrirCores();
}

void TFPedidos::abrirCores()
{
    if (TVDPedidosCor->isEditing())
        return;
    const bool linha = TVDPedidosPro->isActive() && (TVDPedidosPro->isEditing() || !TVDPedidosPro->isEmpty());
    reabrirPedidos(*TVDPedidosCor,
                   { { u"PCODEMP"_s, m_contexto.codEmp },
                     { u"PCODFIL"_s, m_contexto.codFil },
                     { u"PPEDIDO"_s, TVDPedidosPro->paramByName(u"PPEDIDO").value() },
                     { u"PTIPO"_s, u"P"_s },
                     { u"PCODPRO"_s, linha ? TVDPedidosPro->fieldByName(u"CODPRO").value() : QVariant() } });
}

// The colour text of every line of the order, read once per load.
void TFPedidos::lerCores()
{
    m_cores.clear();
    if (!temLinhasPedidos(*TVDPedidos))
        return;
    reabrirPedidos(*TCoresPedido,
                   { { u"PCODEMP"_s, m_contexto.codEmp },
                     { u"PCODFIL"_s, m_contexto.codFil },
                     { u"PPEDIDO"_s, TVDPedidos->fieldByName(u"PEDIDO").value() },
                     { u"PTIPO"_s, u"P"_s } });
    QHash<QString, QList<PedidosRegras::TCorLinha>> porLinha;
    const Field &codPro = TCoresPedido->fieldByName(u"CODPRO");
    const Field &quant = TCoresPedido->fieldByName(u"QUANT");
    const Field &sigla = TCoresPedido->fieldByName(u"SIGLA");
    for (; !TCoresPedido->eof(); TCoresPedido->next())
        porLinha[codPro.asString()].append({ quant.asFloat(), sigla.asString() });
    TCoresPedido->close();
    for (auto linha = porLinha.cbegin(); linha != porLinha.cend(); ++linha)
        m_cores.insert(linha.key(), PedidosRegras::TextoCores(linha.value()));
}

bool TFPedidos::lerCliente(qint64 codCli)
{
    reabrirPedidos(*TTBClientes, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, codCli } });
    return !TTBClientes->isEmpty();
}

void TFPedidos::mostrarCliente()
{
    DataSet &c = *TTBClientes;
    const QString tipo = textoPedidos(c, u"TIPOCLI");
    const bool fisica = tipo == u"FISICA" || tipo == u"FISICA/INSCR";
    m_ui->edRazSoc->setText(textoPedidos(c, u"RAZSOC"));
    m_ui->edCgcCpf->setText(textoPedidos(c, fisica ? u"CPF" : u"CGC"));
    m_ui->edInscRg->setText(textoPedidos(c, tipo == u"FISICA" ? u"RG" : u"INSCEST"));
    m_ui->edTipoCli->setText(tipo);
    m_ui->edTipoCli->setStyleSheet(tipo == u"CONSUMIDOR FINAL" ? u"color: white; background: red;"_s : QString());
    m_ui->edSuframa->setText(textoPedidos(c, u"SUFRAMA"));
    m_ui->edEndereco->setText(textoPedidos(c, u"ENDERECO"));
    m_ui->edNrEndereco->setText(textoPedidos(c, u"NR_ENDERECO"));
    m_ui->edBairro->setText(textoPedidos(c, u"BAIRRO"));
    m_ui->edCidade->setText(textoPedidos(c, u"CIDADE"));
    m_ui->edEstado->setText(textoPedidos(c, u"ESTADO"));
    m_ui->edCep->setText(textoPedidos(c, u"CEP"));
    QStringList fones{ textoPedidos(c, u"FONE1"), textoPedidos(c, u"FONE2") };
    fones.removeAll(QString());
    m_ui->edFones->setText(fones.join(u" / "_s));
    m_ui->edFax->setText(textoPedidos(c, u"FAX"));
    m_ui->edRepresentante->setText(textoPedidos(*TTBReprese, u"RAZSOC"));
    const QDateTime inicio
        = temLinhasPedidos(*TTBReprese) ? TTBReprese->fieldByName(u"INICIOATV").asDateTime() : QDateTime();
    m_ui->edInicioAtv->setText(inicio.isValid() ? inicio.toString(u"dd/MM/yyyy"_s) : QString());
    m_ui->edTransacao->setText(textoPedidos(*TVDPedidos, u"TRANSACAO"));
    m_ui->dbAgendamento->setChecked(textoPedidos(*TVDPedidos, u"BO_EXIGE_AGENDAMENTO_ENTREGA") == u"S");
}

void TFPedidos::mostrarConfirmado()
{
    const bool confirmado = textoPedidos(*TVDPedidos, u"CONFIRMADO") == u"S";
    m_ui->dbConfirmado->setChecked(confirmado);
    m_ui->dbConfirmado->setText(confirmado ? u"CONFIRMADO"_s : u"EM ABERTO"_s);
    m_ui->dbConfirmado->setStyleSheet(confirmado ? u"color: green; font-weight: bold;"_s
                                                 : u"color: red; font-weight: bold;"_s);
    m_ui->dbConfirmado->setEnabled(temLinhasPedidos(*TVDPedidos) && textoPedidos(*TVDPedidos, u"ENVIADO") == u"N");
}

bool TFPedidos::pedidoCarregado() const
{
    return TVDPedidos->isActive() && (!TVDPedidos->isEmpty() || TVDPedidos->state() == DataSetState::Insert);
}

bool TFPedidos::pedidoEnviado() const
{
    return textoPedidos(*TVDPedidos, u"ENVIADO") == u"S";
}

qint64 TFPedidos::numeroPedido() const
{
    return m_ui->edPedido->text().toLongLong();
}

void TFPedidos::edPedidoExit()
{
    const qint64 numero = numeroPedido();
    if (numero == 0) {
        m_ui->edPedido->setText(textoPedidos(*TVDPedidos, u"PEDIDO"));
        return;
    }
    if (TVDPedidos->state() == DataSetState::Insert) {
        reabrirPedidos(*ProcuraPedido,
                       { { u"PCODEMP"_s, m_contexto.codEmp },
                         { u"PCODFIL"_s, m_contexto.codFil },
                         { u"PPEDIDO"_s, numero },
                         { u"PTIPO"_s, u"P"_s } });
        const bool existe = !ProcuraPedido->isEmpty();
        ProcuraPedido->close();
        if (existe) {
            avisar(u"Pedido já Cadastrado !"_s);
            m_ui->edPedido->setFocus();
            return;
        }
        TVDPedidos->paramByName(u"PPEDIDO").setValue(numero);
        TVDPedidos->paramByName(u"PTIPO").setValue(u"P"_s);
        TVDPedidos->fieldByName(u"PEDIDO").setAsLargeInt(numero);
        return;
    }
    if (TVDPedidos->isEditing())
        return;
    reabrirPedido(numero);
    if (TVDPedidos->isEmpty()) {
        avisar(u"Pedido não encontrado !"_s);
        m_ui->edPedido->setFocus();
        return;
    }
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
    templateControl->EnableActions();
    if (!rules().EditPending() && !pedidoEnviado())
        VerificarProdutos();
}

void TFPedidos::VerificarProdutos()
{
    TFPedidosVerificarProduto::Verificar(m_principal, *this, this);
}

// --- Dialogs and pages of the order ------------------------------------------------

void TFPedidos::actAplicarDescontoAcrescimoExecute()
{
    if (!temLinhasPedidos(*TVDPedidosPro))
        return;
    TFPedidosDesc::Executar(context(), *this, this);
    templateControlEnableActions();
}

void TFPedidos::actLocalEntregaExecute()
{
    TFPedidosLocEntr dialogo(m_principal, *this, this);
    dialogo.exec();
}

void TFPedidos::actLocalizaPedidoExecute()
{
    m_ui->pcPedidos->setCurrentWidget(m_ui->tsConsulta);
    m_consulta->Localizar();
}

void TFPedidos::actPrintExecute()
{
    PedidoRelatorioAntigo::Imprimir(context(), *this, this);
}

void TFPedidos::actSalvarParaArquivoExecute()
{
    if (TVDPedidos->isActive() && !actSave->isEnabled())
        PedidoRelatorioAntigo::SalvarParaArquivo(context(), *this, this);
}

// "Retorna" on the search page: the chosen order loaded on the page "Pedido".
void TFPedidos::retornarConsulta(qint64 pedido)
{
    m_ui->edPedido->setText(QString::number(pedido));
    m_ui->pcPedidos->setCurrentWidget(m_ui->tsPedido);
    edPedidoExit();
}

// --- Customer ------------------------------------------------------------------

void TFPedidos::dbCodCliExit()
{
    DataSet &pedido = *TVDPedidos;
    if (!pedido.isActive())
        return;
    const bool editando = pedido.isEditing();
    const qint64 codCli = textoPedidos(pedido, u"CODCLI").toLongLong();
    if (editando) {
        if (codCli != xCodCli)
            TTBClientes->close();
        if (!lerCliente(codCli)) {
            avisar(u"Cliente não Cadastrado !"_s);
            m_ui->dbCodCli->setFocus();
            return;
        }
        reabrirPedidos(*TTBClientesCont, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, codCli } });
        if (TTBClientesCont->isEmpty()) {
            avisar(u"Para cadastrar um pedido é necessário que o cliente "_s + textoPedidos(*TTBClientes, u"RAZSOC")
                   + u" possua um contato cadastrado"_s);
            m_ui->edPedido->setFocus();
            return;
        }
    }
    if (codCli != 0) {
        if (!lerCliente(codCli)) {
            avisar(u"Cliente não Cadastrado !"_s);
            m_ui->dbCodCli->setFocus();
            return;
        }
        DataSet &cliente = *TTBClientes;
        if (cliente.fieldByName(u"CODREG").asLargeInt() != m_contexto.codReg) {
            avisar(u"Cliente não pertence a Região Selecionada !"_s);
            m_ui->dbCodCli->setFocus();
            return;
        }
        if (cliente.fieldByName(u"SITUACAO").asString() == u"I")
            avisar(u"ATENÇÃO! Cliente INATIVO !"_s);
        const QString suframa = cliente.fieldByName(u"SUFRAMA").asString().trimmed();
        const QDateTime validade = cliente.fieldByName(u"VALID_SUFRAMA").asDateTime();
        if (!suframa.isEmpty() && (!validade.isValid() || context().now() > validade)) {
            if (editando)
                pedido.fieldByName(u"CODCLI").clear();
            avisar(u"Pedido não pode ser cadastrado pois a validade do Suframa do Cliente está vencida. Favor "
                   "contatar o Cliente para verificar o Cadastro !"_s);
            m_ui->dbCodCli->setFocus();
            return;
        }
        if (!cliente.fieldByName(u"ALERTA_PLUVAN").asString().trimmed().isEmpty() && m_servicos.AlertaCliente)
            m_servicos.AlertaCliente(*TTBClientes, this);
        if (editando && codCli != xCodCli
            && (cliente.fieldByName(u"CODTNS").asFloat() > 0 || cliente.fieldByName(u"CODTNS_SUFRAMA").asFloat() > 0)
            && !suframa.isEmpty() && validade.isValid() && validade.date() < context().today())
            avisar(u"ATENÇÃO: SUFRAMA DO CLIENTE VENCIDO !"_s);
        if (editando || pedido.fieldByName(u"TIPOCOB").isNull())
            if (pedido.isEditing())
                pedido.fieldByName(u"TIPOCOB").setValue(cliente.fieldByName(u"TIPOCOB").value());
        mostrarCliente();
    }
    VerificaDividasCliente();
    xCodCli = codCli;
}

void TFPedidos::VerificaDividasCliente()
{
    const QVariant codCli = textoPedidos(*TVDPedidos, u"CODCLI").toLongLong();
    const std::initializer_list<std::pair<QString, QVariant>> chave{ { u"PCODEMP"_s, m_contexto.codEmp },
                                                                     { u"PCODFIL"_s, m_contexto.codFil },
                                                                     { u"PCODCLI"_s, codCli } };
    reabrirPedidos(*TDuplicatas, chave);
    QList<PedidosRegras::TParcela> parcelas;
    for (; !TDuplicatas->eof(); TDuplicatas->next())
        parcelas.append({ TDuplicatas->fieldByName(u"VALOR").asFloat(), TDuplicatas->fieldByName(u"NDIAS").asFloat(),
                          TDuplicatas->fieldByName(u"DTVENC").asDateTime().date(),
                          !TDuplicatas->fieldByName(u"DTBAIXA").isNull(),
                          TDuplicatas->fieldByName(u"CHEQUE_NUM").asString() });
    TDuplicatas->close();
    reabrirPedidos(*TChequesDev, chave);
    QList<PedidosRegras::TChequeDevolvido> cheques;
    for (; !TChequesDev->eof(); TChequesDev->next())
        cheques.append({ TChequesDev->fieldByName(u"VALOR").asFloat(), !TChequesDev->fieldByName(u"DTBAIXA").isNull(),
                         TChequesDev->fieldByName(u"CHEQUE_NUM").asString() });
    TChequesDev->close();
    const double dup = PedidosRegras::SomaDuplicatasVencidas(parcelas, context().today());
    const double cheq = PedidosRegras::SomaChequesDevolvidos(cheques);
    if ((dup != 0 || cheq != 0) && m_servicos.ClientesDivida)
        m_servicos.ClientesDivida(codCli.toLongLong(), dup, cheq, this);
}

void TFPedidos::btnCodCliClick()
{
    if (pedidoEnviado()) {
        avisar(PedidoEnviadoAlterado);
        return;
    }
    if (!pedidoCarregado() || !m_servicos.ConsultarCliente)
        return;
    const std::optional<qint64> escolhido = m_servicos.ConsultarCliente(this);
    if (!escolhido)
        return;
    if (!TVDPedidos->isEditing())
        actEditExecute();
    if (!TVDPedidos->isEditing())
        return;
    TVDPedidos->fieldByName(u"CODCLI").setAsLargeInt(*escolhido);
    m_ui->dbCodCli->setFocus();
}

// --- Actions -------------------------------------------------------------------

void TFPedidos::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    const bool salvando = actSave->isEnabled();
    const bool carregado = temLinhasPedidos(*TVDPedidos) && TVDPedidos->state() != DataSetState::Insert;
    const bool linhas = temLinhasPedidos(*TVDPedidosPro);
    actEdit->setEnabled(!salvando && carregado);
    actRemove->setEnabled(!salvando && carregado);
    actAdicionarProduto->setEnabled(salvando);
    actEditarProduto->setEnabled(salvando && linhas);
    actRemoverProduto->setEnabled(salvando && linhas);
    actPrint->setEnabled(!salvando && carregado);
    actSalvarParaArquivo->setEnabled(!salvando && carregado);
    actAplicarDescontoAcrescimo->setEnabled(salvando && linhas);
    actLocalizaPedido->setEnabled(!salvando);
    actLocalEntrega->setEnabled(salvando && carregado);
    actVerAssistencia->setEnabled(!salvando && carregado);
}

void TFPedidos::actAddExecute()
{
    if (TVDPedidos->isEditing())
        return;
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
    reabrirPedido(QVariant());
    TFStandardTemplateForm::actAddExecute();
    xCodCli = 0;
    abrirSeMudouPedidos(*TTBReprese,
                        { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODREP"_s, m_contexto.ultimoCodRep } });
    mostrarCliente();
    mostrarConfirmado();
    m_ui->edPedido->setText(QString::number(PedidosRegras::NumeroProposto(context().now())));
    m_ui->edPedido->setReadOnly(false);
    m_ui->edPedido->setFocus();
    m_ui->edPedido->selectAll();
}

void TFPedidos::actEditExecute()
{
    if (!pedidoCarregado())
        return;
    TFStandardTemplateForm::actEditExecute();
}

void TFPedidos::actSaveExecute()
{
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    if (!context().Confirm(u"Gravar os Dados ?"_s, mbNo))
        return;
    try {
        // A control still focused (F9) holds what the checks below must read.
        if (TVDPedidos->isEditing())
            TVDPedidos->updateRecord();
        if (temLinhasPedidos(*TVDPedidosPro) == false) {
            avisar(u"Informe os Produtos do Pedido !"_s);
            return;
        }
        if (m_contexto.vlrMinPed > TVDPedidos->fieldByName(u"TOTAL_PRODS").asNumeric()) {
            avisar(u"Valor Mínimo do Pedido deve ser de "_s
                   + FormatFloat(u"###,##0.00", m_contexto.vlrMinPed.toDouble()) + u" !"_s);
            return;
        }
        if (!InscricaoEstadual::ValidarInscricaoEstadual(textoPedidos(*TTBClientes, u"INSCEST"),
                                                         textoPedidos(*TTBClientes, u"ESTADO"))) {
            avisar(u"Inscrição estadual inválida para o estado do cliente. Favor contatar o cliente para confirmar "
                   "inscrição estadual !"_s);
            return;
        }
        const QString protocolo = textoPedidos(*TVDPedidos, u"NR_PROTOCOLO").trimmed();
        if (!protocolo.isEmpty() && !PedidosRegras::VerificaProtocolo(protocolo)) {
            avisar(u"O número do protocolo de autorização é inválido "_s);
            return;
        }
        if (textoPedidos(*TVDPedidos, u"NOME_CONTATO").trimmed().isEmpty()) {
            avisar(u"Para gravar o Pedido é necessário informar o nome do contato do cliente"_s);
            focar(m_ui->dbNomeContato);
            return;
        }
        if (valorPedidos(*TVDPedidos, u"CODTNS") == 0) {
            avisar(u"Para gravar o Pedido é necessário informar a modalidade do negócio"_s);
            focar(m_ui->dbCodTNS);
            return;
        }
        if (TVDPedidos->isEditing())
            TVDPedidos->post();
        CalcularTotais();
        m_transacao->commitRetaining();
    } catch (const Exception &erro) {
        avisar(erro.message());
        return;
    }
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    if (m_servicos.AlterouPedidos)
        m_servicos.AlterouPedidos();
    templateControl->EnableActions();
    m_ui->edPedido->setReadOnly(false);
    m_ui->edPedido->setFocus();
    if (actAdd->isEnabled())
        VerificarProdutos();
}

void TFPedidos::actCancelExecute()
{
    if (!pedidoCarregado() || !actSave->isEnabled())
        return;
    if (!context().Confirm(u"Cancelar as alterações no Pedido ?"_s, mbYes))
        return;
    m_ui->edPedido->clear();
    for (QueryDataSet *dados : { TVDPedidosCor, TVDPedidosPro, TVDPedidos })
        if (dados->isEditing())
            dados->cancel();
    m_transacao->rollbackRetaining();
    reabrirPedido(QVariant());
    actSave->setEnabled(false);
    actCancel->setEnabled(false);
    templateControl->EnableActions();
    m_ui->edPedido->setReadOnly(false);
    m_ui->edPedido->setFocus();
}

void TFPedidos::actRemoveExecute()
{
    if (TVDPedidos->isEditing() || !temLinhasPedidos(*TVDPedidos))
        return;
    if (pedidoEnviado()) {
        avisar(u"Pedido já enviado para a empresa não pode ser excluído !"_s);
        return;
    }
    m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
    if (!context().Confirm(u"Excluir o Pedido ?"_s, mbNo))
        return;
    try {
        TVDPedidosPro->first();
        while (!TVDPedidosPro->isEmpty()) {
            while (!TVDPedidosCor->isEmpty())
                TVDPedidosCor->deleteRecord();
            TVDPedidosPro->deleteRecord();
            emit TVDPedidosPro->afterScroll(TVDPedidosPro);
        }
        TVDPedidos->deleteRecord();
        m_transacao->commitRetaining();
    } catch (const Exception &erro) {
        avisar(erro.message());
        m_transacao->rollbackRetaining();
        reabrirPedido(QVariant());
        return;
    }
    if (m_servicos.AlterouPedidos)
        m_servicos.AlterouPedidos();
    m_ui->edPedido->clear();
    reabrirPedido(QVariant());
    templateControl->EnableActions();
}

// --- Lines ---------------------------------------------------------------------

// Entering the grids or the other tab posts a pending order header.
void TFPedidos::postarCabecalho()
{
    if (TVDPedidos->isEditing())
        TVDPedidos->post();
}

int TFPedidos::executarProdutos(TFPedidosPro &dialogo)
{
    return m_servicos.ExecutarProdutos ? m_servicos.ExecutarProdutos(dialogo) : dialogo.exec();
}

void TFPedidos::actAdicionarProdutoExecute()
{
    postarCabecalho();
    if (TVDPedidos->state() == DataSetState::Insert || !temLinhasPedidos(*TVDPedidos))
        return;
    recusarEnviado();
    if (PedidosRegras::LimiteProdutosAtingido(TVDPedidosPro->recordCount())) {
        avisar(u"Número máximo de Produtos atingido !"_s);
        return;
    }
    adicionarProdutos();
}

void TFPedidos::adicionarProdutos()
{
    TFPedidosPro dialogo(*this, m_principal, this);
    dialogo.setWindowTitle(dialogo.windowTitle() + u" - Incluindo"_s);
    const QScopedValueRollback aberto(m_dialogo, &dialogo);
    Salvar_Transacao();
    TVDPedidosPro->append();
    int gravadas = TVDPedidosPro->recordCount() - 1;
    for (;;) {
        const int resultado = executarProdutos(dialogo);
        if (resultado != QDialog::Accepted) {
            for (QueryDataSet *dados : { TVDPedidosCor, TVDPedidosPro })
                if (dados->isEditing())
                    dados->cancel();
            break;
        }
        if (TVDPedidosPro->isEditing())
            continue;
        ++gravadas;
        Salvar_Transacao();
        TVDPedidosPro->append();
        dialogo.NovaLinha();
        if (PedidosRegras::LimiteProdutosAtingido(gravadas)) {
            avisar(u"Número máximo de Produtos atingido !"_s);
            TVDPedidosPro->cancel();
            break;
        }
    }
    CalcularTotais();
    lerCores();
    TVDPedidosPro->refresh();
    emit TVDPedidosPro->afterScroll(TVDPedidosPro);
    templateControl->EnableActions();
    m_ui->grdProdutos->setFocus();
}

void TFPedidos::actEditarProdutoExecute()
{
    postarCabecalho();
    if (TVDPedidos->state() == DataSetState::Insert || !temLinhasPedidos(*TVDPedidosPro))
        return;
    if (TVDPedidosPro->fieldByName(u"CODPRO").isNull())
        return;
    recusarEnviado();
    editarProduto();
}

void TFPedidos::editarProduto()
{
    TFPedidosPro dialogo(*this, m_principal, this);
    dialogo.setWindowTitle(dialogo.windowTitle() + u" - Alterando"_s);
    const QScopedValueRollback aberto(m_dialogo, &dialogo);
    dialogo.MostrarLinha();
    Salvar_Transacao();
    TVDPedidosPro->edit();
    if (executarProdutos(dialogo) == QDialog::Accepted) {
        CalcularTotais();
        lerCores();
        TVDPedidosPro->refresh();
        TVDPedidosPro->next();
    } else {
        for (QueryDataSet *dados : { TVDPedidosCor, TVDPedidosPro })
            if (dados->isEditing())
                dados->cancel();
    }
    templateControl->EnableActions();
    m_ui->grdProdutos->setFocus();
}

void TFPedidos::actRemoverProdutoExecute()
{
    postarCabecalho();
    if (!temLinhasPedidos(*TVDPedidosPro))
        return;
    recusarEnviado();
    if (!context().Confirm(u"Excluir o Produto do Pedido ?"_s, mbNo))
        return;
    try {
        Salvar_Transacao();
        while (!TVDPedidosCor->isEmpty())
            TVDPedidosCor->deleteRecord();
        TVDPedidosPro->deleteRecord();
        CalcularTotais();
    } catch (const Exception &erro) {
        avisar(erro.message());
        Voltar_Transacao();
        TVDPedidosPro->refresh();
    }
    lerCores();
    emit TVDPedidosPro->afterScroll(TVDPedidosPro);
    templateControl->EnableActions();
}

// The customer's contacts as the list of "Nome Contato"; the typed name stays.
void TFPedidos::preencherContatos()
{
    reabrirPedidos(
        *TTBClientesCont,
        { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, TVDPedidos->fieldByName(u"CODCLI").asLargeInt() } });
    QStringList nomes;
    for (TTBClientesCont->first(); !TTBClientesCont->eof(); TTBClientesCont->next())
        nomes += TTBClientesCont->fieldByName(u"NOME").asString();
    TQNDBComboBox *contato = m_ui->dbNomeContato;
    QStringList atuais;
    for (int i = 0; i < contato->count(); ++i)
        atuais += contato->itemText(i);
    if (nomes == atuais)
        return;
    // Refilling changes the text on the way; the field keeps what it holds.
    const QString atual = contato->currentText();
    const QSignalBlocker bloqueio(contato);
    contato->clear();
    contato->addItems(nomes);
    contato->setEditText(atual);
}

// --- Keys ----------------------------------------------------------------------

bool TFPedidos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_ui->grdProdutos || watched == m_ui->grdCores)
            runShowingErrors([this] { postarCabecalho(); });
        else if (watched == m_ui->dbCodCli)
            xCodCli = textoPedidos(*TVDPedidos, u"CODCLI").toLongLong();
        else if (watched == m_ui->dbNomeContato && temLinhasPedidos(*TVDPedidos)
                 && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // Not when the list's own popup closes: its pick is still to be applied.
            runShowingErrors([this] { preencherContatos(); });
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (watched == m_ui->grdProdutos) {
            QAction *acao = nullptr;
            if (tecla->key() == Qt::Key_Plus)
                acao = actAdicionarProduto;
            else if (tecla->key() == Qt::Key_Minus)
                acao = actRemoverProduto;
            else if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
                acao = temLinhasPedidos(*TVDPedidosPro) ? actEditarProduto : actAdicionarProduto;
            if (acao) {
                if (acao->isEnabled())
                    acao->trigger();
                return true;
            }
        } else if (watched == m_ui->dbCodCli && tecla->key() == Qt::Key_F5) {
            runShowingErrors([this] { btnCodCliClick(); });
            return true;
        }
    }
    return TFStandardTemplateForm::eventFilter(watched, event);
}

void TFPedidos::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F6) {
        m_ui->pcPedidos->setCurrentWidget(m_ui->tsPedido);
        m_ui->pcProdutos->setCurrentWidget(m_ui->tsProdutos);
        m_ui->grdProdutos->setFocus();
        return;
    }
    TFStandardTemplateForm::keyPressEvent(event);
}
