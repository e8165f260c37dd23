/*
 * Tests the older generation's screens in two independent scenarios, each with its own Journey,
 * synchronisation and filled database. Preencher writes the older rows for a date that later also
 * bounds the search periods. The first scenario changes order 1002 through a chain of dialogs,
 * then confirms the result in the database, on the search page and in the PDF. The second reads
 * demo rows through several screens and compares them with direct queries. The helpers at the top
 * bring a screen to the front, count grid rows and extract the PDF's text.
 */
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/data/DataSet.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "schema/geracao-anterior/GeracaoAnterior.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The associated-products warning has only its OK.
void confirmar(FormDriver &aviso)
{
    // The box creates its standard buttons itself, so OK is asked of the box instead of being
    // looked up by objectName.
    auto *botoes = qobject_cast<QDialogButtonBox *>(aviso.widget(u"botoes"_s));
    QVERIFY(botoes);
    QTest::mouseClick(botoes->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// The screen an action opened in the MDI area, with the main form active.
QWidget *telaAberta(Journey &j)
{
    QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
    if (!janela)
        return nullptr;
    // Keyboard input needs an active window. Null stands for both failures, no screen and no
    // activation, so callers must check the result.
    j.menu().activateWindow();
    if (!QTest::qWaitForWindowActive(&j.menu()))
        return nullptr;
    return janela->widget();
}

// Answers -1 when the grid or its model is missing, which tells that case from an empty grid's 0.
// Both fail a "> 0" check.
int linhas(FormDriver &tela, const QString &grade)
{
    auto *vista = tela.window().findChild<QAbstractItemView *>(grade);
    return vista && vista->model() ? vista->model()->rowCount() : -1;
}

// Allows the converter up to Journey::Timeout. An empty text makes the caller's searches fail, and
// simplified() lets them ignore the page's column spacing.
QString textoPdf(const QString &arquivo)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, { u"-layout"_s, arquivo, u"-"_s });
    if (!pdftotext.waitForFinished(Journey::Timeout))
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

} // namespace

// J13: after the demo's first synchronisation and the older set filled by
// the developer tool, the screens of "Geração anterior" on the demo rows: an
// older order is loaded in "Pedido de venda", gets a line with its colour, a
// contact, a 5 % discount on every line and a delivery place from the city
// lookup, is saved, found on the search page and saved as PDF; an invoice,
// the ageing summary and the after-sales requests show the demo's rows, and a
// debtor's warning leads to the customer's history.
class tst_J13GeracaoAnterior : public QObject
{
    Q_OBJECT

private slots:
    void olderOrderEditedSavedFoundAndPrinted()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        const QDate hoje = QDate::currentDate();
        // The rows go into the database file of this Journey's own program folder. A result of 0
        // stops the test here instead of showing up later as empty screens.
        QVERIFY(GeracaoAnterior::Preencher(j.programFile(u"BANCODADOS/TAVIMOR.GDB"_s), hoje) > 0);

        QVERIFY(j.trigger(u"actPedidoVenda"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        FormDriver tela(*janela->widget());
        QCOMPARE(tela.window().objectName(), u"FPedidos"_s);
        j.menu().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
        // One step serves one opening of the warning. It is therefore registered again before the
        // save and before the order is taken back from the search page.
        j.whenOpens(u"FPedidosVerificarProduto"_s, confirmar);
        tela.type(u"edPedido"_s, u"1002"_s);
        tela.key(u"edPedido"_s, Qt::Key_Tab);
        // The customer's name appearing is the sign that the order has loaded; editing before that
        // would act on an empty screen.
        QVERIFY(Journey::waitUntil([&] { return tela.text(u"edRazSoc"_s).contains(u"CASA & CONFORTO"_s); }));
        tela.trigger(u"actEdit"_s);

        // A line: reference 500, two pieces in colour 1; the dialog then waits for the next.
        j.whenOpens(u"FPedidosPro"_s, [](FormDriver &item) {
            item.type(u"edCodRef"_s, u"500"_s);
            // Tab leaves the field, so the reference is taken in before the quantity is typed; the
            // entries below work the same way.
            item.key(u"edCodRef"_s, Qt::Key_Tab);
            item.type(u"dbQuant"_s, u"2"_s);
            item.key(u"dbQuant"_s, Qt::Key_Tab);
            item.widget(u"grdCores"_s)->setFocus(Qt::MouseFocusReason); // the colour entry opens
            // The two pieces of the line all go to colour 1, which is the row COR = 1, QUANT = 2
            // looked for after the save.
            item.type(u"dbQuantCor"_s, u"2"_s);
            item.key(u"dbQuantCor"_s, Qt::Key_Tab);
            item.type(u"dbCor"_s, u"1"_s);
            item.key(u"dbCor"_s, Qt::Key_Tab);
            item.click(u"btnOk"_s);
        });
        // Steps of one name are used in the order given: the first fills the line, this one
        // cancels the dialog when it opens again. Without it that second opening would fail the
        // test.
        j.whenOpens(u"FPedidosPro"_s, [](FormDriver &item) { item.click(u"btnCancela"_s); });
        tela.trigger(u"actAdicionarProduto"_s);
        j.menu().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j.menu()));
        // The order has two stored lines, and the new one is so far held by the screen; the
        // discount dialog below therefore sees 3.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = 1002"_s).toInt(), 2); // not yet saved

