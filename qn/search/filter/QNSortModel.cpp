#include "qn/search/filter/QNSortModel.h"

#include "qn/search/filter/QNFilterModel.h"

#include "platform/data/Field.h"

namespace {

const QString ascending = QStringLiteral("Ascending");
const QString descending = QStringLiteral("Descending");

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

ComponentValue reference(const QString &name)
{
    return ComponentValue::fromIdentifier(name.isEmpty() ? QStringLiteral("nil") : name);
}

} // namespace

QString TQNSortModel::GetSort() const
{
    QStringList parts;
    for (const TSortEntry &e : Entries)
        if (e.Checked)
            parts.append(e.Sort.FieldSortName
                         + (e.Sort.FieldSortOrder == descending ? QStringLiteral(" DESC") : QString()));
    return parts.join(u',');
}

void TQNSortModel::selectFilter()
{
    if (OnSelectFilter)
        OnSelectFilter();
}

void TQNSortModel::SelectField(const QString &fieldName)
{
    for (TSortEntry &e : Entries) {
        if (e.Sort.FieldName.toUpper() != fieldName.toUpper()) {
            e.Checked = false;
        } else if (e.Checked) {
            e.Sort.FieldSortOrder = e.Sort.FieldSortOrder == ascending ? descending : ascending;
        } else {
            e.Checked = true;
        }
    }
    selectFilter();
}

bool TQNSortModel::isSelectedField(const QString &fieldName) const
{
    const auto it = std::find_if(Entries.begin(), Entries.end(),
                                 [&](const TSortEntry &e) { return e.Sort.FieldName == fieldName; });
    return it != Entries.end() && it->Checked;
}

const TFieldSort *TQNSortModel::getFieldSort(const QString &fieldName) const
{
    for (const TSortEntry &e : Entries)
        if (e.Sort.FieldName == fieldName)
            return &e.Sort;
    return nullptr;
}

void TQNSortModel::SelectAll()
{
    for (TSortEntry &e : Entries)
        e.Checked = true;
}

void TQNSortModel::UnSelectAll()
{
    for (TSortEntry &e : Entries)
        e.Checked = false;
}

void TQNSortModel::LoadFieldsListBox()
{
    Entries.clear();
    const bool dataSetMode = dataSet != nullptr;
    const TFieldsSort *source = dataSetMode ? &FieldsSort : FilterPanel ? &FilterPanel->fieldsFilter() : nullptr;
    if (!source)
        return;
    auto captioned = [this](const QString &caption) {
        return std::any_of(Entries.begin(), Entries.end(), [&](const TSortEntry &e) { return e.Caption == caption; });
    };
    auto captionOf = [dataSetMode](const TFieldFilter &f) {
        return dataSetMode ? QString(f.DisplayLabel).remove(u'~') : f.DisplayLabel;
    };
    for (const QString &line : std::as_const(ItemsSort)) {
        const qsizetype semi = line.indexOf(u';');
        if (semi < 0)
            continue;
        const QString name = line.left(semi);
        const auto record
            = std::find_if(source->begin(), source->end(), [&](const TFieldFilter &f) { return f.FieldName == name; });
        if (record == source->end())
            continue;
        const QString rest = line.sliced(semi + 1);
        const qsizetype next = rest.indexOf(u';');
        const QString checked = next < 0 ? rest : rest.left(next);
        QString order = next < 0 ? ascending : rest.sliced(next + 1);
        if (dataSetMode)
            order.remove(u'~');
        if (captioned(captionOf(*record)))
            continue;
        Entries.append({ captionOf(*record), { record->FieldName, record->FieldNameSQL, order }, checked == u"True" });
    }
    for (const TFieldFilter &f : *source) {
        if (!dataSetMode && !f.ViewInSort)
            continue;
        if (captioned(captionOf(f)))
            continue;
        Entries.append({ captionOf(f), { f.FieldName, f.FieldNameSQL, ascending }, false });
    }
}

void TQNSortModel::StoreItemsSort()
{
    ItemsSort.clear();
    for (const TSortEntry &e : std::as_const(Entries))
        ItemsSort.append(e.Sort.FieldName + u';' + (e.Checked ? QStringLiteral("True") : QStringLiteral("False")) + u';'
                         + e.Sort.FieldSortOrder);
}

