/*
 * Keeps the rows of a result in memory and moves a current row over them, with a separate edit
 * buffer for the record being inserted or changed. Rows arrive on demand: fetchTo calls fetchRows
 * until enough are there or it answers false. Fields hold no values themselves; they read the
 * record that otherActiveRecord picks from an override, a read row, the edit buffer or the current
 * row. Before-callbacks run ahead of a change and stop it by throwing; events and signals follow
 * it. Row numbers are positions in m_records, so code that shifts rows calls recordsMoved and
 * keeps or drops the id index.
 */
#include "platform/data/DataSet.h"

#include "platform/data/DataSource.h"
#include "platform/data/FbError.h"
#include "platform/data/FieldValue.h"

#include <QMetaMethod>
#include <QScopeGuard>
#include <QSet>

namespace {

QString fieldNotFound(QStringView name)
{
    return QStringLiteral("Field '%1' not found").arg(name);
}

} // namespace

// Follows the master source for a detail dataset.
class MasterLink : public DataLink
{
public:
    explicit MasterLink(DataSet &detail)
        : m_detail(detail)
    {
    }
    DataSet *detail() const override { return &m_detail; }

protected:
    // A layout change without a field concerns the whole layout and still goes through.
    void dataEvent(DataEvent event, Field *field, int info) override
    {
        // One field's display (label, mask, width) changed, not the record.
        if (event == DataEvent::LayoutChange && field)
            return;
        DataLink::dataEvent(event, field, info);
    }
    // A master that opens is a new record; one that goes away (closed,
    // destroyed, its source gone) takes the detail's pending rows with it.
    void activeChanged() override
    {
        if (isActive())
            m_detail.masterChanged();
        else
            m_detail.masterGone();
    }
    void recordChanged(Field *field) override
    {
        // The master going into edit changes none of its values: the detail
        // keeps its rows and its current one.
        if (!field && dataSet()->state() == DataSetState::Edit && !dataSet()->isModified())
            return;
        // A null field stands for the whole record and reloads the detail; a single field does so
        // only when it is one of the master fields, so typing into other master columns costs no
        // query.
        if (!field || isMasterField(*field))
            m_detail.masterChanged();
    }
    void checkBrowseMode() override
    {
        // The guard is needed because DataSet::checkBrowseMode raises on a closed dataset, and a
        // detail may be closed while its master is open.
        if (m_detail.isActive())
            m_detail.checkBrowseMode();
    }

private:
    bool isMasterField(const Field &field) const
    {
        const QStringList names = SplitFieldNames(m_detail.masterFields());
        return std::any_of(names.begin(), names.end(), [&field](const QString &name) {
            return name.compare(field.fieldName(), Qt::CaseInsensitive) == 0;
        });
    }

    DataSet &m_detail;
};

// --- FieldDefs

void FieldDefs::add(const QString &name, FieldType type, int size, bool required)
{
    add(FieldDef{ name, type, size, 0, 0, required });
}

