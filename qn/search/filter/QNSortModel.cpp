/*
 * Keeps the sort panel's checked list, builds the ORDER BY text from it and converts the whole
 * panel to and from component text. The live state is m_entries, while m_itemsSort is its stored
 * form, one line per field. LoadFieldsListBox rebuilds the entries from those lines and the
 * offered fields, and StoreItemsSort writes them back, so a change made to the entries since the
 * last store is lost on a rebuild. Saving therefore stores first, and loading ends with a rebuild.
 * Several user actions report through the OnSelectFilter handler.
 */
#include "qn/search/filter/QNSortModel.h"

#include "qn/search/filter/QNFilterModel.h"

#include "platform/data/Field.h"

namespace {

// These words are stored in the saved text and compared exactly, case included. A direction that
// is neither of them sorts ascending in GetSort and becomes "Ascending" when toggled.
const QString ascending = QStringLiteral("Ascending");
const QString descending = QStringLiteral("Descending");

// The property table of the stored form: name, kind and default of each property. FieldsSort has
// no default and instead brings the class of its items. The table is built at the first call and
// then kept.
const ComponentClass &sortPanelClass()
{
    using Kind = ComponentValue::Kind;
    static const ComponentClass c(
        QStringLiteral("TQNDBSortPanel"),
        { { QStringLiteral("DataSet"), Kind::Identifier, ComponentValue::fromIdentifier(QStringLiteral("nil")) },
          { QStringLiteral("FilterPanel"), Kind::Identifier, ComponentValue::fromIdentifier(QStringLiteral("nil")) },
          { QStringLiteral("FieldsSort"), Kind::Collection, std::nullopt, &CollectionText::FieldFilterClass() },
          { QStringLiteral("ColorItemHighlight"), Kind::Identifier, ComponentValue::fromInteger(16704980) },
          { QStringLiteral("ColorItemHighlightText"), Kind::Identifier,
            CollectionText::ColorToValue(FilterColors::clNavy) },
          { QStringLiteral("ItemsSort.Strings"), Kind::StringList, ComponentValue::fromStringList({}) },
          { QStringLiteral("CaptionPanel"), Kind::String, ComponentValue::fromString(QStringLiteral("Ordenação")) },
          { QStringLiteral("CaptionFont.Charset"), Kind::Identifier,
            ComponentValue::fromIdentifier(QStringLiteral("DEFAULT_CHARSET")) },
          { QStringLiteral("CaptionFont.Color"), Kind::Identifier,
            CollectionText::ColorToValue(TSortCaptionFont().Color) },
          { QStringLiteral("CaptionFont.Height"), Kind::Integer,
            ComponentValue::fromInteger(TSortCaptionFont().Height) },
          { QStringLiteral("CaptionFont.Name"), Kind::String, ComponentValue::fromString(TSortCaptionFont().Name) },
          { QStringLiteral("CaptionFont.Style"), Kind::Set, ComponentValue::fromSet({}) } });
    return c;
}

// An unnamed binding is written as "nil", the stored form's word for no component.
ComponentValue reference(const QString &name)
{
    return ComponentValue::fromIdentifier(name.isEmpty() ? QStringLiteral("nil") : name);
}

} // namespace

// Takes the SQL name, not the field name: NAME checked ascending and DAY checked descending give
// "NAME,DAY DESC". With nothing checked the result is empty.
QString TQNSortModel::GetSort() const
{
    QStringList parts;
    for (const TSortEntry &e : m_entries)
        if (e.Checked)
            parts.append(e.Sort.FieldSortName
                         + (e.Sort.FieldSortOrder == descending ? QStringLiteral(" DESC") : QString()));
    return parts.join(u',');
}

void TQNSortModel::selectFilter()
{
    if (m_onSelectFilter)
        m_onSelectFilter();
}

// With A checked and B not, selecting "b" unchecks A and checks B; selecting it again turns B's
// direction round. An unknown name unchecks every entry, and the handler still runs.
void TQNSortModel::SelectField(const QString &fieldName)
{
    for (TSortEntry &e : m_entries) {
        if (e.Sort.FieldName.toUpper() != fieldName.toUpper()) {
            e.Checked = false;
        } else if (e.Checked) {
            e.Sort.FieldSortOrder = e.Sort.FieldSortOrder == ascending ? descending : ascending;
        } else {
            // The direction stays as it was when the entry was last checked.
            e.Checked = true;
        }
    }
    selectFilter();
}

