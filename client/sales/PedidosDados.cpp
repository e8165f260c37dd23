/*
 * Keeps the data of one sales order: its row, its product lines and the colours of a line, in
 * editable datasets that share a single transaction with the read-only lookups. Scrolling to an
 * order loads its customer, representative, colour texts and lines, and scrolling the lines loads
 * the colours of the current one. Callbacks fill new rows and refuse bad posts by throwing, while
 * failures in signal handlers come out through the erro signal. Line work sits on a savepoint
 * inside the transaction; Salvar commits and Cancelar rolls back, both keeping the transaction
 * open. The arithmetic is left to PedidosRegras.
 */
#include "client/sales/PedidosDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/PedidosRegras.h"
#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/InscricaoEstadual.h"
#include "qn/utils/QNNamed.h"

#include <QLocale>

using namespace Qt::StringLiterals;
using TelasLeitura::novaConsulta;

namespace {

// Reopened only when a parameter changed: the lookups the form reads again
// at every post.
void abrirSeMudouPedidos(QueryDataSet &dados, std::initializer_list<std::pair<QString, QVariant>> parametros)
{
    // A closed dataset counts as changed, so the first call opens it. With equal parameters the
    // rows already read are kept, and a change made to the table in the meantime is not seen.
    bool igual = dados.isActive();
    for (const auto &[nome, valor] : parametros)
        igual = igual && dados.paramByName(nome).value() == valor;
    if (!igual)
        reabrir(dados, parametros);
}

// The queries with a table alias write it before the first column and replace " AND " to put it
// before the others: "WHERE P." gives P.CODEMP, P.CODFIL and so on. The terms must therefore stay
// joined by exactly " AND ", with no such text inside a term.
const QString ChavePedido = u"CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND PEDIDO = :PPEDIDO AND TIPO = :PTIPO"_s;

} // namespace

// The savepoint is built on the transaction, so the transaction must exist first. The datasets are
// made with this object as owner, and montarDados and the destructor find them as its direct
// children instead of by a list of names.
TPedidosDados::TPedidosDados(const TDataContext &principal, TContextoPedidos contexto, QObject *parent)
    : QObject(parent)
    , m_principal(principal)
    , m_contexto(std::move(contexto))
    , m_transacao(std::make_unique<FbTransaction>(principal.attachment()))
    , m_ponto1(*m_transacao, u"PONTO1"_s)
    , m_TVDPedidos(novaConsulta(this, "TVDPedidos"))
    , m_dsVDPedidos(named(new DataSource(m_TVDPedidos, this), "dsVDPedidos"))
    , m_TVDPedidosPro(novaConsulta(this, "TVDPedidosPro"))
    , m_dsVDPedidosPro(named(new DataSource(m_TVDPedidosPro, this), "dsVDPedidosPro"))
    , m_TVDPedidosCor(novaConsulta(this, "TVDPedidosCor"))
    , m_dsVDPedidosCor(named(new DataSource(m_TVDPedidosCor, this), "dsVDPedidosCor"))
    , m_TCoresPedido(novaConsulta(this, "TVDPedidosCor1"))
    , m_TTBClientes(novaConsulta(this, "TTBClientes"))
    , m_TTBClientesCont(novaConsulta(this, "TTBClientesCont"))
    , m_TTBReprese(novaConsulta(this, "TTBReprese"))
    , m_TTBTransEmp(novaConsulta(this, "TTBTransEmp"))
    , m_dsTTBTransEmp(named(new DataSource(m_TTBTransEmp, this), "dsTTBTransEmp"))
    , m_TAliquotaDescICMS(novaConsulta(this, "TAliquotaDescICMS"))
    , m_TTBCondPag(novaConsulta(this, "TTBCondPag"))
    , m_dsTTBCondPag(named(new DataSource(m_TTBCondPag, this), "dsTTBCondPag"))
    , m_TTBRegioesCondPagCli(novaConsulta(this, "TTBRegioesCondPagCli"))
    , m_TTBTipCobr(novaConsulta(this, "TTBTipCobr"))
    , m_dsTTBTipCobr(named(new DataSource(m_TTBTipCobr, this), "dsTTBTipCobr"))
    , m_ProcuraPedido(novaConsulta(this, "ProcuraPedido"))
    , m_TProduto(novaConsulta(this, "TProduto"))
    , m_TCor(novaConsulta(this, "TCor"))
    , m_TProdutoCor(novaConsulta(this, "TProdutoCor"))
    , m_TTotais(novaConsulta(this, "TTotais"))
    , m_TDuplicatas(novaConsulta(this, "TDuplicatas"))
    , m_TChequesDev(novaConsulta(this, "TChequesDev"))
{
    montarDados();
    montarRegrasDados();
    // The lines and colours follow the order by hand (TVDPedidosAfterScroll):
    // no master link re-reads them at every change of the order's row.
}

// Members go before the QObject base deletes its children, so the transaction would be gone while
// the datasets still exist. They are closed here, while it is still alive.
TPedidosDados::~TPedidosDados()
{
    // The datasets outlive the transaction they read in.
    for (QueryDataSet *dados : findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Closing sends signals, and the handlers would close or reopen other datasets during the
        // teardown. The connections to this object are cut before the close.
        disconnect(dados, nullptr, this, nullptr);
        dados->close();
    }
}

QDate TPedidosDados::hoje() const
{
    return m_principal.today();
}

void TPedidosDados::avisandoErro(const std::function<void()> &passo)
{
    // Used around the signal handlers, because Qt does not support an exception leaving a slot.
    // Whoever caused the signal, for instance by a post, sees no exception and has to listen to
    // erro. Other exception types pass through.
    try {
        passo();
    } catch (const Exception &falha) {
        emit erro(falha);
    }
}

// --- Data ----------------------------------------------------------------------

