/*
 * Checks how a living TQNEnter turns Enter and the arrow keys into focus moves, and how it shares
 * the application-wide message, idle, hint and help handlers with whoever set them before. No
 * widget is registered with it: a test creates it, builds a Form of three fields, activates the
 * window, sends key clicks and looks at where the focus went. The class list decides which
 * controls take part, and LastEnterControl() tells which one Enter last left. The later tests
 * replace the key checks with a log of handler calls, whose order shows the chaining.
 */
#include "qn/appframe/QNEnter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

// An edit made of a frame around an inner line edit that takes its focus.
class CompositeEdit : public QWidget
{
    Q_OBJECT
public:
    explicit CompositeEdit(QWidget *parent)
        : QWidget(parent)
        , inner(new QLineEdit(this))
    {
        (new QHBoxLayout(this))->addWidget(inner);
        // Focus given to the composite lands on inner, so key events arrive at the inner edit
        // although the composite is the control the class list names.
        setFocusProxy(inner);
    }
    QLineEdit *inner;
};

using namespace Qt::StringLiterals;

namespace {

// Stands for a key-down handler of the form: takes Enter for itself.
class EnterEater : public QObject
{
public:
    int eaten = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Matches the main Return key and not the keypad's Key_Enter, which passes through.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
            ++eaten;
            // Returning true ends the delivery, so the watched edit does not receive the key
            // either.
            return true;
        }
        return false;
    }
};

// first, middle, last: three line edits in tab order; `middle` can be replaced.
struct Form
{
    explicit Form(QWidget *middleWidget = nullptr)
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        layout->addWidget(first);
        // A widget passed in may have no parent; the window adopts it and deletes it with the
        // form.
        middle = middleWidget ? middleWidget : new QLineEdit(&window);
        // Done after first is made and before last is made: the default tab order follows the
        // order in which widgets join the window, so a replaced middle still sits between the two.
        middle->setParent(&window);
        layout->addWidget(middle);
        last = new QLineEdit(&window);
        layout->addWidget(last);
        window.show();
    }

    bool activate(QWidget *focus)
    {
        // A widget in an inactive window does not hold the keyboard focus, so the wait comes
        // before setFocus().
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        focus->setFocus();
        // A widget with a focus proxy is accepted without looking at where the focus went;
        // enterInCompositeEdit() checks the inner edit itself.
        return focus->hasFocus() || focus->focusProxy();
    }

    // Owns the three fields as its children; the pointers below only refer to them.
    QWidget window;
    QLineEdit *first;
    QWidget *middle;
    QLineEdit *last;
};

} // namespace

class tst_QNEnter : public QObject
{
    Q_OBJECT

private slots:
    void enterMovesToTheNextField();
    void enterKeptByTheControlsOwnHandler();
    void unlistedControlsKeepTheirKeys_data();
    void unlistedControlsKeepTheirKeys();
    void enterInCompositeEdit();
    void enterInDialogMovesInsteadOfPressingDefault();
    void enterInOpenComboClosesItThenMovesOn();
    void enterInGridMovesOneColumn_data();
    void enterInGridMovesOneColumn();
    void arrowsMoveBetweenFields();
    void arrowsKeepTheirMeaningInGridsAndCombos();
    void autoSkip_data();
    void autoSkip();
    void classListIgnoresCase();
    void applicationEventsChainedAndPutBack_data();
    void applicationEventsChainedAndPutBack();
    void messageHandlersSeeTheKeyTheNavigatorMade();
    void idleRaisedWhenTheLoopWaits();
};

