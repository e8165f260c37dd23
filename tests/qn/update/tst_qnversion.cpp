/*
 * Pins down which texts QNVersion::parse takes as a version and how two versions compare. Accepted
 * text goes through parse and toString, so the expected column shows the normal form: four numbers
 * without blanks or leading zeros. The order test parses both sides and checks that <=> and ==
 * agree with each other.
 */
#include "qn/update/QNVersion.h"

#include <QTest>

class tst_QNVersion : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: not a version

        QTest::newRow("plain") << "1.0.3.12"
                               << "1.0.3.12";
        QTest::newRow("line break after") << "1.0.3.12\r\n"
                                          << "1.0.3.12";
        QTest::newRow("blanks around") << "  2.1.3.4 "
                                       << "2.1.3.4";
        // Leading zeros are dropped and don't mean octal: "012" is twelve.
        QTest::newRow("leading zeros") << "1.0.03.012"
                                       << "1.0.3.12";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("three numbers") << "1.0.3"
                                       << "";
        QTest::newRow("five numbers") << "1.0.3.12.1"
                                      << "";
        // Splitting at the dots still gives four parts, so counting them isn't enough; the empty
        // one has to be refused.
        QTest::newRow("empty number") << "1..3.12"
                                      << "";
        // Common number conversions accept a sign or blanks around the digits, so this row and the
        // next require each part to be digits alone.
        QTest::newRow("sign") << "1.0.+3.12"
                              << "";
        QTest::newRow("blank inside") << "1.0. 3.12"
                                      << "";
        QTest::newRow("path text") << "1.0.3.12/../x"
                                   << "";
        QTest::newRow("error page") << "<html><body>Internal Server Error</body></html>"
                                    << "";
        QTest::newRow("two lines") << "1.0.3.12\r\n1.0.3.13"
                                   << "";
        // 1234567890 would fit in a 32-bit int, whose largest value is 2147483647, so it is the
        // number of digits that gets refused here, not an overflow.
        QTest::newRow("too long a number") << "1.0.3.1234567890"
                                           << "";
        // Unicode classes this character as a decimal digit, so a check such as QChar::isDigit
        // would let it in.
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("1.0.3.\u0661") << "";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QNVersion> version = QNVersion::parse(text);
        // Checked for every row; the text is compared only when parsing gave a version.
        QCOMPARE(version.has_value(), !expected.isEmpty());
        if (version)
            QCOMPARE(version->toString(), expected);
    }

    void order_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<int>("sign");

        QTest::newRow("equal") << "1.0.3.12"
                               << "1.0.3.12" << 0;
        // Compared as text, "10" would sort before "9"; as numbers 9 is less than 10.
        QTest::newRow("numeric, not text") << "1.0.0.9"
                                           << "1.0.0.10" << -1;
        QTest::newRow("major wins") << "2.0.0.0"
                                    << "1.9.9.99" << 1;
        QTest::newRow("older build") << "1.0.3.11"
                                     << "1.0.3.12" << -1;
    }
    void order()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(int, sign);
        // Both texts are dereferenced unchecked, so rows of this test must hold valid versions.
        const auto result = *QNVersion::parse(left) <=> *QNVersion::parse(right);
        // An ordering result can only be compared with a literal 0, so it is reduced to -1, 0 or 1
        // to match the column.
        QCOMPARE(result < 0 ? -1 : (result > 0 ? 1 : 0), sign);
        QCOMPARE(*QNVersion::parse(left) == *QNVersion::parse(right), sign == 0);
    }
};

QTEST_APPLESS_MAIN(tst_QNVersion)
#include "tst_qnversion.moc"
