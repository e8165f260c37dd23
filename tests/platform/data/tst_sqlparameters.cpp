/*
 * Tests that SqlParameters::parse() turns named :NAME parameters into positional ? marks and lists
 * their names in order. Each table row gives the input, the expected SQL and the names, with one
 * name for each ? that stands for a value. Colons in literals, quoted identifiers and comments
 * must pass through untouched.
 */
#include "platform/data/SqlParameters.h"

#include <QTest>

class tst_SqlParameters : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("plain") << "SELECT * FROM T WHERE ID = :ID"
                               << "SELECT * FROM T WHERE ID = ?" << QStringList{ "ID" };
        // A repeated name is listed at each occurrence, so the list index matches the position of
        // the ? mark. Names are folded to upper case.
        QTest::newRow("same name twice, case folded")
            << "UPDATE T SET A = :Valor WHERE B = :VALOR OR C = :outro"
            << "UPDATE T SET A = ? WHERE B = ? OR C = ?" << QStringList{ "VALOR", "VALOR", "OUTRO" };
        QTest::newRow("name chars") << "VALUES (:ID_PEDIDO,:X1$)"
                                    << "VALUES (?,?)" << QStringList{ "ID_PEDIDO", "X1$" };
        // A doubled quote does not end the literal, so the second :NAO is still inside it.
        QTest::newRow("inside a literal") << "SELECT ':NAO', 'it''s :NAO' FROM T WHERE A = :SIM"
                                          << "SELECT ':NAO', 'it''s :NAO' FROM T WHERE A = ?" << QStringList{ "SIM" };
        QTest::newRow("inside a quoted identifier")
            << "SELECT \"A:NAO\" FROM T WHERE \"B\"\":x\" = :SIM"
            << "SELECT \"A:NAO\" FROM T WHERE \"B\"\":x\" = ?" << QStringList{ "SIM" };
        // The comment ends at the line break, so :SIM on the next line counts again.
        QTest::newRow("line comment") << "SELECT 1 -- :NAO\nFROM T WHERE A = :SIM"
                                      << "SELECT 1 -- :NAO\nFROM T WHERE A = ?" << QStringList{ "SIM" };
        QTest::newRow("block comment") << "SELECT /* :NAO\n :NAO */ :SIM FROM T"
                                       << "SELECT /* :NAO\n :NAO */ ? FROM T" << QStringList{ "SIM" };
        // Neither colon of a pair may start a name, or INTEGER would be taken as a parameter.
        QTest::newRow("double colon") << "SELECT A::INTEGER, :B FROM T"
                                      << "SELECT A::INTEGER, ? FROM T" << QStringList{ "B" };
        QTest::newRow("cast and time literal") << "SELECT CAST(:D AS DATE), TIME '10:30' FROM T"
                                               << "SELECT CAST(? AS DATE), TIME '10:30' FROM T" << QStringList{ "D" };
        // A digit or a space after the colon does not start a name.
        QTest::newRow("colon not before a name") << "SELECT A[1:2], : X FROM T"
                                                 << "SELECT A[1:2], : X FROM T" << QStringList{};
        // The literal ends at }' and not at the apostrophe in "it's". Read as a plain literal, it
        // would expose :NAO and swallow :SIM.
        QTest::newRow("q-string") << "SELECT q'{it's :NAO}', :SIM FROM T"
                                  << "SELECT q'{it's :NAO}', ? FROM T" << QStringList{ "SIM" };
        // A ? already in the input gets an empty name, which keeps later names aligned: A stays
        // second.
        QTest::newRow("question mark kept") << "SELECT ? , :A FROM T"
                                            << "SELECT ? , ? FROM T" << QStringList{ "", "A" };
        // A literal left open runs to the end of the input, and the text comes back unchanged.
        QTest::newRow("unterminated literal") << "SELECT ':NAO"
                                              << "SELECT ':NAO" << QStringList{};
        // The end of the input also ends a name.
        QTest::newRow("name at the end") << "DELETE FROM T WHERE A=:A"
                                         << "DELETE FROM T WHERE A=?" << QStringList{ "A" };
    }

    void parse()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        const SqlParameters parsed = SqlParameters::parse(sql);
        QCOMPARE(parsed.sql, expected);
        QCOMPARE(parsed.names, names);
    }
};

QTEST_GUILESS_MAIN(tst_SqlParameters)
#include "tst_sqlparameters.moc"
