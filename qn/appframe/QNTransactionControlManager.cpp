/*
 * Gives one screen at a time the right to edit. Loaded() registers a screen's control with the
 * manager and makes it the interceptor of the screen's transactional actions, whose runs then pass
 * through BeforeExecute() and AfterExecute(). No lock object exists: the manager looks through the
 * registered controls for another one whose state is in transaction. The same state changes switch
 * autoEdit on the screen's data sources.
 */
#include "qn/appframe/QNTransactionControlManager.h"

#include "platform/Exception.h"
#include "platform/data/DataSource.h"

#include <QApplication>
#include <QWidget>

namespace {

// The manager on the open windows; the last one found when there are more.
TQNTransactionControlManager *findManager()
{
    TQNTransactionControlManager *found = nullptr;
    // Hidden windows are in this list too, and the manager has to be a descendant of one of the
    // windows.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        const auto managers = window->findChildren<TQNTransactionControlManager *>();
        if (!managers.isEmpty())
            found = managers.constLast();
    }
    return found;
}

} // namespace

// --- TQNTransactionControlManager

TQNTransactionControlManager::TQNTransactionControlManager(QObject *owner)
    : QObject(owner)
{
}

void TQNTransactionControlManager::RegisterSession(TQNTransactionControl &control)
{
    m_sessions.append(&control);
}

void TQNTransactionControlManager::UnRegisterSession(TQNTransactionControl &control)
{
    m_sessions.removeAll(&control);
}

QString TQNTransactionControlManager::AllowStartTransaction(const TQNTransactionControl &control) const
{
    if (m_allowsMultipleTransactions)
        return {};
    for (const TQNTransactionControl *session : m_sessions) {
        // The asking control is passed over: with A in transaction, B is refused with A's caption,
        // while A may start again.
        if (session != &control && session->InTransaction()) {
            return QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário/Frame ")
                + session->Caption() + QStringLiteral(" já em Edição.");
        }
    }
    return {};
}

// --- TQNTransactionControl

TQNTransactionControl::TQNTransactionControl(QObject *owner)
    : QObject(owner)
{
}

TQNTransactionControl::~TQNTransactionControl()
{
    // The manager and the wrapped actions hold plain pointers to this control, which must not
    // outlive it.
    StopTransactionControl();
}

void TQNTransactionControl::Loaded()
{
    m_manager = findManager();
    if (!m_manager) {
        throw Exception(QStringLiteral("Não foi localizado nenhum componente gerenciador de controle transações. "
                                       "Verifique se foi adicionado componente TQNTransactionControlManager."));
    }
    // A repeated call does not register the control twice.
    if (!m_manager->Sessions().contains(this))
        m_manager->RegisterSession(*this);
    if (!parent())
        return;
    collect(*parent());
    // Off for a screen in the normal state; a repeated call during an edit leaves typing on.
    setAutoEdit(InTransaction());
}

// The descendants of `object`, less those of a descendant with a lock of its own.
void TQNTransactionControl::collect(QObject &object)
{
    for (QObject *child : object.children()) {
        if (auto *action = qobject_cast<TQNAction *>(child)) {
            // An action that already has an interceptor keeps it.
            if (action->Transactional() && !action->interceptor()) {
                action->setInterceptor(this);
                m_wrappedActions.append(action);
            }
        } else if (auto *dataSource = qobject_cast<DataSource *>(child)) {
            // Editing begins through the wrapped actions only, never by typing.
            if (!m_dataSources.contains(dataSource))
                m_dataSources.append(dataSource);
        }
        // A frame with a lock as its direct child is left to that lock, subtree included. A lock
        // deeper down is noticed when the recursion reaches its parent.
        const auto locks = child->findChildren<TQNTransactionControl *>(QString(), Qt::FindDirectChildrenOnly);
        if (locks.isEmpty())
            collect(*child);
    }
}

void TQNTransactionControl::setAutoEdit(bool autoEdit)
{
    for (const QPointer<DataSource> &dataSource : std::as_const(m_dataSources)) {
        if (dataSource)
            dataSource->setAutoEdit(autoEdit);
    }
}

void TQNTransactionControl::EndTransaction()
{
    m_state = TTransactionState::dsNormal;
    setAutoEdit(false);
}

void TQNTransactionControl::StartTransaction()
{
    // Without a manager, before Loaded() or after the manager's destruction, nothing refuses the
    // start.
    const QString refusal = m_manager ? m_manager->AllowStartTransaction(*this) : QString();
    if (!refusal.isEmpty()) {
        m_state = TTransactionState::dsNormal;
        throw Exception(refusal);
    }
    m_state = TTransactionState::dsInTransaction;
    setAutoEdit(true);
}

void TQNTransactionControl::StopTransactionControl()
{
    if (m_manager)
        m_manager->UnRegisterSession(*this);
    m_manager = nullptr;
    for (const QPointer<TQNAction> &action : std::as_const(m_wrappedActions)) {
        // An interceptor set by someone else in the meantime is left in place.
        if (action && action->interceptor() == this)
            action->setInterceptor(nullptr);
    }
    m_wrappedActions.clear();
    m_dataSources.clear();
}

void TQNTransactionControl::BeforeExecute(TQNAction &)
{
    StartTransaction();
}

void TQNTransactionControl::AfterExecute(TQNAction &action)
{
    // With a check, a save that fails and leaves the record in edit keeps the lock, and an edit
    // action that never got into edit gives it back at once. Without one, the action's flag
    // decides, whatever the state of the data.
    const bool editEnded = m_editingCheck ? !m_editingCheck() : action.FinishTransaction();
    if (editEnded)
        EndTransaction();
}
