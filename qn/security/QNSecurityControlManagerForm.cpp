/*
 * Shows terminals, systems, groups, users, profiles and access times in a tree and edits one at a
 * time in a panel beside it. Each data node has an entry in m_objects; roots, categories and
 * placeholders have none. Configure must run before LoadObjects; branches are then read from the
 * storage as they are opened. Selecting a node picks the toolbars, and Add or Edit opens a frame,
 * which locks the tree until Save or Cancel discards it. The window's own bars stay hidden, so
 * visibility is recorded in m_shown and applied to their merged copies in the ribbon.
 */
#include "qn/security/QNSecurityControlManagerForm.h"

#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/security/QNSecurityControlFrame.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSecurityData.h"
#include "qn/security/QNSecurityEdit.h"
#include "qn/security/QNSecurityEditUser.h"
#include "qn/utils/QNNamed.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace QNSecurityEditRules;

namespace {

// Tree item data slot holding the node's TSecurityNode as an int, or Placeholder for the dummy
// child of an unread branch.
enum ManagerRole { KindRole = Qt::UserRole };
constexpr int Placeholder = -1;

struct KindNames
{
    TSecurityKind kind;
    const char16_t *name; // of the actions: actAdd<name>...
    const char16_t *add;
    const char16_t *remove;
    const char16_t *edit;
};

// The name column is joined to actAdd, actRemove and actEdit to form the keys of m_actions.
// createToolBars builds the same keys from its own literals, so a name changed here must be
// changed there too.
constexpr KindNames kindNames[] = {
    { TSecurityKind::Terminal, u"Terminal", u"Adicionar Terminal", u"Remover Terminal", u"Editar Terminal" },
    { TSecurityKind::System, u"System", u"Adicionar Sistema", u"Remover Sistema", u"Editar Sistema" },
    { TSecurityKind::Resource, u"Resource", u"Adicionar Recurso", u"Remove Recurso", u"Editar Recurso" },
    { TSecurityKind::Group, u"Group", u"Adicionar Grupo", u"Remover Grupo", u"Editar Grupo" },
    { TSecurityKind::User, u"User", u"Adicionar Usuário", u"Remover Usuário", u"Editar Usuário" },
    { TSecurityKind::Profile, u"Profile", u"Adicionar Perfil", u"Remover Perfil", u"Editar Perfil" },
    { TSecurityKind::UserAction, u"UserAction", u"Adicionar Ação", u"Remover Ação", u"Editar Ação" },
    { TSecurityKind::AccessTime, u"AccessTime", u"Adicionar Horário Acesso", u"Remover Horário Acesso",
      u"Editar Horário de Acesso" },
    { TSecurityKind::AccessTimeInterval, u"AccessTimeInterval", u"Adicionar intervalo acesso",
      u"Remover intervalo acesso", u"Editar intervalo acesso" },
};

// Gives a root the same icon as its children. User nodes below the root don't come through here:
// addNode asks UserIcon for them, because that icon depends on the user's data.
QIcon nodeIcon(TSecurityNode kind)
{
    switch (kind) {
    case TSecurityNode::RootTerminal:
    case TSecurityNode::Terminal:
        return themeIcon(u"preferences-desktop-remote-desktop"_s);
    case TSecurityNode::RootSystem:
    case TSecurityNode::System:
        return themeIcon(u"applications-system"_s);
    case TSecurityNode::Resource:
        return themeIcon(u"accessories-text-editor"_s);
    case TSecurityNode::Category:
        return themeIcon(u"folder-saved-search"_s);
    case TSecurityNode::UserAction:
        return themeIcon(u"utilities-system-monitor"_s);
    case TSecurityNode::RootAccessTime:
    case TSecurityNode::AccessTime:
        return themeIcon(u"appointment-new"_s);
    case TSecurityNode::AccessTimeInterval:
        return themeIcon(u"appointment-new"_s);
    case TSecurityNode::RootGroup:
    case TSecurityNode::Group:
        return themeIcon(u"system-users"_s);
    case TSecurityNode::RootUser:
    case TSecurityNode::User:
        return themeIcon(u"contact-new"_s);
    case TSecurityNode::RootProfile:
    case TSecurityNode::Profile:
        return themeIcon(u"application-certificate"_s);
    }
    return {};
}

// Maps the variant's active alternative to a node kind by position, so the table must follow the
// order of the alternatives in TSecurityObject. For example, index 0 gives Terminal and index 6
// gives Group; a reordered variant would still compile and mislabel nodes.
TSecurityNode nodeKindOf(const TSecurityObject &object)
{
    static constexpr TSecurityNode kinds[]
        = { TSecurityNode::Terminal,   TSecurityNode::System,     TSecurityNode::Resource,
            TSecurityNode::UserAction, TSecurityNode::AccessTime, TSecurityNode::AccessTimeInterval,
            TSecurityNode::Group,      TSecurityNode::User,       TSecurityNode::Profile };
    return kinds[object.index()];
}

// The generic lambda compiles only while each alternative of the variant has an Id member, which a
// newly added type must therefore provide.
int idOf(const TSecurityObject &object)
{
    return std::visit([](const auto &o) { return o.Id; }, object);
}

} // namespace

