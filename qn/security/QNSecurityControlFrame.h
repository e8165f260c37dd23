#pragma once

#include "qn/security/QNResourceAssignment.h"
#include "qn/security/QNSecurityEditRules.h"

#include <QFrame>
#include <QTreeWidget>

#include <functional>

class IQNSecurityData;
class QFormLayout;
class QGroupBox;
class QPushButton;
class QTreeWidgetItem;
class TQNEdit;
class TQNNumber;
class TQNSecurityControlManager;

// A list that takes rows dragged from its partner list only; the frame moves
// them (dropped), as its buttons do.
class TQNPartnerTree : public QTreeWidget
{
    Q_OBJECT

public:
    TQNPartnerTree(const QString &caption, QWidget *parent);
    void setPartner(QTreeWidget *partner) { m_partner = partner; }

signals:
    void dropped();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QTreeWidget *m_partner = nullptr;
};

// A key typed in the tree opens the tree search ("Consulta", the key typed
// in) and focuses the node showing the text chosen there.
void InstallTreeSearch(QTreeWidget &tree);

// The base of the administration window's editor frames: one object edited
// in the window's right-hand panel. Save checks the required boxes, asks,
// copies the boxes into the object and hands it to the storage; after a save
// or a cancel the frame tells the window.
class TFQNSecurityControlFrame : public QFrame
{
    Q_OBJECT

public:
    TFQNSecurityControlFrame(QWidget *AOwner, IQNSecurityData &SecurityData, QTreeWidgetItem *currentNode,
                             TQNSecurityControlManager *securityControlManager);
    ~TFQNSecurityControlFrame() override;

    virtual TSecurityKind kind() const = 0;
    // Fills the boxes from the object.
    virtual void Load() = 0;
    // True when the storage saved the object; raises Exception for an empty
    // required box (focused).
    virtual bool Save();
    virtual bool Cancel();

    QTreeWidgetItem *CurrentNode() const { return m_currentNode; }
    IQNSecurityData &SecurityData() const { return m_data; }
    TQNSecurityControlManager *manager() const { return m_manager; }

signals:
    void afterSaveAndCloseFrame(TFQNSecurityControlFrame *frame);
    void afterCancelAndCloseFrame(TFQNSecurityControlFrame *frame);

protected:
    // The common save: the checks of kind(), the question, copy() and
    // store(); on success the frame hides and tells the window.
    bool SaveSteps(const std::function<void()> &copy, const std::function<bool()> &store, bool hasVerifier = true);
    // The text of a required box by name ("" for a combo with no choice).
    QString boxText(const QString &box) const;

    // A titled box with a form layout, added to the frame's layout.
    QFormLayout *addBox(const QString &name, const QString &caption);
    TQNNumber *addIdBox(QFormLayout &form, const QString &caption);
    TQNEdit *addEdit(QFormLayout &form, const char *name, const QString &caption);
    // Moves the selected rows of from to to (each keeps its text, icon and
    // data); from gets the focus.
    static void MoveRows(QTreeWidget &from, QTreeWidget &to);

private:
    IQNSecurityData &m_data;
    QTreeWidgetItem *m_currentNode;
    TQNSecurityControlManager *m_manager;
};

// The resource-assignment panel of the profile and user editors: available
// actions on the left, the party's on the right, systems over resources over
// categories over actions.
class TFQNResourcePanel : public QWidget
{
    Q_OBJECT

public:
    TFQNResourcePanel(IQNSecurityData &data, const TSecurity &party, QWidget *parent);

    void Load();
    // What the party's save sends (TResourceAssignment::Actions).
    std::vector<TUserAction> Actions() const { return m_assignment.Actions(); }
    TResourceAssignment &assignment() { return m_assignment; }
    void Clear();
    // Moves the selected nodes of a tree into the other.
    void btnAddResourceClick();
    void btnRemoveResourceClick();

    TQNPartnerTree *const treeResourceAvailable;
    QPushButton *const btnAddResource;
    QPushButton *const btnRemoveResource;
    TQNPartnerTree *const treeResourceAssigned;
    QWidget *const pnlButtons;

private:
    void rebuild(TResourceAssignment::Tree tree);
    void fillResource(TResourceAssignment::Tree tree, QTreeWidgetItem &item,
                      const TResourceAssignment::Resource &resource);
    void expanded(TResourceAssignment::Tree tree, QTreeWidgetItem *item, bool open);
    void move(TResourceAssignment::Tree from);
    QTreeWidget &tree(TResourceAssignment::Tree tree) const;

    TResourceAssignment m_assignment;
};
