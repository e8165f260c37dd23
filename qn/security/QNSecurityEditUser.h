/*
 * Declares a frame that edits one TUser in place, held by reference and shared with the caller.
 * Its widgets are fixed at construction, while the tree rows are plain items whose records sit
 * beside them in private maps, keyed by row address. Load, Save and Cancel are the frame's
 * overridden entry points. The host's ribbon is only borrowed, through pointers that notice its
 * deletion.
 */
#pragma once

#include "qn/security/QNSecurityControlFrame.h"
#include "qn/security/QNSecurityControlModel.h"

#include <QPointer>

#include <unordered_map>

class QCheckBox;
class QPushButton;
class QTabWidget;
class Ribbon;
class RibbonGroup;
class TQNComboBox;

// The user's editor frame: identity, login, password, flags and profile;
// pages for the user's groups, access rules, granted actions and the host's
// own settings. The password box starts empty and shows nothing stored;
// what is typed there is kept only as a verifier.
class TFQNEditUser : public TFQNSecurityControlFrame
{
    Q_OBJECT

public:
    TFQNEditUser(QWidget *AOwner, TUser &_targetObject, IQNSecurityData &_SecurityData, QTreeWidgetItem *_currentNode,
                 TQNSecurityControlManager *securityControlManager);
    ~TFQNEditUser() override;

    TSecurityKind kind() const override { return TSecurityKind::User; }
    void Load() override;
    bool Save() override;
    bool Cancel() override;
    TUser &TargetObject() const { return m_object; }

    // The host's ribbon: given for an existing user, absent for a new one.
    Ribbon *RibbonMenu() const;
    void setRibbonMenu(Ribbon *ribbon);

    void btnAddSecuritySystemClick();
    void btnRemoveSecuritySystemClick();

    // Const pointers can be set only in the constructor's initializer list, which runs in the
    // order declared here. A widget built with another as its parent must therefore stay declared
    // after it, as tabGroups is after pageControl.
    TQNNumber *const edId;
    TQNEdit *const edName;
    TQNEdit *const edDescription;
    TQNComboBox *const edProfile;
    TQNEdit *const edLogin;
    TQNEdit *const edPassword;
    TQNEdit *const edEmail;
    QCheckBox *const chChangePasswordNextLogin;
    QCheckBox *const chAllowChangePassword;
    QCheckBox *const chPasswordNeverExpire;
    QCheckBox *const chAllowMultipleLogins;
    QCheckBox *const chAccountDisabled;
    QCheckBox *const chAccountBlocked;
    QCheckBox *const chIsAdmin;
    QCheckBox *const chAccessFree;
    QTabWidget *const pageControl;
    QWidget *const tabGroups;
    TQNPartnerTree *const treeAllGroups;
    QPushButton *const btnAddGroup;
    QPushButton *const btnRemoveGroup;
    TQNPartnerTree *const treeGroups;
    QWidget *const tabAccessTime;
    QTreeWidget *const treeSystem;
    QTreeWidget *const treeTerminal;
    QTreeWidget *const TreeAccessTime;
    QPushButton *const btnAddSecuritySystem;
    QPushButton *const btnRemoveSecuritySystem;
    QTreeWidget *const treeSecuritySystem;
    TFQNResourcePanel *const tabResources;
    QWidget *const tabOthersConfig;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOutUser();
    void layOutGroups();
    void layOutAccessTime();
    void addOtherConfiguration();
    void removeHostToolbars();
    void loadLists();
    void clearLists();
    void addRule(TSecurityAccessTime rule);
    void copyInto(TUser &user);

    // A reference, not a copy: the user must outlive this frame.
    TUser &m_object;
    // Turns null when the ribbon is destroyed, so test it before use; so do the entries of
    // m_hostGroups.
    QPointer<Ribbon> m_ribbon;
    QList<QPointer<RibbonGroup>> m_hostGroups;
    // The key is only an address and owns nothing. Erase the entry when its row is deleted, or a
    // later row allocated at the same address would find the old record.
    std::unordered_map<const QTreeWidgetItem *, TGroup> m_groups;
    std::unordered_map<const QTreeWidgetItem *, TSystem> m_systems;
    std::unordered_map<const QTreeWidgetItem *, TTerminal> m_terminals;
    std::unordered_map<const QTreeWidgetItem *, TAccessTime> m_accessTimes;
    std::unordered_map<const QTreeWidgetItem *, TSecurityAccessTime> m_rules;
};
