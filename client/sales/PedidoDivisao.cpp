/*
 * Splits the "ARMARIO" items of an order off into a new order and answers the questions around
 * that split. GruposPedido and ExigeDivisao decide whether it is due, TotaisDivisao foresees the
 * totals of both halves, and dividirPedido writes the new order, moves the items and sums them.
 * MenorPrazoMedio and RestringirCondicoes serve the choice of payment conditions. The two item
 * filters are shared by the forecast and the move, so both select the same cabinet items.
 */
#include "client/sales/PedidoDivisao.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/Savepoint.h"
#include "schema/EscritaSincronizada.h"

using namespace Qt::StringLiterals;

namespace PedidoDivisao {

namespace {

// Named differently from PontoDivisao, which encloses the wider step: releasing this inner
// savepoint leaves the outer one to roll back to.
const QString SavepointDivisao = u"DIVIDIR_PEDIDO"_s;

// The cabinet items of an order, and the others.
const QString Armario = u"EXISTS (SELECT 1 FROM PRODUTO P WHERE P.CD_PRODUTO = I.CD_PRODUTO "
                        u"AND P.CD_EMPRESA = I.CD_EMPRESA AND P.GRUPO_DIVISAO_PEDIDO = 'ARMARIO')"_s;
const QString FiltroArmario = u"I.ID_PEDIDO = :ID_PEDIDO AND "_s + Armario;
const QString FiltroOutros = u"I.ID_PEDIDO = :ID_PEDIDO AND NOT "_s + Armario;

// The sums of the items of a filter, as an order's totals; empty when there is no item.
std::optional<AtendimentoPedidoEdicao::TTotaisPedido> somas(FbTransaction &transacao, qint64 idPedido,
                                                            const QString &filtro)
{
    FbStatement consulta(transacao,
                         u"SELECT COUNT(*), SUM(I.VL_TOTAL_LIQUIDO), SUM(I.VL_TOTAL_BRUTO), SUM(I.VL_IPI), "
                         u"SUM(I.VL_ICMS), SUM(I.VL_ICMS_SUBST), SUM(I.VL_DESC_ICMS), SUM(I.VL_DESC_PISCOFINS) "
                         u"FROM PEDIDO_ITEM I WHERE "_s
                             + filtro);
    consulta.setInt64(u"ID_PEDIDO", idPedido);
    consulta.open();
    // An aggregate without GROUP BY gives a row even when nothing matches, so the count tells an
    // empty set from one whose sums are zero.
    if (!consulta.fetch() || consulta.getInt64(0) == 0)
        return std::nullopt;
    // SUM is null when all its values are null; such a total becomes a zero amount.
    const auto soma
        = [&consulta](int coluna) { return consulta.isNull(coluna) ? Numeric(0, 2) : consulta.getNumeric(coluna); };
    // Filled by position: columns 1 to 7 must keep the field order of TTotaisPedido, and column 0
    // is the count.
    return AtendimentoPedidoEdicao::TTotaisPedido{ soma(1), soma(2), soma(3), soma(4), soma(5), soma(6), soma(7) };
}

// Null, blanks and exactly "0" count as not filled in; "00" or "0.00" would count as a value.
bool vazio(const QVariant &valor)
{
    return valor.isNull() || valor.toString().trimmed().isEmpty() || valor.toString() == u"0";
}

// Column names and values grow as two parallel lists, so each optional column needs its value
// appended in the same place.
void inserirPedido(FbTransaction &transacao, const DataSet &pedido, const TDadosDivisao &dados, qint64 idNovo)
{
    const auto valor = [&pedido](QStringView coluna) { return pedido.fieldByName(coluna).value(); };
    QStringList colunas
        = { u"ID_PEDIDO"_s, u"NR_PEDIDO"_s, u"CD_EMPRESA"_s, u"ID_REGIAO"_s, u"ID_ATENDIMENTO"_s,
            u"ID_PESSOA"_s, u"DT_PEDIDO"_s, u"SITUACAO"_s,   u"TIPOCOB"_s,   u"ID_MODALIDADE_NEGOCIACAO"_s };
    // NR_PEDIDO draws a second number from GerarNovoId, apart from idNovo. Company and region come
    // from the login data, not from the order being split.
    QVariantList valores = { idNovo,
                             dados.GerarNovoId(),
                             dados.cdEmpresa,
                             dados.idRegiao,
                             valor(u"ID_ATENDIMENTO"),
                             valor(u"ID_PESSOA"),
                             valor(u"DT_PEDIDO"),
                             u"DIGITADO"_s,
                             valor(u"TIPOCOB"),
                             valor(u"ID_MODALIDADE_NEGOCIACAO") };
    // The card number decides for all three card columns; without it they are left out of the
    // INSERT altogether.
    if (!vazio(valor(u"NR_CARTAOBNDES"))) {
        for (QStringView coluna : { u"NR_CARTAOBNDES", u"DS_BANDEIRA_CARTAOBNDES", u"DT_VALIDADE_CARTAOBNDES" }) {
            colunas << coluna.toString();
            valores << valor(coluna);
        }
    }
    if (!vazio(valor(u"ID_ENDERECO_LOCAL_ENTREGA"))) {
        colunas << u"ID_ENDERECO_LOCAL_ENTREGA"_s;
        valores << valor(u"ID_ENDERECO_LOCAL_ENTREGA");
    }
    // The column names serve as parameter names too: ID_PEDIDO and NR_PEDIDO give "(ID_PEDIDO,
    // NR_PEDIDO) VALUES (:ID_PEDIDO, :NR_PEDIDO)", the first colon coming from the template and
    // the others from the separator.
    EscritaSincronizada::TEscritaSincronizada inserir(
        transacao, u"INSERT INTO PEDIDO (%1) VALUES (:%2)"_s.arg(colunas.join(u", "), colunas.join(u", :")));
    for (qsizetype i = 0; i < colunas.size(); ++i)
        inserir.setValue(colunas[i], valores[i]);
    inserir.execute();
}

} // namespace

// COUNT(DISTINCT) skips nulls: items of the groups "ARMARIO", "ARMARIO" and null count as 1.
int GruposPedido(FbTransaction &transacao, qint64 idPedido)
{
    FbStatement consulta(transacao,
                         u"SELECT COUNT(DISTINCT P.GRUPO_DIVISAO_PEDIDO) FROM PEDIDO_ITEM I "
                         u"JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA "
                         u"WHERE I.ID_PEDIDO = :ID_PEDIDO"_s);
    consulta.setInt64(u"ID_PEDIDO", idPedido);
    consulta.open();
    return consulta.fetch() ? int(consulta.getInt64(0)) : 0;
}

qint64 dividirPedido(FbTransaction &transacao, const DataSet &pedido, const TDadosDivisao &dados)
{
    const qint64 idPedido = pedido.fieldByName(u"ID_PEDIDO").asLargeInt();
    Savepoint ponto(transacao, SavepointDivisao);
    FbStatement armarios(transacao, u"SELECT COUNT(*) FROM PEDIDO_ITEM I WHERE "_s + FiltroArmario);
    armarios.setInt64(u"ID_PEDIDO", idPedido);
    armarios.open();
    // Tested before a number is drawn or a row written, so an order without cabinets ends here
    // unchanged.
    if (!armarios.fetch() || armarios.getInt64(0) == 0) {
        ponto.release();
        return 0;
    }
    const qint64 idNovo = dados.GerarNovoId();
    // The new order row is written before any item is given its id.
    inserirPedido(transacao, pedido, dados, idNovo);
    EscritaSincronizada::TEscritaSincronizada mover(
        transacao, u"UPDATE PEDIDO_ITEM I SET I.ID_PEDIDO = :ID_NOVO WHERE "_s + FiltroArmario);
    // :ID_NOVO is the order the items go to, :ID_PEDIDO the one they are taken from.
    mover.setInt64(u"ID_NOVO", idNovo);
    mover.setInt64(u"ID_PEDIDO", idPedido);
    mover.execute();
    // The new order's totals are the exact sums of its items.
    EscritaSincronizada::TEscritaSincronizada totais(
        transacao,
        u"UPDATE PEDIDO D SET "
        u"D.VL_TOTAL_LIQUIDO = (SELECT SUM(I.VL_TOTAL_LIQUIDO) FROM PEDIDO_ITEM I "
        u"WHERE I.ID_PEDIDO = D.ID_PEDIDO), "
        u"D.VL_TOTAL_BRUTO = (SELECT SUM(I.VL_TOTAL_BRUTO) FROM PEDIDO_ITEM I "
        u"WHERE I.ID_PEDIDO = D.ID_PEDIDO), "
        u"D.VL_IPI = (SELECT SUM(I.VL_IPI) FROM PEDIDO_ITEM I WHERE I.ID_PEDIDO = D.ID_PEDIDO), "
        u"D.VL_ICMS = (SELECT SUM(I.VL_ICMS) FROM PEDIDO_ITEM I WHERE I.ID_PEDIDO = D.ID_PEDIDO), "
        u"D.VL_ICMS_SUBST = (SELECT SUM(I.VL_ICMS_SUBST) FROM PEDIDO_ITEM I "
        u"WHERE I.ID_PEDIDO = D.ID_PEDIDO), "
        u"D.VL_ICMS_DESC = (SELECT SUM(I.VL_DESC_ICMS) FROM PEDIDO_ITEM I "
        u"WHERE I.ID_PEDIDO = D.ID_PEDIDO), "
        u"D.VL_DESC_PIS_COFINS = (SELECT SUM(I.VL_DESC_PISCOFINS) FROM PEDIDO_ITEM I "
        u"WHERE I.ID_PEDIDO = D.ID_PEDIDO) "
        u"WHERE D.ID_PEDIDO = :ID_NOVO"_s);
    // This has to run after the move, because the subqueries read the items already under the new
    // id. The original order's totals are not written here.
    totais.setInt64(u"ID_NOVO", idNovo);
    totais.execute();
    // The callback is tested first because calling an empty std::function throws. It runs before
    // the release, while the savepoint is still open.
    if (dados.copiarCodigoSeguranca && !vazio(pedido.fieldByName(u"NR_CARTAOBNDES").value()))
        dados.copiarCodigoSeguranca(idPedido, idNovo);
    ponto.release();
    return idNovo;
}

// Meaningful only before dividirPedido: afterwards the cabinet items carry the new id and the
// answer is empty. An order made up of cabinets alone gives default totals for the other half.
std::optional<TTotaisDivisao> TotaisDivisao(FbTransaction &transacao, qint64 idPedido)
{
    const auto armario = somas(transacao, idPedido, FiltroArmario);
    if (!armario)
        return std::nullopt;
    const auto outros = somas(transacao, idPedido, FiltroOutros);
    return TTotaisDivisao{ *armario, outros.value_or(AtendimentoPedidoEdicao::TTotaisPedido{}) };
}

std::optional<double> MenorPrazoMedio(FbTransaction &transacao, qint64 idPedido)
{
    FbStatement consulta(transacao,
                         u"SELECT MIN(T.PRAZO_MEDIO) AS VALORPRAZO FROM PEDIDO_ITEM I "
                         u"JOIN TABELA_PRECO_ITEM T ON T.ID_TABELA_PRECO = I.ID_TABELA_PRECO "
                         u"AND T.CD_PRODUTO = I.CD_PRODUTO WHERE I.ID_PEDIDO = :ID_PEDIDO"_s);
    consulta.setInt64(u"ID_PEDIDO", idPedido);
    consulta.open();
    // MIN gives a null row, not an empty result, when no item matches a price-table row.
    if (!consulta.fetch() || consulta.isNull(0))
        return std::nullopt;
    return consulta.getNumeric(0).toDouble();
}

// The level keeps aliases and parameters apart when queries are nested: level 1 uses C1 and
// :PQT_PARCELAS1, and level 2 wraps that text as C2 with :PQT_PARCELAS2. The level is filled in
// after the query text, so that text must hold no %1-style markers of its own.
QString RestringirCondicoes(const QString &sql, int nivel)
{
    return u"SELECT * FROM (%1) C%2 WHERE (C%2.QT_PARCELAS <= :PQT_PARCELAS%2 OR C%2.QT_PARCELAS = 1) "
           u"AND C%2.PRAZOMEDIO <= :PPRAZO_MEDIO%2"_s.arg(sql)
               .arg(nivel);
}

const QString PontoDivisao = u"DIVIDIR_CONDICOES"_s;

const QString ProtocoloRecusado
    = u"Este pedido não pode conter protocolo de autorização, pois foram adicionados itens de grupos diferentes ao "
      u"mesmo. Entre em contato com o supervisor interno de sua região."_s;
const QString PerguntaDivisao
    = u"Este pedido precisa ser dividido pois foram adicionados itens de grupos diferentes ao mesmo. Para que o "
      u"pedido seja dividido automaticamente clique em SIM."_s;

// The city's demand counts only in a sale, and its refusal is checked before the special modality.
// With 2 groups, a protocol and a demanding city, a sale is refused; with a special modality, a
// protocol and no such demand, the order is split.
TExigenciaDivisao ExigeDivisao(const TPedidoGrupos &pedido)
{
    if (pedido.grupos < 2)
        return TExigenciaDivisao::Nenhuma;
    const bool exigeCidade = pedido.cidadeExigeDivisao && pedido.modalidadeVenda;
    if (exigeCidade && pedido.temProtocolo)
        return TExigenciaDivisao::RecusarProtocolo;
    // The || binds tighter than the ?:, so either condition alone leads to Dividir.
    return pedido.modalidadeEspecial || exigeCidade ? TExigenciaDivisao::Dividir : TExigenciaDivisao::Nenhuma;
}

QString SemCondicoes(const QString &grupo)
{
    return u"Nenhuma condição de pagamento atende ao total e ao prazo médio das tabelas de preço dos itens do "
           u"pedido do grupo %1. O pedido não foi dividido e continua em edição; "
           u"altere os itens ou o tipo de cobrança, ou entre em contato com o supervisor interno de sua região."_s.arg(
               grupo);
}

} // namespace PedidoDivisao
