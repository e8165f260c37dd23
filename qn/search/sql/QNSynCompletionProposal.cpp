/*
 * Offers completion lists and parameter hints in a SQL editor, based on the metadata attached to
 * its highlighter. The functions in QNSQLCompletion work on text and a cursor position: they load
 * metadata, find the name before a dot or the call around the cursor, and build display texts with
 * small markup commands. Two QObject classes watch the editor's key presses through an event
 * filter and start that work on a shortcut or, after a timer, on a trigger character. Display and
 * insert lists run in parallel, so both must grow together.
 */
#include "qn/search/sql/QNSynCompletionProposal.h"

#include "qn/search/sql/QNSQLEditor.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

using namespace QNSynSQLSyn;

namespace QNSQLCompletion {

namespace {

// Display texts carry commands of the form \name{argument}, which DisplayTextToHtml turns into
// HTML. The picture number is filled in first with its own arg call; the remaining texts go in
// together in one call, so a percent sign inside a name is not taken for a place marker.
const QString listFormat = QStringLiteral("\\image{%1} \\color{$%2} %3 \\color{clBlack} \\style{+B}%4\\style{-B}%5");
const QString fieldFormat
    = QStringLiteral("\\image{%1} \\color{clNavy}Field\\color{clBlack} \\style{+B}%2\\style{-B} %3");

// Gives upper-case digits without a prefix or padding, so 0x8000 becomes "8000". The \color
// command adds the "$" in its format text.
QString hex(uint value)
{
    return QString::number(value, 16).toUpper();
}

// Output-only parameters are left out of lists and hints, since this test accepts ptIn and
// ptInOut.
bool isInput(const TQNSQLParam &p)
{
    return p.ParamType == ptIn || p.ParamType == ptInOut;
}

// Builds the text shown after a routine's name, such as "(ID INTEGER, NAME CHAR)". Without input
// parameters the result is "()". A template lets procedures and functions use it with their own
// parameter collections.
template<typename Params>
QString paramText(const Params &params)
{
    QStringList parts;
    for (const TQNSQLParam &p : params)
        if (isInput(p))
            parts << p.ParamName + u' ' + p.ParamDataType;
    return u'(' + parts.join(QStringLiteral(", ")) + u')';
}

// Decides which characters FindEnclosingCall takes as part of a routine name: ASCII letters,
// digits, the underscore and the accented Latin-1 letters. The codes 215 and 247 lie inside that
// last range but are signs, not letters.
bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_'
        || (u >= 192 && u <= 255 && u != 215 && u != 247);
}

bool isLetter(QChar c)
{
    return c.isLetter();
}

// Adds the input parameters in the form used for fields, so they can be offered after a routine
// name and a dot. Both lists get one entry per parameter and stay parallel.
template<typename Params>
void addParams(const Params &params, QStringList &items, QStringList &inserts)
{
    for (const TQNSQLParam &p : params) {
        if (!isInput(p))
            continue;
        items << fieldFormat.arg(10).arg(p.ParamName, p.ParamDataType);
        inserts << p.ParamName;
    }
}

} // namespace

// Loads the kinds of objects that the code assistant options switch on. False means that the
// highlighter has no metadata object, and callers then stop; having nothing switched on still
// returns true.
bool LoadMetadata(TQNSynSQLSyn &h)
{
    TQNSQLMetadata *metadata = h.SQLMetadata();
    if (!metadata)
        return false;
    const TQNCodeAssistOptions &o = h.CodeAssistOptions();
    if (o.ShowTables)
        metadata->LoadTables(false, false);
    if (o.ShowProcedures)
        metadata->LoadProcedures(true, false);
    if (o.ShowFunctions)
        metadata->LoadFunctions(true, false);
    if (o.ShowViews)
        metadata->LoadViews(false, false);
    return true;
}