void tst_QNEnter::enterMovesToTheNextField()
{
    TQNEnter enter;
    Form form;
    QVERIFY(form.activate(form.first));

    QTest::keyClick(form.first, Qt::Key_Return);
    QVERIFY(form.middle->hasFocus());
    QCOMPARE(TQNEnter::LastEnterControl(), form.first);

    // The keypad key has its own key code, so it is tried apart from Return.
    QTest::keyClick(form.middle, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(form.last->hasFocus());

    // The tab order wraps round from the last field to the first, so the focus staying on last
    // shows that the disabled navigator did nothing.
    enter.setEnabled(false);
    QTest::keyClick(form.last, Qt::Key_Return);
    QVERIFY(form.last->hasFocus());

    // Enter last left middle, so LastEnterControl() points at it now. Deleting it must clear that
    // pointer rather than leave it dangling.
    delete form.middle;
    QCOMPARE(TQNEnter::LastEnterControl(), nullptr);
}

void tst_QNEnter::enterKeptByTheControlsOwnHandler()
{
    TQNEnter enter;
    Form form;
    EnterEater eater;
    // Installed on the field itself after the navigator exists, so the test also covers a handler
    // that arrives late.
    form.first->installEventFilter(&eater);
    QVERIFY(form.activate(form.first));

    QTest::keyClick(form.first, Qt::Key_Return);
    QCOMPARE(eater.eaten, 1);
    QVERIFY(form.first->hasFocus());
}

void tst_QNEnter::unlistedControlsKeepTheirKeys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("memo") << "memo";
    QTest::newRow("check box") << "check";
    QTest::newRow("button") << "button";
}

void tst_QNEnter::unlistedControlsKeepTheirKeys()
{
    QFETCH(QString, kind);
    TQNEnter enter;
    // Created without a parent; Form takes it over.
    QWidget *middle = nullptr;
    if (kind == QLatin1String("memo"))
        middle = new QPlainTextEdit;
    else if (kind == QLatin1String("check"))
        middle = new QCheckBox(QStringLiteral("Ativo"));
    else
        middle = new QPushButton(QStringLiteral("Ok"));

    Form form(middle);
    QVERIFY(form.activate(middle));
    // Return comes first so that the memo has two lines when the arrows are tried. Down and Up
    // then have a meaning of their own there.
    QTest::keyClick(middle, Qt::Key_Return);
    QTest::keyClick(middle, Qt::Key_Down);
    QTest::keyClick(middle, Qt::Key_Up);
    QVERIFY(middle->hasFocus());
    // One line break means that the memo received the Return once and that the arrows typed
    // nothing.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(middle))
        QCOMPARE(memo->toPlainText(), QStringLiteral("\n"));
}

void tst_QNEnter::enterInCompositeEdit()
{
    TQNEnter enter;
    // Added to the defaults instead of replacing them. The name is the one in the meta-object,
    // which CompositeEdit has because of its Q_OBJECT macro.
    enter.setClassList(TQNEnter::DefaultClassList() << QStringLiteral("CompositeEdit"));
    auto *composite = new CompositeEdit(nullptr);
    Form form(composite);
    QVERIFY(form.activate(composite));
    QVERIFY(composite->inner->hasFocus());

    QTest::keyClick(composite->inner, Qt::Key_Return);
    QVERIFY(form.last->hasFocus());
    // The key went to inner, yet the control recorded as left is the listed composite around it.
    QCOMPARE(TQNEnter::LastEnterControl(), composite);
}

void tst_QNEnter::enterInDialogMovesInsteadOfPressingDefault()
{
    TQNEnter enter;
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *name = new QLineEdit(&dialog);
    auto *city = new QLineEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // Return in a QDialog normally clicks the default button, which here would accept and hide the
    // dialog.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(name);
    layout->addWidget(city);
    layout->addWidget(ok);
    // Shown without exec(), so the test goes on and can send keys.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    name->setFocus();

    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(city->hasFocus());
    QVERIFY(dialog.isVisible());
    // accept() would have set the result to 1; 0 is the value it starts with.
    QCOMPARE(dialog.result(), 0);
}

