/*
 * Drives the receivables screen, the instalments dialog and the returned-cheques dialog against a
 * test database, and compares what reaches the grids, the totals, the PDF text and the CSV. A test
 * seeds its rows first, then opens a screen or a data class, and reads the result back as
 * displayed text through the small helpers below. The tests about freezing hold the database work
 * on its own thread with a dataset callback until a timer on the window's thread has run. The
 * amounts and dates expected are literals worked out from the seeded rows, so changing a seed
 * means changing them too.
 */
#include "ContasReceberFixture.h"

#include "client/backoffice/ChequesDevDados.h"
#include "client/backoffice/ChequesDevRelatorio.h"
#include "client/backoffice/ContasReceber.h"
#include "client/backoffice/ContasReceberDados.h"
#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/DuplicatasDados.h"
#include "client/backoffice/DuplicatasRelatorio.h"
#include "client/backoffice/RelatoriosReceber.h"
#include "platform/core/Clock.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "support/GridText.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace ContasReceberFixture;

namespace {

// The lines of the PDF's text, blanks squeezed, empty ones left out.
QStringList linhasPdf(const report::ReportDocument &documento)
{
    // Pages are joined in order into one flat list, so a test can look for a line without knowing
    // its page, and first() is the top line of the first page.
    QStringList linhas;
    for (const QString &pagina : pdfPages(documento))
        for (const QString &linha : pagina.split(u'\n'))
            if (const QString limpa = linha.simplified(); !limpa.isEmpty())
                linhas << limpa;
    return linhas;
}

// Reads one field down the whole dataset as the text a user would see, so amounts compare as
// "10,30". The walk leaves the cursor past the last row: a caller that needs a given row must
// locate it again.
QStringList coluna(DataSet &dados, QStringView campo)
{
    QStringList valores;
    for (dados.first(); !dados.eof(); dados.next())
        valores << dados.fieldByName(campo).displayText();
    return valores;
}

// A value as the reports print it.
QString impresso(const QVariant &valor)
{
    // Two decimals with Brazilian separators: 1000400.29 becomes "1.000.400,29". The detour
    // through double is for the text alone; exact comparisons in these tests use Numeric.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor.value<Numeric>().toDouble(), 'f', 2);
}

// A customer with only cheques, one with every date class, the due-today
// split at midnight; a person without a customer row.
void semearRecebiveis(ScreenTestContext &db)
{
    // BETA gets the lower key and goes in first, so a list that comes back as ALFA, BETA was
    // sorted by name and not by key or insertion.
    db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (1, 'BETA')"_s);
    db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL) VALUES (2, 'ALFA')"_s);
    // These are SQL expressions, pasted unquoted into the INSERT, so the database's own date
    // decides what is due today. In order: yesterday, today at midnight, today at ten, thirty days
    // ahead.
    const QStringList vencimentos
        = { u"CURRENT_DATE - 1"_s, u"CAST(CURRENT_DATE AS TIMESTAMP)"_s,
            u"DATEADD(10 HOUR TO CAST(CURRENT_DATE AS TIMESTAMP))"_s, u"CURRENT_DATE + 30"_s };
    // Person, index into vencimentos, amount. Customer 2 gets 10.10 + 0.20 = 10.30 overdue, 20.00
    // due today at midnight, and 30.00 + 40.00 = 70.00 to come, the 30.00 being due today at ten.
    // Person 9 has no CLIENTE row, so its 1000.00 overdue can show in the totals but in no line of
    // the list.
    const QList<std::tuple<int, int, const char *>> contas
        = { { 2, 0, "10.10" }, { 2, 0, "0.20" },  { 2, 1, "20.00" },
            { 2, 2, "30.00" }, { 2, 3, "40.00" }, { 9, 0, "1000.00" } };
    int id = 0;
    // Keys run from 1 to 6 through the pre-incremented id. The amount stays text up to the SQL, so
    // 10.10 never passes through a binary fraction.
    for (const auto &[pessoa, vencimento, valor] : contas)
        db.run(u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, ID_PESSOA, DT_VENCIMENTO, VL_DUPLICATA) "
               u"VALUES (%1, %2, %3, %4)"_s.arg(++id)
                   .arg(pessoa)
                   .arg(vencimentos[vencimento], QLatin1StringView(valor)));
    // Customer 1 has this cheque and no instalment, so it tests that a customer is listed on
    // cheques alone.
    db.run(u"INSERT INTO CHEQUEDEVOLVIDO (ID_CHEQUEDEVOLVIDO, ID_PESSOA, VL_CHEQUE) VALUES (1, 1, 55.55)"_s);
}

// The screen shown with its list open; it releases itself when closed.
struct TelaAberta
{
    // The wait runs the event loop until the list is open, because show() alone does not promise
    // that the rows have been read.
    explicit TelaAberta(ScreenTestContext &db)
        : tela(new TFContasReceber(db.context))
    {
        tela->show();
        QTRY_VERIFY(tela->dados().TContasPrincipal().isActive());
    }
    // Closing and then waiting for the pointer to clear makes the screen go before the
    // ScreenTestContext the test declared ahead of it. A screen that closed itself earlier is not
    // closed twice.
    ~TelaAberta()
    {
        if (tela)
            tela->close();
        QTRY_VERIFY(!tela);
    }
    // Turns null when the screen deletes itself, which is what the destructor waits for; a plain
    // pointer would be left dangling.
    QPointer<TFContasReceber> tela;
};

} // namespace

// The receivables by customer, the open instalments and their report, the
// returned cheques and theirs.
class tst_ContasReceber : public QObject
{
    Q_OBJECT

    QWidget m_principal; // holds the transaction control the screens look for

private slots:
    // Qt Test runs this before the first test, so the control is in place when a screen looks for
    // it. m_principal is its parent and deletes it.
    void initTestCase() { new TQNTransactionControlManager(&m_principal); }

