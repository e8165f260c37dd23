/*
 * Checks the price, quantity and price table rules of an order item as plain functions, with no
 * database and no form. LimitesItem picks the floor and ceiling that apply, and VerificaLimites
 * then judges a price against such a pair. The Verifica functions return an empty optional to
 * accept and the message for the user to refuse, so the tests compare the exact text. Most cases
 * are data rows, each run as a test of its own.
 */
#include "client/sales/ProdutosPedidoRegras.h"

#include "LinhaPreco.h"

#include <QTest>

#include <limits>

using namespace ProdutosPedidoRegras;

namespace {

// Stands in for the empty optional, so one column of expected text can hold both outcomes and a
// failure prints something readable.
const QString Aceito = QStringLiteral("aceito");

} // namespace

class tst_ProdutosPedidoRegras : public QObject
{
    Q_OBJECT

private slots:
    // Each row switches the optional price lines on or off and names the limits that must win.
    void limites_data()
    {
        QTest::addColumn<bool>("aVista");
        QTest::addColumn<bool>("comCliente");
        QTest::addColumn<bool>("comFaixa");
        QTest::addColumn<double>("piso");
        QTest::addColumn<double>("teto");

        // Table 90/85 up to 120; bracket 80/75 up to 150; customer 70/65 up to 130.
        QTest::newRow("term, table") << false << false << false << 90.0 << 120.0;
        // Paying cash changes only the floor, from 90 to 85; the ceiling of 120 is the same for
        // both.
        QTest::newRow("cash, table") << true << false << false << 85.0 << 120.0;
        QTest::newRow("term, bracket") << false << false << true << 80.0 << 150.0;
        QTest::newRow("cash, bracket") << true << false << true << 75.0 << 150.0;
        // With both lines present the customer's wins whole: 70 and 130, not the bracket's 80 and
        // 150, nor a mix of the two.
        QTest::newRow("term, customer over bracket") << false << true << true << 70.0 << 130.0;
        QTest::newRow("cash, customer") << true << true << false << 65.0 << 130.0;
    }
    void limites()
    {
        QFETCH(bool, aVista);
        QFETCH(bool, comCliente);
        QFETCH(bool, comFaixa);
        QFETCH(double, piso);
        QFETCH(double, teto);

        // The four numbers of linhaPreco end in floor at term, floor for cash and ceiling; the
        // first, 100, is in no expected result.
        const std::optional<TLimitePreco> cliente
            = comCliente ? std::optional(linhaPreco(100, 70, 65, 130)) : std::nullopt;
        const std::optional<TLimitePreco> faixa = comFaixa ? std::optional(linhaPreco(100, 80, 75, 150)) : std::nullopt;
        const TLimitesItem limites = LimitesItem(aVista, linhaPreco(100, 90, 85, 120), cliente, faixa);
        QCOMPARE(limites.piso, piso);
        QCOMPARE(limites.teto, teto);
    }

    // Runs both steps together: the limits chosen by LimitesItem go straight into VerificaLimites.
    // The ceiling is 0 here, and a price of 85 still passes.
    void cashFloorWithoutBracket()
    {
        const TLimitesItem limites = LimitesItem(true, linhaPreco(100, 90, 85, 0), std::nullopt, std::nullopt);
        const QString produto = QStringLiteral("MESA");
        QVERIFY(!VerificaLimites(85, limites, QStringLiteral("1020"), produto));
        QCOMPARE(VerificaLimites(84.99, limites, QStringLiteral("1020"), produto).value_or(Aceito),
                 QStringLiteral("Produto 1020 MESA. Preço mínimo R$ 85,00 atingido."));
    }

