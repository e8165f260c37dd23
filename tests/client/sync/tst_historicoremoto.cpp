/*
 * Each test builds its own fixture, fills the company's database with cenarioServidor, puts the
 * rows the notebook already holds in the local one, and connects. It then runs a fetch and
 * compares the local tables, as estadoLocal turns them into text, with literal rows or with a copy
 * taken before. Two tests go round THistoricoRemoto: one sends malformed reads through the client
 * socket itself, and one drives the customer screen, which makes its own connection. The expected
 * rows all come from the fixed ids of cenarioServidor, so a change to that data has to be carried
 * into the tests.
 */
#include "SyncFixture.h"

#include "client/sales/HistoricoRemoto.h"
#include "client/sales/PessoaHistorico.h"
#include "client/sales/PessoaHistoricoRegras.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/visual/QNOutlookBar.h"
#include "support/MessageAnswers.h"
#include "support/PanelText.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// The live fetch of a customer's history against the stand-in server in this
// process: what it copies, what it leaves, and a dropped connection anywhere.
class tst_HistoricoRemoto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void telaBuscaPedidosDoCliente_data();
    void telaBuscaPedidosDoCliente();
    void copiaOsSeisMesesDoCliente();
    void buscarDuasVezesDaOMesmo();
    void pedidoPendenteFicaComoEsta();
    void pedidoSubstituidoPorInteiro();
    void semPedidosNadaMuda();
    void assistenciasSoDeAtendimentoDoNotebook();
    void regiaoDoUsuario();
    void quedaEmCadaPedido_data();
    void quedaEmCadaPedido();
    void servidorRecusaConsultaMalformada_data();
    void servidorRecusaConsultaMalformada();

private:
    std::unique_ptr<QWidget> m_principal; // holds the screens' transaction manager
};

