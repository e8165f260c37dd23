#pragma once

#include "platform/data/Field.h"
#include "qn/search/runtime/QNSearchDialogTypes.h"

#include <QString>
#include <QStringList>

class DataSet;

// The rules of the data-search editor's fields page, without widgets: the
// result fields a search shows (its FieldsSearchSQL, the right list) and the
// fields of its result dataset not among them (the left list).
class TSearchDialogExEditorRules
{
public:
    explicit TSearchDialogExEditorRules(TFieldsSearchSQL &fields)
        : m_fields(fields)
    {
    }

    // The names of the search's fields, in order.
    QStringList SearchFieldNames() const;
    // The dataset's fields whose names are not among the search's.
    static QStringList DatasetFieldsOutside(const DataSet &dataset, const QStringList &searchNames);

    // A result field made from a dataset field: its name as name and SQL
    // name, its display label as caption, its type, size (also in the grid)
    // and edit mask, visible, no default sort; SELECTED (the check column)
    // gets the caption " " and the grid size 2.
    static TFieldSearchSQL FromDatasetField(const Field &field);
    // The data type kept for a field.
    static TFieldType TypeOf(FieldType type);

    // ">" and ">>": the dataset fields named are added at the end, in the
    // order given.
    void Add(const DataSet &dataset, const QStringList &names);
    // "<" and "<<": removes the items at the positions (any order); answers
    // the names the dataset still has, which go back to the left list.
    QStringList Remove(const DataSet &dataset, QList<int> positions);
    // Exchanges the item with its neighbour; the new position (unchanged at
    // either end).
    int MoveUp(int position);
    int MoveDown(int position);
    // The properties page writing back: a grid size that is no whole
    // number stores 0.
    void SetProperties(int position, const QString &caption, const QString &nameSQL, const QString &mask,
                       const QString &sizeInGrid, bool visibleGrid, bool defaultSort);
    // "Alterar >>": each item the dataset has a field for takes the field's
    // display label as caption.
    void SyncCaptions(const DataSet &dataset);

    // The item to select after a move in a list of `count` items: the first
    // for no position, the last past the end; -1 for an empty list.
    static int SelectionAfterMove(int count, int position);

private:
    TFieldsSearchSQL &m_fields;
};

// The run of the editor executes only queries: the first word of the SQL
// (after blanks and comments) is SELECT or WITH.
bool IsSelectStatement(const QString &sql);
