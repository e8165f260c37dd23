/*
 * Supplies the order-line dialog with its product, prices, colour checks and quota warnings,
 * writing the results straight into the order's line dataset. A reference is read into m_produto,
 * its price tables are collected in a memory table, and the chosen table fills the price, which
 * later steps adjust, limit and recalculate. Queries run in two transactions: the order's own,
 * which sees its uncommitted rows, and the main one for price tables, region colours and quotas.
 * The methods show no messages; they return a result or a text for the dialog to display. State
 * carried between calls is the loaded product, the price list and the last price table used.
 */
#include "client/sales/PedidosProDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/PedidosEdicao.h"
#include "client/sales/PedidosRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNFunctions.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
using TelasLeitura::novaConsulta;

namespace {

// Returns 0 for a closed or empty dataset, so the caller can add the value without testing first.
double valorPedidosPro(DataSet &dados, QStringView campo)
{
    return dados.isActive() && !dados.isEmpty() ? dados.fieldByName(campo).asFloat() : 0;
}

QString dataCorPedidosPro(const DataSet &dados, QStringView campo)
{
    return dados.fieldByName(campo).asDateTime().date().toString(DateDisplayFormat);
}

// Shared by the three price queries so that adicionarTabela finds the same columns in each. Every
// query prefixes its own alias: "P." goes before the first name and the replace handles the rest,
// turning "PVENDA, VL_ABAIXO" into "P.PVENDA, P.VL_ABAIXO". The replace works on a copy because it
// changes the string in place.
const QString ColunasPreco = u"PVENDA, VL_MINIMO_AVISTA, VL_ABAIXO, VL_ACIMA"_s;

} // namespace

