#pragma once

#include "qn/security/QNSecurityControlModel.h"
#include "qn/security/QNSecurityEditRules.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <unordered_map>
#include <variant>

namespace ui {
class Bar;
}
class IQNSecurityData;
class QAction;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TFQNSecurityControlFrame;
class TQNBarManager;
class TQNSecurityControlManager;

// What a node of the administration tree shows.
using TSecurityObject = std::variant<TTerminal, TSystem, TResource, TUserAction, TAccessTime, TAccessTimeInterval,
                                     TGroup, TUser, TProfile>;

// The security administration ("Controle de Usuários"): every object of the
// storage in one tree, the selected one edited in a frame on the right, the
// toolbars merged into the host's ribbon ("Segurança", "Usuários").
class TFSecurityControlManager : public QWidget
{
    Q_OBJECT

public:
    explicit TFSecurityControlManager(QWidget *parent = nullptr);
    ~TFSecurityControlManager() override;

    // Opens a window for the manager in the MDI area of the ribbon's form
    // (alone when it has none). Give it with setSecurityManagerWindow
    // (InstallSecurityManagerWindow does).
    static TFSecurityControlManager *Execute(TQNSecurityControlManager &manager);

    // Empties the tree and makes the six top nodes.
    void Configure(TQNSecurityControlManager &Value);
    // Fills the top nodes from the storage.
    void LoadObjects();
    // Shows the toolbars and enables the actions that fit the node.
    void reconfigureActionsAndToolBar(QTreeWidgetItem *node);

    QAction *action(const QString &name) const { return m_actions.value(name); }
    ui::Bar *toolBar(const QString &name) const;
    // The toolbars shown for the focused node (their ribbon copies follow).
    QStringList shownToolBars() const;
    bool isEditing() const;
    bool inserting() const { return m_inserting; }
    TFQNSecurityControlFrame *currentFrame() const;
    QTreeWidgetItem *currentItemNode() const { return m_currentItemNode; }
    // The object a node shows; none for the top and category nodes.
    TSecurityObject *objectOf(const QTreeWidgetItem *node);
    static TSecurityNode kindOf(const QTreeWidgetItem *node);

    // The actions' work, for the menu and the tests.
    void Add(TSecurityKind kind);
    void Edit();
    void Remove();
    void actSaveExecute();
    void actCancelExecute();

    TQNBarManager *const BarManager;
    QSplitter *const SplitterNavBar;
    QTreeWidget *const userObjects;
    QWidget *const pnlEdit;
    QTreeWidgetItem *rootTerminal = nullptr;
    QTreeWidgetItem *rootSystem = nullptr;
    QTreeWidgetItem *rootAccessTime = nullptr;
    QTreeWidgetItem *rootGroup = nullptr;
    QTreeWidgetItem *rootUser = nullptr;
    QTreeWidgetItem *rootProfile = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createToolBars();
    void showToolBar(const QString &name, bool show);
    void applyToolBars();
    void enterEditMode(TSecurityKind kind, bool adding);
    void openFrame(TSecurityKind kind, QTreeWidgetItem *node);
    void discardFrame();

    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, TSecurityNode kind, TSecurityObject object);
    void clearChildren(QTreeWidgetItem *node);
    void deleteNode(QTreeWidgetItem *node);
    void addPlaceholder(QTreeWidgetItem *node);
    void loadTop(QTreeWidgetItem *root);
    void loadChildren(QTreeWidgetItem *node, bool force);
    void nodeExpanded(QTreeWidgetItem *node);
    void reloadAfterSave(QTreeWidgetItem *node);
    QTreeWidgetItem *findObjectNode(QTreeWidgetItem *under, TSecurityNode kind, int id);
    QString nodeText(const QTreeWidgetItem *node);
    bool deleteFromStorage(const TSecurityObject &object);
    IQNSecurityData &data() const;

    QPointer<TQNSecurityControlManager> m_manager;
    QHash<QString, QAction *> m_actions;
    QSet<QString> m_shown;
    std::unordered_map<const QTreeWidgetItem *, TSecurityObject> m_objects;
    QPointer<TFQNSecurityControlFrame> m_currentFrame;
    QTreeWidgetItem *m_currentItemNode = nullptr;
    bool m_inserting = false;
    bool m_loading = false;
};

// Makes the manager open this window in ExecuteSecurityManager.
void InstallSecurityManagerWindow(TQNSecurityControlManager &manager);
