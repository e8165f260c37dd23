#pragma once

#include "qn/search/sql/QNSQLFormatter.h"
#include "qn/search/sql/QNSQLMetadata.h"
#include "qn/utils/QNFunctions.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

namespace QNSynSQLSyn {
Q_NAMESPACE

enum TSQLDialect {
    sqlStandard,
    sqlInterbase6,
    sqlMSSQL7,
    sqlMySQL,
    sqlOracle,
    sqlSybase,
    sqlIngres,
    sqlMSSQL2K,
    sqlPostgres,
    sqlNexus
};
Q_ENUM_NS(TSQLDialect)

enum TtkTokenKind {
    tkComment,
    tkDatatype,
    tkDefaultPackage,
    tkException,
    tkFunction,
    tkIdentifier,
    tkKey,
    tkNull,
    tkNumber,
    tkSpace,
    tkPLSQL,
    tkSQLPlus,
    tkString,
    tkSymbol,
    tkTableName,
    tkUnknown,
    tkVariable,
    tkConditionalComment,
    tkDelimitedIdentifier
};

// The state carried from one line to the next.
enum TRangeState { rsUnknown, rsComment, rsString, rsConditionalComment };

// The base's standard attribute indexes (GetDefaultAttribute).
enum TDefaultAttribute {
    SYN_ATTR_COMMENT,
    SYN_ATTR_IDENTIFIER,
    SYN_ATTR_KEYWORD,
    SYN_ATTR_STRING,
    SYN_ATTR_WHITESPACE,
    SYN_ATTR_SYMBOL
};

// The comma-separated keyword list of a dialect for a token kind; nullptr
// when the dialect has none.
const char *DialectKeywords(TSQLDialect dialect, TtkTokenKind kind);

} // namespace QNSynSQLSyn

// How a token class is drawn: colours as the program keeps them (clNone:
// the editor's own) and font style bits.
struct TSynHighlighterAttributes
{
    QString Name; // storage name
    QString FriendlyName;
    QNFunctions::ColorValue Foreground = 0x1FFFFFFF; // clNone
    QNFunctions::ColorValue Background = 0x1FFFFFFF;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    QTextCharFormat Format() const;
};

struct TQNCodeAssistOptions
{
    bool ShowAutomatic = true;
    int Delay = 400; // milliseconds
    bool ShowTables = true;
    bool ShowViews = true;
    bool ShowProcedures = true;
    bool ShowFunctions = true;

    bool operator==(const TQNCodeAssistOptions &) const = default;
};

// The line-by-line SQL colouring of an editor, in ten dialects, and the hub
// of the editor's SQL tools: links to a formatter and a metadata catalogue,
// the editor font, the code-assist options, and the completion lists.
// Names of tables and functions (given or taken from the metadata) are
// coloured too. The object name keys the stored preferences.
class TQNSynSQLSyn : public QSyntaxHighlighter
{
    Q_OBJECT
    Q_PROPERTY(QNSynSQLSyn::TSQLDialect SQLDialect READ SQLDialect WRITE SetSQLDialect)
    Q_PROPERTY(QStringList TableNames READ TableNames WRITE SetTableNames)
    Q_PROPERTY(QStringList FunctionNames READ FunctionNames WRITE SetFunctionNames)
    Q_PROPERTY(TQNSQLMetadata *SQLMetadata READ SQLMetadata WRITE SetSQLMetadata)
    Q_PROPERTY(TQNSQLFormatter *SQLFormatter READ SQLFormatter WRITE SetSQLFormatter)
    Q_PROPERTY(QFont FontEditor READ FontEditor WRITE SetFontEditor)
    Q_PROPERTY(quint32 FontEditorColor READ FontEditorColor WRITE SetFontEditorColor)
    Q_PROPERTY(bool ShowLineNumber READ ShowLineNumber WRITE SetShowLineNumber)
    Q_PROPERTY(QString DefaultFilter READ DefaultFilter WRITE SetDefaultFilter)
public:
    explicit TQNSynSQLSyn(QObject *owner = nullptr);
    ~TQNSynSQLSyn() override;

    void Assign(const TQNSynSQLSyn &source); // attributes, names, options, font and dialect

