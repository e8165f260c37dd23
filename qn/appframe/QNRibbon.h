#pragma once

#include "platform/ui/Ribbon.h"

#include <QPointer>

class BarManager;

// The main form's ribbon. While an MDI child is active, its bars are copied
// onto a tab of their own in the ribbon's merge context (the first context),
// groups ordered by the bars' tags: others first, then 98, then 99; the
// child's own bars are hidden and link to their copies. When the child
// leaves, the tab and the copies go and the tab active before comes back.
class TQNRibbon : public Ribbon
{
    Q_OBJECT

public:
    explicit TQNRibbon(QWidget *parent = nullptr);

    // Binds the merge to the bar manager set by now, replacing its merge
    // handler. A manager set later is not bound.
    void Loaded();

    RibbonContext &mergeContext() const { return *contexts().constFirst(); }
    // The tab of the latest merge; null after its removal.
    RibbonTab *mergeTab() const { return m_mergeTab; }

private:
    void mergeBars(BarManager &manager, BarManager &child);
    void removeBars(BarManager &manager, BarManager &child);
    void copyBars(BarManager &manager, BarManager &child);
    void showMergeContext();

    QPointer<RibbonTab> m_mergeTab;
    QPointer<RibbonTab> m_tabBeforeMerge;
};
