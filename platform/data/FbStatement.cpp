/*
 * Carries a statement from preparation through parameter setting and execution to reading rows.
 * Preparing builds two messages from the engine's metadata: setters write into m_input, and
 * execute() or fetch() fills m_output, which the getters read while m_hasRow is true. A statement
 * with a cursor goes through open() and fetch(), any other through execute(). Preparing again or
 * destroying the object goes through release(), which closes the cursor before freeing the
 * statement.
 */
#include "platform/data/FbStatement.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatus.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/SqlParameters.h"

namespace {

// A function-local static is built at first use, so an observer can be installed even during
// static initialization. Access takes no lock: install it before other threads prepare statements.
FbStatement::PrepareObserver &prepareObserver()
{
    static FbStatement::PrepareObserver observer;
    return observer;
}

} // namespace

void FbStatement::setPrepareObserver(PrepareObserver observer)
{
    prepareObserver() = std::move(observer);
}

FbStatement::FbStatement(FbTransaction &transaction)
    : m_transaction(transaction)
    , m_status(std::make_unique<FbStatus>())
{
}

// Once the delegated constructor has finished, the object counts as constructed, so the destructor
// still runs if prepare() throws.
FbStatement::FbStatement(FbTransaction &transaction, const QString &sql)
    : FbStatement(transaction)
{
    prepare(sql);
}

FbStatement::~FbStatement()
{
    release();
}

