#include "ScreenTestContext.h"

#include "client/shell/BancoDados.h"
#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <QFile>

namespace {

QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Falta o recurso %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

FbConnectionParams paramsOf(const QString &path)
{
    FbConnectionParams params;
    params.database = path;
    return params;
}

// The attachment, created from the scripts: a member initialiser, so that
// the context can refer to it.
FbAttachment &created(FbAttachment &attachment, const QString &path)
{
    FbCreateOptions options;
    options.forcedWrites = false;
    attachment.create(paramsOf(path), options);
    FbTransaction &transaction = attachment.defaultTransaction();
    for (const QString &script : { QStringLiteral(":/database/criacao.sql"), QStringLiteral(":/database/complementar.sql") }) {
        for (const QString &statement : SepararComandosSql(resourceText(script)))
            transaction.executeImmediate(statement);
    }
    transaction.commit();
    return attachment;
}

} // namespace

ScreenTestContext::ScreenTestContext()
    : context(created(attachment, path))
{
}

void ScreenTestContext::run(const QString &sql)
{
    FbTransaction transaction(attachment);
    transaction.executeImmediate(sql);
    transaction.commit();
}

std::unique_ptr<FbAttachment> ScreenTestContext::attachAgain() const
{
    auto other = std::make_unique<FbAttachment>();
    other->attach(paramsOf(path));
    return other;
}

QVariant ScreenTestContext::committedValue(const QString &sql) const
{
    const std::unique_ptr<FbAttachment> other = attachAgain();
    FbStatement statement(other->defaultTransaction(), sql);
    statement.open();
    return statement.fetch() ? statement.value(0) : QVariant();
}
