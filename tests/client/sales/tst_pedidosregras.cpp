/*
 * Checks the order rules that need no database: protocol check digit, line and order amounts,
 * limits, dates, the proposed number, overdue debts, quotas and the colour text. The functions
 * take plain values and return their result, so each test only builds the input, calls one
 * function and compares. The tests share no state and may run in any order. Where a table of rows
 * is used, the _data method defines the columns and the test of the same name reads them by those
 * names, which therefore have to match.
 */
#include "client/sales/PedidosRegras.h"
#include "platform/Exception.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Needed for the column in calcularTotais_data that holds a whole list of lines.
Q_DECLARE_METATYPE(PedidosRegras::TLinhaTotal)

class tst_PedidosRegras : public QObject
{
    Q_OBJECT

private slots:
    void verificaProtocolo_data()
    {
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<bool>("valido");

        // Weights run from 9 down to 2 over the first eight digits: 9 + 16 + 21 + 24 + 25 + 24 +
        // 21 + 16 = 156. 156 mod 11 = 2, and 11 - 2 = 9 is the tenth character.
        QTest::newRow("check digit") << "1234567809" << true;
        // The ninth place has no part in the sum and may even be a letter; the rows below show
        // that a letter in place 1 or 10 is refused.
        QTest::newRow("any ninth character") << "12345678X9" << true;
        QTest::newRow("wrong check digit") << "1234567808" << false;
        QTest::newRow("9 characters") << "123456780" << false;
        QTest::newRow("11 characters") << "12345678090" << false;
        QTest::newRow("letter in place 1") << "A234567809" << false;
        QTest::newRow("letter in place 10") << "123456780X" << false;
        // 11 - 0 = 11 and 11 - 1 = 10 do not fit in one digit, so remainders 0 and 1 both give 0.
        // The next rows reach them with other sums.
        QTest::newRow("remainder 0 gives 0") << "0000000000" << true;
        QTest::newRow("sum a multiple of 11") << "1000000100" << true; // 9 + 2
        QTest::newRow("remainder 1 gives 0") << "0000000600" << true; // 12
        QTest::newRow("remainder 1, digit 1") << "0000000601" << false;
        QTest::newRow("empty") << "" << false;
    }
    void verificaProtocolo()
    {
        QFETCH(QString, protocolo);
        QFETCH(bool, valido);
        QCOMPARE(PedidosRegras::VerificaProtocolo(protocolo), valido);
    }

    // Line amounts: totals rounded, weights not, the IPI base kept without a rate.
    void calcularProduto_data()
    {
        QTest::addColumn<double>("quant");
        QTest::addColumn<double>("pvenda");
        QTest::addColumn<double>("aliqIpi");
        QTest::addColumn<double>("baseAnterior");
        QTest::addColumn<double>("totProduto");
        QTest::addColumn<double>("baseIpi");
        QTest::addColumn<double>("valorIpi");
        QTest::addColumn<double>("totLiquido");
        QTest::addColumn<double>("pesoBruto");

        // 3 * 10.005 = 30.015, rounded to 30.02. The IPI is taken on the rounded total, 3.002, and
        // gives 3.00; the net total is 30.02 + 3.00. The weight is 3 * 2.5.
        QTest::newRow("with IPI") << 3.0 << 10.005 << 10.0 << 0.0 << 30.02 << 30.02 << 3.0 << 33.02 << 7.5;
        // At rate 0 the earlier base of 99 is returned as it came in, while the IPI is 0 and the
        // net total ignores that base.
        QTest::newRow("no IPI keeps the base") << 2.0 << 5.0 << 0.0 << 99.0 << 10.0 << 99.0 << 0.0 << 10.0 << 5.0;
        // 0.125 is exact in binary, so this is a true half cent: it goes up to 0.13, not to the
        // even 0.12.
        QTest::newRow("half cent up") << 1.0 << 0.125 << 0.0 << 0.0 << 0.13 << 0.0 << 0.0 << 0.13 << 2.5;
        // 33.33 * 15 % = 4.9995, which rounds to 5.00 before it is added.
        QTest::newRow("IPI rounded") << 1.0 << 33.33 << 15.0 << 0.0 << 33.33 << 33.33 << 5.0 << 38.33 << 2.5;
    }
    void calcularProduto()
    {
        QFETCH(double, quant);
        QFETCH(double, pvenda);
        QFETCH(double, aliqIpi);
        QFETCH(double, baseAnterior);
        PedidosRegras::TLinhaEntrada linha;
        linha.QUANT = quant;
        linha.PVENDA = pvenda;
        linha.ALIQIPI = aliqIpi;
        linha.BASEIPI = baseAnterior;
        // Weights per unit are the same for all rows; only the quantity changes the result.
        linha.PESBRU_PRODUTO = 2.5;
        linha.PESLIQ_PRODUTO = 1.25;
        const PedidosRegras::TLinhaValores valores = PedidosRegras::CalcularProduto(linha);
        QTEST(valores.TOT_PRODUTO, "totProduto");
        QTEST(valores.BASEIPI, "baseIpi");
        QTEST(valores.VALORIPI, "valorIpi");
        QTEST(valores.TOT_LIQUIDO, "totLiquido");
        QTEST(valores.PESO_BRUTO, "pesoBruto");
        // Compared with the plain product, as weights are not rounded to cents.
        QCOMPARE(valores.PESO_LIQUIDO, quant * 1.25);
    }

