/*
 * Holds the checks, repricing and totals of an order as free functions that keep no state between
 * calls. Checks return the text of a refusal, or an empty optional when the order may go on. A
 * discount takes its prices and limits from LerPrecosItem and FaixaItem, and each repriced row
 * passes through RecalcularItem before its post. Database work runs in the transaction the caller
 * passes in, and nothing here commits it.
 */
#include "client/sales/AtendimentoPedidoEdicao.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Savepoint.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;

namespace AtendimentoPedidoEdicao {

namespace {

// Reads a NULL column as zero, so sums and comparisons need no separate case for it.
double numero(const FbStatement &consulta, int coluna)
{
    return consulta.isNull(coluna) ? 0.0 : consulta.getNumeric(coluna).toDouble();
}

} // namespace

// Either half missing is enough: charge type 3 with an empty condition counts as missing. A
// protocol lifts the demand altogether, and so does a modality that is not a sale.
bool FaltaCobranca(const TPedidoSalvar &pedido)
{
    return pedido.modalidadeVenda && (pedido.TIPOCOB == 0 || pedido.CD_CONDICAO_PGTO.isEmpty())
        && pedido.NR_PROTOCOLO.isEmpty();
}

// The checks run in this order and the first failure is the one reported, so an order with no
// items is never asked for its charge type.
std::optional<QString> VerificaAntesSalvar(const TPedidoSalvar &pedido)
{
    if (!pedido.temItens)
        return u"Pedido não contém itens."_s;
    if (FaltaCobranca(pedido))
        return u"Tipo de cobrança e/ou condição de pagamento deve ser informado."_s;
    if (pedido.modalidadeVenda && pedido.cobrancaBndes && pedido.NR_CARTAOBNDES.isEmpty())
        return u"Informe o número do cartão BNDES."_s;
    if (pedido.temEnderecoEntrega && pedido.enderecoSemTelefone)
        return u"Informe o telefone para o endereço."_s;
    return std::nullopt;
}

std::optional<QString> VerificaAutorizacao(bool exigeAutorizacao, const QString &nomeModalidade,
                                           const QString &protocolo)
{
    if (exigeAutorizacao && protocolo.isEmpty())
        return u"A Modalidade de venda "_s + nomeModalidade + u" exige que seja informado uma Autorização de Venda."_s;
    return std::nullopt;
}

// Tests the stored items, not a dataset, so changes not yet posted are not seen. It stops at the
// first item refused.
std::optional<QString> VerificaPisos(FbTransaction &transacao, qint64 idPedido, qint64 cdEmpresa, qint64 idPessoa,
                                     const TCondicao &condicao)
{
    struct TItem
    {
        qint64 tabela;
        QString produto;
        double quantidade;
        double unitario;
        QString descricao;
    };
    // The items are copied out first, so the query is finished and its statement destroyed before
    // the loop below runs several more queries per item.
    QList<TItem> itens;
    {
        // The LEFT JOIN keeps an item whose product row is missing, which would otherwise escape
        // the check. The ordering decides which item is named when several are too low.
        FbStatement consulta(transacao,
                             u"SELECT I.ID_TABELA_PRECO, I.CD_PRODUTO, I.QT_PRODUTO, I.VL_UNITARIO, P.DS_PRODUTO "
                             "FROM PEDIDO_ITEM I LEFT JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO "
                             "AND P.CD_EMPRESA = I.CD_EMPRESA WHERE I.ID_PEDIDO = :ID_PEDIDO "
                             "ORDER BY P.CODREF, I.ID_PEDIDO_ITEM"_s);
        consulta.setInt64(u"ID_PEDIDO", idPedido);
        consulta.open();
        while (consulta.fetch())
            itens.append({ consulta.isNull(0) ? 0 : consulta.getInt64(0), consulta.getString(1), numero(consulta, 2),
                           numero(consulta, 3), consulta.getString(4) });
    }
    // Only the customer, company and condition are filled in; the other fields keep their
    // defaults, so code called from here must not come to depend on them.
    TDadosPedido pedido;
    pedido.idPessoa = idPessoa;
    pedido.cdEmpresa = cdEmpresa;
    pedido.prazoMedio = condicao.PRAZOMEDIO;
    pedido.tpCondicao = condicao.TP_CONDICAO;
    for (const TItem &item : itens) {
        const TPrecosItem precos = LerPrecosItem(transacao, pedido, item.tabela, item.produto);
        // The limits are asked for at the item's own quantity and price, then weighed with the
        // table and customer prices to give one floor for this condition.
        const auto faixa = FaixaItem(transacao, pedido, item.tabela, item.produto, item.quantidade, item.unitario);
        const double piso = PisoSalvar(condicao.TP_CONDICAO, precos.tabela, precos.cliente, faixa);
        if (auto recusa = VerificaPisoSalvar(item.unitario, piso, item.descricao))
            return recusa;
    }
    return std::nullopt;
}

TPrecosItem LerPrecosItem(FbTransaction &transacao, const TDadosPedido &pedido, qint64 idTabela,
                          const QString &cdProduto)
{
    return { TValidaPrecos(transacao, idTabela, cdProduto, pedido.cdEmpresa),
             TValidaPorClienteSalvar(transacao, pedido.idPessoa, idTabela, cdProduto, pedido.cdEmpresa) };
}

// Packs the order's and the item's figures into the commission query's parameters. The result may
// be empty, and callers pass it on as it is.
std::optional<TLimitePreco> FaixaItem(FbTransaction &transacao, const TDadosPedido &pedido, qint64 idTabela,
                                      const QString &cdProduto, double quantidade, double vlUnitario)
{
    TParametrosComissao parametros;
    parametros.PID_TABELA = idTabela;
    parametros.PCD_EMPRESA = pedido.cdEmpresa;
    parametros.PCD_PRODUTO = cdProduto;
    parametros.PQUANTIDADE = quantidade;
    parametros.PPZ_MEDIO = pedido.prazoMedio;
    parametros.PAVISTA = CondicaoAVista(pedido.tpCondicao);
    parametros.PVL_PRODUTO = vlUnitario;
    return TPrecoComissao(transacao, parametros);
}

// Recomputes the current row from its own fields and writes the result back without posting. The
// caller must have the row in edit with the new price and discount already set, and must post it
// afterwards.
void RecalcularItem(DataSet &itens, FbTransaction &transacao, qint64 cdEmpresa, qint64 idPessoa,
                    const QString &boIpiBaseCalculo)
{
    const TFontesImposto fontes = LerFontesImposto(transacao, cdEmpresa, itens.fieldByName(u"CD_PRODUTO").asString(),
                                                   idPessoa, boIpiBaseCalculo);
    // The product values come first because the taxes are calculated from them; the IPI rate is
    // needed in both steps' sources, so these are read once above.
    const TItemPedidoValores item = calcularProdutos(LerItemPedido(itens), fontes.produto.PC_IPI);
    GravarItemPedido(itens, calculaImposto(item, fontes));
}

// Works on whatever dataset the caller supplies, which must have the item fields used below. The
// row it stands on changes, and the caller reads the totals again if it shows them.
DescontoAcrescimoRegras::TResultadoDesconto AplicarDescontoItens(FbTransaction &transacao, const TDadosPedido &pedido,
                                                                 DataSet &itens, double percentual,
                                                                 const QList<qint64> &chaves)
{
    namespace Regras = DescontoAcrescimoRegras;
    // Leaves before any query or savepoint, with an empty result.
    if (percentual == 0)
        return {};
    const auto irPara = [&itens](qint64 id) {
        if (!itens.locate(u"ID_PEDIDO_ITEM", id))
            throw Exception(u"Item %1 não encontrado no pedido."_s.arg(id));
    };
    // The selected items with their table and customer rows.
    QList<Regras::TItemSelecionado> selecionados;
    // Filled in step with selecionados, since the limit function below receives only an index.
    QList<std::pair<QString, double>> produtos; // product and quantity of each
    for (qint64 id : chaves) {
        irPara(id);
        const QString produto = itens.fieldByName(u"CD_PRODUTO").asString();
        const auto precos
            = LerPrecosItem(transacao, pedido, itens.fieldByName(u"ID_TABELA_PRECO").asLargeInt(), produto);
        Regras::TItemSelecionado item;
        item.CODREF = itens.fieldByName(u"CODREF").asString();
        item.DS_PRODUTO = itens.fieldByName(u"DS_PRODUTO").asString();
        item.VL_UNITARIO = itens.fieldByName(u"VL_UNITARIO").asFloat();
        item.VL_UNITARIO_ORIGINAL = itens.fieldByName(u"VL_UNITARIO_ORIGINAL").asFloat();
        item.PC_DESCONTO = itens.fieldByName(u"PC_DESCONTO").asFloat();
        item.tabela = precos.tabela;
        item.cliente = precos.cliente;
        selecionados << item;
        produtos << std::pair{ produto, itens.fieldByName(u"QT_PRODUTO").asFloat() };
    }
    // Called back during the calculation with a price not yet stored, so the limits are tested
    // before any row changes.
    const auto faixa = [&](qsizetype indice, double novoPreco) {
        irPara(chaves[indice]);
        return FaixaItem(transacao, pedido, itens.fieldByName(u"ID_TABELA_PRECO").asLargeInt(), produtos[indice].first,
                         produtos[indice].second, novoPreco);
    };
    auto resultado = Regras::AplicarDesconto(percentual, selecionados, CondicaoAVista(pedido.tpCondicao),
                                             !pedido.nrProtocolo.trimmed().isEmpty(), faixa);
    // Returning here keeps a refused percentage from opening a savepoint or editing a row.
    if (resultado.percentualRecusado)
        return resultado;
    // The items before a stop are posted; a failed post takes back those
    // posted before it.
    Savepoint ponto(transacao, u"DESCONTO_ACRESCIMO"_s);
    try {
        // Only the first aplicados entries are written; the item that caused a stop and those
        // after it keep their prices.
        for (qsizetype i = 0; i < resultado.aplicados; ++i) {
            irPara(chaves[i]);
            const auto &novo = resultado.itens[i];
            itens.edit();
            // Rounded to two decimals before the recalculation, so the taxes are worked out from
            // the same price that is stored.
            itens.fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric::fromDouble(novo.PC_DESCONTO, 2));
            itens.fieldByName(u"VL_UNITARIO").setAsNumeric(Numeric::fromDouble(novo.VL_UNITARIO, 2));
            RecalcularItem(itens, transacao, pedido.cdEmpresa, pedido.idPessoa, pedido.boIpiBaseCalculo);
            itens.post();
        }
        ponto.release();
    } catch (const Exception &) {
        // A post that failed can leave the row in edit, and that edit must be closed before the
        // rollback and the refresh.
        if (itens.isEditing())
            itens.cancel();
        ponto.rollback();
        itens.refresh();
        throw;
    }
    return resultado;
}

