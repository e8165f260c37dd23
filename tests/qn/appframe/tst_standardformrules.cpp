/*
 * Checks the rules that decide when a data screen's actions are enabled and what adding, editing,
 * saving, cancelling, removing and closing do to its dataset. Most tests build an Editor, which
 * joins a memory table, a template control, seven actions and the rules, and call the rules
 * directly with no form on screen. Questions are met by a MessageAnswers object created before the
 * call, which hands out its answers in turn and records what was shown. The last tests drive the
 * template control alone, to see what Configure demands and which dataset events it reacts to.
 */
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/FormTestSupport.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/StandardFormRules.h"
#include "support/DataSetFixtures.h"

#include <QAction>
#include <QActionGroup>
#include <QTest>

#include <memory>

using namespace QNMessageDlg;

namespace {

// A memory table whose stores the test can refuse.
class RefusingTable : public MemTable
{
public:
    // Off at first; failedSaveStaysInEdit turns it on for the first save and off again so that a
    // second save can succeed.
    bool refuse = false;

protected:
    // Throws before the base class runs, so a refused row never gets into the table's own store.
    void storeInsert(RecordId id, QVariantList &values, int position) override
    {
        if (refuse)
            throw Exception(QStringLiteral("Key violation"));
        MemTable::storeInsert(id, values, position);
    }
};

// The rules over a table of `rows` names, wired as a form wires them; Save
// and Cancel start disabled.
struct Editor
{
    explicit Editor(int rows)
    {
        table.loadFromDataSet(*namesTable(names(rows)));
        control.setActionList(&group);
        control.setDataSource(&source);
        // The handler captures this, so an Editor has to stay where it was built; its QObject
        // members already rule out copying.
        control.setOnEnableActions([this](QObject *) { rules.EnableActions(); });
        // The rules read the save action's enabled state as "an edit is running", so it must start
        // disabled for an Editor to begin in browse.
        save.setEnabled(false);
        cancel.setEnabled(false);
        // Counts from construction on, so a test that measures one step sets scrolls to 0 just
        // before it.
        QObject::connect(&table, &DataSet::afterScroll, [this] { ++scrolls; });
    }

    // The enabled ones among add, edit, remove, close and print.
    QString enabled() const
    {
        // The names come out in this fixed order, which the expected strings have to follow. Save
        // and cancel are left out; tests look at them through Saving() and cancel.isEnabled().
        QStringList result;
        for (const QAction *action : { &add, &edit, &remove, &close, &print }) {
            if (action->isEnabled())
                result << action->text();
        }
        return result.join(u',');
    }

    // Declaration order matters here: the source points at the table and the rules refer to the
    // control and the actions, so those come first and, as members are destroyed in reverse, also
    // outlive their users.
    RefusingTable table;
    DataSource source{ &table };
    QActionGroup group{ nullptr };
    QAction add{ QStringLiteral("add") };
    QAction edit{ QStringLiteral("edit") };
    QAction remove{ QStringLiteral("remove") };
    QAction save{ QStringLiteral("save") };
    QAction cancel{ QStringLiteral("cancel") };
    QAction close{ QStringLiteral("close") };
    QAction print{ QStringLiteral("print") };
    TQNTemplateControl control;
    // The seven actions are passed by position, so swapping two of them would compile and wire the
    // wrong action to a rule.
    TQNStandardFormRules rules{ control, { add, edit, remove, save, cancel, close, print } };
    int scrolls = 0;
};

using Step = void (TQNStandardFormRules::*)();

} // namespace

