/*
 * Checks that bars, a bar manager and a ribbon keep their links right while items are merged, MDI
 * children change and widgets are deleted. A bar's items show in one other bar at a time, a
 * manager merges the manager inside the active MDI child, and ribbon tabs and groups take their
 * visibility from a context or a tool bar. The tests act on one side of a link and read the other.
 * Deferred deletion is run by hand, by sending the posted delete events, so the state before and
 * after it can both be checked.
 */
#include "platform/ui/Bar.h"
#include "platform/ui/BarManager.h"
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "support/PropertyCheck.h"

namespace {

// A child form with a bar manager and one bar holding one action.
QWidget *makeChildForm(const QString &name)
{
    // The form has no parent, so the caller must hand it to an owner; addSubWindow does that. The
    // manager and the action are children of the form and go with it. The object name is what the
    // merge log prints, as in "+A".
    auto *form = new QWidget;
    form->setObjectName(name);
    auto *manager = new BarManager(form);
    ui::Bar *bar = manager->addToolBar(QStringLiteral("toolBar"));
    bar->addAction(new QAction(name, form));
    return form;
}

// Adds nothing but a type of its own, so that a dynamic_cast can tell whether the derived part of
// a manager still exists.
class DerivedManager : public BarManager
{
public:
    using BarManager::BarManager;
};

} // namespace

class tst_Ribbon : public QObject
{
    Q_OBJECT

private slots:
    void barMergeShowsTheItemsAndLinksBack();
    void barLinksSurviveEitherSideBeingDeleted();
    void managerFollowsTheActiveMdiChild();
    void destroyedChildIsRemovedAsPlainManager();
    void contextTabsShowOnlyWhileTheContextIsVisible();
    void groupFollowsItsToolBar();
    void deletedTabLeavesTheRibbon();
    void delphiNamedProperties();
};

void tst_Ribbon::barMergeShowsTheItemsAndLinksBack()
{
    // Declared before the bars, which are its children on the stack: locals are destroyed in
    // reverse order, so the bars detach before the form deletes the children it still has.
    QWidget form;
    ui::Bar copy(&form);
    QAction own(QStringLiteral("own"));
    copy.addAction(&own);
    ui::Bar child(&form);
    QAction add(QStringLiteral("add"));
    QAction save(QStringLiteral("save"));
    child.addActions({ &add, &save });

    copy.merge(child);
    // The bar's own action stays in front and the merged ones follow in the child's order. They
    // are the same QAction objects, not copies.
    QCOMPARE(copy.actions(), (QList<QAction *>{ &own, &add, &save }));
    QCOMPARE(child.mergedWith(), &copy);
    QCOMPARE(copy.mergedBars(), QList<ui::Bar *>{ &child });

    // Merging elsewhere takes the bar from its first copy.
    ui::Bar other(&form);
    other.merge(child);
    QCOMPARE(copy.actions(), QList<QAction *>{ &own });
    QVERIFY(copy.mergedBars().isEmpty());
    QCOMPARE(child.mergedWith(), &other);

    // Unmerging empties the target, which has no actions of its own, and clears the back link. The
    // child still has its two actions, since a merge shows them elsewhere without taking them
    // away.
    other.unmergeAll();
    QVERIFY(other.actions().isEmpty());
    QCOMPARE(child.mergedWith(), nullptr);
    QCOMPARE(child.actions().size(), 2);
}

void tst_Ribbon::barLinksSurviveEitherSideBeingDeleted()
{
    QWidget form;
    // Both bars are on the heap so that either can be deleted first; the form deletes the one that
    // is left.
    auto *copy = new ui::Bar(&form);
    auto *child = new ui::Bar(&form);
    child->addAction(QStringLiteral("add"));
    copy->merge(*child);
    delete child;
    QVERIFY(copy->mergedBars().isEmpty());
    QVERIFY(copy->actions().isEmpty());

    // The opposite order: the target goes first, and the surviving child must not keep a pointer
    // to it.
    child = new ui::Bar(&form);
    copy->merge(*child);
    delete copy;
    QCOMPARE(child->mergedWith(), nullptr);
}