    // A price no user could mean is refused, not priced (a quantity below
    // zero is the line's post check's to refuse, in its own words).
    void calcularProdutoRecusa_data()
    {
        QTest::addColumn<double>("quant");
        QTest::addColumn<double>("pvenda");
        QTest::addColumn<QString>("esperado");
        const QString preco = u"Preço de venda inválido: informe um valor igual ou maior que zero."_s;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("negative price") << 1.0 << -0.01 << preco;
        // NaN is neither below nor above zero, so a bare "less than 0" test would let it through.
        QTest::newRow("NaN price") << 1.0 << nan << preco;
    }
    void calcularProdutoRecusa()
    {
        QFETCH(double, quant);
        QFETCH(double, pvenda);
        PedidosRegras::TLinhaEntrada linha;
        linha.QUANT = quant;
        linha.PVENDA = pvenda;
        try {
            PedidosRegras::CalcularProduto(linha);
            // Reached only when nothing was thrown; without it a price that is accepted would pass
            // the test unnoticed.
            QFAIL("priced");
        } catch (const Exception &erro) {
            QTEST(erro.message(), "esperado");
        }
    }

    void nDesconto()
    {
        // The difference to the table price in percent of the table price, negative when sold
        // below it: (1 - 3) / 3 = -66.67 after rounding. A zero on either side gives no value at
        // all, not 0 %.
        QCOMPARE(PedidosRegras::NDesconto(90, 100), std::optional<double>(-10));
        QCOMPARE(PedidosRegras::NDesconto(110, 100), std::optional<double>(10));
        QCOMPARE(PedidosRegras::NDesconto(1, 3), std::optional<double>(-66.67));
        QCOMPARE(PedidosRegras::NDesconto(0, 100), std::nullopt);
        QCOMPARE(PedidosRegras::NDesconto(100, 0), std::nullopt);
    }