// The splitter has to exist before userObjects and pnlEdit, which take it as their parent in the
// initializer list. Members are initialized in the order of their declaration, so that order
// matters in the class as well.
TFSecurityControlManager::TFSecurityControlManager(QWidget *parent)
    : QWidget(parent)
    , BarManager(named(new TQNBarManager(this), "BarManager"))
    , SplitterNavBar(named(new QSplitter(this), "SplitterNavBar"))
    , userObjects(named(new QTreeWidget(SplitterNavBar), "userObjects"))
    , pnlEdit(named(new QWidget(SplitterNavBar), "pnlEdit"))
{
    setObjectName(u"FSecurityControlManager"_s);
    setWindowTitle(u"Controle de Usuários"_s);
    // A QWidget subclass paints a style sheet background only with this attribute set. The
    // selector below matches by object name, so it depends on the name set above and leaves child
    // widgets alone.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QWidget#FSecurityControlManager { background-color: rgb(220, 231, 244); }"_s);
    resize(982, 699);
    BarManager->setCaptionContextMenu(u"Segurança"_s);
    BarManager->setCaptionTabMenu(u"Usuários"_s);
    userObjects->setHeaderLabel(u"Objetos"_s);
    userObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    userObjects->setMinimumWidth(200);
    InstallTreeSearch(*userObjects);
    new QVBoxLayout(pnlEdit);
    pnlEdit->layout()->setContentsMargins(0, 0, 0, 0);
    SplitterNavBar->addWidget(userObjects);
    SplitterNavBar->addWidget(pnlEdit);
    // 273 + 709 = 982, the initial window width. The stretch factor on index 1 then gives extra
    // width to the edit panel and not to the tree.
    SplitterNavBar->setSizes({ 273, 709 });
    SplitterNavBar->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(SplitterNavBar);
    // The actions come first because createToolBars looks them up by name in m_actions.
    createActions();
    createToolBars();
    connect(userObjects, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { reconfigureActionsAndToolBar(current); });
    connect(userObjects, &QTreeWidget::itemExpanded, this, &TFSecurityControlManager::nodeExpanded);
    connect(BarManager, &TQNBarManager::afterMergeWithRibbonMenu, this, &TFSecurityControlManager::applyToolBars);
}

TFSecurityControlManager::~TFSecurityControlManager()
{
    // The frame is deleted while m_objects and the tree still exist. As a child of pnlEdit it
    // would otherwise live until the QWidget destructor runs, after this class's own members are
    // gone.
    delete m_currentFrame.data();
}

bool TFSecurityControlManager::isEditing() const
{
    // An open frame is the edit mode; there is no separate flag. Code that leaves edit mode must
    // therefore discard the frame before it asks for the toolbars to be set again.
    return bool(m_currentFrame);
}

TFQNSecurityControlFrame *TFSecurityControlManager::currentFrame() const
{
    return m_currentFrame;
}

void TFSecurityControlManager::createActions()
{
    // Creates an action, registers it in m_actions under its name and runs its work inside
    // ApplicationErrors::guard, so handlers may throw. The work is stored by value because it
    // outlives this call.
    const auto make = [this](const QString &name, const QString &caption, const QString &icon, auto work) {
        auto *act = named(new QAction(themeIcon(icon), caption, this), name);
        connect(act, &QAction::triggered, this, [work] { ApplicationErrors::guard(work); });
        addAction(act);
        m_actions.insert(name, act);
        return act;
    };
    for (const KindNames &names : kindNames) {
        const QString kind = QString::fromUtf16(names.name);
        const TSecurityKind k = names.kind;
        // Add needs the kind because the new object has no node yet. Remove and Edit take theirs
        // from the current tree item, so their actions for different kinds run the same code.
        make(u"actAdd"_s + kind, QString::fromUtf16(names.add), u"document-new"_s, [this, k] { Add(k); });
        make(u"actRemove"_s + kind, QString::fromUtf16(names.remove), u"edit-delete"_s, [this] { Remove(); });
        make(u"actEdit"_s + kind, QString::fromUtf16(names.edit), u"document-edit"_s, [this] { Edit(); });
    }
    QAction *save = make(u"actSave"_s, u"Salvar"_s, u"document-save"_s, [this] { actSaveExecute(); });
    save->setToolTip(u"Salvar F9"_s);
    save->setShortcut(Qt::Key_F9);
    // F9 fires only while focus is in this window or one of its children, so several open windows
    // don't compete for the key. It works because make also adds the action to the window itself.
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    make(u"actCancel"_s, u"Cancelar"_s, u"dialog-cancel"_s, [this] { actCancelExecute(); });
    QAction *close = make(u"actClose"_s, u"Fechar"_s, u"window-close"_s, [this] {
        // Inside an MDI area the parent is the sub-window, and closing just the inner widget would
        // leave its frame behind. As a top-level window there is no such parent and the widget
        // closes itself.
        auto *window = qobject_cast<QMdiSubWindow *>(parentWidget());
        window ? window->close() : this->close();
    });
    close->setToolTip(u"Fechar"_s);
}

