#pragma once

#include "platform/ui/BarManager.h"

#include <QString>

#include <functional>

using TOnBeforeMergeWithRibbonMenu = std::function<void(QObject *Sender)>;
using TOnAfterMergeWithRibbonMenu = std::function<void(QObject *Sender)>;

// The bar manager of the child forms: names the ribbon tab and context its
// bars are merged into and hears the merge (Sender: the ribbon). No
// behaviour of its own; the ribbon reads and raises these.
class TQNBarManager : public BarManager
{
    Q_OBJECT

public:
    using BarManager::BarManager;

    QString CaptionContextMenu;
    QString CaptionTabMenu;
    // Before and after the bars are merged into or removed from a ribbon.
    TOnBeforeMergeWithRibbonMenu OnBeforeMergeWithRibbonMenu;
    TOnAfterMergeWithRibbonMenu OnAfterMergeWithRibbonMenu;
};