namespace {

// The start of the period, at midnight. Order 2 of cenarioServidor, at 08:00 on this day, is
// inside it, and order 3, at 23:00 the day before, misses it by one hour.
const QDateTime Desde(QDate(2024, 1, 10), QTime(0, 0));

// The company's side: customer 10's orders (two in the period, one before),
// one of customer 11, and the after-sales requests, one from a notebook's
// call and one keyed in at the office.
void cenarioServidor(SyncFixture &f)
{
    // The constants serve copiaOsSeisMesesDoCliente: the 40 of PERC_PRODUCAO must reach the
    // notebook and the 123 of CD_SEGURANCA_CARTAOBNDES must not. The placeholders are order id,
    // order number, customer, date, region and total.
    const QString pedido = u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, DT_PEDIDO, SITUACAO, "
                           u"ID_REGIAO, VL_TOTAL_LIQUIDO, PERC_PRODUCAO, CD_SEGURANCA_CARTAOBNDES, ID_SINCRONISMO) "
                           u"VALUES (?, ?, ?, 1, ?, 'FATURADO', ?, ?, 40, 123, 0)"_s;
    // Numeric takes the digits and the number of decimals: (123456, 2) is 1234.56, the text the
    // expected rows show.
    f.servidor->run(
        pedido, { 1, 501, 10, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 7, QVariant::fromValue(Numeric(123456, 2)) });
    f.servidor->run(
        pedido, { 2, 502, 10, QDateTime(QDate(2024, 1, 10), QTime(8, 0)), 7, QVariant::fromValue(Numeric(1000, 2)) });
    f.servidor->run(
        pedido, { 3, 503, 10, QDateTime(QDate(2024, 1, 9), QTime(23, 0)), 7, QVariant::fromValue(Numeric(2000, 2)) });
    // Same date and region as order 1, so the customer alone keeps this order out of a fetch for
    // customer 10.
    f.servidor->run(
        pedido, { 4, 504, 11, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), 7, QVariant::fromValue(Numeric(3000, 2)) });
    const QString item = u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, "
                         u"VL_UNITARIO, VL_IPI, ID_SINCRONISMO) VALUES (?, ?, 1, ?, 2, 617.28, 12.34, 0)"_s;
    f.servidor->run(item, { 11, 1, u"P1"_s });
    f.servidor->run(item, { 12, 1, u"P2"_s });
    f.servidor->run(item, { 21, 2, u"P1"_s });
    f.servidor->run(item, { 31, 3, u"P3"_s });
    f.servidor->run(item, { 41, 4, u"P3"_s });
    const QString derivacao = u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM, CD_EMPRESA, "
                              u"CD_DERIVACAO, QT_DERIVACAO) VALUES (?, ?, 1, 5, 2)"_s;
    // Detail 111 belongs to item 11 of order 1 and must come; 311 belongs to item 31 of order 3,
    // before the period, and must stay behind.
    f.servidor->run(derivacao, { 111, 11 });
    f.servidor->run(derivacao, { 311, 31 });
    const QString produto = u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI) "
                            u"VALUES (1, ?, ?, ?, 5)"_s;
    f.servidor->run(produto, { u"P1"_s, 1001, u"SOFA"_s });
    f.servidor->run(produto, { u"P2"_s, 1002, u"MESA"_s });
    // P3 is sold only in orders 3 and 4, so a P3 row on the notebook would mean that products were
    // fetched for orders outside the request.
    f.servidor->run(produto, { u"P3"_s, 1003, u"CADEIRA"_s });

    f.servidor->run(u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO) VALUES (900, 10, 7)"_s);
    const QString assistencia = u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA, ID_ATENDIMENTO, DT_ASSISTENCIA, "
                                u"ID_REGIAO, SITUACAO) VALUES (?, 10, ?, '2024-02-01 10:00', 7, 'ABERTA')"_s;
    f.servidor->run(assistencia, { 60, 900 });
    // The null call marks the request keyed in at the office. Its customer, date and region are
    // those of request 60, so only the missing call can leave it out.
    f.servidor->run(assistencia, { 61, QVariant() });
    // The product and its component are different codes, so a fetch of requests has to bring both
    // P1 and P2.
    const QString itemAssistencia = u"INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, "
                                    u"CD_EMPRESA, CD_PRODUTO_PAI, CD_COMPONENTE, QT_PRODUTO, MOTIVO) "
                                    u"VALUES (?, ?, 1, 'P1', 'P2', 1, 'RISCO')"_s;
    f.servidor->run(itemAssistencia, { 601, 60 });
    f.servidor->run(itemAssistencia, { 611, 61 });
    f.servidor->run(u"INSERT INTO ASSISTENCIA_DTFABRICACAO (ID_DERIVACAODATAFABRICACAO, ID_ASSISTENCIA_PRODUTO, "
                    u"DT_FABRICACAO, QUANTIDADE) VALUES (6011, 601, '2023-11-20', 1)"_s);
}

// The local tables the fetch writes, one text each, a line a row.
QStringList estadoLocal(SyncFixture &f)
{
    // The order of the queries is part of the contract, since the tests take slices by position: 0
    // orders, 1 items, 2 item details, 3 products, 4 after-sales requests, 5 their items, 6
    // manufacturing dates. A new table goes at the end, or the mid() calls and the literal lists
    // must change with it.
    QStringList tabelas;
    // A transaction of its own sees only what was committed, so a fetch that wrote without
    // committing would look here like one that wrote nothing.
    FbTransaction leitura(f.cliente->attachment);
    for (const QString &sql :
         { u"SELECT ID_PEDIDO, NR_PEDIDO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO FROM PEDIDO ORDER BY 1"_s,
           u"SELECT ID_PEDIDO_ITEM, ID_PEDIDO, CD_PRODUTO, ID_SINCRONISMO FROM PEDIDO_ITEM ORDER BY 1"_s,
           u"SELECT ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM FROM PEDIDO_ITEM_DERIVACAO ORDER BY 1"_s,
           u"SELECT CD_EMPRESA, CD_PRODUTO, DS_PRODUTO FROM PRODUTO ORDER BY 1, 2"_s,
           u"SELECT ID_ASSISTENCIA, ID_SINCRONISMO FROM ASSISTENCIA ORDER BY 1"_s,
           u"SELECT ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA FROM ASSISTENCIA_PRODUTO ORDER BY 1"_s,
           u"SELECT ID_DERIVACAODATAFABRICACAO FROM ASSISTENCIA_DTFABRICACAO ORDER BY 1"_s }) {
        FbStatement consulta(leitura, sql);
        consulta.open();
        QStringList linhas;
        // Columns are joined by a bar and rows by a line break; a null becomes an empty text, and
        // so does a table without rows. Numeric goes through its own toString, which keeps the
        // decimals: 10.00, not 10.
        while (consulta.fetch()) {
            QStringList valores;
            for (const QVariant &valor : consulta.values())
                valores += valor.metaType() == QMetaType::fromType<Numeric>() ? valor.value<Numeric>().toString()
                                                                              : valor.toString();
            linhas += valores.join(u'|');
        }
        tabelas += linhas.join(u'\n');
    }
    return tabelas;
}

} // namespace