void TPedidosDados::montarDados()
{
    // A dataset added later as a direct child gets the transaction here without further code.
    // Reading in the same transaction lets the lookups and totals see rows posted but not yet
    // committed.
    for (QueryDataSet *dados : findChildren<QueryDataSet *>(QString(), Qt::FindDirectChildrenOnly))
        dados->setTransaction(m_transacao.get());

    // The left joins keep the order visible when its city, charge type, condition or invoice is
    // not found. The transaction's name comes from the lowest code in a small range: for CODTNS
    // 5.12 the codes from 5.12 to 5.1299 are searched.
    m_TVDPedidos->setSql(u"SELECT P.*, CI.CIDADE AS CIDADE_LOCENTR, CI.ESTADO AS UF_LOCENTR, "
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
    // Posts go to this table alone; the columns joined from the other tables are for display.
    m_TVDPedidos->setUpdateTable(u"VDPEDIDOS"_s);
    m_TVDPedidos->setKeyFields(u"CODEMP;CODFIL;PEDIDO;TIPO"_s);

    // CUBICO is the product's volume times the quantity, kept to four decimals: 0.0125 with a
    // QUANT of 10 gives 0.1250.
    m_TVDPedidosPro->setSql(u"SELECT I.*, PR.CODREF, PR.DESCRICAO, PR.PESOBRUTO AS PESBRU_PRODUTO, "
                            "PR.PESOLIQUIDO AS PESLIQ_PRODUTO, PR.CUBICO AS CUBICO_PRODUTO, "
                            "CAST(PR.CUBICO * I.QUANT AS NUMERIC(15,4)) AS CUBICO, PR.CODTIP, PR.CODFAM "
                            "FROM VDPEDIDOSPRO I LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = I.CODEMP "
                            "AND PR.CODPRO = I.CODPRO WHERE I."_s
                            + QString(ChavePedido).replace(u" AND "_s, u" AND I."_s) + u" ORDER BY PR.CODREF"_s);
    m_TVDPedidosPro->setUpdateTable(u"VDPEDIDOSPRO"_s);
    m_TVDPedidosPro->setKeyFields(u"CODEMP;CODFIL;CODPRO;PEDIDO;TIPO"_s);
    m_TVDPedidosPro->addCalculatedField({ u"NDESCONTO"_s, FieldType::Float });
    m_TVDPedidosPro->addCalculatedField({ u"CORES"_s, FieldType::String, 100 });
    m_TVDPedidosPro->addCalculatedField({ u"SELECTED"_s, FieldType::Boolean });
    // Runs for each line shown, so it works from values in memory and makes no query. NDESCONTO
    // stays unset when the rule gives no value.
    m_TVDPedidosPro->addCallback(DataSetCallback::CalcFields, [this](DataSet &linha) {
        const std::optional<double> desconto = PedidosRegras::NDesconto(linha.fieldByName(u"PVENDA").asFloat(),
                                                                        linha.fieldByName(u"PRECO_ORIGINAL").asFloat());
        if (desconto)
            linha.fieldByName(u"NDESCONTO").setAsFloat(*desconto);
        // The hash must be filled before the lines are opened, which is why lerCores runs ahead of
        // abrirLinhas. Both sides use CODPRO as text for the key. A product without colours gets
        // an empty text.
        linha.fieldByName(u"CORES").setAsString(m_cores.value(linha.fieldByName(u"CODPRO").asString()));
    });

    m_TVDPedidosCor->setSql(u"SELECT C.*, K.SIGLA FROM VDPEDIDOSCOR C LEFT JOIN TBCORES K ON K.CODEMP = C.CODEMP "
                            "AND K.COR = C.COR WHERE C."_s
                            + QString(ChavePedido).replace(u" AND "_s, u" AND C."_s)
                            + u" AND C.CODPRO = :PCODPRO ORDER BY C.COR"_s);
    m_TVDPedidosCor->setUpdateTable(u"VDPEDIDOSCOR"_s);
    // COR2 is part of the key, so a new colour row needs a value in it; the NewRecord callback
    // puts 0.
    m_TVDPedidosCor->setKeyFields(u"CODEMP;CODFIL;PEDIDO;TIPO;CODPRO;COR;COR2"_s);
    // Reads the colours of the whole order in one pass, where TVDPedidosCor holds those of a
    // single line. The order by CODPRO and COR fixes the sequence of the colours inside each text.
    m_TCoresPedido->setSql(u"SELECT C.CODPRO, C.QUANT, SUBSTRING(K.SIGLA FROM 1 FOR 3) AS SIGLA FROM VDPEDIDOSCOR C "
                           "LEFT JOIN TBCORES K ON K.CODEMP = C.CODEMP AND K.COR = C.COR WHERE C."_s
                           + QString(ChavePedido).replace(u" AND "_s, u" AND C."_s) + u" ORDER BY C.CODPRO, C.COR"_s);

    // Brings the state's data along with the customer: CalcularTotais takes ICMSSAI_CONT, PAIS and
    // ESTADO from this row, and VerificarGravacao takes INSCEST and ESTADO.
    m_TTBClientes->setSql(u"SELECT C.*, CI.CIDADE, CI.PAIS, CI.ESTADO, E.ICMSSAI_CONT, E.MASCARA_INSC "
                          "FROM TBCLIENTES C LEFT JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "
                          "LEFT JOIN TBESTADOS E ON E.PAIS = CI.PAIS AND E.ESTADO = CI.ESTADO "
                          "WHERE C.CODEMP = :PCODEMP AND C.CODCLI = :PCODCLI"_s);
    m_TTBClientesCont->setSql(u"SELECT NOME FROM TBCLIENTESCONT WHERE CODEMP = :PCODEMP AND CODCLI = :PCODCLI"_s);
    m_TTBReprese->setSql(u"SELECT RAZSOC, INICIOATV FROM TBREPRESE WHERE CODEMP = :PCODEMP AND CODREP = :PCODREP"_s);
    m_TTBTransEmp->setSql(u"SELECT CODTNS, DESCRICAO, VDIPI_BASESUBST FROM TBTRANSEMP "
                          "WHERE CODEMP = :PCODEMP AND CODFIL = :PCODFIL ORDER BY CODTNS"_s);
    m_TAliquotaDescICMS->setSql(u"SELECT VDDESCICMS_PERC, VDIPI_BASESUBST FROM TBTRANSEMP WHERE CODEMP = :PCODEMP "
                                "AND CODFIL = :PCODFIL AND CODTNS = :PCODTNS"_s);
    // The inner join limits the list to the conditions allowed in the region. The charge types
    // below are limited in the same way.
    m_TTBCondPag->setSql(u"SELECT C.CODCPG, C.SIGLA, C.TP_CONDICAO FROM TBCONDPAG C JOIN TBREGIOESCONDPAG R "
                         "ON R.CODEMP = C.CODEMP AND R.CODCPG = C.CODCPG WHERE C.CODEMP = :PCODEMP "
                         "AND R.CODREG = :PCODREG ORDER BY C.SIGLA"_s);
    // This table works as a list of exclusions: a row found here makes TVDPedidosBeforePost refuse
    // the condition for that customer.
    m_TTBRegioesCondPagCli->setSql(
        u"SELECT CODCPG FROM TBREGIOESCONDPAGCLI WHERE CODEMP = :PCODEMP AND CODREG = :PCODREG "
        "AND CODCPG = :PCODCPG AND CODCLI = :PCODCLI"_s);
    m_TTBTipCobr->setSql(u"SELECT T.TIPOCOB, T.DESCRICAO FROM TBTIPCOBR T JOIN TBREGIOESTIPCOBR R "
                         "ON R.CODEMP = T.CODEMP AND R.TIPOCOB = T.TIPOCOB WHERE T.CODEMP = :PCODEMP "
                         "AND R.CODREG = :PCODREG ORDER BY T.DESCRICAO"_s);
    m_ProcuraPedido->setSql(u"SELECT PEDIDO FROM VDPEDIDOS WHERE "_s + ChavePedido);
    m_TProduto->setSql(
        u"SELECT PESOBRUTO, PESOLIQUIDO FROM TBPRODUTOS WHERE CODEMP = :PCODEMP AND CODPRO = :PCODPRO"_s);
    m_TCor->setSql(
        u"SELECT FLINHA, DTLINHA, FESTOQUE, DTESTOQUE FROM TBCORES WHERE CODEMP = :PCODEMP AND COR = :PCOR"_s);
    m_TProdutoCor->setSql(
        u"SELECT COR FROM TBPRODUTOSCOR WHERE CODEMP = :PCODEMP AND CODPRO = :PCODPRO AND COR = :PCOR"_s);
    // The left join keeps lines whose product has no tax substitution in the customer's state,
    // since they still count in the totals. SUBST comes back null for them, and that is how
    // CalcularTotais tells them apart.
    m_TTotais->setSql(u"SELECT I.TOT_PRODUTO, I.BASEIPI, I.VALORIPI, I.QUANT, I.PVENDA, I.PRECO_ORIGINAL, "
                      "S.CODPRO AS SUBST, S.ALIQUOTA, S.PERCPREVISTO FROM VDPEDIDOSPRO I "
                      "LEFT JOIN TBPRODUTOSICMSSUB S ON S.CODEMP = I.CODEMP AND S.PAIS = :PPAIS "
                      "AND S.ESTADO = :PESTADO AND S.CODPRO = I.CODPRO WHERE I."_s
                      + QString(ChavePedido).replace(u" AND "_s, u" AND I."_s));
    m_TDuplicatas->setSql(
        u"SELECT D.VALOR, D.NDIAS, D.DTVENC, D.DTBAIXA, D.CHEQUE_NUM FROM FTNFSAIDA N "
        "JOIN FTNFSAIDADUP D ON D.CODEMP = N.CODEMP AND D.CODFIL = N.CODFIL AND D.NOTAFISC = N.NOTAFISC "
        "WHERE N.CODEMP = :PCODEMP AND N.CODFIL = :PCODFIL AND N.CODCLI = :PCODCLI "
        "ORDER BY D.DTVENC DESC"_s);
    m_TChequesDev->setSql(u"SELECT H.VALOR, H.DTBAIXA, H.CHEQUE_NUM FROM CRCHEQUESDEV H JOIN TBCLIENTES C "
                          "ON C.CODEMP = H.CODEMP AND C.CODCLI = H.CODCLI WHERE H.CODEMP = :PCODEMP "
                          "AND H.CODFIL = :PCODFIL AND H.CODCLI = :PCODCLI ORDER BY H.CHEQUE DESC"_s);
    // None of these is written to, so an edit by mistake is refused instead of reaching the table.
    for (QueryDataSet *lista : { m_TTBClientes, m_TTBClientesCont, m_TTBReprese, m_TTBTransEmp, m_TAliquotaDescICMS,
                                 m_TTBCondPag, m_TTBRegioesCondPagCli, m_TTBTipCobr, m_ProcuraPedido, m_TProduto,
                                 m_TCor, m_TProdutoCor, m_TTotais, m_TDuplicatas, m_TChequesDev, m_TCoresPedido })
        lista->setReadOnly(true);
    // Read once from start to end.
    for (QueryDataSet *passagem : { m_TCoresPedido, m_TTotais, m_TDuplicatas, m_TChequesDev })
        passagem->setUniDirectional(true);
}

// The new rows' defaults and the checks before their posts.
void TPedidosDados::montarRegrasDados()
{
    // PEDIDO is left empty here and is filled by NumerarNovoPedido.
    m_TVDPedidos->addCallback(DataSetCallback::NewRecord, [this](DataSet &pedido) {
        // A valid date with a null time becomes midnight, so the three dates start without a time
        // of day.
        const QDateTime hoje(this->hoje(), QTime());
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
    // The callback is not wrapped in avisandoErro: its exception has to reach the code that called
    // post, or the row would be written in spite of the failed check.
    m_TVDPedidos->addCallback(DataSetCallback::BeforePost, [this](DataSet &) { TVDPedidosBeforePost(); });
    m_TVDPedidosPro->addCallback(DataSetCallback::NewRecord, [this](DataSet &linha) {
        // The key comes from the current order row, so the order must be loaded and numbered
        // before a line is appended.
        for (QStringView chave : { u"CODEMP", u"CODFIL", u"PEDIDO", u"TIPO", u"CODTNS" })
            linha.fieldByName(chave).setValue(m_TVDPedidos->fieldByName(chave).value());
        for (QStringView zero : { u"PCOMISSAO", u"PDESCONTO", u"VDESCONTO", u"QUANT", u"DESCICMS_PERC" })
            linha.fieldByName(zero).setAsFloat(0);
        linha.fieldByName(u"COMISSAO_FIXA").setAsString(u"N"_s);
        linha.fieldByName(u"UNIDADE").setAsString(u"PC"_s);
        linha.fieldByName(u"COPIAR").setAsString(u"S"_s);
    });
    m_TVDPedidosPro->addCallback(DataSetCallback::BeforePost, [this](DataSet &) { TVDPedidosProBeforePost(); });
    m_TVDPedidosCor->addCallback(DataSetCallback::NewRecord, [this](DataSet &cor) {
        // CODPRO is copied from the current line at the moment the colour is inserted. The line
        // needs its product before that.
        for (QStringView chave : { u"CODEMP", u"CODFIL", u"PEDIDO", u"TIPO", u"CODPRO" })
            cor.fieldByName(chave).setValue(m_TVDPedidosPro->fieldByName(chave).value());
        cor.fieldByName(u"MOTIVO").setAsString(u"VENDA"_s);
        cor.fieldByName(u"COR2").setAsInteger(0);
        cor.fieldByName(u"COPIAR").setAsString(u"S"_s);
    });
    m_TVDPedidosCor->addCallback(DataSetCallback::BeforePost, [this](DataSet &) { TVDPedidosCorBeforePost(); });
    // A sent order is read-only: its row, its lines and its colours.
    for (QueryDataSet *dados : { m_TVDPedidos, m_TVDPedidosPro, m_TVDPedidosCor }) {
        // The refusal hangs on the datasets themselves, so grids, dialogs and the methods below
        // meet the same rule. CalcularTotais is included, since it edits the order's row.
        dados->addCallback(DataSetCallback::BeforeEdit, [this](DataSet &) { RecusarEnviado(); });
        dados->addCallback(DataSetCallback::BeforeDelete, [this](DataSet &) { RecusarEnviado(); });
    }
    // The order's own dataset is left out on purpose of the insert check: a new order can be
    // started while a sent one is on screen.
    for (QueryDataSet *dados : { m_TVDPedidosPro, m_TVDPedidosCor })
        dados->addCallback(DataSetCallback::BeforeInsert, [this](DataSet &) { RecusarEnviado(); });

    connect(m_TVDPedidos, &DataSet::afterScroll, this, [this] { avisandoErro([this] { TVDPedidosAfterScroll(); }); });
    connect(m_TVDPedidos, &DataSet::afterPost, this, [this] { avisandoErro([this] { TVDPedidosAfterPost(); }); });
    // Lines, colours and customer belong to the order on screen and must not stay visible after it
    // is closed.
    connect(m_TVDPedidos, &DataSet::afterClose, this, [this] {
        m_TVDPedidosPro->close();
        m_TVDPedidosCor->close();
        m_TTBClientes->close();
    });
    // The lines' grid and item dialog show their numbers as the general
    // text ("1500000", "100", "0"), the discount's share with its sign.
    connect(m_TVDPedidosPro, &DataSet::afterOpen, this, [this] {
        // The formats are applied again after each open. NDESCONTO is a Float and not a Numeric
        // field, so the loop passes it by and it gets its own format afterwards.
        for (Field *campo : m_TVDPedidosPro->fields())
            if (campo->dataType() == FieldType::Numeric)
                campo->setDisplayFormat(PlainNumberFormat);
        m_TVDPedidosPro->fieldByName(u"NDESCONTO").setDisplayFormat(u"###0.00%"_s);
    });
    // The colours follow the current line: its rows, none for a new line.
    connect(m_TVDPedidosPro, &DataSet::afterScroll, this, [this] {
        // While a line is being edited its colours stay as they are; the insert and post handlers
        // below cover the moments when they must change.
        if (!m_TVDPedidosPro->isEditing())
            avisandoErro([this] { abrirCores(); });
    });
    // A new line is already in an editing state, so the scroll handler skips it. This one replaces
    // the previous line's colours by an empty set.
    connect(m_TVDPedidosPro, &DataSet::afterInsert, this, [this] { avisandoErro([this] { abrirCores(); }); });
    // After the post the line has its final product code, and the colours are read again by it.
    connect(m_TVDPedidosPro, &DataSet::afterPost, this, [this] { avisandoErro([this] { abrirCores(); }); });
    // An order query with no rows still leaves the lines open but empty, instead of showing those
    // of the order before.
    connect(m_TVDPedidos, &DataSet::afterOpen, this, [this] {
        if (m_TVDPedidos->isEmpty())
            avisandoErro([this] { abrirLinhas(QVariant()); });
    });
}

// --- IPedidoEdicao -------------------------------------------------------------

void TPedidosDados::Salvar_Transacao()
{
    // Marks the point that Voltar_Transacao returns to. Setting it again moves the mark, so it
    // goes right before the step that may have to be undone.
    m_ponto1.set();
}

void TPedidosDados::Voltar_Transacao()
{
    // Undoes what was posted since Salvar_Transacao and leaves the earlier work of the transaction
    // pending. The datasets are not read again here; the caller refreshes them.
    m_ponto1.rollback();
}

DataSet &TPedidosDados::Pedido()
{
    return *m_TVDPedidos;
}

DataSet &TPedidosDados::Linhas()
{
    return *m_TVDPedidosPro;
}

DataSet &TPedidosDados::Cores()
{
    return *m_TVDPedidosCor;
}

// This dataset can be closed: FecharCliente, the closing of the order and a scroll to no order
// close it.
DataSet &TPedidosDados::Cliente()
{
    return *m_TTBClientes;
}

// Recomputes the current line's amounts and weights from its quantity, price and tax rate. The
// line must be in an editing state, because the results are written to its fields, and nothing is
// posted here.
void TPedidosDados::CalcularProduto()
{
    DataSet &linha = *m_TVDPedidosPro;
    reabrir(*m_TProduto,
            { { u"PCODEMP"_s, linha.fieldByName(u"CODEMP").value() },
              { u"PCODPRO"_s, linha.fieldByName(u"CODPRO").value() } });
    PedidosRegras::TLinhaEntrada entrada;
    entrada.QUANT = linha.fieldByName(u"QUANT").asFloat();
    entrada.PVENDA = linha.fieldByName(u"PVENDA").asFloat();
    entrada.ALIQIPI = linha.fieldByName(u"ALIQIPI").asFloat();
    // BASEIPI is both input and result: the rule receives the value now in the line, and the line
    // then takes the one the rule returns.
    entrada.BASEIPI = linha.fieldByName(u"BASEIPI").asFloat();
    // The weights come from the product's record, read just above for this CODPRO, and not from
    // the columns joined to the line, which may still belong to the product chosen before.
    entrada.PESLIQ_PRODUTO = valorCampo(*m_TProduto, u"PESOLIQUIDO");
    entrada.PESBRU_PRODUTO = valorCampo(*m_TProduto, u"PESOBRUTO");
    const PedidosRegras::TLinhaValores valores = PedidosRegras::CalcularProduto(entrada);
    linha.fieldByName(u"TOT_PRODUTO").setAsFloat(valores.TOT_PRODUTO);
    linha.fieldByName(u"BASEIPI").setAsFloat(valores.BASEIPI);
    linha.fieldByName(u"VALORIPI").setAsFloat(valores.VALORIPI);
    linha.fieldByName(u"TOT_LIQUIDO").setAsFloat(valores.TOT_LIQUIDO);
    linha.fieldByName(u"PESO_LIQUIDO").setAsFloat(valores.PESO_LIQUIDO);
    linha.fieldByName(u"PESO_BRUTO").setAsFloat(valores.PESO_BRUTO);
}

// Sums the lines as they are in the table and not as they are on screen, so a line has to be
// posted before it counts. The results go into the order's row, which is posted but not committed.
void TPedidosDados::CalcularTotais()
{
    abrirSeMudouPedidos(*m_TAliquotaDescICMS,
                        { { u"PCODEMP"_s, m_contexto.codEmp },
                          { u"PCODFIL"_s, m_contexto.codFil },
                          { u"PCODTNS"_s, m_TVDPedidos->fieldByName(u"CODTNS").value() } });
    // Country and state come from the loaded customer, so the order's customer must be open before
    // the totals are taken. Otherwise the substitution rows cannot be matched.
    reabrir(*m_TTotais,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODFIL"_s, m_contexto.codFil },
              { u"PPEDIDO"_s, m_TVDPedidos->fieldByName(u"PEDIDO").value() },
              { u"PTIPO"_s, u"P"_s },
              { u"PPAIS"_s, textoCampo(*m_TTBClientes, u"PAIS") },
              { u"PESTADO"_s, textoCampo(*m_TTBClientes, u"ESTADO") } });
    QList<PedidosRegras::TLinhaTotal> linhas;
    const auto campo = [this](QStringView nome) -> const Field & { return m_TTotais->fieldByName(nome); };
    // The fields are looked up by name once, before the loop. The references then give the values
    // of whichever row is current.
    const Field &totProduto = campo(u"TOT_PRODUTO"), &baseIpi = campo(u"BASEIPI"), &valorIpi = campo(u"VALORIPI"),
                &quant = campo(u"QUANT"), &pVenda = campo(u"PVENDA"), &precoOriginal = campo(u"PRECO_ORIGINAL"),
                &subst = campo(u"SUBST"), &aliquota = campo(u"ALIQUOTA"), &percPrevisto = campo(u"PERCPREVISTO");
    for (; !m_TTotais->eof(); m_TTotais->next()) {
        PedidosRegras::TLinhaTotal linha;
        linha.TOT_PRODUTO = totProduto.asFloat();
        linha.BASEIPI = baseIpi.asFloat();
        linha.VALORIPI = valorIpi.asFloat();
        linha.QUANT = quant.asFloat();
        linha.PVENDA = pVenda.asFloat();
        linha.PRECO_ORIGINAL = precoOriginal.asFloat();
        // A missing substitution row shows as a null SUBST. A rate of zero would not tell the two
        // cases apart.
        linha.temSubstituicao = !subst.isNull();
        linha.ALIQUOTA = aliquota.asFloat();
        linha.PERCPREVISTO = percPrevisto.asFloat();
        linhas += linha;
    }
    m_TTotais->close();
    const PedidosRegras::TTotaisPedido totais
        = PedidosRegras::CalcularTotais(linhas, valorCampo(*m_TTBClientes, u"ICMSSAI_CONT"),
                                        textoCampo(*m_TAliquotaDescICMS, u"VDIPI_BASESUBST") == u"S");
    // An edit already under way is reused, so changes pending in the header are posted together
    // with the totals. Starting a new edit throws when the order was sent.
    if (!m_TVDPedidos->isEditing())
        m_TVDPedidos->edit();
    m_TVDPedidos->fieldByName(u"BASEIPI").setAsFloat(totais.BASEIPI);
    m_TVDPedidos->fieldByName(u"TOTAL_PRODS").setAsFloat(totais.TOTAL_PRODS);
    m_TVDPedidos->fieldByName(u"VDESCONTO").setAsFloat(totais.VDESCONTO);
    m_TVDPedidos->fieldByName(u"VALORIPI").setAsFloat(totais.VALORIPI);
    m_TVDPedidos->fieldByName(u"VALOR_NOTA").setAsFloat(totais.VALOR_NOTA);
    m_TVDPedidos->fieldByName(u"VALORSUBST").setAsFloat(totais.VALORSUBST);
    // The post runs TVDPedidosBeforePost, so totals cannot be stored while a required header field
    // is empty. The exception goes to the caller.
    m_TVDPedidos->post();
}

// --- Checks --------------------------------------------------------------------

// --- Checks --------------------------------------------------------------------

QString TPedidosDados::PedidoEnviadoAlterado()
{
    return u"Pedido já Enviado para a Empresa não pode ser Alterado !"_s;
}

void TPedidosDados::RecusarEnviado()
{
    // A row still being inserted is let through, so that a new order can be filled in whatever its
    // ENVIADO holds. Once posted, an order with "S" is refused.
    if (textoCampo(*m_TVDPedidos, u"ENVIADO") == u"S" && m_TVDPedidos->state() != DataSetState::Insert)
        throw Exception(PedidoEnviadoAlterado());
}

// Completes the row first and checks it afterwards. The first failed check throws, which stops the
// post and leaves the later checks unrun.
void TPedidosDados::TVDPedidosBeforePost()
{
    DataSet &pedido = *m_TVDPedidos;
    for (QStringView campo : { u"BASEIPI", u"VALORIPI" })
        if (pedido.fieldByName(campo).isNull())
            pedido.fieldByName(campo).setAsFloat(0);
    // An edit marks the row again; an inserted one already has the mark from its defaults.
    if (pedido.state() == DataSetState::Edit)
        pedido.fieldByName(u"COPIAR").setAsString(u"S"_s);
    // The header is posted often, also by CalcularTotais, so the rate is read again only when the
    // transaction code changed.
    abrirSeMudouPedidos(*m_TAliquotaDescICMS,
                        { { u"PCODEMP"_s, m_contexto.codEmp },
                          { u"PCODFIL"_s, m_contexto.codFil },
                          { u"PCODTNS"_s, pedido.fieldByName(u"CODTNS").value() } });
    // Without a matching transaction the percentage becomes null, so a rate from the code chosen
    // before does not remain in the order.
    pedido.fieldByName(u"DESCICMS_PERC")
        .setValue(temLinhas(*m_TAliquotaDescICMS) ? m_TAliquotaDescICMS->fieldByName(u"VDDESCICMS_PERC").value()
                                                  : QVariant());
    // Copied from the customer now loaded. The caller must have run LerCliente for the order's
    // CODCLI before the post.
    pedido.fieldByName(u"CGC").setValue(textoCampo(*m_TTBClientes, u"CGC"));

    // The sequence of this table is the sequence of the messages: with both CODCLI and CODCPG
    // empty, the user hears about CODCLI first.
    const struct
    {
        QStringView campo;
        QString rotulo;
    } obrigatorios[] = {
        { u"CODCLI", u"Código do Cliente"_s },  { u"CODTNS", u"Transação"_s },
        { u"DTPEDIDO", u"Data do Pedido"_s },   { u"DTSISTEMA", u"Data do Sistema"_s },
        { u"DTEMISSAO", u"Data de Emissão"_s }, { u"CODCPG", u"Cond. de Pagamento"_s },
        { u"TIPOCOB", u"Tipo de Cobrança"_s },
    };
    for (const auto &obrigatorio : obrigatorios) {
        if (PedidosRegras::CampoVazio(pedido.fieldByName(obrigatorio.campo).asString())) {
            // The signal goes out before the throw, so the form knows which field to point at by
            // the time the message arrives.
            emit campoRecusado(obrigatorio.campo.toString());
            throw Exception(obrigatorio.rotulo + u" deve ser preenchido !"_s);
        }
    }
    // Both values are cut to the date, so the time of day plays no part in the comparison.
    if (!PedidosRegras::DataPedidoValida(pedido.fieldByName(u"DTPEDIDO").asDateTime().date(),
                                         pedido.fieldByName(u"DTSISTEMA").asDateTime().date())) {
        emit campoRecusado(u"DTPEDIDO"_s);
        throw Exception(u"DATA do PEDIDO dever ser menor ou igual a DATA do SISTEMA e não pode ser Inferior a 15 dias "
                        "da DATA DO SISTEMA."_s);
    }
    // Comes after the required fields because it needs CODCPG and CODCLI filled. It is read anew
    // at each post.
    reabrir(*m_TTBRegioesCondPagCli,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODREG"_s, m_contexto.codReg },
              { u"PCODCPG"_s, pedido.fieldByName(u"CODCPG").value() },
              { u"PCODCLI"_s, pedido.fieldByName(u"CODCLI").value() } });
    if (!m_TTBRegioesCondPagCli->isEmpty()) {
        emit campoRecusado(u"CODCPG"_s);
        throw Exception(u"Condição de Pagamento Inválida para o Cliente !"_s);
    }
}

// The item dialog's own checks follow, added by the form while it is open.
void TPedidosDados::TVDPedidosProBeforePost()
{
    DataSet &linha = *m_TVDPedidosPro;
    for (QStringView campo : { u"BASEIPI", u"VALORIPI" })
        if (linha.fieldByName(campo).isNull())
            linha.fieldByName(campo).setAsFloat(0);
    // Lines follow the order's transaction code at each post, since the header may have changed
    // after the line was created.
    linha.fieldByName(u"CODTNS").setValue(m_TVDPedidos->fieldByName(u"CODTNS").value());
    // An inserted line keeps the DESCICMS_PERC it already has, 0 by default. An edited one takes
    // the order's current percentage.
    if (linha.state() == DataSetState::Edit) {
        linha.fieldByName(u"DESCICMS_PERC").setValue(m_TVDPedidos->fieldByName(u"DESCICMS_PERC").value());
        linha.fieldByName(u"COPIAR").setAsString(u"S"_s);
    }
}

void TPedidosDados::TVDPedidosCorBeforePost()
{
    DataSet &cor = *m_TVDPedidosCor;
    if (cor.state() == DataSetState::Edit)
        cor.fieldByName(u"COPIAR").setAsString(u"S"_s);
    // Read anew for each post, so a colour withdrawn in the meantime is noticed.
    reabrir(*m_TCor,
            { { u"PCODEMP"_s, cor.fieldByName(u"CODEMP").value() }, { u"PCOR"_s, cor.fieldByName(u"COR").value() } });
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    // The flag alone decides; the date is just shown in the message. The stock check below works
    // in the same way.
    if (textoCampo(*m_TCor, u"FLINHA") == u"S")
        throw Exception(u"Cor fora de linha a partir de "_s
                        + local.toString(m_TCor->fieldByName(u"DTLINHA").asDateTime().date(), DateDisplayFormat));
    if (textoCampo(*m_TCor, u"FESTOQUE") == u"S")
        throw Exception(u"Cor fora de estoque a partir de "_s
                        + local.toString(m_TCor->fieldByName(u"DTESTOQUE").asDateTime().date(), DateDisplayFormat));
    // The product is that of the current line, so the lines' dataset must still stand on the line
    // that owns this colour.
    reabrir(*m_TProdutoCor,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODPRO"_s, m_TVDPedidosPro->fieldByName(u"CODPRO").value() },
              { u"PCOR"_s, cor.fieldByName(u"COR").value() } });
    if (m_TProdutoCor->isEmpty())
        throw Exception(u"Produto não produzido na Cor selecionada !"_s);
}

