/*
 * Re-lays an SQL text as indented lines in one pass over a flat token stream, without building a
 * syntax tree. TQNSQLParser hands out tokens with their sub-select level; FormatterSQL reads one
 * token ahead, writes the current one to the last line, then sets the margins for the next from
 * the level it carries. Open parentheses, a pending BETWEEN and the last clause keyword decide how
 * a comma, an AND or a level change is read, so a parser serves one text, from start to end. The
 * source's blanks are dropped, and appendText guards the joints between tokens.
 */
#include "qn/search/sql/QNSQLFormatter.h"

#include "qn/utils/QNFunctions.h"

#include <vector>

using namespace QNFunctions;

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isHighLatin(QChar c)
{
    return c.unicode() >= 127 && c.unicode() <= 255;
}

bool startsWord(QChar c)
{
    return isAsciiLetter(c) || c == u'_' || c == u'$' || isHighLatin(c);
}
// Digits and the double quote are accepted here but not by startsWord: a1 is one word, while a
// token beginning with a digit is read as a number.
bool continuesWord(QChar c)
{
    return c == u'"' || c == u'$' || isDigit(c) || isAsciiLetter(c) || c == u'_' || isHighLatin(c);
}
// Signs are included, so 1.5E-3 is one token, and so is 1+2 when written without blanks. NextToken
// also relies on the minus here to take in the second dash of a "--".
bool continuesNumber(QChar c)
{
    return c == u'+' || c == u'-' || c == u'.' || isDigit(c) || c == u'E' || c == u'e';
}

// The result refers to a static string, so it outlives the call; an empty one means that the word
// does not take a second word.
const QString &joiningWord(const QString &upper)
{
    static const QStringList words
        = { QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("CONNECT"), QStringLiteral("START") };
    static const QString none;
    for (const QString &w : words)
        if (upper == w)
            return w;
    return none;
}

} // namespace

TQNSQLParser::TQNSQLParser(const QString &Text, const QString &QuoteString)
    : FText(Text)
    , FQuoteString(QuoteString)
{
    // OpenQuote and CloseQuote read positions 0 and 1, so at least two characters must be stored
    // here. A pair such as [] is kept and gives different delimiters.
    if (FQuoteString.isEmpty())
        FQuoteString = QStringLiteral("\"\"");
    else if (FQuoteString.size() == 1)
        FQuoteString += FQuoteString;
}

// Expects p on a character that startsWord accepted, and leaves it one past the word.
void TQNSQLParser::readWord(qsizetype &p)
{
    ++p; // the first character always belongs to the word
    while (p < FText.size() && continuesWord(FText.at(p)))
        ++p;
}

