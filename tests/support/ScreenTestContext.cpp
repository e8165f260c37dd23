/*
 * Gives each test its own copy of the schema database, attached before the screen context is built
 * on it. Screens share that attachment, while run commits in a separate transaction and
 * committedValue reads through a fresh attachment, so uncommitted work stays out of its answer.
 */
#include "ScreenTestContext.h"

#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "support/SchemaDatabase.h"

namespace {

FbConnectionParams paramsOf(const QString &path)
{
    FbConnectionParams params;
    params.database = path;
    return params;
}

// The attachment, to a copy of the real schema's template: a member
// initialiser, so that the context can refer to it.
FbAttachment &created(FbAttachment &attachment, const QString &path)
{
    if (!copySchemaDatabase(path))
        throw Exception(QStringLiteral("Não foi possível copiar o banco de testes para %1").arg(path));
    attachment.attach(paramsOf(path));
    return attachment;
}

} // namespace

ScreenTestContext::ScreenTestContext()
    : context(created(attachment, path))
{
}

ScreenTestContext::~ScreenTestContext()
{
    // Screens go while the context and attachment they use still exist. One that already released
    // itself left a null QPointer, and deleting null does nothing.
    for (const QPointer<QWidget> &screen : m_screens)
        delete screen.data();
}

TQNTransactionControlManager &ScreenTestContext::transactionManager()
{
    if (!m_manager) {
        m_mainWindow = std::make_unique<QWidget>();
        m_manager = new TQNTransactionControlManager(m_mainWindow.get());
    }
    return *m_manager;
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
    // No row gives an invalid QVariant.
    return statement.fetch() ? statement.value(0) : QVariant();
}