// Puts each item found back at its original price; keys not found are skipped. Both discount
// fields are zeroed before the recalculation, or the old discount would still be in the row it
// reads. Totals are left to the caller.
void VoltarPrecoOriginalItens(FbTransaction &transacao, DataSet &itens, const QList<qint64> &chaves, qint64 cdEmpresa,
                              qint64 idPessoa, const QString &boIpiBaseCalculo)
{
    for (qint64 chave : chaves) {
        if (!itens.locate(u"ID_PEDIDO_ITEM", QVariant(chave)))
            continue;
        itens.edit();
        itens.fieldByName(u"VL_UNITARIO").setValue(itens.fieldByName(u"VL_UNITARIO_ORIGINAL").value());
        itens.fieldByName(u"VL_DESCONTO").setAsNumeric(Numeric(0, 2));
        itens.fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric(0, 2));
        RecalcularItem(itens, transacao, cdEmpresa, idPessoa, boIpiBaseCalculo);
        itens.post();
    }
}

// The result is filled by position, so these columns must stay in the order of the members of
// TTotaisPedido.
TTotaisPedido LerTotais(const DataSet &valores)
{
    const auto soma = [&valores](QStringView coluna) { return valores.fieldByName(coluna).asNumeric(); };
    return { soma(u"VALORLIQUIDO"), soma(u"VALORBRUTO"), soma(u"IPI"),          soma(u"VALORICMS"),
             soma(u"VLICMSSUBS"),   soma(u"DESCICMS"),   soma(u"DESCPISCOFINS") };
}

