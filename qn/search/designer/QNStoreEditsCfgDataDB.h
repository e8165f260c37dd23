#pragma once

#include "qn/search/designer/QNStoreEditsCfgData.h"

#include <QObject>

class FbTransaction;

// The edit configuration in table RPCONFIGEDICAO of the local database, one
// row per system, form and control. A save replaces the row and commits
// (retaining) in `Transaction`; a failed save rolls back to where it began.
class TQNStoreEditsCfgDataDB : public QObject, public IQNStoreEditsCfgData
{
    Q_OBJECT
    Q_PROPERTY(FbTransaction *Transaction READ transaction WRITE setTransaction)
    Q_MOC_INCLUDE("platform/data/FbTransaction.h")
public:
    explicit TQNStoreEditsCfgDataDB(QObject *owner = nullptr);

    FbTransaction *transaction() const { return m_transaction; }
    void setTransaction(FbTransaction *transaction) { m_transaction = transaction; }

    bool GetPropertiesComponent(const QString &SystemName, const QString &FormName, const QString &CompName,
                                TQNSearchProperties &properties) override;
    bool SavePropertiesComponent(const QString &SystemName, const QString &FormName, const QString &CompName,
                                 int FieldTypeEditor, int FieldEditType, int FieldEditListFormat,
                                 const QString &SearchSystemFormName, const QString &SearchDataName,
                                 const QString &SearchListValuesName, const QString &SearchFieldSelect, int SearchID,
                                 const QString &SearchParams) override;

private:
    FbTransaction *m_transaction = nullptr;
};