    // A person without a customer row counts only in the totals.
    void receivablesByCustomer()
    {
        ScreenTestContext db;
        semearRecebiveis(db);
        TelaAberta aberta(db);
        TFContasReceber &tela = *aberta.tela;
        DataSet &lista = tela.dados().TContasPrincipal();
        // The totals below exceed the list's sums by person 9's 1000.00: overdue is 10.30 +
        // 1000.00 = 1010.30, and the grand total is 1010.30 + 20.00 + 70.00 + 55.55 = 1155.85.
        QCOMPARE(coluna(lista, u"RAZAO_SOCIAL"), QStringList({ u"ALFA"_s, u"BETA"_s }));
        QCOMPARE(coluna(lista, u"VL_VENCIDO"), QStringList({ u"10,30"_s, u"0,00"_s }));
        QCOMPARE(coluna(lista, u"VL_VENCENDO"), QStringList({ u"20,00"_s, u"0,00"_s }));
        QCOMPARE(coluna(lista, u"VL_AVENCER"), QStringList({ u"70,00"_s, u"0,00"_s }));
        QCOMPARE(coluna(lista, u"VL_CHEQUEDEV"), QStringList({ u"0,00"_s, u"55,55"_s }));
        QCOMPARE(tela.edVencido->text(), u"1.010,30"_s);
        QCOMPARE(tela.edTotalGeral->text(), u"1.155,85"_s);
        // Compares the stored value exactly, as 115585 with two decimals, beside the formatted
        // text checked above it.
        QCOMPARE(tela.dados().TTotalGeral().fieldByName(u"VL_TOTAL").asNumeric(), Numeric(115585, 2));
        QVERIFY(!tela.IsToolBarVisible(tela.toolBarPrint));
        QVERIFY(!tela.IsToolBarVisible(tela.toolBarActionEdit));
        QVERIFY(!tela.IsToolBarVisible(tela.toolBarSave));
    }

