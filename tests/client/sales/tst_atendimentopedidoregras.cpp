/*
 * Checks the pricing, tax, commission, price-floor and instalment rules of an order item against
 * figures worked out by hand. Pricing comes first: calcularProdutos turns quantity and unit price
 * into gross, IPI, net and discount, and calculaImposto takes that result and adds ICMS,
 * substitution tax and the tax discounts. Most rules are fed plain values, while the tax sources,
 * the stored item and the commission brackets go through one database shared by the whole run. Its
 * brackets are committed before the first test, and the tests that insert further rows roll them
 * back, so the later bracket lookups still find what they expect.
 */
#include "client/sales/AtendimentoPedidoRegras.h"
#include "platform/Exception.h"
#include "platform/data/QueryDataSet.h"
#include "support/BancoTeste.h"

#include "LinhaPreco.h"

#include <QTest>

#include <memory>

using namespace AtendimentoPedidoRegras;

// Makes the type known to Qt's meta-type system, on which addColumn and QFETCH rely to carry a
// whole set of tax sources per row. The macro has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(TFontesImposto)

namespace {

// Amounts are compared as text with two decimals, so binary noise in a double cannot fail a test
// while a wrong cent still does. QString::number writes a dot whatever the locale, as the expected
// texts do.
QString dinheiro(double valor)
{
    return QString::number(valor, 'f', 2);
}

// The tax columns of an item as one text: ICMS, ST, DI, DP, net, stored gross.
QString impostos(const TItemPedidoValores &item)
{
    // Joining the six amounts lets one comparison cover them all and shows the whole result when
    // it fails. IPI is not among them and has to be checked apart.
    return QStringList{
        dinheiro(item.VL_ICMS),           dinheiro(item.VL_ICMS_SUBST),    dinheiro(item.VL_DESC_ICMS),
        dinheiro(item.VL_DESC_PISCOFINS), dinheiro(item.VL_TOTAL_LIQUIDO), dinheiro(item.VL_TOTAL_BRUTO)
    }
        .join(u' ');
}

// The worked example: IPI 10 % in the base, contributor rate 12 %, ST 18 %
// with a 40 % margin, ICMS discount 5 %.
TFontesImposto exemplo()
{
    TFontesImposto fontes;
    // IPI percentage first, then the ICMS exemption flag. The "N" matters: with that flag empty
    // the item is charged no ICMS of its own.
    fontes.produto = { 10, QStringLiteral("N") };
    // The contributor rate, then the final consumer's. Which one applies follows from
    // BO_CONSUMIDOR_FINAL, so a final consumer pays 18 % of 1100 = 198.00 and this customer 12 % =
    // 132.00.
    fontes.cidade = TImpostoCidade{ 12, 18 };
    TImpostos subst;
    subst.ALIQUOTA = 18;
    // The margin raises the base before the ST rate is applied, and the item's own ICMS is then
    // taken off: 1100 × 1.40 = 1540, × 18 % = 277.20, − 132.00 = 145.20.
    subst.PERCPREVISTO = 40;
    subst.PC_DESCONTO_ICMS = 5;
    fontes.icmsSubst = subst;
    fontes.cliente.BO_CONSUMIDOR_FINAL = QStringLiteral("N");
    fontes.cliente.BO_CALCULA_ICMS_SUBST = QStringLiteral("S");
    fontes.cliente.BO_POSSUI_DESCONTO_ICMS = QStringLiteral("S");
    // With "S" the percentages work on 1100 (gross 1000 plus IPI 100); with "N" they work on 1000.
    fontes.BO_IPI_BASECALCULO = QStringLiteral("S");
    return fontes;
}

// The priced item the tax tests start from: gross 1000, IPI 100, net 1100. It must pass through
// calcularProdutos first, because calculaImposto is given an item that already has its IPI.
TItemPedidoValores itemDez()
{
    TItemPedidoValores item;
    item.QT_PRODUTO = 10;
    item.VL_UNITARIO = 100;
    item.VL_UNITARIO_ORIGINAL = 100;
    return calcularProdutos(item, 10);
}

} // namespace

