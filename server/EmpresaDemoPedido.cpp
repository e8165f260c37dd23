// What an order of a service call is priced with: products with their
// variants, taxes by state, the region's modalities, collection kinds and
// payment conditions, customer prices and card brands, two price tables not
// valid today (ended, to start); the customers and
// their cities get the tax flags that bring substitution and both discounts.
#include "server/EmpresaDemoAreas.h"

#include "platform/data/FbStatement.h"

using namespace Qt::StringLiterals;

namespace {

using EmpresaDemo::Empresa;
// The table SemearProdutos creates with ID 1; here it gets further prices but no row of its own in
// TABELA_PRECO.
constexpr qint64 TabelaPadrao = 1;
// Related to the region as the others are, but not valid today: one ended
// last month, one starts next month.
constexpr qint64 TabelaEncerrada = 3;
// These IDs tie together the table's row, its prices and its relations below, and must differ from
// the standard table's.
constexpr qint64 TabelaFutura = 4;

// A product with its selling price and the limits around it. In the list below the floor is 90 %
// of the price, the cash floor 85 % and the ceiling 120 %: 32000 gives 28800, 27200 and 38400.
struct ProdutoPedido
{
    QString codigo;
    qint64 codref;
    QString descricao, grupo;
    // So 1000 is 10.00 %, and 0 also keeps the product out of the substitution rows.
    qint64 ipi; // cents of a percent
    qint64 preco, piso, pisoAVista, teto; // cents
};

// Built once and handed out by reference. The chair has to stay first: its place gives it the
// price item 5001, which the customers' own prices refer to.
const QList<ProdutoPedido> &produtosPedido()
{
    static const QList<ProdutoPedido> lista = {
        { u"CAD200"_s, 2001, u"CADEIRA DE JANTAR ESTOFADA"_s, u"OUTROS"_s, 1000, 32000, 28800, 27200, 38400 },
        { u"MES300"_s, 2002, u"MESA RETANGULAR 1,80 M"_s, u"OUTROS"_s, 500, 145000, 130500, 123250, 174000 },
        { u"ARM400"_s, 2003, u"ROUPEIRO 6 PORTAS"_s, u"ARMARIO"_s, 0, 219000, 197100, 186150, 262800 },
    };
    return lista;
}

// For statements without parameters; it runs at once in the seeding's transaction.
void executar(FbTransaction &transacao, const QString &sql)
{
    FbStatement comando(transacao, sql);
    comando.execute();
}

} // namespace