// The region query leaves out tables listed in TBTABPRECORELACIONAMENTO, since those are reserved
// for particular customers and come from the customer query instead. The price queries sort by
// CODTAB and then SEQUENCIA, an order AbrirTabelaPreco and adicionarTabela rely on.
// m_cotaQuantidades starts without SQL because quantidadesCota sets it on each call.
TPedidosProDados::TPedidosProDados(IPedidoEdicao &pedido, FbTransaction &principal, QObject *parent)
    : QObject(parent)
    , m_pedido(pedido)
    , m_memTabelaPreco(named(new MemTable(this), "TMemTabelaPreco"))
    , m_dsMemTabelaPreco(named(new DataSource(m_memTabelaPreco, this), "dsMemTabelaPreco"))
    , m_dsLinha(named(new DataSource(&pedido.Linhas(), this), "dsVDPedidosPro"))
    , m_dsCores(named(new DataSource(&pedido.Cores(), this), "dsVDPedidosCor"))
    , m_produto(novaConsulta(this, "TProduto", pedido.Transacao(),
                             u"SELECT CODPRO, DESCRICAO, FLINHA, BO_VENDA_SUSPENSA, DT_VENDA_SUSPENSA, VALORIPI, "
                             "PMINIMO, PMAXIMO, CODTIP, CODFAM FROM TBPRODUTOS WHERE CODEMP = :PCODEMP "
                             "AND CODREF = :PCODREF"_s))
    , m_precoCliente(
          novaConsulta(this, "TPrecoCliente", principal,
                       u"SELECT C.CODTAB, (SELECT FIRST 1 T.NOME_TABELA FROM TBTABPRECO T WHERE T.CODEMP = C.CODEMP "
                       "AND T.CODFIL = C.CODFIL AND T.CODTAB = C.CODTAB) AS NOME_TABELA, C."_s
                           + QString(ColunasPreco).replace(u", "_s, u", C."_s)
                           + u" FROM TBTABPRECPROCLIENTE C WHERE C.CODEMP = :PCODEMP AND C.CODFIL = :PCODFIL "
                             "AND C.ID_PESSOA = :PCODCLI AND C.CODPRO = :PCODPRO ORDER BY C.CODTAB, C.SEQUENCIA"_s))
    , m_tabelasCliente(novaConsulta(
          this, "TTabelasCliente", principal,
          u"SELECT T.CODTAB, T.NOME_TABELA, P."_s + QString(ColunasPreco).replace(u", "_s, u", P."_s)
              + u" FROM TBTABPRECORELACIONAMENTO R JOIN TBTABPRECO T ON T.CODEMP = R.CODEMP AND T.CODFIL = R.CODFIL "
                "AND T.CODREG = R.CODREG AND T.CODTAB = R.CODTAB JOIN TBTABPRECPRO P ON P.CODEMP = T.CODEMP "
                "AND P.CODFIL = T.CODFIL AND P.CODREG = T.CODREG AND P.CODTAB = T.CODTAB AND P.CODPRO = :PCODPRO "
                "WHERE R.CODEMP = :PCODEMP AND R.CODFIL = :PCODFIL AND R.CODCLI = :PCODCLI "
                "ORDER BY T.CODTAB, P.SEQUENCIA"_s))
    , m_tabelasRegiao(novaConsulta(
          this, "TTabelasRegiao", principal,
          u"SELECT T.CODTAB, T.NOME_TABELA, P."_s + QString(ColunasPreco).replace(u", "_s, u", P."_s)
              + u" FROM TBTABPRECO T JOIN TBTABPRECPRO P ON P.CODEMP = T.CODEMP AND P.CODFIL = T.CODFIL "
                "AND P.CODREG = T.CODREG AND P.CODTAB = T.CODTAB AND P.CODPRO = :PCODPRO "
                "WHERE T.CODEMP = :PCODEMP AND T.CODFIL = :PCODFIL AND T.CODREG = :PCODREG AND NOT EXISTS "
                "(SELECT 1 FROM TBTABPRECORELACIONAMENTO R WHERE R.CODEMP = T.CODEMP AND R.CODFIL = T.CODFIL "
                "AND R.CODREG = T.CODREG AND R.CODTAB = T.CODTAB) ORDER BY T.CODTAB, P.SEQUENCIA"_s))
    , m_cor(novaConsulta(this, "TCor", pedido.Transacao(),
                         u"SELECT SIGLA, FLINHA, DTLINHA, FESTOQUE, DTESTOQUE FROM TBCORES "
                         "WHERE CODEMP = :PCODEMP AND COR = :PCOR"_s))
    , m_produtoCor(novaConsulta(this, "TProdutoCor", pedido.Transacao(),
                                u"SELECT COR FROM TBPRODUTOSCOR WHERE CODEMP = :PCODEMP AND CODPRO = :PCODPRO "
                                "AND COR = :PCOR"_s))
    , m_regiaoCor(novaConsulta(this, "TRegiaoCor", principal,
                               u"SELECT COR FROM TBREGIOESCORES WHERE CODEMP = :PCODEMP AND CODREG = :PCODREG "
                               "AND COR = :PCOR"_s))
    , m_cotasFamilia(novaConsulta(
          this, "TVDCotasRegiaoFamilia", principal,
          u"SELECT F.QT_COTA, F.QT_PEDIDO, F.QT_CANCELADA, F.QT_EXCLUIDA, R.DS_COTAREG, R.DT_INICIO, R.DT_FIM, "
          "FP.DESCRICAO FROM VDCOTASREGIAOFAMILIA F JOIN VDCOTASREGIAO R ON R.ID_COTAREG = F.ID_COTAREG "
          "LEFT JOIN TBFAMILIAPRO FP ON FP.CODEMP = F.CODEMP AND FP.CODTIP = F.CODTIP AND FP.CODFAM = F.CODFAM "
          "WHERE F.CODEMP = :PCODEMP AND R.CODREG = :PCODREG AND R.DT_INICIO <= :PDTPEDIDO "
          "AND R.DT_FIM >= :PDTPEDIDO AND F.QT_COTA > 0 AND F.CODTIP = :PCODTIP AND F.CODFAM = :PCODFAM "
          "ORDER BY FP.DESCRICAO"_s))
    , m_cotasProdutos(novaConsulta(
          this, "TVDCotasRegiaoProdutos", principal,
          u"SELECT P.QT_COTA, P.QT_PEDIDO, P.QT_CANCELADA, P.QT_EXCLUIDA, R.DS_COTAREG, R.DT_INICIO, R.DT_FIM, "
          "PR.CODREF, PR.DESCRICAO FROM VDCOTASREGIAOPRODUTOS P JOIN VDCOTASREGIAO R ON R.ID_COTAREG = P.ID_COTAREG "
          "LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = P.CODEMP AND PR.CODPRO = P.CODPRO "
          "WHERE P.CODEMP = :PCODEMP AND R.CODREG = :PCODREG AND R.DT_INICIO <= :PDTPEDIDO "
          "AND R.DT_FIM >= :PDTPEDIDO AND P.QT_COTA > 0 AND P.CODPRO = :PCODPRO ORDER BY PR.CODREF"_s))
    , m_outrasLinhasFamilia(novaConsulta(
          this, "TOutrasLinhasFamilia", pedido.Transacao(),
          u"SELECT COALESCE(SUM(I.QUANT), 0) AS QUANT FROM VDPEDIDOSPRO I JOIN TBPRODUTOS PR "
          "ON PR.CODEMP = I.CODEMP AND PR.CODPRO = I.CODPRO WHERE I.CODEMP = :PCODEMP AND I.CODFIL = :PCODFIL "
          "AND I.PEDIDO = :PPEDIDO AND I.TIPO = 'P' AND I.CODPRO <> :PCODPRO AND PR.CODTIP = :PCODTIP "
          "AND PR.CODFAM = :PCODFAM"_s))
    , m_cotaQuantidades(novaConsulta(this, "TCotaQuantidades", principal, QString()))
{
    setObjectName(u"PedidosProDados"_s);
    // The columns must match the names written by adicionarTabela and those the dialog's list
    // displays. They are defined before createTable, which builds the table from them.
    FieldDefs &campos = m_memTabelaPreco->fieldDefs();
    campos.add(u"NOME_TABELA"_s, FieldType::String, 60);
    campos.add(u"PVENDA"_s, FieldType::Float);
    campos.add(u"CODTAB"_s, FieldType::Integer);
    campos.add(u"CODEMP"_s, FieldType::Integer);
    campos.add(u"CODFIL"_s, FieldType::Integer);
    campos.add(u"CODREG"_s, FieldType::Integer);
    campos.add(u"VL_MINIMO_AVISTA"_s, FieldType::Float);
    campos.add(u"VL_ABAIXO"_s, FieldType::Float);
    campos.add(u"VL_ACIMA"_s, FieldType::Float);
    m_memTabelaPreco->createTable();
    // The memory table stays open for the life of this object; later calls only empty and refill
    // it, so the list bound to it keeps its source.
    m_memTabelaPreco->open();
    m_memTabelaPreco->fieldByName(u"PVENDA").setDisplayFormat(MoneyFormat);
}