std::unique_ptr<TQNSQLToken> TQNSQLParser::NextToken()
{
    if (FToken == stEnd)
        throw ESilentAbort();
    FTokenString.clear();
    FSymbolQuoted = false;

    // Characters 1 to 32 cover blanks, tabs and line ends, so the source's own line breaks do not
    // reach the formatter.
    qsizetype p = FSourcePtr;
    while (p < FText.size() && FText.at(p).unicode() >= 1 && FText.at(p).unicode() <= 32)
        ++p;
    FTokenPtr = p;

    // Plain words, AND/OR other than a BETWEEN's and stEnd keep the level before.
    bool keepLevel = false;
    const QChar c = at(p);
    // The end is tested by position, because at() gives a null character past the end and the text
    // may hold one itself.
    if (p >= FText.size()) {
        FToken = stEnd;
        keepLevel = true;
    } else if (c == u'\'') {
        // A literal without a closing quote runs to the end of the text. A doubled quote needs no
        // case of its own: 'it''s' comes out as 'it' and 's', and appendText sets no blank between
        // two quotes, so they join again.
        qsizetype e = FText.indexOf(u'\'', p + 1);
        e = e < 0 ? FText.size() : e + 1;
        FTokenString = FText.mid(p, e - p);
        p = e;
        FToken = stString;
    } else if (startsWord(c)) {
        readWord(p);
        for (;;) {
            if (at(p) != u' ')
                break;
            // Trimming lets several blanks stand between the two words. With two blanks before BY,
            // the first pass steps over one and still sees ORDER, the second takes the other blank
            // and BY; then nothing matches and the loop ends. UNION goes on only when ALL follows.
            const QString upper = FText.mid(FTokenPtr, p - FTokenPtr).trimmed().toUpper();
            const bool joins = !joiningWord(upper).isEmpty()
                || (upper == QLatin1StringView("UNION")
                    && TrimLeftBlanks(FText.mid(p)).startsWith(QLatin1StringView("ALL"), Qt::CaseInsensitive));
            if (!joins)
                break;
            ++p; // the blank
            while (p < FText.size() && continuesWord(FText.at(p)))
                ++p;
        }
        // The point stays with the word before it: t.id gives "t." and "id", and the first becomes
        // stAlias further down.
        if (at(p) == u'.')
            ++p;
        FTokenString = FText.mid(FTokenPtr, p - FTokenPtr);
        bool betweenAnd = false;
        FToken = classifyWord(betweenAnd);
        keepLevel = FToken == stSymbol || ((FToken == stLogicOperator || FToken == stEndWhereCondition) && !betweenAnd);
    } else if (c == u'(') {
        ++p;
        FTokenString = QStringLiteral("(");
        FToken = stLParen;
        // Two counts are needed because SELECT takes its own parenthesis back from FParenteses but
        // not from FTotalParenteses. In "(SELECT a, b" the first is 0 at the comma, which makes it
        // a field comma, while the second is still 1.
        ++FParenteses;
        ++FTotalParenteses;
    } else if (c == u')') {
        ++p;
        FTokenString = QStringLiteral(")");
        FToken = stRParen;
        --FParenteses;
        // With the outermost parenthesis closed the text is back in the main select, level 1,
        // however deep the nesting went.
        if (--FTotalParenteses == 0)
            FControlNivel = 1;
    } else if (c == u',') {
        ++p;
        FTokenString = QStringLiteral(",");
        FToken = FParenteses == 0 ? stCommaField : stComma;
    } else if (c == u'-' || isDigit(c)) {
        ++p;
        while (p < FText.size() && continuesNumber(FText.at(p)))
            ++p;
        FTokenString = FText.mid(FTokenPtr, p - FTokenPtr);
        // Two leading dashes turn what was scanned as a number into a comment, which is then
        // extended up to, not including, the line break.
        if (FTokenString.startsWith(QLatin1StringView("--"))) {
            while (p < FText.size() && FText.at(p) != u'\r' && FText.at(p) != u'\n')
                ++p;
            FTokenString = FText.mid(FTokenPtr, p - FTokenPtr);
            FToken = stSimpleComment;
        } else {
            FToken = stNumber;
        }
    } else if (c == u'/') {
        if (at(p + 1) == u'*') {
            qsizetype e = p + 2;
            while (e < FText.size() && FText.at(e) != u'/' && FText.at(e) != u'\r' && FText.at(e) != u'\n')
                ++e;
            p = e < FText.size() ? e + 1 : e;
            FTokenString = FText.mid(FTokenPtr, p - FTokenPtr);
            FToken = stSimpleComment;
        } else {
            ++p;
            FTokenString = QStringLiteral("/");
            FToken = stOther;
        }
    } else if (c == u':') {
        ++p;
        FTokenString = QStringLiteral(":");
        FToken = stTwoPoints;
    } else if (c == u';') {
        ++p;
        FTokenString = QStringLiteral(";");
        FToken = stSemiColon;
    } else if (c == u'<') {
        if (at(p + 1) == u'>' || at(p + 1) == u'=') {
            FTokenString = FText.mid(p, 2);
            FToken = stLogicOperator;
            p += 2;
        } else {
            ++p;
            FTokenString = QStringLiteral("<");
            FToken = stOther;
        }
    } else if (c == u'=') {
        ++p;
        FTokenString = QStringLiteral("=");
        FToken = stEQ;
    } else if (c == u'>') {
        if (at(p + 1) == u'=') {
            FTokenString = QStringLiteral(">=");
            FToken = stLogicOperator;
            p += 2;
        } else {
            ++p;
            FTokenString = QStringLiteral(">");
            FToken = stOther;
        }
    } else if (c == OpenQuote()) {
        ++p;
        if (at(p) == u':')
            ++p;
        qsizetype e = FText.indexOf(CloseQuote(), p);
        // An identifier left open takes the rest of the text.
        if (e < 0)
            e = FText.size();
        FTokenString = FText.mid(p, e - p);
        p = e < FText.size() ? e + 1 : e;
        // A point after the closing quote joins the token text; tokenText moves it outside the
        // delimiters again.
        if (at(p) == u'.') {
            FTokenString += u'.';
            ++p;
        }
        FToken = stSymbol;
        // Quoted text bypasses classifyWord, so a column named "FROM" stays a symbol and opens no
        // clause.
        FSymbolQuoted = true;
    } else {
        FTokenString = FText.at(p);
        ++p;
        FToken = stOther;
    }
    FSourcePtr = p;

    if (FToken == stSymbol && !FTokenString.isEmpty() && FTokenString.endsWith(u'.'))
        FToken = stAlias;

    // A "--" comment ahead of the first SELECT gets level 1, the level that SELECT will have. With
    // 0 the formatter would see a rise after the SELECT and indent the main statement.
    if (FToken == stSimpleComment && FTokenString.startsWith(u'-'))
        FNivel = FControlNivel == 0 ? 1 : FControlNivel;
    else if (!keepLevel || FSymbolQuoted)
        FNivel = FControlNivel;

    auto token = std::make_unique<TQNSQLToken>();
    token->Token = FToken;
    token->TokenString = FTokenString;
    token->TokenNivel = FNivel;
    token->TokenNumberParent = FParenteses;
    return token;
}

