/*
 * Tests the SQL highlighter at three levels: its keyword lists and lookup table, the splitting of
 * a line into tokens, and the formats given to text. The dialect decides which words and
 * characters mean what, so most data rows name one. Tokens are read by calling SetLine, then
 * GetTokenID and GetToken, then Next until GetEol. A range state carries an open comment or string
 * from one line to the next, either passed by hand, held by a line formatter or kept by the
 * highlighter across the blocks of a document.
 */
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace QNSynSQLSyn;

// Lets both enums travel through addColumn and QFETCH as typed values. The macro specialises a Qt
// template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(QNSynSQLSyn::TSQLDialect)
Q_DECLARE_METATYPE(QNSynSQLSyn::TtkTokenKind)

namespace {

// Indexed directly by the token kind, so the order must match the enumerators of TtkTokenKind. A
// kind inserted there without a name here would shift the labels or read past the end.
const char *const kindNames[] = { "Comment",
                                  "Datatype",
                                  "DefaultPackage",
                                  "Exception",
                                  "Function",
                                  "Identifier",
                                  "Key",
                                  "Null",
                                  "Number",
                                  "Space",
                                  "PLSQL",
                                  "SQLPlus",
                                  "String",
                                  "Symbol",
                                  "TableName",
                                  "Unknown",
                                  "Variable",
                                  "ConditionalComment",
                                  "DelimitedIdentifier" };

// Tokens of one line other than blanks as Kind[text].
QString tokens(TQNSynSQLSyn &h, const QString &line)
{
    QStringList out;
    // SetLine already makes the first token current, so the body reads before Next is called.
    // SetLine doesn't reset the range state, which lets a test call SetRange first and then
    // continue an open comment.
    for (h.SetLine(line); !h.GetEol(); h.Next())
        if (h.GetTokenID() != tkSpace)
            out << QStringLiteral("%1[%2]").arg(QLatin1StringView(kindNames[h.GetTokenID()]), h.GetToken());
    return out.join(u' ');
}

// True when the first format range is italic and covers the whole block. block.length() counts the
// paragraph separator, hence the minus one: "FROM T" has length 7 and needs a range of 6.
bool formattedAsComment(const QTextBlock &block, const TQNSynSQLSyn &h)
{
    const QList<QTextLayout::FormatRange> formats = block.layout()->formats();
    return !formats.isEmpty() && formats.first().start == 0 && formats.first().length == block.length() - 1
        && formats.first().format.fontItalic();
}

} // namespace

