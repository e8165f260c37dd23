#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "qn/utils/QNSQLVariables.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>

class MemTable;
class QWidget;
class TQNRecordDetailsOwner;
class TQNSearchRecordDetailsDB;

// The kind of a variable of the record SQL; ptsSubst is pasted into the text.
enum TParamTypeRecordSQL { ptsString, ptsDate, ptsInteger, ptsFloat, ptsSubst };

namespace QNRecordDetails {

// "Texto", "Data", "Num.Inteiros", "Valores", "Substituição".
QString ParamTypeWord(TParamTypeRecordSQL type);
// The kind whose word is exactly `word`; ptsString for any other.
TParamTypeRecordSQL ParamTypeOfWord(const QString &word);

} // namespace QNRecordDetails

// One variable of the record SQL, named without its colon.
class TParamRecordSQL
{
public:
    const QString &paramRecordName() const { return m_name; }
    void setParamRecordName(const QString &name) { m_name = name; }
    TParamTypeRecordSQL paramRecordType() const { return m_type; }
    void setParamRecordType(TParamTypeRecordSQL type) { m_type = type; }
    const QString &paramRecordValue() const { return m_value; }
    void setParamRecordValue(const QString &value) { m_value = value; }
    // The display name is the variable's name.
    QString GetDisplayName() const { return m_name; }
    void SetDisplayName(const QString &name) { m_name = name; }

private:
    QString m_name = QStringLiteral("ParamRecordName");
    TParamTypeRecordSQL m_type = ptsString;
    QString m_value;
};

// The variables of one record-details object, in order.
class TParamsRecordSQL
{
public:
    int Count() const { return int(m_items.size()); }
    TParamRecordSQL &Add();
    void Clear() { m_items.clear(); }
    TParamRecordSQL &ParamRecordSQL(int index) { return m_items[index]; }
    const TParamRecordSQL &ParamRecordSQL(int index) const { return m_items.at(index); }
    // The variable of that name (without regard to case), or null.
    const TParamRecordSQL *Find(const QString &name) const;

private:
    QList<TParamRecordSQL> m_items;
};

class TQNSearchRecordDetails;

// The data an edit holds for its record details: the dataset with the record
// found for the typed value ("RecordDataSet", made by the data-access
// component) and a data source over it ("RecordDataSource"), so other
// data-aware controls show the record. The edit names it "RecordDetails".
class TQNSearchRecordDetailsData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(DataSet *DatasetRecord READ datasetRecord)
    Q_PROPERTY(::DataSource *DataSourceRecord READ dataSourceRecord)

public:
    explicit TQNSearchRecordDetailsData(QObject *owner);

    DataSet *datasetRecord() const { return m_dataset; }
    ::DataSource *dataSourceRecord() const { return m_source; }

    // False frees the data source and the dataset; true makes what is missing
    // (the dataset only through the details' data-access component) and
    // links the data source to the dataset.
    void CreateComponentsData(bool create, TQNSearchRecordDetails &details);

private:
    QPointer<DataSet> m_dataset;
    QPointer<::DataSource> m_source;
};

// The record-details settings of an edit that looks a record up by a typed
// code: the SQL with ":NAME" variables, their kinds, and the data-access
// component that runs it. Nothing is made or opened while Enabled is off.
class TQNSearchRecordDetails : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool EditParamsOnDesign READ editParamsOnDesign WRITE setEditParamsOnDesign)
    Q_PROPERTY(bool Enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool OpenSQL READ openSQL WRITE SetOpenSQL)
    Q_PROPERTY(
        TQNSearchRecordDetailsDB *SearchRecordDetailsDB READ searchRecordDetailsDB WRITE setSearchRecordDetailsDB)
    Q_PROPERTY(QStringList SQL READ sql WRITE setSql)
    Q_PROPERTY(bool ValidateEditRecord READ validateEditRecord WRITE setValidateEditRecord)
    Q_PROPERTY(QString ValidateMessageOnError READ validateMessageOnError WRITE setValidateMessageOnError)

public:
    // The owner control is the edit; fixed for the object's life.
    explicit TQNSearchRecordDetails(QWidget &ownerControl);
    ~TQNSearchRecordDetails() override;

    QWidget &ownerControl() const { return m_owner; }

    bool editParamsOnDesign() const { return m_editParamsOnDesign; }
    void setEditParamsOnDesign(bool on) { m_editParamsOnDesign = on; }
    bool enabled() const { return m_enabled; }
    // Enabling makes the components; disabling leaves them.
    void setEnabled(bool enabled);
    bool openSQL() const { return m_openSQL; }
    // Off while Enabled is off. Closes the record dataset, or opens it when
    // it is not open (OpenSQL then says whether it opened).
    void SetOpenSQL(bool open);
    TParamsRecordSQL &paramsRecordSQL() { return m_params; }
    const TParamsRecordSQL &paramsRecordSQL() const { return m_params; }
    TQNSearchRecordDetailsDB *searchRecordDetailsDB() const { return m_db; }
    virtual void setSearchRecordDetailsDB(TQNSearchRecordDetailsDB *db);
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines) { m_sql = lines; }
    bool validateEditRecord() const { return m_validateEditRecord; }
    void setValidateEditRecord(bool validate) { m_validateEditRecord = validate; }
    const QString &validateMessageOnError() const { return m_validateMessageOnError; }
    void setValidateMessageOnError(const QString &message) { m_validateMessageOnError = message; }

    // Makes (true) or frees (false) the owner's record components; nothing
    // while Enabled is off or for an owner without them.
    void CreateComps(bool create);
    // The owner's record dataset, made when missing; null when it cannot be.
    DataSet *GetDataSetRecord();
    // Opens the record dataset for the owner's value through the data-access
    // component; false without one.
    bool OpenRecordSQL(bool view);
    // Runs the record query again with the owner's current value.
    void RefreshSQL();

    // The variables to and from an editing table of the string columns
    // VARNAME, VARVALUE and VARTYPE (the kind's word).
    void ReadParamsRecordSQL(MemTable &table) const;
    void WriteParamsRecordSQL(DataSet &table);

    // The step of an accepted value: with a text, runs the query again and,
    // with ValidateEditRecord, raises ValidateMessageOnError when the record
    // dataset holds no record (nothing is validated without one).
    void AcceptValue(const QString &text);
    // After the form set the edit up: makes the components when Enabled and
    // none exist yet, and runs the query when `refresh`.
    void Loaded(bool refresh);