DataSet &TPedidosProDados::Linha() const
{
    return m_pedido.Linhas();
}

DataSet &TPedidosProDados::Cores() const
{
    return m_pedido.Cores();
}

// Can be called at any time: a line already in edit or being inserted keeps its pending values.
void TPedidosProDados::EditarLinha()
{
    if (!m_pedido.Linhas().isEditing())
        m_pedido.Linhas().edit();
}

// Puts the line in edit first, so it also works on a line that was already posted. The line is
// then left in edit and somebody has to post or cancel it.
void TPedidosProDados::Recalcular()
{
    EditarLinha();
    m_pedido.CalcularProduto();
}

// Only the list is emptied. m_idTabelaAnterior survives on purpose of the next product:
// AplicarReferencia proposes that table again when there are several.
void TPedidosProDados::NovaLinha()
{
    m_memTabelaPreco->emptyTable();
}

// Leaves the product in m_produto, where the other methods and the dialog's TProduto() read it.
// Each call replaces the previous product, so values needed later must be taken before the next
// one.
bool TPedidosProDados::LerProduto(qint64 referencia)
{
    reabrir(*m_produto, { { u"PCODEMP"_s, m_pedido.Contexto().codEmp }, { u"PCODREF"_s, referencia } });
    return !m_produto->isEmpty();
}

void TPedidosProDados::adicionarTabela(DataSet &linha)
{
    // One entry per table: the first row wins. If table 3 arrives with SEQUENCIA 1 at 10.00 and
    // SEQUENCIA 2 at 12.00, the list keeps 10.00. This also lets the customer's tables take
    // precedence over the region's, because they are added first.
    const QVariant tabela = linha.fieldByName(u"CODTAB").value();
    if (m_memTabelaPreco->locate(u"CODTAB", tabela))
        return;
    const TContextoPedidos &contexto = m_pedido.Contexto();
    m_memTabelaPreco->append();
    m_memTabelaPreco->fieldByName(u"CODTAB").setValue(tabela);
    m_memTabelaPreco->fieldByName(u"NOME_TABELA").setAsString(linha.fieldByName(u"NOME_TABELA").asString());
    for (QStringView coluna : { u"PVENDA", u"VL_MINIMO_AVISTA", u"VL_ABAIXO", u"VL_ACIMA" })
        m_memTabelaPreco->fieldByName(coluna).setAsFloat(linha.fieldByName(coluna).asFloat());
    m_memTabelaPreco->fieldByName(u"CODEMP").setValue(contexto.codEmp);
    m_memTabelaPreco->fieldByName(u"CODFIL").setValue(contexto.codFil);
    m_memTabelaPreco->fieldByName(u"CODREG").setValue(contexto.codReg);
    m_memTabelaPreco->post();
}