    // --- Attributes
    TSynHighlighterAttributes &CommentAttri() { return m_commentAttri; }
    const TSynHighlighterAttributes &CommentAttri() const { return m_commentAttri; }
    TSynHighlighterAttributes &ConditionalCommentAttri() { return m_conditionalCommentAttri; }
    const TSynHighlighterAttributes &ConditionalCommentAttri() const { return m_conditionalCommentAttri; }
    TSynHighlighterAttributes &DataTypeAttri() { return m_dataTypeAttri; }
    const TSynHighlighterAttributes &DataTypeAttri() const { return m_dataTypeAttri; }
    TSynHighlighterAttributes &DefaultPackageAttri() { return m_defaultPackageAttri; }
    const TSynHighlighterAttributes &DefaultPackageAttri() const { return m_defaultPackageAttri; }
    TSynHighlighterAttributes &DelimitedIdentifierAttri() { return m_delimitedIdentifierAttri; }
    const TSynHighlighterAttributes &DelimitedIdentifierAttri() const { return m_delimitedIdentifierAttri; }
    TSynHighlighterAttributes &ExceptionAttri() { return m_exceptionAttri; }
    const TSynHighlighterAttributes &ExceptionAttri() const { return m_exceptionAttri; }
    TSynHighlighterAttributes &FunctionAttri() { return m_functionAttri; }
    const TSynHighlighterAttributes &FunctionAttri() const { return m_functionAttri; }
    TSynHighlighterAttributes &IdentifierAttri() { return m_identifierAttri; }
    const TSynHighlighterAttributes &IdentifierAttri() const { return m_identifierAttri; }
    TSynHighlighterAttributes &KeyAttri() { return m_keyAttri; }
    const TSynHighlighterAttributes &KeyAttri() const { return m_keyAttri; }
    TSynHighlighterAttributes &NumberAttri() { return m_numberAttri; }
    const TSynHighlighterAttributes &NumberAttri() const { return m_numberAttri; }
    TSynHighlighterAttributes &PLSQLAttri() { return m_plsqlAttri; }
    const TSynHighlighterAttributes &PLSQLAttri() const { return m_plsqlAttri; }
    TSynHighlighterAttributes &SpaceAttri() { return m_spaceAttri; }
    const TSynHighlighterAttributes &SpaceAttri() const { return m_spaceAttri; }
    TSynHighlighterAttributes &SQLPlusAttri() { return m_sqlPlusAttri; }
    const TSynHighlighterAttributes &SQLPlusAttri() const { return m_sqlPlusAttri; }
    TSynHighlighterAttributes &StringAttri() { return m_stringAttri; }
    const TSynHighlighterAttributes &StringAttri() const { return m_stringAttri; }
    TSynHighlighterAttributes &SymbolAttri() { return m_symbolAttri; }
    const TSynHighlighterAttributes &SymbolAttri() const { return m_symbolAttri; }
    TSynHighlighterAttributes &TableNameAttri() { return m_tableNameAttri; }
    const TSynHighlighterAttributes &TableNameAttri() const { return m_tableNameAttri; }
    TSynHighlighterAttributes &VariableAttri() { return m_variableAttri; }
    const TSynHighlighterAttributes &VariableAttri() const { return m_variableAttri; }
    // Every attribute in declaration order (the base's attribute list).
    QList<TSynHighlighterAttributes *> Attributes();
    TSynHighlighterAttributes *GetDefaultAttribute(int index);

    // --- Properties
    QNSynSQLSyn::TSQLDialect SQLDialect() const { return m_dialect; }
    void SetSQLDialect(QNSynSQLSyn::TSQLDialect dialect);
    const QStringList &TableNames() const { return m_tableNames; }
    void SetTableNames(const QStringList &names);
    const QStringList &FunctionNames() const { return m_functionNames; }
    void SetFunctionNames(const QStringList &names);
    TQNSQLMetadata *SQLMetadata() const { return m_metadata; }
    void SetSQLMetadata(TQNSQLMetadata *metadata) { m_metadata = metadata; }
    TQNSQLFormatter *SQLFormatter() const { return m_formatter; }
    void SetSQLFormatter(TQNSQLFormatter *formatter) { m_formatter = formatter; }
    const QFont &FontEditor() const { return m_fontEditor; }
    void SetFontEditor(const QFont &font) { m_fontEditor = font; }
    QNFunctions::ColorValue FontEditorColor() const { return m_fontEditorColor; }
    void SetFontEditorColor(QNFunctions::ColorValue color) { m_fontEditorColor = color; }
    bool ShowLineNumber() const { return m_showLineNumber; }
    void SetShowLineNumber(bool show) { m_showLineNumber = show; }
    const TQNCodeAssistOptions &CodeAssistOptions() const { return m_codeAssistOptions; }
    void SetCodeAssistOptions(const TQNCodeAssistOptions &options) { m_codeAssistOptions = options; }
    // Completion lists kept in step: display text i shows insert text i.
    const QStringList &InsertList() const { return m_insertList; }
    const QStringList &ItemList() const { return m_itemList; }
    void SetCompletionLists(const QStringList &items, const QStringList &inserts);
    const QString &DefaultFilter() const { return m_defaultFilter; }
    void SetDefaultFilter(const QString &filter) { m_defaultFilter = filter; }

