/*
 * Keeps a filter panel as a tree of plain controls and turns that tree into an SQL condition, into
 * stored text, and back. Rows and groups are buttons in the tree; a row's parts are found by
 * position, so the builders, the SQL writer and the restorer must agree on one order. GetFilter
 * walks the tree through BuildGroupSQL and BuildConditionSQL, looking each row up by its captions
 * in the field list and the two caption lists. Saving flattens the tree into m_listConditions,
 * parents before children, and loading replays those records by owner name. The field list must
 * therefore be in place before conditions are added, written or loaded.
 */
#include "qn/search/filter/QNFilterModel.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "qn/archive/QNZLib.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNDateUtils.h"
#include "qn/utils/QNFunctions.h"

#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Both strings are UTF-8 literals. The constructor joins them as key|caption, so neither may
// contain a bar.
struct KeyCaption
{
    const char *key;
    const char *caption;
};

// The first entry is the default connective: new group labels take its caption, and
// GetGroupOperator falls back to its key. A key containing NOT also changes how BuildGroupSQL
// writes the first part of a group.
constexpr std::array<KeyCaption, 4> connectives{ {
    { "AND", "E" },
    { "OR", "OU" },
    { "AND NOT", "E NÃO" },
    { "OR NOT", "OU NÃO" },
} };

// Menu order.
constexpr std::array<KeyCaption, 20> comparisons{ {
    { "=", "Igual" },
    { "<>", "Diferente" },
    { ">", "Maior" },
    { "<", "Menor" },
    { ">=", "Maior Igual" },
    { "<=", "Menor Igual" },
    { "Between", "Entre" },
    { "Last Year", "Último Ano" },
    { "Last Month", "Último Mês" },
    { "Last Week", "Última Semana" },
    { "Current Month", "Mês Atual" },
    { "Next Year", "Próximo Ano" },
    { "Next Month", "Próximo Mês" },
    { "Next Week", "Próxima Semana" },
    { "Begins", "Iniciado com" },
    { "Contains", "Contém" },
    { "Ends", "Terminado com" },
    { "IS NULL", "Em Branco" },
    { "IS NOT NULL", "Preenchido" },
    { "IN", "Na Lista" },
} };

// TLogicalType order.
constexpr std::array<const char *, 20> logicalTypeKeys{ "=",         "<>",         ">",          "<",
                                                        ">=",        "<=",         "Between",    "Begins",
                                                        "Contains",  "Ends",       "IS NULL",    "IS NOT NULL",
                                                        "IN",        "Last Year",  "Last Month", "Last Week",
                                                        "Next Year", "Next Month", "Next Week",  "Current Month" };

// The position is the numeric value of TFilterControlClass, used in both directions by the two
// functions below. These names also go into stored filters, so changing one makes controls saved
// earlier unreadable.
constexpr std::array<const char *, 8> controlClassNames{
    "TcxButton", "TQNStaticText", "TLabel", "TCheckBox", "TQNNumber", "TQNComboBoxEdit", "TQNDateEdit", "TQNDBComboBox"
};

// Comparisons that need no value editor. The keys are in upper case because buildValueEditors
// upper-cases the row's key before looking here.
const QStringList noValueKeys{ QStringLiteral("NEXT YEAR"),     QStringLiteral("NEXT MONTH"),
                               QStringLiteral("NEXT WEEK"),     QStringLiteral("LAST YEAR"),
                               QStringLiteral("LAST MONTH"),    QStringLiteral("LAST WEEK"),
                               QStringLiteral("CURRENT MONTH"), QStringLiteral("IS NULL"),
                               QStringLiteral("IS NOT NULL") };

const QString apostrophe = QStringLiteral("'");

// Relies on the month tags having consecutive values, from PreviousMonth to NextMonth.
bool isMonthTag(int tag)
{
    return tag >= FilterTags::PreviousMonth && tag <= FilterTags::NextMonth;
}

// Decides whether a button is written as a group or as a condition. A button tagged as a row
// becomes a group once it has buttons below it, and its own field and value are then not written.
bool isGroupNode(const TFilterControl &button)
{
    return button.Tag == FilterTags::Root || button.Tag == FilterTags::Group
        || TQNFilterModel::CountChildButtons(button) > 0;
}

// The text between delimiters, each delimiter inside doubled.
QString quoted(const QString &text, const QString &delimiter)
{
    // With an apostrophe, O'Brien becomes 'O''Brien' and an empty text becomes two apostrophes,
    // which BuildConditionSQL counts as no value. The delimiter must not be empty; callers put the
    // apostrophe in its place.
    return delimiter + QString(text).replace(delimiter, delimiter + delimiter) + delimiter;
}

// A text written as it stands only when it is a list of literals (with list
// off: one literal), each a number or a delimited text with the delimiter
// doubled inside; anything else becomes one literal.
QString literalList(const QString &text, const QString &delimiter, bool list = true)
{
    // The delimiter can be set by the host, so it is escaped before it goes into the pattern; it
    // may be a character with a meaning of its own there.
    const QString d = QRegularExpression::escape(delimiter);
    // One item is a number with optional sign and decimal point, or a delimited text. Inside the
    // text a doubled delimiter is consumed as a pair, and a single one ends it.
    const QString item = QStringLiteral("\\s*(?:[+-]?(?:\\d+\\.?\\d*|\\.\\d+)|%1(?:%1%1|(?!%1).)*%1)\\s*").arg(d);
    const QString pattern = list ? item + QStringLiteral("(?:,") + item + QStringLiteral(")*") : item;
    // The whole text must match, not just a part of it. Dots match line breaks too, so a delimited
    // text may span lines.
    const QRegularExpression literals(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::DotMatchesEverythingOption);
    // With an apostrophe, 1, 2 and 'a','b' come back unchanged, while a,b becomes the single
    // literal 'a,b'. With the list off, 1,2 becomes '1,2' as well.
    if (literals.match(text).hasMatch())
        return text;
    return quoted(text, delimiter);
}

// A number typed with a decimal comma (thousands dots allowed) with a decimal
// point; what is no number becomes a literal the engine will refuse.
QString numberText(const QString &text)
{
    // Dots are dropped only when a comma is present: 1.234,56 becomes 1234,56 and then 1234.56,
    // but 1.234 stays as it is and means one and a fraction. The removal must come before the
    // comma is converted, or the decimal point would go too.
    QString t = text.trimmed();
    if (t.contains(u','))
        t.remove(u'.');
    t = QNFunctions::CommaToPoint(t);
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (number.match(t).hasMatch())
        return t;
    // Quotes the text as typed, not the converted copy.
    return quoted(text, apostrophe);
}

QString isoDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// A condition's pieces joined inside parentheses.
QString paren(const QStringList &pieces)
{
    return u'(' + pieces.join(QString()) + u')';
}

} // namespace

// The enum value is the index into logicalTypeKeys, so the two must be kept in the same order. A
// value beyond the table makes at() throw.
QString LogicalTypeKey(TLogicalType type)
{
    return QString::fromUtf8(logicalTypeKeys.at(std::size_t(type)));
}

// --- TQNStringList ---

QString TQNStringList::GetValueFromIndex(int index) const
{
    // For the line AND|E the answer is E; a line without a bar is returned whole. An index out of
    // range gives an empty text, so the -1 of GetIndexOfName can be passed straight in.
    if (index < 0 || index >= Count())
        return {};
    const QString &line = m_lines.at(index);
    const qsizetype bar = line.indexOf(u'|');
    return bar < 0 ? line : line.sliced(bar + 1);
}

