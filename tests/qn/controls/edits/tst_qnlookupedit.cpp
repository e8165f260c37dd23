/*
 * Checks the lookup edit, a text box with a drop-down list of query rows, which shows a display
 * field (DS_CIDADE) and stands for a key (CODCID). The tests run against a real database that gets
 * four cities once, before the first test; LookupEditFixture then builds a new query and window
 * for a test, which drives the edit by key and mouse, with F5 opening and closing the list. They
 * cover completion while typing, the way from text to key and back, focus, and the position and
 * size of the drop-down. The order of the rows by CODCID decides which city a prefix finds.
 */
#include "qn/controls/edits/QNLookupEdit.h"

#include "support/ScreenTestContext.h"

#include "platform/data/QueryDataSet.h"

#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// A lookup edit over cities of a database made from the creation scripts,
// in a window with a control before and after it.
struct LookupEditFixture
{
    // The members are already built when this body runs, so `edit` and `layout` can be used. The
    // query needs its transaction and its SQL before it is opened.
    explicit LookupEditFixture(ScreenTestContext &db)
    {
        cities.setTransaction(&db.context.transaction());
        // The tests count on this order: RIO DE JANEIRO, SANTOS, SAO PAULO, SALVADOR, with keys 1
        // to 4.
        cities.setSql(QStringLiteral("SELECT CODCID, DS_CIDADE FROM CIDADE ORDER BY CODCID"));
        cities.open();
        edit->setObjectName(QStringLiteral("edRegiao"));
        edit->setLookupSource(&source);
        edit->setLookupField(QStringLiteral("CODCID"));
        edit->setLookupDisplay(QStringLiteral("DS_CIDADE"));
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        window->show();
        window->activateWindow(); // no window manager under a virtual display
        // A constructor cannot make the test stop, so an inactive window is reported as a warning
        // and the test goes on.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
        edit->setFocus();
    }

    // The order of the members matters. `source` points to `cities`, and the widgets need
    // `window`; destruction runs backwards, so the window goes with its edit before the source and
    // query that the edit reads.
    QueryDataSet cities;
    DataSource source{ &cities };
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // This and the three edits below are plain pointers because the window, as their parent,
    // deletes them.
    QVBoxLayout *layout = new QVBoxLayout(window.get());
    QLineEdit *before = new QLineEdit(window.get());
    TQNLookupEdit *edit = new TQNLookupEdit(window.get());
    QLineEdit *after = new QLineEdit(window.get());
};

class tst_QNLookupEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void dropDownCountKeptInRange_data();
    void dropDownCountKeptInRange();
    void typingWithListOpenCompletes();
    void backspaceRemovesCompletionWithoutCompletingAgain();
    void lookupValue_data();
    void lookupValue();
    void typingWithListClosedOnlyChangesText();
    void popupOnlyLocateOffCompletesWithListClosed();
    void settingLookupValueShowsDisplayText();
    void keysMoveFocusEvenWithListOpen_data();
    void keysMoveFocusEvenWithListOpen();
    void customEditStepsThroughRowsWithListClosed();
    void clickOnRowTakesItsTextAndReleaseOutsideTakesNothing();
    void dropDownSitsBelowTheEdit();
    void dropDownSizedToItsRows_data();
    void dropDownSizedToItsRows();
    void withoutDirectInputOnlyTheListChooses();
    void dropDownWidth_data();
    void dropDownWidth();

private:
    // Made once in initTestCase() and shared by the tests, which read the cities but do not change
    // them.
    std::unique_ptr<ScreenTestContext> m_db;
};

void tst_QNLookupEdit::initTestCase()
{
    m_db = std::make_unique<ScreenTestContext>();
    m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('1', 'RIO DE JANEIRO', 'RJ')"));
    m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('2', 'SANTOS', 'SP')"));
    m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('3', 'SAO PAULO', 'SP')"));
    // First by name but last by key, so a completion that went by the alphabet would show.
    m_db->run(QStringLiteral("INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('4', 'SALVADOR', 'BA')"));
}

