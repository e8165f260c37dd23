/*
 * Checks the rule that only one screen at a time may edit, enforced through interceptors that
 * Loaded() puts on transactional actions. Each test gets a new menu widget carrying the manager,
 * then builds one or two screens that register their controls with it. Running a transactional
 * action takes the lock for its screen; a finishing action, the end of the edit state or the loss
 * of the screen gives it back. Refusals are observed in two ways: errorOf() catches what Execute()
 * raises, while trigger() leaves the message in ShownErrors.
 */
#include "platform/data/DataSource.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "support/DataSetFixtures.h"
#include "support/MessageAnswers.h"

#include <QTest>

#include <memory>

namespace {

// The text carries the holder's caption, so it fits only tests where the screen captioned Pedidos
// holds the lock.
const QString refusalOfPedidos
    = QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário/Frame Pedidos já em Edição.");

// A screen: add, remove (transactional), save (transactional, finishing) and
// close, each recording its run; `editing` stands for its dataset being in
// edit or insert.
class Screen : public QWidget
{
public:
    // The control is created before the actions, but Loaded() has to wait for the constructor's
    // body: it wraps the transactional actions it finds under the screen at that moment.
    explicit Screen(const QString &caption)
        : control(new TQNTransactionControl(this))
        , add(makeAction(QStringLiteral("actAdd"), true, false))
        , remove(makeAction(QStringLiteral("actRemove"), true, false))
        , save(makeAction(QStringLiteral("actSave"), true, true))
        , close(makeAction(QStringLiteral("actClose"), false, false))
    {
        control->setCaption(caption);
        control->Loaded();
    }

    TQNAction *makeAction(const QString &name, bool transactional, bool finishing)
    {
        auto *action = new TQNAction(this);
        action->setObjectName(name);
        action->setTransactional(transactional);
        action->setFinishTransaction(finishing);
        // The handler reaches `ran` through `this` only when the action runs, so it may be set
        // here although `ran` is constructed after the actions.
        action->setOnExecute([this, name] { ran << name; });
        return action;
    }

    TQNTransactionControl *control;
    TQNAction *add;
    TQNAction *remove;
    TQNAction *save;
    TQNAction *close;
    bool editing = false;
    QStringList ran;
};

// The message of the error Execute() raises; empty when it runs.
QString errorOf(TQNAction &action)
{
    // Only Exception is turned into text; an error of another type would pass through and fail the
    // test.
    try {
        action.Execute();
    } catch (const Exception &error) {
        return error.message();
    }
    return {};
}

} // namespace

class tst_QNTransactionControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusalNamesTheScreenInEdit();
    void nonTransactionalActionsRunWhileLocked();
    void closingTheScreenReleasesTheLock();
    void lockFollowsTheEditState_data();
    void lockFollowsTheEditState();
    void failingHandlerKeepsTheLock();
    void multipleTransactionsAllowed();
    void loadedWrapsTheTransactionalActionsOfFramesToo();
    void typingDoesNotStartAnEdit();
    void startupWithoutManagerFails();

private:
    // Owns the manager and the menu's own control; resetting it is how a test takes the manager
    // away.
    std::unique_ptr<QWidget> m_menu;
    // Owned by m_menu, so it must not be used once the menu is reset; init() points it at a new
    // one.
    TQNTransactionControlManager *m_manager = nullptr;
};

// The manager has to exist before the menu's control is loaded, as Loaded() raises when it finds
// none. The menu's control therefore counts as one session in every test that looks at Sessions().
void tst_QNTransactionControl::init()
{
    m_menu = std::make_unique<QWidget>();
    m_manager = new TQNTransactionControlManager(m_menu.get());
    auto *own = new TQNTransactionControl(m_menu.get());
    own->setCaption(QStringLiteral("Menu principal"));
    own->Loaded();
}

void tst_QNTransactionControl::cleanup()
{
    // Harmless where a test has already reset the menu itself.
    m_menu.reset();
}

