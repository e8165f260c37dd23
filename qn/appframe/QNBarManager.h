#pragma once

#include "platform/ui/BarManager.h"

#include <QString>

// The bar manager of the child forms: names the ribbon tab and context its
// bars are merged into and tells when the merge happens (the argument: the
// ribbon). No behaviour of its own; the ribbon reads and raises these.
class TQNBarManager : public BarManager
{
    Q_OBJECT
    Q_PROPERTY(QString CaptionContextMenu READ captionContextMenu WRITE setCaptionContextMenu)
    Q_PROPERTY(QString CaptionTabMenu READ captionTabMenu WRITE setCaptionTabMenu)

public:
    using BarManager::BarManager;

    const QString &captionContextMenu() const { return m_captionContextMenu; }
    void setCaptionContextMenu(const QString &caption) { m_captionContextMenu = caption; }
    const QString &captionTabMenu() const { return m_captionTabMenu; }
    void setCaptionTabMenu(const QString &caption) { m_captionTabMenu = caption; }

signals:
    // Before and after the bars are merged into or removed from a ribbon.
    void beforeMergeWithRibbonMenu(QObject *ribbon);
    void afterMergeWithRibbonMenu(QObject *ribbon);

private:
    QString m_captionContextMenu;
    QString m_captionTabMenu;
};