// Lets questions_data hold a member function pointer in a test column. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class tst_StandardFormRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests; a slot ending in _data fills a table, and the slot
    // of the same name then runs once per row of it.
    void enablingRules_data();
    void enablingRules();
    void cancelAfterAddReturnsToThePreviousRecord_data();
    void cancelAfterAddReturnsToThePreviousRecord();
    void cancelAfterEditRereadsTheRecord();
    void questions_data();
    void questions();
    void removeWhileEditingAsksNothing();
    void saveWithoutTheQuestionAsksAgainNextTime();
    void failedSaveStaysInEdit_data();
    void failedSaveStaysInEdit();
    void failedRemoveKeepsTheRecord();
    void closeQuery_data();
    void closeQuery();
    void detailsFollowTheMasterAndCountAsPending();
    void configureNeedsItsComponents_data();
    void configureNeedsItsComponents();
    void configureHooksTheDataSet();
};

void tst_StandardFormRules::enablingRules_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("saving");
    QTest::addColumn<bool>("printOnBar");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("rows") << 10 << true << false << true << "add,edit,remove,close,print";
    // Print needs two things, a bar that shows it and a record to print: this row takes away the
    // bar, the next one the records.
    QTest::newRow("print on no bar") << 10 << true << false << false << "add,edit,remove,close";
    QTest::newRow("empty") << 0 << true << false << true << "add,close";
    // A closed table counts like an empty one: ten rows are loaded, yet edit, remove and print are
    // off while add stays on.
    QTest::newRow("closed") << 10 << false << false << true << "add,close";
    // A running edit overrides everything else, so even with rows and a bar none of the five is
    // enabled.
    QTest::newRow("saving") << 10 << true << true << true << "";
}

void tst_StandardFormRules::enablingRules()
{
    QFETCH(int, rows);
    QFETCH(bool, open);
    QFETCH(bool, saving);
    QFETCH(bool, printOnBar);
    QFETCH(QString, enabled);
    Editor editor(rows);
    ui::Bar bar;
    if (printOnBar)
        bar.addAction(&editor.print);
    if (!open)
        editor.table.close();
    // Enabling save is enough to put the rules in the saving state; the table itself stays in
    // browse.
    editor.save.setEnabled(saving);
    editor.rules.EnableActions();
    QCOMPARE(editor.enabled(), enabled);
}

void tst_StandardFormRules::cancelAfterAddReturnsToThePreviousRecord_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("scrolls"); // after-scroll runs of the cancel
    // Going back to a record scrolls once, also from the end of the table. With no record to go
    // back to, the cancel does not scroll.
    QTest::newRow("fifth of ten") << 10 << 5 << 1;
    QTest::newRow("last of ten") << 10 << 10 << 1;
    QTest::newRow("empty") << 0 << 0 << 0;
}

void tst_StandardFormRules::cancelAfterAddReturnsToThePreviousRecord()
{
    QFETCH(int, rows);
    QFETCH(int, recNo);
    QFETCH(int, scrolls);
    Editor editor(rows);
    // Position 0 is where an empty table stands, so the "empty" row asks for no move.
    editor.table.setRecNo(recNo);

    editor.rules.Add();
    // Add has to note the position before it inserts, since the new record becomes the current one
    // and Cancel needs the old number.
    QCOMPARE(editor.rules.previousRecord(), recNo);
    QCOMPARE(editor.rules.LasTQNAction(), QStringLiteral("Incluir"));
    QCOMPARE(editor.table.state(), DataSetState::Insert);
    QVERIFY(editor.rules.Saving());
    QVERIFY(editor.cancel.isEnabled());
    QCOMPARE(editor.enabled(), QString());

    editor.table.fieldByName(u"NAME").setAsString(QStringLiteral("Novo"));
    // Drops the scrolls made so far, so that what is compared below comes from the cancel alone.
    editor.scrolls = 0;
    MessageAnswers answers({ mrYes });
    editor.rules.Cancel();
    QCOMPARE(answers.texts(), QStringList{ "Cancelar as alterações ?" });
    // No is the default, so a hasty Enter keeps the typed data.
    QCOMPARE(answers.shown.constFirst().defaultButton, mbNo);
    QCOMPARE(editor.table.recordCount(), rows);
    QCOMPARE(editor.table.recNo(), recNo);
    QCOMPARE(editor.scrolls, scrolls);
    QVERIFY(!editor.rules.EditPending());
    // Print is missing from both lists because an Editor's print action is on no bar.
    QCOMPARE(editor.enabled(), rows ? QStringLiteral("add,edit,remove,close") : QStringLiteral("add,close"));
}

