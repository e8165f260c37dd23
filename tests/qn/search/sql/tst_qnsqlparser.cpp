/*
 * Pins down how the SQL parser cuts a statement into tokens. The tokens helper pulls them one by
 * one until the end token and writes each as its kind, text and nesting level, so a data row can
 * state a whole parse as one string. Separate tests cover what that string leaves out: the
 * parenthesis count, the quoted flag and the call after the end.
 */
#include "qn/search/sql/QNSQLFormatter.h"

#include <QTest>

namespace {

// Indexed directly by the token's enumeration value, so the names must follow the enumeration in
// order and number, 0 to 29. enumerationOrder checks four positions; a kind added in the middle
// has to be added here too.
const char *const kindNames[]
    = { "None",      "Select",     "From",     "Where",    "StartWith", "ConnectBy", "GroupBy", "OrderBy",
        "Having",    "Union",      "UnionAll", "Minus",    "Intersect", "Symbol",    "Alias",   "Number",
        "Comma",     "CommaField", "EQ",       "Other",    "LParen",    "RParen",    "End",     "SemiColon",
        "TwoPoints", "String",     "Logic",    "EndWhere", "KeyWord",   "Comment" };

// Every token as kind[text]level, separated by blanks, stEnd included.
QString tokens(const QString &sql)
{
    TQNSQLParser parser(sql);
    QStringList out;
    for (;;) {
        const auto token = parser.NextToken();
        out << QStringLiteral("%1[%2]%3")
                   .arg(QLatin1StringView(kindNames[token->Token]), token->TokenString)
                   .arg(token->TokenNivel);
        // The loop must stop at this token, because asking for another one throws.
        if (token->Token == stEnd)
            break;
    }
    return out.join(u' ');
}

} // namespace

class tst_QNSQLParser : public QObject
{
    Q_OBJECT

private slots:
    // The values at 1, 12, 22 and 29 match the places of Select, Intersect, End and Comment in
    // kindNames. If one moves, the table tests would print wrong names.
    void enumerationOrder()
    {
        QCOMPARE(int(stSelect), 1);
        QCOMPARE(int(stIntersect), 12);
        QCOMPARE(int(stEnd), 22);
        QCOMPARE(int(stSimpleComment), 29);
    }

    void tokenTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");

