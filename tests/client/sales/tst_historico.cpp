/*
 * Runs the order, after-sales, customer history and summary screens against a test database and
 * compares what they show, store and print with known rows. A test that needs data creates its own
 * context, inserts rows by SQL, builds the screen on that context and then calls it or triggers
 * its actions. Printing is caught through a callback given to setVisualizar before the print
 * action runs, and the pages are read back as text or as placed text items. The summary tests
 * build on the single-order scenario, so a change to its amounts moves the expected totals of
 * both. The screens rely on the transaction manager created once before the first test.
 */
#include "client/sales/AtendimentoPedidoRelatorio.h"
#include "client/sales/PedidoModalHistorico.h"
#include "client/sales/PedidoModalHistoricoResumo.h"
#include "client/sales/PedidoRelatorio.h"
#include "client/sales/PessoaHistorico.h"
#include "client/sales/PessoaHistoricoRegras.h"
#include "client/sales/ResumoPedidos.h"
#include "client/sales/ResumoPedidosDados.h"
#include "client/sales/VisualizarAssistencia.h"
#include "client/sales/VisualizarAssistenciaDados.h"
#include "client/sales/VisualizarPedido.h"
#include "client/sales/VisualizarPedidoDados.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbError.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/ReportUnits.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/PanelText.h"
#include "support/ScreenTestContext.h"
#include "support/TypeOver.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <atomic>

using namespace Qt::StringLiterals;

// The read-only views of an order and of an after-sales request, the copy
// request, the customer history and the order summary, on the tests' database.
class tst_Historico : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name and runs them in the order declared, initTestCase first
    // and cleanupTestCase last. A slot ending in _data fills the table whose rows the slot of the
    // same name then runs through, one call a row.
    void initTestCase();
    void cleanupTestCase();
    void pedidoMostraOsValoresGravados();
    void barraEnvioPorModalidadeESincronismo_data();
    void barraEnvioPorModalidadeESincronismo();
    void copiaDoPedidoUmaVezAteSerEnviada();
    void copiaDoPedidoQueFalhaNaoDeixaLinha();
    void imprimirSoComPermissao_data();
    void imprimirSoComPermissao();
    void impressoTemItensEMascaras();
    void historicoDoPedidoNoDialogo();
    void assistenciaMostraItensEDatas();
    void assistenciaSemClienteFicaVazia();
    void historicoMostraPedidosContasECheques();
    void historicoClienteInexistente();
    void paineisDepoisDeOutroCliente();
    void paineisDeSituacao_data();
    void paineisDeSituacao();
    void coresDasCelulas();
    void resumoPorPeriodoERegiao_data();
    void resumoPorPeriodoERegiao();
    void resumoOrdenaPorSituacao();
    void resumoImprimeRelacaoECopias();
    void resumoImprimeSemCongelar_data();
    void resumoImprimeSemCongelar();
    void resumoOrdenaSemCongelar();
    void resumoMostraSuasBarrasNaFaixa();
    void impressosComONomeDaEmpresa();
    void resumoColunasNaoSeTocam();
    void copiaSemItensComOsTotaisDoPedido();

private:
    std::unique_ptr<QWidget> m_principal; // holds the screens' transaction manager
};

namespace {

// An order of customer 10 in company 1 with two items (one with two
// variants), its main address and a delivery place, and its modality.
void cenarioPedido(ScreenTestContext &db, const QString &modalidade = u"VENDA"_s, int sincronismo = 0)
{
    // The parent rows go in before the rows that name them: customer, modality, region and city
    // first, then addresses, order, products, items and variants. Tests refer to the fixed keys
    // used here (customer 10, order 1 numbered 501, items 11 and 12), so a new row must not reuse
    // them.
    db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, CNPJ) "
           u"VALUES (10, 'MOVEIS SILVA LTDA', 'SILVA', '12345678000195')"_s);
    // The modality is joined into the statement as it is, so a name holding a single quote would
    // break the SQL.
    db.run(u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (3, '"_s + modalidade + u"')"_s);
    db.run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (7, 'SUL')"_s);
    db.run(u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA) VALUES ('1', 'CURITIBA', 'PR')"_s);
    db.run(
        u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, CEP, CODCID, "
        u"BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA) VALUES (100, 10, 'RUA XV', '12', '80020310', '1', 'S', 'N')"_s);
    db.run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, CEP, CODCID, "
           u"BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA) VALUES (101, 10, 'RUA DEPOSITO', '900', '80000000', '1', "
           u"'N', 'S')"_s);
    db.run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (1, 100, '41333344445')"_s);
    // The order's amounts agree with one another: 1234.56 net plus 65.54 of IPI gives 1300.10
    // gross, and the net is the sum of the two items, 1000.00 and 234.56.
    db.run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO, "
           u"ID_ENDERECO_LOCAL_ENTREGA, DT_PEDIDO, SITUACAO, VL_TOTAL_BRUTO, VL_TOTAL_LIQUIDO, VL_IPI, "
           u"ID_SINCRONISMO) VALUES (1, 501, 10, 1, 3, 7, 101, '2024-03-01 09:00', 'FATURADO', 1300.10, 1234.56, "
           u"65.54, "_s
           + QString::number(sincronismo) + u")"_s);
    // Only this product has a weight. With 2 pieces sold, the order's gross weight is 2 x 40.5 =
    // 81.000, and the second product, whose weight is left out, adds nothing.
    db.run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, PESOBRUTO_TOTAL, CUBICO_TOTAL) "
           u"VALUES (1, 'P1', 1001, 'SOFA 3 LUGARES', 5, 40.5, 1.25)"_s);
    db.run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI) "
           u"VALUES (1, 'P2', 1002, 'MESA CENTRO', 10)"_s);
    // The two items' discounts, 10.01 here and 0.02 on the next, give the 10,03 that the order
    // view is expected to show.
    db.run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, VL_UNITARIO, "
           u"VL_TOTAL_LIQUIDO, VL_DESCONTO) VALUES (11, 1, 1, 'P1', 2, 500.00, 1000.00, 10.01)"_s);
    db.run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, VL_UNITARIO, "
           u"VL_TOTAL_LIQUIDO, VL_DESCONTO) VALUES (12, 1, 1, 'P2', 1, 234.56, 234.56, 0.02)"_s);
    db.run(u"INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 5, 'AZUL', 'AZ')"_s);
    db.run(u"INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 6, 'CINZA', 'CZ')"_s);
    // Both variants hang on item 11, one piece of each for its quantity of 2. Item 12 gets none,
    // which lets a test see the variants change with the current item.
    db.run(u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, CD_EMPRESA, CD_DERIVACAO, "
           u"QT_DERIVACAO) VALUES (111, 11, 1, 6, 1)"_s);
    db.run(u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, CD_EMPRESA, CD_DERIVACAO, "
           u"QT_DERIVACAO) VALUES (112, 11, 1, 5, 1)"_s);
    db.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, BO_IMPRIMIR_PEDIDO) VALUES (1, 'REP', 'S')"_s);
}

// Finds an edit by its object name and returns its text. A missing edit gives "<sem name>" instead
// of an empty string, so a renamed control fails the comparison with its name in the message and
// cannot pass for an empty field.
QString texto(QWidget &tela, const char *nome)
{
    auto *edit = tela.findChild<QLineEdit *>(QString::fromLatin1(nome));
    return edit ? edit->text() : u"<sem "_s + QString::fromLatin1(nome) + u'>';
}

// Turns a document into text by exporting it as PDF and reading what the pdftotext program writes
// to its standard output. The pages come apart by form feeds, which some callers split on. A
// failed export gives an empty string, and so does a pdftotext that is not installed, so a caller
// has to check for some text it expects.
QString pdfTexto(const report::ReportDocument &documento)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"pedido.pdf"_s);
    if (!report::exportReportPdf(documento, arquivo))
        return {};
    QProcess pdftotext;
    // The -layout option keeps the columns apart by spaces, as they stand on the page, and the
    // final "-" sends the text to the standard output.
    pdftotext.start(u"pdftotext"_s, { u"-layout"_s, arquivo, u"-"_s });
    // The program has to be done before the function returns, because the temporary folder with
    // the PDF is removed on the way out.
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