void tst_QNLookupEdit::defaults()
{
    TQNLookupEdit edit;
    QCOMPARE(edit.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(edit.font().pointSize(), 9);
    QVERIFY(!edit.ctl3D());
    QCOMPARE(edit.height(), 21);
    QCOMPARE(edit.clickKey(), QNShortCut::F5);
    QCOMPARE(edit.glyphKind(), gkDropDown);
    QCOMPARE(edit.dropDownCount(), 8);
    // 0 stands for the width of the edit; see dropDownWidth().
    QCOMPARE(edit.dropDownWidth(), 0);
    QVERIFY(edit.popupOnlyLocate());
    QCOMPARE(edit.listStyle(), lsFixed);
    QCOMPARE(edit.fieldsDelimiter(), QLatin1Char(','));
    QVERIFY(edit.list().isPopup());
    // The list must not take the focus, or the keys typed while it is open would no longer reach
    // the edit.
    QCOMPARE(edit.list().focusPolicy(), Qt::NoFocus);
}

void tst_QNLookupEdit::dropDownCountKeptInRange_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stored");
    // The count is kept from 1 to 50: what lies outside is moved to the nearer limit, not refused.
    QTest::newRow("0 -> 1") << 0 << 1;
    QTest::newRow("-3 -> 1") << -3 << 1;
    QTest::newRow("12") << 12 << 12;
    QTest::newRow("99 -> 50") << 99 << 50;
}

void tst_QNLookupEdit::dropDownCountKeptInRange()
{
    QFETCH(int, count);
    QFETCH(int, stored);
    TQNLookupEdit edit;
    edit.setDropDownCount(count);
    QCOMPARE(edit.dropDownCount(), stored);
}

void tst_QNLookupEdit::typingWithListOpenCompletes()
{
    LookupEditFixture f(*m_db);
    QTest::keyClick(f.edit, Qt::Key_F5);
    QVERIFY(f.edit->popupVisible());
    QTest::keyClicks(f.edit, QStringLiteral("sa"));
    // Three cities begin with "sa" in any case; SANTOS is the first of them by key. The text takes
    // the row's capitals, and the part not typed is selected so that the next key replaces it.
    QCOMPARE(f.edit->text(), QStringLiteral("SANTOS"));
    QCOMPARE(f.edit->selectedText(), QStringLiteral("NTOS"));
    QCOMPARE(f.edit->list().value(), QStringLiteral("2"));
    // Typing on replaces the completion and completes again.
    QTest::keyClicks(f.edit, QStringLiteral("l"));
    // The "l" replaced the selected NTOS, giving "SAl", and SALVADOR is the one city that begins
    // so.
    QCOMPARE(f.edit->text(), QStringLiteral("SALVADOR"));
    QCOMPARE(f.edit->selectedText(), QStringLiteral("VADOR"));
    // A prefix no row has leaves no key.
    QTest::keyClicks(f.edit, QStringLiteral("x"));
    // The "x" replaced VADOR. No city begins with "SALx", so the text stays as typed, small x
    // included, and the key of the earlier match is dropped.
    QCOMPARE(f.edit->text(), QStringLiteral("SALx"));
    QCOMPARE(f.edit->list().value(), QString());
    // Enter takes the list's value: here the typed text.
    QTest::keyClick(f.edit, Qt::Key_F5);
    // F5 on an open list closes it, and the text that matches no row is left in the edit.
    QVERIFY(!f.edit->popupVisible());
    QCOMPARE(f.edit->text(), QStringLiteral("SALx"));
}

void tst_QNLookupEdit::backspaceRemovesCompletionWithoutCompletingAgain()
{
    LookupEditFixture f(*m_db);
    QTest::keyClick(f.edit, Qt::Key_F5);
    QTest::keyClicks(f.edit, QStringLiteral("sa"));
    QCOMPARE(f.edit->text(), QStringLiteral("SANTOS"));
    // Deletes the selected NTOS and nothing more. If the edit completed "SA" again, SANTOS would
    // come straight back and the text could never be erased.
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    QCOMPARE(f.edit->text(), QStringLiteral("SA"));
    QVERIFY(!f.edit->hasSelectedText());
    // Nothing is selected now, so this one takes a typed letter: SA becomes S.
    QTest::keyClick(f.edit, Qt::Key_Backspace);
    QCOMPARE(f.edit->text(), QStringLiteral("S"));
}