// Changes the caption behind the bar and never the key. An empty caption, an index out of range or
// a line without a bar leaves the list as it was.
void TQNStringList::SetValueFromIndex(int index, const QString &value)
{
    if (index < 0 || index >= Count() || value.isEmpty())
        return;
    const qsizetype bar = m_lines.at(index).indexOf(u'|');
    if (bar >= 0)
        m_lines[index] = m_lines.at(index).left(bar + 1) + value;
}

// Finds a key without regard to case and answers with the first match, or -1. Lines without a bar
// have no key and are passed over.
int TQNStringList::GetIndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        const qsizetype bar = m_lines.at(i).indexOf(u'|');
        if (bar >= 0 && QString::localeAwareCompare(m_lines.at(i).left(bar).toUpper(), name.toUpper()) == 0)
            return i;
    }
    return -1;
}

// Unlike GetValueFromIndex this does not check the index; callers must stay between 0 and Count()
// - 1.
QString TQNStringList::KeyAt(int index) const
{
    const QString &line = m_lines.at(index);
    const qsizetype bar = line.indexOf(u'|');
    return bar < 0 ? QString() : line.left(bar);
}

// --- Controls ---

QString FilterControlClassName(TFilterControlClass cls)
{
    // Month buttons and tree buttons share one stored name. Reading that name back gives the class
    // at the first table position, so a month button cannot be told apart in stored text;
    // FillListConditions leaves them out for that reason.
    if (cls == TFilterControlClass::MonthButton)
        return QStringLiteral("TcxButton");
    return QString::fromLatin1(controlClassNames.at(std::size_t(cls)));
}

// cls is written only when the name is found; on false the caller's variable keeps whatever it
// held.
bool FilterControlClassFromName(const QString &name, TFilterControlClass &cls)
{
    for (std::size_t i = 0; i < controlClassNames.size(); ++i) {
        if (name == QLatin1StringView(controlClassNames[i])) {
            cls = TFilterControlClass(i);
            return true;
        }
    }
    return false;
}

// Answers null for a position that does not exist, which lets callers test a row's shape by asking
// for a part and checking the pointer.
TFilterControl *TFilterControl::Component(int index) const
{
    return index >= 0 && std::size_t(index) < Components.size() ? Components[std::size_t(index)].get() : nullptr;
}

// Takes ownership and sets the back pointer that RemoveRow needs. The returned pointer stays good
// while siblings are added or removed, since the vector moves the owning pointers and not the
// controls.
TFilterControl *TFilterControl::Add(std::unique_ptr<TFilterControl> control)
{
    control->Owner = this;
    Components.push_back(std::move(control));
    return Components.back().get();
}

bool TFilterControl::IsValueEditor() const
{
    return Class == TFilterControlClass::Number || Class == TFilterControlClass::ComboBoxEdit
        || Class == TFilterControlClass::DateEdit || Class == TFilterControlClass::DBComboBox;
}

// The direct children that are rows or groups, in display order. Month buttons are sorted out by
// tag so that they never count as tree nodes.
QList<TFilterControl *> TFilterControl::ChildButtons() const
{
    QList<TFilterControl *> buttons;
    for (const auto &c : Components)
        if (c->IsTreeButton() && !isMonthTag(c->Tag))
            buttons.append(c.get());
    return buttons;
}

// --- The model ---

TQNFilterModel::TQNFilterModel()
{
    // Both caption lists must be filled before the root gets its connective label, which takes its
    // caption from the first line of m_operList.
    QStringList opers;
    for (const KeyCaption &c : connectives)
        opers.append(QString::fromUtf8(c.key) + u'|' + QString::fromUtf8(c.caption));
    m_operList.setLines(opers);
    QStringList logics;
    for (const KeyCaption &c : comparisons)
        logics.append(QString::fromUtf8(c.key) + u'|' + QString::fromUtf8(c.caption));
    m_logicList.setLines(logics);
    m_root = std::make_unique<TFilterControl>();
    m_root->Name = QStringLiteral("MainButton");
    m_root->Tag = FilterTags::Root;
    m_root->Caption = m_captions.MainButtonCaption;
    addConnectiveLabel(*m_root);
}

// Labels in the tree hold captions, and keys are looked up from those captions, so the root's
// label has to follow when the first connective is renamed. An unknown key gives index -1 and
// changes nothing.
void TQNFilterModel::SetOperatorCaption(const QString &key, const QString &caption)
{
    const int index = m_operList.GetIndexOfName(key);
    m_operList.SetValueFromIndex(index, caption);
    if (index == 0 && !caption.isEmpty())
        if (TFilterControl *label = m_root->Component(0); label && label->Class == TFilterControlClass::StaticText)
            label->Caption = caption;
}

void TQNFilterModel::SetLogicCaption(const QString &key, const QString &caption)
{
    m_logicList.SetValueFromIndex(m_logicList.GetIndexOfName(key), caption);
}

void TQNFilterModel::SetMainButtonCaption(const QString &caption)
{
    m_captions.MainButtonCaption = caption;
    m_root->Caption = caption;
}

// Joins the owner's name, a time stamp and a running counter, and tries again while the tree holds
// that name. Names must be unique because stored records refer to their owner by name, and a
// loaded filter brings names from an earlier session. Controls not yet in the tree are kept apart
// by the counter, which moves on with each try.
QString TQNFilterModel::uniqueName(const QString &prefix)
{
    const QString stamp = prefix + u'_' + QNClock::now().toString(QStringLiteral("yyMMddHHmmss"));
    QString name;
    do
        name = stamp + QString::number(++m_nameCounter);
    while (FindTreeComponent(name));
    return name;
}

// Makes a control that is named after its owner but not yet attached; the caller must add it to
// the tree.
std::unique_ptr<TFilterControl> TQNFilterModel::newControl(TFilterControlClass cls, TFilterControl &owner, int tag)
{
    auto control = std::make_unique<TFilterControl>();
    control->Class = cls;
    control->Tag = tag;
    control->Name = uniqueName(owner.Name);
    return control;
}

// Puts the label in front of everything else, because SetGroupConnective, SetOperatorCaption and
// LoadFilterFromStr look for it at position 0. Inserting goes round Add, so Owner is set by hand.
TFilterControl &TQNFilterModel::addConnectiveLabel(TFilterControl &group)
{
    auto label = newControl(TFilterControlClass::StaticText, group, FilterTags::ConnectiveLabel);
    label->Caption = m_operList.GetValueFromIndex(0);
    label->FontColor = FilterColors::clRed;
    auto *added = label.get();
    group.Components.insert(group.Components.begin(), std::move(label));
    added->Owner = &group;
    return *added;
}

// The button is added to its parent first, then gets its connective label. Until a row is put in
// it, the group yields an empty text and is left out of the SQL.
TFilterControl &TQNFilterModel::AddGroup(TFilterControl &group)
{
    auto button = newControl(TFilterControlClass::TreeButton, group, FilterTags::Group);
    button->Caption = QStringLiteral("...");
    TFilterControl *added = group.Add(std::move(button));
    addConnectiveLabel(*added);
    return *added;
}

TFilterControl &TQNFilterModel::AddCondition(TFilterControl &group, const QString &fieldLabel,
                                             const QString &logicCaption)
{
    // The order of the adds is a fixed layout: 0 check box, 1 field label, 2 comparison label, 3
    // onwards value editors. BuildGroupSQL, BuildConditionSQL, SetRowLogic and buildValueEditors
    // read the parts by these positions.
    auto button = newControl(TFilterControlClass::TreeButton, group, FilterTags::Row);
    button->Caption = QStringLiteral("...");
    TFilterControl *row = group.Add(std::move(button));
    auto check = newControl(TFilterControlClass::CheckBox, *row, 0);
    check->Checked = true;
    row->Add(std::move(check));
    auto field = newControl(TFilterControlClass::StaticText, *row, FilterTags::FieldLabel);
    field->Caption = fieldLabel;
    field->FontColor = FilterColors::clGreen;
    row->Add(std::move(field));
    auto logic = newControl(TFilterControlClass::StaticText, *row, FilterTags::LogicLabel);
    logic->Caption = logicCaption.isEmpty() ? m_logicList.GetValueFromIndex(0) : logicCaption;
    logic->FontColor = FilterColors::clMaroon;
    row->Add(std::move(logic));
    // Must come last: the editors depend on the captions of the labels at positions 1 and 2.
    buildValueEditors(*row);
    return *row;
}