// Unlike SelectField, this compares the name with its case; an unknown name counts as not
// selected.
bool TQNSortModel::isSelectedField(const QString &fieldName) const
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const TSortEntry &e) { return e.Sort.FieldName == fieldName; });
    return it != m_entries.end() && it->Checked;
}

// The pointer leads into m_entries, so it must not be kept across a rebuild or a move of the
// entries. An unknown name gives null.
const TFieldSort *TQNSortModel::getFieldSort(const QString &fieldName) const
{
    for (const TSortEntry &e : m_entries)
        if (e.Sort.FieldName == fieldName)
            return &e.Sort;
    return nullptr;
}

// Does not raise OnSelectFilter, and neither does UnSelectAll, so a caller that needs the new sort
// applied has to see to it.
void TQNSortModel::SelectAll()
{
    for (TSortEntry &e : m_entries)
        e.Checked = true;
}

void TQNSortModel::UnSelectAll()
{
    for (TSortEntry &e : m_entries)
        e.Checked = false;
}

void TQNSortModel::LoadFieldsListBox()
{
    // Cleared before the source is looked up, so a model with neither data set nor filter panel
    // ends with an empty list.
    m_entries.clear();
    const bool dataSetMode = m_dataSet != nullptr;
    // A data set takes precedence: the model's own fields are used even when a filter panel is
    // bound as well.
    const TFieldsSort *source = dataSetMode ? &m_fieldsSort : m_filterPanel ? &m_filterPanel->fieldsFilter() : nullptr;
    if (!source)
        return;
    // The caption is the key against duplicates: the first entry with a caption wins. This also
    // keeps the second loop from adding again what the stored lines have already brought in.
    auto captioned = [this](const QString &caption) {
        return std::any_of(m_entries.begin(), m_entries.end(),
                           [&](const TSortEntry &e) { return e.Caption == caption; });
    };
    // Labels from a data set lose their "~" marks, and duplicates are compared on the result.
    auto captionOf = [dataSetMode](const TFieldFilter &f) {
        return dataSetMode ? QString(f.DisplayLabel).remove(u'~') : f.DisplayLabel;
    };
    for (const QString &line : std::as_const(m_itemsSort)) {
        const qsizetype semi = line.indexOf(u';');
        if (semi < 0)
            continue;
        const QString name = line.left(semi);
        const auto record
            = std::find_if(source->begin(), source->end(), [&](const TFieldFilter &f) { return f.FieldName == name; });
        // A stored line whose field is no longer offered is dropped.
        if (record == source->end())
            continue;
        const QString rest = line.sliced(semi + 1);
        const qsizetype next = rest.indexOf(u';');
        const QString checked = next < 0 ? rest : rest.left(next);
        // "NAME;True;Descending" splits into name "NAME", checked "True" and order "Descending".
        // With "NAME;True" there is no second ";" and the order is ascending.
        QString order = next < 0 ? ascending : rest.sliced(next + 1);
        if (dataSetMode)
            order.remove(u'~');
        if (captioned(captionOf(*record)))
            continue;
        // Only the exact word "True" checks the entry.
        m_entries.append(
            { captionOf(*record), { record->FieldName, record->FieldNameSQL, order }, checked == u"True" });
    }
    for (const TFieldFilter &f : *source) {
        if (!dataSetMode && !f.ViewInSort)
            continue;
        if (captioned(captionOf(f)))
            continue;
        m_entries.append({ captionOf(f), { f.FieldName, f.FieldNameSQL, ascending }, false });
    }
}

// Writes the lines LoadFieldsListBox reads, in list order, since that order is the sort priority.
// The format relies on field names without ";".
void TQNSortModel::StoreItemsSort()
{
    m_itemsSort.clear();
    for (const TSortEntry &e : std::as_const(m_entries))
        m_itemsSort.append(e.Sort.FieldName + u';' + (e.Checked ? QStringLiteral("True") : QStringLiteral("False"))
                           + u';' + e.Sort.FieldSortOrder);
}

// Entry 2 moves to 1 and 1 is returned. The first entry or an index outside the list stays put and
// comes back unchanged, but the handler runs in either case.
int TQNSortModel::MoveUp(int index)
{
    int result = index;
    if (index > 0 && index < m_entries.size()) {
        m_entries.move(index, index - 1);
        result = index - 1;
    }
    selectFilter();
    return result;
}

int TQNSortModel::MoveDown(int index)
{
    // The last entry cannot move down. In an empty list the limit is -1, so index 0 is turned away
    // too.
    if (index < 0 || index >= m_entries.size() - 1)
        return index;
    m_entries.move(index, index + 1);
    return index + 1;
}