// Rebuilds the highlighter's completion lists from metadata that is already loaded, and registers
// the names as keywords so that they are coloured. LoadMetadata has to run first, otherwise the
// collections may still be empty.
void LoadHelpKeyword(TQNSynSQLSyn &h)
{
    // Clearing comes before the metadata test, so a highlighter without metadata ends with empty
    // lists instead of old ones.
    h.SetCompletionLists({}, {});
    TQNSQLMetadata *metadata = h.SQLMetadata();
    if (!metadata)
        return;
    const TQNCodeAssistOptions &o = h.CodeAssistOptions();
    // Remembered so that the end of the function can tell whether any new keyword was added.
    const int keywords = h.KeywordCount();
    QStringList items;
    QStringList inserts;
    // One call adds to both lists and to the keywords, which keeps the indexes in step. Colours
    // are written with blue in the high byte: 0xFF0000 is shown as blue, 0x8000 as green.
    auto add = [&](int image, uint color, const QString &word, const QString &name, const QString &params,
                   TtkTokenKind kind) {
        inserts << name;
        items << listFormat.arg(image).arg(hex(color), word, name, params);
        h.AddMetaKeyWord(name, kind);
    };
    if (o.ShowTables)
        for (const TQNSQLTable &t : metadata->Tables())
            add(3, 0x8000, QStringLiteral("Tabela"), t.TableName, QString(), tkTableName);
    // Views are registered with the token kind of tables, so the two look alike in the text and
    // differ just in the list.
    if (o.ShowViews)
        for (const TQNSQLView &v : metadata->Views())
            add(4, 0x8000, QStringLiteral("Visão"), v.ViewName, QString(), tkTableName);
    if (o.ShowProcedures)
        for (const TQNSQLProcedure &p : metadata->Procedures())
            add(5, 0x808000, QStringLiteral("Procedimento"), p.ProcedureName, paramText(p.Params), tkFunction);
    if (o.ShowFunctions)
        for (const TQNSQLFunction &f : metadata->Functions())
            add(8, 0xFF0000, QStringLiteral("Função"), f.FunctionName, paramText(f.Params), tkFunction);
    h.SetCompletionLists(items, inserts);
    // Colouring the whole document again is costly, so it is done when the keyword count has
    // changed and a document is attached.
    if (h.KeywordCount() != keywords && h.document())
        h.rehighlight(); // the new names are coloured at once
}

// Describes where a foreign key field points. For a field that refers to ID in CUSTOMER, the
// visible part of the note is CUSTOMER in bold green followed by (ID). Names are compared in upper
// case, and a field outside all foreign keys gives an empty string.
QString ForeignKeyNote(TQNSQLTable &table, const QString &fieldName)
{
    QStringList notes;
    const QString upper = fieldName.toUpper();
    for (const TQNSQLConstraint &c : table.Constraints) {
        if (c.ConstraintType != QLatin1StringView("FOREIGN KEY"))
            continue;
        for (const TQNSQLConstraintField &f : c.Fields) {
            if (f.FieldName.toUpper() != upper)
                continue;
            const QString note = QStringLiteral(" \\image{11} \\color{$%1}\\style{+B}%2\\style{-B}\\color{clBlack}(%3)")
                                     .arg(hex(0x8000), f.TableNameForeign, f.FieldNameForeign);
            // Two constraints may point to the same table and field; the note is then shown once.
            if (!notes.contains(note))
                notes << note;
        }
    }
    return notes.join(QString());
}