void TFSecurityControlManager::createToolBars()
{
    // Builds a hidden bar from action names. QHash-style lookup gives null for an unknown name, so
    // each name must already have been registered by createActions.
    const auto bar = [this](const QString &name, const QString &caption, const QStringList &actions) {
        ui::Bar *b = BarManager->addToolBar(name);
        b->setWindowTitle(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(32, 32));
        b->hide();
        for (const QString &act : actions)
            b->addAction(m_actions.value(act));
    };
    const auto kind = [](const QString &name) {
        return QStringList{ u"actAdd"_s + name, u"actRemove"_s + name, u"actEdit"_s + name };
    };
    bar(u"toolBarTerminal"_s, u"Terminal"_s, kind(u"Terminal"_s));
    bar(u"toolBarSystem"_s, u"Sistema"_s, kind(u"System"_s));
    bar(u"toolBarResource"_s, u"Recurso"_s, kind(u"Resource"_s));
    bar(u"toolBarUserAction"_s, u"Ações"_s, kind(u"UserAction"_s));
    bar(u"toolBarGroup"_s, u"Grupo"_s, kind(u"Group"_s));
    bar(u"toolBarUser"_s, u"Usuário"_s, kind(u"User"_s));
    bar(u"toolBarProfile"_s, u"Perfil"_s, kind(u"Profile"_s));
    // Access times and their intervals share one bar with six actions; which of them apply is
    // settled by enabling and disabling, not by separate bars.
    bar(u"toolBarAccessTime"_s, u"Horário de Acesso"_s, kind(u"AccessTime"_s) + kind(u"AccessTimeInterval"_s));
    bar(u"toolBarSave"_s, u"Salvar"_s, { u"actCancel"_s, u"actSave"_s });
    bar(u"toolBarClose"_s, u"Fechar"_s, { u"actClose"_s });
}

ui::Bar *TFSecurityControlManager::toolBar(const QString &name) const
{
    // A linear search by object name; the result is null when no bar has that name, and
    // showToolBar tests for it.
    for (ui::Bar *bar : BarManager->bars()) {
        if (bar->objectName() == name)
            return bar;
    }
    return nullptr;
}

QStringList TFSecurityControlManager::shownToolBars() const
{
    // Walks the manager's bars and not m_shown, so the names come out in bar order and a recorded
    // name without a bar is left out.
    QStringList names;
    for (const ui::Bar *bar : BarManager->bars()) {
        if (m_shown.contains(bar->objectName()))
            names << bar->objectName();
    }
    return names;
}

// The window's own bars stay hidden; their ribbon copies show.
void TFSecurityControlManager::showToolBar(const QString &name, bool show)
{
    // The wish is recorded even when the bar has no ribbon copy yet. applyToolBars reads it back
    // after a merge, so calls made before the merge are not lost.
    if (show)
        m_shown.insert(name);
    else
        m_shown.remove(name);
    if (ui::Bar *bar = toolBar(name); bar && bar->mergedWith())
        bar->mergedWith()->setVisible(show);
}

void TFSecurityControlManager::applyToolBars()
{
    // Runs after each merge with the ribbon, when the copies first become reachable through
    // mergedWith(). It brings them in line with what showToolBar recorded earlier, for instance
    // during LoadObjects.
    for (ui::Bar *bar : BarManager->bars()) {
        if (bar->mergedWith())
            bar->mergedWith()->setVisible(m_shown.contains(bar->objectName()));
    }
}

IQNSecurityData &TFSecurityControlManager::data() const
{
    // Storage access goes through here, so using the window before Configure ends in this
    // exception and not in a null dereference.
    if (!m_manager)
        throw Exception(u"Componente de Acesso ao Banco de Dados ainda não foi definido !"_s);
    return m_manager->data();
}

// --- Tree

TSecurityNode TFSecurityControlManager::kindOf(const QTreeWidgetItem *node)
{
    return TSecurityNode(node->data(0, KindRole).toInt());
}

TSecurityObject *TFSecurityControlManager::objectOf(const QTreeWidgetItem *node)
{
    // Null marks a node without data: a root, a category or a placeholder. Callers such as
    // loadChildren hold on to the returned pointer while addNode inserts more entries, so
    // m_objects must be a container whose elements keep their address on insertion.
    const auto it = m_objects.find(node);
    return it == m_objects.end() ? nullptr : &it->second;
}

// Creates a data node and takes over its object. The kind must match the variant's alternative,
// since openFrame and others later call std::get on the strength of the kind.
QTreeWidgetItem *TFSecurityControlManager::addNode(QTreeWidgetItem *parent, TSecurityNode kind, TSecurityObject object)
{
    auto *node = new QTreeWidgetItem(parent);
    node->setData(0, KindRole, int(kind));
    // The user icon is read here, before the object is moved into m_objects on the next step.
    node->setIcon(0, kind == TSecurityNode::User ? UserIcon(std::get<TUser>(object)) : nodeIcon(kind));
    m_objects.emplace(node, std::move(object));
    // Comes after the emplace because nodeText finds the object through m_objects; earlier it
    // would find none and return the still empty text.
    node->setText(0, nodeText(node));
    return node;
}

QString TFSecurityControlManager::nodeText(const QTreeWidgetItem *node)
{
    const TSecurityObject *object = objectOf(node);
    // Nodes without an object keep the text they have, so actSaveExecute can refresh the label of
    // a root it falls back to without changing it.
    if (!object)
        return node->text(0);
    struct Text
    {
        QString operator()(const TTerminal &o) const { return o.Name; }
        QString operator()(const TSystem &o) const { return o.name; }
        QString operator()(const TResource &o) const { return ResourceText(o); }
        QString operator()(const TUserAction &o) const { return ActionText(o); }
        QString operator()(const TAccessTime &o) const { return o.Description; }
        QString operator()(const TAccessTimeInterval &o) const { return IntervalText(o); }
        // Groups, users and profiles have no overload of their own and land here through their
        // base class TSecurity.
        QString operator()(const TSecurity &o) const { return o.Name; }
    };
    return std::visit(Text{}, *object);
}