        // The contact picked from the customer's list.
        auto *contato = qobject_cast<QComboBox *>(tela.widget(u"dbNomeContato"_s));
        QVERIFY(contato);
        contato->setFocus(Qt::MouseFocusReason);
        // findText gives -1 until the name is in the list, and an index built from -1 would select
        // nothing.
        QVERIFY(Journey::waitUntil([contato] { return contato->findText(u"MARIA SOUZA"_s) >= 0; }));
        contato->showPopup();
        contato->view()->setCurrentIndex(contato->view()->model()->index(contato->findText(u"MARIA SOUZA"_s), 0));
        // Return in the open list counts as the user's choice and emits the combo's activated
        // signal, which setting the index from code would not.
        QTest::keyClick(contato->view(), Qt::Key_Return);
        QCOMPARE(contato->currentText(), u"MARIA SOUZA"_s);

        // 5 % off every line.
        j.whenOpens(u"FPedidosDesc"_s, [&j](FormDriver &desconto) {
            auto *linhas = qobject_cast<TQNcxGridDBTableView *>(desconto.widget(u"GProdutosView"_s));
            QVERIFY(linhas);
            linhas->SelectAllRecords(); // the header's tick
            QCOMPARE(linhas->GetSelectedCount(), 3);
            // Registered inside the discount dialog's step, since btnCalcular opens it while that
            // dialog is still up.
            j.whenOpens(u"FPedidosDescPerc"_s, [](FormDriver &percentual) {
                // A discount is entered as a negative percentage: -5 on a price of 100 gives 100 ×
                // 0.95 = 95, the value checked after the save.
                percentual.type(u"edPDesconto"_s, u"-5"_s);
                percentual.click(u"bOk"_s);
            });
            desconto.click(u"btnCalcular"_s);
            desconto.click(u"bOk"_s);
        });
        tela.trigger(u"actAplicarDescontoAcrescimo"_s);

        // The delivery place, its city from the lookup.
        j.whenOpens(u"FPedidosLocEntr"_s, [&j](FormDriver &local) {
            local.click(u"bZerar"_s);
            local.type(u"dbEnderEnt"_s, u"RUA DAS FLORES, 250"_s);
            local.type(u"dbBairroEnt"_s, u"JARDIM"_s);
            j.whenOpens(u"FCidadesProcura"_s, [](FormDriver &cidades) {
                // Part of the name narrows the list, and Return on the grid takes the current
                // city; the text compared afterwards shows it was the right one.
                cidades.type(u"edCidade"_s, u"CURI"_s);
                cidades.key(u"edCidade"_s, Qt::Key_Tab);
                cidades.key(u"GCidades"_s, Qt::Key_Return);
            });
            local.click(u"bCidade"_s);
            QCOMPARE(local.text(u"edCidade"_s), u"CURITIBA"_s);
            local.click(u"bOk"_s);
        });
        tela.trigger(u"actLocalEntrega"_s);