    // Both limits are inclusive, and a limit of 0 means there is none.
    void verificaLimites_data()
    {
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("piso");
        QTest::addColumn<double>("teto");
        QTest::addColumn<QString>("esperado");

        QTest::newRow("on the floor") << 85.0 << 85.0 << 120.0 << Aceito;
        QTest::newRow("below the floor") << 84.99 << 85.0 << 120.0
                                         << "Produto 1020 MESA REDONDA. Preço mínimo R$ 85,00 atingido.";
        QTest::newRow("on the ceiling") << 120.0 << 85.0 << 120.0 << Aceito;
        // 1234.5 must appear as 1.234,50, with a thousands point and two decimals.
        QTest::newRow("above the ceiling")
            << 1500.0 << 85.0 << 1234.5 << "Produto 1020 MESA REDONDA. Preço máximo R$ 1.234,50 atingido.";
        QTest::newRow("no floor") << 0.01 << 0.0 << 120.0 << Aceito;
        QTest::newRow("no ceiling") << 9999.0 << 85.0 << 0.0 << Aceito;
        // Values no user could mean are refused whatever the limits.
        const QString invalido
            = QStringLiteral("Produto 1020 MESA REDONDA. O valor do campo \"Preço Und.\" deve estar entre 0,01 e "
                             "99.999.999.999,99.");
        // Comparisons with NaN are false, so a plain test for below the floor or above the ceiling
        // would let it through.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("NaN without limits") << nan << 0.0 << 0.0 << invalido;
        QTest::newRow("NaN within limits") << nan << 85.0 << 120.0 << invalido;
        QTest::newRow("infinity") << inf << 0.0 << 0.0 << invalido;
        QTest::newRow("minus infinity") << -inf << 0.0 << 0.0 << invalido;
        QTest::newRow("negative") << -10.0 << 0.0 << 0.0 << invalido;
        QTest::newRow("zero") << 0.0 << 0.0 << 0.0 << invalido;
        QTest::newRow("beyond the column") << 1e12 << 0.0 << 0.0 << invalido;
    }
    void verificaLimites()
    {
        QFETCH(double, preco);
        QFETCH(double, piso);
        QFETCH(double, teto);
        QFETCH(QString, esperado);

        const std::optional<QString> recusa
            = VerificaLimites(preco, { piso, teto }, QStringLiteral("1020"), QStringLiteral("MESA REDONDA"));
        QCOMPARE(recusa.value_or(Aceito), esperado);
    }

    // Zero has a message of its own, apart from the one for values out of range.
    void verificaQuantidade_data()
    {
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<double>("guardada"); // the item's stored quantity; 0: a new item
        QTest::addColumn<QString>("esperado");
        const QString invalida
            = QStringLiteral("Quantidade inválida: informe um valor maior que zero e até 999.999,99.");
        QTest::newRow("one") << 1.0 << 0.0 << Aceito;
        QTest::newRow("a fraction") << 0.5 << 0.0 << Aceito;
        QTest::newRow("the column's largest") << 999999.99 << 0.0 << Aceito;
        QTest::newRow("none") << 0.0 << 0.0 << QStringLiteral("Quantidade deve ser informada.");
        QTest::newRow("negative") << -1.0 << 0.0 << invalida;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0 << invalida;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0.0 << invalida;
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0.0 << invalida;
        QTest::newRow("beyond the column") << 1000000.0 << 0.0 << invalida;
        // A quantity above the limit passes when it equals the stored one, so an old item can be
        // confirmed unchanged.
        QTest::newRow("beyond the column, as stored") << 1500000.0 << 1500000.0 << Aceito;
        QTest::newRow("beyond the column, not as stored") << 1500001.0 << 1500000.0 << invalida;
        // Being stored already does not excuse a negative quantity.
        QTest::newRow("negative, as stored") << -5.0 << -5.0 << invalida;
    }
    void verificaQuantidade()
    {
        QFETCH(double, quantidade);
        QFETCH(double, guardada);
        QFETCH(QString, esperado);
        // The column's 0 becomes an empty optional here, which is how the rule is told that
        // nothing is stored.
        QCOMPARE(
            VerificaQuantidade(quantidade, guardada == 0 ? std::nullopt : std::optional(guardada)).value_or(Aceito),
            esperado);
    }

    // A new item starts on the run's last table only when the order offers
    // it; OK takes only a table the order offers.
    void tabelaDoPedido_data()
    {
        QTest::addColumn<qint64>("tabela"); // the run's last, and the item's at OK
        QTest::addColumn<QList<qint64>>("oferecidas");
        QTest::addColumn<qint64>("inicial");
        QTest::addColumn<QString>("esperado");
        const QString semTabela = QStringLiteral("Tabela de preço não informada.");
        QTest::newRow("offered") << qint64(3) << QList<qint64>{ 1, 3 } << qint64(3) << Aceito;
        // Table 7 is not among 1 and 3, so the item starts with 0, no table, and confirming with 7
        // is refused.
        QTest::newRow("another customer's") << qint64(7) << QList<qint64>{ 1, 3 } << qint64(0) << semTabela;
        QTest::newRow("nothing offered") << qint64(3) << QList<qint64>{} << qint64(0) << semTabela;
        QTest::newRow("none chosen yet") << qint64(0) << QList<qint64>{ 1 } << qint64(0) << semTabela;
    }
    void tabelaDoPedido()
    {
        QFETCH(qint64, tabela);
        QFETCH(QList<qint64>, oferecidas);
        QFETCH(qint64, inicial);
        QFETCH(QString, esperado);
        QCOMPARE(TabelaInicial(tabela, oferecidas), inicial);
        QCOMPARE(VerificaTabela(tabela, oferecidas).value_or(Aceito), esperado);
    }
};

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(tst_ProdutosPedidoRegras)
#include "tst_produtospedidoregras.moc"
