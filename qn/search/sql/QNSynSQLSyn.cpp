/*
 * Splits SQL text into tokens for a chosen dialect and turns them into character formats for a Qt
 * document or for single lines handed in by a caller. A dialect, together with table and function
 * names, is compiled into one upper-case keyword table, which the scanner consults for each word
 * it reads. SetLine and Next move a cursor over one line, and m_range carries an unfinished
 * comment or string from one line to the next. LineFormats drives that loop, while highlightBlock
 * and LineFormatter differ only in where they keep the range between lines. Changes to the dialect
 * or the name lists go through buildKeywordTable, which also recolours an attached document.
 */
#include "qn/search/sql/QNSynSQLSyn.h"

#include <QGuiApplication>
#include <QPalette>

using namespace QNSynSQLSyn;
using QNFunctions::ColorValue;

namespace {

// Both markers have to be caught before the byte split at the end of toQColor. Otherwise clNone,
// whose low three bytes are all 0xFF, would come out as white, and clDefault as black.
constexpr ColorValue clNone = 0x1FFFFFFF;
constexpr ColorValue clDefault = 0x20000000;

// ASCII only, so an accented letter is not part of a word: in "café" the scanner reads "caf" as a
// word and then "é" as a tkUnknown token, which shares the identifier attribute.
bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A colour kept as 0x00BBGGRR or a system colour 0xFF0000nn; none for clNone.
QColor toQColor(ColorValue value)
{
    if (value == clNone || value == clDefault)
        return QColor();
    if ((value & 0xFF000000u) == 0xFF000000u) {
        // The palette is read on each call, so a system colour follows the application's current
        // palette the next time a format is built.
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5: // clWindow
            return palette.color(QPalette::Base);
        case 8: // clWindowText
            return palette.color(QPalette::Text);
        case 13: // clHighlight
            return palette.color(QPalette::Highlight);
        case 14: // clHighlightText
            return palette.color(QPalette::HighlightedText);
        case 15: // clBtnFace
            return palette.color(QPalette::Button);
        case 24: // clInfoBk
            return palette.color(QPalette::ToolTipBase);
        case 23: // clInfoText
            return palette.color(QPalette::ToolTipText);
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    // Red is in the lowest byte, the reverse of the usual RRGGBB order: 0x000000FF gives pure red
    // and 0x00FF0000 pure blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TSynHighlighterAttributes attribute(const char *name, const char *friendly, bool bold = false, bool italic = false)
{
    TSynHighlighterAttributes a;
    a.Name = QString::fromLatin1(name);
    a.FriendlyName = QString::fromLatin1(friendly);
    a.Bold = bold;
    a.Italic = italic;
    return a;
}

} // namespace

// Sets only the properties that differ from plain text. An attribute without colours or styles
// therefore gives a format with no properties, which LineFormats drops, and the editor's own font
// and colours show through.
QTextCharFormat TSynHighlighterAttributes::Format() const
{
    QTextCharFormat format;
    const QColor fore = toQColor(Foreground);
    const QColor back = toQColor(Background);
    if (fore.isValid())
        format.setForeground(fore);
    if (back.isValid())
        format.setBackground(back);
    if (Bold)
        format.setFontWeight(QFont::Bold);
    if (Italic)
        format.setFontItalic(true);
    if (Underline)
        format.setFontUnderline(true);
    if (StrikeOut)
        format.setFontStrikeOut(true);
    return format;
}

TQNSynSQLSyn::TQNSynSQLSyn(QObject *owner)
    : QSyntaxHighlighter(owner)
    , m_commentAttri(attribute("Comment", "Comment", false, true))
    , m_conditionalCommentAttri(attribute("ConditionalComment", "Conditional Comment", false, true))
    , m_dataTypeAttri(attribute("DataType", "Data Type", true))
    , m_defaultPackageAttri(attribute("DefaultPackages", "Default Packages", true))
    , m_delimitedIdentifierAttri(attribute("DelimitedIdentifier", "Delimited Identifier"))
    , m_exceptionAttri(attribute("Exception", "Exception", false, true))
    , m_functionAttri(attribute("Function", "Function", true))
    , m_identifierAttri(attribute("Identifier", "Identifier"))
    , m_keyAttri(attribute("ReservedWord", "Reserved Word", true))
    , m_numberAttri(attribute("Number", "Number"))
    , m_plsqlAttri(attribute("PLSQL-ReservedWord", "PL/SQL Reserved Word", true))
    , m_spaceAttri(attribute("Space", "Space"))
    , m_sqlPlusAttri(attribute("SQLPlus-Command", "SQL*Plus Command", true))
    , m_stringAttri(attribute("String", "String"))
    , m_symbolAttri(attribute("Symbol", "Symbol"))
    , m_tableNameAttri(attribute("TableName", "Table Name"))
    , m_variableAttri(attribute("Variable", "Variable"))
    , m_fontEditor(QStringLiteral("Courier New"), 10)
{
    // Without a table KeywordKind would answer tkIdentifier for every word, so it is built before
    // any line is scanned.
    buildKeywordTable();
}

TQNSynSQLSyn::~TQNSynSQLSyn() = default;

// Copies the look, names, editor settings and dialect, but not the completion lists, which stay as
// they were in this object. The keyword table is not copied either; it is rebuilt from the copied
// dialect and names, so the rebuild has to come last.
void TQNSynSQLSyn::Assign(const TQNSynSQLSyn &source)
{
    if (&source == this)
        return;
    const QList<TSynHighlighterAttributes *> mine = Attributes();
    // The cast is needed because Attributes() is not const; the source is only read. Both lists
    // come from the same method and so have the same order, which lets the loop pair them by
    // index.
    const QList<TSynHighlighterAttributes *> theirs = const_cast<TQNSynSQLSyn &>(source).Attributes();
    for (int i = 0; i < mine.size(); ++i)
        *mine[i] = *theirs[i];
    m_tableNames = source.m_tableNames;
    m_functionNames = source.m_functionNames;
    m_fontEditor = source.m_fontEditor;
    m_fontEditorColor = source.m_fontEditorColor;
    m_showLineNumber = source.m_showLineNumber;
    m_codeAssistOptions = source.m_codeAssistOptions;
    m_dialect = source.m_dialect;
    buildKeywordTable();
}

void TQNSynSQLSyn::SetCompletionLists(const QStringList &items, const QStringList &inserts)
{
    m_itemList = items;
    m_insertList = inserts;
}

// The pointers refer to members, so they are valid only as long as this highlighter. Changing an
// attribute through them does not recolour the document by itself.
QList<TSynHighlighterAttributes *> TQNSynSQLSyn::Attributes()
{
    return { &m_commentAttri,
             &m_conditionalCommentAttri,
             &m_dataTypeAttri,
             &m_defaultPackageAttri,
             &m_delimitedIdentifierAttri,
             &m_exceptionAttri,
             &m_functionAttri,
             &m_identifierAttri,
             &m_keyAttri,
             &m_numberAttri,
             &m_plsqlAttri,
             &m_spaceAttri,
             &m_sqlPlusAttri,
             &m_stringAttri,
             &m_symbolAttri,
             &m_tableNameAttri,
             &m_variableAttri };
}

// Returns null for an index without a counterpart here, so callers have to check the result.
TSynHighlighterAttributes *TQNSynSQLSyn::GetDefaultAttribute(int index)
{
    switch (index) {
    case SYN_ATTR_COMMENT:
        return &m_commentAttri;
    case SYN_ATTR_IDENTIFIER:
        return &m_identifierAttri;
    case SYN_ATTR_KEYWORD:
        return &m_keyAttri;
    case SYN_ATTR_STRING:
        return &m_stringAttri;
    case SYN_ATTR_WHITESPACE:
        return &m_spaceAttri;
    case SYN_ATTR_SYMBOL:
        return &m_symbolAttri;
    default:
        return nullptr;
    }
}

void TQNSynSQLSyn::SetSQLDialect(TSQLDialect dialect)
{
    // Rebuilding also rehighlights the whole document, so setting the same dialect again is cut
    // short.
    if (dialect == m_dialect)
        return;
    m_dialect = dialect;
    buildKeywordTable();
}

// Replaces the whole list. The table is rebuilt from nothing because AddMetaKeyWord can only add:
// names missing from the new list would otherwise remain coloured.
void TQNSynSQLSyn::SetTableNames(const QStringList &names)
{
    m_tableNames = names;
    buildKeywordTable();
}

void TQNSynSQLSyn::SetFunctionNames(const QStringList &names)
{
    m_functionNames = names;
    buildKeywordTable();
}

bool TQNSynSQLSyn::isMSSQL() const
{
    return m_dialect == sqlMSSQL7 || m_dialect == sqlMSSQL2K;
}

// Decides both where a word ends in the scanner and how buildKeywordTable splits the keyword
// lists, so a change here affects both. A character allowed here cannot separate words in a list
// for that dialect.
bool TQNSynSQLSyn::IsIdentChar(QChar c) const
{
    if (isLetter(c) || isDecimalDigit(c) || c == u'_')
        return true;
    switch (c.unicode()) {
    case '#':
    case '$':
        return m_dialect == sqlOracle || m_dialect == sqlNexus;
    // Standard SQL words may contain a hyphen, which is why the loops that read words and
    // variables must test for "--" themselves.
    case '-':
        return m_dialect == sqlStandard;
    case '@':
        return isMSSQL();
    case '!':
    case '^':
    case '{':
    case '}':
    case '~':
        return m_dialect == sqlNexus;
    default:
        return false;
    }
}

void TQNSynSQLSyn::buildKeywordTable()
{
    m_keywords.clear();
    // The loop relies on the enumeration order: the kinds with keyword lists have to lie between
    // these two. Insertion overwrites, so a word listed under two kinds ends up with the later
    // one.
    for (int k = tkComment; k <= tkConditionalComment; ++k) {
        const char *list = DialectKeywords(m_dialect, TtkTokenKind(k));
        if (!list)
            continue;
        QString word;
        const QString text = QString::fromLatin1(list);
        // Runs one step past the end so that the last word is stored too. With "AND,OR", index 3
        // is the comma and stores AND; index 6 equals the size and stores OR.
        for (int i = 0; i <= text.size(); ++i) {
            const QChar c = i < text.size() ? text.at(i) : QChar();
            if (i < text.size() && IsIdentChar(c)) {
                word += c;
            } else if (!word.isEmpty()) {
                m_keywords.insert(word.toUpper(), TtkTokenKind(k));
                word.clear();
            }
        }
    }
    // Names come after the dialect's words and never replace an entry, so a table called like a
    // reserved word keeps the reserved word's kind, and a name in both lists counts as a table.
    for (const QString &name : std::as_const(m_tableNames))
        AddMetaKeyWord(name, tkTableName);
    for (const QString &name : std::as_const(m_functionNames))
        AddMetaKeyWord(name, tkFunction);
    if (document())
        rehighlight();
}

// Adds to the table only. A name entered by calling this directly is lost at the next
// buildKeywordTable, unlike one given to SetTableNames or SetFunctionNames, and the document is
// not recoloured here.
void TQNSynSQLSyn::AddMetaKeyWord(const QString &word, TtkTokenKind kind)
{
    const QString upper = word.toUpper();
    if (!upper.isEmpty() && !m_keywords.contains(upper))
        m_keywords.insert(upper, kind);
}

TtkTokenKind TQNSynSQLSyn::KeywordKind(const QString &word) const
{
    return m_keywords.value(word.toUpper(), tkIdentifier);
}

// Function names from the metadata count as keywords because they share tkFunction with the
// built-in ones; table names, SQL*Plus commands and comment words do not.
bool TQNSynSQLSyn::IsKeyword(const QString &word) const
{
    switch (KeywordKind(word)) {
    case tkDatatype:
    case tkDefaultPackage:
    case tkException:
    case tkFunction:
    case tkKey:
    case tkPLSQL:
        return true;
    default:
        return false;
    }
}

// Gives the dialect's list as written, without the table and function names added at run time;
// empty when the dialect has no words of that kind.
QString TQNSynSQLSyn::GetKeyWords(TtkTokenKind kind) const
{
    const char *list = DialectKeywords(m_dialect, kind);
    return list ? QString::fromLatin1(list) : QString();
}

QString TQNSynSQLSyn::GetSampleSource() const
{
    switch (m_dialect) {
    case sqlStandard:
    case sqlPostgres:
        return QStringLiteral("-- ANSI SQL sample source\nSELECT *\nFROM semester\nWHERE student_id = 1\n"
                              "  AND name LIKE 'John%';\n");
    case sqlInterbase6:
        return QStringLiteral("/* Interbase sample source */\nSET TERM !! ;\n\nCREATE PROCEDURE HelloWorld\n"
                              "  (P_MSG VARCHAR(80)) RETURNS (R_MSG VARCHAR(80))\nAS\nBEGIN\n  R_MSG = P_MSG;\n"
                              "  SUSPEND;\nEND !!\n\nSET TERM ; !!\n");
    case sqlMySQL:
        return QStringLiteral("/* MySQL sample source */\nSELECT `name`, COUNT(*) FROM `people`\n"
                              "WHERE id > 10 # comment\nGROUP BY `name`;\n");
    case sqlOracle:
        return QStringLiteral("REM Oracle sample source\nDECLARE\n  v_count NUMBER := 0;\nBEGIN\n"
                              "  SELECT COUNT(*) INTO v_count FROM dual WHERE dummy = :param;\n"
                              "EXCEPTION\n  WHEN NO_DATA_FOUND THEN NULL;\nEND;\n");
    case sqlMSSQL7:
    case sqlMSSQL2K:
    case sqlSybase:
        return QStringLiteral("/* SQL Server sample source */\nSELECT @@VERSION, [name]\nFROM sysobjects\n"
                              "WHERE type = 'U' -- user tables\n");
    case sqlIngres:
        return QStringLiteral("/* Ingres sample source */\nSELECT name FROM iitables WHERE table_owner = :owner;\n");
    case sqlNexus:
        return QString();
    }
    return QString();
}

// --- Scanning

void TQNSynSQLSyn::SetLine(const QString &line)
{
    // m_range is deliberately left alone.
    m_line = line;
    // A caller that starts a new text has to set the range before calling SetLine, since the first
    // token is scanned right here.
    m_run = 0;
    Next();
}

bool TQNSynSQLSyn::GetEol() const
{
    // The cursor equals the length while the last token is still current; only the following Next
    // moves it to length + 1. For "a b" it goes 1, 2, 3 and then 4, and an empty line is at its
    // end straight after SetLine.
    return m_run > m_line.size();
}

QString TQNSynSQLSyn::GetToken() const
{
    return m_line.mid(m_tokenPos, qMin(m_run, int(m_line.size())) - m_tokenPos);
}

TSynHighlighterAttributes *TQNSynSQLSyn::attributeOf(TtkTokenKind kind)
{
    switch (kind) {
    case tkComment:
        return &m_commentAttri;
    case tkDatatype:
        return &m_dataTypeAttri;
    case tkDefaultPackage:
        return &m_defaultPackageAttri;
    case tkException:
        return &m_exceptionAttri;
    case tkFunction:
        return &m_functionAttri;
    case tkIdentifier:
    case tkUnknown:
        return &m_identifierAttri;
    case tkKey:
        return &m_keyAttri;
    case tkNull:
        return nullptr;
    case tkNumber:
        return &m_numberAttri;
    case tkSpace:
        return &m_spaceAttri;
    case tkPLSQL:
        return &m_plsqlAttri;
    case tkSQLPlus:
        return &m_sqlPlusAttri;
    case tkString:
        return &m_stringAttri;
    case tkSymbol:
        return &m_symbolAttri;
    case tkTableName:
        return &m_tableNameAttri;
    case tkVariable:
        return &m_variableAttri;
    case tkConditionalComment:
        return &m_conditionalCommentAttri;
    case tkDelimitedIdentifier:
        return &m_delimitedIdentifierAttri;
    }
    return nullptr;
}

TSynHighlighterAttributes *TQNSynSQLSyn::GetTokenAttribute()
{
    return attributeOf(m_token);
}

// Expects m_tokenPos at the word's first character. In standard SQL "a--b" stops after "a", so
// that the comment is recognised.
void TQNSynSQLSyn::readWord()
{
    // The run of identifier characters, never across "--".
    while (m_run < m_line.size() && IsIdentChar(m_line.at(m_run))
           && !(m_line.at(m_run) == u'-' && at(m_run + 1) == u'-'))
        ++m_run;
    m_token = KeywordKind(m_line.mid(m_tokenPos, m_run - m_tokenPos));
    if (m_token == tkComment) // Oracle's REM: the rest of the line
        m_run = m_line.size();
}

void TQNSynSQLSyn::continueComment()
{
    const qsizetype end = m_line.indexOf(QLatin1StringView("*/"), m_run);
    if (end >= 0) {
        m_run = int(end) + 2;
        m_range = rsUnknown;
    } else {
        m_run = m_line.size();
    }
}

// A doubled quote needs no special case: 'it''s' is read as the two adjacent string tokens 'it'
// and 's', which look the same.
void TQNSynSQLSyn::continueString()
{
    m_token = tkString;
    while (m_run < m_line.size()) {
        const QChar c = m_line.at(m_run);
        if (c == u'\'' && !(m_dialect == sqlMySQL && m_run > 0 && m_line.at(m_run - 1) == u'\\')) {
            ++m_run;
            m_range = rsUnknown;
            return;
        }
        ++m_run;
    }
    // Reached when no closing quote was found, also when the opening quote is the line's last
    // character; the next line then starts inside the string.
    m_range = rsString;
}

void TQNSynSQLSyn::Next()
{
    m_tokenPos = m_run;
    const int len = m_line.size();
    // Tested before the range, so an empty line inside a comment or string leaves that range open.
    if (m_run >= len) { // the line's end
        m_token = tkNull;
        m_run = len + 1;
        return;
    }
    const QChar c = m_line.at(m_run);

    if (m_range == rsComment || m_range == rsConditionalComment) {
        if (c == u'\n' || c == u'\r') {
            m_token = tkSpace;
            m_run += (c == u'\r' && at(m_run + 1) == u'\n') ? 2 : 1;
            return;
        }
        m_token = m_range == rsComment ? tkComment : tkConditionalComment;
        continueComment();
        return;
    }
    if (m_range == rsString) {
        continueString();
        return;
    }

    const char16_t u = c.unicode();
    auto symbol = [this](int length) {
        m_token = tkSymbol;
        m_run += length;
    };
    auto toLineEnd = [this, len](TtkTokenKind kind) {
        m_token = kind;
        while (m_run < len && m_line.at(m_run) != u'\n' && m_line.at(m_run) != u'\r')
            ++m_run;
    };
    auto delimited = [this, len](QChar close) {
        m_token = tkDelimitedIdentifier;
        ++m_run;
        while (m_run < len) {
            if (m_line.at(m_run) == close) {
                // A doubled closing character belongs to the name: in SQL Server "[a]]b]" is one
                // token. An unclosed name ends with the line, as m_range is not touched.
                if (at(m_run + 1) == close) {
                    m_run += 2;
                    continue;
                }
                ++m_run;
                return;
            }
            ++m_run;
        }
    };

    if (u == '\n') {
        m_token = tkSpace;
        ++m_run;
    } else if (u == '\r') {
        m_token = tkSpace;
        m_run += at(m_run + 1) == u'\n' ? 2 : 1;
    } else if (u >= 1 && u <= 32) {
        m_token = tkSpace;
        while (m_run < len && m_line.at(m_run).unicode() <= 32 && m_line.at(m_run) != u'\n' && m_line.at(m_run) != u'\r'
               && m_line.at(m_run).unicode() != 0)
            ++m_run;
    } else if (isLetter(c) || u == '_') {
        readWord();
    } else if (isDecimalDigit(c)) {
        m_token = tkNumber;
        ++m_run;
        while (m_run < len) {
            const QChar d = m_line.at(m_run);
            // Two dots end the number, so "1..10" gives 1, two dot symbols and 10.
            if (d == u'.' && at(m_run + 1) == u'.')
                break;
            if (!(isDecimalDigit(d) || d == u'.' || d == u'-'))
                break;
            ++m_run;
        }
    } else if (u == '\'') {
        ++m_run;
        continueString();
    } else if (u == '"') {
        delimited(u'"');
    } else if (u == '[') {
        if (isMSSQL())
            delimited(u']');
        else
            symbol(1);
    } else if (u == '`') {
        if (m_dialect == sqlMySQL) {
            delimited(u'`');
        } else {
            m_token = tkUnknown;
            ++m_run;
        }
    } else if (u == '#') {
        if (m_dialect == sqlMySQL) {
            toLineEnd(tkComment);
        } else {
            m_token = tkUnknown;
            ++m_run;
        }
    } else if (u == '-') {
        if (at(m_run + 1) == u'-')
            toLineEnd(tkComment);
        else
            symbol(1);
    } else if (u == '/') {
        const QChar n = at(m_run + 1);
        if (n == u'*') {
            const bool conditional = m_dialect == sqlMySQL && at(m_run + 2) == u'!';
            m_token = conditional ? tkConditionalComment : tkComment;
            // The range has to be set before continueComment, which resets it when the comment
            // ends on the same line.
            m_range = conditional ? rsConditionalComment : rsComment;
            m_run += 2;
            continueComment();
        } else if (n == u'/' && m_dialect == sqlNexus) {
            toLineEnd(tkComment);
        } else {
            symbol(n == u'=' ? 2 : 1);
        }
    } else if (u == ':' || u == '@') {
        // SQL Server's "@@VERSION" is looked up as a word and can be a keyword, while "@x" falls
        // through to a variable.
        if (isMSSQL() && u == '@' && at(m_run + 1) == u'@') {
            readWord();
        } else if ((u == '@' && (m_dialect == sqlMySQL || m_dialect == sqlOracle))
                   || (u == ':' && m_dialect != sqlOracle && m_dialect != sqlIngres)) {
            symbol(1);
        } else {
            m_token = tkVariable;
            ++m_run;
            while (m_run < len && IsIdentChar(m_line.at(m_run)) && !(m_line.at(m_run) == u'-' && at(m_run + 1) == u'-'))
                ++m_run;
        }
    } else if (u == '!' || u == '%' || u == '*' || u == '^') {
        symbol(at(m_run + 1) == u'=' ? 2 : 1);
    } else if (u == '&') {
        symbol(at(m_run + 1) == u'&' || at(m_run + 1) == u'=' ? 2 : 1);
    } else if (u == '+') {
        symbol(at(m_run + 1) == u'+' || at(m_run + 1) == u'=' ? 2 : 1);
    } else if (u == '|') {
        symbol(at(m_run + 1) == u'|' || at(m_run + 1) == u'=' ? 2 : 1);
    } else if (u == '=') {
        symbol(at(m_run + 1) == u'=' || at(m_run + 1) == u'>' ? 2 : 1);
    } else if (u == '>') {
        symbol(at(m_run + 1) == u'=' || at(m_run + 1) == u'>' ? 2 : 1);
    } else if (u == '<') {
        // The longest operator is tried first: "<<=" takes three characters, "<<" and "<=" two.
        if (at(m_run + 1) == u'<')
            symbol(at(m_run + 2) == u'=' ? 3 : 2);
        else
            symbol(at(m_run + 1) == u'=' ? 2 : 1);
    } else if (u == '(' || u == ')' || u == ',' || u == '.' || u == ';' || u == '?' || u == ']' || u == '{' || u == '}'
               || u == '~') {
        symbol(1);
    } else if (u == 0) {
        // A null character inside the line also yields tkNull, so loops have to stop on GetEol and
        // not on the token kind.
        m_token = tkNull;
        ++m_run;
    } else {
        m_token = tkUnknown;
        ++m_run;
    }
}

QList<QTextLayout::FormatRange> TQNSynSQLSyn::LineFormats(const QString &line, TRangeState &range)
{
    QList<QTextLayout::FormatRange> formats;
    m_range = range;
    for (SetLine(line); !GetEol(); Next()) {
        const TSynHighlighterAttributes *attribute = GetTokenAttribute();
        const int length = qMin(m_run, int(m_line.size())) - m_tokenPos;
        if (!attribute || length <= 0)
            continue;
        const QTextCharFormat format = attribute->Format();
        if (!format.properties().isEmpty())
            formats.append({ m_tokenPos, length, format });
    }
    range = m_range;
    return formats;
}

std::function<QList<QTextLayout::FormatRange>(const QString &)> TQNSynSQLSyn::LineFormatter()
{
    // Copies of the returned function share this range, so lines must be passed in order, and each
    // separate text needs its own LineFormatter call.
    auto range = std::make_shared<TRangeState>(rsUnknown);
    QPointer<TQNSynSQLSyn> self(this);
    return [self, range](const QString &line) {
        if (!self)
            return QList<QTextLayout::FormatRange>();
        return self->LineFormats(line, *range);
    };
}

void TQNSynSQLSyn::highlightBlock(const QString &text)
{
    const int previous = previousBlockState();
    // Qt reports -1 when there is no earlier state, as for the first block; other values are the
    // ranges stored below.
    TRangeState range = previous < 0 ? rsUnknown : TRangeState(previous);
    for (const QTextLayout::FormatRange &f : LineFormats(text, range))
        setFormat(f.start, f.length, f.format);
    // Qt goes on to the next block when this state changes, which is how opening a comment
    // recolours the lines after it.
    setCurrentBlockState(int(range));
}
