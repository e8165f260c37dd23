/*
 * Drives a filter panel through the handlers its menus and buttons call, then checks the row tree,
 * the widgets' places and captions, and the SQL text from Filter(). The panel remembers what was
 * clicked last, so a RowButtonClick, FieldsLabelClick or LogicLabelClick has to come before the
 * call that acts on that row. Tests that need a panel build a fresh FilterPanelForm, mostly over
 * the table in `setup`, which is made once and shared. Messages the panel shows are collected in
 * `setup->shown`, emptied before each test.
 */
#include "FilterPanelFixture.h"

#include "qn/appframe/QNEnter.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNComboBoxEdit.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNFilterPanelRules.h"
#include "qn/utils/QNClock.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// The filter panel's tree on screen: where rows go, what their editors are,
// the month buttons, Enter in the last editor, custom conditions and the
// data set it follows.
class tst_FilterPanel : public QObject
{
    Q_OBJECT

    std::optional<PanelTestSetup> setup;

    static QPoint at(const QWidget *w) { return w->geometry().topLeft(); }

    // Chooses a field, then a comparison, for a row as the menus would.
    static void choose(TQNDBFilterPanel &panel, TFilterControl &row, const QString &field, const QString &logic)
    {
        // BuildValueEditors takes only the chosen caption, so the label click before it tells the
        // panel which row is meant and whether the caption is a field or a comparison. The field
        // must be chosen first, because choosing a field sets the comparison back to "Igual".
        panel.FieldsLabelClick(row.Component(1)->Name);
        closeMenus();
        panel.BuildValueEditors(field);
        panel.LogicLabelClick(row.Component(2)->Name);
        closeMenus();
        panel.BuildValueEditors(logic);
    }

    static void closeMenus()
    {
        // Loops because closing one popup can leave another active beneath it. An open popup takes
        // the mouse and keyboard, so later simulated input would not reach the row.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

private slots:
    void initTestCase() { setup.emplace(); }
    // The list outlives a single test, and some tests compare it whole or expect it empty.
    void init() { setup->shown.clear(); }

    // Pins the layout grid: one level of depth moves a button 25 to the right and one line moves
    // it 23 down. The first row therefore stands at (2 + 25, 27 + 23) = (27, 50), and the
    // new-condition button drops from (2, 50) to (27, 73), below the row and in line with it.
    void firstRowGeometry()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        QCOMPARE(at(panel.MainButton), QPoint(2, 27));
        QCOMPARE(at(panel.NewCondBtn), QPoint(2, 50));
        panel.NewConditionClick();
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(0);
        QCOMPARE(at(panel.controlOf(row)), QPoint(27, 50));
        QCOMPARE(panel.controlOf(row)->size(), QSize(15, 19));
        QCOMPARE(at(f.control(row, 0)), QPoint(48, 51));
        QCOMPARE(at(f.control(row, 1)), QPoint(67, 52));
        QCOMPARE(at(panel.NewCondBtn), QPoint(27, 73));
        QCOMPARE(row.Component(1)->Caption, QStringLiteral("Id Atendimento"));
        QCOMPARE(row.Component(2)->Caption, QStringLiteral("Igual"));
        // The numeric field's number box, 80 wide, after the comparison.
        auto *number = qobject_cast<TQNNumber *>(f.control(row, 3));
        QVERIFY(number);
        QCOMPARE(number->width(), 80);
        // QRect::right() is left + width - 1, so the + 1 gives the true edge and the 6 is the gap
        // between parts. The same sum puts the check box at 27 + 15 + 6 = 48.
        QCOMPARE(number->x(), f.control(row, 2)->geometry().right() + 1 + 6);
    }