// Looks the name up as a table, then a view, a procedure and a function, skipping kinds that are
// switched off. The first match wins, so a table hides a function of the same name. True means
// that the object was found, even if it has no fields or parameters and the lists stay empty.
bool FillFieldItems(TQNSynSQLSyn &h, const QString &name, QStringList &items, QStringList &inserts)
{
    items.clear();
    inserts.clear();
    TQNSQLMetadata *metadata = h.SQLMetadata();
    if (!metadata)
        return false;
    const TQNCodeAssistOptions &o = h.CodeAssistOptions();
    if (o.ShowTables) {
        if (TQNSQLTable *table = metadata->Tables().FindTableName(name)) {
            // Fields are fetched the first time a table is needed and stay in its entry, so later
            // lookups use what is there. Views, procedures and functions below work the same way.
            if (table->Fields.IsEmpty())
                metadata->LoadTableProperties(*table);
            // Tells whether the field takes part in a constraint of the given type, comparing
            // names without regard to case.
            auto listed = [table](const QString &field, const char *type) {
                const QString upper = field.toUpper();
                for (const TQNSQLConstraint &c : table->Constraints)
                    if (c.ConstraintType == QLatin1StringView(type))
                        for (const TQNSQLConstraintField &f : c.Fields)
                            if (f.FieldName.toUpper() == upper)
                                return true;
                return false;
            };
            for (const TQNSQLField &field : table->Fields) {
                const bool primary = listed(field.FieldName, "PRIMARY KEY");
                const bool foreign = listed(field.FieldName, "FOREIGN KEY");
                // The two flags add up to a picture number: 10 for a plain field, 11 for a primary
                // key, 12 for a foreign key and 13 for a field that is both.
                const int image = 10 + (primary ? 1 : 0) + (foreign ? 2 : 0);
                QString type = field.FieldDataType;
                if (foreign)
                    type += ForeignKeyNote(*table, field.FieldName);
                items << fieldFormat.arg(image).arg(field.FieldName, type);
                inserts << field.FieldName;
            }
            return true;
        }
    }
    if (o.ShowViews) {
        if (TQNSQLView *view = metadata->Views().FindViewName(name)) {
            if (view->Fields.IsEmpty())
                metadata->LoadViewProperties(*view);
            for (const TQNSQLField &field : view->Fields) {
                items << fieldFormat.arg(10).arg(field.FieldName, field.FieldDataType);
                inserts << field.FieldName;
            }
            return true;
        }
    }
    if (o.ShowProcedures) {
        if (TQNSQLProcedure *procedure = metadata->Procedures().FindProcedureName(name)) {
            if (procedure->Params.IsEmpty())
                metadata->LoadProcedureProperties(*procedure);
            addParams(procedure->Params, items, inserts);
            return true;
        }
    }
    if (o.ShowFunctions) {
        if (TQNSQLFunction *function = metadata->Functions().FindFunctionName(name)) {
            if (function->Params.IsEmpty())
                metadata->LoadFunctionProperties(*function);
            addParams(function->Params, items, inserts);
            return true;
        }
    }
    return false;
}

// Finds the first identifier equal to word, ignoring case, and returns the identifier before it.
// In "SELECT C.NAME FROM CUSTOMER C" the word C gives CUSTOMER, which is how an alias leads to its
// table. If the word comes first in the text, the result is true with an empty before.
bool FindIdentifierBefore(const QString &text, const QString &word, QString &before)
{
    QString previous;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // Comments are skipped, so words in them are neither matched nor remembered as the
        // previous identifier.
        if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n' && text.at(i) != u'\r')
                ++i;
        } else if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QLatin1StringView("*/"), i + 2);
            // A block comment without an end runs to the end of the text, which also ends the
            // loop.
            i = end < 0 ? n : end + 2;
        } else if (isLetter(c) || c == u'_') {
            const qsizetype start = i;
            // The dot counts as part of an identifier here. That keeps C.NAME one token, so the
            // use of an alias before its declaration does not match the bare word C.
            while (i < n
                   && (isLetter(text.at(i)) || text.at(i).isDigit() || text.at(i) == u'_' || text.at(i) == u'$'
                       || text.at(i) == u'.'))
                ++i;
            const QString current = text.mid(start, i - start);
            if (current.size() == word.size() && current.compare(word, Qt::CaseInsensitive) == 0) {
                before = previous;
                return true;
            }
            previous = current;
        } else {
            ++i;
        }
    }
    return false;
}

