/*
 * Checks the rules that apply one percentage to a selection of order items: rounding the new
 * price, choosing an item's floor and ceiling, and walking the list. The cases go from a single
 * price, through the limits of one item, to AplicarDesconto, whose result carries the items, a
 * message, the count applied and a flag for a refused percentage. Items are compared as
 * price/percent text, so one string shows both what changed and what stayed. The cases share no
 * state and can run in any order.
 */
#include "client/sales/DescontoAcrescimoRegras.h"

#include "LinhaPreco.h"

#include <QTest>

#include <limits>

using namespace DescontoAcrescimoRegras;
using namespace Qt::StringLiterals;

namespace {

// Both floors get the same piso, so cash and term would judge alike, and the ceiling of 0 means
// none; a case that needs a ceiling sets VL_PRECO_VENDA_ACIMA afterwards. PC_DESCONTO is not set
// here, and the cases expect it to start at 0.00.
TItemSelecionado item(const char *codRef, double preco, double piso)
{
    TItemSelecionado i;
    i.CODREF = QString::fromLatin1(codRef);
    i.DS_PRODUTO = QStringLiteral("PRODUTO ") + i.CODREF;
    i.VL_UNITARIO = preco;
    i.VL_UNITARIO_ORIGINAL = 100;
    i.tabela = linhaPreco(100, piso, piso, 0);
    return i;
}

// Two decimals per number, e.g. "90.00/-10.00 89.10/-10.00", in list order, so a reordered list
// fails too.
QString precos(const QList<TItemSelecionado> &itens)
{
    QStringList textos;
    for (const TItemSelecionado &i : itens)
        textos += QString::number(i.VL_UNITARIO, 'f', 2) + u'/' + QString::number(i.PC_DESCONTO, 'f', 2);
    return textos.join(u' ');
}

} // namespace

class tst_DescontoAcrescimoRegras : public QObject
{
    Q_OBJECT

private slots:
    void novoPreco_data()
    {
        QTest::addColumn<double>("percentual");
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("esperado");

        // A cell must have exactly its column's type: -10.0 is a double, while -10 would be an int
        // and stop the test.
        QTest::newRow("-10% of 100.00") << -10.0 << 100.0 << 90.0;
        QTest::newRow("-10% of 99.00") << -10.0 << 99.0 << 89.1;
        // 33.33 × 1.05 = 34.9965, expected as 35.00: the new price is rounded to cents.
        QTest::newRow("+5% of 33.33") << 5.0 << 33.33 << 35.0;
        QTest::newRow("-5% of 95.00") << -5.0 << 95.0 << 90.25;
        // 0.01 × 0.995 = 0.00995 rounds back to 0.01, so a small discount can leave a low price as
        // it was.
        QTest::newRow("-0.5% of 0.01") << -0.5 << 0.01 << 0.01;
    }
    void novoPreco()
    {
        QFETCH(double, percentual);
        QFETCH(double, preco);
        QFETCH(double, esperado);
        QCOMPARE(NovoPreco(percentual, preco), esperado);
    }

    void limites_data()
    {
        QTest::addColumn<bool>("aVista");
        QTest::addColumn<double>("abaixo");
        QTest::addColumn<double>("acima");
        QTest::addColumn<bool>("comFaixa");
        QTest::addColumn<double>("piso");
        QTest::addColumn<double>("teto");

        QTest::newRow("term, amounts") << false << 90.0 << 120.0 << false << 90.0 << 120.0;
        QTest::newRow("term, no floor") << false << 0.0 << 120.0 << false << 0.0 << 120.0;
        // A limit below zero is a percent of the item's table price (80.00).
        QTest::newRow("term, percents") << false << -90.0 << -125.0 << false << -72.0 << -100.0;
        // Cash takes the lower of the row's two floors, 85 against 90.
        QTest::newRow("cash: smaller floor") << true << 90.0 << 120.0 << false << 85.0 << 120.0;
        // A bracket brings its own floor, 70 at term and 65 in cash, but its ceiling of 150 is not
        // used: the table's 120 stays.
        QTest::newRow("term, bracket floor") << false << 90.0 << 120.0 << true << 70.0 << 120.0;
        QTest::newRow("cash, bracket floor") << true << 90.0 << 120.0 << true << 65.0 << 120.0;
    }
    void limites()
    {
        QFETCH(bool, aVista);
        QFETCH(double, abaixo);
        QFETCH(double, acima);
        QFETCH(bool, comFaixa);
        QFETCH(double, piso);
        QFETCH(double, teto);

        const std::optional<TLimitePreco> faixa = comFaixa ? std::optional(linhaPreco(100, 70, 65, 150)) : std::nullopt;
        const TLimitesItem limites
            = LimitesDesconto(aVista, linhaPreco(100, abaixo, 85, acima), std::nullopt, faixa, 80);
        QCOMPARE(limites.piso, piso);
        QCOMPARE(limites.teto, teto);
    }