// Adds the row directly under the root. The type is taken to its key and from there to the panel's
// caption, as rows carry captions.
TFilterControl &TQNFilterModel::AddNewFieldOnFilter(const QString &fieldLabel, TLogicalType type)
{
    TFilterControl &row = AddCondition(*m_root, fieldLabel, GetLogicCaption(LogicalTypeKey(type)));
    if (const TFieldFilter *record = FindFieldFilterByLabel(fieldLabel))
        row.Component(1)->FieldNameSql = record->FieldNameSQL;
    return row;
}

// The editors are built anew for the new comparison, so values already entered are lost, and
// pointers to the old editors are no longer valid.
void TQNFilterModel::SetRowLogic(TFilterControl &row, const QString &logicCaption)
{
    if (TFilterControl *logic = row.Component(2)) {
        logic->Caption = logicCaption;
        buildValueEditors(row);
    }
}

// Takes a caption, not a key; a caption that matches no connective is read as AND by
// GetGroupOperator.
void TQNFilterModel::SetGroupConnective(TFilterControl &group, const QString &caption)
{
    if (TFilterControl *label = group.Component(0); label && label->Class == TFilterControlClass::StaticText)
        label->Caption = caption;
}

// Value editors by operator and field class.
void TQNFilterModel::buildValueEditors(TFilterControl &row)
{
    // Drops the old editors but keeps the first three parts. The row must already have its field
    // and comparison labels, which are read next without a null check.
    if (row.Components.size() > 3)
        row.Components.erase(row.Components.begin() + 3, row.Components.end());
    const QString label = row.Component(1)->Caption;
    const TFieldFilter *record = FindFieldFilterByLabel(label);
    // A label that is not in the field list leaves the row without editors; BuildConditionSQL
    // reports the same case when the filter is written.
    if (!record)
        return;
    const QString key = GetLogicKey(row.Component(2)->Caption).toUpper();
    if (noValueKeys.contains(key))
        return;
    const TFieldClass cls = FieldClassOfLabel(label);
    const TFieldFilterEditorType kind = record->FieldTypeEditor;
    const Field *field = FindDataSetFieldByLabel(label);
    // The edit mask of the dataset's own field comes first; the one in the filter's field list is
    // used when there is no such field or its mask is empty.
    const QString editMask = field && !field->editMask().isEmpty() ? field->editMask() : record->EditMask;

    auto editor = [&](TFilterControlClass editorClass) {
        auto e = newControl(editorClass, row, 0);
        e->FieldNameFilter = record->FieldName;
        AssignFieldFilterToSearchProperties(e->SearchProperties, *record);
        if (editorClass == TFilterControlClass::ComboBoxEdit) {
            e->DisplayFormat = editMask;
            // The width is more than layout: BuildConditionSQL takes a width of 1 or more to mean
            // that the text may already be complete literals, and then keeps them as they stand.
            // restoreRecord applies the same rule and must change with this one.
            e->ButtonWidth = kind >= tfeFormSearchSystem && kind <= tfeFormSearchListValuesSelect ? 18 : 0;
            e->DirectInput = record->FieldEditType == tftEditField;
        }
        if (editorClass == TFilterControlClass::DateEdit)
            e->Date = QNClock::today();
        return e;
    };
    // The order of the tests decides. A date field gets a date editor whatever its search kind; a
    // numeric field gets the number editor only when it has no search, and otherwise a combo edit.
    auto single = [&]() {
        if (cls == TFieldClass::Date)
            return editor(TFilterControlClass::DateEdit);
        if (kind == tfeFormSearchListValuesSimple)
            return editor(TFilterControlClass::DBComboBox);
        if (cls == TFieldClass::Numeric && kind == tfeSimple)
            return editor(TFilterControlClass::Number);
        return editor(TFilterControlClass::ComboBoxEdit);
    };

    // A list is typed as text, even for dates and numbers, so the single-value editors are not
    // used here.
    if (key == u"IN") {
        row.Add(editor(kind == tfeFormSearchListValuesSimple ? TFilterControlClass::DBComboBox
                                                             : TFilterControlClass::ComboBoxEdit));
    } else if (key == u"BETWEEN") {
        // Text and unclassified fields get two plain combo edits; dates and numbers get the editor
        // that suits one value.
        const bool textRange = cls == TFieldClass::Text || cls == TFieldClass::Other;
        row.Add(textRange ? editor(TFilterControlClass::ComboBoxEdit) : single());
        // The joiner takes position 4, which puts the second editor at position 5, where
        // BuildConditionSQL looks for it.
        auto joiner = newControl(TFilterControlClass::Label, row, 0);
        joiner->Caption = textRange ? QStringLiteral("A") : QStringLiteral("E");
        row.Add(std::move(joiner));
        TFilterControl *second = row.Add(textRange ? editor(TFilterControlClass::ComboBoxEdit) : single());
        if (cls == TFieldClass::Date) {
            // The tag marks the editor that owns the month buttons. The buttons are not stored,
            // and restoreRecord uses this tag to know where to make them again.
            second->Tag = FilterTags::SecondDate;
            for (int tag : { FilterTags::PreviousMonth, FilterTags::CurrentMonth, FilterTags::NextMonth })
                second->Add(newControl(TFilterControlClass::MonthButton, *second, tag));
        }
    } else {
        row.Add(single());
    }
}

// Destroys the row and everything below it, so the reference passed in must not be used
// afterwards. A control without an owner, such as the root, is left alone.
void TQNFilterModel::RemoveRow(TFilterControl &row)
{
    TFilterControl *owner = row.Owner;
    if (!owner)
        return;
    std::erase_if(owner->Components, [&row](const auto &c) { return c.get() == &row; });
}

// Destroys every control under the root; pointers into the tree are invalid afterwards. The
// connective label is put back because the root is expected to have one.
void TQNFilterModel::ClearAll()
{
    m_root->Components.clear();
    addConnectiveLabel(*m_root);
}

// Searches depth first from the root, the root included, and answers with the first match or null.
TFilterControl *TQNFilterModel::FindTreeComponent(const QString &name)
{
    std::function<TFilterControl *(TFilterControl &)> find = [&](TFilterControl &node) -> TFilterControl * {
        if (node.Name == name)
            return &node;
        for (const auto &c : node.Components)
            if (TFilterControl *found = find(*c))
                return found;
        return nullptr;
    };
    return find(*m_root);
}

// --- Lookups ---

const TFieldFilter *TQNFilterModel::FindFieldFilterByLabel(const QString &text) const
{
    // The match is exact, including case. The pointer leads into m_fieldsFilter and is good only
    // until that list changes.
    for (const TFieldFilter &f : m_fieldsFilter)
        if (f.DisplayLabel == text)
            return &f;
    return nullptr;
}

const TFieldFilter *TQNFilterModel::FindFieldFilterByName(const QString &text) const
{
    for (const TFieldFilter &f : m_fieldsFilter)
        if (f.FieldName == text)
            return &f;
    return nullptr;
}

