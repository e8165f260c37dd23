/*
 * Shows the record that belongs to the value typed in an edit, through a dataset and a data source
 * that other controls can use. An accepted value, a loaded form or a changed field can lead to
 * RefreshSQL, which closes the record dataset and opens it again through the data-access
 * component. The settings object finds the edit's data object by casting the edit to its
 * record-details base, and CreateComps makes what is missing there while the details are enabled.
 * An edit without that base gets no components.
 */
#include "qn/controls/edits/QNSearchRecordDetails.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"

#include <QWidget>

namespace QNRecordDetails {

namespace {

const TParamTypeRecordSQL kTypes[] = { ptsString, ptsDate, ptsInteger, ptsFloat, ptsSubst };

} // namespace

// ReadParamsRecordSQL writes these words and ParamTypeOfWord matches against them, so a word
// changed here changes in both directions.
QString ParamTypeWord(TParamTypeRecordSQL type)
{
    switch (type) {
    case ptsString:
        return QStringLiteral("Texto");
    case ptsDate:
        return QStringLiteral("Data");
    case ptsInteger:
        return QStringLiteral("Num.Inteiros");
    case ptsFloat:
        return QStringLiteral("Valores");
    case ptsSubst:
        return QStringLiteral("Substituição");
    }
    return {};
}

// Tries the word of each kind in kTypes, so a new kind must be listed there too or its word reads
// back as ptsString. Case counts: "Valores" gives ptsFloat, "valores" gives ptsString.
TParamTypeRecordSQL ParamTypeOfWord(const QString &word)
{
    for (TParamTypeRecordSQL type : kTypes) {
        if (ParamTypeWord(type) == word)
            return type;
    }
    return ptsString;
}

} // namespace QNRecordDetails

// --- TParamsRecordSQL

TParamRecordSQL &TParamsRecordSQL::Add()
{
    // The reference handed back points into the list and holds only until the next Add or Clear.
    m_items.append(TParamRecordSQL());
    return m_items.last();
}