// Rebuilds the list for the line's product and the order's customer, so CODPRO must already be in
// the line. Prices set for this customer and product replace everything else; without them the
// list joins the tables linked to the customer with the region's open tables. An empty list means
// the product has no price here.
void TPedidosProDados::AbrirTabelaPreco()
{
    m_memTabelaPreco->emptyTable();
    const TContextoPedidos &contexto = m_pedido.Contexto();
    const QVariant codPro = m_pedido.Linhas().fieldByName(u"CODPRO").value();
    const QVariant codCli = m_pedido.Pedido().fieldByName(u"CODCLI").value();
    reabrir(*m_precoCliente,
            { { u"PCODEMP"_s, contexto.codEmp },
              { u"PCODFIL"_s, contexto.codFil },
              { u"PCODCLI"_s, codCli },
              { u"PCODPRO"_s, codPro } });
    // Rows are sorted by CODTAB, so a positive code in the first one means all of them name a
    // table. In that case the general tables are not read at all.
    if (!m_precoCliente->isEmpty() && m_precoCliente->fieldByName(u"CODTAB").asLargeInt() > 0) {
        for (m_precoCliente->first(); !m_precoCliente->eof(); m_precoCliente->next())
            adicionarTabela(*m_precoCliente);
        m_precoCliente->close();
        return;
    }
    m_precoCliente->close();
    reabrir(*m_tabelasCliente,
            { { u"PCODEMP"_s, contexto.codEmp },
              { u"PCODFIL"_s, contexto.codFil },
              { u"PCODCLI"_s, codCli },
              { u"PCODPRO"_s, codPro } });
    for (m_tabelasCliente->first(); !m_tabelasCliente->eof(); m_tabelasCliente->next())
        adicionarTabela(*m_tabelasCliente);
    m_tabelasCliente->close();
    // The region comes from the order row. These tables are added after the customer's, so one
    // already in the list is not overwritten.
    reabrir(*m_tabelasRegiao,
            { { u"PCODEMP"_s, contexto.codEmp },
              { u"PCODFIL"_s, contexto.codFil },
              { u"PCODREG"_s, m_pedido.Pedido().fieldByName(u"CODREG").value() },
              { u"PCODPRO"_s, codPro } });
    for (m_tabelasRegiao->first(); !m_tabelasRegiao->eof(); m_tabelasRegiao->next())
        adicionarTabela(*m_tabelasRegiao);
    m_tabelasRegiao->close();
}

// Checks the product, writes it to the line and loads its price tables. The line must be in edit.
// The result tells the dialog where to go next; only a product with at least one table reaches the
// recalculation at the end.
TPedidosProDados::TReferencia TPedidosProDados::AplicarReferencia(qint64 referencia)
{
    DataSet &linha = m_pedido.Linhas();
    if (!LerProduto(referencia)) {
        // An unknown reference must not leave the previous product or its prices in the line.
        // GravarProduto also relies on the empty CODPRO to recognise a line without a product.
        linha.fieldByName(u"CODPRO").clear();
        for (QStringView zero : { u"ALIQIPI", u"PVENDA", u"PRECO_ORIGINAL" })
            linha.fieldByName(zero).setAsFloat(0);
        return TReferencia::NaoEncontrado;
    }
    // The two refusals return before anything is written, so the line keeps the values it had.
    // m_produto stays loaded for the dialog's message.
    if (m_produto->fieldByName(u"FLINHA").asString() == u"S")
        return TReferencia::ForaDeLinha;
    if (m_produto->fieldByName(u"BO_VENDA_SUSPENSA").asString() == u"S")
        return TReferencia::VendaSuspensa;
    // Written before AbrirTabelaPreco, which reads the product from the line and not from
    // m_produto.
    linha.fieldByName(u"CODPRO").setValue(m_produto->fieldByName(u"CODPRO").value());
    AbrirTabelaPreco();
    const int tabelas = m_memTabelaPreco->recordCount();
    TReferencia resultado = TReferencia::VariasTabelas;
    // A single table leaves nothing to choose, so its code and price go in directly.
    // PRECO_ORIGINAL keeps the table price while PVENDA can be negotiated; both start equal.
    if (tabelas == 1) {
        m_memTabelaPreco->first();
        linha.fieldByName(u"CODTAB").setValue(m_memTabelaPreco->fieldByName(u"CODTAB").value());
        linha.fieldByName(u"PRECO_ORIGINAL").setAsFloat(m_memTabelaPreco->fieldByName(u"PVENDA").asFloat());
        linha.fieldByName(u"PVENDA").setAsFloat(m_memTabelaPreco->fieldByName(u"PVENDA").asFloat());
        resultado = TReferencia::UmaTabela;
    } else if (tabelas == 0) {
        // Returns without tax rate or recalculation, because there is no price to calculate with.
        return TReferencia::SemTabela;
    } else if (m_idTabelaAnterior != 0) {
        // Several tables: the one used last is proposed, which saves choosing it again on each
        // line of a run. The price itself is settled by AplicarTabela when the list is left.
        linha.fieldByName(u"CODTAB").setValue(m_idTabelaAnterior);
    }
    linha.fieldByName(u"ALIQIPI").setAsFloat(m_produto->fieldByName(u"VALORIPI").asFloat());
    Recalcular();
    return resultado;
}

