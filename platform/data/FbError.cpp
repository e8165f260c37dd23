/*
 * Carries a failed engine call into an exception: fromStatus renders the status vector to text,
 * walks it for its gds codes and hands both, with the SQL, to the constructor, which composes the
 * message and lets kindOf judge the codes. recordChanged has no engine status to start from and
 * sets its kind by hand.
 */
#include "platform/data/FbError.h"

#include "platform/data/FbEngine.h"
#include "platform/data/FbStatus.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <initializer_list>

namespace {

QString layout(qint64 iscCode, const QString &engineText, const QString &statement)
{
    // The three texts go in by one arg() call, so a "%1" inside the engine's text or the SQL stays
    // as written.
    return QStringLiteral("ISC ERROR CODE:%1\n\nISC ERROR MESSAGE:\n%2\n\nSTATEMENT:\n%3")
        .arg(QString::number(iscCode), engineText, statement);
}

} // namespace

QString decodeEngineText(QByteArrayView text)
{
    // Stateless makes a sequence cut off at the end count as an error too; the whole text is then
    // read as Latin-1, where a lone byte E7 is "ç".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(text);
    return utf8.hasError() ? QString::fromLatin1(text) : decoded;
}

// kindOf must read codes before m_codes takes them by move, which holds because m_kind is declared
// ahead of m_codes.
FbError::FbError(qint64 iscCode, int sqlCode, QString engineText, QString statement, QList<qint64> codes)
    : Exception(layout(iscCode, engineText, statement))
    , m_kind(kindOf(codes.isEmpty() ? QList<qint64>{ iscCode } : codes))
    , m_codes(codes.isEmpty() ? QList<qint64>{ iscCode } : std::move(codes))
    , m_iscCode(iscCode)
    , m_sqlCode(sqlCode)
    , m_engineText(std::move(engineText))
    , m_statement(std::move(statement))
{
}

FbError FbError::fromStatus(const Firebird::IStatus &status, const QString &statement)
{
    auto &mutableStatus = const_cast<Firebird::IStatus &>(status); // formatStatus only reads it
    char text[4096];
    FbEngine::util()->formatStatus(text, sizeof text, &mutableStatus);
    const intptr_t *errors = mutableStatus.getErrors();
    const qint64 iscCode = errors[0] == isc_arg_gds ? qint64(errors[1]) : 0;
    const int sqlCode = FbEngine::sqlCode(errors);
    QList<qint64> codes;
    // Each tag is followed by its values: the vector gds, code, string, pointer, end is walked in
    // two steps of two and yields one code.
    for (const intptr_t *argument = errors; *argument != isc_arg_end;) {
        switch (*argument) {
        case isc_arg_gds:
            codes.append(qint64(argument[1]));
            argument += 2;
            break;
        case isc_arg_cstring: // length and text
            argument += 3;
            break;
        default: // one value: a text, a number, a warning code, an SQL state
            argument += 2;
            break;
        }
    }
    return FbError(iscCode, sqlCode, decodeEngineText(QByteArrayView(text, qstrnlen(text, sizeof text))).trimmed(),
                   statement, std::move(codes));
}

void FbError::setRefusedValue(QString column, QString limit)
{
    m_column = std::move(column);
    m_limit = std::move(limit);
}

QString FbError::table() const
{
    static const QRegularExpression named(QStringLiteral("on table \"([^\"]+)\""));
    return named.match(m_engineText).captured(1);
}

FbError FbError::recordChanged(const QString &statement)
{
    FbError error(0, 0, QStringLiteral("Record not found or changed by another user"), statement);
    // The code list holds just 0 here, from which kindOf made Other.
    error.m_kind = Kind::RecordChanged;
    return error;
}

FbError::Kind FbError::kindOf(const QList<qint64> &codes)
{
    const auto has = [&codes](std::initializer_list<qint64> wanted) {
        return std::any_of(codes.begin(), codes.end(), [&wanted](qint64 code) {
            return std::find(wanted.begin(), wanted.end(), code) != wanted.end();
        });
    };
    // The order of the tests is the priority when the vector carries codes of several kinds.
    if (has({ isc_unique_key_violation, isc_no_dup }))
        return Kind::UniqueViolation;
    if (has({ isc_foreign_key }))
        return Kind::ForeignKeyViolation;
    if (has({ isc_update_conflict, isc_deadlock, isc_lock_conflict, isc_lock_timeout }))
        return Kind::LockConflict;
    return Kind::Other;
}
