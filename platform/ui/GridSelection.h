#pragma once

#include "platform/data/DataSet.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>

// One record of a grid's check-box selection: its key values, the bookmark
// taken when it was ticked and its place in the ticking order.
class GridSelectedRecord
{
public:
    GridSelectedRecord(QVariant recordId, QString keyText, Bookmark bookmark, quint64 index)
        : m_recordId(std::move(recordId))
        , m_keyText(std::move(keyText))
        , m_bookmark(bookmark)
        , m_index(index)
    {
    }

    // One value, or a QVariantList for a key of several fields.
    const QVariant &recordId() const { return m_recordId; }
    const QString &keyText() const { return m_keyText; }
    const Bookmark &bookmark() const { return m_bookmark; }
    // The ticking order: later ticks have greater values, never equal ones.
    quint64 index() const { return m_index; }

private:
    friend class GridSelection;
    QVariant m_recordId;
    QString m_keyText;
    Bookmark m_bookmark;
    quint64 m_index;
};

using GridSelectedRecordPtr = std::shared_ptr<const GridSelectedRecord>;

// The check-box selection of a grid over a dataset, kept by the records' key
// values (keyFieldNames, "A;B"), not by rows: it is independent of scrolling,
// of the rows the grid holds and of the dataset's SELECTED field.
//
// Bookmarks do not survive the dataset closing, and a reopened dataset may
// give a bookmark to another record: before acting on an entry the
// selection checks that the bookmark still shows the entry's key, and
// otherwise finds the record again by key (dropping the entry when it is
// gone). So gotoRecord() and deleteAll() never act on a row that was not
// ticked.
//
// Nothing here reads more rows than it must: ticking and painting read the
// rows the dataset holds; selectAll() reads every row once, without moving
// the cursor; re-finding a stale entry reads up to its record.
class GridSelection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DataSet *DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(QString KeyFieldNames READ keyFieldNames WRITE setKeyFieldNames)

public:
    explicit GridSelection(QObject *parent = nullptr);
    ~GridSelection() override;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    const QString &keyFieldNames() const { return m_keyFieldNames; }
    void setKeyFieldNames(const QString &names);

    // The text an identifier is stored under: a list's elements joined with
    // "_", each with "\" and "_" escaped by "\", so ("1_2", "3") and
    // ("1", "2_3") differ while (12, "AB") reads "12_AB".
    static QString keyText(const QVariant &recordId);

    // The key values of the current record, of a fetched row (0-based);
    // invalid without key fields or record.
    QVariant currentRecordId() const;
    QVariant recordIdAt(int row) const;
    QString keyTextAt(int row) const;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool exists(const QVariant &recordId) const;
    bool existsText(const QString &keyText) const { return m_entries.contains(keyText); }
    GridSelectedRecordPtr find(const QVariant &recordId) const;
    // Checked when every record of the dataset is selected (all read, each
    // key selected), PartiallyChecked when some entry is, Unchecked when
    // none is or the dataset holds no rows.
    Qt::CheckState state() const;

    // Adds the current record; false when it was selected already or has no
    // key or bookmark.
    bool insertCurrent();
    // Adds a record of the given key and bookmark; false when refused.
    bool insert(const QVariant &recordId, const Bookmark &bookmark);
    // Removes an entry by key, wherever its record is; false when absent.
    bool remove(const QVariant &recordId);
    void clear();
    // The entries in ticking order. The list is the caller's: removing
    // entries while walking it is allowed.
    QList<GridSelectedRecordPtr> records() const;

    // Moves the dataset to the entry's record; false (and the entry dropped)
    // when the record is no longer in the dataset.
    bool gotoRecord(const QVariant &recordId);
    // Adds every record of the dataset (records already selected keep their
    // entry); answers the number added. The current record stays.
    int selectAll();
    // Deletes every selected record from the dataset, with its controls
    // disabled, and empties the selection; entries whose record is gone are
    // dropped without deleting anything.
    void deleteAll();
    // Drops entries whose record is no longer in the dataset (by bookmark,
    // then by key); answers whether something was dropped.
    bool refresh();

signals:
    // The set of selected records changed.
    void changed();

private:
    using Entry = std::shared_ptr<GridSelectedRecord>;

    QList<Field *> keyFields() const;
    QVariant readKey(const QList<Field *> &fields) const;
    bool bookmarkShowsEntry(const GridSelectedRecord &entry) const;
    bool resolve(GridSelectedRecord &entry);

    QPointer<DataSet> m_dataSet;
    QString m_keyFieldNames;
    QHash<QString, Entry> m_entries;
    quint64 m_nextIndex = 0;
};