void tst_Ribbon::managerFollowsTheActiveMdiChild()
{
    QWidget mainForm;
    BarManager manager(&mainForm);
    QStringList events;
    // Logs "+" and the child form's name when items are added and "-" when they are removed, so
    // that one list proves both the calls and their order.
    manager.setOnMerge([&events](BarManager &, BarManager &child, bool addItems) {
        events << (addItems ? QStringLiteral("+") : QStringLiteral("-")) + child.form()->objectName();
    });
    QMdiArea area(&mainForm);
    manager.setMdiArea(&area);
    QMdiSubWindow *a = area.addSubWindow(makeChildForm(QStringLiteral("A")));
    QMdiSubWindow *b = area.addSubWindow(makeChildForm(QStringLiteral("B")));
    // This child has no BarManager, so activating it must unmerge the previous child and merge
    // nothing.
    QMdiSubWindow *plain = area.addSubWindow(new QWidget);
    a->setAttribute(Qt::WA_DeleteOnClose);
    mainForm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainForm));

    // Drops whatever adding and showing the windows logged. The expected list then opens with "+A"
    // and no removal before it, so no child may be merged at this point.
    events.clear();
    area.setActiveSubWindow(a);
    // Activating the same child again must not merge it twice. The three calls therefore give
    // three events, with A removed before B is added.
    area.setActiveSubWindow(a);
    area.setActiveSubWindow(b);
    QCOMPARE(events, (QStringList{ "+A", "-A", "+B" }));
    QCOMPARE(manager.mergedChild(), b->widget()->findChild<BarManager *>());

    events.clear();
    area.setActiveSubWindow(plain);
    QCOMPARE(events, QStringList{ "-B" });
    QCOMPARE(manager.mergedChild(), nullptr);

    area.setActiveSubWindow(a);
    events.clear();
    a->close();
    // Only the first event is fixed, because the area may activate another child once A closes and
    // log its merge too. For the same reason the merged child is only required not to be A's.
    // Reading a->widget() still works here: closing deletes the window later, through the event
    // loop.
    QVERIFY(!events.isEmpty());
    QCOMPARE(events.first(), QStringLiteral("-A"));
    QVERIFY(manager.mergedChild() != a->widget()->findChild<BarManager *>());
}

void tst_Ribbon::destroyedChildIsRemovedAsPlainManager()
{
    QWidget mainForm;
    BarManager manager(&mainForm);
    auto *childForm = new QWidget;
    auto *child = new DerivedManager(childForm);
    int removals = 0;
    // Starts as true, so the final check passes only if a removal was reported and the cast in it
    // failed.
    bool sawDerived = true;
    manager.setOnMerge([&](BarManager &, BarManager &merged, bool addItems) {
        if (!addItems) {
            ++removals;
            // When the removal is reported, the derived destructor has already run and the object
            // is a plain BarManager, so the cast gives null. A merge callback must not rely on a
            // subclass of the child when addItems is false.
            sawDerived = dynamic_cast<DerivedManager *>(&merged) != nullptr;
        }
    });
    // Merged directly, without an MDI area, so the deletion of the form is the only thing that can
    // cause the removal.
    manager.mergeChild(*child);
    delete childForm;
    QCOMPARE(removals, 1);
    QVERIFY(!sawDerived);
    QCOMPARE(manager.mergedChild(), nullptr);
}

void tst_Ribbon::contextTabsShowOnlyWhileTheContextIsVisible()
{
    Ribbon ribbon;
    // The ribbon's inner tab widget shows what the user would see. Tabs are numbered in the order
    // they were added: "Comercial" is 0 and "Editar" is 1.
    const auto *tabWidget = ribbon.findChild<QTabWidget *>();
    RibbonTab *home = ribbon.addTab(QStringLiteral("Comercial"));
    RibbonContext *context = ribbon.addContext(QStringLiteral("Pedido"), QColor(0, 128, 192));
    RibbonTab *tab = ribbon.addTab(QStringLiteral("Editar"));
    tab->setContext(context);
    QCOMPARE(context->tabs(), QList<RibbonTab *>{ tab });
    // The context has not been made visible yet, so the tab disappears as soon as it joins.
    QVERIFY(!tabWidget->isTabVisible(1));

    context->setVisible(true);
    QVERIFY(tabWidget->isTabVisible(1));
    QCOMPARE(tabWidget->tabBar()->tabTextColor(1), QColor(0, 128, 192));
    // The caption names the context but is drawn nowhere: no band over the tabs.
    QCOMPARE(context->caption(), QStringLiteral("Pedido"));
    const auto labels = ribbon.findChildren<QLabel *>();
    QVERIFY(std::none_of(labels.begin(), labels.end(),
                         [](const QLabel *label) { return label->text() == QLatin1String("Pedido"); }));
    QCOMPARE(tabWidget->cornerWidget(Qt::TopRightCorner), nullptr);

    // The tab's own flag counts as well: it hides the tab even while its context is visible.
    tab->setTabVisible(false);
    QVERIFY(!tabWidget->isTabVisible(1));
    tab->setTabVisible(true);
    // Once the tab has left the context, hiding the context no longer touches it.
    tab->setContext(nullptr);
    context->setVisible(false);
    QVERIFY(tabWidget->isTabVisible(1));
    QVERIFY(context->tabs().isEmpty());

    ribbon.setActiveTab(tab);
    QCOMPARE(ribbon.activeTab(), tab);
    ribbon.setActiveTab(home);
    QCOMPARE(ribbon.activeTab(), home);
}

