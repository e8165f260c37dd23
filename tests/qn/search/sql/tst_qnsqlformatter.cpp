/*
 * Checks the SQL formatter in two ways: by the exact lines it lays out for given options, and by
 * running the original and the formatted query against a real database and comparing their rows.
 * Both go through the format helper, which makes a fresh formatter per call, so options cannot
 * leak between rows. The layout tests need no database; the engine test builds one on its first
 * row and keeps it in the test object until cleanup.
 */
#include "support/SchemaDatabase.h"

#include "qn/search/sql/QNSQLFormatter.h"

#include <QTest>

// Lets QtTest carry the options in a data column, for addColumn and QFETCH.
Q_DECLARE_METATYPE(TQNSQLFormatterOptions)

namespace {

const QString example = QStringLiteral("SELECT A, B FROM T WHERE X = 1 AND Y = 2 ORDER BY A");

// A failed run is only logged as a warning, and the lines returned then go on to the caller, whose
// comparison decides the test.
QStringList format(const QString &sql, const TQNSQLFormatterOptions &options = {})
{
    TQNSQLFormatter formatter;
    formatter.SetOptions(options);
    bool success = false;
    QString error;
    const QStringList lines = formatter.FormatterSQL(sql, success, error);
    if (!success)
        qWarning("formatting failed: %s", qPrintable(error));
    return lines;
}

// Every row of a query as text, in the query's order.
QStringList rows(FbTransaction &transaction, const QString &sql)
{
    FbStatement statement(transaction, sql);
    statement.open();
    QStringList out;
    while (statement.fetch()) {
        QStringList values;
        // Nulls get a marker so that they differ from an empty string: a count of 1 and a null
        // SITUACAO give "1|<null>".
        for (int i = 0; i < statement.columnCount(); ++i)
            values << (statement.isNull(i) ? QStringLiteral("<null>") : statement.getString(i));
        out << values.join(u'|');
    }
    return out;
}

} // namespace

class tst_QNSQLFormatter : public QObject
{
    Q_OBJECT

private slots:
    // The layout rows go back to these values with o = {}, so a changed default also changes the
    // lines they expect.
    void defaults()
    {
        const TQNSQLFormatterOptions o;
        QCOMPARE(o.LineLenght, 200);
        QVERIFY(o.AlignKeywordsLeft);
        QCOMPARE(o.FieldLine, ilMaxLineLenght);
        QVERIFY(!o.CommaAfterField);
        QVERIFY(o.WhereConditionInNewLine);
        QVERIFY(o.AndOrAfterWhereCondition);
        QVERIFY(!o.AndOrUnderWhereClause);
    }

    void layouts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<TQNSQLFormatterOptions>("options");
        QTest::addColumn<QStringList>("expected");