// Fills the lists when the cursor stands after a name and a dot, possibly with part of a field
// name typed. For "SELECT C.NA" with the cursor at 11, the scan back stops at the dot at 8 and the
// name is C.
bool FindDotContext(TQNSynSQLSyn &h, const QString &text, int position, QStringList &items, QStringList &inserts)
{
    if (text.isEmpty() || position <= 0 || position > text.size())
        return false;
    // lastIndexOf gives -1 when there is no line break before the cursor, so the line then starts
    // at 0. At the very start of a line there is nothing to complete.
    const int lineStart = int(text.lastIndexOf(u'\n', position - 1)) + 1;
    if (position == lineStart)
        return false;
    int i = position - 1;
    // Stops at a dot or at a blank, tab or line break (codes up to 32), so a dot in an earlier
    // word does not count.
    while (i >= 0 && text.at(i).unicode() > 32 && text.at(i) != u'.')
        --i;
    if (i < 0 || text.at(i) != u'.')
        return false;
    int start = i;
    while (start > 0) {
        const QChar c = text.at(start - 1);
        if (!(c == u'$' || c.isDigit() || isLetter(c) || c == u'_'))
            break;
        --start;
    }
    const QString name = text.mid(start, i - start);
    if (name.isEmpty())
        return false;
    // The name is tried as an object first. Failing that, it may be an alias, and the identifier
    // before its first appearance is tried instead.
    if (FillFieldItems(h, name, items, inserts))
        return true;
    QString before;
    if (FindIdentifierBefore(text, name, before) && !before.isEmpty())
        return FillFieldItems(h, before, items, inserts);
    return false;
}

// Builds the hint line for a procedure or function. Two parameters give "A: integer,", "B: char"
// with the quotes included; HintHtml relies on those quotes to split the line again. True with an
// empty hint means a routine without input parameters.
bool FillParamsHint(TQNSynSQLSyn &h, const QString &name, QString &hint)
{
    hint.clear();
    TQNSQLMetadata *metadata = h.SQLMetadata();
    if (!metadata)
        return false;
    // A function parameter without a name is shown by its type alone, because the flag is set for
    // functions; procedures pass false. The comma goes inside the quotes of every item but the
    // last, so it stays with its parameter when the line is split.
    auto line = [&hint](const auto &params, bool unnamedShowsType) {
        QStringList items;
        for (const TQNSQLParam &p : params) {
            if (!isInput(p))
                continue;
            const QString type = p.ParamDataType.toLower();
            items << ((p.ParamName.isEmpty() && unnamedShowsType) ? type : p.ParamName + QStringLiteral(": ") + type);
        }
        for (int i = 0; i < items.size(); ++i)
            items[i] = u'"' + items[i] + (i + 1 < items.size() ? QStringLiteral(",\"") : QStringLiteral("\""));
        hint = items.join(QStringLiteral(", "));
    };
    const TQNCodeAssistOptions &o = h.CodeAssistOptions();
    if (o.ShowProcedures) {
        if (TQNSQLProcedure *procedure = metadata->Procedures().FindProcedureName(name)) {
            if (procedure->Params.IsEmpty())
                metadata->LoadProcedureProperties(*procedure);
            line(procedure->Params, false);
            return true;
        }
    }
    if (o.ShowFunctions) {
        if (TQNSQLFunction *function = metadata->Functions().FindFunctionName(name)) {
            if (function->Params.IsEmpty())
                metadata->LoadFunctionProperties(*function);
            line(function->Params, true);
            return true;
        }
    }
    return false;
}

