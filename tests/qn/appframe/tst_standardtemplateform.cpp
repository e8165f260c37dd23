/*
 * Runs complete data screens the way a user does, through shortcuts, action triggers and closing,
 * and checks the dataset, the actions, the editing lock and the database. Before each test init
 * builds a main form with ribbon, bar manager, MDI area and lock manager, and cleanup removes it
 * with the screens left over. Screens over memory tables serve the tests of locking, closing and
 * tool bars; screens over table PESSOA serve those of commit and rollback, with a second
 * attachment showing what was really committed. Answers to questions come from MessageAnswers
 * objects, while failures such as a refused lock are gathered in m_errors.
 */
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/FormTestSupport.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNRibbon.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/appframe/StandardTemplateForm.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/security/QNActionForm.h"
#include "support/DataSetFixtures.h"
#include "support/FbTestDatabase.h"
#include "support/PaintCount.h"

#include <QActionGroup>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace QNMessageDlg;

namespace {

// A data screen over its own dataset, opened at creation.
class DataForm : public TFStandardTemplateForm
{
public:
    // Needs a dataset made with new: the form becomes its parent, and the parent of the data
    // source, so both are destroyed with the form.
    DataForm(const QString &caption, DataSet *dataSet)
        : dataSet(dataSet)
    {
        setWindowTitle(caption);
        dataSet->setParent(this);
        templateControl->setDataSource(new DataSource(dataSet, this));
        templateControl->setOpenDataSetOnShowForm(true);
    }

    // Points into the form's children, so it must not be used once the form has closed and been
    // deleted.
    DataSet *const dataSet;
};

// The form has no parent. It goes when it is closed, or else when cleanup deletes the remaining
// top-level forms.
DataForm *namesForm(const QString &caption, int rows)
{
    auto *table = new MemTable;
    table->loadFromDataSet(*namesTable(names(rows)));
    return new DataForm(caption, table);
}

// Shows a top-level form and waits until it is the active window.
bool activate(QWidget *form)
{
    // Shortcuts reach the active window, so a test that sends F2 or F9 has to activate the form
    // first; trigger() works without that.
    form->show();
    form->activateWindow();
    return QTest::qWaitForWindowActive(form);
}

// Rows of table PESSOA (ID, NOME), read and stored in one transaction: the
// way a query dataset stores its changes.
class PessoaRows : public DataSet
{
public:
    // Keeps a reference, so the transaction must outlive the dataset.
    explicit PessoaRows(FbTransaction &transaction)
        : m_transaction(transaction)
    {
        // The order ID, NOME is relied on by the SELECT in openCursor and by run(), which takes
        // values 0 and 1.
        fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
        fieldDefs().add(QStringLiteral("NOME"), FieldType::String, 30);
    }

protected:
    // Reads the whole table at once, in ID order, so that the statement is finished when the
    // dataset is in use.
    void openCursor() override
    {
        FbStatement select(m_transaction, QStringLiteral("SELECT ID, NOME FROM PESSOA ORDER BY ID"));
        select.open();
        while (select.fetch())
            appendRecord({ select.value(0), select.value(1) });
    }
    // Writes at once but does not commit, and neither do the update and the delete; ending the
    // transaction's work is left to the screen.
    void storeInsert(RecordId, QVariantList &values, int) override
    {
        run(QStringLiteral("INSERT INTO PESSOA (ID, NOME) VALUES (:ID, :NOME)"), values);
    }
    // The row is found by the ID among the new values, so the edit may change NOME but has to
    // leave ID alone.
    void storeUpdate(RecordId, const QVariantList &, QVariantList &values) override
    {
        run(QStringLiteral("UPDATE PESSOA SET NOME = :NOME WHERE ID = :ID"), values);
    }
    void storeDelete(RecordId, const QVariantList &values) override
    {
        run(QStringLiteral("DELETE FROM PESSOA WHERE ID = :ID"), values);
    }

private:
    void run(const QString &sql, const QVariantList &values)
    {
        FbStatement statement(m_transaction, sql);
        statement.setValue(u"ID", values.at(0));
        // The DELETE has no :NOME, so the name is bound just for statements that use it.
        if (statement.hasParam(u"NOME"))
            statement.setValue(u"NOME", values.at(1));
        statement.execute();
    }

