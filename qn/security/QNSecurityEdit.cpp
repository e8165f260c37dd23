/*
 * Frames that each edit one object of the security model in a small form. A frame builds its
 * fields in the constructor, Load() copies m_object into them, and Save() hands SaveSteps two
 * steps, one that writes the fields back to m_object and one that passes it to the storage.
 * Cancel() hides the frame and goes on to the base class without writing any field to m_object.
 * The group and profile frames also hold lists or a panel, which they empty after a successful
 * save and on cancel.
 */
#include "qn/security/QNSecurityEdit.h"

#include "platform/ui/ThemeIcon.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/security/QNSecurityData.h"
#include "qn/utils/QNNamed.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using QNSecurityEditRules::ParseId;

namespace {

QString idText(int id)
{
    return QString::number(id);
}

// The form of the box holding edit.
QFormLayout &formOf(QWidget *edit)
{
    // The cast holds only for an edit whose parent widget has a QFormLayout, such as the Id edit
    // that addIdBox puts in its box.
    return *static_cast<QFormLayout *>(edit->parentWidget()->layout());
}

// Takes up the height left over, so the box keeps to the top. The layout of the frame must be a
// QBoxLayout. The group and profile frames do without it, because they add a widget with stretch 1
// that fills the space.
void addStretch(QWidget &frame)
{
    static_cast<QBoxLayout *>(frame.layout())->addStretch();
}

} // namespace

// Disabled is tested before blocked, so a user with both flags gets the user-offline icon.
QIcon UserIcon(const TUser &user)
{
    if (user.AccountDisabled)
        return themeIcon(u"user-offline"_s);
    if (user.AccountBlocked)
        return themeIcon(u"changes-prevent"_s);
    return themeIcon(u"contact-new"_s);
}

// --- Terminal