// Kind of the word in FTokenString; updates the BETWEEN flag, the parenthesis
// count at SELECT and the sub-select level at clause keywords.
TSQLTokenType TQNSQLParser::classifyWord(bool &betweenAnd)
{
    const QString upper = FTokenString.toUpper();
    const QString collapsed = CollapseRepeatedChar(upper, u' ');
    TSQLTokenType kind = stSymbol;
    if (upper == QLatin1StringView("BETWEEN")) {
        FExistBetween = true;
        return stKeyWord;
    }
    static const QStringList keyWords = { QStringLiteral("IS"),  QStringLiteral("AS"),   QStringLiteral("IN"),
                                          QStringLiteral("NOT"), QStringLiteral("LIKE"), QStringLiteral("EXISTS") };
    if (keyWords.contains(upper))
        return stKeyWord;
    // In "x BETWEEN 1 AND 5 AND y = 2" the first AND clears the flag and stays an operator inside
    // the condition; the second finds it cleared and ends the condition.
    if (upper == QLatin1StringView("AND") && FExistBetween) {
        FExistBetween = false;
        betweenAnd = true;
        return stLogicOperator;
    }
    if (upper == QLatin1StringView("AND") || upper == QLatin1StringView("OR"))
        return FParenteses != 0 ? stLogicOperator : stEndWhereCondition;
    if (upper == QLatin1StringView("SELECT")) {
        kind = stSelect;
        // Takes back the parenthesis that opened the sub-select, so its commas and AND/OR count as
        // outside parentheses. A SELECT without one stays at 0.
        FParenteses = qMax(FParenteses - 1, 0);
    } else {
        struct Clause
        {
            const char *text;
            TSQLTokenType kind;
            bool twoWords;
        };
        static const Clause clauses[] = {
            { "FROM", stFrom, false },           { "WHERE", stWhere, false },
            { "ORDER BY", stOrderBy, true },     { "GROUP BY", stGroupBy, true },
            { "HAVING", stHaving, false },       { "START WITH", stStartWith, true },
            { "CONNECT BY", stConnectBy, true }, { "UNION ALL", stUnionAll, true },
            { "UNION", stUnion, false },         { "MINUS", stMinus, false },
            { "INTERSECT", stIntersect, false },
        };
        for (const Clause &clause : clauses) {
            // Comparing the collapsed form finds the clause whatever the number of blanks; the
            // token is then written with one blank and in its own case.
            if (collapsed == QLatin1StringView(clause.text)) {
                kind = clause.kind;
                if (clause.twoWords)
                    FTokenString = CollapseRepeatedChar(FTokenString, u' ');
                break;
            }
        }
    }
    if (IsClauseKeyword(kind))
        updateClauseLevel(kind);
    return kind;
}

// Relies on the order of the enum. A keyword that does not come later than the last one shows that
// an inner select has ended: in "SELECT a, (SELECT (SELECT x FROM y) FROM z)" the levels rise to
// 3, and the second FROM, not greater than the first, lowers them to 2. A SELECT after UNION,
// MINUS or INTERSECT continues its level instead of opening one.
void TQNSQLParser::updateClauseLevel(TSQLTokenType k)
{
    const TSQLTokenType p = FControlToken;
    if (k == stSelect) {
        if (p != stUnion && p != stUnionAll && p != stMinus && p != stIntersect)
            ++FControlNivel;
    } else if (p != stNone && !(k > p)) {
        --FControlNivel;
    }
    FControlToken = k;
    FNivel = FControlNivel;
}