void tst_QNEnter::enterInOpenComboClosesItThenMovesOn()
{
    TQNEnter enter;
    enter.setClassList({ QStringLiteral("TEdit"), QStringLiteral("QComboBox") });
    auto *combo = new QComboBox;
    combo->addItems({ QStringLiteral("Sul"), QStringLiteral("Norte"), QStringLiteral("Leste") });
    Form form(combo);
    QVERIFY(form.activate(combo));

    combo->showPopup();
    // The popup may need events processed before it is visible, hence the retrying check here and
    // after it closes.
    QTRY_VERIFY(combo->view()->isVisible());
    // Moves from "Sul" at index 0 to "Norte" at index 1 inside the popup; the combo takes that
    // choice when Return is pressed.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    // Sent to whatever holds the focus while the popup is open, as a real key would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(combo->currentText(), QStringLiteral("Norte"));
    QVERIFY(combo->hasFocus());

    // With the popup closed the same key now has the navigator's meaning, so it takes a second
    // Return to leave the combo.
    QTest::keyClick(combo, Qt::Key_Return);
    QVERIFY(form.last->hasFocus());
    QCOMPARE(TQNEnter::LastEnterControl(), combo);
}

void tst_QNEnter::enterInGridMovesOneColumn_data()
{
    QTest::addColumn<bool>("tabWalksCells");
    QTest::newRow("grid that walks with Tab") << true;
    QTest::newRow("other grid") << false;
}

void tst_QNEnter::enterInGridMovesOneColumn()
{
    QFETCH(bool, tabWalksCells);
    TQNEnter enter;
    enter.setClassList({ QStringLiteral("QTableWidget") });
    auto *grid = new QTableWidget(2, 3);
    // When this is false, Tab would leave the grid. Enter must still step one cell, so the step
    // cannot rest on the grid's own Tab handling.
    grid->setTabKeyNavigation(tabWalksCells);
    // Keeps a cell editor from opening and taking the focus away from the grid.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Form form(grid);
    QVERIFY(form.activate(grid));
    grid->setCurrentCell(0, 0);

    // From row 0, column 0 the step goes to row 0, column 1.
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentColumn(), 1);
    QCOMPARE(grid->currentRow(), 0);
    // A step between cells does not count as leaving the control. The value is static and may come
    // from elsewhere, so the check rules out this grid and asks nothing more.
    QCOMPARE(TQNEnter::LastEnterControl() == grid, false);
}

void tst_QNEnter::arrowsMoveBetweenFields()
{
    TQNEnter enter;
    Form form;
    QVERIFY(form.activate(form.middle));

    QTest::keyClick(form.middle, Qt::Key_Up);
    QVERIFY(form.first->hasFocus());
    QTest::keyClick(form.first, Qt::Key_Down);
    QVERIFY(form.middle->hasFocus());
    QTest::keyClick(form.middle, Qt::Key_Down);
    QVERIFY(form.last->hasFocus());

    // Switches off the arrows alone. Up from last would otherwise go back to middle.
    enter.setKeyBoardArrows(false);
    QTest::keyClick(form.last, Qt::Key_Up);
    QVERIFY(form.last->hasFocus());
}

void tst_QNEnter::arrowsKeepTheirMeaningInGridsAndCombos()
{
    TQNEnter enter;
    enter.setClassList({ QStringLiteral("TEdit"), QStringLiteral("QComboBox"), QStringLiteral("QTableWidget") });
    auto *combo = new QComboBox;
    combo->addItems({ QStringLiteral("Sul"), QStringLiteral("Norte") });
    Form form(combo);
    // Joins the window after last, so this form has four fields.
    auto *grid = new QTableWidget(3, 2, &form.window);
    form.window.layout()->addWidget(grid);

    QVERIFY(form.activate(combo));
    // The combo is in the class list, yet Down picks the next item, index 0 to 1, instead of
    // moving the focus.
    QTest::keyClick(combo, Qt::Key_Down);
    QVERIFY(combo->hasFocus());
    QCOMPARE(combo->currentIndex(), 1);

    grid->setFocus();
    // Starts on row 1 so that Up has a row to go to inside the grid.
    grid->setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_Up);
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->currentRow(), 0);
}

void tst_QNEnter::autoSkip_data()
{
    QTest::addColumn<bool>("autoSkip");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("movesOn");

    QTest::newRow("second character fills the field") << true << "ab" << true;
    QTest::newRow("first character") << true << "a" << false;
    QTest::newRow("auto skip off") << false << "ab" << false;
}