// Deletes the subtree from the leaves up and erases the map entries with it. A leftover entry
// would be keyed by a freed address; if a new item got that address, emplace would keep the old
// object.
void TFSecurityControlManager::clearChildren(QTreeWidgetItem *node)
{
    const QList<QTreeWidgetItem *> children = node->takeChildren();
    for (QTreeWidgetItem *child : children) {
        clearChildren(child);
        m_objects.erase(child);
        // Resetting the pointer lets reloadAfterSave see that the edited node went away during a
        // reload.
        if (child == m_currentItemNode)
            m_currentItemNode = nullptr;
        delete child;
    }
}

void TFSecurityControlManager::deleteNode(QTreeWidgetItem *node)
{
    clearChildren(node);
    m_objects.erase(node);
    if (node == m_currentItemNode)
        m_currentItemNode = nullptr;
    delete node;
}

// Adds a dummy child so that the branch shows an expand arrow before its content is read. Opening
// the branch calls loadChildren, which clears the dummy first.
void TFSecurityControlManager::addPlaceholder(QTreeWidgetItem *node)
{
    (new QTreeWidgetItem(node))->setData(0, KindRole, Placeholder);
}

void TFSecurityControlManager::Configure(TQNSecurityControlManager &Value)
{
    // Set before anything else, as data() throws without it. The roots made below get a kind but
    // no entry in m_objects, which is how objectOf tells them from data nodes.
    m_manager = &Value;
    clearChildren(userObjects->invisibleRootItem());
    const auto root = [this](const QString &text, TSecurityNode kind) {
        auto *node = new QTreeWidgetItem(userObjects, { text });
        node->setData(0, KindRole, int(kind));
        node->setIcon(0, nodeIcon(kind));
        QFont font = node->font(0);
        font.setBold(true);
        node->setFont(0, font);
        return node;
    };
    rootTerminal = root(u"Terminais"_s, TSecurityNode::RootTerminal);
    rootSystem = root(u"Sistemas"_s, TSecurityNode::RootSystem);
    rootAccessTime = root(u"Horários"_s, TSecurityNode::RootAccessTime);
    rootGroup = root(u"Grupos"_s, TSecurityNode::RootGroup);
    rootUser = root(u"Usuários"_s, TSecurityNode::RootUser);
    rootProfile = root(u"Perfis"_s, TSecurityNode::RootProfile);
}

void TFSecurityControlManager::LoadObjects()
{
    // Sets the toolbars for the terminal root directly, before any storage call is made and
    // without waiting for a selection change.
    reconfigureActionsAndToolBar(rootTerminal);
    for (QTreeWidgetItem *root : { rootTerminal, rootGroup, rootUser, rootProfile, rootSystem, rootAccessTime })
        loadTop(root);
    userObjects->setCurrentItem(rootTerminal);
}

void TFSecurityControlManager::loadTop(QTreeWidgetItem *root)
{
    // Deleting the children can move the current item. Blocking the tree's signals keeps the
    // toolbars from being rebuilt for nodes that are about to disappear.
    const QSignalBlocker blocker(userObjects);
    // A root is reread each time it is opened, so nodes below it are replaced and their
    // Initialized state starts over. Pointers to items under the root must not be kept across this
    // call.
    clearChildren(root);
    IQNSecurityData &storage = data();
    switch (kindOf(root)) {
    case TSecurityNode::RootTerminal:
        // Terminals and profiles get no placeholder because loadChildren has nothing to read for
        // them; they stay leaves without an arrow.
        for (TTerminal &o : storage.GetTerminals())
            addNode(root, TSecurityNode::Terminal, std::move(o));
        break;
    case TSecurityNode::RootSystem:
        for (TSystem &o : storage.GetSystems())
            addPlaceholder(addNode(root, TSecurityNode::System, std::move(o)));
        break;
    case TSecurityNode::RootAccessTime:
        for (TAccessTime &o : storage.GetAccessTimes())
            addPlaceholder(addNode(root, TSecurityNode::AccessTime, std::move(o)));
        break;
    case TSecurityNode::RootGroup:
        for (TGroup &o : storage.GetGroups())
            addPlaceholder(addNode(root, TSecurityNode::Group, std::move(o)));
        break;
    case TSecurityNode::RootUser:
        for (TUser &o : storage.GetUsers())
            addPlaceholder(addNode(root, TSecurityNode::User, std::move(o)));
        break;
    case TSecurityNode::RootProfile:
        for (TProfile &o : storage.GetProfiles())
            addNode(root, TSecurityNode::Profile, std::move(o));
        break;
    default:
        break;
    }
}