class tst_QNSynSQLSyn : public QObject
{
    Q_OBJECT

private slots:
    // Each row fixes the size of one keyword list and its first four words, in the list's own
    // order and letter case. An edit to a list therefore needs its count changed here as well.
    void keywordLists_data()
    {
        QTest::addColumn<TSQLDialect>("dialect");
        QTest::addColumn<TtkTokenKind>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        struct Row
        {
            TSQLDialect dialect;
            TtkTokenKind kind;
            int count;
            const char *first;
        };
        // For the Oracle comment words the count is 4, so the four words shown, REM to REMARK, are
        // the entire list; the longer lists are checked by size and beginning.
        const Row rows[] = {
            { sqlStandard, tkKey, 306, "absolute,action,active,actor" },
            { sqlInterbase6, tkDatatype, 13, "BLOB,CHAR,CHARACTER,DATE" },
            { sqlInterbase6, tkFunction, 8, "AVG,CAST,COUNT,GEN_ID" },
            { sqlInterbase6, tkKey, 251, "ACTIVE,ADD,AFTER,ALL" },
            { sqlMSSQL7, tkDatatype, 24, "BINARY,BIT,CHAR,DATETIME" },
            { sqlMSSQL7, tkFunction, 139, "@@CONNECTIONS,@@CPU_BUSY,@@CURSOR_ROWS,@@DATEFIRST" },
            { sqlMSSQL7, tkKey, 197, "ABSOLUTE,ADD,ALL,ALTER" },
            { sqlMySQL, tkDatatype, 300, "ARCHIVE,BDB,BERKELEYDB,BLACKHOLE" },
            { sqlMySQL, tkFunction, 194, "ABS,ACOS,ADD,ADDDATE" },
            { sqlMySQL, tkKey, 305, "ACTION,AFTER,AGAINST,AGGREGATE" },
            { sqlMySQL, tkPLSQL, 17, "CLOSE,CONDITION,CONTINUE,CURSOR" },
            { sqlOracle, tkComment, 4, "REM,REMA,REMAR,REMARK" },
            { sqlOracle, tkDatatype, 46, "ANYDATA,ANYDATASET,ANYTYPE,BFILE" },
            { sqlOracle, tkDefaultPackage, 181, "DBMS_ALERT,DBMS_APPLICATION_INFO,DBMS_APPLY_ADM,DBMS_AQ" },
            { sqlOracle, tkException, 20, "ACCESS_INTO_NULL,COLLECTION_IS_NULL,CURSOR_ALREADY_OPEN,DUP_VAL_ON_INDEX" },
            { sqlOracle, tkFunction, 371, "ABS,ACOS,ADD_MONTHS,AGGREGATE" },
            { sqlOracle, tkKey, 617, "ACCESS,ACCESSED,ACCOUNT,ACTIVATE" },
            { sqlOracle, tkPLSQL, 163, "ABORT,ACCEPT,AFTER,ARRAY" },
            { sqlOracle, tkSQLPlus, 184, "APP,APPINFO,AQ$_AGENT,AQ$_AGENT_LIST_T" },
            { sqlSybase, tkKey, 373, "absolute,action,add,after" },
            { sqlIngres, tkDatatype, 23, "BYTE,C,CHAR,CHARACTER" },
            { sqlIngres, tkFunction, 102, "_BINTIM,_CPU_MS,_DATE,_DIO_CNT" },
            { sqlIngres, tkKey, 315, "ABORT,ACTIVATE,ADD,ADDFORM" },
            { sqlMSSQL2K, tkDatatype, 30, "bigint,binary,bit,char" },
            { sqlMSSQL2K, tkFunction, 168, "@@CONNECTIONS,@@CPU_BUSY,@@CURSOR_ROWS,@@DATEFIRST" },
            { sqlMSSQL2K, tkKey, 171, "ADD,ALL,ALTER,AND" },
            { sqlPostgres, tkDatatype, 58, "smallint,integer,bigint,decimal" },
            { sqlPostgres, tkException, 178, "$BODY$,SUCCESSFUL_COMPLETION,WARNING,DYNAMIC_RESULT_SETS_RETURNED" },
            { sqlPostgres, tkFunction, 173, "abs,cbrt,ceil,ceiling" },
            { sqlPostgres, tkKey, 466, "IF,LOOP,ABORT,ABSOLUTE" },
            { sqlNexus, tkDatatype, 42, "CHARACTER,CHAR,NULLSTRING,SHORTSTRING" },
            { sqlNexus, tkFunction, 58, "ABS,ATAN,ATAN2,ATN2" },
            { sqlNexus, tkKey, 189, "AFTER,ALTER,ANY,ASC" },
        };
        // The dialect number and kind name together form the row name, so a failure points to one
        // list.
        for (const Row &r : rows)
            QTest::addRow("%d %s", int(r.dialect), kindNames[r.kind])
                << r.dialect << r.kind << r.count << QString::fromLatin1(r.first);
    }

    void keywordLists()
    {
        QFETCH(TSQLDialect, dialect);
        QFETCH(TtkTokenKind, kind);
        TQNSynSQLSyn h;
        h.SetSQLDialect(dialect);
        // Splitting an empty text gives one empty entry, so an absent list shows up as a count of
        // 1, not 0.
        const QStringList words = h.GetKeyWords(kind).split(u',');
        QTEST(int(words.size()), "count");
        // mid() copes with lists shorter than four words, returning what there is.
        QTEST(words.mid(0, 4).join(u','), "first");
    }