void tst_Historico::initTestCase()
{
    m_principal = std::make_unique<QWidget>();
    // The widget is the manager's parent and so owns it; resetting the widget after the last test
    // deletes the manager with it.
    new TQNTransactionControlManager(m_principal.get());
}

void tst_Historico::cleanupTestCase()
{
    m_principal.reset();
}

// Opens the one order of the scenario and compares its fields in Brazilian format, with a point
// for thousands and a comma for decimals: 1234.56 shows as 1.234,56.
void tst_Historico::pedidoMostraOsValoresGravados()
{
    ScreenTestContext db;
    cenarioPedido(db);
    TFVisualizarPedido tela(db.context);
    tela.VisualizarPedido(1, 1);
    QCOMPARE(texto(tela, "edNR_PEDIDO"), u"501"_s);
    QCOMPARE(texto(tela, "edRAZAO_SOCIAL"), u"MOVEIS SILVA LTDA"_s);
    QCOMPARE(texto(tela, "edNOME"), u"VENDA"_s);
    QCOMPARE(texto(tela, "edVL_TOTAL_LIQUIDO"), u"1.234,56"_s);
    QCOMPARE(texto(tela, "edVL_TOTAL_BRUTO"), u"1.300,10"_s);
    // Added up over the items, 10.01 + 0.02, since the scenario's order row holds no discount of
    // its own.
    QCOMPARE(texto(tela, "edVALORDESCONTO"), u"10,03"_s);
    QCOMPARE(texto(tela, "edPESOBRUTO"), u"81,000"_s);
    // The items by reference; the first item's two variants.
    QCOMPARE(tela.dados().TPedidoItem().recordCount(), 2);
    QCOMPARE(tela.dados().TPedidoItem().fieldByName(u"DS_PRODUTO").asString(), u"SOFA 3 LUGARES"_s);
    QCOMPARE(tela.dados().TPedidoItem().fieldByName(u"VL_UNITARIO").displayText(), u"500,00"_s);
    QCOMPARE(tela.dados().TPedidoDerivacao().recordCount(), 2);
    // Moving to the second item has to bring its own variants, and it has none. A detail list that
    // stayed on the first item would still count 2.
    tela.dados().TPedidoItem().next();
    QCOMPARE(tela.dados().TPedidoDerivacao().recordCount(), 0);
    // The delivery place and its phones follow the order.
    QCOMPARE(tela.dados().TEnderecoEntrega().fieldByName(u"DS_LOGRADOURO").asString(), u"RUA DEPOSITO"_s);
    // The field gives the phone's digits as stored; the mask is put on when the order is printed.
    QCOMPARE(tela.dados().TEnderecoCliente().fieldByName(u"NR_TELEFONE").asString(), u"41333344445"_s);
}

void tst_Historico::barraEnvioPorModalidadeESincronismo_data()
{
    QTest::addColumn<QString>("modalidade");
    QTest::addColumn<int>("sincronismo");
    QTest::addColumn<bool>("barra");
    QTest::addColumn<bool>("botao");
    // The three rows part the two conditions. A sale with ID_SINCRONISMO 0 has the bar and the
    // action, a sale with -1 keeps the bar but its action is disabled, and a TROCA has neither.
    QTest::newRow("venda conhecida") << u"VENDA"_s << 0 << true << true;
    QTest::newRow("venda a enviar") << u"VENDA"_s << -1 << true << false;
    QTest::newRow("troca") << u"TROCA"_s << 0 << false << false;
}

void tst_Historico::barraEnvioPorModalidadeESincronismo()
{
    QFETCH(QString, modalidade);
    QFETCH(int, sincronismo);
    QFETCH(bool, barra);
    QFETCH(bool, botao);
    ScreenTestContext db;
    cenarioPedido(db, modalidade, sincronismo);
    TFVisualizarPedido tela(db.context);
    tela.VisualizarPedido(1, 1);
    // The bar is checked through the rule itself, not on the screen. With its second argument
    // true, the rule hides the bar whatever the modality is.
    QCOMPARE(VisualizarPedidoRegras::BarraEnvioVisivel(modalidade, false), barra);
    QCOMPARE(VisualizarPedidoRegras::BarraEnvioVisivel(modalidade, true), false);
    // The screen's action depends on the order's ID_SINCRONISMO as well as on the modality, so it
    // is read after the order has been loaded.
    QCOMPARE(tela.actEnviarPedido->isEnabled(), botao);
}

// Asks for the copy three times: the first request is stored, the second is refused while the
// first is still waiting, and the third is taken once the stored one is marked as sent.
void tst_Historico::copiaDoPedidoUmaVezAteSerEnviada()
{
    ScreenTestContext db;
    cenarioPedido(db);
    TFVisualizarPedido tela(db.context);
    tela.VisualizarPedido(1, 1);
    // Has to exist before the first trigger, because the messages are compared from the first one
    // on.
    MessageAnswers respostas;
    tela.actEnviarPedido->trigger();
    tela.actEnviarPedido->trigger();
    QCOMPARE(respostas.texts(), QStringList({ VisualizarPedidoRegras::Adicionado, VisualizarPedidoRegras::JaNaLista }));
    // One string checks the row count and the contents together. 1|10|1|-1 means a single row in
    // spite of two triggers, for customer 10 and order 1, with ID_SINCRONISMO -1 as the mark of a
    // request not yet sent.
    QCOMPARE(db.committedValue(u"SELECT COUNT(*) || '|' || MIN(ID_PESSOA) || '|' || MIN(ID_PEDIDO) || '|' || "
                               u"MIN(ID_SINCRONISMO) FROM PEDIDOEMAIL"_s)
                 .toString(),
             u"1|10|1|-1"_s);
    // The key given to a request made here is negative.
    QVERIFY(db.committedValue(u"SELECT ID_PEDIDOEMAIL FROM PEDIDOEMAIL"_s).toLongLong() < 0);
    // Once the synchronisation has sent it, a new request is taken.
    db.run(u"UPDATE PEDIDOEMAIL SET ID_SINCRONISMO = 0"_s);
    tela.actEnviarPedido->trigger();
    QCOMPARE(respostas.texts().last(), VisualizarPedidoRegras::Adicionado);
    QCOMPARE(db.committedValue(u"SELECT COUNT(*) FROM PEDIDOEMAIL"_s).toLongLong(), 2);
}

// Provokes a database error by asking for a copy under the key -5, which is already taken. The
// error must reach the caller as FbError, and the table must still hold its one earlier row.
void tst_Historico::copiaDoPedidoQueFalhaNaoDeixaLinha()
{
    ScreenTestContext db;
    cenarioPedido(db);
    // The row that takes the key belongs to another customer and order and has ID_SINCRONISMO 0,
    // so it does not count as a waiting request for order 1 and the insert is really tried.
    db.run(u"INSERT INTO PEDIDOEMAIL (ID_PEDIDOEMAIL, ID_PESSOA, ID_PEDIDO, ID_SINCRONISMO) VALUES (-5, 99, 9, 0)"_s);
    QVERIFY_THROWS_EXCEPTION(FbError, VisualizarPedidoRegras::EnviarCopia(db.context.attachment(), 10, 1, -5));
    QCOMPARE(db.committedValue(u"SELECT COUNT(*) FROM PEDIDOEMAIL"_s).toLongLong(), 1);
}

void tst_Historico::imprimirSoComPermissao_data()
{
    QTest::addColumn<QString>("permissao");
    QTest::addColumn<bool>("habilitado");
    QTest::newRow("S") << u"S"_s << true;
    QTest::newRow("N") << u"N"_s << false;
}

void tst_Historico::imprimirSoComPermissao()
{
    QFETCH(QString, permissao);
    QFETCH(bool, habilitado);
    ScreenTestContext db;
    cenarioPedido(db);
    // No WHERE is needed, as the scenario has a single user. The change must come before the
    // screen is built and the order loaded, so that the screen finds the permission being tested.
    db.run(u"UPDATE USUARIO SET BO_IMPRIMIR_PEDIDO = '"_s + permissao + u"'"_s);
    TFVisualizarPedido tela(db.context);
    tela.VisualizarPedido(1, 1);
    QCOMPARE(tela.actPrint->isEnabled(), habilitado);
}

