/*
 * Exercises the handling of ":name" variables in SQL text: finding them, judging whether a value
 * is a plain list of literals, and writing such values into the text. Each table slot feeds the
 * test slot of the same name, one call per row. The three parts build on each other: replacement
 * must reach the same places the search reports, and it leaves alone a value that is not a literal
 * list.
 */
#include "qn/utils/QNSQLVariables.h"

#include <QTest>

using namespace QNSQLVariables;
using namespace Qt::StringLiterals;

using Variables = QList<TSQLVariable>;

class tst_QNSQLVariables : public QObject
{
    Q_OBJECT

private slots:
    void findVariables_data();
    void findVariables();
    void literalList_data();
    void literalList();
    void replace_data();
    void replace();
};

void tst_QNSQLVariables::findVariables_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("duplicates");
    QTest::addColumn<Variables>("expected");

    // An expected entry holds the name in upper case, the position of the colon counted from 1,
    // and the length with the colon. "SELECT " fills places 1 to 7, so ":a" is { A, 8, 2 }.
    QTest::newRow("quoted and CR LF comment")
        << u"SELECT :a, ':b' -- :c\r\n"_s << false << Variables{ { u"A"_s, 8, 2 } };
    QTest::newRow("LF comment, comma after a name")
        << u"SELECT :a,:b\n-- :c\n"_s << false << Variables{ { u"A"_s, 8, 2 }, { u"B"_s, 11, 2 } };
    // The second comment is not closed, so it runs to the end of the text and hides :z.
    QTest::newRow("block comment") << u"/* :x */ :Y_1 /* :z"_s << false << Variables{ { u"Y_1"_s, 10, 4 } };
    QTest::newRow("star-slash scans the slash again") << u"/* */:a"_s << false << Variables{ { u"A"_s, 6, 2 } };
    QTest::newRow("colon right after a name") << u":a:b"_s << false << Variables{ { u"A"_s, 1, 2 }, { u"B"_s, 3, 2 } };
    QTest::newRow("quote right after a name opens a literal") << u":a':b'"_s << false << Variables{ { u"A"_s, 1, 2 } };
    // Both colons are passed over together with the name behind them, so a cast such as x::b
    // yields no variable.
    QTest::newRow("double colon") << u"x::b :c"_s << false << Variables{ { u"C"_s, 6, 2 } };
    QTest::newRow("doubled quote stays in the literal")
        << u"'it''s :x' :y"_s << false << Variables{ { u"Y"_s, 12, 2 } };
    QTest::newRow("name characters") << u"= :ção#$9 "_s << false << Variables{ { u"ÇÃO#$9"_s, 3, 7 } };
    // Names are compared without regard to case, and the first place found is the one kept.
    QTest::newRow("duplicates left out") << u":X + :x"_s << false << Variables{ { u"X"_s, 1, 2 } };
    QTest::newRow("duplicates kept") << u":X + :x"_s << true << Variables{ { u"X"_s, 1, 2 }, { u"X"_s, 6, 2 } };
    QTest::newRow("lone colon") << u"a : b"_s << false << Variables{};
    QTest::newRow("name at the end") << u"WHERE ID = :ID"_s << false << Variables{ { u"ID"_s, 12, 3 } };
}

void tst_QNSQLVariables::findVariables()
{
    QFETCH(QString, text);
    QFETCH(bool, duplicates);
    QFETCH(Variables, expected);
    QCOMPARE(FindVariables(text, duplicates), expected);
}

void tst_QNSQLVariables::literalList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("literal");

    // Empty text counts as a literal list; the replacement of a null value by nothing agrees with
    // this.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("texts") << u"'A','B','C'"_s << true;
    QTest::newRow("doubled quote") << u"'D''Ávila'"_s << true;
    QTest::newRow("numbers") << u"1.5, -2,+3"_s << true;
    QTest::newRow("lone quote inside") << u"'D'Ávila'"_s << false;
    QTest::newRow("unclosed") << u"'A"_s << false;
    QTest::newRow("injection") << u"1) OR (1=1"_s << false;
    QTest::newRow("comment") << u"1 -- x"_s << false;
    QTest::newRow("trailing comma") << u"1,"_s << false;
    // A comma separates items here, so a decimal number needs a point.
    QTest::newRow("decimal comma") << u"1,5"_s << true; // two numbers
    QTest::newRow("bare point") << u"1."_s << false;
    QTest::newRow("word") << u"ABC"_s << false;
}

void tst_QNSQLVariables::literalList()
{
    QFETCH(QString, text);
    QFETCH(bool, literal);
    QCOMPARE(IsLiteralList(text), literal);
}

void tst_QNSQLVariables::replace_data()
{
    QTest::addColumn<TSQLParams>("params");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Holds the same name in two spellings, with an ordinary parameter between them that has to
    // survive.
    const QString sql = u"SELECT * FROM T WHERE A IN (:LISTA) AND B = :b AND C IN (:lista)"_s;
    QTest::newRow("no substitution parameter") << TSQLParams{ { u"LISTA"_s, u"'X'"_s, false } } << sql << sql;
    QTest::newRow("every place, any case")
        << TSQLParams{ { u"lista"_s, u"'X','Y'"_s, true }, { u"B"_s, 7, false } } << sql
        << u"SELECT * FROM T WHERE A IN ('X','Y') AND B = :b AND C IN ('X','Y')"_s;
    QTest::newRow("null leaves nothing") << TSQLParams{ { u"LISTA"_s, QVariant(), true } } << u"A IN (:LISTA)"_s
                                         << u"A IN ()"_s;
    QTest::newRow("a number") << TSQLParams{ { u"N"_s, 1.5, true } } << u"X = :N"_s << u"X = 1.5"_s;
    // The value fails the literal list test, so the name stays in the text to be bound like any
    // other parameter.
    QTest::newRow("not a literal list stays a parameter")
        << TSQLParams{ { u"LISTA"_s, u"1) OR (1=1"_s, true } } << u"A IN (:LISTA)"_s << u"A IN (:LISTA)"_s;
    QTest::newRow("names in literals and comments untouched")
        << TSQLParams{ { u"L"_s, u"9"_s, true } } << u"':L' -- :L\n/* :L */ :L"_s << u"':L' -- :L\n/* :L */ 9"_s;
    // The first value is 4 characters longer than ":A" and the second 8 shorter than ":LONGNAME",
    // so the last variable moves from place 14 to 10 before it is replaced.
    QTest::newRow("longer and shorter values keep positions")
        << TSQLParams{ { u"A"_s, u"123456"_s, true }, { u"LONGNAME"_s, u"1"_s, true } } << u":A,:LONGNAME,:A"_s
        << u"123456,1,123456"_s;
}

void tst_QNSQLVariables::replace()
{
    QFETCH(TSQLParams, params);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Changes the text in place; QFETCH made a local copy, so the table row keeps its original.
    ReplaceSubstVariables(params, text);
    QCOMPARE(text, expected);
}

// No application object is created, so code tested here must not depend on one.
QTEST_APPLESS_MAIN(tst_QNSQLVariables)
#include "tst_qnsqlvariables.moc"
