#pragma once

#include "platform/data/FbColumn.h"
#include "platform/data/FbMessage.h"
#include "platform/data/Numeric.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
} // namespace Firebird

class FbStatus;
class FbTransaction;

// A prepared SQL statement with named parameters, run in one transaction
// (started on demand), with a forward cursor that fetches row by row.
//
// Parameters are written ":NAME" in the text (see SqlParameters) and set by
// name (case-insensitive; a name used twice sets every position) or by
// position (0-based). Values are converted to the parameter's type as the
// engine describes it and never spliced into the SQL text; a value the type
// cannot hold raises FbError as the engine would (string truncation, numeric
// overflow, conversion error). Text read as a number or date is plain
// ("-1234.56", ISO dates). An empty QDate/QDateTime or a null QByteArray sets
// NULL. Set values stay for the next execution; BLOB contents are written
// into the transaction at every execution.
//
// Reading: the typed getters convert from the column's type and give 0, an
// empty Numeric, a null QString/QDate/QDateTime on NULL; value() gives the
// natural QVariant: int (SMALLINT, INTEGER), qlonglong (BIGINT and NUMERIC
// of scale 0), Numeric (NUMERIC/DECIMAL with decimals), double, QString
// (CHAR, VARCHAR, text BLOB), QByteArray (binary BLOB), QDate, QTime,
// QDateTime (local time), bool; a typed null QVariant for NULL. Times keep
// milliseconds (the engine's 1/10000 s beyond them are dropped). CHAR values
// keep Firebird's trailing blanks. Text is ISO8859_1 in the database holding
// Windows-1252 bytes, read and written through that code page (binary BLOBs
// given text too); a character it cannot hold raises Exception naming the
// parameter before anything is set.
class FbStatement
{
public:
    explicit FbStatement(FbTransaction &transaction);
    FbStatement(FbTransaction &transaction, const QString &sql); // prepares
    ~FbStatement();
    FbStatement(const FbStatement &) = delete;
    FbStatement &operator=(const FbStatement &) = delete;

    // Parses the :NAME parameters and prepares the statement, starting the
    // transaction when needed; parameters start NULL. Raises FbError.
    void prepare(const QString &sql);
    bool isPrepared() const { return m_statement != nullptr; }
    const QString &sql() const { return m_sql; }
    FbTransaction &transaction() const { return m_transaction; }
    // True for statements that return rows through a cursor (SELECT).
    bool hasCursor() const { return m_hasCursor; }
    // The engine's access plan of the prepared statement; `detailed` gives
    // the explained form, one access per line ("Table \"CLIENTE\" as \"C\"
    // Full Scan"). Raises FbError.
    QString plan(bool detailed = false) const;

    // Called with every statement this process prepares, right after it is
    // prepared, in the preparing thread (checks over what a program runs);
    // an empty function stops it.
    using PrepareObserver = std::function<void(const FbStatement &)>;
    static void setPrepareObserver(PrepareObserver observer);

    // --- Parameters
    int paramCount() const { return m_input.count(); }
    const FbColumn &paramInfo(int position) const { return m_input.column(checkedParam(position)); }
    // The name of each position, upper case ("" for a '?' in the text).
    const QStringList &paramNames() const { return m_paramNames; }
    bool hasParam(QStringView name) const;
    void clearParams(); // every parameter NULL

    void setNull(int position) { m_input.setNull(checkedParam(position)); }
    void setInt64(int position, qint64 value) { m_input.setInt64(checkedParam(position), value); }
    void setDouble(int position, double value) { m_input.setDouble(checkedParam(position), value); }
    void setNumeric(int position, const Numeric &value) { m_input.setNumeric(checkedParam(position), value); }
    void setString(int position, QStringView value) { m_input.setString(checkedParam(position), value); }
    void setDate(int position, QDate value) { m_input.setDate(checkedParam(position), value); }
    void setTime(int position, QTime value) { m_input.setTime(checkedParam(position), value); }
    void setDateTime(int position, const QDateTime &value) { m_input.setDateTime(checkedParam(position), value); }
    void setBytes(int position, const QByteArray &value) { m_input.setBytes(checkedParam(position), value); }
    void setBool(int position, bool value) { m_input.setBool(checkedParam(position), value); }
    void setValue(int position, const QVariant &value) { m_input.setValue(checkedParam(position), value); }

