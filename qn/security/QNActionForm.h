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
// on the form: actions the user may not run are disabled and kept so.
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
    void registerActions(const TResource &resource, const QList<QAction *> &actions);
    void disableRefused(const QList<QAction *> &actions);

    QPointer<TQNSecurityControlManager> m_manager;
    std::optional<std::vector<TUserAction>> m_userActions;
    // An action the user may not run, kept disabled, and the state the
    // form's rules want for it.
    struct Held
    {
        QPointer<QAction> action;
        bool wanted = false;
        QMetaObject::Connection connection;
    };
    QList<std::shared_ptr<Held>> m_held;
};

// Whether version a is older than b, comparing their numbers one by one
// ("1.0.0.9" is older than "1.0.0.10").
bool VersionOlder(const QString &a, const QString &b);