// Prints the order from its view and looks for the texts in the page. The masks are seen on known
// digits: 80020310 becomes 80020-310, 41333344445 becomes (41)3333-44445 and 12345678000195
// becomes 12.345.678/0001-95.
void tst_Historico::impressoTemItensEMascaras()
{
    ScreenTestContext db;
    cenarioPedido(db);
    TFVisualizarPedido tela(db.context);
    db.run(u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (1, 'TAVIMOR MOVEIS')"_s);
    tela.VisualizarPedido(1, 1);
    QString impresso;
    // Takes the finished document in place of a preview, and turns it into text at once, within
    // the callback.
    tela.setVisualizar([&](const report::ReportDocument &documento) { impresso = pdfTexto(documento); });
    tela.actPrint->trigger();
    // On a failure the message carries the whole printed text, so the missing piece can be
    // compared with what was printed.
    for (const QString &esperado :
         { u"TAVIMOR MOVEIS"_s, u"Número Pedido: 501"_s, u"Cliente.....: 10 - MOVEIS SILVA LTDA"_s,
           u"CEP.: 80020-310"_s, u"Telefone: (41)3333-44445"_s, u"CNPJ/CPF....: 12.345.678/0001-95"_s,
           u"SOFA 3 LUGARES"_s, u"MESA CENTRO"_s, u"CINZA"_s, u"1.000,00"_s, u"VLR.PEDIDO 1.234,56"_s,
           u"LOCAL DE ENTREGA:"_s, u"RUA DEPOSITO"_s, u"80000000"_s })
        QVERIFY2(impresso.contains(esperado), qPrintable(esperado + u" em:\n"_s + impresso));
    // The delivery place's postcode as stored, the customer's in its mask.
    QStringList entrega;
    // simplified() folds the layout's runs of spaces into one, so the comparison does not depend
    // on column widths. Comparing the whole list also proves that the delivery line is printed
    // once.
    for (const QString &linha : impresso.split(u'\n'))
        if (linha.trimmed().startsWith(u"LOCAL DE ENTREGA:"_s))
            entrega.append(linha.simplified());
    QCOMPARE(entrega, QStringList{ u"LOCAL DE ENTREGA: RUA DEPOSITO - 900 CURITIBA 80000000 PR"_s });
}

void tst_Historico::historicoDoPedidoNoDialogo()
{
    ScreenTestContext db;
    // The later entry is inserted first. The dialog must still begin with entry 1, BLOQUEADO POR
    // LIMITE, so the order has to come from the query and not from the order of insertion.
    db.run(u"INSERT INTO PEDIDO_HISTORICO (ID_HISTORICOPEDIDO, ID_PEDIDO, DS_HISTORICO, SITUACAO, ESTAGIO, GRUPO, "
           u"DH_HISTORICO) VALUES (2, 1, 'LIBERADO', 'RECEBIDO', 'FIM', 'CREDITO', '2024-03-02 10:00')"_s);
    db.run(u"INSERT INTO PEDIDO_HISTORICO (ID_HISTORICOPEDIDO, ID_PEDIDO, DS_HISTORICO, SITUACAO, ESTAGIO, GRUPO, "
           u"DH_HISTORICO) VALUES (1, 1, 'BLOQUEADO POR LIMITE', 'BLOQUEADO', 'ANALISE', 'CREDITO', "
           u"'2024-03-01 10:00')"_s);
    // Declared before the two dialogs that show it, so it is destroyed after them.
    QueryDataSet historico;
    historico.setTransaction(&db.context.transaction());
    historico.setSql(VisualizarPedidoRegras::SqlHistorico());
    historico.paramByName(u"PID_PEDIDO").setValue(1);
    historico.open();
    TFPedidoModalHistorico dialogo(historico, nullptr);
    QAbstractItemModel &modelo = *dialogo.grdHistorico->model();
    // The model may load its rows in batches, and rowCount() counts those already loaded, so
    // everything is fetched before counting.
    while (modelo.canFetchMore({}))
        modelo.fetchMore({});
    QCOMPARE(modelo.rowCount(), 2);
    QCOMPARE(dialogo.grdHistorico->model()->index(0, 0).data().toString(), u"BLOQUEADO POR LIMITE"_s);
    QCOMPARE(dialogo.grdHistorico->model()->headerData(2, Qt::Horizontal).toString(), u"Setor"_s);
    // Both dialogs show every column whole, once measured on the rows too.
    TFPedidoModalHistoricoResumo resumo(historico, nullptr);
    // Both dialogs share the open data set. The cast lets one loop handle the two, as the
    // summary's dialog derives from the other one.
    for (TFPedidoModalHistorico *janela : { &dialogo, static_cast<TFPedidoModalHistorico *>(&resumo) }) {
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        // The header has a length once its columns exist. The events processed after that let any
        // pending resizing finish before the scroll bar is read.
        QTRY_VERIFY(janela->grdHistorico->horizontalHeader()->length() > 0);
        QCoreApplication::processEvents();
        // A horizontal scroll bar with maximum 0 has nothing to scroll to, which means that the
        // columns fit in the visible width.
        QCOMPARE(janela->grdHistorico->horizontalScrollBar()->maximum(), 0);
    }
}

// Loads request 60 with two items and checks that the item list keeps both, and that the
// manufacturing dates follow the current item: one date for 601, none for 602.
void tst_Historico::assistenciaMostraItensEDatas()
{
    ScreenTestContext db;
    db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA) VALUES (10, 'MOVEIS SILVA LTDA', 'SILVA')"_s);
    db.run(u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA, DT_ASSISTENCIA) VALUES (60, 10, '2024-02-01')"_s);
    db.run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO) VALUES (1, 'P1', 1001, 'SOFA')"_s);
    // The second item names products the local tables do not have.
    db.run(u"INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, CD_EMPRESA, CD_PRODUTO_PAI, "
           u"QT_PRODUTO, MOTIVO) VALUES (601, 60, 1, 'P1', 1, 'RISCO')"_s);
    db.run(u"INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, CD_EMPRESA, CD_PRODUTO_PAI, "
           u"QT_PRODUTO, MOTIVO) VALUES (602, 60, 1, 'X9', 2, 'QUEBRA')"_s);
    db.run(u"INSERT INTO ASSISTENCIA_DTFABRICACAO (ID_DERIVACAODATAFABRICACAO, ID_ASSISTENCIA_PRODUTO, "
           u"DT_FABRICACAO, QUANTIDADE) VALUES (6011, 601, '2023-11-20', 1)"_s);
    TFVisualizarAssistencia tela(db.context);
    tela.VisualizarAssistencia(60);
    QCOMPARE(tela.edRAZAO_SOCIAL->text(), u"MOVEIS SILVA LTDA"_s);
    QCOMPARE(tela.edID_ASSISTENCIA->text(), u"60"_s);
    QCOMPARE(tela.edDT_ASSISTENCIA->text(), u"01/02/2024 00:00:00"_s); // its date and time, midnight too
    QCOMPARE(tela.dados().TitensAssistencia().recordCount(), 2);
    QCOMPARE(tela.dados().TitensAssistencia().fieldByName(u"DS_PRODUTO").asString(), u"SOFA"_s);
    QCOMPARE(tela.dados().TDtAssistenciaRetirada().recordCount(), 1);
    // locate() makes item 602 the current one, and the checks after it depend on that. Its product
    // X9 is unknown, so the item stays in the list with a null description instead of
    // disappearing.
    QVERIFY(tela.dados().TitensAssistencia().locate(u"ID_ASSISTENCIA_PRODUTO"_s, 602));
    QVERIFY(tela.dados().TitensAssistencia().fieldByName(u"DS_PRODUTO").isNull());
    QCOMPARE(tela.dados().TDtAssistenciaRetirada().recordCount(), 0);
}