// Finds the first total that does not fit and names it in the refusal, with the group when one is
// given.
std::optional<QString> VerificaLimiteTotais(const TTotaisPedido &totais, const QString &grupo)
{
    const QString pedido = grupo.isEmpty() ? u"pedido"_s : u"pedido do grupo "_s + grupo;
    // NUMERIC(8,2): the engine here holds more, the company's database may not.
    const Numeric limite(99999999, 2);
    const std::pair<const char *, Numeric> valores[] = {
        { "total líquido", totais.VL_TOTAL_LIQUIDO },
        { "total bruto", totais.VL_TOTAL_BRUTO },
        { "IPI", totais.VL_IPI },
        { "ICMS", totais.VL_ICMS },
        { "ICMS de substituição", totais.VL_ICMS_SUBST },
        { "desconto de ICMS", totais.VL_ICMS_DESC },
        { "desconto de PIS/COFINS", totais.VL_DESC_PIS_COFINS },
    };
    for (const auto &[nome, valor] : valores) {
        // The bounds themselves are accepted: 999,999.99 passes and 1,000,000.00 is refused, and
        // the same holds on the negative side.
        if (valor > limite || valor < Numeric(-99999999, 2))
            return u"O %1 do %2, R$ %3, passa do limite de R$ 999.999,99 que um pedido aceita. "
                   "Divida os itens em mais de um pedido."_s.arg(QString::fromUtf8(nome), pedido,
                                                                 FormatFloat(MoneyFormat, valor.toDouble()));
    }
    return std::nullopt;
}

