/*
 * Drives the old back-office screens (invoice viewer, receivables query, ageing summary, customer
 * history) through their real widgets over a seeded database, and compares the datasets, texts and
 * messages that result. Each screen has a fixture struct that seeds its own context first, pins
 * today's date where results depend on it, then builds and shows the screen and records its
 * messages. The tests type, click or trigger actions and read the outcome from widgets, from the
 * screen's datasets, from committed rows or from captured reports. Rules with no screen of their
 * own (term types, search inputs, ageing intervals, status strip, report periods) are called
 * directly with tables of inputs.
 */
#include "RetaguardaAntigaFixture.h"
#include "client/backoffice/ClientesHistoricoCred.h"
#include "client/backoffice/ClientesHistoricoObs.h"
#include "client/backoffice/DuplicatasConsulta.h"
#include "client/backoffice/DuplicatasConsultaDados.h"
#include "client/backoffice/DuplicatasConsultaRegras.h"
#include "client/backoffice/DuplicatasResumo.h"
#include "client/backoffice/DuplicatasResumoDados.h"
#include "client/backoffice/DuplicatasResumoInterv.h"
#include "client/backoffice/DuplicatasResumoRegras.h"
#include "client/backoffice/HistoricoClientes.h"
#include "client/backoffice/HistoricoClientesRegras.h"
#include "client/backoffice/NFSaida.h"
#include "client/backoffice/NFSaidaDados.h"
#include "client/backoffice/NFSaidaRegras.h"
#include "client/backoffice/RelHistCliente.h"
#include "platform/core/Clock.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/ChartView.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "support/FitChecks.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using namespace RetaguardaAntigaFixture;

// The receivables query of branch 1/2 on the fixed today, shown.
struct TelaDuplicatas
{
    // The steps depend on their order: rows first, then the clock, then the screen, so whatever
    // the screen reads while it is built or shown already sees the seeded instalments and the
    // pinned day.
    TelaDuplicatas()
    {
        semearDuplicatas(db);
        // Returns the same instant on each call, so "overdue", "due today" and "to fall due" keep
        // their expected rows whatever day the tests are run.
        db.context.setClock([] { return QDateTime(HojeDuplicatas, QTime(10, 0)); });
        tela = std::make_unique<TFDuplicatasConsulta>(db.context, Filial);
        tela->show();
    }
    // Declared before the screen on purpose: members are destroyed in reverse order, so the screen
    // goes first and the context it was given by reference is still alive meanwhile.
    ScreenTestContext db;
    // Holds one "yes" ready for the question "Gravar os Dados ?" that saving an instalment asks;
    // the other fixtures queue no answer and just record.
    MessageAnswers mensagens{ { QNMessageDlg::mrYes } };
    std::unique_ptr<TFDuplicatasConsulta> tela;
};

// The instalments above in region 10 with more open ones, seen on the fixed
// today (2024-04-09): groups 30 and 5 days overdue, due today, 10 and 60 days
// ahead; one covered by a cheque and one of the cancelled invoice are out of
// every total. The intervals: 1 to 30 overdue (written -30 to -1), 1 to 10
// overdue (overlapping, second), 0 to 15 ahead, 31 to 45 ahead.
void semearResumo(ScreenTestContext &db)
{
    // Starts from the same instalments as the query's fixture, so an amount changed in
    // semearDuplicatas also shifts the summary's expected totals.
    semearDuplicatas(db);
    for (const QString &sql : {
             // Has no WHERE clause, so all seeded invoices move to region 10, those of other
             // branches included; the branch must therefore still be told apart by CODEMP and
             // CODFIL.
             u"UPDATE FTNFSAIDA SET CODREG = 10"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '7001/4', 501, 10, '2024-04-04', 25, 3)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '7002/3', 502, 20, '2024-04-19', 100, 3)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '7002/4', 502, 60, '2024-06-08', 40, 3)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB, "
             u"CHEQUE_NUM) VALUES (1, 2, '7002/5', 502, 30, '2024-04-01', 60, 3, '000777')"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '7003/1', 503, 10, '2024-04-01', 77, 3)"_s,
             u"INSERT INTO INTERVALOS (INICIAL, FINAL, TIPO, DESCRICAO) VALUES (-30, -1, 'VENCIDOS', 'ATÉ 30 DIAS')"_s,
             u"INSERT INTO INTERVALOS (INICIAL, FINAL, TIPO, DESCRICAO) VALUES (1, 10, 'VENCIDOS', 'ATÉ 10 DIAS')"_s,
             u"INSERT INTO INTERVALOS (INICIAL, FINAL, TIPO, DESCRICAO) VALUES (0, 15, 'A VENCER', 'ATÉ 15 DIAS')"_s,
             u"INSERT INTO INTERVALOS (INICIAL, FINAL, TIPO, DESCRICAO) VALUES (31, 45, 'A VENCER', '31 A 45')"_s,
         })
        db.run(sql);
}

// The ageing summary of branch 1/2, region 10, on the fixed today.
struct TelaResumo
{
    // Passing false brings the screen up without the rows of semearResumo; the clock is pinned
    // either way.
    explicit TelaResumo(bool semear = true)
    {
        if (semear)
            semearResumo(db);
        db.context.setClock([] { return QDateTime(HojeDuplicatas, QTime(10, 0)); });
        tela = std::make_unique<TFDuplicatasResumo>(db.context, Filial);
        // Keeps a copy of each report the screen wants to show, so tests can count and inspect
        // them. The lambda captures this, so the fixture must stay at the address where it was
        // constructed.
        tela->setMostrarRelatorio([this](const report::ReportDocument &documento) { impressos.push_back(documento); });
        tela->show();
    }
    // Sets both ends of the selection period. A valid date with an invalid QTime gives midnight in
    // QDateTime, so the bounds are plain days without a time of day.
    void periodo(const QDate &inicio, const QDate &fim)
    {
        tela->edPeriodo->SetStartDate(QDateTime(inicio, QTime()));
        tela->edPeriodo->SetEndDate(QDateTime(fim, QTime()));
    }
    // Reads a total as the user sees it, already formatted. The name must be the object name of an
    // existing QLineEdit of the screen, because the pointer found is dereferenced directly.
    QString total(const char *nome) const { return tela->findChild<QLineEdit *>(QString::fromLatin1(nome))->text(); }
    // The context comes first and the screen last, so the screen is destroyed before the messages,
    // the report list its callback writes to and the database.
    ScreenTestContext db;
    MessageAnswers mensagens;
    std::vector<report::ReportDocument> impressos;
    std::unique_ptr<TFDuplicatasResumo> tela;
};

// The customer history of branch 1/2, region 10, on the fixed today; the
// dialogs it shows are shown without a loop of their own and handed to
// `aoMostrar`, the screens it opens and the reports it shows are kept.
struct TelaHistorico
{
    // Builds the services before the screen, because they are moved into its constructor. Each one
    // captures this, so the fixture must not be moved while the screen lives.
    TelaHistorico()
    {
        semearHistorico(db);
        db.context.setClock([] { return QDateTime(HojeDuplicatas, QTime(10, 0)); });
        TServicosHistoricoClientes servicos;
        // Stands in for a modal loop: show() returns at once, the test's hook then works on the
        // visible dialog, and the result its clicks left is returned. When nothing closed the
        // dialog, result() is 0, which is QDialog::Rejected.
        servicos.ExecutarDialogo = [this](QDialog &dialogo) {
            dialogo.show();
            // Recorded before the hook runs, so the list shows the dialog even in tests that set
            // no hook, and keeps the order in which dialogs appeared.
            dialogos << dialogo.objectName();
            if (aoMostrar)
                aoMostrar(dialogo);
            return int(dialogo.result());
        };
        // The list takes ownership of the new screen, which stays alive after the double click
        // that opened it, so a test can cast it and look at its datasets.
        servicos.AbrirTela = [this](QWidget *tela) {
            abertas.emplace_back(tela);
            tela->show();
        };
        servicos.MostrarRelatorio = [this](const report::ReportDocument &documento) { impressos.push_back(documento); };
        tela = std::make_unique<TFHistoricoClientes>(db.context, FilialHistorico, std::move(servicos));
        tela->show();
    }
    // Enters a code and calls the exit handler itself, so loading does not depend on the window
    // having focus. It can be called again to load another customer over the present one.
    void carregar(qint64 codigo)
    {
        tela->edCodCli->setText(QString::number(codigo));
        tela->edCodCliExit();
    }
    // The name must belong to an existing QLineEdit, since the result is dereferenced directly.
    QString texto(const char *nome) const { return tela->findChild<QLineEdit *>(QString::fromLatin1(nome))->text(); }
    // Compares pages by object name, so an expected page does not depend on its position among the
    // others.
    QString pagina() const { return tela->pgHistorico->currentWidget()->objectName(); }

    // Destruction runs from the bottom up: the screen, then the screens it opened, then the lists
    // and the hook its services refer to, and the database context last.
    ScreenTestContext db;
    MessageAnswers mensagens;
    QStringList dialogos;
    std::function<void(QDialog &)> aoMostrar;
    std::vector<report::ReportDocument> impressos;
    std::vector<std::unique_ptr<QWidget>> abertas;
    std::unique_ptr<TFHistoricoClientes> tela;
};

// Collects a field over all rows as displayed text, so expected values carry the display format,
// such as 1.500,00, and not the raw number. The cursor position the caller had is lost.
QStringList coluna(DataSet &dados, const QString &campo)
{
    QStringList valores;
    for (dados.first(); !dados.eof(); dados.next())
        valores << dados.fieldByName(campo).displayText();
    // Rewinds so that the first row is current after the call. Tests rely on it: they read a field
    // of the first row right afterwards, or compare a detail dataset that follows the row.
    dados.first();
    return valores;
}

// The invoice viewer of branch 1/2 over the seeded invoices, shown, its
// messages recorded.
struct TelaNotas
{
    // Sets no clock, unlike the other fixtures: what the viewer's tests expect comes from the
    // stored rows and not from today's date.
    TelaNotas()
    {
        semearNotas(db);
        tela = std::make_unique<TFNFSaida>(db.context, Filial);
        tela->show();
    }
    ScreenTestContext db;
    MessageAnswers mensagens;
    std::unique_ptr<TFNFSaida> tela;
};

