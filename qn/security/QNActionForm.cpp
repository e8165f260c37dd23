/*
 * Ties a form's actions to the rights kept in a security store. LoadActions drives the work: it
 * checks the program's version against the stored system, finds or creates the form's resource
 * record, brings the stored actions into step with those on the form, then fetches the logged
 * user's assigned actions. Refused actions are moved out of the form's action group into a private
 * disabled group, and return from it on the next load. IsActionEnabled answers from the rights
 * fetched by the last LoadActions, so a change of user needs another load.
 */
#include "qn/security/QNActionForm.h"

#include "platform/Exception.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSecurityData.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QVersionNumber>

#include <algorithm>

using namespace Qt::StringLiterals;

// Compares numerically by segment, so "1.9" is older than "1.10", which a plain string comparison
// would reverse. An empty string parses to a null version, older than any real one.
bool VersionOlder(const QString &a, const QString &b)
{
    return QVersionNumber::fromString(a) < QVersionNumber::fromString(b);
}

TQNActionForm::TQNActionForm(QObject *parent)
    : QObject(parent)
    , m_held(std::make_unique<QActionGroup>(nullptr)) // not the form's: actionList() must not find it
{
    // The default policy is exclusive, which would make checkable actions held here uncheck one
    // another.
    m_held->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    // Membership of a disabled group keeps an action disabled even if other code calls
    // setEnabled(true) on it.
    m_held->setEnabled(false);
}

TQNActionForm::~TQNActionForm() = default;

TQNSecurityControlManager *TQNActionForm::securityControlManager() const
{
    return m_manager;
}

void TQNActionForm::setSecurityControlManager(TQNSecurityControlManager *manager)
{
    m_manager = manager;
}

TQNSecurityControlManager &TQNActionForm::manager() const
{
    if (!m_manager)
        throw Exception(
            u"Componente de Acesso ao Controle de Segurança ainda não foi definido no componente QNActionForm!"_s);
    return *m_manager;
}

QObject *TQNActionForm::form() const
{
    QObject *owner = parent();
    while (owner && !owner->isWidgetType())
        owner = owner->parent();
    return owner;
}

QActionGroup *TQNActionForm::actionList() const
{
    const QObject *owner = form();
    return owner ? owner->findChild<QActionGroup *>() : nullptr;
}