    // Order totals: discount only below the table price, substitution with
    // and without the IPI in its base, a destination rate below the own rate.
    void calcularTotais_data()
    {
        QTest::addColumn<QList<PedidosRegras::TLinhaTotal>>("linhas");
        QTest::addColumn<bool>("ipiNaBase");
        QTest::addColumn<double>("produtos");
        QTest::addColumn<double>("baseIpi");
        QTest::addColumn<double>("ipi");
        QTest::addColumn<double>("desconto");
        QTest::addColumn<double>("subst");
        QTest::addColumn<double>("nota");

        using PedidosRegras::TLinhaTotal;
        // A line without IPI gets a base of 50 all the same, like a base kept from before, so a
        // sum that takes it in shows up as a wrong total.
        const auto linha = [](double quant, double pvenda, double original, double ipi) {
            TLinhaTotal l;
            l.QUANT = quant;
            l.PVENDA = pvenda;
            l.PRECO_ORIGINAL = original;
            l.TOT_PRODUTO = quant * pvenda;
            l.VALORIPI = ipi;
            l.BASEIPI = ipi > 0 ? l.TOT_PRODUTO : 50;
            return l;
        };
        // Takes the line by value and returns the changed copy; the rate is the destination's and
        // the margin is a percentage added to the base.
        const auto comSubst = [](TLinhaTotal l, double aliquota, double margem) {
            l.temSubstituicao = true;
            l.ALIQUOTA = aliquota;
            l.PERCPREVISTO = margem;
            return l;
        };
        QTest::newRow("at table price") << QList<TLinhaTotal>{ linha(2, 100, 100, 0) } << false << 200.0 << 0.0 << 0.0
                                        << 0.0 << 0.0 << 200.0;
        // The first line is 2 * 10 above the table price and does not offset the second, 10 below
        // it. The discount is only reported: the note stays 220 + 90 = 310.
        QTest::newRow("above table price adds no discount")
            << QList<TLinhaTotal>{ linha(2, 110, 100, 0), linha(1, 90, 100, 0) } << false << 310.0 << 0.0 << 0.0 << 10.0
            << 0.0 << 310.0;
        // The second line's base of 50 is left out. Note: 150 + 10 of IPI = 160.
        QTest::newRow("IPI base only of lines with IPI")
            << QList<TLinhaTotal>{ linha(1, 100, 100, 10), linha(1, 50, 50, 0) } << false << 150.0 << 100.0 << 10.0
            << 0.0 << 0.0 << 160.0;
        // own 100*12% = 12; base 100 + 40% = 140; 140*18% = 25.2; S = 13.2
        QTest::newRow("substitution") << QList<TLinhaTotal>{ comSubst(linha(1, 100, 100, 10), 18, 40) } << false
                                      << 100.0 << 100.0 << 10.0 << 0.0 << 13.2 << 123.2;
        // base (100 + 10) + 40% = 154; 154*18% = 27.72; S = 15.72
        QTest::newRow("substitution with IPI in its base")
            << QList<TLinhaTotal>{ comSubst(linha(1, 100, 100, 10), 18, 40) } << true << 100.0 << 100.0 << 10.0 << 0.0
            << 15.72 << 125.72;
        // base 100; 100*7% = 7; own 12: S = -5
        QTest::newRow("destination rate below own rate") << QList<TLinhaTotal>{ comSubst(linha(1, 100, 100, 0), 7, 0) }
                                                         << false << 100.0 << 0.0 << 0.0 << 0.0 << -5.0 << 95.0;
        QTest::newRow("no lines") << QList<TLinhaTotal>{} << false << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void calcularTotais()
    {
        QFETCH(QList<PedidosRegras::TLinhaTotal>, linhas);
        QFETCH(bool, ipiNaBase);
        // 12 is the own rate in percent, used for the own tax deducted in the substitution rows.
        // There the note is products + IPI + substitution, 100 + 10 + 13.2 = 123.2, and a negative
        // substitution lowers it.
        const PedidosRegras::TTotaisPedido totais = PedidosRegras::CalcularTotais(linhas, 12, ipiNaBase);
        QTEST(totais.TOTAL_PRODS, "produtos");
        QTEST(totais.BASEIPI, "baseIpi");
        QTEST(totais.VALORIPI, "ipi");
        QTEST(totais.VDESCONTO, "desconto");
        QTEST(totais.VALORSUBST, "subst");
        QTEST(totais.VALOR_NOTA, "nota");
    }

    void limiteEData()
    {
        // The limit is reached at the sixteenth product, not at the fifteenth.
        QVERIFY(!PedidosRegras::LimiteProdutosAtingido(15));
        QVERIFY(PedidosRegras::LimiteProdutosAtingido(16));
        const QDate sistema(2024, 3, 20);
        // Valid are today and up to 15 days back; a day ahead or a null date is refused.
        QVERIFY(PedidosRegras::DataPedidoValida(sistema, sistema));
        QVERIFY(PedidosRegras::DataPedidoValida(sistema.addDays(-15), sistema));
        QVERIFY(!PedidosRegras::DataPedidoValida(sistema.addDays(-16), sistema));
        QVERIFY(!PedidosRegras::DataPedidoValida(sistema.addDays(1), sistema));
        QVERIFY(!PedidosRegras::DataPedidoValida(QDate(), sistema));
        // A lone "0" counts as empty, but a zero within a number does not.
        QVERIFY(PedidosRegras::CampoVazio(u"0"_s));
        QVERIFY(PedidosRegras::CampoVazio(QString()));
        QVERIFY(!PedidosRegras::CampoVazio(u"10"_s));
    }

    void numeroProposto()
    {
        // 5 March 2011 14:07:09.045: the milliseconds lose their leading zero.
        QCOMPARE(PedidosRegras::NumeroProposto(QDateTime(QDate(2011, 3, 5), QTime(14, 7, 9, 45))),
                 Q_INT64_C(-11030514070945));
        // Two-digit year, month, day, hour, minute, second and milliseconds, with a minus sign.
        // Three digits of milliseconds make 15 digits in all, where the 45 above gives 14.
        QCOMPARE(PedidosRegras::NumeroProposto(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999))),
                 Q_INT64_C(-241231235959999));
    }

    void dividas()
    {
        const QDate hoje(2024, 3, 20);
        using PedidosRegras::TParcela;
        // The defaults describe an unpaid instalment of 30 days without a cheque, so each entry
        // below names only what sets it apart.
        const auto parcela
            = [](double valor, QDate vencimento, double dias = 30, bool baixada = false, QString cheque = {}) {
                  return TParcela{ valor, dias, vencimento, baixada, cheque };
              };
        // Each value is twice the one before, so a wrong sum tells which instalments were counted.
        const QList<TParcela> parcelas{
            parcela(100, hoje), // due today: not overdue
            parcela(200, hoje.addDays(-1)), // overdue
            parcela(400, hoje.addDays(-5), 999), // 999 days: left out
            parcela(800, hoje.addDays(-5), 998.6), // rounds to 999
            parcela(1600, hoje.addDays(-5), 30, true), // paid
            parcela(3200, hoje.addDays(-5), 30, false, u"123"_s), // cheque
            parcela(6400, hoje.addDays(-30)),
        };
        // 200 + 6400: only instalments due before today, unpaid, without a cheque and not of 999
        // days.
        QCOMPARE(PedidosRegras::SomaDuplicatasVencidas(parcelas, hoje), 6600.0);
        // The second is left out for its flag and the third for its text, which leaves 10.
        const QList<PedidosRegras::TChequeDevolvido> cheques{ { 10, false, {} },
                                                              { 20, true, {} },
                                                              { 40, false, u"9"_s } };
        QCOMPARE(PedidosRegras::SomaChequesDevolvidos(cheques), 10.0);
        QCOMPARE(PedidosRegras::SomaChequesDevolvidos({}), 0.0);
    }

    void cota_data()
    {
        QTest::addColumn<double>("cota");
        QTest::addColumn<double>("linha");
        QTest::addColumn<double>("outras");
        QTest::addColumn<bool>("ultrapassa");
        // pedido 10 + recebida 5 + não enviada 3 - cancelada 2 - excluída 1 = 15
        QTest::newRow("exactly the quota") << 20.0 << 5.0 << 0.0 << false;
        QTest::newRow("one past") << 20.0 << 6.0 << 0.0 << true;
        QTest::newRow("other lines of the family") << 20.0 << 5.0 << 1.0 << true;
        // Quota 0 stands for no limit, even with 500 on the line.
        QTest::newRow("quota 0 never warns") << 0.0 << 500.0 << 0.0 << false;
        // No quantity a user could mean fits a quota.
        QTest::newRow("NaN") << 20.0 << std::numeric_limits<double>::quiet_NaN() << 0.0 << true;
        // Infinity exceeds any quota by itself, but NaN compares false with everything and needs a
        // check of its own.
        QTest::newRow("infinity") << 20.0 << std::numeric_limits<double>::infinity() << 0.0 << true;
        // By sum alone 15 - 5 = 10 would fit the quota of 20, so this passes only if the quantity
        // itself is refused.
        QTest::newRow("negative") << 20.0 << -5.0 << 0.0 << true;
    }
    void cota()
    {
        QFETCH(double, cota);
        QFETCH(double, linha);
        QFETCH(double, outras);
        // The five numbers after the quota follow the order of the sum in cota_data: ordered,
        // received, not sent, cancelled, excluded.
        PedidosRegras::TCota c{ cota, 10, 5, 3, 2, 1 };
        QTEST(PedidosRegras::UltrapassaCota(c, linha, outras), "ultrapassa");
    }

    void textoCores()
    {
        // Each colour is written as quantity, hyphen, abbreviation and a blank, the last one too.
        // Whole quantities have no decimals, and the decimal sign is a point.
        QCOMPARE(PedidosRegras::TextoCores({ { 2, u"AZ"_s }, { 1.5, u"VRM"_s } }), u"2-AZ 1.5-VRM "_s);
        // Thirty entries of "100-ABC " are 240 characters. The text is cut at 100, in the middle
        // of the thirteenth entry.
        QList<PedidosRegras::TCorLinha> muitas(30, { 100, u"ABC"_s });
        QCOMPARE(PedidosRegras::TextoCores(muitas).size(), 100);
    }
};

// No window system is needed, as only plain functions are called.
QTEST_GUILESS_MAIN(tst_PedidosRegras)
#include "tst_pedidosregras.moc"
