// What the synchronisation put in the database, read once for every area.
#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

using namespace Qt::StringLiterals;

namespace {

// Hundredths of a NUMERIC column; 0 for NULL.
qint64 centesimosDe(const FbStatement &consulta, int coluna)
{
    // NULL is tested before the value is read, so a missing price, rate or minimum order comes out
    // as 0 and callers need no test of their own.
    if (consulta.isNull(coluna))
        return 0;
    // Rescaling to two decimals first makes the scaled integer count hundredths whatever the
    // column's own scale: 12.5 becomes 12.50 and returns 1250. When the rescaling gives no value,
    // a default Numeric takes its place instead of an error.
    return consulta.getNumeric(coluna).rescaled(2).value_or(Numeric()).scaled();
}

// NULL becomes an empty text, and trimming drops the blanks that pad CHAR columns. The comparisons
// with fixed words and the isEmpty tests further down rely on both.
QString textoDe(const FbStatement &consulta, int coluna)
{
    return consulta.isNull(coluna) ? QString() : consulta.getString(coluna).trimmed();
}

// Keeps the digits in their order and drops punctuation, so "12.345-678" gives "12345678". The
// left(14) and left(8) cuts made for the orders therefore count digits, not dots and dashes. A
// text with no digits gives an empty one.
QString somenteDigitos(const QString &texto)
{
    QString digitos;
    for (const QChar c : texto)
        if (c.isDigit())
            digitos += c;
    return digitos;
}

void lerClientes(FbTransaction &origem, TFonteAnterior &fonte)
{
    // Keys beyond an INTEGER (the client's own new customers) have no older code.
    FbStatement consulta(
        origem,
        u"SELECT C.ID_PESSOA, C.ID_REGIAO, C.RAZAO_SOCIAL, C.FANTASIA, C.CNPJ, C.DT_CADASTRO, C.SITUACAO_COMERCIAL, "
        u"E.DS_LOGRADOURO, E.NR_LOGRADOURO, E.BAIRRO, E.CEP, E.CODCID, "
        u"(SELECT FIRST 1 T.NUMERO FROM TELEFONE T WHERE T.ID_ENDERECO = E.ID_ENDERECO ORDER BY T.ID_TELEFONE), "
        u"(SELECT FIRST 1 M.DS_EMAIL FROM ENDERECO_EMAIL M WHERE M.ID_ENDERECO = E.ID_ENDERECO "
        u"ORDER BY M.ID_ENDERECO_EMAIL), "
        u"(SELECT FIRST 1 CT.DS_NOME FROM CLIENTE_CONTATO CC JOIN CONTATO CT ON CT.ID_CONTATO = CC.ID_CONTATO "
        u"WHERE CC.ID_PESSOA = C.ID_PESSOA ORDER BY CT.ID_CONTATO), "
        u"(SELECT FIRST 1 T.NUMERO FROM CLIENTE_CONTATO CC JOIN TELEFONE T ON T.ID_CONTATO = CC.ID_CONTATO "
        u"WHERE CC.ID_PESSOA = C.ID_PESSOA ORDER BY CC.ID_CONTATO, T.ID_TELEFONE), "
        u"(SELECT FIRST 1 M.DS_EMAIL FROM CLIENTE_CONTATO CC JOIN ENDERECO_EMAIL M ON M.ID_CONTATO = CC.ID_CONTATO "
        u"WHERE CC.ID_PESSOA = C.ID_PESSOA ORDER BY CC.ID_CONTATO, M.ID_ENDERECO_EMAIL) "
        u"FROM CLIENTE C LEFT JOIN ENDERECO E ON E.ID_ENDERECO = (SELECT FIRST 1 P.ID_ENDERECO FROM ENDERECO P "
        u"WHERE P.ID_PESSOA = C.ID_PESSOA ORDER BY IIF(P.BO_ENDERECO_PRINCIPAL = 'S', 0, 1), P.ID_ENDERECO) "
        u"WHERE C.ID_PESSOA BETWEEN 1 AND 2147483647 ORDER BY C.ID_PESSOA"_s);
    // One row per customer. The LEFT JOIN picks a single address, the main one if marked, else the
    // lowest key, and a customer with none still comes, with empty address fields. The contact's
    // phone and e-mail come from the first contact that has one, which need not be the contact
    // named. Rows are ordered by key because later code gives the first customer a special part.
    consulta.open();
    while (consulta.fetch()) {
        TFonteAnterior::Cliente cliente;
        // The BETWEEN of the query keeps the key within an int, so the cast loses nothing. The
        // column numbers from here on follow the SELECT list; a column put in the middle shifts
        // all those after it.
        cliente.codigo = int(consulta.getInt64(0));
        cliente.regiao = int(consulta.getInt64(1));
        cliente.razao = textoDe(consulta, 2);
        cliente.fantasia = textoDe(consulta, 3);
        cliente.cnpj = somenteDigitos(textoDe(consulta, 4));
        cliente.cadastro = consulta.isNull(5) ? QDateTime() : consulta.getDateTime(5);
        const QString situacao = textoDe(consulta, 6);
        // Two situations count as inactive. NULL reads as an empty text and so leaves the customer
        // active.
        cliente.inativo = situacao == u"INATIVO" || situacao == u"DESABILITADO";
        cliente.logradouro = textoDe(consulta, 7);
        cliente.numero = textoDe(consulta, 8);
        cliente.bairro = textoDe(consulta, 9);
        cliente.cep = somenteDigitos(textoDe(consulta, 10));
        cliente.cidade = textoDe(consulta, 11);
        cliente.fone = somenteDigitos(textoDe(consulta, 12));
        cliente.email = textoDe(consulta, 13);
        cliente.contato = textoDe(consulta, 14);
        cliente.foneContato = somenteDigitos(textoDe(consulta, 15));
        cliente.emailContato = textoDe(consulta, 16);
        fonte.clientes.append(cliente);
    }
}

// Needs `fonte.empresa` already set, as products are filtered by company. Each takes the price
// item marked as principal, or else the one with the lowest key. A CODREF that is NULL or outside
// 1 to 2147483647 comes back as 0, which GerarProdutos replaces with a number of its own.
void lerProdutos(FbTransaction &origem, TFonteAnterior &fonte)
{
    FbStatement consulta(origem,
                         u"SELECT P.CD_PRODUTO, P.DS_PRODUTO, P.PC_IPI, (SELECT FIRST 1 I.VL_PRECO_VENDA "
                         u"FROM TABELA_PRECO_ITEM I WHERE I.CD_EMPRESA = P.CD_EMPRESA AND I.CD_PRODUTO = P.CD_PRODUTO "
                         u"ORDER BY IIF(I.BO_PRINCIPAL = 'S', 0, 1), I.ID_TABELA_PRECO_ITEM), "
                         u"IIF(P.CODREF BETWEEN 1 AND 2147483647, P.CODREF, 0) FROM PRODUTO P WHERE P.CD_EMPRESA = "
                         u":EMPRESA AND CHAR_LENGTH(P.CD_PRODUTO) <= 9 "
                         u"ORDER BY P.CD_PRODUTO"_s);
    consulta.setInt64(u"EMPRESA", fonte.empresa);
    consulta.open();
    while (consulta.fetch()) {
        // A price that is NULL, zero or negative is replaced by 10000 hundredths, that is 100.00,
        // so that order totals and the percentages taken from the price are not zero.
        const qint64 preco = centesimosDe(consulta, 3);
        fonte.produtos.append({ textoDe(consulta, 0), textoDe(consulta, 1), centesimosDe(consulta, 2),
                                preco > 0 ? preco : 10000, int(consulta.getInt64(4)) });
    }
}

void lerListas(FbTransaction &origem, TFonteAnterior &fonte)
{
    {
        FbStatement consulta(origem,
                             u"SELECT CODCID, DS_CIDADE, SIGLA, PAIS, ALIQ_ICMS_CONTRIBUINTE FROM CIDADE "
                             u"WHERE CHAR_LENGTH(CODCID) <= 7 ORDER BY CODCID"_s);
        consulta.open();
        while (consulta.fetch())
            fonte.cidades.append({ textoDe(consulta, 0), textoDe(consulta, 1), textoDe(consulta, 2).left(2),
                                   textoDe(consulta, 3).left(2), centesimosDe(consulta, 4) });
    }
    {
        FbStatement consulta(origem,
                             u"SELECT CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, TP_CONDICAO FROM CONDICAO_PAGAMENTO "
                             u"WHERE CD_EMPRESA = :EMPRESA AND CHAR_LENGTH(CD_CONDICAO_PGTO) <= 6 ORDER BY 1"_s);
        consulta.setInt64(u"EMPRESA", fonte.empresa);
        consulta.open();
        while (consulta.fetch())
            fonte.condicoes.append({ textoDe(consulta, 0), textoDe(consulta, 1), textoDe(consulta, 2).left(1) });
    }
    // The list may not stay empty: montarPedido takes the order's index modulo its size, which
    // would divide by zero.
    if (fonte.condicoes.isEmpty())
        fonte.condicoes = { { u"001"_s, u"À VISTA"_s, u"V"_s }, { u"030"_s, u"30 DIAS"_s, u"P"_s } };
    {
        FbStatement consulta(origem,
                             u"SELECT TIPOCOB, DS_TIPOCOBRANCA FROM TIPO_COBRANCA WHERE CD_EMPRESA = :EMPRESA "
                             u"AND TIPOCOB BETWEEN 0 AND 2147483647 ORDER BY 1"_s);
        consulta.setInt64(u"EMPRESA", fonte.empresa);
        consulta.open();
        while (consulta.fetch())
            fonte.cobrancas.append({ int(consulta.getInt64(0)), textoDe(consulta, 1) });
    }
    // GerarPedidos reads the first entry without testing for one, so a company with no billing
    // types gets these two.
    if (fonte.cobrancas.isEmpty())
        fonte.cobrancas = { { 1, u"CARTEIRA"_s }, { 2, u"BOLETO BANCÁRIO"_s } };
    // The user marked as main comes first, then the lowest key, so there is a choice even when
    // nobody is marked.
    FbStatement usuario(origem,
                        u"SELECT FIRST 1 NOME FROM USUARIO "
                        u"ORDER BY IIF(BO_USUARIO_PRINCIPAL = 'S', 0, 1), ID_USUARIO"_s);
    usuario.open();
    fonte.representante = usuario.fetch() ? textoDe(usuario, 0) : QString();
    // Covers both a table with no users and a user whose name is NULL or blank.
    if (fonte.representante.isEmpty())
        fonte.representante = u"REPRESENTANTE"_s;
}

} // namespace

