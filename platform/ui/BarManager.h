#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace ui {
class Bar;
}
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The bars of a form. The main form's manager also merges the bars of the
// active MDI child: it tracks one merged child manager and raises its merge
// handler when a child is merged (addItems true) or removed (false); the
// handler does the work (a ribbon copies the child's bars onto a tab).
class BarManager : public QObject
{
    Q_OBJECT

public:
    using MergeHandler = std::function<void(BarManager &manager, BarManager &child, bool addItems)>;

    explicit BarManager(QWidget *form);
    // A merged child manager is removed from its main manager first; the
    // handler then sees it as a plain BarManager.
    ~BarManager() override;

    QWidget *form() const;

    // The bars in the order they were added.
    const QList<ui::Bar *> &bars() const { return m_bars; }
    // A new bar on the form, added at the end of bars(); the caller places it.
    ui::Bar *addToolBar(const QString &name = {});
    // Takes one of this manager's bars out of bars() and hides it; it is
    // deleted once control returns to the event loop, so a click on one of
    // its buttons may remove it.
    void deleteToolBar(ui::Bar *bar);

    // Nested; the form is not repainted until the outermost end.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateCount > 0; }

    const MergeHandler &onMerge() const { return m_onMerge; }
    void setOnMerge(MergeHandler handler) { m_onMerge = std::move(handler); }

    BarManager *mergedChild() const { return m_mergedChild; }
    // Removes the child merged before (if another) and merges `child`.
    void mergeChild(BarManager &child);
    // Removes the merged child; nothing when there is none.
    void unmergeChild();

    // Merges the bar manager of the area's active child form (a direct child
    // of the form) and removes it when the child stops being active, closes
    // or is destroyed. Call once.
    void setMdiArea(QMdiArea *area);

private:
    void followActiveChild(const QMdiSubWindow *window);

    QList<ui::Bar *> m_bars;
    int m_updateCount = 0;
    MergeHandler m_onMerge;
    QPointer<BarManager> m_mergedChild;
    QPointer<BarManager> m_mergedInto;
};