TFQNEditTerminal::TFQNEditTerminal(QWidget *AOwner, TTerminal &_targetObject, IQNSecurityData &_SecurityData,
                                   QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(addIdBox(*addBox(u"boxTerminal"_s, u"Terminal"_s), u"Id.Terminal"_s))
    , edName(addEdit(formOf(edId), "edName", u"Nome do Terminal"_s))
    , edDescription(addEdit(formOf(edId), "edDescription", u"Descrição"_s))
    , edEnderecoIP(addEdit(formOf(edId), "edEnderecoIP", u"Endereço IP"_s))
    , m_object(_targetObject)
{
    // The initialisers above reach the form through edId, and members are initialised in the order
    // of their declaration, so edId must be declared before the other edits in the class. The same
    // holds for the other frames that call formOf(edId).
    setObjectName(u"FQNEditTerminal"_s);
    addStretch(*this);
}

void TFQNEditTerminal::Load()
{
    edId->setText(idText(m_object.Id));
    edName->setText(m_object.Name);
    edDescription->setText(m_object.Description);
    edEnderecoIP->setText(m_object.addressIP);
    // Focus goes to the description here and to the name in showEvent, so whichever runs last
    // decides where typing starts.
    edDescription->setFocus();
}

void TFQNEditTerminal::showEvent(QShowEvent *event)
{
    TFQNSecurityControlFrame::showEvent(event);
    edName->setFocus();
}

// SaveTerminal takes m_object by a reference it may change, which is how a new terminal, saved
// with Id 0, gets its Id.
bool TFQNEditTerminal::Save()
{
    return SaveSteps(
        [this] {
            m_object.Id = ParseId(edId->text());
            m_object.Name = edName->text();
            m_object.Description = edDescription->text();
            m_object.addressIP = edEnderecoIP->text();
        },
        [this] { return SecurityData().SaveTerminal(m_object); });
}

// Typed text reaches m_object only in the first step of Save, so there is nothing to undo in the
// object here.
bool TFQNEditTerminal::Cancel()
{
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}

// --- System, resource, access time: identity and texts

TFQNEditSystem::TFQNEditSystem(QWidget *AOwner, TSystem &_targetObject, IQNSecurityData &_SecurityData,
                               QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(addIdBox(*addBox(u"boxSystem"_s, u"Sistema"_s), u"Id.Sistema"_s))
    , edName(addEdit(formOf(edId), "edName", u"Nome do Sistema"_s))
    , edDescription(addEdit(formOf(edId), "edDescription", u"Descrição"_s))
    , m_object(_targetObject)
{
    setObjectName(u"FQNEditSystem"_s);
    addStretch(*this);
}

void TFQNEditSystem::Load()
{
    edId->setText(idText(m_object.Id));
    edName->setText(m_object.name);
    edDescription->setText(m_object.Description);
    edDescription->setFocus();
}

// MinSystemVersion has no field in this frame. It stays in m_object as it came and is written with
// the rest, so the object must carry the right value before the frame opens.
bool TFQNEditSystem::Save()
{
    return SaveSteps(
        [this] {
            m_object.Id = ParseId(edId->text());
            m_object.name = edName->text();
            m_object.Description = edDescription->text();
        },
        [this] { return SecurityData().SaveSystem(m_object); });
}

bool TFQNEditSystem::Cancel()
{
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}

TFQNEditResource::TFQNEditResource(QWidget *AOwner, TResource &_targetObject, IQNSecurityData &_SecurityData,
                                   QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(addIdBox(*addBox(u"boxResource"_s, u"Recurso"_s), u"Id.Recurso"_s))
    , edName(addEdit(formOf(edId), "edName", u"Nome do Recurso"_s))
    , edDescription(addEdit(formOf(edId), "edDescription", u"Descrição"_s))
    , m_object(_targetObject)
{
    setObjectName(u"FQNEditResource"_s);
    addStretch(*this);
}

void TFQNEditResource::Load()
{
    edId->setText(idText(m_object.Id));
    edName->setText(m_object.Name);
    edDescription->setText(m_object.Description);
    edDescription->setFocus();
}

// The storage puts the resource under its System, which this frame neither shows nor sets; a new
// resource must have it before Save.
bool TFQNEditResource::Save()
{
    return SaveSteps(
        [this] {
            m_object.Id = ParseId(edId->text());
            m_object.Name = edName->text();
            m_object.Description = edDescription->text();
        },
        [this] { return SecurityData().SaveResource(m_object); });
}

bool TFQNEditResource::Cancel()
{
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}

// The check box is created as a child of the box that holds edId, and so appears within the same
// border as the edits.
TFQNEditAction::TFQNEditAction(QWidget *AOwner, TUserAction &_targetObject, IQNSecurityData &_SecurityData,
                               QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(addIdBox(*addBox(u"boxAction"_s, u"Ação"_s), u"Id.Ação"_s))
    , edName(addEdit(formOf(edId), "edName", u"Nome da Ação"_s))
    , edDescription(addEdit(formOf(edId), "edDescription", u"Descrição"_s))
    , edCategory(addEdit(formOf(edId), "edCategory", u"Categoria"_s))
    , chActive(named(new QCheckBox(u"Ativa"_s, edId->parentWidget()), "chActive"))
    , m_object(_targetObject)
{
    setObjectName(u"FQNEditAction"_s);
    // The empty label keeps the check box in the column of the edits.
    formOf(edId).addRow(QString(), chActive);
    addStretch(*this);
}

void TFQNEditAction::Load()
{
    edId->setText(idText(m_object.Id));
    edName->setText(m_object.name);
    edDescription->setText(m_object.Description);
    edCategory->setText(m_object.category);
    chActive->setChecked(m_object.active);
    edDescription->setFocus();
}

// Resource and version are not edited here and go to the storage as m_object holds them. The
// action is stored under its Resource, so that must be set beforehand.
bool TFQNEditAction::Save()
{
    return SaveSteps(
        [this] {
            m_object.Id = ParseId(edId->text());
            m_object.name = edName->text();
            m_object.Description = edDescription->text();
            m_object.category = edCategory->text();
            m_object.active = chActive->isChecked();
        },
        [this] { return SecurityData().SaveUserAction(m_object); });
}

bool TFQNEditAction::Cancel()
{
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}

TFQNEditAccessTime::TFQNEditAccessTime(QWidget *AOwner, TAccessTime &_targetObject, IQNSecurityData &_SecurityData,
                                       QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(addIdBox(*addBox(u"boxAccessTime"_s, u"Horário"_s), u"Id.Horário"_s))
    , edDescription(addEdit(formOf(edId), "edDescription", u"Descrição"_s))
    , m_object(_targetObject)
{
    setObjectName(u"FQNEditAccessTime"_s);
    addStretch(*this);
}

// The intervals of the timetable are not shown; they are edited one by one in
// TFQNEditAccessTimeInterval.
void TFQNEditAccessTime::Load()
{
    edId->setText(idText(m_object.Id));
    edDescription->setText(m_object.Description);
    edDescription->setFocus();
}

bool TFQNEditAccessTime::Save()
{
    return SaveSteps(
        [this] {
            m_object.Id = ParseId(edId->text());
            m_object.Description = edDescription->text();
        },
        [this] { return SecurityData().SaveAccessTime(m_object); });
}

bool TFQNEditAccessTime::Cancel()
{
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}

// --- Interval

TFQNEditAccessTimeInterval::TFQNEditAccessTimeInterval(QWidget *AOwner, TAccessTimeInterval &_targetObject,
                                                       IQNSecurityData &_SecurityData, QTreeWidgetItem *_currentNode,
                                                       TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edDayOfWeek(named(new TQNComboBox(this), "edDayOfWeek"))
    , edStartInterval(named(new QTimeEdit(this), "edStartInterval"))
    , edEndInterval(named(new QTimeEdit(this), "edEndInterval"))
    , m_object(_targetObject)
{
    // The combo box and time edits start as children of the frame, since the box does not exist
    // yet; adding them to the form's rows moves them into it.
    setObjectName(u"FQNEditAccessTimeInterval"_s);
    QFormLayout &form = *addBox(u"boxAccessTimeInterval"_s, u"Intervalo do horário de acesso"_s);
    edDayOfWeek->addItems(QNSecurityEditRules::WeekDays());
    // A combo box selects its first item when it is filled; -1 takes that back, so no day appears
    // chosen.
    edDayOfWeek->setCurrentIndex(-1);
    edDayOfWeek->setMaximumWidth(220);
    for (QTimeEdit *edit : { edStartInterval, edEndInterval })
        edit->setDisplayFormat(u"HH:mm"_s);
    auto *interval = new QHBoxLayout;
    interval->addWidget(edStartInterval);
    interval->addWidget(new QLabel(u"a"_s, this));
    interval->addWidget(edEndInterval);
    interval->addStretch();
    form.addRow(u"Dia da semana"_s, edDayOfWeek);
    form.addRow(u"Intervalo"_s, interval);
    addStretch(*this);
}

void TFQNEditAccessTimeInterval::Load()
{
    // DayOfWeek counts from 1 = Sunday and the list from 0, so WeekDays() has to begin with
    // Sunday. Saturday, 7, becomes index 6, and the 0 of a new interval becomes -1, no day chosen.
    edDayOfWeek->setCurrentIndex(m_object.DayOfWeek - 1);
    // A time that was never set is invalid, and QTimeEdit ignores an invalid time; without
    // midnight in its place the edit would go on showing its previous value.
    edStartInterval->setTime(m_object.StartTime.isValid() ? m_object.StartTime : QTime(0, 0));
    edEndInterval->setTime(m_object.EndTime.isValid() ? m_object.EndTime : QTime(0, 0));
    edDayOfWeek->setFocus();
}

// Id and AccessTime have no fields here and stay as they are in m_object. The storage files the
// interval under the timetable whose Id is AccessTime, so a new one must carry it already.
bool TFQNEditAccessTimeInterval::Save()
{
    return SaveSteps(
        [this] {
            // The reverse of Load: index 0 gives 1, Sunday, and no choice, -1, gives 0.
            m_object.DayOfWeek = edDayOfWeek->currentIndex() + 1;
            m_object.StartTime = edStartInterval->time();
            m_object.EndTime = edEndInterval->time();
        },
        [this] { return SecurityData().SaveAccessTimeInterval(m_object); });
}

bool TFQNEditAccessTimeInterval::Cancel()
{
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}

// --- Group

TFQNEditGroup::TFQNEditGroup(QWidget *AOwner, TGroup &_targetObject, IQNSecurityData &_SecurityData,
                             QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(addIdBox(*addBox(u"boxGroup"_s, u"Grupo"_s), u"Id.Grupo"_s))
    , edName(addEdit(formOf(edId), "edName", u"Nome do Grupo"_s))
    , edDescription(addEdit(formOf(edId), "edDescription", u"Descrição"_s))
    , treeMembers(named(new TQNPartnerTree(u"Membros do Grupo"_s, this), "treeMembers"))
    , btnAdd(named(new QPushButton(u"<"_s, this), "btnAdd"))
    , btnRemove(named(new QPushButton(u">"_s, this), "btnRemove"))
    , treeAllUsers(named(new TQNPartnerTree(u"Usuários"_s, this), "treeAllUsers"))
    , m_object(_targetObject)
{
    setObjectName(u"FQNEditGroup"_s);
    auto *members = named(new QGroupBox(u"Membros do Grupo"_s, this), "boxMembers");
    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    btnAdd->setToolTip(u"Incluir no grupo"_s);
    btnRemove->setToolTip(u"Retirar do grupo"_s);
    auto *lists = new QHBoxLayout(members);
    lists->addWidget(treeMembers, 1);
    lists->addLayout(buttons);
    lists->addWidget(treeAllUsers, 1);
    // Stretch 1 gives the lists all the height the identity box leaves.
    static_cast<QBoxLayout *>(layout())->addWidget(members, 1);
    treeMembers->setPartner(treeAllUsers);
    treeAllUsers->setPartner(treeMembers);
    // The rows have no children, so the space for expand arrows is not needed.
    treeMembers->setRootIsDecorated(false);
    treeAllUsers->setRootIsDecorated(false);
    // The first argument is the list that gives up rows, the second the one that receives them. A
    // button and a drop on the receiving list share one function, so both ways of moving a user
    // have the same result. The rows must stay the same item objects when they move, because
    // m_users finds a user by the address of its row.
    const auto toMembers = [this] { MoveRows(*treeAllUsers, *treeMembers); };
    const auto toOthers = [this] { MoveRows(*treeMembers, *treeAllUsers); };
    connect(btnAdd, &QPushButton::clicked, this, toMembers);
    connect(btnRemove, &QPushButton::clicked, this, toOthers);
    connect(treeMembers, &TQNPartnerTree::dropped, this, toMembers);
    connect(treeAllUsers, &TQNPartnerTree::dropped, this, toOthers);
}

// The row belongs to the tree, the user to m_users. The name and icon are taken first, because the
// last line moves the user away.
void TFQNEditGroup::addUser(QTreeWidget &list, TUser user)
{
    auto *row = new QTreeWidgetItem(&list, { user.Name });
    row->setIcon(0, UserIcon(user));
    m_users.emplace(row, std::move(user));
}

// Gives null for a row that addUser did not make. The pointer leads into m_users and must not be
// kept past clearLists.
const TUser *TFQNEditGroup::userOf(const QTreeWidgetItem *row) const
{
    const auto it = m_users.find(row);
    return it == m_users.end() ? nullptr : &it->second;
}

void TFQNEditGroup::Load()
{
    // Without this a second Load would add every user again below the rows of the first.
    clearLists();
    edId->setText(idText(m_object.Id));
    edName->setText(m_object.Name);
    edDescription->setText(m_object.Description);
    QSet<int> members;
    // The members come fresh from the storage, not from m_object.Members. The returned list lives
    // until the loop ends and belongs to nobody else, so its users can be moved out.
    for (TUser &user : SecurityData().GetGroupMembers(m_object)) {
        members.insert(user.Id);
        addUser(*treeMembers, std::move(user));
    }
    for (TUser &user : SecurityData().GetUsers()) {
        // Keeps each user in one list only: with members 3 and 4 and users 3, 4 and 5, the
        // right-hand list shows just 5.
        if (!members.contains(user.Id))
            addUser(*treeAllUsers, std::move(user));
    }
    edDescription->setFocus();
}

void TFQNEditGroup::showEvent(QShowEvent *event)
{
    TFQNSecurityControlFrame::showEvent(event);
    edName->setFocus();
}

void TFQNEditGroup::clearLists()
{
    treeMembers->clear();
    treeAllUsers->clear();
    // The keys are addresses of rows that were just deleted. A later row could get the same
    // address, and emplace would then keep the old user under it.
    m_users.clear();
}

bool TFQNEditGroup::Save()
{
    // Copied out before SaveSteps, because its second step empties the trees and m_users. Every
    // row was made by addUser, so userOf finds a user for each.
    std::vector<TUser> members;
    for (int i = 0; i < treeMembers->topLevelItemCount(); ++i)
        members.push_back(*userOf(treeMembers->topLevelItem(i)));
    const bool saved = SaveSteps(
        [&] {
            m_object.Id = ParseId(edId->text());
            m_object.Name = edName->text();
            m_object.Description = edDescription->text();
            // Replaces the whole member list, which is what SaveGroup expects; a user moved to the
            // other list is removed from the group by being absent.
            m_object.Members = members;
        },
        [this] {
            // A refused save returns before the lists are emptied, so the chosen members are still
            // there for another try.
            if (!SecurityData().SaveGroup(m_object))
                return false;
            m_object.Initialized = false;
            clearLists();
            return true;
        });
    return saved;
}

bool TFQNEditGroup::Cancel()
{
    // The next Load reads both lists from the storage again, so moves that were not saved are lost
    // here.
    clearLists();
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}

// --- Profile

TFQNEditProfile::TFQNEditProfile(QWidget *AOwner, TProfile &_targetObject, IQNSecurityData &_SecurityData,
                                 QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager)
    : TFQNSecurityControlFrame(AOwner, _SecurityData, _currentNode, securityControlManager)
    , edId(addIdBox(*addBox(u"boxProfile"_s, u"Perfil"_s), u"Id.Perfil"_s))
    , edName(addEdit(formOf(edId), "edName", u"Nome do Perfil"_s))
    , edDescription(addEdit(formOf(edId), "edDescription", u"Descrição"_s))
    , pageControl(named(new QTabWidget(this), "pageControl"))
    , pnlResources(named(new TFQNResourcePanel(_SecurityData, _targetObject, pageControl), "pnlResources"))
    , m_object(_targetObject)
{
    // The panel is created inside pageControl and works on the same profile as this frame, so
    // pageControl must be declared before pnlResources in the class.
    setObjectName(u"FQNEditProfile"_s);
    pageControl->addTab(pnlResources, u"Recursos"_s);
    // From here on the panel is found by this name, also when it is looked up as a child of the
    // frame.
    pnlResources->setObjectName(u"tabResources"_s);
    static_cast<QBoxLayout *>(layout())->addWidget(pageControl, 1);
}

void TFQNEditProfile::Load()
{
    pageControl->setCurrentWidget(pnlResources);
    edId->setText(idText(m_object.Id));
    edName->setText(m_object.Name);
    edDescription->setText(m_object.Description);
    // The panel loads its own contents; the frame fills only the identity fields.
    pnlResources->Load();
    edDescription->setFocus();
}

bool TFQNEditProfile::Save()
{
    return SaveSteps(
        [this] {
            m_object.Id = ParseId(edId->text());
            m_object.Name = edName->text();
            m_object.Description = edDescription->text();
            // SaveProfile treats this list as changes, not as the full set of rights: an action
            // without deleted is granted, one with it is withdrawn, and grants not listed stay. A
            // list of two actions, one marked deleted, thus adds one right and removes one.
            m_object.Actions = pnlResources->Actions();
        },
        [this] {
            if (!SecurityData().SaveProfile(m_object))
                return false;
            // The panel may be emptied only now: its actions are already in m_object, and after a
            // refused save it still holds the user's choices.
            pnlResources->Clear();
            return true;
        });
}

bool TFQNEditProfile::Cancel()
{
    // Choices made in the panel are dropped with it; m_object.Actions is written only in Save.
    pnlResources->Clear();
    hide();
    TFQNSecurityControlFrame::Cancel();
    return true;
}