void tst_QNLookupEdit::lookupValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("exact display text") << QStringLiteral("SAO PAULO") << QStringLiteral("3");
    // Text and row are compared without regard to case.
    QTest::newRow("another case") << QStringLiteral("sao paulo") << QStringLiteral("3");
    // Completion would find SAO PAULO from this prefix, but a key needs the whole display text.
    QTest::newRow("a prefix is not a row") << QStringLiteral("SAO") << QString();
    QTest::newRow("no row") << QStringLiteral("CURITIBA") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_QNLookupEdit::lookupValue()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    LookupEditFixture f(*m_db);
    // Set by code and not typed, with the list closed: the key is worked out from the text alone.
    f.edit->setText(text);
    QCOMPARE(f.edit->lookupValue(), key);
}

void tst_QNLookupEdit::typingWithListClosedOnlyChangesText()
{
    LookupEditFixture f(*m_db);
    QTest::keyClicks(f.edit, QStringLiteral("SANT"));
    QCOMPARE(f.edit->text(), QStringLiteral("SANT"));
    QVERIFY(!f.edit->hasSelectedText());
    // SANT is just a prefix, so there is no key yet; with OS added the text equals SANTOS and the
    // key is 2.
    QCOMPARE(f.edit->lookupValue(), QString());
    QTest::keyClicks(f.edit, QStringLiteral("OS"));
    QCOMPARE(f.edit->lookupValue(), QStringLiteral("2"));
}

void tst_QNLookupEdit::popupOnlyLocateOffCompletesWithListClosed()
{
    LookupEditFixture f(*m_db);
    // With this off, typing completes although the list stays closed, the opposite of the test
    // above.
    f.edit->setPopupOnlyLocate(false);
    QSignalSpy changes(f.edit, &TQNCustomComboEdit::changed);
    QTest::keyClicks(f.edit, QStringLiteral("r"));
    QVERIFY(!f.edit->popupVisible());
    QCOMPARE(f.edit->text(), QStringLiteral("RIO DE JANEIRO"));
    QCOMPARE(f.edit->selectedText(), QStringLiteral("IO DE JANEIRO"));
    // Asks that the change was signalled, not how often: typing and completing may signal
    // separately.
    QVERIFY(!changes.isEmpty());
}

void tst_QNLookupEdit::settingLookupValueShowsDisplayText()
{
    LookupEditFixture f(*m_db);
    f.edit->setLookupValue(QStringLiteral("4"));
    QCOMPARE(f.edit->text(), QStringLiteral("SALVADOR"));
    // No city has this key, so the text is emptied; SALVADOR must not stay as if it belonged to
    // 99.
    f.edit->setLookupValue(QStringLiteral("99"));
    QCOMPARE(f.edit->text(), QString());
}

void tst_QNLookupEdit::keysMoveFocusEvenWithListOpen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("open");
    // Tells which neighbour must get the focus: `after` when true, `before` when false.
    QTest::addColumn<bool>("forward");
    QTest::newRow("Enter") << int(Qt::Key_Return) << false << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << false << true;
    QTest::newRow("Up") << int(Qt::Key_Up) << false << false;
    QTest::newRow("Down, list open") << int(Qt::Key_Down) << true << true;
    QTest::newRow("Enter, list open") << int(Qt::Key_Return) << true << true;
}

void tst_QNLookupEdit::keysMoveFocusEvenWithListOpen()
{
    QFETCH(int, key);
    QFETCH(bool, open);
    QFETCH(bool, forward);
    LookupEditFixture f(*m_db);
    // The focus may arrive a little after the window is shown, hence the retry; a key sent earlier
    // could go astray.
    QTRY_VERIFY(f.edit->hasFocus());
    if (open)
        QTest::keyClick(f.edit, Qt::Key_F5);
    QCOMPARE(f.edit->popupVisible(), open);
    QTest::keyClick(f.edit, Qt::Key(key));
    QTRY_VERIFY((forward ? f.after : f.before)->hasFocus());
    // Leaving the edit must close the list too, or it would stay open over a control that no
    // longer has the focus.
    QVERIFY(!f.edit->popupVisible());
}