// --- Loading -------------------------------------------------------------------

// --- Loading -------------------------------------------------------------------

void TPedidosDados::AbrirListas()
{
    // The three lists depend on the context alone and not on the order, so moving between orders
    // does not need to read them again.
    reabrir(*m_TTBCondPag, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODREG"_s, m_contexto.codReg } });
    reabrir(*m_TTBTipCobr, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODREG"_s, m_contexto.codReg } });
    reabrir(*m_TTBTransEmp, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODFIL"_s, m_contexto.codFil } });
}

void TPedidosDados::ReabrirPedido(const QVariant &pedido)
{
    // A null number empties the form: in SQL a comparison with null matches no row, so the dataset
    // is open, has its fields and can take a new record.
    reabrir(*m_TVDPedidos,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODFIL"_s, m_contexto.codFil },
              { u"PPEDIDO"_s, pedido },
              { u"PTIPO"_s, pedido.isNull() ? QVariant() : QVariant(u"P"_s) } });
}

// Looks in the table by company, branch and type, through a dataset of its own, so the order on
// screen is not disturbed.
bool TPedidosDados::PedidoExiste(qint64 numero)
{
    reabrir(*m_ProcuraPedido,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODFIL"_s, m_contexto.codFil },
              { u"PPEDIDO"_s, numero },
              { u"PTIPO"_s, u"P"_s } });
    const bool existe = !m_ProcuraPedido->isEmpty();
    m_ProcuraPedido->close();
    return existe;
}

void TPedidosDados::NumerarNovoPedido(qint64 numero)
{
    // The query parameters take the new number together with the field, so a later reading of the
    // row looks for this order and not for the null key of the empty form. The order must be in an
    // editing state.
    m_TVDPedidos->paramByName(u"PPEDIDO").setValue(numero);
    m_TVDPedidos->paramByName(u"PTIPO").setValue(u"P"_s);
    m_TVDPedidos->fieldByName(u"PEDIDO").setAsLargeInt(numero);
}

bool TPedidosDados::PedidoCarregado() const
{
    // An order still being inserted counts as loaded even though it is not in the table yet.
    return m_TVDPedidos->isActive() && (!m_TVDPedidos->isEmpty() || m_TVDPedidos->state() == DataSetState::Insert);
}

bool TPedidosDados::PedidoEnviado() const
{
    return textoCampo(*m_TVDPedidos, u"ENVIADO") == u"S";
}

void TPedidosDados::PostarCabecalho()
{
    // Does nothing without a pending edit, so callers need not test for one.
    if (m_TVDPedidos->isEditing())
        m_TVDPedidos->post();
}

void TPedidosDados::LerRepresentante(const QVariant &codRep)
{
    abrirSeMudouPedidos(*m_TTBReprese, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODREP"_s, codRep } });
}

void TPedidosDados::TVDPedidosAfterScroll()
{
    // Loads what depends on the order. An exception in one step skips the rest and comes out as
    // erro, without pedidoLido.
    const bool temPedido = temLinhas(*m_TVDPedidos);
    const QVariant pedido = temPedido ? m_TVDPedidos->fieldByName(u"PEDIDO").value() : QVariant();
    if (temPedido)
        LerCliente(m_TVDPedidos->fieldByName(u"CODCLI").asLargeInt());
    else
        m_TTBClientes->close();
    LerRepresentante(temPedido ? m_TVDPedidos->fieldByName(u"CODREP").value() : 0);
    // Has to come before abrirLinhas: the calculated CORES field takes its text from this hash
    // while the lines are read.
    lerCores();
    abrirLinhas(pedido);
    // Sent last, so listeners find the customer, lines and colours already in place.
    emit pedidoLido();
}

void TPedidosDados::TVDPedidosAfterPost()
{
    // Brings the parameters in line with the stored key. If the form was emptied with a null
    // number and order 1500 was then posted, the lines still hold the null; the comparison below
    // sees 1500 as different and opens them for it.
    m_TVDPedidos->paramByName(u"PPEDIDO").setValue(m_TVDPedidos->fieldByName(u"PEDIDO").value());
    m_TVDPedidos->paramByName(u"PTIPO").setValue(m_TVDPedidos->fieldByName(u"TIPO").value());
    LerRepresentante(m_TVDPedidos->fieldByName(u"CODREP").value());
    // A new order's lines are read by its number once it has one.
    if (!m_TVDPedidosPro->isEditing()
        && m_TVDPedidosPro->paramByName(u"PPEDIDO").value() != m_TVDPedidos->fieldByName(u"PEDIDO").value())
        abrirLinhas(m_TVDPedidos->fieldByName(u"PEDIDO").value());
    // Also sent for the post made by CalcularTotais, not just for one started by the user.
    emit pedidoGravado();
}

void TPedidosDados::abrirLinhas(const QVariant &pedido)
{
    reabrir(*m_TVDPedidosPro,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODFIL"_s, m_contexto.codFil },
              { u"PPEDIDO"_s, pedido },
              { u"PTIPO"_s, u"P"_s } });
    // With no line to stand on, the colours are reopened here without a product, which clears
    // those of the line shown before.
    if (m_TVDPedidosPro->isEmpty())
        abrirCores();
}

void TPedidosDados::abrirCores()
{
    // Reopening would throw away a colour being typed, so the set stays as it is until that edit
    // ends.
    if (m_TVDPedidosCor->isEditing())
        return;
    // A line being inserted counts even when the dataset has no stored rows yet. Without a line
    // the product is null and the result has no rows.
    const bool linha = m_TVDPedidosPro->isActive() && (m_TVDPedidosPro->isEditing() || !m_TVDPedidosPro->isEmpty());
    // The order number comes from the lines' own parameter and not from the header, so the colours
    // match the lines that are open.
    reabrir(*m_TVDPedidosCor,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODFIL"_s, m_contexto.codFil },
              { u"PPEDIDO"_s, m_TVDPedidosPro->paramByName(u"PPEDIDO").value() },
              { u"PTIPO"_s, u"P"_s },
              { u"PCODPRO"_s, linha ? m_TVDPedidosPro->fieldByName(u"CODPRO").value() : QVariant() } });
}