private:
    TQNRecordDetailsOwner *owner() const;
    TQNSearchRecordDetailsData *ownerData() const;

    QWidget &m_owner;
    bool m_editParamsOnDesign = false;
    bool m_enabled = false;
    bool m_openSQL = false;
    TParamsRecordSQL m_params;
    QPointer<TQNSearchRecordDetailsDB> m_db;
    QStringList m_sql;
    bool m_validateEditRecord = false;
    QString m_validateMessageOnError = QStringLiteral("Registro não encontrado !");
};

// The abstract data-access component of the record details, and the
// variable scanner of its SQL. Every operation does nothing in the base.
class TQNSearchRecordDetailsDB : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList VarSystem READ varSystem WRITE setVarSystem)

public:
    // Supplies the value of a system variable named in VarSystem.
    using TReplaceVarSystem = std::function<void(QObject *sender, QString &name, QVariant &value)>;

    using QObject::QObject;

    const QStringList &varSystem() const { return m_varSystem; }
    void setVarSystem(const QStringList &names) { m_varSystem = names; }
    const TReplaceVarSystem &onReplaceVarSystem() const { return m_onReplaceVarSystem; }
    void setOnReplaceVarSystem(TReplaceVarSystem handler) { m_onReplaceVarSystem = std::move(handler); }

    virtual bool CloseSearchSQL(DataSet *dataSet);
    virtual void CreateDatasetSearch(DataSet *&dataSet, QObject *owner);
    virtual QString GetSQLDataSetSearch(DataSet *dataSet);
    virtual bool OpenSearchSQL(bool view, DataSet *recordDataSet, const QStringList &sql,
                               const TParamsRecordSQL &params, QWidget *ownerControl, bool editParamsOnDesign);
    virtual void SetSQLDatasetSearch(DataSet *dataSet, const QString &sql);
    virtual void ShowSQL(DataSet *dataSet, const QStringList &sql);

    static QList<QNSQLVariables::TSQLVariable> FindVariables(const QString &text, bool includeDuplicates)
    {
        return QNSQLVariables::FindVariables(text, includeDuplicates);
    }
    static void ReplaceSubstVariables(const QNSQLVariables::TSQLParams &params, QString &text)
    {
        QNSQLVariables::ReplaceSubstVariables(params, text);
    }
    // The lines joined, a line break after each, with the substitutions made.
    static QString SubstitutedSQL(const QNSQLVariables::TSQLParams &params, const QStringList &sql);

private:
    QStringList m_varSystem;
    TReplaceVarSystem m_onReplaceVarSystem;
};

// What an edit that carries record details holds: the settings
// (SearchRecordDetails) and the data ("RecordDetails", "LookupDetails" on the
// lookup combo), both owned by it, and the steps its edits share.
class TQNRecordDetailsOwner
{
public:
    explicit TQNRecordDetailsOwner(QWidget &edit, const QString &dataName = QStringLiteral("RecordDetails"));
    virtual ~TQNRecordDetailsOwner() = default;
    TQNRecordDetailsOwner(const TQNRecordDetailsOwner &) = delete;
    TQNRecordDetailsOwner &operator=(const TQNRecordDetailsOwner &) = delete;

    TQNSearchRecordDetails *searchRecordDetails() const { return m_details; }
    TQNSearchRecordDetailsData *recordDetails() const { return m_data; }

    // The record components were made (CreateComps(true)).
    virtual void RecordComponentsMade() { }

protected:
    // A data-aware edit showed its field again (a record or dataset change):
    // the query runs again for the value shown.
    void RecordDetailsFollowField(const Field *field);
    // A data-aware edit set up by its form: the components made, and the
    // query run when the data source's dataset is open.
    void RecordDetailsLoaded(const ::DataSource *source);

private:
    TQNSearchRecordDetails *m_details;
    TQNSearchRecordDetailsData *m_data;
};

// LinkRecordDetails of a box that shows a column of the record an edit's
// record details found: linking an edit that holds record details gives the
// box that edit's RecordDataSource (any other edit leaves the box's data
// source alone); the linked edit destroyed, the link is cleared and the box
// loses its data source.
class TQNRecordDetailsLink
{
public:
    using SetDataSource = std::function<void(::DataSource *source)>;

    TQNRecordDetailsLink(QObject &box, SetDataSource setDataSource);
    ~TQNRecordDetailsLink();
    TQNRecordDetailsLink(const TQNRecordDetailsLink &) = delete;
    TQNRecordDetailsLink &operator=(const TQNRecordDetailsLink &) = delete;

    QWidget *edit() const { return m_edit; }
    void setEdit(QWidget *edit);

private:
    QObject &m_box;
    SetDataSource m_setDataSource;
    QPointer<QWidget> m_edit;
    QMetaObject::Connection m_destroyed;
};
