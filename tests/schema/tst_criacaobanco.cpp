/*
 * Runs SepararComandosSql over small scripts, one data row each, and compares the list it returns:
 * statements cut at semicolons, trimmed, without their terminator and with empty ones dropped.
 */
#include "schema/CriacaoBanco.h"

#include <QTest>

class tst_CriacaoBanco : public QObject
{
    Q_OBJECT

private slots:
    void separarComandosSql_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("comandos");

        QTest::newRow("plain") << QStringLiteral("CREATE TABLE A (X INTEGER);\n\nALTER TABLE A ADD Y INTEGER;\n")
                               << QStringList{ QStringLiteral("CREATE TABLE A (X INTEGER)"),
                                               QStringLiteral("ALTER TABLE A ADD Y INTEGER") };
        QTest::newRow("last without semicolon")
            << QStringLiteral("SELECT 1 FROM A; SELECT 2 FROM A ")
            << QStringList{ QStringLiteral("SELECT 1 FROM A"), QStringLiteral("SELECT 2 FROM A") };
        // Semicolons inside comments cut nothing. The block comment leaves one blank in its place,
        // which with the blank before it gives the two spaces ahead of the parenthesis.
        QTest::newRow("comments") << QStringLiteral("-- a; b\nCREATE TABLE A (X INTEGER /* c; d */);\n/* e */ ;--")
                                  << QStringList{ QStringLiteral("CREATE TABLE A (X INTEGER  )") };
        QTest::newRow("literals") << QStringLiteral("INSERT INTO A VALUES ('x;''y--', \"Q;/*\");")
                                  << QStringList{ QStringLiteral("INSERT INTO A VALUES ('x;''y--', \"Q;/*\")") };
        QTest::newRow("nothing") << QStringLiteral(" ;\n; -- fim") << QStringList{};
    }

    void separarComandosSql()
    {
        QFETCH(QString, script);
        QTEST(SepararComandosSql(script), "comandos");
    }
};

QTEST_GUILESS_MAIN(tst_CriacaoBanco)
#include "tst_criacaobanco.moc"