void TQNSortModel::ToggleOrder(int index)
{
    // An index outside the list changes nothing, yet the handler is still called.
    if (index >= 0 && index < m_entries.size()) {
        QString &order = m_entries[index].Sort.FieldSortOrder;
        order = order == ascending ? descending : ascending;
    }
    selectFilter();
}

void TQNSortModel::SetChecked(int index, bool checked)
{
    if (index >= 0 && index < m_entries.size())
        m_entries[index].Checked = checked;
    selectFilter();
}

QString TQNSortModel::GetSortObjectStr(const QString &name)
{
    // Brings m_itemsSort up to date first, or the text would hold the order and checks of the last
    // store. This is why the method is not const.
    StoreItemsSort();
    ComponentNode node;
    node.name = name;
    node.className = sortPanelClass().name();
    node.properties = sortPanelClass().store({
        { QStringLiteral("DataSet"), reference(m_dataSetName) },
        { QStringLiteral("FilterPanel"), reference(m_filterPanelName) },
        { QStringLiteral("FieldsSort"), CollectionText::FieldsToValue(m_fieldsSort) },
        { QStringLiteral("ColorItemHighlight"), CollectionText::ColorToValue(m_colorItemHighlight) },
        { QStringLiteral("ColorItemHighlightText"), CollectionText::ColorToValue(m_colorItemHighlightText) },
        { QStringLiteral("ItemsSort.Strings"), ComponentValue::fromStringList(m_itemsSort) },
        { QStringLiteral("CaptionPanel"), ComponentValue::fromString(m_captionPanel) },
        { QStringLiteral("CaptionFont.Color"), CollectionText::ColorToValue(m_captionFont.Color) },
        { QStringLiteral("CaptionFont.Height"), ComponentValue::fromInteger(m_captionFont.Height) },
        { QStringLiteral("CaptionFont.Name"), ComponentValue::fromString(m_captionFont.Name) },
        { QStringLiteral("CaptionFont.Style"), ComponentValue::fromSet(m_captionFont.Style) },
    });
    return WriteComponentText(node);
}

void TQNSortModel::LoadSortFromStr(const QString &value)
{
    // Called before the check for an empty text, so the handler sees that one as well.
    if (m_onDebug)
        m_onDebug(value);
    if (value.isEmpty())
        return;
    // The destructor rebuilds the list on leaving the method, after the new lines and fields are
    // in place. If ReadComponentText throws, it still runs and works from the lines and fields
    // held before.
    struct Rebuild
    {
        TQNSortModel *model;
        ~Rebuild() { model->LoadFieldsListBox(); }
    } rebuild{ this };
    using namespace CollectionText;
    const ComponentNode node = ReadComponentText(value);
    const ComponentProperties &p = node.properties;
    // A text without this property leaves the current fields in place.
    if (const ComponentValue *fields = p.find(u"FieldsSort"))
        m_fieldsSort = FieldsFromValue(fields);
    // A missing highlight colour keeps its current value, whereas a missing caption or caption
    // font colour, height or name returns to its default.
    m_colorItemHighlight = ColorFromValue(p.find(u"ColorItemHighlight"), m_colorItemHighlight);
    m_colorItemHighlightText = ColorFromValue(p.find(u"ColorItemHighlightText"), m_colorItemHighlightText);
    m_itemsSort = ReadLines(p, u"ItemsSort.Strings");
    m_captionPanel = ReadString(p, u"CaptionPanel", QStringLiteral("Ordenação"));
    const TSortCaptionFont font;
    m_captionFont.Color = ColorFromValue(p.find(u"CaptionFont.Color"), font.Color);
    m_captionFont.Height = int(ReadInteger(p, u"CaptionFont.Height", font.Height));
    m_captionFont.Name = ReadString(p, u"CaptionFont.Name", font.Name);
    m_captionFont.Style = ReadLines(p, u"CaptionFont.Style");
}

void TQNSortModel::SaveSortToBlobField(Field &field, const QString &name)
{
    field.setAsBytes(ComponentTextBytes(GetSortObjectStr(name)));
    // Logs what the field now holds, not the string that was passed in.
    if (m_onDebug)
        m_onDebug(QString::fromLatin1(field.asBytes()));
}

void TQNSortModel::LoadSortFromBlobField(const Field &field)
{
    // Empty bytes give an empty text, for which LoadSortFromStr leaves the model unchanged.
    LoadSortFromStr(QString::fromLatin1(field.asBytes()));
}
