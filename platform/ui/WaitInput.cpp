/*
 * Builds the test a wait applies to each input event to decide whether one control may still have
 * it. An event sent to a widget is settled by walking up its parents; one sent to a window first
 * needs the widget that would receive it, found from the mouse position or the focus. The test
 * remembers between calls whether the last press was the control's, so it has to see a press
 * before the release that ends it.
 */
#include "platform/ui/WaitInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace ui {

namespace {

bool inside(const QObject *object, const QWidget *control)
{
    for (; object; object = object->parent()) {
        if (object == control)
            return true;
    }
    return false;
}

// The top-level widget a window of the window system shows.
QWidget *shownBy(const QWindow *window)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return top;
    }
    return nullptr;
}

// The widget a window gives a mouse press at `position` to, as Qt does.
QWidget *pressedAt(const QWindow *window, const QPointF &position)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        return grabber;
    QWidget *top = shownBy(window);
    if (!top)
        return nullptr;
    QWidget *child = top->childAt(position.toPoint());
    return child ? child : top;
}

// The widget a window gives a key to, as Qt does.
QWidget *keyedIn(const QWindow *window)
{
    if (QWidget *grabber = QWidget::keyboardGrabber())
        return grabber;
    QWidget *top = shownBy(window);
    if (!top)
        return nullptr;
    QWidget *focus = top->focusWidget();
    return focus ? focus : top;
}

} // namespace

StillTakesInput takesInput(QWidget *control)
{
    // Whether the window gave the control the press a release ends.
    auto pressed = std::make_shared<bool>(false);
    // The flag is shared so that copies of this function agree on the press. The control is held
    // weakly: once it is deleted during the wait, the answer is no.
    return [control = QPointer<QWidget>(control), pressed](QObject *receiver, QEvent *event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            if (!control)
                return false;
            const auto *window = qobject_cast<const QWindow *>(receiver);
            if (!window)
                return inside(receiver, control);
            const auto *mouse = static_cast<const QMouseEvent *>(event);
            if (event->type() == QEvent::MouseButtonRelease) {
                const bool taken = *pressed;
                // With two buttons held, the release of the first keeps the flag for the release
                // of the second.
                if (mouse->buttons() == Qt::NoButton)
                    *pressed = false;
                return taken;
            }
            // Only the first button to go down decides. A further button, or the double click
            // event, keeps that answer wherever the pointer is now.
            if (event->type() == QEvent::MouseButtonPress && mouse->buttons() == mouse->button())
                *pressed = inside(pressedAt(window, mouse->position()), control);
            return *pressed;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const auto *key = static_cast<const QKeyEvent *>(event);
            if (!control || key->isAutoRepeat() || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false;
            const auto *window = qobject_cast<const QWindow *>(receiver);
            return inside(window ? keyedIn(window) : receiver, control);
        }
        default:
            return false;
        }
    };
}

} // namespace ui
