/*
 * Keeps rows in a linked list in insertion order, with a hash from record id to list node, and
 * feeds the open dataset from it. openCursor selects the rows that match the master, sorts
 * pointers to them and hands them over as records, so the list itself is never reordered. The
 * store methods write posted changes back to the list, and placePostedRecord finds where a posted
 * record belongs in the sorted view. Both the sort and that search go through compareRows, which
 * relies on keys and a collator prepared by resolveSortKeys.
 */
#include "platform/data/MemTable.h"

#include "platform/data/DataSource.h"
#include "platform/data/FieldValue.h"

#include <QLocale>
#include <QScopeGuard>

#include <algorithm>

MemTable::MemTable(QObject *parent)
    : DataSet(parent)
    , m_collator(QLocale(QLocale::Portuguese, QLocale::Brazil))
{
}

MemTable::~MemTable() = default;

void MemTable::createTable()
{
    close();
    m_rows.clear();
    // The hash holds iterators into m_rows, so the two are always cleared together; a leftover
    // entry would point at a destroyed node.
    m_rowById.clear();
    createFields();
    m_created = true;
}

void MemTable::emptyTable()
{
    // A pending edit is dropped first, while the row it belongs to still exists.
    if (isActive() && isEditing())
        cancel();
    m_rows.clear();
    m_rowById.clear();
    if (isActive())
        reloadRows(false);
}

// --- Order

void MemTable::sortOn(const QString &fieldNames, SortOptions options)
{
    // An order given by field names has no index name, so indexName() reads empty afterwards.
    m_indexName.clear();
    setOrder(Index{ fieldNames, options });
}

void MemTable::addIndex(const QString &name, const QString &fieldNames, SortOptions options)
{
    // Names are matched without case, and adding an existing name replaces its definition. Field
    // names are not checked until the index is chosen. The order in use is a copy, so redefining
    // the active index has no effect until it is selected again.
    m_indexes[name.toLower()] = Index{ fieldNames, options };
}

void MemTable::deleteIndex(const QString &name)
{
    m_indexes.erase(name.toLower());
    if (name.compare(m_indexName, Qt::CaseInsensitive) == 0)
        setIndexName(QString());
}

void MemTable::setIndexName(const QString &name)
{
    if (name.isEmpty()) {
        m_indexName.clear();
        setOrder(Index{});
        return;
    }
    const auto index = m_indexes.find(name.toLower());
    if (index == m_indexes.end())
        raise(QStringLiteral("Index '%1' not found").arg(name));
    setOrder(index->second);
    // Set last, so that when setOrder throws, the old name stays beside the old order it has
    // restored.
    m_indexName = name;
}

void MemTable::setOrder(const Index &index)
{
    if (isActive() && !checkBrowseMode())
        return;
    // resolveSortKeys reads m_order, so the new order must be in place before it runs. An unknown
    // field then puts the old order and its keys back before the exception goes on, leaving the
    // table sorted as it was.
    const Index previous = std::exchange(m_order, index);
    try {
        resolveSortKeys();
    } catch (...) {
        m_order = previous;
        resolveSortKeys();
        throw;
    }
    if (isActive())
        reloadRows(true);
}

// Turns the field names of m_order into column positions within a row's values. The positions hold
// only for the current fieldDefs, which is why openCursor resolves them again. Case sensitivity is
// set on the one shared collator, so it applies to all text keys of the order.
void MemTable::resolveSortKeys()
{
    m_sortKeys.clear();
    for (const QString &name : SplitFieldNames(m_order.fieldNames)) {
        const int column = fieldDefs().indexOf(name);
        if (column < 0)
            raise(QStringLiteral("Field '%1' not found").arg(name));
        m_sortKeys.append(SortKey{ column, fieldDefs().at(column).type });
    }
    m_collator.setCaseSensitivity(m_order.options.testFlag(SortOption::CaseInsensitive) ? Qt::CaseInsensitive
                                                                                        : Qt::CaseSensitive);
}

// The first key that differs decides. Descending reverses every key, not just the first, while
// equal rows still give 0, so a stable sort keeps them in insertion order in both directions.
int MemTable::compareRows(const QVariantList &a, const QVariantList &b) const
{
    const bool descending = m_order.options.testFlag(SortOption::Descending);
    for (const SortKey &key : m_sortKeys) {
        const int order = FieldValue::compare(a.at(key.column), b.at(key.column), key.type, &m_collator);
        if (order != 0)
            return descending ? -order : order;
    }
    return 0;
}

// --- Master/detail

void MemTable::setDetailFields(const QString &names)
{
    m_detailFields = names;
    if (isActive() && masterSource())
        masterChanged();
}

// The columns and master lists run in parallel. Each master value is converted to the detail
// column's type and scale before comparing, so keys of different types can still match. A master
// value that is NULL or cannot be converted matches no row, even one holding NULL.
bool MemTable::matchesMaster(const QVariantList &values, const QList<int> &columns, const QVariantList &master) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const FieldDef &def = fieldDefs().at(columns[i]);
        const auto wanted = FieldValue::convert(master.at(i), def.type, def.scale);
        if (!wanted || FieldValue::isNull(*wanted) || !FieldValue::equal(values.at(columns[i]), *wanted, def.type))
            return false;
    }
    return true;
}

// --- Row source

