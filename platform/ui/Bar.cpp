/*
 * Lets a bar show the actions of other bars while both sides remember the link. merge() and
 * unmerge() change the actions, m_mergedBars and m_mergedWith together, and the destructor undoes
 * the links in both directions, as m_mergedBars holds plain pointers.
 */
#include "platform/ui/Bar.h"

namespace ui {

Bar::Bar(QWidget *parent)
    : QToolBar(parent)
{
    setMovable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

Bar::~Bar()
{
    unmergeAll();
    if (m_mergedWith)
        m_mergedWith->unmerge(*this);
}

void Bar::merge(Bar &bar)
{
    if (bar.m_mergedWith)
        bar.m_mergedWith->unmerge(bar);
    addActions(bar.actions());
    m_mergedBars.append(&bar);
    bar.m_mergedWith = this;
}

void Bar::unmerge(Bar &bar)
{
    if (bar.m_mergedWith != this)
        return;
    const QList<QAction *> items = bar.actions();
    for (QAction *item : items)
        removeAction(item);
    m_mergedBars.removeOne(&bar);
    bar.m_mergedWith = nullptr;
}

void Bar::unmergeAll()
{
    while (!m_mergedBars.isEmpty())
        unmerge(*m_mergedBars.constLast());
}

} // namespace ui