void tst_Ribbon::groupFollowsItsToolBar()
{
    Ribbon ribbon;
    QWidget mainForm;
    BarManager manager(&mainForm);
    RibbonTab *tab = ribbon.addTab();
    RibbonGroup *first = tab->addGroup(QStringLiteral("Ações de Edição"));
    RibbonGroup *second = tab->addGroup(QStringLiteral("Fechar"));
    QCOMPARE(tab->groups(), (QList<RibbonGroup *>{ first, second }));
    QCOMPARE(second->caption(), QStringLiteral("Fechar"));

    ui::Bar *bar = manager.addToolBar(QStringLiteral("copy"));
    first->setToolBar(bar);
    QCOMPARE(bar->parentWidget(), first);
    // The ribbon is never shown, so isVisible() would be false throughout. isVisibleTo() tells
    // whether the group would appear if the ribbon did.
    QVERIFY(first->isVisibleTo(&ribbon));
    bar->hide();
    QVERIFY(!first->isVisibleTo(&ribbon));
    bar->show();
    QVERIFY(first->isVisibleTo(&ribbon));

    // Hidden before it is assigned: the group must take over the bar's present state, not just
    // react to later changes.
    ui::Bar *hidden = manager.addToolBar(QStringLiteral("hidden"));
    hidden->hide();
    second->setToolBar(hidden);
    QVERIFY(!second->isVisibleTo(&ribbon));

    // Out of the manager and hidden at once; deleted once the event loop runs.
    const QPointer<ui::Bar> deleted(bar);
    manager.deleteToolBar(bar);
    QCOMPARE(manager.bars(), QList<ui::Bar *>{ hidden });
    QVERIFY(deleted && deleted->isHidden());
    // Runs the pending deferred deletes for all objects without entering an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!deleted);
    // The group forgets the deleted bar instead of keeping a dangling pointer.
    QCOMPARE(first->toolBar(), nullptr);
}

void tst_Ribbon::deletedTabLeavesTheRibbon()
{
    Ribbon ribbon;
    RibbonTab *first = ribbon.addTab(QStringLiteral("Comercial"));
    RibbonTab *second = ribbon.addTab(QStringLiteral("Consultas"));
    // Deleting a tab outright, without removeTab, must also take it off the ribbon's list.
    delete first;
    QCOMPARE(ribbon.tabs(), QList<RibbonTab *>{ second });
    QCOMPARE(second->caption(), QStringLiteral("Consultas"));

    // Removed at once, deleted once the event loop runs.
    const QPointer<RibbonTab> removed(second);
    ribbon.removeTab(second);
    QVERIFY(ribbon.tabs().isEmpty());
    QVERIFY(removed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!removed);
}

// The Delphi-named properties reach the accessors they name, the object-typed
// ones included.
void tst_Ribbon::delphiNamedProperties()
{
    QWidget form;
    BarManager manager(&form);
    Ribbon ribbon;
    RibbonContext *context = ribbon.addContext(QStringLiteral("Relatórios"), Qt::blue);
    RibbonTab *first = ribbon.addTab(QStringLiteral("Início"));
    RibbonTab *second = ribbon.addTab(QStringLiteral("Pedidos"));
    RibbonGroup *group = second->addGroup(QStringLiteral("Editar"));
    ui::Bar *bar = manager.addToolBar(QStringLiteral("toolBar"));

    // The first tab added becomes the active one, so writing the second is a real change.
    QCOMPARE(ribbon.activeTab(), first);
    // The property is written by name and the lambda reads the result through the C++ getter.
    // Object pointers are wrapped with fromValue so that the variant carries their exact type.
    PropertyCheck::readWrite(ribbon, "ActiveTab", QVariant::fromValue(second),
                             [&] { return QVariant::fromValue(ribbon.activeTab()); });
    PropertyCheck::readWrite(*context, "Caption", QStringLiteral("Consultas"), [&] { return context->caption(); });
    PropertyCheck::readWrite(*context, "Color", QColor(Qt::red), [&] { return context->color(); });
    // The opposite of the current value, so a write that did nothing would be noticed whatever the
    // default is.
    PropertyCheck::readWrite(*context, "Visible", !context->isVisible(), [&] { return context->isVisible(); });
    PropertyCheck::readWrite(*second, "Caption", QStringLiteral("Vendas"), [&] { return second->caption(); });
    PropertyCheck::readWrite(*second, "Visible", false, [&] { return second->isTabVisible(); });
    PropertyCheck::readWrite(*second, "Context", QVariant::fromValue(context),
                             [&] { return QVariant::fromValue(second->context()); });
    PropertyCheck::readWrite(*group, "Caption", QStringLiteral("Salvar"), [&] { return group->caption(); });
    PropertyCheck::readWrite(*group, "ToolBar", QVariant::fromValue(bar),
                             [&] { return QVariant::fromValue(group->toolBar()); });
    PropertyCheck::readWrite(ribbon, "BarManager", QVariant::fromValue(&manager),
                             [&] { return QVariant::fromValue(ribbon.barManager()); });
    PropertyCheck::readWrite(*bar, "Tag", 99, [&] { return bar->tag(); });
}

QTEST_MAIN(tst_Ribbon)
#include "tst_ribbon.moc"