        // Reads as kind, text, level: SELECT raises the level from 0 to 1, and the rest of the
        // query stays there. The comma is a CommaField because it stands in the select list.
        QTest::newRow("select list")
            << "SELECT A, B FROM T"
            << "Select[SELECT]1 Symbol[A]1 CommaField[,]1 Symbol[B]1 From[FROM]1 Symbol[T]1 End[]1";
        QTest::newRow("two-word keyword, blanks collapsed, case kept") << "order   by X"
                                                                       << "OrderBy[order by]0 Symbol[X]0 End[]0";
        // The two words join only when they share a line; a line end between them leaves two plain
        // symbols.
        QTest::newRow("two words on two lines") << "ORDER\nBY"
                                                << "Symbol[ORDER]0 Symbol[BY]0 End[]0";
        // START WITH belongs before GROUP BY in the clause order, so meeting it afterwards takes
        // the level from 0 to -1. CONNECT BY and UNION ALL then move forward in that order and
        // leave it there.
        QTest::newRow("group by, start with, connect by, union all")
            << "GROUP BY START WITH CONNECT  BY UNION   ALL"
            << "GroupBy[GROUP BY]0 StartWith[START WITH]-1 ConnectBy[CONNECT BY]-1 UnionAll[UNION ALL]-1 End[]-1";
        QTest::newRow("column named START joins the next word")
            << "SELECT START FROM T"
            << "Select[SELECT]1 Symbol[START FROM]1 Symbol[T]1 End[]1";
        // The dot is part of the alias token, which is what tells an alias from a plain symbol.
        QTest::newRow("alias") << "T.COL"
                               << "Alias[T.]0 Symbol[COL]0 End[]0";
        // The text is the same as without quotes. Only SymbolQuoted tells the two apart, and it
        // has to be asked before the next token is read.
        QTest::newRow("quoted alias") << "\"T\".COL"
                                      << "Alias[T.]0 Symbol[COL]0 End[]0";
        QTest::newRow("negative number") << "-5"
                                         << "Number[-5]0 End[]0";
        QTest::newRow("minus and number") << "- 5"
                                          << "Number[-]0 Number[5]0 End[]0";
        QTest::newRow("1+2 is one number") << "1+2"
                                           << "Number[1+2]0 End[]0";
        // Three of the two-character operators come whole, as Logic, but != arrives as ! and =.
        // Code that writes tokens back must not put a blank between these two.
        QTest::newRow("operators") << "<> >= <= != < >"
                                   << "Logic[<>]0 Logic[>=]0 Logic[<=]0 Other[!]0 EQ[=]0 Other[<]0 Other[>]0 End[]0";
        // The first AND belongs to BETWEEN and is plain Logic. The second one ends the condition
        // and becomes EndWhere, the kind that marks a possible line break between conditions.
        QTest::newRow("between and") << "X BETWEEN 1 AND 2 AND Y = 3"
                                     << "Symbol[X]0 KeyWord[BETWEEN]0 Number[1]0 Logic[AND]0 Number[2]0 "
                                        "EndWhere[AND]0 Symbol[Y]0 EQ[=]0 Number[3]0 End[]0";
        // An OR inside parentheses does not end a condition of the clause, so it is Logic. The
        // next row has the same OR outside and gets EndWhere.
        QTest::newRow("or inside parentheses") << "(A = 1 OR B = 2)"
                                               << "LParen[(]0 Symbol[A]0 EQ[=]0 Number[1]0 Logic[OR]0 Symbol[B]0 "
                                                  "EQ[=]0 Number[2]0 RParen[)]1 End[]1";
        QTest::newRow("or outside") << "A = 1 OR B = 2"
                                    << "Symbol[A]0 EQ[=]0 Number[1]0 EndWhere[OR]0 Symbol[B]0 EQ[=]0 Number[2]0 End[]0";
        // The inner SELECT goes to level 2 and its closing parenthesis returns to 1. A comma in
        // the WHERE part is a Comma, not the CommaField of a select list.
        QTest::newRow("sub-select level")
            << "SELECT A FROM T WHERE X IN (SELECT Y FROM U) AND Z = 1, W"
            << "Select[SELECT]1 Symbol[A]1 From[FROM]1 Symbol[T]1 Where[WHERE]1 Symbol[X]1 KeyWord[IN]1 "
               "LParen[(]1 Select[SELECT]2 Symbol[Y]2 From[FROM]2 Symbol[U]2 RParen[)]1 Logic[AND]1 "
               "Symbol[Z]1 EQ[=]1 Number[1]1 Comma[,]1 Symbol[W]1 End[]1";
        // The closing parenthesis goes back to level 1, but the last clause seen is the inner
        // FROM. A second FROM does not follow it in the clause order, so the level drops once
        // more, to 0.
        QTest::newRow("clause not following the one before goes down a level")
            << "SELECT A, (SELECT B FROM U) FROM T"
            << "Select[SELECT]1 Symbol[A]1 CommaField[,]1 LParen[(]1 Select[SELECT]2 Symbol[B]2 From[FROM]2 "
               "Symbol[U]2 RParen[)]1 From[FROM]0 Symbol[T]0 End[]0";
        // After a UNION, a new SELECT does not raise the level, so both halves stay at 1.
        QTest::newRow("union keeps the level of the next select")
            << "SELECT A FROM T UNION SELECT B FROM U"
            << "Select[SELECT]1 Symbol[A]1 From[FROM]1 Symbol[T]1 Union[UNION]1 Select[SELECT]1 Symbol[B]1 "
               "From[FROM]1 Symbol[U]1 End[]1";
        QTest::newRow("one-line block comment") << "/* x */A"
                                                << "Comment[/* x */]0 Symbol[A]0 End[]0";
        QTest::newRow("block comment ends at the line end") << "/* x\ny */"
                                                            << "Comment[/* x\n]0 Symbol[y]0 Other[*]0 Other[/]0 End[]0";
        QTest::newRow("line comment") << "A -- note\nB"
                                      << "Symbol[A]0 Comment[-- note]1 Symbol[B]1 End[]1";
        // A doubled quote ends one string and starts the next. Written back without a blank
        // between them, the two tokens give 'It''s' again.
        QTest::newRow("strings have no escape") << "'It''s'"
                                                << "String['It']0 String['s']0 End[]0";
        // A string without its closing quote runs to the end of the text and raises no error.
        QTest::newRow("unclosed string") << "'abc"
                                         << "String['abc]0 End[]0";
        // The colon of a parameter is a token of its own, and the name after it is an ordinary
        // symbol.
        QTest::newRow("parameter and semicolon") << "= :ID;"
                                                 << "EQ[=]0 TwoPoints[:]0 Symbol[ID]0 SemiColon[;]0 End[]0";
        QTest::newRow("keywords") << "IS NOT LIKE EXISTS AS"
                                  << "KeyWord[IS]0 KeyWord[NOT]0 KeyWord[LIKE]0 KeyWord[EXISTS]0 KeyWord[AS]0 End[]0";
        QTest::newRow("accented word and other character")
            << QStringLiteral("AÇÃO € x") << QStringLiteral("Symbol[AÇÃO]0 Other[€]0 Symbol[x]0 End[]0");
        QTest::newRow("empty") << ""
                               << "End[]0";
        // A symbol may have empty text, so the end has to be recognised by the token's kind, not
        // by an empty string.
        QTest::newRow("empty quoted identifier") << "\"\""
                                                 << "Symbol[]0 End[]0";
    }

    void tokenTable()
    {
        QFETCH(QString, sql);
        QTEST(tokens(sql), "expected");
    }

    void parenthesisCounts()
    {
        TQNSQLParser parser(QStringLiteral("SELECT A FROM T WHERE X IN (SELECT Y FROM U) AND Z"));
        std::unique_ptr<TQNSQLToken> token;
        // A start value the count cannot reach with this query, so a closing parenthesis that was
        // never seen shows up.
        int afterParen = 99;
        do {
            token = parser.NextToken();
            if (token->Token == stRParen)
                afterParen = token->TokenNumberParent;
        } while (token->Token != stEnd);
        // One opening and one closing parenthesis would balance to 0. The -1 shows that the
        // opening one is no longer in the count when the sub-select closes.
        QCOMPARE(afterParen, -1);
    }

    // The flag describes the latest token only: true after the quoted T, false again after COL.
    // The second constructor argument of the other parser names the opening and closing quote
    // characters, here square brackets, which are left out of the token text too.
    void quotedFlag()
    {
        TQNSQLParser parser(QStringLiteral("\"T\".COL"), QString());
        parser.NextToken();
        QVERIFY(parser.SymbolQuoted());
        parser.NextToken();
        QVERIFY(!parser.SymbolQuoted());

        TQNSQLParser brackets(QStringLiteral("[My Col]"), QStringLiteral("[]"));
        const auto token = brackets.NextToken();
        QCOMPARE(token->TokenString, QStringLiteral("My Col"));
        QVERIFY(brackets.SymbolQuoted());
    }

    // Even an empty text gives one end token. The call after it throws ESilentAbort instead of
    // repeating the end, so a loop that misses stEnd cannot run forever.
    void askingPastTheEndAborts()
    {
        TQNSQLParser parser(QString{});
        QCOMPARE(parser.NextToken()->Token, stEnd);
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, parser.NextToken());
    }
};

QTEST_APPLESS_MAIN(tst_QNSQLParser)
#include "tst_qnsqlparser.moc"
