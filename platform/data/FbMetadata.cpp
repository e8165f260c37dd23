/*
 * Reads a database's schema from the Firebird system tables, through statements run in the
 * transaction that FbMetadata holds. A query binds the object name if it has one, opens, and
 * copies its rows into plain values, so the results outlive the statement. Type information
 * travels as six catalog codes, read by position into an FbFieldType, and name() turns those codes
 * into SQL type text. The one operation that is not a query recomputes the statistics of a table's
 * active indexes.
 */
#include "platform/data/FbMetadata.h"

#include "platform/data/FbStatement.h"
#include "platform/data/SqlIdentifier.h"

namespace {

// The six type columns, read from `first` on.
FbFieldType readType(const FbStatement &s, int first)
{
    // The columns must come as field type, subtype, byte length, character length, precision and
    // scale. They are read by position, so a query that reorders them would fill the wrong members
    // without an error.
    FbFieldType t;
    t.fieldType = int(s.getInt64(first));
    t.subType = int(s.getInt64(first + 1));
    t.length = int(s.getInt64(first + 2));
    t.charLength = int(s.getInt64(first + 3));
    t.precision = int(s.getInt64(first + 4));
    t.scale = int(s.getInt64(first + 5));
    return t;
}

// Rows of name, output flag (0 or 1) and the six type columns.
QList<FbParamInfo> readParams(FbStatement &statement)
{
    // The caller binds its parameters before passing the statement in, since it is opened here.
    // With the type starting at column 2, a row takes up columns 0 to 7.
    statement.open();
    QList<FbParamInfo> out;
    while (statement.fetch()) {
        FbParamInfo param;
        param.name = statement.getString(0);
        param.output = statement.getInt64(1) != 0;
        param.type = readType(statement, 2);
        out << param;
    }
    return out;
}

// The argument is a table alias written as a string literal, so that the pieces join with the SQL
// around them into one literal at compile time. The order is the one readType expects.
#define TYPE_COLUMNS(f) \
    f ".RDB$FIELD_TYPE, " f ".RDB$FIELD_SUB_TYPE, " f ".RDB$FIELD_LENGTH, " f ".RDB$CHARACTER_LENGTH, " f \
      ".RDB$FIELD_PRECISION, " f ".RDB$FIELD_SCALE"

} // namespace

QString FbFieldType::name() const
{
    // Exact numerics are stored as scaled integers, so the storage type alone does not give the
    // declared type. Only scale 0 with subtype 0 is the plain integer; subtype 2 means DECIMAL,
    // and anything else here is named NUMERIC.
    const auto exact = [this](const char *integer) {
        if (scale == 0 && subType == 0)
            return QString::fromLatin1(integer);
        // Without a recorded precision, the digits are those the storage type can always hold: 4,
        // 9 or 18. Field type 8 with precision 0, subtype 0 and scale -2 gives NUMERIC(9,2).
        const int digits = precision > 0 ? precision : (fieldType == 7 ? 4 : fieldType == 8 ? 9 : 18);
        const QString kind = subType == 2 ? QStringLiteral("DECIMAL") : QStringLiteral("NUMERIC");
        // The catalog keeps the scale as a negative power of ten, so it is negated for display.
        // Type 16 with subtype 2, precision 15 and scale -2 becomes DECIMAL(15,2), while subtype
        // 1, precision 18 and scale 0 becomes NUMERIC(18).
        return scale == 0 ? QStringLiteral("%1(%2)").arg(kind).arg(digits)
                          : QStringLiteral("%1(%2,%3)").arg(kind).arg(digits).arg(-scale);
    };
    switch (fieldType) {
    case 7:
        return exact("SMALLINT");
    case 8:
        return exact("INTEGER");
    case 16:
        return exact("BIGINT");
    case 10:
        return QStringLiteral("FLOAT");
    case 27:
        // A negative scale marks a NUMERIC or DECIMAL kept in floating-point storage: precision 15
        // and scale -2 give NUMERIC(15,2). The integer name passed to exact is not used on that
        // path, because the scale is not 0.
        return scale < 0 ? exact("DOUBLE PRECISION") : QStringLiteral("DOUBLE PRECISION");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 23:
        return QStringLiteral("BOOLEAN");
    case 14:
        // The length is in bytes, while a declaration counts characters. A VARCHAR(20) in a
        // four-byte character set has length 80 and character length 20, so the byte length is
        // only the fallback.
        return QStringLiteral("CHAR(%1)").arg(charLength > 0 ? charLength : length);
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(charLength > 0 ? charLength : length);
    case 40:
        return QStringLiteral("CSTRING(%1)").arg(length);
    case 261:
        if (subType == 1)
            return QStringLiteral("BLOB SUB_TYPE TEXT");
        return subType == 0 ? QStringLiteral("BLOB") : QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
    case 9:
    case 45:
        return QStringLiteral("BLOB");
    default:
        // A code without a case keeps its number in the text, so 26 gives UNKNOWN(26).
        return QStringLiteral("UNKNOWN(%1)").arg(fieldType);
    }
}

