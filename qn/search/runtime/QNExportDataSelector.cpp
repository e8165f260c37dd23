/*
 * Builds actions, menu entries and toolbar buttons from a list of exportable datasets, and runs
 * one export dialog for the item the user picks. The items must be in the list before
 * CreateOptionsMenuToFormAssociated is called. A click goes from the entry through its action, or
 * directly when there is no action list, to ExportOptionClick, which recovers the export name and
 * hands it to ExecuteExport. That name is looked up at click time, so an item's dataset may be set
 * after the menu was built.
 */
#include "qn/search/runtime/QNExportDataSelector.h"

#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/appframe/QNAction.h"
#include "qn/search/runtime/QNExportDialog.h"

#include <QMenu>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {
// Marks an entry made without an action with the export name it runs.
constexpr const char *ExportNameProperty = "ExportName";
} // namespace

// The reference points into the list's own storage, so fill the item in before the next Add or
// clear; growth can move the items.
TExportItem &TExportCollection::Add()
{
    m_items.append(TExportItem{});
    return m_items.last();
}

TQNExportDataSelector::TQNExportDataSelector(QObject *parent)
    : QObject(parent)
    , m_dialog(new TQNExportDialog)
{
}

TQNExportDataSelector::~TQNExportDataSelector()
{
    delete m_dialog;
}

// Returns null without an action list, which bindEntry takes as the sign to run the item directly.
// ExportName should be unique: two items with the same one share an action that keeps the last
// title, while ExecuteExport runs the first item.
QAction *TQNExportDataSelector::actionFor(QObject *actionList, const TExportItem &item, int imgIndex)
{
    if (!actionList)
        return nullptr;
    const QString name = ActionName(item.ExportName);
    auto *action = actionList->findChild<TQNAction *>(name, Qt::FindDirectChildrenOnly);
    if (!action) {
        action = new TQNAction(actionList);
        action->setObjectName(name);
    }
    action->setText(item.Title);
    action->setProperty("ImageIndex", imgIndex);
    action->setOnExecute([this, action] { ExportOptionClick(action); });
    return action;
}

void TQNExportDataSelector::bindEntry(QAction *entry, QAction *action, const TExportItem &item)
{
    entry->setText(item.Title);
    // A reused entry runs once: what an earlier call bound is dropped.
    QObject::disconnect(entry, &QAction::triggered, nullptr, nullptr);
    if (action) {
        // The entry triggers the action, whose handler reports its errors.
        entry->setProperty(ExportNameProperty, QVariant());
        connect(entry, &QAction::triggered, action, &QAction::trigger);
    } else {
        // The key can't be read back from the entry's object name: for item "A_B" the menu entry
        // is "mniExportAssociadoA_B", and the text after its first "_" is just "B".
        entry->setProperty(ExportNameProperty, item.ExportName);
        connect(entry, &QAction::triggered, this, [this, entry] {
            try {
                ExportOptionClick(entry);
            } catch (const Exception &error) {
                ApplicationErrors::show(error);
            }
        });
    }
}

void TQNExportDataSelector::CreateOptionsMenuToFormAssociated(QWidget *, QObject *actionList, QMenu *target,
                                                              int imgIndex)
{
    for (const TExportItem &item : m_items) {
        // Done before the target is checked, so a call with a null target still makes the actions.
        QAction *action = actionFor(actionList, item, imgIndex);
        if (!target)
            continue;
        const QString name = MenuItemName(item.ExportName);
        QAction *entry = target->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
        if (!entry) {
            entry = new QAction(target);
            entry->setObjectName(name);
            target->addAction(entry);
        }
        bindEntry(entry, action, item);
    }
}

void TQNExportDataSelector::CreateOptionsMenuToFormAssociated(QWidget *, QObject *actionList, QToolBar *target,
                                                              int imgIndex)
{
    for (const TExportItem &item : m_items) {
        QAction *action = actionFor(actionList, item, imgIndex);
        if (!target)
            continue;
        const QString name = ButtonName(item.ExportName);
        QAction *button = target->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
        if (!button) {
            button = new QAction(target);
            button->setObjectName(name);
            target->addAction(button);
        }
        bindEntry(button, action, item);
    }
}

void TQNExportDataSelector::ExportOptionClick(QObject *sender)
{
    QString exportName;
    const QVariant marked = sender ? sender->property(ExportNameProperty) : QVariant();
    if (marked.isValid()) {
        exportName = marked.toString();
    } else if (sender) {
        // Splitting at the first "_" lets export names hold underscores: "actExportAssociado_A_B"
        // gives "A_B".
        const QString name = sender->objectName();
        const qsizetype split = name.indexOf(u'_');
        if (split < 0)
            return;
        exportName = name.mid(split + 1);
    } else {
        return;
    }
    // Runs before the item is looked up, so the handler can still set its dataset. A direct call
    // to ExecuteExport skips it.
    if (m_onBeforeExecuteExport)
        m_onBeforeExecuteExport(this, exportName);
    ExecuteExport(exportName);
}

void TQNExportDataSelector::ExecuteExport(const QString &exportName)
{
    const TExportItem *found = nullptr;
    for (const TExportItem &item : m_items) {
        if (item.ExportName == exportName) {
            found = &item;
            break;
        }
    }
    if (!found)
        throw Exception(u"Item para exportação "_s + exportName + u" não foi encontrado."_s);
    if (!found->Dataset)
        throw Exception(u"Fonte de dados do item para exportação "_s + exportName + u" não foi definido."_s);
    // The dialog is kept between exports and so still holds the last format and file name; the
    // dataset is set for this run and cleared after it.
    m_dialog->setDataSet(found->Dataset);
    m_dialog->Execute();
    m_dialog->setDataSet(nullptr);
}
