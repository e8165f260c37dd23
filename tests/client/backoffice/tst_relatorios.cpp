/*
 * Prints the back office's customer, purchase, order, commission, forecast, parts and price-table
 * reports and compares the pages, the CSV rows and the screens with fixed texts or with SQL.
 * init() seeds a new database for every run; a test then calls imprimir() with a report's name or
 * drives a dialog itself, usually catching the document in a callback instead of a preview.
 * Dialogs do their slow work on a worker thread, so several tests hold that worker in a dataset
 * callback until a timer has fired in the dialog. The holds end after ten seconds, which turns a
 * frozen dialog into a failed check.
 */
#include "RelatoriosImpressao.h"

#include "client/backoffice/ClientesRelCompras.h"
#include "client/backoffice/ClientesRelatorio.h"
#include "client/backoffice/ComissaoRelatorio.h"
#include "client/backoffice/PrevisaoComissao.h"
#include "client/backoffice/RelatorioDialogo.h"
#include "client/backoffice/RelatorioPedidoSituacao.h"
#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "client/backoffice/ResPcFaturada.h"
#include "client/backoffice/TabelaDePreco.h"
#include "client/backoffice/TabelaPreco.h"
#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/FbStatement.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/ReportUnits.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "support/MessageAnswers.h"
#include "support/UltimaCompraAntes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <type_traits>

#include <optional>

using namespace Qt::StringLiterals;
using namespace RelatoriosRegras;
using namespace RelatoriosImpressao;

namespace {

// Joins the pages' texts with a form feed. Without a document the text is empty, so a test that
// looks for absent lines has to verify first that there is a document.
QString texto(const Documento &documento)
{
    return documento ? pdfPages(*documento).join(u'\f') : QString();
}

// Turns each run of white space, line ends and the form feeds of texto() included, into one blank.
// Expected lines can then be written with single blanks, and a match may run across a line end.
// Spacing inside a text goes unchecked this way; the CSV tests see it, as in "RUA XV  -  CENTRO"
// with its double blanks.
QString simplificado(QString texto)
{
    return texto.simplified();
}

// A line of the first page as `pdftotext -bbox` places its words: the words
// left to right, and the words drawn into their right-hand neighbour (a text
// wider than its column, cut there on the paper).
struct LinhaPdf
{
    QString texto;
    QStringList sobrepostas;
};

QList<LinhaPdf> linhasPdf(const report::ReportDocument &documento)
{
    QMap<int, QList<PdfWord>> porLinha; // by the words' top, to the point
    for (const PdfWord &palavra : pdfWords(documento, 1))
        porLinha[qRound(palavra.top)].append(palavra);
    QList<LinhaPdf> linhas;
    for (QList<PdfWord> &palavras : porLinha) {
        std::sort(palavras.begin(), palavras.end(), [](const PdfWord &a, const PdfWord &b) { return a.left < b.left; });
        LinhaPdf linha;
        for (qsizetype i = 0; i < palavras.size(); ++i) {
            linha.texto += (i ? u" "_s : QString()) + palavras[i].text;
            // A word overlaps when its right edge passes the left edge of the next one, such as a
            // word ending at 120 beside one starting at 118. Edges that just touch do not count,
            // and the last word has no neighbour to run into.
            if (i + 1 < palavras.size() && palavras[i].right > palavras[i + 1].left)
                linha.sobrepostas << palavras[i].text;
        }
        linhas.append(linha);
    }
    return linhas;
}

} // namespace

