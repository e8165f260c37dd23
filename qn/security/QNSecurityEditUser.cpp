/*
 * Edits one user: account data, group membership, access time rules, granted actions and a page
 * filled by the host. Load() copies the object and the stored lists into widgets, and each list
 * row is the key to its data in a map, so rows and map entries must come and go together. Save()
 * collects everything into a separate TUser and replaces the object after the storage accepts it.
 * Toolbars of the host page are copied into the ribbon, outside this frame, and are taken out
 * again on save, cancel and destruction.
 */
#include "qn/security/QNSecurityEditUser.h"

#include "platform/core/PasswordVerifier.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSecurityData.h"
#include "qn/utils/QNNamed.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The header label is the caption, the rows cannot be edited in place, and the missing root
// decoration suits flat lists. Naming the tree is left to the caller.
QTreeWidget *list(const QString &caption, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setHeaderLabel(caption);
    tree->setRootIsDecorated(false);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

// Keeps the chosen row light blue while another control has the focus.
void keepSelectionVisible(QTreeWidget &tree)
{
    QPalette palette = tree.palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(179, 217, 255));
    // Highlighted text is often white, which would be hard to read on the light blue, so the
    // ordinary text colour is used.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    tree.setPalette(palette);
}

QCheckBox *check(const QString &caption, QWidget *parent, const char *name)
{
    return named(new QCheckBox(caption, parent), name);
}

// Hides the box's built-in button, as these boxes hold plain text.
TQNEdit *edit(QWidget *parent, const char *name)
{
    auto *e = named(new TQNEdit(parent), name);
    e->setButtonVisible(false);
    return e;
}

QString ruleSystemText(const TSystem &system)
{
    return system.name + u' ' + system.Description;
}

} // namespace