void tst_HistoricoRemoto::copiaOsSeisMesesDoCliente()
{
    SyncFixture f;
    cenarioServidor(f);
    // A product of the same code in another company is replaced too.
    f.cliente_run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (2, 'P1', 'ANTIGO')"_s);
    QVERIFY(f.conectar());
    THistoricoRemoto historico(f.cliente->attachment, f.dm.ClienteSocket());
    // Orders 1 and 2. Order 3 is too old and order 4 is another customer's.
    QCOMPARE(historico.BuscarPedidos(10, Desde), 2);
    const QStringList esperado{
        u"1|501|1234.56|0\n2|502|10.00|0"_s,
        u"11|1|P1|0\n12|1|P2|0\n21|2|P1|0"_s,
        u"111|11"_s,
        u"1|P1|SOFA\n1|P2|MESA"_s,
        QString(),
        QString(),
        QString(),
    };
    QCOMPARE(estadoLocal(f), esperado);
    QCOMPARE(f.valorCliente(u"SELECT PERC_PRODUCAO FROM PEDIDO WHERE ID_PEDIDO = 1"_s).toLongLong(), 40);
    QCOMPARE(f.valorCliente(u"SELECT VL_IPI FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = 11"_s).value<Numeric>(),
             Numeric(1234, 2));
    // The company's row holds 123 here; the column must stay null on the notebook.
    QVERIFY(f.valorCliente(u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = 1"_s).isNull());
    // Asked by kind with typed values; no SQL text went out.
    const TStandInRequest &primeiro = f.servidor->requests().at(1);
    // Request 0 is the login made by conectar(), so index 1 is the first read of the fetch.
    QCOMPARE(primeiro.path, u"/historico"_s);
    QCOMPARE(primeiro.action, u"PEDIDOS"_s);
    QCOMPARE(primeiro.params.value(u"ID_PESSOA").toLongLong(), 10);
    QCOMPARE(primeiro.params.value(u"DESDE").toDateTime(), Desde);
    for (const TStandInRequest &pedido : f.servidor->requests())
        QVERIFY(pedido.sql.isEmpty());
}

void tst_HistoricoRemoto::buscarDuasVezesDaOMesmo()
{
    SyncFixture f;
    cenarioServidor(f);
    QVERIFY(f.conectar());
    THistoricoRemoto historico(f.cliente->attachment, f.dm.ClienteSocket());
    historico.BuscarPedidos(10, Desde);
    historico.BuscarAssistencias(10, Desde);
    const QStringList primeiro = estadoLocal(f);
    // The count is of the orders the company returned, not of rows new to the notebook, so it is 2
    // again although both are already there. Equal texts afterwards show that the rows were
    // replaced and not added a second time.
    QCOMPARE(historico.BuscarPedidos(10, Desde), 2);
    QCOMPARE(historico.BuscarAssistencias(10, Desde), 1);
    QCOMPARE(estadoLocal(f), primeiro);
}

void tst_HistoricoRemoto::pedidoPendenteFicaComoEsta()
{
    SyncFixture f;
    cenarioServidor(f);
    // Order 1 was changed here and waits to be sent; its item too.
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) "
                  u"VALUES (1, 501, 10, 99.99, -1)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_PRODUTO, ID_SINCRONISMO) "
                  u"VALUES (19, 1, 'P9', -1)"_s);
    QVERIFY(f.conectar());
    THistoricoRemoto(f.cliente->attachment, f.dm.ClienteSocket()).BuscarPedidos(10, Desde);
    // Order 1 is left whole: its total stays 99.99, its own item 19 stays, and the company's items
    // 11 and 12 are not mixed in. Order 2, which has nothing waiting, is still fetched beside it.
    QCOMPARE(estadoLocal(f).mid(0, 2), QStringList({ u"1|501|99.99|-1\n2|502|10.00|0"_s, u"19|1|P9|-1\n21|2|P1|0"_s }));
}

