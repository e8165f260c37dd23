#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/FbColumn.h"
#include "platform/data/FieldValue.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class FbStatement;
class FbTransaction;

// One ":NAME" parameter of a query and the value bound to it at every
// opening or execution; NULL is an invalid QVariant.
class QueryParam
{
public:
    explicit QueryParam(QString name)
        : m_name(std::move(name))
    {
    }

    const QString &name() const { return m_name; }
    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    bool isNull() const { return FieldValue::isNull(m_value); }
    void clear() { m_value.clear(); }

private:
    QString m_name;
    QVariant m_value;
};

// A dataset over an SQL query run in a Firebird transaction (in place of an
// IBObjects query).
//
// The SQL names its parameters ":NAME"; a name may appear more than once and
// takes one value. Values are bound, never spliced into the text, and are
// kept by name when the SQL changes. The statement is prepared on first use
// and kept until the SQL or the transaction changes; the fields come from
// its columns (named by their alias in the select list; a repeated name gets
// "_1", "_2" ...). A NOT NULL column does not make its field required: the
// database refuses the NULL when the record is stored.
//
// Rows are fetched from the open cursor as they are needed: opening reads
// one row, moving and a view's scrolling read more, last() and
// recordCount() read the rest; memory grows only with the rows read. A
// commit (not a retaining one) of the transaction closes the cursor: the
// rows read so far stay and no more come.
//
// Master/detail: with a master source and masterFields, every opening binds
// the master's values to the parameters named by detailParams (masterFields'
// names when empty), NULL while the master has no record; when the master's
// record changes the query re-opens.
//
// Changes are stored as they are posted, in the dataset's transaction; the
// caller commits or rolls back. Each kind (insert, edit, delete) runs its
// explicit statement when one is set, else a statement generated from
// updateTable and keyFields:
//   INSERT INTO T (<columns>) VALUES (<new values>)
//   UPDATE T SET <columns> = <new values> WHERE <keys> = <old values>
//   DELETE FROM T WHERE <keys> = <old values>
// where <columns> are the query's columns that come from table T (joined
// columns and expressions are not written). A generated update or delete
// that finds no row raises "Record not found or changed by another user";
// one that changes several rows (key fields that are not a key) raises too,
// and the caller rolls back.
// Explicit statements name fields as parameters: ":NAME" is the field's new
// value, ":OLD_NAME" the value it had before the edit (NULL for an insert).
// A statement that fails leaves the record in edit or insert state and
// nothing written. Without update table and explicit statements the dataset
// is read-only.
//
// The transaction must outlive the dataset, or be replaced first.
class QueryDataSet : public DataSet
{
    Q_OBJECT
    Q_PROPERTY(QString SQL READ sql WRITE setSql)
    Q_PROPERTY(QString DetailParams READ detailParams WRITE setDetailParams)
    Q_PROPERTY(QString UpdateTable READ updateTable WRITE setUpdateTable)
    Q_PROPERTY(QString KeyFields READ keyFields WRITE setKeyFields)
    Q_PROPERTY(QString InsertSQL READ insertSql WRITE setInsertSql)
    Q_PROPERTY(QString EditSQL READ editSql WRITE setEditSql)
    Q_PROPERTY(QString DeleteSQL READ deleteSql WRITE setDeleteSql)
    Q_PROPERTY(bool UniDirectional READ uniDirectional WRITE setUniDirectional)
    Q_PROPERTY(FbTransaction *Transaction READ transaction WRITE setTransaction)
    Q_MOC_INCLUDE("platform/data/FbTransaction.h")

public:
    explicit QueryDataSet(QObject *parent = nullptr);
    ~QueryDataSet() override;

    // --- Statement
    FbTransaction *transaction() const { return m_transaction; }
    void setTransaction(FbTransaction *transaction); // closes and unprepares
    const QString &sql() const { return m_sql; }
    void setSql(const QString &sql); // closes and unprepares
    // Prepares the statement and fills fieldDefs() from its columns, without
    // opening. Raises FbError.
    void prepare();
    void unprepare(); // closes
    bool isPrepared() const { return m_statement != nullptr; }
    // Runs a statement that returns no rows (UPDATE, DELETE, EXECUTE
    // PROCEDURE) with the parameters; the dataset must be closed. Answers
    // the rows affected.
    qint64 execSql();