void tst_QNTransactionControl::refusalNamesTheScreenInEdit()
{
    Screen a(QStringLiteral("Pedidos"));
    Screen b(QStringLiteral("Clientes"));
    a.add->Execute();
    QVERIFY(a.control->InTransaction());

    ShownErrors shown;
    // trigger() goes the way of a user's click: the refusal is shown instead of reaching the
    // caller, and neither b's handler nor its state is touched.
    b.add->trigger();
    QCOMPARE(shown.messages, QStringList{ refusalOfPedidos });
    QVERIFY(b.ran.isEmpty());
    QCOMPARE(b.control->GetTransactionState(), TTransactionState::dsNormal);
    QVERIFY(a.control->InTransaction());

    // The screen in edit may go on; its finishing action gives the lock back.
    a.save->Execute();
    QVERIFY(!a.control->InTransaction());
    QCOMPARE(errorOf(*b.add), QString());
    QCOMPARE(b.ran, QStringList{ "actAdd" });
    // The roles are now swapped: b.add took the free lock, so a is refused with b's caption in the
    // message.
    QCOMPARE(errorOf(*a.add),
             QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário/Frame "
                            "Clientes já em Edição."));
}

void tst_QNTransactionControl::nonTransactionalActionsRunWhileLocked()
{
    Screen a(QStringLiteral("Pedidos"));
    Screen b(QStringLiteral("Clientes"));
    a.add->Execute();
    QCOMPARE(errorOf(*b.close), QString());
    QCOMPARE(b.ran, QStringList{ "actClose" });
}

void tst_QNTransactionControl::closingTheScreenReleasesTheLock()
{
    // Declared outside the blocks so that it outlives both screens that hold the lock in turn.
    Screen b(QStringLiteral("Clientes"));
    {
        Screen a(QStringLiteral("Pedidos"));
        a.add->Execute();
        QCOMPARE(errorOf(*b.add), refusalOfPedidos);
        // Stopping the control drops its session and unwraps its actions, which frees the lock
        // although a never finished its edit.
        a.control->StopTransactionControl();
        QVERIFY(!m_manager->Sessions().contains(a.control));
        QCOMPARE(a.add->interceptor(), nullptr);
        QCOMPARE(errorOf(*b.add), QString());
        // b has to give the lock back here, or the next screen's add would be refused.
        b.save->Execute();
    }
    {
        Screen a(QStringLiteral("Pedidos"));
        a.add->Execute();
    } // freed while in edit
    QCOMPARE(errorOf(*b.add), QString());
    QCOMPARE(m_manager->Sessions().size(), 2); // the menu's and b's

    // With the manager gone first, the screen is still freed safely.
    m_menu.reset();
}

// With an editing check the lock ends up equal to the edit state after the handler, whatever the
// action. Without one only the finishing flag counts: "save answered No" leaves editing true yet
// unlocks, while "remove" leaves editing false yet stays locked.
void tst_QNTransactionControl::lockFollowsTheEditState_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("withCheck");
    QTest::addColumn<bool>("editingAfter");
    QTest::addColumn<bool>("locked");
    QTest::newRow("add") << "add" << true << true << true;
    QTest::newRow("save posted") << "save" << true << false << false;
    QTest::newRow("save answered No") << "save" << true << true << true;
    QTest::newRow("remove") << "remove" << true << false << false;
    QTest::newRow("save answered No, no check") << "save" << false << true << false;
    QTest::newRow("remove, no check") << "remove" << false << false << true;
}

void tst_QNTransactionControl::lockFollowsTheEditState()
{
    QFETCH(QString, action);
    QFETCH(bool, withCheck);
    QFETCH(bool, editingAfter);
    QFETCH(bool, locked);
    Screen a(QStringLiteral("Pedidos"));
    Screen b(QStringLiteral("Clientes"));
    if (withCheck)
        a.control->setEditingCheck([&a] { return a.editing; });
    TQNAction *run = action == QLatin1String("add") ? a.add : action == QLatin1String("save") ? a.save : a.remove;
    // Replaces the recording handler with one that only sets the edit state the row asks for; the
    // action keeps its interceptor, so the lock is still taken around it.
    run->setOnExecute([&a, editingAfter] { a.editing = editingAfter; });

    run->Execute();
    QCOMPARE(a.control->InTransaction(), locked);
    // The second screen proves the lock from outside: its add is refused while a holds it and runs
    // otherwise.
    QCOMPARE(errorOf(*b.add), locked ? refusalOfPedidos : QString());
}

