/*
 * Runs one SQL statement as the row source of a dataset, and stores posted records or rereads a
 * single row through further statements. Preparing is lazy: describeColumns fills fieldDefs() and
 * m_columns in the same order, and that shared column index is what key lookups, update bindings
 * and the refresh query rely on. Opening binds the parameters, then either leaves the cursor for
 * fetchRows to read on demand or reads and sorts every row at once. Inserts and updates pass
 * through the installed write rule before store() binds and runs them. Setters drop the prepared
 * statements that depend on what they change.
 */
#include "platform/data/QueryDataSet.h"
#include "platform/data/QueryWriteRule.h"

#include "platform/data/DeclaredNumeric.h"
#include "platform/data/FbError.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/SqlIdentifier.h"
#include "platform/data/SqlParameters.h"

#include <QScopeGuard>

#include <optional>

namespace {

// A column's length counts bytes, while a field's size counts characters. A VARCHAR(20) in UTF8
// has length 80, and 80 / 4 gives 20; in UNICODE_FSS it has length 60, and 60 / 3 gives 20.
int charactersOf(const FbColumn &column)
{
    switch (column.charset) {
    case FbCharset::Utf8:
        return column.length / 4;
    case FbCharset::UnicodeFss:
        return column.length / 3;
    default:
        return column.length;
    }
}

// The field a column becomes, typed as FbStatement::value() reads it; a
// NUMERIC or DECIMAL with the digits its table declares (`declared`, 0 when
// not known: those its storage holds).
std::optional<FieldDef> fieldDefOf(const FbColumn &column, const QString &name, int declared)
{
    FieldDef def;
    def.name = name;
    // An expression has no table column behind it, so its origin stays unset.
    if (!column.relation.isEmpty() && !column.name.isEmpty())
        def.origin = column.relation + u'.' + column.name;
    switch (column.type) {
    case FbType::SmallInt:
    case FbType::Integer:
    case FbType::BigInt:
        // Only a scale above 0 makes a Numeric field. A NUMERIC(9,0) becomes an Integer field, yet
        // still gets its precision below.
        if (column.scale > 0) {
            def.type = FieldType::Numeric;
            def.scale = column.scale;
        } else {
            def.type = column.type == FbType::BigInt ? FieldType::LargeInt : FieldType::Integer;
        }
        // The fallbacks are the digit counts that fit whole in the storage: 9999 fits 16 bits but
        // 99999 does not, hence 4 for a SmallInt.
        if (column.isNumeric())
            def.precision = declared > 0          ? declared
                : column.type == FbType::SmallInt ? 4
                : column.type == FbType::Integer  ? 9
                                                  : 18;
        break;
    case FbType::Float:
    case FbType::Double:
        def.type = FieldType::Float;
        break;
    case FbType::Char:
        def.type = FieldType::FixedChar;
        def.size = charactersOf(column);
        break;
    case FbType::VarChar:
        def.type = FieldType::String;
        def.size = charactersOf(column);
        break;
    case FbType::Date:
        def.type = FieldType::Date;
        break;
    case FbType::Time:
        def.type = FieldType::Time;
        break;
    case FbType::Timestamp:
        def.type = FieldType::DateTime;
        break;
    case FbType::Boolean:
        def.type = FieldType::Boolean;
        break;
    case FbType::Blob:
        def.type = column.isTextBlob() ? FieldType::Memo : FieldType::Blob;
        break;
    case FbType::Null:
        def.type = FieldType::String;
        break; // always NULL
    // describeColumns turns the empty result into an error that names the field.
    case FbType::Unsupported:
        return std::nullopt;
    }
    return def;
}

} // namespace

// A statement that stores posted records, with the value bound to each of
// its parameter positions.
struct QueryDataSet::UpdateStatement
{
    // The entry at index i feeds parameter position i of the statement, so the order of the list
    // must follow the order of the parameters in the SQL.
    struct Binding
    {
        int column; // in fieldDefs()
        bool old; // the value before the edit
    };

    std::unique_ptr<FbStatement> statement;
    std::vector<Binding> bindings;
    // Set for generated updates and deletes; explicit statements leave it false, so their row
    // count is not checked.
    bool singleRow = false; // exactly one row must change
};

QueryDataSet::QueryDataSet(QObject *parent)
    : DataSet(parent)
{
}