    // Opened as the menu opens it (a maximized child of the main form's
    // area), the screen reads its list and totals on a thread of its own
    // under the hourglass, the window painted and the grid and the totals
    // without rows meanwhile (a timer fires while the read is held); a click
    // on the ribbon's "Fechar", Esc and the window's close button given then
    // run nothing; the grid and the totals show the rows whole afterwards.
    void receivablesOpenWithoutFreezing()
    {
        ScreenTestContext db;
        semearRecebiveis(db);
        const MessageAnswers respostas;
        const ShownErrors erros;
        JanelaPrincipalTeste principal;
        QVERIFY(QTest::qWaitForWindowExposed(&principal.janela));
        QPointer<TFContasReceber> tela = &db.openScreen<TFContasReceber>();
        auto *janela = new QMdiSubWindow;
        janela->setAttribute(Qt::WA_DeleteOnClose);
        principal.area->addSubWindow(janela);
        janela->setWidget(tela);
        // Deletes the child window, and the screen inside it, also when a failed check returns
        // early. Being declared after db and principal, the guard runs before either is destroyed;
        // its QPointer makes it harmless if the window has already gone.
        const auto fechar = qScopeGuard([janela = QPointer(janela)] { delete janela; });

        // Written on the window's thread and polled by the reading thread while the read is held,
        // hence atomic. The flags below are each written by one thread and checked after the read
        // is over.
        std::atomic<bool> atendido = false;
        bool esperou = false;
        bool solta = false;
        bool ampulheta = false;
        bool clicado = false;
        QStringList naEspera;
        // Runs just before the list's query opens. On the window's thread it returns at once,
        // since waiting there would block the very timer it waits for; the read must then come
        // from another thread for esperou to turn true.
        tela->dados().TContasPrincipal().addCallback(DataSetCallback::BeforeOpen, [&](DataSet &) {
            if (QThread::currentThread() == tela->thread())
                return;
            // Looks at the data sources while the read is held: both must have no dataset, so that
            // neither the grid nor the total reads rows that another thread is filling.
            solta = !tela->GPedidoDBTableView->dataSource()->dataSet() && !tela->edTotalGeral->dataSource()->dataSet();
            // The limit turns a frozen window into a failed check instead of a hung test: if the
            // timer never fires, the loop gives up after ten seconds and esperou stays false.
            QDeadlineTimer limite(10000);
            while (!atendido && !limite.hasExpired())
                QThread::msleep(5);
            esperou = atendido;
        });
        // Queued before show(), so it runs when the window's thread next handles events. If that
        // happened before the read began, or after it ended, the cursor check would fail.
        QTimer::singleShot(0, tela, [&] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            ampulheta = cursor && cursor->shape() == Qt::WaitCursor;
            naEspera << QString::number(tela->GPedidoDBTableView->model()->rowCount()) << tela->edTotalGeral->text();
            // The maximized child's close bar is merged into another bar, and the click has to
            // land on the button there. clicado proves that a click was given; without it, a bar
            // that was not merged would let the test pass untried.
            if (const ui::Bar *barra = tela->toolBarClose->mergedWith()) {
                QTest::mouseClick(barra->widgetForAction(tela->actClose), Qt::LeftButton);
                clicado = true;
            }
            QTest::keyClick(tela->GPedidoDBTableView, Qt::Key_Escape);
            // Sent to the native window's handle, the way the window system asks a window to
            // close. sendEvent delivers before it returns, so the event can live on the stack.
            QCloseEvent fecho;
            QCoreApplication::sendEvent(principal.janela.windowHandle(), &fecho);
            // Set last: the read stays held until the click, the key and the close have been
            // tried.
            atendido = true;
        });
        tela->show();
        janela->showMaximized();
        principal.area->setActiveSubWindow(janela);
        // No waiting here: the read has to be finished by the time the calls above return.
        QVERIFY(esperou);
        QVERIFY(solta);
        QVERIFY(ampulheta);
        QVERIFY(clicado);
        // During the wait the grid had no rows and the grand total showed "0".
        QCOMPARE(naEspera, QStringList({ u"0"_s, u"0"_s }));
        QVERIFY(!QGuiApplication::overrideCursor());
        // Lets input that was queued during the wait arrive now. Had one of the three attempts
        // been merely postponed, the screen or the main window would be gone in the checks that
        // follow.
        QCoreApplication::processEvents();
        QVERIFY(tela);
        QVERIFY(principal.janela.isVisible());
        // The dataset taken off for the read must be back on the grid's source, the same object as
        // before.
        QCOMPARE(tela->GPedidoDBTableView->dataSource()->dataSet(), &tela->dados().TContasPrincipal());
        QStringList linhas;
        const QAbstractItemModel &modelo = *tela->GPedidoDBTableView->model();
        // Reads the cells through the grid and not from the dataset, to show that the view caught
        // up after being attached again. Inside this loop coluna is the column index and hides the
        // helper of that name.
        for (int linha = 0; linha < modelo.rowCount(); ++linha) {
            QStringList celulas;
            for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
                celulas << GridText::cell(*tela->GPedidoDBTableView, linha, coluna);
            linhas << celulas.join(u" | "_s);
        }
        QCOMPARE(
            linhas,
            QStringList({ u"2 | ALFA | 10,30 | 20,00 | 70,00 | 0,00"_s, u"1 | BETA | 0,00 | 0,00 | 0,00 | 55,55"_s }));
        QStringList totais;
        for (const TQNDBNumber *total :
             { tela->edVencido, tela->edVencendo, tela->edAVencer, tela->edChequeDev, tela->edTotalGeral })
            totais << total->text();
        QCOMPARE(totais.join(u" | "_s), u"1.010,30 | 20,00 | 70,00 | 55,55 | 1.155,85"_s);
        QVERIFY(tela->actClose->isEnabled());
        // The refused click, key and close must also be silent: no message asked and no error
        // shown.
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(erros.messages, QStringList());
    }

    // With no receivables the four class totals read as 0.00, but VL_TOTAL is null, so code that
    // reads it has to expect a null on an empty database.
    void receivablesEmpty()
    {
        ScreenTestContext db;
        TelaAberta aberta(db);
        TFContasReceber &tela = *aberta.tela;
        QVERIFY(tela.dados().TContasPrincipal().isEmpty());
        for (const char *campo : { "VL_VENCIDO", "VL_VENCENDO", "VL_AVENCER", "VL_CHEQUEDEV" })
            QCOMPARE(tela.dados().TTotalGeral().fieldByName(QString::fromLatin1(campo)).asNumeric(), Numeric(0, 2));
        QVERIFY(tela.dados().TTotalGeral().fieldByName(u"VL_TOTAL").isNull());
    }

    // Which instalments the list keeps, in its order: by city, name and due
    // date, so the two customers of one name and city alternate.
    void instalmentsListed()
    {
        ScreenTestContext db;
        prepararContexto(db);
        semearDuplicatas(db);
        TDuplicatasDados dados(contextoDeHoje(db));
        dados.Selecionar(10, QDate(2024, 3, 1), QDate(2024, 4, 30), Hoje);
        // Customers 1 and 4 are both ALFA MÓVEIS of BLUMENAU, so the due date alone orders them:
        // 1001/1 on 10/03, 1005/1 on 11/03, 1001/2 on 15/03. 1001/10, due 20/03, comes after
        // 1001/3, due 16/03, which an order by the number's text would reverse.
        QCOMPARE(coluna(dados.TDuplicatas(), u"DUPLICATA"),
                 QStringList({ u"1001/1"_s, u"1005/1"_s, u"1001/2"_s, u"1001/3"_s, u"1001/10"_s, u"1001/4"_s,
                               u"1002/1"_s, u"1002/2"_s, u"1002/3"_s, u"1002/4"_s }));
        // A period of two null dates leaves the selection without rows; it does not mean "any
        // date".
        dados.Selecionar(10, QDate(), QDate(), Hoje);
        QVERIFY(!dados.TemDados());
        // Each instalment's invoice is found by its number alone, not
        // through every invoice issued before the date as well.
        const QString plano = FbStatement(db.context.transaction(), dados.TDuplicatas().sql()).plan();
        // Checks the plan's text, so renaming the index or the query's alias breaks it as well.
        // The plan is printed on failure to tell that apart from a lost index.
        QVERIFY2(plano.contains(u"N INDEX (IX_NF_SAIDA_NUMERO)"_s), qPrintable(plano));
    }

    // Today is 15/03/2024 in these rows, and the days are today minus the due date: due 10/03
    // gives 5, due 16/03 gives -1. An amount goes to one of the two value columns and leaves the
    // other blank; zero days still falls on the overdue side.
    void instalmentRow_data()
    {
        QTest::addColumn<QString>("duplicata");
        QTest::addColumn<QString>("vencidos");
        QTest::addColumn<QString>("avencer");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("contato");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("fone");
        const QString contato = u"JOÃO DA SILVA PEREIRA DE ALBUQ"_s; // cut to 30
        QTest::newRow("overdue") << u"1001/1"_s << u"100,10"_s << QString() << 5 << contato << u"BLUMENAU"_s
                                 << u"(47)3322-1100"_s;
        QTest::newRow("due today counts as overdue")
            << u"1001/2"_s << u"200,20"_s << QString() << 0 << contato << u"BLUMENAU"_s << u"(47)3322-1100"_s;
        QTest::newRow("due tomorrow") << u"1001/3"_s << QString() << u"300,30"_s << -1 << contato << u"BLUMENAU"_s
                                      << u"(47)3322-1100"_s;
        QTest::newRow("no contact, a mobile phone")
            << u"1002/1"_s << u"400,00"_s << QString() << 3 << QString() << u"BLUMENAU"_s << u"(47)3333-4444"_s;
        QTest::newRow("no phone") << u"1005/1"_s << u"70,00"_s << QString() << 4 << QString() << u"BLUMENAU"_s
                                  << QString();
    }

    void instalmentRow()
    {
        QFETCH(QString, duplicata);
        ScreenTestContext db;
        semearDuplicatas(db);
        TDuplicatasDados dados(contextoDeHoje(db));
        dados.Selecionar(10, QDate(2024, 3, 1), QDate(2024, 4, 30), Hoje);
        // Puts the cursor on the wanted instalment; the field reads below take their values from
        // that row, so nothing in between may move it.
        QVERIFY(dados.TDuplicatas().locate(u"DUPLICATA"_s, duplicata));
        const auto texto = [&](QStringView campo) { return dados.TDuplicatas().fieldByName(campo).displayText(); };
        QTEST(texto(u"VENCIDOS"), "vencidos");
        QTEST(texto(u"AVENCER"), "avencer");
        QTEST(dados.TDuplicatas().fieldByName(u"NDIAS").asInteger(), "dias");
        QTEST(texto(u"CONTATO"), "contato");
        QTEST(texto(u"CIDADE"), "cidade");
        // the first phone of the address, as the grid shows phones
        QTEST(dados.TDuplicatas().fieldByName(u"FONE1").listText(), "fone");
        // These two hold for each row tested, so they are not data columns: the collection type's
        // description, and the invoice number carried alike by both fields.
        QCOMPARE(texto(u"COBRANCA"), u"CARTEIRA"_s);
        QCOMPARE(dados.TDuplicatas().fieldByName(u"NR_NOTAFISCAL").asLargeInt(),
                 dados.TDuplicatas().fieldByName(u"NOTAFISC").asLargeInt());
    }

    // Groups per customer as the rows come, each with its own totals; the
    // totals printed are the database's exact sums.
    void instalmentsReportFromPdf()
    {
        ScreenTestContext db;
        prepararContexto(db);
        semearDuplicatas(db);
        TDuplicatasDados dados(contextoDeHoje(db));
        dados.Selecionar(10, QDate(2024, 3, 1), QDate(2024, 4, 30), Hoje);
        const QStringList linhas
            = linhasPdf(report::prepareReport(RelatoriosReceber::RelatorioDuplicatas(dados.TDuplicatas())));
        QVERIFY(!linhas.isEmpty());
        QCOMPARE(linhas.first(), u"RELAÇÃO DE DUPLICATAS"_s);
        // The column headings must come out as one line with spaces between them, and once,
        // although four groups follow.
        QVERIFY(linhas.filter(u"DUPLICATA EMISSÃO VENCIMENTO DIAS VR.VENCIDAS VR.VENCER ABATIMENTO COBRANÇA REMESSA"_s)
                    .size()
                == 1);
        // A single digit and a dash at the start of the line picks the group headings and leaves
        // out instalments such as "1001/1". Customer 1 appears twice because the rows arrive as 1,
        // 4, 1, 2 and a change of customer starts a new group.
        const QStringList grupos = linhas.filter(QRegularExpression(u"^\\d - "_s));
        QCOMPARE(grupos,
                 QStringList({ u"1 - ALFA MÓVEIS BLUMENAU (47)3322-1100 JOÃO DA SILVA PEREIRA DE ALBUQ"_s,
                               u"4 - ALFA MÓVEIS BLUMENAU"_s,
                               u"1 - ALFA MÓVEIS BLUMENAU (47)3322-1100 JOÃO DA SILVA PEREIRA DE ALBUQ"_s,
                               u"2 - BETA DECORAÇÕES BLUMENAU (47)3333-4444"_s }));
        // Number, issue, due date, days, amount, reduction, collection type. The value column that
        // does not apply prints nothing, so an overdue and a coming instalment give lines with the
        // same number of parts.
        QVERIFY(linhas.contains(u"1001/1 01/03/2024 10/03/2024 5 100,10 0,00 CARTEIRA"_s));
        QVERIFY(linhas.contains(u"1001/3 01/03/2024 16/03/2024 -1 300,30 0,00 CARTEIRA"_s));
        // Overdue and coming amounts by group. Customer 1's second group has 200.20 overdue from
        // 1001/2, and 360.30 to come: 300.30 from 1001/3, 10.00 from 1001/10 and 50.00 from
        // 1001/4.
        QCOMPARE(linhas.filter(u"TOTAL DO CLIENTE"_s),
                 QStringList({ u"TOTAL DO CLIENTE 100,10 0,00"_s, u"TOTAL DO CLIENTE 70,00 0,00"_s,
                               u"TOTAL DO CLIENTE 200,20 360,30"_s, u"TOTAL DO CLIENTE 400,30 999.999,99"_s }));
        // One per group, not one for the report: the last is the sum of its own group's two
        // totals, as checked below.
        QCOMPARE(linhas.filter(u"TOTAL GERAL"_s).size(), 4);
        QVERIFY(linhas.filter(u"TOTAL DO RELAT"_s).isEmpty()); // no total over the report

        // The last group holds the instalments of invoice 1002 alone, so the database can sum it
        // independently: 400.30 + 999999.99 = 1000400.29. The literal after it keeps a wrong seed
        // from agreeing with an equally wrong report.
        const QVariant soma = db.committedValue(
            u"SELECT SUM(VL_DUPLICATA) FROM CONTASRECEBER WHERE NR_NOTAFISCAL = 1002 AND DT_BAIXA IS NULL"_s);
        QCOMPARE(linhas.filter(u"TOTAL GERAL"_s).last(), u"TOTAL GERAL.....: "_s + impresso(soma));
        QCOMPARE(impresso(soma), u"1.000.400,29"_s);
    }

    // The collection type stays inside its column, wrapped when longer than it.
    void instalmentsCollectionTypeInColumn_data()
    {
        QTest::addColumn<QString>("cobranca");
        QTest::newRow("bank slip") << u"BOLETO BANCÁRIO"_s;
        QTest::newRow("longer than the column") << u"DESCONTO BANCO PARCEIRO"_s;
    }

    // Works on the position of each printed word and not on the text, since a description running
    // over the next column would still read correctly as text.
    void instalmentsCollectionTypeInColumn()
    {
        QFETCH(QString, cobranca);
        ScreenTestContext db;
        prepararContexto(db);
        semearDuplicatas(db);
        // Gives the company's collection types one description, so each printed row must show the
        // same words and they can be counted.
        db.run(u"UPDATE TIPO_COBRANCA SET DS_TIPOCOBRANCA = '%1' WHERE CD_EMPRESA = 1"_s.arg(cobranca));
        TDuplicatasDados dados(contextoDeHoje(db));
        dados.Selecionar(10, QDate(2024, 3, 1), QDate(2024, 3, 31), Hoje);
        const QList<PdfWord> palavras
            = pdfWords(report::prepareReport(RelatoriosReceber::RelatorioDuplicatas(dados.TDuplicatas())));
        // Takes the first match, which serves for headings. A heading that is missing yields an
        // empty word, and the check on inicio and fim then stops the test before a false column is
        // measured.
        const auto primeira = [&palavras](const QString &texto) {
            for (const PdfWord &p : palavras)
                if (p.text == texto)
                    return p;
            return PdfWord{};
        };
        // The column runs from the left edge of its own heading to the left edge of the next one.
        const qreal inicio = primeira(u"COBRANÇA"_s).left;
        const qreal fim = primeira(u"REMESSA"_s).left;
        QVERIFY(inicio > 0 && fim > inicio);
        const QStringList esperadas = cobranca.split(u' ');
        int achadas = 0;
        for (const PdfWord &p : palavras) {
            // Skips a word of the description that is printed to the left of the column, with one
            // unit of slack for rounding. Words too far right are kept on purpose, for the check
            // below to fail on them.
            if (!esperadas.contains(p.text) || p.left < inicio - 1)
                continue;
            ++achadas;
            QVERIFY2(p.right < fim,
                     qPrintable(u"%1 ends at %2, the next column starts at %3"_s.arg(p.text).arg(p.right).arg(fim)));
        }
        // Counting guards against words that were cut or dropped, which the position check cannot
        // see. March has 8 instalments, so "BOLETO BANCÁRIO" must give 2 x 8 = 16 words and the
        // three-word description 24.
        QCOMPARE(achadas, esperadas.size() * int(coluna(dados.TDuplicatas(), u"DUPLICATA").size()));
    }

    // "Selecionar" needs the issue date and a period in order; "Imprimir"
    // needs rows.
    void instalmentsDialogRefusals()
    {
        ScreenTestContext db;
        prepararContexto(db);
        semearDuplicatas(db);
        int previstos = 0;
        // The function given to the dialog receives the finished document, so the test can count
        // printouts; it must never be reached here.
        TFDuplicatasRelatorio dialogo(db.context,
                                      [&previstos](const report::ReportDocument &, DataSet &) { ++previstos; });
        MessageAnswers respostas;
        dialogo.btnImprimir->click();
        dialogo.btnSelecionar->click();
        // The selection was refused before the query opened, not after it came back empty.
        QVERIFY(!dialogo.dados().TDuplicatas().isActive());
        dialogo.edEmitida->setDate(Hoje);
        dialogo.btnSelecionar->click(); // no period
        dialogo.edPeriodo->SetStartDate(QDateTime(QDate(2024, 3, 31), QTime()));
        dialogo.edPeriodo->SetEndDate(QDateTime(QDate(2024, 3, 1), QTime()));
        dialogo.btnSelecionar->click(); // reversed
        QVERIFY(!dialogo.dados().TDuplicatas().isActive());
        dialogo.btnImprimir->click();
        // One message per refused click, in click order. The last repeats the first, because a
        // refused selection leaves nothing to print.
        QCOMPARE(
            respostas.texts(),
            QStringList({ u"Não há dados para Impressão !"_s, u"Informe a Data da Emissão das Notas Fiscais !"_s,
                          u"O período não pode ser vazio!"_s, u"A data inicial não pode ser maior que a data final!"_s,
                          u"Não há dados para Impressão !"_s }));
        QCOMPARE(respostas.shown.at(0).kind, QNMessageDlg::mtWarning);
        QCOMPARE(respostas.shown.at(1).kind, QNMessageDlg::mtInformation);
        QCOMPARE(previstos, 0);
    }

    // "Selecionar" reads and "Imprimir" lays out off the window's thread,
    // the grid detached meanwhile and the window painted under the
    // hourglass (a timer fires while each is held), its captions those it
    // shows from the start; the pages are those laid out on the window's
    // thread.
    void instalmentsDialogPrintsWithoutFreezing()
    {
        // The pages compared are printed at two moments: they print one time.
        const Clock::Fixed relogio(QDateTime(Hoje, QTime(9, 30, 15)));
        ScreenTestContext db;
        prepararContexto(db);
        semearDuplicatas(db);
        QStringList impressas;
        // Keeps the printed lines for comparison with the same report laid out on the window's
        // thread.
        TFDuplicatasRelatorio dialogo(db.context,
                                      [&impressas](const report::ReportDocument &documento, DataSet &dados) {
                                          QCOMPARE(dados.objectName(), u"TDuplicatas"_s);
                                          impressas = linhasPdf(documento);
                                      });
        QueryDataSet &duplicatas = dialogo.dados().TDuplicatas();
        const QString titulos = u"Cód. | Razão Social | Nota Fiscal | Nº Duplicata | Data Vencimento | "
                                u"Valores Vencidos | Valores a Vencer | Cidade | Tipo Cobrança | Nº Dias | "
                                u"Nº Nota Fiscal | Modelo | Série | Tipo Baixa | Nº Cheque"_s;
        // Read before a selection has been made: the captions do not depend on the query being
        // open.
        QCOMPARE(GridText::headers(*dialogo.GComissaoView).join(u" | "_s), titulos);
        QStringList titulosNaEspera;
        dialogo.edEmitida->setDate(Hoje);
        dialogo.edPeriodo->SetStartDate(QDateTime(QDate(2024, 3, 1), QTime()));
        dialogo.edPeriodo->SetEndDate(QDateTime(QDate(2024, 3, 31), QTime()));

        std::atomic<bool> atendido = false;
        bool esperou = false;
        bool gradeSolta = false;
        bool ampulheta = false;
        // Holds the work on its thread until the window's timer ran.
        const auto segurar = [&](DataSet &) {
            // Holds just the first call that comes off the window's thread. BeforeScroll fires
            // again as the report moves through the rows, and those calls must pass and leave
            // gradeSolta as first recorded.
            if (QThread::currentThread() == dialogo.thread() || esperou)
                return;
            gradeSolta = !dialogo.GComissaoView->dataSource()->dataSet();
            QDeadlineTimer limite(10000);
            while (!atendido && !limite.hasExpired())
                QThread::msleep(5);
            esperou = atendido;
        };
        // A single shot fires once, so it has to be queued anew before each of the two clicks,
        // while the window's thread is still free to queue it.
        const auto timer = [&] {
            QTimer::singleShot(0, &dialogo, [&] {
                const QCursor *cursor = QGuiApplication::overrideCursor();
                ampulheta = cursor && cursor->shape() == Qt::WaitCursor;
                titulosNaEspera << GridText::headers(*dialogo.GComissaoView).join(u" | "_s);
                atendido = true;
            });
        };
        // "Selecionar" opens the query, so BeforeOpen is where its thread can be caught.
        duplicatas.addCallback(DataSetCallback::BeforeOpen, segurar);
        timer();
        dialogo.btnSelecionar->click();
        QVERIFY(esperou);
        QVERIFY(gradeSolta);
        QVERIFY(ampulheta);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(dialogo.GComissaoView->dataSource()->dataSet(), &duplicatas);
        QCOMPARE(dialogo.GComissaoView->model()->rowCount(), 8);
        // The reference pages, laid out on this thread. They are made before the scroll callback
        // is added, from the rows that "Imprimir" will print.
        const QStringList esperadas
            = linhasPdf(report::prepareReport(RelatoriosReceber::RelatorioDuplicatas(duplicatas)));
        QVERIFY(esperadas.contains(u"1001/10 01/03/2024 20/03/2024 -5 10,00 0,00 CARTEIRA"_s));

        // Without this reset the second half would prove nothing: esperou still true would let the
        // work through unheld, and the old flags would satisfy the checks.
        atendido = esperou = gradeSolta = ampulheta = false;
        // "Imprimir" does not open the query again but moves through the rows already read, so the
        // hold has to sit on BeforeScroll.
        duplicatas.addCallback(DataSetCallback::BeforeScroll, segurar);
        timer();
        dialogo.btnImprimir->click();
        QVERIFY(esperou);
        QVERIFY(gradeSolta);
        QVERIFY(ampulheta);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(impressas, esperadas);
        QCOMPARE(dialogo.GComissaoView->dataSource()->dataSet(), &duplicatas);
        // One entry per wait, both equal to the captions read at the start: taking the dataset off
        // the grid must not blank or change its headings.
        QCOMPARE(titulosNaEspera, QStringList(2, titulos));
    }

    // The window's close button given while "Selecionar" or "Imprimir" waits
    // (the close the window system sends, delivered during the wait or posted
    // to come after it) is dropped: the dialog stays open with its rows, and
    // the printout is shown.
    void instalmentsDialogKeepsOpenThroughAWait_data()
    {
        QTest::addColumn<bool>("imprimir");
        QTest::addColumn<bool>("postado");
        QTest::newRow("Selecionar, fechar enviado") << false << false;
        QTest::newRow("Selecionar, fechar postado") << false << true;
        QTest::newRow("Imprimir, fechar enviado") << true << false;
        QTest::newRow("Imprimir, fechar postado") << true << true;
    }

    void instalmentsDialogKeepsOpenThroughAWait()
    {
        QFETCH(bool, imprimir);
        QFETCH(bool, postado);
        ScreenTestContext db;
        prepararContexto(db);
        semearDuplicatas(db);
        int previstos = 0;
        TFDuplicatasRelatorio dialogo(db.context,
                                      [&previstos](const report::ReportDocument &, DataSet &) { ++previstos; });
        QueryDataSet &duplicatas = dialogo.dados().TDuplicatas();
        dialogo.edEmitida->setDate(Hoje);
        dialogo.edPeriodo->SetStartDate(QDateTime(QDate(2024, 3, 1), QTime()));
        dialogo.edPeriodo->SetEndDate(QDateTime(QDate(2024, 3, 31), QTime()));
        // The close goes to the dialog's native window, so the dialog has to be really on the
        // screen first.
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // Printing needs rows. They are read before the callback is added, so this first selection
        // is not held.
        if (imprimir)
            dialogo.btnSelecionar->click();

        std::atomic<bool> fechado = false;
        bool esperou = false;
        // Holds the work on its thread until the close was given.
        const auto segurar = [&](DataSet &) {
            if (QThread::currentThread() == dialogo.thread() || esperou)
                return;
            QDeadlineTimer limite(10000);
            while (!fechado && !limite.hasExpired())
                QThread::msleep(5);
            esperou = fechado;
        };
        // The callback matches the work under test: opening the query for "Selecionar", moving
        // through the rows for "Imprimir".
        duplicatas.addCallback(imprimir ? DataSetCallback::BeforeScroll : DataSetCallback::BeforeOpen, segurar);
        QTimer::singleShot(0, &dialogo, [&] {
            // What the window system's close button gives the window.
            if (postado) {
                // A posted event belongs to Qt, which deletes it after delivery, so it must come
                // from new; the sent one below is delivered at once and can stay on the stack.
                QCoreApplication::postEvent(dialogo.windowHandle(), new QCloseEvent);
            } else {
                QCloseEvent fechar;
                QCoreApplication::sendEvent(dialogo.windowHandle(), &fechar);
            }
            // Releases the work after the close was given, so a sent close arrives during the wait
            // while a posted one may still be in the queue.
            fechado = true;
        });
        QTest::mouseClick(imprimir ? dialogo.btnImprimir : dialogo.btnSelecionar, Qt::LeftButton);
        QVERIFY(esperou);
        // Delivers a posted close that is still queued; without it those cases could pass simply
        // because the close had not arrived yet.
        QCoreApplication::processEvents();
        QVERIFY(dialogo.isVisible());
        // A rejected dialog also has result 0, so it is isVisible() above that tells a dropped
        // close from an obeyed one; this rules out that the dialog was accepted.
        QCOMPARE(dialogo.result(), 0);
        QCOMPARE(dialogo.GComissaoView->model()->rowCount(), 8);
        // The close must not cancel the printing either: the printout is handed over once, and a
        // selection hands over none.
        QCOMPARE(previstos, imprimir ? 1 : 0);
        // Closed afterwards, it closes.
        QCloseEvent fechar;
        QCoreApplication::sendEvent(dialogo.windowHandle(), &fechar);
        QVERIFY(!dialogo.isVisible());
    }

    // "Exportar CSV" of the receivables and returned-cheques reports: the
    // columns the printouts print, their groups' customer (and
    // representative) on every row, values as printed.
    void csvComoImpresso()
    {
        ScreenTestContext db;
        prepararContexto(db);
        semearDuplicatas(db);
        QStringList csv;
        // Turns the exported bytes into lines: the first three bytes, ahead of the text, are
        // dropped, and an empty piece, such as one after a closing line break, is left out.
        const auto ler = [&csv](QAbstractItemModel &modelo) {
            csv = QString::fromUtf8(report::reportCsv(modelo).mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        };
        {
            TFDuplicatasRelatorio dialogo(db.context, [](const report::ReportDocument &, DataSet &) {});
            // ler takes the place of the real export and fills csv in the course of the two clicks
            // below.
            dialogo.setExportar(ler);
            dialogo.edEmitida->setDate(Hoje);
            dialogo.edPeriodo->SetStartDate(QDateTime(QDate(2024, 3, 1), QTime()));
            dialogo.edPeriodo->SetEndDate(QDateTime(QDate(2024, 3, 31), QTime()));
            dialogo.btnSelecionar->click();
            dialogo.btnImprimir->click();
        }
        // Headings and the first two rows. A value that does not apply stays an empty field, so
        // the rows keep 13 fields like the headings, down to the blank REMESSA at the end. The
        // parentheses around the list are needed: the macro would split its arguments at the
        // commas inside the braces.
        QCOMPARE(
            csv.mid(0, 3),
            (QStringList{ u"Cód. - Razão Social;Cidade;Fone;Contato;DUPLICATA;EMISSÃO;VENCIMENTO;DIAS;VR.VENCIDAS;"
                          u"VR.VENCER;ABATIMENTO;COBRANÇA;REMESSA"_s,
                          u"1 - ALFA MÓVEIS;BLUMENAU;(47)3322-1100;JOÃO DA SILVA PEREIRA DE ALBUQ;1001/1;01/03/2024;"
                          u"10/03/2024;5;100,10;;0,00;CARTEIRA;"_s,
                          u"4 - ALFA MÓVEIS;BLUMENAU;;;1005/1;15/03/2024;11/03/2024;4;70,00;;0,00;CARTEIRA;"_s }));

        // A second database, so the cheques' customers do not mix with those of the instalments.
        ScreenTestContext comCheques;
        prepararContexto(comCheques);
        semearClientes(comCheques);
        semearCheques(comCheques);
        csv.clear();
        // The function below is passed to the dialog's constructor but needs the dialog's own
        // variables, so it reaches them through this pointer. It must be set before "Imprimir" is
        // clicked, as the function follows it without a check.
        TFChequesDevRel *aberto = nullptr;
        TFChequesDevRel cheques(comCheques.context, [&](const report::ReportDocument &, DataSet &dados) {
            const report::Report relatorio
                = RelatoriosReceber::RelatorioChequesDev(dados, aberto->dados().TListaVariaveis());
            report::PrintedRowsModel modelo(relatorio);
            ler(modelo);
        });
        aberto = &cheques;
        cheques.btnImprimir->click();
        // One row per cheque, with the representative and customer repeated where the printout
        // gives them once as a heading. The customer without an address leaves city and phone
        // empty, with no stray "()" for the state.
        QCOMPARE(csv,
                 (QStringList{ u"Cód. - REPRESENTANTE;CLIENTE;CIDADE;FONE;CHEQUE;BANCO;VALOR;VENCIMENTO"_s,
                               u"10 - REGIÃO DEZ;1 - ALFA MÓVEIS;BLUMENAU (SC);(47)3322-1100;000111;1;150,50;"
                               u"10/02/2024"_s,
                               u"10 - REGIÃO DEZ;1 - ALFA MÓVEIS;BLUMENAU (SC);(47)3322-1100;000112;237;49,50;"
                               u"20/02/2024"_s,
                               u"10 - REGIÃO DEZ;2 - BETA DECORAÇÕES;BLUMENAU (SC);;000221;341;300,00;05/01/2024"_s,
                               u"10 - REGIÃO DEZ;5 - DELTA SEM ENDEREÇO;;;000501;104;20,00;07/01/2024"_s }));
    }

    // Still to be received: no payoff and not replaced; grouped by the
    // customer's region, a customer without an address still named.
    void chequesReportFromPdf()
    {
        ScreenTestContext db;
        prepararContexto(db);
        semearClientes(db);
        semearCheques(db);
        QStringList impressas;
        TFChequesDevRel dialogo(db.context, [&impressas](const report::ReportDocument &documento, DataSet &) {
            impressas = linhasPdf(documento);
        });
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        // Nothing here opens the list; the dialog does so after it is shown, so the test waits for
        // it in the event loop.
        QTRY_VERIFY(dialogo.dados().TCRChequesDev1().isActive());
        QCOMPARE(coluna(dialogo.dados().TCRChequesDev1(), u"CHEQUE"),
                 QStringList({ u"000111"_s, u"000112"_s, u"000221"_s, u"000501"_s }));
        dialogo.btnImprimir->click();
        QCOMPARE(impressas.first(), u"RELAÇÃO DE CHEQUES DEVOLVIDOS A RECEBER"_s);
        QVERIFY(impressas.contains(u"CLIENTE CIDADE FONE CHEQUE BANCO VALOR VENCIMENTO"_s)); // headings apart
        // The dash picks the headings of both levels: the representative first, then its
        // customers. The one without an address must survive the joins and keep its line.
        QCOMPARE(impressas.filter(u" - "_s),
                 QStringList({ u"10 - REGIÃO DEZ"_s, u"1 - ALFA MÓVEIS BLUMENAU (SC) (47)3322-1100"_s,
                               u"2 - BETA DECORAÇÕES BLUMENAU (SC)"_s, u"5 - DELTA SEM ENDEREÇO"_s }));
        QVERIFY(impressas.contains(u"000111 1 150,50 10/02/2024"_s));
        // ALFA's cheques of 150.50 and 49.50 make 200.00; with 300.00 and 20.00 the representative
        // comes to 520.00.
        QCOMPARE(impressas.filter(u"TOTAL CLIENTE->"_s),
                 QStringList({ u"TOTAL CLIENTE-> 200,00"_s, u"TOTAL CLIENTE-> 300,00"_s, u"TOTAL CLIENTE-> 20,00"_s }));
        QCOMPARE(impressas.filter(u"TOTAL REPRESENTANTE->"_s), QStringList({ u"TOTAL REPRESENTANTE-> 520,00"_s }));
        // States the rule for an open cheque apart from the dialog's own query: no payoff date,
        // and a replacement number that is null or blank, which COALESCE treats alike.
        const QVariant soma = db.committedValue(u"SELECT SUM(D.VL_CHEQUE) FROM CHEQUEDEVOLVIDO D JOIN CLIENTE C "
                                                u"ON C.ID_PESSOA = D.ID_PESSOA WHERE C.ID_REGIAO = 10 "
                                                u"AND D.DT_BAIXA IS NULL AND COALESCE(D.NR_CHEQUE_REF, '') = ''"_s);
        QCOMPARE(impressas.filter(u"TOTAL GERAL->"_s), QStringList({ u"TOTAL GERAL-> "_s + impresso(soma) }));
    }

    // The list shows its six columns, sharing the width; the others stay hidden.
    void chequesGridColumns()
    {
        ScreenTestContext db;
        prepararContexto(db);
        semearClientes(db);
        semearCheques(db);
        TFChequesDevRel dialogo(db.context, [](const report::ReportDocument &, DataSet &) {});
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        // The widths measured below mean something once the window has been laid out, so the test
        // waits until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QTRY_VERIFY(dialogo.dados().TCRChequesDev1().isActive());
        TQNcxGridDBTableView *grade = dialogo.GChequesDevolvidosDBTableView1;
        QAbstractItemModel *modelo = grade->model();
        QStringList titulos;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (!grade->isColumnHidden(c))
                titulos << modelo->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos,
                 QStringList(
                     { u"REPRESENTANTE"_s, u"Cliente"_s, u"Data Vencimento"_s, u"Cheque"_s, u"Banco"_s, u"Valor"_s }));
        // No column takes the width from the others; each is as wide as its caption.
        const int largura = grade->viewport()->width();
        for (int c = 0; c < modelo->columnCount(); ++c) {
            const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(grade->columnWidth(c) < largura / 2, qPrintable(titulo));
            QVERIFY2(grade->columnWidth(c) >= grade->horizontalHeader()->fontMetrics().horizontalAdvance(titulo),
                     qPrintable(titulo));
        }
    }

    // With no returned cheques the report is still handed over, with its title and no customer
    // total, and no message is shown. The instalments dialog differs: it refuses to print without
    // rows.
    void chequesReportEmptyIsShown()
    {
        ScreenTestContext db;
        prepararContexto(db);
        QStringList impressas;
        int previstos = 0;
        TFChequesDevRel dialogo(db.context, [&](const report::ReportDocument &documento, DataSet &) {
            ++previstos;
            impressas = linhasPdf(documento);
        });
        MessageAnswers respostas;
        dialogo.btnImprimir->click();
        QCOMPARE(previstos, 1);
        QVERIFY(respostas.shown.isEmpty());
        QVERIFY(impressas.contains(u"RELAÇÃO DE CHEQUES DEVOLVIDOS A RECEBER"_s));
        QVERIFY(impressas.filter(u"TOTAL CLIENTE->"_s).isEmpty());
    }

    // "S" in the variables row: each representative on a page of its own.
    void chequesPagePerRepresentative_data()
    {
        QTest::addColumn<bool>("umaFolha");
        QTest::addColumn<int>("paginas");
        QTest::newRow("S") << true << 2;
        QTest::newRow("N") << false << 1;
    }

    // Builds both datasets in memory, so neither a database nor a dialog is involved. Two
    // representatives with one cheque each give two pages with "S", while "N" lets both share one.
    void chequesPagePerRepresentative()
    {
        QFETCH(bool, umaFolha);
        auto cheques
            = memTable({ { u"CODREP"_s, FieldType::Integer },
                         { u"NOME"_s, FieldType::String, 40 },
                         { u"CODCLI"_s, FieldType::Integer },
                         { u"RAZSOC"_s, FieldType::String, 40 },
                         { u"FONE1"_s, FieldType::String, 11 },
                         { u"CIDADE"_s, FieldType::String, 40 },
                         { u"ESTADO"_s, FieldType::String, 2 },
                         { u"CHEQUE"_s, FieldType::String, 9 },
                         { u"BANCO"_s, FieldType::Integer },
                         numericField(u"VALOR"_s),
                         { u"DTVENC"_s, FieldType::Date } },
                       { { 1, u"NORTE"_s, 7, u"SETE"_s, {}, {}, {}, u"1"_s, 1, amount(100), QDate(2024, 1, 1) },
                         { 2, u"SUL"_s, 8, u"OITO"_s, {}, {}, {}, u"2"_s, 1, amount(200), QDate(2024, 1, 2) } });
        MemTable variaveis;
        // The field has to be defined before the table is created, and the row posted before the
        // report reads it.
        variaveis.fieldDefs().add(u"PUMAFOLHAREP"_s, FieldType::String, 1);
        variaveis.createTable();
        variaveis.open();
        variaveis.append();
        variaveis.fieldByName(u"PUMAFOLHAREP").setAsString(umaFolha ? u"S"_s : u"N"_s);
        variaveis.post();
        const report::ReportDocument documento
            = report::prepareReport(RelatoriosReceber::RelatorioChequesDev(*cheques, variaveis));
        QTEST(documento.pageCount(), "paginas");
        // The second representative is on the last page either way: page index 1 with "S", index 0
        // with "N".
        QVERIFY(documento.pageTexts(documento.pageCount() - 1).contains(u"2 - SUL"_s));
    }
};

// Supplies main() with the application object that the widgets need. The .moc is included after it
// because the class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(tst_ContasReceber)
#include "tst_contasreceber.moc"
