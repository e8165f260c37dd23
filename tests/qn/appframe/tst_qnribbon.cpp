/*
 * Checks how a TQNRibbon takes the bars of the active MDI child into a tab of its own and gives
 * them up again. MainForm wires ribbon, bar manager and MDI area together, and ChildForm supplies
 * tagged bars. Activating a child's window makes the main manager merge the child's manager, and
 * the ribbon then builds one group per bar around a hidden copy, linked to the original through
 * mergedWith(). Closing the child or switching to another undoes this. The wiring order counts:
 * the manager must be set before Loaded(), which binds the ribbon to its merge event.
 */
#include "platform/ui/Bar.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNRibbon.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// A child form with one bar per tag, named by `names` and captioned
// "Tag <tag>"; each bar holds an action that counts its runs.
class ChildForm : public QWidget
{
public:
    // The two lists run in parallel, so names must have at least as many entries as tags. Without
    // qnManager the form gets a plain BarManager, which has neither captions nor merge signals.
    ChildForm(const QList<int> &tags, const QStringList &names, bool qnManager = true)
    {
        manager = qnManager ? new TQNBarManager(this) : new BarManager(this);
        for (qsizetype i = 0; i < tags.size(); ++i) {
            ui::Bar *bar = manager->addToolBar(names.at(i));
            bar->setTag(tags.at(i));
            // The title reappears as the caption of the ribbon group, which is how the tests
            // recognise a bar's tag.
            bar->setWindowTitle(QStringLiteral("Tag %1").arg(tags.at(i)));
            QAction *action = bar->addAction(QStringLiteral("Executar"));
            // One counter for all bars of the form.
            connect(action, &QAction::triggered, this, [this] { ++runs; });
        }
    }

    // Null when the form was built with a plain manager.
    TQNBarManager *qnManager() const { return qobject_cast<TQNBarManager *>(manager); }

    BarManager *manager = nullptr;
    int runs = 0;
};

// For a count of 3 this gives bar0, bar1 and bar2.
QStringList numberedNames(qsizetype count)
{
    QStringList names;
    for (qsizetype i = 0; i < count; ++i)
        names << QStringLiteral("bar%1").arg(i);
    return names;
}

// The main form: a ribbon with two tabs of its own ("Consultas" active) over
// an MDI area whose active child is merged.
class MainForm
{
public:
    MainForm()
        : ribbon(new TQNRibbon(&window))
        , manager(new BarManager(&window))
        , area(new QMdiArea(&window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(ribbon);
        layout->addWidget(area);
        ribbon->addTab(QStringLiteral("Comercial"));
        consultas = ribbon->addTab(QStringLiteral("Consultas"));
        ribbon->setActiveTab(consultas);
        // Comes before Loaded(); loadedBindsOnlyTheManagerSetBefore() shows that the reverse order
        // leaves the ribbon unbound.
        ribbon->setBarManager(manager);
        ribbon->Loaded();
        // Set last, so the ribbon is already bound when the first child is activated.
        manager->setMdiArea(area);
    }

    QMdiSubWindow *open(ChildForm *child)
    {
        QMdiSubWindow *window = area->addSubWindow(child);
        // Makes close() destroy the window and its child instead of just hiding them.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        // Activation is what triggers the merge, so the ribbon tab exists when this function
        // returns.
        area->setActiveSubWindow(window);
        return window;
    }

    QStringList copyNames() const
    {
        QStringList names;
        for (const ui::Bar *bar : manager->bars()) {
            // Picks out the bars made by a merge; their names are this prefix and the original
            // name.
            if (bar->objectName().startsWith(QLatin1String("CopyOf")))
                names << bar->objectName();
        }
        return names;
    }

    // Parent of the ribbon, manager and area, which are freed with it.
    QWidget window;
    TQNRibbon *ribbon;
    BarManager *manager;
    QMdiArea *area;
    RibbonTab *consultas = nullptr;
};

QStringList groupCaptions(const RibbonTab &tab)
{
    QStringList captions;
    const QList<RibbonGroup *> groups = tab.groups();
    for (const RibbonGroup *group : groups)
        captions << group->caption();
    return captions;
}

} // namespace

class tst_QNRibbon : public QObject
{
    Q_OBJECT

private slots:
    void mergeOrdersGroupsByTag_data();
    void mergeOrdersGroupsByTag();
    void mergedBarsAreHiddenAndCopiesRunTheChildActions();
    void closingTheChildRestoresTheEarlierTab();
    void clickThatSwitchesAndClosesItsFormOutlivesItsButton();
    void plainChildManagerKeepsTheCaptions();
    void eventsSurroundMergeAndRemoval();
    void switchingChildrenKeepsOneSetOfCopies();
    void removalWithoutMergeChangesNothing();
    void loadedBindsOnlyTheManagerSetBefore();
};