// Members are initialised in the order the class declares them, not the order written here. The
// pages take pageControl as parent and the lists take their page, so the class must declare each
// parent ahead of its children. The resource panel gets the same user object as the frame, not a
// copy.
TFQNEditUser::TFQNEditUser(QWidget *AOwner, TUser &_targetObject, IQNSecurityData &_SecurityData,
                           QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(named(new TQNNumber(this), "edId"))
    , edName(edit(this, "edName"))
    , edDescription(edit(this, "edDescription"))
    , edProfile(named(new TQNComboBox(this), "edProfile"))
    , edLogin(edit(this, "edLogin"))
    , edPassword(edit(this, "edPassword"))
    , edEmail(edit(this, "edEmail"))
    , chChangePasswordNextLogin(check(u"Trocar a senha no próximo login"_s, this, "chChangePasswordNextLogin"))
    , chAllowChangePassword(check(u"Permite alterar a senha"_s, this, "chAllowChangePassword"))
    , chPasswordNeverExpire(check(u"A senha nunca expira"_s, this, "chPasswordNeverExpire"))
    , chAllowMultipleLogins(check(u"Permite múltiplos logins"_s, this, "chAllowMultipleLogins"))
    , chAccountDisabled(check(u"Conta desabilitada"_s, this, "chAccountDisabled"))
    , chAccountBlocked(check(u"Conta bloqueada"_s, this, "chAccountBlocked"))
    , chIsAdmin(check(u"Administrador do sistema?"_s, this, "chIsAdmin"))
    , chAccessFree(check(u"Permite acesso livre?"_s, this, "chAccessFree"))
    , pageControl(named(new QTabWidget(this), "pageControl"))
    , tabGroups(named(new QWidget(pageControl), "tabGroups"))
    , treeAllGroups(named(new TQNPartnerTree(u"Grupos"_s, tabGroups), "treeAllGroups"))
    , btnAddGroup(named(new QPushButton(u">"_s, tabGroups), "btnAddGroup"))
    , btnRemoveGroup(named(new QPushButton(u"<"_s, tabGroups), "btnRemoveGroup"))
    , treeGroups(named(new TQNPartnerTree(u"Grupos que o usuário faz parte"_s, tabGroups), "treeGroups"))
    , tabAccessTime(named(new QWidget(pageControl), "tabAccessTime"))
    , treeSystem(named(list(u"Sistema"_s, tabAccessTime), "treeSystem"))
    , treeTerminal(named(list(u"Terminal"_s, tabAccessTime), "treeTerminal"))
    , TreeAccessTime(named(list(u"Horário de acesso"_s, tabAccessTime), "TreeAccessTime"))
    , btnAddSecuritySystem(named(new QPushButton(u">"_s, tabAccessTime), "btnAddSecuritySystem"))
    , btnRemoveSecuritySystem(named(new QPushButton(u"<"_s, tabAccessTime), "btnRemoveSecuritySystem"))
    , treeSecuritySystem(named(list(QString(), tabAccessTime), "treeSecuritySystem"))
    , tabResources(named(new TFQNResourcePanel(_SecurityData, _targetObject, pageControl), "tabResources"))
    , tabOthersConfig(named(new QWidget(pageControl), "tabOthersConfig"))
    , m_object(_targetObject)
{
    setObjectName(u"FQNEditUser"_s);
    // Runs before the pages are added because it puts the user box into the frame's layout, which
    // keeps that box above the tabs.
    layOutUser();
    layOutGroups();
    layOutAccessTime();
    pageControl->addTab(tabGroups, u"Grupos"_s);
    pageControl->addTab(tabAccessTime, u"Horário de acesso"_s);
    pageControl->addTab(tabResources, u"Recursos"_s);
    pageControl->addTab(tabOthersConfig, u"Outras configurações"_s);
    // The cast is unchecked, so the layout set up by the base frame must be a box layout. The
    // stretch of 1 gives the tabs the spare height.
    static_cast<QBoxLayout *>(layout())->addWidget(pageControl, 1);
}

Ribbon *TFQNEditUser::RibbonMenu() const
{
    return m_ribbon;
}

// Must be set before Load() for the host's toolbars to appear, since Load() is what copies them;
// without a ribbon that step is skipped.
void TFQNEditUser::setRibbonMenu(Ribbon *ribbon)
{
    m_ribbon = ribbon;
}

// The copied toolbar groups sit in the ribbon, so they would not disappear with this frame's own
// children.
TFQNEditUser::~TFQNEditUser()
{
    removeHostToolbars();
}

void TFQNEditUser::layOutUser()
{
    auto *box = named(new QGroupBox(u"Usuário"_s, this), "boxUser");
    auto *grid = new QGridLayout(box);
    // The controls were created as children of the frame in the initialiser list, before this box
    // existed, so they are moved into it here.
    for (QWidget *w : std::initializer_list<QWidget *>{ edId, edName, edDescription, edProfile, edLogin, edPassword,
                                                        edEmail, chChangePasswordNextLogin, chAllowChangePassword,
                                                        chPasswordNeverExpire, chAllowMultipleLogins, chAccountDisabled,
                                                        chAccountBlocked, chIsAdmin, chAccessFree })
        w->setParent(box);
    // Uses two grid columns per field: the caption in c and the control in c + 1. Starting columns
    // 0 and 2 therefore give two fields side by side.
    const auto row = [grid, box](int r, int c, const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption, box), r, c);
        grid->addWidget(w, r, c + 1);
    };
    row(0, 0, u"Id."_s, edId);
    row(1, 0, u"Nome do Usuário"_s, edName);
    row(2, 0, u"Descrição"_s, edDescription);
    row(3, 0, u"Perfil"_s, edProfile);
    row(1, 2, u"Login"_s, edLogin);
    row(2, 2, u"Senha"_s, edPassword);
    row(3, 2, u"Email"_s, edEmail);
    edId->setMaximumWidth(120);
    // Columns 1 and 3 hold the inputs, so they grow while the captions keep their width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    const QList<QCheckBox *> checks{ chChangePasswordNextLogin,
                                     chAllowChangePassword,
                                     chPasswordNeverExpire,
                                     chAllowMultipleLogins,
                                     chAccountDisabled,
                                     chAccountBlocked,
                                     chIsAdmin,
                                     chAccessFree };
    // Fills rows 4 and 5, four to a row, below the fields in rows 0 to 3. Index 5, the blocked
    // box, lands in row 5, column 1.
    for (int i = 0; i < checks.size(); ++i)
        grid->addWidget(checks.at(i), 4 + i / 4, i % 4);
    for (TQNEdit *yellow : { edLogin, edPassword })
        yellow->setStyleSheet(u"background-color: rgb(255, 255, 210);"_s);
    edPassword->setEchoMode(QLineEdit::Password);
    edProfile->setPlaceholderText(u"Selecione o perfil"_s);
    // Sends the combo box's key presses through eventFilter, where Delete clears the profile.
    edProfile->installEventFilter(this);
    static_cast<QBoxLayout *>(layout())->addWidget(box);
}