    void customerRowReplacesTheTableRow()
    {
        // Both limits differ from the table's, so 50 and 60 can come from the customer's row
        // alone; its ceiling even lies below the table's floor of 90.
        const TLimitesItem limites
            = LimitesDesconto(false, linhaPreco(100, 90, 85, 120), linhaPreco(100, 50, 45, 60), std::nullopt, 80);
        QCOMPARE(limites.piso, 50.0);
        QCOMPARE(limites.teto, 60.0);
    }

    void discountOverSeveralItems()
    {
        // Item 2 ends the second round at 89.10 × 0.9 = 80.19, just above its floor of 80, so
        // neither round is stopped.
        const QList<TItemSelecionado> itens{ item("1", 100, 0), item("2", 99, 80) };
        const TResultadoDesconto r = AplicarDesconto(-10, itens, false, false, nullptr);
        QVERIFY(!r.mensagem);
        QCOMPARE(precos(r.itens), QStringLiteral("90.00/-10.00 89.10/-10.00"));
        // Each application works on the current price.
        QCOMPARE(precos(AplicarDesconto(-10, r.itens, false, false, nullptr).itens),
                 QStringLiteral("81.00/-20.00 80.19/-20.00"));
    }

    void twoDiscountsCompound()
    {
        // The price compounds while the percent is added up: 100 to 95 to 90.25 is 9.75% off, yet
        // PC_DESCONTO reads -10.00.
        QList<TItemSelecionado> itens{ item("1", 100, 0) };
        itens = AplicarDesconto(-5, itens, false, false, nullptr).itens;
        QCOMPARE(precos(AplicarDesconto(-5, itens, false, false, nullptr).itens), QStringLiteral("90.25/-10.00"));
    }

    // It stops at the first item past a limit: those before it changed,
    // that one and those after it as they were.
    void paraNoItemForaDoLimite_data()
    {
        QTest::addColumn<double>("percentual");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<qsizetype>("aplicados");
        QTest::addColumn<QString>("esperado");
        // 95 × 0.9 = 85.50 falls below 86. The first item, at 90.00 over its floor of 85, keeps
        // its change and is the one counted as applied.
        QTest::newRow("floor of the second") << -10.0 << u"Produto 2 PRODUTO 2. Preço mínimo R$ 86,00 atingido."_s
                                             << qsizetype(1) << u"90.00/-10.00 95.00/0.00 100.00/0.00"_s;
        QTest::newRow("ceiling of the first") << 25.0 << u"Produto 1 PRODUTO 1. Preço máximo R$ 120,00 atingido."_s
                                              << qsizetype(0) << u"100.00/0.00 95.00/0.00 100.00/0.00"_s;
        // 115 is within the first item's 120 and the second has no ceiling, so two are applied
        // before 115 meets the third's 110.
        QTest::newRow("ceiling of the last") << 15.0 << u"Produto 3 PRODUTO 3. Preço máximo R$ 110,00 atingido."_s
                                             << qsizetype(2) << u"115.00/15.00 109.25/15.00 100.00/0.00"_s;
        QTest::newRow("all within") << 5.0 << QString() << qsizetype(3) << u"105.00/5.00 99.75/5.00 105.00/5.00"_s;
    }
    void paraNoItemForaDoLimite()
    {
        QFETCH(double, percentual);
        QList<TItemSelecionado> itens{ item("1", 100, 85), item("2", 95, 86), item("3", 100, 0) };
        itens[0].tabela->VL_PRECO_VENDA_ACIMA = 120;
        itens[2].tabela->VL_PRECO_VENDA_ACIMA = 110;
        const TResultadoDesconto r = AplicarDesconto(percentual, itens, false, false, nullptr);
        // QTEST compares with the data column of that name, whose type must match the value's;
        // hence the qsizetype cells. A missing message becomes the null string that the last row
        // expects.
        QTEST(r.mensagem.value_or(QString()), "mensagem");
        QTEST(r.aplicados, "aplicados");
        QTEST(precos(r.itens), "esperado");
        // The flag marks a refusal of the percentage itself, not of a price that passes an item's
        // limit.
        QVERIFY(!r.percentualRecusado);
    }

