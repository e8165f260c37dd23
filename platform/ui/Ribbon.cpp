/*
 * Builds a ribbon on a QTabWidget whose pages are rows of framed groups, each with room for a bar
 * above a caption. The tab widget is the only list of tabs, so a context finds its own by
 * searching it. Setters on tabs and contexts store the value first and then call back into the
 * ribbon, where updateTab works out a tab's text, visibility and colour afresh from the stored
 * state.
 */
#include "platform/ui/Ribbon.h"

#include "platform/ui/Bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// --- RibbonContext

RibbonContext::RibbonContext(Ribbon &ribbon)
    : QObject(&ribbon)
    , m_ribbon(ribbon)
{
}

void RibbonContext::setCaption(const QString &caption)
{
    m_caption = caption;
    m_ribbon.updateContext(*this);
}

void RibbonContext::setColor(const QColor &color)
{
    m_color = color;
    m_ribbon.updateContext(*this);
}

// The tabs' own flags are left alone, so a tab hidden by setTabVisible(false) stays hidden when
// its context is shown again.
void RibbonContext::setVisible(bool visible)
{
    m_visible = visible;
    m_ribbon.updateContext(*this);
}

QList<RibbonTab *> RibbonContext::tabs() const
{
    QList<RibbonTab *> result;
    const QList<RibbonTab *> all = m_ribbon.tabs();
    for (RibbonTab *tab : all) {
        if (tab->context() == this)
            result.append(tab);
    }
    return result;
}

// --- RibbonGroup

RibbonGroup::RibbonGroup(const QString &caption, QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
    , m_caption(new QLabel(caption, this))
{
    setFrameShape(QFrame::StyledPanel);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_caption->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_caption);
}

QString RibbonGroup::caption() const
{
    return m_caption->text();
}

void RibbonGroup::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

void RibbonGroup::setToolBar(ui::Bar *bar)
{
    if (m_toolBar)
        m_toolBar->removeEventFilter(this);
    m_toolBar = bar;
    if (!bar)
        return;
    m_layout->insertWidget(0, bar);
    bar->installEventFilter(this);
    // A bar not hidden on purpose is shown by the layout later.
    setVisible(!(bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide)));
}

// The group follows its bar. The ToParent events come from showing or hiding the bar itself, even
// inside a hidden page, whereas plain Show and Hide events also come when the user changes tabs
// and would hide the group with its page.
bool RibbonGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolBar) {
        if (event->type() == QEvent::ShowToParent)
            show();
        else if (event->type() == QEvent::HideToParent)
            hide();
    }
    return QFrame::eventFilter(watched, event);
}

// --- RibbonTab

RibbonTab::RibbonTab(Ribbon &ribbon, const QString &caption)
    : m_ribbon(ribbon)
    , m_layout(new QHBoxLayout(this))
    , m_caption(caption)
{
    m_layout->setContentsMargins(2, 2, 2, 2);
    // This stretch must stay the last item: it keeps the groups to the left, and addGroup counts
    // on it.
    m_layout->addStretch();
}

void RibbonTab::setCaption(const QString &caption)
{
    m_caption = caption;
    m_ribbon.updateTab(*this);
}

void RibbonTab::setTabVisible(bool visible)
{
    // Kept apart from the page widget's own visibility, which QTabWidget changes as tabs are
    // selected.
    m_tabVisible = visible;
    m_ribbon.updateTab(*this);
}

void RibbonTab::setContext(RibbonContext *context)
{
    m_context = context;
    m_ribbon.updateTab(*this);
}

QList<RibbonGroup *> RibbonTab::groups() const
{
    QList<RibbonGroup *> result;
    for (int i = 0; i < m_layout->count(); ++i) {
        // The stretch has no widget, so the cast gives null and skips it.
        if (auto *group = qobject_cast<RibbonGroup *>(m_layout->itemAt(i)->widget()))
            result.append(group);
    }
    return result;
}

RibbonGroup *RibbonTab::addGroup(const QString &caption)
{
    auto *group = new RibbonGroup(caption, this);
    // With two groups the count is 3, so the new one goes in at index 2 and the stretch moves to
    // 3.
    m_layout->insertWidget(m_layout->count() - 1, group); // before the stretch
    return group;
}

// --- Ribbon

Ribbon::Ribbon(QWidget *parent)
    : QWidget(parent)
    , m_tabWidget(new QTabWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabWidget);
}

QList<RibbonTab *> Ribbon::tabs() const
{
    QList<RibbonTab *> result;
    for (int i = 0; i < m_tabWidget->count(); ++i)
        result.append(static_cast<RibbonTab *>(m_tabWidget->widget(i)));
    return result;
}

RibbonTab *Ribbon::addTab(const QString &caption)
{
    auto *tab = new RibbonTab(*this, caption);
    m_tabWidget->addTab(tab, caption);
    return tab;
}

void Ribbon::removeTab(RibbonTab *tab)
{
    // A null tab or one not in this ribbon gives -1 and is ignored.
    const int index = tab ? m_tabWidget->indexOf(tab) : -1;
    if (index < 0)
        return;
    m_tabWidget->removeTab(index);
    tab->hide();
    // QTabWidget's removeTab does not delete the page. Deletion waits for the event loop, so code
    // of the tab still running can finish.
    tab->deleteLater();
}

RibbonTab *Ribbon::activeTab() const
{
    return static_cast<RibbonTab *>(m_tabWidget->currentWidget());
}

void Ribbon::setActiveTab(RibbonTab *tab)
{
    if (tab)
        m_tabWidget->setCurrentWidget(tab);
}

RibbonContext *Ribbon::addContext(const QString &caption, const QColor &color)
{
    auto *context = new RibbonContext(*this);
    m_contexts.append(context);
    // Set directly rather than through the setters, which would each run an update.
    context->m_caption = caption;
    context->m_color = color;
    updateContext(*context);
    return context;
}

void Ribbon::beginUpdate()
{
    // Calls nest: two begins and two ends count 1, 2, 1, 0, and painting resumes only at the last
    // end. Each beginUpdate needs its endUpdate.
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void Ribbon::endUpdate()
{
    if (--m_updateCount == 0)
        setUpdatesEnabled(true);
}

void Ribbon::updateTab(RibbonTab &tab)
{
    const int index = m_tabWidget->indexOf(&tab);
    const RibbonContext *context = tab.context();
    m_tabWidget->setTabText(index, tab.caption());
    // A tab shows only if both its own flag and its context, if any, allow it.
    m_tabWidget->setTabVisible(index, tab.isTabVisible() && (!context || context->isVisible()));
    // An invalid colour gives the tab bar's default text colour back.
    m_tabWidget->tabBar()->setTabTextColor(index, context ? context->color() : QColor());
}

void Ribbon::updateContext(RibbonContext &context)
{
    const QList<RibbonTab *> tabs = context.tabs();
    for (RibbonTab *tab : tabs)
        updateTab(*tab);
}
