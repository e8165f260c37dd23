/*
 * Carries a dataset's state and events through a data source to its links, and carries edit
 * requests back. An event enters at DataSource::dataEvent, goes to the links and may then be
 * raised as a signal; DataLink brings its row window up to date where rows may have moved, then
 * calls a virtual notification, which FieldDataLink turns into callbacks. Each level derives its
 * state from the one above: source from dataset, link from source, bound field from link and
 * field. The new state is stored before anyone is told, since receivers read it back.
 */
#include "platform/data/DataSource.h"

#include <QDebug>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

bool isEditState(DataSetState state)
{
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

// A step of a destructor: what it raises is logged, never thrown on.
template<typename Step>
void whileDestroying(const QObject &object, Step &&step) noexcept
{
    const auto log = [&object](const QString &error) {
        qWarning().noquote() << u"While %1 was destroyed: %2"_s.arg(
            object.objectName().isEmpty() ? QString::fromLatin1(object.metaObject()->className()) : object.objectName(),
            error);
    };
    try {
        step();
    } catch (const Exception &error) {
        log(error.message());
    } catch (const std::exception &error) {
        log(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        log(u"unknown error"_s);
    }
}

} // namespace

// --- DataSource

DataSource::DataSource(QObject *parent)
    : QObject(parent)
{
}

DataSource::DataSource(DataSet *dataSet, QObject *parent)
    : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (m_dataSet)
        m_dataSet->removeDataSource(this);
    const auto links = m_links;
    for (DataLink *link : links) {
        // Cleared before updateState(), which then finds no source and turns the link inactive;
        // the link's own destructor will not reach for this source later either.
        link->m_dataSource = nullptr;
        whileDestroying(*this, [link] { link->updateState(); });
    }
}

void DataSource::dataSetDestroyed() noexcept
{
    // Kept as a plain pointer because m_dataSet is cleared before the steps below, which still
    // need the object to name it in the log.
    DataSet *dataSet = m_dataSet;
    dataSet->removeDataSource(this);
    m_dataSet = nullptr;
    if (m_state == DataSetState::Inactive)
        return;
    // Set before the links are told: each one reads state() back and goes inactive only if it
    // finds Inactive there.
    m_state = DataSetState::Inactive;
    // Every link is told, whatever another raised.
    const auto links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link))
            whileDestroying(*dataSet, [link] { link->updateState(); });
    }
    whileDestroying(*dataSet, [this] { emit stateChange(this); });
}

void DataSource::setDataSet(DataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    // Through Inactive, so the links re-read the new dataset.
    if (m_dataSet) {
        m_dataSet->removeDataSource(this);
        m_dataSet = nullptr;
        // Without this step, replacing one browsing dataset by another would compare Browse with
        // Browse in updateState() and tell nobody.
        updateState();
    }
    m_dataSet = dataSet;
    if (dataSet) {
        dataSet->addDataSource(this);
        updateState();
    }
}

void DataSource::setEnabled(bool enabled)
{
    m_enabled = enabled;
    updateState();
}

void DataSource::edit()
{
    // m_state is Inactive while the source is disabled, so a disabled source starts no edit even
    // when its dataset is browsing.
    if (m_autoEdit && m_dataSet && m_state == DataSetState::Browse)
        m_dataSet->edit();
}

// Derives the state and tells the links, then the signal receivers, only when it differs. Inactive
// to Browse emits stateChange and then dataChange, as there is now a record to show; Browse to
// Edit emits stateChange alone.
void DataSource::updateState()
{
    const DataSetState state = m_enabled && m_dataSet ? m_dataSet->state() : DataSetState::Inactive;
    if (state == m_state)
        return;
    const DataSetState prior = m_state;
    m_state = state;
    notifyLinks(DataEvent::UpdateState);
    emit stateChange(this);
    if (prior == DataSetState::Inactive)
        emit dataChange(this, nullptr);
}

void DataSource::dataEvent(DataEvent event, Field *field, int info)
{
    if (event == DataEvent::UpdateState) {
        updateState();
        return;
    }
    if (m_state == DataSetState::Inactive)
        return;
    // Links come before signals, so a slot finds them already updated. Events without a case
    // below, such as RowAboutToBeInserted or CheckBrowseMode, reach the links only.
    notifyLinks(event, field, info);
    switch (event) {
    case DataEvent::FieldChange:
        emit dataChange(this, field);
        break;
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange:
    case DataEvent::RowInserted:
    case DataEvent::RowRemoved:
        emit dataChange(this, nullptr);
        break;
    case DataEvent::UpdateRecord:
        emit updateData(this);
        break;
    default:
        break;
    }
}

void DataSource::notifyLinks(DataEvent event, Field *field, int info)
{
    // Runs over a copy, as a notification may add or remove links. One removed meanwhile may be
    // destroyed, so it is looked up before the call; one added meanwhile does not get this event.
    const auto links = m_links;
    for (DataLink *link : links) {
        if (m_links.contains(link))
            link->dataEvent(event, field, info);
    }
}

