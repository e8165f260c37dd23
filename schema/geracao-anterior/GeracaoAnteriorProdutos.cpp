// The synchronised products in the older layout, with a drawn photo each,
// their families and colours, the price table of every region, associated
// products, tax substitution by state and the regions' quotas of the month.
#include "schema/geracao-anterior/GeracaoAnteriorAreas.h"

using namespace Qt::StringLiterals;
using namespace GeracaoAnterior;

namespace {

// The family of a product: its code's first three letters.
QString familiaDe(const QString &codigo)
{
    // Upper case puts "abc10" and "ABC20" in the same family "ABC". A code shorter than three
    // characters is its own family.
    return codigo.left(3).toUpper();
}

// Families, products and family quotas all carry this type, and it must be the same in the three
// for their rows to match.
const QString TipoProduto = u"01"_s;

// A share of an amount in hundredths, in percent.
QVariant parte(qint64 valor, int porcento)
{
    // Multiplies before dividing, to keep the cents, and the integer division drops what is left:
    // 95% of 1999 is 189905 / 100 = 1899.
    return centesimos(valor * porcento / 100);
}

void gerarCores(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    // Read with the same index as `Cores`, so it needs an entry for each colour there; a colour
    // added to the array needs a name here.
    const QStringList siglas = { u"BRANCO"_s, u"TABACO"_s, u"PRETO"_s, u"CINZA"_s };
    QList<QVariantList> cores, produtosCores, regioesCores;
    // Every colour is offered in every region.
    for (int i = 0; i < int(std::size(Cores)); ++i) {
        cores.append({ fonte.empresa, Cores[i], siglas.at(i), siglas.at(i) + u" ACETINADO"_s, u"N"_s, u"N"_s });
        for (const TFonteAnterior::Regiao &regiao : fonte.regioes)
            regioesCores.append({ fonte.empresa, regiao.codigo, Cores[i] });
    }
    // Every product gets every colour, so whichever colours montarLinhas picks for an order line
    // exist for its product.
    for (const TFonteAnterior::Produto &produto : fonte.produtos)
        for (const int cor : Cores)
            produtosCores.append({ fonte.empresa, produto.codigo, cor });
    geracao.adicionar(u"TBCORES"_s, { u"CODEMP"_s, u"COR"_s, u"SIGLA"_s, u"DESCRICAO"_s, u"FLINHA"_s, u"FESTOQUE"_s },
                      cores);
    geracao.adicionar(u"TBPRODUTOSCOR"_s, { u"CODEMP"_s, u"CODPRO"_s, u"COR"_s }, produtosCores);
    geracao.adicionar(u"TBREGIOESCORES"_s, { u"CODEMP"_s, u"CODREG"_s, u"COR"_s }, regioesCores);
}

// Each region gets its own table under the same code, with the same prices for all the products,
// so the region is part of what tells the rows apart.
void gerarPrecos(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QList<QVariantList> tabelas, precos, relacionamentos;
    for (const TFonteAnterior::Regiao &regiao : fonte.regioes) {
        tabelas.append({ fonte.empresa, Filial, regiao.codigo, Tabela, u"TABELA PADRÃO"_s });
        // From a price of 10000 hundredths the lower limit is 9500, the upper 12000 and the cash
        // minimum 9000.
        for (const TFonteAnterior::Produto &produto : fonte.produtos)
            precos.append({ fonte.empresa, Filial, regiao.codigo, Tabela, produto.codigo, 1, geracao.dia(-30),
                            centesimos(produto.preco), parte(produto.preco, 95), parte(produto.preco, 120),
                            parte(produto.preco, 90) });
        // Uses regiaoDe, as the orders do, and not the customer's raw region. A customer whose
        // region was not read is then tied to the first region's table, the same region its orders
        // name.
        for (const TFonteAnterior::Cliente &cliente : fonte.clientes)
            if (fonte.regiaoDe(cliente) == regiao.codigo)
                relacionamentos.append({ fonte.empresa, Filial, regiao.codigo, Tabela, cliente.codigo });
    }
    geracao.adicionar(u"TBTABPRECO"_s, { u"CODEMP"_s, u"CODFIL"_s, u"CODREG"_s, u"CODTAB"_s, u"NOME_TABELA"_s },
                      tabelas);
    geracao.adicionar(u"TBTABPRECPRO"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"CODREG"_s, u"CODTAB"_s, u"CODPRO"_s, u"SEQUENCIA"_s, u"DATATAB"_s,
                        u"PVENDA"_s, u"VL_ABAIXO"_s, u"VL_ACIMA"_s, u"VL_MINIMO_AVISTA"_s },
                      precos);
    geracao.adicionar(u"TBTABPRECORELACIONAMENTO"_s,
                      { u"CODEMP"_s, u"CODFIL"_s, u"CODREG"_s, u"CODTAB"_s, u"CODCLI"_s }, relacionamentos);
}

