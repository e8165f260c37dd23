#pragma once

#include "platform/Exception.h"
#include "platform/data/Field.h"
#include "platform/data/RowStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class DataSource;
class DataLink;
class MasterLink;

enum class DataSetState {
    Inactive,
    Browse,
    Edit,
    Insert,
    CalcFields, // while calcFields handlers fill a record
};

enum class LocateOption {
    CaseInsensitive = 0x1,
    PartialKey = 0x2, // text fields match when they start with the value
};
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// What Post does after a postError callback has seen the failure.
enum class DataAction {
    Fail, // the exception goes on to the caller (the default)
    Abort, // Post returns quietly, the record stays in edit or insert state and a move that posted stays put
    Retry, // the record is stored again
};

// What a dataset tells its data sources and their links (Delphi's data events).
enum class DataEvent {
    FieldChange, // field: the field written
    RecordChange, // the active record's values changed (field: none)
    DataSetChange, // rows re-read, re-sorted or re-filtered
    DataSetScroll, // info: rows moved
    LayoutChange, // fields added, moved, shown, hidden or relabelled (field: the one whose display changed)
    UpdateRecord, // controls write their pending edits into the fields
    UpdateState, // the state changed
    CheckBrowseMode,
    DisabledStateChange, // info: 1 when the controls are enabled again
    RowAboutToBeInserted, // info: the row a posted record takes
    RowInserted,
    RowAboutToBeRemoved, // info: the row a deleted or moved record leaves
    RowRemoved,
};

// The dataset's questions to the program before it acts, and the defaults
// and values it asks for (Delphi's before-events, OnNewRecord, OnCalcFields):
// callback lists, see DataSet::addCallback.
enum class DataSetCallback {
    BeforeOpen,
    BeforeClose,
    BeforeInsert,
    NewRecord, // defaults of a new record
    BeforeEdit,
    BeforePost,
    BeforeCancel,
    BeforeDelete,
    BeforeScroll,
    CalcFields, // state() is CalcFields
};

using RecordId = quint64;

// A record of the dataset; it stays valid while the record is in the rows the
// dataset holds, across sorting, filtering and inserts, and is lost on close.
class Bookmark
{
public:
    Bookmark() = default;
    bool isNull() const { return m_id == 0; }
    friend bool operator==(const Bookmark &, const Bookmark &) = default;

private:
    friend class DataSet;
    explicit Bookmark(RecordId id)
        : m_id(id)
    {
    }
    RecordId m_id = 0;
};

// A cursor over typed rows in the sense of Delphi's TDataSet.
//
// Fields: data fields come from fieldDefs() when the dataset opens and are
// kept, with their settings, across close and open (one whose column a later
// open lacks is dropped). A data field added with addField takes the place
// of the column of that name ("Field 'X' not found" when there is none).
// Calculated and lookup fields are added by the program; their values are
// worked out when a record is first read and kept until it is posted or the
// rows are re-read, and follow every change while editing.
//
// Errors are Exception with Delphi's English texts; those about the dataset
// ("Cannot perform this operation on a closed dataset") are prefixed with
// its objectName and ": " when it has one.
//
// States and navigation follow Delphi: open() lands on the first row (Bof);
// next() past the last row leaves the cursor there with eof() true. Moves,
// inserts, deletes, bookmarks and locate first call checkBrowseMode(), which
// posts a modified edit and cancels an unmodified one. edit() on an empty
// dataset inserts. Insert places the new row before the current one, append
// at the end; cancel after an insert lands on the row at the insert position
// (the last row after an append).
//
// Events, in the order Delphi fires them: the "before" events, newRecord and
// calcFields are callback lists (addCallback), run in the order added; a
// callback that throws (a veto) stops the list and the operation, the dataset
// is left as it was before it and the exception goes on to the caller. The
// "after" events are Qt signals with the dataset as argument, emitted
// directly (listeners live in the dataset's thread and never throw: no
// exception travels through Qt). When storing a posted record fails the
// postError callbacks choose the action.
//
// Rows are read lazily from the row source (fetchRows): the first row on
// open, more as the cursor or a view moves; locate() and lookup() read up to
// the record found; last(), recordCount() and append() read them all.
// The names of a "A;B;C" field list, trimmed, without empty entries.
QStringList SplitFieldNames(QStringView names);