// The children of a node from the storage: once for systems, resources,
// groups and users (until marked not loaded), every time for access times.
void TFSecurityControlManager::loadChildren(QTreeWidgetItem *node, bool force)
{
    // Categories and placeholders end here. A category needs no loading of its own, since its
    // actions are created together with the resource's children.
    TSecurityObject *object = objectOf(node);
    if (!object)
        return;
    const QSignalBlocker blocker(userObjects);
    IQNSecurityData &storage = data();
    if (auto *system = std::get_if<TSystem>(object)) {
        // Initialized means the children were already read. force skips the test, which
        // reloadAfterSave uses to replace a branch that is loaded but out of date.
        if (system->Initialized && !force)
            return;
        clearChildren(node);
        for (TResource &resource : storage.GetSystemResources(*system)) {
            // Each resource carries its own copy of the system as it is at this moment. Later
            // changes to the system node's object don't reach these copies until the branch is
            // loaded again.
            resource.System = std::make_shared<TSystem>(*system);
            addPlaceholder(addNode(node, TSecurityNode::Resource, std::move(resource)));
        }
        // Set last, so that if the storage throws during a first load the branch still counts as
        // unread and the next opening tries again.
        system->Initialized = true;
    } else if (auto *resource = std::get_if<TResource>(object)) {
        if (resource->Initialized && !force)
            return;
        clearChildren(node);
        // One copy of the resource serves all actions in this load, unlike the systems above,
        // which are copied for each resource.
        const auto shared = std::make_shared<TResource>(*resource);
        QHash<QString, QTreeWidgetItem *> categories;
        for (TUserAction &action : storage.GetResourceActions(*resource)) {
            // operator[] inserts a null pointer for a category not met before, and the reference
            // lets the new node be stored in place. Actions with the categories A, B, A thus give
            // two category nodes, the first holding two actions.
            QTreeWidgetItem *&category = categories[action.category];
            if (!category) {
                category = new QTreeWidgetItem(node, { action.category });
                category->setData(0, KindRole, int(TSecurityNode::Category));
                category->setIcon(0, nodeIcon(TSecurityNode::Category));
            }
            action.Resource = shared;
            addNode(category, TSecurityNode::UserAction, std::move(action));
        }
        resource->Initialized = true;
    } else if (auto *group = std::get_if<TGroup>(object)) {
        if (group->Initialized && !force)
            return;
        clearChildren(node);
        for (TUser &member : storage.GetGroupMembers(*group))
            addPlaceholder(addNode(node, TSecurityNode::User, std::move(member)));
        group->Initialized = true;
    } else if (auto *user = std::get_if<TUser>(object)) {
        if (user->Initialized && !force)
            return;
        clearChildren(node);
        // Groups listed under a user get no placeholder, while users listed under a group do.
        // Opening group, user and group again therefore ends at a leaf and can't go round forever.
        for (TGroup &userGroup : storage.GetUserGroups(*user))
            addNode(node, TSecurityNode::Group, std::move(userGroup));
        user->Initialized = true;
    } else if (auto *accessTime = std::get_if<TAccessTime>(object)) {
        clearChildren(node);
        for (TAccessTimeInterval &interval : storage.GetAccessTimeIntervals(*accessTime))
            addNode(node, TSecurityNode::AccessTimeInterval, std::move(interval));
    }
}

void TFSecurityControlManager::nodeExpanded(QTreeWidgetItem *node)
{
    // Slots must not let exceptions escape into Qt's event loop, and both loads can throw from
    // data() or the storage. Nodes without a parent are the roots, which loadTop handles.
    ApplicationErrors::guard([&] {
        if (!node->parent())
            loadTop(node);
        else
            loadChildren(node, false);
    });
}

QTreeWidgetItem *TFSecurityControlManager::findObjectNode(QTreeWidgetItem *under, TSecurityNode kind, int id)
{
    // Depth-first search for the first match below the given node, which is not tested itself.
    // Kind and id are compared together, since an id alone doesn't say which type it belongs to.
    // Branches not yet read can't be found.
    for (int i = 0; i < under->childCount(); ++i) {
        QTreeWidgetItem *child = under->child(i);
        if (kindOf(child) == kind && objectOf(child) && idOf(*objectOf(child)) == id)
            return child;
        if (QTreeWidgetItem *found = findObjectNode(child, kind, id))
            return found;
    }
    return nullptr;
}

// --- Toolbars and actions

void TFSecurityControlManager::reconfigureActionsAndToolBar(QTreeWidgetItem *node)
{
    // During an edit the state set by enterEditMode must stand, so selection changes have no
    // effect here. Save and Cancel discard the frame first for this reason.
    if (isEditing())
        return;
    for (ui::Bar *bar : BarManager->bars())
        showToolBar(bar->objectName(), false);
    showToolBar(u"toolBarClose"_s, true);
    // Starts from everything enabled and then disables what doesn't fit the node, so nothing
    // disabled for the previous node or by the last edit carries over.
    for (QAction *act : std::as_const(m_actions))
        act->setEnabled(true);
    if (!node || kindOf(node) == TSecurityNode(Placeholder))
        return;
    const TSecurityToolbars fit = ToolbarsFor(kindOf(node));
    for (const QString &name : fit.toolbars)
        showToolBar(name, true);
    // The lookup result is used without a test, so the names from ToolbarsFor must be ones that
    // createActions registered.
    for (const QString &name : fit.disabled)
        m_actions.value(name)->setEnabled(false);
}

void TFSecurityControlManager::enterEditMode(TSecurityKind kind, bool adding)
{
    // Called after openFrame. These changes stay until the frame is gone and
    // reconfigureActionsAndToolBar enables the actions and rebuilds the bars.
    for (const QString &name : adding ? DisabledWhileAdding(kind) : DisabledWhileEditing(kind))
        m_actions.value(name)->setEnabled(false);
    showToolBar(u"toolBarSave"_s, true);
    showToolBar(u"toolBarClose"_s, false);
    // With the tree disabled the user can't move to another node, which keeps m_currentItemNode
    // and the open frame on the same object.
    userObjects->setEnabled(false);
}

// --- Frames

void TFSecurityControlManager::discardFrame()
{
    // Nothing resets m_currentFrame by hand: isEditing() turns false because the pointer clears
    // itself when its frame is deleted. Calling this with no frame open does nothing.
    delete m_currentFrame.data();
}

