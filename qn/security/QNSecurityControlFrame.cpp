/*
 * Supplies the shared parts of the security editors: a pair of trees that exchange rows by drag
 * and drop, a type-to-search filter, the common save sequence of an editor frame, and the panel
 * that assigns resources to a party. In the panel the TResourceAssignment model is the only source
 * of truth. Buttons and drops both end in move(), which describes the selected rows as nodes, lets
 * the model change, and then rebuilds both trees from it. Tree items carry just enough item data
 * to find their model entry again, so no item pointer may be kept across a rebuild.
 */
#include "qn/security/QNSecurityControlFrame.h"

#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/visual/QNSearchcxTreeList.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/utils/QNNamed.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Item data of the assignment trees.
enum Role { LevelRole = Qt::UserRole, ResourceRole, CategoryRole, ActionRole };
// Stored under LevelRole to tell what a row stands for. SystemLevel is 0, which is also what
// toInt() gives for a row without this data, so such a row is treated like a system: expanded()
// and move() pass over it.
enum Level { SystemLevel, ResourceLevel, CategoryLevel, ActionLevel, PlaceholderLevel };

// Shows the wait cursor for the lifetime of a scope. Qt keeps override cursors on a stack, so each
// set needs exactly one restore; the destructor provides it even when an exception leaves the
// scope.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop an override that belongs to someone
    // else.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

namespace {

// Event filter that turns a typed character into a search dialog over the watched tree. It keeps
// no state of its own, and takes the tree from the event's receiver.
class TreeSearch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *tree = qobject_cast<QTreeWidget *>(watched);
        if (!tree || event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // Only one printable, non-space character starts a search. Arrows and function keys carry
        // no text, Ctrl combinations give control characters, and the space bar stays with the
        // view for its own selection handling.
        if (typed.size() != 1 || !typed.at(0).isPrint() || typed.at(0).isSpace())
            return false;
        const QString chosen = ExecuteSearchcxTreeList(tree, u"Consulta"_s, typed.at(0));
        if (!chosen.isEmpty()) {
            // The dialog hands back a text, not an item, so the node is looked up again at any
            // depth. Where several nodes show the same text, the first match becomes current.
            const QList<QTreeWidgetItem *> found = tree->findItems(chosen, Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty())
                tree->setCurrentItem(found.constFirst());
        }
        // The key is consumed even when nothing was chosen; otherwise the view's built-in keyboard
        // search would also act on it.
        return true;
    }
};

} // namespace

void InstallTreeSearch(QTreeWidget &tree)
{
    // The filter is a child of the tree, so it is deleted together with it and needs no other
    // owner.
    tree.installEventFilter(new TreeSearch(&tree));
}

TQNPartnerTree::TQNPartnerTree(const QString &caption, QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderLabel(caption);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    InstallTreeSearch(*this);
}

