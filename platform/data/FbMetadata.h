#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FbTransaction;

// A column's type as the engine keeps it in RDB$FIELDS.
struct FbFieldType
{
    int fieldType = 0; // RDB$FIELD_TYPE
    int subType = 0;
    int length = 0; // bytes
    int charLength = 0; // characters of CHAR/VARCHAR (0 when unknown)
    int precision = 0;
    int scale = 0; // 0 or negative

    // The type as it is written in DDL: "INTEGER", "NUMERIC(18)",
    // "NUMERIC(13,2)", "VARCHAR(250)", "BLOB SUB_TYPE TEXT", "TIMESTAMP"...
    QString name() const;
};

// One column of a table or view.
struct FbFieldInfo
{
    QString name;
    int position = 0;
    FbFieldType type;
    bool notNull = false;
    QString domain; // RDB$FIELD_SOURCE (RDB$nnn for columns without a domain of their own)
    QString defaultSource; // "DEFAULT 0" as written, empty when none
};

// A primary key, foreign key or unique constraint with its columns in order.
struct FbConstraintInfo
{
    QString name;
    QString type; // "PRIMARY KEY", "FOREIGN KEY" or "UNIQUE"
    QStringList fields;
    QString foreignTable; // foreign keys: the table referred to
    QStringList foreignFields; // foreign keys: its columns, in the order of `fields`
};

// One parameter of a stored procedure or argument of a function.
struct FbParamInfo
{
    QString name; // empty for the arguments of external functions
    FbFieldType type;
    bool output = false; // procedure outputs and a function's return value
};

// Reads the schema of the attached database from the system tables, in the
// given transaction: user tables and views with their columns, constraints,
// stored procedures and functions with their parameters. Names are returned
// without the engine's trailing blanks; names passed in are compared as
// stored (unquoted identifiers are upper case). Raises FbError.
class FbMetadata
{
public:
    explicit FbMetadata(FbTransaction &transaction)
        : m_transaction(transaction)
    {
    }

    QStringList tableNames() const; // user tables, no views, by name
    QStringList viewNames() const;
    QStringList procedureNames() const;
    QStringList functionNames() const; // external and PSQL functions outside packages

    bool relationExists(const QString &name) const;
    // Columns of a table or view by position; empty for an unknown relation.
    QList<FbFieldInfo> fields(const QString &relation) const;
    QList<FbConstraintInfo> constraints(const QString &table) const;
    // The table's active indexes, by name.
    QStringList indexNames(const QString &table) const;
    // Inputs in their order, then outputs in theirs.
    QList<FbParamInfo> procedureParams(const QString &procedure) const;
    // Arguments by position; the return value (output) included.
    QList<FbParamInfo> functionArguments(const QString &function) const;

private:
    // The first column of `sql`'s rows; `name`, when given, bound to its :NAME.
    QStringList names(const QString &sql, const std::optional<QString> &name = std::nullopt) const;

    FbTransaction &m_transaction;
};

// Recounts the selectivity of every active index of `table` from its rows, as
// the optimizer reads it: an index keeps the figure of its creation or last
// recount (an index made on an empty table reads as unselective until then).
// The engine counts at the commit, each index read whole. Raises FbError.
void recountIndexStatistics(FbTransaction &transaction, const QString &table);