// Null when the label is unknown, when no dataset is set, or when the dataset has no such field;
// callers then fall back on the filter's own field record.
Field *TQNFilterModel::FindDataSetFieldByLabel(const QString &text) const
{
    const TFieldFilter *record = FindFieldFilterByLabel(text);
    return record && m_dataSet ? m_dataSet->findField(record->FieldName) : nullptr;
}

// Ignores case, unlike GetOperKey, and gives an empty key for an unknown caption. If two
// comparisons were given the same caption, the first in the list would win.
QString TQNFilterModel::GetLogicKey(const QString &caption) const
{
    for (int i = 0; i < m_logicList.Count(); ++i)
        if (m_logicList.GetValueFromIndex(i).compare(caption, Qt::CaseInsensitive) == 0)
            return m_logicList.KeyAt(i);
    return {};
}

QString TQNFilterModel::GetOperKey(const QString &caption) const
{
    for (int i = 0; i < m_operList.Count(); ++i)
        if (m_operList.GetValueFromIndex(i) == caption)
            return m_operList.KeyAt(i);
    return {};
}

QString TQNFilterModel::GetLogicCaption(const QString &key) const
{
    return m_logicList.GetValueFromIndex(m_logicList.GetIndexOfName(key));
}

QString TQNFilterModel::GetOperCaption(const QString &key) const
{
    return m_operList.GetValueFromIndex(m_operList.GetIndexOfName(key));
}

// Reads the connective from the group's first label tagged for it. A missing label or unknown
// caption counts as AND, so a group always has a usable connective.
QString TQNFilterModel::GetGroupOperator(const TFilterControl &group) const
{
    for (const auto &c : group.Components) {
        if (c->Class == TFilterControlClass::StaticText && c->Tag == FilterTags::ConnectiveLabel) {
            const QString key = GetOperKey(c->Caption).toUpper();
            return key.isEmpty() ? QStringLiteral("AND") : key;
        }
    }
    return QStringLiteral("AND");
}

// Counts the buttons at all depths: two rows and a subgroup holding one row give 1 + 1 + (1 + 1) =
// 4.
int TQNFilterModel::CountChildButtons(const TFilterControl &button)
{
    int count = 0;
    for (const TFilterControl *child : button.ChildButtons())
        count += 1 + CountChildButtons(*child);
    return count;
}

// Follows the last child down to the deepest level; a button without children is its own answer.
TFilterControl *TQNFilterModel::FindLastRowButton(TFilterControl &button)
{
    const QList<TFilterControl *> children = button.ChildButtons();
    return children.isEmpty() ? &button : FindLastRowButton(*children.last());
}

namespace {
// Gives -1 for text that is not a whole number, the same answer the callers below give for a name
// they do not find.
int idNumber(const QString &text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? id : -1;
}
} // namespace

int TQNFilterModel::GetIDSearchSystem(const QString &title) const
{
    for (const TFormSearchSystem &s : m_formsSearchSystem)
        if (s.SearchSystemTitle == title)
            return idNumber(s.SearchSystemID);
    return -1;
}

int TQNFilterModel::GetIDSearchData(const QString &name) const
{
    for (const TFormSearchData &s : m_formsSearchData)
        if (s.SearchDataName == name)
            return idNumber(s.SearchDataID);
    return -1;
}

int TQNFilterModel::GetIDListValues(const QString &name) const
{
    for (const TFormSearchListValues &s : m_formsSearchListValues)
        if (s.SearchListValuesName == name)
            return idNumber(s.SearchListValuesID);
    return -1;
}

// Copies the editor settings and resolves the search's name to its number. SearchID ends up as 0
// when the field has no search and as -1 when it has one whose entry is missing or not numeric.
// SearchParams is not touched.
void TQNFilterModel::AssignFieldFilterToSearchProperties(TQNSearchProperties &target, const TFieldFilter &field) const
{
    target.FieldTypeEditor = field.FieldTypeEditor;
    target.FieldEditType = field.FieldEditType;
    target.FieldEditListFormat = field.FieldEditListFormat;
    target.SearchSystemFormName = field.SearchSystemFormName;
    target.SearchDataName = field.SearchDataName;
    target.SearchListValuesName = field.SearchListValuesName;
    target.SearchFieldSelect = field.SearchFieldSelect;
    switch (field.FieldTypeEditor) {
    case tfeFormSearchSystem:
        target.SearchID = GetIDSearchSystem(field.SearchSystemFormName);
        break;
    case tfeFormSearchData:
        target.SearchID = GetIDSearchData(field.SearchDataName);
        break;
    case tfeFormSearchListValuesSelect:
    case tfeFormSearchListValuesSimple:
        target.SearchID = GetIDListValues(field.SearchListValuesName);
        break;
    default:
        target.SearchID = 0;
    }
}

void TQNFilterModel::AssignSearchPropertiesToSearchProperties(const TQNSearchProperties &source,
                                                              TQNSearchProperties &target)
{
    // The parameters belong to the target, so they are put aside before the whole structure is
    // overwritten and put back after it.
    const QString params = target.SearchParams;
    target = source;
    target.SearchParams = params;
}

void TQNFilterModel::AssignListConditionToSearchProperties(const TListCondition &item, TQNSearchProperties &target)
{
    AssignSearchPropertiesToSearchProperties(item.SearchProperties, target);
}

void TQNFilterModel::AssignSearchPropertiesToListCondition(const TQNSearchProperties &source, TListCondition &item)
{
    AssignSearchPropertiesToSearchProperties(source, item.SearchProperties);
}

// With the twenty standard comparisons a date field is offered 17 (all but the three text ones), a
// text field 12 (no BETWEEN and none of the seven periods) and other fields 10 (neither text ones
// nor periods). Captions come in list order.
QStringList TQNFilterModel::LogicMenuFor(const QString &fieldLabel) const
{
    static const QStringList textOnly{ QStringLiteral("BEGINS"), QStringLiteral("CONTAINS"), QStringLiteral("ENDS") };
    static const QStringList periods{ QStringLiteral("LAST YEAR"), QStringLiteral("LAST MONTH"),
                                      QStringLiteral("LAST WEEK"), QStringLiteral("CURRENT MONTH"),
                                      QStringLiteral("NEXT YEAR"), QStringLiteral("NEXT MONTH"),
                                      QStringLiteral("NEXT WEEK") };
    const TFieldClass cls = FieldClassOfLabel(fieldLabel);
    QStringList captions;
    for (int i = 0; i < m_logicList.Count(); ++i) {
        const QString key = m_logicList.KeyAt(i).toUpper();
        const bool offered = cls == TFieldClass::Date ? !textOnly.contains(key)
            : cls == TFieldClass::Text                ? key != u"BETWEEN" && !periods.contains(key)
                                                      : !textOnly.contains(key) && !periods.contains(key);
        if (offered)
            captions << m_logicList.GetValueFromIndex(i);
    }
    return captions;
}

// The dataset's field type wins over the type in the filter's list; an unknown label is classed as
// ftUnknown. timeStamp may be null, and is otherwise set on both paths.
TFieldClass TQNFilterModel::FieldClassOfLabel(const QString &label, bool *timeStamp) const
{
    if (const Field *field = FindDataSetFieldByLabel(label)) {
        if (timeStamp)
            *timeStamp = IsTimeStampType(field->dataType());
        return FieldClassOf(field->dataType());
    }
    const TFieldFilter *record = FindFieldFilterByLabel(label);
    const TFieldType type = record ? record->Datatype : ftUnknown;
    if (timeStamp)
        *timeStamp = IsTimeStampType(type);
    return FieldClassOf(type);
}

void TQNFilterModel::message(TMessageKind kind, const QString &text) const
{
    if (m_onMessage)
        m_onMessage(kind, text);
}