void TFSecurityControlManager::openFrame(TSecurityKind kind, QTreeWidgetItem *node)
{
    discardFrame();
    // The node must have an object, and its alternative must fit the kind, or std::get throws. Add
    // and Edit both derive the two from the same node.
    TSecurityObject &object = *objectOf(node);
    IQNSecurityData &storage = data();
    TFQNSecurityControlFrame *frame = nullptr;
    switch (kind) {
    case TSecurityKind::Terminal:
        frame = new TFQNEditTerminal(pnlEdit, std::get<TTerminal>(object), storage, node, m_manager);
        break;
    case TSecurityKind::System:
        frame = new TFQNEditSystem(pnlEdit, std::get<TSystem>(object), storage, node, m_manager);
        break;
    case TSecurityKind::Resource:
        frame = new TFQNEditResource(pnlEdit, std::get<TResource>(object), storage, node, m_manager);
        break;
    case TSecurityKind::UserAction:
        frame = new TFQNEditAction(pnlEdit, std::get<TUserAction>(object), storage, node, m_manager);
        break;
    case TSecurityKind::AccessTime:
        frame = new TFQNEditAccessTime(pnlEdit, std::get<TAccessTime>(object), storage, node, m_manager);
        break;
    case TSecurityKind::AccessTimeInterval:
        frame
            = new TFQNEditAccessTimeInterval(pnlEdit, std::get<TAccessTimeInterval>(object), storage, node, m_manager);
        break;
    case TSecurityKind::Group:
        frame = new TFQNEditGroup(pnlEdit, std::get<TGroup>(object), storage, node, m_manager);
        break;
    case TSecurityKind::Profile:
        frame = new TFQNEditProfile(pnlEdit, std::get<TProfile>(object), storage, node, m_manager);
        break;
    case TSecurityKind::User: {
        auto *user = new TFQNEditUser(pnlEdit, std::get<TUser>(object), storage, node, m_manager);
        // Only an existing user gets the ribbon menu, so m_inserting must be set before openFrame
        // is called. The cast gives null when the manager's ribbon object is not a Ribbon.
        if (!m_inserting && m_manager)
            user->setRibbonMenu(qobject_cast<Ribbon *>(m_manager->RibbonMenu()));
        frame = user;
        break;
    }
    }
    m_currentFrame = frame;
    m_currentItemNode = node;
    pnlEdit->layout()->addWidget(frame);
    frame->Load();
    frame->show();
}

void TFSecurityControlManager::Add(TSecurityKind kind)
{
    QTreeWidgetItem *focused = userObjects->currentItem();
    // With nothing selected the terminal root stands in, which suits the kinds that have a fixed
    // parent and makes those needing a focused branch return without adding.
    const TSecurityNode focusedKind = focused ? kindOf(focused) : TSecurityNode::RootTerminal;
    QTreeWidgetItem *parent = nullptr;
    TSecurityObject object;
    switch (kind) {
    case TSecurityKind::Terminal:
        parent = rootTerminal;
        object = TTerminal{ 0, u"Novo terminal"_s, {}, {} };
        break;
    case TSecurityKind::System: {
        parent = rootSystem;
        TSystem system;
        system.name = u"Novo sistema"_s;
        // A new system has nothing in the storage yet. Marking it as loaded keeps an expansion
        // from asking for its resources before it is saved.
        system.Initialized = true;
        object = std::move(system);
        break;
    }
    case TSecurityKind::Resource: {
        // A resource belongs under a system: the focused one, or the system of the focused
        // resource, which makes the new node its sibling.
        parent = focusedKind == TSecurityNode::System ? focused
            : focusedKind == TSecurityNode::Resource  ? focused->parent()
                                                      : nullptr;
        if (!parent)
            return;
        parent->setExpanded(true);
        TResource resource;
        resource.Name = u"Novo recurso"_s;
        resource.System = std::make_shared<TSystem>(std::get<TSystem>(*objectOf(parent)));
        resource.Initialized = true;
        object = std::move(resource);
        break;
    }
    case TSecurityKind::UserAction: {
        // An action sits below a category, which sits below the resource, so the resource is two
        // levels up from a focused action.
        QTreeWidgetItem *resourceNode = focusedKind == TSecurityNode::Resource ? focused
            : focusedKind == TSecurityNode::UserAction                         ? focused->parent()->parent()
                                                                               : nullptr;
        if (!resourceNode)
            return;
        resourceNode->setExpanded(true);
        // From an action the new node joins the same category. From the resource it hangs directly
        // below it for now, and reloadAfterSave moves it into a category once it is saved.
        parent = focusedKind == TSecurityNode::UserAction ? focused->parent() : resourceNode;
        TUserAction action;
        action.name = u"Nova ação do usuário"_s;
        action.Resource = std::make_shared<TResource>(std::get<TResource>(*objectOf(resourceNode)));
        object = std::move(action);
        break;
    }
    case TSecurityKind::Group: {
        parent = rootGroup;
        TGroup group;
        group.Name = u"Novo grupo"_s;
        group.Initialized = true;
        object = std::move(group);
        break;
    }
    case TSecurityKind::User:
        // On the user root or a group the user goes right below it; on another user it becomes a
        // sibling. With a member of a group focused, the new node therefore appears in that group.
        parent = focusedKind == TSecurityNode::RootUser || focusedKind == TSecurityNode::Group ? focused
            : focused && focused->parent()                                                     ? focused->parent()
                                                                                               : rootUser;
        object = TUser{};
        break;
    case TSecurityKind::Profile: {
        parent = rootProfile;
        TProfile profile;
        profile.Name = u"Novo perfil"_s;
        object = std::move(profile);
        break;
    }
    case TSecurityKind::AccessTime: {
        parent = rootAccessTime;
        TAccessTime accessTime;
        accessTime.Description = u"Novo horário acesso"_s;
        object = std::move(accessTime);
        break;
    }
    case TSecurityKind::AccessTimeInterval: {
        parent = focusedKind == TSecurityNode::AccessTime      ? focused
            : focusedKind == TSecurityNode::AccessTimeInterval ? focused->parent()
                                                               : nullptr;
        if (!parent)
            return;
        parent->setExpanded(true);
        TAccessTimeInterval interval;
        // An interval refers to its access time by Id alone, not by a shared copy as resources and
        // actions do with their owners.
        interval.AccessTime = std::get<TAccessTime>(*objectOf(parent)).Id;
        object = std::move(interval);
        break;
    }
    }
    // Opened first: opening a branch reads it again.
    parent->setExpanded(true);
    // Argument evaluation order is not fixed here, but a moved-from variant keeps its index, so
    // nodeKindOf gives the right kind either way.
    QTreeWidgetItem *node = addNode(parent, nodeKindOf(object), std::move(object));
    // The label is set on the node only, and the user's own data stays untouched.
    if (kind == TSecurityKind::User)
        node->setText(0, u"Novo usuário"_s);
    // Selected before openFrame, while isEditing() is still false, so that the selection change
    // sets up the toolbars for the new node. enterEditMode then adjusts them.
    userObjects->setCurrentItem(node);
    m_inserting = true;
    openFrame(kind, node);
    enterEditMode(kind, true);
}