// Called when the price list gets the focus. The line is put in edit because the list writes
// CODTAB into it, and the present code is kept so that AplicarTabela can tell a real change from a
// mere visit.
void TPedidosProDados::LembrarTabela()
{
    EditarLinha();
    m_idTabelaAnterior = m_pedido.Linhas().fieldByName(u"CODTAB").asLargeInt();
}

void TPedidosProDados::AplicarTabela()
{
    DataSet &linha = m_pedido.Linhas();
    // A code that is not in the list has no price to copy, so the line stays as it is. When found,
    // locate also positions the list on the row read below.
    if (!m_memTabelaPreco->locate(u"CODTAB", linha.fieldByName(u"CODTAB").value()))
        return;
    // Leaving the list without changing the table must not undo a negotiated price. With table 3
    // at 10.00 and PVENDA at 9.50, passing through keeps 9.50; choosing table 4 at 12.00 sets both
    // prices to 12.00. A zero price is always filled in.
    if (linha.fieldByName(u"PVENDA").asFloat() != 0
        && linha.fieldByName(u"CODTAB").asLargeInt() == m_idTabelaAnterior) {
        m_idTabelaAnterior = m_memTabelaPreco->fieldByName(u"CODTAB").asLargeInt();
        return;
    }
    EditarLinha();
    linha.fieldByName(u"PVENDA").setAsFloat(m_memTabelaPreco->fieldByName(u"PVENDA").asFloat());
    linha.fieldByName(u"PRECO_ORIGINAL").setAsFloat(m_memTabelaPreco->fieldByName(u"PVENDA").asFloat());
    m_idTabelaAnterior = m_memTabelaPreco->fieldByName(u"CODTAB").asLargeInt();
    Recalcular();
}

// Raises or lowers the price by a percentage. Zero is the field's resting value and changes
// nothing.
void TPedidosProDados::AplicarIndice(double indice)
{
    if (indice == 0 || !m_pedido.Linhas().isEditing())
        return;
    Field &preco = m_pedido.Linhas().fieldByName(u"PVENDA");
    // The rounding is done on the absolute amount and the sign is put back afterwards, so plus and
    // minus the same index move the price by the same value. At 50.00 an index of -10 gives an
    // adjustment of 5.00 and a price of 45.00.
    const double ajuste = QNFunctions::ArredondaValor(std::abs(preco.asFloat() * indice) / 100, 2);
    preco.setAsFloat(preco.asFloat() + (indice >= 0 ? ajuste : -ajuste));
    Recalcular();
}

// Restores the price only. The caller has to check the limits and recalculate, as
// btnPrecoOriginalClick does.
void TPedidosProDados::PrecoOriginal()
{
    EditarLinha();
    DataSet &linha = m_pedido.Linhas();
    linha.fieldByName(u"PVENDA").setValue(linha.fieldByName(u"PRECO_ORIGINAL").value());
}