// --- SQL ---

QString TQNFilterModel::GetFilter() const
{
    // With no usable condition the answer is a condition that holds for every row, so the caller
    // can put the text into a WHERE clause without a test.
    const QString text = BuildGroupSQL(*m_root);
    return text.isEmpty() ? QStringLiteral("1=1") : text;
}

// Calls itself for subgroups. With the connective OR two parts give (A OR B); with AND NOT they
// give (NOT (A) AND NOT B), since the first part has no connective before it to carry the NOT.
QString TQNFilterModel::BuildGroupSQL(const TFilterControl &group) const
{
    const QString conn = GetGroupOperator(group);
    QStringList parts;
    for (const TFilterControl *child : group.ChildButtons()) {
        // A row has its check box at position 0 and a group its connective label, so this test
        // leaves out unchecked rows and does not affect groups.
        const TFilterControl *check = child->Component(0);
        if (check && check->Class == TFilterControlClass::CheckBox && !check->Checked)
            continue;
        const QString part = isGroupNode(*child) ? BuildGroupSQL(*child) : BuildConditionSQL(*child);
        // Conditions that were skipped and groups with nothing in them come back empty. Dropping
        // them here prevents dangling connectives and empty parentheses.
        if (!part.isEmpty())
            parts.append(part);
    }
    if (parts.isEmpty())
        return {};
    QString text = QStringLiteral("(");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i == 0)
            text += conn.contains(u"NOT") ? QStringLiteral("NOT (") + parts[i] + u')' : parts[i];
        else
            text += u' ' + conn + u' ' + parts[i];
    }
    return text + u')';
}