// Follows record 3 from "Nome 3" to "Outro" and back: the cancel must restore the stored value,
// not just leave edit mode.
void tst_StandardFormRules::cancelAfterEditRereadsTheRecord()
{
    Editor editor(10);
    editor.table.setRecNo(3);
    editor.rules.Edit();
    QCOMPARE(editor.rules.LasTQNAction(), QStringLiteral("Alterar"));
    QVERIFY(editor.rules.Saving());
    editor.table.fieldByName(u"NAME").setAsString(QStringLiteral("Outro"));
    editor.rules.Edit(); // already editing: the change stays
    QCOMPARE(currentName(editor.table), QStringLiteral("Outro"));

    editor.scrolls = 0;
    MessageAnswers answers({ mrYes });
    editor.rules.Cancel();
    QCOMPARE(currentName(editor.table), QStringLiteral("Nome 3"));
    QCOMPARE(editor.table.recNo(), 3);
    // The position stays 3, yet after-scroll runs once, so listeners get to see the restored
    // values.
    QCOMPARE(editor.scrolls, 1);
    QVERIFY(!editor.rules.EditPending());
}

void tst_StandardFormRules::questions_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<Step>("step");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<bool>("editingAfter");
    QTest::addColumn<int>("rowsAfter");
    // The pointers are typed as Step because Qt Test checks that a value's type equals its
    // column's; the int() casts below are there for the same reason.
    const Step save = &TQNStandardFormRules::Save;
    const Step cancel = &TQNStandardFormRules::Cancel;
    const Step remove = &TQNStandardFormRules::Remove;
    const QString saveQuestion = QStringLiteral("Gravar os Dados ?");
    const QString cancelQuestion = QStringLiteral("Cancelar as alterações ?");
    const QString removeQuestion = QStringLiteral("Excluir os Dados ?");
    // Saving offers Yes as the default, while cancelling and removing, which lose data, offer No.
    QTest::newRow("save, Yes") << true << save << int(mrYes) << saveQuestion << int(mbYes) << false << 10;
    QTest::newRow("save, No") << true << save << int(mrNo) << saveQuestion << int(mbYes) << true << 10;
    QTest::newRow("cancel, No") << true << cancel << int(mrNo) << cancelQuestion << int(mbNo) << true << 10;
    // The one row that ends with fewer records, 9 of 10; every No leaves both the edit state and
    // the count as they were.
    QTest::newRow("remove, Yes") << false << remove << int(mrYes) << removeQuestion << int(mbNo) << false << 9;
    QTest::newRow("remove, No") << false << remove << int(mrNo) << removeQuestion << int(mbNo) << false << 10;
}

void tst_StandardFormRules::questions()
{
    QFETCH(bool, editing);
    QFETCH(Step, step);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, defaultButton);
    QFETCH(bool, editingAfter);
    QFETCH(int, rowsAfter);
    Editor editor(10);
    if (editing) {
        editor.rules.Edit();
        editor.table.fieldByName(u"NAME").setAsString(QStringLiteral("Outro"));
    }

    // Has to exist before the step runs, as the question is asked inside it.
    MessageAnswers answers({ answer });
    (editor.rules.*step)();
    QCOMPARE(answers.texts(), QStringList{ question });
    QCOMPARE(answers.shown.constFirst().kind, mtConfirmation);
    QCOMPARE(int(answers.shown.constFirst().defaultButton), defaultButton);
    QCOMPARE(editor.table.isEditing(), editingAfter);
    // The rules and the table must agree on whether an edit is open, whichever answer was given.
    QCOMPARE(editor.rules.EditPending(), editingAfter);
    QCOMPARE(editor.table.recordCount(), rowsAfter);
    // Fewer than 10 rows means that the removal went through, which is when it is recorded as the
    // last action.
    if (rowsAfter < 10)
        QCOMPARE(editor.rules.LasTQNAction(), QStringLiteral("Excluir"));
}