namespace {

bool joinsAsWord(QChar c)
{
    return isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'$' || isHighLatin(c);
}

// Appends the text; one blank first when the two sides would otherwise merge
// into one word or form "--" or "/*".
void appendText(QString &line, const QString &text)
{
    // "5 - -1" arrives as 5, - and -1; without the blank the two dashes would turn the rest of the
    // line into a comment.
    if (!line.isEmpty() && !text.isEmpty()) {
        const QChar last = line.back();
        const QChar first = text.front();
        if ((joinsAsWord(last) && joinsAsWord(first)) || (last == u'-' && first == u'-')
            || (last == u'/' && first == u'*'))
            line += u' ';
    }
    line += text;
}

// A quoted identifier written back with its delimiters, the alias point outside.
QString tokenText(const TQNSQLToken &token, const TQNSQLParser &parser, bool quoted)
{
    if (!quoted)
        return token.TokenString;
    QString name = token.TokenString;
    const bool alias = token.Token == stAlias;
    if (alias)
        name.chop(1);
    QString text = parser.OpenQuote() + name + parser.CloseQuote();
    if (alias)
        text += u'.';
    return text;
}

} // namespace

TQNSQLFormatter::TQNSQLFormatter(QObject *owner)
    : QObject(owner)
{
}

QStringList TQNSQLFormatter::FormatterSQL(const QString &textSQL, bool &Success, QString &MsgError) const
{
    Success = false;
    QStringList lines;
    const TQNSQLFormatterOptions &o = m_options;
    try {
        TQNSQLParser parser(textSQL);
        std::vector<TQNNivelProperties> stack;
        std::unique_ptr<TQNSQLToken> token = parser.NextToken();
        // SymbolQuoted speaks of the latest token, so it has to be read right after NextToken and
        // kept beside the token.
        bool quoted = parser.SymbolQuoted();
        TQNNivelProperties level;
        level.MarginKeywords = 0;
        // The first token's length sets the item column: SELECT gives 7. A leading comment uses
        // the same 7 in place of its own length.
        level.MarginItems = token->Token == stSimpleComment ? 7 : int(token->TokenString.size()) + 1;
        level.Nivel = token->TokenNivel;
        stack.push_back(level);

        auto startLine = [&lines](int n) { lines.append(RepeatChar(u' ', n)); };
        auto append = [&lines](const QString &text) { appendText(lines.last(), text); };
        auto blanks = [](int n) { return RepeatChar(u' ', n); };
        // Used when the stack has run out of levels: keywords go to column 0 and items one blank
        // after the given token.
        auto freshLevel = [](const TQNSQLToken &t) {
            return TQNNivelProperties{ 0, int(t.TokenString.size()) + 1, t.TokenNivel };
        };

        TSQLTokenType previous = stNone;
        while (token->Token != stEnd) {
            const TSQLTokenType kind = token->Token;
            const QString text = tokenText(*token, parser, quoted);
            const int K = level.MarginKeywords;
            const int I = level.MarginItems;
            // The cases below write to lines.last(), which needs a line to exist; clause keywords
            // and comments open their own.
            if (!IsClauseKeyword(kind) && kind != stSimpleComment && lines.isEmpty())
                startLine(1);

            if (IsClauseKeyword(kind)) {
                // After a comment a further line is already open, so the keyword empties and
                // reuses it instead of leaving a blank line behind.
                if (lines.isEmpty() || lines.size() == 1)
                    startLine(K);
                else if (previous == stSimpleComment)
                    lines.last().clear();
                else if (!lines.last().isEmpty())
                    startLine(K);
                append(text);
                int w = text.size() + 1;
                // Short keywords share the width of SELECT plus a blank. With K 0, FROM becomes
                // "FROM" and three blanks when aligned left, or two blanks, "FROM" and one blank
                // when aligned right; both put the items at column 7. ORDER BY and the like take
                // their own length plus one.
                if (kind == stSelect || kind == stFrom || kind == stWhere || kind == stUnion || kind == stUnionAll
                    || kind == stMinus || kind == stIntersect)
                    w = 7;
                const int L = lines.last().size();
                if (o.AlignKeywordsLeft)
                    lines.last() += blanks(K + w - L);
                else
                    lines.last() = blanks(K + w - L - 1) + lines.last() + u' ';
            } else {
                switch (kind) {
                case stSymbol:
                    // appendText would not part two quoted names, and "a""b" would read as a
                    // single identifier, so the blank is set here.
                    if (previous == stSymbol)
                        lines.last() += u' ';
                    append(text);
                    break;
                case stComma:
                    append(text);
                    lines.last() += u' ';
                    break;
                case stEQ:
                    // "!=", "^=", "~=" come as a character and "=": keep them whole.
                    if (previous == stOther
                        && (lines.last().endsWith(u'!') || lines.last().endsWith(u'^')
                            || lines.last().endsWith(u'~'))) {
                        lines.last() += text + u' ';
                        break;
                    }
                    append(u' ' + text + u' ');
                    break;
                case stLogicOperator:
                case stKeyWord:
                    append(u' ' + text + u' ');
                    break;
                case stCommaField:
                    // The comma goes before or after the possible line break, so CommaAfterField
                    // decides whether it ends the old line or heads the new one.
                    if (!o.CommaAfterField)
                        append(QStringLiteral(","));
                    if (o.FieldLine == ilOnePerLine)
                        startLine(I);
                    if (o.CommaAfterField)
                        append(QStringLiteral(", "));
                    if (o.FieldLine == ilMaxLineLenght) {
                        // The length is tested at the comma, before the next item is known, so
                        // that item may still run past LineLenght.
                        if (lines.last().size() + 1 > o.LineLenght)
                            startLine(I);
                        else
                            lines.last() += u' ';
                    }
                    break;
                case stEndWhereCondition:
                    if (o.WhereConditionInNewLine) {
                        // With the default options, K 0 and I 7, a line ends in "x = 1 AND" and
                        // the next condition starts on a new line at column 7.
                        if (o.AndOrAfterWhereCondition) {
                            append(u' ' + text);
                            startLine(o.AndOrUnderWhereClause ? K : I);
                        } else if (o.AndOrUnderWhereClause) {
                            startLine(K);
                            // The 3 is the length of AND: with K 0 and I 7 it gets four blanks
                            // after it, or, aligned right, three before and one after, so the
                            // condition starts at column 7.
                            if (o.AlignKeywordsLeft)
                                append(text + blanks(I - K - 3));
                            else
                                append(blanks(I - K - 4) + text + u' ');
                        } else {
                            startLine(I);
                            append(text + u' ');
                        }
                    } else if (lines.last().size() + text.size() > o.LineLenght) {
                        startLine(o.AndOrUnderWhereClause ? K : I);
                        append(text + u' ');
                    } else {
                        append(u' ' + text + u' ');
                    }
                    break;
                case stSimpleComment: {
                    if (lines.isEmpty())
                        startLine(0);
                    // A "--" comment runs to the end of its line, so what follows must go on a new
                    // one; it continues at the column where the comment began.
                    const int n = previous != stNone ? int(lines.last().size()) : 0;
                    append(text); // directly after the text before it
                    startLine(n);
                    break;
                }
                default: // stAlias, stNumber, stOther, parentheses, ";", ":", strings
                    append(text);
                    break;
                }
            }

            previous = kind;
            std::unique_ptr<TQNSQLToken> next = parser.NextToken();
            quoted = parser.SymbolQuoted();
            // The margins are set for the token about to be written. After a comment they stay as
            // they are, and the comparison waits for the token after it.
            if (kind != stSimpleComment) {
                if (next->TokenNivel > level.Nivel) {
                    // The inner keywords start at the outer item column: from margins 0 and 7, a
                    // sub-select's SELECT gives 7 and 14.
                    level
                        = TQNNivelProperties{ level.MarginItems, level.MarginItems + int(next->TokenString.size()) + 1,
                                              next->TokenNivel };
                    stack.push_back(level);
                } else if (next->TokenNivel < level.Nivel) {
                    if (stack.empty()) {
                        level = freshLevel(*next);
                    } else {
                        // A rise pushes the new level itself, so the first entry taken off may be
                        // the level being left; the second is then the one around it.
                        level = stack.back();
                        stack.pop_back();
                        if (level.Nivel > next->TokenNivel) {
                            if (stack.empty()) {
                                level = freshLevel(*next);
                            } else {
                                level = stack.back();
                                stack.pop_back();
                            }
                        }
                    }
                }
            }
            token = std::move(next);
        }
        // MsgError is not written on this path, so a caller has to go by Success and not by an
        // empty message.
        Success = true;
    } catch (const std::exception &error) {
        MsgError = QString::fromUtf8(error.what());
    }
    return lines;
}
