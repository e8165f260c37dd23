/*
 * Runs the restore of table rows from copy files, and the table maintenance screen with its
 * viewer, against a database built anew for each test. A restore goes in steps: MontarLista lists
 * the tables that have copy files, marcar ticks some, and Restaurar asks for consent, hands a
 * table's copy rows to a callback that ticks the wanted ones, and writes those. Questions and
 * messages go to callbacks instead of dialogs: they are recorded in m_perguntas and m_mensagens,
 * and replies are taken from m_respostas. Replies must therefore be queued before Restaurar runs,
 * in the order the questions come. Results are checked through committed data, so what a restore
 * left uncommitted would not count.
 */
#include "client/maintenance/ManutTabelas.h"
#include "client/maintenance/ManutencaoTabelasVis.h"
#include "client/maintenance/RestaurarCopia.h"
#include "client/maintenance/RestaurarCopiaRegras.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/MemTable.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "server/CopiasDemo.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A copy file is a layout block with a type and size per column, then a line of column names, then
// the rows. Here names and values are quoted and each line ends in a comma; init appends rows in
// this same column order.
const QByteArray ClientesDefs = "@@TABLEDEF START@@\r\nCODEMP=Float,0\r\nCODCLI=Float,0\r\nRAZSOC=String,40\r\n"
                                "CGC=String,14\r\nCODCID=String,7\r\nDATACAD=DateTime,0\r\nOUTRA=String,5\r\n"
                                "@@TABLEDEF END@@\r\n\"CODEMP\",\"CODCLI\",\"RAZSOC\",\"CGC\",\"CODCID\",\"DATACAD\","
                                "\"OUTRA\",\r\n";

// The same format without quotes or trailing commas, so both spellings of a line are read by the
// tests. In the row 1,1,2,P,20,10 the order is 2, its total 20 and its customer 10.
const QByteArray PedidosDefs = "@@TABLEDEF START@@\r\nCODEMP=Float,0\r\nCODFIL=Float,0\r\nPEDIDO=Float,0\r\n"
                               "TIPO=String,1\r\nTOTAL_PRODS=Float,0\r\nCODCLI=Float,0\r\n@@TABLEDEF END@@\r\n"
                               "CODEMP,CODFIL,PEDIDO,TIPO,TOTAL_PRODS,CODCLI\r\n";

// Carries its one row already. The layout has no ID_ASSISTENCIA, so the restore has to supply that
// key itself.
const QByteArray AssistenciasDefs
    = "@@TABLEDEF START@@\r\nCODEMP=Float,0\r\nCODFIL=Float,0\r\nCODREG=Float,0\r\nCODCLI=Float,0\r\n"
      "DATASOL=DateTime,0\r\nDESCRICAO1=String,60\r\n@@TABLEDEF END@@\r\n"
      "\"CODEMP\",\"CODFIL\",\"CODREG\",\"CODCLI\",\"DATASOL\",\"DESCRICAO1\",\r\n"
      "\"1\",\"1\",\"5\",\"50\",\"2024-03-05 10:00:00\",\"Porta solta\",\r\n";

// Has COR but no COR2 column; the restored row is expected to hold 0 there.
const QByteArray CoresDefs = "@@TABLEDEF START@@\r\nCODEMP=Float,0\r\nCODFIL=Float,0\r\nPEDIDO=Float,0\r\n"
                             "TIPO=String,1\r\nCODPRO=String,9\r\nCOR=Float,0\r\nQUANT=Float,0\r\n@@TABLEDEF END@@\r\n"
                             "\"CODEMP\",\"CODFIL\",\"PEDIDO\",\"TIPO\",\"CODPRO\",\"COR\",\"QUANT\",\r\n"
                             "\"1\",\"1\",\"7\",\"P\",\"P1\",\"3\",\"2\",\r\n";

// Writes the bytes untouched, replacing a file of the same name. The file is closed, and so
// flushed, when the function returns, before a restore reads it. A failed QVERIFY leaves only this
// helper; the calling test is marked failed but goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// The restore of older tables from copy files, on the real schema.
class tst_RestaurarCopia : public QObject
{
    Q_OBJECT

private slots:
    // The demo server's copy files, made once from its demo company.
    void initTestCase()
    {
        QVERIFY(m_copias.isValid());
        // Server and transaction live only for this function; the later tests need just the files
        // left in the copies folder. The transaction is declared after the server, so it ends
        // first.
        TStandInServer servidor(m_copias.filePath(u"empresa.fdb"_s));
        SemearEmpresaDemo(servidor, u"DEMO"_s, u"DEMO"_s);
        FbTransaction leitura(servidor.database());
        // The fixed date keeps the demo data the same on whatever day the tests run. Eight entries
        // stand for the eight tables that demoServerCopiesAreListedAndRestored expects to see
        // listed.
        QCOMPARE(CopiasDemo::Gravar(leitura, QDir(m_copias.filePath(u"copias"_s)), QDate(2026, 3, 10)).size(), 8);
    }