bool DataSource::focusField(Field &field)
{
    if (m_state == DataSetState::Inactive)
        return false;
    const auto links = m_links;
    // Stops at the first link that takes the focus.
    return std::any_of(links.begin(), links.end(), [&field](DataLink *link) { return link->focusControl(&field); });
}

// --- DataSourcesDetached

DataSourcesDetached::DataSourcesDetached(const QList<DataSet *> &dataSets)
{
    for (DataSet *dataSet : dataSets) {
        if (dataSet)
            detach(*dataSet);
    }
}

// A source with detail links stays attached, since taking its dataset away would also deactivate
// those details; the walk goes on into each detail and detaches the sources there that have none.
void DataSourcesDetached::detach(DataSet &dataSet)
{
    const auto sources = dataSet.m_dataSources;
    for (DataSource *source : sources) {
        QList<DataSet *> details;
        for (const DataLink *link : std::as_const(source->m_links)) {
            if (DataSet *detail = link->detail())
                details.append(detail);
        }
        if (details.isEmpty()) {
            m_detached.append({ source, &dataSet });
            source->setDataSet(nullptr);
        }
        for (DataSet *detail : std::as_const(details))
            detach(*detail);
    }
}

DataSourcesDetached::~DataSourcesDetached()
{
    for (const auto &detached : std::as_const(m_detached)) {
        DataSource *source = detached.first;
        DataSet *dataSet = detached.second;
        // A source or dataset that died meanwhile is skipped. An error from one source is logged,
        // so the remaining ones still get their datasets back.
        if (source && dataSet)
            whileDestroying(*source, [source, dataSet] { source->setDataSet(dataSet); });
    }
}

// --- DataLink

DataLink::~DataLink()
{
    // No notification here: the subclass part is already destroyed, so its overrides can no longer
    // be called.
    if (m_dataSource)
        m_dataSource->m_links.removeOne(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (m_dataSource == source)
        return;
    if (m_dataSource) {
        m_dataSource->m_links.removeOne(this);
        m_dataSource = nullptr;
        updateState();
    }
    m_dataSource = source;
    if (source) {
        source->m_links.append(this);
        updateState();
    }
}

DataSet *DataLink::dataSet() const
{
    return m_dataSource ? m_dataSource->dataSet() : nullptr;
}

void DataLink::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    updateState();
}

void DataLink::updateState()
{
    const DataSetState state = m_dataSource ? m_dataSource->state() : DataSetState::Inactive;
    const bool active = state != DataSetState::Inactive;
    if (active != m_active) {
        m_active = active;
        // The window is placed before activeChanged(), so an override can already use
        // recordCount() and activeRecord().
        m_firstRow = 0;
        if (active)
            updateWindow();
        activeChanged();
    }
    const bool editing = isEditState(state) && !m_readOnly;
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

void DataLink::setBufferCount(int count)
{
    m_bufferCount = qMax(1, count);
    if (m_active)
        updateWindow();
}

void DataLink::updateWindow()
{
    DataSet *set = dataSet();
    const int current = set ? set->m_current : -1;
    if (current < 0) {
        m_firstRow = 0;
        return;
    }
    // Scrolls only as far as needed. With 5 rows from row 0, moving to row 7 gives 7 - 5 + 1 = 3,
    // so the window shows rows 3 to 7.
    if (current < m_firstRow)
        m_firstRow = current;
    else if (current >= m_firstRow + m_bufferCount)
        m_firstRow = current - m_bufferCount + 1;
    // Fetching comes first because the fetched count limits the window below. With 12 rows
    // fetched, a 5-row window starting at 10 moves back to 7; with 3 rows, 3 - 5 is negative and
    // it starts at 0.
    set->fetchTo(m_firstRow + m_bufferCount);
    // Keep the window full at the end of the rows.
    m_firstRow = qMax(0, qMin(m_firstRow, set->fetchedRowCount() - m_bufferCount));
}

int DataLink::recordCount() const
{
    const DataSet *set = dataSet();
    // Fewer than bufferCount() when the dataset is short: 3 fetched rows in a window of 5 give 3.
    return m_active && set ? qBound(0, set->fetchedRowCount() - m_firstRow, m_bufferCount) : 0;
}

int DataLink::activeRecord() const
{
    const DataSet *set = dataSet();
    if (!m_active || !set)
        return 0;
    // A read row set by setActiveRecord() takes precedence over the cursor. With no current row
    // the result is still 0, so recordCount() has to tell whether there is a record.
    const int row = set->m_readRow >= 0 ? set->m_readRow : set->m_current;
    return qMax(0, row - m_firstRow);
}

void DataLink::setActiveRecord(int record)
{
    DataSet *set = dataSet();
    if (!m_active || !set || record < 0 || record >= recordCount())
        return;
    const int row = m_firstRow + record;
    // The read row belongs to the dataset, so other links of that dataset see it too. Choosing the
    // current row passes -1, which ends the override.
    set->setReadRow(row == set->m_current ? -1 : row);
}

bool DataLink::edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->edit();
    return m_editing;
}