void tst_QNLookupEdit::customEditStepsThroughRowsWithListClosed()
{
    ScreenTestContext &db = *m_db;
    // Built by hand because the fixture makes a TQNLookupEdit, whose arrow keys move the focus.
    // Query, source and window are declared in this order so that the window is destroyed first.
    QueryDataSet cities;
    cities.setTransaction(&db.context.transaction());
    cities.setSql(QStringLiteral("SELECT CODCID, DS_CIDADE FROM CIDADE ORDER BY CODCID"));
    cities.open();
    DataSource source(&cities);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TQNCustomLookupEdit(&window);
    layout->addWidget(edit);
    edit->setLookupSource(&source);
    edit->setLookupField(QStringLiteral("CODCID"));
    edit->setLookupDisplay(QStringLiteral("DS_CIDADE"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->setLookupValue(QStringLiteral("2"));
    // From key 2 one step down is key 3, SAO PAULO; the two steps up that follow pass 2 and end at
    // 1, RIO DE JANEIRO.
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(edit->text(), QStringLiteral("SAO PAULO"));
    QCOMPARE(edit->lookupValue(), QStringLiteral("3"));
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(edit->text(), QStringLiteral("RIO DE JANEIRO"));
    // With the list open the keys move its choice and the text follows.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    // Down with Alt opens the list; without it the same key steps to the next row.
    QVERIFY(edit->popupVisible());
    // The four rows fit on one page, so from the first row the choice goes to the last, SALVADOR.
    QTest::keyClick(edit, Qt::Key_PageDown);
    QCOMPARE(edit->text(), QStringLiteral("SALVADOR"));
    // Closes the list and keeps the choice.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!edit->popupVisible());
    QCOMPARE(edit->lookupValue(), QStringLiteral("4"));
}

void tst_QNLookupEdit::clickOnRowTakesItsTextAndReleaseOutsideTakesNothing()
{
    LookupEditFixture f(*m_db);
    QTest::keyClick(f.edit, Qt::Key_F5);
    QVERIFY(f.edit->popupVisible());
    TQNPopupDataList &list = f.edit->list();
    QCOMPARE(list.rowCount(), 4); // as tall as the four cities
    // The list lies inside the drop-down's frame, so its width and the frame on both sides make up
    // the width of the edit.
    QCOMPARE(list.width() + 2 * f.edit->dropDown().frameWidth(), f.edit->width());
    QWidget *rows = list.viewport();
    const int h = list.itemHeight();
    // The middle of the third row: with rows 20 pixels high, y is 2 * 20 + 10 = 50, inside 40 to
    // 59, which is SAO PAULO.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(10, 2 * h + h / 2));
    QVERIFY(!f.edit->popupVisible());
    QCOMPARE(f.edit->text(), QStringLiteral("SAO PAULO"));
    QCOMPARE(f.edit->lookupValue(), QStringLiteral("3"));

    // Pressed on a row, released below the list: the list closes, the value
    // taken is not accepted.
    f.edit->setText(QString());
    QTest::keyClick(f.edit, Qt::Key_F5);
    QTest::mousePress(rows, Qt::LeftButton, {}, QPoint(10, h / 2));
    // Press and release are sent apart so that the release can fall 30 pixels below the last row.
    QTest::mouseRelease(rows, Qt::LeftButton, {}, QPoint(10, rows->height() + 30));
    QVERIFY(!f.edit->popupVisible());
    QVERIFY(!f.edit->isModified());
}

// The drop-down opens right below the edit, as wide as it, and the form
// next to it holds a lookup list with its empty row. QN_SHOWCASE_SECONDS
// keeps the form shown that long (for a screenshot under a virtual display).
void tst_QNLookupEdit::dropDownSitsBelowTheEdit()
{
    LookupEditFixture f(*m_db);
    QueryDataSet cities;
    cities.setTransaction(&m_db->context.transaction());
    // A query of its own, ordered by name, so the list beside the edit does not share the edit's
    // rows or position.
    cities.setSql(QStringLiteral("SELECT CODCID, DS_CIDADE, SIGLA FROM CIDADE ORDER BY DS_CIDADE"));
    cities.open();
    DataSource source(&cities);
    auto *list = new TQNDBLookupList(f.window.get());
    list->setObjectName(QStringLiteral("lstCidade"));
    list->setLookupSource(&source);
    list->setLookupField(QStringLiteral("CODCID"));
    list->setLookupDisplay(QStringLiteral("DS_CIDADE;SIGLA"));
    list->setDisplayEmpty(QStringLiteral("(nenhuma)"));
    list->setValue(QStringLiteral("3"));
    f.layout->addWidget(list);
    f.window->resize(320, 300);
    // Applies the new sizes at once instead of at the next event, as the width and position of the
    // edit are compared below.
    f.layout->activate();
    // Gives 0 when the variable is not set, so an ordinary run skips both waits.
    const int seconds = qEnvironmentVariableIntValue("QN_SHOWCASE_SECONDS");
    if (seconds)
        QTest::qWait(500); // a virtual display places the window late
    f.edit->setFocus();
    QTRY_VERIFY(f.edit->hasFocus());
    QTest::keyClick(f.edit, Qt::Key_F5);
    QTest::keyClicks(f.edit, QStringLiteral("sa"));
    const TPopupDataWindow &dropDown = f.edit->dropDown();
    QVERIFY(dropDown.isVisible());
    QCOMPARE(dropDown.width(), f.edit->width());
    // The drop-down is placed in screen coordinates, so the lower left corner of the edit is
    // converted to them.
    const QPoint below = f.edit->mapToGlobal(QPoint(0, f.edit->height()));
    QCOMPARE(dropDown.pos(), below);
    // Two fields are displayed, DS_CIDADE and SIGLA, but the display value is the first alone.
    QCOMPARE(list->displayValue(), QStringLiteral("SAO PAULO"));

    if (seconds)
        QTest::qWait(seconds * 1000);
}

void tst_QNLookupEdit::dropDownSizedToItsRows_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("scrolls");
    // Rows shown are the smaller of records and count: 1 of 8, 4 of 8, then 2 of 4, where the two
    // records left over call for the scroll bar.
    QTest::newRow("one record") << 1 << 8 << 1 << false;
    QTest::newRow("four records, eight rows") << 4 << 8 << 4 << false;
    QTest::newRow("four records, two rows") << 4 << 2 << 2 << true;
}

// The list drops down as tall as its records, up to DropDownCount rows, a
// row as tall as an item view's row of accented text in the same font; the
// scroll bar shows only while records lie beyond the rows.
void tst_QNLookupEdit::dropDownSizedToItsRows()
{
    QFETCH(int, records);
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(bool, scrolls);
    LookupEditFixture f(*m_db);
    // The query is closed while its SQL changes. FIRST limits it to `records` rows, and the edit,
    // already tied to the source, must drop down with the new ones.
    f.cities.close();
    f.cities.setSql(QStringLiteral("SELECT FIRST %1 CODCID, DS_CIDADE FROM CIDADE ORDER BY CODCID").arg(records));
    f.cities.open();
    f.edit->setDropDownCount(count);
    QTest::keyClick(f.edit, Qt::Key_F5);
    QVERIFY(f.edit->popupVisible());
    TQNPopupDataList &list = f.edit->list();
    QCOMPARE(list.rowCount(), rows);
    QCOMPARE(list.verticalScrollBar()->isVisible(), scrolls);

    // Accented capitals reach high and "gjy" reaches low, so this text needs about the full height
    // of a row.
    QStringListModel texts({ QStringLiteral("REGIÃO ÇÉÕ gjy") });
    QListView view;
    view.setFont(list.font());
    view.setModel(&texts);
    // The height Qt's own list view would give the same text in the same font, taken as the least
    // a row may have.
    const int row = view.sizeHintForRow(0);
    const QRect ink = QFontMetrics(list.font()).boundingRect(texts.stringList().constFirst());
    QVERIFY2(list.itemHeight() >= row, qPrintable(QStringLiteral("%1 < %2").arg(list.itemHeight()).arg(row)));
    QVERIFY2(list.itemHeight() > ink.height(),
             qPrintable(QStringLiteral("%1 <= %2").arg(list.itemHeight()).arg(ink.height())));
    QVERIFY(f.edit->dropDown().height() >= rows * row);
    // The visible area is a whole number of rows, so none is cut off at the bottom.
    QCOMPARE(list.viewport()->height(), rows * list.itemHeight());
}

// As the login form chooses its region: typing does nothing, the list does.
void tst_QNLookupEdit::withoutDirectInputOnlyTheListChooses()
{
    LookupEditFixture f(*m_db);
    f.edit->setDirectInput(false);
    // Counts the openings for the rest of the test; keys or clicks that must not open the list
    // have to leave it unchanged.
    int dropDowns = 0;
    int closeUps = 0;
    f.edit->setOnDropDown([&](QObject *sender) {
        QCOMPARE(sender, f.edit);
        ++dropDowns;
    });
    f.edit->setOnCloseUp([&](QObject *) { ++closeUps; });
    QTest::keyClicks(f.edit, QStringLiteral("sa"));
    QCOMPARE(f.edit->text(), QString());
    QTest::keyClick(f.edit, Qt::Key_F5);
    QVERIFY(f.edit->popupVisible());
    QCOMPARE(dropDowns, 1);
    // Typing is ignored with the list open as well: it neither changes the text nor completes.
    QTest::keyClicks(f.edit, QStringLiteral("sa"));
    QCOMPARE(f.edit->text(), QString());
    QTest::keyClick(f.edit, Qt::Key_F5);
    QCOMPARE(closeUps, 1);
    QTest::keyClick(f.edit, Qt::Key_F5);
    // Called directly because the Down key would move the focus to the next control. With no text
    // there is no choice yet, so the first step goes to RIO DE JANEIRO and the second to SANTOS.
    f.edit->list().MoveChoice(Qt::Key_Down);
    f.edit->list().MoveChoice(Qt::Key_Down);
    QCOMPARE(f.edit->text(), QStringLiteral("SANTOS"));
    QTest::keyClick(f.edit, Qt::Key_F5);
    QCOMPARE(f.edit->lookupValue(), QStringLiteral("2"));
    // A click in the box focuses it and opens nothing; one while the list
    // is shown closes it.
    const QPoint dentro(5, f.edit->height() / 2);
    // Takes the focus away first, so that the click has something to bring back.
    f.before->setFocus();
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, dentro);
    QVERIFY(f.edit->hasFocus());
    QVERIFY(!f.edit->popupVisible());
    // The two openings so far were both by F5; the click added none.
    QCOMPARE(dropDowns, 2);
    QTest::keyClick(f.edit, Qt::Key_F5);
    QVERIFY(f.edit->popupVisible());
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, dentro);
    QVERIFY(!f.edit->popupVisible());
    // Closing the list by a click in the box keeps the choice made earlier.
    QCOMPARE(f.edit->lookupValue(), QStringLiteral("2"));
    QCOMPARE(dropDowns, 3);
    // Read-only: the list does not open.
    f.edit->setReadOnly(true);
    QTest::keyClick(f.edit, Qt::Key_F5);
    QVERIFY(!f.edit->popupVisible());
    QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(5, f.edit->height() / 2));
    QVERIFY(!f.edit->popupVisible());
    // Neither F5 nor the click has opened the read-only edit's list, so the count is still 3.
    QCOMPARE(dropDowns, 3);
}