void tst_QNEnter::autoSkip()
{
    QFETCH(bool, autoSkip);
    QFETCH(QString, typed);
    QFETCH(bool, movesOn);

    TQNEnter enter;
    enter.setAutoSkip(autoSkip);
    Form form;
    // The limit is what makes a field full: "ab" reaches 2 and skips, "a" leaves room for one more
    // and stays.
    form.first->setMaxLength(2);
    QVERIFY(form.activate(form.first));

    QTest::keyClicks(form.first, typed);
    if (!movesOn) // keys that type nothing never skip
        QTest::keyClick(form.first, Qt::Key_Shift, Qt::ShiftModifier);
    // Lets a queued focus move happen before the checks, so that a skip where none is expected
    // cannot go unnoticed.
    QCoreApplication::processEvents();
    QCOMPARE(form.first->text(), typed);
    QCOMPARE(form.middle->hasFocus(), movesOn);
}

void tst_QNEnter::classListIgnoresCase()
{
    TQNEnter enter;
    // Differs from the class name QLineEdit in case alone. Setting the list replaces the defaults,
    // so this entry is what makes the field move.
    enter.setClassList({ QStringLiteral("qLINEedit") });
    Form form;
    QVERIFY(form.activate(form.first));
    QTest::keyClick(form.first, Qt::Key_Return);
    QVERIFY(form.middle->hasFocus());

    // No field of the form has this class, so the Enter that worked a moment ago now does nothing.
    enter.setClassList({ QStringLiteral("TMaskEdit") });
    QTest::keyClick(form.middle, Qt::Key_Return);
    QVERIFY(form.middle->hasFocus());
}

void tst_QNEnter::applicationEventsChainedAndPutBack_data()
{
    QTest::addColumn<bool>("withPrevious");
    QTest::newRow("handlers found") << true;
    QTest::newRow("none found") << false;
}

void tst_QNEnter::applicationEventsChainedAndPutBack()
{
    QFETCH(bool, withPrevious);
    using namespace ApplicationEvents;
    QStringList calls;
    QObject target;
    // The handlers are global and capture this function's locals by reference. The guard clears
    // them even when a failed check returns early, and being declared after calls and target it
    // runs before those are destroyed.
    const auto cleared = qScopeGuard([] {
        setOnMessage({});
        setOnIdle({});
        setOnHint({});
        setOnHelp({});
    });
    // Set before the TQNEnter is created, so that it finds them in place and has something to
    // chain to.
    if (withPrevious) {
        setOnMessage([&](QObject *receiver, QEvent *event, bool &) {
            // Other events pass through the same handler, so the log is limited to the one that
            // fire() sends to target.
            if (receiver == &target && event->type() == QEvent::User)
                calls << QStringLiteral("previous message");
        });
        setOnIdle([&](QObject *, bool &done) {
            calls << QStringLiteral("previous idle");
            // The value is handed on: the navigator's own handler then logs "idle done 0", against
            // "idle done 1" when nothing ran before it.
            done = false;
        });
        setOnHint([&](QObject *) { calls << QStringLiteral("previous hint ") + hint(); });
        setOnHelp([&](quint16 command, qintptr, bool &) {
            calls << QStringLiteral("previous help");
            return command == 1;
        });
    }
    // Triggers one message, one idle, one hint and two help commands, five calls for a single set
    // of handlers.
    auto fire = [&target] {
        QEvent user(QEvent::User);
        QCoreApplication::sendEvent(&target, &user);
        ApplicationEvents::idle();
        // Adding a character to the current hint gives a text that differs from it, so the hint
        // really changes on each run.
        QStatusTipEvent tip(hint() + QStringLiteral("*")); // shown by a control
        QCoreApplication::sendEvent(&target, &tip);
        // The two help calls may be evaluated in either order. Both log the same words, so the
        // expected list holds either way.
        return std::pair(helpCommand(1, 0), helpCommand(2, 0));
    };

    auto enter = std::make_unique<TQNEnter>();
    enter->setOnMessage([&](QObject *receiver, QEvent *event, bool &handled) {
        if (receiver == &target && event->type() == QEvent::User) {
            calls << QStringLiteral("message");
            handled = true;
        }
    });
    enter->setOnIdle([&](QObject *, bool &done) { calls << QStringLiteral("idle done %1").arg(done); });
    connect(enter.get(), &TQNEnter::hintChanged, this, [&] { calls << QStringLiteral("hint ") + hint(); });
    enter->setOnHelp([&](quint16 command, qintptr, bool &) {
        calls << QStringLiteral("help");
        return command == 2;
    });
    // Command 1 is accepted by the earlier handler, if there is one, and command 2 by the
    // navigator's. Either acceptance is enough for a true result, and the log shows that both
    // handlers run for both commands.
    QCOMPARE(fire(), std::pair(withPrevious, true));
    // Read after fire(), which has just changed the hint.
    const QString shown = hint();
    const QStringList expected = withPrevious
        ? QStringList{ u"previous message"_s,       u"message"_s,       u"previous idle"_s, u"idle done 0"_s,
                       u"previous hint "_s + shown, u"hint "_s + shown, u"previous help"_s, u"help"_s,
                       u"previous help"_s,          u"help"_s }
        : QStringList{ u"message"_s, u"idle done 1"_s, u"hint "_s + shown, u"help"_s, u"help"_s };
    QCOMPARE(calls, expected);

    // Gone: what it found is back, and nothing calls into it.
    enter.reset();
    calls.clear();
    // With the navigator gone nobody accepts command 2, while command 1 depends on the earlier
    // handler as before.
    QCOMPARE(fire(), std::pair(withPrevious, false));
    // The five calls of one fire(), now logged by the earlier handlers alone.
    QCOMPARE(calls.size(), withPrevious ? 5 : 0);
    QCOMPARE(calls.filter(u"previous"_s).size(), calls.size());
}