    // --- Parameters, in order of first use in the SQL
    const std::vector<QueryParam> &params() const { return m_params; }
    // Raises "Parameter 'X' not found". The reference is valid until the SQL changes.
    QueryParam &paramByName(QStringView name);
    QueryParam *findParam(QStringView name);

    // --- Master/detail (see DataSet::setMasterSource). A record inserted
    // takes the master's values in the fields named as masterFields, or,
    // where the query has no such field, in those named by detailParams.
    const QString &detailParams() const { return m_detailParams; }
    void setDetailParams(const QString &names);

    // --- Updates
    const QString &updateTable() const { return m_updateTable; }
    void setUpdateTable(const QString &table);
    const QString &keyFields() const { return m_keyFields; } // "A;B"
    void setKeyFields(const QString &names);
    const QString &insertSql() const { return m_insertSql; }
    void setInsertSql(const QString &sql);
    const QString &editSql() const { return m_editSql; }
    void setEditSql(const QString &sql);
    const QString &deleteSql() const { return m_deleteSql; }
    void setDeleteSql(const QString &sql);

    bool canModify() const override;

    // Forward-only (Delphi's UniDirectional; see DataSet::setForwardOnly):
    // rows already passed are released, for reading many rows once
    // (synchronisation, reports, exports). Set while closed.
    bool uniDirectional() const { return isForwardOnly(); }
    void setUniDirectional(bool uniDirectional);

    // Rows ordered here instead of by the engine: "A;B DESC" (fields of the
    // query, each ascending unless followed by DESC), the order of an ORDER
    // BY on those columns (NULL first ascending, last descending; texts in
    // their binary collation's order). Opening then reads every row and
    // orders them before the first is shown: for a statement without ORDER
    // BY whose many rows are all read, as a report's are, where the engine's
    // sort of whole rows costs more than the rows' reading. Empty: the
    // statement's order.
    const QString &rowOrder() const { return m_rowOrder; }
    void setRowOrder(const QString &order); // takes effect at the next opening

    // Reads the current record again from the database, found by keyFields
    // in the rows of the SQL with the same parameters; a modified edit is
    // posted first. Raises "Record not found or changed by another user"
    // when the row is gone.
    void refreshCurrentRow();

protected:
    void openCursor() override;
    void closeCursor() override;
    bool fetchRows(int rows) override;
    QStringList linkFieldNames() const override;
    void storeInsert(RecordId id, QVariantList &values, int position) override;
    void storeUpdate(RecordId id, const QVariantList &oldValues, QVariantList &values) override;
    void storeDelete(RecordId id, const QVariantList &values) override;

private:
    enum class UpdateKind { Insert, Edit, Delete };
    struct UpdateStatement;

    FbTransaction &checkedTransaction() const;
    FbStatement &preparedStatement();
    void describeColumns(const FbStatement &statement);
    void bindParams(FbStatement &statement) const;
    void dropUpdateStatements();

    UpdateStatement &updateStatement(UpdateKind kind);
    UpdateStatement explicitStatement(const QString &sql) const;
    UpdateStatement generatedStatement(UpdateKind kind) const;
    QList<int> tableColumns() const;
    QList<int> keyColumns() const;
    void store(UpdateKind kind, const QVariantList &oldValues, const QVariantList &newValues);
    FbStatement &refreshStatement();
    void readOrderedRows(FbStatement &statement);

    FbTransaction *m_transaction = nullptr;
    QString m_sql;
    std::vector<QueryParam> m_params;
    std::unique_ptr<FbStatement> m_statement;
    std::vector<FbColumn> m_columns; // of the prepared statement, in fieldDefs() order

    QString m_detailParams;
    QString m_updateTable;
    QString m_keyFields;
    QString m_insertSql;
    QString m_editSql;
    QString m_deleteSql;
    std::array<std::unique_ptr<UpdateStatement>, 3> m_updates; // by UpdateKind, prepared on first use
    std::unique_ptr<FbStatement> m_refresh;

    QString m_rowOrder;
    std::vector<PackedRow> m_orderedRows; // read and ordered at opening, not yet handed over
    std::size_t m_nextOrderedRow = 0;
};