// Defined here because the header only forward-declares FbStatement and UpdateStatement, and
// unique_ptr needs the complete types to delete them.
QueryDataSet::~QueryDataSet() = default;

// --- Statement

void QueryDataSet::setTransaction(FbTransaction *transaction)
{
    // Assigning the same transaction again must not close an open dataset.
    if (transaction == m_transaction)
        return;
    unprepare();
    m_transaction = transaction;
}

// Carries parameter values over by name: going from ":A, :B" to ":B, :C" keeps B's value and
// starts C as NULL. The new list is built aside because findParam still has to search the old one.
void QueryDataSet::setSql(const QString &sql)
{
    unprepare();
    m_sql = sql;
    std::vector<QueryParam> params;
    for (const QString &name : SqlParameters::parse(sql).names) {
        const bool known = std::any_of(params.begin(), params.end(),
                                       [&name](const QueryParam &param) { return param.name() == name; });
        if (name.isEmpty() || known)
            continue;
        params.emplace_back(name);
        if (const QueryParam *previous = findParam(name))
            params.back().setValue(previous->value());
    }
    m_params = std::move(params);
}

void QueryDataSet::prepare()
{
    preparedStatement();
}

// Closes first, while the statement still exists. The update and refresh statements go too, as
// they were built from the columns of the statement being dropped.
void QueryDataSet::unprepare()
{
    close();
    dropUpdateStatements();
    m_refresh.reset();
    m_statement.reset();
    m_columns.clear();
}

// The statement stays prepared afterwards, so it can be run again with other parameter values
// without preparing anew.
qint64 QueryDataSet::execSql()
{
    if (isActive())
        raise(QStringLiteral("Cannot perform this operation on an open dataset"));
    FbStatement &statement = preparedStatement();
    bindParams(statement);
    statement.execute();
    return statement.rowsAffected();
}

FbTransaction &QueryDataSet::checkedTransaction() const
{
    if (!m_transaction)
        raise(QStringLiteral("No transaction assigned"));
    return *m_transaction;
}

FbStatement &QueryDataSet::preparedStatement()
{
    if (m_statement)
        return *m_statement;
    if (m_sql.trimmed().isEmpty())
        raise(QStringLiteral("No SQL statement available"));
    auto statement = std::make_unique<FbStatement>(checkedTransaction(), m_sql);
    describeColumns(*statement);
    // Kept only once its columns are described: if describeColumns raises, nothing counts as
    // prepared and the next call starts over.
    m_statement = std::move(statement);
    return *m_statement;
}

// Builds both lists aside and moves them in together at the end, so an unsupported column leaves
// the previous definitions untouched and the two lists cannot get out of step.
void QueryDataSet::describeColumns(const FbStatement &statement)
{
    FieldDefs defs;
    std::vector<FbColumn> columns;
    QHash<QString, QHash<QString, DeclaredNumeric>> declared; // by table, of those with a NUMERIC read
    for (int i = 0; i < statement.columnCount(); ++i) {
        const FbColumn &column = statement.column(i);
        QString name = column.alias;
        // Counts up until the name is free, not just once: for ID, ID_1, ID the third column finds
        // ID and ID_1 taken and becomes ID_2.
        for (int n = 1; defs.indexOf(name) >= 0; ++n)
            name = column.alias + u'_' + QString::number(n);
        // The declared digits are looked up once per table, and only for tables from which a
        // NUMERIC or DECIMAL column is read.
        if (column.isNumeric() && !column.relation.isEmpty() && !declared.contains(column.relation))
            declared.insert(column.relation, DeclaredNumerics(*m_transaction, column.relation));
        const std::optional<FieldDef> def
            = fieldDefOf(column, name, declared.value(column.relation).value(column.name).precision);
        if (!def)
            raise(QStringLiteral("Field '%1' is of an unsupported type").arg(name));
        defs.add(*def);
        columns.push_back(column);
    }
    fieldDefs() = std::move(defs);
    m_columns = std::move(columns);
}