        // Saving brings up the product warning again, so a fresh step is needed.
        j.whenOpens(u"FPedidosVerificarProduto"_s, confirmar);
        {
            MessageAnswers gravar({ QNMessageDlg::mrYes });
            contato->setFocus();
            tela.trigger(u"actSave"_s);
            QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        // From here on the stored rows are read, not the screen, so each dialog's change must have
        // survived the save.
        QCOMPARE(j.clientValue(u"SELECT NOME_CONTATO FROM VDPEDIDOS WHERE PEDIDO = 1002"_s).toString(),
                 u"MARIA SOUZA"_s);
        // The line was entered by its reference 500 and is stored under the product code MES500.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM VDPEDIDOSCOR WHERE PEDIDO = 1002 AND CODPRO = 'MES500' "
                               "AND COR = 1 AND QUANT = 2"_s)
                     .toInt(),
                 1);
        // The cast lets the price be compared as a floating-point number whatever the column's
        // type.
        QCOMPARE(j.clientValue(u"SELECT CAST(PVENDA AS DOUBLE PRECISION) FROM VDPEDIDOSPRO WHERE PEDIDO = 1002 "
                               "AND CODPRO = 'MES500'"_s)
                     .toDouble(),
                 95.0);
        QCOMPARE(j.clientValue(u"SELECT CIDADE FROM VDPEDIDOS P JOIN TBCIDADES C ON C.CODCID = P.CODCID "
                               "WHERE P.PEDIDO = 1002"_s)
                     .toString()
                     .trimmed(),
                 u"CURITIBA"_s);

        // Found on the search page by customer and period, and taken back.
        auto *paginas = qobject_cast<QTabWidget *>(tela.widget(u"pcPedidos"_s));
        QVERIFY(paginas);
        // Controls on a page behind another are hidden, and the driver refuses hidden widgets, so
        // the search page comes to the front first.
        paginas->setCurrentWidget(tela.widget(u"tsConsulta"_s));
        tela.type(u"edCodCli"_s, u"102"_s);
        tela.key(u"edCodCli"_s, Qt::Key_Tab);
        qobject_cast<TQNDateEdit *>(tela.widget(u"edPeriodo1"_s))->setDate(hoje.addDays(-30));
        qobject_cast<TQNDateEdit *>(tela.widget(u"edPeriodo2"_s))->setDate(hoje);
        tela.click(u"bSeleciona"_s);
        auto *achados = tela.window().findChild<QAbstractItemView *>(u"GConsulta"_s);
        QVERIFY(achados);
        // The rows may arrive after the click; taking the order back needs one in the grid.
        QVERIFY(Journey::waitUntil([achados] { return achados->model()->rowCount() > 0; }));
        j.whenOpens(u"FPedidosVerificarProduto"_s, confirmar);
        tela.click(u"bRetorna"_s);
        QCOMPARE(tela.text(u"edPedido"_s), u"1002"_s);

        // The printout as PDF.
        const QString pdf = j.programFile(u"pedido-1002.pdf"_s);
        // The step runs while the action below is being triggered, so capturing `pdf` by reference
        // is enough.
        j.whenOpens(u"SaveDialog"_s, [&pdf](FormDriver &salvar) {
            salvar.type(u"fileNameEdit"_s, pdf);
            salvar.key(u"fileNameEdit"_s, Qt::Key_Return);
        });
        tela.trigger(u"actSalvarParaArquivo"_s);
        const QString texto = textoPdf(pdf);
        // Beyond the number, the expected lines are this test's own edits: the added product and
        // the delivery address with its city.
        for (const QString &linha : { u"No. PEDIDO.: 1002"_s, u"500 MESA DE CENTRO VENEZA"_s,
                                      u"RUA DAS FLORES, 250 - JARDIM"_s, u"CURITIBA - PR"_s })
            QVERIFY2(texto.contains(linha), qPrintable(linha + u"\n---\n"_s + texto));
    }

    void olderBackOfficeShowsTheDemoRows()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        const QDate hoje = QDate::currentDate();
        QVERIFY(GeracaoAnterior::Preencher(j.programFile(u"BANCODADOS/TAVIMOR.GDB"_s), hoje) > 0);

        // An invoice by its number, with its customer.
        const QString nota = j.clientValue(u"SELECT FIRST 1 NOTAFISC FROM FTNFSAIDA ORDER BY NOTAFISC"_s).toString();
        QVERIFY(!nota.isEmpty());
        QVERIFY(j.trigger(u"actNotasFiscais"_s));
        QWidget *tela = telaAberta(j);
        QVERIFY(tela);
        FormDriver notas(*tela);
        QCOMPARE(notas.window().objectName(), u"FNFSaida"_s);
        notas.type(u"edNotaFisc"_s, nota);
        notas.key(u"edNotaFisc"_s, Qt::Key_Return);
        const QString cliente
            = j.clientValue(u"SELECT CODCLI FROM FTNFSAIDA WHERE NOTAFISC = "_s + nota).toString().trimmed();
        // Both sides are trimmed, so padding in a fixed-width code does not matter; the wait
        // allows for the invoice loading after Return.
        QVERIFY(Journey::waitUntil([&] { return notas.text(u"edCODCLI"_s).trimmed() == cliente; }));

        // The ageing summary of the last year and the next.
        QVERIFY(j.trigger(u"actResumoDuplicatas"_s));
        tela = telaAberta(j);
        QVERIFY(tela);
        FormDriver resumo(*tela);
        auto *periodo = resumo.window().findChild<TQNSelectPeriodDates *>(u"edPeriodo"_s);
        QVERIFY(periodo);
        // One year back and one ahead takes in instalments already overdue as well as those still
        // to fall due.
        periodo->SetStartDate(hoje.addYears(-1).startOfDay());
        periodo->SetEndDate(hoje.addYears(1).startOfDay());
        resumo.trigger(u"actSelecionar"_s);
        QVERIFY2(linhas(resumo, u"GResumo"_s) > 0, "no ageing group");
        QVERIFY2(linhas(resumo, u"GContasRec"_s) > 0, "no open instalment");

        // The after-sales requests of the last year.
        QVERIFY(j.trigger(u"actAssistenciaTecnica"_s));
        tela = telaAberta(j);
        QVERIFY(tela);
        FormDriver assistencia(*tela);
        QCOMPARE(assistencia.window().objectName(), u"FAssistencia"_s);
        // Another screen with a control of the same name: the pointer must be fetched again, or
        // the dates would go to the summary's.
        periodo = assistencia.window().findChild<TQNSelectPeriodDates *>(u"edPeriodo"_s);
        QVERIFY(periodo);
        periodo->SetStartDate(hoje.addYears(-1).startOfDay());
        periodo->SetEndDate(hoje.startOfDay());
        assistencia.trigger(u"actSelecionar"_s);
        // Holds only if the demo's requests all fall within the last year. The check that follows
        // rules out a match of zero with zero.
        QCOMPARE(linhas(assistencia, u"GAssistencias"_s),
                 j.clientValue(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt());
        QVERIFY(linhas(assistencia, u"GAssistencias"_s) > 0);

        // A customer with instalments overdue on a new older order: the debt
        // warning's "Detalhes..." opens the customer's history on them.
        const QString devedor
            = j.clientValue(u"SELECT FIRST 1 N.CODCLI FROM FTNFSAIDADUP D JOIN FTNFSAIDA N ON N.CODEMP = D.CODEMP "
                            "AND N.CODFIL = D.CODFIL AND N.NOTAFISC = D.NOTAFISC JOIN TBCLIENTES C ON "
                            "C.CODEMP = N.CODEMP AND C.CODCLI = N.CODCLI WHERE D.DTBAIXA IS NULL AND D.DTVENC < "
                            "CURRENT_DATE AND COALESCE(D.CHEQUE_NUM, '') = '' AND N.SITUACAO = 'NORMAL' AND "
                            "COALESCE(C.ALERTA_PLUVAN, '') = '' AND C.SITUACAO <> 'I' ORDER BY N.CODCLI"_s)
                  .toString()
                  .trimmed();
        // The query wants an unpaid, overdue instalment without a cheque on a normal invoice, of a
        // customer with no ALERTA_PLUVAN text and not in situation I. Without such a customer the
        // debt warning could not be tested.
        QVERIFY(!devedor.isEmpty());
        QVERIFY(j.trigger(u"actPedidoVenda"_s));
        tela = telaAberta(j);
        QVERIFY(tela);
        FormDriver pedido(*tela);
        pedido.trigger(u"actAdd"_s);
        pedido.type(u"edPedido"_s, u"-1"_s);
        pedido.key(u"edPedido"_s, Qt::Key_Tab);
        // Registered before the code is typed, since leaving dbCodCli is what raises the warning.
        j.whenOpens(u"FClientesDivida"_s, [](FormDriver &divida) { divida.click(u"btnDetalhes"_s); });
        pedido.type(u"dbCodCli"_s, devedor);
        pedido.key(u"dbCodCli"_s, Qt::Key_Tab);
        // The history opens as an MDI screen, not as a dialog with a step, so its name is polled
        // on the active window; that can be null in between.
        QVERIFY(Journey::waitUntil([&j] {
            QMdiSubWindow *ativa = j.menu().mdiArea()->activeSubWindow();
            return ativa && ativa->widget()->objectName() == u"FHistoricoClientes";
        }));
        FormDriver historico(*j.menu().mdiArea()->activeSubWindow()->widget());
        QCOMPARE(historico.text(u"edCodCli"_s).trimmed(), devedor);
        // The right customer alone is not enough: the instalments behind the warning must be
        // listed too.
        QVERIFY2(linhas(historico, u"GDuplicatas"_s) > 0, "no instalment in the history");
    }
};

QTEST_MAIN(tst_J13GeracaoAnterior)
#include "tst_j13geracaoanterior.moc"
