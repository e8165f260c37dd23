#pragma once

#include "qn/security/QNSecurityControlModel.h"

#include <QAction>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QActionGroup;
class TQNSecurityControlManager;

// The security framework's per-form action registrar. Given a manager,
// LoadActions registers its form (the first widget up its owners) as a
// resource of the running system and the form's actions (those of its first
// action group, each with a "category" property) as rights, stops a program
// older than the system's minimum version, and loads the logged user's rights
// on the form: actions the user may not run are disabled and kept so, while
// what the form's rules ask of them (enabled or not) is kept for the next
// LoadActions. A user who may not save (actSave) may not start a record
// either (actAdd..., actEdit...); Cancelar (actCancel) is never held, so a
// record being edited can always be left.
class TQNActionForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        TQNSecurityControlManager *SecurityControlManager READ securityControlManager WRITE setSecurityControlManager)
    Q_MOC_INCLUDE("qn/security/QNSecurityControlManager.h")

public:
    explicit TQNActionForm(QObject *parent = nullptr);
    ~TQNActionForm() override;

    TQNSecurityControlManager *securityControlManager() const;
    void setSecurityControlManager(TQNSecurityControlManager *manager);

    // The registration; raises Exception without a manager, when the system is
    // not in the storage, and for a new action without a category (the
    // actions before it stay registered).
    void LoadActions();
    // Whether the logged user may run the action of that name, as of the last
    // LoadActions; raises Exception without a manager.
    bool IsActionEnabled(const QString &actionName) const;

private:
    TQNSecurityControlManager &manager() const;
    QObject *form() const;
    QActionGroup *actionList() const;
    QList<QAction *> formActions() const;
    void registerActions(const TResource &resource, const QList<QAction *> &actions);
    bool refused(const QAction &action, const QList<QAction *> &actions) const;
    void disableRefused(const QList<QAction *> &actions);

    QPointer<TQNSecurityControlManager> m_manager;
    std::optional<std::vector<TUserAction>> m_userActions;
    // The actions the user may not run, taken from the form's group into a
    // disabled one: QAction keeps what the rules last asked of each, and
    // gives it back when the action returns to the form's group.
    std::unique_ptr<QActionGroup> m_held;
};

// Whether version a is older than b, comparing their numbers one by one
// ("1.0.0.9" is older than "1.0.0.10").
bool VersionOlder(const QString &a, const QString &b);