// The customer, purchase, order-status, commission and price-table reports:
// their statements' rules, what each prints read back from its PDF, the
// totals against SQL and the screens' refusals.
class tst_Relatorios : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each data row, not only around each function, so a
    // row may insert and update as it likes without affecting the next.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        RelatoriosFixture::semear(*m_db);
    }

    // Dialogs and queries that use this context are locals of the tests and are gone by the time
    // cleanup() runs. One kept in a member would outlive the context it works on.
    void cleanup() { m_db.reset(); }

    // Formats of the screens' grids, one row per column: days without a
    // time whatever the caption, phones and CEPs in their masks.
    void formatosNasGrades_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("padrao"); // the whole text, as a regular expression
        const QString dia = uR"(\d\d/\d\d/\d{4})"_s;
        QTest::newRow("Última Venda") << u"compras-compraram"_s << u"grdCompraram"_s << u"Última Venda"_s << dia;
        QTest::newRow("Última Venda's phone")
            << u"compras-compraram"_s << u"grdCompraram"_s << u"Telefone"_s << uR"(\(41\)3333-4444)"_s;
        QTest::newRow("Data Última Compra")
            << u"compras-naocompraram"_s << u"grdNaoCompraram"_s << u"Data Última Compra"_s << dia;
    }
    // Reads the text from the grid's model and not from the dataset, so what is judged is the
    // column's format as the user sees it.
    void formatosNasGrades()
    {
        QFETCH(QString, tela);
        QFETCH(QString, grade);
        QFETCH(QString, coluna);
        QFETCH(QString, padrao);
        TFClientesRelCompras compras(m_db->context);
        // The tab is set before the button is clicked, so the click reads that tab's list: 1 is
        // the list of the customers who bought, 0 of those who did not.
        compras.pcListas->setCurrentIndex(tela == u"compras-compraram" ? 1 : 0);
        compras.btnSelecionar->click();
        const auto *vista = compras.findChild<QAbstractItemView *>(grade);
        QVERIFY(vista);
        const QAbstractItemModel &modelo = *vista->model();
        QVERIFY(modelo.rowCount() > 0);
        int indice = -1;
        // The column is looked up by its caption, so moving a column does not matter. A caption
        // that is not found leaves -1, and the check below fails with its name.
        for (int c = 0; c < modelo.columnCount(); ++c)
            if (modelo.headerData(c, Qt::Horizontal).toString() == coluna)
                indice = c;
        QVERIFY2(indice >= 0, qPrintable(coluna));
        const QString texto = modelo.index(0, indice).data().toString().trimmed();
        // anchoredPattern() makes the pattern cover the whole text. Without it a date followed by
        // a time, such as "01/12/2026 10:00", would match the pattern of a day.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(padrao)).match(texto).hasMatch(),
                 qPrintable(texto));
    }

    // The same input goes through two checks. The one for selecting takes only the statuses, so
    // rows with a bad period expect no message from it; the one for printing judges period and
    // statuses. Each has its own wording for a missing status.
    void recusasDosPedidos_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QStringList>("situacoes");
        QTest::addColumn<QString>("selecionar");
        QTest::addColumn<QString>("imprimir");
        const QStringList uma = { u"RECEBIDO"_s };
        QTest::newRow("ok") << kDezembro1 << kDezembro31 << uma << QString() << QString();
        QTest::newRow("sem situacao") << kDezembro1 << kDezembro31 << QStringList()
                                      << u"Selecione no mínimo uma SITUAÇÃO para selecionar!"_s
                                      << u"Selecione no mínimo uma situação do pedido para continuar!"_s;
        QTest::newRow("sem inicio") << QDate() << kDezembro31 << uma << QString() << u"O período não pode ser vazio!"_s;
        QTest::newRow("sem fim") << kDezembro1 << QDate() << uma << QString() << u"O período não pode ser vazio!"_s;
        QTest::newRow("invertido") << kDezembro31 << kDezembro1 << uma << QString()
                                   << u"A data inicial não pode ser maior que a data final!"_s;
    }

    void recusasDosPedidos()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QStringList, situacoes);
        QFETCH(QString, selecionar);
        QFETCH(QString, imprimir);
        QCOMPARE(VerificarSelecaoPedidos(situacoes), selecionar);
        QCOMPARE(VerificarImpressaoPedidos(inicio, fim, situacoes), imprimir);
    }

    // A period without a date or reversed is refused by the report's button
    // with its message, the focus on the period, and nothing read or shown.
    void periodoRecusado_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QString>("mensagem");
        const QString vazio = u"O período não pode ser vazio!"_s;
        const QString invertido = u"A data inicial não pode ser maior que a data final!"_s;
        QTest::newRow("faturados: sem período") << u"faturados"_s << QDate() << QDate() << vazio;
        QTest::newRow("faturados: sem fim") << u"faturados"_s << kDezembro1 << QDate() << vazio;
        QTest::newRow("faturados: invertido") << u"faturados"_s << kDezembro31 << kDezembro1 << invertido;
        QTest::newRow("faturados, imprimir: invertido")
            << u"faturados-imprimir"_s << kDezembro31 << kDezembro1 << invertido;
        QTest::newRow("previsão: invertido") << u"previsao"_s << kDezembro31 << kDezembro1 << invertido;
        QTest::newRow("previsão: sem início") << u"previsao"_s << QDate() << kDezembro31 << vazio;
        QTest::newRow("pedidos, selecionar: invertido") << u"pedidos"_s << kDezembro31 << kDezembro1 << invertido;
        QTest::newRow("faturados: aceito") << u"faturados"_s << kDezembro1 << kDezembro31 << QString();
    }

    void periodoRecusado()
    {
        QFETCH(QString, tela);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QString, mensagem);
        // Declared before the dialog so that it outlives it: the callback given to setVisualizar()
        // holds a reference to it.
        Documento documento;
        std::unique_ptr<TFRelatorioDialogo> dialogo;
        QWidget *periodoEsperado = nullptr;
        QPushButton *botao = nullptr;
        QueryDataSet *dados = nullptr;
        if (tela.startsWith(u"faturados")) {
            auto *faturados = new TFResPcFaturada(m_db->context);
            faturados->edPeriodo1->setDate(inicio);
            faturados->edPeriodo2->setDate(fim);
            // The focus is expected on the start of the period, except when only the end is
            // missing. fim.isValid() has to guard the comparison, since an invalid QDate sorts
            // before every valid one: with a missing end "inicio > fim" would be true and would
            // point to edPeriodo1 instead of edPeriodo2.
            periodoEsperado
                = !inicio.isValid() || (fim.isValid() && inicio > fim) ? faturados->edPeriodo1 : faturados->edPeriodo2;
            botao = tela.endsWith(u"imprimir") ? faturados->btnImprimir : faturados->btnSelecionar;
            dados = faturados->findChild<QueryDataSet *>(u"TPecasFaturadas"_s);
            dialogo.reset(faturados);
        } else if (tela == u"previsao") {
            // The forecast sets no dados, so the check of an unopened dataset is skipped for it.
            // An accepted row needs a screen that sets dados, because the accepted branch verifies
            // it.
            auto *previsao = new TFPrevisaoComissao(m_db->context);
            periodo(*previsao->edPeriodo, inicio, fim);
            periodoEsperado = previsao->edPeriodo;
            botao = previsao->btnImprimir;
            dialogo.reset(previsao);
        } else {
            auto *pedidos = new TFRelatorioPedidoSituacao(m_db->context);
            // One status is ticked, or the dialog could refuse for the missing status and the
            // period would never be judged.
            pedidos->cbSituacoes[0]->setChecked(true);
            periodo(*pedidos->edPeriodo, inicio, fim);
            periodoEsperado = pedidos->edPeriodo;
            botao = pedidos->btnSelecionar;
            dados = pedidos->findChild<QueryDataSet *>(u"TTBPedido"_s);
            dialogo.reset(pedidos);
        }
        dialogo->setVisualizar([&documento](const report::ReportDocument &visto) { documento = visto; });
        mostrarAtiva(*dialogo);
        MessageAnswers respostas;
        // A mouse event is used rather than click(), so the button can take the focus as it does
        // under a user's hand, and the refusal has to move it to the period.
        QTest::mouseClick(botao, Qt::LeftButton);
        // An empty message marks the accepted row: nothing is said and the dataset is open. The
        // test ends here, as the checks below are those of a refusal.
        if (mensagem.isEmpty()) {
            QCOMPARE(respostas.texts(), QStringList());
            QVERIFY(dados && dados->isActive());
            return;
        }
        QCOMPARE(respostas.texts(), QStringList{ mensagem });
        QWidget *foco = QApplication::focusWidget();
        // The period may be a control made of several editors, in which case the focus sits on a
        // child of the expected widget and not on the widget itself.
        QVERIFY2(foco && (foco == periodoEsperado || periodoEsperado->isAncestorOf(foco)),
                 qPrintable(foco ? foco->objectName() : u"nenhum"_s));
        QVERIFY(!documento);
        if (dados)
            QVERIFY(!dados->isActive());
    }

    // Box 3 is ticked before box 0, and box 4 is ticked and cleared again, yet the list gives
    // RECEBIDO (box 0) before FATURADO (box 3): it follows the boxes and not the clicks. The
    // statuses come quoted and parted by commas. The last line checks ReferenciaCompras(): three
    // months back from 15/12/2026 is 15/09/2026.
    void listaStatusNaOrdemDasCaixas()
    {
        TFRelatorioPedidoSituacao tela(m_db->context);
        tela.cbSituacoes[3]->setChecked(true);
        tela.cbSituacoes[0]->setChecked(true);
        tela.cbSituacoes[4]->setChecked(true);
        tela.cbSituacoes[4]->setChecked(false);
        QCOMPARE(tela.GetListaStatus(), u"'RECEBIDO','FATURADO'"_s);
        QCOMPARE(ReferenciaCompras(QDate(2026, 12, 15), 3), QDate(2026, 9, 15));
    }

    // Each report read back from its PDF: the lines it must print and the
    // rows it must leave out.
    void relatorios_data()
    {
        // The first column is the name by which imprimir() knows the report. The printed lines are
        // looked for as parts of the page's text, so an expected line may stop early, as the one
        // of order 1001 does before its payment terms.
        QTest::addColumn<QString>("como");
        QTest::addColumn<QStringList>("impressos");
        QTest::addColumn<QStringList>("ausentes");
        QTest::newRow("clientes-ativos") << u"clientes-ativos"_s
                                         << QStringList{ u"RELAÇÃO DE CLIENTES"_s,
                                                         u"DATA: 15/12/2026"_s,
                                                         u"PÁGINA: 1"_s,
                                                         u"CLIENTE: 1 - ALFA MÓVEIS LTDA"_s,
                                                         u"FANTASIA: ALFA"_s,
                                                         u"ENDEREÇO: RUA XV - CENTRO, 100"_s,
                                                         u"CIDADE: CURITIBA/PR"_s,
                                                         u"CONTATO: JOÃO CONTATO"_s,
                                                         u"CGC: 11.222.333/0001-81"_s,
                                                         u"INSC. EST.:9012345678"_s,
                                                         u"VL. ULTIMA COMPRA: 1.234,56"_s,
                                                         u"DT. ULTIMA COMPRA: 01/12/2026"_s,
                                                         u"E-MAIL: alfa@moveis.com.br"_s,
                                                         u"CLIENTE: 2 - BETA DECORAÇÕES"_s }
                                         << QStringList{ u"GAMA"_s, u"DELTA"_s, u"ÉPSILON"_s };
        QTest::newRow("clientes-inativos") << u"clientes-inativos"_s << QStringList{ u"CLIENTE: 3 - GAMA INATIVA"_s }
                                           << QStringList{ u"ALFA"_s, u"BETA"_s };
        QTest::newRow("clientes-datas") << u"clientes-datas"_s << QStringList{ u"CLIENTE: 1 - ALFA MÓVEIS LTDA"_s }
                                        << QStringList{ u"BETA"_s, u"GAMA"_s };
        QTest::newRow("clientes-cidade") << u"clientes-cidade"_s << QStringList{ u"CLIENTE: 2 - BETA DECORAÇÕES"_s }
                                         << QStringList{ u"ALFA"_s };
        // No customer found: the list is printed empty.
        QTest::newRow("clientes-vazia") << u"clientes-vazia"_s
                                        << QStringList{ u"RELAÇÃO DE CLIENTES"_s, u"PÁGINA: 1"_s }
                                        << QStringList{ u"CLIENTE:"_s };
        QTest::newRow("clientes-nomes") << u"clientes-nomes"_s << QStringList{ u"BETA DECORAÇÕES"_s }
                                        << QStringList{ u"ALFA"_s };
        QTest::newRow("compras-naocompraram")
            << u"compras-naocompraram"_s
            << QStringList{ u"CLIENTES QUE NAO COMPRAM À MAIS DE 3 MÊS(ES)"_s, u"CÓDIGO RAZÃO SOCIAL"_s,
                            u"2 BETA DECORAÇÕES LONDRINA AV BRASIL"_s, u"TOTAL CLIENTE-> 1"_s }
            << QStringList{ u"ALFA"_s, u"GAMA"_s };
        QTest::newRow("compras-compraram")
            << u"compras-compraram"_s
            << QStringList{ u"CLIENTES QUE COMPRARAM ATÉ 3 MESES ATRÁS"_s,
                            u"1 ALFA MÓVEIS LTDA CURITIBA RUA XV (41)3333-4444"_s, u"TOTAL CLIENTE-> 1"_s }
            << QStringList{ u"BETA"_s, u"GAMA"_s };
        QTest::newRow("pedidos")
            << u"pedidos"_s
            << QStringList{ u"RELATÓRIO DE PEDIDO POR SITUAÇÃO"_s,
                            u"Nº PEDIDO CLIENTE DATA EMISSÃO SITUAÇÃO VL. LÍQUIDO VL. BRUTO COND. PAG. MODALID. NEGOC."_s,
                            u"1005 1-ALFA MÓVEIS LTDA RECEBIDO 30,00 33,00 30 DIAS VENDA NORMAL"_s,
                            u"1002 2-BETA DECORAÇÕES 14/12/2026 FATURADO 2.000,05 2.200,00 30 DIAS VENDA NORMAL"_s,
                            u"1001 1-ALFA MÓVEIS LTDA 10/12/2026 RECEBIDO 1.000,10 1.100,20"_s }
            << QStringList{ u"1003"_s, u"1004"_s, u"1006"_s };
        QTest::newRow("pedidos-sem-selecao")
            << u"pedidos-sem-selecao"_s << QStringList{ u"RELATÓRIO DE PEDIDO POR SITUAÇÃO"_s }
            << QStringList{ u"1001"_s, u"1002"_s };
        // A row's total is the commission plus the twelfth less the income tax: 50,00 + 4,17 -
        // 0,75 = 53,42 and 60,00 + 5,00 - 0,90 = 64,10. The twelfth of 50,00 is 4,1666, printed as
        // 4,17.
        QTest::newRow("comissao-mensal")
            << u"comissao-mensal"_s
            << QStringList{ u"COMISSÃO"_s, u"REPRESENTANTE PERIODO VL. COMISSÃO 12 AVOS I.R. TOTAL"_s,
                            u"REPRESENTANTE UM 01/10/2026 - 31/10/2026 50,00 4,17 0,75 53,42"_s,
                            u"REPRESENTANTE UM 01/11/2026 - 30/11/2026 60,00 5,00 0,90 64,10"_s }
            << QStringList{ u"REPRESENTANTE DOIS"_s };
        // The base values 1.000,00 and 200,00 at 5,00 % give 50,00 and 10,00. Their sum, 60,00, is
        // the commission that the monthly report shows for the same period.
        QTest::newRow("comissao-documento") << u"comissao-documento"_s
                                            << QStringList{ u"PERÍODO: 01/11/2026 - 30/11/2026"_s,
                                                            u"CÓD. RAZÃO SOCIAL PEDIDO VL.BASE N.F. % VL.COMISSÃO"_s,
                                                            u"1 ALFA MÓVEIS LTDA 1001 1.000,00 5001 5,00 50,00"_s,
                                                            u"2 BETA DECORAÇÕES 1002 200,00 5002 5,00 10,00"_s,
                                                            u"COMISSÃO -> 60,00"_s,
                                                            u"1/12 AVOS DO VALOR DA COMISSÃO -> 5,00"_s,
                                                            u"IMPOSTO DE RENDA -> 0,90"_s,
                                                            u"TOTAL -> 64,10"_s }
                                            << QStringList{ u"REPRESENTANTE DOIS"_s };
        QTest::newRow("previsao") << u"previsao"_s
                                  << QStringList{ u"PREVISÃO DO PERÍODO: 01/12/2026 - 31/12/2026"_s,
                                                  u"REGIÃO: 10 - REGIÃO TESTE"_s,
                                                  u"5001 02/12/2026 10:00:00 1 ALFA MÓVEIS LTDA 10,01"_s,
                                                  u"5002 31/12/2026 18:00:00 2 BETA DECORAÇÕES 20,02"_s,
                                                  u"VALOR BRUTO PREVISÃO: 30,03"_s }
                                  << QStringList{ u"5003"_s, u"5004"_s, u"5005"_s };
        // The colour lines add up to their product: 3 of BRANCO and 3 of TABACO make the 6 of
        // product 501.
        QTest::newRow("pecas") << u"pecas"_s
                               << QStringList{ u"RESUMO DE PEÇAS FATURADAS"_s,
                                               u"PERIODO DE 01/12/2026 A 31/12/2026"_s,
                                               u"501 ARMÁRIO AÉREO 6"_s,
                                               u"BRANCO BR 3"_s,
                                               u"TABACO TB 3"_s,
                                               u"502 BALCÃO PIA 4"_s,
                                               u"TABACO TB 4"_s }
                               << QStringList{ u"50,00"_s, u"6,00"_s, u"3,00"_s }; // counts are whole
        QTest::newRow("pecas-sem-cores") << u"pecas-sem-cores"_s << QStringList{ u"501 ARMÁRIO AÉREO 6"_s }
                                         << QStringList{ u"BRANCO"_s, u"TABACO"_s };
        // Only the first and the last item are looked for; how the sixty are spread over the page
        // is checked by tabelaEmDuasColunas().
        QTest::newRow("tabela") << u"tabela"_s
                                << QStringList{ u"TABELA DE PREÇO"_s,
                                                u"Pias e Tanques IPI Isento"_s,
                                                u"Frete - CIF"_s,
                                                u"Armários Cozinha e Banheiro: IPI 4,00 %"_s,
                                                u"REF DESCRIÇÃO PRODUTO PREÇO REF DESCRIÇÃO PRODUTO PREÇO"_s,
                                                u"2001 ITEM DE TABELA 1 10,50"_s,
                                                u"2060 ITEM DE TABELA 60 600,50"_s }
                                << QStringList{};
    }

    void relatorios()
    {
        QFETCH(QString, como);
        QFETCH(QStringList, impressos);
        QFETCH(QStringList, ausentes);
        // The clock stands still for as long as this object lives, so the date on the page and the
        // months counted back from today do not depend on the day the test runs. It has to exist
        // before imprimir() is called.
        const Clock::Fixed relogio(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        const Documento documento = imprimir(*m_db, como);
        // Has to come before the loops: with no document the text would be empty and each absent
        // line would pass.
        QVERIFY2(documento, "no report was shown");
        const QString lido = simplificado(texto(documento));
        for (const QString &linha : impressos)
            QVERIFY2(lido.contains(linha), qPrintable(linha + u"\n---\n"_s + lido));
        for (const QString &linha : ausentes)
            QVERIFY2(!lido.contains(linha), qPrintable(linha + u"\n---\n"_s + lido));
    }

    // The forecast's lines whole: each invoice's issue date with its time,
    // neither drawn into the customer's code beside it.
    void previsaoComDataInteira()
    {
        const Clock::Fixed relogio(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        const Documento documento = imprimir(*m_db, u"previsao"_s);
        QVERIFY2(documento, "no report was shown");
        // The page is compared whole and in order here, so an extra, missing or broken line fails
        // too, where relatorios() only looks for parts. The overlapping words of all lines are
        // gathered in one list, and a failure names the words that run into their neighbours.
        const QList<LinhaPdf> linhas = linhasPdf(*documento);
        QStringList textos;
        QStringList sobrepostas;
        for (const LinhaPdf &linha : linhas) {
            textos << linha.texto;
            sobrepostas << linha.sobrepostas;
        }
        QCOMPARE(
            textos,
            (QStringList{ u"PREVISÃO DO PERÍODO: 01/12/2026 - 31/12/2026"_s, u"DATA: 15/12/2026"_s, u"HORA: 10:00:00"_s,
                          u"PÁGINA: 1"_s, u"NR.NF. DT.EMISSÃO CÓDIGO RAZÃO SOCIAL VL.PREVISÃO"_s,
                          u"REGIÃO: 10 - REGIÃO TESTE"_s, u"5001 02/12/2026 10:00:00 1 ALFA MÓVEIS LTDA 10,01"_s,
                          u"5002 31/12/2026 18:00:00 2 BETA DECORAÇÕES 20,02"_s, u"VALOR BRUTO PREVISÃO: 30,03"_s }));
        QCOMPARE(sobrepostas, QStringList());
    }

    // "Exportar CSV" of each report dialog: the columns its printout prints,
    // under their printed captions, values as printed (a joined customer in
    // one column, dates as the printout gives them).
    void csvComoImpresso_data()
    {
        // The rows follow the printed lines, not the page: a group's heading becomes a column
        // repeated on each row (the region beside every invoice), an empty field stays as nothing
        // between two separators, and totals leave no row of their own.
        QTest::addColumn<QString>("como");
        QTest::addColumn<QStringList>("csv");
        QTest::newRow("clientes-ativos")
            << u"clientes-ativos"_s
            << QStringList{
                   u"CLIENTE;FANTASIA;CEP;ENDEREÇO;CIDADE;CONTATO;COMERCIAL;CELULAR;FAX;SUFRAMA;CGC;INSC. EST.;"
                   u"VL. ULTIMA COMPRA;DT. ULTIMA COMPRA;E-MAIL"_s,
                   u"1 - ALFA MÓVEIS LTDA;ALFA;80000000;RUA XV  -  CENTRO, 100;CURITIBA/PR;JOÃO CONTATO;"
                   u"(41)3333-4444;(41)9999-98888;;;11.222.333/0001-81;9012345678;1.234,56;01/12/2026;"
                   u"alfa@moveis.com.br"_s,
                   u"2 - BETA DECORAÇÕES;BETA;86000000;AV BRASIL  -  VILA, 200;LONDRINA/PR;;;;;;;;500,00;"
                   u"01/06/2026;"_s
               };
        QTest::newRow("compras-naocompraram") << u"compras-naocompraram"_s
                                              << QStringList{ u"CÓDIGO;RAZÃO SOCIAL;CIDADE;ENDEREÇO;TELEFONE"_s,
                                                              u"2;BETA DECORAÇÕES;LONDRINA;AV BRASIL;"_s };
        QTest::newRow("compras-compraram") << u"compras-compraram"_s
                                           << QStringList{ u"CÓDIGO;RAZÃO SOCIAL;CIDADE;ENDEREÇO;TELEFONE"_s,
                                                           u"1;ALFA MÓVEIS LTDA;CURITIBA;RUA XV;(41)3333-4444"_s };
        QTest::newRow("pedidos")
            << u"pedidos"_s
            << QStringList{
                   u"Nº PEDIDO;CLIENTE;DATA EMISSÃO;SITUAÇÃO;VL. LÍQUIDO;VL. BRUTO;COND. PAG.;MODALID. NEGOC."_s,
                   u"1005;1-ALFA MÓVEIS LTDA;;RECEBIDO;30,00;33,00;30 DIAS;VENDA NORMAL"_s,
                   u"1002;2-BETA DECORAÇÕES;14/12/2026;FATURADO;2.000,05;2.200,00;30 DIAS;VENDA NORMAL"_s,
                   u"1001;1-ALFA MÓVEIS LTDA;10/12/2026;RECEBIDO;1.000,10;1.100,20;30 DIAS;VENDA NORMAL"_s
               };
        QTest::newRow("comissao-mensal") << u"comissao-mensal"_s
                                         << QStringList{
                                                u"REPRESENTANTE;PERIODO;VL. COMISSÃO;12 AVOS;I.R.;TOTAL"_s,
                                                u"REPRESENTANTE UM;01/10/2026 - 31/10/2026;50,00;4,17;0,75;53,42"_s,
                                                u"REPRESENTANTE UM;01/11/2026 - 30/11/2026;60,00;5,00;0,90;64,10"_s
                                            };
        QTest::newRow("comissao-documento") << u"comissao-documento"_s
                                            << QStringList{ u"CÓD.;RAZÃO SOCIAL;PEDIDO;VL.BASE;N.F.;%;VL.COMISSÃO"_s,
                                                            u"1;ALFA MÓVEIS LTDA;1001;1.000,00;5001;5,00;50,00"_s,
                                                            u"2;BETA DECORAÇÕES;1002;200,00;5002;5,00;10,00"_s };
        QTest::newRow("previsao") << u"previsao"_s
                                  << QStringList{
                                         u"REGIÃO;NR.NF.;DT.EMISSÃO;CÓDIGO;RAZÃO SOCIAL;VL.PREVISÃO"_s,
                                         u"10 - REGIÃO TESTE;5001;02/12/2026 10:00:00;1;ALFA MÓVEIS LTDA;10,01"_s,
                                         u"10 - REGIÃO TESTE;5002;31/12/2026 18:00:00;2;BETA DECORAÇÕES;20,02"_s
                                     };
        // Every colour line under its product, the product on each; the
        // captions the screen's grids give the columns (the printout prints none).
        QTest::newRow("pecas") << u"pecas"_s
                               << QStringList{ u"Código referência;Descrição;Quantidade;Nome da cor;Sigla;Quantidade"_s,
                                               u"501;ARMÁRIO AÉREO;6;BRANCO;BR;3"_s,
                                               u"501;ARMÁRIO AÉREO;6;TABACO;TB;3"_s,
                                               u"502;BALCÃO PIA;4;TABACO;TB;4"_s };
        QTest::newRow("pecas-sem-cores") << u"pecas-sem-cores"_s
                                         << QStringList{ u"Código referência;Descrição;Quantidade"_s,
                                                         u"501;ARMÁRIO AÉREO;6"_s, u"502;BALCÃO PIA;4"_s };
    }
    void csvComoImpresso()
    {
        QFETCH(QString, como);
        QFETCH(QStringList, csv);
        const Clock::Fixed relogio(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // Cleared first, so that lines left by an earlier row cannot pass for this one's.
        g_csv.clear();
        g_pedirCsv = true;
        const Documento documento = imprimir(*m_db, como);
        // The flag is global and is taken back before anything is verified: a failing QVERIFY2
        // leaves the function at once, and the tests after it would go on asking for the CSV.
        g_pedirCsv = false;
        QVERIFY2(documento, "no report was shown");
        QCOMPARE(g_csv, csv);
    }

    // The customer list prints the CEP as stored, in both of its queries.
    void clientesCepComoGravado_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QStringList>("ceps");
        QTest::newRow("clientes") << u"clientes"_s << QStringList{ u"CEP: 80000000"_s, u"CEP: 86000000"_s };
        QTest::newRow("last purchase") << u"clientes-datas"_s << QStringList{ u"CEP: 80000000"_s };
    }
    void clientesCepComoGravado()
    {
        QFETCH(QString, como);
        QFETCH(QStringList, ceps);
        const Clock::Fixed relogio(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        const Documento documento = imprimir(*m_db, como);
        QVERIFY(documento);
        QStringList impressos;
        for (const report::TextItem &item : textItems(*documento, 0, u"CEP: "))
            impressos.append(item.text);
        // Both lists are sorted because the matter here is the form of the CEP, eight digits
        // without a hyphen, and not the order of the customers.
        impressos.sort();
        ceps.sort();
        QCOMPARE(impressos, ceps);
    }

    // The printed totals are SQL's exact sums.
    void totaisComoSQL_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<QString>("sql");
        // The end of the period is written as "before 01/01/2027", so the invoice of 31/12/2026 at
        // 18:00 counts: 10,01 + 20,02 = 30,03. Comparing with 31/12/2026 at midnight would lose
        // it.
        QTest::newRow("previsao")
            << u"previsao"_s << u"VALOR BRUTO PREVISÃO: "_s
            << u"SELECT SUM(VL_COMISSAO) FROM NOTAFISCALSAIDA WHERE ID_REGIAO = 10 AND "
               "SITUACAO = 'NORMAL' AND DT_EMISSAO >= '2026-12-01' AND DT_EMISSAO < '2027-01-01'"_s;
        QTest::newRow("documentos") << u"comissao-documento"_s << u"COMISSÃO -> "_s
                                    << u"SELECT SUM(VL_COMISSAO) FROM COMISSAO_DOCUMENTO WHERE ID_COMISSAO = 2"_s;
        QTest::newRow("clientes") << u"compras-naocompraram"_s << u"TOTAL CLIENTE-> "_s
                                  << u"SELECT COUNT(*) FROM CLIENTERESUMO R JOIN ENDERECO E ON E.ID_PESSOA = "
                                     "R.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' WHERE R.DT_NF_ULTIMA_VENDA < "
                                     "'2026-09-15'"_s;
    }

    // Works the expected total out from the database at run time and looks for it right after its
    // label, so a figure elsewhere on the page cannot satisfy the check.
    void totaisComoSQL()
    {
        QFETCH(QString, como);
        QFETCH(QString, rotulo);
        QFETCH(QString, sql);
        const QVariant soma = m_db->committedValue(sql);
        // A Numeric sum is put in the report's number format, so 30.03 is looked for as "30,03"; a
        // count goes as plain digits. The exact type is asked for besides canConvert(), or a type
        // that merely converts to Numeric would get two decimals as well.
        const QString esperado = soma.canConvert<Numeric>() && soma.userType() == qMetaTypeId<Numeric>()
            ? report::Format::number(u"###,###,##0.00"_s).apply(soma)
            : soma.toString();
        // With an empty value the label alone would be looked for, and the check below would pass
        // without comparing a figure.
        QVERIFY(!esperado.isEmpty());
        QVERIFY2(simplificado(texto(imprimir(*m_db, como))).contains(rotulo + esperado), qPrintable(esperado));
    }

    // The price list fills the first newspaper column, then the second.
    void tabelaEmDuasColunas()
    {
        const Documento documento = imprimir(*m_db, u"tabela"_s);
        QVERIFY(documento);
        QCOMPARE(documento->pageCount(), 1);
        // Gathers the left edge of each of the sixty items in the order of the page; the edges
        // alone tell which column an item is in.
        QList<qreal> esquerdas;
        for (const report::TextItem &item : textItems(*documento, 0, u"ITEM DE TABELA"))
            esquerdas.append(item.rect.left());
        QCOMPARE(esquerdas.size(), 60);
        // 5 + 143.5 = 148.5 is the left edge from which an item counts as being in the second
        // column.
        const qreal segunda = 5 + 143.5;
        const auto naSegunda = std::count_if(esquerdas.begin(), esquerdas.end(), [&](qreal x) { return x >= segunda; });
        // Both columns must hold items, and the first item must be on the left and the last on the
        // right. An even split is not asked for.
        QVERIFY(naSegunda > 0 && naSegunda < 60);
        QVERIFY(esquerdas.first() < segunda && esquerdas.last() >= segunda);
        // The heading is printed once over each of the two columns.
        QCOMPARE(textItems(*documento, 0, u"REF").size(), 2);
    }

    // The steps build on one another in a single dialog: first no status, then a status with a
    // reversed period, then a period that can be printed. Each refusal must leave the dialog
    // usable for the next step.
    void clientesExigeSituacao()
    {
        MessageAnswers respostas;
        Documento documento;
        TFClientesRelatorio tela(m_db->context);
        capturar(tela, documento);
        // The dialog has not been shown, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the editor would appear together with the dialog.
        QVERIFY(!tela.edCampo1->isVisibleTo(&tela));
        tela.edOrdem->setCurrentIndex(0);
        QVERIFY(tela.edCampo1->isVisibleTo(&tela));
        tela.btnImprimir->click();
        QCOMPARE(respostas.texts(), QStringList{ u"Situação do Cliente deve ser Informada !"_s });
        QVERIFY(!documento);
        tela.edSituacao->setCurrentIndex(0);
        // A last-purchase period the wrong way round prints nothing.
        tela.edData1->setDate(QDate(2026, 12, 31));
        tela.edData2->setDate(QDate(2026, 1, 1));
        tela.btnImprimir->click();
        QCOMPARE(respostas.texts().last(), u"A data inicial não pode ser maior que a data final!"_s);
        QVERIFY(!documento);
        // With the end cleared the period is no longer reversed, so the next click gets as far as
        // printing.
        tela.edData2->setDate({});
        // The refusals must not have accepted the dialog.
        QCOMPARE(tela.result(), int(QDialog::Rejected));
        // The hourglass from the statement's preparation; restored for the preview.
        bool esperaNaConsulta = false;
        // The observer belongs to FbStatement as a whole and captures locals of this test, so it
        // is removed right after the click. The test on the SQL text keeps other statements from
        // counting.
        FbStatement::setPrepareObserver([&](const FbStatement &comando) {
            if (comando.sql().contains(u"FROM CLIENTE C "))
                esperaNaConsulta
                    = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        // Starts as true, while esperaNaConsulta starts as false: a callback that never runs then
        // fails its check instead of passing it.
        bool esperaNaPrevia = true;
        tela.setVisualizar([&](const report::ReportDocument &visto) {
            documento = visto;
            esperaNaPrevia = QGuiApplication::overrideCursor() != nullptr;
        });
        QSignalSpy fechou(&tela, &QDialog::finished);
        tela.btnImprimir->click();
        FbStatement::setPrepareObserver({});
        QVERIFY(documento);
        QVERIFY(esperaNaConsulta);
        QVERIFY(!esperaNaPrevia);
        // Each opening prints once: the dialog closes with its preview.
        QCOMPARE(fechou.count(), 1);
        QCOMPARE(tela.result(), int(QDialog::Accepted));
    }

    // Work on its own thread: the dialog's events keep coming (its paints
    // among them), it does not close meanwhile, and the work's error is
    // raised to the caller.
    void trabalhoSemCongelar()
    {
        // The using declarations make semCongelar() callable from the test and take over the base
        // class's constructors.
        struct Dialogo : TFRelatorioDialogo
        {
            using TFRelatorioDialogo::semCongelar;
            using TFRelatorioDialogo::TFRelatorioDialogo;
        };
        Dialogo tela(m_db->context, nullptr);
        mostrarAtiva(tela);
        std::atomic<bool> atendido = false;
        // The timer is due at once but fires only when events are processed, which here means from
        // inside semCongelar(). close() and reject() therefore reach the dialog in the middle of
        // the work, and both must be ignored.
        QTimer::singleShot(0, &tela, [&] {
            tela.close();
            tela.reject();
            atendido = true;
        });
        bool esperou = false;
        // The work sleeps in steps of 5 ms until the timer has fired; if the dialog were frozen,
        // the limit would end the wait with esperou still false. esperou is a plain bool because
        // it is read only after semCongelar() has returned, whereas atendido is shared while both
        // threads run and is atomic.
        tela.semCongelar([&] {
            QDeadlineTimer limite(10000);
            while (!atendido && !limite.hasExpired())
                QThread::msleep(5);
            esperou = atendido;
        });
        QVERIFY(esperou);
        QVERIFY(tela.isVisible());
        // An exception thrown on the work's thread must come out of semCongelar() on the caller's.
        // The reject() after it closes the dialog, which shows that closing is allowed again even
        // when the work has failed.
        QVERIFY_THROWS_EXCEPTION(Exception, tela.semCongelar([] { throw Exception(u"falhou"_s); }));
        tela.reject();
        QVERIFY(!tela.isVisible());
    }

    // Each customer's phones and e-mail are those of the lowest key on its
    // principal address, found through the address's index (not by walking
    // the whole key's index for each customer).
    void telefonesDaMenorChave_data()
    {
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<QStringList>("linhas");
        const QStringList relacao{ u"CODCLI"_s, u"FONE1"_s, u"FONE2"_s, u"FAX"_s, u"EMAIL"_s, u"CONTATO"_s };
        // The columns are joined by "|", so "3|||||" is customer 3 with its phones, fax, e-mail
        // and contact all empty. The lists for purchases name FAX before FONE2, which is why the
        // same numbers stand in another order there.
        QTest::newRow("clientes") << u"clientes"_s << relacao
                                  << QStringList{
                                         u"1|4100000105|41999998888|4100000130|alfa@moveis.com.br|JOÃO CONTATO"_s,
                                         u"2||4100000140||b6@beta.com|"_s, u"3|||||"_s
                                     };
        QTest::newRow("clientes-datas") << u"clientes-datas"_s << relacao
                                        << QStringList{
                                               u"1|4100000105|41999998888|4100000130|alfa@moveis.com.br|JOÃO CONTATO"_s
                                           };
        const QStringList compras{ u"CODCLI"_s, u"FONE1"_s, u"FAX"_s, u"FONE2"_s };
        QTest::newRow("naocompraram") << u"naocompraram"_s << compras << QStringList{ u"2|||4100000140"_s };
        QTest::newRow("compraram") << u"compraram"_s << compras
                                   << QStringList{ u"1|4100000105|4100000130|41999998888"_s };
    }

    void telefonesDaMenorChave()
    {
        QFETCH(QString, consulta);
        QFETCH(QStringList, colunas);
        QFETCH(QStringList, linhas);
        // Higher keys go in before lower ones (120 before 105, 131 before 130, 8 before 6), so a
        // statement that takes the first row stored would show the wrong one; 105, 130 and 6 are
        // expected. Phone 100 has a lower key still but belongs to address 51, and must not turn
        // up on another customer.
        m_db->run(
            u"EXECUTE BLOCK AS BEGIN "
            "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (120, '4100000120', "
            "'COMERCIAL', 11); "
            "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (105, '4100000105', "
            "'COMERCIAL', 11); "
            "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (131, '4100000131', 'FAX', "
            "11); "
            "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (130, '4100000130', 'FAX', "
            "11); "
            "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (140, '4100000140', "
            "'CELULAR', 21); "
            "INSERT INTO TELEFONE (ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO) VALUES (100, '4100000100', 'FAX', "
            "51); "
            "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL) VALUES (9, 11, "
            "'outro@moveis.com.br'); "
            "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL) VALUES (8, 21, 'b8@beta.com'); "
            "INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL) VALUES (6, 21, 'b6@beta.com'); "
            "END"_s);
        TConsulta comando;
        // Midnight of 15/09/2026, three months before the fixed day; it parts the customers who
        // bought from those who did not.
        const QDateTime referencia(ReferenciaCompras(QDate(2026, 12, 15), 3), QTime(0, 0));
        if (consulta.startsWith(u"clientes")) {
            TFiltroClientes filtro;
            filtro.idRegiao = 10;
            filtro.ordem = TOrdemClientes::RazaoSocial;
            filtro.situacao = TSituacaoClientes::Todos;
            // With dates in the filter the last purchase decides. Only customer 1, whose last
            // purchase is of 01/12/2026, is left, so the last day of the period has to count.
            if (consulta == u"clientes-datas") {
                filtro.ultimaCompra1 = QDate(2026, 11, 1);
                filtro.ultimaCompra2 = QDate(2026, 12, 1);
            }
            comando = ClientesRelatorio(filtro);
        } else {
            comando = ClientesCompras(consulta == u"compraram", 10, referencia);
        }
        QCOMPARE(linhasDe(comando, colunas), linhas);

        FbStatement preparado(m_db->context.transaction(), comando.sql);
        const QString plano = preparado.plan();
        // The phones must be found through the address's index and only those few sorted. "ORDER
        // PK_" would mean walking a primary key in order until a match turns up. The alias T and
        // the index name are part of the text looked for, so renaming either breaks this check.
        QVERIFY2(plano.contains(u"SORT (T INDEX (IX_TELEFONE_ENDERECO))"_s) && !plano.contains(u"ORDER PK_"_s),
                 qPrintable(plano));
    }

    // A customer's principal addresses that print alike make one row; ones
    // that differ make a row each.
    void clientesLinhasDistintas()
    {
        // Address 22 prints like the one customer 2 already has and adds no row. Addresses 32 and
        // 33 are alike but differ from customer 3's RUA TRÊS, so the two together add one row.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, CEP, CODCID, "
                  "BO_ENDERECO_PRINCIPAL) VALUES (22, 2, 'AV BRASIL', '200', 'VILA', '86000000', 'C2', 'S'); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, BO_ENDERECO_PRINCIPAL) "
                  "VALUES (32, 3, 'RUA NOVA', 'C1', 'S'); "
                  "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, BO_ENDERECO_PRINCIPAL) "
                  "VALUES (33, 3, 'RUA NOVA', 'C1', 'S'); "
                  "END"_s);
        TFiltroClientes filtro;
        filtro.idRegiao = 10;
        filtro.ordem = TOrdemClientes::RazaoSocial;
        filtro.situacao = TSituacaoClientes::Todos;
        QStringList lidas = linhasDe(ClientesRelatorio(filtro), { u"CODCLI"_s, u"ENDERECO"_s });
        // Sorted because only the set of rows matters here, not the order among the addresses of
        // one customer.
        lidas.sort();
        QCOMPARE(lidas, (QStringList{ u"1|RUA XV"_s, u"2|AV BRASIL"_s, u"3|RUA NOVA"_s, u"3|RUA TRÊS"_s }));
    }

    // "Últimas Compras" groups the orders by customer before joining the
    // customers: its rows, whole and in order, are those of the statement
    // that joined every order first, with a customer of two principal
    // addresses in two cities and one of two in one city, orders of another
    // company and of another region, a customer without a principal address,
    // one of another region with an order of this one, two customers of one
    // name and a customer whose only order has no date.
    void ultimasComprasComoAntes()
    {
        m_db->run(
            u"EXECUTE BLOCK AS BEGIN "
            "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, BO_ENDERECO_PRINCIPAL) "
            "VALUES (32, 3, 'RUA LONDRINA', 'C2', 'S'); "
            "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, BO_ENDERECO_PRINCIPAL) "
            "VALUES (22, 2, 'AV BRASIL', 'C2', 'S'); "
            "INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, SITUACAO, ID_REGIAO) "
            "VALUES (6, 'ALFA MÓVEIS LTDA', 'ALFA DOIS', 'HABILITADO', 10); "
            "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, BO_ENDERECO_PRINCIPAL) "
            "VALUES (61, 6, 'RUA SEIS', 'C2', 'S'); "
            "INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, SITUACAO, ID_REGIAO) VALUES (7, 'ZETA SEM DATA', "
            "'HABILITADO', 10); "
            "INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, CODCID, BO_ENDERECO_PRINCIPAL) "
            "VALUES (71, 7, 'RUA SETE', 'C1', 'S'); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (31, 3001, 3, 1, '30', 1, '2026-10-05 08:00', "
            "'FATURADO', 1, 10); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (32, 3002, 3, 1, '30', 1, '2026-09-01', "
            "'FATURADO', 1, 10); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (33, 3003, 3, 2, '30', 1, '2026-12-20', "
            "'FATURADO', 1, 10); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (34, 3004, 2, 1, '30', 1, '2026-12-25', "
            "'FATURADO', 1, 20); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (41, 4001, 4, 1, '30', 1, '2026-08-08', "
            "'FATURADO', 1, 10); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (51, 5001, 5, 1, '30', 1, '2026-12-01', "
            "'FATURADO', 1, 10); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (61, 6001, 6, 1, '30', 1, '2026-07-07', "
            "'FATURADO', 1, 10); "
            "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, "
            "SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO) VALUES (71, 7001, 7, 1, '30', 1, 'RECEBIDO', 1, 10); "
            "END"_s);
        const TConsulta ultimas = ClientesUltimaCompra(1, 10);
        const QStringList colunas{
            u"RAZSOC"_s, u"CODCLI"_s, u"FANTASIA"_s, u"CIDADE"_s, u"ESTADO"_s, u"ULTIMA_COMPRA"_s
        };
        const QStringList linhas = linhasDe(ultimas, colunas);
        // The earlier statement is run with the same parameters and serves as the measure: rows,
        // columns and order must all agree. The fixed list after it keeps the two from being wrong
        // together.
        QCOMPARE(linhas, linhasDe({ UltimaCompraAntesSQL(), ultimas.parametros }, colunas));
        // Customer 3's order of 20/12 is of company 2, so 05/10 is its latest, and its two cities
        // make two rows. Customer 2's order of 25/12 is of region 20, so 14/12 stays, and its two
        // addresses in one city make one row. Customer 4 is listed for its order in region 10,
        // customer 5 is missing without a principal address, and customer 7 has an empty date.
        QCOMPARE(
            linhas,
            (QStringList{ u"ALFA MÓVEIS LTDA|1|ALFA|CURITIBA|PR|31/12/2026 23:00:00"_s,
                          u"ALFA MÓVEIS LTDA|6|ALFA DOIS|LONDRINA|PR|07/07/2026"_s,
                          u"BETA DECORAÇÕES|2|BETA|LONDRINA|PR|14/12/2026 09:00:00"_s,
                          u"DELTA OUTRA REGIÃO|4||CURITIBA|PR|08/08/2026"_s,
                          u"GAMA INATIVA|3||CURITIBA|PR|05/10/2026 08:00:00"_s,
                          u"GAMA INATIVA|3||LONDRINA|PR|05/10/2026 08:00:00"_s, u"ZETA SEM DATA|7||CURITIBA|PR|"_s }));
        // The orders are grouped alone, each customer then found by its key.
        const QString plano = FbStatement(m_db->context.transaction(), ultimas.sql).plan();
        QVERIFY2(plano.contains(u"(U P "_s) && plano.contains(u"C INDEX (PK_CLIENTE)"_s), qPrintable(plano));
    }

    // "Relação de clientes" walks its rows for the layout on a thread of its
    // own too: the dialog's timer fires while the report walks them.
    void clientesSemCongelar()
    {
        Documento documento;
        TFClientesRelatorio tela(m_db->context);
        capturar(tela, documento);
        mostrarAtiva(tela);
        tela.edOrdem->setCurrentIndex(0);
        tela.edSituacao->setCurrentIndex(2); // TODOS
        std::atomic<bool> atendido = false;
        bool esperou = false;
        // Called for each move of the dataset, on the thread that makes the move; the first one
        // made by the layout is held until the dialog's timer has fired.
        tela.TTBClientes->addCallback(DataSetCallback::BeforeScroll, [&](DataSet &) {
            // On the dialog's own thread the wait would itself keep the timer from firing until
            // the limit ran out. Once a wait has succeeded the later rows pass freely.
            if (QThread::currentThread() == tela.thread() || esperou)
                return;
            QDeadlineTimer limite(10000);
            while (!atendido && !limite.hasExpired())
                QThread::msleep(5);
            esperou = atendido;
        });
        // Set before the click, which does not return until the report is done.
        QTimer::singleShot(0, &tela, [&] { atendido = true; });
        QTest::mouseClick(tela.btnImprimir, Qt::LeftButton);
        QVERIFY(esperou);
        QVERIFY(documento);
    }

    // Without a capture, "Imprimir" opens the program's preview over the
    // pages being laid out; its "Exportar CSV" writes the printed rows once
    // the layout is done with them. Closing the preview ends the printout.
    void clientesNaPrevisualizacao()
    {
        TFClientesRelatorio tela(m_db->context);
        mostrarAtiva(tela);
        tela.edOrdem->setCurrentIndex(0);
        tela.edSituacao->setCurrentIndex(2); // TODOS
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"clientes.csv"_s);
        QString contagem;
        bool gravado = false;
        QTimer resposta;
        // The click further down does not return while the preview is open, so the preview is
        // worked from this timer, which looks every 20 ms for a ReportPreview as the active modal
        // window.
        connect(&resposta, &QTimer::timeout, &tela, [&] {
            if (auto *previa = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget())) {
                // Stopped first, so that a tick arriving while saveCsv() waits for the layout does
                // not start a second round.
                resposta.stop();
                gravado = previa->saveCsv(arquivo);
                contagem = previa->lblPageCount->text();
                // Escape goes to the widget that has the focus in the preview, as from the
                // keyboard. Closing the preview is what lets the click on "Imprimir" return.
                QTest::keyClick(previa->focusWidget(), Qt::Key_Escape);
            }
        });
        resposta.start(20);
        QTest::mouseClick(tela.btnImprimir, Qt::LeftButton);
        // Also false when no preview ever came up.
        QVERIFY(gravado);
        QCOMPARE(contagem, u"de 1"_s);
        QFile csv(arquivo);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The empty last entry shows that the last row ends in a line end too. Customer 3 has
        // neither district nor number, but the separators of the joined address stay: "RUA TRÊS  -
        // ,".
        QCOMPARE(
            QString::fromUtf8(csv.readAll()).split(u"\r\n"_s),
            (QStringList{ u"CLIENTE;FANTASIA;CEP;ENDEREÇO;CIDADE;CONTATO;COMERCIAL;CELULAR;FAX;SUFRAMA;CGC;"
                          u"INSC. EST.;VL. ULTIMA COMPRA;DT. ULTIMA COMPRA;E-MAIL"_s,
                          u"1 - ALFA MÓVEIS LTDA;ALFA;80000000;RUA XV  -  CENTRO, 100;CURITIBA/PR;JOÃO CONTATO;"
                          u"(41)3333-4444;(41)9999-98888;;;11.222.333/0001-81;9012345678;1.234,56;01/12/2026;"
                          u"alfa@moveis.com.br"_s,
                          u"2 - BETA DECORAÇÕES;BETA;86000000;AV BRASIL  -  VILA, 200;LONDRINA/PR;;;;;;;;500,00;"
                          u"01/06/2026;"_s,
                          u"3 - GAMA INATIVA;;;RUA TRÊS  -  ,;CURITIBA/PR;;;;;;;;80,00;15/09/2026;"_s, QString() }));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(tela.result(), int(QDialog::Accepted)); // each opening prints once
    }

    // "Selecionar" reads the orders on a thread of its own with the grid
    // detached, and "Imprimir" reads the last selection again and lays it
    // out so: the dialog's events keep coming (its timer fires while the
    // printout's statement opens), and the grid shows its rows throughout
    // the printout, still on the order it was on. A period changed after
    // the selection prints the selection's rows.
    void pedidosSemCongelar()
    {
        Documento documento;
        TFRelatorioPedidoSituacao tela(m_db->context);
        capturar(tela, documento);
        mostrarAtiva(tela);
        periodo(*tela.edPeriodo, kDezembro1, kDezembro31);
        tela.cbSituacoes[0]->setChecked(true); // Recebido
        tela.cbSituacoes[3]->setChecked(true); // Faturado
        bool lidaNoFio = false;
        // The dataset has to be opened off the dialog's thread and with the grid detached, both at
        // once: rows may be replaced from another thread only while no widget shows them.
        tela.TTBPedido->addCallback(DataSetCallback::BeforeOpen, [&](DataSet &) {
            lidaNoFio = QThread::currentThread() != tela.thread() && !tela.grdPedidos->dataSource()->dataSet();
        });
        tela.btnSelecionar->click();
        QVERIFY(lidaNoFio);
        QCOMPARE(tela.grdPedidos->dataSource()->dataSet(), tela.TTBPedido);
        QCOMPARE(tela.grdPedidos->model()->rowCount(), 3);
        // Leaves the grid on the second of its three orders; the period is then moved to November.
        // The printout must still give December's orders, and the grid must still be on record 2
        // at the end.
        tela.TTBPedido->setRecNo(2);
        periodo(*tela.edPeriodo, QDate(2026, 11, 1), QDate(2026, 11, 30));

        std::atomic<bool> atendido = false;
        bool esperou = false;
        bool gradeLigada = false;
        // The printout reads through a dataset of its own, so the grid can stay attached to
        // TTBPedido all the while. gradeLigada is taken before the wait, while the reading is just
        // about to start.
        tela.TTBPedidoImpressao->addCallback(DataSetCallback::BeforeOpen, [&](DataSet &) {
            if (QThread::currentThread() == tela.thread())
                return;
            gradeLigada = tela.grdPedidos->dataSource()->dataSet() == tela.TTBPedido;
            QDeadlineTimer limite(10000);
            while (!atendido && !limite.hasExpired())
                QThread::msleep(5);
            esperou = atendido;
        });
        QTimer::singleShot(0, &tela, [&] { atendido = true; });
        tela.btnImprimir->click();
        QVERIFY(esperou);
        QVERIFY(gradeLigada);
        QVERIFY(documento);
        QStringList pedidos;
        // The text "100" picks out the order numbers, which must come in the grid's order: 1005,
        // which has no issue date, and then 1002 of 14/12 before 1001 of 10/12.
        for (const report::TextItem &item : textItems(*documento, 0, u"100"))
            pedidos += item.text;
        QCOMPARE(pedidos, (QStringList{ u"1005"_s, u"1002"_s, u"1001"_s }));
        QCOMPARE(tela.TTBPedido->recNo(), 2);
    }

    // The printout reads the selection's rows in its order, each with the
    // values the grid's statement gives them.
    void pedidosImpressosComoSelecionados_data()
    {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("pedidos");
        // By date the undated 1005 leads and 1001 of 10/12 ends the list. Orders 1007 and 1002
        // share customer and day: by date 1007 comes before 1002, by customer it comes after.
        QTest::newRow("data") << int(TOrdemPedidos::DataEmissao)
                              << QStringList{ u"1005"_s, u"1007"_s, u"1002"_s, u"1006"_s, u"1001"_s };
        QTest::newRow("cliente") << int(TOrdemPedidos::Cliente)
                                 << QStringList{ u"1001"_s, u"1005"_s, u"1002"_s, u"1006"_s, u"1007"_s };
    }

    void pedidosImpressosComoSelecionados()
    {
        QFETCH(int, ordem);
        QFETCH(QStringList, pedidos);
        // Of one customer and day with another: listed by their key. A
        // condition's code with a trailing blank is the condition's (as the
        // engine compares texts); an order of a modality, or a charge type,
        // that does not exist is not listed.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, "
                  "DT_PEDIDO, SITUACAO, ID_MODALIDADE_NEGOCIACAO, VL_TOTAL_LIQUIDO, VL_TOTAL_BRUTO, ID_REGIAO) VALUES "
                  "(7, 1007, 2, 1, '30 ', 1, '2026-12-14 09:00', 'RECEBIDO', 1, 70, 77, 10); "
                  "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, "
                  "DT_PEDIDO, SITUACAO, ID_MODALIDADE_NEGOCIACAO, VL_TOTAL_LIQUIDO, VL_TOTAL_BRUTO, ID_REGIAO) VALUES "
                  "(8, 1008, 2, 1, '30', 1, '2026-12-14 09:00', 'RECEBIDO', 99, 80, 88, 10); "
                  "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, CD_CONDICAO_PGTO, TIPOCOB, "
                  "DT_PEDIDO, SITUACAO, ID_MODALIDADE_NEGOCIACAO, VL_TOTAL_LIQUIDO, VL_TOTAL_BRUTO, ID_REGIAO) VALUES "
                  "(9, 1009, 2, 1, '30', 99, '2026-12-14 09:00', 'RECEBIDO', 1, 90, 99, 10); "
                  "END"_s);
        const QStringList situacoes{ u"RECEBIDO"_s, u"FATURADO"_s, u"BLOQUEADO"_s };
        const QStringList colunas{ u"NR_PEDIDO"_s,      u"ID_PESSOA"_s,        u"RAZAO_SOCIAL"_s,
                                   u"DT_EMISSAO"_s,     u"SITUACAO"_s,         u"VL_TOTAL_LIQUIDO"_s,
                                   u"VL_TOTAL_BRUTO"_s, u"DS_CONDICAO_PGTO"_s, u"NOME"_s };
        const QStringList selecionados
            = linhasDe(PedidosPorSituacao(situacoes, kDezembro1, kDezembro31, TOrdemPedidos(ordem)), colunas);
        // The order number is the first column, so the part before the first "|" is enough to
        // check which orders were selected and in what order; 1008 and 1009 must be missing.
        QStringList numeros;
        for (const QString &linha : selecionados)
            numeros += linha.section(u'|', 0, 0);
        QCOMPARE(numeros, pedidos);
        const TConsulta impressos
            = PedidosPorSituacaoImpressos(situacoes, kDezembro1, kDezembro31, TOrdemPedidos(ordem));
        // The whole rows of the two statements are compared. linhasDe() applies the row order that
        // comes with the statement, which the printed one depends on, as the plan below leaves the
        // rows unsorted by the engine.
        QCOMPARE(linhasDe(impressos, colunas), selecionados);
        // The engine neither sorts the rows nor looks the small tables up an order at a time.
        const QString plano = FbStatement(m_db->context.transaction(), impressos.sql).plan();
        // The text has to stand at the start of the plan: a sort by the engine would put SORT in
        // front of it. Orders are found by the date index and customers by their key, and the
        // small tables are joined by hashing.
        QVERIFY2(plano.startsWith(u"PLAN HASH (JOIN (P INDEX (IX_PEDIDO_DATA), C INDEX (PK_CLIENTE))"_s),
                 qPrintable(plano));
    }

    // "Selecionar" and each change of the inner tab read "Últimas Compras"
    // and the tab's list on a thread of their own under the hourglass, the
    // grids detached meanwhile: the dialog's events keep coming (its timer
    // fires while the statement is opened), and the grids show every row
    // afterwards.
    void comprasSemCongelar()
    {
        MessageAnswers respostas;
        TFClientesRelCompras tela(m_db->context);
        mostrarAtiva(tela);
        std::atomic<bool> atendido = false;
        int aberturas = 0;
        bool soltas = true;
        // Only openings off the dialog's thread are counted, so 1 and then 2 tell both that each
        // action read once and that it read on a worker thread.
        tela.TTBClientesUltimaCompra->addCallback(DataSetCallback::BeforeOpen, [&](DataSet &) {
            if (QThread::currentThread() == tela.thread())
                return;
            ++aberturas;
            // Starts as true and is only ever and-ed, so a single opening with the grid still
            // attached is remembered to the end; ampulheta works the same way.
            soltas = soltas && !tela.grdUltimaCompra->dataSource()->dataSet();
            QDeadlineTimer limite(10000);
            while (!atendido && !limite.hasExpired())
                QThread::msleep(5);
        });
        bool ampulheta = true;
        // Prepares one wait. The flag goes back to false first, or the second reading would pass
        // on the timer of the first one. The timer also looks at the cursor, since it fires while
        // the dialog is waiting.
        const auto aoEsperar = [&] {
            atendido = false;
            QTimer::singleShot(0, &tela, [&] {
                ampulheta = ampulheta && QGuiApplication::overrideCursor()
                    && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
                atendido = true;
            });
        };
        aoEsperar();
        QTest::mouseClick(tela.btnSelecionar, Qt::LeftButton);
        QCOMPARE(aberturas, 1);
        QCOMPARE(tela.grdNaoCompraram->model()->rowCount(), 1);
        aoEsperar();
        QTabBar *abas = tela.pcListas->tabBar();
        // The tab is changed with the mouse and no button is pressed, so the second reading must
        // come from the change of tab itself.
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
        QCOMPARE(aberturas, 2);
        QVERIFY(soltas);
        QVERIFY(ampulheta);
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(tela.grdCompraram->model()->rowCount(), 1);
        QCOMPARE(tela.grdUltimaCompra->model()->rowCount(), 2);
        QVERIFY(tela.grdCompraram->hasFocus());
        QCOMPARE(respostas.texts(), QStringList{});
    }

    // "Imprimir" lays the list the grid shows out on a thread of its own,
    // the grid without its rows meanwhile (the dialog's timer fires while
    // the layout walks them) and with them again afterwards; the pages are
    // those the list prints.
    void comprasImprimeSemCongelar()
    {
        // The expected pages and the printed ones are laid out one after the other at the same
        // fixed moment, so a date or time on the page cannot make them differ.
        const Clock::Fixed relogio(QDateTime(QDate(2026, 12, 17), QTime(10, 0, 5)));
        MessageAnswers respostas;
        Documento documento;
        TFClientesRelCompras tela(m_db->context);
        capturar(tela, documento);
        mostrarAtiva(tela);
        tela.btnSelecionar->click();
        QueryDataSet &lista = *tela.TTBClientesNaoCompraram;
        // Laid out from the same dataset before the callback is added, so this pass is not held.
        // The false asks for the list of those who did not buy.
        const QStringList esperadas
            = pdfPages(report::prepareReport(RelatoriosLayout::ClientesCompras(&lista, false, 3)));
        std::atomic<bool> atendido = false;
        bool esperou = false;
        bool solta = false;
        // Holds the first row that the layout walks on its own thread and notes whether the grid
        // is detached at that moment.
        lista.addCallback(DataSetCallback::BeforeScroll, [&](DataSet &) {
            if (QThread::currentThread() == tela.thread() || esperou)
                return;
            solta = !tela.grdNaoCompraram->dataSource()->dataSet();
            QDeadlineTimer limite(10000);
            while (!atendido && !limite.hasExpired())
                QThread::msleep(5);
            esperou = atendido;
        });
        QTimer::singleShot(0, &tela, [&] { atendido = true; });
        QTest::mouseClick(tela.btnImprimir, Qt::LeftButton);
        QVERIFY(esperou);
        QVERIFY(solta);
        QVERIFY(documento);
        QCOMPARE(pdfPages(*documento), esperadas);
        // The grid must get back the very dataset it showed before, with its one row.
        QCOMPARE(tela.grdNaoCompraram->dataSource()->dataSet(), &lista);
        QCOMPARE(tela.grdNaoCompraram->model()->rowCount(), 1);
        QCOMPARE(respostas.texts(), QStringList{});
    }

    // What the user does while "Selecionar" or "Imprimir" waits is dropped,
    // not run once the wait is over: a second click runs its button once,
    // and "Imprimir" clicked while "Selecionar" reads prints nothing.
    void cliquesNaEsperaDescartados_data()
    {
        QTest::addColumn<QString>("primeiro");
        QTest::addColumn<QString>("segundo");
        // How often the list is read, and in the next column how often a document is shown,
        // counted from the first click of the pair on. The second click must add to neither.
        QTest::addColumn<int>("leituras");
        QTest::addColumn<int>("impressos");
        QTest::newRow("Imprimir na leitura") << u"btnSelecionar"_s << u"btnImprimir"_s << 1 << 0;
        QTest::newRow("Selecionar duas vezes") << u"btnSelecionar"_s << u"btnSelecionar"_s << 1 << 0;
        QTest::newRow("Imprimir duas vezes") << u"btnImprimir"_s << u"btnImprimir"_s << 0 << 1;
    }

    void cliquesNaEsperaDescartados()
    {
        QFETCH(QString, primeiro);
        QFETCH(QString, segundo);
        QFETCH(int, leituras);
        QFETCH(int, impressos);
        MessageAnswers respostas;
        TFClientesRelCompras tela(m_db->context);
        int capturados = 0;
        tela.setVisualizar([&](const report::ReportDocument &) { ++capturados; });
        mostrarAtiva(tela);
        // Done before the callbacks are added: "Imprimir" needs a list to print, and this first
        // reading must not be counted.
        tela.btnSelecionar->click();
        // Each wait is held on its thread until the second click was given.
        std::atomic<bool> clicado = false;
        const auto segurar = [&] {
            QDeadlineTimer limite(10000);
            while (!clicado && !limite.hasExpired())
                QThread::msleep(5);
        };
        int lidas = 0;
        // Opening this dataset is what "Selecionar" waits for, so this callback holds the first
        // two cases.
        tela.TTBClientesUltimaCompra->addCallback(DataSetCallback::BeforeOpen, [&](DataSet &) {
            if (QThread::currentThread() == tela.thread())
                return;
            ++lidas;
            segurar();
        });
        // The layout walks this list for "Imprimir", so this callback holds the third case.
        tela.TTBClientesNaoCompraram->addCallback(DataSetCallback::BeforeScroll, [&](DataSet &) {
            if (QThread::currentThread() != tela.thread())
                segurar();
        });
        auto *outro = tela.findChild<QPushButton *>(segundo);
        // Fires in the middle of the first click's wait. clicado is set only after the second
        // click has been delivered, so the worker cannot finish before it.
        QTimer::singleShot(0, &tela, [&] {
            QTest::mouseClick(outro, Qt::LeftButton);
            clicado = true;
        });
        QTest::mouseClick(tela.findChild<QPushButton *>(primeiro), Qt::LeftButton);
        QVERIFY(clicado);
        // Lets a click that was put off instead of dropped run now, before the counts are
        // compared.
        QCoreApplication::processEvents();
        QCOMPARE(lidas, leituras);
        QCOMPARE(capturados, impressos);
        QVERIFY(tela.isVisible());
        QCOMPARE(respostas.texts(), QStringList{});
    }

    // A table chosen in the box lists its items while the box keeps the focus.
    void tabelaListaAoEscolher()
    {
        TFTabelaPreco tela(m_db->context);
        mostrarAtiva(tela);
        QComboBox *tabela = tela.quadro->cbTabela;
        tabela->setFocus();
        QVERIFY(!tela.quadro->TTabelaItens->isActive());
        // The down key picks the first table as a user would, and the items must be read at once.
        // An index set from code behaves otherwise: tabelaPreco() shows that it waits until the
        // box loses the focus.
        QTest::keyClick(tabela, Qt::Key_Down);
        QCOMPARE(tabela->currentIndex(), 0);
        QVERIFY(tabela->hasFocus());
        QVERIFY(tela.quadro->TTabelaItens->isActive());
        QVERIFY(!tela.quadro->TTabelaItens->isEmpty());
    }

    // Choosing the order shows the editors in room the dialog already had.
    void clientesNaoCresceAoEscolherOrdem()
    {
        TFClientesRelatorio tela(m_db->context);
        mostrarAtiva(tela);
        const QSize antes = tela.size();
        // Choosing an order brings up further editors. The dialog must have kept room for them, so
        // neither its size changes nor does the last editor reach down to the buttons.
        tela.edOrdem->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QCOMPARE(tela.size(), antes);
        QVERIFY(tela.edData1->isVisible());
        QVERIFY(tela.edSituacao->geometry().bottom() < tela.btnImprimir->geometry().top());
    }

    void pedidosRecusamSemSituacao()
    {
        MessageAnswers respostas;
        Documento documento;
        TFRelatorioPedidoSituacao tela(m_db->context);
        capturar(tela, documento);
        periodo(*tela.edPeriodo, kDezembro1, kDezembro31);
        // No status is ticked, so both buttons refuse, each with its own wording; the messages are
        // expected in the order of the clicks.
        tela.btnSelecionar->click();
        tela.btnImprimir->click();
        QCOMPARE(respostas.texts(),
                 (QStringList{ u"Selecione no mínimo uma SITUAÇÃO para selecionar!"_s,
                               u"Selecione no mínimo uma situação do pedido para continuar!"_s }));
        QVERIFY(!documento);
    }

    // A customer's name longer than its column stays within it, cut with an
    // ellipsis at its edge: the date beside it prints whole and alone.
    void pedidosSituacaoNomeLongoNaColuna()
    {
        const QString nome = u"CASA & CONFORTO COMÉRCIO DE MÓVEIS E DECORAÇÕES DO LITORAL NORTE LTDA"_s;
        // Without a WHERE every customer gets the long name, so each row of the report puts the
        // column to the test.
        m_db->run(u"UPDATE CLIENTE SET RAZAO_SOCIAL = '%1'"_s.arg(nome));
        const Documento documento = imprimir(*m_db, u"pedidos"_s);
        QVERIFY(documento);
        QList<report::TextItem> doNome, outros;
        // Parts the texts into pieces of the name and all the others, so that each piece can be
        // checked against what is printed beside it.
        for (const report::TextItem &item : textItems(*documento, 0))
            (item.text.contains(u"CASA & CONFORTO"_s) ? doNome : outros).append(item);
        QVERIFY(!doNome.isEmpty());
        // Measured as the report measures it.
        QImage dispositivo(1, 1, QImage::Format_Mono);
        // Dots per inch over millimetres per inch give dots per millimetre, and times 1000 dots
        // per metre, which is what QImage takes. A font measured on this one-dot image gets the
        // resolution that the layout uses.
        dispositivo.setDotsPerMeterX(qRound(report::kMeasureDpi / report::kMillimetresPerInch * 1000));
        dispositivo.setDotsPerMeterY(dispositivo.dotsPerMeterX());
        for (const report::TextItem &item : std::as_const(doNome)) {
            // The advance is in dots and is divided by the dots per millimetre, to be compared
            // with the box, which is in millimetres. The 0.01 allows for rounding.
            const qreal largura = QFontMetricsF(item.font, &dispositivo).horizontalAdvance(item.text)
                / (report::kMeasureDpi / report::kMillimetresPerInch);
            QVERIFY2(largura <= item.rect.width() + 0.01,
                     qPrintable(u"%1: %2 mm in %3 mm"_s.arg(item.text).arg(largura).arg(item.rect.width())));
            // The ellipsis shows that the name was cut on purpose to fit, not just clipped at the
            // edge of the box.
            QVERIFY2(item.text.endsWith(u'…'), qPrintable(item.text));
            for (const report::TextItem &outro : std::as_const(outros))
                QVERIFY2(!item.rect.intersects(outro.rect), qPrintable(item.text + u" / "_s + outro.text));
        }
    }

    // The demo representative's name prints in one line, every figure of
    // the row whole in its column.
    void comissaoNomeDoRepresentanteNumaLinha()
    {
        const QString nome = u"REPRESENTAÇÕES DEMONSTRAÇÃO LTDA"_s;
        m_db->run(u"UPDATE COMISSAO SET RAZAO_SOCIAL = '%1' WHERE ID_PESSOA = 90"_s.arg(nome));
        const Documento documento = imprimir(*m_db, u"comissao-mensal"_s);
        QVERIFY(documento);
        // Every text measured as the report measures it: none is clipped.
        QImage dispositivo(1, 1, QImage::Format_Mono);
        // The same measuring image as in pedidosSituacaoNomeLongoNaColuna(); both compare widths
        // in millimetres.
        dispositivo.setDotsPerMeterX(qRound(report::kMeasureDpi / report::kMillimetresPerInch * 1000));
        dispositivo.setDotsPerMeterY(dispositivo.dotsPerMeterX());
        int linhas = 0;
        for (const report::TextItem &item : textItems(*documento, 0)) {
            const qreal largura = QFontMetricsF(item.font, &dispositivo).horizontalAdvance(item.text)
                / (report::kMeasureDpi / report::kMillimetresPerInch);
            QVERIFY2(largura <= item.rect.width() + 0.01, qPrintable(item.text));
            // The column's title "REPRESENTANTE" starts alike and is left out. Any other such text
            // must be the whole name, so a name broken over two lines fails on its first part.
            if (item.text.startsWith(u"REPRESENTA"_s) && item.text != u"REPRESENTANTE"_s) {
                QCOMPARE(item.text, nome);
                ++linhas;
            }
        }
        // Without this check a report that did not print the name at all would pass.
        QVERIFY(linhas > 0);
    }

    // The column titles and the largest amounts each whole in its column,
    // 2 mm or more from the text beside it ("VL. COMISSÃO" touched "12 AVOS").
    void comissaoColunasApartadas()
    {
        // The largest amounts make the figures as wide as they get, so the gaps between the
        // columns are at their narrowest.
        m_db->run(u"UPDATE COMISSAO SET VL_COMISSAO = 999999.99, VL_12AVOS = 999999.99, VL_IR = 999999.99"_s);
        const Documento documento = imprimir(*m_db, u"comissao-mensal"_s);
        QVERIFY(documento);
        QImage dispositivo(1, 1, QImage::Format_Mono);
        dispositivo.setDotsPerMeterX(qRound(report::kMeasureDpi / report::kMillimetresPerInch * 1000));
        dispositivo.setDotsPerMeterY(dispositivo.dotsPerMeterX());
        // Gives where the text itself begins and ends, which is not the extent of its box: a
        // right-aligned text ends at the box's right edge and begins its own width before it, and
        // the others begin at the left edge.
        const auto extensao = [&dispositivo](const report::TextItem &item) {
            const qreal largura = QFontMetricsF(item.font, &dispositivo).horizontalAdvance(item.text)
                / (report::kMeasureDpi / report::kMillimetresPerInch);
            return item.alignment & Qt::AlignRight ? std::pair(item.rect.right() - largura, item.rect.right())
                                                   : std::pair(item.rect.left(), item.rect.left() + largura);
        };
        const QList<report::TextItem> textos = textItems(*documento, 0);
        bool titulos = false;
        for (const report::TextItem &item : textos) {
            // Remembers that the title "12 AVOS" was met, so a page without its titles fails at
            // the end.
            titulos = titulos || item.text == u"12 AVOS";
            const auto [inicio, fim] = extensao(item);
            QVERIFY2(inicio >= item.rect.left() - 0.01 && fim <= item.rect.right() + 0.01, qPrintable(item.text));
            for (const report::TextItem &outro : textos) {
                // Only texts beside one another are compared; a box that lies wholly above or
                // below this one is passed over.
                if (&outro == &item || outro.rect.top() >= item.rect.bottom() || outro.rect.bottom() <= item.rect.top())
                    continue;
                const auto [inicioOutro, fimOutro] = extensao(outro);
                // One of the two has to end at least 2 mm before the other begins, whichever
                // stands on the left. A text ending at 40 mm beside one starting at 41.5 mm fails.
                QVERIFY2(fimOutro + 2 <= inicio || fim + 2 <= inicioOutro,
                         qPrintable(item.text + u" / "_s + outro.text));
            }
        }
        QVERIFY(titulos);
    }

    // A name longer than its column is cut with "…" at the column's edge:
    // each row stays one line, printed whole (its texts in order), every
    // text within its box and none over another.
    void comissaoNomeLongoCortado_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("linhas"); // the rows' texts from the first cut name on
        const QString representante = u"REPRESENTAÇÕES COMERCIAIS DO LITORAL NORTE CATARINENSE LTDA"_s;
        const QString cliente = u"CASA & CONFORTO COMÉRCIO DE MÓVEIS E DECORAÇÕES LTDA"_s;
        // Commission rows of two months carry the name, so it must be cut alike in both; each row
        // gives six texts, twelve in all.
        QTest::newRow("mensal") << u"comissao-mensal"_s
                                << u"UPDATE COMISSAO SET RAZAO_SOCIAL = '%1' WHERE ID_PESSOA = 90"_s.arg(representante)
                                << u"REPRESENTAÇÕES COMERCIAIS DO LITO… | 01/10/2026 - 31/10/2026 | 50,00 | 4,17 | "
                                   u"0,75 | 53,42 | REPRESENTAÇÕES COMERCIAIS DO LITO… | 01/11/2026 - 30/11/2026 | "
                                   u"60,00 | 5,00 | 0,90 | 64,10"_s;
        // Only the customer of invoice 5001 gets the long name; the second row shows that a short
        // one is left whole.
        QTest::newRow("documento") << u"comissao-documento"_s
                                   << u"UPDATE COMISSAO_DOCUMENTO SET RAZAO_SOCIAL = '%1' WHERE NOTAFISC = 5001"_s.arg(
                                          cliente)
                                   << u"1 | CASA & CONFORTO COMÉRCIO D… | 1001 | 1.000,00 | 5001 | 5,00 | 50,00 | "
                                      u"2 | BETA DECORAÇÕES | 1002 | 200,00 | 5002 | 5,00 | 10,00"_s;
    }
    void comissaoNomeLongoCortado()
    {
        QFETCH(QString, como);
        QFETCH(QString, sql);
        QFETCH(QString, linhas);
        m_db->run(sql);
        const Documento documento = imprimir(*m_db, como);
        QVERIFY(documento);
        const QList<report::TextItem> itens = textItems(*documento, 0);
        QStringList textos;
        for (const report::TextItem &item : itens) {
            // The item's own measured width is used here. The cut text has to fit its box, with
            // 0.01 allowed for rounding.
            QVERIFY2(item.width <= item.rect.width() + 0.01, qPrintable(item.text));
            for (const report::TextItem &outro : itens)
                QVERIFY2(&outro == &item || !item.rect.intersects(outro.rect),
                         qPrintable(item.text + u" / "_s + outro.text));
            textos << item.text;
        }
        // indexOf() matches a whole text and not the start of one, so the "1" that opens the rows
        // of the document report is not mistaken for "1001" or "1.000,00".
        const qsizetype primeiro = textos.indexOf(linhas.section(u" | "_s, 0, 0));
        QVERIFY2(primeiro >= 0, qPrintable(textos.join(u" | "_s)));
        // Takes as many texts as are expected, one more than there are separators: 11 separators
        // mean 12 texts. A row broken into further texts would shift those after it and fail the
        // comparison.
        QCOMPARE(textos.mid(primeiro, linhas.count(u" | "_s) + 1).join(u" | "_s), linhas);
    }

    // Both months are offered for the monthly report, but the list for the document report holds
    // only commission 2, the one whose documents comissao-documento prints.
    void periodoSemDocumentosNaoOferecido()
    {
        TFComissaoRelatorio tela(m_db->context);
        tela.show();
        QCOMPARE(tela.TComissaoDocGrid->recordCount(), 1);
        QCOMPARE(tela.TComissaoDocGrid->fieldByName(u"ID_COMISSAO").asInteger(), 2);
        QCOMPARE(tela.TComissaoGrid->recordCount(), 2);
    }

    // Printing follows the order-printing flag, not the price-table one;
    // the items wait for the combo to be left.
    void tabelaPreco_data()
    {
        QTest::addColumn<QString>("imprimirPedido");
        QTest::newRow("pode") << u"S"_s;
        QTest::newRow("nao pode") << u"N"_s;
    }

    void tabelaPreco()
    {
        QFETCH(QString, imprimirPedido);
        // The price-table flag stays at S in both rows, so in the row with N a button that
        // followed the wrong flag would be enabled.
        m_db->run(
            u"UPDATE USUARIO SET BO_IMPRIMIR_PEDIDO = '%1', BO_IMPRIMIR_TABELA_PRECO = 'S'"_s.arg(imprimirPedido));
        TFTabelaPreco dialogo(m_db->context);
        mostrarAtiva(dialogo);
        QCOMPARE(dialogo.btnImprimir->isEnabled(), imprimirPedido == u"S");
        QCOMPARE(dialogo.quadro->cbTabela->count(), 1);
        QVERIFY(!dialogo.quadro->TTabelaItens->isActive());
        dialogo.quadro->cbTabela->setFocus();
        // Leaving the box with nothing chosen must not read any items.
        dialogo.quadro->grdItens->setFocus();
        QVERIFY(!dialogo.quadro->TTabelaItens->isActive()); // nothing chosen
        dialogo.quadro->cbTabela->setFocus();
        // The index is set while the box has the focus, and the items are still unread afterwards;
        // moving the focus to the grid is what reads them.
        dialogo.quadro->cbTabela->setCurrentIndex(0);
        QVERIFY(!dialogo.quadro->TTabelaItens->isActive());
        dialogo.quadro->grdItens->setFocus();
        QCOMPARE(dialogo.quadro->TTabelaItens->recordCount(), 60);
        QCOMPARE(dialogo.quadro->TTabelaItens->fieldByName(u"VL_PRECO_VENDA").displayText(), u"10,50"_s);
        // Closing the dialog must also close the dataset of the tables.
        dialogo.reject();
        QVERIFY(!dialogo.quadro->TTabelaPreco->isActive());

        // The second screen has to follow the same flag, both in PodeImprimir() and in its print
        // action.
        TFTabelaDePreco tela(m_db->context);
        tela.show();
        QCOMPARE(tela.PodeImprimir(), imprimirPedido == u"S");
        QCOMPARE(tela.actPrint->isEnabled(), imprimirPedido == u"S");
    }

private:
    // The statement's rows on the fixture, each the columns' texts joined by '|'.
    QStringList linhasDe(const TConsulta &comando, const QStringList &colunas)
    {
        QueryDataSet query;
        query.setTransaction(&m_db->context.transaction());
        query.setSql(comando.sql);
        for (const auto &[nome, valor] : comando.parametros)
            query.paramByName(nome).setValue(valor);
        // Given before the query is opened. It carries the order for statements that leave the
        // sorting to the reader, and without it their rows would come as the engine finds them.
        query.setRowOrder(comando.ordemLida);
        query.open();
        QStringList lidas;
        for (; !query.eof(); query.next()) {
            QStringList valores;
            for (const QString &coluna : colunas)
                valores += query.fieldByName(coluna).asString();
            lidas += valores.join(u'|');
        }
        return lidas;
    }

    // Owns the database and the context that the screens are built on. init() makes a new one for
    // each data row and cleanup() drops it.
    std::unique_ptr<ScreenTestContext> m_db;
};

// The tests show dialogs, move the focus and send clicks, so they need a full QApplication, which
// QTEST_MAIN sets up in a program that uses widgets.
QTEST_MAIN(tst_Relatorios)
#include "tst_relatorios.moc"