// Walks back from the cursor to find the routine whose argument list encloses it, and counts
// commas on the way. In "CALC(A, B" with the cursor at the end, one comma is passed, so name is
// CALC and parameter is 1, counted from 0. The walk may cross line breaks.
bool FindEnclosingCall(TQNSynSQLSyn &h, const QString &text, int position, QString &name, int &parameter)
{
    if (text.isEmpty() || position <= 0 || position > text.size())
        return false;
    const int lineStart = int(text.lastIndexOf(u'\n', position - 1)) + 1;
    if (position == lineStart)
        return false;
    int commas = 0;
    int i = position - 1;
    while (i >= 0) {
        const QChar c = text.at(i);
        if (c == u',') {
            ++commas;
            --i;
        } else if (c == u')') {
            // Skips a closed group as a whole, so in "CALC(F(1, 2), B" the comma inside F does not
            // count. The depth makes nested brackets pair up; an opening bracket that is missing
            // ends the walk.
            int depth = 0;
            while (i >= 0) {
                if (text.at(i) == u')')
                    ++depth;
                else if (text.at(i) == u'(' && --depth == 0)
                    break;
                --i;
            }
            --i; // the character before the group's "("
        } else if (c == u'(') {
            // Characters that cannot belong to a name, such as blanks between it and the bracket,
            // are passed over before the name is read.
            int j = i - 1;
            while (j >= 0 && !isNameChar(text.at(j)))
                --j;
            const int end = j + 1;
            while (j >= 0 && isNameChar(text.at(j)))
                --j;
            const QString candidate = text.mid(j + 1, end - (j + 1));
            QString hint;
            // A name counts as a call if the metadata knows it as a routine. Otherwise, as with a
            // bracket after IN, the walk goes on outward. The hint made here is just a test;
            // Execute builds it again.
            if (!candidate.isEmpty() && FillParamsHint(h, candidate, hint)) {
                name = candidate;
                parameter = commas;
                return true;
            }
            --i;
        } else {
            --i;
        }
    }
    return false;
}

// Turns display markup into HTML for the delegate. The picture number goes out through image,
// which may be null and stays unchanged when there is no image command. Commands it does not know
// are dropped, and a backslash without a closed pair of braces is kept as text.
QString DisplayTextToHtml(const QString &display, int *image)
{
    static const QHash<QString, QString> names = {
        { QStringLiteral("clBlack"), QStringLiteral("#000000") },
        { QStringLiteral("clNavy"), QStringLiteral("#000080") },
        { QStringLiteral("clGreen"), QStringLiteral("#008000") },
        { QStringLiteral("clTeal"), QStringLiteral("#008080") },
        { QStringLiteral("clBlue"), QStringLiteral("#0000FF") },
        { QStringLiteral("clRed"), QStringLiteral("#FF0000") },
    };
    QString html;
    bool inSpan = false;
    for (qsizetype i = 0; i < display.size();) {
        if (display.at(i) == u'\\') {
            const qsizetype open = display.indexOf(u'{', i);
            const qsizetype close = display.indexOf(u'}', open);
            if (open > i && close > open) {
                const QString command = display.mid(i + 1, open - i - 1);
                const QString argument = display.mid(open + 1, close - open - 1);
                if (command == QLatin1StringView("image")) {
                    if (image)
                        *image = argument.toInt();
                } else if (command == QLatin1StringView("color")) {
                    QString color = names.value(argument);
                    if (color.isEmpty() && argument.startsWith(u'$')) {
                        // The number holds red in its low byte, so $808000 becomes red 0, green
                        // 128, blue 128, which is #008080.
                        const uint bgr = argument.mid(1).toUInt(nullptr, 16);
                        color = QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)).name();
                    }
                    // Colours do not nest: a new one closes the span before it, and the last span
                    // is closed after the loop.
                    if (inSpan)
                        html += QStringLiteral("</span>");
                    html += QStringLiteral("<span style=\"color:%1\">")
                                .arg(color.isEmpty() ? QStringLiteral("#000000") : color);
                    inSpan = true;
                } else if (command == QLatin1StringView("style")) {
                    html += argument == QLatin1StringView("+B") ? QStringLiteral("<b>") : QStringLiteral("</b>");
                }
                i = close + 1;
                continue;
            }
        }
        // Text outside the commands is escaped, so a "<" in a name or type cannot turn into
        // markup.
        html += QString(display.at(i)).toHtmlEscaped();
        ++i;
    }
    if (inSpan)
        html += QStringLiteral("</span>");
    return html;
}

} // namespace QNSQLCompletion