void TFSecurityControlManager::Edit()
{
    QTreeWidgetItem *focused = userObjects->currentItem();
    // KindOf yields no value for nodes that can't be edited, and Edit then does nothing.
    const std::optional<TSecurityKind> kind = focused ? KindOf(kindOf(focused)) : std::nullopt;
    if (!kind)
        return;
    // Opening a collapsed group makes nodeExpanded load its members, so they are in the tree
    // before the frame is created.
    if (*kind == TSecurityKind::Group)
        focused->setExpanded(true);
    m_inserting = false;
    openFrame(*kind, focused);
    enterEditMode(*kind, false);
}

bool TFSecurityControlManager::deleteFromStorage(const TSecurityObject &object)
{
    IQNSecurityData &storage = data();
    // Each type needs its own storage call, so there is one exact overload for each and none
    // through TSecurity. The result tells Remove whether the node may go.
    struct Delete
    {
        IQNSecurityData &s;
        bool operator()(const TTerminal &o) const { return s.DeleteTerminal(o); }
        bool operator()(const TSystem &o) const { return s.DeleteSystem(o); }
        bool operator()(const TResource &o) const { return s.DeleteResource(o); }
        bool operator()(const TUserAction &o) const { return s.DeleteUserAction(o); }
        bool operator()(const TAccessTime &o) const { return s.DeleteAccessTime(o); }
        bool operator()(const TAccessTimeInterval &o) const { return s.DeleteAccessTimeInterval(o); }
        bool operator()(const TGroup &o) const { return s.DeleteGroup(o); }
        bool operator()(const TUser &o) const { return s.DeleteUser(o); }
        bool operator()(const TProfile &o) const { return s.DeleteProfile(o); }
    };
    return std::visit(Delete{ storage }, object);
}

void TFSecurityControlManager::Remove()
{
    QTreeWidgetItem *focused = userObjects->currentItem();
    const TSecurityObject *object = focused ? objectOf(focused) : nullptr;
    if (!object)
        return;
    // Dereferenced without a test because the check above leaves only nodes with an object, and
    // those have an editable kind.
    const TSecurityKind kind = *KindOf(kindOf(focused));
    struct Label
    {
        const QTreeWidgetItem *node;
        QString operator()(const TAccessTime &o) const { return o.Description; }
        // An interval has no name field to show, so the question uses the text built for its node
        // by nodeText.
        QString operator()(const TAccessTimeInterval &) const { return node->text(0); }
        QString operator()(const TUserAction &o) const { return o.name; }
        QString operator()(const TSystem &o) const { return o.name; }
        QString operator()(const TTerminal &o) const { return o.Name; }
        QString operator()(const TResource &o) const { return o.Name; }
        QString operator()(const TSecurity &o) const { return o.Name; }
    };
    const QString question = RemoveQuestion(kind, idOf(*object), std::visit(Label{ focused }, *object));
    if (QNMessageDlg::MensagemDlg(question, QNMessageDlg::mtConfirmation, { QNMessageDlg::mbYes, QNMessageDlg::mbNo },
                                  0, QNMessageDlg::mbNo)
        != QNMessageDlg::mrYes)
        return;
    // The storage goes first and the tree follows only on success; otherwise a refused deletion
    // would make a stored object vanish from view.
    if (!deleteFromStorage(*object))
        return;
    // Read before the deletion, which frees the focused item.
    QTreeWidgetItem *parent = focused->parent();
    deleteNode(focused);
    // A category exists only to group actions. When its last action is removed, the child count
    // drops to 0 and the empty category goes too.
    if (parent && kindOf(parent) == TSecurityNode::Category && parent->childCount() == 0)
        deleteNode(parent);
}

