#include "qn/search/runtime/QNSearchViewRules.h"

#include "platform/data/DataSet.h"
#include "qn/controls/edits/QNSearchHooks.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace SearchViewRules {

QString FormName(const TQNSearchDialog &search)
{
    if (!search.stringID().isEmpty())
        return u"FQNSearchDialogExView_"_s + search.stringID();
    return u"FQNSearchDialogExView_"_s + QStringLiteral("%1").arg(search.idSearchSQL(), 5, 10, QLatin1Char('0'));
}

bool HasSelectedColumn(const TFieldsSearchSQL &fields)
{
    return std::any_of(fields.begin(), fields.end(),
                       [](const TFieldSearchSQL &f) { return f.FieldSearchName.toUpper() == u"SELECTED"; });
}

QString SelectSQL(const QString &base, const QString &filter, const QString &order)
{
    const bool filtered = filter != u"()";
    if (!filtered && order.isEmpty())
        return base;
    QString inner = base.trimmed();
    while (inner.endsWith(u';'))
        inner = inner.chopped(1).trimmed();
    QString text = u"SELECT * FROM (\r\n"_s + inner + u"\r\n) SEARCH_VIEW"_s;
    if (filtered)
        text += u" WHERE "_s + filter + u" \r"_s;
    if (!order.isEmpty())
        text += u" ORDER BY "_s + order;
    return text;
}

QString ResultText(DataSet &dataSet, QList<int> tickedRows, const QString &fieldSelect,
                   TFieldFilterEditorEditListFormat listFormat, bool &fieldMissing)
{
    fieldMissing = false;
    if (fieldSelect.isEmpty())
        return {};
    const Field *field = dataSet.findField(fieldSelect);
    if (!field) {
        fieldMissing = true;
        return {};
    }
    const bool text = listFormat == tffAlfaNumericList;
    const auto item = [&](const Field &f) {
        QString value = f.text();
        if (text)
            return u'\'' + value.replace(u'\'', u"''"_s) + u'\'';
        return value.replace(u',', u'.');
    };
    if (tickedRows.isEmpty())
        return item(*field);
    std::sort(tickedRows.begin(), tickedRows.end());
    QStringList values;
    for (int row : tickedRows) {
        DataSet::RowScope scope(dataSet, row);
        values << item(*field);
    }
    return values.join(u',');
}

namespace {

std::optional<FieldType> resultFieldType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftWideString:
        return FieldType::String;
    case ftSmallint:
    case ftInteger:
        return FieldType::Integer;
    case ftLargeint:
        return FieldType::LargeInt;
    case ftBoolean:
        return FieldType::Boolean;
    case ftFloat:
        return FieldType::Float;
    case ftDateTime:
        return FieldType::DateTime;
    case ftBlob:
    case ftOraBlob:
        return FieldType::Blob;
    case ftMemo:
    case ftOraClob:
        return FieldType::Memo;
    default:
        return std::nullopt;
    }
}

} // namespace

void CreateResultFields(DataSet &dataSet, const TFieldsSearchSQL &fields)
{
    for (const TFieldSearchSQL &definition : fields) {
        if (definition.FieldSearchName.toUpper() == u"SELECTED") {
            Field *existing = dataSet.findField(u"SELECTED");
            Field &field
                = existing ? *existing : dataSet.addCalculatedField(FieldDef{ u"SELECTED"_s, FieldType::Boolean });
            field.setObjectName(dataSet.objectName() + u"SELECTED"_s);
            field.setDisplayLabel(u" "_s);
            field.setDisplayWidth(2);
            continue;
        }
        const std::optional<FieldType> type = resultFieldType(definition.FieldSearchType);
        if (!type)
            continue;
        FieldDef def{ definition.FieldSearchName, *type };
        if (*type == FieldType::String)
            def.size = definition.FieldSearchSize;
        // A field kept from an earlier run is set again, not added twice.
        Field *existing = dataSet.findField(definition.FieldSearchName);
        Field &field = existing ? *existing : dataSet.addField(def);
        field.setObjectName(dataSet.objectName() + definition.FieldSearchName);
        field.setDisplayLabel(u" "_s);
        field.setRequired(false);
        field.setVisible(definition.FieldSearchVisibleGrid);
        if (definition.FieldSearchSizeInGrid > 0)
            field.setDisplayWidth(definition.FieldSearchSizeInGrid);
    }
}

void ApplyCaptionsAndMasks(DataSet &dataSet, const TFieldsSearchSQL &fields, bool exactNames)
{
    for (Field *field : dataSet.fields()) {
        const TFieldSearchSQL *definition = nullptr;
        for (const TFieldSearchSQL &candidate : fields) {
            if (candidate.FieldSearchName.compare(field->fieldName(),
                                                  exactNames ? Qt::CaseSensitive : Qt::CaseInsensitive)
                == 0) {
                definition = &candidate;
                break;
            }
        }
        if (!definition)
            continue;
        field->setDisplayLabel(definition->FieldSearchCaption);
        if (definition->FieldSearchMask.isEmpty())
            continue;
        switch (field->dataType()) {
        case FieldType::String:
        case FieldType::FixedChar:
            field->setEditMask(definition->FieldSearchMask);
            break;
        case FieldType::Float:
        case FieldType::Numeric:
        case FieldType::Integer:
            field->setDisplayFormat(definition->FieldSearchMask);
            break;
        case FieldType::LargeInt:
            if (!exactNames)
                field->setDisplayFormat(definition->FieldSearchMask);
            break;
        default:
            break;
        }
    }
}

} // namespace SearchViewRules