void tst_QNRibbon::mergeOrdersGroupsByTag_data()
{
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<QStringList>("groups");
    // Tag 98 goes next to last and 99 last, whatever order the bars were made in.
    QTest::newRow("99, 0, 98") << QList<int>{ 99, 0, 98 } << QStringList{ "Tag 0", "Tag 98", "Tag 99" };
    // This is not a numeric sort: 7 stays before 0, both bars with 98 follow, and 99 closes the
    // row.
    QTest::newRow("others keep their order")
        << QList<int>{ 98, 7, 99, 0, 98 } << QStringList{ "Tag 7", "Tag 0", "Tag 98", "Tag 98", "Tag 99" };
    // A child without bars still gets its tab, only an empty one.
    QTest::newRow("no bars") << QList<int>{} << QStringList{};
}

void tst_QNRibbon::mergeOrdersGroupsByTag()
{
    QFETCH(QList<int>, tags);
    QFETCH(QStringList, groups);
    MainForm main;
    auto *child = new ChildForm(tags, numberedNames(tags.size()));
    // Captions are set before open(), since the merge inside it reads them.
    child->qnManager()->setCaptionTabMenu(QStringLiteral("Pedidos"));
    child->qnManager()->setCaptionContextMenu(QStringLiteral("ContextMenu"));
    main.open(child);

    RibbonTab *tab = main.ribbon->mergeTab();
    QVERIFY(tab);
    QCOMPARE(groupCaptions(*tab), groups);
    // The two tabs of the main form and the merged one.
    QCOMPARE(main.ribbon->tabs().size(), 3);
    QCOMPARE(main.ribbon->activeTab(), tab);
    QCOMPARE(tab->caption(), QStringLiteral("Pedidos"));
    QCOMPARE(tab->context(), &main.ribbon->mergeContext());
    QCOMPARE(main.ribbon->mergeContext().caption(), QStringLiteral("ContextMenu"));
    QVERIFY(main.ribbon->mergeContext().isVisible());
    // The context keeps "ContextMenu" as its caption, but no label on the ribbon displays it.
    const auto labels = main.ribbon->findChildren<QLabel *>();
    QVERIFY(std::none_of(labels.begin(), labels.end(),
                         [](const QLabel *label) { return label->text() == QLatin1String("ContextMenu"); }));
}

void tst_QNRibbon::mergedBarsAreHiddenAndCopiesRunTheChildActions()
{
    MainForm main;
    // Made in the order 99, 0, while the copies come out as 0, 99: they follow the groups and not
    // the child's bars.
    auto *child = new ChildForm({ 99, 0 }, { QStringLiteral("toolBarClose"), QStringLiteral("toolBarActionEdit") });
    main.open(child);

    QCOMPARE(main.copyNames(), (QStringList{ "CopyOftoolBarActionEdit", "CopyOftoolBarClose" }));
    for (ui::Bar *bar : child->manager->bars()) {
        QVERIFY(bar->isHidden());
        ui::Bar *copy = bar->mergedWith();
        QVERIFY(copy);
        QCOMPARE(copy->objectName(), QStringLiteral("CopyOf") + bar->objectName());
        QVERIFY(copy->isHidden());
        // Asked relative to the ribbon because the main window is not shown in this test, so
        // isVisible() would be false in any case.
        QVERIFY(!copy->parentWidget()->isVisibleTo(main.ribbon)); // its group
    }

    // The child shows a copy through the link; its button runs the child's action.
    ui::Bar *close = child->manager->bars().constFirst();
    // Showing the copy also brings up the group around it.
    close->mergedWith()->show();
    QVERIFY(close->mergedWith()->parentWidget()->isVisibleTo(main.ribbon));
    // The lookup uses the child's own action: the copy holds that same object, so its button needs
    // no forwarding.
    auto *button = qobject_cast<QToolButton *>(close->mergedWith()->widgetForAction(close->actions().constFirst()));
    QVERIFY(button);
    button->click();
    QCOMPARE(child->runs, 1);
}

void tst_QNRibbon::closingTheChildRestoresTheEarlierTab()
{
    MainForm main;
    auto *child = new ChildForm({ 99, 0, 98 }, numberedNames(3));
    QMdiSubWindow *window = main.open(child);
    // Kept because the closed window is deleted later by the event loop, which lets the links of
    // these bars still be read after close().
    const QList<ui::Bar *> childBars = child->manager->bars();
    QCOMPARE(main.copyNames().size(), 3);

    window->close();
    QCOMPARE(main.ribbon->mergeTab(), nullptr);
    QCOMPARE(main.ribbon->tabs().size(), 2);
    // The tab that was active before the merge, not simply the first one.
    QCOMPARE(main.ribbon->activeTab(), main.consultas);
    QVERIFY(!main.ribbon->mergeContext().isVisible());
    QVERIFY(main.copyNames().isEmpty());
    // The main manager has no bars of its own here, so nothing may remain.
    QVERIFY(main.manager->bars().isEmpty());
    for (const ui::Bar *bar : childBars)
        QCOMPARE(bar->mergedWith(), nullptr);
}