// The colour text of every line of the order, read once per load.
void TPedidosDados::lerCores()
{
    // Cleared before the test below, so leaving an order does not keep its texts for the next one.
    m_cores.clear();
    if (!temLinhas(*m_TVDPedidos))
        return;
    reabrir(*m_TCoresPedido,
            { { u"PCODEMP"_s, m_contexto.codEmp },
              { u"PCODFIL"_s, m_contexto.codFil },
              { u"PPEDIDO"_s, m_TVDPedidos->fieldByName(u"PEDIDO").value() },
              { u"PTIPO"_s, u"P"_s } });
    // Groups the rows by product. Rows (A1, 10, AZU) and (A1, 5, PRE) become one list of two
    // entries under A1, in the query's order, and TextoCores makes a single text of it.
    QHash<QString, QList<PedidosRegras::TCorLinha>> porLinha;
    const Field &codPro = m_TCoresPedido->fieldByName(u"CODPRO");
    const Field &quant = m_TCoresPedido->fieldByName(u"QUANT");
    const Field &sigla = m_TCoresPedido->fieldByName(u"SIGLA");
    for (; !m_TCoresPedido->eof(); m_TCoresPedido->next())
        porLinha[codPro.asString()].append({ quant.asFloat(), sigla.asString() });
    m_TCoresPedido->close();
    for (auto linha = porLinha.cbegin(); linha != porLinha.cend(); ++linha)
        m_cores.insert(linha.key(), PedidosRegras::TextoCores(linha.value()));
}

