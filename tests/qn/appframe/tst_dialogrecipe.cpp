/*
 * Drives a city lookup dialog with keys and clicks and checks the list, the chosen key and the
 * dialog's result. Each test gets a new context with three cities, builds the dialog on it and
 * shows it, which opens the query. Typing a name narrows the grid, and accepting a row makes its
 * code available through codCid(). The dialog is shown without exec(), so the test keeps control
 * while it is open.
 */
#include "support/CidadeLookupDialog.h"
#include "support/GridText.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"

#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The city lookup, driven as a user would: the recipe of CONTRIBUTING.md for
// a dialog (context, lookup grid, keys, the chosen key read after exec).
class tst_DialogRecipe : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The cities are inserted out of name order, so the sorted list expected below cannot come
        // from the order of insertion.
        m_db = std::make_unique<ScreenTestContext>();
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('4106902', 'CURITIBA', 'PR'); "
                  "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('3550308', 'SAO PAULO', 'SP'); "
                  "INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('3509502', 'CAMPINAS', 'SP'); END"_s);
    }

    void cleanup() { m_db.reset(); }

    void listsUnderTheDeclaredHeadersAndNarrowsAsTyped()
    {
        TFCidadeConsulta consulta(m_db->context);
        QCOMPARE(GridText::headers(*consulta.grdCidade).join(u','), u"Código,Cidade,UF"_s); // before the query opens
        // The headers come from the declared columns, so they are there while the query is still
        // closed.
        QVERIFY(!consulta.TCidade->isActive());
        show(consulta);
        QCOMPARE(GridText::cells(*consulta.grdCidade, 1).join(u','), u"CAMPINAS,CURITIBA,SAO PAULO"_s);
        QTest::keyClicks(consulta.edNome, u"c"_s);
        QCOMPARE(consulta.edNome->text(), u"C"_s); // typed in capitals, as the names are stored
        QCOMPARE(GridText::cells(*consulta.grdCidade, 1).join(u','), u"CAMPINAS,CURITIBA"_s);
        // The text is now "CU", which leaves only CURITIBA. Column 0 holds the code and column 1
        // the name.
        QTest::keyClicks(consulta.edNome, u"u"_s);
        QCOMPARE(GridText::cells(*consulta.grdCidade, 0).join(u','), u"4106902"_s);
    }

    void choosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter in the grid") << u"enter"_s;
        QTest::newRow("double click") << u"double click"_s;
        QTest::newRow("OK") << u"ok"_s;
    }

    void choosing()
    {
        QFETCH(QString, how);
        TFCidadeConsulta consulta(m_db->context);
        show(consulta);
        TQNcxGridDBTableView &grid = *consulta.grdCidade;
        grid.setFocus();
        // The grid starts on CAMPINAS, the first by name; one step down is CURITIBA, two are SAO
        // PAULO.
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down); // SAO PAULO
        if (how == u"enter")
            QTest::keyClick(&grid, Qt::Key_Return);
        else if (how == u"double click") { // what catches a recordChosen left unconnected
            // Item views take mouse events on their viewport, and visualRect is in viewport
            // coordinates. The single click comes first, as it does with a real mouse.
            const QPoint row = grid.visualRect(grid.currentIndex()).center();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, row);
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, row);
        } else
            consulta.findChild<QPushButton *>(u"btnOk"_s)->click();
        QCOMPARE(consulta.result(), int(QDialog::Accepted));
        QCOMPARE(consulta.codCid(), u"3550308"_s);
    }

    void escapeAndCancelChooseNothing()
    {
        TFCidadeConsulta consulta(m_db->context);
        show(consulta);
        consulta.grdCidade->setFocus();
        // Sent to the grid and not to the dialog: the grid must let Escape through for the dialog
        // to close.
        QTest::keyClick(consulta.grdCidade, Qt::Key_Escape);
        QVERIFY(!consulta.isVisible());
        QCOMPARE(consulta.result(), int(QDialog::Rejected));
        QCOMPARE(consulta.codCid(), QString());

        // The same dialog is shown again, so reopening after a rejection is covered too.
        show(consulta);
        consulta.findChild<QPushButton *>(u"btnCancelar"_s)->click();
        QCOMPARE(consulta.result(), int(QDialog::Rejected));
        QCOMPARE(consulta.codCid(), QString());
    }

    void okOnAnEmptyListStaysOpen()
    {
        TFCidadeConsulta consulta(m_db->context);
        show(consulta);
        // None of the three names has an X, so the list is empty and OK has no row to take. It
        // must neither close the dialog nor give a key.
        QTest::keyClicks(consulta.edNome, u"x"_s);
        QCOMPARE(consulta.grdCidade->model()->rowCount(), 0);
        consulta.findChild<QPushButton *>(u"btnOk"_s)->click();
        QVERIFY(consulta.isVisible());
        QCOMPARE(consulta.codCid(), QString());
    }

    void errorsGoThroughTheContext()
    {
        // In place before anything can fail, so the message is answered with OK and recorded
        // instead of waiting for a user.
        MessageAnswers answers({ QNMessageDlg::mrOk });
        TFCidadeConsulta consulta(m_db->context);
        show(consulta);
        // A letter the database's code page has no place for.
        QTest::sendKeyEvent(QTest::Click, consulta.edNome, Qt::Key_unknown, u"ā"_s, Qt::NoModifier);
        QCOMPARE(answers.shown.size(), 1);
        // The message shows the capital letter because the edit turns typed text into capitals
        // before it is used.
        QVERIFY2(answers.texts().first().contains(u"não aceita o caractere \"Ā\""),
                 qPrintable(answers.texts().first()));
        QCOMPARE(answers.shown.first().kind, QNMessageDlg::mtError);
        // A failed search leaves the dialog open, so the user can correct the text.
        QVERIFY(consulta.isVisible());
    }

private:
    static void show(TFCidadeConsulta &consulta)
    {
        // exec() would block here until the dialog closed; with show() the test can send its keys
        // and read result() afterwards.
        consulta.show();
        QVERIFY(QTest::qWaitForWindowExposed(&consulta));
    }

    std::unique_ptr<ScreenTestContext> m_db;
};

QTEST_MAIN(tst_DialogRecipe)
#include "tst_dialogrecipe.moc"
