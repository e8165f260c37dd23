#pragma once

#include "platform/data/QueryDataSet.h"
#include "qn/search/runtime/QNSearchDialogTypes.h"
#include "qn/utils/QNSQLVariables.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class IQNStoreFieldsLabel;
class TQNSearchDialogEX;

// The data component of the searches: it creates the dataset that runs a
// search, builds its command and parameters, opens it and shows its SQL.
// This base does nothing; TQNSearchDialogDataCDS does the work.
class TQNSearchDialogData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList VarSystem READ VarSystem WRITE setVarSystem)

public:
    // OnCreateQuerySearch: the host may supply the dataset that runs a search.
    using CreateQuerySearch = std::function<void(QObject *sender, QueryDataSet *&tabSQL)>;

    using QObject::QObject;

    // The caption dictionary offered to the search editors; dropped when the
    // object implementing it goes.
    IQNStoreFieldsLabel *storeFieldsLabelData() const
    {
        return m_storeFieldsLabelObject ? m_storeFieldsLabel : nullptr;
    }
    void setStoreFieldsLabelData(IQNStoreFieldsLabel *store, QObject *implementer)
    {
        m_storeFieldsLabel = store;
        m_storeFieldsLabelObject = implementer;
    }
    // The names of the system variables the host answers ("$EMPRESA").
    const QStringList &VarSystem() const { return m_varSystem; }
    void setVarSystem(const QStringList &names) { m_varSystem = names; }
    const CreateQuerySearch &onCreateQuerySearch() const { return m_onCreateQuerySearch; }
    void setOnCreateQuerySearch(CreateQuerySearch handler) { m_onCreateQuerySearch = std::move(handler); }
    const TOnReplaceVarSystem &onReplaceVarSystem() const { return m_onReplaceVarSystem; }
    void setOnReplaceVarSystem(TOnReplaceVarSystem handler) { m_onReplaceVarSystem = std::move(handler); }

    // The ":NAME" variables of an SQL text (the scanner of the edits' record
    // details).
    static QList<QNSQLVariables::TSQLVariable> FindVariables(const QString &sql, bool includeDuplicates)
    {
        return QNSQLVariables::FindVariables(sql, includeDuplicates);
    }
    // Pastes the values of the Variant parameters into s. A value that is
    // not a list of numbers or quoted texts is refused ("1) OR (1=1").
    static void ReplaceSubstVariables(const TSearchParams &listParams, QString &s);
    // The lines, each followed by CR LF, through ReplaceSubstVariables.
    static QString SubstitutedSQL(const TSearchParams &listParams, const QStringList &sql);

    virtual bool CloseSearchSQL(QueryDataSet *) { return false; }
    // Creates the search's dataset into tabSQL unless it holds one.
    virtual void CreateDatasetSearch(QPointer<QueryDataSet> &, TQNSearchDialogEX *) { }
    virtual QString GetSQLDataSetSearch(QueryDataSet *) { return {}; }
    virtual bool OpenSearchSQL(bool /*viewSQLOpen*/, QueryDataSet * /*tabSQL*/, const QStringList & /*searchSQL*/,
                               const QString & /*searchCaption*/, const TParamsSearchSQL & /*paramsSearch*/,
                               int /*idSearchSQL*/, const TFieldsSearchSQL & /*fieldsSearchSQL*/,
                               QStringList & /*sqlOpen*/)
    {
        return false;
    }
    virtual void SetSQLDatasetSearch(QueryDataSet *, const QString &) { }
    virtual void ShowSQL(QueryDataSet *, const QStringList &, const TParamsSearchSQL &) { }

private:
    IQNStoreFieldsLabel *m_storeFieldsLabel = nullptr;
    QPointer<QObject> m_storeFieldsLabelObject;
    QStringList m_varSystem;
    CreateQuerySearch m_onCreateQuerySearch;
    TOnReplaceVarSystem m_onReplaceVarSystem;
};