// Qt Test runs the slots in the order they are declared and pairs each test with its _data slot by
// name, so renaming one of a pair means renaming the other.
class tst_AtendimentoPedidoRegras : public QObject
{
    Q_OBJECT

private:
    // One database for all tests, made in initTestCase and released in cleanupTestCase. A test
    // that writes to it must undo its rows itself.
    std::unique_ptr<BancoTeste> m_banco;

private slots:
    void initTestCase()
    {
        m_banco = std::make_unique<BancoTeste>();
        // Brackets of product P1 in table 1 of company 1 (key, minimum
        // quantity, longest average term, term floor, cash floor, ceiling,
        // commission); keys 4 and 3 tie on the highest commission.
        const QList<QStringList> faixas{
            { "1", "0", "90", "90", "85", "110", "5" }, { "2", "10", "60", "80", "78", "100", "3" },
            { "4", "0", "90", "95", "95", "120", "7" }, { "3", "0", "90", "95", "95", "120", "7" },
            { "5", "0", "90", "50", "50", "200", "9" },
        };
        // Key 5 goes to table 2, the others to table 1. Its band of 50 to 200 and commission of 9
        // would win nearly every lookup if the table were not part of the search. Key 4 is
        // inserted before key 3, so insertion order alone would settle their tie the other way.
        for (const QStringList &f : faixas)
            m_banco->executar(QStringLiteral("INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, "
                                             "CD_EMPRESA, CD_PRODUTO, QUANTIDADE, PRAZO_MEDIO, VL_PRECO_VENDA_ABAIXO, "
                                             "VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA_ACIMA, PC_COMISSAO, "
                                             "VL_PRECO_VENDA) VALUES (%1, %2, 1, '%3', %4, %5, %6, %7, %8, %9, 100)")
                                  .arg(f[0], f[0] == u"5" ? QStringLiteral("2") : QStringLiteral("1"),
                                       QStringLiteral("P1"), f[1], f[2], f[3], f[4], f[5], f[6]));
        // The commit keeps the brackets out of reach of the rollbackRetaining that ends other
        // tests; without it precoComissao, which runs after them, would find no rows.
        m_banco->transacao().commitRetaining();
    }

    void cleanupTestCase() { m_banco.reset(); }

    void calcularProdutos_data()
    {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<double>("pcIpi");
        QTest::addColumn<QString>("esperado"); // unit, gross, IPI, net, discount

        QTest::newRow("IPI on the gross") << 10.0 << 100.0 << 10.0 << "100.00 1000.00 100.00 1100.00 0.00";
        // An item switched to an untaxed product loses its old IPI.
        QTest::newRow("no IPI") << 10.0 << 100.0 << 0.0 << "100.00 1000.00 0.00 1000.00 0.00";
        // The unit price is stored with 2 decimals, so unit × quantity is the gross.
        QTest::newRow("typed decimals") << 3.0 << 10.555 << 0.0 << "10.56 31.68 0.00 31.68 268.32";
        // 2.5 × 89.10 = 222.75; IPI 5 % = 11.1375, rounded to 11.14; net 233.89. The discount is
        // measured from the original price of 100: 2.5 × 10.90 = 27.25.
        QTest::newRow("discount") << 2.5 << 89.1 << 5.0 << "89.10 222.75 11.14 233.89 27.25";
        // A discount without a floor may bring the price to nothing.
        QTest::newRow("price zero") << 2.0 << 0.0 << 10.0 << "0.00 0.00 0.00 0.00 200.00";
    }
    void calcularProdutos()
    {
        QFETCH(double, quantidade);
        QFETCH(double, unitario);
        QFETCH(double, pcIpi);
        QFETCH(QString, esperado);

        TItemPedidoValores item;
        item.QT_PRODUTO = quantidade;
        item.VL_UNITARIO = unitario;
        item.VL_UNITARIO_ORIGINAL = 100;
        // The result must replace this amount, not add to it, which the row without IPI shows by
        // expecting 0.00.
        item.VL_IPI = 77; // left from another product
        // The namespace is spelled out because inside the class the bare name finds the test slot,
        // which hides the rule of the same name.
        const TItemPedidoValores r = AtendimentoPedidoRegras::calcularProdutos(item, pcIpi);
        QCOMPARE(QStringList({ dinheiro(r.VL_UNITARIO), dinheiro(r.VL_TOTAL_BRUTO), dinheiro(r.VL_IPI),
                               dinheiro(r.VL_TOTAL_LIQUIDO), dinheiro(r.VL_DESCONTO) })
                     .join(u' '),
                 esperado);
    }

