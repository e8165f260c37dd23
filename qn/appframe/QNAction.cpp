#include "qn/appframe/QNAction.h"

#include "platform/ui/ApplicationErrors.h"

TQNAction::TQNAction(QObject *parent)
    : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        try {
            Execute();
        } catch (const Exception &error) {
            ApplicationErrors::show(error);
        }
    });
}

void TQNAction::Execute()
{
    if (m_interceptor)
        m_interceptor->BeforeExecute(*this);
    // The handler may close the screen and free the action: keep a copy of
    // the handler and check on the action afterwards.
    const QPointer<TQNAction> self(this);
    if (const Handler handler = m_onExecute)
        handler();
    if (self && m_interceptor)
        m_interceptor->AfterExecute(*this);
}