void FbStatement::prepare(const QString &sql)
{
    // The old statement goes first, so a failed prepare leaves the object unprepared, not holding
    // its former command.
    release();
    const SqlParameters parsed = SqlParameters::parse(sql);
    const QByteArray text = m_transaction.attachment().encodeSql(parsed.sql);
    Firebird::ITransaction *transaction = m_transaction.handle();
    Firebird::IAttachment *attachment = m_transaction.attachment().handle();
    m_statement = m_status->run(sql, [&](auto *s) {
        return attachment->prepare(s, transaction, text.size(), text.constData(), SQL_DIALECT_V6,
                                   Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    });
    // The engine's statement already exists here; if reading its metadata fails, it is freed so
    // that isPrepared() does not report a half-described statement.
    try {
        m_status->run(sql, [&](auto *s) {
            m_hasCursor = (m_statement->getFlags(s) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
            m_input = FbMessage(m_statement->getInputMetadata(s), m_transaction, sql);
            m_output = FbMessage(m_statement->getOutputMetadata(s), m_transaction, sql);
        });
    } catch (...) {
        release();
        throw;
    }
    m_sql = sql;
    m_paramNames = parsed.names;
    m_input.nameParams(m_paramNames);
    // Groups the positions under each name. For "A = :X OR B = :Y OR C = :X" the names are X, Y,
    // X, giving X positions 0 and 2 and Y position 1. A '?' has an empty name and gets no entry,
    // so it can be set only by position.
    for (int position = 0; position < m_paramNames.size(); ++position) {
        const QString &name = m_paramNames[position];
        const auto named = std::find_if(m_namedParams.begin(), m_namedParams.end(),
                                        [&](const NamedParam &param) { return param.name == name; });
        if (named != m_namedParams.end())
            named->positions.append(position);
        else if (!name.isEmpty())
            m_namedParams.push_back({ name, { position } });
    }
    // Runs last, when the names, messages and SQL text are in place for the observer to read.
    if (prepareObserver())
        prepareObserver()(*this);
}

QString FbStatement::plan(bool detailed) const
{
    requirePrepared();
    const char *text = m_status->run(m_sql, [&](auto *s) { return m_statement->getPlan(s, detailed); });
    // A null plan text from the engine becomes an empty string.
    return text ? m_transaction.attachment().decodeText(text).trimmed() : QString();
}

// May be called repeatedly, and on an object never prepared. A successful free() also drops the
// interface's reference, so release() is called by hand only when free() fails; doing both would
// release it twice. Engine errors are swallowed because the destructor comes through here.
void FbStatement::release()
{
    close();
    if (m_statement) {
        try {
            m_status->run([this](auto *s) { m_statement->free(s); }); // releases on success
        } catch (const FbError &) {
            m_statement->release();
        }
        m_statement = nullptr;
    }
    m_input = FbMessage();
    m_output = FbMessage();
    m_sql.clear();
    m_paramNames.clear();
    m_namedParams.clear();
    m_nextNamedParam = 0;
    m_hasCursor = false;
}

bool FbStatement::hasParam(QStringView name) const
{
    return std::any_of(m_namedParams.begin(), m_namedParams.end(),
                       [name](const NamedParam &param) { return param.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void FbStatement::clearParams()
{
    m_input.setAllNull();
}

const QList<int> &FbStatement::positionsOf(QStringView name) const
{
    // Names mostly come as written in the SQL and in its order: look for an
    // exact match from the one after the last found, then fold case.
    const std::size_t count = m_namedParams.size();
    // With A, B and C set in that order, the start moves 0, 1, 2 and each lookup hits at its first
    // try. After C it is 3, past the end, so the next round starts again at 0.
    std::size_t candidate = m_nextNamedParam < count ? m_nextNamedParam : 0;
    for (std::size_t tried = 0; tried < count; ++tried) {
        const NamedParam &param = m_namedParams[candidate];
        if (param.name.size() == name.size() && param.name == name) {
            m_nextNamedParam = candidate + 1;
            return param.positions;
        }
        if (++candidate == count)
            candidate = 0;
    }
    // Reached only when no exact match exists, for a name such as "id" against ID. This pass
    // leaves the starting point alone.
    for (const NamedParam &param : m_namedParams) {
        if (param.name.compare(name, Qt::CaseInsensitive) == 0)
            return param.positions;
    }
    throw Exception(QStringLiteral("Parâmetro \"%1\" não existe no comando:\n%2").arg(name.toString(), m_sql));
}

// Value is deduced from the setter's pointer alone. Without type_identity_t, a setter taking const
// Numeric & would give one type from the pointer and plain Numeric from the argument, and the call
// would not compile.
template<typename Value>
void FbStatement::setByName(QStringView name, void (FbMessage::*set)(int, Value), std::type_identity_t<Value> value)
{
    for (const int position : positionsOf(name))
        (m_input.*set)(position, value);
}

void FbStatement::setNull(QStringView name)
{
    for (const int position : positionsOf(name))
        m_input.setNull(position);
}

void FbStatement::setInt64(QStringView name, qint64 value)
{
    setByName(name, &FbMessage::setInt64, value);
}

void FbStatement::setDouble(QStringView name, double value)
{
    setByName(name, &FbMessage::setDouble, value);
}

void FbStatement::setNumeric(QStringView name, const Numeric &value)
{
    setByName(name, &FbMessage::setNumeric, value);
}

void FbStatement::setString(QStringView name, QStringView value)
{
    setByName(name, &FbMessage::setString, value);
}

void FbStatement::setDate(QStringView name, QDate value)
{
    setByName(name, &FbMessage::setDate, value);
}

void FbStatement::setTime(QStringView name, QTime value)
{
    setByName(name, &FbMessage::setTime, value);
}

void FbStatement::setDateTime(QStringView name, const QDateTime &value)
{
    setByName(name, &FbMessage::setDateTime, value);
}

void FbStatement::setBytes(QStringView name, const QByteArray &value)
{
    setByName(name, &FbMessage::setBytes, value);
}

void FbStatement::setBool(QStringView name, bool value)
{
    setByName(name, &FbMessage::setBool, value);
}

void FbStatement::setValue(QStringView name, const QVariant &value)
{
    setByName(name, &FbMessage::setValue, value);
}

void FbStatement::execute()
{
    requirePrepared();
    if (m_hasCursor)
        throw Exception(QStringLiteral("O comando devolve linhas: abra-o com open().\n%1").arg(m_sql));
    Firebird::ITransaction *transaction = m_transaction.handle();
    // BLOB contents must be in the transaction before the message that refers to them is sent,
    // hence after handle() and before the execution.
    m_input.writeBlobs();
    m_status->run(m_sql, [&](auto *s) {
        m_statement->execute(s, transaction, m_input.metadata(), m_input.buffer(), m_output.metadata(),
                             m_output.buffer());
    });
    // INSERT ... RETURNING ID has one output column, so its row becomes current; a plain INSERT
    // has none and leaves no row to read.
    m_hasRow = m_output.count() > 0;
}

void FbStatement::open()
{
    requirePrepared();
    // Lets the caller set new parameters and open again without closing the previous cursor.
    close();
    Firebird::ITransaction *transaction = m_transaction.handle();
    m_input.writeBlobs();
    m_cursor = m_status->run(m_sql, [&](auto *s) {
        return m_statement->openCursor(s, transaction, m_input.metadata(), m_input.buffer(), m_output.metadata(), 0);
    });
    // Registered only once the cursor exists, matching close(), which unregisters only when
    // m_cursor is set.
    m_transaction.registerCursor(this);
}

bool FbStatement::fetch()
{
    if (!m_cursor)
        throw Exception(QStringLiteral("O cursor não está aberto.\n%1").arg(m_sql));
    const int result = m_status->run(m_sql, [this](auto *s) { return m_cursor->fetchNext(s, m_output.buffer()); });
    // At the end of the rows the current row is dropped, but the cursor stays open until close().
    m_hasRow = result == Firebird::IStatus::RESULT_OK;
    return m_hasRow;
}

void FbStatement::close()
{
    // Cleared before the cursor test, since a row left by execute() has no cursor behind it.
    m_hasRow = false;
    if (!m_cursor)
        return;
    m_transaction.unregisterCursor(this);
    try {
        m_status->run([this](auto *s) { m_cursor->close(s); }); // releases on success
    } catch (const FbError &) {
        m_cursor->release(); // its transaction is gone: nothing left to close
    }
    m_cursor = nullptr;
}

qint64 FbStatement::rowsAffected() const
{
    requirePrepared();
    return qint64(m_status->run(m_sql, [this](auto *s) { return m_statement->getAffectedRecords(s); }));
}

// Aliases are searched in full before names. In SELECT A AS B, B AS C, looking up "B" gives 0 by
// alias, although column 1 is the one named B. Among duplicates the first wins.
int FbStatement::columnIndex(QStringView name) const
{
    for (int i = 0; i < m_output.count(); ++i) {
        if (m_output.column(i).alias.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < m_output.count(); ++i) {
        if (m_output.column(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariantList FbStatement::values() const
{
    requireRow();
    return m_output.values();
}

PackedRow FbStatement::packRow(RowStore &store) const
{
    requireRow();
    return m_output.packRow(store);
}

int FbStatement::checkedParam(int position) const
{
    if (position < 0 || position >= m_input.count())
        throw Exception(
            QStringLiteral("Parâmetro %1 fora do intervalo (%2 parâmetros).").arg(position).arg(m_input.count()));
    return position;
}

int FbStatement::checkedColumn(int index) const
{
    if (index < 0 || index >= m_output.count())
        throw Exception(QStringLiteral("Coluna %1 fora do intervalo (%2 colunas).").arg(index).arg(m_output.count()));
    return index;
}

// The row is tested before the index, so reading without a row reports that, even when the index
// is also out of range.
int FbStatement::checkedRow(int index) const
{
    requireRow();
    return checkedColumn(index);
}

void FbStatement::raiseNoRow() const
{
    throw Exception(QStringLiteral("Não há linha corrente.\n%1").arg(m_sql));
}

// Guards the calls that use m_statement directly. fetch() tests m_cursor instead, which is enough
// because release() closes the cursor before dropping the statement.
void FbStatement::requirePrepared() const
{
    if (!m_statement)
        throw Exception(QStringLiteral("Comando não preparado."));
}