    FbTransaction &m_transaction;
};

// The names of PESSOA in ID order, as a transaction sees them.
QString pessoas(FbTransaction &transaction)
{
    // LIST joins the names with commas, such as "Ana,Bruno". Over an empty table it yields null,
    // which turns into the empty string that the tests expect after a removal.
    return queryValue(transaction, QStringLiteral("SELECT LIST(NOME, ',') FROM (SELECT NOME FROM PESSOA ORDER BY ID)"))
        .toString();
}

// A database with table PESSOA, a second attachment to it, and screens
// over the table in the first attachment's default transaction.
struct PessoaDatabase
{
    // The database already exists here, because default member initialisers run before the
    // constructor's body.
    PessoaDatabase() { other.attach(db->params()); }

    FbTransaction &transaction() { return db->attachment.defaultTransaction(); }
    // What the second attachment sees: committed rows only.
    QString committed() { return pessoas(other.defaultTransaction()); }

    // A screen over PESSOA: a query dataset, which knows its transaction,
    // or a dataset of another class, given it through the template control.
    DataForm *newForm(bool query)
    {
        // The update table and the key field tell the query dataset where to store its changes and
        // how to find the row.
        if (query) {
            auto *rows = new QueryDataSet;
            rows->setTransaction(&transaction());
            rows->setSql(QStringLiteral("SELECT ID, NOME FROM PESSOA ORDER BY ID"));
            rows->setUpdateTable(QStringLiteral("PESSOA"));
            rows->setKeyFields(QStringLiteral("ID"));
            return new DataForm(QStringLiteral("Pessoas"), rows);
        }
        auto *form = new DataForm(QStringLiteral("Pessoas"), new PessoaRows(transaction()));
        // PessoaRows keeps its transaction private, so the screen has to be told which one to
        // commit or roll back.
        form->templateControl->setTransaction(&transaction());
        return form;
    }

    // Declared before the second attachment, which is therefore destroyed first and is gone before
    // the database is.
    std::unique_ptr<FbTestDatabase> db = FbTestDatabase::fromTemplate(QStringLiteral("PESSOA"), [](FbTestDatabase &db) {
        db.run(QStringLiteral("CREATE TABLE PESSOA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))"));
    });
    FbAttachment other;
};

} // namespace

class tst_StandardTemplateForm : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after each test function, and for data-driven tests
    // around each row, so no lock or form carries over.
    void init();
    void cleanup();

    void actionsAndToolBars_data();
    void actionsAndToolBars();
    void addThenCancelReturnsToTheRecord();
    void emptyDataSetDisablesEditRemoveAndPrint();
    void editingLockBetweenForms();
    void closing_data();
    void closing();
    void formWithoutDataSourceCloses();
    void paintedOnceWhenShown();
    void toolBarsMergeIntoTheRibbon_data();
    void toolBarsMergeIntoTheRibbon();
    // Both database tests share one table of rows, so they run once with a query dataset and once
    // with another class.
    void changesAreCommittedThroughTheDataSetsTransaction_data() { dataSetClasses(); }
    void changesAreCommittedThroughTheDataSetsTransaction();
    void failedRemovalLeavesTheRow_data() { dataSetClasses(); }
    void failedRemovalLeavesTheRow();
    void failedAddDoesNotKeepTheLock();
    void saveRunsTheEditsExitChecks();

private:
    static void dataSetClasses();

    // The main form: ribbon, bar manager, MDI area and the lock's manager.
    std::unique_ptr<QWidget> m_main;
    // Not owned here: m_main is the parent of both, so these pointers are valid between init and
    // cleanup.
    TQNRibbon *m_ribbon = nullptr;
    QMdiArea *m_area = nullptr;
    // Keeps the messages until a test clears them, so a test that goes on after an expected error
    // empties the list first.
    std::unique_ptr<ShownErrors> m_errors;
};

void tst_StandardTemplateForm::init()
{
    m_main = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_main.get());
    m_ribbon = new TQNRibbon(m_main.get());
    auto *manager = new BarManager(m_main.get());
    m_area = new QMdiArea(m_main.get());
    layout->addWidget(m_ribbon);
    layout->addWidget(m_area);
    // The ribbon gets its bar manager before Loaded() is called, and the MDI area follows
    // afterwards.
    m_ribbon->setBarManager(manager);
    m_ribbon->Loaded();
    manager->setMdiArea(m_area);
    // Owned by m_main and not kept in a member. The tests do not hand it to the forms, which still
    // have to share one lock through it.
    new TQNTransactionControlManager(m_main.get());
    m_errors = std::make_unique<ShownErrors>();
}