bool TPedidosDados::LerCliente(qint64 codCli)
{
    // Replaces the customer shared by the totals and the header checks, so it must match the
    // order's CODCLI when those run. False means the code was not found and the dataset is open
    // but empty.
    reabrir(*m_TTBClientes, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, codCli } });
    return !m_TTBClientes->isEmpty();
}

void TPedidosDados::FecharCliente()
{
    m_TTBClientes->close();
}

// --- Customer ------------------------------------------------------------------

bool TPedidosDados::ClienteTemContato(qint64 codCli)
{
    // Shares its dataset with Contatos. Both reopen it for their own customer, so neither depends
    // on what the other left there.
    reabrir(*m_TTBClientesCont, { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, codCli } });
    return !m_TTBClientesCont->isEmpty();
}

QStringList TPedidosDados::Contatos()
{
    // Works for the customer of the current order, while ClienteTemContato takes the code from its
    // caller.
    reabrir(
        *m_TTBClientesCont,
        { { u"PCODEMP"_s, m_contexto.codEmp }, { u"PCODCLI"_s, m_TVDPedidos->fieldByName(u"CODCLI").asLargeInt() } });
    QStringList nomes;
    for (m_TTBClientesCont->first(); !m_TTBClientesCont->eof(); m_TTBClientesCont->next())
        nomes += m_TTBClientesCont->fieldByName(u"NOME").asString();
    return nomes;
}

