/*
 * Drives a screen with a master record and a grid of details through keys and cell editors, then
 * compares its datasets with what the database has committed. Each test starts on a new
 * ScreenTestContext, which opens the screens and deletes those left open. In these tests F2
 * inserts, F3 edits and F9 saves, the last after a question. Answers to questions are queued in a
 * MessageAnswers before the key or action that asks, and errors raised outside them gather in
 * m_errors.
 */
#include "FormTestSupport.h"
#include "support/ClienteDados.h"
#include "support/ClienteTestScreen.h"
#include "support/ScreenTestContext.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QTableView>
#include <QTest>

using namespace QNMessageDlg;
using namespace Qt::StringLiterals;

// The customer test screen, driven as a user would: the recipe of
// CONTRIBUTING.md (context, details, binding) on the real schema.
class tst_ScreenRecipe : public QObject
{
    Q_OBJECT

private slots:
    // The error collector is made first and cleared last, so it is in place for the whole life of
    // the context and its screens.
    void init()
    {
        m_errors = std::make_unique<ShownErrors>();
        m_db = std::make_unique<ScreenTestContext>();
    }

    void cleanup()
    {
        m_db.reset(); // with the screens still open
        m_errors.reset();
    }

    void contextServices()
    {
        // Clock and message handler are replaced on this local variable; the last check goes back
        // to the context of the fixture.
        TScreenContext context = m_db->context;
        const QDateTime moment({ 2024, 3, 5 }, { 14, 7, 9, 45 });
        context.setClock([&] { return moment; });
        QCOMPARE(context.today(), QDate(2024, 3, 5));
        const double first = context.GerarNovoId();
        // The key is the moment's digits made negative: 24, 03, 05, 14, 07, 09 and the
        // milliseconds 45 give -24030514070945. A double holds a whole number of this size
        // exactly, so comparing for equality is sound.
        QCOMPARE(first, -24030514070945.0);
        QVERIFY(context.GerarNovoId() != first); // same millisecond, another key
        QStringList shown;
        // Stands in for the message box: it records the text and answers Yes, which Confirm()
        // turns into true.
        context.setMessages([&shown](const MessageRequest &request) {
            shown << request.text;
            return int(mrYes);
        });
        QVERIFY(context.Confirm(u"Gravar os Dados ?"_s, mbYes));
        QCOMPARE(shown, QStringList{ u"Gravar os Dados ?"_s });
        QCOMPARE(&m_db->context.transaction(), &m_db->attachment.defaultTransaction());
    }