void gerarCotas(TGeracaoAnterior &geracao, const QStringList &familias)
{
    const TFonteAnterior &fonte = geracao.fonte;
    const QDate hoje = geracao.hoje.date();
    // The period covers the whole current month, from its first midnight to 23:59:59 of its last
    // day; daysInMonth takes care of leap years.
    const QDateTime inicio(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0));
    const QDateTime fim(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(23, 59, 59));
    QList<QVariantList> cotas, porFamilia, porProduto;
    for (const TFonteAnterior::Regiao &regiao : fonte.regioes) {
        // One quota per region, its key being the region's code above a common base. The family
        // and product rows repeat it to point back to their quota.
        const qint64 id = BaseId + regiao.codigo;
        cotas.append({ id, fonte.empresa, regiao.codigo, u"COTA DO MÊS"_s, inicio, fim });
        for (const QString &familia : familias)
            porFamilia.append({ id, fonte.empresa, TipoProduto, familia, 50, 0, 0, 0 });
        // Only the first two products have a quota of their own; mid() simply returns fewer when
        // there are not two.
        for (const TFonteAnterior::Produto &produto : fonte.produtos.mid(0, 2))
            porProduto.append({ id, fonte.empresa, produto.codigo, 20, 0, 0, 0 });
    }
    // Both detail tables end with these four columns, and their rows end with four numbers in this
    // order: the quota, then ordered, cancelled and excluded quantities starting at zero.
    const QStringList quantidades = { u"QT_COTA"_s, u"QT_PEDIDO"_s, u"QT_CANCELADA"_s, u"QT_EXCLUIDA"_s };
    geracao.adicionar(u"VDCOTASREGIAO"_s,
                      { u"ID_COTAREG"_s, u"CODEMP"_s, u"CODREG"_s, u"DS_COTAREG"_s, u"DT_INICIO"_s, u"DT_FIM"_s },
                      cotas);
    geracao.adicionar(u"VDCOTASREGIAOFAMILIA"_s,
                      QStringList{ u"ID_COTAREG"_s, u"CODEMP"_s, u"CODTIP"_s, u"CODFAM"_s } + quantidades, porFamilia);
    geracao.adicionar(u"VDCOTASREGIAOPRODUTOS"_s,
                      QStringList{ u"ID_COTAREG"_s, u"CODEMP"_s, u"CODPRO"_s } + quantidades, porProduto);
}

} // namespace

// One pass over the products collects their rows together with families, associations and tax
// substitution; the tables are added after it. Colours and prices are built straight from the
// source, while the quotas need the families gathered in the pass.
void GerarProdutos(TGeracaoAnterior &geracao)
{
    const TFonteAnterior &fonte = geracao.fonte;
    QStringList familias;
    QList<QVariantList> linhas, daFamilia, associados, substituicao;
    QStringList estados;
    // Each state once, in the order the cities bring them.
    for (const TFonteAnterior::Cidade &cidade : fonte.cidades)
        if (!estados.contains(cidade.estado))
            estados << cidade.estado;
    for (qsizetype i = 0; i < fonte.produtos.size(); ++i) {
        const TFonteAnterior::Produto &produto = fonte.produtos.at(i);
        const QString familia = familiaDe(produto.codigo);
        // A family is written at its first product only, so that several products of one family do
        // not repeat its row.
        if (!familias.contains(familia)) {
            familias << familia;
            daFamilia.append({ fonte.empresa, TipoProduto, familia, u"FAMÍLIA "_s + familia });
        }
        // The position in the list supplies what the source lacks: the fourth product, if it has
        // no reference, gets 1003. Weights and volume also grow with it, so products differ. The
        // allowed price runs from 90% to 130%, 9000 to 13000 for a price of 10000.
        linhas.append({ fonte.empresa, produto.codigo, produto.descricao.left(60),
                        produto.referencia > 0 ? produto.referencia : int(1000 + i),
                        QVariant::fromValue(Numeric(15000 + i * 2500, 3)),
                        QVariant::fromValue(Numeric(13500 + i * 2500, 3)),
                        QVariant::fromValue(Numeric(250 + i * 40, 3)), TipoProduto, familia, u"N"_s, u"N"_s,
                        centesimos(produto.ipi), parte(produto.preco, 90), parte(produto.preco, 130),
                        DesenhosAnteriores::FotoProduto(int(i)) });
        // Links each of the first three products to the next one. The bound on the next index
        // comes with it: with two products only the first is linked, with one none is.
        if (i + 1 < fonte.produtos.size() && i < 3)
            associados.append({ fonte.empresa, produto.codigo, fonte.produtos.at(i + 1).codigo });
        // The first two products get a row for every state, with the same two percentages.
        if (i < 2)
            for (const QString &estado : std::as_const(estados))
                substituicao.append(
                    { fonte.empresa, u"BR"_s, estado, produto.codigo, centesimos(1700), centesimos(3500) });
    }
    geracao.adicionar(u"TBFAMILIAPRO"_s, { u"CODEMP"_s, u"CODTIP"_s, u"CODFAM"_s, u"DESCRICAO"_s }, daFamilia);
    geracao.adicionar(u"TBPRODUTOS"_s,
                      { u"CODEMP"_s, u"CODPRO"_s, u"DESCRICAO"_s, u"CODREF"_s, u"PESOBRUTO"_s, u"PESOLIQUIDO"_s,
                        u"CUBICO"_s, u"CODTIP"_s, u"CODFAM"_s, u"FLINHA"_s, u"BO_VENDA_SUSPENSA"_s, u"VALORIPI"_s,
                        u"PMINIMO"_s, u"PMAXIMO"_s, u"FOTO"_s },
                      linhas);
    gerarCores(geracao);
    gerarPrecos(geracao);
    geracao.adicionar(u"TBPRODUTOSASSOCIADOS"_s, { u"CODEMP"_s, u"CODPRO"_s, u"CODPRO_ASSOCIADO"_s }, associados);
    geracao.adicionar(u"TBPRODUTOSICMSSUB"_s,
                      { u"CODEMP"_s, u"PAIS"_s, u"ESTADO"_s, u"CODPRO"_s, u"ALIQUOTA"_s, u"PERCPREVISTO"_s },
                      substituicao);
    // Must come after the pass over the products, which fills `familias`.
    gerarCotas(geracao, familias);
}