// Request 61 exists but names customer 99, who does not. The view is expected to stay empty, down
// to the request's own number.
void tst_Historico::assistenciaSemClienteFicaVazia()
{
    ScreenTestContext db;
    db.run(u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA) VALUES (61, 99)"_s);
    TFVisualizarAssistencia tela(db.context);
    tela.VisualizarAssistencia(61);
    QVERIFY(tela.edID_ASSISTENCIA->text().isEmpty());
    QCOMPARE(tela.dados().TitensAssistencia().recordCount(), 0);
}

// Loads one customer with orders, receivables and a returned cheque, and checks the lists, the
// sums by due date and the status panels. The clock is fixed at 10 March 2024, 15:00, because the
// sums depend on what day it is.
void tst_Historico::historicoMostraPedidosContasECheques()
{
    ScreenTestContext db;
    cenarioPedido(db);
    db.context.setClock([] { return QDateTime(QDate(2024, 3, 10), QTime(15, 0)); });
    db.run(u"UPDATE CLIENTE SET SITUACAO_COMERCIAL = 'EM_REATIVACAO'"_s);
    db.run(u"INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL, SITUACAO_CREDITO, QT_CHEQUE_DEVOLVIDO, "
           u"VL_CHEQUE_DEVOLVIDO) VALUES (10, 'NAO_HABILITADO', 'LIBERADO', 1, 300.00)"_s);
    db.run(u"INSERT INTO PEDIDO_HISTORICO (ID_HISTORICOPEDIDO, ID_PEDIDO, DS_HISTORICO) VALUES (1, 1, 'BLOQ')"_s);
    // Order 502 has no history entry and must show N where 501 shows S. Order 503 below belongs to
    // customer 11 and must not be listed, hence the count of 2.
    db.run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA) VALUES (2, 502, 10, 1)"_s);
    db.run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA) VALUES (3, 503, 11, 1)"_s);
    const QString duplicata = u"INSERT INTO CONTASRECEBER (ID_CONTASRECEBER, ID_PESSOA, DUPLICATA, DT_VENCIMENTO, "
                              u"VL_DUPLICATA) VALUES (?, 10, ?, ?, ?)"_s;
    // The due dates stand around the fixed day: D1 is overdue (100.10), D2 falls due that same day
    // (200.20), and D3 and D4 are still to come (300.30 + 0.03 = 300.33). The first entry names
    // the tuple type and the others take it. The first arg() fills both places of %1, so id 2
    // gives the key 2 and the number D2.
    for (const auto &[id, vencimento, valor] : { std::tuple{ 1, "2024-03-01", "100.10" },
                                                 { 2, "2024-03-10 18:00", "200.20" },
                                                 { 3, "2024-04-01", "300.30" },
                                                 { 4, "2024-04-02", "0.03" } })
        db.run(QString(duplicata).replace(
            u"?, 10, ?, ?, ?"_s,
            u"%1, 10, 'D%1', '%2', %3"_s.arg(id).arg(QLatin1String(vencimento), QLatin1String(valor))));
    db.run(u"INSERT INTO CHEQUEDEVOLVIDO (ID_CHEQUEDEVOLVIDO, ID_PESSOA, NR_CHEQUE, VL_CHEQUE) "
           u"VALUES (1, 10, '000123', 300.00)"_s);
    TFPessoaHistorico tela(db.context);
    QVERIFY(tela.CarregarCliente(10));
    QCOMPARE(tela.dbRazSocTopo->text(), u"MOVEIS SILVA LTDA"_s);
    QCOMPARE(tela.dados().THistoricoPedidos().recordCount(), 2);
    QCOMPARE(tela.dados().THistoricoPedidos().fieldByName(u"BO_POSSUI_HIST").asString(), u"S"_s);
    tela.dados().THistoricoPedidos().next();
    QCOMPARE(tela.dados().THistoricoPedidos().fieldByName(u"BO_POSSUI_HIST").asString(), u"N"_s);
    QCOMPARE(tela.dados().THistoricoDuplicatas().recordCount(), 4);
    QCOMPARE(texto(tela, "edVENCIDAS"), u"100,10"_s);
    QCOMPARE(texto(tela, "edVENCENDO"), u"200,20"_s);
    QCOMPARE(texto(tela, "edA_VENCER"), u"300,33"_s);
    QCOMPARE(tela.dados().TCheques().fieldByName(u"NR_CHEQUE").asString(), u"000123"_s);
    QCOMPARE(texto(tela, "edVL_CHEQUE_DEVOLVIDO"), u"300,00"_s);
    QCOMPARE(tela.pnlSituacaoFiscal->text(), u"NÃO HABILITADO"_s);
    QCOMPARE(tela.pnlSituacaoComercial->text(), u"EM REATIVAÇÃO"_s);
    // The same cyan, 0x00FFFF, that the rule gives for EM_REATIVACAO.
    QCOMPARE(tela.pnlSituacaoComercial->palette().color(QPalette::Window), QColor(0, 255, 255));
    // The view actions belong to the orders page.
    QVERIFY(!tela.actVisualizarPedido->isEnabled());
    // Going to the orders page enables the order's view action while the one for after-sales
    // requests stays disabled.
    tela.itemPedidos->click();
    QVERIFY(tela.actVisualizarPedido->isEnabled());
    QVERIFY(!tela.actVisualizarAssistencia->isEnabled());
}

// Enters the number of a customer who was never inserted and expects the one message that the
// customer was not found.
void tst_Historico::historicoClienteInexistente()
{
    ScreenTestContext db;
    TFPessoaHistorico tela(db.context);
    MessageAnswers respostas;
    tela.show();
    tela.edCodCli->setText(u"77"_s);
    // Emits the edit's signal by name, which starts the lookup without moving the focus.
    QMetaObject::invokeMethod(tela.edCodCli, "editingFinished");
    QCOMPARE(respostas.texts(), QStringList{ PessoaHistoricoRegras::ClienteNaoEncontrado });
    tela.close();
}

// "INAPTA" and "DESABILITADO" yellow on the system's grey after another
// customer, in other colours, was shown in the same window.
void tst_Historico::paineisDepoisDeOutroCliente()
{
    ScreenTestContext db;
    // EXECUTE BLOCK sends the four inserts to Firebird as one statement.
    db.run(u"EXECUTE BLOCK AS BEGIN "
           u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, SITUACAO_COMERCIAL) VALUES (10, 'LOJA A', 'INATIVO'); "
           u"INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL, SITUACAO_CREDITO) "
           u"VALUES (10, 'NAO_HABILITADO', 'LIBERADO'); "
           u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, SITUACAO_COMERCIAL) VALUES (11, 'LOJA B', 'DESABILITADO'); "
           u"INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL, SITUACAO_CREDITO) "
           u"VALUES (11, 'INAPTA', 'LIBERADO'); END"_s);
    TFPessoaHistorico tela(db.context);
    tela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tela));
    // Customer 11 is shown, then 10 in other colours, then 11 again. The panels are compared after
    // this last change, so a colour left over from customer 10 would be seen.
    for (const qint64 cliente : { 11, 10, 11 }) {
        typeOver(*tela.edCodCli, QString::number(cliente));
        QCOMPARE(tela.dados().TCliente().fieldByName(u"ID_PESSOA").asLargeInt(), cliente);
    }
    // The expected grey is read from the running palette and not written as a number, since it
    // depends on the system's style.
    const QString cinza = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText).name();
    QCOMPARE(panelText(*tela.pnlSituacaoFiscal), u"INAPTA #ffff00 on %1 (%1)"_s.arg(cinza));
    QCOMPARE(panelText(*tela.pnlSituacaoComercial), u"DESABILITADO #ffff00 on %1 (%1)"_s.arg(cinza));
    tela.close();
}