    void protocoloNaoTestaLimites()
    {
        const QList<TItemSelecionado> itens{ item("1", 100, 85), item("2", 95, 86), item("3", 100, 0) };

        // With an authorisation protocol no limit is tested.
        const TResultadoDesconto comProtocolo = AplicarDesconto(-10, itens, false, true, nullptr);
        QVERIFY(!comProtocolo.mensagem);
        QCOMPARE(precos(comProtocolo.itens), QStringLiteral("90.00/-10.00 85.50/-10.00 90.00/-10.00"));
    }

    void bracketJudgesTheNewPrice()
    {
        // The surcharge passes the table's ceiling of 120 only as a number: 100.50 is above a floor of 90.
        QList<TItemSelecionado> itens{ item("1", 95.71, 90) };
        itens[0].tabela->VL_PRECO_VENDA_ACIMA = 120;
        QList<double> consultados;
        // Notes the prices it is asked about and answers with a floor one cent above the new
        // price.
        const TBuscaFaixa faixa = [&](qsizetype, double novoPreco) -> std::optional<TLimitePreco> {
            consultados += novoPreco;
            return linhaPreco(100, 100.51, 100.51, 200);
        };
        const TResultadoDesconto r = AplicarDesconto(5, itens, false, false, faixa);
        // One call, made with the rounded new price: 95.71 × 1.05 = 100.4955 becomes 100.50. The
        // old price could fall in another bracket.
        QCOMPARE(consultados, QList<double>({ 100.50 }));
        QCOMPARE(r.mensagem.value_or(QString()),
                 QStringLiteral("Produto 1 PRODUTO 1. Preço mínimo R$ 100,51 atingido."));
        // Without a lookup the table's row decides, and 100.50 lies between 90 and 120. The
        // refusal above therefore came from the bracket's floor, which an increase has to meet as
        // well.
        QVERIFY(!AplicarDesconto(5, itens, false, false, nullptr).mensagem);
    }

    // A percentage its field does not take (one that leaves no price, or no
    // number) changes nothing, refused as the field refuses it.
    void percentualInvalido_data()
    {
        QTest::addColumn<double>("percentual");
        QTest::newRow("-100") << -100.0;
        // Just outside the range; rounding to two decimals before the check would let it in as
        // -99.99.
        QTest::newRow("-99.991") << -99.991;
        QTest::newRow("100000") << 100000.0;
        QTest::newRow("-250") << -250.0;
        // NaN is neither below nor above a bound, so a check written as "too low or too high"
        // would accept it.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    }
    void percentualInvalido()
    {
        QFETCH(double, percentual);
        // With a protocol no limit is tested: the percentage itself is.
        const TResultadoDesconto r = AplicarDesconto(percentual, { item("1", 100, 0) }, false, true, nullptr);
        QCOMPARE(r.mensagem.value_or(QString()),
                 u"O valor do campo \"Desconto/Acréscimo (%)\" deve estar entre -99,99 e 99.999,99."_s);
        QVERIFY(r.percentualRecusado);
        QCOMPARE(precos(r.itens), QStringLiteral("100.00/0.00"));
    }

    // An increase so large that no price column holds the result is refused,
    // with a protocol too; nothing changes.
    void aumentoSemPrecoPossivel()
    {
        const TResultadoDesconto r = AplicarDesconto(99999.99, { item("1", 1e9, 0) }, false, true, nullptr);
        QCOMPARE(r.mensagem.value_or(QString()),
                 u"Produto 1 PRODUTO 1. Preço unitário inválido: informe um valor de 0,00 até 99.999.999.999,99."_s);
        QVERIFY(!r.percentualRecusado);
        QCOMPARE(precos(r.itens), QStringLiteral("1000000000.00/0.00"));
    }

    // Without a floor a discount may take a price to nothing.
    void semPisoChegaAZero()
    {
        // 0.01 × 0.4 = 0.004, which rounds to 0.00.
        const TResultadoDesconto r = AplicarDesconto(-60, { item("1", 0.01, 0) }, false, false, nullptr);
        QVERIFY(!r.mensagem);
        QCOMPARE(precos(r.itens), u"0.00/-60.00"_s);
    }

    void zeroChangesNothing()
    {
        // The floor of 200 is already above the price of 100, so a limit test would refuse this
        // item; a percentage of 0 must return before one is made.
        const TResultadoDesconto r = AplicarDesconto(0, { item("1", 100, 200) }, false, false, nullptr);
        QVERIFY(!r.mensagem);
        QCOMPARE(precos(r.itens), QStringLiteral("100.00/0.00"));
    }
};

// The class with Q_OBJECT lives in this .cpp, so its .moc has to be included here, after the
// class.
QTEST_GUILESS_MAIN(tst_DescontoAcrescimoRegras)
#include "tst_descontoacrescimoregras.moc"
