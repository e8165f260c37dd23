/*
 * Drives the customer search dialog with key strokes, clicks and focus changes, then checks the
 * rows in its grid, where the focus is and what the dialog returns. Each test builds its own
 * dialog on the freshly seeded database held in m_db and passes it to show() before sending any
 * input. Input goes through escolher() and pesquisar(), and coluna() and ordenados() turn the
 * grid's model back into comma-joined text for comparison. The expected keys belong to the seeded
 * customers, so a change to the seed changes the results here.
 */
#include "ClientesConsultaFixture.h"

#include "client/backoffice/ClientesConsulta.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "support/MessageAnswers.h"
#include "support/ModelChecks.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The customer search driven as a user would: its options, filter, keys,
// colours and the customer read after OK.
class tst_ClientesConsulta : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and again before each data row, so no row sees what an
    // earlier one left in the database.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        ClientesConsultaFixture::semear(*m_db);
    }

    // The dialog is a local of the test and is already destroyed here, so the context it refers to
    // outlives it.
    void cleanup() { m_db.reset(); }

    // On first opening the grid holds the same rows, in the same order, as option 8 gives in
    // novaConsulta(), although no option is selected yet. The order is the route's: 121 comes
    // before 120.
    void primeiraAberturaListaARota()
    {
        TFClientesConsulta consulta(m_db->context);
        QCOMPARE(consulta.objectName(), u"FClientesConsulta"_s);
        QCOMPARE(consulta.windowTitle(), u"Consulta de clientes"_s);
        show(consulta);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"121,120,130"_s);
        QCOMPARE(consulta.ListaOpcoes->selectedItems().size(), 0);
        QCOMPARE(QApplication::focusWidget(), consulta.GConsulta);
        QCOMPARE(consulta.GConsulta->focusedField()->fieldName(), u"ID_PESSOA"_s);
        QVERIFY(consulta.bSelecionar->isDefault());
        QCOMPARE(coluna(consulta, u"SITUACAO_COMERCIAL"_s), u"EM REATIVAÇÃO,ATIVO,DESABILITADO"_s);
        // These two columns are read through ValueRole, the stored value, while the situation
        // above is read as the text displayed. Of the three customers only 120 has service calls,
        // hence N,S,N.
        QCOMPARE(coluna(consulta, u"BO_ROTA"_s, DataSetModel::ValueRole), u"S,S,S"_s);
        QCOMPARE(coluna(consulta, u"BO_ATENDIMENTO"_s, DataSetModel::ValueRole), u"N,S,N"_s);
    }

    // For these options the number is both the row in the list and the page of Notebook1, which
    // opcoes() relies on. The texts are typed in lower case and still find rows, though the search
    // itself tells the cases apart, so they must reach it in upper case.
    void opcoes_data()
    {
        QTest::addColumn<int>("opcao");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("clientes");
        QTest::addColumn<QString>("foco");
        QTest::newRow("razao") << 0 << u"edRazao1"_s << u"moveis d'"_s << u"120"_s << u"RAZAO_SOCIAL"_s;
        QTest::newRow("fantasia") << 1 << u"edFantasia1"_s << u"moveis"_s << u"122"_s << u"FANTASIA"_s;
        QTest::newRow("cidade") << 4 << u"edCidade1"_s << u"curi"_s << u"120,130"_s << u"DS_CIDADE"_s;
        QTest::newRow("cnpj") << 5 << u"edCGC1"_s << u"12345"_s << u"121"_s << u"CNPJ"_s;
        QTest::newRow("contido razao") << 6 << u"edContido"_s << u"'"_s << u"120"_s << u"RAZAO_SOCIAL"_s;
        QTest::newRow("contido fantasia") << 7 << u"edContido2"_s << u"bela"_s << u"122"_s << u"FANTASIA"_s;
        // Nothing is searched for an empty text: the three rows of the opening stay, in route
        // order, and the focused column is still the opening's ID_PESSOA.
        QTest::newRow("empty text keeps the rows") << 0 << u"edRazao1"_s << u""_s << u"121,120,130"_s << u"ID_PESSOA"_s;
    }

    // The option chosen (Enter in the list), its editor focused, typed in,
    // left: the grid lists what was found, focused on the option's column.
    void opcoes()
    {
        QFETCH(int, opcao);
        QFETCH(QString, editor);
        QFETCH(QString, digitado);
        QFETCH(QString, clientes);
        QFETCH(QString, foco);
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        escolher(consulta, opcao);
        QCOMPARE(consulta.Notebook1->currentIndex(), opcao);
        auto *edit = consulta.findChild<TQNEdit *>(editor);
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClicks(edit, digitado);
        // Leaving the editor is what starts the search, so the rows are compared only after Tab.
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), clientes);
        // With an empty text only the rows and the focused column are checked; where the focus
        // goes is left open.
        if (!digitado.isEmpty())
            QCOMPARE(QApplication::focusWidget(), consulta.GConsulta);
        QCOMPARE(consulta.GConsulta->focusedField()->fieldName(), foco);
    }

    void codigoDoCliente_data()
    {
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<QString>("segundo"); // empty: left as the first copied it
        QTest::addColumn<QString>("clientes");
        QTest::newRow("120 copied") << u"120"_s << u""_s << u"120"_s;
        // 122 is in the range but not on the route, so finding it shows that the opening rows were
        // really replaced.
        QTest::newRow("range") << u"121"_s << u"130"_s << u"121,122,130"_s;
        QTest::newRow("negative") << u"-5"_s << u""_s << u"-5"_s;
        // A range from 130 to 120 is still searched and finds nothing, so the grid ends up empty.
        // A zero in the second editor means no search at all, and the opening rows stay.
        QTest::newRow("first above second") << u"130"_s << u"120"_s << u""_s;
        QTest::newRow("second zero: no search") << u"120"_s << u"0"_s << u"121,120,130"_s;
    }

    void codigoDoCliente()
    {
        QFETCH(QString, primeiro);
        QFETCH(QString, segundo);
        QFETCH(QString, clientes);
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        escolher(consulta, 3);
        QCOMPARE(QApplication::focusWidget(), consulta.edCliente1);
        QTest::keyClicks(consulta.edCliente1, primeiro);
        QTest::keyClick(consulta.edCliente1, Qt::Key_Tab);
        // Leaving the first editor copies its number into the second, so a single code becomes a
        // range of one, such as 120 to 120.
        QCOMPARE(consulta.edCliente2->value(), primeiro.toDouble());
        if (!segundo.isEmpty()) {
            // The second editor already holds the copied number; selecting it makes the typed
            // digits replace it instead of joining it.
            consulta.edCliente2->selectAll();
            QTest::keyClicks(consulta.edCliente2, segundo);
        }
        QTest::keyClick(consulta.edCliente2, Qt::Key_Tab);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), clientes);
    }

    // "Clientes Novos" and "Rota atual" search when chosen; F5 and "Nova
    // Consulta" choose the selected option again.
    void novaConsulta()
    {
        // The steps alternate between options 2 and 8, whose rows differ (-5 against 121,120,130),
        // so each comparison can only pass if a new search has run since the one before.
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        escolher(consulta, 2);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"-5"_s);
        escolher(consulta, 8);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"121,120,130"_s);
        QCOMPARE(consulta.Notebook1->currentIndex(), 2); // the page stays

        consulta.ListaOpcoes->setCurrentRow(2);
        consulta.GConsulta->setFocus();
        QTest::keyClick(consulta.GConsulta, Qt::Key_F5);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"-5"_s);
        consulta.ListaOpcoes->setCurrentRow(8);
        consulta.bNovaConsulta->click();
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"121,120,130"_s);
        // Option 0 needs a text, so choosing it again with F5 leads to its editor instead of
        // searching at once.
        consulta.ListaOpcoes->setCurrentRow(0);
        QTest::keyClick(consulta.GConsulta, Qt::Key_F5);
        QCOMPARE(QApplication::focusWidget(), consulta.edRazao1);
        QVERIFY(!consulta.bSelecionar->isDefault()); // only while the grid has the focus
        consulta.ListaOpcoes->setCurrentRow(2);
        QTest::keyClick(consulta.edRazao1, Qt::Key_F5); // the form's key, also in an edit
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"-5"_s);

        // Leaving the list chooses its option, as a double click does.
        consulta.ListaOpcoes->setFocus();
        consulta.ListaOpcoes->setCurrentRow(8);
        QTest::keyClick(consulta.ListaOpcoes, Qt::Key_Tab);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"121,120,130"_s);
        QListWidget &lista = *consulta.ListaOpcoes;
        lista.setCurrentRow(2);
        // The item's rectangle is in viewport coordinates, so the clicks are sent to the viewport
        // and not to the list itself.
        const QPoint item = lista.visualItemRect(lista.item(2)).center();
        QTest::mouseClick(lista.viewport(), Qt::LeftButton, {}, item);
        QTest::mouseDClick(lista.viewport(), Qt::LeftButton, {}, item);
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"-5"_s);
    }

    // The filter restricts the search in force at once and every later one.
    void filtro()
    {
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        pesquisar(consulta, 6, consulta.edContido, u"moveis"_s);
        // Compared in key order because this search's own row order is not what is tested here.
        QCOMPARE(ordenados(consulta), u"-5,120,121,130"_s);
        consulta.cbFiltroClientes->setCurrentIndex(2); // EM REATIVAÇÃO
        QCOMPARE(ordenados(consulta), u"-5,121"_s);
        escolher(consulta, 8);
        // The route's 121, 120 and 130 meet the filter kept from the previous search, which leaves
        // 121.
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"121"_s);
        consulta.cbFiltroClientes->setCurrentIndex(4); // with service calls
        // The new filter replaces the old one. Of the route's customers 120 alone has calls; had
        // both filters applied, nothing would be left, since 120 is not in reactivation.
        QCOMPARE(coluna(consulta, u"ID_PESSOA"_s), u"120"_s);
    }

    void escolhendo_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Enter in the grid") << u"enter"_s;
        QTest::newRow("double click") << u"double click"_s;
        QTest::newRow("Selecionar") << u"selecionar"_s;
    }

    // All three ways must accept the dialog and give the key of the current row. The test moves to
    // the second row first, so returning the first row, 121, would fail.
    void escolhendo()
    {
        QFETCH(QString, como);
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        TQNcxGridDBTableView &grade = *consulta.GConsulta;
        QTest::keyClick(&grade, Qt::Key_Down); // 120
        if (como == u"enter")
            QTest::keyClick(&grade, Qt::Key_Return);
        else if (como == u"double click")
            QTest::mouseDClick(grade.viewport(), Qt::LeftButton, {}, grade.visualRect(grade.currentIndex()).center());
        else
            consulta.bSelecionar->click();
        QCOMPARE(consulta.result(), int(QDialog::Accepted));
        QCOMPARE(consulta.IdPessoa(), qint64(120));
    }

    // IdPessoa() is 0 when nothing was chosen, although the grid had a current row in both cases.
    // The same dialog is shown twice to cover Escape and the exit button.
    void cancelandoNadaEscolhe()
    {
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        QTest::keyClick(consulta.GConsulta, Qt::Key_Escape);
        QVERIFY(!consulta.isVisible());
        QCOMPARE(consulta.result(), int(QDialog::Rejected));
        QCOMPARE(consulta.IdPessoa(), qint64(0));

        show(consulta);
        consulta.BSair->click();
        QCOMPARE(consulta.result(), int(QDialog::Rejected));
        QCOMPARE(consulta.IdPessoa(), qint64(0));
    }

    void selecionarSemLinhasFicaAberto()
    {
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        // No name begins with XYZ, so the search runs and empties the grid. Selecting then has no
        // row to return and must neither close the dialog nor set a key.
        pesquisar(consulta, 0, consulta.edRazao1, u"XYZ"_s);
        QCOMPARE(consulta.GConsulta->model()->rowCount(), 0);
        consulta.bSelecionar->click();
        QVERIFY(consulta.isVisible());
        QCOMPARE(consulta.IdPessoa(), qint64(0));
    }

    // Kept for a second exec(): "TODOS" and the unfiltered rows of the last
    // search, the focus in the grid.
    void reaberto()
    {
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        pesquisar(consulta, 6, consulta.edContido, u"moveis"_s);
        consulta.cbFiltroClientes->setCurrentIndex(1);
        QCOMPARE(ordenados(consulta), u"120,121,130"_s);
        consulta.bSelecionar->click();
        // Makes sure a customer was chosen, so that the 0 read on reopening shows the choice was
        // cleared.
        QVERIFY(consulta.IdPessoa() != 0);

        // The starting values differ from all the expected ones, so the comparisons fail if the
        // timer's function never runs.
        int filtro = -1;
        QString clientes;
        QWidget *foco = nullptr;
        qint64 escolhido = -1;
        // exec() blocks until the dialog closes, so the check is queued beforehand and runs inside
        // its event loop. The reject() at its end is what lets exec() return.
        QTimer::singleShot(0, &consulta, [&] {
            filtro = consulta.cbFiltroClientes->currentIndex();
            clientes = ordenados(consulta);
            // The dialog's own focus widget is read, which does not depend on the window being
            // active; nothing waits for activation here.
            foco = consulta.focusWidget();
            escolhido = consulta.IdPessoa();
            consulta.reject();
        });
        QCOMPARE(consulta.exec(), int(QDialog::Rejected));
        QCOMPARE(filtro, 0);
        QCOMPARE(clientes, u"-5,120,121,130"_s);
        QCOMPARE(foco, consulta.GConsulta);
        QCOMPARE(escolhido, qint64(0));
    }

    // The situation cell painted in its colours.
    void coresDaSituacao()
    {
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        const QImage imagem = consulta.GConsulta->viewport()->grab().toImage();
        // The situation's column in the model. Rows 0, 1 and 2 are customers 121, 120 and 130, as
        // on every first opening.
        const int situacao = 6;
        const auto fundo = [&](int linha) {
            // visualRect() and the grabbed image both count from the viewport's corner. Two pixels
            // inside the cell should meet its background, before any text.
            const QRect celula = consulta.GConsulta->visualRect(consulta.GConsulta->model()->index(linha, situacao));
            return imagem.pixelColor(celula.left() + 2, celula.top() + 2);
        };
        QCOMPARE(fundo(0), QColor(0, 255, 255)); // EM_REATIVACAO, also on the focused row
        QCOMPARE(fundo(1), QColor(107, 142, 35)); // ATIVO
        QCOMPARE(fundo(2), consulta.GConsulta->palette().color(QPalette::Disabled, QPalette::WindowText));
    }

    void errosPeloContexto()
    {
        // Set up before the dialog so that the error message is answered with OK and recorded,
        // instead of waiting for a user.
        MessageAnswers respostas({ QNMessageDlg::mrOk });
        TFClientesConsulta consulta(m_db->context);
        show(consulta);
        escolher(consulta, 0);
        // A letter the database's code page has no place for.
        QTest::sendKeyEvent(QTest::Click, consulta.edRazao1, Qt::Key_unknown, u"ā"_s, Qt::NoModifier);
        // Leaving the editor starts the search, which fails on the letter. The failure must come
        // out as one error message and leave the dialog open.
        QTest::keyClick(consulta.edRazao1, Qt::Key_Tab);
        QCOMPARE(respostas.shown.size(), 1);
        QCOMPARE(respostas.shown.first().kind, QNMessageDlg::mtError);
        QVERIFY(consulta.isVisible());
    }