void tst_Historico::paineisDeSituacao_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<uint>("fonte");
    QTest::addColumn<uint>("fundo");
    // Colours are written as 0xRRGGBB, letters first and background second. The values need the
    // type uint, the same as their columns, which is why black is 0u and the system grey below is
    // cast.
    QTest::newRow("ativo") << u"ATIVO"_s << u"ATIVO"_s << 0xFFFFFFu << 0x6B8E23u;
    QTest::newRow("sem compras") << u"ATIVO_SEM_COMPRAS"_s << u"ATIVO SEM COMPRAS"_s << 0u << 0xFFD700u;
    QTest::newRow("novo") << u"NOVO"_s << u"NOVO"_s << 0xFFFFFFu << 0xA52A2Au;
    QTest::newRow("inativo") << u"INATIVO"_s << u"INATIVO"_s << 0xFFFF00u << 0xFF4500u;
    QTest::newRow("desabilitado") << u"DESABILITADO"_s << u"DESABILITADO"_s << 0xFFFF00u
                                  << uint(PessoaHistoricoRegras::CinzaSistema);
    QTest::newRow("reativado") << u"REATIVADO"_s << u"REATIVADO"_s << 0u << 0x00FF00u;
    QTest::newRow("em reativacao") << u"EM_REATIVACAO"_s << u"EM REATIVAÇÃO"_s << 0u << 0x00FFFFu;
}

// Checks the commercial status rule on each row of the table. The checks after it do not use the
// row and simply repeat.
void tst_Historico::paineisDeSituacao()
{
    QFETCH(QString, valor);
    QFETCH(QString, texto);
    QFETCH(uint, fonte);
    QFETCH(uint, fundo);
    const auto cores = PessoaHistoricoRegras::SituacaoComercial(valor);
    QVERIFY(cores);
    QCOMPARE(cores->texto, texto);
    QCOMPARE(cores->fonte, fonte);
    QCOMPARE(cores->fundo, fundo);
    // An unknown commercial status gives no colours at all, so whoever calls the rule must test
    // the result before using it.
    QVERIFY(!PessoaHistoricoRegras::SituacaoComercial(u"OUTRA"_s));
    QCOMPARE(PessoaHistoricoRegras::SituacaoFiscal(u"INAPTA"_s).fundo, PessoaHistoricoRegras::CinzaSistema);
    QCOMPARE(PessoaHistoricoRegras::SituacaoCredito(u"BLOQUEADO"_s).fundo, 0xFF4500u);
}

// Checks the colour rules at their borders, without a database: due today, the day before and the
// day after, and a share produced of 100, 0 and null.
void tst_Historico::coresDasCelulas()
{
    using namespace PessoaHistoricoRegras;
    const QDate hoje(2024, 3, 10);
    QCOMPARE(CorVencimento(hoje, hoje).fundo, 0xF9F95Du);
    QCOMPARE(CorVencimento(hoje.addDays(-1), hoje).fundo, 0xF64E4Eu);
    QCOMPARE(CorVencimento(hoje.addDays(1), hoje).fundo, 0x8AD3F3u);
    QCOMPARE(CorPercentualProduzido(100)->fundo, 0xD5FFDFu);
    QCOMPARE(CorPercentualProduzido(0)->fonte, 0xFF0000u);
    // Null is not the same as 0: a share of 0 has red letters, while an unknown share has no
    // colour.
    QVERIFY(!CorPercentualProduzido(QVariant()));
    QCOMPARE(CorSituacaoPedido(u"BLOQUEADO"_s)->fundo, 0xFF6464u);
    QVERIFY(!CorSituacaoPedido(u"OUTRA"_s));
}

namespace {

// Orders of company 1: 501 of customer 10 (region 7) on the period's last
// day after noon, 502 of customer 11 (a customer of region 8) in region 7,
// 503 cancelled, 504 after the period, 505 of another company.
void cenarioResumo(ScreenTestContext &db)
{
    // The tests set no period themselves, so the screen's own period applies. With the clock at
    // 09:00 on 31 March, the order placed at 14:00 that day still has to be listed, which needs a
    // period that runs to the end of its last day.
    db.context.setClock([] { return QDateTime(QDate(2024, 3, 31), QTime(9, 0)); });
    cenarioPedido(db);
    // The updates without WHERE must run here, while the scenario's customer and order are the
    // only ones. After the inserts below they would change those rows too.
    db.run(u"UPDATE CLIENTE SET ID_REGIAO = 7"_s);
    db.run(u"UPDATE PEDIDO SET DT_PEDIDO = '2024-03-31 14:00', SITUACAO = 'RECEBIDO'"_s);
    db.run(u"UPDATE USUARIO SET BO_IMPRIMIR_RESUMO_PEDIDO = 'S'"_s);
    db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (11, 'OUTRA REGIAO ME', 8)"_s);
    // The four numbers are filled in one by one and the three texts in a single call. %7 stands
    // twice, so the net and gross totals of these orders are equal.
    const QString pedido
        = u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, ID_REGIAO, DT_PEDIDO, "
          u"SITUACAO, VL_TOTAL_LIQUIDO, VL_TOTAL_BRUTO) VALUES (%1, %2, %3, %4, 7, '%5', '%6', %7, %7)"_s;
    // The amounts all differ, so a total shows which orders went into it. 1234.56 + 100.00 + 0.01
    // = 1334.57 for the three orders of the period; 504 would add 5.00 and 505 would add 7.00.
    db.run(pedido.arg(2).arg(502).arg(11).arg(1).arg(u"2024-03-15"_s, u"FATURADO"_s, u"100.00"_s));
    db.run(pedido.arg(3).arg(503).arg(10).arg(1).arg(u"2024-03-02"_s, u"CANCELADO"_s, u"0.01"_s));
    db.run(pedido.arg(4).arg(504).arg(10).arg(1).arg(u"2024-04-01"_s, u"RECEBIDO"_s, u"5.00"_s));
    db.run(pedido.arg(5).arg(505).arg(10).arg(2).arg(u"2024-03-15"_s, u"RECEBIDO"_s, u"7.00"_s));
}

// Reads the order numbers in the data set's present order. It goes through the rows from first to
// last and leaves the data set at its end, so the current row is lost.
QStringList numeros(DataSet &pedidos)
{
    QStringList lista;
    for (pedidos.first(); !pedidos.eof(); pedidos.next())
        lista.append(pedidos.fieldByName(u"NR_PEDIDO").asString());
    return lista;
}

} // namespace

void tst_Historico::resumoPorPeriodoERegiao_data()
{
    QTest::addColumn<int>("regiao");
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<QString>("liquido");
    QTest::newRow("todas") << 0 << QStringList{ u"501"_s, u"502"_s, u"503"_s } << u"1.334,57"_s;
    // The order whose customer is of another region is left out; the totals keep it.
    QTest::newRow("regiao 7") << 1 << QStringList{ u"501"_s, u"503"_s } << u"1.334,57"_s;
}

void tst_Historico::resumoPorPeriodoERegiao()
{
    QFETCH(int, regiao);
    QFETCH(QStringList, lista);
    QFETCH(QString, liquido);
    ScreenTestContext db;
    cenarioResumo(db);
    TFResumoPedidos tela(db.context, 1);
    tela.Selecionar();
    // Index 0 is every region and index 1 is region 7. Ordenar then reads the list again under the
    // new choice, without another Selecionar.
    tela.cbRegiao->setCurrentIndex(regiao);
    tela.Ordenar(u"NR_PEDIDO"_s);
    QCOMPARE(numeros(tela.dados().TResumoPedidos()), lista);
    // Runs again with the region already chosen, so the total compared belongs to that choice.
    tela.Selecionar();
    QCOMPARE(texto(tela, "edVALOR_LIQUIDO"), liquido);
    QVERIFY(tela.actImprimirCopia->isEnabled());
}

void tst_Historico::resumoOrdenaPorSituacao()
{
    ScreenTestContext db;
    cenarioResumo(db);
    TFResumoPedidos tela(db.context, 1);
    tela.Selecionar();
    // The statuses come out as CANCELADO, RECEBIDO, FATURADO. That is not alphabetical order,
    // which would put 502 (FATURADO) before 501 (RECEBIDO).
    tela.Ordenar(u"SITUACAO"_s);
    QCOMPARE(numeros(tela.dados().TResumoPedidos()), QStringList({ u"503"_s, u"501"_s, u"502"_s }));
    // Ascending by amount: 0.01, then 100.00, then 1234.56.
    tela.Ordenar(u"VL_TOTAL_LIQUIDO"_s);
    QCOMPARE(numeros(tela.dados().TResumoPedidos()), QStringList({ u"503"_s, u"502"_s, u"501"_s }));
}