// Builds the rows in memory, inserts them and then updates customers and cities. It needs the
// customers' list filled and the scale at least 1, as it divides by it.
void SemearPedido(TEmpresaDemo &empresa)
{
    QList<QVariantList> produtos, precos, variantes, substituicao, doCliente;
    for (const ProdutoPedido &p : produtosPedido()) {
        produtos.append({ Empresa, p.codigo, p.codref, p.descricao, u"ACABADO"_s, u"N"_s, centavos(p.ipi), u"N"_s,
                          p.grupo, QVariant::fromValue(Numeric(12500, 3)), QVariant::fromValue(Numeric(450, 3)) });
        // Taken before the append, so the standard prices get 5001, 5002 and 5003. The other
        // tables' prices go on from there in the same list, which keeps the keys unique.
        const qint64 item = 5001 + precos.size();
        precos.append({ item, TabelaPadrao, Empresa, p.codigo, 0, centavos(p.preco), centavos(p.piso),
                        centavos(p.pisoAVista), centavos(p.teto), centavos(500), 120, u"S"_s });
        // One row for each state, for products with IPI: the wardrobe has none, so two products by
        // three states give the keys 6001 to 6006.
        for (const QString &estado : { u"SC"_s, u"SP"_s, u"PR"_s })
            if (p.ipi > 0)
                substituicao.append({ 6001 + substituicao.size(), Empresa, p.codigo, u"BR"_s, estado, centavos(1800),
                                      centavos(4000), centavos(3500), centavos(1800) });
    }
    // The tables not valid today price the same products 10 % lower and higher.
    for (const auto &[tabela, fator] : { std::pair{ TabelaEncerrada, 90 }, std::pair{ TabelaFutura, 110 } })
        for (const ProdutoPedido &p : produtosPedido())
            precos.append({ 5001 + precos.size(), tabela, Empresa, p.codigo, 0, centavos(p.preco * fator / 100),
                            centavos(p.piso * fator / 100), centavos(p.pisoAVista * fator / 100),
                            centavos(p.teto * fator / 100), centavos(500), 120, u"S"_s });
    QList<QVariantList> relacoes;
    // Customers in one copy of the seed. With 20 customers and a scale of 4 it is 5, so copies 1,
    // 2 and 3 begin at places 5, 10 and 15.
    const qsizetype porCopia = empresa.clientes.size() / empresa.escala;
    for (int copia = 0; copia < empresa.escala; ++copia) {
        // The first pass relates the two tables to the region; each further copy relates them to
        // its first customer instead, so the relations grow with the scale.
        const bool regiao = copia == 0;
        // Exactly one of person and region is set, the other is null, and the type has to say
        // which.
        const QVariant pessoa = regiao ? QVariant() : QVariant(empresa.clientes[copia * porCopia]);
        const QVariant daRegiao = regiao ? QVariant(EmpresaDemo::Regiao) : QVariant();
        const QString tipo = regiao ? u"REGIAO"_s : u"CLIENTE"_s;
        // Valid from a year ago until a month ago, so the period is over today.
        relacoes.append({ 800001 + relacoes.size(), TabelaEncerrada, pessoa, daRegiao, tipo,
                          empresa.hoje.addYears(-1), empresa.hoje.addMonths(-1) });
        // The null end leaves the period open; only the start, a month ahead, keeps the table out
        // of use today.
        relacoes.append({ 800001 + relacoes.size(), TabelaFutura, pessoa, daRegiao, tipo, empresa.hoje.addMonths(1),
                          QVariant() });
    }
    // The chair comes in three colours and the wardrobe in one; the table gets no variant, so
    // there is a product without any.
    for (qint64 cor : { 1, 2, 3 })
        variantes.append({ Empresa, u"CAD200"_s, cor });
    variantes.append({ Empresa, u"ARM400"_s, qint64(3) });
    // Every customer buys the chair at its own price, with a lower floor.
    for (const qint64 cliente : std::as_const(empresa.clientes))
        doCliente.append({ 7001 + doCliente.size(), cliente, qint64(5001), 0, centavos(31000), centavos(27000),
                           centavos(26000), centavos(38400), centavos(400), 120 });

    // Products go in first, because the variants, prices and taxes that follow name them by code.
    empresa.inserir(u"PRODUTO"_s,
                    { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"CODREF"_s, u"DS_PRODUTO"_s, u"TP_PRODUTO"_s, u"FORA_LINHA"_s,
                      u"PC_IPI"_s, u"BO_ISENTO_ICMS"_s, u"GRUPO_DIVISAO_PEDIDO"_s, u"PESOBRUTO_TOTAL"_s,
                      u"CUBICO_TOTAL"_s },
                    produtos);
    empresa.inserir(u"PRODUTO_DERIVACAO"_s, { u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"CD_DERIVACAO"_s }, variantes);
    // Nine rows: three standard, three at 90 % and three at 110 %. The chair costs 32000, 28800
    // and 35200 cents; multiplying before dividing by 100 keeps the integer division from losing
    // cents.
    empresa.inserir(u"TABELA_PRECO_ITEM"_s,
                    { u"ID_TABELA_PRECO_ITEM"_s, u"ID_TABELA_PRECO"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s,
                      u"QUANTIDADE"_s, u"VL_PRECO_VENDA"_s, u"VL_PRECO_VENDA_ABAIXO"_s,
                      u"VL_PRECO_VENDA_ABAIXO_AVISTA"_s, u"VL_PRECO_VENDA_ACIMA"_s, u"PC_COMISSAO"_s, u"PRAZO_MEDIO"_s,
                      u"BO_PRINCIPAL"_s },
                    precos);
    empresa.inserir(u"TABELA_PRECO"_s, { u"ID_TABELA_PRECO"_s, u"DESCRICAO"_s, u"BO_TABELA_MOSTRUARIO"_s },
                    { { TabelaEncerrada, u"TABELA PROMOCIONAL ENCERRADA"_s, u"N"_s },
                      { TabelaFutura, u"TABELA PRÓXIMA COLEÇÃO"_s, u"N"_s } });
    empresa.inserir(u"TABELA_PRECO_RELACIONAMENTO"_s,
                    { u"ID_TABPRECO_RELAC"_s, u"ID_TABELA_PRECO"_s, u"ID_PESSOA"_s, u"ID_REGIAO"_s,
                      u"TP_RELACIONAMENTO"_s, u"DT_INICIO_VIGENCIA"_s, u"DT_TERMINO_VIGENCIA"_s },
                    relacoes);
    // Each row points to the chair's item 5001 of the standard table and replaces its limits for
    // one customer: 310.00 instead of 320.00, with a floor of 270.00 instead of 288.00.
    empresa.inserir(u"TABELA_PRECO_ITEM_CLIENTE"_s,
                    { u"ID_TABELA_PRECO_ITEM_CLIENTE"_s, u"ID_PESSOA"_s, u"ID_TABELA_PRECO_ITEM"_s, u"QUANTIDADE"_s,
                      u"VL_PRECO_VENDA"_s, u"VL_PRECO_VENDA_ABAIXO"_s, u"VL_PRECO_VENDA_ABAIXO_AVISTA"_s,
                      u"VL_PRECO_VENDA_ACIMA"_s, u"PC_COMISSAO"_s, u"PRAZO_MEDIO"_s },
                    doCliente);
    empresa.inserir(u"ICMSSUBST"_s,
                    { u"ID_ICMSSUBST"_s, u"CD_EMPRESA"_s, u"CD_PRODUTO"_s, u"PAIS"_s, u"ESTADO"_s, u"ALIQUOTA"_s,
                      u"PERCPREVISTO"_s, u"PERCPREVISTO_SIMPLES_NACIONAL"_s, u"ALIQUOTA_SIMPLES_NACIONAL"_s },
                    substituicao);
    // Only the table MES300 has rates by state, and only for PR and SC; the other products and SP
    // have no row here.
    empresa.inserir(u"PRODUTOICMS"_s,
                    { u"ID_ICMS"_s, u"ID_EMPRESA"_s, u"ID_PRODUTO"_s, u"PAIS"_s, u"ESTADO"_s,
                      u"ALIQUOTA_CONTRIBUINTE"_s, u"ALIQUOTA_CONSUMIDOR"_s },
                    { { 6101, Empresa, u"MES300"_s, u"BR"_s, u"PR"_s, centavos(700), centavos(1200) },
                      { 6102, Empresa, u"MES300"_s, u"BR"_s, u"SC"_s, centavos(700), centavos(1200) } });

    // The region offers every modality, collection kind and condition;
    // advertising budgets need an authorisation.
    QList<QVariantList> modalidades, cobrancas, condicoes;
    // Modality 3 is the one marked as needing authorisation; the other three get N.
    for (qint64 modalidade = 1; modalidade <= 4; ++modalidade)
        modalidades.append({ 6200 + modalidade, EmpresaDemo::Regiao, modalidade, modalidade == 3 ? u"S"_s : u"N"_s });
    // Kinds 1 and 2 are also those the receivables of SemearFinanceiro carry.
    for (qint64 cobranca = 1; cobranca <= 3; ++cobranca)
        cobrancas.append({ EmpresaDemo::Regiao, Empresa, cobranca });
    // Codes are text, not numbers. 306090 is also the condition of the orders SemearHistorico
    // writes.
    for (const QString &condicao : { u"AV"_s, u"ANT"_s, u"30"_s, u"306090"_s })
        condicoes.append({ EmpresaDemo::Regiao, Empresa, condicao });
    empresa.inserir(
        u"REGIAO_MODALIDADE_NEGOCIACAO"_s,
        { u"ID_REGIAO_MODALID_NEGOCIO"_s, u"ID_REGIAO"_s, u"ID_MODALIDADE_NEGOCIACAO"_s, u"BO_EXIGE_AUTORIZACAO"_s },
        modalidades);
    empresa.inserir(u"REGIAO_TIPO_COBRANCA"_s, { u"ID_REGIAO"_s, u"CD_EMPRESA"_s, u"TIPOCOB"_s }, cobrancas);
    empresa.inserir(u"REGIAO_CONDICAO_PAGAMENTO"_s, { u"ID_REGIAO"_s, u"CD_EMPRESA"_s, u"CD_CONDICAO_PGTO"_s },
                    condicoes);
    // Each brand names a payment condition, and both codes used here are among those the region
    // offers above.
    empresa.inserir(u"BANDEIRA_CARTAO"_s, { u"ID_BANCOBANDEIRACARTAOCREDITO"_s, u"BANDEIRA"_s, u"CD_CONDPAGTO"_s },
                    { { 1, u"VISA"_s, u"306090"_s }, { 2, u"MASTERCARD"_s, u"306090"_s }, { 3, u"ELO"_s, u"30"_s } });

    // Contributors that pay substitution and get both discounts, in cities
    // that grant them.
    executar(empresa.transacao,
             u"UPDATE CLIENTE SET BO_CONSUMIDOR_FINAL = 'N', BO_CALCULA_ICMS_SUBST = 'S', "
             "BO_POSSUI_DESCONTO_ICMS = 'S', BO_POSSUI_DESCONTO_PISCOFINS = 'S'"_s);
    // Neither update has a WHERE: they change the rows present now, so customers and cities must
    // be seeded before this runs.
    executar(empresa.transacao, u"UPDATE CIDADE SET PC_DESCONTO_ICMS = 5, PC_DESCONTO_PISCOFINS = 2"_s);
}
