#pragma once

#include "qn/appframe/QNAction.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DataSource;
class TQNTransactionControl;

enum class TTransactionState { dsNormal, dsInTransaction };

// The editing lock between screens: the one manager on the main form keeps
// the controls of the open screens; while one of them is in transaction,
// the others may not start one. The lock is a flag per screen and does not
// touch the database transaction.
class TQNTransactionControlManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AllowsMultipleTransactions READ AllowsMultipleTransactions WRITE setAllowsMultipleTransactions)

public:
    explicit TQNTransactionControlManager(QObject *owner = nullptr);

    // When set, every request is allowed.
    bool AllowsMultipleTransactions() const { return m_allowsMultipleTransactions; }
    void setAllowsMultipleTransactions(bool allows) { m_allowsMultipleTransactions = allows; }

    void RegisterSession(TQNTransactionControl &control);
    void UnRegisterSession(TQNTransactionControl &control);
    // The registered controls, in registration order (not owned).
    const QList<TQNTransactionControl *> &Sessions() const { return m_sessions; }

    // Empty when `control` may take the lock, otherwise the refusal naming
    // the first other control in transaction.
    QString AllowStartTransaction(const TQNTransactionControl &control) const;

private:
    bool m_allowsMultipleTransactions = false;
    QList<TQNTransactionControl *> m_sessions;
};

// The editing lock of one screen (its owner). Loaded() registers it with the
// manager and wraps the owner's transactional actions: before one runs, the
// screen takes the lock (a refusal raises an Exception and the action does
// not run); after a handler returns, the lock is given back as the screen's
// edit has ended (see setEditingCheck).
class TQNTransactionControl : public QObject, private TQNActionInterceptor
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    // Whether the screen's data is still in edit or insert.
    using EditingCheck = std::function<bool()>;

    explicit TQNTransactionControl(QObject *owner);
    ~TQNTransactionControl() override; // StopTransactionControl()

    // Names the screen in refusals.
    const QString &Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    TTransactionState GetTransactionState() const { return m_state; }
    void SetTransactionState(TTransactionState state) { m_state = state; }
    bool InTransaction() const { return m_state == TTransactionState::dsInTransaction; }

    // Call once the owner's actions and data sources exist. Registers with
    // the manager found on the open windows (the last one found), wraps the
    // transactional TQNActions among all the owner's descendants (frames
    // included; an action is wrapped once) and switches off autoEdit on the
    // DataSources among them: editing begins through the wrapped actions.
    // Raises an Exception when there is no manager.
    void Loaded();

    // Raises an Exception with the manager's refusal and leaves the state
    // normal when another screen holds the lock. While the screen holds it,
    // its data sources take typing (autoEdit on: detail grids edit).
    void StartTransaction();
    void EndTransaction();
    // Leaves the manager, whatever the state, and unwraps the actions.
    void StopTransactionControl();

    // With a check, the lock is given back after any wrapped action whose
    // handler leaves the data out of edit; without one, after a
    // FinishTransaction action.
    void setEditingCheck(EditingCheck check) { m_editingCheck = std::move(check); }

    TQNTransactionControlManager *manager() const { return m_manager; }

private:
    void BeforeExecute(TQNAction &action) override;
    void AfterExecute(TQNAction &action) override;

    QString m_caption;
    TTransactionState m_state = TTransactionState::dsNormal;
    QPointer<TQNTransactionControlManager> m_manager;
    void collect(QObject &object);
    void setAutoEdit(bool autoEdit);

    QList<QPointer<TQNAction>> m_wrappedActions;
    QList<QPointer<DataSource>> m_dataSources;
    EditingCheck m_editingCheck;
};