void tst_StandardTemplateForm::cleanup()
{
    // The main form goes next and takes the screens inside its MDI area along; what the loop then
    // finds are screens with their own window.
    m_errors.reset();
    m_main.reset();
    // The forms are gathered first and deleted afterwards. Should one deletion take another form
    // along, its QPointer turns null and deleting that does nothing.
    QList<QPointer<TFStandardTemplateForm>> forms;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TFStandardTemplateForm *>(window))
            forms << form;
    }
    qDeleteAll(forms);
}

void tst_StandardTemplateForm::actionsAndToolBars_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("transactional");
    QTest::addColumn<bool>("finishing");
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enabled");
    // The transactional column marks the five actions that pass through the lock, the finishing
    // column the two that end an edit. Save and cancel are expected disabled, as the form has just
    // opened in browse.
    QTest::newRow("add") << "actAdd"
                         << "Adicionar"
                         << "F2" << true << false << "toolBarActionEdit"
                         << "btnAdd" << true;
    QTest::newRow("edit") << "actEdit"
                          << "Editar"
                          << "F3" << true << false << "toolBarActionEdit"
                          << "btnEdit" << true;
    QTest::newRow("remove") << "actRemove"
                            << "Remover"
                            << "F4" << true << false << "toolBarActionEdit"
                            << "btnRemove" << true;
    QTest::newRow("save") << "actSave"
                          << "Salvar"
                          << "F9" << true << true << "toolBarSave"
                          << "btnSave" << false;
    QTest::newRow("cancel") << "actCancel"
                            << "Cancelar"
                            << "" << true << true << "toolBarSave"
                            << "btnCancel" << false;
    QTest::newRow("close") << "actClose"
                           << "Fechar"
                           << "" << false << false << "toolBarClose"
                           << "btnClose" << true;
    QTest::newRow("print") << "actPrint"
                           << "Imprimir"
                           << "" << false << false << "toolBarPrint"
                           << "btnPrint" << true;
}

void tst_StandardTemplateForm::actionsAndToolBars()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, transactional);
    QFETCH(bool, finishing);
    QFETCH(QString, bar);
    QFETCH(QString, button);
    QFETCH(bool, enabled);
    QPointer<DataForm> form = namesForm(QStringLiteral("Clientes"), 10);
    QVERIFY(activate(form));

    // The action must be a direct child of the form, so one of the same name deeper down would not
    // be accepted.
    auto *qnAction = form->findChild<TQNAction *>(action, Qt::FindDirectChildrenOnly);
    QVERIFY(qnAction);
    QCOMPARE(qnAction->text(), caption);
    QCOMPARE(qnAction->shortcut().toString(), shortcut);
    QCOMPARE(qnAction->Transactional(), transactional);
    QCOMPARE(qnAction->FinishTransaction(), finishing);
    QCOMPARE(qnAction->interceptor() != nullptr, transactional); // wrapped by the lock
    QVERIFY(form->actionList->actions().contains(qnAction));
    QCOMPARE(qnAction->isEnabled(), enabled);
    auto *toolBar = form->findChild<ui::Bar *>(bar);
    QVERIFY(toolBar);
    // Four bars: add, edit and remove share one, save and cancel another, and close and print have
    // one each.
    QCOMPARE(form->barManager->bars().size(), 4);
    // The bar makes a button for the action; its object name is checked, not just that the action
    // is present.
    QCOMPARE(toolBar->widgetForAction(qnAction)->objectName(), button);

    QCOMPARE(form->barManager->captionTabMenu(), QStringLiteral("Clientes"));
    // The window title also names the form in the lock, which is how another form's refusal can
    // say who is editing.
    QCOMPARE(form->TransactionControl->Caption(), QStringLiteral("Clientes"));
    QCOMPARE(form->toolBarClose->tag(), 99);
    QVERIFY(form->findChild<TQNActionForm *>(QStringLiteral("actionForm")));
}