private:
    static void show(TFClientesConsulta &consulta)
    {
        // Activation is awaited because QApplication::focusWidget() gives no widget of this window
        // before it is active. A failed QVERIFY here returns from this helper only: the test is
        // marked failed but its remaining steps still run.
        ModelChecks::watch(consulta);
        consulta.show();
        QVERIFY(QTest::qWaitForWindowActive(&consulta));
    }

    // The option picked in the list and Enter pressed on it.
    static void escolher(TFClientesConsulta &consulta, int opcao)
    {
        // The focus has to be in the list before the row is set and Enter is sent, as the key is
        // meant for the list's current row.
        consulta.ListaOpcoes->setFocus();
        consulta.ListaOpcoes->setCurrentRow(opcao);
        QTest::keyClick(consulta.ListaOpcoes, Qt::Key_Return);
    }

    // The option chosen, the text typed into its editor and the editor left.
    static void pesquisar(TFClientesConsulta &consulta, int opcao, QLineEdit *editor, const QString &texto)
    {
        // Choosing comes first because it turns to the page holding the editor. The caller must
        // pass the editor that belongs to this option.
        escolher(consulta, opcao);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Tab);
    }

    // Joins the texts of one column over all rows, in row order. The position among the grid's
    // columns is used as the model's column, so both must run in the same order. An unknown field
    // leaves -1, whose invalid index yields empty texts: three rows would give ",,". An empty grid
    // gives an empty string.
    static QString coluna(const TFClientesConsulta &consulta, const QString &campo, int papel = Qt::DisplayRole)
    {
        const QAbstractItemModel &modelo = *consulta.GConsulta->model();
        int indice = -1;
        for (int c = 0; c < consulta.GConsulta->Columns().size(); ++c)
            if (consulta.GConsulta->Columns().at(c)->fieldName() == campo)
                indice = c;
        // The model loads its rows in pages, and rowCount() counts only those loaded so far, so
        // everything is fetched first.
        while (modelo.canFetchMore({}))
            const_cast<QAbstractItemModel &>(modelo).fetchMore({});
        QStringList valores;
        for (int linha = 0; linha < modelo.rowCount(); ++linha)
            valores << modelo.index(linha, indice).data(papel).toString();
        return valores.join(u',');
    }

    static QString ordenados(const TFClientesConsulta &consulta)
    {
        QStringList clientes = coluna(consulta, u"ID_PESSOA"_s).split(u',', Qt::SkipEmptyParts);
        // Compared as numbers: as text, 1000 would come before 120.
        std::sort(clientes.begin(), clientes.end(),
                  [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
        return clientes.join(u',');
    }

    std::unique_ptr<ScreenTestContext> m_db;
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(tst_ClientesConsulta)
#include "tst_clientesconsulta.moc"