namespace {

// Any editor that is not a TQNSQLEditor, including null, gives no highlighter, and callers treat
// that as nothing to offer.
TQNSynSQLSyn *highlighterOf(QPlainTextEdit *editor)
{
    auto *sqlEditor = qobject_cast<TQNSQLEditor *>(editor);
    return sqlEditor ? sqlEditor->Highlighter() : nullptr;
}

// An empty shortcut matches no key, so clearing it turns the shortcut off.
bool matchesShortcut(const QKeyEvent *key, const QKeySequence &shortcut)
{
    return !shortcut.isEmpty() && QKeySequence(key->keyCombination()) == shortcut;
}

// Draws the display texts with their colours, bold runs and pictures.
class DisplayTextDelegate : public QAbstractItemDelegate
{
public:
    // The picture list is not owned and must outlive the delegate; pictures added to it later are
    // seen. The height is a copy, so a later change does not reach this delegate.
    DisplayTextDelegate(const QList<QIcon> *images, int height, QObject *parent)
        : QAbstractItemDelegate(parent)
        , m_images(images)
        , m_height(height)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight().color().lighter(160));
        // Starts at -1 so that a text without a picture, or with a number outside the list, draws
        // none. The text still starts 18 pixels further right, which keeps the rows lined up.
        int image = -1;
        QTextDocument document;
        document.setDocumentMargin(1);
        document.setDefaultFont(option.font);
        document.setHtml(QNSQLCompletion::DisplayTextToHtml(index.data().toString(), &image));
        int x = option.rect.left() + 2;
        if (image >= 0 && image < m_images->size()) {
            m_images->at(image).paint(painter, QRect(x, option.rect.top(), 16, 16));
        }
        x += 18;
        painter->save();
        painter->translate(x, option.rect.top());
        document.drawContents(painter, QRectF(0, 0, option.rect.width() - x, option.rect.height()));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), qMax(m_height, option.fontMetrics.height() + 2));
    }

private:
    const QList<QIcon> *m_images;
    int m_height;
};

} // namespace

// --- Code completion

TQNSynCompletionProposal::TQNSynCompletionProposal(QObject *owner)
    : QObject(owner)
    , TQNCompletionTrigger(QStringLiteral("."), QKeySequence(Qt::CTRL | Qt::Key_Space))
{
    // A single shot per start: each trigger key restarts the wait, and the list opens once when it
    // has passed.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TQNSynCompletionProposal::ActivateCompletion);
}

// The filter is taken off the old editor first, so its keys no longer reach this object. The popup
// is a child of the editor and is therefore built anew for each one; passing null stops after the
// filter is removed.
void TQNSynCompletionProposal::SetEditor(QPlainTextEdit *editor)
{
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = editor;
    if (!editor)
        return;
    editor->installEventFilter(this);
    delete m_popup;
    m_popup = new QListWidget(editor);
    m_popup->setObjectName(QStringLiteral("CompletionProposal"));
    // Makes the list a separate window, so it can reach beyond the editor although the editor is
    // its parent.
    m_popup->setWindowFlags(Qt::ToolTip);
    m_popup->setItemDelegate(new DisplayTextDelegate(&m_images, m_itemHeight, m_popup));
    // Key presses that arrive at the list also pass through eventFilter, which sends typing back
    // to the editor.
    m_popup->installEventFilter(this);
    connect(m_popup, &QListWidget::itemActivated, this, [this] { Complete(); });
    connect(editor, &QPlainTextEdit::textChanged, this, [this] {
        if (IsShowing())
            filter();
    });
}

TQNSynSQLSyn *TQNSynCompletionProposal::sqlHighlighter() const
{
    return highlighterOf(m_editor);
}

void TQNSynCompletionProposal::LoadHelpKeyword()
{
    TQNSynSQLSyn *h = sqlHighlighter();
    if (!h)
        return;
    QNSQLCompletion::LoadHelpKeyword(*h);
    m_itemList = h->ItemList();
    m_insertList = h->InsertList();
}

// Prepares the lists without showing anything. After a dot they hold the fields or parameters of
// the object before it, elsewhere all loaded names. False means no SQL highlighter or no metadata.
bool TQNSynCompletionProposal::Execute()
{
    TQNSynSQLSyn *h = sqlHighlighter();
    if (!h || !m_editor || !QNSQLCompletion::LoadMetadata(*h))
        return false;
    LoadHelpKeyword();
    QStringList items;
    QStringList inserts;
    if (QNSQLCompletion::FindDotContext(*h, m_editor->toPlainText(), m_editor->textCursor().position(), items,
                                        inserts)) {
        m_itemList = items;
        m_insertList = inserts;
        return true;
    }
    m_itemList = h->ItemList();
    m_insertList = h->InsertList();
    return true;
}