void tst_StandardTemplateForm::addThenCancelReturnsToTheRecord()
{
    QPointer<DataForm> form = namesForm(QStringLiteral("Clientes"), 10);
    QVERIFY(activate(form));
    // A record in the middle, so that a cancel landing on the first or last one would be noticed.
    form->dataSet->setRecNo(5);

    QTest::keyClick(form, Qt::Key_F2);
    QCOMPARE(form->dataSet->state(), DataSetState::Insert);
    QVERIFY(form->actCancel->isEnabled());
    QVERIFY(!form->actAdd->isEnabled());
    // Add has taken the lock on its way to the dataset; the cancel further down has to give it
    // back.
    QVERIFY(form->TransactionControl->InTransaction());

    MessageAnswers answers({ mrYes });
    form->actCancel->trigger();
    QCOMPARE(form->dataSet->recNo(), 5);
    QCOMPARE(form->dataSet->recordCount(), 10);
    QVERIFY(!form->actCancel->isEnabled());
    QVERIFY(form->actAdd->isEnabled());
    QVERIFY(!form->TransactionControl->InTransaction());
    QVERIFY(m_errors->messages.isEmpty());
}

void tst_StandardTemplateForm::emptyDataSetDisablesEditRemoveAndPrint()
{
    // With no rows, print is disabled although the form has a print bar, as the rules want a
    // record as well.
    QPointer<DataForm> form = namesForm(QStringLiteral("Clientes"), 0);
    QVERIFY(activate(form));
    QVERIFY(form->actAdd->isEnabled());
    QVERIFY(form->actClose->isEnabled());
    QVERIFY(!form->actEdit->isEnabled());
    QVERIFY(!form->actRemove->isEnabled());
    QVERIFY(!form->actPrint->isEnabled());

    // F3 and F4 do nothing while disabled.
    MessageAnswers answers;
    QTest::keyClick(form, Qt::Key_F3);
    QTest::keyClick(form, Qt::Key_F4);
    QCOMPARE(form->dataSet->state(), DataSetState::Browse);
    QVERIFY(answers.shown.isEmpty());
}

void tst_StandardTemplateForm::editingLockBetweenForms()
{
    // The refusal names the form that holds the lock, "Pedidos", not the one that asked for it.
    const QString refusal
        = QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário/Frame Pedidos já em Edição.");
    QPointer<DataForm> a = namesForm(QStringLiteral("Pedidos"), 3);
    QPointer<DataForm> b = namesForm(QStringLiteral("Clientes"), 3);
    QVERIFY(activate(a));
    QTest::keyClick(a, Qt::Key_F3);
    QCOMPARE(a->dataSet->state(), DataSetState::Edit);

    QVERIFY(activate(b));
    QTest::keyClick(b, Qt::Key_F2);
    QCOMPARE(m_errors->messages, QStringList{ refusal });
    QCOMPARE(b->dataSet->state(), DataSetState::Browse);

    // A No to A's save question keeps A in edit and the lock with it.
    QVERIFY(activate(a));
    {
        // The block ends the life of these answers, so that the next question is met by a new set.
        MessageAnswers answers({ mrNo });
        QTest::keyClick(a, Qt::Key_F9);
        QCOMPARE(answers.texts(), QStringList{ "Gravar os Dados ?" });
    }
    QVERIFY(a->TransactionControl->InTransaction());
    // Emptied so that the second refusal is compared on its own.
    m_errors->messages.clear();
    b->actAdd->trigger();
    QCOMPARE(m_errors->messages, QStringList{ refusal });

    {
        MessageAnswers answers({ mrYes });
        QTest::keyClick(a, Qt::Key_F9);
    }
    // A stored save ends the edit and frees the lock, which lets the other form start below.
    QCOMPARE(a->dataSet->state(), DataSetState::Browse);
    QVERIFY(!a->TransactionControl->InTransaction());

    QVERIFY(activate(b));
    m_errors->messages.clear();
    QTest::keyClick(b, Qt::Key_F2);
    QVERIFY(m_errors->messages.isEmpty());
    QCOMPARE(b->dataSet->state(), DataSetState::Insert);

    // A removal does not keep the lock.
    {
        // The first Yes cancels the open insert, returning to 3 rows, and the second confirms the
        // removal, which leaves 2.
        MessageAnswers answers({ mrYes, mrYes });
        b->actCancel->trigger();
        b->actRemove->trigger();
    }
    QCOMPARE(b->dataSet->recordCount(), 2);
    QVERIFY(!b->TransactionControl->InTransaction());
    // Starts an edit in the first form, which would be refused if the removal had kept the lock.
    a->actEdit->trigger();
    QVERIFY(m_errors->messages.isEmpty());
}