void FieldDefs::add(FieldDef def)
{
    // Names are unique without regard to case: adding "Id" after "ID" raises. createFields relies
    // on this when it binds columns to fields by name.
    if (indexOf(def.name) >= 0)
        throw Exception(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    m_defs.push_back(std::move(def));
}

int FieldDefs::indexOf(QStringView name) const
{
    for (std::size_t i = 0; i < m_defs.size(); ++i) {
        if (name.compare(m_defs[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// --- Construction and fields

DataSet::DataSet(QObject *parent)
    : QObject(parent)
{
}

DataSet::~DataSet()
{
    // The link goes first, so that no master event reaches a detail that is half destroyed. The
    // sources are told from a copy, since one may take itself off the list meanwhile.
    m_masterLink.reset();
    const auto sources = m_dataSources;
    for (DataSource *source : sources)
        source->dataSetDestroyed();
}

Field &DataSet::addField(const FieldDef &def)
{
    return addProgramField(def, FieldKind::Data);
}

Field &DataSet::addCalculatedField(const FieldDef &def)
{
    return addProgramField(def, FieldKind::Calculated);
}

Field &DataSet::addLookupField(const FieldDef &def, const LookupDef &lookup)
{
    // Checked before the field is created, so that a refused definition leaves no field behind.
    if (lookup.keyFields.isEmpty() || !lookup.dataSet || lookup.lookupKeyFields.isEmpty()
        || lookup.resultField.isEmpty())
        throw Exception(QStringLiteral("Lookup information for field '%1' is incomplete").arg(def.name));
    Field &field = addProgramField(def, FieldKind::Lookup);
    field.m_lookup = lookup;
    field.m_lookupDataSet = lookup.dataSet;
    return field;
}

Field &DataSet::addProgramField(const FieldDef &def, FieldKind kind)
{
    // Slots and the size of the calculated list are fixed by createFields on opening; a field
    // added later would have no slot in the rows already read.
    if (isActive())
        raise(QStringLiteral("Cannot perform this operation on an open dataset"));
    if (findField(def.name))
        throw Exception(QStringLiteral("Duplicate field name '%1'").arg(def.name));
    // m_ownedFields owns the field, m_fieldList gives the order of fields through plain pointers;
    // both must be changed together.
    m_ownedFields.push_back(std::unique_ptr<Field>(new Field(this, def, kind)));
    m_fieldList.append(m_ownedFields.back().get());
    return *m_ownedFields.back();
}

Field *DataSet::findField(QStringView name) const
{
    // Names of another length never match (case folds one character to
    // one): the folding compare only for those of the same.
    for (Field *field : m_fieldList) {
        if (name.size() == field->fieldName().size() && name.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

Field &DataSet::fieldByName(QStringView name) const
{
    Field *field = findField(name);
    if (!field)
        raise(fieldNotFound(name));
    return *field;
}

QStringList SplitFieldNames(QStringView names)
{
    // Blank parts are dropped: " ID ; NAME;" gives "ID" and "NAME", and an empty text gives an
    // empty list.
    QStringList result;
    for (QStringView name : names.tokenize(u';')) {
        name = name.trimmed();
        if (!name.isEmpty())
            result.append(name.toString());
    }
    return result;
}

QList<Field *> DataSet::fieldsByNames(QStringView names) const
{
    QList<Field *> result;
    for (const QString &name : SplitFieldNames(names))
        result.append(&fieldByName(name));
    return result;
}

void DataSet::createFields()
{
    // Binds fields to columns by name. A data field's slot is its column number in a record's
    // values; calculated and lookup fields count from 0 again in a second list, so a slot means
    // something only together with the field's kind.
    QSet<const Field *> bound;
    qsizetype insertAt = 0;
    // Fields made for columns go in after the last data field already there. With the declared
    // fields A (data) and T (calculated) and the columns A and B, insertAt is 1 and the order
    // becomes A, B, T.
    for (qsizetype i = 0; i < m_fieldList.size(); ++i) {
        if (m_fieldList[i]->m_kind == FieldKind::Data)
            insertAt = i + 1;
    }
    for (int column = 0; column < m_fieldDefs.count(); ++column) {
        const FieldDef &def = m_fieldDefs.at(column);
        Field *field = findField(def.name);
        // A column may not share its name with a calculated or lookup field, or findField could
        // return just one of the two.
        if (field && field->m_kind != FieldKind::Data)
            throw Exception(QStringLiteral("Duplicate field name '%1'").arg(def.name));
        if (!field) {
            m_ownedFields.push_back(std::unique_ptr<Field>(new Field(this, def, FieldKind::Data)));
            field = m_ownedFields.back().get();
            field->m_fromSource = true;
            m_fieldList.insert(insertAt++, field);
        } else {
            // A field declared only for its format or label takes its column's
            // type and origin, and the presentation that goes with them where
            // the program chose none.
            field->m_type = def.type;
            field->m_size = def.size;
            field->m_precision = def.precision;
            field->m_scale = def.scale;
            field->m_origin = def.origin;
            field->applyPresentation();
        }
        field->m_slot = column;
        bound.insert(field);
    }

    // A copy is walked because the loop takes fields off the list. A data field left without a
    // column is an error when the program declared it; one made from a column of an earlier
    // opening simply goes.
    const auto fields = m_fieldList;
    for (Field *field : fields) {
        if (field->m_kind != FieldKind::Data || bound.contains(field))
            continue;
        if (!field->m_fromSource)
            raise(fieldNotFound(field->fieldName()));
        // The list entry goes before the owner destroys the field, or the list would keep a
        // dangling pointer. References to such a field held from an earlier opening end here.
        m_fieldList.removeOne(field);
        std::erase_if(m_ownedFields, [field](const auto &owned) { return owned.get() == field; });
    }

    int slot = 0;
    for (Field *field : std::as_const(m_fieldList)) {
        if (field->m_kind != FieldKind::Data)
            field->m_slot = slot++;
    }
    m_calculatedCount = slot;
}

// --- Opening and closing

void DataSet::open()
{
    if (isActive())
        return;
    runCallbacks(DataSetCallback::BeforeOpen);
    try {
        openCursor();
        createFields();
        // Set before openRows because a filter already runs on the first rows and may call methods
        // that need an open dataset.
        m_state = DataSetState::Browse;
        openRows();
    } catch (...) {
        // An error from the cursor, the fields or the first fetch puts the dataset back to closed
        // before it goes on to the caller; no event or afterOpen has been sent by then.
        m_state = DataSetState::Inactive;
        discardRecords();
        closeCursor();
        throw;
    }
    dataEvent(DataEvent::UpdateState);
    emit afterOpen(this);
    if (m_current >= 0)
        emitAfterScroll();
}

void DataSet::close()
{
    if (!isActive())
        return;
    // A callback that throws here keeps the dataset open. An edit still pending afterwards is not
    // posted: discardRecords drops the edit buffer with the rows.
    runCallbacks(DataSetCallback::BeforeClose);
    m_state = DataSetState::Inactive;
    discardRecords();
    closeCursor();
    dataEvent(DataEvent::UpdateState);
    emit afterClose(this);
}

void DataSet::refresh()
{
    checkActive();
    // A pending edit is posted or cancelled first. If it is still going on afterwards, the rows
    // are left as they are, because reloading would pull them away under the edit buffer.
    if (checkBrowseMode())
        reloadRows(true);
}

void DataSet::openRows()
{
    m_allFetched = false;
    m_releasedRows = 0;
    // One row is enough to tell whether the result is empty. m_eof stays false even for a result
    // of one row: it means that a move ran past the end, not that the current row is the last.
    fetchTo(1);
    m_current = m_records.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_records.empty();
}

void DataSet::discardRecords()
{
    m_records.clear();
    recordsMoved();
    m_rowStore.clear();
    m_rowOfId.clear();
    m_rowOfIdValid = false;
    m_current = -1;
    m_readRow = -1;
    m_editRecord = {};
    m_insertRow = -1;
    m_modified = false;
    m_bof = m_eof = true;
    m_releasedRows = 0;
}

void DataSet::reloadRows(bool keepPosition)
{
    // Id and row are noted before the rows go: the id finds the same record again, the row number
    // serves when the id is not among the new rows.
    const RecordId keptId = m_current >= 0 ? m_records[m_current].id : 0;
    const int keptRow = m_current;
    m_records.clear();
    recordsMoved();
    m_rowOfIdValid = false;
    m_readRow = -1;
    closeCursor();
    openCursor();
    openRows();
    if (keepPosition && keptRow >= 0) {
        int row = rowOf(keptId);
        if (row < 0) {
            // The record was not found by id, so the old row number is used, cut to what there is:
            // row 5 in a result that now has 4 rows becomes row 3, and an empty result gives -1.
            fetchTo(keptRow + 1);
            row = qMin(keptRow, fetchedRowCount() - 1);
        }
        m_current = row;
        m_bof = m_eof = row < 0;
    }
    dataEvent(DataEvent::DataSetChange);
}

// --- Rows from the source

bool DataSet::fetchRows(int)
{
    // False tells fetchTo that no more rows will come.
    return false;
}

void DataSet::appendRecord(QVariantList values)
{
    appendRecord(newRecordId(), std::move(values));
}

void DataSet::appendRecord(RecordId id, QVariantList values)
{
    // Fields read by column number, so the values must be brought to one per column before the
    // filter or anyone else looks at them.
    normalize(values);
    Record record;
    record.id = id;
    record.data() = std::move(values);
    addRecord(std::move(record));
}

void DataSet::appendPackedRecord(PackedRow row)
{
    // With a filter the row is built as a record of its own first, since addRecord may refuse it
    // before it ever gets into m_records.
    if (m_filter) {
        Record record;
        record.id = newRecordId();
        record.packed = std::move(row);
        addRecord(std::move(record));
        return;
    }
    // Made in place: a row read in a loop is not moved from record to record.
    Record &record = m_records.emplace_back();
    record.id = newRecordId();
    record.packed = std::move(row);
    // An index in use is extended by the new row, which is cheaper than a rebuild; an invalid one
    // is left for rowOf to build.
    if (m_rowOfIdValid)
        m_rowOfId.insert(record.id, fetchedRowCount() - 1);
}

void DataSet::addRecord(Record record)
{
    if (m_filter) {
        Record *previous = m_recordOverride;
        // The filter reads its fields from the candidate, which is not among the rows yet. The
        // guard puts the previous override back even when the filter throws.
        m_recordOverride = &record;
        const auto restore = qScopeGuard([this, previous] { m_recordOverride = previous; });
        if (!m_filter(*this)) {
            // A refused packed row is also taken back out of m_rowStore, so that filtered rows do
            // not pile up there.
            if (!record.packed.isNull())
                m_rowStore.dropLast(record.packed);
            return;
        }
    }
    // Taken before the move, which hands the record over to the list.
    const RecordId id = record.id;
    m_records.push_back(std::move(record));
    if (m_rowOfIdValid)
        m_rowOfId.insert(id, fetchedRowCount() - 1);
}

// One value per column, NULL as an invalid QVariant.
void DataSet::normalize(QVariantList &values) const
{
    // A row with too few values is filled up with invalid ones and a longer one is cut: two values
    // for three columns leave the third NULL.
    values.resize(m_fieldDefs.count());
    for (QVariant &value : values) {
        if (value.isValid() && value.isNull())
            value = QVariant(); // a typed NULL from the source
    }
}

bool DataSet::fetchTo(int rowCount)
{
    // rowCount is a total, not a number of further rows. A batch may add nothing when the filter
    // refuses all of it, so the loop goes on until fetchRows answers false; an override that keeps
    // answering true without ever reaching its end would hang here.
    while (!m_allFetched && fetchedRowCount() < rowCount) {
        if (!fetchRows(rowCount - fetchedRowCount()))
            m_allFetched = true;
    }
    return fetchedRowCount() >= rowCount;
}

void DataSet::fetchAll()
{
    if (m_forwardOnly)
        raise(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    // A target no result reaches, so the loop ends when the source runs out.
    fetchTo(std::numeric_limits<int>::max());
}

void DataSet::releaseRowsBeforeCurrent()
{
    // Needs a current row, as -1 would give a bad range. With row 4 current, rows 0 to 3 go,
    // m_releasedRows grows by 4 and m_current becomes 0, so recNo still says 5. The sum must be
    // taken before m_current is reset.
    m_records.erase(m_records.begin(), m_records.begin() + m_current);
    recordsMoved();
    m_releasedRows += m_current;
    m_current = 0;
    m_readRow = -1;
    m_rowOfId.clear();
    m_rowOfIdValid = false;
}

int DataSet::fetchMore(int rows)
{
    checkActive();
    const int before = fetchedRowCount();
    // The qMin keeps the sum within int when a caller asks for a huge number of rows. The result
    // counts the rows really added, which may be fewer or more than asked for.
    fetchTo(before + qMin(rows, std::numeric_limits<int>::max() - before));
    return fetchedRowCount() - before;
}

int DataSet::rowOf(RecordId id) const
{
    // The index from id to row is built on the first search after rows moved and then reused. It
    // knows the fetched rows only, so -1 can also mean that the record has not been read yet.
    if (!m_rowOfIdValid) {
        m_rowOfId.clear();
        m_rowOfId.reserve(qsizetype(m_records.size()));
        for (std::size_t row = 0; row < m_records.size(); ++row)
            m_rowOfId.insert(m_records[row].id, int(row));
        m_rowOfIdValid = true;
    }
    return m_rowOfId.value(id, -1);
}

void DataSet::setRecordValues(int row, QVariantList values)
{
    Record &record = m_records.at(row);
    normalize(values);
    // The packed form is emptied so that the new list is what counts, and the calculated values
    // are marked stale, to be worked out again at the next read.
    record.packed = {};
    record.data() = std::move(values);
    record.setCalculatedValid(false);
    dataEvent(row == m_current ? DataEvent::RecordChange : DataEvent::DataSetChange);
}

// --- Storage hooks (a dataset without storage keeps its changes in memory)

void DataSet::storeInsert(RecordId, QVariantList &, int) { }

// The last list is passed by reference: what an override changes in it, such as values the storage
// filled in, goes into the row that post places.
void DataSet::storeUpdate(RecordId, const QVariantList &, QVariantList &) { }

void DataSet::storeDelete(RecordId, const QVariantList &) { }

int DataSet::placePostedRecord(const QVariantList &, int position) const
{
    // The default leaves a record where it is. An override, for a sorted dataset say, returns
    // another row; placeRecord cuts the answer to the valid range.
    return position;
}

// --- Values of the active record

const QVariantList &DataSet::Record::noValues()
{
    // There is one Record for each fetched row, so a larger one costs memory on large results.
    static_assert(sizeof(Record) <= 32);
    static const QVariantList none;
    return none;
}

DataSet::Record DataSet::blankRecord()
{
    Record record;
    record.id = newRecordId();
    // Both lists get their full length at once, because copyMasterValues and setFieldValue write
    // into their slots by index.
    record.data() = QVariantList(m_fieldDefs.count());
    record.calculated() = QVariantList(m_calculatedCount);
    return record;
}

DataSet::Record DataSet::ownedCopy(const Record &record)
{
    Record copy = record;
    // The edit buffer is written slot by slot, so a packed row is unpacked into a list of its own;
    // the row in m_records stays as it was.
    if (!copy.packed.isNull()) {
        copy.data() = copy.packed.values();
        copy.packed = {};
    }
    return copy;
}

DataSet::Record *DataSet::otherActiveRecord()
{
    // The order matters. An override (filter or calculation) comes first, then a row chosen by
    // RowScope, then the edit buffer, then the current row. While the current row is being edited,
    // reading it through RowScope gives the edit buffer, so pending changes show.
    if (m_recordOverride)
        return m_recordOverride;
    if (m_readRow >= 0 && !(m_state == DataSetState::Edit && m_readRow == m_current))
        return &recordAt(m_readRow);
    if (isEditing())
        return &m_editRecord;
    return m_current >= 0 ? &recordAt(m_current) : nullptr;
}

QVariant DataSet::storedValue(const Field &field)
{
    Record *record = activeRecord();
    if (!record || field.m_slot < 0)
        return {};
    if (field.m_kind == FieldKind::Data)
        return record->value(field.m_slot);
    // Calculated values are worked out on the first read. While a calculation runs they are
    // returned as they stand, or a field reading another one would start it again without end.
    if (!record->calculatedValid() && m_state != DataSetState::CalcFields)
        calculate(*record);
    return std::as_const(*record).calculated().value(field.m_slot);
}

QVariant DataSet::fieldOldValue(const Field &field)
{
    // The row in m_records keeps its values until post replaces it, so it serves as the old state
    // during an edit. A record being inserted has no old values.
    if (field.m_kind == FieldKind::Data && activeRecord() == &m_editRecord) {
        if (m_state == DataSetState::Insert)
            return {};
        if (m_state == DataSetState::Edit)
            return recordAt(m_current).value(field.m_slot);
    }
    return storedValue(field);
}

void DataSet::setFieldValue(Field &field, const QVariant &value)
{
    checkActive();
    // During a calculation the write goes to the record being calculated, without validators,
    // change signal or modified flag; data fields may not be written then.
    if (m_state == DataSetState::CalcFields) {
        if (field.m_kind == FieldKind::Data)
            raise(QStringLiteral("Dataset not in edit or insert mode"));
        m_recordOverride->calculated()[field.m_slot] = field.converted(value);
        return;
    }
    // Compares the record, not just the state: while a RowScope or a filter looks at another
    // record, a write is refused instead of landing in the edit buffer.
    if (activeRecord() != &m_editRecord)
        raise(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.m_readOnly)
        throw Exception(QStringLiteral("Field '%1' cannot be modified").arg(field.displayLabel()));

    const QVariant stored = field.converted(value);
    const bool data = field.m_kind == FieldKind::Data;
    // Looks the slot up anew at each use, since a validate callback may replace the lists and
    // leave a stored reference dangling.
    auto slotOf = [this, data, &field]() -> QVariant & {
        return (data ? m_editRecord.data() : m_editRecord.calculated())[field.m_slot];
    };
    // The new value is in place before the validators run, so they read it through the field; if
    // one throws, the previous value is put back.
    const QVariant previous = std::exchange(slotOf(), stored);
    try {
        const auto callbacks = field.m_validateCallbacks; // one may remove itself
        for (const auto &[id, callback] : callbacks)
            callback(field);
    } catch (...) {
        // A validator may have ended the edit itself; then there is no buffer slot left to
        // restore.
        if (isEditing())
            slotOf() = previous;
        throw;
    }
    // Calculated fields can depend on any data field, so they are worked out again before the
    // change is announced. Writing a calculated or lookup field does not mark the record as
    // modified.
    if (data) {
        m_modified = true;
        calculate(m_editRecord);
    }
    emit field.change(&field);
    dataEvent(DataEvent::FieldChange, &field);
}

void DataSet::calculate(Record &record)
{
    // Marked valid up front so that a read during the calculation does not start another one; the
    // catch below takes the mark back, so a failed calculation is tried again at the next read.
    record.setCalculatedValid(true);
    if (m_calculatedCount == 0)
        return;
    Record *previousRecord = m_recordOverride;
    const DataSetState previousState = m_state;
    m_recordOverride = &record;
    m_state = DataSetState::CalcFields;
    const auto restore = qScopeGuard([this, previousRecord, previousState] {
        m_recordOverride = previousRecord;
        m_state = previousState;
    });
    try {
        QVariantList &calculated = record.calculated();
        if (calculated.size() != m_calculatedCount)
            calculated.resize(m_calculatedCount);
        // Each calculation starts from NULL: a field that no lookup or callback sets does not keep
        // a value from the time before.
        std::fill(calculated.begin(), calculated.end(), QVariant());
        // Lookups come first, so that the CalcFields callbacks can use their results.
        calculateLookups();
        runCallbacks(DataSetCallback::CalcFields);
    } catch (...) {
        record.setCalculatedValid(false);
        throw;
    }
}

void DataSet::calculateLookups()
{
    for (Field *field : std::as_const(m_fieldList)) {
        if (field->m_kind != FieldKind::Lookup || !field->m_lookupDataSet || !field->m_lookupDataSet->isActive())
            continue;
        QVariantList keys;
        for (const Field *key : fieldsByNames(field->m_lookup.keyFields))
            keys.append(key->value());
        // A NULL in any key part leaves the result NULL, without a search that could match a row
        // whose own key is NULL.
        if (std::any_of(keys.cbegin(), keys.cend(), FieldValue::isNull))
            continue;
        // findRow takes a single key as a bare value and several as a list: one key 7 is passed as
        // 7, the keys 1 and 7 as {1, 7}. When no row matches, lookup returns an invalid value.
        const QVariant result = field->m_lookupDataSet->lookup(field->m_lookup.lookupKeyFields,
                                                               keys.size() == 1 ? keys.first() : QVariant(keys),
                                                               field->m_lookup.resultField);
        m_recordOverride->calculated()[field->m_slot] = field->converted(result);
    }
}

// --- Checks

void DataSet::raise(const QString &message) const
{
    // The object name goes in front when there is one, as in "Orders: Field 'X' not found".
    throw Exception(objectName().isEmpty() ? message : objectName() + QStringLiteral(": ") + message);
}

void DataSet::checkActive() const
{
    if (!isActive())
        raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::checkEditing() const
{
    if (!isEditing())
        raise(QStringLiteral("Dataset not in edit or insert mode"));
}

void DataSet::checkCanModify() const
{
    if (!canModify())
        raise(QStringLiteral("Cannot modify a read-only dataset"));
}

void DataSet::checkRequiredFields()
{
    for (Field *field : std::as_const(m_fieldList)) {
        if (field->m_kind == FieldKind::Data && field->m_required && !field->m_readOnly && field->isNull()) {
            // The focus moves to the first missing field in field order before the error is
            // raised, so the user lands where input is needed.
            field->focusControl();
            throw Exception(QStringLiteral("O campo \"%1\" deve ser preenchido.").arg(field->displayLabel()));
        }
    }
}

// --- Editing

void DataSet::append()
{
    beginInsert(true);
}

void DataSet::insert()
{
    beginInsert(false);
}

void DataSet::beginInsert(bool append)
{
    checkActive();
    if (!checkBrowseMode())
        return;
    checkCanModify();
    runCallbacks(DataSetCallback::BeforeInsert);
    runCallbacks(DataSetCallback::BeforeScroll);
    if (append)
        fetchAll();
    // An append needs the number of all rows, hence the fetchAll before; an insert takes the place
    // of the current row, or 0 when there is none. No row is added to m_records until post.
    m_insertRow = append ? fetchedRowCount() : qMax(m_current, 0);
    m_editRecord = blankRecord();
    m_readRow = -1;
    m_state = DataSetState::Insert;
    m_modified = false;
    try {
        // Master values go straight into the buffer and do not count as a change, so a new record
        // nobody touched is cancelled, not posted, by checkBrowseMode. A data field set by a
        // NewRecord callback does count.
        copyMasterValues();
        calculate(m_editRecord);
        runCallbacks(DataSetCallback::NewRecord);
    } catch (...) {
        // The rows were not touched yet, so dropping the buffer and going back to Browse undoes
        // the insert.
        m_state = DataSetState::Browse;
        m_editRecord = {};
        m_insertRow = -1;
        m_modified = false;
        throw;
    }
    m_bof = m_eof = false;
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::RecordChange);
    emit afterInsert(this);
    emitAfterScroll();
}

void DataSet::edit()
{
    if (isEditing())
        return;
    checkActive();
    if (isEmpty()) {
        insert();
        return;
    }
    checkCanModify();
    runCallbacks(DataSetCallback::BeforeEdit);
    // The calculated values are brought up to date before the copy, so the buffer starts out with
    // valid ones.
    Record &current = m_records[m_current];
    if (!current.calculatedValid())
        calculate(current);
    m_editRecord = ownedCopy(current);
    m_readRow = -1;
    m_state = DataSetState::Edit;
    m_modified = false;
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::RecordChange);
    emit afterEdit(this);
}

void DataSet::post()
{
    checkActive();
    // The order counts: the controls hand in their pending input, details settle their own edits,
    // then the callbacks may fill in values, and only after that are required fields checked.
    updateRecord();
    dataEvent(DataEvent::CheckBrowseMode);
    runCallbacks(DataSetCallback::BeforePost);
    checkRequiredFields();

    // A copy is stored, so that a failure leaves the edit buffer and the state as they were and
    // the user can go on editing.
    Record record = m_editRecord;
    if (!storeWithRetry(record))
        return;
    const bool inserted = m_state == DataSetState::Insert;
    const int position = inserted ? m_insertRow : m_current;
    // The storage may have changed data values in the copy, so its calculated ones no longer
    // count.
    record.setCalculatedValid(false);
    // The edit must be over before placeRecord sends its events, or whoever reads fields on them
    // would still get the edit buffer.
    m_state = DataSetState::Browse;
    m_modified = false;
    m_editRecord = {};
    m_insertRow = -1;
    m_bof = m_eof = false;
    placeRecord(std::move(record), inserted ? -1 : position, position);
    dataEvent(DataEvent::UpdateState);
    emit afterPost(this);
}

namespace {

// A value the engine refused for a column, named by its field's caption;
// called while the error is being handled.
[[noreturn]] void throwNamingField(const DataSet &dataSet, const Exception &error)
{
    const auto *engine = dynamic_cast<const FbError *>(&error);
    const Field *field = engine && engine->caption().isEmpty() ? dataSet.findField(engine->column()) : nullptr;
    // A plain throw passes on the original error with its full type; throwing the reference would
    // cut it down to Exception.
    if (!field || engine->column().isEmpty())
        throw;
    FbError named(*engine);
    named.setCaption(field->displayLabel());
    throw named;
}

} // namespace

bool DataSet::storeWithRetry(Record &record)
{
    for (;;) {
        try {
            if (m_state == DataSetState::Insert)
                storeInsert(record.id, record.data(), m_insertRow);
            else
                storeUpdate(record.id, m_records[m_current].values(), record.data());
            return true;
        } catch (const Exception &error) {
            // The callbacks run in the order they were added and share one action, so the last to
            // set it decides. Fail, the default, raises the error; Abort makes post return quietly
            // with the edit still open; anything else tries again.
            DataAction action = DataAction::Fail;
            const auto callbacks = m_postErrorCallbacks;
            for (const auto &[id, callback] : callbacks)
                callback(*this, error, action);
            if (action == DataAction::Fail)
                throwNamingField(*this, error);
            if (action == DataAction::Abort)
                return false;
        }
    }
}

void DataSet::placeRecord(Record record, int from, int position)
{
    if (from >= 0) {
        // Where the record goes when it leaves its row.
        Record old = std::move(m_records[from]);
        m_records.erase(m_records.begin() + from);
        recordsMoved();
        // The old row is out of the list now, so the place is found among the other rows only. The
        // upper bound equals the row count, which means behind the last row.
        const int to = qBound(0, placePostedRecord(std::as_const(record).data(), from), fetchedRowCount());
        // The place is unchanged: the record is swapped in and one RecordChange is enough.
        if (to == from) {
            m_records.insert(m_records.begin() + from, std::move(record));
            recordsMoved();
            m_current = from;
            dataEvent(DataEvent::RecordChange);
            return;
        }
        // The old row goes back in because removeRow announces the removal before it happens, and
        // listeners must see the list still whole at that point. Moving from row 1 to 3 in a list
        // of five removes row 1 and inserts at 3 among the remaining four.
        m_records.insert(m_records.begin() + from, std::move(old));
        recordsMoved();
        removeRow(from);
        position = to;
    } else {
        position = qBound(0, placePostedRecord(std::as_const(record).data(), position), fetchedRowCount());
    }
    // The event before and the one after enclose the change, so a view can follow the rows step by
    // step; m_current is already the new row when the second is sent.
    dataEvent(DataEvent::RowAboutToBeInserted, nullptr, position);
    m_records.insert(m_records.begin() + position, std::move(record));
    recordsMoved();
    m_rowOfIdValid = false;
    m_readRow = -1;
    m_current = position;
    dataEvent(DataEvent::RowInserted, nullptr, position);
}

void DataSet::removeRow(int row)
{
    dataEvent(DataEvent::RowAboutToBeRemoved, nullptr, row);
    m_records.erase(m_records.begin() + row);
    recordsMoved();
    m_rowOfIdValid = false;
    m_readRow = -1;
    // Tries to get a row to take the place of the removed one. If there is none, the row before
    // becomes current, and -1 when the list is empty: removing the last of three rows leaves row 1
    // current.
    fetchTo(row + 1);
    m_current = qMin(row, fetchedRowCount() - 1);
    dataEvent(DataEvent::RowRemoved, nullptr, row);
}

void DataSet::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    dataEvent(DataEvent::CheckBrowseMode);
    runCallbacks(DataSetCallback::BeforeCancel);
    const bool inserting = m_state == DataSetState::Insert;
    const int insertRow = m_insertRow;
    m_state = DataSetState::Browse;
    m_modified = false;
    m_editRecord = {};
    m_insertRow = -1;
    if (inserting) {
        // The buffer was not part of the rows, so the row at the insert position becomes current
        // again. An append cancelled on 10 rows had position 10 and ends on row 9.
        fetchTo(insertRow + 1);
        m_current = qMin(insertRow, fetchedRowCount() - 1);
        m_bof = m_eof = m_current < 0;
    }
    dataEvent(DataEvent::UpdateState);
    dataEvent(DataEvent::RecordChange);
    emit afterCancel(this);
}

void DataSet::deleteRecord()
{
    checkActive();
    // A record being inserted was not stored yet, so there is nothing to delete but the buffer.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        raise(QStringLiteral("Cannot perform this operation on an empty dataset"));
    dataEvent(DataEvent::CheckBrowseMode);
    checkCanModify();
    runCallbacks(DataSetCallback::BeforeDelete);
    runCallbacks(DataSetCallback::BeforeScroll);
    const int row = m_current;
    // The storage comes first: if it throws, the row, the state and a pending edit are still
    // there.
    storeDelete(m_records[row].id, m_records[row].values());
    const bool wasEditing = m_state == DataSetState::Edit;
    // Ended before removeRow, whose events would otherwise let fields read the buffer of the
    // deleted record.
    m_state = DataSetState::Browse;
    m_modified = false;
    m_editRecord = {};
    removeRow(row);
    m_bof = m_eof = m_current < 0;
    if (wasEditing)
        dataEvent(DataEvent::UpdateState);
    emit afterDelete(this);
    emitAfterScroll();
}

bool DataSet::checkBrowseMode()
{
    checkActive();
    // Details settle first, as their changes belong to the master record that is about to be left.
    dataEvent(DataEvent::CheckBrowseMode);
    if (isEditing()) {
        // Must come before the test of m_modified: input still held in a control counts as a
        // change only once it is written to its field.
        updateRecord();
        if (m_modified)
            post();
        else
            cancel();
    }
    // False when the post was aborted by an error callback and the edit goes on; callers then
    // leave the position alone. Other failures come out as exceptions.
    return !isEditing();
}

void DataSet::updateRecord()
{
    checkEditing();
    dataEvent(DataEvent::UpdateRecord);
}

// --- Navigation

void DataSet::first()
{
    checkActive();
    if (!checkBrowseMode())
        return;
    runCallbacks(DataSetCallback::BeforeScroll);
    if (m_forwardOnly && m_releasedRows > 0) {
        // The rows before are gone: read them again from the source.
        m_records.clear();
        recordsMoved();
        m_rowOfIdValid = false;
        closeCursor();
        openCursor();
        openRows();
    }
    fetchTo(1);
    const int previous = m_current;
    m_current = m_records.empty() ? -1 : 0;
    m_readRow = -1;
    m_bof = true;
    m_eof = m_records.empty();
    dataEvent(DataEvent::DataSetScroll, nullptr, m_current - previous);
    emitAfterScroll();
}

void DataSet::last()
{
    checkActive();
    if (!checkBrowseMode())
        return;
    runCallbacks(DataSetCallback::BeforeScroll);
    const int previous = m_current;
    if (m_forwardOnly) {
        // Reads one row at a time and lets go of the passed ones, so that running to the end need
        // not hold the whole result. m_current must follow each fetch, because releasing goes by
        // it.
        while (fetchTo(fetchedRowCount() + 1)) {
            m_current = fetchedRowCount() - 1;
            releasePassedRows();
        }
    } else {
        fetchAll();
    }
    m_current = fetchedRowCount() - 1;
    m_readRow = -1;
    m_bof = m_records.empty();
    m_eof = true;
    dataEvent(DataEvent::DataSetScroll, nullptr, m_current - previous);
    emitAfterScroll();
}

int DataSet::moveBy(int distance)
{
    checkActive();
    // Without an edit and without controls checkBrowseMode has nothing to do:
    // reading rows in a loop does not pay for it.
    if ((isEditing() || !m_dataSources.isEmpty()) && !checkBrowseMode())
        return 0;
    if (distance < 0 && m_forwardOnly)
        raise(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    runCallbacks(DataSetCallback::BeforeScroll);
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    m_bof = m_eof = false;
    // In 64 bits, so that a large distance cannot overflow.
    qint64 target = qint64(m_current) + distance;
    if (distance > 0) {
        fetchTo(int(qMin<qint64>(target + 1, std::numeric_limits<int>::max())));
        // Only a move beyond the last row sets m_eof. From row 8 of 10, a distance of 5 aims at
        // 13, stops at row 9 with m_eof set and returns 1; a distance of 1 reaches row 9 with
        // m_eof still false.
        if (target >= fetchedRowCount()) {
            target = fetchedRowCount() - 1;
            m_eof = true;
        }
    } else if (target < 0) {
        target = 0;
        m_bof = true;
    }
    // Worked out before releasePassedRows, which may renumber the rows.
    const int moved = int(target) - m_current;
    m_current = int(target);
    m_readRow = -1;
    releasePassedRows();
    dataEvent(DataEvent::DataSetScroll, nullptr, moved);
    emitAfterScroll();
    return moved;
}

void DataSet::moveTo(int row)
{
    const int previous = m_current;
    // Expects a fetched row and a settled edit; the callers see to both and run BeforeScroll. Both
    // end flags are cleared, even when the row is the first or the last.
    m_current = row;
    m_readRow = -1;
    m_bof = m_eof = false;
    dataEvent(DataEvent::DataSetScroll, nullptr, row - previous);
    emitAfterScroll();
}

int DataSet::recNo() const
{
    // Counts from 1 and includes rows already released; 0 means no record. A record being inserted
    // reports the place it is meant for.
    const int row = m_state == DataSetState::Insert ? m_insertRow : m_current;
    return row < 0 ? 0 : m_releasedRows + row + 1;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    if (m_forwardOnly) {
        // Turned into a relative move, since rows of a unidirectional dataset can be reached
        // forwards only; a smaller number makes moveBy raise.
        if (recNo >= 1 && recNo != this->recNo())
            moveBy(recNo - this->recNo());
        return;
    }
    // A number outside the result is ignored without an error. fetchTo reads just as far as needed
    // to know.
    if (!checkBrowseMode() || recNo < 1 || recNo == m_current + 1 || !fetchTo(recNo))
        return;
    runCallbacks(DataSetCallback::BeforeScroll);
    moveTo(recNo - 1);
}

int DataSet::recordCount()
{
    if (!isActive())
        return 0;
    // Reads the whole result, so it can be slow on a large one, and it raises on a unidirectional
    // dataset. A record being inserted is not counted.
    fetchAll();
    return fetchedRowCount();
}

bool DataSet::isEmpty()
{
    if (!isActive())
        return true;
    fetchTo(1);
    // A record being inserted makes the dataset count as not empty, even before it is stored.
    return m_records.empty() && m_state != DataSetState::Insert;
}

bool DataSet::locate(QStringView keyFields, const QVariant &keyValues, LocateOptions options)
{
    checkActive();
    if (!checkBrowseMode())
        return false;
    runCallbacks(DataSetCallback::BeforeScroll);
    // The search starts at the first row, not at the current one. Without a match the current row
    // stays, though a pending edit has been posted or cancelled by then.
    const int row = findRow(keyFields, keyValues, options);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

QVariant DataSet::lookup(QStringView keyFields, const QVariant &keyValues, QStringView resultFields)
{
    if (!isActive())
        return {};
    // Resolved before the search, so a wrong field name raises even when no row matches.
    const QList<Field *> results = fieldsByNames(resultFields);
    const int row = findRow(keyFields, keyValues, {});
    if (row < 0)
        return {};
    // Reads the found row without making it current: no scroll events, and a pending edit is left
    // alone.
    RowScope scope(*this, row);
    if (results.size() == 1)
        return results.first()->value();
    QVariantList values;
    for (const Field *field : results)
        values.append(field->value());
    return values;
}

int DataSet::findRow(QStringView keyFields, const QVariant &keyValues, LocateOptions options)
{
    if (m_forwardOnly)
        raise(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    const QList<Field *> fields = fieldsByNames(keyFields);
    QVariantList values
        = keyValues.typeId() == QMetaType::QVariantList ? keyValues.toList() : QVariantList{ keyValues };
    if (values.size() != fields.size())
        raise(QStringLiteral("%1 key values given for the fields '%2'").arg(values.size()).arg(keyFields));
    // The wanted values are converted once to the type of their fields, so that the loop over the
    // rows compares like with like. A NULL for a text field stays NULL and does not become an
    // empty text.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!FieldValue::isText(fields[i]->dataType()))
            values[i] = fields[i]->converted(values[i]);
        else if (!FieldValue::isNull(values[i]))
            values[i] = values[i].toString();
    }
    const Qt::CaseSensitivity cs
        = options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    auto matches = [&](const Field &field, const QVariant &wanted) {
        const QVariant value = field.value();
        // Here NULL equals NULL, unlike in SQL, and matches nothing else.
        if (FieldValue::isNull(wanted) || FieldValue::isNull(value))
            return FieldValue::isNull(wanted) && FieldValue::isNull(value);
        if (!FieldValue::isText(field.dataType()))
            return FieldValue::equal(value, wanted, field.dataType());
        const QString text = value.toString();
        // The options apply to text fields alone: with both set, "sil" finds "Silva"; numbers and
        // dates must be equal.
        return partial ? text.startsWith(wanted.toString(), cs) : text.compare(wanted.toString(), cs) == 0;
    };

    // Rows are read only up to the match: a hit near the top of a large
    // result reads a few batches, a miss reads them all.
    constexpr int batch = 256;
    for (int row = 0;; ++row) {
        if (row >= fetchedRowCount()) {
            fetchTo(fetchedRowCount() + batch);
            if (row >= fetchedRowCount())
                return -1;
        }
        // Points the fields at this row for one round; its destructor restores the read row on
        // each way out of the loop.
        RowScope scope(*this, row);
        bool all = true;
        for (qsizetype i = 0; all && i < fields.size(); ++i)
            all = matches(*fields[i], values[i]);
        if (all)
            return row;
    }
}

// --- Bookmarks

Bookmark DataSet::bookmark() const
{
    // A record being inserted has no row to come back to, so the bookmark is null, and
    // gotoBookmark ignores a null one.
    if (m_current < 0 || m_state == DataSetState::Insert)
        return {};
    return Bookmark(m_records[m_current].id);
}

Bookmark DataSet::bookmarkAt(int row) const
{
    if (row < 0 || row >= fetchedRowCount())
        return {};
    return Bookmark(m_records[row].id);
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    if (bookmark.isNull())
        return;
    checkActive();
    if (!checkBrowseMode())
        return;
    runCallbacks(DataSetCallback::BeforeScroll);
    // Looked up after the edit is settled, since posting can move rows. A bookmark whose record is
    // gone raises; bookmarkValid tells beforehand.
    const int row = rowOf(bookmark.m_id);
    if (row < 0)
        raise(QStringLiteral("Record not found"));
    moveTo(row);
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    return !bookmark.isNull() && isActive() && rowOf(bookmark.m_id) >= 0;
}

// --- Callbacks

int DataSet::addCallback(DataSetCallback when, Callback callback)
{
    // Both kinds of callback draw their ids from one counter, so removeCallback needs no more than
    // the id.
    m_callbacks.push_back({ ++m_lastCallbackId, when, std::move(callback) });
    return m_lastCallbackId;
}

int DataSet::addPostErrorCallback(PostErrorCallback callback)
{
    m_postErrorCallbacks.emplace_back(++m_lastCallbackId, std::move(callback));
    return m_lastCallbackId;
}

void DataSet::removeCallback(int id)
{
    std::erase_if(m_callbacks, [id](const CallbackEntry &entry) { return entry.id == id; });
    std::erase_if(m_postErrorCallbacks, [id](const auto &entry) { return entry.first == id; });
}

void DataSet::runCallbackList(DataSetCallback when)
{
    // Spares the copy below in the common case that nobody listens. With the copy, a callback
    // removed during the run is still called in that run.
    if (std::none_of(m_callbacks.cbegin(), m_callbacks.cend(),
                     [when](const CallbackEntry &e) { return e.when == when; }))
        return;
    const auto callbacks = m_callbacks; // one may add or remove callbacks
    for (const CallbackEntry &entry : callbacks) {
        if (entry.when == when)
            entry.callback(*this);
    }
}

// --- Controls

void DataSet::disableControls()
{
    if (m_disableCount == 0) {
        // Sent before the count goes up, as dispatchDataEvent holds events back from then on.
        dataEvent(DataEvent::DisabledStateChange, nullptr, 0);
        m_disableState = m_state;
        m_enableEvent = DataEvent::DataSetChange;
    }
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // Calls nest, and only the last enable takes effect; one without a matching disable is
    // ignored.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_disableState != m_state)
        dataEvent(DataEvent::UpdateState);
    // One event stands in for all those held back: DataSetChange, or LayoutChange if the layout
    // changed or the dataset was closed in between. It is skipped when the dataset was closed
    // before or is closed now.
    if (m_disableState != DataSetState::Inactive && m_state != DataSetState::Inactive)
        dataEvent(m_enableEvent);
    dataEvent(DataEvent::DisabledStateChange, nullptr, 1);
}

void DataSet::dispatchDataEvent(DataEvent event, Field *field, int info)
{
    if (m_disableCount > 0) {
        if ((event == DataEvent::UpdateState && m_state == DataSetState::Inactive) || event == DataEvent::LayoutChange)
            m_enableEvent = DataEvent::LayoutChange;
        return;
    }
    if (m_dataSources.isEmpty())
        return;
    const auto sources = m_dataSources;
    for (DataSource *source : sources) {
        // A source may be detached while an earlier one handles the event; the copy keeps the loop
        // valid and this test leaves out the detached one.
        if (m_dataSources.contains(source))
            source->dataEvent(event, field, info);
    }
}

void DataSet::focusField(Field &field)
{
    if (m_disableCount > 0)
        return;
    const auto sources = m_dataSources;
    for (DataSource *source : sources) {
        if (source->focusField(field))
            return;
    }
}

void DataSet::connectNotify(const QMetaMethod &signal)
{
    // An invalid method: something heard every signal.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&DataSet::afterScroll))
        m_afterScrollHeard = true;
    QObject::connectNotify(signal);
}

void DataSet::addDataSource(DataSource *source)
{
    m_dataSources.append(source);
}

void DataSet::removeDataSource(DataSource *source)
{
    m_dataSources.removeOne(source);
}

void DataSet::setReadRow(int row)
{
    m_readRow = row;
}

// --- Filter and master/detail

void DataSet::setFilter(FilterPredicate predicate)
{
    // If the pending edit cannot be ended, the old filter stays in force.
    if (isActive() && !checkBrowseMode())
        return;
    m_filter = std::move(predicate);
    // Rows are filtered as they arrive in addRecord, so a new filter takes effect only by reading
    // them again. An empty predicate lets all rows through.
    if (isActive())
        reloadRows(true);
}

DataSource *DataSet::masterSource() const
{
    return m_masterLink ? m_masterLink->dataSource() : nullptr;
}

void DataSet::setMasterSource(DataSource *source)
{
    if (source && source->dataSet() == this)
        raise(QStringLiteral("Circular datalinks are not allowed"));
    // The link is made once and kept; a null source only detaches it.
    if (!m_masterLink)
        m_masterLink = std::make_unique<MasterLink>(*this);
    m_masterLink->setDataSource(source);
}

void DataSet::setMasterFields(const QString &names)
{
    m_masterFields = names;
    if (m_masterLink && m_masterLink->isActive())
        masterChanged();
}

void DataSet::masterChanged()
{
    if (!isActive() || !checkBrowseMode())
        return;
    // The position is not kept, because the rows now belong to another master record.
    reloadRows(false);
    emitAfterScroll();
}

void DataSet::masterGone()
{
    if (!isActive())
        return;
    // Pending records are dropped, not posted, as masterChanged would do through checkBrowseMode:
    // their master record is no longer there.
    cancelWithDetails();
    masterChanged();
}

void DataSet::cancelWithDetails()
{
    // Details first: a cancel asks the details of the record to post.
    const auto sources = m_dataSources;
    for (const DataSource *source : sources) {
        const auto links = source->m_links;
        for (DataLink *link : links) {
            // Among the links of a source, those of type MasterLink lead to details; controls are
            // passed over, and closed details have nothing to cancel.
            if (const auto *master = dynamic_cast<MasterLink *>(link); master && master->detail()->isActive())
                master->detail()->cancelWithDetails();
        }
    }
    if (isEditing())
        cancel();
}

QStringList DataSet::linkFieldNames() const
{
    return SplitFieldNames(m_masterFields);
}

void DataSet::copyMasterValues()
{
    const QVariantList values = masterValues();
    const QStringList names = linkFieldNames();
    // Values and names are paired by position up to the shorter list. A name with no data field
    // here is skipped.
    for (qsizetype i = 0; i < values.size() && i < names.size(); ++i) {
        const Field *field = findField(names[i]);
        if (field && field->m_kind == FieldKind::Data)
            m_editRecord.data()[field->m_slot] = field->converted(values[i]);
    }
}

QVariantList DataSet::masterValues() const
{
    if (!m_masterLink || !m_masterLink->isActive())
        return {};
    DataSet *master = m_masterLink->dataSet();
    // A master being inserted may have no current row, yet its edit buffer already gives values.
    if (master->m_current < 0 && master->m_state != DataSetState::Insert)
        return {};
    QVariantList values;
    for (const Field *field : master->fieldsByNames(m_masterFields))
        values.append(field->value());
    return values;
}

// --- RowScope

DataSet::RowScope::RowScope(DataSet &dataSet, int row)
    : m_dataSet(dataSet)
    , m_previous(dataSet.m_readRow)
{
    // Checked before m_readRow is set: when a constructor throws, its destructor does not run, and
    // nothing would put the old row back.
    if (row != ActiveRecord && (row < 0 || row >= dataSet.fetchedRowCount()))
        dataSet.raise(QStringLiteral("Record not found"));
    dataSet.m_readRow = row;
}

DataSet::RowScope::~RowScope()
{
    // Rows may have been removed or released within the scope, so a previous row beyond the end is
    // not restored; -1 means that no read row is set.
    m_dataSet.m_readRow = m_previous < m_dataSet.fetchedRowCount() ? m_previous : -1;
}