// Compares PVENDA with a minimum and a maximum and restores PRECO_ORIGINAL when it falls outside.
// The line must be in edit, since the price is written without opening it here, and the caller
// recalculates afterwards.
TPedidosProDados::TLimitePreco TPedidosProDados::CalcPrecoVenda(qint64 referencia)
{
    DataSet &linha = m_pedido.Linhas();
    // A reference of 0 falls back to the line's own CODREF, so the check also works when the
    // screen field is empty.
    if (!LerProduto(referencia != 0 ? referencia : linha.fieldByName(u"CODREF").asLargeInt()))
        return { TLimitePreco::ProdutoNaoEncontrado, 0 };
    const double preco = linha.fieldByName(u"PVENDA").asFloat();
    const double original = linha.fieldByName(u"PRECO_ORIGINAL").asFloat();
    // Limits of the chosen table are used when it is in the list; otherwise they count as 0 and
    // the product's percentages take over.
    const bool temTabela = m_memTabelaPreco->locate(u"CODTAB", linha.fieldByName(u"CODTAB").value());
    const double abaixo = temTabela ? m_memTabelaPreco->fieldByName(u"VL_ABAIXO").asFloat() : 0;
    const double aVista = temTabela ? m_memTabelaPreco->fieldByName(u"VL_MINIMO_AVISTA").asFloat() : 0;
    const double acima = temTabela ? m_memTabelaPreco->fieldByName(u"VL_ACIMA").asFloat() : 0;
    // For an "A VISTA" order with a cash minimum, the lower of the two table values applies: 9.00
    // and 8.00 give 8.00. Otherwise the table's VL_ABAIXO is used, or PMINIMO as a percentage of
    // the original price: 90 on 50.00 gives 45.00.
    double minimo = 0;
    if (m_pedido.Pedido().fieldByName(u"TP_CONDICAO").asString() == u"A VISTA" && aVista > 0)
        minimo = std::min(abaixo, aVista);
    else
        minimo = abaixo > 0 ? abaixo : m_produto->fieldByName(u"PMINIMO").asFloat() * original / 100;
    const double maximo = acima > 0 ? acima : m_produto->fieldByName(u"PMAXIMO").asFloat() * original / 100;
    // An order that carries a protocol number is exempt: its price is kept whatever the limits
    // say.
    if (!m_pedido.Pedido().fieldByName(u"NR_PROTOCOLO").asString().trimmed().isEmpty())
        return {};
    // A limit of 0 means none is set. The price goes back to the original, not to the limit: with
    // a minimum of 45.00 and an original of 50.00, a price of 40.00 becomes 50.00 while 45.00 is
    // returned for the message.
    if (minimo != 0 && preco < minimo) {
        linha.fieldByName(u"PVENDA").setAsFloat(original);
        return { TLimitePreco::Minimo, minimo };
    }
    if (maximo != 0 && preco > maximo) {
        linha.fieldByName(u"PVENDA").setAsFloat(original);
        return { TLimitePreco::Maximo, maximo };
    }
    return {};
}

// Checks the current colour row and returns the reason for refusing it, or an empty text when it
// may be posted. The colour's SIGLA is handed back even on refusal, so the screen can show it.
QString TPedidosProDados::VerificarCor(QString &sigla)
{
    DataSet &cores = m_pedido.Cores();
    const TContextoPedidos &contexto = m_pedido.Contexto();
    reabrir(
        *m_cor,
        { { u"PCODEMP"_s, cores.fieldByName(u"CODEMP").value() }, { u"PCOR"_s, cores.fieldByName(u"COR").value() } });
    // An unknown colour gives an empty SIGLA but is not refused at this point; the product and
    // region checks below deal with it.
    sigla = m_cor->isEmpty() ? QString() : m_cor->fieldByName(u"SIGLA").asString();
    if (!m_cor->isEmpty() && m_cor->fieldByName(u"FLINHA").asString() == u"S")
        return u"Cor fora de linha a partir de "_s + dataCorPedidosPro(*m_cor, u"DTLINHA");
    if (!m_cor->isEmpty() && m_cor->fieldByName(u"FESTOQUE").asString() == u"S")
        return u"Cor fora de estoque a partir de "_s + dataCorPedidosPro(*m_cor, u"DTESTOQUE");
    // A row without quantity will be discarded by gbCoresExit, so whether the product or the
    // region has this colour does not matter.
    if (cores.fieldByName(u"QUANT").asFloat() == 0)
        return {};
    reabrir(*m_produtoCor,
            { { u"PCODEMP"_s, contexto.codEmp },
              { u"PCODPRO"_s, m_pedido.Linhas().fieldByName(u"CODPRO").value() },
              { u"PCOR"_s, cores.fieldByName(u"COR").value() } });
    reabrir(*m_regiaoCor,
            { { u"PCODEMP"_s, m_pedido.Pedido().fieldByName(u"CODEMP").value() },
              { u"PCODREG"_s, m_pedido.Pedido().fieldByName(u"CODREG").value() },
              { u"PCOR"_s, cores.fieldByName(u"COR").value() } });
    // Both queries have run by now, but the product's message comes first when neither offers the
    // colour.
    if (m_produtoCor->isEmpty())
        return u"Produto não produzido na Cor selecionada !"_s;
    if (m_regiaoCor->isEmpty())
        return u"Esta Cor não está disponível para esta Região !"_s;
    return {};
}