TPedidosDados::TDividas TPedidosDados::DividasCliente(qint64 codCli)
{
    // The two queries take the same three parameters, so one list serves both.
    const std::initializer_list<std::pair<QString, QVariant>> chave{ { u"PCODEMP"_s, m_contexto.codEmp },
                                                                     { u"PCODFIL"_s, m_contexto.codFil },
                                                                     { u"PCODCLI"_s, codCli } };
    reabrir(*m_TDuplicatas, chave);
    QList<PedidosRegras::TParcela> parcelas;
    // No call to first: the dataset was just opened and reads forward only. The query brings paid
    // instalments as well, and a filled DTBAIXA marks them for the rule.
    for (; !m_TDuplicatas->eof(); m_TDuplicatas->next())
        parcelas.append(
            { m_TDuplicatas->fieldByName(u"VALOR").asFloat(), m_TDuplicatas->fieldByName(u"NDIAS").asFloat(),
              m_TDuplicatas->fieldByName(u"DTVENC").asDateTime().date(),
              !m_TDuplicatas->fieldByName(u"DTBAIXA").isNull(), m_TDuplicatas->fieldByName(u"CHEQUE_NUM").asString() });
    m_TDuplicatas->close();
    reabrir(*m_TChequesDev, chave);
    QList<PedidosRegras::TChequeDevolvido> cheques;
    for (; !m_TChequesDev->eof(); m_TChequesDev->next())
        cheques.append({ m_TChequesDev->fieldByName(u"VALOR").asFloat(),
                         !m_TChequesDev->fieldByName(u"DTBAIXA").isNull(),
                         m_TChequesDev->fieldByName(u"CHEQUE_NUM").asString() });
    m_TChequesDev->close();
    // The overdue test uses the date from hoje, so both the form and this sum work with the same
    // day.
    return { PedidosRegras::SomaDuplicatasVencidas(parcelas, hoje()), PedidosRegras::SomaChequesDevolvidos(cheques) };
}