QString TQNFilterModel::BuildConditionSQL(const TFilterControl &row) const
{
    // Turns one row into SQL. The value is formatted by field class and editor, shown to the
    // host's handler, and then joined to the field's SQL name and the operator. An empty answer
    // means the row takes no part in the filter; a virtual field without a value throws instead.
    if (isGroupNode(row))
        return {};
    const TFilterControl *fieldLabel = row.Component(1);
    const TFilterControl *logicLabel = row.Component(2);
    if (!fieldLabel || !logicLabel)
        return {};
    const QString label = fieldLabel->Caption;
    const QString key = GetLogicKey(logicLabel->Caption);
    const QString KEY = key.toUpper();
    const TFieldFilter *record = FindFieldFilterByLabel(label);
    if (!record) {
        message(TMessageKind::Error,
                QStringLiteral("Campo ") + label + QStringLiteral(" não encontrado na Lista de Campos do Filtro !"));
        return {};
    }
    // Tells the user that the row is left out and returns the empty text that BuildGroupSQL drops;
    // the rest of the filter is still written.
    auto skipped = [&](const QString &why) {
        message(TMessageKind::Warning,
                QStringLiteral("A condição do campo ") + label + QStringLiteral(" foi ignorada: ") + why);
        return QString();
    };
    if (key.isEmpty())
        return skipped(QStringLiteral("comparação \"") + logicLabel->Caption + QStringLiteral("\" desconhecida."));

    // Null when the dataset lacks the field, so a handler for m_onBuildingFilter must be ready for
    // that.
    const Field *field = FindDataSetFieldByLabel(label);
    bool timeStamp = false;
    const TFieldClass cls = FieldClassOfLabel(label, &timeStamp);
    const QString strDelim = m_sqlStringsDelimiter.isEmpty() ? apostrophe : m_sqlStringsDelimiter;
    const QString dateDelim = m_sqlDateTimeDelimiter.isEmpty() ? apostrophe : m_sqlDateTimeDelimiter;
    // Positions 3 and 5 are the layout made by buildValueEditors. second exists only for BETWEEN,
    // and first is null for comparisons without editors.
    const TFilterControl *first = row.Component(3);
    const TFilterControl *second = row.Component(5);
    auto dateLiteral = [&](QDate date, bool endOfDay) {
        if (!date.isValid())
            return QString();
        QString text = isoDate(date);
        // A timestamp column would otherwise lose the last day: a range up to the 31st would stop
        // at midnight as that day begins. Plain date columns need no time.
        if (endOfDay && timeStamp)
            text += QStringLiteral(" 23:59:59.9999");
        return quoted(text, dateDelim);
    };
    // A date editor holds a real date; any other editor holds text, which must follow
    // m_dateFormat. Text that does not gives an invalid date, which dateLiteral turns into an
    // empty value.
    auto editorDate = [&](const TFilterControl *editor) {
        if (!editor)
            return QDate();
        if (editor->Class == TFilterControlClass::DateEdit)
            return editor->Date;
        return QDate::fromString(editor->Text.trimmed(), m_dateFormat);
    };
    // The value for the plain comparisons, where an empty answer means that nothing was entered.
    auto singleValue = [&](const TFilterControl *editor, bool endOfDay) -> QString {
        if (!editor)
            return {};
        const QString text = editor->Text;
        switch (cls) {
        case TFieldClass::Date:
            return dateLiteral(editorDate(editor), endOfDay);
        case TFieldClass::Numeric:
            // An empty number counts as 0, so an empty "=" on a numeric field compares with 0 and
            // does not become IS NULL as it does for dates and texts.
            if (text.trimmed().isEmpty())
                return QStringLiteral("0");
            if (editor->Class == TFilterControlClass::Number)
                return numberText(text);
            return literalList(text, strDelim);
        case TFieldClass::Text:
        case TFieldClass::Other:
            if (text.isEmpty())
                return {};
            if (editor->Class == TFilterControlClass::DBComboBox)
                return quoted(text, apostrophe);
            // An editor with a search button may hold literals that are already complete. Without
            // the button the text is one value, and delimiters typed in it are part of that value.
            if (editor->ButtonWidth >= 1)
                return literalList(text, strDelim);
            return quoted(text, strDelim);
        }
        return {};
    };
    // The inside of IN ( ). Blank text gives an empty value, which later leaves the condition out.
    auto listValue = [&](const TFilterControl *editor) -> QString {
        if (!editor || editor->Text.trimmed().isEmpty())
            return {};
        const QString text = editor->Text;
        if (cls == TFieldClass::Date) {
            QStringList items;
            for (const QString &item : text.split(u',', Qt::SkipEmptyParts)) {
                const QDate date = QDate::fromString(item.trimmed(), m_dateFormat);
                // Dates typed in the panel's format are rewritten as year-month-day; an item that
                // is no date is passed on as typed.
                items.append(date.isValid() ? isoDate(date) : item);
            }
            return QNFunctions::QuotedCommaList(items.join(u','));
        }
        if (cls == TFieldClass::Text) {
            if (editor->Class == TFilterControlClass::DBComboBox)
                return QNFunctions::QuotedCommaList(text);
            // Without a search button and without a delimiter in it, a,b is one value: 'a,b'. To
            // list two texts in such an editor the user types 'a','b'.
            if (editor->ButtonWidth >= 1 || text.contains(strDelim))
                return literalList(text, strDelim);
            return quoted(text, strDelim);
        }
        return literalList(text, strDelim);
    };
    // One end of a BETWEEN. Unlike singleValue, an empty number stays empty here, so a half-filled
    // range is noticed and not read as 0.
    auto rangeValue = [&](const TFilterControl *editor, bool endOfDay) -> QString {
        if (!editor)
            return {};
        if (cls == TFieldClass::Date)
            return dateLiteral(editorDate(editor), endOfDay);
        if (editor->Text.trimmed().isEmpty())
            return {};
        // The list form is off because each end must be a single value; 1,2 becomes one literal
        // here.
        if (cls == TFieldClass::Numeric)
            return editor->Class == TFilterControlClass::Number ? numberText(editor->Text)
                                                                : literalList(editor->Text, apostrophe, false);
        return quoted(editor->Text, strDelim);
    };
    // The host may change the field expression, the operator and the value by reference, so this
    // must run before the text is put together.
    auto build = [&](QString &expr, QString &op, QString &value) {
        if (m_onBuildingFilter)
            m_onBuildingFilter(field, expr, op, value);
    };
    // Two apostrophes count as empty too, because that is what quoting an empty text gives.
    auto isEmptyValue = [](const QString &value) { return value.isEmpty() || value == QStringLiteral("''"); };
    const QString needValue = QStringLiteral("informe o(s) valor(es).");

    QString text;
    QString value;
    // The handler is called once for each end. The finished text takes its expression and operator
    // from the first call and the upper value from the second.
    if (KEY == u"BETWEEN") {
        QString expr = record->FieldNameSQL, op = QStringLiteral("BETWEEN");
        QString value1 = rangeValue(first, false);
        QString expr2 = expr, op2 = op, value2 = rangeValue(second, true);
        build(expr, op, value1);
        build(expr2, op2, value2);
        if (isEmptyValue(value1) || isEmptyValue(value2)) {
            // Leaves value empty on purpose: the virtual-field check further down then throws and
            // asks the user for the values.
            if (record->FieldVirtual)
                value = QString();
            else
                return skipped(needValue);
        } else {
            // Both ends are filled; one of them is enough to pass the empty-value checks below.
            value = value1;
        }
        text = expr + u' ' + op + u' ' + value1 + QStringLiteral(" AND ") + value2;
    } else if (KEY == u"LAST YEAR" || KEY == u"LAST MONTH" || KEY == u"LAST WEEK" || KEY == u"CURRENT MONTH"
               || KEY == u"NEXT YEAR" || KEY == u"NEXT MONTH" || KEY == u"NEXT WEEK") {
        using namespace QNDateUtils;
        // Each period is found by moving today one unit and widening the result to the whole
        // calendar unit. In March, LAST MONTH runs from the first to the last day of February;
        // CURRENT MONTH moves by 0.
        const QDateTime today(QNClock::today(), QTime(0, 0));
        QDateTime from, to;
        if (KEY == u"LAST YEAR" || KEY == u"NEXT YEAR") {
            const QDateTime moved = AddYears(today, KEY == u"LAST YEAR" ? -1 : 1);
            from = BeginOfYear(moved);
            to = EndOfYear(moved);
        } else if (KEY == u"LAST MONTH" || KEY == u"NEXT MONTH" || KEY == u"CURRENT MONTH") {
            // addMonths falls back to the last day of a shorter month, so 31 March less one month
            // still lands in February and not in March.
            const QDateTime moved = today.addMonths(KEY == u"LAST MONTH" ? -1 : KEY == u"NEXT MONTH" ? 1 : 0);
            from = BeginOfMonth(moved);
            to = EndOfMonth(moved);
        } else {
            const QDateTime moved = AddWeeks(today, KEY == u"LAST WEEK" ? -1 : 1);
            from = BeginOfWeek(moved);
            to = EndOfWeek(moved);
        }
        // Written as two comparisons, not as BETWEEN, so the handler can change each side
        // separately. The upper side asks for the end of the day, for timestamp columns.
        QString expr1 = record->FieldNameSQL, op1 = QStringLiteral(">="), value1 = dateLiteral(from.date(), false);
        QString expr2 = expr1, op2 = QStringLiteral("<="), value2 = dateLiteral(to.date(), true);
        build(expr1, op1, value1);
        build(expr2, op2, value2);
        value = value1;
        text = paren({ expr1, u" "_qs, op1, u" "_qs, value1, u" AND "_qs, expr2, u" "_qs, op2, u" "_qs, value2 });
    } else if (KEY == u"IS NULL" || KEY == u"IS NOT NULL") {
        QString expr = record->FieldNameSQL, op = KEY;
        value = QStringLiteral("0");
        build(expr, op, value);
        text = paren({ expr, u" "_qs, op });
    } else if (KEY == u"IN") {
        QString expr = record->FieldNameSQL, op = QStringLiteral("IN");
        value = listValue(first);
        build(expr, op, value);
        text = paren({ expr, u" "_qs, op, u" ("_qs, value, u")"_qs });
    } else if (KEY == u"BEGINS" || KEY == u"CONTAINS" || KEY == u"ENDS") {
        QString expr = record->FieldNameSQL, op = QStringLiteral("LIKE");
        // The handler sees the bare text with its apostrophes doubled; the wildcards and outer
        // quotes are added afterwards. For Silva, BEGINS gives LIKE 'Silva%', CONTAINS '%Silva%'
        // and ENDS '%Silva'. An empty text is skipped below and does not match everything.
        value = first ? QString(first->Text).replace(apostrophe, QStringLiteral("''")) : QString();
        build(expr, op, value);
        const QString lead = KEY == u"BEGINS" ? QString() : QStringLiteral("%");
        const QString trail = KEY == u"ENDS" ? QString() : QStringLiteral("%");
        text = paren({ expr, u" "_qs, op, u" '"_qs, lead, value, trail, u"'"_qs });
    } else {
        // The remaining keys are SQL operators themselves and are written as they are. Only <=
        // asks for the end of the day, so that it includes the whole date on a timestamp column.
        QString expr = record->FieldNameSQL, op = key;
        value = singleValue(first, KEY == u"<=");
        build(expr, op, value);
        text = paren({ expr, u" "_qs, op, u" "_qs, value });
    }

    // A virtual field has no column to compare; its condition is placed inside the stored
    // subselect. The exception leaves through GetFilter, so callers of that must be ready for it.
    if (record->FieldVirtual) {
        if (isEmptyValue(value))
            throw Exception(QStringLiteral("Informe o(s) valor(es) para o campo ") + record->DisplayLabel
                            + QStringLiteral(" do filtro."));
        static const QRegularExpression marker(QStringLiteral(":TEXT|:text"));
        QString replaced;
        for (const QString &line : record->SubSelect) {
            replaced += QStringLiteral("\r\n");
            qsizetype at = 0;
            // Matches are taken from the original line, so a marker that happens to be in the
            // inserted condition is not replaced again. With (X = 1) the line WHERE :TEXT becomes
            // WHERE (X = 1). A line may hold several markers or none.
            for (auto m = marker.globalMatch(line); m.hasNext();) {
                const auto match = m.next();
                replaced += line.sliced(at, match.capturedStart() - at) + text;
                at = match.capturedEnd();
            }
            // Copies what follows the last marker, or the whole line when there was none.
            replaced += line.sliced(at);
        }
        return replaced;
    }
    if (isEmptyValue(value)) {
        // An empty "=" is a search for blank fields; every other comparison without a value is
        // left out with a warning.
        if (KEY == u"=")
            return u'(' + record->FieldNameSQL + QStringLiteral(" IS NULL)");
        return skipped(needValue);
    }
    return text;
}

// --- Stored forms ---