    // A quantity stored past its column before the edits took its range is
    // priced as stored: the edits and the item's checks refuse it typed.
    void calcularProdutosQuantidadeGuardada()
    {
        // 1500000 lies above the 999.999,99 named in the refusal message, yet it is priced: gross
        // 150000000, plus 10 % IPI makes 165000000. Only typed input is held to that limit, so an
        // old order can still be calculated.
        TItemPedidoValores item;
        item.QT_PRODUTO = 1500000;
        item.VL_UNITARIO = 100;
        item.VL_UNITARIO_ORIGINAL = 100;
        const TItemPedidoValores calculado = AtendimentoPedidoRegras::calcularProdutos(item, 10);
        QCOMPARE(calculado.VL_TOTAL_BRUTO, 150000000.0);
        QCOMPARE(calculado.VL_TOTAL_LIQUIDO, 165000000.0);
    }

    // Quantities and prices no user could mean are refused, not priced.
    void calcularProdutosRecusa_data()
    {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("unitario");
        QTest::addColumn<QString>("esperado");
        const QString quantidade
            = QStringLiteral("Quantidade inválida: informe um valor maior que zero e até 999.999,99.");
        const QString preco
            = QStringLiteral("Preço unitário inválido: informe um valor de 0,00 até 99.999.999.999,99.");
        // Comparisons with NaN are false, so a plain test for "zero or less" would let it through;
        // hence the rows of its own for quantity and price.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("negative quantity") << -5.0 << 100.0 << quantidade;
        QTest::newRow("no quantity") << 0.0 << 100.0 << quantidade;
        QTest::newRow("NaN quantity") << nan << 100.0 << quantidade;
        QTest::newRow("infinite quantity") << inf << 100.0 << quantidade;
        QTest::newRow("NaN price") << 1.0 << nan << preco;
        QTest::newRow("infinite price") << 1.0 << inf << preco;
        QTest::newRow("negative price") << 1.0 << -1.0 << preco;
        QTest::newRow("price beyond the column") << 1.0 << 1e12 << preco;
    }
    void calcularProdutosRecusa()
    {
        QFETCH(double, quantidade);
        QFETCH(double, unitario);
        TItemPedidoValores item;
        item.QT_PRODUTO = quantidade;
        item.VL_UNITARIO = unitario;
        item.VL_UNITARIO_ORIGINAL = 100;
        try {
            AtendimentoPedidoRegras::calcularProdutos(item, 10);
            // Reached only when no exception was thrown, so a bad value that gets priced fails the
            // test instead of passing unnoticed.
            QFAIL("priced");
        } catch (const Exception &erro) {
            QTEST(erro.message(), "esperado");
        }
    }