int TQNSortModel::MoveUp(int index)
{
    int result = index;
    if (index > 0 && index < Entries.size()) {
        Entries.move(index, index - 1);
        result = index - 1;
    }
    selectFilter();
    return result;
}

int TQNSortModel::MoveDown(int index)
{
    if (index < 0 || index >= Entries.size() - 1)
        return index;
    Entries.move(index, index + 1);
    return index + 1;
}

void TQNSortModel::ToggleOrder(int index)
{
    if (index >= 0 && index < Entries.size()) {
        QString &order = Entries[index].Sort.FieldSortOrder;
        order = order == ascending ? descending : ascending;
    }
    selectFilter();
}

void TQNSortModel::SetChecked(int index, bool checked)
{
    if (index >= 0 && index < Entries.size())
        Entries[index].Checked = checked;
    selectFilter();
}

QString TQNSortModel::GetSortObjectStr(const QString &name)
{
    StoreItemsSort();
    ComponentNode node;
    node.name = name;
    node.className = sortPanelClass().name();
    node.properties = sortPanelClass().store({
        { QStringLiteral("DataSet"), reference(DataSetName) },
        { QStringLiteral("FilterPanel"), reference(FilterPanelName) },
        { QStringLiteral("FieldsSort"), CollectionText::FieldsToValue(FieldsSort) },
        { QStringLiteral("ColorItemHighlight"), CollectionText::ColorToValue(ColorItemHighlight) },
        { QStringLiteral("ColorItemHighlightText"), CollectionText::ColorToValue(ColorItemHighlightText) },
        { QStringLiteral("ItemsSort.Strings"), ComponentValue::fromStringList(ItemsSort) },
        { QStringLiteral("CaptionPanel"), ComponentValue::fromString(CaptionPanel) },
        { QStringLiteral("CaptionFont.Color"), CollectionText::ColorToValue(CaptionFont.Color) },
        { QStringLiteral("CaptionFont.Height"), ComponentValue::fromInteger(CaptionFont.Height) },
        { QStringLiteral("CaptionFont.Name"), ComponentValue::fromString(CaptionFont.Name) },
        { QStringLiteral("CaptionFont.Style"), ComponentValue::fromSet(CaptionFont.Style) },
    });
    return WriteComponentText(node);
}

void TQNSortModel::LoadSortFromStr(const QString &value)
{
    if (OnDebug)
        OnDebug(value);
    if (value.isEmpty())
        return;
    struct Rebuild
    {
        TQNSortModel *model;
        ~Rebuild() { model->LoadFieldsListBox(); }
    } rebuild{ this };
    using namespace CollectionText;
    const ComponentNode node = ReadComponentText(value);
    const ComponentProperties &p = node.properties;
    if (const ComponentValue *fields = p.find(u"FieldsSort"))
        FieldsSort = FieldsFromValue(fields);
    ColorItemHighlight = ColorFromValue(p.find(u"ColorItemHighlight"), ColorItemHighlight);
    ColorItemHighlightText = ColorFromValue(p.find(u"ColorItemHighlightText"), ColorItemHighlightText);
    ItemsSort = ReadLines(p, u"ItemsSort.Strings");
    CaptionPanel = ReadString(p, u"CaptionPanel", QStringLiteral("Ordenação"));
    const TSortCaptionFont font;
    CaptionFont.Color = ColorFromValue(p.find(u"CaptionFont.Color"), font.Color);
    CaptionFont.Height = int(ReadInteger(p, u"CaptionFont.Height", font.Height));
    CaptionFont.Name = ReadString(p, u"CaptionFont.Name", font.Name);
    CaptionFont.Style = ReadLines(p, u"CaptionFont.Style");
}

void TQNSortModel::SaveSortToBlobField(Field &field, const QString &name)
{
    field.setAsBytes(ComponentTextBytes(GetSortObjectStr(name)));
    if (OnDebug)
        OnDebug(QString::fromLatin1(field.asBytes()));
}

void TQNSortModel::LoadSortFromBlobField(const Field &field)
{
    LoadSortFromStr(QString::fromLatin1(field.asBytes()));
}