        // One options object serves the rows in turn. Each row stores a copy, so later changes do
        // not reach it; without a reset by o = {}, a change adds to the options of the row before.
        TQNSQLFormatterOptions o;
        QTest::newRow("default") << example << o
                                 << QStringList{ "SELECT A, B", "FROM   T", "WHERE  X = 1 AND", "       Y = 2",
                                                 "ORDER BY A" };
        // Keywords now end at column 6 instead of starting at column 0: FROM gets two blanks in
        // front, WHERE one. ORDER BY is longer than six characters and stays at the margin in both
        // styles.
        o.AlignKeywordsLeft = false;
        QTest::newRow("keywords right-aligned")
            << example << o
            << QStringList{ "SELECT A, B", "  FROM T", " WHERE X = 1 AND", "       Y = 2", "ORDER BY A" };
        o = {};
        o.FieldLine = ilOnePerLine;
        QTest::newRow("one per line, comma after the item")
            << "SELECT A, B, C FROM T" << o << QStringList{ "SELECT A,", "       B,", "       C", "FROM   T" };
        // Still one item per line, from the row before. With the flag set, the comma moves from
        // the end of A's line to the start of B's, at the item column.
        o.CommaAfterField = true;
        QTest::newRow("one per line, comma in front")
            << "SELECT A, B, C FROM T" << o << QStringList{ "SELECT A", "       , B", "       , C", "FROM   T" };
        o = {};
        o.CommaAfterField = true;
        QTest::newRow("one line, comma in front")
            << "SELECT A, B FROM T" << o << QStringList{ "SELECT A,  B", "FROM   T" };
        o = {};
        // "SELECT AAAA, BBBB," is exactly 18 characters long, so it still fits. CCCC would pass
        // the limit and continues at column 7, below AAAA.
        o.LineLenght = 18;
        QTest::newRow("long select list continues at the item column")
            << "SELECT AAAA, BBBB, CCCC FROM T" << o << QStringList{ "SELECT AAAA, BBBB,", "       CCCC", "FROM   T" };
        o = {};
        // AND still ends its line here, and only the condition after it moves, from the item
        // column to column 0.
        o.AndOrUnderWhereClause = true;
        QTest::newRow("and/or under the where clause")
            << "SELECT A FROM T WHERE X = 1 AND Y = 2" << o
            << QStringList{ "SELECT A", "FROM   T", "WHERE  X = 1 AND", "Y = 2" };
        // Both flags act together: AND now opens the line at column 0 and is padded like a clause
        // keyword, so Y lines up with X at column 7.
        o.AndOrAfterWhereCondition = false;
        QTest::newRow("and/or in front, under the clause")
            << "SELECT A FROM T WHERE X = 1 AND Y = 2" << o
            << QStringList{ "SELECT A", "FROM   T", "WHERE  X = 1", "AND    Y = 2" };
        o = {};
        // Without the under-clause flag, the leading OR stands at the item column and its
        // condition follows after one blank.
        o.AndOrAfterWhereCondition = false;
        QTest::newRow("and/or in front, item column")
            << "SELECT A FROM T WHERE X = 1 OR Y = 2" << o
            << QStringList{ "SELECT A", "FROM   T", "WHERE  X = 1", "       OR Y = 2" };
        o = {};
        o.WhereConditionInNewLine = false;
        QTest::newRow("conditions on one line") << "SELECT A FROM T WHERE X = 1 AND Y = 2" << o
                                                << QStringList{ "SELECT A", "FROM   T", "WHERE  X = 1 AND Y = 2" };
        o = {};
        // B must go to a new line, because a -- comment runs to the end of its line and would
        // swallow whatever was joined to it.
        QTest::newRow("comment after an item")
            << "SELECT A, -- first\nB FROM T" << o << QStringList{ "SELECT A, -- first", "          B", "FROM   T" };
        QTest::newRow("keyword after a comment starts at column 0")
            << "SELECT A /* x */ FROM T" << o << QStringList{ "SELECT A/* x */", "FROM   T" };
        QTest::newRow("plain word first") << "UPDATE T SET A = 1" << o << QStringList{ " UPDATE T SET A = 1" };
        QTest::newRow("empty") << "" << o << QStringList{};
        // The sub-select is laid out like a query of its own, moved right by the seven columns of
        // the item position. The AND after its closing parenthesis does not break the line; for
        // the same shape, the parser test reads that AND as Logic, not EndWhere.
        QTest::newRow("sub-select in a condition")
            << "SELECT A FROM T WHERE X IN (SELECT Y FROM U WHERE Z = 1) AND W = 2" << o
            << QStringList{ "SELECT A",        "FROM   T",        "WHERE  X IN (",
                            "       SELECT Y", "       FROM   U", "       WHERE  Z = 1) AND W = 2" };
        QTest::newRow("words never merge")
            << "SELECT FIRST 10 A FROM T WHERE B = CASE WHEN C THEN 1 ELSE 2 END" << o
            << QStringList{ "SELECT FIRST 10 A", "FROM   T", "WHERE  B = CASE WHEN C THEN 1 ELSE 2 END" };
        // The blank between the two minus signs has to stay: "A--1" would turn the rest of the
        // line into a comment.
        QTest::newRow("minus minus is no comment")
            << "SELECT A - -1 FROM T" << o << QStringList{ "SELECT A- -1", "FROM   T" };
        // The parser delivers != as two tokens, ! and =, so the formatter must write them without
        // a blank between them.
        QTest::newRow("not-equal operators stay whole")
            << "SELECT A FROM T WHERE A != 1 AND B ^= 2 OR C ~= 3" << o
            << QStringList{ "SELECT A", "FROM   T", "WHERE  A!= 1 AND", "       B^= 2 OR", "       C~= 3" };
        // Token text comes without its quotes, so the formatter has to put them back. Otherwise My
        // Col would read as two words.
        QTest::newRow("quoted identifiers keep their quotes")
            << "SELECT \"T\".\"My Col\" FROM T" << o << QStringList{ "SELECT \"T\".\"My Col\"", "FROM   T" };
    }

    void layouts()
    {
        QFETCH(QString, sql);
        QFETCH(TQNSQLFormatterOptions, options);
        QTEST(format(sql, options), "expected");
    }

    // Empty input counts as success with no lines, and the error text the caller passed in is left
    // alone.
    void successFlag()
    {
        TQNSQLFormatter formatter;
        bool success = false;
        QString error = QStringLiteral("untouched");
        QVERIFY(formatter.FormatterSQL(QString(), success, error).isEmpty());
        QVERIFY(success);
        QCOMPARE(error, QStringLiteral("untouched"));
    }

    // Formatted queries prepare in the engine and return the same rows.
    void formattedQueriesMeanTheSame_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<TQNSQLFormatterOptions>("options");

        TQNSQLFormatterOptions right;
        right.AlignKeywordsLeft = false;
        TQNSQLFormatterOptions narrow;
        // Ten characters is shorter than the queries below, which puts line breaking under
        // pressure along with leading commas and unbroken conditions.
        narrow.LineLenght = 10;
        narrow.FieldLine = ilOnePerLine;
        narrow.CommaAfterField = true;
        narrow.WhereConditionInNewLine = false;
        TQNSQLFormatterOptions under;
        under.AndOrUnderWhereClause = true;
        under.AndOrAfterWhereCondition = false;

        // Each query has an ORDER BY, since the rows are compared as ordered lists. Several hold
        // text whose meaning hangs on blanks or line ends. In "ID_PESSOA--1\n" the --1 is a
        // comment that must still end before FROM, while "ID_PESSOA - -1" is a subtraction giving
        // -2, -1 and 0 for the IDs -3, -2 and -1.
        const QStringList queries = {
            "SELECT C.ID_PESSOA, C.RAZAO_SOCIAL FROM CLIENTE C WHERE C.ID_PESSOA BETWEEN -3 AND -1 AND "
            "C.RAZAO_SOCIAL LIKE 'A%' ORDER BY C.ID_PESSOA",
            "SELECT FIRST 2 SKIP 1 ID_PESSOA FROM CLIENTE ORDER BY ID_PESSOA DESC",
            "SELECT CASE WHEN ID_PESSOA = -1 THEN 'um' ELSE 'outro' END AS T FROM CLIENTE ORDER BY ID_PESSOA",
            "SELECT ID_PESSOA - -1 AS V, ID_PESSOA--1\n FROM CLIENTE ORDER BY 1",
            "SELECT RAZAO_SOCIAL /* nome */ FROM CLIENTE WHERE RAZAO_SOCIAL <> 'It''s' ORDER BY 1",
            "SELECT COUNT(*), SITUACAO FROM CLIENTE GROUP BY SITUACAO HAVING COUNT(*) > 0 ORDER BY 2",
            "SELECT A.ID_PESSOA FROM CLIENTE A WHERE EXISTS (SELECT 1 FROM CLIENTE B WHERE B.ID_PESSOA = "
            "A.ID_PESSOA AND B.SITUACAO IS NOT NULL) OR A.ID_PESSOA IN (SELECT ID_PESSOA FROM CLIENTE WHERE "
            "ID_PESSOA < -2) ORDER BY 1",
            "SELECT ID_PESSOA, (SELECT COUNT(*) FROM CLIENTE X WHERE X.ID_PESSOA <= C.ID_PESSOA) AS N FROM "
            "CLIENTE C ORDER BY 1",
            "SELECT ID_PESSOA FROM CLIENTE WHERE ID_PESSOA = -1 UNION ALL SELECT ID_PESSOA FROM CLIENTE WHERE "
            "ID_PESSOA = -2 UNION SELECT -9 FROM RDB$DATABASE ORDER BY 1",
            "SELECT \"ID_PESSOA\", 1.5E1 * 2, CAST('2024-03-15' AS DATE) FROM \"CLIENTE\" WHERE (SITUACAO = 'A' "
            "OR SITUACAO = 'B') AND NOT ID_PESSOA >= 0 ORDER BY 1",
            "select lower(razao_social) || ' ' || fantasia from cliente where id_pessoa != -3 order by 1",
        };
        // Four option sets for each of the 11 queries give 44 rows. The index in the row name
        // leads back to the query in the list.
        for (int i = 0; i < queries.size(); ++i) {
            QTest::addRow("query %d default", i) << queries[i] << TQNSQLFormatterOptions{};
            QTest::addRow("query %d right-aligned", i) << queries[i] << right;
            QTest::addRow("query %d narrow", i) << queries[i] << narrow;
            QTest::addRow("query %d and/or under", i) << queries[i] << under;
        }
    }

    void formattedQueriesMeanTheSame()
    {
        QFETCH(QString, sql);
        QFETCH(TQNSQLFormatterOptions, options);
        // Made on the first data row and reused by the others, since running the creation scripts
        // for every row would be slow. The three clients have IDs -1 to -3; the null SITUACAO of
        // the last one gives the grouping query a null group and the IS NOT NULL test a row to
        // drop.
        if (!m_db) {
            m_db = schemaDatabase();
            m_db->run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, SITUACAO) "
                                     "VALUES (-1, 'Alfa', 'A', 'A')"));
            m_db->run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, SITUACAO) "
                                     "VALUES (-2, 'Beta', 'B', 'B')"));
            m_db->run(QStringLiteral("INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, SITUACAO) "
                                     "VALUES (-3, 'Abc', 'C', NULL)"));
        }
        const QString formatted = format(sql, options).join(u'\n');
        FbTransaction &transaction = m_db->attachment.defaultTransaction();
        const QStringList expected = rows(transaction, sql);
        // Two empty results would be equal without proving anything, so the original query has to
        // return rows.
        QVERIFY(!expected.isEmpty());
        QStringList actual;
        // A layout that breaks the SQL makes the engine throw. Catching it here puts the formatted
        // text next to the engine's message.
        try {
            actual = rows(transaction, formatted);
        } catch (const Exception &error) {
            QFAIL(qPrintable(formatted + u'\n' + error.message()));
        }
        QVERIFY2(actual == expected, qPrintable(formatted));
    }

    // Releases the database while QtTest is still running, not when the test object is destroyed.
    void cleanupTestCase() { m_db.reset(); }

private:
    // Null until the first row of formattedQueriesMeanTheSame runs.
    std::unique_ptr<FbTestDatabase> m_db;
};

QTEST_GUILESS_MAIN(tst_QNSQLFormatter)
#include "tst_qnsqlformatter.moc"
