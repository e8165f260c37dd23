#pragma once

#include "qn/controls/edits/QNSearchRecordDetails.h"

class FbTransaction;

// The record details' data access over a Firebird query: the record dataset
// is a read-only QueryDataSet in the given transaction. Every variable of the
// SQL takes the owner edit's value, converted by its kind (an empty edit
// gives NULL; a number edit gives its number; the lookup combo gives the key
// it holds); a ptsSubst value that is a literal list is pasted into the
// text, anything else is bound. A name not among the variables but in
// VarSystem takes its value from OnReplaceVarSystem; any other is NULL.
class TQNSearchRecordDetailsQuery : public TQNSearchRecordDetailsDB
{
    Q_OBJECT

public:
    using TQNSearchRecordDetailsDB::TQNSearchRecordDetailsDB;

    FbTransaction *transaction() const { return m_transaction; }
    void setTransaction(FbTransaction *transaction) { m_transaction = transaction; }

    // The value of an owner edit for a variable of that kind.
    static QVariant OwnerValue(const QWidget &ownerControl, TParamTypeRecordSQL type);

    bool CloseSearchSQL(DataSet *dataSet) override;
    void CreateDatasetSearch(DataSet *&dataSet, QObject *owner) override;
    QString GetSQLDataSetSearch(DataSet *dataSet) override;
    bool OpenSearchSQL(bool view, DataSet *recordDataSet, const QStringList &sql, const TParamsRecordSQL &params,
                       QWidget *ownerControl, bool editParamsOnDesign) override;
    void SetSQLDatasetSearch(DataSet *dataSet, const QString &sql) override;

private:
    FbTransaction *m_transaction = nullptr;
};
