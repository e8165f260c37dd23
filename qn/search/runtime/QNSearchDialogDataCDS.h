#pragma once

#include "qn/search/runtime/QNSearchDialogData.h"

// The data component over query datasets: a search runs in a dataset of the
// template's transaction (QuerySQL), its command and parameters built from
// the search's SQL and variables.
//
// Opening a search: the SQL's parameters take the variables' definitions,
// system variables are answered (OnReplaceVarSystem), substitution values
// are pasted into the text (only lists of numbers or quoted texts), the
// parameters the text no longer names are dropped, and the dataset opens
// with the rest bound. A parameter left without a value is refused, never
// run with a value from an earlier run.
class TQNSearchDialogDataCDS : public TQNSearchDialogData
{
    Q_OBJECT
    Q_PROPERTY(QueryDataSet *QuerySQL READ QuerySQL WRITE setQuerySQL)

public:
    using TQNSearchDialogData::TQNSearchDialogData;

    // The template of the search datasets; dropped when it is destroyed.
    QueryDataSet *QuerySQL() const { return m_querySQL; }
    void setQuerySQL(QueryDataSet *query) { m_querySQL = query; }

    bool CloseSearchSQL(QueryDataSet *tabSQL) override;
    void CreateDatasetSearch(QPointer<QueryDataSet> &tabSQL, TQNSearchDialogEX *nOwner) override;
    QString GetSQLDataSetSearch(QueryDataSet *tableSQL) override;
    bool OpenSearchSQL(bool viewSQLOpen, QueryDataSet *tabSQL, const QStringList &searchSQL,
                       const QString &searchCaption, const TParamsSearchSQL &paramsSearch, int idSearchSQL,
                       const TFieldsSearchSQL &fieldsSearchSQL, QStringList &sqlOpen) override;
    void SetSQLDatasetSearch(QueryDataSet *tableSQL, const QString &newSQL) override;
    void ShowSQL(QueryDataSet *tableSQL, const QStringList &searchSQL, const TParamsSearchSQL &paramsSearch) override;

    // Exact, case included; null when none.
    static const TFieldSearchSQL *FindFieldSearchSQL(const TFieldsSearchSQL &fields, const QString &name);

    // The working command of a search: its SQL with the definitions assigned,
    // system variables answered, substitutions pasted and unused parameters
    // dropped.
    TSearchCommand BuildCommand(const QStringList &searchSQL, const TParamsSearchSQL &paramsSearch);
    // The lines of the SQL report: the command, its variables, the
    // substituted command.
    QStringList SQLReportLines(QueryDataSet *tableSQL, const QStringList &searchSQL,
                               const TParamsSearchSQL &paramsSearch);

private:
    QPointer<QueryDataSet> m_querySQL;
};