// Binds by name, so it serves both the main statement and the refresh statement, which embeds the
// same SQL. The master's values come last and win over a value set in m_params for the same name.
void QueryDataSet::bindParams(FbStatement &statement) const
{
    for (const QueryParam &param : m_params)
        statement.setValue(param.name(), param.value());
    if (!masterSource())
        return;
    const QStringList names = SplitFieldNames(m_detailParams.isEmpty() ? masterFields() : m_detailParams);
    const QVariantList values = masterValues(); // empty while the master has no record
    // value(i) answers an invalid QVariant past the end of the list, which binds NULL when the
    // master has no record or fewer values than names.
    for (qsizetype i = 0; i < names.size(); ++i)
        statement.setValue(names[i], values.value(i));
}

// --- Parameters

QueryParam &QueryDataSet::paramByName(QStringView name)
{
    QueryParam *param = findParam(name);
    if (!param)
        raise(QStringLiteral("Parameter '%1' not found").arg(name));
    return *param;
}

// Ignores case and answers null when there is no such parameter. The pointer goes into m_params,
// so setSql invalidates it.
QueryParam *QueryDataSet::findParam(QStringView name)
{
    const auto found = std::find_if(m_params.begin(), m_params.end(), [name](const QueryParam &param) {
        return param.name().compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == m_params.end() ? nullptr : &*found;
}

void QueryDataSet::setDetailParams(const QString &names)
{
    m_detailParams = names;
    // An open detail is treated as if its master's record had changed, so that the values are
    // bound to the new names.
    if (isActive() && masterSource())
        masterChanged();
}

// --- Row source

void QueryDataSet::openCursor()
{
    FbStatement &statement = preparedStatement();
    if (!statement.hasCursor())
        raise(QStringLiteral("The SQL returns no rows: run it with execSql"));
    bindParams(statement);
    rowStore().setLayout(statement.rowLayout());
    // A detail whose master has no record has no rows: its link would be
    // compared with NULL, which the engine answers by walking every null key
    // of the link's index.
    if (masterSource() && masterValues().isEmpty())
        return;
    // Not reached when the master has no record: the statement then stays closed and fetchRows
    // answers false at once.
    statement.open();
    if (!m_rowOrder.isEmpty())
        readOrderedRows(statement);
}

void QueryDataSet::closeCursor()
{
    // Closes the cursor but keeps the statement prepared for the next opening.
    if (m_statement)
        m_statement->close();
    m_orderedRows.clear();
    m_nextOrderedRow = 0;
}

void QueryDataSet::setRowOrder(const QString &order)
{
    m_rowOrder = order;
}

void QueryDataSet::readOrderedRows(FbStatement &statement)
{
    // Covers the errors raised below as well as the normal end. After sorting, the closed
    // statement is what tells fetchRows that no rows follow the ordered ones.
    const auto closeCursor = qScopeGuard([&statement] { statement.close(); });
    struct Key
    {
        int column;
        bool descending;
    };
    std::vector<Key> keys;
    // "A;B DESC" gives the keys {A, ascending} and {B, descending}. A second word other than ASC
    // or DESC, in any case, or a third word raises.
    for (const QString &item : SplitFieldNames(m_rowOrder)) {
        const QStringList words = item.split(u' ', Qt::SkipEmptyParts);
        const bool descending = words.size() == 2 && words[1].compare(u"DESC", Qt::CaseInsensitive) == 0;
        if (words.size() > 2 || (words.size() == 2 && !descending && words[1].compare(u"ASC", Qt::CaseInsensitive)))
            raise(QStringLiteral("Invalid row order '%1'").arg(m_rowOrder));
        const int column = fieldDefs().indexOf(words[0]);
        if (column < 0)
            raise(QStringLiteral("Field '%1' not found").arg(words[0]));
        keys.push_back({ column, descending });
    }
    while (statement.fetch())
        m_orderedRows.push_back(statement.packRow(rowStore()));
    // Stable, so rows equal in every key keep the order in which the engine returned them.
    std::stable_sort(m_orderedRows.begin(), m_orderedRows.end(), [&keys](const PackedRow &a, const PackedRow &b) {
        for (const Key &key : keys) {
            if (const int order = PackedRow::compare(a, b, key.column); order != 0)
                return key.descending ? order > 0 : order < 0;
        }
        return false;
    });
}

// Answers true when all the rows asked for were delivered, which does not promise that more exist.
// With 3 ordered rows left, a call for 5 appends 3, finds the statement closed and answers false;
// a call for 3 answers true and the next one false.
bool QueryDataSet::fetchRows(int rows)
{
    for (; rows > 0 && m_nextOrderedRow < m_orderedRows.size(); --rows)
        appendPackedRecord(std::move(m_orderedRows[m_nextOrderedRow++]));
    if (rows == 0)
        return true;
    if (!m_orderedRows.empty()) { // every one handed over; the statement is closed
        m_orderedRows.clear();
        m_nextOrderedRow = 0;
    }
    if (!m_statement || !m_statement->isOpen())
        return false; // ended by a commit of the transaction
    for (int i = 0; i < rows; ++i) {
        if (!m_statement->fetch()) {
            m_statement->close();
            return false;
        }
        appendPackedRecord(m_statement->packRow(rowStore()));
    }
    return true;
}

// --- Updates

void QueryDataSet::setUpdateTable(const QString &table)
{
    m_updateTable = table;
    dropUpdateStatements();
}

// The refresh statement is dropped as well, because its WHERE clause is built from the key fields;
// the update table plays no part in it.
void QueryDataSet::setKeyFields(const QString &names)
{
    m_keyFields = names;
    dropUpdateStatements();
    m_refresh.reset();
}

void QueryDataSet::setInsertSql(const QString &sql)
{
    m_insertSql = sql;
    m_updates[int(UpdateKind::Insert)].reset();
}

void QueryDataSet::setEditSql(const QString &sql)
{
    m_editSql = sql;
    m_updates[int(UpdateKind::Edit)].reset();
}

void QueryDataSet::setDeleteSql(const QString &sql)
{
    m_deleteSql = sql;
    m_updates[int(UpdateKind::Delete)].reset();
}

// Replaces a master field name this query lacks by the parameter name at the same position: with
// masterFields "ID" and detailParams "ORDER_ID", a query without an ID field links through
// ORDER_ID. Names without a counterpart stay as they are.
QStringList QueryDataSet::linkFieldNames() const
{
    QStringList names = SplitFieldNames(masterFields());
    const QStringList params = SplitFieldNames(m_detailParams);
    for (qsizetype i = 0; i < names.size() && i < params.size(); ++i) {
        if (!findField(names[i]))
            names[i] = params[i];
    }
    return names;
}

// One setting is enough for all three kinds to be allowed here. With only an edit statement set,
// an insert fails later, when generatedStatement finds no update table.
bool QueryDataSet::canModify() const
{
    return DataSet::canModify()
        && !(m_updateTable.isEmpty() && m_insertSql.isEmpty() && m_editSql.isEmpty() && m_deleteSql.isEmpty());
}

void QueryDataSet::setUniDirectional(bool uniDirectional)
{
    if (isActive() && uniDirectional != isForwardOnly())
        raise(QStringLiteral("Cannot perform this operation on an open dataset"));
    setForwardOnly(uniDirectional);
}

void QueryDataSet::dropUpdateStatements()
{
    for (auto &update : m_updates)
        update.reset();
}

namespace {

// One rule shared by every QueryDataSet, built on first call so that it exists however early it is
// installed.
QueryWriteRule &installedWriteRule()
{
    static QueryWriteRule rule;
    return rule;
}

// The installed rule on the record being stored; what it sets in the fields
// is stored with the rest.
void applyWriteRule(QueryDataSet &dataSet, QVariantList &values)
{
    if (dataSet.updateTable().isEmpty() || !installedWriteRule())
        return;
    // The rule changes the dataset's fields, not the values list, so the data fields are copied
    // back into the list before it is bound.
    installedWriteRule()(dataSet);
    const FieldDefs &defs = dataSet.fieldDefs();
    for (int i = 0; i < int(values.size()) && i < defs.count(); ++i)
        if (const Field *field = dataSet.findField(defs.at(i).name); field && field->fieldKind() == FieldKind::Data)
            values[i] = field->value();
}

} // namespace

// Replaces the previous rule for all datasets; an empty rule turns the step off.
void SetQueryWriteRule(QueryWriteRule rule)
{
    installedWriteRule() = std::move(rule);
}

void QueryDataSet::storeInsert(RecordId, QVariantList &values, int)
{
    applyWriteRule(*this, values);
    // With no old values, an ":OLD_NAME" parameter in an explicit insert binds NULL.
    store(UpdateKind::Insert, {}, values);
}

void QueryDataSet::storeUpdate(RecordId, const QVariantList &oldValues, QVariantList &values)
{
    applyWriteRule(*this, values);
    store(UpdateKind::Edit, oldValues, values);
}

void QueryDataSet::storeDelete(RecordId, const QVariantList &values)
{
    // The same values serve as old and new, so an explicit delete may write either ":NAME" or
    // ":OLD_NAME".
    store(UpdateKind::Delete, values, values);
}

void QueryDataSet::store(UpdateKind kind, const QVariantList &oldValues, const QVariantList &newValues)
{
    UpdateStatement &update = updateStatement(kind);
    FbStatement &statement = *update.statement;
    for (std::size_t position = 0; position < update.bindings.size(); ++position) {
        const UpdateStatement::Binding &binding = update.bindings[position];
        statement.setValue(int(position), (binding.old ? oldValues : newValues).value(binding.column));
    }
    statement.execute();
    if (!update.singleRow)
        return;
    const qint64 rows = statement.rowsAffected();
    if (rows == 0)
        throw FbError::recordChanged(statement.sql());
    // By now the rows are already changed in the transaction, so the caller has to roll back.
    if (rows > 1)
        raise(QStringLiteral("Key fields '%1' match %2 rows of table '%3'")
                  .arg(m_keyFields)
                  .arg(rows)
                  .arg(m_updateTable));
}

QueryDataSet::UpdateStatement &QueryDataSet::updateStatement(UpdateKind kind)
{
    std::unique_ptr<UpdateStatement> &update = m_updates[int(kind)];
    if (!update) {
        const QString &sql = kind == UpdateKind::Insert ? m_insertSql
            : kind == UpdateKind::Edit                  ? m_editSql
                                                        : m_deleteSql;
        // The slot is filled only when building succeeds; after an error it stays empty and the
        // next post tries again.
        update = std::make_unique<UpdateStatement>(sql.isEmpty() ? generatedStatement(kind) : explicitStatement(sql));
    }
    return *update;
}

// ":NAME" binds the field's new value, ":OLD_NAME" its old one.
QueryDataSet::UpdateStatement QueryDataSet::explicitStatement(const QString &sql) const
{
    UpdateStatement update;
    update.statement = std::make_unique<FbStatement>(checkedTransaction(), sql);
    for (const QString &name : update.statement->paramNames()) {
        int column = fieldDefs().indexOf(name);
        // A field really named OLD_CODE takes precedence. Only when there is none does ":OLD_CODE"
        // mean the old value of CODE.
        const bool old = column < 0 && name.startsWith(QStringLiteral("OLD_"));
        if (old)
            column = fieldDefs().indexOf(QStringView(name).mid(4));
        if (column < 0)
            raise(QStringLiteral("Field '%1' not found").arg(name));
        update.bindings.push_back({ column, old });
    }
    return update;
}

QueryDataSet::UpdateStatement QueryDataSet::generatedStatement(UpdateKind kind) const
{
    static const QString kindNames[] = { QStringLiteral("insert"), QStringLiteral("edit"), QStringLiteral("delete") };
    if (m_updateTable.isEmpty())
        raise(QStringLiteral("No %1 statement and no update table").arg(kindNames[int(kind)]));
    const QList<int> columns = tableColumns();
    const QList<int> keys = kind == UpdateKind::Insert ? QList<int>() : keyColumns();
    // tableColumns lists a repeated column once, so a key naming its second copy, such as ID_1, is
    // refused here too.
    for (int key : keys) {
        if (!columns.contains(key))
            raise(QStringLiteral("Key field '%1' is not a column of table '%2'")
                      .arg(fieldDefs().at(key).name, m_updateTable));
    }

    // Takes the table's name as the database reports it, since m_updateTable is matched without
    // regard to case. The list is not empty: tableColumns raises otherwise.
    const QString table = quotedIdentifier(m_columns[columns.first()].relation);
    const auto join = [this](const QList<int> &list, const QString &suffix, const QString &separator) {
        QStringList parts;
        for (int column : list)
            parts.append(quotedIdentifier(m_columns[column].name) + suffix);
        return parts.join(separator);
    };
    const QString comma = QStringLiteral(", ");
    const QString equalsParam = QStringLiteral(" = ?");
    const QString whereKeys = join(keys, equalsParam, QStringLiteral(" AND "));
    QString sql;
    switch (kind) {
    case UpdateKind::Insert:
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, join(columns, QString(), comma),
                       QStringList(columns.size(), QStringLiteral("?")).join(comma));
        break;
    case UpdateKind::Edit:
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, join(columns, equalsParam, comma), whereKeys);
        break;
    case UpdateKind::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereKeys);
        break;
    }

    // Bindings must follow the order of the "?" marks. For columns ID and NAME with key ID, the
    // update reads SET ID = ?, NAME = ? WHERE ID = ? and binds new ID, new NAME, old ID, so the
    // key itself can be edited.
    UpdateStatement update;
    update.statement = std::make_unique<FbStatement>(checkedTransaction(), sql);
    if (kind != UpdateKind::Delete) {
        for (int column : columns)
            update.bindings.push_back({ column, false });
    }
    for (int key : keys)
        update.bindings.push_back({ key, true });
    update.singleRow = kind != UpdateKind::Insert;
    return update;
}