void tst_QNTransactionControl::failingHandlerKeepsTheLock()
{
    Screen a(QStringLiteral("Pedidos"));
    Screen b(QStringLiteral("Clientes"));
    a.add->Execute();
    // The save is a finishing action, but the exception leaves its handler before the work is
    // done, so the lock must not be given back.
    a.save->setOnExecute([] { throw Exception(QStringLiteral("violação de chave")); });
    ShownErrors shown;
    a.save->trigger();
    QCOMPARE(shown.messages, QStringList{ "violação de chave" });
    QVERIFY(a.control->InTransaction());
    QCOMPARE(errorOf(*b.add), refusalOfPedidos);
}

void tst_QNTransactionControl::multipleTransactionsAllowed()
{
    // With this set, b's add no longer looks at whether a is in edit, and both controls are in
    // transaction together.
    m_manager->setAllowsMultipleTransactions(true);
    Screen a(QStringLiteral("Pedidos"));
    Screen b(QStringLiteral("Clientes"));
    a.add->Execute();
    QCOMPARE(errorOf(*b.add), QString());
    QVERIFY(a.control->InTransaction());
    QVERIFY(b.control->InTransaction());
}

void tst_QNTransactionControl::loadedWrapsTheTransactionalActionsOfFramesToo()
{
    QWidget form;
    auto *frame = new QWidget(&form);
    // Two levels below the form, so the search for actions has to go deeper than direct children.
    auto *nested = new TQNAction(new QWidget(frame));
    nested->setTransactional(true);
    auto *plain = new TQNAction(&form);
    auto *transactional = new TQNAction(&form);
    transactional->setTransactional(true);
    auto *lockedFrame = new QWidget(&form); // a frame with a lock of its own keeps its actions
    auto *frameLock = new TQNTransactionControl(lockedFrame);
    auto *framesOwn = new TQNAction(lockedFrame);
    framesOwn->setTransactional(true);
    auto *control = new TQNTransactionControl(&form);
    control->Loaded();
    control->Loaded(); // never wraps twice
    QCOMPARE(m_manager->Sessions().count(control), 1);
    // Last in the list because the frame's own control has not been loaded yet; until then its
    // action has no interceptor from either control.
    QCOMPARE(m_manager->Sessions().constLast(), control);
    QVERIFY(transactional->interceptor());
    QVERIFY(nested->interceptor());
    QCOMPARE(plain->interceptor(), nullptr);
    QCOMPARE(framesOwn->interceptor(), nullptr);
    frameLock->Loaded();
    QVERIFY(framesOwn->interceptor());
}

void tst_QNTransactionControl::typingDoesNotStartAnEdit()
{
    QWidget form;
    const std::unique_ptr<MemTable> table = namesTable({ QStringLiteral("Ana") });
    auto *own = new DataSource(table.get(), &form);
    // A plain QObject between form and data source is enough to play the frame.
    auto *nested = new DataSource(table.get(), new QObject(&form));
    auto *control = new TQNTransactionControl(&form);
    control->Loaded();
    QVERIFY(!own->autoEdit());
    QVERIFY(!nested->autoEdit()); // a frame's too

    // With autoEdit off this request is ignored and the table stays in Browse, so nobody edits
    // without holding the lock.
    own->edit(); // what a data-aware control does when typed into
    QCOMPARE(table->state(), DataSetState::Browse);
    control->StartTransaction(); // holding the lock, detail grids take typing
    QVERIFY(own->autoEdit());
    QVERIFY(nested->autoEdit());
    control->EndTransaction();
    QVERIFY(!nested->autoEdit());
}

void tst_QNTransactionControl::startupWithoutManagerFails()
{
    // Removes the manager made by init(), leaving Loaded() nothing to find.
    m_menu.reset();
    QWidget form;
    TQNTransactionControl control(&form);
    bool raised = false;
    try {
        control.Loaded();
    } catch (const Exception &error) {
        raised = true;
        QCOMPARE(error.message(),
                 QStringLiteral("Não foi localizado nenhum componente gerenciador de controle "
                                "transações. Verifique se foi adicionado componente "
                                "TQNTransactionControlManager."));
    }
    // Without this flag the test would pass when nothing is raised, since the comparison sits
    // inside the catch block.
    QVERIFY(raised);
}

QTEST_MAIN(tst_QNTransactionControl)
#include "tst_qntransactioncontrol.moc"