// Tests every total before writing the first, so an exception leaves the row's totals as they
// were. The row must already be in edit, and posting is left to the caller.
void GravarTotais(DataSet &pedido, const TTotaisPedido &totais)
{
    if (const auto recusa = VerificaLimiteTotais(totais))
        throw Exception(*recusa);
    pedido.fieldByName(u"VL_TOTAL_LIQUIDO").setAsNumeric(totais.VL_TOTAL_LIQUIDO);
    pedido.fieldByName(u"VL_TOTAL_BRUTO").setAsNumeric(totais.VL_TOTAL_BRUTO);
    pedido.fieldByName(u"VL_IPI").setAsNumeric(totais.VL_IPI);
    pedido.fieldByName(u"VL_ICMS").setAsNumeric(totais.VL_ICMS);
    pedido.fieldByName(u"VL_ICMS_SUBST").setAsNumeric(totais.VL_ICMS_SUBST);
    pedido.fieldByName(u"VL_ICMS_DESC").setAsNumeric(totais.VL_ICMS_DESC);
    pedido.fieldByName(u"VL_DESC_PIS_COFINS").setAsNumeric(totais.VL_DESC_PIS_COFINS);
}

int GruposDoPedido(FbTransaction &transacao, qint64 idPedido)
{
    // COUNT(DISTINCT) ignores NULL, so the COALESCE lets products without a group count as a group
    // of their own: items in A, A and no group give 2. The inner join leaves out items without a
    // product row.
    FbStatement grupos(transacao,
                       u"SELECT COUNT(DISTINCT COALESCE(P.GRUPO_DIVISAO_PEDIDO, '')) FROM PEDIDO_ITEM I "
                       "JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA "
                       "WHERE I.ID_PEDIDO = :ID_PEDIDO"_s);
    grupos.setInt64(u"ID_PEDIDO", idPedido);
    grupos.open();
    return grupos.fetch() ? int(grupos.getInt64(0)) : 0;
}

namespace {

// The charge type's BO_BORDERO and the region's smallest instalments.
std::pair<bool, TMinimosParcela> LerMinimos(FbTransaction &transacao, qint64 tipoCob, qint64 idRegiao, qint64 cdEmpresa)
{
    // A charge type not found for this company counts as not being a bordero.
    FbStatement cobranca(transacao,
                         u"SELECT BO_BORDERO FROM TIPO_COBRANCA WHERE TIPOCOB = :TIPOCOB AND CD_EMPRESA = :EMPRESA"_s);
    cobranca.setInt64(u"TIPOCOB", tipoCob);
    cobranca.setInt64(u"EMPRESA", cdEmpresa);
    cobranca.open();
    const bool bordero = cobranca.fetch() && Sim(cobranca.getString(0));

    FbStatement regiao(transacao,
                       u"SELECT VL_MINIMO_DUPLICATA, VL_MINIMO_BOLETO FROM REGIAO WHERE ID_REGIAO = :REGIAO"_s);
    regiao.setInt64(u"REGIAO", idRegiao);
    regiao.open();
    // Stays at its defaults when the region does not exist; a NULL minimum in an existing region
    // becomes zero.
    TMinimosParcela minimos;
    if (regiao.fetch())
        minimos = { numero(regiao, 0), numero(regiao, 1) };
    return { bordero, minimos };
}

} // namespace

