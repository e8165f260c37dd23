#pragma once

#include "platform/Exception.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Token kinds of the layout tokenizer. The order matters: the sub-select
// level compares clause keywords (stSelect..stIntersect) by position.
enum TSQLTokenType {
    stNone,
    stSelect,
    stFrom,
    stWhere,
    stStartWith,
    stConnectBy,
    stGroupBy,
    stOrderBy,
    stHaving,
    stUnion,
    stUnionAll,
    stMinus,
    stIntersect,
    stSymbol, // any other word, or a quoted identifier
    stAlias, // a word or quoted identifier ending with "."
    stNumber, // a number, or a "-" that does not start a comment
    stComma, // "," inside parentheses
    stCommaField, // "," outside parentheses
    stEQ,
    stOther, // any other single character, and "<", ">", "/" alone
    stLParen,
    stRParen,
    stEnd,
    stSemiColon,
    stTwoPoints,
    stString, // a literal in single quotes
    stLogicOperator, // "<>", "<=", ">=", AND/OR inside parentheses, the AND of a BETWEEN
    stEndWhereCondition, // AND or OR outside parentheses
    stKeyWord, // BETWEEN, IS, AS, IN, NOT, LIKE, EXISTS
    stSimpleComment // "--" or a one-line "/*" comment
};

inline bool IsClauseKeyword(TSQLTokenType t)
{
    return t >= stSelect && t <= stIntersect;
}

// Raised by NextToken when asked again after stEnd; carries no message.
class ESilentAbort : public Exception
{
public:
    ESilentAbort()
        : Exception(QString())
    {
    }
};

struct TQNSQLToken
{
    TSQLTokenType Token = stNone;
    QString TokenString;
    int TokenNivel = 0; // sub-select level the token belongs to
    int TokenNumberParent = 0; // the parser's parenthesis count after the token
};

// Cuts an SQL text into layout tokens for the formatter, counting sub-select
// levels and open parentheses. Not a parser: it never rejects text.
class TQNSQLParser
{
public:
    // An empty quote string means '"' opens and closes; one character is doubled.
    explicit TQNSQLParser(const QString &Text, const QString &QuoteString = QString());

    // The next token. After stEnd, a further call raises ESilentAbort.
    std::unique_ptr<TQNSQLToken> NextToken();

    // The token just returned was a quoted identifier (its text lacks the delimiters).
    bool SymbolQuoted() const { return FSymbolQuoted; }
    QChar OpenQuote() const { return FQuoteString.at(0); }
    QChar CloseQuote() const { return FQuoteString.at(1); }

private:
    QChar at(qsizetype i) const { return i < FText.size() ? FText.at(i) : QChar(); }
    void readWord(qsizetype &p);
    TSQLTokenType classifyWord(bool &betweenAnd);
    void updateClauseLevel(TSQLTokenType k);

    QString FText;
    qsizetype FSourcePtr = 0;
    qsizetype FTokenPtr = 0;
    QString FTokenString;
    TSQLTokenType FToken = stNone;
    bool FSymbolQuoted = false;
    QString FQuoteString;
    int FNivel = 0;
    int FControlNivel = 0;
    TSQLTokenType FControlToken = stNone;
    int FParenteses = 0;
    int FTotalParenteses = 0;
    bool FExistBetween = false;
};

enum TItemLineType { ilOnePerLine, ilMaxLineLenght };

// Layout options of the formatter (the spellings are the stored names).
struct TQNSQLFormatterOptions
{
    int LineLenght = 200;
    bool AlignKeywordsLeft = true;
    TItemLineType FieldLine = ilMaxLineLenght;
    bool CommaAfterField = false;
    bool WhereConditionInNewLine = true;
    bool AndOrAfterWhereCondition = true;
    bool AndOrUnderWhereClause = false;

    bool operator==(const TQNSQLFormatterOptions &) const = default;
};

// The layout of one nesting level while a text is formatted.
struct TQNNivelProperties
{
    int MarginKeywords = 0;
    int MarginItems = 0;
    int Nivel = 0;
};

// Lays an SQL text out again: one clause keyword per line, items after the
// keyword column, conditions broken at AND/OR, sub-selects indented.
class TQNSQLFormatter : public QObject
{
    Q_OBJECT
public:
    explicit TQNSQLFormatter(QObject *owner = nullptr);

    const TQNSQLFormatterOptions &Options() const { return m_options; }
    TQNSQLFormatterOptions &Options() { return m_options; }
    void SetOptions(const TQNSQLFormatterOptions &options) { m_options = options; }

    // The laid-out lines. Success is true when the text was laid out to its
    // end; on an exception it stays false, MsgError takes the message and the
    // lines built so far are returned. Wherever two tokens written side by
    // side would merge into one word or form "--" or "/*", one blank goes
    // between them; quoted identifiers keep their delimiters and "!=", "^="
    // and "~=" stay whole, so the result means what the text meant.
    QStringList FormatterSQL(const QString &textSQL, bool &Success, QString &MsgError) const;

private:
    TQNSQLFormatterOptions m_options;
};