void tst_StandardTemplateForm::closing_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("No") << QList<int>{ mrNo } << false;
    // The first answer is for the question about closing, the second for the one that the cancel
    // asks.
    QTest::newRow("Yes, then No to cancelling") << QList<int>{ mrYes, mrNo } << false;
    QTest::newRow("Yes, Yes") << QList<int>{ mrYes, mrYes } << true;
}

void tst_StandardTemplateForm::closing()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, closes);
    QPointer<DataForm> a = namesForm(QStringLiteral("Pedidos"), 3);
    QPointer<DataForm> b = namesForm(QStringLiteral("Clientes"), 3);
    // Both forms are shown before the edit begins, so the second is ready to ask for the lock at
    // the end.
    QVERIFY(activate(b));
    QVERIFY(activate(a));
    a->actEdit->trigger();
    a->dataSet->fieldByName(u"NAME").setAsString(QStringLiteral("Outro"));

    {
        MessageAnswers asked(answers);
        a->close();
        // As many questions as answers: a No to the first must not be followed by another.
        QCOMPARE(asked.shown.size(), answers.size());
    }
    // The closed form is deleted later, from the event loop, so events have to run before the
    // pointer is checked.
    QTest::qWait(0);
    QCOMPARE(a.isNull(), closes);
    if (!closes) {
        QCOMPARE(currentName(*a->dataSet), QStringLiteral("Outro"));
        QVERIFY(a->actSave->isEnabled());
    }
    // Adding in the other form tests the lock: it works once the first form is gone and is refused
    // while that one still edits.
    b->actAdd->trigger();
    QCOMPARE(m_errors->messages.isEmpty(), closes);
}

void tst_StandardTemplateForm::formWithoutDataSourceCloses()
{
    // Without a data source, showing the form gives the error and makes it close and delete
    // itself, hence the QPointer and the wait below.
    QPointer<TFStandardTemplateForm> form = new TFStandardTemplateForm;
    MessageAnswers answers({ mrOk });
    form->show();
    QCOMPARE(answers.texts(), QStringList{ "Componente Fonte de Dados(DataSource) não foi definido !" });
    QTRY_VERIFY(form.isNull());
}

// Tab pages inside tab pages: what showing them changed is laid out before
// the first paint, not a level a turn of the event loop with a paint after
// each.
void tst_StandardTemplateForm::paintedOnceWhenShown()
{
    auto *form = namesForm(QStringLiteral("Clientes"), 3);
    // Two levels of tabs, since a layout that settles one level per event loop turn would need
    // several turns here.
    auto *outer = new QTabWidget(form);
    auto *inner = new QTabWidget;
    outer->addTab(inner, QStringLiteral("Endereço"));
    outer->addTab(new QWidget, QStringLiteral("Contato"));
    inner->addTab(new QLabel(QStringLiteral("Telefones")), QStringLiteral("Telefone"));
    (new QVBoxLayout(form))->addWidget(outer);
    form->resize(600, 400);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Counting starts when the form is already on screen, so the first paint is left out and a
    // single late repaint fails the test.
    const PaintCount paints(*form);
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(paints.count(), 0);
}

void tst_StandardTemplateForm::toolBarsMergeIntoTheRibbon_data()
{
    QTest::addColumn<bool>("showEdition");
    QTest::newRow("edition shown") << true;
    QTest::newRow("edition hidden") << false;
}

void tst_StandardTemplateForm::toolBarsMergeIntoTheRibbon()
{
    QFETCH(bool, showEdition);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QPointer<DataForm> form = namesForm(QStringLiteral("Clientes"), 3);
    // Set before the form is shown, so that the bars are merged with the choice already made.
    form->templateControl->setShowToolbarForEdition(showEdition);
    // The area wraps the form in a subwindow, which becomes its parent; closing has to remove
    // both.
    QMdiSubWindow *window = m_area->addSubWindow(form);
    window->show();
    m_area->setActiveSubWindow(window);

    // The active subwindow's bars appear in a ribbon tab that carries the form's title.
    QVERIFY(m_ribbon->mergeTab());
    QCOMPARE(m_ribbon->mergeTab()->caption(), QStringLiteral("Clientes"));
    QCOMPARE(form->IsToolBarVisible(form->toolBarActionEdit), showEdition);
    QCOMPARE(form->IsToolBarVisible(form->toolBarSave), showEdition);
    // The setting concerns the edit and save bars; print and close stay visible in both rows.
    QVERIFY(form->IsToolBarVisible(form->toolBarPrint));
    QVERIFY(form->IsToolBarVisible(form->toolBarClose));
    // Hiding the bar does not disable the action, which stays enabled in both rows.
    QVERIFY(form->actEdit->isEnabled());
    form->HideToolBar(form->toolBarPrint);
    QVERIFY(!form->IsToolBarVisible(form->toolBarPrint));

    // Close takes the MDI window with it and the merged bars go.
    QPointer<QMdiSubWindow> frame = window;
    form->actClose->trigger();
    QTRY_VERIFY(form.isNull());
    QTRY_VERIFY(frame.isNull());
    QVERIFY(!m_ribbon->mergeTab());
}