// The text between the start of the word and the cursor. A cursor at or before the start gives an
// empty string, which every entry matches.
QString TQNSynCompletionProposal::typedWord() const
{
    const QString text = m_editor->toPlainText();
    const int position = m_editor->textCursor().position();
    return position > m_start ? text.mid(m_start, position - m_start) : QString();
}

void TQNSynCompletionProposal::ActivateCompletion()
{
    Execute();
    if (!m_editor || !m_popup || m_itemList.isEmpty())
        return;
    // The word being completed starts after the last end-of-token character.
    const QString text = m_editor->toPlainText();
    int start = m_editor->textCursor().position();
    while (start > 0 && !m_endOfTokenChr.contains(text.at(start - 1)) && text.at(start - 1) != u'\n'
           && text.at(start - 1) != u'\t')
        --start;
    m_start = start;
    m_popup->clear();
    for (int i = 0; i < m_itemList.size(); ++i) {
        auto *item = new QListWidgetItem(m_itemList[i], m_popup);
        // The row shows the display text with its markup; the plain text to insert is stored
        // beside it for filter and Complete.
        item->setData(Qt::UserRole, m_insertList.value(i));
    }
    const QRect caret = m_editor->cursorRect();
    m_popup->setFixedWidth(m_width);
    // At most ten rows are visible. With 3 entries and an item height of 16, the list is 3 * 18 +
    // 4 = 58 pixels high.
    m_popup->setFixedHeight(qMin(10, m_itemList.size()) * (m_itemHeight + 2) + 4);
    m_popup->move(m_editor->viewport()->mapToGlobal(caret.bottomLeft()));
    m_popup->show();
    // Filtering follows show, because it may close the list again when no entry fits what is
    // already typed.
    filter();
}

// Keeps the entries whose insert text starts with the typed word, in either case, and selects the
// first. When none is left the list closes.
void TQNSynCompletionProposal::filter()
{
    const QString word = typedWord();
    int first = -1;
    for (int i = 0; i < m_popup->count(); ++i) {
        QListWidgetItem *item = m_popup->item(i);
        const bool match = item->data(Qt::UserRole).toString().startsWith(word, Qt::CaseInsensitive);
        item->setHidden(!match);
        if (match && first < 0)
            first = i;
    }
    if (first < 0)
        Close();
    else
        m_popup->setCurrentRow(first);
}

bool TQNSynCompletionProposal::IsShowing() const
{
    return m_popup && m_popup->isVisible();
}

void TQNSynCompletionProposal::Complete()
{
    if (!IsShowing() || !m_popup->currentItem())
        return;
    // Read before the edit, because insertText changes the document, and that runs filter, which
    // can select another row.
    const QString insert = m_popup->currentItem()->data(Qt::UserRole).toString();
    QTextCursor cursor = m_editor->textCursor();
    // The anchor stays at the cursor and the position moves back to the start of the word, so the
    // typed part is selected and the insert replaces it.
    cursor.setPosition(m_start, QTextCursor::KeepAnchor);
    cursor.insertText(insert);
    m_editor->setTextCursor(cursor);
    Close();
}

void TQNSynCompletionProposal::Close()
{
    if (m_popup)
        m_popup->hide();
}

