/*
 * Moves the bars of a child's manager into the ribbon and out again, driven by the merge handler
 * that Loaded installs. mergeBars builds a tab with copies of the bars and remembers the tab that
 * was active; removeBars deletes the copies and the tab and returns to the remembered one. A
 * non-null m_mergeTab means a merge is in place, and removal depends on it.
 */
#include "qn/appframe/QNRibbon.h"

#include "platform/ui/Bar.h"
#include "platform/ui/ScopedUpdate.h"
#include "qn/appframe/QNBarManager.h"

#include <algorithm>

namespace {

// Place of a child bar on the merge tab: tag 98 after the others, 99 last.
int mergeRank(const ui::Bar *bar)
{
    // Tags 99, 5, 98, 0 sort to 5, 0, 98, 99: the sort is stable, so bars of equal rank keep the
    // child's order.
    switch (bar->tag()) {
    case 98:
        return 1;
    case 99:
        return 2;
    default:
        return 0;
    }
}

void raiseMergeEvent(BarManager &child, void (TQNBarManager::*event)(QObject *), QObject *ribbon)
{
    // A child with a plain BarManager has no such signals and is merged silently.
    if (auto *qnChild = qobject_cast<TQNBarManager *>(&child))
        emit(qnChild->*event)(ribbon);
}

} // namespace

TQNRibbon::TQNRibbon(QWidget *parent)
    : Ribbon(parent)
{
    // mergeContext() takes the first context without a check, so one must exist from construction
    // on. Its caption comes with a merge.
    addContext(QString(), QColor(0, 128, 192));
}

void TQNRibbon::Loaded()
{
    BarManager *manager = barManager();
    if (!manager)
        return;
    // The manager keeps this handler and may outlive the ribbon; the guarded pointer turns a late
    // call into nothing.
    manager->setOnMerge([ribbon = QPointer(this)](BarManager &main, BarManager &child, bool addItems) {
        if (!ribbon)
            return;
        if (addItems)
            ribbon->mergeBars(main, child);
        else
            ribbon->removeBars(main, child);
    });
}

void TQNRibbon::mergeBars(BarManager &manager, BarManager &child)
{
    raiseMergeEvent(child, &TQNBarManager::beforeMergeWithRibbonMenu, this);
    {
        const ScopedUpdate ribbonUpdate(*this);
        const ScopedUpdate managerUpdate(manager);
        // Read before the merge tab is added and activated, or the way back would be lost.
        m_tabBeforeMerge = activeTab();
        m_mergeTab = addTab();
        copyBars(manager, child);
        if (const auto *qnChild = qobject_cast<const TQNBarManager *>(&child)) {
            mergeContext().setCaption(qnChild->captionContextMenu());
            m_mergeTab->setCaption(qnChild->captionTabMenu());
        }
        setActiveTab(m_mergeTab);
        m_mergeTab->setContext(&mergeContext());
        // Runs after setContext, because a context without tabs is not shown.
        showMergeContext();
    }
    raiseMergeEvent(child, &TQNBarManager::afterMergeWithRibbonMenu, this);
}

// One group per child bar, holding a hidden copy of the bar made by the
// main manager and named "CopyOf" + the bar's name.
void TQNRibbon::copyBars(BarManager &manager, BarManager &child)
{
    const ScopedUpdate childUpdate(child);
    QList<ui::Bar *> bars = child.bars();
    std::stable_sort(bars.begin(), bars.end(),
                     [](const ui::Bar *left, const ui::Bar *right) { return mergeRank(left) < mergeRank(right); });
    for (ui::Bar *bar : std::as_const(bars)) {
        bar->hide();
        RibbonGroup *group = m_mergeTab->addGroup(bar->windowTitle());
        ui::Bar *copy = manager.addToolBar(QStringLiteral("CopyOf") + bar->objectName());
        group->setToolBar(copy);
        copy->hide();
        copy->merge(*bar);
    }
}

void TQNRibbon::showMergeContext()
{
    RibbonContext &context = mergeContext();
    const QList<RibbonTab *> tabs = context.tabs();
    if (tabs.isEmpty() || context.isVisible())
        return;
    context.setVisible(true);
    setActiveTab(tabs.constFirst());
}

void TQNRibbon::removeBars(BarManager &manager, BarManager &child)
{
    // A removal without a merge, or a second one, ends here and raises no events.
    if (!m_mergeTab)
        return;
    raiseMergeEvent(child, &TQNBarManager::beforeMergeWithRibbonMenu, this);
    {
        const ScopedUpdate ribbonUpdate(*this);
        const ScopedUpdate managerUpdate(manager);
        // The loop walks its own list, so deleting bars from the manager does not disturb it.
        // Holding merged bars is what marks a copy; the manager's other bars stay. Each copy is
        // unmerged before it is deleted, which releases the child's bar first.
        const QList<ui::Bar *> bars = manager.bars();
        for (auto bar = bars.crbegin(); bar != bars.crend(); ++bar) {
            if (!(*bar)->mergedBars().isEmpty()) {
                (*bar)->unmergeAll();
                manager.deleteToolBar(*bar);
            }
        }
        mergeContext().setVisible(false);
        // The tab leaves its context before it is removed, and the member is cleared so that
        // mergeTab() answers null and the next removal does nothing.
        m_mergeTab->setContext(nullptr);
        m_mergeTab->setTabVisible(false);
        removeTab(m_mergeTab);
        m_mergeTab = nullptr;
        setActiveTab(m_tabBeforeMerge);
    }
    raiseMergeEvent(child, &TQNBarManager::afterMergeWithRibbonMenu, this);
}
