#pragma once

#include "platform/ui/Bar.h"
#include "platform/ui/BarManager.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QTabWidget;
class QVBoxLayout;
class Ribbon;
class RibbonTab;

// A context of a ribbon: a set of tabs shown only while the context is
// visible, their captions in its colour. Its caption names the context; the
// ribbon draws no caption band (that belongs in a window title bar, which the
// window manager draws here).
class RibbonContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)

public:
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    const QColor &color() const { return m_color; }
    void setColor(const QColor &color);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // The tabs placed in this context, in tab order.
    QList<RibbonTab *> tabs() const;

private:
    friend class Ribbon;
    explicit RibbonContext(Ribbon &ribbon);

    Ribbon &m_ribbon;
    QString m_caption;
    QColor m_color;
    bool m_visible = false;
};

// A group of a ribbon tab: a toolbar over a caption. The group is shown
// while its toolbar is.
class RibbonGroup : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(ui::Bar *ToolBar READ toolBar WRITE setToolBar)

public:
    QString caption() const;
    void setCaption(const QString &caption);
    ui::Bar *toolBar() const { return m_toolBar; }
    // Places the bar in the group; the bar stays its manager's.
    void setToolBar(ui::Bar *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class RibbonTab;
    RibbonGroup(const QString &caption, QWidget *parent);

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_caption = nullptr;
    QPointer<ui::Bar> m_toolBar;
};

// A tab of a ribbon: its page holds the groups side by side. Deleting the
// tab removes it from the ribbon.
class RibbonTab : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Visible READ isTabVisible WRITE setTabVisible)
    Q_PROPERTY(RibbonContext *Context READ context WRITE setContext)

public:
    const QString &caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Shown only while visible and, when it has a context, while that is.
    bool isTabVisible() const { return m_tabVisible; }
    void setTabVisible(bool visible);
    RibbonContext *context() const { return m_context; }
    void setContext(RibbonContext *context);

    QList<RibbonGroup *> groups() const;
    RibbonGroup *addGroup(const QString &caption = {});

private:
    friend class Ribbon;
    RibbonTab(Ribbon &ribbon, const QString &caption);

    Ribbon &m_ribbon;
    QHBoxLayout *m_layout = nullptr;
    QString m_caption;
    bool m_tabVisible = true;
    RibbonContext *m_context = nullptr;
};

// A ribbon: tabs of groups of actions, contexts over some of the tabs, and
// the bar manager whose bars the groups show (not owned).
class Ribbon : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(BarManager *BarManager READ barManager WRITE setBarManager)
    Q_PROPERTY(RibbonTab *ActiveTab READ activeTab WRITE setActiveTab)

public:
    explicit Ribbon(QWidget *parent = nullptr);

    BarManager *barManager() const { return m_barManager; }
    void setBarManager(BarManager *manager) { m_barManager = manager; }

    QList<RibbonTab *> tabs() const;
    // A new tab at the end.
    RibbonTab *addTab(const QString &caption = {});
    // Takes the tab out of the ribbon now and deletes it once control
    // returns to the event loop: a click on one of its buttons may remove
    // it. Deleting a tab outright removes it too.
    void removeTab(RibbonTab *tab);
    RibbonTab *activeTab() const;
    void setActiveTab(RibbonTab *tab); // nothing for a null tab

    const QList<RibbonContext *> &contexts() const { return m_contexts; }
    RibbonContext *addContext(const QString &caption, const QColor &color);

    // Nested; the ribbon is not repainted until the outermost end.
    void beginUpdate();
    void endUpdate();

private:
    friend class RibbonTab;
    friend class RibbonContext;
    void updateTab(RibbonTab &tab);
    void updateContext(RibbonContext &context);

    QTabWidget *m_tabWidget = nullptr;
    QPointer<BarManager> m_barManager;
    QList<RibbonContext *> m_contexts;
    int m_updateCount = 0;
};
