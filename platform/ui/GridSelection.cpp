/*
 * Keeps a set of ticked records in a hash from key text to entry, each entry holding the key
 * values, a bookmark and a tick number. Adding and removing work on the key text alone. Whatever
 * must reach a record goes through resolve(), which tries the bookmark, then searches by key, and
 * leaves the dataset's cursor on the record it finds. Key values are read from the record the
 * dataset shows at that moment: the current one, or another row while a RowScope is open. Changes
 * to the set are announced by changed(), once for a bulk operation.
 */
#include "platform/ui/GridSelection.h"

#include "platform/data/FieldValue.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// How many rows selectAll() asks for at a time when it runs past those the dataset holds.
constexpr int SelectAllBatch = 1024;

QString escapedPart(const QVariant &value)
{
    QString text = FieldValue::toText(value);
    if (text.contains(u'\\') || text.contains(u'_')) {
        text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        text.replace(QStringLiteral("_"), QStringLiteral("\\_"));
    }
    return text;
}

} // namespace

GridSelection::GridSelection(QObject *parent)
    : QObject(parent)
{
}

GridSelection::~GridSelection() = default;

void GridSelection::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    clear();
}

void GridSelection::setKeyFieldNames(const QString &names)
{
    if (m_keyFieldNames == names)
        return;
    m_keyFieldNames = names;
    clear(); // entries stored under another key mean nothing now
}

QString GridSelection::keyText(const QVariant &recordId)
{
    if (recordId.typeId() != QMetaType::QVariantList)
        return escapedPart(recordId);
    QStringList parts;
    for (const QVariant &part : recordId.toList())
        parts.append(escapedPart(part));
    return parts.join(u'_');
}

QList<Field *> GridSelection::keyFields() const
{
    // No fields while the dataset is closed or no key is named; readKey() turns that into an
    // invalid id, which insert() refuses.
    if (!m_dataSet || !m_dataSet->isActive() || m_keyFieldNames.isEmpty())
        return {};
    return m_dataSet->fieldsByNames(m_keyFieldNames);
}

QVariant GridSelection::readKey(const QList<Field *> &fields) const
{
    if (fields.isEmpty())
        return {};
    // A single key field gives its bare value, several give a list in the order of the fields.
    // keyText() and locate() are handed the same shape later.
    if (fields.size() == 1)
        return fields.first()->value();
    QVariantList values;
    values.reserve(fields.size());
    for (const Field *field : fields)
        values.append(field->value());
    return values;
}

QVariant GridSelection::currentRecordId() const
{
    if (!m_dataSet || !m_dataSet->isActive() || m_dataSet->isEmpty())
        return {};
    return readKey(keyFields());
}

QVariant GridSelection::recordIdAt(int row) const
{
    // Rows not yet fetched are refused, not fetched, so painting never causes reading.
    if (!m_dataSet || !m_dataSet->isActive() || row < 0 || row >= m_dataSet->fetchedRowCount())
        return {};
    const QList<Field *> fields = keyFields();
    // Field values come from this row while the scope lives.
    DataSet::RowScope scope(*m_dataSet, row);
    return readKey(fields);
}

QString GridSelection::keyTextAt(int row) const
{
    const QVariant id = recordIdAt(row);
    return id.isValid() ? keyText(id) : QString();
}

bool GridSelection::exists(const QVariant &recordId) const
{
    return m_entries.contains(keyText(recordId));
}

GridSelectedRecordPtr GridSelection::find(const QVariant &recordId) const
{
    return m_entries.value(keyText(recordId));
}

Qt::CheckState GridSelection::state() const
{
    if (m_entries.isEmpty() || !m_dataSet || !m_dataSet->isActive() || m_dataSet->fetchedRowCount() == 0)
        return Qt::Unchecked;
    const int rows = m_dataSet->fetchedRowCount();
    // Fewer entries than rows cannot cover them all: 3 entries over 5 rows are settled without
    // reading a key.
    if (!m_dataSet->allRowsFetched() || count() < rows)
        return Qt::PartiallyChecked;
    // Enough entries prove nothing yet, since some may belong to records no longer in the dataset;
    // each row's key has to be looked up.
    for (int row = 0; row < rows; ++row) {
        if (!existsText(keyTextAt(row)))
            return Qt::PartiallyChecked;
    }
    return Qt::Checked;
}

bool GridSelection::insertCurrent()
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    return insert(currentRecordId(), m_dataSet->bookmark());
}

bool GridSelection::insert(const QVariant &recordId, const Bookmark &bookmark)
{
    if (!recordId.isValid() || bookmark.isNull())
        return false;
    QString text = keyText(recordId);
    if (m_entries.contains(text))
        return false;
    // The tick number only grows and clear() does not reset it, so no two entries share one. The
    // text is copied into the entry here and moved into the hash on the next line.
    auto entry = std::make_shared<GridSelectedRecord>(recordId, text, bookmark, m_nextIndex++);
    m_entries.insert(std::move(text), std::move(entry));
    emit changed();
    return true;
}

bool GridSelection::remove(const QVariant &recordId)
{
    if (!m_entries.remove(keyText(recordId)))
        return false;
    emit changed();
    return true;
}

void GridSelection::clear()
{
    if (m_entries.isEmpty())
        return;
    m_entries.clear();
    emit changed();
}