// Builds the two group lists with the buttons between them. A group can move by button or by
// dragging, and both ways end in the same MoveRows calls.
void TFQNEditUser::layOutGroups()
{
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddGroup);
    buttons->addWidget(btnRemoveGroup);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(tabGroups);
    layout->addWidget(treeAllGroups, 1);
    layout->addLayout(buttons);
    layout->addWidget(treeGroups, 1);
    // Each list is told about the other, in both directions, so dragging is set up both for
    // joining and for leaving.
    treeAllGroups->setPartner(treeGroups);
    treeGroups->setPartner(treeAllGroups);
    treeAllGroups->setRootIsDecorated(false);
    treeGroups->setRootIsDecorated(false);
    // m_groups is not updated on a move. copyInto later looks groups up by row address, so a moved
    // row has to remain the same item object.
    const auto join = [this] { MoveRows(*treeAllGroups, *treeGroups); };
    const auto leave = [this] { MoveRows(*treeGroups, *treeAllGroups); };
    connect(btnAddGroup, &QPushButton::clicked, this, join);
    connect(btnRemoveGroup, &QPushButton::clicked, this, leave);
    // The signal comes from the list that received the drop: a drop on the user's groups means
    // joining, a drop on the other list means leaving.
    connect(treeGroups, &TQNPartnerTree::dropped, this, join);
    connect(treeAllGroups, &TQNPartnerTree::dropped, this, leave);
}

// A rule is made by choosing one row in each of the three stacked lists and pressing the add
// button, which collects the choices in the rules list beside them.
void TFQNEditUser::layOutAccessTime()
{
    auto *lists = new QVBoxLayout;
    for (QTreeWidget *tree : { treeSystem, treeTerminal, TreeAccessTime }) {
        // Choosing in the next list, or pressing the button, takes the focus away, and the earlier
        // choices must still be visible.
        keepSelectionVisible(*tree);
        lists->addWidget(tree);
    }
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAddSecuritySystem);
    buttons->addWidget(btnRemoveSecuritySystem);
    buttons->addStretch();
    // The columns follow the order in which addRule fills them: system, terminal, access time.
    treeSecuritySystem->setColumnCount(3);
    treeSecuritySystem->setHeaderLabels({ u"Sistema"_s, u"Terminal"_s, u"Horário de acesso"_s });
    // Lets several rules be removed with one click.
    treeSecuritySystem->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *layout = new QHBoxLayout(tabAccessTime);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    layout->addWidget(treeSecuritySystem, 2);
    connect(btnAddSecuritySystem, &QPushButton::clicked, this, &TFQNEditUser::btnAddSecuritySystemClick);
    connect(btnRemoveSecuritySystem, &QPushButton::clicked, this, &TFQNEditUser::btnRemoveSecuritySystemClick);
}

// Delete on the profile box sets index -1, which copyInto reads as no profile. Returning true ends
// the key press here; all other events go on to the base frame.
bool TFQNEditUser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edProfile && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        edProfile->setCurrentIndex(-1);
        return true;
    }
    return TFQNSecurityControlFrame::eventFilter(watched, event);
}

