/*
 * Edits a search's list of result fields in place and decides how that list and the dataset's
 * remaining fields divide between two lists. The field list is held by reference, so each change
 * reaches its owner at once and the owner must outlive this object. Items are addressed by
 * position, and a position outside the list changes nothing. Dataset fields become items through
 * one conversion, and removal reports which names can be offered again. A separate function tests
 * whether SQL text begins as a query.
 */
#include "qn/search/designer/QNSearchDialogExEditorRules.h"

#include "platform/data/DataSet.h"
#include "qn/search/filter/QNCollectionItems.h"

#include <QRegularExpression>

#include <algorithm>

QStringList TSearchDialogExEditorRules::SearchFieldNames() const
{
    QStringList names;
    for (const TFieldSearchSQL &field : m_fields)
        names << field.FieldSearchName;
    return names;
}

QStringList TSearchDialogExEditorRules::DatasetFieldsOutside(const DataSet &dataset, const QStringList &searchNames)
{
    QStringList names;
    // Walks the dataset, so the result keeps its field order; names differing only in case count
    // as the same field.
    for (const Field *field : dataset.fields())
        if (!searchNames.contains(field->fieldName(), Qt::CaseInsensitive))
            names << field->fieldName();
    return names;
}

TFieldType TSearchDialogExEditorRules::TypeOf(FieldType type)
{
    return FieldTypeOf(type);
}

TFieldSearchSQL TSearchDialogExEditorRules::FromDatasetField(const Field &field)
{
    TFieldSearchSQL item;
    item.FieldSearchName = field.fieldName();
    item.FieldSearchNameSQL = field.fieldName();
    item.FieldSearchCaption = field.displayLabel();
    item.FieldSearchType = TypeOf(field.dataType());
    item.FieldSearchSize = field.size();
    item.FieldSearchSizeInGrid = field.size();
    item.FieldSearchMask = field.editMask();
    item.FieldSearchVisibleGrid = true;
    item.FieldSearchDefaultSort = false;
    if (field.fieldName().compare(QStringLiteral("SELECTED"), Qt::CaseInsensitive) == 0) {
        item.FieldSearchCaption = QStringLiteral(" ");
        item.FieldSearchSizeInGrid = 2;
    }
    return item;
}

void TSearchDialogExEditorRules::Add(const DataSet &dataset, const QStringList &names)
{
    // A name the dataset lacks is skipped. Names already in the list are not checked for, so
    // callers pass only fields from outside it.
    for (const QString &name : names)
        if (const Field *field = dataset.findField(name))
            m_fields << FromDatasetField(*field);
}

QStringList TSearchDialogExEditorRules::Remove(const DataSet &dataset, QList<int> positions)
{
    // Highest first, so a removal never shifts a position still to come: for {1, 3}, item 3 goes,
    // then item 1. Positions must be distinct.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    QStringList back;
    for (int position : positions) {
        if (position < 0 || position >= m_fields.size())
            continue;
        const QString name = m_fields.at(position).FieldSearchName;
        // Prepending undoes the descending walk, so the names come back in list order.
        if (dataset.findField(name))
            back.prepend(name);
        m_fields.removeAt(position);
    }
    return back;
}

int TSearchDialogExEditorRules::MoveUp(int position)
{
    if (position <= 0 || position >= m_fields.size())
        return position;
    m_fields.swapItemsAt(position, position - 1);
    return position - 1;
}

int TSearchDialogExEditorRules::MoveDown(int position)
{
    // On an empty list the bound is -1, so position 0 is turned away too.
    if (position < 0 || position >= m_fields.size() - 1)
        return position;
    m_fields.swapItemsAt(position, position + 1);
    return position + 1;
}

void TSearchDialogExEditorRules::SetProperties(int position, const QString &caption, const QString &nameSQL,
                                               const QString &mask, const QString &sizeInGrid, bool visibleGrid,
                                               bool defaultSort)
{
    if (position < 0 || position >= m_fields.size())
        return;
    TFieldSearchSQL &item = m_fields[position];
    item.FieldSearchCaption = caption;
    item.FieldSearchNameSQL = nameSQL;
    item.FieldSearchMask = mask;
    bool ok = false;
    // " 12 " gives 12; "12px" and empty text fail to convert.
    const int size = sizeInGrid.trimmed().toInt(&ok);
    item.FieldSearchSizeInGrid = ok ? size : 0;
    item.FieldSearchVisibleGrid = visibleGrid;
    item.FieldSearchDefaultSort = defaultSort;
}

void TSearchDialogExEditorRules::SyncCaptions(const DataSet &dataset)
{
    for (TFieldSearchSQL &item : m_fields)
        if (const Field *field = dataset.findField(item.FieldSearchName))
            item.FieldSearchCaption = field->displayLabel();
}

int TSearchDialogExEditorRules::SelectionAfterMove(int count, int position)
{
    if (count <= 0)
        return -1;
    if (position < 0)
        return 0;
    // With 3 items left, position 3 becomes 2 and position 1 stays.
    return std::min(position, count - 1);
}

bool IsSelectStatement(const QString &sql)
{
    // The group may repeat zero times, so this matches any text, if only with length 0. Dot must
    // match line breaks for block comments spanning lines.
    static const QRegularExpression leading(QStringLiteral("^(\\s+|--[^\\n]*\\n?|/\\*.*?\\*/)*"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QString rest = sql.mid(leading.match(sql).capturedLength());
    // The word boundary rejects longer words such as SELECTED.
    static const QRegularExpression word(QStringLiteral("^(SELECT|WITH)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(rest).hasMatch();
}