void tst_Historico::resumoImprimeRelacaoECopias()
{
    ScreenTestContext db;
    cenarioResumo(db);
    TFResumoPedidos tela(db.context, 1);
    tela.Selecionar();
    QStringList impressos;
    tela.setVisualizar([&](const report::ReportDocument &documento) { impressos.append(pdfTexto(documento)); });
    // The list is printed first and the copies second; the checks below take the two texts by this
    // position.
    tela.actImprimirRelacao->trigger();
    tela.actImprimirCopia->trigger();
    QCOMPARE(impressos.size(), 2);
    for (const QString &esperado : { u"RESUMO DE PEDIDOS"_s, u"501"_s, u"OUTRA REGIAO ME"_s, u"TOTAL:"_s })
        QVERIFY2(impressos[0].contains(esperado), qPrintable(esperado));
    for (const QString &esperado : { u"Número Pedido: 501"_s, u"Número Pedido: 502"_s, u"SOFA 3 LUGARES"_s })
        QVERIFY2(impressos[1].contains(esperado), qPrintable(esperado));
    // The items are opened for the copies and must be closed again once the printing is over.
    QVERIFY(!tela.dados().TPedidoItem().isActive());
}

namespace {

// The summary shown and active in the main form.
QMdiSubWindow *resumoNaJanela(JanelaPrincipalTeste &principal, ScreenTestContext &db)
{
    // The subwindow owns the screen, so a caller that deletes the subwindow deletes both. That has
    // to happen while the database context the screen works on still exists.
    QMdiSubWindow *janela = principal.area->addSubWindow(new TFResumoPedidos(db.context, 1));
    janela->show();
    // The bars are looked for on the ribbon through the active window, so the tests that click
    // there need this one to be active.
    principal.area->setActiveSubWindow(janela);
    return janela;
}

} // namespace

// "Imprimir Relação" and "Imprimir Cópia dos pedidos" on the ribbon lay the
// rows the grid shows out off the window's thread, in the grid's order,
// reading nothing again (a timer fires while the layout is held), under the
// hourglass, the grid without its rows meanwhile and on its row afterwards;
// the pages are those laid out on the window's thread.
void tst_Historico::resumoImprimeSemCongelar_data()
{
    QTest::addColumn<bool>("copias");
    QTest::newRow("relação") << false;
    QTest::newRow("cópias") << true;
}

void tst_Historico::resumoImprimeSemCongelar()
{
    QFETCH(bool, copias);
    // The pages compared are printed at two moments: they print one time.
    const Clock::Fixed relogio(QDateTime(QDate(2026, 12, 17), QTime(20, 32, 20)));
    ScreenTestContext db;
    cenarioResumo(db);
    JanelaPrincipalTeste principal;
    QVERIFY(QTest::qWaitForWindowExposed(&principal.janela));
    QMdiSubWindow *janela = resumoNaJanela(principal, db);
    // Deletes the screen before the main form and the database, which were declared earlier, and
    // does so as well when a failed check leaves the test early.
    const auto fechar = qScopeGuard([janela] { delete janela; });
    auto *tela = qobject_cast<TFResumoPedidos *>(janela->widget());
    TResumoPedidosDados &dados = tela->dados();
    tela->Ordenar(u"NR_PEDIDO"_s);
    // Leaves the first row on purpose, so the test can tell a row restored after printing from one
    // simply reset to the start.
    dados.TResumoPedidos().setRecNo(2);
    const QString empresa = AtendimentoPedidoRelatorio::NomeEmpresa(db.context.transaction(), 1);
    // Prepares the expected pages here, on the window's thread, from the same rows. The data
    // opened for it is closed again below, so that the print action starts from the usual state.
    dados.AbrirImpressao(copias);
    const QString esperado = pdfTexto(report::prepareReport(
        copias ? PedidoRelatorio::Pedidos(&dados.TResumoPedidos(), &dados.TPedidoItem(), &dados.TEnderecoCliente(),
                                          &dados.TEnderecoEntrega(), empresa, true)
               : PedidoRelatorio::Resumo(&dados.TResumoPedidos(), &dados.TResumo(), empresa)));
    dados.FecharImpressao();
    // pdfTexto gives an empty string when it fails, and two failures would compare as equal. This
    // makes sure there is real text to compare with.
    QVERIFY(esperado.contains(copias ? u"Número Pedido: 502"_s : u"TOTAL:"_s));
    QStringList impressos;
    tela->setVisualizar([&](const report::ReportDocument &documento) { impressos.append(pdfTexto(documento)); });

    // Atomic because the window's thread sets it while the layout's thread waits on it. The plain
    // flags are read after the click has returned, when the layout is done.
    std::atomic<bool> atendido = false;
    bool esperou = false;
    bool solta = false;
    bool ampulheta = false;
    int lidas = 0;
    QueryDataSet &pedidos = dados.TResumoPedidos();
    // Added after the expected pages were made, so it counts the openings caused by the print
    // action alone.
    pedidos.addCallback(DataSetCallback::BeforeOpen, [&](DataSet &) { ++lidas; });
    // Holds the layout on its thread until the window's timer ran.
    pedidos.addCallback(DataSetCallback::BeforeScroll, [&](DataSet &) {
        // Scrolling on the window's thread must not wait, as that would block the very timer
        // waited for. Once a wait has succeeded, later rows pass without another.
        if (QThread::currentThread() == tela->thread() || esperou)
            return;
        solta = !tela->grdResumo->dataSource()->dataSet();
        // The limit of 10 seconds turns a blocked window into a failed check instead of a test
        // that hangs. When it runs out, esperou stays false.
        QDeadlineTimer limite(10000);
        while (!atendido && !limite.hasExpired())
            QThread::msleep(5);
        esperou = atendido;
    });
    // The timer is due at once but can fire only when the window's events are processed. Nothing
    // before the click does that here, so it fires during the printing and sees the cursor of that
    // moment.
    QTimer::singleShot(0, tela, [&] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        ampulheta = cursor && cursor->shape() == Qt::WaitCursor;
        atendido = true;
    });
    // The ribbon shows the action on the bar that the screen's own bar was merged into, so the
    // button is looked up there.
    auto *imprimir = qobject_cast<QToolButton *>(
        tela->barImpressao->mergedWith()->widgetForAction(copias ? tela->actImprimirCopia : tela->actImprimirRelacao));
    QVERIFY(imprimir && imprimir->isEnabled());
    // The click returns when the whole printing is over, which is why the checks follow without
    // waiting.
    QTest::mouseClick(imprimir, Qt::LeftButton);
    QVERIFY(esperou);
    QVERIFY(solta);
    QVERIFY(ampulheta);
    QVERIFY(!QGuiApplication::overrideCursor());
    // A list with one entry: the document reached the preview once, with the same text as the
    // pages laid out on the window's thread.
    QCOMPARE(impressos, QStringList{ esperado });
    QCOMPARE(lidas, 0);
    QCOMPARE(tela->grdResumo->dataSource()->dataSet(), &pedidos);
    QCOMPARE(tela->grdResumo->model()->rowCount(), 3);
    QCOMPARE(pedidos.recNo(), 2);
    QVERIFY(!dados.TPedidoItem().isActive());
    QVERIFY(tela->actImprimirRelacao->isEnabled());
}