    void calculaImposto_data()
    {
        QTest::addColumn<TFontesImposto>("fontes");
        QTest::addColumn<QString>("esperado"); // ICMS ST DI DP net gross

        TFontesImposto f = exemplo();
        QTest::newRow("worked example") << f << "132.00 145.20 55.00 0.00 1245.20 945.00";

        f = exemplo();
        f.cliente.BO_CONSUMIDOR_FINAL = QStringLiteral("S");
        QTest::newRow("final consumer") << f << "198.00 0.00 55.00 0.00 1100.00 945.00";

        f = exemplo();
        // An empty flag is neither "S" nor "N": the contributor rate still applies, giving 132.00,
        // but ST is charged only on an explicit "N".
        f.cliente.BO_CONSUMIDOR_FINAL.clear();
        QTest::newRow("consumer flag empty") << f << "132.00 0.00 55.00 0.00 1100.00 945.00";

        f = exemplo();
        // Without an explicit "N" the item's own ICMS is zero, so nothing is taken off the ST and
        // the full 277.20 is charged: 1100 + 277.20 = 1377.20.
        f.produto.BO_ISENTO_ICMS.clear();
        QTest::newRow("exemption flag empty") << f << "0.00 277.20 55.00 0.00 1377.20 945.00";

        f = exemplo();
        // The product's own rate takes the place of the city's: 7 % of 1100 = 77.00, which leaves
        // 277.20 − 77.00 = 200.20 of ST.
        f.produtoIcms = TImpostosProdutoICMS{ 7, 17 };
        QTest::newRow("product rate") << f << "77.00 200.20 55.00 0.00 1300.20 945.00";

        f = exemplo();
        // The ST figures and both discount percentages live in this row. Without it neither
        // discount is given, though the customer has both flags, and the stored gross stays at
        // 1000.
        f.icmsSubst.reset();
        f.cliente.BO_POSSUI_DESCONTO_PISCOFINS = QStringLiteral("S");
        QTest::newRow("no ICMSSUBST row") << f << "132.00 0.00 0.00 0.00 1100.00 1000.00";

        f = exemplo();
        f.cliente.REGIME_APURACAO_ICMS = QStringLiteral("SIMPLES NACIONAL");
        // This regime has its own margin and rate: 1100 × 1.20 × 17 % = 224.40, less 132.00 =
        // 92.40.
        f.icmsSubst->PERCPREVISTO_SIMPLES_NACIONAL = 20;
        f.icmsSubst->ALIQUOTA_SIMPLES_NACIONAL = 17;
        QTest::newRow("Simples Nacional") << f << "132.00 92.40 55.00 0.00 1192.40 945.00";

        // The row builds on the one before. 1320 × 7 % = 92.40 is less than the 132.00 of own
        // ICMS, and the ST stops at zero instead of going negative.
        f.icmsSubst->ALIQUOTA_SIMPLES_NACIONAL = 7;
        QTest::newRow("Simples Nacional below own ICMS") << f << "132.00 0.00 55.00 0.00 1100.00 945.00";

        f = exemplo();
        f.cliente.REGIME_APURACAO_ICMS = QStringLiteral("ICMS_NORMAL");
        QTest::newRow("ICMS_NORMAL") << f << "132.00 145.20 55.00 0.00 1245.20 945.00";

        // For an unknown regime the rate stays but the margin drops out: 1100 × 18 % = 198.00,
        // less 132.00 = 66.00.
        f.cliente.REGIME_APURACAO_ICMS = QStringLiteral("OUTRO");
        QTest::newRow("other regime: no margin") << f << "132.00 66.00 55.00 0.00 1166.00 945.00";

        f = exemplo();
        // The base is 1000 for all percentages: ICMS 120, ST 1400 × 18 % − 120 = 132, discount 50.
        // The IPI itself still counts in the net: 1000 + 100 + 132 = 1232.
        f.BO_IPI_BASECALCULO = QStringLiteral("N");
        QTest::newRow("IPI outside the base") << f << "120.00 132.00 50.00 0.00 1232.00 950.00";

        f = exemplo();
        f.cliente.BO_POSSUI_DESCONTO_PISCOFINS = QStringLiteral("S");
        // 3.65 % of 1100 = 40.15. Both discounts lower the stored gross, 1000 − 55 − 40.15 =
        // 904.85, and leave the net as it was.
        f.icmsSubst->PC_DESCONTO_PISCOFINS = 3.65;
        QTest::newRow("PIS/COFINS discount") << f << "132.00 145.20 55.00 40.15 1245.20 904.85";
    }
    void calculaImposto()
    {
        QFETCH(TFontesImposto, fontes);
        QFETCH(QString, esperado);

        // The result carries a gross already reduced by the discounts and a net that includes ST.
        // Calculating it again must start from quantity and unit price, or each recalculation of a
        // stored item would take the discounts off once more.
        const TItemPedidoValores uma = AtendimentoPedidoRegras::calculaImposto(itemDez(), fontes);
        QCOMPARE(impostos(uma), esperado);
        QCOMPARE(dinheiro(uma.VL_IPI), QStringLiteral("100.00"));
        // A second run over the stored item gives the same figures.
        QCOMPARE(impostos(AtendimentoPedidoRegras::calculaImposto(uma, fontes)), esperado);
    }