// A save that brings another window to the front and then closes its own
// (the order going back to its call): the clicked button lives until its
// mouse release returns; the bars and tab it sat on go afterwards.
void tst_QNRibbon::clickThatSwitchesAndClosesItsFormOutlivesItsButton()
{
    MainForm main;
    // A real mouse click needs a visible button with a size, so unlike the other tests this one
    // shows the main window.
    main.window.resize(800, 600);
    main.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main.window));
    QMdiSubWindow *callWindow = main.open(new ChildForm({ 0 }, { QStringLiteral("toolBarCall") }));
    auto *order = new ChildForm({ 0, 99 }, { QStringLiteral("toolBarSave"), QStringLiteral("toolBarClose") });
    QMdiSubWindow *orderWindow = main.open(order);
    // Guarded pointers turn null when their object is destroyed, which lets the test watch when
    // the tab, copy and button go.
    const QPointer<RibbonTab> orderTab(main.ribbon->mergeTab());
    ui::Bar *save = order->manager->bars().constFirst();
    const QPointer<ui::Bar> copy(save->mergedWith());
    // Copies start hidden, and a hidden one has no button to click.
    copy->show();
    QAction *salvar = save->actions().constFirst();
    const QPointer<QToolButton> button(qobject_cast<QToolButton *>(copy->widgetForAction(salvar)));
    QVERIFY(button && button->isVisible());

    bool aliveAfterSwitch = false;
    // Connected after the form's own counting handler, so the run is counted before the windows
    // change.
    connect(salvar, &QAction::triggered, order, [&] {
        // Takes the order's bars out of the ribbon while the click on one of their buttons is
        // still being handled.
        main.area->setActiveSubWindow(callWindow);
        // Recorded here because afterwards it could not be told when the objects went.
        aliveAfterSwitch = button && copy && orderTab;
        orderWindow->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(aliveAfterSwitch);
    QCOMPARE(order->runs, 1);
    QCOMPARE(main.area->activeSubWindow(), callWindow);
    QCOMPARE(main.copyNames(), QStringList{ "CopyOftoolBarCall" });
    QCOMPARE(main.ribbon->tabs().size(), 3);
    // The tab has left the ribbon at once, even though the object itself may still be waiting for
    // deletion.
    QVERIFY(!main.ribbon->tabs().contains(orderTab.data()));
    // Deletion is left to the event loop, so this waits for it.
    QTRY_VERIFY(!button && !copy && !orderTab);
    QCOMPARE(main.area->subWindowList(), QList<QMdiSubWindow *>{ callWindow });
}

void tst_QNRibbon::plainChildManagerKeepsTheCaptions()
{
    MainForm main;
    auto *first = new ChildForm({ 0 }, { QStringLiteral("toolBar") });
    first->qnManager()->setCaptionContextMenu(QStringLiteral("Relatórios"));
    first->qnManager()->setCaptionTabMenu(QStringLiteral("Gerenciador de Consultas"));
    main.open(first);

    auto *plain = new ChildForm({ 99, 0 }, numberedNames(2), false);
    main.open(plain);
    QCOMPARE(groupCaptions(*main.ribbon->mergeTab()), (QStringList{ "Tag 0", "Tag 99" }));
    // A plain manager has no caption to give, so the context keeps the one set by the earlier
    // merge. The tab is new and therefore has none.
    QCOMPARE(main.ribbon->mergeContext().caption(), QStringLiteral("Relatórios"));
    QCOMPARE(main.ribbon->mergeTab()->caption(), QString());
    // bar1 carries tag 0 and bar0 tag 99, hence the reversed names.
    QCOMPARE(main.copyNames(), (QStringList{ "CopyOfbar1", "CopyOfbar0" }));
}

void tst_QNRibbon::eventsSurroundMergeAndRemoval()
{
    MainForm main;
    auto *child = new ChildForm({ 0 }, { QStringLiteral("toolBar") });
    QStringList events;
    QObject::connect(child->qnManager(), &TQNBarManager::beforeMergeWithRibbonMenu, [&](QObject *ribbon) {
        QCOMPARE(ribbon, main.ribbon);
        // The number of copies at the time of the signal shows on which side of the merge it was
        // sent.
        events << QStringLiteral("before, copies %1").arg(main.copyNames().size());
    });
    QObject::connect(child->qnManager(), &TQNBarManager::afterMergeWithRibbonMenu, [&](QObject *ribbon) {
        QCOMPARE(ribbon, main.ribbon);
        events << QStringLiteral("after, copies %1").arg(main.copyNames().size());
    });
    QMdiSubWindow *window = main.open(child);
    QCOMPARE(events, (QStringList{ "before, copies 0", "after, copies 1" }));

    events.clear();
    window->close();
    // Removal sends the same two signals, this time with the copy there before and gone after.
    QCOMPARE(events, (QStringList{ "before, copies 1", "after, copies 0" }));
}

void tst_QNRibbon::switchingChildrenKeepsOneSetOfCopies()
{
    MainForm main;
    // Both children use the same names, so a copy left over from the first would appear as a
    // duplicate.
    const QStringList names{ QStringLiteral("toolBarSave"), QStringLiteral("toolBarClose") };
    auto *first = new ChildForm({ 0, 99 }, names);
    auto *second = new ChildForm({ 0, 99 }, names);
    QStringList copiesAfterSecondMerge;
    // Taken at the moment of the signal, which proves that the first child's copies were gone
    // before the second merge finished and not merely some time later.
    QObject::connect(second->qnManager(), &TQNBarManager::afterMergeWithRibbonMenu,
                     [&](QObject *) { copiesAfterSecondMerge = main.copyNames(); });
    first->qnManager()->setCaptionTabMenu(QStringLiteral("Clientes"));
    second->qnManager()->setCaptionTabMenu(QStringLiteral("Pedidos"));
    QMdiSubWindow *firstWindow = main.open(first);
    main.open(second);

    QCOMPARE(copiesAfterSecondMerge, (QStringList{ "CopyOftoolBarSave", "CopyOftoolBarClose" }));
    QCOMPARE(main.ribbon->tabs().size(), 3);
    QCOMPARE(main.ribbon->mergeTab()->caption(), QStringLiteral("Pedidos"));
    // The first form is still open, but its bars no longer link to anything.
    for (const ui::Bar *bar : first->manager->bars())
        QCOMPARE(bar->mergedWith(), nullptr);

    // Going back merges the first child anew, with its own caption.
    main.area->setActiveSubWindow(firstWindow);
    QCOMPARE(main.ribbon->mergeTab()->caption(), QStringLiteral("Clientes"));
    QCOMPARE(main.copyNames().size(), 2);
}

void tst_QNRibbon::removalWithoutMergeChangesNothing()
{
    MainForm main;
    ChildForm child({ 0 }, { QStringLiteral("toolBar") });
    int events = 0;
    QObject::connect(child.qnManager(), &TQNBarManager::beforeMergeWithRibbonMenu, [&events](QObject *) { ++events; });
    // Calls the ribbon's handler directly with false, meaning removal, for a child that was not
    // merged.
    main.manager->onMerge()(*main.manager, *child.manager, false);
    QCOMPARE(main.ribbon->tabs().size(), 2);
    QCOMPARE(main.ribbon->activeTab(), main.consultas);
    // Without a merge to undo, even the signal that announces a removal is not sent.
    QCOMPARE(events, 0);
}

void tst_QNRibbon::loadedBindsOnlyTheManagerSetBefore()
{
    QWidget form;
    // Declared after form, its parent, and so destroyed first, which takes it off the list of
    // children that form would delete.
    BarManager manager(&form);
    bool earlierHandlerRan = false;
    // Shows who owns the merge event: it runs as long as no ribbon has taken the handler's place.
    manager.setOnMerge([&earlierHandlerRan](BarManager &, BarManager &, bool) { earlierHandlerRan = true; });

    TQNRibbon late(&form);
    // There is no manager to bind at this point, and setting one afterwards does not make up for
    // it.
    late.Loaded();
    late.setBarManager(&manager);
    ChildForm child({ 0 }, { QStringLiteral("toolBar") });
    manager.mergeChild(*child.manager);
    QVERIFY(earlierHandlerRan);
    QCOMPARE(late.mergeTab(), nullptr);

    // Ends the first merge so that the next mergeChild() starts from a clear state.
    manager.unmergeChild();
    // Reset after the unmerge, so that a call made by it does not count.
    earlierHandlerRan = false;
    TQNRibbon bound(&form);
    bound.setBarManager(&manager);
    bound.Loaded();
    manager.mergeChild(*child.manager);
    // The bound ribbon replaces the earlier handler and does not call it as well.
    QVERIFY(!earlierHandlerRan);
    QVERIFY(bound.mergeTab());
}

QTEST_MAIN(tst_QNRibbon)
#include "tst_qnribbon.moc"