void tst_StandardFormRules::removeWhileEditingAsksNothing()
{
    Editor editor(10);
    editor.rules.Edit();
    // The Yes is there on purpose: if Remove did ask, the record would go and the count below
    // would show it.
    MessageAnswers answers({ mrYes });
    editor.rules.Remove();
    QVERIFY(answers.shown.isEmpty());
    QCOMPARE(editor.table.state(), DataSetState::Edit);
    QCOMPARE(editor.table.recordCount(), 10);
}

void tst_StandardFormRules::saveWithoutTheQuestionAsksAgainNextTime()
{
    Editor editor(2);
    // Holds for one save. Save turns the question on again, so code that wants to skip it has to
    // say so before each save.
    editor.rules.setShowSaveMessage(false);
    editor.rules.Add();
    editor.table.fieldByName(u"NAME").setAsString(QStringLiteral("Novo"));
    MessageAnswers answers;
    editor.rules.Save();
    QVERIFY(answers.shown.isEmpty());
    QCOMPARE(editor.table.recordCount(), 3);
    QVERIFY(!editor.rules.EditPending());
    QVERIFY(editor.rules.ShowSaveMessage());
}

void tst_StandardFormRules::failedSaveStaysInEdit_data()
{
    QTest::addColumn<bool>("abort"); // a postError listener aborts quietly
    QTest::addColumn<QStringList>("shown");
    // The store's "Key violation" is not shown as it stands; the user reads that the record
    // already exists.
    QTest::newRow("refused") << false << QStringList{ "Gravar os Dados ?", "Registro já cadastrado" };
    QTest::newRow("aborted") << true << QStringList{ "Gravar os Dados ?" };
}

void tst_StandardFormRules::failedSaveStaysInEdit()
{
    QFETCH(bool, abort);
    QFETCH(QStringList, shown);
    Editor editor(2);
    editor.table.refuse = true;
    if (abort) {
        // The listener changes the action through its reference, which ends the post without an
        // error box, so the save question remains the sole message.
        editor.table.addPostErrorCallback(
            [](DataSet &, const Exception &, DataAction &action) { action = DataAction::Abort; });
    }
    // The refusing store does not stop Add, because the new record reaches the store when Save
    // posts it.
    editor.rules.Add();
    // The second answer closes the error box; in the aborted row it stays unused.
    MessageAnswers answers({ mrYes, mrOk });
    editor.rules.Save();
    QCOMPARE(answers.texts(), shown);
    if (!abort)
        QCOMPARE(answers.shown.constLast().kind, mtError);
    // The failed insert stays open with its data, and save and cancel remain available, so the
    // user can correct it or give up.
    QCOMPARE(editor.table.state(), DataSetState::Insert);
    QVERIFY(editor.rules.Saving());
    QVERIFY(editor.cancel.isEnabled());

    // Saving again once the store accepts.
    editor.table.refuse = false;
    // A fresh set of answers, since the refused row has used up both of the first. The insert kept
    // open is then stored, making 2 + 1 = 3 records.
    MessageAnswers again({ mrYes });
    editor.rules.Save();
    QCOMPARE(editor.table.recordCount(), 3);
    QVERIFY(!editor.rules.EditPending());
}