    QString GetLanguageName() const { return QStringLiteral("SQL"); }
    QString GetFriendlyLanguageName() const { return QStringLiteral("SQL"); }
    QString GetSampleSource() const;
    QString GetKeyWords(QNSynSQLSyn::TtkTokenKind kind) const;
    bool IsKeyword(const QString &word) const;
    bool IsIdentChar(QChar c) const;
    // The word's kind in the keyword table; tkIdentifier when absent.
    QNSynSQLSyn::TtkTokenKind KeywordKind(const QString &word) const;
    int KeywordCount() const { return int(m_keywords.size()); }
    // Adds the word unless the table has it already (compared in upper case).
    void AddMetaKeyWord(const QString &word, QNSynSQLSyn::TtkTokenKind kind);

    // --- Line scanning, as the editor drives it
    void SetLine(const QString &line);
    void Next();
    bool GetEol() const;
    QNSynSQLSyn::TtkTokenKind GetTokenID() const { return m_token; }
    int GetTokenKind() const { return int(m_token); }
    QString GetToken() const;
    int GetTokenPos() const { return m_tokenPos; }
    TSynHighlighterAttributes *GetTokenAttribute();
    QNSynSQLSyn::TRangeState GetRange() const { return m_range; }
    void SetRange(QNSynSQLSyn::TRangeState range) { m_range = range; }
    void ResetRange() { m_range = QNSynSQLSyn::rsUnknown; }

    // The character formats of a line with a given state at its start; the
    // state at its end is left in `range`.
    QList<QTextLayout::FormatRange> LineFormats(const QString &line, QNSynSQLSyn::TRangeState &range);
    // For printing: formats each line passed to it, carrying the state from
    // one call to the next (so lines must come in order, each once).
    std::function<QList<QTextLayout::FormatRange>(const QString &)> LineFormatter();

    // --- Preferences (stored per object name under the user's settings)
    bool EditSQLPreferences(QWidget *parent = nullptr);
    void LoadPreferencesSQL();
    void SavePreferencesSQL();

protected:
    void highlightBlock(const QString &text) override;

private:
    void buildKeywordTable();
    TSynHighlighterAttributes *attributeOf(QNSynSQLSyn::TtkTokenKind kind);
    QChar at(int i) const { return i < m_line.size() ? m_line.at(i) : QChar(); }
    bool isMSSQL() const;
    void readWord();
    void continueComment();
    void continueString();

    TSynHighlighterAttributes m_commentAttri, m_conditionalCommentAttri, m_dataTypeAttri, m_defaultPackageAttri,
        m_delimitedIdentifierAttri, m_exceptionAttri, m_functionAttri, m_identifierAttri, m_keyAttri, m_numberAttri,
        m_plsqlAttri, m_spaceAttri, m_sqlPlusAttri, m_stringAttri, m_symbolAttri, m_tableNameAttri, m_variableAttri;
    QNSynSQLSyn::TSQLDialect m_dialect = QNSynSQLSyn::sqlStandard;
    QFont m_fontEditor;
    QNFunctions::ColorValue m_fontEditorColor = 0xFF000008; // clWindowText
    bool m_showLineNumber = false;
    TQNCodeAssistOptions m_codeAssistOptions;
    QStringList m_insertList;
    QStringList m_itemList;
    QString m_defaultFilter = QStringLiteral("SQL Files (*.sql)|*.sql");
    QStringList m_tableNames;
    QStringList m_functionNames;
    QPointer<TQNSQLMetadata> m_metadata;
    QPointer<TQNSQLFormatter> m_formatter;
    QHash<QString, QNSynSQLSyn::TtkTokenKind> m_keywords; // upper case
    bool m_building = false;

    QString m_line;
    int m_run = 0;
    int m_tokenPos = 0;
    QNSynSQLSyn::TtkTokenKind m_token = QNSynSQLSyn::tkNull;
    QNSynSQLSyn::TRangeState m_range = QNSynSQLSyn::rsUnknown;
};