// Walks the real dataset and leaves its cursor at the end, so callers must not rely on the current
// row afterwards. A pending colour should be posted or cancelled first, as BOkClick does. A closed
// dataset sums to 0.
double TPedidosProDados::SomaCores() const
{
    DataSet &cores = m_pedido.Cores();
    double soma = 0;
    if (cores.isActive()) {
        for (cores.first(); !cores.eof(); cores.next())
            soma += cores.fieldByName(u"QUANT").asFloat();
    }
    return soma;
}

// The order matters: the database is rolled back, then pending edits are dropped, colours before
// their line, and only then are the rows read again. Refreshing earlier would load rows the
// rollback is about to undo.
void TPedidosProDados::Cancelar()
{
    m_pedido.Voltar_Transacao();
    for (DataSet *dados : { &m_pedido.Cores(), &m_pedido.Linhas() })
        if (dados->isEditing())
            dados->cancel();
    m_pedido.Linhas().refresh();
    if (m_pedido.Cores().isActive())
        m_pedido.Cores().refresh();
}

// --- Quotas --------------------------------------------------------------------

double TPedidosProDados::quantidadesCota(bool familia, const QVariant &chave, const QVariant &inicio,
                                         const QVariant &fim)
{
    // Adds up what the region's other orders take from a quota between two dates, both included.
    // The current order is left out because its quantities are passed separately to the quota
    // rule.
    const TContextoPedidos &contexto = m_pedido.Contexto();
    // The SQL is set on each call because the last condition depends on the kind of quota. A
    // family is identified by type and family joined with a slash, so the caller must build its
    // key the same way; a product uses its CODPRO.
    m_cotaQuantidades->setSql(
        u"SELECT COALESCE(SUM(CASE WHEN P.ENVIADO = 'N' THEN I.QUANT ELSE 0 END), 0) AS QT_NENVIADA, "
        "COALESCE(SUM(CASE WHEN P.SITUACAO = 'RECEBIDO' THEN I.QUANT ELSE 0 END), 0) AS QT_RECEBIDA "
        "FROM VDPEDIDOS P JOIN VDPEDIDOSPRO I ON I.CODEMP = P.CODEMP AND I.CODFIL = P.CODFIL "
        "AND I.PEDIDO = P.PEDIDO AND I.TIPO = P.TIPO LEFT JOIN TBPRODUTOS PR ON PR.CODEMP = I.CODEMP "
        "AND PR.CODPRO = I.CODPRO WHERE P.CODEMP = :PCODEMP AND P.CODFIL = :PCODFIL AND P.CODREG = :PCODREG "
        "AND P.PEDIDO <> :PPEDIDO AND P.DTPEDIDO >= :PINICIO AND P.DTPEDIDO <= :PFIM AND "_s
        + (familia ? u"PR.CODTIP || '/' || PR.CODFAM = :PCHAVE"_s : u"I.CODPRO = :PCHAVE"_s));
    reabrir(*m_cotaQuantidades,
            { { u"PCODEMP"_s, contexto.codEmp },
              { u"PCODFIL"_s, contexto.codFil },
              { u"PCODREG"_s, contexto.codReg },
              { u"PPEDIDO"_s, m_pedido.Pedido().fieldByName(u"PEDIDO").value() },
              { u"PINICIO"_s, inicio },
              { u"PFIM"_s, fim },
              { u"PCHAVE"_s, chave } });
    // Sums without GROUP BY yield exactly one row, and COALESCE turns "no orders" into 0, so no
    // test for an empty result is needed.
    const double soma = m_cotaQuantidades->fieldByName(u"QT_NENVIADA").asFloat()
        + m_cotaQuantidades->fieldByName(u"QT_RECEBIDA").asFloat();
    m_cotaQuantidades->close();
    return soma;
}