// The customer's own region if it was read, otherwise the first one: with regions 1 and 2, a
// customer of region 9 answers 1. Needs at least one region, which LerFonteAnterior ensures by
// throwing when there is none.
int TFonteAnterior::regiaoDe(const Cliente &cliente) const
{
    for (const Regiao &regiao : regioes)
        if (regiao.codigo == cliente.regiao)
            return regiao.codigo;
    return regioes.constFirst().codigo;
}

// Compares the code exactly; an unknown or empty city gives an empty state.
QString TFonteAnterior::estadoDe(const QString &cidade) const
{
    for (const Cidade &c : cidades)
        if (c.codigo == cidade)
            return c.estado;
    return {};
}

// The first customer's state stands for the home state, and a sale to any other state takes the
// out-of-state code. Two cities that are not found both give an empty state and so count as equal.
int TFonteAnterior::transacaoDe(const Cliente &cliente) const
{
    return estadoDe(cliente.cidade) == estadoDe(clientes.constFirst().cidade) ? GeracaoAnterior::VendaEstado
                                                                              : GeracaoAnterior::VendaForaEstado;
}

// The regions are read first because they give the company by which products and lists are
// filtered. Regions, customers and products must each have a row or the reading stops with an
// exception, so the generators may use the first of each without a test.
TFonteAnterior LerFonteAnterior(FbTransaction &origem)
{
    TFonteAnterior fonte;
    FbStatement regioes(origem,
                        u"SELECT ID_REGIAO, DS_REGIAO, ID_EMPRESA, VL_MINIMO_PEDIDO FROM REGIAO "
                        u"WHERE ID_REGIAO BETWEEN 1 AND 2147483647 ORDER BY ID_REGIAO"_s);
    regioes.open();
    while (regioes.fetch()) {
        // Only the first region can set the company. If its ID_EMPRESA is NULL, later rows do not
        // fill it in, since the list is no longer empty by then.
        if (fonte.regioes.isEmpty() && !regioes.isNull(2))
            fonte.empresa = int(regioes.getInt64(2));
        fonte.regioes.append({ int(regioes.getInt64(0)), textoDe(regioes, 1), centesimosDe(regioes, 3) });
    }
    // Builds the exception without throwing it; each caller throws, naming what the database
    // lacks.
    const auto semDados = [](const QString &oQue) {
        return Exception(u"O banco não tem %1: faça o sincronismo antes de preencher as tabelas "
                         u"da geração anterior."_s.arg(oQue));
    };
    if (fonte.regioes.isEmpty())
        throw semDados(u"regiões sincronizadas"_s);
    lerClientes(origem, fonte);
    if (fonte.clientes.isEmpty())
        throw semDados(u"clientes sincronizados"_s);
    lerProdutos(origem, fonte);
    if (fonte.produtos.isEmpty())
        throw semDados(u"produtos sincronizados"_s);
    lerListas(origem, fonte);
    return fonte;
}
