/*
 * Holds the rules by which the search's view form queries and presents its data. The base query
 * becomes a subselect, with the filter and order applied outside it, where only its result columns
 * can be named; this is why filter fields are first translated to those columns. On the dataset
 * side, CreateResultFields must run before ApplyCaptionsAndMasks, because it blanks the labels
 * that the latter fills in. The remaining rules give the form's name, the text of the chosen
 * records and the sort mark of a header.
 */
#include "qn/search/runtime/QNSearchViewRules.h"

#include "platform/data/DataSet.h"
#include "platform/data/SqlIdentifier.h"
#include "qn/controls/edits/QNSearchHooks.h"
#include "qn/search/filter/QNSortModel.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace SearchViewRules {

QString FormName(const TQNSearchDialog &search)
{
    if (!search.stringID().isEmpty())
        return u"FQNSearchDialogExView_"_s + search.stringID();
    // Without a string ID the number is padded to five digits: 42 gives
    // "FQNSearchDialogExView_00042".
    return u"FQNSearchDialogExView_"_s + QStringLiteral("%1").arg(search.idSearchSQL(), 5, 10, QLatin1Char('0'));
}

bool HasSelectedColumn(const TFieldsSearchSQL &fields)
{
    return std::any_of(fields.begin(), fields.end(),
                       [](const TFieldSearchSQL &f) { return f.FieldSearchName.toUpper() == u"SELECTED"; });
}

QString SelectSQL(const QString &base, const QString &filter, const QString &order)
{
    // An empty filter arrives as "()", not as empty text; put after WHERE it would be invalid SQL.
    const bool filtered = filter != u"()";
    if (!filtered && order.isEmpty())
        return base;
    QString inner = base.trimmed();
    // A semicolon inside the parentheses would end the statement early, so trailing ones go, also
    // when blanks stand between them. The unwrapped base above is returned as it is.
    while (inner.endsWith(u';'))
        inner = inner.chopped(1).trimmed();
    // The line break before ")" matters: if the base ends in a "--" comment, the parenthesis would
    // otherwise become part of it.
    QString text = u"SELECT * FROM (\r\n"_s + inner + u"\r\n) SEARCH_VIEW"_s;
    if (filtered)
        text += u" WHERE "_s + filter + u" \r"_s;
    if (!order.isEmpty())
        text += u" ORDER BY "_s + order;
    return text;
}

// tickedRows is taken by value because it is sorted here. An empty fieldSelect gives empty text
// with fieldMissing false; only a name the dataset does not know sets the flag.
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
    // As a text list, O'Neil becomes 'O''Neil'. Otherwise "1,5" becomes "1.5", so that the commas
    // left in the result are only those between values.
    const auto item = [&](const Field &f) {
        QString value = f.text();
        if (text)
            return u'\'' + value.replace(u'\'', u"''"_s) + u'\'';
        return value.replace(u',', u'.');
    };
    // With nothing ticked, the current record answers alone.
    if (tickedRows.isEmpty())
        return item(*field);
    // Values follow the rows, not the order of ticking: rows 3 and 1 ticked, holding 7 and 5, give
    // "5,7".
    std::sort(tickedRows.begin(), tickedRows.end());
    QStringList values;
    for (int row : tickedRows) {
        // The same field object is read for each row, so its text must be taken while the scope
        // holds the dataset on that row.
        DataSet::RowScope scope(dataSet, row);
        values << item(*field);
    }
    return values.join(u',');
}

namespace {

// No value means the type has no counterpart here, and CreateResultFields then makes no field for
// the definition.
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
        // The check column is not part of the query's result, so it is a calculated Boolean. Its
        // width is fixed, and the definition's visibility and sizes are not used.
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
        // Only text fields take a size; for the other types the stored size is ignored.
        if (*type == FieldType::String)
            def.size = definition.FieldSearchSize;
        // A field kept from an earlier run is set again, not added twice.
        Field *existing = dataSet.findField(definition.FieldSearchName);
        Field &field = existing ? *existing : dataSet.addField(def);
        field.setObjectName(dataSet.objectName() + definition.FieldSearchName);
        // Blank until ApplyCaptionsAndMasks puts the caption in.
        field.setDisplayLabel(u" "_s);
        field.setRequired(false);
        field.setVisible(definition.FieldSearchVisibleGrid);
        // Zero or less means no stored width, and the field keeps its own.
        if (definition.FieldSearchSizeInGrid > 0)
            field.setDisplayWidth(definition.FieldSearchSizeInGrid);
    }
}

void ApplyCaptionsAndMasks(DataSet &dataSet, const TFieldsSearchSQL &fields, bool exactNames)
{
    for (Field *field : dataSet.fields()) {
        const TFieldSearchSQL *definition = nullptr;
        // The first definition of a name wins. Fields without a definition keep label and format.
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
        // Text takes the mask for editing, numbers take it as a display format. Other types, dates
        // among them, ignore it.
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
            // Large integers get their format only when names are compared without regard to case.
            if (!exactNames)
                field->setDisplayFormat(definition->FieldSearchMask);
            break;
        default:
            break;
        }
    }
}