// Reloads the branch around a saved node; the edited node may be replaced.
void TFSecurityControlManager::reloadAfterSave(QTreeWidgetItem *node)
{
    // Kind, id and parent are taken up front because a reload below can delete this node; the id
    // is then used to find its replacement.
    const TSecurityNode kind = kindOf(node);
    const int id = idOf(*objectOf(node));
    QTreeWidgetItem *parent = node->parent();
    if (kind == TSecurityNode::UserAction) {
        // A newly added action may hang directly under the resource, while a loaded one has a
        // category in between.
        QTreeWidgetItem *resourceNode = kindOf(parent) == TSecurityNode::Resource ? parent : parent->parent();
        // An action is out of place when it has no category node yet or when its category changed.
        // Saved as B under a node labelled A, it makes the whole resource reload and is found
        // again by id under B. If unmoved, nothing needs rereading.
        const bool moved = kindOf(parent) == TSecurityNode::Resource
            || parent->text(0) != std::get<TUserAction>(*objectOf(node)).category;
        if (moved) {
            loadChildren(resourceNode, true);
            resourceNode->setExpanded(true);
            m_currentItemNode = findObjectNode(resourceNode, kind, id);
        }
        return;
    }
    if (kind == TSecurityNode::User) {
        const bool underUsers = parent == rootUser;
        QTreeWidgetItem *edited = nullptr;
        for (int i = 0; i < rootGroup->childCount(); ++i) {
            QTreeWidgetItem *group = rootGroup->child(i);
            // A saved user may have joined or left groups, so the groups already loaded are read
            // again. The others are skipped, as they will read current data when first opened.
            if (!std::get<TGroup>(*objectOf(group)).Initialized)
                continue;
            const bool wasEdited = group == parent;
            loadChildren(group, true);
            group->setExpanded(true);
            if (wasEdited)
                edited = findObjectNode(group, kind, id);
        }
        if (underUsers) {
            loadTop(rootUser);
            rootUser->setExpanded(true);
            edited = findObjectNode(rootUser, kind, id);
        }
        // Falls back in steps. If a user edited inside a group has left it, the reload deletes the
        // node, the search finds nothing and clearChildren has nulled m_currentItemNode, so the
        // parent group is selected.
        m_currentItemNode = edited ? edited : (m_currentItemNode ? m_currentItemNode : parent);
        return;
    }
    // The node itself survives in this case and just its children are replaced, so its open or
    // closed state is remembered and put back.
    const bool expanded = node->isExpanded();
    loadChildren(node, true);
    node->setExpanded(expanded);
}

void TFSecurityControlManager::actSaveExecute()
{
    // When the frame's Save returns false, the frame stays open and the tree stays locked, so the
    // user can go on editing.
    if (!m_currentFrame || !m_currentFrame->Save())
        return;
    QTreeWidgetItem *node = m_currentItemNode;
    // Held to the end of the method. The setExpanded calls in reloadAfterSave would otherwise fire
    // nodeExpanded and load the same branches a second time, replacing nodes just found.
    const QSignalBlocker blocker(userObjects);
    if (node)
        reloadAfterSave(node);
    m_inserting = false;
    discardFrame();
    userObjects->setEnabled(true);
    if (m_currentItemNode) {
        m_currentItemNode->setText(0, nodeText(m_currentItemNode));
        userObjects->setCurrentItem(m_currentItemNode);
    }
    userObjects->setFocus();
    // Called by hand because the blocked signals hide the selection change above, and after
    // discardFrame because it returns early while a frame is open.
    reconfigureActionsAndToolBar(userObjects->currentItem());
    m_currentItemNode = nullptr;
}

void TFSecurityControlManager::actCancelExecute()
{
    if (!m_currentFrame || !m_currentFrame->Cancel())
        return;
    discardFrame();
    userObjects->setEnabled(true);
    // A cancelled insertion leaves no trace: the provisional node is deleted and its parent,
    // fetched beforehand, is selected. A cancelled edit just selects the node again.
    if (m_inserting && m_currentItemNode) {
        QTreeWidgetItem *parent = m_currentItemNode->parent();
        deleteNode(m_currentItemNode);
        userObjects->setCurrentItem(parent);
    } else if (m_currentItemNode) {
        userObjects->setCurrentItem(m_currentItemNode);
    }
    m_inserting = false;
    m_currentItemNode = nullptr;
    userObjects->setFocus();
    reconfigureActionsAndToolBar(userObjects->currentItem());
}

void TFSecurityControlManager::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open until the edit is saved or cancelled, so entered
    // data isn't dropped by closing.
    if (isEditing()) {
        event->ignore();
        QNMessageDlg::MensagemDlg(u"Grave ou cancele os dados antes de sair."_s, QNMessageDlg::mtWarning,
                                  { QNMessageDlg::mbOK }, 0, QNMessageDlg::mbOK);
        return;
    }
    QWidget::closeEvent(event);
}

TFSecurityControlManager *TFSecurityControlManager::Execute(TQNSecurityControlManager &manager)
{
    // Created without a parent and set to delete itself on closing, so the returned pointer must
    // not be used after the window has closed.
    auto *window = new TFSecurityControlManager;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Configure(manager);
    window->LoadObjects();
    auto *ribbon = qobject_cast<QWidget *>(manager.RibbonMenu());
    // Looks for an MDI area in the main window that holds the ribbon. Without a ribbon or an area,
    // the window opens on its own.
    QMdiArea *area = ribbon ? ribbon->window()->findChild<QMdiArea *>() : nullptr;
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(window);
        // The sub-window needs the attribute as well, since it is a separate widget that would
        // otherwise just be hidden when closed.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(982, 699);
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        window->show();
    }
    return window;
}

void InstallSecurityManagerWindow(TQNSecurityControlManager &manager)
{
    // Only registers the opener; no window is created here. Each call the manager makes to it
    // builds a new window through Execute.
    manager.setSecurityManagerWindow([](TQNSecurityControlManager &m) { TFSecurityControlManager::Execute(m); });
}