void tst_StandardTemplateForm::dataSetClasses()
{
    QTest::addColumn<bool>("query");
    QTest::newRow("query dataset") << true;
    QTest::newRow("dataset of another class") << false;
}

void tst_StandardTemplateForm::changesAreCommittedThroughTheDataSetsTransaction()
{
    QFETCH(bool, query);
    PessoaDatabase database;
    FbTransaction &transaction = database.transaction();
    QPointer<DataForm> form = database.newForm(query);
    QVERIFY(activate(form));
    // A reference into the form, so it is not used any more after the form closes at the end.
    DataSet &rows = *form->dataSet;
    auto typeRow = [&rows](int id, const QString &name) {
        rows.fieldByName(u"ID").setAsInteger(id);
        rows.fieldByName(u"NOME").setAsString(name);
    };

    // Saved: committed.
    QTest::keyClick(form, Qt::Key_F2);
    typeRow(1, QStringLiteral("Ana"));
    {
        MessageAnswers answers({ mrYes });
        QTest::keyClick(form, Qt::Key_F9);
    }
    // Read through the second attachment, so the row counts as saved when it is committed, not
    // when it is merely posted.
    QCOMPARE(database.committed(), QStringLiteral("Ana"));

    // Cancelled: nothing reaches the database, also what the screen posted
    // on the way; the transaction goes on.
    QTest::keyClick(form, Qt::Key_F2);
    // This insert is cancelled before it is posted, so the database has not seen it at all.
    typeRow(2, QStringLiteral("Bruno"));
    {
        MessageAnswers answers({ mrYes });
        form->actCancel->trigger();
    }
    QTest::keyClick(form, Qt::Key_F3);
    rows.fieldByName(u"NOME").setAsString(QStringLiteral("Beatriz"));
    // Posted directly, without the save action: the new name is in the transaction but
    // uncommitted, and the screen still offers cancel.
    rows.post();
    QCOMPARE(pessoas(transaction), QStringLiteral("Beatriz"));
    {
        MessageAnswers answers({ mrYes });
        form->actCancel->trigger();
    }
    // The cancel undoes a change that had reached the database, back to the last commit, and the
    // screen's own row is read again to match.
    QCOMPARE(pessoas(transaction), QStringLiteral("Ana"));
    QCOMPARE(database.committed(), QStringLiteral("Ana"));
    QCOMPARE(rows.fieldByName(u"NOME").asString(), QStringLiteral("Ana"));
    QVERIFY(transaction.isActive());

    // Removed: committed.
    {
        MessageAnswers answers({ mrYes });
        QTest::keyClick(form, Qt::Key_F4);
    }
    QCOMPARE(database.committed(), QString());

    // Closed with changes pending: rolled back.
    QTest::keyClick(form, Qt::Key_F2);
    typeRow(3, QStringLiteral("Carla"));
    // Posted as well, so closing has to undo a stored row and not just drop an open edit.
    rows.post();
    {
        MessageAnswers answers({ mrYes, mrYes });
        form->close();
    }
    QTRY_VERIFY(form.isNull());
    // Seen from the screen's own transaction, which shows that the row was rolled back and not
    // simply left uncommitted.
    QCOMPARE(pessoas(transaction), QString());
    QVERIFY(m_errors->messages.isEmpty());
}