    void savesTheCustomerAndItsAddressesInOneCommit()
    {
        TFClienteTeste &form = open();
        QVERIFY(!form.grdEndereco->dataModel()->insertRows(0, 1)); // the grid edits under the form's lock only
        // Puts the customer in insert and takes the editing lock, after which the grid accepts new
        // rows.
        QTest::keyClick(&form, Qt::Key_F2);
        QCOMPARE(form.dados().TCliente().state(), DataSetState::Insert);
        type(*form.edRazaoSocial, u"Moveis Avila"_s);
        type(*form.edFantasia, u"Avila"_s);
        addAddress(form, u"Rua das Flores"_s, u"10"_s);
        addAddress(form, u"Avenida Brasil"_s, u"20"_s);
        QCOMPARE(form.grdEndereco->dataModel()->rowCount(), 2);
        // Both addresses are in the grid by now, but none may be visible as committed before the
        // save.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ENDERECO"_s), 0);

        // One answer for one question; the comparison of texts below also shows that nothing else
        // was asked.
        MessageAnswers answers({ mrYes });
        QTest::keyClick(&form, Qt::Key_F9);
        QCOMPARE(answers.texts(), QStringList{ u"Gravar os Dados ?"_s });
        QCOMPARE(m_errors->messages, QStringList());
        QCOMPARE(form.dados().TCliente().state(), DataSetState::Browse);
        QVERIFY(!form.rules().EditPending());

        // A negative key marks a record created here, as GerarNovoId() builds it.
        const qint64 id = form.dados().TCliente().fieldByName(u"ID_PESSOA").asLargeInt();
        QVERIFY(id < 0);
        QCOMPARE(
            m_db->committedValue(u"SELECT RAZAO_SOCIAL || '/' || FANTASIA FROM CLIENTE WHERE ID_PESSOA = %1"_s.arg(id))
                .toString(),
            u"Moveis Avila/Avila"_s);
        // Both addresses must carry the customer's key, a negative key of their own and the marker
        // -1.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ENDERECO WHERE ID_PESSOA = %1 AND ID_ENDERECO < 0 "
                           "AND ID_SINCRONISMO = -1"_s.arg(id)),
                 2);
        // The total is counted without the filter too, so an address saved under another customer
        // would be noticed.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ENDERECO"_s), 2);
        QCOMPARE(form.grdEndereco->dataModel()->rowCount(), 2);

        form.dados().TCliente().close(); // the detail closes and opens with its master
        QVERIFY(!form.dados().TEndereco().isActive());
        form.dados().TCliente().open();
        QVERIFY(form.dados().TEndereco().isActive());
        QCOMPARE(form.dados().TEndereco().recordCount(), 2);
    }

    void escapeAndCancelLeaveNothingWritten()
    {
        TFClienteTeste &form = open();
        QTest::keyClick(&form, Qt::Key_F2);
        type(*form.edRazaoSocial, u"Loja Nova"_s);
        addAddress(form, u"Rua A"_s, u"1"_s);
        DataSetModel &grid = *form.grdEndereco->dataModel();
        // Esc in a cell of the next address drops that address.
        QVERIFY(grid.insertRows(grid.rowCount(), 1));
        // insertRow() is the grid's pending row; the index comes from the view's model because the
        // view opens its editor on it.
        const QModelIndex cell = form.grdEndereco->model()->index(grid.insertRow(), 0);
        form.grdEndereco->setCurrentIndex(cell);
        form.grdEndereco->edit(cell);
        QTest::keyClicks(QApplication::focusWidget(), u"Rua B"_s);
        // A single Esc must close the editor and drop the pending row: the count returns from two
        // to one, leaving only Rua A.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(grid.rowCount(), 1);
        QCOMPARE(form.dados().TEndereco().state(), DataSetState::Browse);

        // Yes here confirms the cancelling, which empties the detail as well as the master.
        MessageAnswers answers({ mrYes });
        form.actCancel->trigger();
        QCOMPARE(answers.texts(), QStringList{ u"Cancelar as alterações ?"_s });
        QCOMPARE(form.dados().TCliente().state(), DataSetState::Browse);
        QVERIFY(form.dados().TEndereco().isEmpty());
        QCOMPARE(grid.rowCount(), 0);
        QVERIFY(!form.rules().EditPending());
        QCOMPARE(committed(u"SELECT COUNT(*) FROM CLIENTE"_s), 0);
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ENDERECO"_s), 0);
        // Not even in the screens' own transaction.
        form.dados().TCliente().refresh();
        // Rereads through the screen's own dataset, which would show a row that was written but
        // not committed; committed() alone would miss it.
        QVERIFY(form.dados().TCliente().isEmpty());
    }

    void failureOnTheSecondAddressLeavesNothingWritten()
    {
        // The trigger rejects one particular street, so the first address is acceptable and only
        // the second makes the save fail.
        m_db->run(u"CREATE EXCEPTION E_ENDERECO 'Endereco recusado'"_s);
        m_db->run(u"CREATE TRIGGER T_ENDERECO FOR ENDERECO BEFORE INSERT AS BEGIN "
                  "IF (NEW.DS_LOGRADOURO = 'Recusada') THEN EXCEPTION E_ENDERECO; END"_s);
        TFClienteTeste &form = open();
        QTest::keyClick(&form, Qt::Key_F2);
        type(*form.edRazaoSocial, u"Loja Nova"_s);
        addAddress(form, u"Rua A"_s, u"1"_s);
        addAddress(form, u"Recusada"_s, u"2"_s);

        // The first answer is for the save question, the second closes the error box that follows.
        MessageAnswers answers({ mrYes, mrOk });
        QTest::keyClick(&form, Qt::Key_F9);
        QCOMPARE(answers.shown.size(), 2);
        QCOMPARE(answers.shown.last().kind, mtError);
        QVERIFY2(answers.texts().last().contains(u"Endereco recusado"_s), qPrintable(answers.texts().last()));
        QCOMPARE(committed(u"SELECT COUNT(*) FROM CLIENTE"_s), 0);
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ENDERECO"_s), 0);
        // The form stays in edit with the refused address to mend.
        QVERIFY(form.rules().Saving());
        QCOMPARE(form.dados().TEndereco().state(), DataSetState::Insert);
        QCOMPARE(form.dados().TCliente().state(), DataSetState::Insert);

        DataSetModel &grid = *form.grdEndereco->dataModel();
        // The refused address is still the pending row, so only its street, column 0, needs a new
        // value.
        QVERIFY(grid.setData(grid.index(grid.insertRow(), 0), u"Rua B"_s));
        MessageAnswers again({ mrYes });
        form.actSave->trigger();
        QCOMPARE(again.texts(), QStringList{ u"Gravar os Dados ?"_s });
        // One customer and two addresses: the failed attempt left nothing behind that the second
        // save could duplicate.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM CLIENTE"_s), 1);
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ENDERECO"_s), 2);
    }

    // A received address changed in the grid and saved: the module's query
    // (marker and mask read) sends the change; a query listing its own
    // columns without them is refused by name at the save, nothing written,
    // the screen left in edit to cancel.
    void changedAddressIsSentOrRefused_data()
    {
        // `colunas` is appended to the detail's SELECT, `recusa` is the column named in the
        // refusal (empty when the save goes through) and `gravado` is the address row afterwards
        // as street, mask and marker joined by bars.
        QTest::addColumn<QString>("colunas");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("gravado");
        // Changing the street turns the second letter of the mask to S and the marker from 0 to
        // -1. In the refused rows all three values stay as they were inserted.
        QTest::newRow("marker and mask read")
            << u"ID_SINCRONISMO, CAMPOS_ALTERADOS"_s << QString() << u"RUA NOVA|NSNNNNNNNNNNNNNN|-1"_s;
        // Both columns are absent here, but the message names only the marker.
        QTest::newRow("neither read") << QString() << u"ID_SINCRONISMO"_s << u"RUA VELHA|NNNNNNNNNNNNNNNN|0"_s;
        QTest::newRow("marker without the mask")
            << u"ID_SINCRONISMO"_s << u"CAMPOS_ALTERADOS"_s << u"RUA VELHA|NNNNNNNNNNNNNNNN|0"_s;
    }
    void changedAddressIsSentOrRefused()
    {
        QFETCH(QString, colunas);
        QFETCH(QString, recusa);
        QFETCH(QString, gravado);
        // Mask all N and marker 0 give records with no change waiting, so any difference after the
        // save comes from the edit.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                  "VALUES (1, 'ALFA', 'NNNNNNNNNNN', 0); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                  "VALUES (10, 1, 'RUA VELHA', 'NNNNNNNNNNNNNNNN', 0); END"_s);
        // open() is not used because the query has to be replaced before the screen is shown.
        m_form = &m_db->openScreen<TFClienteTeste>();
        TFClienteTeste &form = *m_form;
        form.dados().TEndereco().setSql(
            u"SELECT ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO%1 FROM ENDERECO "
            "WHERE ID_PESSOA = :ID_PESSOA"_s.arg(colunas.isEmpty() ? QString() : u", "_s + colunas));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.dados().TEndereco().open(); // closed by the new SQL
        QCOMPARE(form.grdEndereco->dataModel()->rowCount(), 1);
        QTest::keyClick(&form, Qt::Key_F3);
        QCOMPARE(form.dados().TCliente().state(), DataSetState::Edit);
        // The street typed over in the grid's cell.
        const QModelIndex celula = form.grdEndereco->model()->index(0, 0);
        form.grdEndereco->setCurrentIndex(celula);
        form.grdEndereco->edit(celula);
        // The cell's editor takes the focus when it opens; finding the grid or nothing instead
        // means that no editor was opened and the keys would go astray.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != form.grdEndereco);
        QTest::keyClicks(editor, u"RUA NOVA"_s);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell's value is handed over from a queued call
        QCOMPARE(form.dados().TEndereco().state(), DataSetState::Edit);
        // The second answer is used only by the rows that are refused, where an error box follows
        // the question.
        MessageAnswers answers({ mrYes, mrOk });
        QTest::keyClick(&form, Qt::Key_F9);
        QStringList esperadas{ u"Gravar os Dados ?"_s };
        if (!recusa.isEmpty())
            esperadas << u"Gravação recusada: a consulta \"TEndereco\" grava ENDERECO, uma tabela enviada, sem ler "
                         "%1; a alteração não chegaria à empresa. Inclua %1 na consulta."_s.arg(recusa);
        // Comparing the whole list also proves that an accepted save shows no further message.
        QCOMPARE(answers.texts(), esperadas);
        QCOMPARE(form.rules().Saving(), !recusa.isEmpty());
        QCOMPARE(m_db->committedValue(u"SELECT DS_LOGRADOURO || '|' || CAMPOS_ALTERADOS || '|' || ID_SINCRONISMO "
                                      "FROM ENDERECO WHERE ID_ENDERECO = 10"_s)
                     .toString(),
                 gravado);
        // The customer was in edit but none of its values changed, so its marker must stay 0 in
        // all rows of the table.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM CLIENTE WHERE ID_SINCRONISMO = 0"_s), 1);
        if (recusa.isEmpty())
            return;
        // The refused edit is cancelled as any other.
        MessageAnswers cancelar({ mrYes });
        form.actCancel->trigger();
        QCOMPARE(cancelar.texts(), QStringList{ u"Cancelar as alterações ?"_s });
        QCOMPARE(form.dados().TEndereco().state(), DataSetState::Browse);
        // The dataset must show the stored street again, not the one typed.
        QCOMPARE(form.dados().TEndereco().fieldByName(u"DS_LOGRADOURO").asString(), u"RUA VELHA"_s);
        QVERIFY(!form.rules().EditPending());
    }

    // Built on the heap, the screen releases itself when closed, as every
    // screen does; the context deletes only those still open.
    void closedScreenReleasesItself()
    {
        TFClienteTeste &form = open();
        QVERIFY(form.TransactionControl);
        form.close();
        // The QPointer turns null when the form is destroyed. The check retries while events run,
        // as the release need not happen inside close(); `form` must not be used from here on.
        QTRY_VERIFY(m_form.isNull());
    }

    void frameActionsTakeTheEditingLock()
    {
        TFClienteTeste &form = open();
        m_other = &m_db->openScreen<TFClienteTeste>();
        // The frame and its action are added before the screen is shown, and the interceptor is
        // checked only after that.
        auto *frame = new QFrame(m_other);
        auto *actFrame = new TQNAction(frame);
        actFrame->setObjectName(u"actFrame"_s);
        actFrame->setTransactional(true);
        bool ran = false;
        actFrame->setOnExecute([&ran] { ran = true; });
        m_other->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_other));
        QVERIFY(actFrame->interceptor());

        form.actAdd->trigger(); // the first screen holds the lock
        QVERIFY(form.TransactionControl->InTransaction());
        // The lock is shared between the two screens, so an action in a frame of the second is
        // refused while the first is in edit. The refusal arrives in m_errors, as trigger() does
        // not raise it.
        actFrame->trigger();
        QVERIFY(!ran);
        QCOMPARE(m_errors->messages.size(), 1);
        QVERIFY(m_errors->messages.first().startsWith(u"Não é possível iniciar uma nova transação"_s));
    }