    // Every listed word is in the table once, with its list's kind.
    void keywordTableHasEveryWordOnce()
    {
        // These are the kinds whose words come from the dialect. Table names are left out, as they
        // are supplied through SetTableNames or AddMetaKeyWord.
        const QList<int> kinds
            = { tkComment, tkDatatype, tkDefaultPackage, tkException, tkFunction, tkKey, tkPLSQL, tkSQLPlus };
        // Relies on the dialect enumerators being contiguous, with sqlStandard first and sqlNexus
        // last. A dialect added after sqlNexus would not be visited.
        for (int d = sqlStandard; d <= sqlNexus; ++d) {
            // A new highlighter per dialect has no names from outside, so its keyword count covers
            // the dialect's words alone.
            TQNSynSQLSyn h;
            h.SetSQLDialect(TSQLDialect(d));
            int words = 0;
            for (int k : kinds) {
                const QString list = h.GetKeyWords(TtkTokenKind(k));
                QString word;
                // Runs one step past the end so that the last word is also closed: for "AB" steps
                // 0 and 1 collect the letters and step 2 counts the word. The size test comes
                // first to keep at(i) in range.
                for (int i = 0; i <= list.size(); ++i) {
                    // Words are cut wherever the dialect's own identifier rule ends them, not just
                    // at commas, so the count is of words the tokenizer could read as a unit.
                    if (i < list.size() && h.IsIdentChar(list.at(i))) {
                        word += list.at(i);
                    } else if (!word.isEmpty()) {
                        ++words;
                        // A word listed under two kinds fails here for one of them, since the
                        // table holds a single kind for it.
                        QVERIFY2(h.KeywordKind(word) == TtkTokenKind(k), qPrintable(QString::number(d) + word));
                        word.clear();
                    }
                }
            }
            // A word repeated within one list passes the kind check above but is counted twice
            // here and once in the table, so the totals differ.
            QCOMPARE(h.KeywordCount(), words);
        }
    }

    // The expected text is in the form written by tokens(): blanks are dropped and each token is
    // wrapped in square brackets. A bracket token therefore reads Symbol[[], and a delimited name
    // shows doubled brackets.
    void lineTokens_data()
    {
        QTest::addColumn<TSQLDialect>("dialect");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");

        QTest::newRow("standard select") << sqlStandard << "SELECT a.b, 'x' FROM t WHERE n >= 1.5"
                                         << "Key[SELECT] Identifier[a] Symbol[.] Identifier[b] Symbol[,] "
                                            "String['x'] Key[FROM] Identifier[t] Key[WHERE] Identifier[n] "
                                            "Symbol[>=] Number[1.5]";
        // In the standard dialect a single hyphen belongs to a word, so a-b is one identifier. The
        // rows that follow set the limits: other dialects split at it, and two hyphens start a
        // comment even directly after a word.
        QTest::newRow("end-exec is one word in the standard dialect") << sqlStandard << "end-exec a-b"
                                                                      << "Key[end-exec] Identifier[a-b]";
        QTest::newRow("end-exec is three tokens elsewhere")
            << sqlInterbase6 << "end-exec a-b"
            << "Key[end] Symbol[-] Key[exec] Identifier[a] Symbol[-] Identifier[b]";
        QTest::newRow("a word stops before a comment") << sqlStandard << "abc--note"
                                                       << "Identifier[abc] Comment[--note]";
        QTest::newRow("colon is a symbol in the standard dialect") << sqlStandard << ":x"
                                                                   << "Symbol[:] Identifier[x]";
        QTest::newRow("colon variable in Oracle") << sqlOracle << ":x"
                                                  << "Variable[:x]";
        QTest::newRow("colon variable in Ingres") << sqlIngres << ":x"
                                                  << "Variable[:x]";
        QTest::newRow("at variable in the standard dialect") << sqlStandard << "@x"
                                                             << "Variable[@x]";
        QTest::newRow("at is a symbol in MySQL") << sqlMySQL << "@x"
                                                 << "Symbol[@] Identifier[x]";
        QTest::newRow("at is a symbol in Oracle") << sqlOracle << "@x"
                                                  << "Symbol[@] Identifier[x]";
        QTest::newRow("SQL Server globals") << sqlMSSQL7 << "@@ROWCOUNT @v"
                                            << "Function[@@ROWCOUNT] Variable[@v]";
        QTest::newRow("two slashes outside Nexus") << sqlStandard << "//"
                                                   << "Symbol[/] Symbol[/]";
        QTest::newRow("two slashes in Nexus") << sqlNexus << "// x"
                                              << "Comment[// x]";
        QTest::newRow("Oracle REM comment") << sqlOracle << "REMARK anything 'here'"
                                            << "Comment[REMARK anything 'here']";
        // A doubled quote character stays inside the name instead of ending it, so `a``b` is a
        // single token.
        QTest::newRow("MySQL hash comment and back quotes") << sqlMySQL << "`a``b` # c"
                                                            << "DelimitedIdentifier[`a``b`] Comment[# c]";
        // The C++ literal stands for 'a\'b', where the backslash keeps the middle quote from
        // closing the string.
        QTest::newRow("MySQL backslash in a string") << sqlMySQL << "'a\\'b'"
                                                     << "String['a\\'b']";
        QTest::newRow("SQL Server brackets") << sqlMSSQL2K << "[my col]"
                                             << "DelimitedIdentifier[[my col]]";
        QTest::newRow("brackets elsewhere") << sqlStandard << "[x]"
                                            << "Symbol[[] Identifier[x] Symbol[]]";
        QTest::newRow("double quotes") << sqlStandard << "\"a\"\"b\" c"
                                       << "DelimitedIdentifier[\"a\"\"b\"] Identifier[c]";
        // Operators aren't matched uniformly: <<= is read as one symbol, while <> comes out as
        // two.
        QTest::newRow("operators") << sqlStandard << "<<= <> != || =>"
                                   << "Symbol[<<=] Symbol[<] Symbol[>] Symbol[!=] Symbol[||] Symbol[=>]";
        // A point belongs to a number unless another point follows it, so 1.5 is one token but
        // 1..2 leaves both points as symbols between two numbers.
        QTest::newRow("number stops before ..") << sqlStandard << "1..2"
                                                << "Number[1] Symbol[.] Symbol[.] Number[2]";
        QTest::newRow("one-line block comment") << sqlStandard << "a /* b */ c"
                                                << "Identifier[a] Comment[/* b */] Identifier[c]";
        QTest::newRow("MySQL conditional comment") << sqlMySQL << "/*!40101 SET x */"
                                                   << "ConditionalComment[/*!40101 SET x */]";
        QTest::newRow("unknown characters")
            << sqlStandard << QStringLiteral("$ \\ é") << QStringLiteral("Unknown[$] Unknown[\\] Unknown[é]");
    }