// --- Saving --------------------------------------------------------------------

TPedidosDados::TRecusa TPedidosDados::VerificarGravacao()
{
    // The checks run in sequence and the first failure is returned with its message and, where
    // there is one, the field to go to. An empty result means the order can be saved.
    if (temLinhas(*m_TVDPedidosPro) == false)
        return { u"Informe os Produtos do Pedido !"_s, {} };
    // A total equal to the minimum passes: with a minimum of 500.00, 500.00 is accepted and 499.99
    // refused. The value compared is the one CalcularTotais last stored.
    if (m_contexto.vlrMinPed > m_TVDPedidos->fieldByName(u"TOTAL_PRODS").asNumeric())
        return { u"Valor Mínimo do Pedido deve ser de "_s + FormatFloat(MoneyFormat, m_contexto.vlrMinPed.toDouble())
                     + u" !"_s,
                 {} };
    if (!InscricaoEstadual::ValidarInscricaoEstadual(textoCampo(*m_TTBClientes, u"INSCEST"),
                                                     textoCampo(*m_TTBClientes, u"ESTADO")))
        return { u"Inscrição estadual inválida para o estado do cliente. Favor contatar o cliente para confirmar "
                 "inscrição estadual !"_s,
                 {} };
    // The protocol is optional: blank text skips the check, and its format matters just when
    // something was typed.
    const QString protocolo = textoCampo(*m_TVDPedidos, u"NR_PROTOCOLO").trimmed();
    if (!protocolo.isEmpty() && !PedidosRegras::VerificaProtocolo(protocolo))
        return { u"O número do protocolo de autorização é inválido "_s, {} };
    if (textoCampo(*m_TVDPedidos, u"NOME_CONTATO").trimmed().isEmpty())
        return { u"Para gravar o Pedido é necessário informar o nome do contato do cliente"_s, u"NOME_CONTATO"_s };
    if (valorCampo(*m_TVDPedidos, u"CODTNS") == 0)
        return { u"Para gravar o Pedido é necessário informar a modalidade do negócio"_s, u"CODTNS"_s };
    return {};
}

