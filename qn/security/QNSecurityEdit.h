/*
 * Declares the editor frames for the kinds of security object other than the user. Each frame
 * takes a reference to its object, builds its own boxes, and plugs into the common frame through
 * kind(), Load(), Save() and Cancel(), so the window can drive them all alike. kind() ties a frame
 * to its entries in QNSecurityEditRules, such as required boxes and questions. The group and
 * profile frames add lists to the plain boxes. The frames hold references, not copies, so the
 * edited object must outlive its frame.
 */
#pragma once

#include "qn/security/QNSecurityControlFrame.h"
#include "qn/security/QNSecurityControlModel.h"

#include <unordered_map>

// Forward declarations are enough here because the frames hold these controls by pointer alone;
// code that calls into them needs the full Qt headers.
class QCheckBox;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class TQNComboBox;

// The editor frames of the administration window, one per kind of object.
// Each edits the object it is given (the window's node keeps it).

class TFQNEditTerminal : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditTerminal(QWidget *AOwner, TTerminal &_targetObject, IQNSecurityData &_SecurityData,
                     QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager);
    // The value is fixed per class, so the kind can be asked for without a cast to the concrete
    // frame.
    TSecurityKind kind() const override { return TSecurityKind::Terminal; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    // The method is const yet gives write access, because constness of the frame does not extend
    // to the object behind the reference. A caller that writes through it changes the caller's own
    // object directly.
    TTerminal &TargetObject() const { return m_object; }

    // The pointers are const, so each must be set in the constructor's initialiser list and cannot
    // be replaced later. RequiredBoxes names edName, edDescription and edEnderecoIP for this kind,
    // and the spellings must stay in step.
    TQNNumber *const edId;
    TQNEdit *const edName;
    TQNEdit *const edDescription;
    TQNEdit *const edEnderecoIP;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A reference cannot be bound again, so one frame serves one object for its whole life.
    TTerminal &m_object;
};

class TFQNEditSystem : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditSystem(QWidget *AOwner, TSystem &_targetObject, IQNSecurityData &_SecurityData,
                   QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager);
    TSecurityKind kind() const override { return TSecurityKind::System; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TSystem &TargetObject() const { return m_object; }

    TQNNumber *const edId;
    TQNEdit *const edName;
    TQNEdit *const edDescription;

private:
    TSystem &m_object;
};

class TFQNEditResource : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditResource(QWidget *AOwner, TResource &_targetObject, IQNSecurityData &_SecurityData,
                     QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager);
    TSecurityKind kind() const override { return TSecurityKind::Resource; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TResource &TargetObject() const { return m_object; }

    TQNNumber *const edId;
    TQNEdit *const edName;
    TQNEdit *const edDescription;

private:
    TResource &m_object;
};

class TFQNEditAction : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditAction(QWidget *AOwner, TUserAction &_targetObject, IQNSecurityData &_SecurityData,
                   QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager);
    // The frame is named after the action, but its kind is UserAction, and that is the spelling
    // the action and toolbar names are built from.
    TSecurityKind kind() const override { return TSecurityKind::UserAction; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TUserAction &TargetObject() const { return m_object; }

    TQNNumber *const edId;
    TQNEdit *const edName;
    TQNEdit *const edDescription;
    // Required along with name and description for this kind, unlike the boxes of systems and
    // resources.
    TQNEdit *const edCategory;
    QCheckBox *const chActive;

private:
    TUserAction &m_object;
};

// An access time requires a description and nothing else; its hours are held by separate interval
// objects with their own frame.
class TFQNEditAccessTime : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditAccessTime(QWidget *AOwner, TAccessTime &_targetObject, IQNSecurityData &_SecurityData,
                       QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager);
    TSecurityKind kind() const override { return TSecurityKind::AccessTime; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TAccessTime &TargetObject() const { return m_object; }

    TQNNumber *const edId;
    TQNEdit *const edDescription;

private:
    TAccessTime &m_object;
};

// Edits one interval: a weekday with a start and an end. It has no identity box, unlike the other
// frames here.
class TFQNEditAccessTimeInterval : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditAccessTimeInterval(QWidget *AOwner, TAccessTimeInterval &_targetObject, IQNSecurityData &_SecurityData,
                               QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager);
    TSecurityKind kind() const override { return TSecurityKind::AccessTimeInterval; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TAccessTimeInterval &TargetObject() const { return m_object; }

    // Required like the two time boxes, though none of the three is a plain text box, so the check
    // needs a text for each of them.
    TQNComboBox *const edDayOfWeek;
    QTimeEdit *const edStartInterval;
    QTimeEdit *const edEndInterval;

private:
    TAccessTimeInterval &m_object;
};

// The group and its members; users move between the members and the others.
class TFQNEditGroup : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditGroup(QWidget *AOwner, TGroup &_targetObject, IQNSecurityData &_SecurityData, QTreeWidgetItem *_currentNode,
                  TQNSecurityControlManager *securityControlManager);
    TSecurityKind kind() const override { return TSecurityKind::Group; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TGroup &TargetObject() const { return m_object; }
    // The user of a row of either list.
    const TUser *userOf(const QTreeWidgetItem *row) const;

    TQNNumber *const edId;
    TQNEdit *const edName;
    TQNEdit *const edDescription;
    TQNPartnerTree *const treeMembers;
    QPushButton *const btnAdd;
    QPushButton *const btnRemove;
    TQNPartnerTree *const treeAllUsers;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The user is taken by value, so a caller can move one in or keep its own untouched.
    void addUser(QTreeWidget &list, TUser user);
    void clearLists();

    TGroup &m_object;
    // Keyed by the row's address, so an entry must go when its row is deleted; otherwise the key
    // dangles and a later row could get the same address. Elements of an unordered_map stay in
    // place when it grows, so a pointer to a stored user lasts until its entry is erased.
    std::unordered_map<const QTreeWidgetItem *, TUser> m_users;
};

// The profile and the actions it grants.
class TFQNEditProfile : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditProfile(QWidget *AOwner, TProfile &_targetObject, IQNSecurityData &_SecurityData,
                    QTreeWidgetItem *_currentNode, TQNSecurityControlManager *securityControlManager);
    TSecurityKind kind() const override { return TSecurityKind::Profile; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TProfile &TargetObject() const { return m_object; }

    TQNNumber *const edId;
    TQNEdit *const edName;
    TQNEdit *const edDescription;
    QTabWidget *const pageControl;
    TFQNResourcePanel *const pnlResources;

private:
    TProfile &m_object;
};

// Icons of users in the lists: disabled, else blocked, else plain.
QIcon UserIcon(const TUser &user);