    // By name; Exception when the statement has no such parameter.
    void setNull(QStringView name);
    void setInt64(QStringView name, qint64 value);
    void setDouble(QStringView name, double value);
    void setNumeric(QStringView name, const Numeric &value);
    void setString(QStringView name, QStringView value);
    void setDate(QStringView name, QDate value);
    void setTime(QStringView name, QTime value);
    void setDateTime(QStringView name, const QDateTime &value);
    void setBytes(QStringView name, const QByteArray &value);
    void setBool(QStringView name, bool value);
    void setValue(QStringView name, const QVariant &value);

    // --- Execution (all raise FbError)
    // Runs a statement without a cursor. The row of EXECUTE PROCEDURE or
    // INSERT ... RETURNING is then the current row.
    void execute();
    // Opens the cursor of a SELECT, before its first row. A commit or
    // rollback of the transaction closes it; the retaining forms keep it.
    void open();
    // Moves to the next row; false (and no current row) past the last one.
    bool fetch();
    void close();
    bool isOpen() const { return m_cursor != nullptr; }
    // Rows inserted, updated or deleted by the last execute().
    qint64 rowsAffected() const;

    // --- Columns and the current row
    int columnCount() const { return m_output.count(); }
    const FbColumn &column(int index) const { return m_output.column(checkedColumn(index)); }
    // By alias, then by column name, case-insensitive; -1 when absent.
    int columnIndex(QStringView name) const;
    bool hasRow() const { return m_hasRow; }

    bool isNull(int index) const { return m_output.isNull(checkedRow(index)); }
    qint64 getInt64(int index) const { return m_output.getInt64(checkedRow(index)); }
    double getDouble(int index) const { return m_output.getDouble(checkedRow(index)); }
    Numeric getNumeric(int index) const { return m_output.getNumeric(checkedRow(index)); }
    QString getString(int index) const { return m_output.getString(checkedRow(index)); }
    QDate getDate(int index) const { return m_output.getDate(checkedRow(index)); }
    QTime getTime(int index) const { return m_output.getTime(checkedRow(index)); }
    QDateTime getDateTime(int index) const { return m_output.getDateTime(checkedRow(index)); }
    QByteArray getBytes(int index) const { return m_output.getBytes(checkedRow(index)); }
    bool getBool(int index) const { return m_output.getBool(checkedRow(index)); }
    QVariant value(int index) const { return m_output.value(checkedRow(index)); }
    // value() of every column of the current row.
    QVariantList values() const;
    // The current row packed into a store set to rowLayout() (see FbMessage).
    std::vector<CellLayout> rowLayout() const { return m_output.rowLayout(); }
    PackedRow packRow(RowStore &store) const;

private:
    int checkedParam(int position) const;
    int checkedColumn(int index) const;
    int checkedRow(int index) const;
    void requireRow() const
    {
        if (!m_hasRow)
            raiseNoRow();
    }
    [[noreturn]] void raiseNoRow() const;
    void requirePrepared() const;
    const QList<int> &positionsOf(QStringView name) const;
    template<typename Value>
    void setByName(QStringView name, void (FbMessage::*set)(int, Value), std::type_identity_t<Value> value);
    void release();

    FbTransaction &m_transaction;
    QString m_sql;
    QStringList m_paramNames;
    struct NamedParam
    {
        QString name;
        QList<int> positions;
    };
    std::vector<NamedParam> m_namedParams; // few: a linear search beats hashing a folded name
    mutable std::size_t m_nextNamedParam = 0; // where the next lookup starts
    std::unique_ptr<FbStatus> m_status;
    Firebird::IStatement *m_statement = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    FbMessage m_input;
    FbMessage m_output;
    bool m_hasCursor = false;
    bool m_hasRow = false;
};