private:
    TFClienteTeste &open()
    {
        // Kept in a QPointer so that a test can see the form go; the context owns it, not the
        // test.
        m_form = &m_db->openScreen<TFClienteTeste>();
        m_form->show();
        // Focus and key presses depend on the window being active. QVERIFY cannot be used here
        // because it returns without a value, so a failure is only logged and shows up in the
        // checks that follow.
        if (!QTest::qWaitForWindowActive(m_form))
            qWarning("the form is not active");
        return *m_form;
    }

    static void type(QWidget &edit, const QString &text)
    {
        // Focus is moved as a user would move it, which also takes it from the edit filled before.
        edit.setFocus();
        QTest::keyClicks(&edit, text);
    }

    // Adds a row to the address grid and types its first two cells.
    static void addAddress(TFClienteTeste &form, const QString &street, const QString &number)
    {
        DataSetModel &grid = *form.grdEndereco->dataModel();
        // The checks in this helper return only from the helper: a failure is recorded, but the
        // calling test goes on.
        QVERIFY(grid.insertRows(grid.rowCount(), 1));
        const int row = grid.insertRow();
        QVERIFY(row >= 0);
        // Column 0 is the street and column 1 the number; each gets an editor of its own, closed
        // with Return.
        for (const auto &[column, text] : { std::pair{ 0, street }, std::pair{ 1, number } }) {
            const QModelIndex cell = form.grdEndereco->model()->index(row, column);
            form.grdEndereco->setCurrentIndex(cell);
            form.grdEndereco->edit(cell);
            QWidget *editor = QApplication::focusWidget();
            QVERIFY(editor && editor != form.grdEndereco);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            // The typed value is handed over from a queued call, so events must run before the
            // next cell is opened or the state is read.
            QCoreApplication::processEvents();
        }
        QCOMPARE(form.dados().TEndereco().state(), DataSetState::Insert); // typed, not yet posted
    }

    // For counts only: a value that is null or not a number would also read as 0.
    int committed(const QString &sql) const { return m_db->committedValue(sql).toInt(); }

    std::unique_ptr<ShownErrors> m_errors;
    // Declared after m_errors, so it is destroyed first should cleanup() not have run, in the same
    // order as there.
    std::unique_ptr<ScreenTestContext> m_db;
    // Both pointers only observe: a screen is deleted by its own closing or by the context, and
    // the pointer then reads as null.
    QPointer<TFClienteTeste> m_form;
    QPointer<TFClienteTeste> m_other;
};

QTEST_MAIN(tst_ScreenRecipe)
#include "tst_screenrecipe.moc"