void DataLink::updateRecord()
{
    m_updating = true;
    // While set, change events caused by the control's own write are not sent back to it. The
    // guard clears the flag even when updateData() throws.
    const auto done = qScopeGuard([this] { m_updating = false; });
    updateData();
}

void DataLink::dataEvent(DataEvent event, Field *field, int info)
{
    // Handled before the active check, as this is the event that makes an inactive link active.
    if (event == DataEvent::UpdateState) {
        updateState();
        return;
    }
    if (!m_active)
        return;
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
        if (!m_updating)
            recordChanged(field);
        break;
    case DataEvent::DataSetChange:
        updateWindow();
        dataSetChanged();
        break;
    case DataEvent::DataSetScroll:
        updateWindow();
        dataSetScrolled(info);
        break;
    case DataEvent::LayoutChange:
        updateWindow();
        layoutChanged();
        break;
    case DataEvent::UpdateRecord:
        updateRecord();
        break;
    case DataEvent::CheckBrowseMode:
        checkBrowseMode();
        break;
    // The window is left alone until RowInserted, because the row is not there yet; removal works
    // the same way.
    case DataEvent::RowAboutToBeInserted:
        rowAboutToBeInserted(info);
        break;
    case DataEvent::RowInserted:
        updateWindow();
        rowInserted(info);
        break;
    case DataEvent::RowAboutToBeRemoved:
        rowAboutToBeRemoved(info);
        break;
    case DataEvent::RowRemoved:
        updateWindow();
        rowRemoved(info);
        break;
    case DataEvent::UpdateState:
    case DataEvent::DisabledStateChange:
        break;
    }
}

// --- FieldDataLink

void FieldDataLink::setFieldName(const QString &name)
{
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    bindField();
}

void FieldDataLink::bindField()
{
    if (!isActive() || m_fieldName.isEmpty()) {
        setField(nullptr);
        return;
    }
    // Cleared first so that setField() sees a change even when the lookup returns the same field,
    // and shows its value again. If the lookup throws, no old field stays bound.
    m_field = nullptr;
    Field *field = dataSet()->findField(m_fieldName);
    if (!field) {
        const QString owner = m_control ? m_control->objectName() : dataSet()->objectName();
        const QString message = QStringLiteral("Field '%1' not found").arg(m_fieldName);
        throw Exception(owner.isEmpty() ? message : owner + QStringLiteral(": ") + message);
    }
    setField(field);
}

void FieldDataLink::setField(Field *field)
{
    if (m_field == field)
        return;
    m_field = field;
    updateEditing();
    recordChanged(nullptr);
}

bool FieldDataLink::canModify() const
{
    return !isReadOnly() && m_field && m_field->canModify();
}

bool FieldDataLink::edit()
{
    // The result comes from m_fieldEditing, which updateEditing() refreshes when the dataset's
    // change of state arrives through editingChanged().
    if (canModify())
        DataLink::edit();
    return m_fieldEditing;
}

void FieldDataLink::activeChanged()
{
    bindField();
    if (m_onActiveChange)
        m_onActiveChange();
}

void FieldDataLink::editingChanged()
{
    updateEditing();
}

void FieldDataLink::updateEditing()
{
    // The qualified call asks for the link's state; the plain isEditing() would return
    // m_fieldEditing, the value being computed here.
    const bool editing = DataLink::isEditing() && canModify();
    if (editing == m_fieldEditing)
        return;
    m_fieldEditing = editing;
    m_modified = false;
    if (m_onEditingChange)
        m_onEditingChange();
}

void FieldDataLink::recordChanged(Field *field)
{
    if (field && field != m_field)
        return;
    if (m_onDataChange)
        m_onDataChange();
    // Cleared after the callback, so that a setModified() made while the control loads the value
    // does not count as a user's edit.
    m_modified = false;
}

void FieldDataLink::updateData()
{
    if (!m_modified)
        return;
    if (m_field && m_onUpdateData)
        m_onUpdateData();
    // Not reached when the callback throws, so the edit stays pending for the next updateRecord().
    m_modified = false;
}

bool FieldDataLink::focusControl(Field *field)
{
    return field && field == m_field && m_focusHandler && m_focusHandler();
}

void FieldDataLink::dataEvent(DataEvent event, Field *field, int info)
{
    DataLink::dataEvent(event, field, info);
    // The base class ignores this event. A zero info drops the field without any callback, leaving
    // the control as it is; a nonzero one looks the field up again by name and refreshes the
    // control.
    if (event == DataEvent::DisabledStateChange && isActive()) {
        if (info)
            bindField();
        else
            m_field = nullptr;
    }
}