    void fontesImpostoFromTheDatabase()
    {
        BancoTeste &b = *m_banco;
        b.executar(QStringLiteral("INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, PC_IPI, BO_ISENTO_ICMS) "
                                  "VALUES (1, 'P9', 10, 'N')"));
        // The 5 % ICMS discount is stored with the city, not in ICMSSUBST, and still has to reach
        // the calculation: the expected 55.00 depends on it.
        b.executar(QStringLiteral("INSERT INTO CIDADE (CODCID, SIGLA, PAIS, ALIQ_ICMS_CONTRIBUINTE, "
                                  "ALIQ_ICMS_CONSUMIDOR, PC_DESCONTO_ICMS, PC_DESCONTO_PISCOFINS) "
                                  "VALUES ('4106902', 'PR', 'BR', 12, 18, 5, 0)"));
        b.executar(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, BO_CONSUMIDOR_FINAL, BO_CALCULA_ICMS_SUBST, "
                                  "BO_POSSUI_DESCONTO_ICMS) VALUES (7, 'N', 'S', 'S')"));
        // The address links the customer to the city, whose country and state in turn match the
        // ICMSSUBST row.
        b.executar(QStringLiteral("INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, BO_ENDERECO_PRINCIPAL) "
                                  "VALUES (70, 7, '4106902', 'S')"));
        b.executar(QStringLiteral("INSERT INTO ICMSSUBST (ID_ICMSSUBST, CD_EMPRESA, CD_PRODUTO, PAIS, ESTADO, "
                                  "ALIQUOTA, PERCPREVISTO) VALUES (1, 1, 'P9', 'BR', 'PR', 18, 40)"));

        // The last argument says whether IPI enters the tax base. Read from these rows, the
        // sources must give the same amounts as the hand-filled example.
        const TFontesImposto fontes = LerFontesImposto(b.transacao(), 1, QStringLiteral("P9"), 7, QStringLiteral("S"));
        QCOMPARE(impostos(AtendimentoPedidoRegras::calculaImposto(itemDez(), fontes)),
                 QStringLiteral("132.00 145.20 55.00 0.00 1245.20 945.00"));