    void removingShiftsRowsUp()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        panel.NewConditionClick();
        panel.NewConditionClick();
        panel.NewConditionClick();
        QList<TFilterControl *> rows = panel.model().MainButton().ChildButtons();
        // The widget is kept across the removal on purpose: rows below are moved, not built anew,
        // so the pointer stays good. The third row starts at 50 + 2 * 23 = 96.
        QWidget *third = panel.controlOf(*rows[2]);
        QCOMPARE(third->y(), 96);
        panel.RowButtonClick(rows[0]->Name);
        panel.ButtonMenu->hide();
        panel.RemoveRowClick();
        QCOMPARE(third->y(), 96 - 23);
        // Two rows remain at 50 and 73, so the button follows at 96; with three rows it stood at
        // 119.
        QCOMPARE(at(panel.NewCondBtn), QPoint(27, 96));
        // The clicked button went with its row, so nothing may stay active. Another row has to be
        // clicked before the next action that needs one.
        QVERIFY(!panel.activeButton());

        // A group of two rows goes with both: everything below moves up 69.
        rows = panel.model().MainButton().ChildButtons();
        panel.RowButtonClick(rows[0]->Name);
        // Turns the first row into a group holding one row. The active button is then the group
        // itself, which is why the next condition lands beside it in the root, while clicking the
        // inner row first puts a condition inside the group.
        panel.NewGroupClick();
        panel.NewConditionClick(); // joins the clicked row's group... of the root
        TFilterControl *group = panel.model().MainButton().ChildButtons().at(0);
        panel.RowButtonClick(group->ChildButtons().at(0)->Name);
        panel.NewConditionClick();
        QCOMPARE(group->ChildButtons().size(), 2);
        TFilterControl *last = panel.model().MainButton().ChildButtons().last();
        const int before = panel.controlOf(*last)->y();
        panel.RowButtonClick(group->Name);
        panel.RemoveRowClick();
        // The group's own line and its two rows take 3 * 23 = 69. The last row stood at 142, after
        // the group at 50, its rows at 73 and 96 and the second root row at 119, and ends at 73.
        QCOMPARE(panel.controlOf(*last)->y(), before - 69);
    }

    // Grouping changes a row in place: the same TFilterControl keeps its name, takes the Group tag
    // and gets a child row. Removing that only child reverses it, but the row comes back with the
    // default field and comparison, not with the "Razão Social" and "Contém" it had before.
    void groupOfOneRowTurnsBackIntoRow()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        panel.NewConditionClick();
        panel.NewConditionClick();
        TFilterControl *row = panel.model().MainButton().ChildButtons().at(0);
        const QString rowName = row->Name;
        choose(panel, *row, QStringLiteral("Razão Social"), QStringLiteral("Contém"));
        panel.RowButtonClick(rowName);
        QVERIFY(panel.findChild<QAction *>(QStringLiteral("EditorType"))->isVisible());
        panel.NewGroupClick();
        QCOMPARE(row->Tag, FilterTags::Group);
        QCOMPARE(row->ChildButtons().size(), 1);
        QCOMPARE(row->Component(0)->Caption, QStringLiteral("E"));
        const int secondTop = panel.controlOf(*panel.model().MainButton().ChildButtons().at(1))->y();
        // The group's child takes the line at 73 and pushes the second root row to 96; once the
        // child is gone, that row returns to 73.
        QCOMPARE(secondTop, 96);

        panel.RowButtonClick(row->ChildButtons().at(0)->Name);
        panel.RemoveRowClick();
        QCOMPARE(row->Tag, FilterTags::Row);
        QCOMPARE(row->Component(1)->Caption, QStringLiteral("Id Atendimento"));
        QCOMPARE(row->Component(2)->Caption, QStringLiteral("Igual"));
        QVERIFY(panel.controlOf(rowName));
        QCOMPARE(panel.controlOf(*panel.model().MainButton().ChildButtons().at(1))->y(), 73);

        // The root stays, whatever is chosen on it.
        panel.RowButtonClick(QStringLiteral("MainButton"));
        QVERIFY(!panel.findChild<QAction *>(QStringLiteral("EditorType"))->isVisible());
        // Neither call may touch the root: removing it would take both rows along, and grouping it
        // would change the tag that marks the top of the tree.
        panel.RemoveRowClick();
        panel.NewGroupClick();
        QCOMPARE(panel.model().MainButton().ChildButtons().size(), 2);
        QCOMPARE(panel.model().MainButton().Tag, FilterTags::Root);
    }

    // A row's parts are read by position: 0 the check box, 1 the field label, 2 the comparison
    // label, 3 the first editor and, for a range, 4 the joining label and 5 the second editor.
    // Field and comparison together decide which editors exist, so they must be fetched again
    // after either one changes.
    void editorsFollowFieldAndComparison()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        panel.NewConditionClick();
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(0);
        choose(panel, row, QStringLiteral("Razão Social"), QStringLiteral("Na Lista"));
        auto *text = qobject_cast<TQNComboBoxEdit *>(f.control(row, 3));
        QVERIFY(text);
        // Fills the row up to the panel's right edge less 20.
        QCOMPARE(text->geometry().right() + 1, panel.viewport()->width() - 20);
        panel.LogicLabelClick(row.Component(2)->Name);
        panel.BuildValueEditors(QStringLiteral("Em Branco"));
        // "Em Branco" needs no value, so the editors are dropped and just the check box and the
        // two labels stay. The cast is there because QCOMPARE wants both sides of one type.
        QCOMPARE(row.Components.size(), std::size_t(3));
        // Another field: back to "Igual" with the field's own editor.
        panel.FieldsLabelClick(row.Component(1)->Name);
        panel.BuildValueEditors(QStringLiteral("Início"));
        QCOMPARE(row.Component(2)->Caption, QStringLiteral("Igual"));
        QVERIFY(qobject_cast<TQNDateEdit *>(f.control(row, 3)));
        QCOMPARE(f.control(row, 3)->width(), 110);

        // A numeric range with search boxes keeps "E" uncovered.
        panel.FieldsLabelClick(row.Component(1)->Name);
        panel.BuildValueEditors(QStringLiteral("Região"));
        panel.LogicLabelClick(row.Component(2)->Name);
        panel.BuildValueEditors(QStringLiteral("Entre"));
        QWidget *first = f.control(row, 3);
        auto *joiner = qobject_cast<QLabel *>(f.control(row, 4));
        QWidget *second = f.control(row, 5);
        QVERIFY(qobject_cast<TQNComboBoxEdit *>(first) && joiner && second);
        QCOMPARE(joiner->text(), QStringLiteral("E"));
        // Strictly less, since right() is the last pixel inside the editor: equal values would
        // mean that the two share a column.
        QVERIFY(first->geometry().right() < joiner->x());
        QVERIFY(joiner->geometry().right() < second->x());
        QCOMPARE(joiner->y(), first->y() + 2);
    }

    // The cases take 15 March 2024 as today. "Previous" and "next" move to a whole month relative
    // to the range given, while "current" ignores the range and gives the month of today. The
    // result runs from the first to the last day of that month.
    void monthButtons_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QDate>("newFirst");
        QTest::addColumn<QDate>("newSecond");
        // Plain ints because a value streamed into a test row must have exactly the type its
        // column was declared with.
        const int prev = FilterTags::PreviousMonth, cur = FilterTags::CurrentMonth, next = FilterTags::NextMonth;
        QTest::newRow("previous of today..tomorrow")
            << prev << QDate(2024, 3, 15) << QDate(2024, 3, 16) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("previous again") << prev << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QDate(2024, 1, 1)
                                        << QDate(2024, 1, 31);
        QTest::newRow("previous across a year")
            << prev << QDate(2024, 1, 10) << QDate(2024, 1, 20) << QDate(2023, 12, 1) << QDate(2023, 12, 31);
        // With no valid first date the count starts from today, not from the second date: March
        // gives February, where 5 May would have given April.
        QTest::newRow("previous from no first date")
            << prev << QDate() << QDate(2024, 5, 5) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("current") << cur << QDate(2020, 7, 7) << QDate(2020, 8, 8) << QDate(2024, 3, 1)
                                 << QDate(2024, 3, 31);
        // The end is the last day of the new month, not the old day number carried over: 31
        // January leads to 29 February, 2024 being a leap year.
        QTest::newRow("next after 31 January")
            << next << QDate(2024, 1, 1) << QDate(2024, 1, 31) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("next across a year")
            << next << QDate(2024, 12, 1) << QDate(2024, 12, 31) << QDate(2025, 1, 1) << QDate(2025, 1, 31);
    }
    void monthButtons()
    {
        QFETCH(int, tag);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        // The dates are changed in place, and today is passed in, so the result does not depend on
        // the real clock.
        QNFilterPanelRules::MonthButtonDates(tag, first, second, QDate(2024, 3, 15));
        QTEST(first, "newFirst");
        QTEST(second, "newSecond");
    }

    // Runs the month rule through real buttons: a click has to read both date editors, write both
    // back and be reflected in the filter text.
    void monthButtonsOnScreen()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        panel.NewConditionClick();
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(0);
        choose(panel, row, QStringLiteral("Início"), QStringLiteral("Entre"));
        auto *d1 = qobject_cast<TQNDateEdit *>(f.control(row, 3));
        auto *d2 = qobject_cast<TQNDateEdit *>(f.control(row, 5));
        QVERIFY(d1 && d2);
        // Today and tomorrow, the same pair the first case of monthButtons_data starts from.
        QCOMPARE(d1->date(), QDate(2024, 3, 15));
        QCOMPARE(d2->date(), QDate(2024, 3, 16));
        QCOMPARE(row.Component(5)->Tag, FilterTags::SecondDate);
        // The month buttons are parts of the second date editor's control, not of the row, so they
        // are reached through Component(5).
        const TFilterControl *previous = row.Component(5)->Component(0);
        QCOMPARE(previous->Tag, FilterTags::PreviousMonth);
        QWidget *button = panel.controlOf(*previous);
        QCOMPARE(button->toolTip(), QStringLiteral("<- Mês Anterior"));
        QCOMPARE(button->x(), d2->geometry().right() + 1 + 6);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(d1->date(), QDate(2024, 2, 1));
        QCOMPARE(d2->date(), QDate(2024, 2, 29));
        // The second click works from the dates the first one wrote, so March goes to February and
        // then to January.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(d1->date(), QDate(2024, 1, 1));
        QCOMPARE(d2->date(), QDate(2024, 1, 31));
        // The end is stretched to the last moment of its day; a bare '2024-01-31' would leave out
        // rows later than midnight on the 31st.
        QCOMPARE(panel.Filter(), QStringLiteral("(ATD.DH_INICIO BETWEEN '2024-01-01' AND '2024-01-31 23:59:59.9999')"));
    }

    // Leaving the last editor with Return triggers the action given to setExecuteActionOnExit,
    // while leaving it with Tab does not. Two rows are made so that the editor used is in the last
    // of them.
    void enterInLastEditorRunsTheAction()
    {
        TQNEnter enter;
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        QAction action;
        int runs = 0;
        connect(&action, &QAction::triggered, [&] { ++runs; });
        panel.setExecuteActionOnExit(&action);
        // Gives Tab a place to go after the panel, so that the editor really loses the focus. The
        // form owns the button.
        auto *after = new QPushButton(QStringLiteral("Pesquisar"), f.form.get());
        f.form->layout()->addWidget(after);
        panel.NewConditionClick();
        panel.NewConditionClick();
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(1);
        choose(panel, row, QStringLiteral("Razão Social"), QStringLiteral("Contém"));
        f.form->activateWindow();
        // Widgets report hasFocus() only in the active window, so the focus checks below would
        // time out without this wait.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        QWidget *last = f.control(row, 3);
        last->setFocus();
        QTRY_VERIFY(last->hasFocus());
        QTest::keyClick(last, Qt::Key_Tab);
        QTRY_VERIFY(!last->hasFocus());
        // The focus has already gone by now, which shows that losing it is not enough to run the
        // action.
        QCOMPARE(runs, 0);
        last->setFocus();
        QTRY_VERIFY(last->hasFocus());
        QTest::keyClick(last, Qt::Key_Return);
        // Waits through the event loop, so it holds whether the action runs within the key press
        // or is posted for later.
        QTRY_COMPARE(runs, 1);
    }

    // Conditions are given as text: field name, operator word and value. Names and operators match
    // whatever their case. A simple comparison gets its own brackets inside the outer pair, while
    // BETWEEN has the outer pair alone.
    void customConditions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("logic");
        QTest::addColumn<QString>("filter");
        QTest::newRow("number") << "id_atendimento"
                                << "="
                                << "15"
                                << "Id Atendimento"
                                << "Igual"
                                << "((ATD.ID_ATENDIMENTO = 15))";
        // The two ends of a range come in one string, parted by a space: "10 20" becomes 10 AND
        // 20.
        QTest::newRow("number range") << "ID_ATENDIMENTO"
                                      << "Between"
                                      << "10 20"
                                      << "Id Atendimento"
                                      << "Entre"
                                      << "(ATD.ID_ATENDIMENTO BETWEEN 10 AND 20)";
        // The decimal comma of the input has to become a point, or SQL would read 12,5 as two
        // values.
        QTest::newRow("decimal") << "VL"
                                 << ">"
                                 << "12,5"
                                 << "Valor"
                                 << "Maior"
                                 << "((VL > 12.5))";
        // Day-first dates are rewritten year first, and the end date is again stretched to the end
        // of its day.
        QTest::newRow("date range") << "dh_inicio"
                                    << "BETWEEN"
                                    << "01/03/2024 31/03/2024"
                                    << "Início"
                                    << "Entre"
                                    << "(ATD.DH_INICIO BETWEEN '2024-03-01' AND '2024-03-31 23:59:59.9999')";
        QTest::newRow("text") << "RAZAO_SOCIAL"
                              << "Contains"
                              << "ACME"
                              << "Razão Social"
                              << "Contém"
                              << "((RAZAO_SOCIAL LIKE '%ACME%'))";
        // An operator the panel does not know falls back to "Igual" and raises no message, so the
        // condition is kept as an equality.
        QTest::newRow("unknown operator") << "RAZAO_SOCIAL"
                                          << "Around"
                                          << "ACME"
                                          << "Razão Social"
                                          << "Igual"
                                          << "((RAZAO_SOCIAL = 'ACME'))";
    }
    void customConditions()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        panel.AddCustomCondition(field, op, value);
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(0);
        QTEST(row.Component(1)->Caption, "label");
        QTEST(row.Component(2)->Caption, "logic");
        QTEST(panel.Filter(), "filter");
        // Holds for all the cases, the unknown operator among them.
        QVERIFY(setup->shown.isEmpty());
    }

    // Shows where a custom condition goes and that it fills only its own row. Clicking the row
    // inside the group makes the new one its sibling, at index 1, and the row already there keeps
    // its default field.
    void customConditionFillsTheRowItAdded()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        panel.NewConditionClick();
        TFilterControl *first = panel.model().MainButton().ChildButtons().at(0);
        panel.RowButtonClick(first->Name);
        panel.NewGroupClick();
        // The last clicked button is now a group: the new row joins the root...
        panel.RowButtonClick(first->ChildButtons().at(0)->Name);
        panel.AddCustomCondition(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Begins"), QStringLiteral("AC"));
        // ...of the group, and it alone takes the value.
        TFilterControl *added = first->ChildButtons().at(1);
        QCOMPARE(added->Component(1)->Caption, QStringLiteral("Razão Social"));
        QCOMPARE(qobject_cast<TQNComboBoxEdit *>(f.control(*added, 3))->text(), QStringLiteral("AC"));
        QCOMPARE(first->ChildButtons().at(0)->Component(1)->Caption, QStringLiteral("Id Atendimento"));

        // A field the data set lacks: no field, no editors.
        panel.AddCustomCondition(QStringLiteral("NADA"), QStringLiteral("="), QStringLiteral("1"));
        // The row is still added, in the same group, but with an empty field caption and only its
        // three fixed parts.
        TFilterControl *none = first->ChildButtons().last();
        QCOMPARE(none->Component(1)->Caption, QString());
        QCOMPARE(none->Components.size(), std::size_t(3));
    }

    // Clearing the check box takes a row out of the filter without losing it: its two labels are
    // disabled, its editor stays usable, and ticking it again brings back the same condition with
    // the value 'X'.
    void checkBoxLeavesRowOut()
    {
        FilterPanelForm f(setup->table.get());
        TQNDBFilterPanel &panel = *f.panel;
        panel.AddCustomCondition(QStringLiteral("ID_ATENDIMENTO"), QStringLiteral("="), QStringLiteral("7"));
        panel.AddCustomCondition(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("="), QStringLiteral("X"));
        TFilterControl &row = *panel.model().MainButton().ChildButtons().at(1);
        auto *box = qobject_cast<QCheckBox *>(f.control(row, 0));
        // Aims near the top left corner, at the box itself, since the centre of the widget may lie
        // outside the area that reacts to a click.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!box->isChecked());
        QVERIFY(!f.control(row, 1)->isEnabled());
        QVERIFY(!f.control(row, 2)->isEnabled());
        QVERIFY(f.control(row, 3)->isEnabled());
        // The AND goes along with the row, so the remaining condition stands alone.
        QCOMPARE(panel.Filter(), QStringLiteral("((ATD.ID_ATENDIMENTO = 7))"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(f.control(row, 1)->isEnabled());
        QCOMPARE(panel.Filter(), QStringLiteral("((ATD.ID_ATENDIMENTO = 7) AND (RAZAO_SOCIAL = 'X'))"));
        QCOMPARE(panel.GetFilterNameSelected(), QString());
    }

    void withoutDataSet()
    {
        FilterPanelForm f(nullptr);
        QVERIFY_THROWS_EXCEPTION(Exception, f.panel->NewConditionClick());
        // The exception must come before anything is added, so no half-built row is left in the
        // tree.
        QVERIFY(f.panel->model().MainButton().ChildButtons().isEmpty());
        // Opening the field editor reports the missing data set with a message instead of
        // throwing, unlike the calls around it.
        f.panel->EditFieldsFilterPanel();
        QCOMPARE(setup->shown, QStringList{ QStringLiteral("DataSet não atribuido ao Filtro !") });
        QVERIFY_THROWS_EXCEPTION(Exception, f.panel->CreateNewFilter());
    }

    // The panel listens to its data set, so it must let go of the old one on a switch, on a change
    // to null and on its own destruction, and must notice when the data set is destroyed first.
    // The inner block ends the first panel while its three tables are still alive.
    void switchingDataSetsLetsTheOldOneGo()
    {
        auto other = serviceCallTable();
        auto third = serviceCallTable();
        {
            FilterPanelForm f(setup->table.get());
            f.panel->NewConditionClick();
            f.panel->setDataSet(other.get());
            QVERIFY(f.panel->model().MainButton().ChildButtons().isEmpty());
            QCOMPARE(f.panel->model().dataSet(), other.get());
            // A probe: closing the followed data set enables this button again, so a button that
            // stays disabled shows that the panel did not react.
            f.panel->MainButton->setEnabled(false);
            setup->table->close();
            setup->table->open();
            QVERIFY(!f.panel->MainButton->isEnabled()); // the old one no longer reaches the panel
            other->close();
            QVERIFY(f.panel->MainButton->isEnabled());
            other->open();
            // Set and released at once, so the loop after the block also covers a data set that
            // was dropped for null.
            f.panel->setDataSet(third.get());
            f.panel->setDataSet(nullptr);
            QCOMPARE(f.panel->model().dataSet(), nullptr);
        }
        // The panel is gone: opening and closing its data sets reaches nothing.
        for (MemTable *t : { setup->table.get(), other.get(), third.get() }) {
            // A connection left to the destroyed panel would be called here.
            t->close();
            t->open();
        }
        // A data set destroyed before its panel.
        FilterPanelForm f(third.get());
        // The model must drop its pointer when the table dies; from then on the panel behaves as
        // one that never had a data set, and adding a row throws.
        third.reset();
        QCOMPARE(f.panel->model().dataSet(), nullptr);
        QVERIFY_THROWS_EXCEPTION(Exception, f.panel->NewConditionClick());
    }
};

// Supplies this file's own main(), so it builds as a separate program. The moc output is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_FilterPanel)
#include "tst_filterpanel.moc"