// Picks one minimum by the charge type: the boleto's for a bordero, the duplicata's otherwise. The
// limit on instalments then follows from that and the net total.
int MaximoParcelasPedido(FbTransaction &transacao, double vlTotalLiquido, qint64 tipoCob, qint64 idRegiao,
                         qint64 cdEmpresa)
{
    const auto [bordero, minimos] = LerMinimos(transacao, tipoCob, idRegiao, cdEmpresa);
    return MaximoParcelas(vlTotalLiquido, bordero ? minimos.VL_MINIMO_BOLETO : minimos.VL_MINIMO_DUPLICATA);
}

std::optional<QString> VerificaParcelasPedido(FbTransaction &transacao, double vlTotalLiquido, qint64 tipoCob,
                                              qint64 idRegiao, qint64 cdEmpresa, bool modalidadeVenda, int qtParcelas)
{
    const auto [bordero, minimos] = LerMinimos(transacao, tipoCob, idRegiao, cdEmpresa);
    return VerificaParcelas(qtParcelas, vlTotalLiquido, bordero, modalidadeVenda, minimos);
}

// Turns the order's state into what the screen enables. Later flags build on earlier ones, so the
// order of the assignments matters.
THabilitacao Habilitar(const TEstadoPedido &estado)
{
    THabilitacao h;
    h.barraEmail = !estado.pedidoEmEdicao && !estado.atendimentoEmEdicao && estado.nomeModalidade == u"VENDA";
    h.enviarPedido = h.barraEmail && estado.ID_SINCRONISMO == 0;
    // Item and address bars both need the order in edit, and paginaItens makes them exclude each
    // other.
    h.barrasItens = estado.pedidoEmEdicao && estado.paginaItens;
    // Follows the same rule as FaltaCobranca: where a protocol waives the charge type and
    // condition, they are not open for choice either.
    h.cobranca = estado.modalidadeVenda && estado.NR_PROTOCOLO.isEmpty();
    h.acoesItem = estado.temItens;
    h.barrasEndereco = !estado.paginaItens && estado.pedidoEmEdicao;
    h.adicionarEndereco = !estado.paginaItens && estado.pedidoEmEdicao;
    h.acoesEndereco = h.adicionarEndereco && estado.temEnderecos;
    // A contact belongs to an address, so adding one needs at least one address in the list.
    h.adicionarContato = h.acoesEndereco;
    h.acoesTelefone = h.adicionarEndereco && estado.temTelefones;
    h.acoesEmail = h.adicionarEndereco && estado.temEmails;
    return h;
}

// Selects the price tables linked to the region or the customer and valid on :PHOJE. Using IN
// returns a table once even if both links match. The casts drop the time of day, so the first and
// last days count in full, and an empty end date means no end. A NULL BO_TABELA_MOSTRUARIO is
// treated as 'N'.
QString SqlTabelasPreco()
{
    return u"SELECT T.* FROM TABELA_PRECO T WHERE T.ID_TABELA_PRECO IN (SELECT R.ID_TABELA_PRECO "
           "FROM TABELA_PRECO_RELACIONAMENTO R WHERE (R.ID_REGIAO = :PID_REGIAO OR R.ID_PESSOA = :PID_PESSOA) "
           "AND CAST(R.DT_INICIO_VIGENCIA AS DATE) <= :PHOJE "
           "AND (R.DT_TERMINO_VIGENCIA IS NULL OR CAST(R.DT_TERMINO_VIGENCIA AS DATE) >= :PHOJE)) "
           "AND COALESCE(T.BO_TABELA_MOSTRUARIO, 'N') = :PID_MOSTRUARIO"_s;
}

} // namespace AtendimentoPedidoEdicao