void tst_QNLookupEdit::dropDownWidth_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("natural");
    // 0 takes the edit's width, a positive number is taken as it is, and a negative one goes by
    // the width the rows need.
    QTest::newRow("0: the edit's") << 0 << false;
    QTest::newRow("given") << 250 << false;
    QTest::newRow("negative: at least the list's") << -1 << true;
}

void tst_QNLookupEdit::dropDownWidth()
{
    QFETCH(int, setting);
    QFETCH(bool, natural);
    LookupEditFixture f(*m_db);
    // Two columns, so that the width the list needs comes from more than the city name.
    f.edit->setLookupDisplay(QStringLiteral("DS_CIDADE;CODCID"));
    f.edit->setDropDownWidth(setting);
    QTest::keyClick(f.edit, Qt::Key_F5);
    QVERIFY(f.edit->popupVisible());
    const int width = f.edit->dropDown().width();
    // The width needed is cut to that of the screen but never falls below the edit's. With an edit
    // of 200 and a screen of 1280, a list needing 320 gets 320 and one needing 150 gets 200.
    if (natural)
        QCOMPARE(width,
                 qMax(f.edit->width(), qMin(f.edit->list().naturalWidth(), f.edit->screen()->geometry().width())));
    else
        QCOMPARE(width, setting ? setting : f.edit->width());
}

QTEST_MAIN(tst_QNLookupEdit)
#include "tst_qnlookupedit.moc"
