#include "qn/appframe/QNMdiFocus.h"

#include "qn/controls/edits/QNExitCheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace QNMdiFocus {

namespace {

class FocusKeeper : public QObject
{
public:
    explicit FocusKeeper(QMdiArea &area)
        : QObject(&area)
        , m_area(area)
    {
        qApp->installEventFilter(this);
        connect(&area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) { giveBack(window); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            focusIn(*static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::WindowActivate && watched == m_area.window())
            // After the window's own focus is given back (the control Qt moved it to).
            QTimer::singleShot(0, this, [this] { giveBack(m_area.activeSubWindow()); });
        return false;
    }

private:
    QMdiSubWindow *childOf(const QWidget &widget) const
    {
        for (QMdiSubWindow *window : m_area.subWindowList())
            if (window->isAncestorOf(&widget))
                return window;
        return nullptr;
    }

    void focusIn(QWidget &widget, Qt::FocusReason reason)
    {
        QMdiSubWindow *window = childOf(widget);
        if (!window)
            return;
        if (!m_focus.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] {
                m_focus.remove(window);
                m_moved.remove(window);
            });
        if (!widget.isVisible()) {
            // Qt passing the focus along a child that hides: no move of the user's.
            m_moved.insert(window);
        } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                   && window == m_area.activeSubWindow()) {
            m_focus.insert(window, &widget);
            m_moved.remove(window);
        }
    }

    void giveBack(QMdiSubWindow *window)
    {
        if (!window || !m_moved.contains(window))
            return;
        const QPointer<QWidget> target = m_focus.value(window);
        if (!target || !QNExitCheck::CanTakeFocus(*target)) {
            m_moved.remove(window);
            return;
        }
        if (target != QApplication::focusWidget()) {
            if (auto *shown = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                shown->deselect(); // selected as Qt gave it the focus
            QNExitCheck::MoveFocusQuietly(*target, Qt::ActiveWindowFocusReason);
        }
        // Given back once the window has it (an inactive window keeps it for its activation).
        if (target == QApplication::focusWidget())
            m_moved.remove(window);
    }

    QMdiArea &m_area;
    QHash<QMdiSubWindow *, QPointer<QWidget>> m_focus; // where the user left it
    QSet<QMdiSubWindow *> m_moved; // by Qt since, along hidden controls
};

} // namespace

void Keep(QMdiArea &area)
{
    new FocusKeeper(area);
}

} // namespace QNMdiFocus
