/*
 * Measures a window as it is currently laid out and reports the misfits as text. problems() is the
 * entry: it checks the window, then walks its visible descendants, leaving out those scrolled()
 * excuses and passing tables to headerCut(). The window must already be shown at the size to be
 * tested, since hidden widgets are skipped.
 */
#pragma once

#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QMdiArea>
#include <QStringList>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

// What does not fit a window at its size, one line each ("where: what"):
// a shown widget that reaches past the widget that holds it (a scroll
// area's contents aside: they scroll), a toolbar whose buttons overflow into
// its » menu, a grid caption wider than its column, and the window itself
// larger than `screen`.
namespace FitChecks {

// The path of object names from the window down, such as FClienteTeste.grdEndereco. Unnamed
// widgets and Qt's internal qt_ ones are left out; if no name remains, the class name stands in.
inline QString nameOf(const QWidget &widget)
{
    QStringList names;
    for (const QWidget *w = &widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            names.prepend(w->objectName());
    return names.isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : names.join(u'.');
}

// A widget whose place its holder scrolls or clips on purpose.
inline bool scrolled(const QWidget &widget)
{
    for (const QWidget *w = widget.parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget()))
            if (area->viewport() == w && !qobject_cast<const QMdiArea *>(area))
                return true;
    return false;
}

// The header must have a parent widget, whose name goes into each message.
inline QStringList headerCut(const QHeaderView &header)
{
    QStringList problems;
    const QAbstractItemModel *model = header.model();
    if (!model || !header.isVisible())
        return problems;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section) || header.sectionSize(section) <= 0)
            continue;
        const QString caption = model->headerData(section, header.orientation(), Qt::DisplayRole).toString();
        int widest = 0;
        // A caption may span several lines, so its widest line decides.
        for (const QString &line : caption.split(u'\n'))
            widest = qMax(widest, header.fontMetrics().horizontalAdvance(line));
        // The margin counts on both sides, with one pixel of tolerance: a 50 px line with a margin
        // of 4 needs 58, so a column of 57 passes and one of 56 is reported.
        if (widest + 2 * margin > header.sectionSize(section) + 1)
            problems << u"%1: caption \"%2\" cut (%3 of %4 px)"_qs.arg(nameOf(*header.parentWidget()), caption)
                            .arg(header.sectionSize(section))
                            .arg(widest + 2 * margin);
    }
    return problems;
}

inline QStringList problems(QWidget &window, const QSize &screen = { 1366, 768 })
{
    QStringList found;
    if (window.width() > screen.width() || window.height() > screen.height())
        found << u"%1: %2x%3, larger than the screen"_qs.arg(nameOf(window)).arg(window.width()).arg(window.height());
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // Pages of a tab widget that are not current count as hidden, so each needs its own call
        // while it is showing. Child windows are placed on the screen, not inside their parent.
        if (!widget->isVisible() || widget->isWindow())
            continue;
        QWidget *holder = widget->parentWidget();
        // geometry() is in the holder's coordinates. One pixel over is allowed on each side: in a
        // holder 100 wide, a widget at x 0 may be 101 wide, but not 102.
        if (holder && !scrolled(*widget) && !holder->rect().adjusted(-1, -1, 1, 1).contains(widget->geometry())) {
            found << u"%1: outside %2 (%3,%4 %5x%6 in %7x%8)"_qs.arg(nameOf(*widget), nameOf(*holder))
                         .arg(widget->x())
                         .arg(widget->y())
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(holder->width())
                         .arg(holder->height());
        }
        if (auto *bar = qobject_cast<QToolBar *>(widget)) {
            // The toolbar's own extension button, found by Qt's internal name; it shows only when
            // some actions do not fit.
            for (auto *more : bar->findChildren<QToolButton *>(u"qt_toolbar_ext_button"_qs, Qt::FindDirectChildrenOnly))
                if (more->isVisible())
                    found << u"%1: buttons hidden behind »"_qs.arg(nameOf(*bar));
        }
        if (auto *table = qobject_cast<QTableView *>(widget))
            found << headerCut(*table->horizontalHeader());
    }
    return found;
}

} // namespace FitChecks