void tst_StandardFormRules::failedRemoveKeepsTheRecord()
{
    Editor editor(10);
    editor.table.setRecNo(4);
    // Throws before anything is deleted, so record 4 must still be there and current.
    editor.table.addCallback(DataSetCallback::BeforeDelete,
                             [](DataSet &) { throw Exception(QStringLiteral("Registro em uso")); });
    MessageAnswers answers({ mrYes, mrOk });
    editor.rules.Remove();
    QCOMPARE(answers.texts(), (QStringList{ "Excluir os Dados ?", "Registro em uso" }));
    // A failed removal is shown as a warning, a refused save as an error.
    QCOMPARE(answers.shown.constLast().kind, mtWarning);
    QCOMPARE(editor.table.recordCount(), 10);
    QCOMPARE(currentName(editor.table), QStringLiteral("Nome 4"));
    // Remove records itself as the last action after success, so here the name is still empty.
    QCOMPARE(editor.rules.LasTQNAction(), QString());
}

void tst_StandardFormRules::closeQuery_data()
{
    QTest::addColumn<QString>("pending"); // how the edit was left
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("questions");
    const QList<int> no{ mrNo };
    const QList<int> yesYes{ mrYes, mrYes };
    const QList<int> yesNo{ mrYes, mrNo };
    QTest::newRow("nothing pending") << "" << QList<int>{} << true << 0;
    // A No to the first question ends the matter: the cancel step is not run and its own question
    // does not appear.
    QTest::newRow("No") << "edit action" << no << false << 1;
    QTest::newRow("Yes, Yes") << "edit action" << yesYes << true << 2;
    // The second question comes from Cancel. Refusing it leaves the edit open, so the first Yes
    // does not close the form by itself.
    QTest::newRow("Yes, No") << "edit action" << yesNo << false << 2;
    // The table is put in edit without the rules' Edit, and must count as pending all the same.
    QTest::newRow("dataset left in edit, Yes, Yes") << "dataset" << yesYes << true << 2;
}

void tst_StandardFormRules::closeQuery()
{
    QFETCH(QString, pending);
    QFETCH(QList<int>, answers);
    QFETCH(bool, closes);
    QFETCH(int, questions);
    Editor editor(10);
    if (pending == QLatin1String("edit action"))
        editor.rules.Edit();
    else if (pending == QLatin1String("dataset"))
        editor.table.edit();
    if (!pending.isEmpty())
        editor.table.fieldByName(u"NAME").setAsString(QStringLiteral("Outro"));

    MessageAnswers asked(answers);
    // CloseQuery is handed the cancel step to run after a Yes, and its result depends on whether
    // an edit is still pending afterwards.
    QCOMPARE(editor.rules.CloseQuery([&editor] { editor.rules.Cancel(); }), closes);
    QCOMPARE(asked.shown.size(), qsizetype(questions));
    if (questions)
        QCOMPARE(asked.texts().constFirst(), QStringLiteral("Deseja cancelar as alterações ?"));
    // Only a cancelled edit lets the form close.
    QCOMPARE(editor.rules.EditPending(), !closes);
    // The editor stands on the first record, so a cancelled edit reads "Nome 1" again.
    QCOMPARE(currentName(editor.table), closes ? QStringLiteral("Nome 1") : QStringLiteral("Outro"));
}

void tst_StandardFormRules::detailsFollowTheMasterAndCountAsPending()
{
    Editor editor(3);
    MemTable items;
    items.fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    items.fieldDefs().add(QStringLiteral("ITEM"), FieldType::String, 20);
    items.createTable();
    // The link field is set before addDetail, because addDetail opens the table at once under its
    // master.
    items.setMasterFields(QStringLiteral("ID"));
    editor.control.addDetail(&items);
    QVERIFY(items.isActive()); // opened with its master
    QCOMPARE(items.masterSource(), &editor.source);

    items.append(); // the link value comes from the master
    QCOMPARE(items.fieldByName(u"ID").asInteger(), 1);
    items.fieldByName(u"ITEM").setAsString(QStringLiteral("Mesa"));
    QVERIFY(editor.rules.EditPending()); // the detail alone keeps the form's edit open
    // The No leaves the appended item open, which the save below then needs.
    MessageAnswers keep({ mrNo });
    QVERIFY(!editor.rules.CloseQuery([&editor] { editor.rules.Cancel(); }));

    MessageAnswers save({ mrYes });
    editor.rules.Save(); // posts the detail
    QCOMPARE(items.state(), DataSetState::Browse);
    QCOMPARE(items.recordCount(), 1);
    QVERIFY(!editor.rules.EditPending());

    // The item was stored with ID 1, so moving to the second master record filters it out.
    editor.table.next(); // another master, none of its items
    QVERIFY(items.isEmpty());
    editor.table.close();
    QVERIFY(!items.isActive());
    // Reopening lands on the first master record, whose one item shows that closing had not lost
    // it.
    editor.table.open();
    QVERIFY(items.isActive());
    QCOMPARE(items.recordCount(), 1);
}