class DataSet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(int RecNo READ recNo WRITE setRecNo)
    Q_PROPERTY(QString MasterFields READ masterFields WRITE setMasterFields)
    Q_PROPERTY(DataSource *MasterSource READ masterSource WRITE setMasterSource)
    Q_MOC_INCLUDE("platform/data/DataSource.h")

public:
    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- Structure
    FieldDefs &fieldDefs() { return m_fieldDefs; }
    const FieldDefs &fieldDefs() const { return m_fieldDefs; }
    // Fields added by the program; the dataset must be closed. Names must be
    // unique ("Duplicate field name 'X'").
    Field &addField(const FieldDef &def);
    Field &addCalculatedField(const FieldDef &def);
    Field &addLookupField(const FieldDef &def, const LookupDef &lookup);

    const QList<Field *> &fields() const { return m_fieldList; }
    int fieldCount() const { return int(m_fieldList.size()); }
    Field *findField(QStringView name) const; // case-insensitive; nullptr when absent
    Field &fieldByName(QStringView name) const; // raises "Field 'X' not found"
    // The fields of a "A;B" list, in its order; raises on a missing one.
    QList<Field *> fieldsByNames(QStringView names) const;

    // --- State
    DataSetState state() const { return m_state; }
    bool isActive() const { return m_state != DataSetState::Inactive; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    void open();
    void close();
    // Re-reads the rows and keeps the current record (by bookmark when the
    // source keeps its records, else by number). No scroll events.
    void refresh();
    virtual bool canModify() const { return !m_readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // A field was written since edit or insert began.
    bool isModified() const { return m_modified; }

    // --- Editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord(); // Delphi's Delete; cancels an insert
    // Posts a modified edit, cancels an unmodified one; answers false when the
    // record stays in edit (a postError callback chose Abort), and then the
    // moves and other operations that call it do nothing.
    bool checkBrowseMode();
    // Asks the data-aware controls to write their pending edits.
    void updateRecord();

    // --- Navigation
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance); // answers the rows moved
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // 1-based number of the current record (of the record being inserted
    // while inserting); 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo); // nothing when out of range or already there
    int recordCount();
    bool isEmpty();
    // Moves to the first record whose keyFields ("A;B") equal keyValues (one
    // value, or a QVariantList for several fields). A miss leaves the cursor
    // where it was and answers false.
    bool locate(QStringView keyFields, const QVariant &keyValues, LocateOptions options = {});
    // The resultFields value (a QVariantList for several) of the first
    // record whose keyFields equal keyValues, without moving; NULL on a miss.
    QVariant lookup(QStringView keyFields, const QVariant &keyValues, QStringView resultFields);

    Bookmark bookmark() const;
    // The bookmark of a fetched row (0-based); null when out of range.
    Bookmark bookmarkAt(int row) const;
    void gotoBookmark(const Bookmark &bookmark); // "Record not found" when invalid
    bool bookmarkValid(const Bookmark &bookmark) const;

    // --- Callbacks (see above); the id answered removes one.
    using Callback = std::function<void(DataSet &dataSet)>;
    using PostErrorCallback = std::function<void(DataSet &dataSet, const Exception &error, DataAction &action)>;
    int addCallback(DataSetCallback when, Callback callback);
    int addPostErrorCallback(PostErrorCallback callback);
    void removeCallback(int id);

    // While disabled, data sources and controls hear nothing; enabling again
    // tells them the dataset changed. Dataset events still fire.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Filter: records for which the predicate answers false are left out.
    // The predicate reads the candidate record through the fields. Setting it
    // re-reads the rows.
    using FilterPredicate = std::function<bool(DataSet &dataSet)>;
    void setFilter(FilterPredicate predicate);
    bool isFiltered() const { return bool(m_filter); }

    // --- Master/detail: when the master source's record changes, the detail
    // re-reads its rows for the master's masterFields values (a memory table
    // filters by them, a query binds them to its parameters), lands on its
    // first row and fires afterScroll. A record inserted into the detail
    // gets the master's values in its link fields (linkFieldNames), before
    // the newRecord handlers run.
    DataSource *masterSource() const;
    void setMasterSource(DataSource *source); // "Circular datalinks are not allowed" on itself
    const QString &masterFields() const { return m_masterFields; }
    void setMasterFields(const QString &names);

    // --- Rows held, for grids and item models.
    int fetchedRowCount() const { return int(m_records.size()); }
    bool allRowsFetched() const { return m_allFetched; }
    int fetchMore(int rows); // answers the rows added

    // Makes the fields read one row (0-based, fetched; "Record not found"
    // otherwise) until destroyed, without moving the cursor or telling
    // anyone: for painting and copying. The current row reads the record
    // being edited; ActiveRecord reads the active record (the one being
    // inserted while inserting).
    class RowScope
    {
    public:
        static constexpr int ActiveRecord = -1;
        RowScope(DataSet &dataSet, int row);
        ~RowScope();
        RowScope(const RowScope &) = delete;
        RowScope &operator=(const RowScope &) = delete;

    private:
        DataSet &m_dataSet;
        int m_previous;
    };

signals:
    void afterOpen(DataSet *dataSet);
    void afterClose(DataSet *dataSet);
    void afterInsert(DataSet *dataSet);
    void afterEdit(DataSet *dataSet);
    void afterPost(DataSet *dataSet);
    void afterCancel(DataSet *dataSet);
    void afterDelete(DataSet *dataSet);
    void afterScroll(DataSet *dataSet);

protected:
    void connectNotify(const QMetaMethod &signal) override;

    // --- The row source, implemented by subclasses.
    // Readies the source; may fill fieldDefs() with its columns.
    virtual void openCursor() = 0;
    virtual void closeCursor() { }
    // Appends up to `rows` more records with appendRecord(); answers false
    // once the source has no more. The default delivers all in openCursor.
    virtual bool fetchRows(int rows);
    // Adds a record read from the source (values in fieldDefs() order).
    // Records the filter refuses are dropped. A source that keeps its records
    // passes their ids (from newRecordId()), so bookmarks survive refresh()
    // and re-reads. The default storage hooks store nothing: the changes
    // live in the rows the dataset holds.
    void appendRecord(QVariantList values);
    void appendRecord(RecordId id, QVariantList values);
    RecordId newRecordId() { return ++m_lastRecordId; }
    // The same for a row packed in rowStore(): a source that reads many
    // rows packs them there (its layout in fieldDefs() order) instead of
    // giving a list of values per row. A record keeps its packed row until
    // it is edited.
    RowStore &rowStore() { return m_rowStore; }
    void appendPackedRecord(PackedRow row);

    // Storage of changes, before the rows change; throwing refuses the change
    // and leaves the dataset as it was. values may be completed (generated
    // keys). position is the row the inserted record will take.
    virtual void storeInsert(RecordId id, QVariantList &values, int position);
    virtual void storeUpdate(RecordId id, const QVariantList &oldValues, QVariantList &values);
    virtual void storeDelete(RecordId id, const QVariantList &values);
    // The row a posted record takes, the record itself being out of the rows
    // (a sorted table keeps its order); the default keeps `position`.
    virtual int placePostedRecord(const QVariantList &values, int position) const;

    // Called when the master's record changes, after the detail's pending
    // edit is posted; the default re-reads the rows (closeCursor, openCursor)
    // and fires afterScroll. A master that goes away (closed, destroyed)
    // cancels the pending edits of the detail and of its own details first,
    // as a form closed without saving: none is posted.
    virtual void masterChanged();
    // The master's masterFields values; empty when the master has no record.
    QVariantList masterValues() const;
    // The detail's fields that take the master's masterFields values, in
    // their order: by default the fields of the same names.
    virtual QStringList linkFieldNames() const;

    // Re-reads the rows from the source, keeping the current record when
    // keepPosition, else landing on the first row; tells the controls.
    void reloadRows(bool keepPosition);
    // Creates and binds the fields of fieldDefs() without opening.
    void createFields();
    RecordId recordIdAt(int row) const { return m_records.at(row).id; }
    int currentRow() const { return m_current; } // in the rows held; -1 when none
    QVariantList recordValuesAt(int row) const { return m_records.at(row).values(); }
    // Replaces the stored values of a row (a record read again from the
    // source) and tells the controls; not for the record being edited.
    void setRecordValues(int row, QVariantList values);
    // Forward-only reading (Delphi's UniDirectional): each forward move
    // releases the rows before the current one, so memory stays flat over any
    // number of rows. Moving back raises; first() reads the rows again from
    // the source; last() reads forward to the end; operations that need every
    // row (recordCount, locate, lookup, append) raise. Not for grids.
    void setForwardOnly(bool forwardOnly) { m_forwardOnly = forwardOnly; }
    bool isForwardOnly() const { return m_forwardOnly; }
    // Throws Exception with the message, prefixed by the dataset's objectName.
    [[noreturn]] void raise(const QString &message) const;
    void checkActive() const; // "Cannot perform this operation on a closed dataset"

private:
    friend class Field;
    friend class DataSource;
    friend class DataSourcesDetached;
    friend class DataLink;
    friend class MasterLink;

    void masterGone();
    void cancelWithDetails();

    // A record held, small while it keeps the row as read (32 bytes: a
    // deque of many allocates a block per 16); the values as a list and the
    // calculated ones take an allocation of their own when it has them.
    struct Record
    {
        struct Owned
        {
            QVariantList data; // fieldDefs() order, when not packed
            QVariantList calculated; // calculated and lookup fields, once calculated
            bool calculatedValid = false;
        };

        RecordId id = 0;
        PackedRow packed; // the values as read, while not changed
        std::unique_ptr<Owned> owned;

        Record() = default;
        Record(const Record &other)
            : id(other.id)
            , packed(other.packed)
            , owned(other.owned ? std::make_unique<Owned>(*other.owned) : nullptr)
        {
        }
        Record &operator=(const Record &other)
        {
            if (this != &other) {
                id = other.id;
                packed = other.packed;
                owned = other.owned ? std::make_unique<Owned>(*other.owned) : nullptr;
            }
            return *this;
        }
        Record(Record &&) noexcept = default;
        Record &operator=(Record &&) noexcept = default;

        Owned &own()
        {
            if (!owned)
                owned = std::make_unique<Owned>();
            return *owned;
        }
        QVariantList &data() { return own().data; }
        const QVariantList &data() const { return owned ? owned->data : noValues(); }
        QVariantList &calculated() { return own().calculated; }
        const QVariantList &calculated() const { return owned ? owned->calculated : noValues(); }
        bool calculatedValid() const { return owned && owned->calculatedValid; }
        void setCalculatedValid(bool valid)
        {
            if (valid || owned)
                own().calculatedValid = valid;
        }

        QVariant value(int column) const { return packed.isNull() ? data().value(column) : packed.value(column); }
        QVariantList values() const { return packed.isNull() ? data() : packed.values(); }

    private:
        static const QVariantList &noValues();
    };

    Field &addProgramField(const FieldDef &def, FieldKind kind);
    void runCallbacks(DataSetCallback when)
    {
        if (!m_callbacks.empty())
            runCallbackList(when);
    }
    void runCallbackList(DataSetCallback when);
    void normalize(QVariantList &values) const;
    void addRecord(Record record);
    Record blankRecord();
    // The record with its values in data, for editing.
    static Record ownedCopy(const Record &record);
    Record *activeRecord()
    {
        // Browsing: the current record.
        if (!m_recordOverride && m_readRow < 0 && !isEditing())
            return m_current >= 0 ? &recordAt(m_current) : nullptr;
        return otherActiveRecord();
    }
    Record *otherActiveRecord();
    // m_records[row], remembered for the next call with the same row.
    Record &recordAt(int row)
    {
        if (row != m_recordAtRow) {
            m_recordAt = &m_records[std::size_t(row)];
            m_recordAtRow = row;
        }
        return *m_recordAt;
    }
    // Forgets the record remembered: the records moved (erase, insert, clear).
    void recordsMoved() { m_recordAtRow = -1; }
    // The value of field in the active record, as stored (a null QVariant
    // when there is none).
    QVariant storedValue(const Field &field);
    // The cell of field's column in the active record when it is packed
    // and of that kind, not NULL; else null (see PackedRow::cellOf).
    Q_ALWAYS_INLINE const quint64 *packedCell(const Field &field, CellKind kind)
    {
        const PackedRow *row = packedRow(field);
        return row ? row->cellOf(field.m_slot, kind) : nullptr;
    }
    // The packed row field reads in the active record; null when the
    // record is not packed or the field not a data field.
    Q_ALWAYS_INLINE const PackedRow *packedRow(const Field &field)
    {
        if (field.m_kind != FieldKind::Data)
            return nullptr;
        const Record *record = activeRecord();
        return record && !record->packed.isNull() ? &record->packed : nullptr;
    }
    QVariant fieldOldValue(const Field &field);
    void setFieldValue(Field &field, const QVariant &value);
    void calculate(Record &record);
    void calculateLookups();

    void checkEditing() const;
    void checkCanModify() const;
    void checkRequiredFields();

    void openRows();
    void discardRecords();
    bool fetchTo(int rowCount);
    void fetchAll();
    void releasePassedRows()
    {
        if (m_forwardOnly && m_current > 0 && !isEditing())
            releaseRowsBeforeCurrent();
    }
    void releaseRowsBeforeCurrent();
    int rowOf(RecordId id) const;
    void beginInsert(bool append);
    void copyMasterValues();
    bool storeWithRetry(Record &record);
    void placeRecord(Record record, int from, int position);
    void removeRow(int row);
    void moveTo(int row);
    int findRow(QStringView keyFields, const QVariant &keyValues, LocateOptions options);

    void dataEvent(DataEvent event, Field *field = nullptr, int info = 0)
    {
        // Nobody to tell and nothing to remember: a move in a loop pays no call.
        if (m_disableCount > 0 || !m_dataSources.isEmpty())
            dispatchDataEvent(event, field, info);
    }
    void dispatchDataEvent(DataEvent event, Field *field, int info);
    // afterScroll, skipped while nothing was ever connected to it.
    void emitAfterScroll()
    {
        if (m_afterScrollHeard)
            emit afterScroll(this);
    }
    void focusField(Field &field);
    void addDataSource(DataSource *source);
    void removeDataSource(DataSource *source);
    void setReadRow(int row);

    FieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<Field>> m_ownedFields;
    QList<Field *> m_fieldList;
    int m_calculatedCount = 0;

    DataSetState m_state = DataSetState::Inactive;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_bof = true;
    bool m_eof = true;
    bool m_allFetched = false;

    RowStore m_rowStore; // declared before the records that share its blocks
    std::deque<Record> m_records;
    Record *m_recordAt = nullptr; // see recordAt()
    int m_recordAtRow = -1;
    mutable QHash<RecordId, int> m_rowOfId; // rebuilt on demand
    mutable bool m_rowOfIdValid = false;
    int m_current = -1;
    Record m_editRecord;
    int m_insertRow = -1;
    RecordId m_lastRecordId = 0;
    bool m_forwardOnly = false;
    int m_releasedRows = 0; // rows a forward-only dataset has let go, before m_records

    Record *m_recordOverride = nullptr; // the record being calculated or filtered
    int m_readRow = -1; // set by RowScope and DataLink::setActiveRecord

    FilterPredicate m_filter;
    int m_disableCount = 0;
    DataSetState m_disableState = DataSetState::Inactive;
    DataEvent m_enableEvent = DataEvent::DataSetChange;
    QList<DataSource *> m_dataSources;
    bool m_afterScrollHeard = false; // see emitAfterScroll()
    std::unique_ptr<MasterLink> m_masterLink;
    QString m_masterFields;

    struct CallbackEntry
    {
        int id;
        DataSetCallback when;
        Callback callback;
    };
    std::vector<CallbackEntry> m_callbacks;
    std::vector<std::pair<int, PostErrorCallback>> m_postErrorCallbacks;
    int m_lastCallbackId = 0;
};
