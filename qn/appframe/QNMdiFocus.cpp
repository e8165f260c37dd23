#include "qn/appframe/QNMdiFocus.h"

#include "qn/controls/edits/QNExitCheck.h"

#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace QNMdiFocus {

namespace {

class FocusKeeper : public QObject
{
public:
    explicit FocusKeeper(QMdiArea &area)
        : QObject(&area)
        , m_area(area)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { note(now); });
        connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) { giveBack(window); });
    }

private:
    // A move the user sees: inside the active child, onto a shown control.
    void note(QWidget *now)
    {
        QMdiSubWindow *window = m_area.activeSubWindow();
        if (!now || !window || !now->isVisible() || !window->isAncestorOf(now))
            return;
        if (!m_focus.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] { m_focus.remove(window); });
        m_focus.insert(window, now);
    }

    void giveBack(QMdiSubWindow *window)
    {
        const QPointer<QWidget> target = window ? m_focus.value(window) : nullptr;
        if (!target || target == QApplication::focusWidget() || !QNExitCheck::CanTakeFocus(*target))
            return;
        QNExitCheck::MoveFocusQuietly(*target, Qt::ActiveWindowFocusReason);
    }

    QMdiArea &m_area;
    QHash<QMdiSubWindow *, QPointer<QWidget>> m_focus;
};

} // namespace

void Keep(QMdiArea &area)
{
    new FocusKeeper(area);
}

} // namespace QNMdiFocus