QList<GridSelectedRecordPtr> GridSelection::records() const
{
    QList<GridSelectedRecordPtr> result;
    result.reserve(m_entries.size());
    // The hash has no useful order, so the entries are sorted by tick number below. The pointers
    // are shared: an entry in this list outlives its removal from the selection.
    for (const Entry &entry : m_entries)
        result.append(entry);
    std::sort(result.begin(), result.end(),
              [](const GridSelectedRecordPtr &a, const GridSelectedRecordPtr &b) { return a->index() < b->index(); });
    return result;
}

// Moves to the entry's bookmark; true when the record there still has the
// entry's key.
bool GridSelection::bookmarkShowsEntry(const GridSelectedRecord &entry) const
{
    if (!m_dataSet->bookmarkValid(entry.m_bookmark))
        return false;
    // This moves the cursor even when the answer turns out to be false; callers that must keep the
    // position restore it themselves.
    m_dataSet->gotoBookmark(entry.m_bookmark);
    return m_dataSet->bookmark() == entry.m_bookmark && keyText(currentRecordId()) == entry.m_keyText;
}

// Moves the dataset to the entry's record, finding it by key when its
// bookmark is stale (and taking the new bookmark); false when it is gone.
bool GridSelection::resolve(GridSelectedRecord &entry)
{
    if (bookmarkShowsEntry(entry))
        return true;
    if (!m_dataSet->locate(m_keyFieldNames, entry.m_recordId))
        return false;
    // Kept so that the next visit finds the record by bookmark, without another search.
    entry.m_bookmark = m_dataSet->bookmark();
    return true;
}

bool GridSelection::gotoRecord(const QVariant &recordId)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    const QString text = keyText(recordId);
    // A copy of the shared pointer, which keeps the entry alive if a slot run by the dataset's
    // move removes it from the selection.
    const Entry entry = m_entries.value(text);
    if (!entry)
        return false;
    if (resolve(*entry))
        return true;
    m_entries.remove(text);
    emit changed();
    return false;
}

int GridSelection::selectAll()
{
    if (!m_dataSet || !m_dataSet->isActive() || !m_dataSet->checkBrowseMode())
        return 0;
    const QList<Field *> fields = keyFields();
    if (fields.isEmpty())
        return 0;
    int added = 0;
    for (int row = 0;; ++row) {
        // Fetches only when the walk runs past the held rows, and ends when nothing more comes.
        // With 1500 rows, none held and full batches, it fetches at row 0 and at row 1024 (the
        // last 476), and stops at row 1500.
        if (row >= m_dataSet->fetchedRowCount()
            && (m_dataSet->allRowsFetched() || m_dataSet->fetchMore(SelectAllBatch) == 0))
            break;
        QVariant id;
        {
            // The block closes the scope before the bookmark is taken or more rows are fetched.
            DataSet::RowScope scope(*m_dataSet, row);
            id = readKey(fields);
        }
        QString text = keyText(id);
        if (m_entries.contains(text))
            continue;
        m_entries.insert(
            text, std::make_shared<GridSelectedRecord>(std::move(id), text, m_dataSet->bookmarkAt(row), m_nextIndex++));
        ++added;
    }
    // One signal for the whole run; calling insert() would send one for each record.
    if (added > 0)
        emit changed();
    return added;
}

void GridSelection::deleteAll()
{
    if (!m_dataSet || !m_dataSet->isActive() || m_entries.isEmpty())
        return;
    // A snapshot in ticking order, because the loop removes entries from the hash as it goes.
    const QList<GridSelectedRecordPtr> entries = records();
    m_dataSet->disableControls();
    // Runs on an exception too, so the controls do not stay disabled. The QPointer is tested
    // because the dataset may be destroyed during the deletions.
    const auto enable = qScopeGuard([this] {
        if (m_dataSet)
            m_dataSet->enableControls();
    });
    for (const GridSelectedRecordPtr &entry : entries) {
        // Looked up again, since a slot may have dropped the entry meanwhile, and because the
        // snapshot's entries are const while resolve() may store a new bookmark.
        const Entry stored = m_entries.value(entry->keyText());
        if (stored && resolve(*stored))
            m_dataSet->deleteRecord();
        m_entries.remove(entry->keyText());
    }
    emit changed();
}

bool GridSelection::refresh()
{
    if (!m_dataSet || !m_dataSet->isActive() || !m_dataSet->checkBrowseMode())
        return false;
    const Bookmark current = m_dataSet->bookmark();
    bool removed = false;
    m_dataSet->disableControls();
    {
        // resolve() moves the cursor for the entries it checks, so the former record is restored
        // if its bookmark still holds. The guard's block ends before changed() is sent, so
        // listeners find the position restored and this call's disabling undone.
        const auto restore = qScopeGuard([this, current] {
            if (m_dataSet->bookmarkValid(current))
                m_dataSet->gotoBookmark(current);
            m_dataSet->enableControls();
        });
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (resolve(**it)) {
                ++it;
            } else {
                // erase() returns the next entry; advancing the erased iterator would be invalid.
                it = m_entries.erase(it);
                removed = true;
            }
        }
    }
    if (removed)
        emit changed();
    return removed;
}