const TParamRecordSQL *TParamsRecordSQL::Find(const QString &name) const
{
    // Of two equal names the first wins. The pointer goes stale once the list changes.
    for (const TParamRecordSQL &item : m_items) {
        if (item.paramRecordName().compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    }
    return nullptr;
}

// --- TQNSearchRecordDetailsData

TQNSearchRecordDetailsData::TQNSearchRecordDetailsData(QObject *owner)
    : QObject(owner)
{
}

void TQNSearchRecordDetailsData::CreateComponentsData(bool create, TQNSearchRecordDetails &details)
{
    if (!create) {
        // The source goes before the dataset it refers to. Each pointer is emptied before its
        // delete, and a repeated call deletes null, which does nothing.
        delete std::exchange(m_source, nullptr).data();
        delete std::exchange(m_dataset, nullptr).data();
        return;
    }
    if (!m_dataset && details.searchRecordDetailsDB()) {
        DataSet *dataSet = nullptr;
        // The base component leaves dataSet null; m_dataset then stays null and the next call
        // tries again.
        details.searchRecordDetailsDB()->CreateDatasetSearch(dataSet, this);
        if (dataSet)
            dataSet->setObjectName(QStringLiteral("RecordDataSet"));
        m_dataset = dataSet;
    }
    if (!m_source) {
        m_source = new ::DataSource(this);
        m_source->setObjectName(QStringLiteral("RecordDataSource"));
    }
    // Linked on each creating call, so a dataset made later still reaches a source that already
    // exists.
    if (m_dataset)
        m_source->setDataSet(m_dataset);
}

// --- TQNSearchRecordDetails

TQNSearchRecordDetails::TQNSearchRecordDetails(QWidget &ownerControl)
    : QObject(&ownerControl)
    , m_owner(ownerControl)
{
    setObjectName(QStringLiteral("SearchRecordDetails"));
}

TQNSearchRecordDetails::~TQNSearchRecordDetails() = default;

void TQNSearchRecordDetails::setEnabled(bool enabled)
{
    // Set before CreateComps, which tests it: true lets the components be made, false makes the
    // call return at once.
    m_enabled = enabled;
    CreateComps(enabled);
}

void TQNSearchRecordDetails::setSearchRecordDetailsDB(TQNSearchRecordDetailsDB *db)
{
    if (m_db != db)
        m_db = db;
}

TQNRecordDetailsOwner *TQNSearchRecordDetails::owner() const
{
    // A cross cast from the widget to another base of the same edit; null when the edit lacks that
    // base.
    return dynamic_cast<TQNRecordDetailsOwner *>(&m_owner);
}

TQNSearchRecordDetailsData *TQNSearchRecordDetails::ownerData() const
{
    const TQNRecordDetailsOwner *holder = owner();
    return holder ? holder->recordDetails() : nullptr;
}

void TQNSearchRecordDetails::CreateComps(bool create)
{
    if (!m_enabled)
        return;
    TQNRecordDetailsOwner *holder = owner();
    if (!holder)
        return;
    holder->recordDetails()->CreateComponentsData(create, *this);
    // Sent on each creating call, even when nothing was missing, so an override must bear being
    // called repeatedly.
    if (create)
        holder->RecordComponentsMade();
}

DataSet *TQNSearchRecordDetails::GetDataSetRecord()
{
    TQNSearchRecordDetailsData *data = ownerData();
    if (!data)
        return nullptr;
    // The result is still null when the details are disabled, or when the data-access component is
    // absent or makes no dataset.
    if (!data->datasetRecord())
        CreateComps(true);
    return data->datasetRecord();
}

bool TQNSearchRecordDetails::OpenRecordSQL(bool view)
{
    if (!m_db)
        return false;
    return m_db->OpenSearchSQL(view, GetDataSetRecord(), m_sql, m_params, &m_owner, m_editParamsOnDesign);
}

void TQNSearchRecordDetails::SetOpenSQL(bool open)
{
    if (!m_enabled) {
        m_openSQL = false;
        return;
    }
    m_openSQL = open;
    CreateComps(true);
    const TQNSearchRecordDetailsData *data = ownerData();
    DataSet *dataSet = data ? data->datasetRecord() : nullptr;
    if (!dataSet)
        return;
    if (!open) {
        dataSet->close();
    } else if (!dataSet->isActive()) {
        m_openSQL = false; // stays off when opening fails
        m_openSQL = OpenRecordSQL(false);
    }
}

void TQNSearchRecordDetails::RefreshSQL()
{
    // SetOpenSQL(true) does not rerun the query of an active dataset, so it has to be closed first
    // to pick up the new value.
    SetOpenSQL(false);
    SetOpenSQL(true);
}

void TQNSearchRecordDetails::ReadParamsRecordSQL(MemTable &table) const
{
    if (!table.isActive())
        table.open();
    // Old rows go first, so the table ends with one row per variable, in list order.
    table.emptyTable();
    for (int i = 0; i < m_params.Count(); ++i) {
        const TParamRecordSQL &param = m_params.ParamRecordSQL(i);
        table.append();
        table.fieldByName(u"VARNAME").setAsString(param.paramRecordName());
        table.fieldByName(u"VARVALUE").setAsString(param.paramRecordValue());
        table.fieldByName(u"VARTYPE").setAsString(QNRecordDetails::ParamTypeWord(param.paramRecordType()));
        table.post();
    }
}

void TQNSearchRecordDetails::WriteParamsRecordSQL(DataSet &table)
{
    // The list is replaced, not merged: an empty table leaves no variables. The walk leaves the
    // table's cursor at its end.
    m_params.Clear();
    for (table.first(); !table.eof(); table.next()) {
        TParamRecordSQL &param = m_params.Add();
        param.setParamRecordName(table.fieldByName(u"VARNAME").asString());
        param.setParamRecordValue(table.fieldByName(u"VARVALUE").asString());
        param.setParamRecordType(QNRecordDetails::ParamTypeOfWord(table.fieldByName(u"VARTYPE").asString()));
    }
}

void TQNSearchRecordDetails::AcceptValue(const QString &text)
{
    if (!m_enabled || text.isEmpty())
        return;
    // An empty text has returned already, so the dataset keeps what it held before.
    RefreshSQL();
    if (!m_validateEditRecord)
        return;
    const TQNSearchRecordDetailsData *data = ownerData();
    DataSet *dataSet = data ? data->datasetRecord() : nullptr;
    // A dataset that did not open counts as not found, just like an empty one.
    if (dataSet && (!dataSet->isActive() || dataSet->isEmpty()))
        throw Exception(m_validateMessageOnError);
}

void TQNSearchRecordDetails::Loaded(bool refresh)
{
    if (!m_enabled)
        return;
    // An existing dataset ends the step here, before a query is run.
    const TQNSearchRecordDetailsData *data = ownerData();
    if (data && data->datasetRecord())
        return;
    CreateComps(true);
    if (refresh)
        RefreshSQL();
}

// --- TQNSearchRecordDetailsDB

bool TQNSearchRecordDetailsDB::CloseSearchSQL(DataSet *)
{
    return false;
}

void TQNSearchRecordDetailsDB::CreateDatasetSearch(DataSet *&, QObject *) { }

QString TQNSearchRecordDetailsDB::GetSQLDataSetSearch(DataSet *)
{
    return {};
}

bool TQNSearchRecordDetailsDB::OpenSearchSQL(bool, DataSet *, const QStringList &, const TParamsRecordSQL &, QWidget *,
                                             bool)
{
    return false;
}

void TQNSearchRecordDetailsDB::SetSQLDatasetSearch(DataSet *, const QString &) { }

void TQNSearchRecordDetailsDB::ShowSQL(DataSet *, const QStringList &) { }

QString TQNSearchRecordDetailsDB::SubstitutedSQL(const QNSQLVariables::TSQLParams &params, const QStringList &sql)
{
    QString text;
    for (const QString &line : sql)
        text += line + u'\n';
    ReplaceSubstVariables(params, text);
    return text;
}

// --- TQNRecordDetailsOwner

TQNRecordDetailsOwner::TQNRecordDetailsOwner(QWidget &edit, const QString &dataName)
    : m_details(new TQNSearchRecordDetails(edit))
    , m_data(new TQNSearchRecordDetailsData(&edit))
{
    // Both objects are children of the edit, which deletes them, so the edit's QWidget part must
    // be constructed before this base.
    m_data->setObjectName(dataName);
}

void TQNRecordDetailsOwner::RecordDetailsFollowField(const Field *field)
{
    if (field && m_details->enabled())
        m_details->RefreshSQL();
}

void TQNRecordDetailsOwner::RecordDetailsLoaded(const ::DataSource *source)
{
    // With the details enabled, the components are made whatever the source's state; only the
    // query depends on an open dataset.
    m_details->Loaded(source && source->dataSet() && source->dataSet()->isActive());
}

// --- TQNRecordDetailsLink

TQNRecordDetailsLink::TQNRecordDetailsLink(QObject &box, SetDataSource setDataSource)
    : m_box(box)
    , m_setDataSource(std::move(setDataSource))
{
}

TQNRecordDetailsLink::~TQNRecordDetailsLink()
{
    // The lambda from setEdit captures this but is tied to the box, which may outlive the link;
    // left connected, it could run on a destroyed link.
    QObject::disconnect(m_destroyed);
}

void TQNRecordDetailsLink::setEdit(QWidget *edit)
{
    // Without this, the former edit's destruction would later clear the link to the new one.
    QObject::disconnect(m_destroyed);
    m_edit = edit;
    if (!edit)
        return;
    m_destroyed = QObject::connect(edit, &QObject::destroyed, &m_box, [this] {
        m_edit = nullptr;
        m_setDataSource(nullptr);
    });
    // The source is handed over as it is now, which is null if the edit's components have not been
    // made yet.
    if (const auto *owner = dynamic_cast<const TQNRecordDetailsOwner *>(edit))
        m_setDataSource(owner->recordDetails()->dataSourceRecord());
}