// Sees keys before the editor or the list does; returning true keeps them from going further.
// While the list is open, Enter and Tab accept an entry and so add no line break or tab.
bool TQNSynCompletionProposal::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (IsShowing()) {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            Complete();
            return true;
        case Qt::Key_Escape:
            Close();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (watched != m_popup) {
                // The list receives the key through this same filter, now as the watched object,
                // and the return false below lets it move its selection.
                QCoreApplication::sendEvent(m_popup, event);
                return true;
            }
            return false;
        default:
            if (watched == m_popup) { // typing goes on in the editor
                QCoreApplication::sendEvent(m_editor, event);
                return true;
            }
            // A character that ends a word closes the list. The key still goes on, so the same
            // character may also be a trigger and start the timer below.
            if (!key->text().isEmpty() && m_endOfTokenChr.contains(key->text()))
                Close();
            break;
        }
    }
    if (watched == m_editor) {
        if (matchesShortcut(key, m_shortCut)) {
            ActivateCompletion();
            return true;
        }
        // The character is not in the text yet, since the filter runs before the editor. The timer
        // lets the editor insert it first, so Execute then finds the dot.
        if (!key->text().isEmpty() && m_triggerChars.contains(key->text()))
            m_timer.start(m_timerInterval);
    }
    return QObject::eventFilter(watched, event);
}

// --- Parameter hints

TQNSynCompletionProposalParams::TQNSynCompletionProposalParams(QObject *owner)
    : QObject(owner)
    , TQNCompletionTrigger(QStringLiteral("("), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Space))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TQNSynCompletionProposalParams::ActivateHint);
}

void TQNSynCompletionProposalParams::SetEditor(QPlainTextEdit *editor)
{
    if (m_editor)
        m_editor->removeEventFilter(this);
    m_editor = editor;
    if (editor)
        editor->installEventFilter(this);
}

// Finds the call around the cursor and keeps its hint line and the index of the current parameter.
// The list is emptied before the search, so a failed search leaves no old hint. A routine without
// input parameters gives an empty hint and counts as nothing to show.
bool TQNSynCompletionProposalParams::Execute()
{
    TQNSynSQLSyn *h = highlighterOf(m_editor);
    if (!h || !QNSQLCompletion::LoadMetadata(*h))
        return false;
    QString name;
    int parameter = -1;
    m_itemList.clear();
    m_currentIndex = -1;
    if (!QNSQLCompletion::FindEnclosingCall(*h, m_editor->toPlainText(), m_editor->textCursor().position(), name,
                                            parameter))
        return false;
    QString hint;
    QNSQLCompletion::FillParamsHint(*h, name, hint);
    if (hint.isEmpty())
        return false;
    m_itemList << hint;
    m_currentIndex = parameter;
    return true;
}

// Takes the hint line apart at its quotes and puts the current parameter in bold. With "A:
// integer,", "B: char" and index 1 the result is A: integer, <b>B: char</b>. An index beyond the
// last parameter leaves all of them plain.
QString TQNSynCompletionProposalParams::HintHtml() const
{
    if (m_itemList.isEmpty())
        return QString();
    // Items are "text," or "text" in quotes, separated by ", ".
    QStringList items;
    const QString line = m_itemList.first();
    qsizetype i = 0;
    while ((i = line.indexOf(u'"', i)) >= 0) {
        const qsizetype end = line.indexOf(u'"', i + 1);
        if (end < 0)
            break;
        items << line.mid(i + 1, end - i - 1);
        i = end + 1;
    }
    QString html;
    for (int k = 0; k < items.size(); ++k) {
        const QString text = items[k].toHtmlEscaped();
        html += k == m_currentIndex ? QStringLiteral("<b>%1</b>").arg(text) : text;
        if (k + 1 < items.size())
            html += u' ';
    }
    return html;
}

void TQNSynCompletionProposalParams::ActivateHint()
{
    // When the cursor is not inside a known call, a hint left from before is hidden.
    if (!m_editor || !Execute()) {
        QToolTip::hideText();
        return;
    }
    const QRect caret = m_editor->cursorRect();
    QToolTip::showText(m_editor->viewport()->mapToGlobal(caret.bottomLeft()), HintHtml(), m_editor);
}

bool TQNSynCompletionProposalParams::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (matchesShortcut(key, m_shortCut)) {
            ActivateHint();
            return true;
        }
        // The wait lets the opening bracket reach the text before FindEnclosingCall looks for it.
        if (!key->text().isEmpty() && m_triggerChars.contains(key->text()))
            m_timer.start(m_timerInterval);
    }
    return QObject::eventFilter(watched, event);
}