// Fills the frame from m_object and from the storage. It shows the groups tab first and leaves the
// focus in the description.
void TFQNEditUser::Load()
{
    pageControl->setCurrentWidget(tabGroups);
    addOtherConfiguration();
    edId->setText(QString::number(m_object.Id));
    edName->setText(m_object.Name);
    edDescription->setText(m_object.Description);
    edLogin->setText(m_object.Login);
    // The object holds a verifier, not the password, so there is nothing to show. A box left empty
    // keeps the stored verifier on save.
    edPassword->clear();
    edEmail->setText(m_object.Email);
    chChangePasswordNextLogin->setChecked(m_object.ChangePasswordNextLogin);
    chAllowChangePassword->setChecked(m_object.AllowChangePassword);
    chPasswordNeverExpire->setChecked(m_object.PasswordNeverExpire);
    chAllowMultipleLogins->setChecked(m_object.AllowMultipleLogins);
    chAccountDisabled->setChecked(m_object.AccountDisabled);
    chAccountBlocked->setChecked(m_object.AccountBlocked);
    chIsAdmin->setChecked(m_object.IsAdmin);
    chAccessFree->setChecked(m_object.AccessFree);
    // Starts by clearing the lists and maps, so loading again does not double the rows.
    loadLists();
    edDescription->setFocus();
}

// The host's page: shown when its handler fills it; its toolbars go to the
// ribbon's active tab while the frame is open.
void TFQNEditUser::addOtherConfiguration()
{
    const auto &handler = manager() ? manager()->onAddContainerOtherConfiguration() : nullptr;
    if (!handler)
        return;
    // Starts as false, so the page is hidden unless the handler reports that it filled it.
    bool done = false;
    handler(m_object, tabOthersConfig, done);
    pageControl->setTabVisible(pageControl->indexOf(tabOthersConfig), done);
    // Only direct children count: the first is taken as the host's own widget and searched for
    // toolbars at any depth. An empty page, or a ribbon without an active tab, leaves nothing to
    // copy.
    const QList<QWidget *> inside = tabOthersConfig->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (!m_ribbon || !m_ribbon->activeTab() || inside.isEmpty())
        return;
    const QList<QToolBar *> toolbars = inside.constFirst()->findChildren<QToolBar *>();
    for (QToolBar *toolbar : toolbars) {
        RibbonGroup *group = m_ribbon->activeTab()->addGroup(toolbar->windowTitle());
        auto *copy = new ui::Bar(group);
        copy->setObjectName(u"CopyOf"_s + toolbar->objectName());
        copy->setWindowTitle(toolbar->windowTitle());
        // The new bar shares the toolbar's QAction objects, so triggering, enabling or renaming an
        // action affects both bars alike.
        copy->addActions(toolbar->actions());
        group->setToolBar(copy);
        m_hostGroups << group;
    }
}

// The groups are held by QPointer, which turns null if the ribbon deletes one first, and deleting
// null does nothing. Clearing the list makes repeated calls harmless, for example on save and then
// in the destructor.
void TFQNEditUser::removeHostToolbars()
{
    for (const QPointer<RibbonGroup> &group : std::as_const(m_hostGroups))
        delete group.data();
    m_hostGroups.clear();
}

// Refills the lists from the storage, keeping each row's data in the map for its list. The
// elements are moved into the maps, so a row's text is taken before the move.
void TFQNEditUser::loadLists()
{
    clearLists();
    IQNSecurityData &data = SecurityData();
    // Keeps a group from showing in both lists. A user in group 2, with groups 1, 2 and 3 stored,
    // leaves 1 and 3 on the other side.
    QSet<int> member;
    for (TGroup &group : data.GetUserGroups(m_object)) {
        member.insert(group.Id);
        auto *row = new QTreeWidgetItem(treeGroups, { group.Name });
        m_groups.emplace(row, std::move(group));
    }
    for (TGroup &group : data.GetGroups()) {
        if (member.contains(group.Id))
            continue;
        auto *row = new QTreeWidgetItem(treeAllGroups, { group.Name });
        m_groups.emplace(row, std::move(group));
    }
    for (const TProfile &profile : data.GetProfiles())
        edProfile->addItem(themeIcon(u"application-certificate"_s), profile.Name, profile.Id);
    // Must follow the loop because findData searches the items just added. No profile, or an id
    // that is not among them, gives -1 and leaves the box without a choice.
    edProfile->setCurrentIndex(m_object.Profile ? edProfile->findData(m_object.Profile->Id) : -1);
    for (TTerminal &terminal : data.GetTerminals()) {
        auto *row = new QTreeWidgetItem(treeTerminal, { terminal.Name });
        m_terminals.emplace(row, std::move(terminal));
    }
    for (TAccessTime &accessTime : data.GetAccessTimes()) {
        auto *row = new QTreeWidgetItem(TreeAccessTime, { accessTime.Description });
        m_accessTimes.emplace(row, std::move(accessTime));
    }
    for (TSecurityAccessTime &rule : data.GetUserAccessTimes(m_object))
        addRule(std::move(rule));
    for (TSystem &system : data.GetSystems()) {
        auto *row = new QTreeWidgetItem(treeSystem, { system.name });
        m_systems.emplace(row, std::move(system));
    }
    tabResources->Load();
}