// A click on a column's header reads the list again in that order on a
// thread of its own, under the hourglass, the grid without its rows
// meanwhile (the window's timer fires while the statement opens), and the
// grid shows them in the new order afterwards.
void tst_Historico::resumoOrdenaSemCongelar()
{
    ScreenTestContext db;
    cenarioResumo(db);
    JanelaPrincipalTeste principal;
    QVERIFY(QTest::qWaitForWindowExposed(&principal.janela));
    QMdiSubWindow *janela = resumoNaJanela(principal, db);
    const auto fechar = qScopeGuard([janela] { delete janela; });
    auto *tela = qobject_cast<TFResumoPedidos *>(janela->widget());
    QueryDataSet &pedidos = tela->dados().TResumoPedidos();
    std::atomic<bool> atendido = false;
    bool esperou = false;
    bool solta = false;
    bool ampulheta = false;
    // The wait hangs on the opening of the list, since sorting runs the statement again. An
    // opening on the window's thread passes at once and leaves the flags false, so the test then
    // fails.
    pedidos.addCallback(DataSetCallback::BeforeOpen, [&](DataSet &) {
        if (QThread::currentThread() == tela->thread())
            return;
        solta = !tela->grdResumo->dataSource()->dataSet();
        QDeadlineTimer limite(10000);
        while (!atendido && !limite.hasExpired())
            QThread::msleep(5);
        esperou = atendido;
    });
    QTimer::singleShot(0, tela, [&] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        ampulheta = cursor && cursor->shape() == Qt::WaitCursor;
        atendido = true;
    });
    QHeaderView *cabecalho = tela->grdResumo->horizontalHeader();
    // The position among the grid's columns serves as the section number in the header and as the
    // column of the model.
    const int secao
        = int(tela->grdResumo->Columns().indexOf(tela->grdResumo->columnByFieldName(u"VL_TOTAL_LIQUIDO"_s)));
    // The column may lie outside the visible part of the grid, where a click would miss it, so it
    // is scrolled into view first.
    tela->grdResumo->scrollTo(tela->grdResumo->model()->index(0, secao));
    // Clicks in the middle of the section, away from the edges where a header takes the mouse for
    // resizing. A section that starts at 300 and is 100 wide is clicked at 350. The viewport gets
    // the event because it is the part of the header that receives the mouse.
    QTest::mouseClick(
        cabecalho->viewport(), Qt::LeftButton, {},
        QPoint(cabecalho->sectionViewportPosition(secao) + cabecalho->sectionSize(secao) / 2, cabecalho->height() / 2));
    QVERIFY(esperou);
    QVERIFY(solta);
    QVERIFY(ampulheta);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(tela->grdResumo->dataSource()->dataSet(), &pedidos);
    QCOMPARE(tela->grdResumo->model()->rowCount(), 3);
    QCOMPARE(numeros(pedidos), QStringList({ u"503"_s, u"502"_s, u"501"_s }));
}

// In the main form, the summary's three bars show on the ribbon and their
// buttons run the summary's actions.
void tst_Historico::resumoMostraSuasBarrasNaFaixa()
{
    ScreenTestContext db;
    cenarioResumo(db);
    JanelaPrincipalTeste principal;
    QVERIFY(QTest::qWaitForWindowExposed(&principal.janela));
    QMdiSubWindow *janela = resumoNaJanela(principal, db);
    auto *tela = qobject_cast<TFResumoPedidos *>(janela->widget());
    for (ui::Bar *barra : { tela->barSelecaoDados, tela->barPedidos, tela->barImpressao }) {
        QVERIFY2(tela->IsToolBarVisible(barra), qPrintable(barra->objectName()));
        QVERIFY(barra->mergedWith());
        // isVisibleTo() asks whether the bar's group is shown within the ribbon, whatever the
        // state of the windows around it.
        QVERIFY(barra->mergedWith()->parentWidget()->isVisibleTo(principal.ribbon));
    }
    tela->cbRegiao->setCurrentIndex(1);
    // The button is taken from the first action on the bar, so the selecting action has to stay
    // first there, as the first print action has to on its own bar below.
    auto *selecionar = qobject_cast<QToolButton *>(
        tela->barSelecaoDados->mergedWith()->widgetForAction(tela->barSelecaoDados->actions().constFirst()));
    QVERIFY(selecionar);
    selecionar->click();
    QStringList lista = numeros(tela->dados().TResumoPedidos());
    // The order of the rows does not matter here. Finding 501 and 503 proves that the button ran
    // the selection with region 7.
    lista.sort();
    QCOMPARE(lista, (QStringList{ u"501"_s, u"503"_s }));
    auto *imprimir = qobject_cast<QToolButton *>(
        tela->barImpressao->mergedWith()->widgetForAction(tela->barImpressao->actions().constFirst()));
    QVERIFY(imprimir && imprimir->isEnabled());
    // Deletes the screen while the main form and the database are still there.
    delete janela;
}

namespace {

// The first line of each page, its columns apart.
QList<QStringList> primeirasLinhas(const report::ReportDocument &documento)
{
    QList<QStringList> linhas;
    // pdftotext ends a page with a form feed. The empty piece after the last one is skipped, so it
    // does not count as a page.
    for (const QString &pagina : pdfTexto(documento).split(u'\f', Qt::SkipEmptyParts)) {
        for (const QString &linha : pagina.split(u'\n')) {
            if (!linha.trimmed().isEmpty()) {
                // Two or more spaces part the columns, while single ones stay inside a text. A
                // name at the left and a date at the right become two entries, and a line with the
                // name alone becomes one.
                linhas.append(linha.trimmed().split(QRegularExpression(u"\\s{2,}"_s)));
                break;
            }
        }
    }
    return linhas;
}

} // namespace