QStringList FbMetadata::names(const QString &sql, const std::optional<QString> &name) const
{
    FbStatement statement(m_transaction, sql);
    // Only queries with a :NAME parameter get a value, and it must be bound before open(). Only
    // the first column of the result is read.
    if (name)
        statement.setString(0, *name);
    statement.open();
    QStringList out;
    while (statement.fetch())
        out << statement.getString(0);
    return out;
}

QStringList FbMetadata::tableNames() const
{
    // Catalog names are blank-padded, hence TRIM. A NULL system flag counts as a user object, and
    // a relation without view code is a table, so this list and viewNames() never overlap.
    return names(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
}

QStringList FbMetadata::viewNames() const
{
    return names(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL ORDER BY 1"));
}

QStringList FbMetadata::procedureNames() const
{
    // Packaged routines are left out, as their names are unique only within their package.
    return names(QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL ORDER BY 1"));
}

QStringList FbMetadata::functionNames() const
{
    return names(QStringLiteral("SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS "
                                "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL ORDER BY 1"));
}

QStringList FbMetadata::indexNames(const QString &table) const
{
    // Inactive indexes are skipped; a NULL flag means active.
    return names(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = :NAME "
                                "AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0 ORDER BY 1"),
                 table);
}

void recountIndexStatistics(FbTransaction &transaction, const QString &table)
{
    // The list is complete before the first SET STATISTICS runs, so no catalog cursor is open
    // meanwhile. An index name is an identifier and cannot be a parameter, so it is quoted into
    // the SQL text.
    for (const QString &index : FbMetadata(transaction).indexNames(table))
        FbStatement(transaction, QStringLiteral("SET STATISTICS INDEX ") + quotedIdentifier(index)).execute();
}

bool FbMetadata::relationExists(const QString &name) const
{
    // Views and system tables count too, unlike in tableNames(). The name must have the catalog's
    // case: a table created as unquoted orders is found as ORDERS.
    FbStatement statement(m_transaction, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"));
    statement.setString(0, name);
    statement.open();
    return statement.fetch();
}

QList<FbFieldInfo> FbMetadata::fields(const QString &relation) const
{
    // A column's own NOT NULL flag and default come before those of its domain, which apply when
    // the column's are NULL. The type takes columns 2 to 7, so the null flag is column 8; adding a
    // column earlier shifts every later index.
    FbStatement statement(
        m_transaction,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), RF.RDB$FIELD_POSITION, " TYPE_COLUMNS(
            "F") ", COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), TRIM(RF.RDB$FIELD_SOURCE), "
                 "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) "
                 "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                 "WHERE RF.RDB$RELATION_NAME = :NAME ORDER BY RF.RDB$FIELD_POSITION"));
    statement.setString(0, relation);
    statement.open();
    QList<FbFieldInfo> out;
    while (statement.fetch()) {
        FbFieldInfo field;
        field.name = statement.getString(0);
        field.position = int(statement.getInt64(1));
        field.type = readType(statement, 2);
        field.notNull = statement.getInt64(8) != 0;
        field.domain = statement.getString(9);
        field.defaultSource = statement.getString(10).trimmed();
        out << field;
    }
    return out;
}

QList<FbConstraintInfo> FbMetadata::constraints(const QString &table) const
{
    // Gives one row per indexed column of each constraint. The left joins keep primary and unique
    // keys, which reference nothing, and matching segment positions pairs each foreign key column
    // with the column it refers to.
    FbStatement statement(
        m_transaction,
        QStringLiteral("SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$CONSTRAINT_TYPE), TRIM(S.RDB$FIELD_NAME), "
                       "TRIM(RU.RDB$RELATION_NAME), TRIM(SU.RDB$FIELD_NAME) "
                       "FROM RDB$RELATION_CONSTRAINTS RC "
                       "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                       "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
                       "LEFT JOIN RDB$RELATION_CONSTRAINTS RU ON RU.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
                       "LEFT JOIN RDB$INDEX_SEGMENTS SU ON SU.RDB$INDEX_NAME = RU.RDB$INDEX_NAME "
                       "AND SU.RDB$FIELD_POSITION = S.RDB$FIELD_POSITION "
                       "WHERE RC.RDB$RELATION_NAME = :NAME "
                       "AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE') "
                       "ORDER BY RC.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION"));
    statement.setString(0, table);
    statement.open();
    QList<FbConstraintInfo> out;
    while (statement.fetch()) {
        const QString name = statement.getString(0);
        // Rows of one constraint are adjacent thanks to the ORDER BY, so a change of name starts a
        // new entry. A key (A, B) referencing (X, Y) arrives as two rows and becomes one entry
        // with fields A, B and foreignFields X, Y.
        if (out.isEmpty() || out.last().name != name) {
            FbConstraintInfo constraint;
            constraint.name = name;
            constraint.type = statement.getString(1);
            constraint.foreignTable = statement.getString(3);
            out << constraint;
        }
        out.last().fields << statement.getString(2);
        // NULL here means no referenced column, so foreignFields stays empty for primary and
        // unique keys.
        if (!statement.isNull(4))
            out.last().foreignFields << statement.getString(4);
    }
    return out;
}

QList<FbParamInfo> FbMetadata::procedureParams(const QString &procedure) const
{
    // Parameter type 0 is input and 1 is output, so the inputs come first, each group in
    // declaration order.
    FbStatement statement(
        m_transaction,
        QStringLiteral("SELECT TRIM(P.RDB$PARAMETER_NAME), P.RDB$PARAMETER_TYPE, " TYPE_COLUMNS(
            "F") " FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                 "WHERE P.RDB$PROCEDURE_NAME = :NAME AND P.RDB$PACKAGE_NAME IS NULL "
                 "ORDER BY P.RDB$PARAMETER_TYPE, P.RDB$PARAMETER_NUMBER"));
    statement.setString(0, procedure);
    return readParams(statement);
}

QList<FbParamInfo> FbMetadata::functionArguments(const QString &function) const
{
    // External functions keep the type in the argument row, PSQL functions in a domain.
    FbStatement statement(
        m_transaction,
        QStringLiteral(
            "SELECT TRIM(A.RDB$ARGUMENT_NAME), "
            "CASE WHEN A.RDB$ARGUMENT_POSITION = FN.RDB$RETURN_ARGUMENT THEN 1 ELSE 0 END, "
            "COALESCE(F.RDB$FIELD_TYPE, A.RDB$FIELD_TYPE), COALESCE(F.RDB$FIELD_SUB_TYPE, A.RDB$FIELD_SUB_TYPE), "
            "COALESCE(F.RDB$FIELD_LENGTH, A.RDB$FIELD_LENGTH), COALESCE(F.RDB$CHARACTER_LENGTH, "
            "A.RDB$CHARACTER_LENGTH), "
            "COALESCE(F.RDB$FIELD_PRECISION, A.RDB$FIELD_PRECISION), COALESCE(F.RDB$FIELD_SCALE, A.RDB$FIELD_SCALE) "
            "FROM RDB$FUNCTION_ARGUMENTS A "
            "JOIN RDB$FUNCTIONS FN ON FN.RDB$FUNCTION_NAME = A.RDB$FUNCTION_NAME AND FN.RDB$PACKAGE_NAME IS NULL "
            "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = A.RDB$FIELD_SOURCE "
            "WHERE A.RDB$FUNCTION_NAME = :NAME AND A.RDB$PACKAGE_NAME IS NULL ORDER BY A.RDB$ARGUMENT_POSITION"));
    // The return value is a row like the arguments, flagged as output by its position, and it
    // stays in position order rather than moving to the end.
    statement.setString(0, function);
    return readParams(statement);
}