// Rows and map entries are dropped together because the maps are keyed by row address; a leftover
// entry would point to a deleted row. Nothing may look up a row between the two steps.
void TFQNEditUser::clearLists()
{
    for (QTreeWidget *tree : { static_cast<QTreeWidget *>(treeGroups), static_cast<QTreeWidget *>(treeAllGroups),
                               treeSystem, treeTerminal, TreeAccessTime, treeSecuritySystem })
        tree->clear();
    m_groups.clear();
    m_systems.clear();
    m_terminals.clear();
    m_accessTimes.clear();
    m_rules.clear();
    edProfile->clear();
    tabResources->Clear();
}

// A part the rule does not have is shown as an empty cell. The texts are read before the rule is
// moved into the map.
void TFQNEditUser::addRule(TSecurityAccessTime rule)
{
    auto *row = new QTreeWidgetItem(treeSecuritySystem,
                                    { rule.System ? ruleSystemText(*rule.System) : QString(),
                                      rule.Terminal ? rule.Terminal->Name : QString(),
                                      rule.AccessTime ? rule.AccessTime->Description : QString() });
    m_rules.emplace(row, std::move(rule));
}

// Adds a rule for the chosen system, terminal and access time, or does nothing if one of the three
// is not chosen or the same combination is already listed.
void TFQNEditUser::btnAddSecuritySystemClick()
{
    const QTreeWidgetItem *systemRow = treeSystem->currentItem();
    const QTreeWidgetItem *terminalRow = treeTerminal->currentItem();
    const QTreeWidgetItem *accessTimeRow = TreeAccessTime->currentItem();
    // Both checks are needed: a list can keep a current row after its selection was cleared, and
    // such a row is not a choice.
    if (!systemRow || !terminalRow || !accessTimeRow || treeSystem->selectedItems().isEmpty()
        || treeTerminal->selectedItems().isEmpty() || TreeAccessTime->selectedItems().isEmpty())
        return;
    const TSystem &system = m_systems.at(systemRow);
    const TTerminal &terminal = m_terminals.at(terminalRow);
    const TAccessTime &accessTime = m_accessTimes.at(accessTimeRow);
    // Compares ids, not texts or rows, so two systems with the same name still count as different.
    // A rule lacking one of the parts never matches.
    for (const auto &[row, rule] : m_rules) {
        if (rule.System && rule.System->Id == system.Id && rule.Terminal && rule.Terminal->Id == terminal.Id
            && rule.AccessTime && rule.AccessTime->Id == accessTime.Id)
            return;
    }
    TSecurityAccessTime rule;
    // The rule refers to a new object of the user's kind rather than to m_object. The qualified
    // call runs the TSecurity version of Assign even where a derived class has its own. The source
    // is the object as it stands, not what is typed in the boxes.
    rule.Security = m_object.newEmpty();
    rule.Security->TSecurity::Assign(m_object);
    rule.System = system;
    rule.Terminal = terminal;
    rule.AccessTime = accessTime;
    addRule(std::move(rule));
}