void tst_HistoricoRemoto::pedidoSubstituidoPorInteiro()
{
    SyncFixture f;
    cenarioServidor(f);
    // Order 1 as an earlier fetch left it: an item the company has removed since.
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) "
                  u"VALUES (1, 501, 10, 5.00, 0)"_s);
    // With ID_SINCRONISMO 0 the row is not waiting to be sent, so the fetch may replace it. Item
    // 18 and its detail 181 do not exist at the company; writing only the received keys would
    // leave both behind.
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_PRODUTO, ID_SINCRONISMO) "
                  u"VALUES (18, 1, 'P8', 0)"_s);
    f.cliente_run(u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM) VALUES (181, 18)"_s);
    QVERIFY(f.conectar());
    THistoricoRemoto(f.cliente->attachment, f.dm.ClienteSocket()).BuscarPedidos(10, Desde);
    QCOMPARE(estadoLocal(f).mid(0, 3),
             QStringList({ u"1|501|1234.56|0\n2|502|10.00|0"_s, u"11|1|P1|0\n12|1|P2|0\n21|2|P1|0"_s, u"111|11"_s }));
}

void tst_HistoricoRemoto::semPedidosNadaMuda()
{
    SyncFixture f;
    cenarioServidor(f);
    // P1 also exists at the company, as SOFA. If a fetch without main rows still touched products,
    // LOCAL would be lost.
    f.cliente_run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (1, 'P1', 'LOCAL')"_s);
    const QStringList antes = estadoLocal(f);
    QVERIFY(f.conectar());
    THistoricoRemoto historico(f.cliente->attachment, f.dm.ClienteSocket());
    // Customer 12 has no orders at all, and customer 11 has an order but no after-sales request,
    // so each call meets an empty main read.
    QCOMPARE(historico.BuscarPedidos(12, Desde), 0);
    QCOMPARE(historico.BuscarAssistencias(11, Desde), 0);
    QCOMPARE(estadoLocal(f), antes);
    // An empty main read ends the fetch: the items, details and products are not asked for.
    QCOMPARE(f.servidor->requests().size(), 3); // the login and one read each
}

void tst_HistoricoRemoto::assistenciasSoDeAtendimentoDoNotebook()
{
    SyncFixture f;
    cenarioServidor(f);
    QVERIFY(f.conectar());
    QCOMPARE(THistoricoRemoto(f.cliente->attachment, f.dm.ClienteSocket()).BuscarAssistencias(10, Desde), 1);
    // From position 3 on: both products of the item, request 60 alone, its item 601 and the
    // manufacturing date 6011. Request 61 and its item 611 are absent.
    QCOMPARE(estadoLocal(f).mid(3), QStringList({ u"1|P1|SOFA\n1|P2|MESA"_s, u"60|0"_s, u"601|60"_s, u"6011"_s }));
    QCOMPARE(f.valorCliente(u"SELECT MOTIVO FROM ASSISTENCIA_PRODUTO"_s).toString(), u"RISCO"_s);
}

void tst_HistoricoRemoto::regiaoDoUsuario()
{
    SyncFixture f;
    cenarioServidor(f);
    // Order 2 is inside the period and of the right customer; only its region, 8 against the
    // user's 7, now keeps it out. The limit is applied by the server, as the fetch is given no
    // region.
    f.servidor->run(u"UPDATE PEDIDO SET ID_REGIAO = 8 WHERE ID_PEDIDO = 2"_s);
    f.servidor->setUserRegion(1, 7);
    QVERIFY(f.conectar());
    QCOMPARE(THistoricoRemoto(f.cliente->attachment, f.dm.ClienteSocket()).BuscarPedidos(10, Desde), 1);
    QCOMPARE(estadoLocal(f).mid(0, 2), QStringList({ u"1|501|1234.56|0"_s, u"11|1|P1|0\n12|1|P2|0"_s }));
}