void TPedidosDados::Salvar()
{
    // Pending header edits are posted first, then the totals edit and post the row again, and the
    // commit comes last. An exception on the way reaches the caller before anything is committed.
    PostarCabecalho();
    CalcularTotais();
    // The retaining commit makes the work permanent and goes on with the same transaction, so the
    // open datasets need not be closed.
    m_transacao->commitRetaining();
    // The names the query joins (condition, charge type, transaction), as the
    // printout and a reload of the order show them.
    m_TVDPedidos->refreshCurrentRow();
}

void TPedidosDados::Cancelar()
{
    // Edits are dropped from the colour up to the order, so a parent row does not move while one
    // below it is still being edited.
    for (QueryDataSet *dados : { m_TVDPedidosCor, m_TVDPedidosPro, m_TVDPedidos })
        if (dados->isEditing())
            dados->cancel();
    // Takes back what was posted since the last commit, including lines and colours already
    // accepted, and the form is then emptied.
    m_transacao->rollbackRetaining();
    ReabrirPedido(QVariant());
}

void TPedidosDados::Excluir()
{
    try {
        m_TVDPedidosPro->first();
        // Deletes from the bottom up: the colours of a line, the line, and the order once no line
        // remains. Nothing is committed until the order itself is gone.
        while (!m_TVDPedidosPro->isEmpty()) {
            while (!m_TVDPedidosCor->isEmpty())
                m_TVDPedidosCor->deleteRecord();
            m_TVDPedidosPro->deleteRecord();
            // The next line becomes current after the delete, and the signal sent by hand opens
            // its colours. With two lines, the inner loop would otherwise meet the emptied colours
            // of the first and leave those of the second behind.
            emit m_TVDPedidosPro->afterScroll(m_TVDPedidosPro);
        }
        m_TVDPedidos->deleteRecord();
        m_transacao->commitRetaining();
    } catch (const Exception &) {
        // A failure halfway brings back the rows already deleted. The form is emptied, because its
        // datasets no longer match the tables, and the exception goes on to the caller.
        m_transacao->rollbackRetaining();
        ReabrirPedido(QVariant());
        throw;
    }
}

// --- Lines ---------------------------------------------------------------------

void TPedidosDados::NovaLinha()
{
    // The savepoint comes before the append, so the line and its colours can be undone together
    // without losing the earlier lines.
    Salvar_Transacao();
    m_TVDPedidosPro->append();
}

void TPedidosDados::EditarLinha()
{
    Salvar_Transacao();
    m_TVDPedidosPro->edit();
}

void TPedidosDados::DescartarLinha()
{
    // Drops unposted edits, the colour before its line. Rows already posted stay until
    // Voltar_Transacao is called.
    for (QueryDataSet *dados : { m_TVDPedidosCor, m_TVDPedidosPro })
        if (dados->isEditing())
            dados->cancel();
}

void TPedidosDados::LinhasIncluidas()
{
    // The totals and the colour texts are renewed before the refresh, because the refresh
    // recalculates CORES from the hash. The signal at the end reopens the colours for the current
    // line.
    CalcularTotais();
    lerCores();
    m_TVDPedidosPro->refresh();
    emit m_TVDPedidosPro->afterScroll(m_TVDPedidosPro);
}

void TPedidosDados::LinhaAlterada()
{
    CalcularTotais();
    lerCores();
    m_TVDPedidosPro->refresh();
    // Moves on to the following line, so a user can go through the order changing one after
    // another.
    m_TVDPedidosPro->next();
}

std::optional<QString> TPedidosDados::RemoverLinha()
{
    // Empty on success, otherwise the message of the failure: the exception ends here and the
    // caller has to look at the result.
    std::optional<QString> falha;
    try {
        Salvar_Transacao();
        // The colours go before their line, as in Excluir, so none is left without an owner.
        while (!m_TVDPedidosCor->isEmpty())
            m_TVDPedidosCor->deleteRecord();
        m_TVDPedidosPro->deleteRecord();
        // Kept inside the try, so a failure in the totals also brings the line and its colours
        // back.
        CalcularTotais();
    } catch (const Exception &erro) {
        falha = erro.message();
        Voltar_Transacao();
        // The rollback restores the rows in the table but not in the dataset, so it is read again
        // to show the line.
        m_TVDPedidosPro->refresh();
    }
    // Runs after success and failure alike, since in both cases the current line and its colours
    // may differ from what is on screen.
    lerCores();
    emit m_TVDPedidosPro->afterScroll(m_TVDPedidosPro);
    return falha;
}