void TFQNEditUser::btnRemoveSecuritySystemClick()
{
    // Qt returns the selection as a list of its own, so rows can be deleted while looping over it.
    const QList<QTreeWidgetItem *> rows = treeSecuritySystem->selectedItems();
    for (QTreeWidgetItem *row : rows) {
        // The entry goes first, while the row's address is still valid. Deleting the item also
        // takes it out of the tree.
        m_rules.erase(row);
        delete row;
    }
}

// Overwrites what the frame edits and nothing else. The caller passes a copy of m_object, so
// fields without a control here keep their values.
void TFQNEditUser::copyInto(TUser &user)
{
    user.Id = QNSecurityEditRules::ParseId(edId->text());
    user.Name = edName->text();
    user.Description = edDescription->text();
    user.Login = edLogin->text();
    // Stores a verifier made from the password, not the password itself. An empty box leaves the
    // verifier that came with the copy.
    if (!edPassword->text().isEmpty())
        user.Password = PasswordVerifier::make(edPassword->text());
    user.Email = edEmail->text();
    user.ChangePasswordNextLogin = chChangePasswordNextLogin->isChecked();
    user.AllowChangePassword = chAllowChangePassword->isChecked();
    user.PasswordNeverExpire = chPasswordNeverExpire->isChecked();
    user.AllowMultipleLogins = chAllowMultipleLogins->isChecked();
    user.AccountDisabled = chAccountDisabled->isChecked();
    user.AccountBlocked = chAccountBlocked->isChecked();
    user.IsAdmin = chIsAdmin->isChecked();
    user.AccessFree = chAccessFree->isChecked();
    // Reset first, so a box with no choice removes the profile. Otherwise the profile is fetched
    // from the storage by the id kept in the item.
    user.Profile.reset();
    if (edProfile->currentIndex() >= 0)
        user.Profile = SecurityData().GetProfileById(edProfile->currentData().toInt());
    // Rebuilt from the rows now in the user's list, in their order. Looking a row up with at()
    // throws if it has no entry, so rows must not be added without one.
    user.Groups.clear();
    for (int i = 0; i < treeGroups->topLevelItemCount(); ++i)
        user.Groups.push_back(m_groups.at(treeGroups->topLevelItem(i)));
    user.AccessTimeSystem.clear();
    for (int i = 0; i < treeSecuritySystem->topLevelItemCount(); ++i)
        user.AccessTimeSystem.push_back(m_rules.at(treeSecuritySystem->topLevelItem(i)));
    // The granted actions come from the resource panel, which keeps them apart from the lists
    // above.
    user.Actions = tabResources->Actions();
}

// The object changes only when the storage took it: a refused save leaves
// the user as it was and the frame as typed.
bool TFQNEditUser::Save()
{
    // Lives outside the two steps because the first fills it and the second stores it. Both
    // capture it by reference, so SaveSteps must run them before it returns, in that order.
    TUser edited;
    return SaveSteps(
        [this, &edited] {
            // The host's handler runs before the copy is taken, so changes it makes to m_object
            // are part of what is saved.
            if (const auto &before = manager() ? manager()->onBeforeSaveUser() : nullptr)
                before(m_object, this);
            edited = m_object;
            copyInto(edited);
        },
        [this, &edited] {
            // Returning false here leaves before the object, the lists and the ribbon are touched,
            // so the user can correct the input and try again.
            if (!SecurityData().SaveUser(edited))
                return false;
            m_object = std::move(edited);
            // The handler sees the object with its saved values while the lists and the host's
            // toolbars are still in place; they are cleared afterwards.
            if (const auto &after = manager() ? manager()->onAfterSaveUser() : nullptr)
                after(m_object, this);
            m_object.Initialized = false;
            clearLists();
            removeHostToolbars();
            return true;
        },
        !m_object.Password.isEmpty());
}

// What was typed is dropped, because only Save() copies the boxes into a user. The base frame's
// Cancel() comes last, after the rows and ribbon groups are gone, and no member is used after it.
bool TFQNEditUser::Cancel()
{
    clearLists();
    hide();
    removeHostToolbars();
    TFQNSecurityControlFrame::Cancel();
    return true;
}