void tst_HistoricoRemoto::quedaEmCadaPedido_data()
{
    QTest::addColumn<bool>("assistencias");
    QTest::addColumn<int>("alvo");
    QTest::addColumn<int>("tipo");
    // Four reads a fetch: the main rows, the items, their details, the products.
    for (const bool assistencias : { false, true }) {
        // Two kinds of fetch, four reads and two moments of the drop make 16 rows, named like
        // "pedidos-antes-0". The fault travels as an int and is cast back to its kind in the
        // handler.
        for (int alvo = 0; alvo < 4; ++alvo) {
            const char *nome = assistencias ? "assistencias" : "pedidos";
            QTest::addRow("%s-antes-%d", nome, alvo) << assistencias << alvo << int(TStandInFault::DropBefore);
            QTest::addRow("%s-depois-%d", nome, alvo) << assistencias << alvo << int(TStandInFault::DropAfter);
        }
    }
}

void tst_HistoricoRemoto::quedaEmCadaPedido()
{
    QFETCH(bool, assistencias);
    QFETCH(int, alvo);
    QFETCH(int, tipo);
    SyncFixture f;
    cenarioServidor(f);
    // These three rows share keys with rows the company would send but hold other values, so even
    // a partly written fetch changes the text compared at the end.
    f.cliente_run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) "
                  u"VALUES (1, 501, 10, 5.00, 0)"_s);
    f.cliente_run(u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_PESSOA, ID_SINCRONISMO) VALUES (60, 10, 0)"_s);
    f.cliente_run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (1, 'P1', 'LOCAL')"_s);
    const QStringList antes = estadoLocal(f);
    QVERIFY(f.conectar());
    // The handler captures by value and may be copied, so the count lives behind a shared pointer
    // and all copies advance the same one.
    auto contador = std::make_shared<int>(0);
    f.servidor->setFaultHandler([=](const TStandInRequest &pedido) {
        TStandInFault falha;
        // The path is tested first, so only history reads advance the count. With alvo 2 the reads
        // numbered 0 and 1 pass, the third is dropped, and later ones pass again.
        if (pedido.path == u"/historico" && (*contador)++ == alvo)
            falha.kind = TStandInFault::Kind(tipo);
        return falha;
    });
    THistoricoRemoto historico(f.cliente->attachment, f.dm.ClienteSocket());
    QVERIFY_THROWS_EXCEPTION(
        Exception, assistencias ? historico.BuscarAssistencias(10, Desde) : historico.BuscarPedidos(10, Desde));
    // This holds for the last read as well: nothing of the first three may have been committed by
    // then.
    QCOMPARE(estadoLocal(f), antes);
}

void tst_HistoricoRemoto::servidorRecusaConsultaMalformada_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QVariant>("pessoa");
    QTest::addColumn<QVariant>("desde");
    // Each row has a single thing wrong, the kind, the type of the customer or the type of the
    // date, so a refusal can be put down to it.
    QTest::newRow("tipo desconhecido") << u"CLIENTES"_s << QVariant(qlonglong(10)) << QVariant(Desde);
    QTest::newRow("pessoa como texto") << u"PEDIDOS"_s << QVariant(u"10 OR 1=1"_s) << QVariant(Desde);
    QTest::newRow("data como texto") << u"PEDIDOS"_s << QVariant(qlonglong(10)) << QVariant(u"2024-01-10"_s);
}

void tst_HistoricoRemoto::servidorRecusaConsultaMalformada()
{
    QFETCH(QString, tipo);
    QFETCH(QVariant, pessoa);
    QFETCH(QVariant, desde);
    SyncFixture f;
    cenarioServidor(f);
    QVERIFY(f.conectar());
    int linhas = 0;
    // The socket is called directly because the fetch methods take a kind and typed arguments of
    // their own and could not send these values.
    QVERIFY_THROWS_EXCEPTION(Exception,
                             f.dm.ClienteSocket().openCatalogued(
                                 tipo, { { u"ID_PESSOA"_s, pessoa }, { u"DESDE"_s, desde } },
                                 [](const QList<Wire::Column> &) {}, [&](const QVariantList &) { ++linhas; }));
    // The refusal must come before any row is handed over, not after part of the answer.
    QCOMPARE(linhas, 0);
}