void TQNActionForm::LoadActions()
{
    TQNSecurityControlManager &security = manager();
    IQNSecurityData &data = security.data();
    const QObject *owner = form();
    // Only the part before the first underscore names the resource, so "Customer" and "Customer_1"
    // share one record and one set of rights.
    const QString resourceName = owner ? owner->objectName().section(u'_', 0, 0) : QString();

    std::optional<TSystem> system = data.GetSystemByName(security.systemName());
    if (!system)
        throw Exception(u"O sistema %1 não está cadastrado no controle de segurança."_s.arg(security.systemName()));
    // The stored minimum only ever rises here: a program demanding more raises it, and one that
    // falls below it is told to update.
    if (VersionOlder(system->MinSystemVersion, security.minSystemVersion())) {
        system->MinSystemVersion = security.minSystemVersion();
        data.SaveSystem(*system);
    } else if (VersionOlder(security.minSystemVersion(), system->MinSystemVersion)) {
        security.ShowError(u"O seu sistema está desatualizado. Atualize para continuar!"_s);
        // The quit is queued, so the rest of this method still runs before the event loop acts on
        // it.
        if (auto *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
    }

    std::optional<TResource> resource = data.GetResourceByName(*system, resourceName);
    if (!resource) {
        resource.emplace();
        resource->Name = resourceName;
        resource->Description = owner ? owner->property("windowTitle").toString() : QString();
        resource->System = std::make_shared<TSystem>(*system);
        data.SaveResource(*resource);
    }
    const QList<QAction *> actions = formActions();
    registerActions(*resource, actions);

    // Cleared first so that, with nobody logged in, no rights of an earlier user remain.
    m_userActions.reset();
    if (const TUser *user = security.GetLoggedUser())
        m_userActions = data.GetAssignedActions(*user, *resource);
    disableRefused(actions);
}

void TQNActionForm::registerActions(const TResource &resource, const QList<QAction *> &actions)
{
    TQNSecurityControlManager &security = manager();
    IQNSecurityData &data = security.data();
    std::vector<TUserAction> stored = data.GetResourceActions(resource);
    for (const QAction *action : actions) {
        const QString category = action->property("category").toString();
        auto found = std::find_if(stored.begin(), stored.end(),
                                  [action](const TUserAction &a) { return a.name == action->objectName(); });
        if (found != stored.end()) {
            if (found->active && found->category == category)
                continue;
            found->active = true;
            found->category = category;
            data.SaveUserAction(*found);
            continue;
        }
        if (category.isEmpty())
            throw Exception(u"Informe a categoria para Ação %1 -> %2"_s.arg(action->objectName(), action->text()));
        TUserAction added;
        added.name = action->objectName();
        added.Description = action->text();
        added.Resource = std::make_shared<TResource>(resource);
        added.active = true;
        added.category = category;
        added.version = security.systemVersion();
        data.SaveUserAction(added);
    }

    // Actions the form no longer has go, unless a newer program registered them.
    for (const TUserAction &action : data.GetResourceActions(resource)) {
        const bool onForm = std::any_of(actions.begin(), actions.end(),
                                        [&action](const QAction *a) { return a->objectName() == action.name; });
        // With an action stored at version 2.0 and missing from the form, a program at 1.5 keeps
        // it, while one at 2.0 or later deletes it.
        if (!onForm && !VersionOlder(security.systemVersion(), action.version))
            data.DeleteUserAction(action);
    }
}

// The form's group's actions and those held from it.
QList<QAction *> TQNActionForm::formActions() const
{
    const QActionGroup *group = actionList();
    QList<QAction *> actions = group ? group->actions() : QList<QAction *>();
    // Held actions have left the form's group, as an action belongs to one group at a time.
    // Without them here, a second load would take them for removed and delete their records.
    for (QAction *held : m_held->actions()) {
        if (!actions.contains(held))
            actions << held;
    }
    return actions;
}

bool TQNActionForm::refused(const QAction &action, const QList<QAction *> &actions) const
{
    const QString name = action.objectName();
    if (name == u"actCancel")
        return false;
    if (!IsActionEnabled(name))
        return true;
    // A record started must be savable or cancellable.
    const bool starts = name.startsWith(u"actAdd") || name.startsWith(u"actEdit");
    const bool hasSave
        = std::any_of(actions.begin(), actions.end(), [](const QAction *a) { return a->objectName() == u"actSave"; });
    // For example, a user granted actEdit but not actSave is refused actEdit when the form has an
    // actSave; on a form without one, actEdit stays allowed.
    return starts && hasSave && !IsActionEnabled(u"actSave"_s);
}

void TQNActionForm::disableRefused(const QList<QAction *> &actions)
{
    // Back into the form's group, each with what the rules last asked of it.
    if (QActionGroup *group = actionList()) {
        // Returning everything before refusing again lets an action come back once its right is
        // granted. With no group on the form, held actions stay held.
        for (QAction *held : m_held->actions())
            group->addAction(held);
    }
    for (QAction *action : actions) {
        if (refused(*action, actions))
            m_held->addAction(action);
    }
}

bool TQNActionForm::IsActionEnabled(const QString &actionName) const
{
    const TQNSecurityControlManager &security = manager();
    const TUser *user = security.GetLoggedUser();
    if (!user)
        return false;
    if (user->IsAdmin)
        return true;
    // Rights not loaded yet count as no rights, so a non-administrator is refused until
    // LoadActions has run.
    return m_userActions && std::any_of(m_userActions->begin(), m_userActions->end(), [&](const TUserAction &a) {
               return a.name == actionName;
           });
}
