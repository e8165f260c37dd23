#include "platform/data/FbError.h"

#include "platform/data/FbStatus.h"

#include <QStringDecoder>

namespace {

QString layout(qint64 iscCode, const QString &engineText, const QString &statement)
{
    return QStringLiteral("ISC ERROR CODE:%1\n\nISC ERROR MESSAGE:\n%2\n\nSTATEMENT:\n%3")
        .arg(QString::number(iscCode), engineText, statement);
}

} // namespace

QString decodeEngineText(QByteArrayView text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(text);
    return utf8.hasError() ? QString::fromLatin1(text) : decoded;
}

FbError::FbError(qint64 iscCode, int sqlCode, QString engineText, QString statement)
    : Exception(layout(iscCode, engineText, statement))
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
    const int sqlCode = int(isc_sqlcode(errors));
    return FbError(iscCode, sqlCode, decodeEngineText(QByteArrayView(text, qstrnlen(text, sizeof text))).trimmed(), statement);
}