void tst_HistoricoRemoto::initTestCase()
{
    // Made once for the whole run, before the first screen test; Qt Test calls this ahead of every
    // other slot.
    m_principal = std::make_unique<QWidget>();
    new TQNTransactionControlManager(m_principal.get());
}

void tst_HistoricoRemoto::cleanupTestCase()
{
    m_principal.reset();
}

void tst_HistoricoRemoto::telaBuscaPedidosDoCliente_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<qint64>("cliente");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("pedidos");
    // The columns are the password given to the screen, the customer, the messages it must show,
    // and the orders expected both in its list and in the local table.
    QTest::newRow("aceita") << u"SEGREDO"_s << qint64(10) << QStringList() << 2;
    QTest::newRow("senha errada") << u"ERRADA"_s << qint64(10) << QStringList{ u"Usuário ou Senha Incorretos !"_s }
                                  << 0;
    QTest::newRow("sem pedidos") << u"SEGREDO"_s << qint64(12)
                                 << QStringList{ PessoaHistoricoRegras::SemPedidos(u"CLIENTE 12"_s) } << 0;
}

void tst_HistoricoRemoto::telaBuscaPedidosDoCliente()
{
    QFETCH(QString, senha);
    QFETCH(qint64, cliente);
    QFETCH(QStringList, mensagens);
    QFETCH(int, pedidos);
    SyncFixture f;
    cenarioServidor(f);
    // The name is built as "CLIENTE " and the id, the same text the "sem pedidos" row passes to
    // SemPedidos, so the two must change together.
    f.cliente_run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, SITUACAO_COMERCIAL) VALUES ("_s
                  + QString::number(cliente) + u", 'CLIENTE "_s + QString::number(cliente) + u"', 'DESABILITADO')"_s);
    f.cliente_run(u"INSERT INTO CLIENTERESUMO (ID_PESSOA, SITUACAO_FISCAL) VALUES ("_s + QString::number(cliente)
                  + u", 'INAPTA')"_s);
    TScreenContext contexto(f.cliente->attachment);
    // Six months before this clock is 10 January. Order 2 is of 08:00 that day, so the count of 2
    // fails if the period starts at the clock's 09:00 and not at the day's beginning.
    contexto.setClock([] { return QDateTime(QDate(2024, 7, 10), QTime(9, 0)); });
    TServicosPessoaHistorico servicos;
    // The screen connects by itself with these services, so the fixture is not connected here.
    // Login gives no pair, which leaves the row's password as the only one offered. The lambda
    // refers to the fixture, which therefore has to outlive the screen.
    servicos.Servidor = [&f] { return std::pair{ u"127.0.0.1"_s, int(f.servidor->port()) }; };
    servicos.SenhaLogin = [senha] { return senha; };
    servicos.Login = [](const QString &) { return std::optional<std::pair<QString, QString>>(); };
    TFPessoaHistorico tela(contexto, servicos);
    QVERIFY(tela.CarregarCliente(cliente));
    tela.itemPedidos->click();
    // Created before the action is triggered, so that the messages shown during the fetch are
    // recorded.
    MessageAnswers respostas;
    tela.actBuscarPedidos->trigger();
    QCOMPARE(respostas.texts(), mensagens);
    // The list on the screen must have been read again after the fetch; the next check looks at
    // the table itself, which was empty before.
    QCOMPARE(tela.dados().THistoricoPedidos().recordCount(), pedidos);
    QCOMPARE(f.valorCliente(u"SELECT COUNT(*) FROM PEDIDO"_s).toInt(), pedidos);
    // The panels painted again after the fetch keep their colours.
    const QString cinza = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText).name();
    QCOMPARE(panelText(*tela.pnlSituacaoFiscal), u"INAPTA #ffff00 on %1 (%1)"_s.arg(cinza));
    QCOMPARE(panelText(*tela.pnlSituacaoComercial), u"DESABILITADO #ffff00 on %1 (%1)"_s.arg(cinza));
}

// The screen test needs widgets, and these need the QApplication this macro creates; the guiless
// form would not do.
QTEST_MAIN(tst_HistoricoRemoto)
#include "tst_historicoremoto.moc"
