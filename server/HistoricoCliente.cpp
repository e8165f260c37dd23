/*
 * Builds the query for one kind of customer history read. The catalogue gives the table and
 * columns, and nested sub-selects narrow the rows from the customer's orders or assistance
 * requests down to items, dates and products. The region's condition sits in the two innermost
 * sub-selects, so each kind built on them inherits it. Only text is made here: the caller binds
 * the parameters.
 */
#include "server/HistoricoCliente.h"

#include "schema/HistoricoCatalogo.h"

using namespace Qt::StringLiterals;

namespace {

// The leading AND lets the result be appended to a WHERE that already has a condition; an empty
// filter must add nothing, or the SQL would end in a dangling AND.
QString regiao(const QString &tabela, const QString &apelido)
{
    const QString filtro = FiltroRegiao(tabela, apelido);
    return filtro.isEmpty() ? QString() : u" AND "_s + filtro;
}

} // namespace

QString HistoricoClienteSql(const QString &tipo)
{
    using namespace HistoricoCatalogo;
    // A kind missing from the catalogue stops here, before its table and columns are read.
    const THistoricoConsulta *consulta = Consulta(tipo);
    if (!consulta)
        return QString();
    QStringList colunas;
    for (const QString &coluna : consulta->colunas)
        colunas += u"T.\""_s + coluna + u'"';
    // The outer table is T in each kind, and the sub-selects use other aliases (P, I, A, C, X), so
    // the nested texts can be joined without a name clash.
    const QString select = u"SELECT "_s + colunas.join(u", "_s) + u" FROM "_s + consulta->tabela + u" T WHERE "_s;

    // Sale orders after the period's start; requests from it on whose call
    // a notebook sent (a row of ATENDIMENTO); both in the user's region.
    const QString pedidos
        = u"SELECT P.ID_PEDIDO FROM PEDIDO P WHERE P.ID_PESSOA = :ID_PESSOA AND P.DT_PEDIDO > :DESDE"_s
        + regiao(u"PEDIDO"_s, u"P"_s);
    const QString itens = u"SELECT I.ID_PEDIDO_ITEM FROM PEDIDO_ITEM I WHERE I.ID_PEDIDO IN ("_s + pedidos + u')';
    // The call must exist in ATENDIMENTO and be other than 0: a request whose ID_ATENDIMENTO is
    // null or 0 is left out.
    const QString assistencias
        = u"SELECT A.ID_ASSISTENCIA FROM ASSISTENCIA A WHERE A.ID_PESSOA = :ID_PESSOA AND A.DT_ASSISTENCIA >= :DESDE "
          u"AND EXISTS (SELECT 1 FROM ATENDIMENTO C WHERE C.ID_ATENDIMENTO = A.ID_ATENDIMENTO "
          u"AND C.ID_ATENDIMENTO <> 0)"_s
        + regiao(u"ASSISTENCIA"_s, u"A"_s);
    const QString itensAssistencia
        = u"SELECT X.ID_ASSISTENCIA_PRODUTO FROM ASSISTENCIA_PRODUTO X WHERE X.ID_ASSISTENCIA IN ("_s + assistencias
        + u')';

    if (tipo == Pedidos)
        return select + u"T.ID_PEDIDO IN ("_s + pedidos + u") ORDER BY T.DT_PEDIDO, T.ID_PEDIDO"_s;
    if (tipo == PedidoItens)
        return select + u"T.ID_PEDIDO IN ("_s + pedidos + u") ORDER BY T.ID_PEDIDO, T.ID_PEDIDO_ITEM"_s;
    if (tipo == PedidoDerivacoes)
        return select + u"T.ID_PEDIDO_ITEM IN ("_s + itens + u") ORDER BY T.ID_PEDIDO_ITEM, T.ID_PEDIDO_DERIVACAO"_s;
    // EXISTS rather than a join: a product sold in three orders still comes once. Company and
    // product are matched together, since the code is compared within its company.
    if (tipo == PedidoProdutos)
        return select
            + u"EXISTS (SELECT 1 FROM PEDIDO_ITEM I WHERE I.CD_PRODUTO = T.CD_PRODUTO AND I.CD_EMPRESA = T.CD_EMPRESA "
              u"AND I.ID_PEDIDO IN ("_s
            + pedidos + u")) ORDER BY T.CD_EMPRESA, T.CD_PRODUTO"_s;
    if (tipo == Assistencias)
        return select + u"T.ID_ASSISTENCIA IN ("_s + assistencias + u") ORDER BY T.DT_ASSISTENCIA, T.ID_ASSISTENCIA"_s;
    if (tipo == AssistenciaItens)
        return select + u"T.ID_ASSISTENCIA IN ("_s + assistencias
            + u") ORDER BY T.ID_ASSISTENCIA, T.ID_ASSISTENCIA_PRODUTO"_s;
    if (tipo == AssistenciaDatas)
        return select + u"T.ID_ASSISTENCIA_PRODUTO IN ("_s + itensAssistencia
            + u") ORDER BY T.ID_ASSISTENCIA_PRODUTO, T.ID_DERIVACAODATAFABRICACAO"_s;
    // An item leads to two products, its CD_PRODUTO_PAI and its CD_COMPONENTE; either one brings
    // the product in.
    if (tipo == AssistenciaProdutos)
        return select
            + u"EXISTS (SELECT 1 FROM ASSISTENCIA_PRODUTO X WHERE X.CD_EMPRESA = T.CD_EMPRESA "
              u"AND T.CD_PRODUTO IN (X.CD_PRODUTO_PAI, X.CD_COMPONENTE) AND X.ID_ASSISTENCIA IN ("_s
            + assistencias + u")) ORDER BY T.CD_EMPRESA, T.CD_PRODUTO"_s;
    return QString();
}