    void lineTokens()
    {
        QFETCH(TSQLDialect, dialect);
        QFETCH(QString, line);
        TQNSynSQLSyn h;
        h.SetSQLDialect(dialect);
        QTEST(tokens(h, line), "expected");
    }

    // LineFormats takes the state at the start of the line in its second argument and writes back
    // the state at the end. That value has to be handed over with SetRange before the next line is
    // read.
    void stateCarriesToTheNextLine()
    {
        TQNSynSQLSyn h;
        TRangeState range = rsUnknown;
        h.LineFormats(QStringLiteral("SELECT /* open"), range);
        QCOMPARE(range, rsComment);
        h.SetRange(range);
        QCOMPARE(tokens(h, QStringLiteral("still */ X")), QStringLiteral("Comment[still */] Identifier[X]"));
        // The closing mark ends the state within the line, so a following line would start as
        // ordinary text.
        QCOMPARE(h.GetRange(), rsUnknown);

        range = rsUnknown;
        h.LineFormats(QStringLiteral("'open"), range);
        QCOMPARE(range, rsString);
        h.SetRange(range);
        // With a string still open, the leading quote closes it and X is an identifier. Without
        // the carried state the same quote would open a new string that swallows X.
        QCOMPARE(tokens(h, QStringLiteral("'X")), QStringLiteral("String['] Identifier[X]"));
    }

    // Four blocks cover the course of a comment: opened in the first, filling the second, closed
    // inside the third and absent from the fourth. The document is declared before the highlighter
    // so that it outlives it.
    void openCommentColoursFollowingBlocks()
    {
        QTextDocument document(QStringLiteral("SELECT A /* start\nFROM T\nWHERE */ B\nORDER BY A"));
        TQNSynSQLSyn h;
        h.setDocument(&document);
        // Formats the blocks at once, so the layouts can be read without running the event loop.
        h.rehighlight();
        // The first range of this block belongs to the keyword SELECT, so it neither spans the
        // block nor is italic, though the comment starts further on.
        QVERIFY(!formattedAsComment(document.findBlockByNumber(0), h));
        QVERIFY(formattedAsComment(document.findBlockByNumber(1), h));
        const QList<QTextLayout::FormatRange> third = document.findBlockByNumber(2).layout()->formats();
        QVERIFY(!third.isEmpty());
        QCOMPARE(third.first().start, 0);
        QCOMPARE(third.first().length, 8); // "WHERE */"
        QVERIFY(third.first().format.fontItalic());
        const QList<QTextLayout::FormatRange> last = document.findBlockByNumber(3).layout()->formats();
        QVERIFY(!last.isEmpty());
        QVERIFY(!last.first().format.fontItalic()); // ORDER is a plain keyword again
        QCOMPARE(last.first().format.fontWeight(), int(QFont::Bold));
    }

