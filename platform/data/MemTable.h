#pragma once

#include "platform/data/DataSet.h"

#include <QCollator>
#include <QHash>

#include <list>
#include <map>

enum class SortOption {
    Descending = 0x1,
    CaseInsensitive = 0x2, // text fields
};
Q_DECLARE_FLAGS(SortOptions, SortOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(SortOptions)

// A table of rows kept in memory (in place of kbmMemTable).
//
// Define it with fieldDefs() and createTable(), then open() it. Rows keep
// their bookmarks for the life of the table: sorting, filtering and
// master/detail re-reads do not invalidate them. Sorting compares texts in
// the pt_BR collation and puts NULL first; a posted record takes its place
// in the current order.
//
// Master/detail: with a master source and masterFields set, the table shows
// the rows whose detailFields (the same names when empty) equal the master's
// values, and none while the master has no record.
class MemTable : public DataSet
{
    Q_OBJECT
    Q_PROPERTY(QString IndexName READ indexName WRITE setIndexName)
    Q_PROPERTY(QString DetailFields READ detailFields WRITE setDetailFields)

public:
    explicit MemTable(QObject *parent = nullptr);
    ~MemTable() override;

    // (Re)defines the table from fieldDefs() with no rows; closes it.
    void createTable();
    // Removes every row (the open table lands on no record).
    void emptyTable();

    // Orders the rows by "A;B"; an empty list restores the insertion order.
    void sortOn(const QString &fieldNames, SortOptions options = {});
    // Named orders, chosen with setIndexName ("" for the insertion order).
    void addIndex(const QString &name, const QString &fieldNames, SortOptions options = {});
    void deleteIndex(const QString &name);
    const QString &indexName() const { return m_indexName; }
    void setIndexName(const QString &name); // "Index 'X' not found"

    const QString &detailFields() const { return m_detailFields; }
    void setDetailFields(const QString &names);

    // Appends every row of source, copying the fields of the same name
    // (calculated ones too) converted to this table's types. A table without
    // fieldDefs takes the source's fields as its columns first; a closed one
    // is opened. No record events fire; the table lands on its first row.
    void loadFromDataSet(DataSet &source);
    // Appends every row of this table to destination (append, fields of the
    // same name, post), with its events. On a failure the destination's
    // insert is cancelled and the exception goes on.
    void saveToDataSet(DataSet &destination);

protected:
    void openCursor() override;
    void storeInsert(RecordId id, QVariantList &values, int position) override;
    void storeUpdate(RecordId id, const QVariantList &oldValues, QVariantList &values) override;
    void storeDelete(RecordId id, const QVariantList &values) override;
    int placePostedRecord(const QVariantList &values, int position) const override;

private:
    struct Row
    {
        RecordId id;
        QVariantList values;
    };
    struct SortKey
    {
        int column;
        FieldType type;
    };
    struct Index
    {
        QString fieldNames;
        SortOptions options;
    };

    void setOrder(const Index &index);
    void resolveSortKeys();
    int compareRows(const QVariantList &a, const QVariantList &b) const;
    bool matchesMaster(const QVariantList &values, const QList<int> &columns, const QVariantList &master) const;
    void insertRow(RecordId id, QVariantList values, RecordId before);

    std::list<Row> m_rows; // insertion order
    QHash<RecordId, std::list<Row>::iterator> m_rowById;
    bool m_created = false;

    std::map<QString, Index> m_indexes;
    QString m_indexName;
    Index m_order;
    QList<SortKey> m_sortKeys;
    QCollator m_collator;

    QString m_detailFields;
};
