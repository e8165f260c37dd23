/*
 * Supplies the SQL of the order view and decides when a copy may be requested and how the request
 * is stored. The query functions only build text: the caller binds the named parameters, so
 * renaming one here means changing the caller's links too. Lookup tables are joined with LEFT
 * JOIN, which keeps the main row when a code has no match and leaves its description null. The
 * request checks for a waiting row and inserts a new one inside a single transaction.
 */
#include "client/sales/VisualizarPedidoRegras.h"

#include "client/backoffice/EnderecosCliente.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/EscritaSincronizada.h"
#include "schema/EstadoSincronismo.h"

using namespace Qt::StringLiterals;

namespace VisualizarPedidoRegras {

QString SqlPedido()
{
    // Charge types and payment conditions are per company: joined on it too.
    return u"SELECT P.*, TC.DS_TIPOCOBRANCA, MN.NOME, CP.DS_CONDICAO_PGTO, C.RAZAO_SOCIAL, C.FANTASIA, C.CNPJ, "
           u"R.DS_REGIAO FROM PEDIDO P "
           u"LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB AND TC.CD_EMPRESA = P.CD_EMPRESA "
           u"LEFT JOIN MODALIDADE_NEGOCIACAO MN ON MN.ID_MODALIDADE_NEGOCIACAO = P.ID_MODALIDADE_NEGOCIACAO "
           u"LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO "
           u"AND CP.CD_EMPRESA = P.CD_EMPRESA "
           u"LEFT JOIN CLIENTE C ON C.ID_PESSOA = P.ID_PESSOA "
           u"LEFT JOIN REGIAO R ON R.ID_REGIAO = P.ID_REGIAO "
           u"WHERE P.ID_PEDIDO = :PID_PEDIDO AND P.CD_EMPRESA = :CD_EMPRESA"_s;
}

// The weights are per line: a product of 1.250 ordered 4 times gives 5.000, and an unknown product
// gives null. A product held by companies 2 and 5 is read from 2, so the item does not appear
// twice. FIRST 1 keeps the subquery to the single value a column may have, and ID_PEDIDO_ITEM
// settles the order of items with equal CODREF.
QString SqlItens()
{
    // The product by its code alone, one row of it (the first company's).
    // Keys ordered "+ 0" here and below: walked in their primary key's order,
    // the lookups read that whole index (every order's) for each row.
    return u"SELECT I.*, PR.DS_PRODUTO, PR.CODREF, PR.PC_IPI, "
           u"CAST(PR.PESOBRUTO_TOTAL * I.QT_PRODUTO AS NUMERIC(15,3)) AS PESOBRUTO, "
           u"CAST(PR.CUBICO_TOTAL * I.QT_PRODUTO AS NUMERIC(15,3)) AS PESOCUBICO, "
           u"(SELECT FIRST 1 D.DS_DERIVACAO FROM PEDIDO_ITEM_DERIVACAO PD LEFT JOIN DERIVACAO D "
           u"ON D.CD_EMPRESA = PD.CD_EMPRESA AND D.CD_DERIVACAO = PD.CD_DERIVACAO "
           u"WHERE PD.ID_PEDIDO_ITEM = I.ID_PEDIDO_ITEM ORDER BY PD.ID_PEDIDO_DERIVACAO + 0) AS DS_DERIVACAO_COR "
           u"FROM PEDIDO_ITEM I LEFT JOIN PRODUTO PR ON PR.CD_PRODUTO = I.CD_PRODUTO AND PR.CD_EMPRESA = "
           u"(SELECT MIN(P2.CD_EMPRESA) FROM PRODUTO P2 WHERE P2.CD_PRODUTO = I.CD_PRODUTO) "
           u"WHERE I.ID_PEDIDO = :PID_PEDIDO AND I.CD_EMPRESA = :PID_EMPRESA ORDER BY PR.CODREF, I.ID_PEDIDO_ITEM"_s;
}

QString SqlDerivacoes()
{
    // The inner join to PEDIDO_ITEM drops a variant whose item does not exist in the same company,
    // while one without a DERIVACAO row is still listed.
    return u"SELECT PD.*, D.DS_DERIVACAO, D.SIGLA FROM PEDIDO_ITEM_DERIVACAO PD "
           u"JOIN PEDIDO_ITEM I ON I.ID_PEDIDO_ITEM = PD.ID_PEDIDO_ITEM AND I.CD_EMPRESA = PD.CD_EMPRESA "
           u"LEFT JOIN DERIVACAO D ON D.CD_EMPRESA = PD.CD_EMPRESA AND D.CD_DERIVACAO = PD.CD_DERIVACAO "
           u"WHERE PD.ID_PEDIDO_ITEM = :PID_PEDIDOITEM AND PD.CD_EMPRESA = :CD_EMPRESA "
           u"ORDER BY PD.ID_PEDIDO_DERIVACAO + 0"_s;
}

QString SqlEnderecoCliente()
{
    // If several addresses are marked as main, the lowest ID_ENDERECO wins. The text put in place
    // of %1 is used as a column, so it must yield one value.
    return u"SELECT FIRST 1 E.ID_ENDERECO, TL.DS_TPLOGRADOURO, E.DS_LOGRADOURO, E.NR_LOGRADOURO, E.COMPLEMENTO, "
           u"E.BAIRRO, E.CEP, E.INSC_ESTADUAL, CI.DS_CIDADE, CI.SIGLA, %1 AS NR_TELEFONE FROM ENDERECO E "
           u"LEFT JOIN TIPO_LOGRADOURO TL ON TL.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO "
           u"LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID "
           u"WHERE E.ID_PESSOA = :PID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' ORDER BY E.ID_ENDERECO + 0"_s.arg(
               EnderecosCliente::SqlPrimeiroTelefone());
}

QString SqlEnderecoEntrega()
{
    // An address that has lost its delivery mark gives no row, even though the order still points
    // to it.
    return u"SELECT E.*, CI.DS_CIDADE, CI.SIGLA, TL.DS_TPLOGRADOURO FROM ENDERECO E "
           u"LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID "
           u"LEFT JOIN TIPO_LOGRADOURO TL ON TL.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO "
           u"WHERE E.ID_ENDERECO = :PEDIDO_END AND E.BO_ENDERECO_ENTREGA = 'S'"_s;
}

QString SqlTotal()
{
    // With no GROUP BY there is one row even for an order without items, its sums null. Rounding
    // comes after the sum, so it can differ from the item lines: two lines of 0.0004 show 0.000
    // each but total 0.001.
    return u"SELECT SUM(I.VL_DESCONTO) AS VALORDESCONTO, "
           u"CAST(SUM(PR.PESOBRUTO_TOTAL * I.QT_PRODUTO) AS NUMERIC(18,3)) AS PESOBRUTO, "
           u"CAST(SUM(PR.CUBICO_TOTAL * I.QT_PRODUTO) AS NUMERIC(18,3)) AS CUBICO FROM PEDIDO_ITEM I "
           u"LEFT JOIN PRODUTO PR ON PR.CD_EMPRESA = I.CD_EMPRESA AND PR.CD_PRODUTO = I.CD_PRODUTO "
           u"WHERE I.ID_PEDIDO = :PID_PEDIDO"_s;
}

QString SqlHistorico()
{
    return u"SELECT ID_HISTORICOPEDIDO, ID_PEDIDO, DS_HISTORICO, SITUACAO, ESTAGIO, GRUPO, DH_HISTORICO "
           u"FROM PEDIDO_HISTORICO WHERE ID_PEDIDO = :PID_PEDIDO ORDER BY DH_HISTORICO"_s;
}

bool BarraEnvioVisivel(const QString &modalidade, bool editando)
{
    // The comparison is exact, case included: "Venda" would hide the bar.
    return !editando && modalidade == u"VENDA";
}

bool EnvioHabilitado(qint64 idSincronismo)
{
    // Any other value, such as the -1 of a row waiting to be sent, disables the button.
    return idSincronismo == 0;
}

QString EnviarCopia(FbAttachment &banco, qint64 idPessoa, qint64 idPedido, qint64 novoId)
{
    FbTransaction transacao(banco); // rolled back when left by an error
    {
        // The inner block ends the statement's life before the transaction is committed.
        FbStatement pendente(transacao,
                             u"SELECT COUNT(*) FROM PEDIDOEMAIL WHERE ID_PESSOA = :PID_PESSOA "
                             u"AND ID_PEDIDO = :PID_IDPEDIDO AND "_s
                                 + EstadoSincronismo::SqlAguardando(u"ID_SINCRONISMO"_s));
        pendente.setInt64(u"PID_PESSOA", idPessoa);
        pendente.setInt64(u"PID_IDPEDIDO", idPedido);
        pendente.open();
        // COUNT gives a row even when nothing matches, so the fetch needs no check.
        pendente.fetch();
        if (pendente.getInt64(0) > 0)
            return JaNaLista;
    }
    {
        // The text does not set ID_SINCRONISMO, the column the count above tests; the write goes
        // through TEscritaSincronizada rather than a plain FbStatement.
        EscritaSincronizada::TEscritaSincronizada inserir(
            transacao,
            u"INSERT INTO PEDIDOEMAIL (ID_PEDIDOEMAIL, ID_PESSOA, ID_PEDIDO) VALUES (:ID, :PESSOA, :PEDIDO)"_s);
        inserir.setInt64(u"ID", novoId);
        inserir.setInt64(u"PESSOA", idPessoa);
        inserir.setInt64(u"PEDIDO", idPedido);
        inserir.execute();
    }
    // Until this point nothing is kept: an exception from the insert leaves the list as it was.
    transacao.commit();
    return Adicionado;
}

} // namespace VisualizarPedidoRegras