// Returns a warning when the line's quantity passes a quota of the region valid on the order's
// date, or an empty text. A family quota takes precedence: if one exists, the product quota is not
// consulted, even when the family's is not exceeded.
QString TPedidosProDados::VerificarCotas(qint64 codRef, const QString &referencia)
{
    const TContextoPedidos &contexto = m_pedido.Contexto();
    DataSet &linha = m_pedido.Linhas();
    const double quant = linha.fieldByName(u"QUANT").asFloat();
    const QVariant data = m_pedido.Pedido().fieldByName(u"DTPEDIDO").value();
    // The product is read again for its type and family, because m_produto may hold nothing yet
    // for a line that was opened rather than typed.
    const bool temProduto = LerProduto(codRef);
    const QString codTip = temProduto ? m_produto->fieldByName(u"CODTIP").asString() : QString();
    const QString codFam = temProduto ? m_produto->fieldByName(u"CODFAM").asString() : QString();
    const QVariant codPro = linha.fieldByName(u"CODPRO").value();
    // TCota is filled by position, so the order of these values matters. Received and unsent
    // quantities arrive as one sum in the third place, and the fourth is left at 0.
    const auto cota = [](DataSet &dados, double recebidaENaoEnviada) {
        return PedidosRegras::TCota{ dados.fieldByName(u"QT_COTA").asFloat(),
                                     dados.fieldByName(u"QT_PEDIDO").asFloat(),
                                     recebidaENaoEnviada,
                                     0,
                                     dados.fieldByName(u"QT_CANCELADA").asFloat(),
                                     dados.fieldByName(u"QT_EXCLUIDA").asFloat() };
    };
    QString aviso;
    reabrir(*m_cotasFamilia,
            { { u"PCODEMP"_s, linha.fieldByName(u"CODEMP").value() },
              { u"PCODREG"_s, contexto.codReg },
              { u"PDTPEDIDO"_s, data },
              { u"PCODTIP"_s, codTip },
              { u"PCODFAM"_s, codFam } });
    if (!m_cotasFamilia->isEmpty()) {
        // quantidadesCota skips the current order, so its other lines of the same family are added
        // here. They are read in the order's transaction to include lines not yet committed, and
        // the present product is excluded because its quantity is passed on its own.
        reabrir(*m_outrasLinhasFamilia,
                { { u"PCODEMP"_s, contexto.codEmp },
                  { u"PCODFIL"_s, contexto.codFil },
                  { u"PPEDIDO"_s, m_pedido.Pedido().fieldByName(u"PEDIDO").value() },
                  { u"PCODPRO"_s, codPro },
                  { u"PCODTIP"_s, codTip },
                  { u"PCODFAM"_s, codFam } });
        const double outras = valorPedidosPro(*m_outrasLinhasFamilia, u"QUANT");
        m_outrasLinhasFamilia->close();
        // The period comes from the first quota found, which is also the one checked. The key
        // repeats the type/family form used in the SQL.
        const double quantidades
            = quantidadesCota(true, codTip + u'/' + codFam, m_cotasFamilia->fieldByName(u"DT_INICIO").value(),
                              m_cotasFamilia->fieldByName(u"DT_FIM").value());
        if (PedidosRegras::UltrapassaCota(cota(*m_cotasFamilia, quantidades), quant, outras))
            aviso = u"Atenção: A quantidade informada ultrapassa a quantidade do Volume de Negócios da Familia de "
                    "Produtos ! "_s;
        m_cotasFamilia->close();
        return aviso;
    }
    m_cotasFamilia->close();
    // Reached only when the family has no quota for this date.
    reabrir(*m_cotasProdutos,
            { { u"PCODEMP"_s, linha.fieldByName(u"CODEMP").value() },
              { u"PCODREG"_s, contexto.codReg },
              { u"PDTPEDIDO"_s, data },
              { u"PCODPRO"_s, codPro } });
    if (!m_cotasProdutos->isEmpty()) {
        const double quantidades = quantidadesCota(false, codPro, m_cotasProdutos->fieldByName(u"DT_INICIO").value(),
                                                   m_cotasProdutos->fieldByName(u"DT_FIM").value());
        // Other lines count as 0 here: the quota is for this product alone, and its quantity in
        // this line is already passed in quant.
        if (PedidosRegras::UltrapassaCota(cota(*m_cotasProdutos, quantidades), quant, 0))
            aviso = u"Atenção: A quantidade informada ultrapassa a quantidade do Volume de Negócios do Produto "_s
                + referencia + u' ' + linha.fieldByName(u"DESCRICAO").asString() + u" !"_s;
    }
    m_cotasProdutos->close();
    return aviso;
}