void tst_StandardFormRules::configureNeedsItsComponents_data()
{
    QTest::addColumn<bool>("actionList");
    QTest::addColumn<bool>("dataSource");
    QTest::addColumn<QString>("message");
    // The source used here has no dataset either, so this row also shows that the action list is
    // checked before the dataset.
    QTest::newRow("action list") << false << true << "Componente Gerenciador de Ações (ActionList) não foi definido !";
    QTest::newRow("data source") << true << false << "Componente Fonte de Dados(DataSource) não foi definido !";
    QTest::newRow("dataset") << true << true << "Componente Fonte de Dados(DataSource.DataSet) não foi definido !";
}

void tst_StandardFormRules::configureNeedsItsComponents()
{
    QFETCH(bool, actionList);
    QFETCH(bool, dataSource);
    QFETCH(QString, message);
    QActionGroup group(nullptr);
    DataSource source; // no dataset
    TQNTemplateControl control;
    control.setActionList(actionList ? &group : nullptr);
    control.setDataSource(dataSource ? &source : nullptr);
    MessageAnswers answers({ mrOk });
    QVERIFY(!control.Configure());
    QCOMPARE(answers.texts(), QStringList{ message });
    QCOMPARE(answers.shown.constFirst().kind, mtError);
    QCOMPARE(answers.shown.constFirst().buttons, TMsgDlgButtons(mbOK));
}

void tst_StandardFormRules::configureHooksTheDataSet()
{
    auto table = namesTable(names(3));
    QActionGroup group(nullptr);
    // Held by pointer so that the test can destroy the source while the control still knows it.
    auto source = std::make_unique<DataSource>(table.get());
    TQNTemplateControl control;
    int runs = 0;
    // A failing QCOMPARE returns from this lambda alone and skips the count, so a wrong sender
    // also upsets the totals below.
    control.setOnEnableActions([&runs, &control](QObject *sender) {
        QCOMPARE(sender, &control);
        ++runs;
    });
    control.setActionList(&group);
    control.setDataSource(source.get());

    control.setOpenDataSetOnShowForm(false);
    QVERIFY(control.Configure());
    QVERIFY(!table->isActive());
    QCOMPARE(runs, 1); // closed

    control.setOpenDataSetOnShowForm(true);
    runs = 0;
    // The second Configure on the same table must not hook it again: one next() below adds one
    // run, taking the count from 2 to 3.
    QVERIFY(control.Configure()); // hooks once, however often configured
    QVERIFY(table->isActive());
    QCOMPARE(runs, 2); // opened, landed on the first row
    table->next();
    QCOMPARE(runs, 3);

    // Without its data source, the dataset is left alone.
    source.reset();
    // The control notices that its source was destroyed and reports null. The scroll and the close
    // that follow leave the count at 3.
    QCOMPARE(control.DataSource(), nullptr);
    table->next();
    table->close();
    QCOMPARE(runs, 3);
}

// Provides main() with an application object. The .moc file is included because a class with
// Q_OBJECT is defined in this .cpp.
QTEST_MAIN(tst_StandardFormRules)
#include "tst_standardformrules.moc"