void tst_QNEnter::messageHandlersSeeTheKeyTheNavigatorMade()
{
    TQNEnter enter;
    Form form;
    QList<int> keys;
    enter.setOnMessage([&](QObject *receiver, QEvent *event, bool &) {
        // Limited to the widget with the focus, so that a key is not counted again for another
        // receiver on its way.
        if (event->type() == QEvent::KeyPress && receiver == QApplication::focusWidget())
            keys << static_cast<QKeyEvent *>(event)->key();
    });
    QVERIFY(form.activate(form.middle));
    QTest::keyClick(form.middle, Qt::Key_Up);
    QVERIFY(form.first->hasFocus());
    // The handler sees the Backtab that replaced Up, and not the Up itself.
    QCOMPARE(keys, QList<int>{ Qt::Key_Backtab });
    keys.clear();
    QTest::keyClick(form.first, Qt::Key_A); // a key it leaves alone
    QCOMPARE(keys, QList<int>{ Qt::Key_A });
    QCOMPARE(form.first->text(), u"a"_s);
    // Marks key presses as handled and leaves other events alone, so the edit still works
    // otherwise.
    enter.setOnMessage([](QObject *, QEvent *event, bool &handled) { handled = event->type() == QEvent::KeyPress; });
    QTest::keyClick(form.first, Qt::Key_B);
    QCOMPARE(form.first->text(), u"a"_s); // handled: kept from the edit
}

void tst_QNEnter::idleRaisedWhenTheLoopWaits()
{
    TQNEnter enter;
    QEventLoop loop;
    int idled = 0;
    enter.setOnIdle([&](QObject *sender, bool &done) {
        // A failed comparison returns from the lambda alone and leaves idled unchanged; the count
        // after the loop then fails as well.
        QCOMPARE(sender, QCoreApplication::instance());
        // The first call makes idled 1 and leaves done false; the second makes it 2, sets done and
        // quits the loop.
        done = ++idled == 2; // not done the first time: called again
        if (done)
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // only against a hang
    loop.exec();
    QCOMPARE(idled, 2);
}

QTEST_MAIN(tst_QNEnter)
#include "tst_qnenter.moc"