    // Names from outside share the table with the dialect's words, and whichever entry is there
    // first keeps its kind.
    void namesFromOutside()
    {
        TQNSynSQLSyn h;
        const int before = h.KeywordCount();
        h.SetTableNames({ QStringLiteral("CLIENTE"), QStringLiteral("USER"), QStringLiteral("cliente") });
        h.SetFunctionNames({ QStringLiteral("F_CALC") });
        QCOMPARE(h.KeywordKind(QStringLiteral("cliente")), tkTableName);
        QCOMPARE(h.KeywordKind(QStringLiteral("user")), tkKey); // a keyword keeps its kind
        QCOMPARE(h.KeywordKind(QStringLiteral("F_CALC")), tkFunction);
        // Four names were given but two are new: CLIENTE and F_CALC. USER is already a keyword,
        // and cliente differs from CLIENTE just in case.
        QCOMPARE(h.KeywordCount(), before + 2);
        QVERIFY(h.IsKeyword(QStringLiteral("F_CALC")));
        // Being in the table isn't enough to count as a keyword: function names do, table names
        // don't.
        QVERIFY(!h.IsKeyword(QStringLiteral("CLIENTE")));

        h.AddMetaKeyWord(QStringLiteral("PEDIDO"), tkTableName);
        // The second addition differs in case and kind but is ignored, so PEDIDO remains a table
        // name.
        h.AddMetaKeyWord(QStringLiteral("pedido"), tkFunction);
        QCOMPARE(h.KeywordKind(QStringLiteral("PEDIDO")), tkTableName);
        h.SetSQLDialect(sqlOracle); // rebuilt: names given stay, names added are gone
        QCOMPARE(h.KeywordKind(QStringLiteral("PEDIDO")), tkIdentifier);
        QCOMPARE(h.KeywordKind(QStringLiteral("CLIENTE")), tkTableName);
    }

    // Each call to LineFormatter gives a callable with its own range state, so lines must be
    // passed to one formatter in order from the top, and separate texts need separate formatters.
    void lineFormatterCarriesStateBetweenLines()
    {
        TQNSynSQLSyn h;
        const auto formatter = h.LineFormatter();
        const QList<QTextLayout::FormatRange> first = formatter(QStringLiteral("SELECT 1 /* a"));
        QCOMPARE(first.first().start, 0);
        QCOMPARE(first.first().format.fontWeight(), int(QFont::Bold));
        const QList<QTextLayout::FormatRange> second = formatter(QStringLiteral("b */"));
        QCOMPARE(second.size(), 1);
        QVERIFY(second.first().format.fontItalic());
        // A fresh formatter starts outside the comment.
        QVERIFY(h.LineFormatter()(QStringLiteral("b */")).isEmpty());
    }

    void attributesAndDefaults()
    {
        TQNSynSQLSyn h;
        QCOMPARE(h.Attributes().size(), 17);
        QCOMPARE(h.KeyAttri().Name, QStringLiteral("ReservedWord"));
        QCOMPARE(h.PLSQLAttri().FriendlyName, QStringLiteral("PL/SQL Reserved Word"));
        // Compares addresses, so the default attribute must be the highlighter's own object and
        // not a copy with equal values. An index with no attribute gives null.
        QCOMPARE(h.GetDefaultAttribute(SYN_ATTR_KEYWORD), &h.KeyAttri());
        QCOMPARE(h.GetDefaultAttribute(42), nullptr);
        QCOMPARE(h.SQLDialect(), sqlStandard);
        QCOMPARE(h.GetLanguageName(), QStringLiteral("SQL"));
        QVERIFY(h.GetSampleSource().contains(QStringLiteral("SELECT")));
        h.SetSQLDialect(sqlNexus);
        QVERIFY(h.GetSampleSource().isEmpty());

        TQNSQLFormatter *formatter = new TQNSQLFormatter;
        h.SetSQLFormatter(formatter);
        delete formatter;
        QCOMPARE(h.SQLFormatter(), nullptr); // a removed formatter drops the link

        TQNSynSQLSyn copy;
        copy.Assign(h);
        // sqlNexus differs from the sqlStandard a new highlighter starts with, so this passes
        // because Assign carried the dialect over.
        QCOMPARE(copy.SQLDialect(), sqlNexus);
    }
};

QTEST_MAIN(tst_QNSynSQLSyn)
#include "tst_qnsynsqlsyn.moc"
