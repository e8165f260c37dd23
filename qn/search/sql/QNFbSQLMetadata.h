#pragma once

#include "qn/search/sql/QNSQLMetadata.h"

class FbTransaction;

// The catalogue of a Firebird database, read through the engine metadata
// reader in the given transaction. Names are loaded once and kept until a
// load with ReLoad; fields, constraints and parameters are read when first
// asked for (or with the names, with ReadProperties). Without a transaction
// nothing is loaded.
class TQNFbSQLMetadata : public TQNSQLMetadata
{
    Q_OBJECT
public:
    explicit TQNFbSQLMetadata(FbTransaction *transaction = nullptr, QObject *owner = nullptr);

    void SetTransaction(FbTransaction *transaction) { m_transaction = transaction; }

    bool LoadTables(bool ReadProperties, bool ReLoad) override;
    bool LoadProcedures(bool ReadProperties, bool ReLoad) override;
    bool LoadFunctions(bool ReadProperties, bool ReLoad) override;
    bool LoadViews(bool ReadProperties, bool ReLoad) override;
    bool LoadTableProperties(TQNSQLTable &table) override;
    bool LoadProcedureProperties(TQNSQLProcedure &procedure) override;
    bool LoadFunctionProperties(TQNSQLFunction &function) override;
    bool LoadViewProperties(TQNSQLView &view) override;

private:
    FbTransaction *m_transaction;
    bool m_tablesLoaded = false;
    bool m_proceduresLoaded = false;
    bool m_functionsLoaded = false;
    bool m_viewsLoaded = false;
};