// Every page of the summary's two printouts and of the order view that its
// "Visualizar" opens starts with the company's name, read where the order
// editor's printout reads it; the screens built as the menu builds them.
void tst_Historico::impressosComONomeDaEmpresa()
{
    ScreenTestContext db;
    cenarioResumo(db);
    const QString empresa = u"MÓVEIS DEMONSTRAÇÃO S.A."_s;
    db.run(u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (1, '%1')"_s.arg(empresa));
    // A second company, so that a printout that took just any row of the table could show the
    // wrong name.
    db.run(u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (2, 'OUTRA EMPRESA')"_s);
    // Receives the screen that the summary opens for "Visualizar". It becomes null if that screen
    // is deleted, and the cast below then fails the check instead of reaching a dead object.
    QPointer<QWidget> vista;
    auto &resumo = db.openScreen<TFResumoPedidos>(qint64(1), [&vista](QWidget *tela) { vista = tela; });
    QList<report::ReportDocument> documentos;
    const auto capturar = [&documentos](const report::ReportDocument &documento) { documentos.append(documento); };
    resumo.setVisualizar(capturar);
    resumo.Selecionar();
    resumo.Ordenar(u"NR_PEDIDO"_s);
    // The documents are gathered in the order of the triggers: the list, the copies and last the
    // order view's own printout, whose screen needs its own callback.
    resumo.actImprimirRelacao->trigger();
    resumo.actImprimirCopia->trigger();
    resumo.actVisualizar->trigger();
    auto *pedido = qobject_cast<TFVisualizarPedido *>(vista.data());
    QVERIFY(pedido);
    pedido->setVisualizar(capturar);
    pedido->actPrint->trigger();
    pedido->close();
    QCOMPARE(documentos.size(), 3);

    const QList<QStringList> relacao = primeirasLinhas(documentos[0]);
    QCOMPARE(relacao.size(), 1);
    QCOMPARE(relacao[0].first(), empresa);
    // The list's heading has the date in its last column; the six characters compared are "DATA: "
    // without the day itself.
    QCOMPARE(relacao[0].last().left(6), u"DATA: "_s);
    // One page per order, each headed so.
    QCOMPARE(primeirasLinhas(documentos[1]), QList<QStringList>(documentos[1].pageCount(), { empresa }));
    // The three orders of the period, the cancelled one included. Checking the number matters
    // because the line above takes its length from the document itself.
    QCOMPARE(documentos[1].pageCount(), 3);
    QCOMPARE(primeirasLinhas(documentos[2]), QList<QStringList>({ { empresa } }));
}

namespace {

// Where a text's letters stand on its line, in millimetres, measured as the
// report measures them.
std::pair<qreal, qreal> extensao(const report::TextItem &item)
{
    // Built once and kept. Fonts are measured against its resolution, which images hold in dots
    // per metre: dots per inch divided by millimetres per inch, times 1000.
    static const QImage dispositivo = [] {
        QImage imagem(1, 1, QImage::Format_Mono);
        imagem.setDotsPerMeterX(qRound(report::kMeasureDpi / report::kMillimetresPerInch * 1000));
        imagem.setDotsPerMeterY(imagem.dotsPerMeterX());
        return imagem;
    }();
    // The width comes in dots, and dividing by the dots per millimetre brings it to the unit of
    // the text's box.
    const qreal largura = QFontMetricsF(item.font, &dispositivo).horizontalAdvance(item.text)
        / (report::kMeasureDpi / report::kMillimetresPerInch);
    // The letters may fill less than the box, so the alignment says where they are. A text 20 mm
    // wide in a box from 10 to 50 stands at 30 to 50 on the right, 20 to 40 in the centre and 10
    // to 30 on the left.
    if (item.alignment & Qt::AlignRight)
        return { item.rect.right() - largura, item.rect.right() };
    if (item.alignment & Qt::AlignHCenter)
        return { item.rect.center().x() - largura / 2, item.rect.center().x() + largura / 2 };
    return { item.rect.left(), item.rect.left() + largura };
}

} // namespace

// The list's columns with the longest values the summary holds (a
// notebook's own order number, a name of 20 letters): each line whole, one
// text a column; every text whole within its box, at least a millimetre
// from its neighbours on the line, the customer's long name cut with "…" in
// its column.
void tst_Historico::resumoColunasNaoSeTocam()
{
    ScreenTestContext db;
    cenarioResumo(db);
    const QString nome = u"CASA & CONFORTO COMÉRCIO DE MÓVEIS E DECORAÇÕES DO LITORAL NORTE LTDA"_s;
    db.run(u"UPDATE CLIENTE SET RAZAO_SOCIAL = '%1' WHERE ID_PESSOA = 10"_s.arg(nome));
    db.run(u"UPDATE CLIENTE SET RAZAO_SOCIAL = 'MÓVEIS ALVORADA LTDA' WHERE ID_PESSOA = 11"_s);
    db.run(u"UPDATE PEDIDO SET VL_TOTAL_LIQUIDO = 999999.99, VL_TOTAL_BRUTO = 999999.99, ORDEM_PRODUCAO = 123456, "
           u"CARGA = 654321, SITUACAO = CASE ID_PEDIDO WHEN 1 THEN 'A PROGRAMAR' WHEN 2 THEN 'PROGRAMADO' "
           u"ELSE 'CANCELADO' END"_s);
    // Being negative, this number also comes first in the order by number, before 502 and 503, and
    // the expected texts follow that.
    db.run(u"UPDATE PEDIDO SET NR_PEDIDO = -261217191902243 WHERE ID_PEDIDO = 1"_s);
    auto &resumo = db.openScreen<TFResumoPedidos>(qint64(1));
    // Stays empty if the print action brings no document, which the check below tells apart from
    // an empty page.
    std::optional<report::ReportDocument> documento;
    resumo.setVisualizar([&documento](const report::ReportDocument &impresso) { documento = impresso; });
    resumo.Selecionar();
    resumo.Ordenar(u"NR_PEDIDO"_s);
    resumo.actImprimirRelacao->trigger();
    QVERIFY(documento);
    const QStringList impressos = documento->pageTexts(0);
    // The headings come before the first row, so the position must be above 0; a number that was
    // cut or missing gives -1.
    const qsizetype primeiro = impressos.indexOf(u"-261217191902243"_s);
    QVERIFY2(primeiro > 0, qPrintable(impressos.join(u" | "_s)));
    // Three rows of eight columns are 24 texts. A value broken into two lines would add a text and
    // shift everything after it, and "TOTAL:" must follow right behind the 24.
    QCOMPARE(impressos.mid(primeiro, 3 * 8).join(u" | "_s),
             u"-261217191902243 | 10 CASA & CONFORTO COMÉRCI… | 31/03/2024 | A PROGRAMAR | 123456 | "
             u"654321 | 999.999,99 | 999.999,99 | "
             u"502 | 11 MÓVEIS ALVORADA LTDA | 15/03/2024 | PROGRAMADO | 123456 | 654321 | 999.999,99 | 999.999,99 | "
             u"503 | 10 CASA & CONFORTO COMÉRCI… | 02/03/2024 | CANCELADO | 123456 | 654321 | "
             u"999.999,99 | 999.999,99"_s);
    QCOMPARE(impressos.value(primeiro + 3 * 8), u"TOTAL:"_s);
    const QList<report::TextItem> textos = textItems(*documento, 0);
    int cortados = 0;
    for (const report::TextItem &item : textos) {
        const auto [inicio, fim] = extensao(item);
        // The letters must lie inside their box, with 0.01 mm allowed for rounding.
        QVERIFY2(inicio >= item.rect.left() - 0.01 && fim <= item.rect.right() + 0.01, qPrintable(item.text));
        for (const report::TextItem &outro : textos) {
            // Skips the text itself and those whose boxes share no height with it, which leaves
            // the neighbours on the same line.
            if (&outro == &item || outro.rect.top() >= item.rect.bottom() || outro.rect.bottom() <= item.rect.top())
                continue;
            const auto [inicioOutro, fimOutro] = extensao(outro);
            // One of the two has to end at least 1 mm before the other begins, on whichever side
            // it stands.
            QVERIFY2(fimOutro + 1 <= inicio || fim + 1 <= inicioOutro, qPrintable(item.text + u" / "_s + outro.text));
        }
        if (item.text.startsWith(u"10 CASA & CONFORTO"_s)) {
            QVERIFY2(item.text.endsWith(u'…'), qPrintable(item.text));
            ++cortados;
        }
    }
    // Customer 10 has two of the three orders listed, 501 and 503, so the shortened name is found
    // twice.
    QCOMPARE(cortados, 2);
    // Compares whole texts, so a status, heading or amount cut short would not be found.
    for (const QString &visto : { u"A PROGRAMAR"_s, u"PROGRAMADO"_s, u"PRODUÇÃO"_s, u"999.999,99"_s })
        QVERIFY2(std::any_of(textos.begin(), textos.end(), [&](const report::TextItem &t) { return t.text == visto; }),
                 qPrintable(visto));
}

// An order without item rows still prints its own amounts under it, one
// never filled in as 0,00.
void tst_Historico::copiaSemItensComOsTotaisDoPedido()
{
    ScreenTestContext db;
    cenarioResumo(db);
    // Order 502 has no items in the scenario. Its IPI is null and has to print as 0,00, while the
    // 12.50 shows that the order's own amounts are the ones printed.
    db.run(u"UPDATE PEDIDO SET VL_IPI = NULL, VL_ICMS_SUBST = 12.50 WHERE ID_PEDIDO = 2"_s);
    auto &resumo = db.openScreen<TFResumoPedidos>(qint64(1));
    std::optional<report::ReportDocument> documento;
    resumo.setVisualizar([&documento](const report::ReportDocument &impresso) { documento = impresso; });
    resumo.Selecionar();
    resumo.Ordenar(u"NR_PEDIDO"_s);
    resumo.actImprimirCopia->trigger();
    QVERIFY(documento);
    const QStringList paginas = pdfTexto(*documento).split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(paginas.size(), 3);
    QStringList totais;
    // Sorted by number, order 502 is on the second page. Its two lines of totals are picked by how
    // they begin, with the spaces folded so that the layout does not matter.
    for (const QString &linha : paginas[1].split(u'\n')) {
        const QString simples = linha.simplified();
        if (simples.startsWith(u"VALOR ICMS SUBST"_s) || simples.startsWith(u"TOT.PRODUTOS"_s))
            totais.append(simples);
    }
    QCOMPARE(totais,
             (QStringList{ u"VALOR ICMS SUBST 12,50 VALOR IPI 0,00 DESC.ICMS 0,00"_s,
                           u"TOT.PRODUTOS 100,00 VLR.PEDIDO 100,00"_s }));
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The class has
// Q_OBJECT and is defined in a source file, so its moc output is included below.
QTEST_MAIN(tst_Historico)
#include "tst_historico.moc"