        // The same customer buying a product the company does not sell: no city, no taxes.
        const TFontesImposto semProduto
            = LerFontesImposto(b.transacao(), 1, QStringLiteral("XX"), 7, QStringLiteral("S"));
        QVERIFY(!semProduto.cidade && !semProduto.icmsSubst);
        b.transacao().rollbackRetaining();
    }

    void itemStoredExactly()
    {
        BancoTeste &b = *m_banco;
        // The final query has no WHERE clause, so it counts on this being the table's only item.
        // The stored IPI of 9.99 must give way to 0.00.
        b.executar(QStringLiteral("INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, QT_PRODUTO, VL_UNITARIO, "
                                  "VL_UNITARIO_ORIGINAL, VL_IPI) VALUES (-1, 3, 33.33, 35, 9.99)"));
        QueryDataSet itens;
        itens.setTransaction(&b.transacao());
        itens.setSql(QStringLiteral("SELECT * FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = -1"));
        // The data set needs the table and its key to write the edited row back on post.
        itens.setUpdateTable(QStringLiteral("PEDIDO_ITEM"));
        itens.setKeyFields(QStringLiteral("ID_PEDIDO_ITEM"));
        itens.open();
        itens.edit();
        // Two decimals are kept, so 33.3349 becomes 33.33 and the discount 3 × (35 − 33.33) =
        // 5.01.
        itens.fieldByName(u"VL_UNITARIO").setAsFloat(33.3349);
        TFontesImposto fontes = exemplo();
        fontes.produto.PC_IPI = 0;
        TItemPedidoValores item
            = AtendimentoPedidoRegras::calcularProdutos(LerItemPedido(itens), fontes.produto.PC_IPI);
        // The amounts are written into the row while it is in edit; only the post below sends them
        // to the table. Stored gross: 99.99 − 5.00 = 94.99; net: 99.99 + 13.20 = 113.19.
        GravarItemPedido(itens, AtendimentoPedidoRegras::calculaImposto(item, fontes));
        itens.post();
        // Unit × quantity is the gross before the discounts: 3 × 33.33 = 99.99, ICMS 12.00,
        // ST 13.20 (139.99 × 18 % − 12), ICMS discount 5.00.
        QCOMPARE(b.linha(QStringLiteral("SELECT VL_UNITARIO, VL_TOTAL_BRUTO, VL_IPI, VL_TOTAL_LIQUIDO, VL_DESCONTO, "
                                        "VL_ICMS, VL_ICMS_SUBST, VL_DESC_ICMS, VL_DESC_PISCOFINS FROM PEDIDO_ITEM")),
                 QStringList({ "33.33", "94.99", "0.00", "113.19", "5.01", "12.00", "13.20", "5.00", "0.00" }));
        b.transacao().rollbackRetaining();
    }

    void precoComissao_data()
    {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("prazo");
        QTest::addColumn<bool>("aVista");
        QTest::addColumn<double>("preco");
        QTest::addColumn<qint64>("faixa"); // 0: none

        // At 100 the bands of keys 1, 3 and 4 all fit; commission 7 beats 5, and the lower key
        // settles the tie.
        QTest::newRow("highest commission, tie by key") << 1.0 << 30.0 << false << 100.0 << qint64(3);
        QTest::newRow("floor included") << 1.0 << 30.0 << false << 90.0 << qint64(1);
        QTest::newRow("ceiling included") << 1.0 << 30.0 << false << 120.0 << qint64(3);
        QTest::newRow("above every band") << 1.0 << 30.0 << false << 120.01 << qint64(0);
        QTest::newRow("cash floor") << 1.0 << 30.0 << true << 85.0 << qint64(1);
        QTest::newRow("cash floor, term condition") << 1.0 << 30.0 << false << 85.0 << qint64(0);
        // Quantity and term are both met exactly at key 2's limits of 10 and 60, and 82 lies in
        // its band of 80 to 100, below the floors of the other brackets.
        QTest::newRow("quantity met") << 10.0 << 60.0 << false << 82.0 << qint64(2);
        QTest::newRow("quantity not met") << 9.99 << 60.0 << false << 82.0 << qint64(0);
        QTest::newRow("term too long") << 10.0 << 91.0 << false << 100.0 << qint64(0);
    }
    void precoComissao()
    {
        QFETCH(double, quantidade);
        QFETCH(double, prazo);
        QFETCH(bool, aVista);
        QFETCH(double, preco);
        QFETCH(qint64, faixa);

        const TParametrosComissao parametros{ 1, 1, QStringLiteral("P1"), quantidade, prazo, aVista, preco };
        const std::optional<TLimitePreco> encontrada = TPrecoComissao(m_banco->transacao(), parametros);
        // Zero can stand for "no bracket" because the keys start at 1.
        QCOMPARE(encontrada ? encontrada->ID_TABELA_PRECO_ITEM : 0, faixa);
    }

    void pisoSalvar_data()
    {
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<bool>("comCliente");
        QTest::addColumn<bool>("comFaixa");
        QTest::addColumn<double>("piso");

        QTest::newRow("term, table row") << "A PRAZO" << false << false << 90.0;
        QTest::newRow("term, customer row") << "" << true << false << 70.0;
        // The bracket outranks the customer's row, which outranks the table's. Here all three are
        // present and the bracket's 60 wins over 70 and 90.
        QTest::newRow("term, bracket") << "A PRAZO" << true << true << 60.0;
        QTest::newRow("cash, table row") << "A VISTA" << false << false << 85.0;
        // An advance payment uses the cash floor just as "A VISTA" does; an empty condition counts
        // as term.
        QTest::newRow("advance, customer row") << "ANTECIPADA" << true << false << 65.0;
        QTest::newRow("cash, bracket") << "A VISTA" << false << true << 55.0;
    }
    void pisoSalvar()
    {
        QFETCH(QString, condicao);
        QFETCH(bool, comCliente);
        QFETCH(bool, comFaixa);
        QFETCH(double, piso);

        const TLimitePreco tabela = linhaPreco(100, 90, 85);
        const std::optional<TLimitePreco> cliente = comCliente ? std::optional(linhaPreco(80, 70, 65)) : std::nullopt;
        const std::optional<TLimitePreco> faixa = comFaixa ? std::optional(linhaPreco(100, 60, 55)) : std::nullopt;
        QCOMPARE(PisoSalvar(condicao, tabela, cliente, faixa), piso);
    }

    void pisoSalvarFallsBackToTheListPrice()
    {
        QCOMPARE(PisoSalvar(QString(), linhaPreco(100, 0, 0), std::nullopt, std::nullopt), 100.0);
        // A floor of zero or less counts as not set, and the list price of the same row stands in:
        // the customer's 80, not the table's floor of 90.
        QCOMPARE(PisoSalvar(QString(), linhaPreco(100, 90, 85), linhaPreco(80, -1, 0), std::nullopt), 80.0);
        // Equal cash floors: the cash one.
        QCOMPARE(PisoSalvar(QStringLiteral("A VISTA"), linhaPreco(100, 85, 85), std::nullopt, std::nullopt), 85.0);
    }

    void verificaPisoSalvar()
    {
        QCOMPARE(VerificaPisoSalvar(84.99, 85, QStringLiteral("MESA")),
                 QStringLiteral("O Valor unitário do produto MESA é menor que o valor mínimo R$ 85 permitido "
                                "para a condição de pagamento selecionada."));
        // The blank after the number matters: it proves that the amount is written as 85,5 with no
        // padding zero.
        QCOMPARE(VerificaPisoSalvar(84.99, 85.5, QStringLiteral("MESA"))->contains(u"R$ 85,5 "), true);
        QVERIFY(!VerificaPisoSalvar(85, 85, QStringLiteral("MESA")));
        QVERIFY(!VerificaPisoSalvar(1, 0, QStringLiteral("MESA")));
    }

    void maximoParcelas_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<int>("parcelas");

        QTest::newRow("1000/300") << 1000.0 << 300.0 << 3;
        // 450 / 300 = 1.5 becomes 2, so the instalments may come out below the minimum, here 225.
        QTest::newRow("half rounds up") << 450.0 << 300.0 << 2;
        QTest::newRow("never below 1") << 100.0 << 300.0 << 1;
        QTest::newRow("empty order") << 0.0 << 300.0 << 1;
    }
    void maximoParcelas()
    {
        QFETCH(double, total);
        QFETCH(double, minimo);
        QFETCH(int, parcelas);
        QCOMPARE(MaximoParcelas(total, minimo), parcelas);
    }

    void verificaParcelas()
    {
        // Minimum instalments of 300 for a trade bill and 250 for a bank collection. On a total of
        // 1000 that allows three of the first (3.33 rounded) and four of the second.
        const TMinimosParcela minimos{ 300, 250 };
        QCOMPARE(VerificaParcelas(4, 1000, false, true, minimos),
                 QStringLiteral("O valor mínimo das parcelas para duplicata deve ser maior que R$ 300"));
        QVERIFY(!VerificaParcelas(3, 1000, false, true, minimos));
        // A trade bill is tested only in a sale modality; a bank collection always.
        QVERIFY(!VerificaParcelas(4, 1000, false, false, minimos));
        QCOMPARE(VerificaParcelas(5, 1000, true, false, minimos),
                 QStringLiteral("O valor mínimo das parcelas para boleto deve ser maior que R$ 250"));
        // Four instalments of exactly 250 pass: the limit itself is accepted.
        QVERIFY(!VerificaParcelas(4, 1000, true, false, minimos));
        // Minimums left at their defaults raise an exception instead of meaning "no limit", so a
        // missing setting cannot quietly let an order through.
        QVERIFY_THROWS_EXCEPTION(Exception, VerificaParcelas(2, 1000, false, true, TMinimosParcela{}));
    }
};

// Runs the tests on a QCoreApplication, with no display needed. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_AtendimentoPedidoRegras)
#include "tst_atendimentopedidoregras.moc"