// The query's columns that come from the update table, each once.
QList<int> QueryDataSet::tableColumns() const
{
    QList<int> columns;
    QStringList names;
    for (int column = 0; column < int(m_columns.size()); ++column) {
        const FbColumn &info = m_columns[column];
        // The first occurrence wins; listing a column twice would assign it twice in one
        // statement.
        if (info.relation.compare(m_updateTable, Qt::CaseInsensitive) == 0 && !names.contains(info.name)) {
            columns.append(column);
            names.append(info.name);
        }
    }
    if (columns.isEmpty())
        raise(QStringLiteral("No column of table '%1' in the query").arg(m_updateTable));
    return columns;
}

// Raises rather than answer an empty list, so a generated update or delete always has a condition
// in its WHERE clause.
QList<int> QueryDataSet::keyColumns() const
{
    const QStringList names = SplitFieldNames(m_keyFields);
    if (names.isEmpty())
        raise(QStringLiteral("No key fields"));
    QList<int> columns;
    for (const QString &name : names) {
        const int column = fieldDefs().indexOf(name);
        if (column < 0)
            raise(QStringLiteral("Field '%1' not found").arg(name));
        columns.append(column);
    }
    return columns;
}

// --- Refresh

void QueryDataSet::refreshCurrentRow()
{
    checkActive();
    if (!checkBrowseMode() || isEmpty())
        return;
    const int row = currentRow();
    const QList<int> keys = keyColumns();
    FbStatement &statement = refreshStatement();
    bindParams(statement);
    // The key marks come after the embedded SQL, so they are the last positions: with 5 parameters
    // and 2 keys they are 3 and 4.
    const int firstKey = statement.paramCount() - int(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        statement.setValue(firstKey + int(i), recordValuesAt(row).at(keys[i]));
    statement.open();
    const auto closeCursor = qScopeGuard([&statement] { statement.close(); });
    if (!statement.fetch())
        throw FbError::recordChanged(statement.sql());
    setRecordValues(row, statement.values());
}

// The rows of the SQL, as a derived table with its columns renamed C0, C1
// ... (so that repeated names do no harm), narrowed by the key columns.
FbStatement &QueryDataSet::refreshStatement()
{
    if (m_refresh)
        return *m_refresh;
    // Makes sure m_columns is filled, as the names C0, C1 ... and the keys are taken from it. For
    // a key on the second column the condition is C1 = ?.
    preparedStatement();
    QStringList columns;
    for (int i = 0; i < int(m_columns.size()); ++i)
        columns.append(u'C' + QString::number(i));
    QStringList conditions;
    for (int column : keyColumns())
        conditions.append(columns[column] + QStringLiteral(" = ?"));
    QString query = m_sql.trimmed();
    // A semicolon would end the statement inside the parentheses of the derived table.
    while (query.endsWith(u';'))
        query.chop(1);
    // The line break after the query keeps a "--" comment on its last line from swallowing the
    // closing parenthesis.
    const QString sql = QStringLiteral("SELECT * FROM (\n%1\n) QUERY_ROW (%2) WHERE %3")
                            .arg(query, columns.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" AND ")));
    m_refresh = std::make_unique<FbStatement>(checkedTransaction(), sql);
    return *m_refresh;
}
