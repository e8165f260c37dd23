/*
 * Keeps the list of a form's toolbars and links at most one child manager to this one. Activating
 * an MDI window leads through followActiveChild to mergeChild or unmergeChild, which update the
 * pointers on both sides and then call the merge handler, if one is set.
 */
#include "platform/ui/BarManager.h"

#include "platform/ui/Bar.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

BarManager::BarManager(QWidget *form)
    : QObject(form)
{
}

BarManager::~BarManager()
{
    if (m_mergedInto && m_mergedInto->m_mergedChild == this)
        m_mergedInto->unmergeChild();
}

QWidget *BarManager::form() const
{
    return qobject_cast<QWidget *>(parent());
}

ui::Bar *BarManager::addToolBar(const QString &name)
{
    auto *bar = new ui::Bar(form());
    bar->setObjectName(name);
    m_bars.append(bar);
    // Covers bars deleted elsewhere, for instance with the form. The bar is already being
    // destroyed here, so its pointer is only compared.
    connect(bar, &QObject::destroyed, this, [this, bar] { m_bars.removeOne(bar); });
    return bar;
}

void BarManager::deleteToolBar(ui::Bar *bar)
{
    if (!m_bars.removeOne(bar))
        return;
    // The bar may hold the button whose click got here: it goes once the
    // event returns.
    bar->hide();
    bar->deleteLater();
}

void BarManager::beginUpdate()
{
    if (m_updateCount++ == 0 && form())
        form()->setUpdatesEnabled(false);
}

void BarManager::endUpdate()
{
    if (--m_updateCount == 0 && form())
        form()->setUpdatesEnabled(true);
}

void BarManager::mergeChild(BarManager &child)
{
    if (m_mergedChild == &child)
        return;
    unmergeChild();
    m_mergedChild = &child;
    child.m_mergedInto = this;
    if (m_onMerge)
        m_onMerge(*this, child, true);
}

void BarManager::unmergeChild()
{
    if (!m_mergedChild)
        return;
    // Both links are cleared before the handler runs, so mergedChild() is already null when it is
    // told of the removal.
    BarManager &child = *m_mergedChild;
    m_mergedChild = nullptr;
    child.m_mergedInto = nullptr;
    if (m_onMerge)
        m_onMerge(*this, child, false);
}

void BarManager::setMdiArea(QMdiArea *area)
{
    connect(area, &QMdiArea::subWindowActivated, this, &BarManager::followActiveChild);
}

void BarManager::followActiveChild(const QMdiSubWindow *window)
{
    // No active window, a window without a widget and a form without a manager of its own all end
    // in unmergeChild.
    const QWidget *childForm = window ? window->widget() : nullptr;
    auto *child = childForm ? childForm->findChild<BarManager *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (child)
        mergeChild(*child);
    else
        unmergeChild();
}