// Imitates typing. setText() clears a line edit's modified flag, so the flag must be set after it;
// in the other order the field would look untouched to an exit handler that asks for it.
void digitar(QLineEdit *edit, const QString &texto)
{
    edit->setText(texto);
    edit->setModified(true);
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot named with _data
// first, to fill the rows of the test of that name. Since each test builds its own fixture, rows
// changed by one do not reach the next; the member widget and the manager made on it last for the
// whole run.
class tst_RetaguardaAntiga : public QObject
{
    Q_OBJECT
    QWidget m_principal;

private slots:
    // Runs once before the first test, so the transaction control manager exists before any screen
    // is built.
    void initTestCase() { new TQNTransactionControlManager(&m_principal); }

    void termTypeOfAnInstalment_data()
    {
        // Covers the three special terms 0, -1 and 999 and both ends of the ordinary range: 1 and
        // 998 are still "A PRAZO", while 1000 lies past 999 and gives an empty text.
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("cash") << 0 << u"A VISTA"_s;
        QTest::newRow("on presentation") << -1 << u"C/APRESENT"_s;
        QTest::newRow("free debit") << 999 << u"LIVRE DEBITO"_s;
        QTest::newRow("one day") << 1 << u"A PRAZO"_s;
        QTest::newRow("last term") << 998 << u"A PRAZO"_s;
        QTest::newRow("past the terms") << 1000 << QString();
    }
    void termTypeOfAnInstalment()
    {
        QFETCH(int, dias);
        QFETCH(QString, tipo);
        QCOMPARE(NFSaidaRegras::TipoVencimento(dias), tipo);
    }

    // Leaving the number opens the branch's one invoice of it with its items,
    // the current item's colours and the instalments.
    void anInvoiceOpensByItsNumber()
    {
        TelaNotas fixture;
        TFNFSaida &tela = *fixture.tela;
        const MessageAnswers &mensagens = fixture.mensagens;
        digitar(tela.edNotaFisc, u"7001"_s);
        tela.edNotaFiscExit();
        // The number typed is not the key: 7001 is what the user knows, NOTAFISC 501 is the row's
        // key. AbrirNotaFiscal and the search results work with the key.
        QCOMPARE(tela.dados().TFTNFSaida().fieldByName(u"NOTAFISC").asLargeInt(), 501);
        QCOMPARE(tela.dados().TFTNFSaida().fieldByName(u"TIPOCOBRANCA").asString(), u"BOLETO BANCÁRIO"_s);
        // coluna leaves the items on the first row, MESA, so the two colours compared next are
        // those of MESA.
        QCOMPARE(coluna(tela.dados().TFTNFSaidaPro(), u"DESCRICAO"_s), QStringList({ u"MESA"_s, u"CADEIRA"_s }));
        QCOMPARE(coluna(tela.dados().TFTNFSaidaCor(), u"SIGLA"_s), QStringList({ u"IMBUIA"_s, u"BRANCO"_s }));
        // One entry per instalment in order; the third has no term type and shows as an empty
        // text, which must not be dropped from the list.
        QCOMPARE(coluna(tela.dados().TFTNFSaidaDup(), u"TIPOVENC"_s),
                 QStringList({ u"A VISTA"_s, u"A PRAZO"_s, QString() }));
        QCOMPARE(tela.dados().TTBClientes().fieldByName(u"RAZSOC").asString(), u"ALFA MÓVEIS"_s);
        QCOMPARE(tela.dados().TTBReprese().fieldByName(u"CONTATO").asString(), u"ANA"_s);
        QCOMPARE(tela.findChild<QLineEdit *>(u"edDocumento"_s)->text(), u"12.345.678/0001-99"_s);
        // Takes the expected text from the field itself, so the check is about the display without
        // a time of day and not about a particular date.
        QCOMPARE(tela.findChild<QLineEdit *>(u"edDTPEDIDO"_s)->text(),
                 tela.dados().TFTNFSaida().fieldByName(u"DTPEDIDO").asDateTime().date().toString(DateDisplayFormat));
        QCOMPARE(tela.findChild<QLineEdit *>(u"edRegistro"_s)->text(), u"251.234.568"_s);
        QCOMPARE(tela.pgDetalhes->currentWidget()->objectName(), u"tsProdutos"_s);
        // Opening an existing invoice must be silent; a warning raised on the way would show up
        // here.
        QCOMPARE(mensagens.texts(), QStringList());
        // the second item's colours follow it
        tela.dados().TFTNFSaidaPro().next();
        // CADEIRA, the second item, has no colours, so a detail dataset that kept the first item's
        // rows would still count 2 here.
        QCOMPARE(tela.dados().TFTNFSaidaCor().recordCount(), 0);
    }

    // A number used by two series waits for model and series; an unknown
    // combination clears the panel with its message.
    // F6, F7 and F11 typed in a field of the lookup panel reach the form.
    void functionKeysFromALookupField_data()
    {
        // An empty detail name means that the detail tab is not compared; that is the F11 row,
        // which leaves the invoice page for the search page.
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("detalhe");
        QTest::newRow("F7") << int(Qt::Key_F7) << u"tsNotaFisc"_s << u"tsDuplicatas"_s;
        QTest::newRow("F6") << int(Qt::Key_F6) << u"tsNotaFisc"_s << u"tsProdutos"_s;
        QTest::newRow("F11") << int(Qt::Key_F11) << u"tsConsulta"_s << QString();
    }
    void functionKeysFromALookupField()
    {
        QFETCH(int, tecla);
        QFETCH(QString, pagina);
        QFETCH(QString, detalhe);
        TelaNotas fixture;
        TFNFSaida &tela = *fixture.tela;
        digitar(tela.edNotaFisc, u"7001"_s);
        tela.edNotaFiscExit();
        // An opened invoice already shows tsProdutos, so the last tab is chosen first; otherwise
        // the F6 row could pass without the key having done anything.
        tela.pgDetalhes->setCurrentIndex(tela.pgDetalhes->count() - 1);
        QApplication::setActiveWindow(&tela);
        // Keyboard focus needs an active window, so the test waits for activation before it gives
        // the focus to the model field.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.edModelo->setFocus();
        // The key is sent to the line edit and not to the form, since the point is that a field
        // with the focus lets it through.
        QTest::keyClick(tela.edModelo, Qt::Key(tecla));
        QCOMPARE(tela.pgPaginas->currentWidget()->objectName(), pagina);
        if (!detalhe.isEmpty())
            QCOMPARE(tela.pgDetalhes->currentWidget()->objectName(), detalhe);
    }

    void aNumberOfTwoSeriesNeedsModelAndSeries()
    {
        TelaNotas fixture;
        TFNFSaida &tela = *fixture.tela;
        const MessageAnswers &mensagens = fixture.mensagens;
        // Invoice number 7002 exists in two series, so the number alone must not pick one.
        digitar(tela.edNotaFisc, u"7002"_s);
        tela.edNotaFiscExit();
        // Accepts a dataset that was not opened as well as one opened without rows: both mean that
        // no invoice was chosen.
        QVERIFY(!tela.dados().TFTNFSaida().isActive() || tela.dados().TFTNFSaida().isEmpty());
        tela.edModelo->setText(u"55"_s);
        tela.edSerie->setText(u"2"_s);
        // Model 55 and series 2 complete the number typed before, and leaving the panel as a
        // whole, not the number field, runs this lookup.
        tela.PNotaFiscExit();
        QCOMPARE(tela.dados().TFTNFSaida().fieldByName(u"NOTAFISC").asLargeInt(), 503);

        // Only the series changes, so number and model are still those of the invoice found; with
        // series 9 the combination has no row.
        tela.edSerie->setText(u"9"_s);
        tela.PNotaFiscExit();
        QCOMPARE(mensagens.texts(), QStringList({ u"Nota Fiscal de Saída não cadastrada !"_s }));
        // All three fields are emptied, not just the wrong series, so the next lookup starts from
        // a blank panel.
        QVERIFY(tela.edNotaFisc->text().isEmpty() && tela.edModelo->text().isEmpty() && tela.edSerie->text().isEmpty());
        // another branch's invoice is not found
        digitar(tela.edNotaFisc, u"7003"_s);
        tela.edNotaFiscExit();
        // The key is still 503: neither the unknown series nor the other branch's number replaced
        // the invoice loaded before them.
        QCOMPARE(tela.dados().TFTNFSaida().fieldByName(u"NOTAFISC").asLargeInt(), 503);
    }

    // A person shows CPF and RG; a final consumer its type in red.
    void thePersonTypeDecidesDocumentsAndColour()
    {
        TelaNotas fixture;
        // Adds a final consumer and hands invoice 503 to it. Both statements run before the
        // invoice is opened, because the viewer reads the customer when it opens one.
        fixture.db.run(u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, TIPOCLI, CGC) "
                       u"VALUES (1, 300, 'GAMA', 'CONSUMIDOR FINAL', '11222333000181')"_s);
        fixture.db.run(u"UPDATE FTNFSAIDA SET CODCLI = 300 WHERE NOTAFISC = 503"_s);
        TFNFSaida &tela = *fixture.tela;
        QVERIFY(tela.AbrirNotaFiscal(502));
        // Eleven digits are shown with the CPF mask, and the register field then shows the RG 4455
        // as it stands.
        QCOMPARE(tela.findChild<QLineEdit *>(u"edDocumento"_s)->text(), u"123.456.789-09"_s);
        QCOMPARE(tela.findChild<QLineEdit *>(u"edRegistro"_s)->text(), u"4455"_s);
        QVERIFY(tela.findChild<QLineEdit *>(u"edTIPOCLI"_s)->styleSheet().isEmpty());
        QVERIFY(tela.AbrirNotaFiscal(503));
        // The 14 digits 11222333000181 get the CNPJ mask although the customer is a final
        // consumer, so that type does not by itself mean a CPF.
        QCOMPARE(tela.findChild<QLineEdit *>(u"edDocumento"_s)->text(), u"11.222.333/0001-81"_s);
        QVERIFY(tela.findChild<QLineEdit *>(u"edTIPOCLI"_s)->styleSheet().contains(u"red"_s));
        QVERIFY(tela.AbrirNotaFiscal(501));
        // Opens an ordinary customer after the red one, to prove that the colour is taken off
        // again and does not stick to the field.
        QVERIFY(tela.findChild<QLineEdit *>(u"edTIPOCLI"_s)->styleSheet().isEmpty());
    }

    void searchByCustomerAndPeriod_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("notas");
        QTest::addColumn<QStringList>("mensagens");
        // Shared by the two refused rows: without a customer, a period with one end missing counts
        // as no period at all.
        const QString recusa = u"Informe o Cliente ou o Período para Consulta !"_s;
        QTest::newRow("nothing") << QString() << QDate() << QDate() << QStringList() << QStringList{ recusa };
        QTest::newRow("one date only") << QString() << QDate(2024, 3, 1) << QDate() << QStringList()
                                       << QStringList{ recusa };
        // A customer is enough by itself; both invoices of customer 100 come, whatever their
        // dates.
        QTest::newRow("customer") << u"100"_s << QDate() << QDate() << QStringList{ u"501"_s, u"503"_s }
                                  << QStringList();
        // The lone start date of 11 March is ignored: 501, which the period rows below place on 10
        // March, is still found.
        QTest::newRow("customer, one date")
            << u"100"_s << QDate(2024, 3, 11) << QDate() << QStringList{ u"501"_s, u"503"_s } << QStringList();
        // both ends excluded, every customer, by customer
        QTest::newRow("period") << QString() << QDate(2024, 3, 10) << QDate(2024, 3, 20) << QStringList{ u"502"_s }
                                << QStringList();
        // One day more at each end brings in 501 and 503, which the row above leaves out. The list
        // goes by customer, so both invoices of customer 100 come before 502.
        QTest::newRow("wide period") << QString() << QDate(2024, 3, 9) << QDate(2024, 3, 21)
                                     << QStringList{ u"501"_s, u"503"_s, u"502"_s } << QStringList();
        // Both conditions apply together: 9 to 15 March keeps 501, while 503 of the same customer
        // falls after the period.
        QTest::newRow("customer and period")
            << u"100"_s << QDate(2024, 3, 9) << QDate(2024, 3, 15) << QStringList{ u"501"_s } << QStringList();
    }
    void searchByCustomerAndPeriod()
    {
        QFETCH(QString, cliente);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, notas);
        QFETCH(QStringList, mensagens);
        TelaNotas fixture;
        TFNFSaida &tela = *fixture.tela;
        const MessageAnswers &mostradas = fixture.mensagens;
        tela.bConsulta->click();
        QCOMPARE(tela.pgPaginas->currentWidget()->objectName(), u"tsConsulta"_s);
        tela.edCodCli->setText(cliente);
        // An invalid QDate stands for a date the user left empty.
        tela.edPeriodo1->setDate(inicio);
        tela.edPeriodo2->setDate(fim);
        tela.bSeleciona->click();
        QCOMPARE(mostradas.texts(), mensagens);
        QStringList achadas;
        // A refused search may leave the dataset closed, and a closed one must not be walked; the
        // list then stays empty, which is what the refused rows expect.
        if (tela.dados().TConsulta().isActive())
            achadas = coluna(tela.dados().TConsulta(), u"NOTAFISC"_s);
        QCOMPARE(achadas, notas);
        // The refused rows end here, because without a result there is no row to double-click.
        if (notas.isEmpty())
            return;
        // a double click returns to the invoice
        const QPoint centro = tela.GConsulta->visualRect(tela.GConsulta->model()->index(0, 0)).center();
        // A real double click starts with a single press that makes the row current, so both
        // events are sent. They go to the viewport, since visualRect gives coordinates within it.
        QTest::mouseClick(tela.GConsulta->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(tela.GConsulta->viewport(), Qt::LeftButton, {}, centro);
        // The first row was clicked, so the viewer must now hold the first key of the expected
        // list.
        QCOMPARE(tela.dados().TFTNFSaida().fieldByName(u"NOTAFISC").asString(), notas.first());
        QCOMPARE(tela.pgPaginas->currentWidget()->objectName(), u"tsNotaFisc"_s);
    }

    // Which inputs let a search run, per mode.
    void whenASearchMayRun_data()
    {
        using Modo = DuplicatasConsultaRegras::Modo;
        // The mode travels as an int, which a Qt Test column takes without registering the enum as
        // a meta type; the test casts it back.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor1");
        QTest::addColumn<double>("valor2");
        QTest::addColumn<bool>("pode");
        // For a customer, an empty text and "0" both count as not entered.
        QTest::newRow("customer empty") << int(Modo::Cliente) << QString() << 0.0 << 0.0 << false;
        QTest::newRow("customer 0") << int(Modo::Cliente) << u"0"_s << 0.0 << 0.0 << false;
        QTest::newRow("customer") << int(Modo::Cliente) << u"100"_s << 0.0 << 0.0 << true;
        QTest::newRow("invoice 0") << int(Modo::NotaFiscal) << u"0"_s << 0.0 << 0.0 << false;
        // For amounts, 0 and 0 mean that nothing was entered, but 0 to 50 is a usable range, so a
        // zero is refused only when the upper bound does not save it. A lower bound above the
        // upper one, such as 100 to 50, is refused too.
        QTest::newRow("values both 0") << int(Modo::Valor) << QString() << 0.0 << 0.0 << false;
        QTest::newRow("values reversed") << int(Modo::Valor) << QString() << 100.0 << 50.0 << false;
        QTest::newRow("values up to 50") << int(Modo::Valor) << QString() << 0.0 << 50.0 << true;
        // The overdue mode needs no input, so it may run with everything empty.
        QTest::newRow("overdue") << int(Modo::Vencidos) << QString() << 0.0 << 0.0 << true;
    }
    void whenASearchMayRun()
    {
        QFETCH(int, modo);
        QFETCH(QString, texto);
        QFETCH(double, valor1);
        QFETCH(double, valor2);
        QFETCH(bool, pode);
        // The same text goes into the customer and the invoice field, since the mode under test
        // decides which of them counts; inputs left alone keep their defaults.
        DuplicatasConsultaRegras::Entradas entradas;
        entradas.cliente = texto;
        entradas.notaFisc = texto;
        entradas.valor1 = valor1;
        entradas.valor2 = valor2;
        QCOMPARE(DuplicatasConsultaRegras::PodeSelecionar(DuplicatasConsultaRegras::Modo(modo), entradas), pode);
    }

    void partialInstalmentPattern()
    {
        // The slash is dropped and the last character becomes the wildcard: 7002/2-B turns into
        // 70022-B and then 70022-%, which matches the partial instalments that differ only in the
        // final letter.
        QCOMPARE(DuplicatasConsultaRegras::PadraoParciais(u"12345A"_s), u"12345%"_s);
        QCOMPARE(DuplicatasConsultaRegras::PadraoParciais(u"7002/2-B"_s), u"70022-%"_s);
    }

    // The search page by mode: the branch's instalments listed and totalled.
    // On a 1366x768 notebook, under the ribbon and above the status bar, the
    // instalment's page fits its window: nothing lies below its bottom.
    void instalmentPageFitsTheNotebook()
    {
        ScreenTestContext db;
        semearDuplicatas(db);
        // Declared after the database context, so the main window and the screen inside it are
        // destroyed while the context still exists.
        JanelaPrincipalTeste principal;
        principal.janela.resize(1366, 768 - 30);
        // Created without an owner here; addSubWindow puts the screen into a subwindow of the MDI
        // area, which then owns it.
        auto *tela = new TFDuplicatasConsulta(db.context, Filial);
        principal.area->addSubWindow(tela)->showMaximized();
        // Sizes are final only once the window has been exposed and the pending layout events have
        // run, so both happen before anything is measured.
        QVERIFY(QTest::qWaitForWindowExposed(&principal.janela));
        QCoreApplication::processEvents();
        // Checks the main window as a whole, so the instalment page is judged at the height that
        // the bars around it leave.
        const QStringList problemas = FitChecks::problems(principal.janela);
        QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(u'\n')));
    }

    void instalmentSearch_data()
    {
        // Inputs are written as "object name=text" so that one column can serve modes with no, one
        // or two fields.
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("duplicatas");
        QTest::addColumn<QString>("total");
        // Customer 100 has three instalments of 500, which makes 1.500.
        QTest::newRow("customer") << u"CLIENTE"_s << QStringList{ u"PCliente=100"_s }
                                  << QStringList{ u"7001/3"_s, u"7001/2"_s, u"7001/1"_s } << u"1.500,00"_s;
        // Both ends count: 7001/2 is due on 9 April, the last day of the period, and is listed.
        // The total is 500 + 250 + 500 = 1.250.
        QTest::newRow("due period") << u"VENCIMENTO"_s
                                    << QStringList{ u"PVencimento1=01/03/2024"_s, u"PVencimento2=09/04/2024"_s }
                                    << QStringList{ u"7001/1"_s, u"7002/1"_s, u"7001/2"_s } << u"1.250,00"_s;
        // The upper bound counts as well: 7002/1 is worth exactly 250. The two partial instalments
        // add the remaining 150 of the 400.
        QTest::newRow("values") << u"VALOR"_s << QStringList{ u"Pvalor1=70"_s, u"Pvalor2=250"_s }
                                << QStringList{ u"70022B"_s, u"70022A"_s, u"7002/1"_s } << u"400,00"_s;
        // The bounds keep their leading zeros; 7001/2 carries 000123, which lies between 000100
        // and 000200.
        QTest::newRow("bank reference") << u"NOSSO NÚMERO"_s
                                        << QStringList{ u"PNossoNum1=000100"_s, u"PNossoNum2=000200"_s }
                                        << QStringList{ u"7001/2"_s } << u"500,00"_s;
        // the paid one is out; the one due today is still to fall due
        QTest::newRow("overdue") << u"VENCIDOS"_s << QStringList() << QStringList{ u"7001/1"_s } << u"500,00"_s;
        // Today's instalment belongs here: 500 due today, 150 for the two partial ones and 500 for
        // 7001/3 make 1.150.
        QTest::newRow("to fall due") << u"A VENCER"_s << QStringList()
                                     << QStringList{ u"7001/2"_s, u"70022A"_s, u"70022B"_s, u"7001/3"_s }
                                     << u"1.150,00"_s;
    }
    void instalmentSearch()
    {
        QFETCH(QString, modo);
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, duplicatas);
        QFETCH(QString, total);
        try {
            TelaDuplicatas fixture;
            TFDuplicatasConsulta &tela = *fixture.tela;
            tela.bConsulta->click();
            QCOMPARE(tela.pgPaginas->currentWidget()->objectName(), u"tsConsulta"_s);
            tela.GTipo->setCurrentText(modo);
            // Right after the mode is chosen, the button is enabled just for the modes without
            // inputs; the others wait until their fields are filled.
            QCOMPARE(tela.bSeleciona->isEnabled(), entradas.isEmpty());
            for (const QString &entrada : entradas) {
                auto *edit = tela.findChild<QLineEdit *>(entrada.section(u'=', 0, 0));
                // The field must exist and also have been enabled by the mode, as a user could not
                // type into it otherwise.
                QVERIFY(edit && edit->isEnabled());
                edit->setText(entrada.section(u'=', 1));
            }
            // Filling the fields must be enough to enable the button, with no need to leave the
            // last one.
            QVERIFY(tela.bSeleciona->isEnabled());
            tela.bSeleciona->click();
            QCOMPARE(fixture.mensagens.texts(), QStringList());
            QCOMPARE(coluna(tela.dados().TConsulta(), u"DUPLICATA"_s), duplicatas);
            // Checks each amount's form apart from the totals: groups of three digits set off by
            // dots, then a comma and two decimals, as in 1.500,00.
            for (const QString &valor : coluna(tela.dados().TConsulta(), u"VALOR"_s))
                QVERIFY2(QRegularExpression(u"^\\d{1,3}(\\.\\d{3})*,\\d\\d$"_s).match(valor).hasMatch(),
                         qPrintable(valor));
            QCOMPARE(tela.lblTotal->text(), u"Total: "_s + total);
            // choosing a result opens it on the first page
            const QModelIndex ultima = tela.GContasRec->model()->index(duplicatas.size() - 1, 0);
            // Takes the last result and not the first, so that in lists of several rows a screen
            // that simply opened its first record would be noticed.
            const QPoint centro = tela.GContasRec->visualRect(ultima).center();
            QTest::mouseClick(tela.GContasRec->viewport(), Qt::LeftButton, {}, centro);
            QTest::mouseDClick(tela.GContasRec->viewport(), Qt::LeftButton, {}, centro);
            QCOMPARE(tela.pgPaginas->currentWidget()->objectName(), u"tsPaginaDuplicata"_s);
            QCOMPARE(tela.dados().TFTNFSaidaDup().fieldByName(u"DUPLICATA").asString(), duplicatas.last());
        } catch (const Exception &e) {
            // Writes out the exception's own message before passing it on, so the log tells why a
            // screen or a query gave up; the rethrow still ends the test.
            qWarning() << "DBG" << e.message();
            throw;
        }
    }

    // An instalment found by number shows its invoice, customer, term type,
    // partial siblings and due-date colour; its siblings list on "Todas".
    // On a low screen every field of the instalment's page can be scrolled to.
    void theInstalmentPageScrollsOnALowScreen()
    {
        TelaDuplicatas fixture;
        TFDuplicatasConsulta &tela = *fixture.tela;
        // Far lower than the page needs, so part of its fields start outside the visible area.
        tela.resize(1000, 420);
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto *rolagem = tela.findChild<QScrollArea *>(u"sbPaginaDuplicata"_s);
        QVERIFY(rolagem);
        int campos = 0;
        for (QLineEdit *campo : rolagem->widget()->findChildren<QLineEdit *>()) {
            // isVisibleTo leaves out fields on tabs that are not showing, which no scrolling could
            // reveal.
            if (!campo->isVisibleTo(rolagem->widget()))
                continue; // on a tab not shown
            rolagem->ensureWidgetVisible(campo);
            // After scrolling, the field's visible region must not be empty; it would be if the
            // field lay outside what the scroll area can reach.
            QVERIFY2(!campo->visibleRegion().isEmpty(), qPrintable(campo->objectName()));
            ++campos;
        }
        // Guards the loop itself: if the search found few or no fields, the checks above would
        // pass without having looked at anything.
        QVERIFY(campos > 30);
    }

    // F11 typed in the instalment number opens the search page.
    void f11FromTheInstalmentNumber()
    {
        TelaDuplicatas fixture;
        TFDuplicatasConsulta &tela = *fixture.tela;
        // Without an active window the field would not get the keyboard focus from setFocus().
        QApplication::setActiveWindow(&tela);
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        tela.edDuplicata->setFocus();
        QTest::keyClick(tela.edDuplicata, Qt::Key_F11);
        QCOMPARE(tela.pgPaginas->currentWidget()->objectName(), u"tsConsulta"_s);
    }

    void anInstalmentOpensByNumber_data()
    {
        QTest::addColumn<QString>("duplicata");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<bool>("parcial");
        QTest::addColumn<QString>("cor");
        QTest::addColumn<QStringList>("todas");
        // The siblings of each invoice, shared by the rows below; the list includes the instalment
        // that was opened.
        const QStringList de501{ u"7001/1"_s, u"7001/2"_s, u"7001/3"_s };
        const QStringList de502{ u"7002/1"_s, u"70022A"_s, u"70022B"_s };
        // The colour depends on the due date against the pinned today: past is red, today is
        // yellow, later leaves the field without a style of its own.
        QTest::newRow("overdue") << u"7001/1"_s << u"A VISTA"_s << u"ALFA MÓVEIS"_s << false << u"red"_s << de501;
        QTest::newRow("due today") << u"7001/2"_s << u"A PRAZO"_s << u"ALFA MÓVEIS"_s << false << u"yellow"_s << de501;
        QTest::newRow("no term type") << u"7001/3"_s << QString() << u"ALFA MÓVEIS"_s << false << QString() << de501;
        // Partial instalments are the ones that show the marker image; their numbers end in a
        // letter, such as 70022A and 70022B.
        QTest::newRow("free debit, partial")
            << u"70022A"_s << u"LIVRE DEBITO"_s << u"BETA LAR"_s << true << QString() << de502;
        QTest::newRow("on presentation") << u"70022B"_s << u"C/APRESENT"_s << u"BETA LAR"_s << true << QString()
                                         << de502;
    }
    void anInstalmentOpensByNumber()
    {
        QFETCH(QString, duplicata);
        QFETCH(QString, tipo);
        QFETCH(QString, cliente);
        QFETCH(bool, parcial);
        QFETCH(QString, cor);
        QFETCH(QStringList, todas);
        TelaDuplicatas fixture;
        TFDuplicatasConsulta &tela = *fixture.tela;
        digitar(tela.edDuplicata, duplicata);
        tela.edDuplicataExit();
        QCOMPARE(fixture.mensagens.texts(), QStringList());
        QCOMPARE(tela.dados().TFTNFSaidaDup().fieldByName(u"TIPOVENC").asString(), tipo);
        QCOMPARE(tela.findChild<QLineEdit *>(u"edTipoVenc"_s)->text(), tipo);
        QCOMPARE(tela.findChild<QLineEdit *>(u"edRAZSOC"_s)->text(), cliente);
        // Asks whether the image would show within the screen, which does not depend on the window
        // being exposed at that moment.
        QCOMPARE(tela.imgParciais->isVisibleTo(&tela), parcial);
        const QString estilo = tela.findChild<QLineEdit *>(u"edDTVENC"_s)->styleSheet();
        // Without a colour the style sheet must be empty, and with one it must name that colour;
        // the style found is printed on failure.
        QVERIFY2(cor.isEmpty() ? estilo.isEmpty() : estilo.contains(cor), qPrintable(estilo));
        // unpaid: nothing paid whatever the interest
        QCOMPARE(tela.dados().TFTNFSaidaDup().fieldByName(u"VLTOTAL").asFloat(), 0.0);
        tela.pgDetalhes->setCurrentIndex(1);
        QCOMPARE(coluna(tela.dados().TTodasDup(), u"DUPLICATA"_s), todas);
    }

    // Only the columns the user may change are written: a value changed by
    // someone else meanwhile stays; the payoff gives what was paid.
    void anInstalmentEditedAndSaved()
    {
        TelaDuplicatas fixture;
        TFDuplicatasConsulta &tela = *fixture.tela;
        // Finds the instalment by its bank reference this time, so this lookup is covered along
        // with the edit.
        digitar(tela.edNossoNum, u"000123"_s);
        tela.edNossoNumExit();
        QCOMPARE(tela.dados().TFTNFSaidaDup().fieldByName(u"DUPLICATA").asString(), u"7001/2"_s);
        QVERIFY(tela.actEdit->isEnabled());
        // Changes the row behind the screen's back, after it was loaded and before the edit
        // starts. The screen goes on holding the 500 it read.
        fixture.db.run(u"UPDATE FTNFSAIDADUP SET VALOR = 999, CARTEIRA = 'OUTRA' WHERE DUPLICATA = '7001/2'"_s);
        // The edit action puts the row into edit mode, which must happen before the fields below
        // are given values.
        tela.actEdit->trigger();
        tela.dados().TFTNFSaidaDup().fieldByName(u"DTBAIXA").setValue(QDateTime(HojeDuplicatas, QTime()));
        tela.dados().TFTNFSaidaDup().fieldByName(u"JUROS").setValue(12.5);
        tela.dados().TFTNFSaidaDup().fieldByName(u"ABATIMENTO").setValue(20.0);
        tela.dados().TFTNFSaidaDup().fieldByName(u"CARTORIO").setValue(u"S"_s);
        QVERIFY(tela.actSave->isEnabled());
        // Saving asks for confirmation first, and the "yes" queued in the fixture answers it.
        tela.actSave->trigger();
        QCOMPARE(fixture.mensagens.texts(), QStringList{ u"Gravar os Dados ?"_s });
        // Shared tail of the queries below, which read committed rows, so a value that exists just
        // in the screen's dataset would not satisfy them.
        const QString linha = u"FROM FTNFSAIDADUP WHERE CODEMP = 1 AND CODFIL = 2 AND DUPLICATA = '7001/2'"_s;
        QCOMPARE(fixture.db.committedValue(u"SELECT JUROS "_s + linha).toDouble(), 12.5);
        QCOMPARE(fixture.db.committedValue(u"SELECT CARTORIO "_s + linha).toString(), u"S"_s);
        // Compares the day alone; the cast drops any time stored with it.
        QCOMPARE(fixture.db.committedValue(u"SELECT CAST(DTBAIXA AS DATE) "_s + linha).toDate(), HojeDuplicatas);
        // 999 survives, so the save did not write back the 500 the screen was still holding; the
        // same goes for the wallet text below.
        QCOMPARE(fixture.db.committedValue(u"SELECT VALOR "_s + linha).toDouble(), 999.0);
        QCOMPARE(fixture.db.committedValue(u"SELECT CARTEIRA "_s + linha).toString(), u"OUTRA"_s);
        // read before the other change: 500 - 20 + 12.5
        QCOMPARE(tela.dados().TFTNFSaidaDup().fieldByName(u"VLTOTAL").asFloat(), 492.5);
    }

    // Nothing found warns and empties; the read-only columns refuse a change;
    // an instalment is never added or removed here.
    void refusedEdits()
    {
        TelaDuplicatas fixture;
        TFDuplicatasConsulta &tela = *fixture.tela;
        digitar(tela.edDuplicata, u"7009"_s); // of branch 1/3
        tela.edDuplicataExit();
        QCOMPARE(fixture.mensagens.texts(), QStringList{ u"Duplicata não Cadastrada !"_s });
        // The failed lookup leaves the dataset closed, and with no row there is nothing to edit.
        QVERIFY(!tela.dados().TFTNFSaidaDup().isActive());
        QVERIFY(!tela.actEdit->isEnabled());

        // The same screen must recover: a valid number after the failed one opens and enables
        // editing.
        digitar(tela.edDuplicata, u"7001/1"_s);
        tela.edDuplicataExit();
        QVERIFY(tela.actEdit->isEnabled());
        QVERIFY(!tela.actAdd->isEnabled());
        QVERIFY(!tela.actRemove->isEnabled());
        // The row is in edit mode before the fields are tried, so the exceptions speak of the
        // columns and not of a dataset that is merely being browsed.
        tela.dados().TFTNFSaidaDup().edit();
        for (const char16_t *campo : { u"VALOR", u"DTVENC", u"DUPLICATA", u"CHEQUE_NUM", u"COBRANCA" })
            QVERIFY_THROWS_EXCEPTION(Exception, tela.dados().TFTNFSaidaDup().fieldByName(campo).setValue(u"1"_s));
        // The widgets mirror the columns: the amount cannot be typed over, while the interest can.
        QVERIFY(tela.findChild<QLineEdit *>(u"edVALOR"_s)->isReadOnly());
        QVERIFY(!tela.findChild<QLineEdit *>(u"edJUROS"_s)->isReadOnly());
        // Drops the edit, so the screen closes without an unsaved row.
        tela.dados().TFTNFSaidaDup().cancel();
    }

    // The first interval a group falls in wins; a group in none is left out.
    void ageingIntervals_data()
    {
        // Days are counted from today, negative when overdue. The result is the position in the
        // interval list of the test, or -1 for none.
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("faixa");
        QTest::newRow("30 overdue, absolute bounds") << -30 << 0;
        // Five days overdue fit both 1 to 30 and 1 to 10; position 0 comes first and takes them.
        QTest::newRow("5 overdue, first of two") << -5 << 0;
        QTest::newRow("31 overdue, none") << -31 << -1;
        QTest::newRow("due today") << 0 << 2;
        QTest::newRow("15 ahead") << 15 << 2;
        // Day 16 falls into the gap between the intervals 0 to 15 and 31 to 45, so it belongs to
        // none.
        QTest::newRow("16 ahead, none") << 16 << -1;
        QTest::newRow("40 ahead") << 40 << 3;
    }
    void ageingIntervals()
    {
        QFETCH(int, dias);
        QFETCH(int, faixa);
        // The first interval is written with negative bounds and the second with positive ones.
        // Both describe days overdue, so bounds are compared by their absolute value: -30 and -1
        // cover 1 to 30.
        const QList<DuplicatasResumoRegras::Intervalo> intervalos{ { -30, -1, u"VENCIDOS"_s, u"A"_s },
                                                                   { 1, 10, u"VENCIDOS"_s, u"B"_s },
                                                                   { 0, 15, u"A VENCER"_s, u"C"_s },
                                                                   { 31, 45, u"A VENCER"_s, u"D"_s } };
        // The type matters as well as the number: 5 days overdue do not match "A VENCER" 0 to 15,
        // although 5 lies within it.
        QCOMPARE(DuplicatasResumoRegras::DiasNaFaixa(intervalos, dias), faixa);
    }

    // The buckets for the fixed today: totals overall and of the period, the
    // interval summary (first interval wins, the 60-day group left out) and
    // the charts' tables.
    void ageingSummaryBuckets()
    {
        TelaResumo fixture;
        TFDuplicatasResumo &tela = *fixture.tela;
        fixture.periodo(QDate(2024, 4, 1), QDate(2024, 4, 30));
        tela.actSelecionar->trigger();
        QCOMPARE(fixture.mensagens.texts(), QStringList{});
        // Overall totals ignore the period: 500 thirty days overdue plus 25 five days overdue give
        // 525.
        QCOMPARE(fixture.total("edVencidasGeral"), u"525,00"_s);
        QCOMPARE(fixture.total("edVencendoGeral"), u"500,00"_s);
        // 100 due in 10 days plus 40 due in 60 days. With the 500 due today and the 525 overdue,
        // the open total is 1.165.
        QCOMPARE(fixture.total("edAVencerGeral"), u"140,00"_s);
        QCOMPARE(fixture.total("edEmAbertoGeral"), u"1.165,00"_s);
        // Within April just the 25 due on the 4th remains overdue, since the 500 fell due on 10
        // March, before the period.
        QCOMPARE(fixture.total("edVencidas"), u"25,00"_s);
        QCOMPARE(fixture.total("edVencendo"), u"500,00"_s);
        // The 40 due on 8 June lies after the period, which leaves 100; 25 + 500 + 100 make the
        // 625 below.
        QCOMPARE(fixture.total("edAVencer"), u"100,00"_s);
        QCOMPARE(fixture.total("edEmAberto"), u"625,00"_s);
        // "ATÉ 10 DIAS" gets no row, because the 5-day group it could have held was already taken
        // by "ATÉ 30 DIAS".
        QCOMPARE(coluna(tela.dados().TResumo(), u"DESCRICAO"_s), QStringList({ u"ATÉ 15 DIAS"_s, u"ATÉ 30 DIAS"_s }));
        // 500 due today plus 100 in 10 days make 600, and 500 plus 25 make 525. The sum, 1.125, is
        // 40 short of the open total: that is the 60-day group, which no interval covers.
        QCOMPARE(coluna(tela.dados().TResumo(), u"VALOR"_s), QStringList({ u"600,00"_s, u"525,00"_s }));
        QCOMPARE(coluna(tela.dados().TResumoGeral(), u"VALOR"_s),
                 QStringList({ u"525,00"_s, u"500,00"_s, u"140,00"_s }));
        QCOMPARE(coluna(tela.dados().TResumoPeriodo(), u"DESCRICAO"_s),
                 QStringList({ u"VENCIDAS"_s, u"VENCENDO"_s, u"A VENCER"_s }));
        // every chart type draws the tab's table; bars and area mark their
        // values in the money format, the pie names its slices with them,
        // the line marks nothing
        tela.pgPaginas->setCurrentIndex(1);
        // The chart reports trouble as a text, so an empty one means that it could be drawn.
        QVERIFY(tela.GraficoGeral->failure().isEmpty());
        const QStringList marcas{ u"600,00"_s, u"525,00"_s };
        const QStringList fatias{ u"ATÉ 15 DIAS 600,00"_s, u"ATÉ 30 DIAS 525,00"_s };
        for (int tipo = 0; tipo < tela.dbTipoGrafico->count(); ++tipo) {
            tela.dbTipoGrafico->setCurrentIndex(tipo);
            const ChartSpec &grafico = tela.GraficoGeral->chart();
            QCOMPARE(grafico.values, (QList<double>{ 600, 525 }));
            // Index 2 is the pie, whose labels join description and amount, and index 3 is the
            // line, which has none; the other types show the amounts alone.
            QCOMPARE(grafico.labels, tipo == 2 ? fatias : tipo == 3 ? QStringList() : marcas);
        }
        // Taken before printing and compared afterwards, so a print that resized or redrew the
        // chart on the screen would be noticed.
        const QImage naTela = tela.GraficoGeral->grab().toImage();
        tela.actPrint->trigger();
        QCOMPARE(tela.GraficoGeral->grab().toImage(), naTela);
        QCOMPARE(fixture.impressos.size(), size_t(1));
        QVERIFY(fixture.impressos.front().dump().contains(u"image "_s));
        // the chart fills its page, the screen's keeps its size: something
        // drawn in the lowest tenth
        const QImage impresso = std::get<report::ImageItem>(fixture.impressos.front().pages().at(0).items.at(0)).image;
        bool desenhado = false;
        // Scans from nine tenths of the height downwards and stops at the first pixel that is not
        // white.
        for (int y = impresso.height() * 9 / 10; y < impresso.height() && !desenhado; ++y)
            for (int x = 0; x < impresso.width() && !desenhado; ++x)
                desenhado = impresso.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(desenhado);
    }

    // A double-click on the list opens the receivables query on that row's
    // instalment, which stays loaded once the query is shown.
    void aListRowOpensItsInstalment()
    {
        TelaResumo fixture;
        TFDuplicatasResumo &tela = *fixture.tela;
        // Holds the query screen that the double click opens. Being declared after the fixture, it
        // is destroyed first, while the fixture's database is still there.
        std::unique_ptr<QWidget> aberta;
        tela.setAbrirTela([&aberta](QWidget *outra) {
            aberta.reset(outra);
            outra->show();
        });
        fixture.periodo(QDate(2024, 3, 1), QDate(2024, 4, 30));
        // Entry 2 orders the list by instalment number, as the lists in ageingSummaryList show, so
        // row 1 is 7001/2.
        tela.edOrdem->setCurrentIndex(2);
        tela.actSelecionar->trigger();
        const QModelIndex segunda = tela.GContasRec->model()->index(1, 1);
        const QPoint ponto = tela.GContasRec->visualRect(segunda).center();
        QTest::mouseClick(tela.GContasRec->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(tela.GContasRec->viewport(), Qt::LeftButton, {}, ponto);
        // The cast gives null for any other kind of screen and also when nothing was opened, so
        // one check covers both.
        auto *consulta = qobject_cast<TFDuplicatasConsulta *>(aberta.get());
        QVERIFY(consulta);
        QCOMPARE(consulta->dados().TFTNFSaidaDup().fieldByName(u"DUPLICATA").asString(), u"7001/2"_s);
        QCOMPARE(consulta->edDuplicata->text(), u"7001/2"_s);
        QCOMPARE(consulta->dados().TFTNFSaida().fieldByName(u"NOTAFISC").asLargeInt(), 501);
    }

    // An invoice opened before the viewer is shown stays open once it is.
    void anInvoiceOpenedBeforeTheViewerIsShown()
    {
        // The fixture struct is not used here because it shows the screen at once, while this test
        // needs to open an invoice first.
        ScreenTestContext db;
        semearNotas(db);
        TFNFSaida tela(db.context, Filial);
        digitar(tela.edNotaFisc, u"7001"_s);
        tela.edNotaFiscExit();
        // Whatever the screen does when it is shown must not reset the datasets: invoice 501 and
        // its two items are still there.
        tela.show();
        QCOMPARE(tela.dados().TFTNFSaida().fieldByName(u"NOTAFISC").asLargeInt(), 501);
        QCOMPARE(tela.dados().TFTNFSaidaPro().recordCount(), 2);
    }

    // The list by "Tipo": a paid one only under "Todas", the one due today
    // under "Vencidas"; cheques out of the open lists.
    void ageingSummaryList_data()
    {
        // The type is the position in the "Tipo" box. The sums follow from the rows: 500 + 500 +
        // 25 + 77 = 1.102 under "Vencidas", and 1.102 + 250 + 100 + 60 = 1.512 under "Todas".
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("duplicatas");
        QTest::addColumn<QString>("soma");
        QTest::newRow("overdue") << 0 << QStringList{ u"7001/1"_s, u"7001/2"_s, u"7001/4"_s, u"7003/1"_s }
                                 << u"1.102,00"_s;
        QTest::newRow("to fall due") << 1 << QStringList{ u"7002/3"_s } << u"100,00"_s;
        QTest::newRow("all") << 2 << QStringList{ u"7001/1"_s, u"7001/2"_s, u"7001/4"_s, u"7002/1"_s,
                                                  u"7002/3"_s, u"7002/5"_s, u"7003/1"_s }
                             << u"1.512,00"_s;
    }
    void ageingSummaryList()
    {
        QFETCH(int, tipo);
        QFETCH(QStringList, duplicatas);
        QFETCH(QString, soma);
        TelaResumo fixture;
        TFDuplicatasResumo &tela = *fixture.tela;
        // 1 March to 30 April leaves out 7002/4, which is due on 8 June, even under "Todas".
        fixture.periodo(QDate(2024, 3, 1), QDate(2024, 4, 30));
        tela.edTipo->setCurrentIndex(tipo);
        tela.edOrdem->setCurrentIndex(2);
        tela.actSelecionar->trigger();
        QCOMPARE(coluna(tela.dados().TDuplicatas(), u"DUPLICATA"_s), duplicatas);
        QCOMPARE(tela.findChild<QLabel *>(u"lblSomaValor"_s)->text(), soma);
    }

    // Without a period nothing is selected; without intervals the summary
    // keeps what it held.
    void ageingSummaryRefusals()
    {
        TelaResumo fixture;
        TFDuplicatasResumo &tela = *fixture.tela;
        // Emptying one end is enough to make the period incomplete.
        tela.edPeriodo->SetStartDate(QDateTime());
        tela.actSelecionar->trigger();
        QCOMPARE(fixture.mensagens.texts(), QStringList{ u"Informe o Período para a Seleção das Duplicatas !"_s });
        // The refused selection must also leave the summary without rows, not just warn.
        QCOMPARE(tela.dados().TResumo().recordCount(), 0);
        fixture.periodo(QDate(2024, 4, 1), QDate(2024, 4, 30));
        tela.actSelecionar->trigger();
        QCOMPARE(tela.dados().TResumo().recordCount(), 2);
        fixture.db.run(u"DELETE FROM INTERVALOS"_s);
        // The rows were deleted by a separate statement, so the dataset must be closed and opened
        // again before the screen can notice that no interval is left.
        tela.dados().TIntervalos().close();
        tela.dados().TIntervalos().open();
        tela.actSelecionar->trigger();
        // The two rows of the earlier selection are still there: without intervals the summary is
        // neither emptied nor rebuilt.
        QCOMPARE(tela.dados().TResumo().recordCount(), 2);
    }

    // The intervals dialog commits what OK keeps and rolls back on Cancel.
    void intervalsEditedInTheirDialog_data()
    {
        // Four intervals are seeded, so the one added in the dialog makes 5 after OK, while Cancel
        // must bring the count back to 4.
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("linhas");
        QTest::newRow("ok") << true << 5;
        QTest::newRow("cancel") << false << 4;
    }
    void intervalsEditedInTheirDialog()
    {
        QFETCH(bool, ok);
        QFETCH(int, linhas);
        TelaResumo fixture;
        TFDuplicatasResumo &tela = *fixture.tela;
        // Queued before the action is triggered, because the dialog runs a modal loop of its own
        // and trigger() returns only once it closes. The timer fires inside that loop, and the
        // click at its end lets the test go on.
        QTimer::singleShot(0, &tela, [&] {
            auto *dialogo = qobject_cast<TFDuplicatasResumoInterv *>(QApplication::activeModalWidget());
            QVERIFY(dialogo);
            QCOMPARE(dialogo->windowTitle(), u"Intervalos em Dias para Resumo da Carteira de Duplicatas"_s);
            dialogo->btnIncluir->click();
            tela.dados().TIntervalos().fieldByName(u"INICIAL").setValue(46);
            tela.dados().TIntervalos().fieldByName(u"FINAL").setValue(60);
            tela.dados().TIntervalos().fieldByName(u"TIPO").setValue(u"A VENCER"_s);
            tela.dados().TIntervalos().fieldByName(u"DESCRICAO").setValue(u"46 A 60"_s);
            // The new row is posted before either button is clicked, so Cancel has to undo a
            // posted row and not merely drop an edit.
            tela.dados().TIntervalos().post();
            dialogo->findChild<QPushButton *>(ok ? u"btnOk"_s : u"btnCancela"_s)->click();
        });
        tela.actIntervaloDias->trigger();
        // Looks at committed rows, and the next line at the screen's own dataset: after Cancel the
        // added interval must be gone from both.
        QCOMPARE(fixture.db.committedValue(u"SELECT COUNT(*) FROM INTERVALOS"_s).toInt(), linhas);
        QCOMPARE(tela.dados().TIntervalos().recordCount(), linhas);
    }

    // The strip's panels by what blocks the customer: an observation, a
    // pending consultation, both or nothing.
    void customerStatusStrip_data()
    {
        QTest::addColumn<bool>("observacao");
        QTest::addColumn<bool>("consulta");
        QTest::addColumn<QString>("liberado");
        QTest::addColumn<QString>("textoObservacao");
        QTest::addColumn<QString>("textoConsulta");
        const QString obs = u"OBSERVAÇÃO : 02/04/2024 14:30 Hs - USUÁRIO : ANA"_s;
        const QString cred = u"CONSULTA CRÉDITO: 03/04/2024 / SERASA"_s;
        // Either cause alone blocks the customer; each text appears for its own cause, and both
        // appear when both are present.
        QTest::newRow("released") << false << false << u"LIBERADO"_s << QString() << QString();
        QTest::newRow("observation") << true << false << u"BLOQUEADO"_s << obs << QString();
        QTest::newRow("consultation") << false << true << u"BLOQUEADO"_s << QString() << cred;
        QTest::newRow("both") << true << true << u"BLOQUEADO"_s << obs << cred;
    }
    void customerStatusStrip()
    {
        QFETCH(bool, observacao);
        QFETCH(bool, consulta);
        QFETCH(QString, liberado);
        QFETCH(QString, textoObservacao);
        QFETCH(QString, textoConsulta);
        namespace Regras = HistoricoClientesRegras;
        // An empty optional means that there is no such block; the rule receives it as it is and
        // needs no flag beside it.
        std::optional<Regras::Observacao> bloqueio;
        if (observacao)
            bloqueio = Regras::Observacao{ 1, QDate(2024, 4, 2), QTime(14, 30), u"ANA"_s };
        std::optional<Regras::Consulta> pendente;
        if (consulta)
            pendente = Regras::Consulta{ QDateTime(QDate(2024, 4, 3), QTime(9, 0)), u"SERASA"_s };
        // The code "I" gives "INATIVO" independently of the block, so a customer can be inactive
        // and yet released. The final 0 goes with the empty returned-cheque text checked at the
        // end.
        const Regras::Situacao situacao = Regras::SituacaoCliente(u"I"_s, bloqueio, pendente, 0);
        QCOMPARE(situacao.ativo.texto, u"INATIVO"_s);
        QCOMPARE(situacao.liberado.texto, liberado);
        QCOMPARE(situacao.observacao.texto, textoObservacao);
        QCOMPARE(situacao.consulta.texto, textoConsulta);
        QCOMPARE(situacao.botaoObservacao, observacao);
        QCOMPARE(situacao.botaoConsulta, consulta);
        // blocked panels turn yellow, released ones light cyan
        QCOMPARE(situacao.observacao.fundo, observacao || consulta ? 0xFFFF00u : 0x80FFFFu);
        QVERIFY(situacao.chequeDev.texto.isEmpty());
    }

    // The report's "OK" refuses a ticked section without its whole period;
    // the due period is asked first.
    void historyReportPeriods_data()
    {
        QTest::addColumn<bool>("duplicatas");
        QTest::addColumn<bool>("pedidos");
        QTest::addColumn<bool>("notas");
        QTest::addColumn<QDate>("vencimento1");
        QTest::addColumn<QDate>("emissao1");
        QTest::addColumn<int>("recusa");
        using Recusa = HistoricoClientesRegras::Recusa;
        const QDate dia(2024, 3, 1);
        QTest::newRow("nothing ticked") << false << false << false << QDate() << QDate() << int(Recusa::Nenhuma);
        QTest::newRow("due, first date only") << true << false << false << dia << dia << int(Recusa::Vencimento);
        // Both periods are missing here, yet a single refusal comes back: the due period is
        // reported ahead of the issue period.
        QTest::newRow("due and orders, no dates")
            << true << true << false << QDate() << QDate() << int(Recusa::Vencimento);
        QTest::newRow("invoices, first date only") << false << false << true << QDate() << dia << int(Recusa::Emissao);
        QTest::newRow("orders, no dates") << false << true << false << QDate() << QDate() << int(Recusa::Emissao);
    }
    void historyReportPeriods()
    {
        QFETCH(bool, duplicatas);
        QFETCH(bool, pedidos);
        QFETCH(bool, notas);
        QFETCH(QDate, vencimento1);
        QFETCH(QDate, emissao1);
        QFETCH(int, recusa);
        // The second dates are left unset in all rows, so a row with a first date tests a
        // half-filled period and not a complete one.
        HistoricoClientesRegras::OpcoesRelatorio opcoes;
        opcoes.duplicatas = duplicatas;
        opcoes.pedidos = pedidos;
        opcoes.notasFiscais = notas;
        opcoes.vencimento1 = vencimento1;
        opcoes.emissao1 = emissao1;
        QCOMPARE(int(HistoricoClientesRegras::VerificarOpcoes(opcoes)), recusa);
    }

    // The region's customer loads with its register, purchase statistics and
    // status strip: blocked by the observation without a solution and the
    // pending consultation, with a returned cheque to receive.
    void aCustomerOfTheRegionLoads()
    {
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        QCOMPARE(fixture.mensagens.texts(), QStringList());
        // No dialog appears, since this customer has no alert; the refusal test below covers one
        // that has.
        QCOMPARE(fixture.dialogos, QStringList());
        QCOMPARE(fixture.pagina(), u"tsCadastro"_s);
        QCOMPARE(fixture.texto("edNomeCliente"), u"ALFA MÓVEIS"_s);
        QCOMPARE(fixture.texto("edCGC"), u"12.345.678/0001-99"_s);
        QCOMPARE(fixture.texto("edINSCEST"), u"251.234.568"_s);
        QCOMPARE(fixture.texto("edREGIAO"), u"REGIÃO SUL"_s);
        QCOMPARE(fixture.texto("edREPRESENTANTE"), u"REPRES SUL"_s);
        QCOMPARE(fixture.texto("edTIPOCOBRANCA"), u"BOLETO BANCÁRIO"_s);
        QCOMPARE(fixture.texto("edMEDIA"), u"333,33"_s);
        QCOMPARE(fixture.texto("edULTIMACOMPRA"), u"8"_s);
        QCOMPARE(tela.pAtivo->text(), u"ATIVO"_s);
        QCOMPARE(tela.PLiberado->text(), u"BLOQUEADO"_s);
        QCOMPARE(tela.PObservacoes->text(), u"OBSERVAÇÃO : 02/04/2024 14:30 Hs - USUÁRIO : ANA"_s);
        QCOMPARE(tela.PConsultaCredito->text(), u"CONSULTA CRÉDITO: 03/04/2024 / SERASA"_s);
        QCOMPARE(tela.LChequeDev->text(), u"CHEQUE\nDEVOLVIDO"_s);
        // Both buttons are enabled because each has something to show: the blocking observation
        // and the pending consultation.
        QVERIFY(tela.bObservacoes->isEnabled() && tela.bConsultaCred->isEnabled());
        QVERIFY(tela.actPrint->isEnabled());
        QVERIFY(!tela.actEdit->isEnabled());
        // the row is never edited here
        QVERIFY_THROWS_EXCEPTION(Exception, tela.dados().TTBClientes().edit());
        // the state's mask is for a registration of digits only
        fixture.db.run(u"UPDATE TBCLIENTES SET INSCEST = 'ISENTO' WHERE CODCLI = 100"_s);
        fixture.carregar(100);
        QCOMPARE(fixture.texto("edINSCEST"), u"ISENTO"_s);
        // "ISENTO" must pass without the warning about an invalid registration.
        QCOMPARE(fixture.mensagens.texts(), QStringList());
    }

    // A code of another region or none is refused; a customer with an alert
    // shows it, and one with a registration its state refuses is warned.
    void customerLookupRefusalsAndWarnings_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QStringList>("dialogos");
        QTest::addColumn<QString>("liberado");
        const QString naoEncontrado = HistoricoClientesRegras::ClienteNaoEncontrado;
        // The expected messages come from the constants of the rules, so these rows test which
        // message appears and not its wording.
        QTest::newRow("another region") << 300 << QStringList{ naoEncontrado } << QStringList() << QString();
        QTest::newRow("unknown") << 999 << QStringList{ naoEncontrado } << QStringList() << QString();
        QTest::newRow("alert, invalid registration") << 400 << QStringList{ HistoricoClientesRegras::InscricaoInvalida }
                                                     << QStringList{ u"FAlertaCliente"_s } << u"LIBERADO"_s;
    }
    void customerLookupRefusalsAndWarnings()
    {
        QFETCH(int, codigo);
        QFETCH(QStringList, mensagens);
        QFETCH(QStringList, dialogos);
        QFETCH(QString, liberado);
        TelaHistorico fixture;
        QString alerta;
        // Copies the alert's text while the dialog is still there; the dialog reference is valid
        // just for the length of the call.
        fixture.aoMostrar
            = [&alerta](QDialog &dialogo) { alerta = dialogo.findChild<QTextEdit *>(u"dbAlerta"_s)->toPlainText(); };
        // Loads a good customer and opens its instalments first, so that there is something left
        // over for the second lookup to clear.
        fixture.carregar(100);
        fixture.tela->itemDuplicatasClick();
        fixture.carregar(codigo);
        QCOMPARE(fixture.mensagens.texts(), mensagens);
        QCOMPARE(fixture.dialogos, dialogos);
        // The status panel is empty after a refusal, as no customer is loaded that could be
        // released or blocked.
        QCOMPARE(fixture.tela->PLiberado->text(), liberado);
        // A new lookup returns to the register page even though the instalments page was showing.
        QCOMPARE(fixture.pagina(), u"tsCadastro"_s);
        // nothing of the customer before stays
        QVERIFY(!fixture.tela->dados().TFTNFSaidaDup().isActive());
        // Applies to the customer with the alert: it loads in spite of the warnings, is inactive,
        // and has neither observation, consultation nor returned cheque.
        if (!dialogos.isEmpty()) {
            QCOMPARE(alerta, u"Pagar antes de faturar"_s);
            QCOMPARE(fixture.tela->pAtivo->text(), u"INATIVO"_s);
            QVERIFY(!fixture.tela->bObservacoes->isEnabled() && !fixture.tela->bConsultaCred->isEnabled());
            QVERIFY(fixture.tela->LChequeDev->text().isEmpty());
        }
    }

    // The customer's instalments of the branch with their payoff state, and
    // the open totals against today: the term 999, a cheque and a payoff keep
    // one out; the late-payment averages over the two paid late.
    void historyInstalmentsAndTotals()
    {
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        tela.itemDuplicatasClick();
        QCOMPARE(fixture.pagina(), u"tsDuplicatas"_s);
        // Fixes the order of the ten rows; the lists below are compared by position against it.
        QCOMPARE(coluna(tela.dados().TFTNFSaidaDup(), u"DUPLICATA"_s),
                 QStringList({ u"7001/3"_s, u"7001/8"_s, u"7001/2"_s, u"7003/1"_s, u"7001/9"_s, u"7001/1"_s,
                               u"7001/5"_s, u"7001/4"_s, u"7001/6"_s, u"7001/7"_s }));
        QCOMPARE(coluna(tela.dados().TFTNFSaidaDup(), u"TIPOBAIXA"_s),
                 QStringList({ QString(), QString(), QString(), u"CANCELADA"_s, u"CHEQUE DEV"_s, QString(),
                               u"CHEQUE PRE"_s, QString(), u"BANCO"_s, u"BANCO"_s }));
        // Positions 3 to 7, that is 7003/1, 7001/9, 7001/1, 7001/5 and 7001/4: the cancelled one
        // and the one paid by post-dated cheque have a date, the others here do not.
        QCOMPARE(coluna(tela.dados().TFTNFSaidaDup(), u"DATABAIXA"_s).mid(3, 5),
                 QStringList({ u"20/03/2024"_s, QString(), QString(), u"05/05/2024"_s, QString() }));
        // Positions 2 to 7. 7001/2 is due today and so shows no delay, while 7001/1, due on 10
        // March, shows 30 days on 9 April.
        QCOMPARE(coluna(tela.dados().TFTNFSaidaDup(), u"DIAS_ATRASO"_s).mid(2, 6),
                 QStringList({ QString(), u"8"_s, u"25"_s, u"30"_s, u"35"_s, QString() }));
        QCOMPARE(fixture.texto("edVENCIDAS"), u"577,00"_s);
        QCOMPARE(fixture.texto("edVENCENDO"), u"500,00"_s);
        QCOMPARE(fixture.texto("edAVENCER"), u"750,00"_s);
        // The sum of the three lines above: 577 + 500 + 750 = 1.827.
        QCOMPARE(fixture.texto("edTOTALABERTO"), u"1.827,00"_s);
        QCOMPARE(fixture.texto("edMEDIA_ATRASO"), u"7"_s);
        QCOMPARE(fixture.texto("edMEDIA_VALOR"), u"200,00"_s);
        // Compares the exact decimal, 182700 with two decimal places, so a total that merely
        // rounds to 1.827,00 on display would not pass.
        QCOMPARE(tela.dados().TTotaisDuplicatas().fieldByName(u"TOTALABERTO").asNumeric(), Numeric(182700, 2));
    }

    // The returned cheques newest first; only those neither paid nor replaced
    // are still to be received.
    void historyReturnedCheques()
    {
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        tela.itemChequesClick();
        QCOMPARE(fixture.pagina(), u"tsCheques"_s);
        QCOMPARE(coluna(tela.dados().TCRChequesDev(), u"CHEQUE"_s),
                 QStringList({ u"14"_s, u"13"_s, u"12"_s, u"11"_s }));
        // coluna has rewound the dataset, so this reads the newest cheque, number 14.
        QCOMPARE(tela.dados().TCRChequesDev().fieldByName(u"NOMEREP"_s).asString(), u"REPRES SUL"_s);
        // Cheques 11 and 14, worth 150 and 40, are the ones still to be received.
        QCOMPARE(fixture.texto("edDEVOLVIDOS"), u"190,00"_s);
    }

    // The orders of the branch, and per situation the count and sum of those
    // of type "P".
    void historyOrdersPerSituation()
    {
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        tela.itemPedidos->click();
        QCOMPARE(fixture.pagina(), u"tsPedidos"_s);
        QCOMPARE(coluna(tela.dados().TVDPedidos(), u"PEDIDO"_s),
                 QStringList({ u"9001"_s, u"9002"_s, u"9003"_s, u"9004"_s }));
        QCOMPARE(tela.dados().TVDPedidos().fieldByName(u"CONDPAGAMENTO"_s).asString(), u"30 DIAS"_s);
        QCOMPARE(coluna(tela.dados().TTotaisPedidos(), u"SITUACAO"_s),
                 QStringList({ u"A PROGRAMAR"_s, u"FATURADO"_s }));
        // The counts add up to 3 although four orders are listed, because the remaining one is not
        // of type "P".
        QCOMPARE(coluna(tela.dados().TTotaisPedidos(), u"QUANT"_s), QStringList({ u"1"_s, u"2"_s }));
        QCOMPARE(coluna(tela.dados().TTotaisPedidos(), u"VALOR"_s), QStringList({ u"300,00"_s, u"1.200,75"_s }));
    }

    // The items of the valid invoices, newest first; one sold above its
    // original price shows no discount and a negative surcharge.
    void historyProductsBought()
    {
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        tela.itemProdutosClick();
        QCOMPARE(fixture.pagina(), u"tsUltimasCompras"_s);
        DataSet &produtos = tela.dados().TTBUltimosProdutos();
        // The lists below are compared row by row with this one: MESA of invoice 7001 has the
        // discount of 50, CADEIRA of the same invoice the surcharge of -10.
        QCOMPARE(coluna(produtos, u"NR_NOTAFISCAL"_s), QStringList({ u"7005"_s, u"7001"_s, u"7001"_s }));
        QCOMPARE(coluna(produtos, u"DESCRICAO"_s), QStringList({ u"CADEIRA"_s, u"MESA"_s, u"CADEIRA"_s }));
        QCOMPARE(coluna(produtos, u"DESCONTO"_s), QStringList({ u"0,00"_s, u"50,00"_s, u"0,00"_s }));
        QCOMPARE(coluna(produtos, u"ACRESCIMO"_s), QStringList({ u"0,00"_s, u"0,00"_s, u"-10,00"_s }));

        // a double click shows the row's invoice in the invoice viewer
        const QPoint centro = tela.GProdutos->visualRect(tela.GProdutos->model()->index(1, 0)).center();
        // The second row belongs to invoice 7001, so the viewer must open on key 501 and not on
        // the newest invoice, 7005.
        QTest::mouseClick(tela.GProdutos->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(tela.GProdutos->viewport(), Qt::LeftButton, {}, centro);
        QCOMPARE(fixture.abertas.size(), size_t(1));
        auto *notas = qobject_cast<TFNFSaida *>(fixture.abertas.front().get());
        QVERIFY(notas);
        QCOMPARE(notas->dados().TFTNFSaida().fieldByName(u"NOTAFISC").asLargeInt(), 501);
    }

    // A double click on an instalment opens its receivables query on it.
    void anInstalmentOpensInItsQuery()
    {
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        tela.itemDuplicatasClick();
        // Makes 7001/8 the current instalment before the page changes; it is the one the opened
        // query is expected to show.
        tela.dados().TFTNFSaidaDup().locate(u"DUPLICATA", u"7001/8"_s);
        tela.itemCheques->click();
        // The double click goes to the first row of the cheque grid, and the query must come up on
        // 7001/8.
        const QPoint centro = tela.GChequesDev->visualRect(tela.GChequesDev->model()->index(0, 0)).center();
        QTest::mouseClick(tela.GChequesDev->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(tela.GChequesDev->viewport(), Qt::LeftButton, {}, centro);
        QCOMPARE(fixture.abertas.size(), size_t(1));
        auto *consulta = qobject_cast<TFDuplicatasConsulta *>(fixture.abertas.front().get());
        QVERIFY(consulta);
        QCOMPARE(consulta->dados().TFTNFSaidaDup().fieldByName(u"DUPLICATA").asString(), u"7001/8"_s);
        // The instalment must be found without a warning, so the query opened from here accepts
        // its number as it is.
        QCOMPARE(fixture.mensagens.texts(), QStringList());
    }

    // The credit consultations of the pending one's day, newest first, and
    // the blocking observation with its fields.
    void creditAndObservationDialogs()
    {
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        QStringList orgaos;
        QString observacao;
        // The hook runs during click(), while the dialog exists. It stores what it sees in locals,
        // which are compared once the click has returned.
        fixture.aoMostrar = [&](QDialog &dialogo) {
            // The cast is unchecked and relies on this hook being in place for the credit button's
            // click alone; it is replaced before the observation button is used.
            auto &credito = static_cast<TFClientesHistoricoCred &>(dialogo);
            QCOMPARE(credito.windowTitle(), u"Histórico do Cliente"_s);
            orgaos = coluna(*credito.TConsultas, u"ORGAO"_s);
            // Read after coluna has rewound the consultations, so the text belongs to the first
            // row, the newest one.
            observacao = credito.edOBSERV->toPlainText();
        };
        tela.bConsultaCred->click();
        QCOMPARE(orgaos, QStringList({ u"SCI"_s, u"SERASA"_s }));
        QCOMPARE(observacao, QString()); // the SCI row has none
        QStringList campos;
        fixture.aoMostrar = [&](QDialog &dialogo) {
            QCOMPARE(dialogo.windowTitle(), u"Observações sobre o cliente"_s);
            // Object names are checked in this order, and the observation's text is added last,
            // which gives the five values compared below.
            for (const char *nome : { "edSEQUENCIA", "edBLOQCLI", "edUSUARIO", "edDATAOBS" })
                campos << dialogo.findChild<QLineEdit *>(QString::fromLatin1(nome))->text();
            campos << static_cast<TFClientesHistoricoObs &>(dialogo).edTEXTOOBS->toPlainText();
        };
        tela.bObservacoes->click();
        QCOMPARE(campos, QStringList({ u"1"_s, u"S"_s, u"ANA"_s, u"02/04/2024"_s, u"SEM LIMITE"_s }));
        // Each click opened one dialog, in this order.
        QCOMPARE(fixture.dialogos, QStringList({ u"FClientesHistoricoCred"_s, u"FClientesHistoricoObs"_s }));
    }

    // Leaving the code at 0 closes the screen.
    void aZeroCodeClosesTheHistory()
    {
        TelaHistorico fixture;
        QMdiArea area;
        // Ownership moves from the fixture to the MDI subwindow, so the screen is not deleted
        // twice. The area is declared after the fixture and is therefore destroyed before the
        // database context.
        auto *janela = area.addSubWindow(fixture.tela.release());
        // Becomes null by itself when the subwindow is deleted, which is how the closing is
        // observed.
        QPointer<QMdiSubWindow> aberta = janela;
        janela->setAttribute(Qt::WA_DeleteOnClose);
        area.show();
        // The fixture's pointer is empty after release(), so its carregar cannot be used; the
        // screen is fetched back from the subwindow instead.
        auto &tela = *static_cast<TFHistoricoClientes *>(janela->widget());
        tela.edCodCli->setText(u"0"_s);
        tela.edCodCliExit();
        QCoreApplication::sendPostedEvents();
        // No event loop is running here, and Qt delivers deferred deletions in that case only when
        // they are asked for by type. Other posted events go first, in case one of them does the
        // closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(aberta.isNull());
    }

    // The report's pages: the header, the customer, the ticked sections in
    // order with their rows, at most "Quantidade" products, and nothing of an
    // unticked section.
    void historyReportPages()
    {
        // The header is expected to print 09/04/2024, so this clock is set to the same moment as
        // the fixture's; it is declared first and outlives the screen.
        const Clock::Fixed relogio(QDateTime(HojeDuplicatas, QTime(10, 0)));
        TelaHistorico fixture;
        TFHistoricoClientes &tela = *fixture.tela;
        fixture.carregar(100);
        // Works through the dialog twice in one showing: a first "OK" that is refused, then one
        // with complete periods.
        fixture.aoMostrar = [](QDialog &dialogo) {
            auto &opcoes = static_cast<TFRelHistCliente &>(dialogo);
            QCOMPARE(opcoes.windowTitle(), u"Relatório"_s);
            QCOMPARE(opcoes.sedQuant->value(), 30);
            // only the first due date: refused
            opcoes.CDuplicatas->setChecked(true);
            opcoes.PeriodoVen1->setDate(QDate(2024, 1, 1));
            // With the second due date missing this click leaves the dialog open and gives the
            // message compared after printing.
            opcoes.btnOk->click();
            opcoes.PeriodoVen2->setDate(QDate(2024, 12, 31));
            opcoes.CProdutos->setChecked(true);
            opcoes.CNotasFiscais->setChecked(true);
            opcoes.cChequesDev->setChecked(true);
            // The issue period covers invoices; the orders section shares it but is not ticked,
            // and must not print because the dates are filled in.
            opcoes.PeriodoEmi1->setDate(QDate(2024, 3, 1));
            opcoes.PeriodoEmi2->setDate(QDate(2024, 3, 31));
            // Lowers the limit from the 30 offered to 1, so of the three products bought just the
            // newest may print.
            opcoes.sedQuant->setValue(1);
            opcoes.btnOk->click();
        };
        tela.actPrint->trigger();
        QCOMPARE(fixture.mensagens.texts(), QStringList{ u"Informe o Período de Vencimento para as Duplicatas !"_s });
        // Two clicks on "OK" but a single report: the refused one must not have printed anything.
        QCOMPARE(fixture.impressos.size(), size_t(1));
        const QStringList paginas = pdfPages(fixture.impressos.front());
        QCOMPARE(paginas.size(), 1);
        // Collapses runs of blanks and line breaks into one space, so the expected texts can be
        // written with single spaces whatever the column positions.
        const QString pagina = paginas.first().simplified();
        for (const QString &esperado :
             { u"MÓVEIS TAVIMOR LTDA"_s,
               u"HISTÓRICO DE CLIENTE"_s,
               u"DATA: 09/04/2024"_s,
               u"PÁGINA: 1"_s,
               u"MTZ"_s,
               u"CLIENTE..: 100 - ALFA MÓVEIS"_s,
               u"CEP...: 89010-000"_s,
               u"CNPJ.....: 12.345.678/0001-99"_s,
               u"INSCR.: 251.234.568"_s,
               u"VENCIDAS...: 577,00"_s,
               u"TOT.ABERTO.: 1.827,00"_s,
               u"MED.ATRASO.: 0,00"_s,
               u"N. COMPRAS.: 3"_s,
               u"PRODUTOS COMPRADOS ÚLTIMOS 6 MESES"_s,
               u"12 CADEIRA 1 250,00 250,00"_s,
               u"NOTAS FISCAIS"_s,
               u"503 CANCELADA 20/03/2024 09:00:00 501 1.500,000 NORMAL 10/03/2024 09:00:00"_s,
               u"CHEQUES DEVOLVIDOS"_s,
               u"11 01/03/2024 150,00 1"_s,
               u"14 04/03/2024 40,00 1"_s })
            QVERIFY2(pagina.contains(esperado), qPrintable(esperado + u" in "_s + pagina));
        // one product row only, no order section, no invoice out of the period
        QVERIFY(!pagina.contains(u"MESA"_s));
        // The orders section was not ticked, so not even its heading may appear.
        QVERIFY(!pagina.contains(u"PEDIDOS"_s));
        // The trailing space makes this the key at the start of an invoice row and not the digits
        // within a longer number.
        QVERIFY(!pagina.contains(u"505 "_s));
        // The three comparisons chain the four headings, which fixes the whole order of the
        // sections on the page.
        QVERIFY(pagina.indexOf(u"DUPLICATAS"_s) < pagina.indexOf(u"PRODUTOS COMPRADOS"_s));
        QVERIFY(pagina.indexOf(u"PRODUTOS COMPRADOS"_s) < pagina.indexOf(u"NOTAS FISCAIS"_s));
        QVERIFY(pagina.indexOf(u"NOTAS FISCAIS"_s) < pagina.indexOf(u"CHEQUES DEVOLVIDOS"_s));
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(tst_RetaguardaAntiga)
#include "tst_retaguardaantiga.moc"