void TQNFilterModel::FillListConditions(TFilterControl &button)
{
    // Writes each control before its children, because restoreRecord must find the owner already
    // in the tree. Siblings keep their order, which brings the fixed positions back on loading.
    // The value typed into an editor is not recorded.
    for (const auto &owned : button.Components) {
        TFilterControl &c = *owned;
        if (c.Class == TFilterControlClass::MonthButton)
            continue;
        TListCondition r;
        r.ComponentName = c.Name;
        r.ComponentOwnerName = button.Name;
        r.ComponentTop = c.Top;
        r.ComponentLeft = c.Left;
        r.ComponentWidth = c.Width;
        r.ComponentHeight = c.Height;
        r.ComponentClassName = FilterControlClassName(c.Class);
        r.ComponentTag = c.Tag;
        switch (c.Class) {
        case TFilterControlClass::TreeButton:
            r.ComponentCaption = c.Caption;
            break;
        case TFilterControlClass::StaticText: {
            // Connectives and comparisons are kept by key, so captions may change.
            QString caption = c.Caption;
            if (c.Tag == FilterTags::ConnectiveLabel) {
                r.ComponentLabelEventName = QStringLiteral("OperLabelClick");
                // A caption that matches no connective is stored as it is, and restoreRecord then
                // tries it as a caption.
                if (const QString key = GetOperKey(caption); !key.isEmpty())
                    caption = key;
            } else if (c.Tag == FilterTags::FieldLabel) {
                r.ComponentLabelEventName = QStringLiteral("FieldsLabelClick");
            } else if (c.Tag == FilterTags::LogicLabel) {
                r.ComponentLabelEventName = QStringLiteral("LogicLabelClick");
                if (const QString key = GetLogicKey(caption); !key.isEmpty())
                    caption = key;
            }
            r.ComponentCaption = caption;
            r.ComponentLabelColor = c.FontColor;
            break;
        }
        case TFilterControlClass::Label:
            r.ComponentCaption = c.Caption;
            r.ComponentLabelColor = c.FontColor;
            break;
        case TFilterControlClass::CheckBox:
            r.ComponentCaption = c.Caption;
            r.ComponentChecked = c.Checked;
            break;
        case TFilterControlClass::Number:
        case TFilterControlClass::ComboBoxEdit:
        case TFilterControlClass::DateEdit:
        case TFilterControlClass::DBComboBox:
            r.ComponentFieldNameFilter = c.FieldNameFilter;
            if (c.Class == TFilterControlClass::Number || c.Class == TFilterControlClass::ComboBoxEdit)
                r.ComponentDisplayFormat = c.DisplayFormat;
            // Numbers the value editors in the order they are met. GetFilterObjectStr starts the
            // count at 0, so saving the same tree twice gives the same numbers.
            c.TagID = m_idGlobal++;
            r.ComponentTagID = c.TagID;
            if (c.Class != TFilterControlClass::DateEdit)
                AssignSearchPropertiesToListCondition(c.SearchProperties, r);
            break;
        case TFilterControlClass::MonthButton:
            break;
        }
        m_listConditions.append(r);
        if (!c.Components.empty())
            FillListConditions(c);
    }
}

namespace {

// Made on the first call and then shared. The property names are the ones LoadFilterFromStr asks
// for, so both places must change together.
const ComponentClass &filterButtonClass()
{
    using Kind = ComponentValue::Kind;
    static const ComponentClass c(QStringLiteral("TcxButtonFilter"),
                                  { { QStringLiteral("Left"), Kind::Integer },
                                    { QStringLiteral("Top"), Kind::Integer },
                                    { QStringLiteral("Width"), Kind::Integer },
                                    { QStringLiteral("Height"), Kind::Integer },
                                    { QStringLiteral("Caption"), Kind::String, ComponentValue::fromString({}) },
                                    { QStringLiteral("Tag"), Kind::Integer, ComponentValue::fromInteger(0) },
                                    { QStringLiteral("ListConditions"), Kind::Collection, std::nullopt,
                                      &CollectionText::ListConditionClass() } });
    return c;
}

// The four names must match those read in LoadConfigFilterFromStr.
const ComponentClass &configFilterClass()
{
    using Kind = ComponentValue::Kind;
    static const ComponentClass c(QStringLiteral("TConfigFilter"),
                                  { { QStringLiteral("ConfigFieldsFilter"), Kind::Collection },
                                    { QStringLiteral("ConfigFormsSearchSystem"), Kind::Collection },
                                    { QStringLiteral("ConfigFormsSearchData"), Kind::Collection },
                                    { QStringLiteral("ConfigFormsSearchListValues"), Kind::Collection } });
    return c;
}

} // namespace

QString TQNFilterModel::GetFilterObjectStr()
{
    // The list and the counter are members that FillListConditions adds to, so both are reset
    // first; otherwise a second save would repeat the records of the first.
    m_listConditions.clear();
    m_idGlobal = 0;
    FillListConditions(*m_root);
    ComponentNode node;
    node.name = m_root->Name;
    node.className = filterButtonClass().name();
    node.properties = filterButtonClass().store({
        { QStringLiteral("Left"), ComponentValue::fromInteger(m_root->Left) },
        { QStringLiteral("Top"), ComponentValue::fromInteger(m_root->Top) },
        { QStringLiteral("Width"), ComponentValue::fromInteger(m_root->Width) },
        { QStringLiteral("Height"), ComponentValue::fromInteger(m_root->Height) },
        { QStringLiteral("Caption"), ComponentValue::fromString(m_root->Caption) },
        { QStringLiteral("Tag"), ComponentValue::fromInteger(m_root->Tag) },
        { QStringLiteral("ListConditions"), CollectionText::ListConditionsToValue(m_listConditions) },
    });
    return WriteComponentText(node);
}

// Replaces the tree with a stored one. Empty text counts as success and leaves the panel as it is.
// The field list must already be loaded, since combo editors look up their fields in it.
bool TQNFilterModel::LoadFilterFromStr(const QString &value)
{
    if (value.isEmpty())
        return true;
    // Parsed before anything is cleared, so an exception thrown here leaves the current filter in
    // place.
    const ComponentNode node = ReadComponentText(value);
    using namespace CollectionText;
    // The root itself is kept, along with its name; the top-level records must name it as their
    // owner.
    m_root->Components.clear();
    m_listConditions.clear();
    m_root->Left = int(ReadInteger(node.properties, u"Left", m_root->Left));
    m_root->Top = int(ReadInteger(node.properties, u"Top", m_root->Top));
    m_root->Width = int(ReadInteger(node.properties, u"Width", m_root->Width));
    m_root->Height = int(ReadInteger(node.properties, u"Height", m_root->Height));
    m_root->Caption = ReadString(node.properties, u"Caption", m_root->Caption);
    m_listConditions = ListConditionsFromValue(node.properties.find(u"ListConditions"));
    if (RestoreFromListConditions()) {
        // Stored text may hold no connective label, for instance when it has no records at all;
        // the root needs one at position 0.
        if (!m_root->Component(0) || m_root->Component(0)->Tag != FilterTags::ConnectiveLabel)
            addConnectiveLabel(*m_root);
        return true;
    }
    // A failed restore leaves a partly built tree, which is thrown away so that no half filter is
    // applied.
    ClearAll();
    message(TMessageKind::Error, QStringLiteral("Ocorreu um erro carregando o filtro !"));
    return false;
}

// Stores the component text uncompressed; the debug handler is given what the field holds after
// the write.
void TQNFilterModel::SaveFilterToBlobField(Field &field)
{
    field.setAsBytes(ComponentTextBytes(GetFilterObjectStr()));
    if (m_onDebug)
        m_onDebug(QString::fromLatin1(field.asBytes()));
}

bool TQNFilterModel::LoadFilterFromBlobField(const Field &field)
{
    return LoadFilterFromStr(QString::fromLatin1(field.asBytes()));
}