void TQNPartnerTree::dragEnterEvent(QDragEnterEvent *event)
{
    // source() is null for a drag from another application. Without the m_partner test, a tree
    // that has no partner yet would match null with null and accept it. A drag begun in this same
    // tree has the tree itself as source and is refused.
    if (m_partner && event->source() == m_partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQNPartnerTree::dragMoveEvent(QDragMoveEvent *event)
{
    // Qt asks again while the pointer moves, so the same test is repeated here instead of leaving
    // the answer to the base class.
    if (m_partner && event->source() == m_partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

// The rows are moved by the frame; the view itself copies nothing.
void TQNPartnerTree::dropEvent(QDropEvent *event)
{
    if (!m_partner || event->source() != m_partner) {
        event->ignore();
        return;
    }
    // The source view deletes its dragged rows when a drag ends as a move. Reporting IgnoreAction
    // prevents that, leaving the receiver of dropped() as the one that changes the rows.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    emit dropped();
}

TFQNSecurityControlFrame::TFQNSecurityControlFrame(QWidget *AOwner, IQNSecurityData &SecurityData,
                                                   QTreeWidgetItem *currentNode,
                                                   TQNSecurityControlManager *securityControlManager)
    : QFrame(AOwner)
    , m_data(SecurityData)
    , m_currentNode(currentNode)
    , m_manager(securityControlManager)
{
    auto *layout = new QVBoxLayout(this);
    // This vertical layout is the one addBox() casts to QBoxLayout, so a derived frame must not
    // replace it with another kind.
    layout->setContentsMargins(6, 6, 6, 6);
}

TFQNSecurityControlFrame::~TFQNSecurityControlFrame() = default;

// Only announces the end of the edit; nothing is stored here. The false is therefore not a storage
// result, and SaveSteps() ignores it and returns its own true.
bool TFQNSecurityControlFrame::Save()
{
    emit afterSaveAndCloseFrame(this);
    return false;
}

bool TFQNSecurityControlFrame::Cancel()
{
    emit afterCancelAndCloseFrame(this);
    return false;
}

// Finds the box by object name anywhere below the frame and reads it according to its widget type.
// An unknown name, or a widget of a type not handled here, reads as empty, so a misspelled name in
// the rules shows up as a missing required value.
QString TFQNSecurityControlFrame::boxText(const QString &box) const
{
    QWidget *widget = findChild<QWidget *>(box);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    // A combo without a chosen entry counts as empty, even if it is editable and shows text.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentIndex() < 0 ? QString() : combo->currentText();
    if (auto *time = qobject_cast<QTimeEdit *>(widget))
        return time->time().isValid() ? time->text() : QString();
    return {};
}

// Runs the steps in a fixed order: check, ask, copy, store, announce. Until the user confirms, the
// edited object is untouched; if store() returns false, the object already holds the new values
// but the frame stays open.
bool TFQNSecurityControlFrame::SaveSteps(const std::function<void()> &copy, const std::function<bool()> &store,
                                         bool hasVerifier)
{
    if (const auto missing = QNSecurityEditRules::FirstEmpty(
            kind(), [this](const QString &box) { return boxText(box); }, hasVerifier)) {
        // The focus is set before throwing, so the user is already in the box to fill in when the
        // message appears.
        if (QWidget *box = findChild<QWidget *>(missing->box))
            box->setFocus();
        throw Exception(missing->message);
    }
    if (QNMessageDlg::MensagemDlg(QNSecurityEditRules::SaveQuestion(kind()), QNMessageDlg::mtConfirmation,
                                  { QNMessageDlg::mbYes, QNMessageDlg::mbNo }, 0, QNMessageDlg::mbNo)
        != QNMessageDlg::mrYes)
        return false;
    copy();
    if (!store())
        return false;
    hide();
    // The qualified name calls the base version without virtual dispatch. A plain Save() would
    // enter a derived override, which would start these steps over if it calls SaveSteps().
    TFQNSecurityControlFrame::Save();
    return true;
}

QFormLayout *TFQNSecurityControlFrame::addBox(const QString &name, const QString &caption)
{
    auto *box = named(new QGroupBox(caption, this), name);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    static_cast<QBoxLayout *>(layout())->addWidget(box);
    return form;
}

TQNNumber *TFQNSecurityControlFrame::addIdBox(QFormLayout &form, const QString &caption)
{
    // The object name is fixed, so a frame should hold one id box; a lookup by name could not tell
    // two apart.
    auto *edit = named(new TQNNumber(form.parentWidget()), "edId");
    edit->setMaximumWidth(120);
    form.addRow(caption, edit);
    return edit;
}

TQNEdit *TFQNSecurityControlFrame::addEdit(QFormLayout &form, const char *name, const QString &caption)
{
    auto *edit = named(new TQNEdit(form.parentWidget()), name);
    edit->setButtonVisible(false);
    form.addRow(caption, edit);
    return edit;
}

// Expects flat lists, since rows are found by their top-level index. Taking a row hands over its
// ownership, and adding it gives it to the other tree, so no row is copied or deleted.
void TFQNSecurityControlFrame::MoveRows(QTreeWidget &from, QTreeWidget &to)
{
    // This is a separate list, so it stays complete while the selection shrinks with each row
    // taken.
    const QList<QTreeWidgetItem *> rows = from.selectedItems();
    for (QTreeWidgetItem *row : rows) {
        from.takeTopLevelItem(from.indexOfTopLevelItem(row));
        to.addTopLevelItem(row);
        row->setSelected(false);
    }
    from.setFocus();
}

// --- Resource-assignment panel

TFQNResourcePanel::TFQNResourcePanel(IQNSecurityData &data, const TSecurity &party, QWidget *parent)
    : QWidget(parent)
    , treeResourceAvailable(named(new TQNPartnerTree(u"Recursos disponíveis"_s, this), "treeResourceAvailable"))
    , btnAddResource(named(new QPushButton(u">"_s, this), "btnAddResource"))
    , btnRemoveResource(named(new QPushButton(u"<"_s, this), "btnRemoveResource"))
    , treeResourceAssigned(named(new TQNPartnerTree(u"Recursos atribuídos"_s, this), "treeResourceAssigned"))
    , pnlButtons(named(new QWidget(this), "pnlButtons"))
    , m_assignment(data, party)
{
    // Installing the layout on pnlButtons makes the buttons, created as children of the panel,
    // children of pnlButtons.
    auto *buttons = new QVBoxLayout(pnlButtons);
    buttons->addStretch();
    buttons->addWidget(btnAddResource);
    buttons->addWidget(btnRemoveResource);
    buttons->addStretch();
    btnAddResource->setToolTip(u"Atribuir"_s);
    btnRemoveResource->setToolTip(u"Retirar"_s);
    btnAddResource->setFixedWidth(36);
    btnRemoveResource->setFixedWidth(36);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(treeResourceAvailable, 1);
    layout->addWidget(pnlButtons);
    layout->addWidget(treeResourceAssigned, 1);
    treeResourceAvailable->setPartner(treeResourceAssigned);
    treeResourceAssigned->setPartner(treeResourceAvailable);
    connect(btnAddResource, &QPushButton::clicked, this, &TFQNResourcePanel::btnAddResourceClick);
    connect(btnRemoveResource, &QPushButton::clicked, this, &TFQNResourcePanel::btnRemoveResourceClick);
    // A drop is reported by the receiving tree, so a drop on the assigned side is an add and a
    // drop on the available side is a removal. Both take the rows selected in the opposite tree,
    // just as the buttons do.
    connect(treeResourceAssigned, &TQNPartnerTree::dropped, this, &TFQNResourcePanel::btnAddResourceClick);
    connect(treeResourceAvailable, &TQNPartnerTree::dropped, this, &TFQNResourcePanel::btnRemoveResourceClick);
    for (auto side : { TResourceAssignment::Available, TResourceAssignment::Assigned }) {
        connect(&tree(side), &QTreeWidget::itemExpanded, this,
                [this, side](QTreeWidgetItem *item) { expanded(side, item, true); });
        connect(&tree(side), &QTreeWidget::itemCollapsed, this,
                [this, side](QTreeWidgetItem *item) { expanded(side, item, false); });
    }
}

QTreeWidget &TFQNResourcePanel::tree(TResourceAssignment::Tree side) const
{
    return side == TResourceAssignment::Available ? *treeResourceAvailable : *treeResourceAssigned;
}

void TFQNResourcePanel::Load()
{
    // The model loads first; if that throws, the exception reaches the caller and both trees keep
    // their previous rows.
    m_assignment.Load();
    rebuild(TResourceAssignment::Available);
    rebuild(TResourceAssignment::Assigned);
}

void TFQNResourcePanel::Clear()
{
    m_assignment.Clear();
    treeResourceAvailable->clear();
    treeResourceAssigned->clear();
}

void TFQNResourcePanel::rebuild(TResourceAssignment::Tree side)
{
    QTreeWidget &view = tree(side);
    // Expanding rows below would emit itemExpanded and call expanded(), which would ask the model
    // to load and refill the row being built.
    const QSignalBlocker blocker(view);
    view.clear();
    for (const TResourceAssignment::System &system : m_assignment.systems(side)) {
        auto *systemItem = new QTreeWidgetItem(&view, { system.system.name });
        systemItem->setData(0, LevelRole, SystemLevel);
        systemItem->setIcon(0, themeIcon(u"applications-system"_s));
        for (const TResourceAssignment::Resource &resource : system.resources) {
            auto *item = new QTreeWidgetItem(systemItem, { QNSecurityEditRules::ResourceText(resource.resource) });
            item->setData(0, LevelRole, ResourceLevel);
            item->setData(0, ResourceRole, resource.resource.Id);
            item->setIcon(0, themeIcon(u"accessories-text-editor"_s));
            fillResource(side, *item, resource);
        }
        systemItem->setExpanded(true);
    }
}

// Rebuilds everything below one resource row from the model, and is used both by a full rebuild
// and by a first expansion. Bold marks an assigned resource that has actions.
void TFQNResourcePanel::fillResource(TResourceAssignment::Tree side, QTreeWidgetItem &item,
                                     const TResourceAssignment::Resource &resource)
{
    // takeChildren() only detaches the items, so they must be deleted here. This also removes the
    // placeholder once the actions are loaded.
    qDeleteAll(item.takeChildren());
    QFont font = item.font(0);
    font.setBold(side == TResourceAssignment::Assigned && resource.hasActions());
    item.setFont(0, font);
    if (!resource.loaded) {
        // Actions are loaded on demand. A resource with a countActions of 5 that is not loaded
        // gets one blank child, just so the view offers to expand it; with a count of 0 it gets
        // none and cannot be opened.
        if (resource.resource.countActions > 0)
            (new QTreeWidgetItem(&item))->setData(0, LevelRole, PlaceholderLevel);
        return;
    }
    for (const QString &category : resource.categories()) {
        auto *categoryItem = new QTreeWidgetItem(&item, { category });
        categoryItem->setData(0, LevelRole, CategoryLevel);
        categoryItem->setData(0, ResourceRole, resource.resource.Id);
        categoryItem->setData(0, CategoryRole, category);
        categoryItem->setIcon(0, themeIcon(u"folder-saved-search"_s));
        for (const TUserAction &action : resource.actions) {
            if (action.category != category)
                continue;
            auto *actionItem = new QTreeWidgetItem(categoryItem, { QNSecurityEditRules::ActionText(action) });
            actionItem->setData(0, LevelRole, ActionLevel);
            actionItem->setData(0, ResourceRole, resource.resource.Id);
            actionItem->setData(0, ActionRole, action.Id);
            // On the assigned side, italic and a separate icon mark actions inherited from a
            // profile, and bold marks modified ones. An action can be both; the available side
            // shows neither.
            const bool inherited = side == TResourceAssignment::Assigned && action.inheritanceOfProfile;
            actionItem->setIcon(0, themeIcon(inherited ? u"emblem-default"_s : u"utilities-system-monitor"_s));
            if (inherited)
                actionItem->setToolTip(0, u"Herdada do perfil"_s);
            QFont actionFont = actionItem->font(0);
            actionFont.setItalic(inherited);
            actionFont.setBold(side == TResourceAssignment::Assigned && action.modified);
            actionItem->setFont(0, actionFont);
        }
        categoryItem->setExpanded(true);
    }
    item.setExpanded(resource.expanded);
}

// Keeps the model in step with the view. Closing only records the state, so that the next rebuild
// leaves the resource closed; opening has the model expand it and then refills the row.
void TFQNResourcePanel::expanded(TResourceAssignment::Tree side, QTreeWidgetItem *item, bool open)
{
    if (item->data(0, LevelRole).toInt() != ResourceLevel)
        return;
    const int id = item->data(0, ResourceRole).toInt();
    if (!open) {
        if (TResourceAssignment::Resource *resource = m_assignment.find(side, id))
            resource->expanded = false;
        return;
    }
    ApplicationErrors::guard([&] {
        const WaitCursor wait;
        m_assignment.Expand(side, id);
        // fillResource() sets the expanded state of this row and its categories, which would
        // otherwise call this handler again.
        const QSignalBlocker blocker(tree(side));
        fillResource(side, *item, *m_assignment.find(side, id));
    });
}

void TFQNResourcePanel::move(TResourceAssignment::Tree from)
{
    // The selection is translated into ids and category names before anything changes, because
    // rebuild() deletes the items it points to.
    QList<TResourceAssignment::Node> nodes;
    const QList<QTreeWidgetItem *> selected = tree(from).selectedItems();
    for (const QTreeWidgetItem *item : selected) {
        TResourceAssignment::Node node;
        node.resourceId = item->data(0, ResourceRole).toInt();
        switch (item->data(0, LevelRole).toInt()) {
        // A resource row sends only its id, a category row adds the category and an action row
        // adds the action id. Selecting resource 7 and its action 31 gives two nodes, both with
        // resourceId 7 and the second with actionId 31.
        case ResourceLevel:
            break;
        case CategoryLevel:
            node.category = item->data(0, CategoryRole).toString();
            break;
        case ActionLevel:
            node.actionId = item->data(0, ActionRole).toInt();
            break;
        // System and placeholder rows name nothing that can be moved. A selection made only of
        // them leaves nodes empty, and the model is not called.
        default:
            continue;
        }
        nodes << node;
    }
    if (nodes.isEmpty())
        return;
    ApplicationErrors::guard([&] {
        const WaitCursor wait;
        // Both trees are rebuilt only after the move succeeds; if it throws, they still show the
        // state before it.
        m_assignment.Move(from, nodes);
        rebuild(TResourceAssignment::Available);
        rebuild(TResourceAssignment::Assigned);
    });
    tree(from).setFocus();
}

void TFQNResourcePanel::btnAddResourceClick()
{
    move(TResourceAssignment::Available);
}

void TFQNResourcePanel::btnRemoveResourceClick()
{
    move(TResourceAssignment::Assigned);
}