void MemTable::openCursor()
{
    if (!m_created) {
        m_rows.clear();
        m_rowById.clear();
        m_created = true;
    }
    resolveSortKeys();

    QList<int> detailColumns;
    QVariantList master;
    if (masterSource() && !masterFields().isEmpty()) {
        master = masterValues();
        if (master.isEmpty())
            return; // no master record: no details
        for (const QString &name : SplitFieldNames(m_detailFields.isEmpty() ? masterFields() : m_detailFields)) {
            const int column = fieldDefs().indexOf(name);
            if (column < 0)
                raise(QStringLiteral("Field '%1' not found").arg(name));
            detailColumns.append(column);
        }
        // matchesMaster pairs the two lists by index, so their lengths must agree before any row
        // is tested.
        if (detailColumns.size() != master.size())
            raise(QStringLiteral("The detail fields do not match the master fields"));
    }

    std::vector<const Row *> rows;
    rows.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        if (detailColumns.isEmpty() || matchesMaster(row.values, detailColumns, master))
            rows.push_back(&row);
    }
    if (!m_sortKeys.isEmpty()) {
        // Sorts pointers to list nodes, so m_rows keeps the insertion order that an empty sort
        // list returns to.
        std::stable_sort(rows.begin(), rows.end(),
                         [this](const Row *a, const Row *b) { return compareRows(a->values, b->values) < 0; });
    }
    for (const Row *row : rows)
        appendRecord(row->id, row->values);
}

// Inserts ahead of the row with id before; an id not in the hash, such as the 0 callers pass,
// gives the end of the list. List iterators survive other insertions and removals, which is what
// lets the hash keep them.
void MemTable::insertRow(RecordId id, QVariantList values, RecordId before)
{
    const auto next = m_rowById.value(before, m_rows.end());
    m_rowById.insert(id, m_rows.insert(next, Row{ id, std::move(values) }));
}

void MemTable::storeInsert(RecordId id, QVariantList &values, int position)
{
    // The position counts the rows shown, which may be sorted or limited to one master, so it is
    // translated to the id of the row there. A position past the last shown row appends to the
    // whole table.
    insertRow(id, values, position < fetchedRowCount() ? recordIdAt(position) : 0);
}

void MemTable::storeUpdate(RecordId id, const QVariantList &, QVariantList &values)
{
    const auto row = m_rowById.find(id);
    if (row != m_rowById.end())
        (*row)->values = values;
}

void MemTable::storeDelete(RecordId id, const QVariantList &)
{
    const auto row = m_rowById.find(id);
    if (row == m_rowById.end())
        return;
    // The list node goes first, because erasing the hash entry would invalidate the iterator that
    // leads to it.
    m_rows.erase(*row);
    m_rowById.erase(row);
}

int MemTable::placePostedRecord(const QVariantList &values, int position) const
{
    if (m_sortKeys.isEmpty())
        return position;
    // After the records that sort equal, as a stable sort would leave it.
    int low = 0, high = fetchedRowCount();
    // Binary search for the first record that sorts after the new one. With keys 1, 2, 2, 3 and a
    // posted 2, middle 2 moves low to 3, middle 3 moves high to 3, and the result is 3, behind
    // both equal records.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (compareRows(values, recordValuesAt(middle)) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// --- Copying

void MemTable::loadFromDataSet(DataSet &source)
{
    if (!source.isActive())
        throw Exception(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Only a table without columns is defined here; one that has them keeps its rows and gains the
    // new ones. A calculated source field becomes an ordinary column that is never required.
    if (fieldDefs().isEmpty()) {
        for (const Field *field : source.fields()) {
            fieldDefs().add(FieldDef{ field->fieldName(), field->dataType(), field->size(), field->precision(),
                                      field->scale(), field->isRequired() && field->fieldKind() == FieldKind::Data });
        }
        createTable();
    }
    if (!isActive())
        open();
    if (!checkBrowseMode())
        return;

    // Pairs of (this table's data field, the source's field of that name).
    QList<std::pair<const Field *, const Field *>> columns;
    for (const FieldDef &def : fieldDefs())
        columns.emplaceBack(&fieldByName(def.name), source.findField(def.name));
    const int count = source.recordCount();
    for (int row = 0; row < count; ++row) {
        DataSet::RowScope scope(source, row);
        QVariantList values;
        values.reserve(columns.size());
        // A column with no field of that name in the source gets a NULL.
        for (const auto &[target, from] : std::as_const(columns))
            values.append(from ? target->copied(from->value()) : QVariant());
        insertRow(newRecordId(), std::move(values), 0);
    }
    // insertRow changed only the list, so the open dataset has to read it again to show the new
    // rows.
    reloadRows(false);
}

void MemTable::saveToDataSet(DataSet &destination)
{
    checkActive();
    if (!checkBrowseMode())
        return;
    QList<std::pair<const Field *, Field *>> columns;
    for (const Field *field : fields()) {
        Field *target = destination.findField(field->fieldName());
        // Calculated fields of the destination are left out; only its data fields are assigned.
        if (target && target->fieldKind() == FieldKind::Data)
            columns.emplaceBack(field, target);
    }
    destination.disableControls();
    const auto enable = qScopeGuard([&destination] { destination.enableControls(); });
    const int count = recordCount();
    for (int row = 0; row < count; ++row) {
        DataSet::RowScope scope(*this, row);
        destination.append();
        try {
            for (const auto &[from, target] : std::as_const(columns))
                target->setValue(from->value());
            destination.post();
        } catch (...) {
            // The failure may come after the destination has left its insert state, so cancel runs
            // only while it is still editing. Rows posted earlier stay there.
            if (destination.isEditing())
                destination.cancel();
            throw;
        }
    }
}