    // Runs before each test function and each data row, so a test may delete rows or add triggers
    // without touching the next one.
    void init()
    {
        // The copy files are put in the context's own folder, so m_pasta has to be set again for
        // each new context.
        m_db = std::make_unique<ScreenTestContext>();
        m_pasta = QDir(m_db->folder.path());
        // The database lists the eight tables; the contacts are moved out.
        m_db->run(u"UPDATE PLUVAN_TABELAS SET PADRAO = 5 WHERE NOMETABELA = 'TBCLIENTESCONT'"_s);
        // City, product and customer are what the checks lean on: the overwrite question quotes
        // the city and state, and a restore is refused when the company has no customers or no
        // products.
        m_db->run(u"INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO) VALUES ('3504', 'Avaré', 'SP')"_s);
        m_db->run(u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO) VALUES (1, 'P1', 'Mesa')"_s);
        // Customer 50 shares its CGC with copy row 20 but not its code, so the two can only be
        // matched by tax number.
        m_db->run(u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CGC, CODCID) "
                  u"VALUES (1, 50, 'Antiga Razão', '11222333000181', '3504')"_s);
        // Two copy files of the customers, names in any case; one of the
        // contacts, whose table is not listed (PADRAO 5).
        writeFile(m_pasta.filePath(u"TBClientesCopia20240101.BAK"_s),
                  ClientesDefs + "\"1\",\"30\",\"Cliente Trinta\",\"\",\"3504\",\"2020-01-02 00:00:00\",\"x\",\r\n");
        // The \xE3 is a single-byte "ã", which must come out as "Nova Razão"; the escape ends
        // there because "o" is no hex digit. Row 20 stands before row 10, and 30 is in the other
        // file, so sorted output can't come from reading order alone. Row 10 leaves its last
        // fields empty and unquoted.
        writeFile(m_pasta.filePath(u"tbclientescopia_b.bak"_s),
                  ClientesDefs
                      + "\"1\",\"20\",\"Nova Raz\xE3o\",\"11222333000181\",\"3504\",\"2021-05-06 10:00:00\",\"y\",\r\n"
                        "\"1\",\"10\",\"Cliente Dez\",\"\",,,,\r\n");
        // Its name also begins with TBClientes, so a search for the customers' files by that
        // prefix alone would take it in; listsTheTablesThatHaveCopyFiles expects two files, not
        // three.
        writeFile(m_pasta.filePath(u"TBClientesContCopia1.BAK"_s), "CODEMP\r\n1\r\n");
        writeFile(m_pasta.filePath(u"VDPedidosCopia1.BAK"_s),
                  PedidosDefs
                      + "1,1,1,P,10.5,10\r\n1,1,2,P,20,10\r\n"
                        "1,1,3,P,30,10\r\n1,1,4,P,40,10\r\n");
        // Qt Test uses one object for all the test functions, so what one test recorded, or left
        // unanswered, would otherwise spill into the next one's counts.
        m_perguntas.clear();
        m_mensagens.clear();
        m_respostas.clear();
    }

    // Runs after the test function has returned, when its local restores and dialogs, which use
    // this attachment, are already gone.
    void cleanup() { m_db.reset(); }

    // What the demo server writes lists the eight tables and restores a
    // customer (its alert's line breaks kept), an order with its lines and
    // colours and an after-sales request.
    // "Manutenção das Tabelas" lists the database's own tables by name, none
    // of the engine's, and edits a table by its primary key.
    void tableMaintenanceListsTheDatabasesTables()
    {
        TFManutTabelas manutencao(m_db->attachment);
        const QAbstractItemModel &modelo = *manutencao.grdTabelas->model();
        QStringList tabelas;
        for (int linha = 0; linha < modelo.rowCount(); ++linha)
            tabelas << modelo.index(linha, 0).data().toString();
        QVERIFY(tabelas.contains(u"CLIENTE"_s));
        QVERIFY(tabelas.contains(u"PEDIDO_ITEM"_s));
        // Firebird's system tables carry a $ in their names, as in RDB$RELATIONS. Joining the
        // names lets one search cover them all.
        QVERIFY(!tabelas.join(u' ').contains(u'$'));
        QStringList ordenadas = tabelas;
        ordenadas.sort();
        QCOMPARE(tabelas, ordenadas);
        QCOMPARE(ManutTabelasRegras::ChavePrimaria(m_db->context.transaction(), u"PEDIDO_ITEM"_s),
                 QStringList{ u"ID_PEDIDO_ITEM"_s });
    }

    // The viewer is support's look into the table itself: a row of a sent
    // table changed, given a marker by hand or inserted there is stored as
    // typed, marker and change mask included; nothing waits to be sent.
    void tableViewerWritesWhatIsTyped()
    {
        // Two starting points for the viewer: row 7 with a mask of N only and marker 0, row 8 with
        // a mask starting in S and marker -1. The final check shows that editing changes neither
        // mask.
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                  u"VALUES (7, 'RECEBIDO', 'NNNNNNNNNNN', 0)"_s);
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, CAMPOS_ALTERADOS, ID_SINCRONISMO) "
                  u"VALUES (8, 'PENDENTE', 'SNNNNNNNNNN', -1)"_s);
        TFManutTabelas manutencao(m_db->attachment);
        const QAbstractItemModel &tabelas = *manutencao.grdTabelas->model();
        const QModelIndexList cliente
            = tabelas.match(tabelas.index(0, 0), Qt::DisplayRole, u"CLIENTE"_s, 1, Qt::MatchExactly);
        QCOMPARE(cliente.size(), 1);
        // The current row decides which table btnVisualizar opens.
        manutencao.grdTabelas->setCurrentIndex(cliente.first());
        QStringList erros;
        // The click on btnVisualizar stays inside the modal viewer until it closes, so the steps
        // in the viewer are queued beforehand and run from its event loop. A QVERIFY in here would
        // only leave the lambda, with the viewer still open; problems are gathered in erros and
        // compared after the click returns.
        QTimer::singleShot(0, &manutencao, [&erros] {
            auto *visualizador = qobject_cast<TFManutencaoTabelasVis *>(QApplication::activeModalWidget());
            if (!visualizador) {
                erros << u"no viewer"_s;
                return;
            }
            DataSet &dados = *visualizador->dsDados->dataSet();
            const auto clicar = [visualizador](const char *botao) {
                visualizador->findChild<QToolButton *>(QString::fromLatin1(botao))->click();
            };
            // Walks from the first record to the one with this ID_PESSOA, then edits and stores
            // through the buttons, as a user would, so that the viewer's own handling is tested
            // and not just the dataset.
            const auto alterar = [&](int id, const char *coluna, const QVariant &valor) {
                for (dados.first(); !dados.eof() && dados.fieldByName(u"ID_PESSOA").asInteger() != id;)
                    dados.next();
                clicar("btnAlterar");
                dados.fieldByName(QString::fromLatin1(coluna)).setValue(valor);
                clicar("btnGravar");
            };
            alterar(7, "FANTASIA", u"DIGITADO"_s);
            alterar(8, "ID_SINCRONISMO", 0);
            // Only two columns are filled in. Mask and marker stay null, which the last part of
            // the expected text, 9|INCLUIDO|||null, shows.
            clicar("btnIncluir");
            dados.fieldByName(u"ID_PESSOA").setValue(9);
            dados.fieldByName(u"RAZAO_SOCIAL").setValue(u"INCLUIDO"_s);
            clicar("btnGravar");
            // A successful store returns the dataset to Browse; a refused one would leave it
            // inserting.
            if (dados.state() != DataSetState::Browse)
                erros << u"not stored"_s;
            // Closing the viewer ends its event loop and lets the click on btnVisualizar return.
            visualizador->btnOK->click();
        });
        // Must exist before the click, since the errors it collects would be shown while the
        // viewer is open.
        ShownErrors mostrados;
        manutencao.btnVisualizar->click();
        QCOMPARE(erros, QStringList());
        QCOMPARE(mostrados.messages, QStringList());
        // Folds the table into one text, ordered by the inner SELECT. The COALESCE calls matter:
        // in SQL, joining a null makes the whole text null, and LIST would skip that row. Row 7
        // gains DIGITADO and keeps its marker 0, while row 8 goes from -1 to 0.
        QCOMPARE(m_db->committedValue(u"SELECT LIST(ID_PESSOA || '|' || RAZAO_SOCIAL || '|' || "
                                      u"COALESCE(FANTASIA, '') || '|' || COALESCE(CAMPOS_ALTERADOS, '') || '|' || "
                                      u"COALESCE(ID_SINCRONISMO, 'null'), ' ') FROM "
                                      u"(SELECT * FROM CLIENTE ORDER BY ID_PESSOA)"_s)
                     .toString(),
                 u"7|RECEBIDO|DIGITADO|NNNNNNNNNNN|0 8|PENDENTE||SNNNNNNNNNN|0 9|INCLUIDO|||null"_s);
    }

    void demoServerCopiesAreListedAndRestored()
    {
        // Undoes what init did to the contacts, so that all eight tables are listed.
        m_db->run(u"UPDATE PLUVAN_TABELAS SET PADRAO = 1 WHERE NOMETABELA = 'TBCLIENTESCONT'"_s);
        // One reply, for the opening question. An overwrite question would find the queue empty
        // and be answered "Não", and the count of questions below would show it.
        m_respostas = { true };
        TRestauracaoCopia restauracao(m_db->attachment, QDir(m_copias.filePath(u"copias"_s)),
                                      servicos([](MemTable &copia) {
                                          // One list of codes serves every table, because
                                          // selecionar compares a single column per table: 101
                                          // picks the customer, 1001 the rows that carry a PEDIDO.
                                          selecionar(copia, { 101, 1001 });
                                      }));
        MemTable lista;
        // The list is read in the restore's own transaction, as the other tests do too.
        RestaurarCopiaRegras::MontarLista(lista, restauracao.transacao(), restauracao.pasta());
        QStringList nomes;
        for (lista.first(); !lista.eof(); lista.next())
            nomes << lista.fieldByName(u"NOMETABELA").asString();
        QCOMPARE(nomes,
                 (QStringList{ u"TBCLIENTES"_s, u"TBCLIENTESCONT"_s, u"VDPEDIDOS"_s, u"VDPEDIDOSPRO"_s,
                               u"VDPEDIDOSCOR"_s, u"TBCOMPOSICAO"_s, u"TBCOMPOSPEDI"_s, u"TBASSISTENCIAS"_s }));
        // Three of the eight listed tables stay unticked: contacts, TBCOMPOSICAO and TBCOMPOSPEDI.
        for (const QString &tabela :
             { u"TBCLIENTES"_s, u"VDPEDIDOS"_s, u"VDPEDIDOSPRO"_s, u"VDPEDIDOSCOR"_s, u"TBASSISTENCIAS"_s })
            marcar(lista, tabela);
        QVERIFY(restauracao.Restaurar(lista, 1));
        QCOMPARE(m_mensagens, QStringList());
        QCOMPARE(m_perguntas.size(), 1); // nothing restored was there before

        QCOMPARE(m_db->committedValue(u"SELECT RAZSOC FROM TBCLIENTES WHERE CODCLI = 101"_s).toString(),
                 u"MÓVEIS ALVORADA LTDA"_s);
        const QString alerta
            = m_db->committedValue(u"SELECT ALERTA_PLUVAN FROM TBCLIENTES WHERE CODCLI = 101"_s).toString();
        QVERIFY2(alerta.startsWith(u"{\\rtf1"_s) && alerta.contains(u"\\b pagamentos em atraso\\b0"_s)
                     && alerta.contains(u"\r\n"_s),
                 qPrintable(alerta));
        // The copy's other orders were not picked, so order 1001 must be alone.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM VDPEDIDOS"_s).toInt(), 1);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = 1001"_s).toInt(), 2);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM VDPEDIDOSCOR WHERE PEDIDO = 1001 AND COR2 = 0"_s).toInt(),
                 4);
        // The lines add up to the order, which is as its copy says.
        QCOMPARE(m_db->committedValue(u"SELECT CAST(P.TOTAL_PRODS - (SELECT SUM(L.TOT_PRODUTO) FROM VDPEDIDOSPRO L "
                                      u"WHERE L.PEDIDO = P.PEDIDO) AS INTEGER) FROM VDPEDIDOS P"_s)
                     .toInt(),
                 0);
        QCOMPARE(m_db->committedValue(u"SELECT CAST(DTPEDIDO AS DATE) FROM VDPEDIDOS"_s).toDate(), QDate(2026, 2, 18));
        QCOMPARE(m_db->committedValue(u"SELECT ENVIADO FROM VDPEDIDOS"_s).toString(), u"S"_s);
        // The copy's ID is not kept: a restored request takes a new, negative one, so the row is
        // looked up by customer, order and text.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM TBASSISTENCIAS WHERE CODCLI = 101 AND PEDIDO = 1001 "
                                      u"AND DESCRICAO1 = 'Pé da mesa quebrado na entrega' AND ID_ASSISTENCIA < 0"_s)
                     .toInt(),
                 1);
    }

    void listsTheTablesThatHaveCopyFiles()
    {
        MemTable lista;
        RestaurarCopiaRegras::MontarLista(lista, m_db->context.transaction(), m_pasta);
        QStringList nomes;
        for (lista.first(); !lista.eof(); lista.next()) {
            nomes << lista.fieldByName(u"NOMETABELA").asString();
            // A freshly built list gives each table the image index -1, before a restore has
            // touched it.
            QCOMPARE(lista.fieldByName(u"IMAGEINDEX").asInteger(), -1);
        }
        // The customers have two files but one entry. The parentheses around the list are needed,
        // as the macro would otherwise split it at its commas.
        QCOMPARE(nomes, (QStringList{ u"TBCLIENTES"_s, u"VDPEDIDOS"_s })); // once each, by PADRAO
        lista.first();
        QVERIFY(lista.fieldByName(u"DATAORIGEM").asDateTime().isValid());
        QCOMPARE(RestaurarCopiaRegras::ArquivosCopia(m_pasta, u"TBCLIENTES"_s).size(), 2);
    }

    void copyRowsComeFromEveryFileSortedOnTheOrder()
    {
        MemTable copia;
        // Rows of both customer files land in one table: 10 and 20 from one, 30 from the other.
        QVERIFY(RestaurarCopiaRegras::RetornaTabelaOrigem(copia, m_pasta, u"TBCLIENTES"_s));
        QStringList linhas;
        for (copia.first(); !copia.eof(); copia.next())
            linhas << copia.fieldByName(u"CODCLI").asString() + u' ' + copia.fieldByName(u"RAZSOC").asString();
        QCOMPARE(linhas, (QStringList{ u"10 Cliente Dez"_s, u"20 Nova Razão"_s, u"30 Cliente Trinta"_s }));
        QVERIFY(!copia.findField(u"OUTRA")); // a column the layout lacks is dropped
        // This column is in no copy file; it is added to hold the ticks, and selecionar depends on
        // it.
        QVERIFY(copia.findField(u"SELECTED"));
        // No file belongs to this table, which gives false instead of an empty table.
        QVERIFY(!RestaurarCopiaRegras::RetornaTabelaOrigem(copia, m_pasta, u"TBCORES"_s));
    }

    void existingCustomerByTaxNumberIsAskedAboutAndOverwritten()
    {
        // Replies are used from first to last: consent to the restore, then the overwrite of the
        // one matching customer.
        m_respostas = { true /* restore */, true /* overwrite */ };
        TRestauracaoCopia restauracao = nova([](MemTable &copia) { selecionar(copia, { 20 }); });
        MemTable lista;
        RestaurarCopiaRegras::MontarLista(lista, restauracao.transacao(), m_pasta);
        marcar(lista, u"TBCLIENTES"_s);
        QVERIFY(restauracao.Restaurar(lista, 1));
        QCOMPARE(m_perguntas.size(), 2);
        // The question quotes the customer already in the database, code 50 with the old name, and
        // not the copy's row 20. Its lines are parted by a bare \r, except the last, which follows
        // \r\n.
        QCOMPARE(m_perguntas.at(1),
                 u"Já Existe Cliente Cadastrado com este Código/CNPJ: \r"
                 u"Código: 50\rRaz. Social: Antiga Razão\rCidade: Avaré\rU.F: SP\r\n"
                 u"Deseja atualizar mesmo assim ?"_s);
        // The box shows it a line each, every line whole.
        const auto caixa
            = QNMessageDlg::CreateMensagemDialog(m_perguntas.at(1), QNMessageDlg::mtConfirmation,
                                                 QNMessageDlg::mbYes | QNMessageDlg::mbNo, QNMessageDlg::mbNo);
        // Both kinds of line break must reach the label as a plain \n, giving six lines with no
        // stray \r at the ends.
        const auto *texto = caixa->findChild<QLabel *>(u"Mensagem"_s);
        QCOMPARE(texto->text().split(u'\n'),
                 (QStringList{ u"Já Existe Cliente Cadastrado com este Código/CNPJ: "_s, u"Código: 50"_s,
                               u"Raz. Social: Antiga Razão"_s, u"Cidade: Avaré"_s, u"U.F: SP"_s,
                               u"Deseja atualizar mesmo assim ?"_s }));
        QVERIFY(texto->height() >= 6 * texto->fontMetrics().lineSpacing());
        // The old row is overwritten, not joined by a second one: the count stays 1 and code 50
        // becomes 20.
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM TBCLIENTES"_s).toInt(), 1);
        QCOMPARE(m_db->committedValue(u"SELECT CODCLI FROM TBCLIENTES"_s).toInt(), 20); // the copy's code
        QCOMPARE(m_db->committedValue(u"SELECT RAZSOC FROM TBCLIENTES"_s).toString(), u"Nova Razão"_s);
        QCOMPARE(m_db->committedValue(u"SELECT DATACAD FROM TBCLIENTES"_s).toDateTime(),
                 QDateTime(QDate(2021, 5, 6), QTime(10, 0)));
    }

    void answeringNoSkipsTheRowAndNewRowsAreAdded()
    {
        // Two replies are enough for three rows. Only row 20 matches an existing customer, so the
        // "Não" goes to it; 10 and 30 are new and are added unasked. Customer 50 stays, giving
        // 10,30,50.
        m_respostas = { true, false };
        TRestauracaoCopia restauracao = nova([](MemTable &copia) { selecionar(copia, { 10, 20, 30 }); });
        MemTable lista;
        RestaurarCopiaRegras::MontarLista(lista, restauracao.transacao(), m_pasta);
        marcar(lista, u"TBCLIENTES"_s);
        QVERIFY(restauracao.Restaurar(lista, 1));
        QCOMPARE(m_db->committedValue(u"SELECT LIST(CODCLI, ',') FROM (SELECT CODCLI FROM TBCLIENTES ORDER BY 1)"_s)
                     .toString(),
                 u"10,30,50"_s);
    }

    // An after-sales request gets a new ID of its own and is found again by
    // the copy's columns; a colour row takes COR2 0.
    void afterSalesRequestsAndColourRowsTakeTheirTablesKeys()
    {
        // Written here and not in init, so that the other tests still find just two tables with
        // copy files.
        writeFile(m_pasta.filePath(u"TBAssistenciasCopia1.BAK"_s), AssistenciasDefs);
        writeFile(m_pasta.filePath(u"VDPedidosCorCopia1.BAK"_s), CoresDefs);
        // The first run asks only for consent. The second asks for consent and then once for each
        // of the two rows it finds again.
        for (const QList<bool> &respostas : { QList<bool>{ true }, QList<bool>{ true, true, true } }) {
            m_respostas = respostas;
            TRestauracaoCopia restauracao = nova([](MemTable &copia) { selecionar(copia, {}, true); });
            MemTable lista;
            RestaurarCopiaRegras::MontarLista(lista, restauracao.transacao(), m_pasta);
            marcar(lista, u"TBASSISTENCIAS"_s);
            marcar(lista, u"VDPEDIDOSCOR"_s);
            QVERIFY(restauracao.Restaurar(lista, 1));
        }
        // the second run finds both rows and overwrites them
        QCOMPARE(m_perguntas.size(), 4);
        QVERIFY2(m_perguntas.at(3).startsWith(u"Assistência já está cadastrada no Sistema"_s),
                 qPrintable(m_perguntas.at(3)));
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM TBASSISTENCIAS"_s).toInt(), 1);
        QVERIFY(m_db->committedValue(u"SELECT ID_ASSISTENCIA FROM TBASSISTENCIAS"_s).toLongLong() < 0);
        QCOMPARE(m_db->committedValue(u"SELECT DESCRICAO1 FROM TBASSISTENCIAS"_s).toString(), u"Porta solta"_s);
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM VDPEDIDOSCOR WHERE COR = 3 AND COR2 = 0"_s).toInt(), 1);
    }

    void anErrorStopsAtItsRowKeepingTheRowsBefore()
    {
        // Makes the database itself refuse order 3, so the failure comes in the middle of the four
        // copy rows.
        m_db->run(u"CREATE EXCEPTION E_PEDIDO 'pedido recusado'"_s);
        m_db->run(u"CREATE TRIGGER T_PEDIDO FOR VDPEDIDOS BEFORE INSERT AS BEGIN "
                  u"IF (NEW.PEDIDO = 3) THEN EXCEPTION E_PEDIDO; END"_s);
        m_respostas = { true };
        QStringList mostradas;
        // The callback adds one entry per table it is shown, so the size of mostradas tells how
        // many tables the restore reached.
        TRestauracaoCopia restauracao = nova([&mostradas](MemTable &copia) {
            mostradas << copia.fieldByName(u"CODEMP").asString();
            selecionar(copia, {}, true);
        });
        MemTable lista;
        RestaurarCopiaRegras::MontarLista(lista, restauracao.transacao(), m_pasta);
        marcar(lista, u"VDPEDIDOS"_s);
        marcar(lista, u"TBCLIENTES"_s);
        // Tables are restored in the order of the list, so turning it round puts the failing
        // orders ahead of the customers.
        lista.sortOn(u"PADRAO"_s, SortOption::Descending); // pedidos first, then the customers
        QVERIFY(!restauracao.Restaurar(lista, 1));
        QCOMPARE(mostradas.size(), 1); // the customers never came
        // Orders 1 and 2 are committed although the run as a whole returned false; order 4, after
        // the failing row, is not tried.
        QCOMPARE(m_db->committedValue(u"SELECT LIST(PEDIDO, ',') FROM (SELECT PEDIDO FROM VDPEDIDOS ORDER BY 1)"_s)
                     .toString(),
                 u"1,2"_s);
        // The copy's text 10.5 is stored as a number with two decimals, hence 10.50.
        QCOMPARE(m_db->committedValue(u"SELECT CAST(TOTAL_PRODS AS VARCHAR(20)) FROM VDPEDIDOS WHERE PEDIDO = 1"_s)
                     .toString(),
                 u"10.50"_s);
        QCOMPARE(m_mensagens.size(), 1);
        // The message names the row by its place in the copy, the table by its caption and adds
        // the database's own text.
        QVERIFY2(m_mensagens.at(0).contains(u"registro 3 da tabela Pedidos"_s), qPrintable(m_mensagens.at(0)));
        QVERIFY2(m_mensagens.at(0).contains(u"pedido recusado"_s), qPrintable(m_mensagens.at(0)));
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM TBCLIENTES"_s).toInt(), 1);
    }

    void refusedWithoutCustomersOrProductsOfTheCompany_data()
    {
        // The column names must equal the variable names in the QFETCH lines, which look the
        // values up by them.
        QTest::addColumn<QString>("remover");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("customers") << u"DELETE FROM TBCLIENTES"_s
                                   << u"Não há Clientes Cadastrados no Sistema, favor fazer uma Nova Atualização !"_s;
        QTest::newRow("products") << u"DELETE FROM TBPRODUTOS"_s
                                  << u"Não há Produtos Cadastrados no Sistema, favor fazer uma Nova Atualização !"_s;
    }

    void refusedWithoutCustomersOrProductsOfTheCompany()
    {
        QFETCH(QString, remover);
        QFETCH(QString, mensagem);
        m_db->run(remover);
        m_respostas = { true };
        // Turned on if a copy's rows are ever offered for picking; the refusal has to come before
        // that.
        bool mostrou = false;
        TRestauracaoCopia restauracao = nova([&mostrou](MemTable &) { mostrou = true; });
        MemTable lista;
        RestaurarCopiaRegras::MontarLista(lista, restauracao.transacao(), m_pasta);
        marcar(lista, u"VDPEDIDOS"_s);
        QVERIFY(!restauracao.Restaurar(lista, 1));
        QCOMPARE(m_perguntas, QStringList{ u"Restaurar as Tabelas Selecionadas ?"_s }); // asked first
        QCOMPARE(m_mensagens, QStringList{ mensagem });
        QVERIFY(!mostrou);
    }

    // The question comes first: "Não" ends there, whatever the list holds;
    // "Sim" with nothing picked restores nothing and says nothing.
    void questionFirstThenNothingPickedRestoresNothing()
    {
        // With no products a "Sim" would be refused with a message, so the empty message list
        // proves that "Não" ended the restore before that check.
        m_db->run(u"DELETE FROM TBPRODUTOS"_s);
        // QFAIL leaves only the lambda, but it still marks the test as failed.
        TRestauracaoCopia restauracao = nova([](MemTable &) { QFAIL("no table to show"); });
        MemTable lista;
        RestaurarCopiaRegras::MontarLista(lista, restauracao.transacao(), m_pasta);
        marcar(lista, u"VDPEDIDOS"_s);
        m_respostas = { false };
        QVERIFY(!restauracao.Restaurar(lista, 1));
        QCOMPARE(m_perguntas, QStringList{ u"Restaurar as Tabelas Selecionadas ?"_s });
        QCOMPARE(m_mensagens, QStringList()); // refused only after a "Sim"

        // The company has products again, so the next restore passes that check and reaches the
        // case of nothing ticked.
        m_db->run(u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO) VALUES (1, 'P1')"_s);
        m_perguntas.clear();
        MemTable nenhuma;
        RestaurarCopiaRegras::MontarLista(nenhuma, restauracao.transacao(), m_pasta);
        // Makes sure the list has rows, so what is tested is rows without a tick and not an empty
        // list.
        QVERIFY(!nenhuma.isEmpty());
        m_respostas = { true };
        QVERIFY(restauracao.Restaurar(nenhuma, 1));
        // The second way of having nothing to restore: a folder without copy files gives an empty
        // list, and the restore still asks and still succeeds.
        QTemporaryDir vazia;
        TRestauracaoCopia semCopias(m_db->attachment, QDir(vazia.path()), servicos([](MemTable &) {}));
        MemTable semLinhas;
        RestaurarCopiaRegras::MontarLista(semLinhas, semCopias.transacao(), QDir(vazia.path()));
        QVERIFY(semLinhas.isEmpty());
        m_respostas = { true };
        QVERIFY(semCopias.Restaurar(semLinhas, 1));
        // One question from each of the two restores since m_perguntas was cleared.
        QCOMPARE(m_perguntas, QStringList(2, u"Restaurar as Tabelas Selecionadas ?"_s));
        QCOMPARE(m_mensagens, QStringList());
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM VDPEDIDOS"_s).toInt(), 0);
    }

    // The row picker: the copy's columns under the dictionary's captions,
    // the tick column without one; a click on a row's tick box ticks it.
    void rowPickerCaptionsAndTickByClick()
    {
        m_db->run(u"INSERT INTO RPDICFIELDS (FIELDNAME, DISPLAYLABEL) VALUES ('CODCLI', 'Cliente')"_s);
        TRestauracaoCopia restauracao = nova([](MemTable &) {});
        MemTable copia;
        QVERIFY(RestaurarCopiaRegras::RetornaTabelaOrigem(copia, m_pasta, u"VDPEDIDOS"_s));
        RestaurarCopiaRegras::RotularColunas(copia, restauracao.transacao());
        TFManutencaoTabelasVis visualizador(copia);
        visualizador.show();
        // The grid needs its real layout before visualRect can give a place to click.
        QVERIFY(QTest::qWaitForWindowExposed(&visualizador));
        QAbstractItemModel *modelo = visualizador.grdDados->model();
        QStringList cabecalhos;
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
            cabecalhos << modelo->headerData(coluna, Qt::Horizontal).toString();
        // Column 0 holds the tick; its header is a single blank instead of the field's name.
        QCOMPARE(cabecalhos.value(0), u" "_s);
        QVERIFY2(cabecalhos.contains(u"Cliente"_s) && !cabecalhos.contains(u"CODCLI"_s),
                 qPrintable(cabecalhos.join(u',')));
        // Model rows count from 0 and recNo from 1, so a click in row 1 must make record 2 current
        // as well as tick it.
        const QModelIndex marca = modelo->index(1, 0);
        const QPoint centro = visualizador.grdDados->visualRect(marca).center();
        QTest::mouseClick(visualizador.grdDados->viewport(), Qt::LeftButton, {}, centro);
        QCOMPARE(copia.recNo(), 2);
        QVERIFY(copia.fieldByName(u"SELECTED").asBoolean());
        QTest::mouseClick(visualizador.grdDados->viewport(), Qt::LeftButton, {}, centro);
        QVERIFY(!copia.fieldByName(u"SELECTED").asBoolean());
    }

    void dialogSelectsAndRestoresThroughTheViewer()
    {
        TFRestaurarCopia dialogo(m_db->attachment, m_pasta, 1);
        QVERIFY(qobject_cast<TLinhasSelecionadasModel *>(dialogo.grdLista->model()));
        // Watches the grid's model through the rest of the test and reports a broken model rule,
        // such as wrong row signals, as a test failure. Declared after the dialog, it is destroyed
        // before the model it watches.
        const QAbstractItemModelTester selecao(dialogo.grdLista->model(),
                                               QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_respostas = { true };
        int vistas = 0;
        // Built by hand because this test also checks the title given to the row picker, which the
        // callback from the servicos helper ignores.
        TServicosRestauracao servicos;
        servicos.Confirmar = [this](const QString &pergunta) {
            m_perguntas << pergunta;
            return m_respostas.isEmpty() ? false : m_respostas.takeFirst();
        };
        servicos.Mensagem = [this](const QString &texto) { m_mensagens << texto; };
        servicos.EscolherLinhas = [&vistas](MemTable &copia, const QString &titulo) {
            ++vistas;
            // With another title the && stops early: nothing is ticked and false is returned. With
            // the right one the comma operator runs selecionar and then yields true.
            return titulo == u"Visualizando Tabela: Pedidos"_s && (selecionar(copia, { 1 }), true);
        };
        dialogo.setServicos(servicos);
        dialogo.show();
        QCOMPARE(dialogo.modelo->rowCount(), 2);
        dialogo.grdLista->setFocus();
        dialogo.TLista->last(); // Pedidos
        // Space ticks the current row, so the move to the last record has to come first, and the
        // grid needs the focus to receive the key.
        QTest::keyClick(dialogo.grdLista, Qt::Key_Space);
        QVERIFY(dialogo.TLista->fieldByName(u"SELECTED").asBoolean());
        // Every column has its caption but the tick's; a click on a tick box
        // ticks the row, a second one clears it.
        QCOMPARE(dialogo.modelo->headerData(1, Qt::Horizontal).toString(), u"SITUAÇÃO"_s);
        QCOMPARE(dialogo.modelo->headerData(2, Qt::Horizontal).toString(), u"PADRÃO"_s);
        const QPoint marca = dialogo.grdLista->visualRect(dialogo.grdLista->model()->index(0, 0)).center();
        // The click goes to the customers' row and makes it current. The second click clears the
        // tick again, which leaves Pedidos as the only table to restore.
        QTest::mouseClick(dialogo.grdLista->viewport(), Qt::LeftButton, {}, marca);
        QCOMPARE(dialogo.TLista->recNo(), 1);
        QVERIFY(dialogo.TLista->fieldByName(u"SELECTED").asBoolean());
        QTest::mouseClick(dialogo.grdLista->viewport(), Qt::LeftButton, {}, marca);
        QVERIFY(!dialogo.TLista->fieldByName(u"SELECTED").asBoolean());
        dialogo.TLista->last();
        dialogo.btnRestaurar->click();
        // One table was ticked, so the picker came up once; of its four orders only number 1 was
        // chosen, hence the single row below.
        QCOMPARE(vistas, 1);
        QCOMPARE(m_mensagens, QStringList());
        QCOMPARE(m_db->committedValue(u"SELECT COUNT(*) FROM VDPEDIDOS"_s).toInt(), 1);
        dialogo.btnTodas->click();
        for (dialogo.TLista->first(); !dialogo.TLista->eof(); dialogo.TLista->next())
            QVERIFY(dialogo.TLista->fieldByName(u"SELECTED").asBoolean());
        dialogo.btnNenhuma->click();
        dialogo.TLista->first();
        QVERIFY(!dialogo.TLista->fieldByName(u"SELECTED").asBoolean());
    }

private:
    // The restore under test, on this test's database and folder, with escolher standing in for
    // the user who picks the rows.
    TRestauracaoCopia nova(std::function<void(MemTable &)> escolher)
    {
        return TRestauracaoCopia(m_db->attachment, m_pasta, servicos(std::move(escolher)));
    }

    TServicosRestauracao servicos(std::function<void(MemTable &)> escolher)
    {
        TServicosRestauracao servicos;
        servicos.Confirmar = [this](const QString &pergunta) {
            m_perguntas << pergunta;
            // With no reply left the answer is false, so an unplanned question counts as "Não"
            // instead of taking from an empty list.
            return m_respostas.isEmpty() ? false : m_respostas.takeFirst();
        };
        servicos.Mensagem = [this](const QString &texto) { m_mensagens << texto; };
        // The lambda keeps its own copy of escolher, since the parameter is gone when the restore
        // calls it. Returning true confirms the choice, even when no row was ticked.
        servicos.EscolherLinhas = [escolher](MemTable &copia, const QString &) {
            escolher(copia);
            return true;
        };
        return servicos;
    }

    // Picks the copy rows whose CODCLI (customers) or PEDIDO is listed, or all.
    static void selecionar(MemTable &copia, const QList<int> &codigos, bool todas = false)
    {
        // PEDIDO goes first because orders hold a CODCLI too: with the list { 1 }, order 1 is
        // picked although its customer is 10. CODCLI is used only where there is no PEDIDO.
        Field *codigo = copia.findField(u"PEDIDO");
        if (!codigo)
            codigo = copia.findField(u"CODCLI");
        for (copia.first(); !copia.eof(); copia.next()) {
            copia.edit();
            // Writes true or false to each row, so earlier ticks do not survive. When todas is
            // true the code column is not read at all.
            copia.fieldByName(u"SELECTED").setAsBoolean(todas || codigos.contains(codigo->asInteger()));
            copia.post();
        }
    }

    static void marcar(MemTable &lista, const QString &tabela)
    {
        // Leaves the cursor on the table's row, which the edit below changes. As in writeFile, a
        // failure here ends the helper but not the test that called it.
        QVERIFY(lista.locate(u"NOMETABELA", tabela));
        lista.edit();
        lista.fieldByName(u"SELECTED").setAsBoolean(true);
        lista.post();
    }

    // Filled once by initTestCase and removed with the test object, unlike m_pasta, which changes
    // with each test.
    QTemporaryDir m_copias;
    std::unique_ptr<ScreenTestContext> m_db;
    QDir m_pasta;
    QStringList m_perguntas;
    QStringList m_mensagens;
    // Replies still to be given, front first; Confirmar removes each one as it uses it.
    QList<bool> m_respostas;
};

// Starts a QApplication, which the widgets need. The .moc include has to follow because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_RestaurarCopia)
#include "tst_restaurarcopia.moc"