// Replays the records in order and stops at the first one that throws. The exception becomes
// false, and LoadFilterFromStr does the cleaning up and the reporting.
bool TQNFilterModel::RestoreFromListConditions()
{
    try {
        for (const TListCondition &record : std::as_const(m_listConditions))
            restoreRecord(record);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Rebuilds one control and adds it to its owner. A missing owner is an error that ends the whole
// load, while an unknown class is passed over; records naming the skipped control as owner then
// fail.
void TQNFilterModel::restoreRecord(const TListCondition &r)
{
    TFilterControl *owner = FindTreeComponent(r.ComponentOwnerName);
    if (!owner)
        throw Exception(QStringLiteral("owner %1 not found").arg(r.ComponentOwnerName));
    TFilterControlClass cls;
    if (!FilterControlClassFromName(r.ComponentClassName, cls))
        return;
    auto c = std::make_unique<TFilterControl>();
    c->Class = cls;
    c->Name = r.ComponentName;
    c->Tag = r.ComponentTag;
    c->Top = r.ComponentTop;
    c->Left = r.ComponentLeft;
    c->Width = r.ComponentWidth;
    c->Height = r.ComponentHeight;
    // Values are not part of the stored filter; the host gives them back by control name, which is
    // why names are restored exactly.
    const QString remembered = m_onReadEditorText ? m_onReadEditorText(r.ComponentName) : QString();
    // Combo editors need their field's settings, so a field that has left the list makes the load
    // fail. Number and date editors do not ask for this.
    auto needField = [&]() {
        const TFieldFilter *record = FindFieldFilterByName(r.ComponentFieldNameFilter);
        if (!record)
            throw Exception(QStringLiteral("field %1 not found").arg(r.ComponentFieldNameFilter));
        return record;
    };
    auto asEditor = [&]() {
        c->FieldNameFilter = r.ComponentFieldNameFilter;
        c->TagID = r.ComponentTagID;
        c->Text = remembered;
        AssignListConditionToSearchProperties(r, c->SearchProperties);
    };
    switch (cls) {
    case TFilterControlClass::TreeButton:
    case TFilterControlClass::Label:
        c->Caption = r.ComponentCaption;
        c->FontColor = r.ComponentLabelColor;
        break;
    case TFilterControlClass::StaticText:
        c->FontColor = r.ComponentLabelColor;
        c->Caption = r.ComponentCaption;
        // The event name decides the role of a label and overrides the stored tag. Keys are turned
        // back into the captions this panel uses now.
        if (r.ComponentLabelEventName == u"OperLabelClick") {
            c->Tag = FilterTags::ConnectiveLabel;
            // A key, a caption of this panel, or else the first connective.
            if (const int i = m_operList.GetIndexOfName(r.ComponentCaption); i >= 0)
                c->Caption = m_operList.GetValueFromIndex(i);
            else if (GetOperKey(r.ComponentCaption).isEmpty())
                c->Caption = m_operList.GetValueFromIndex(0);
        } else if (r.ComponentLabelEventName == u"FieldsLabelClick") {
            c->Tag = FilterTags::FieldLabel;
        } else if (r.ComponentLabelEventName == u"LogicLabelClick") {
            c->Tag = FilterTags::LogicLabel;
            // A text that is not a key is kept as the caption; if it matches no comparison either,
            // BuildConditionSQL skips the row with a warning.
            if (const int i = m_logicList.GetIndexOfName(r.ComponentCaption); i >= 0)
                c->Caption = m_logicList.GetValueFromIndex(i);
        }
        break;
    case TFilterControlClass::CheckBox:
        c->Caption = r.ComponentCaption;
        c->Checked = r.ComponentChecked;
        break;
    case TFilterControlClass::Number:
        asEditor();
        c->DisplayFormat = r.ComponentDisplayFormat;
        break;
    case TFilterControlClass::ComboBoxEdit: {
        const TFieldFilter *record = needField();
        asEditor();
        c->DisplayFormat = r.ComponentDisplayFormat;
        const TFieldFilterEditorType kind = c->SearchProperties.FieldTypeEditor;
        // The same rule as in buildValueEditors; the width is worked out again and not taken from
        // the stored record.
        c->ButtonWidth = kind >= tfeFormSearchSystem && kind <= tfeFormSearchListValuesSelect ? 18 : 0;
        c->DirectInput = record->FieldEditType == tftEditField;
        break;
    }
    case TFilterControlClass::DateEdit: {
        c->TagID = r.ComponentTagID;
        c->FieldNameFilter = r.ComponentFieldNameFilter;
        const QDate date = QDate::fromString(remembered.trimmed(), m_dateFormat);
        // A date that is missing or does not follow m_dateFormat becomes today. Text is then
        // written from Date, so the two agree.
        c->Date = date.isValid() ? date : QNClock::today();
        c->Text = c->Date.toString(m_dateFormat);
        // The month buttons were left out when saving and are made again here, for the second date
        // of a range only.
        if (c->Tag == FilterTags::SecondDate)
            for (int tag : { FilterTags::PreviousMonth, FilterTags::CurrentMonth, FilterTags::NextMonth })
                c->Add(newControl(TFilterControlClass::MonthButton, *c, tag));
        break;
    }
    case TFilterControlClass::DBComboBox: {
        const TFieldFilter *record = needField();
        asEditor();
        c->FieldNameFilter = record->FieldName;
        c->DirectInput = record->FieldEditType != tftSelectField;
        break;
    }
    case TFilterControlClass::MonthButton:
        return;
    }
    // Added only when complete, at the end of the owner, so the stored order gives each part its
    // old position.
    owner->Add(std::move(c));
}

// Stores the panel's setup, its fields and three kinds of searches, and not the conditions in the
// tree.
QString TQNFilterModel::GetConfigFilterObjectStr() const
{
    ComponentNode node;
    node.className = configFilterClass().name();
    node.properties = configFilterClass().store({
        { QStringLiteral("ConfigFieldsFilter"), CollectionText::FieldsToValue(m_fieldsFilter) },
        { QStringLiteral("ConfigFormsSearchSystem"), CollectionText::FormsSearchSystemToValue(m_formsSearchSystem) },
        { QStringLiteral("ConfigFormsSearchData"), CollectionText::FormsSearchDataToValue(m_formsSearchData) },
        { QStringLiteral("ConfigFormsSearchListValues"),
          CollectionText::FormsSearchListValuesToValue(m_formsSearchListValues) },
    });
    return WriteComponentText(node);
}

// Replaces all four lists at once; empty text changes nothing.
void TQNFilterModel::LoadConfigFilterFromStr(const QString &value)
{
    if (value.isEmpty())
        return;
    const ComponentNode node = ReadComponentText(value);
    using namespace CollectionText;
    m_fieldsFilter = FieldsFromValue(node.properties.find(u"ConfigFieldsFilter"));
    m_formsSearchSystem = FormsSearchSystemFromValue(node.properties.find(u"ConfigFormsSearchSystem"));
    m_formsSearchData = FormsSearchDataFromValue(node.properties.find(u"ConfigFormsSearchData"));
    m_formsSearchListValues = FormsSearchListValuesFromValue(node.properties.find(u"ConfigFormsSearchListValues"));
    // Existing rows refer to fields by label and may no longer match the new list, so the tree is
    // emptied. A stored filter must be loaded after this call, not before.
    ClearAll();
}

QByteArray ComponentTextBytes(const QString &text)
{
    // Component text writes every character outside printable ASCII as #nnn.
    return text.toLatin1();
}

namespace QNFilterStoredText {

QString ToColumn(const QString &componentText)
{
    // CompressText changes its argument in place, so it works on a copy.
    QString text = componentText;
    QNZLib::CompressText(text, QNZLib::CompressionLevel::Default);
    return text;
}

QString FromColumn(const QString &columnText)
{
    // Text containing the word object is taken as uncompressed component text and returned
    // unchanged, so columns holding either form can be read. Anything else that is not empty goes
    // to the decompressor.
    if (columnText.isEmpty() || columnText.contains(QStringLiteral("object")))
        return columnText;
    QString text = columnText;
    QNZLib::DecompressText(text);
    return text;
}

} // namespace QNFilterStoredText