void tst_StandardTemplateForm::failedRemovalLeavesTheRow()
{
    QFETCH(bool, query);
    PessoaDatabase database;
    database.db->run(QStringLiteral("INSERT INTO PESSOA VALUES (1, 'Ana')"));
    std::unique_ptr<DataForm> form(database.newForm(query));
    // The unique_ptr deletes the form, so closing must not. Being declared after the database, the
    // form is also destroyed before the transaction it uses.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(activate(form.get()));
    // Refused after the row was deleted in the database.
    connect(form->dataSet, &DataSet::afterDelete, [] { throw Exception(QStringLiteral("Falha ao excluir")); });

    // The Yes confirms the removal, the OK closes the warning with the failure's text.
    MessageAnswers answers({ mrYes, mrOk });
    form->actRemove->trigger();
    QCOMPARE(answers.texts(), (QStringList{ "Excluir os Dados ?", "Falha ao excluir" }));
    QCOMPARE(answers.shown.constLast().kind, mtWarning);
    // The DELETE had already run in this transaction, so finding the row here proves that it was
    // rolled back.
    QCOMPARE(pessoas(database.transaction()), QStringLiteral("Ana"));
    QCOMPARE(database.committed(), QStringLiteral("Ana"));
    // The dataset had dropped the record too and must show it again.
    QCOMPARE(form->dataSet->recordCount(), 1);
}

void tst_StandardTemplateForm::failedAddDoesNotKeepTheLock()
{
    QPointer<DataForm> a = namesForm(QStringLiteral("Pedidos"), 3);
    QPointer<DataForm> b = namesForm(QStringLiteral("Clientes"), 3);
    QVERIFY(activate(b));
    QVERIFY(activate(a));
    // The callback fails while the new record is being set up, after the lock was taken, so the
    // lock has to be freed on the way out.
    a->dataSet->addCallback(DataSetCallback::NewRecord,
                            [](DataSet &) { throw Exception(QStringLiteral("Selecione o cliente")); });
    QTest::keyClick(a, Qt::Key_F2);
    QCOMPARE(m_errors->messages, QStringList{ "Selecione o cliente" });
    QCOMPARE(a->dataSet->state(), DataSetState::Browse);
    QVERIFY(!a->TransactionControl->InTransaction());
    m_errors->messages.clear();
    // Succeeds without a message if the first form's failed add has left no lock behind.
    b->actAdd->trigger();
    QVERIFY(m_errors->messages.isEmpty());
}

void tst_StandardTemplateForm::saveRunsTheEditsExitChecks()
{
    QPointer<DataForm> form = namesForm(QStringLiteral("Clientes"), 3);
    // A child of the form but tied to no field, so any complaint about the date comes from the
    // edit's own check.
    auto *edDate = new TQNDateEdit(form);
    edDate->setCheckOnExit(true);
    QVERIFY(activate(form));
    QTest::keyClick(form, Qt::Key_F3);
    // February has no 31st. The text is set directly, so the check first runs when the save makes
    // it.
    edDate->setStoredText(QStringLiteral("31/02/2024"));

    {
        // One answer, which the date warning uses up. Had the check been skipped, the same Yes
        // would have confirmed the save.
        MessageAnswers answers({ mrYes });
        QTest::keyClick(form, Qt::Key_F9);
        QCOMPARE(answers.shown.size(), 1); // the date's failure, not the save question
        QVERIFY2(answers.shown[0].text.contains(QStringLiteral("31/02/2024")), qPrintable(answers.shown[0].text));
        QCOMPARE(answers.shown[0].kind, mtWarning);
    }
    QCOMPARE(form->dataSet->state(), DataSetState::Edit);
    QVERIFY(form->actSave->isEnabled());
    // The stopped save leaves the edit and its lock in place, so the user can correct the date and
    // save again.
    QVERIFY(form->TransactionControl->InTransaction());

    // A valid date, as 2024 is a leap year; the save now gets as far as its question.
    edDate->setStoredText(QStringLiteral("29/02/2024"));
    {
        MessageAnswers answers({ mrYes });
        QTest::keyClick(form, Qt::Key_F9);
        QCOMPARE(answers.texts(), QStringList{ "Gravar os Dados ?" });
    }
    QCOMPARE(form->dataSet->state(), DataSetState::Browse);
    QVERIFY(m_errors->messages.isEmpty());
}

// Creates the application object that the widgets need. As above in the class, the Q_OBJECT macro
// in a .cpp calls for the .moc include that follows.
QTEST_MAIN(tst_StandardTemplateForm)
#include "tst_standardtemplateform.moc"