namespace {

// The names of "A", "A.B", "\"a\".B": unquoted upper-cased, quoted as
// written; none when the text is not such a chain.
std::optional<QStringList> identifierChain(const QString &text)
{
    const QString sql = text.trimmed();
    QStringList names;
    qsizetype i = 0;
    // One name per turn. A dot leads to the next turn, so "A." fails there for want of a second
    // name.
    while (true) {
        QString name;
        if (i < sql.size() && sql[i] == u'"') {
            for (++i; i < sql.size(); ++i) {
                if (sql[i] == u'"') {
                    // A doubled quote inside a quoted name stands for one: "a""b" is the name a"b.
                    if (i + 1 < sql.size() && sql[i + 1] == u'"') {
                        name += u'"';
                        ++i;
                        continue;
                    }
                    break;
                }
                name += sql[i];
            }
            if (i >= sql.size() || name.isEmpty())
                return std::nullopt;
            ++i;
        } else {
            const qsizetype start = i;
            while (i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$'))
                ++i;
            // The first test also covers the end of the text, so sql[start] is not read past it.
            // "1A" and empty text are no chain.
            if (i == start || !sql[start].isLetter())
                return std::nullopt;
            name = sql.sliced(start, i - start).toUpper();
        }
        names << name;
        if (i == sql.size())
            return names;
        // At most two names, table and column. "A.B.C", "A + B" and "UPPER(A)" end here without a
        // result.
        if (sql[i] != u'.' || names.size() == 2)
            return std::nullopt;
        ++i;
    }
}

// A result column as SQL: quoted unless its name is a plain upper-case one.
QString columnReference(const QString &alias)
{
    // An unquoted name is folded to upper case by the database, so "Nome" needs its quotes to be
    // found while "NOME" does not.
    static const QRegularExpression plain(u"^[A-Z][A-Z0-9_$]*$"_s);
    if (plain.match(alias).hasMatch())
        return alias;
    return quotedIdentifier(alias);
}

// Whether the base's text names `table` as `qualifier` ("CLIENTE C", "CLIENTE AS C").
bool tableAliasedAs(const QString &base, const QString &table, const QString &qualifier)
{
    // The classes at both ends keep the match to whole names: for CLIENTE and C, neither
    // "SUBCLIENTE C" nor "CLIENTE CX" counts. Names are escaped because "$" has a meaning in a
    // pattern.
    const QRegularExpression aliased(u"(^|[^A-Za-z0-9_$\"])"_s + QRegularExpression::escape(table) + u"\\s+(AS\\s+)?"_s
                                         + QRegularExpression::escape(qualifier) + u"($|[^A-Za-z0-9_$])"_s,
                                     QRegularExpression::CaseInsensitiveOption);
    return aliased.match(base).hasMatch();
}

} // namespace

QString ResultColumnSQL(const TFieldFilter &field, const QList<FbColumn> &columns, const QString &base)
{
    // A virtual field brings its own SQL, which is not matched against the result columns.
    if (field.FieldVirtual)
        return field.FieldNameSQL;
    auto byAlias = [&](const QString &name) -> const FbColumn * {
        for (const FbColumn &column : columns) {
            if (column.alias == name)
                return &column;
        }
        return nullptr;
    };
    if (const std::optional<QStringList> chain = identifierChain(field.FieldNameSQL)) {
        // The field already names a result column, so its own spelling stays, quotes included.
        if (chain->size() == 1 && byAlias(chain->first()))
            return field.FieldNameSQL.trimmed();
        // Next, look for the source column: with "C.NOME AS CLIENTE_NOME" in the base, the field
        // "C.NOME" becomes CLIENTE_NOME, the only name visible outside the subselect.
        QList<const FbColumn *> candidates;
        for (const FbColumn &column : columns) {
            if (!column.relation.isEmpty() && column.name == chain->last())
                candidates << &column;
        }
        // Several tables supply a column of this name, so the qualifier decides, as table name or
        // as alias. A single candidate is taken without looking at the qualifier.
        if (candidates.size() > 1 && chain->size() == 2) {
            const QString &qualifier = chain->first();
            QList<const FbColumn *> named;
            for (const FbColumn *column : std::as_const(candidates)) {
                if (column->relation == qualifier || tableAliasedAs(base, column->relation, qualifier))
                    named << column;
            }
            candidates = named;
        }
        // None or several left, such as one column selected twice, decides nothing; the field's
        // own name is tried next.
        if (candidates.size() == 1)
            return columnReference(candidates.first()->alias);
    }
    if (const std::optional<QStringList> own = identifierChain(field.FieldName); own && own->size() == 1) {
        if (const FbColumn *column = byAlias(own->first()))
            return columnReference(column->alias);
    }
    // Nothing matched: the expression goes on as stored.
    return field.FieldNameSQL;
}

TFieldsFilter FilterFieldsOverResult(const TFieldsFilter &fields, const QList<FbColumn> &columns, const QString &base)
{
    TFieldsFilter result = fields;
    // Works on a copy and changes only FieldNameSQL; the order and number of fields stay.
    for (TFieldFilter &field : result)
        field.FieldNameSQL = ResultColumnSQL(field, columns, base);
    return result;
}

// -1 for no mark, 0 for ascending, 1 for descending. A selected field whose order is anything but
// exactly "Ascending" counts as descending.
int SortMark(const TQNSortModel &sort, const QString &fieldName)
{
    if (!sort.isSelectedField(fieldName))
        return -1;
    const TFieldSort *entry = sort.getFieldSort(fieldName);
    return entry && entry->FieldSortOrder == u"Ascending" ? 0 : 1;
}

} // namespace SearchViewRules
