#include "CargasFixture.h"

#include "client/backoffice/ComposicaoCargaDados.h"
#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "schema/EstadoSincronismo.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ComposicaoCargaRegras;

namespace {

QVariant naTransacao(ScreenTestContext &db, const QString &sql)
{
    QueryDataSet consulta;
    consulta.setTransaction(&db.context.transaction());
    consulta.setSql(sql);
    consulta.open();
    return consulta.fields().at(0)->value();
}

struct Cargas
{
    // A new load, stored in the shared transaction.
    void novaCarga()
    {
        dados.TComposicaoCarga().open();
        dados.TComposicaoCarga().append();
    }
    ScreenTestContext db;
    const bool semeado = (CargasFixture::semear(db), true); // the region and clock the module copies
    TComposicaoCargaDados dados{ db.context };
};

} // namespace

// Load composition's data without its form: a new load's values, the order
// rows written in the shared transaction, and the steps that commit or roll
// back.
class tst_ComposicaoCargaDados : public QObject
{
    Q_OBJECT

private slots:
    // The next number of the company's month, the region, the company, today,
    // composed and not sent.
    void novaCarga_data()
    {
        QTest::addColumn<QString>("existente");
        QTest::addColumn<QString>("numero");
        QTest::newRow("first of the month") << QString() << u"001/12"_s;
        QTest::newRow("after the fifth") << u"005/12"_s << u"006/12"_s;
    }
    void novaCarga()
    {
        QFETCH(QString, existente);
        QFETCH(QString, numero);
        Cargas c;
        if (!existente.isEmpty())
            c.db.run(u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, "
                     "DT_COMPOSICAO, ID_SINCRONISMO) VALUES (-5, 1, 10, '%1', '2026-12-01', 0)"_s.arg(existente));
        c.novaCarga();
        DataSet &carga = c.dados.TComposicaoCarga();
        QCOMPARE(carga.fieldByName(u"NR_COMPOSICAO").asString(), numero);
        QCOMPARE(carga.fieldByName(u"ID_REGIAO").asLargeInt(), 10);
        QCOMPARE(carga.fieldByName(u"ID_EMPRESA").asLargeInt(), 1);
        QCOMPARE(carga.fieldByName(u"DT_COMPOSICAO").asDateTime().date(), CargasFixture::Hoje);
        QCOMPARE(carga.fieldByName(u"ID_SINCRONISMO").asLargeInt(), EstadoSincronismo::CargaComposta);
        QCOMPARE(carga.fieldByName(u"BO_ENVIAR").asString() + carga.fieldByName(u"BO_ENVIADO").asString(), u"NN"_s);
        QVERIFY(carga.fieldByName(u"ID_COMPOSICAOCARGA").asFloat() < 0);
        QCOMPARE(c.dados.TituloComposicao(), u"Composição Nº %1  de: 15/12/2026"_s.arg(numero));
    }

    // A load's summaries start from its orders, by their load's index, and
    // reach the items by order and the products by key: with a region's
    // items the engine started from every item (the indexes still counted as
    // they were made, on empty tables), seconds before the screen painted.
    void resumosPelaCarga_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("produtos") << SqlResumoProduto();
        QTest::newRow("famílias") << SqlResumoFamilia();
    }
    void resumosPelaCarga()
    {
        QFETCH(QString, sql);
        Cargas c;
        // A region's items and composed loads, past what the indexes were made on.
        c.db.run(u"EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN "
                 "WHILE (N < 20000) DO BEGIN "
                 "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO) "
                 "VALUES (:N + 1000, :N / 4 + 1000, 1, 'P1', 1); "
                 "IF (MOD(N, 4) = 0) THEN INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, "
                 "ID_COMPOSICAOCARGA, ID_PEDIDO, SEQUENCIAENTREGA) VALUES (:N + 1000, :N / 120, :N / 4 + 1000, 1); "
                 "N = N + 1; END END"_s);
        const QString plano = FbStatement(c.db.context.transaction(), sql).plan();
        QVERIFY2(plano.contains(u"JOIN (JOIN (CP INDEX (IX_CARGA_PEDIDO_CARGA), I INDEX (IX_PEDIDO_ITEM_PEDIDO)), "
                                "PR INDEX (PK_PRODUTO))"_s)
                     && !plano.contains(u"NATURAL"_s),
                 qPrintable(plano));
    }

    // Orders go in with their totals, named refusals keep the rest out; a
    // step that fails takes back everything written since the last commit.
    void pedidosDaCarga()
    {
        Cargas c;
        c.novaCarga();
        QVERIFY(c.dados.AdicionarPedidoPorNumero(101).recusa.isEmpty());
        QVERIFY(c.dados.AdicionarPedidoPorNumero(102).recusa.isEmpty());
        QCOMPARE(c.dados.AdicionarPedidoPorNumero(101).recusa, u"Pedido já adicionado para a composição 001/12"_s);
        QVERIFY(!c.dados.AdicionarPedidoPorNumero(201).recusa.isEmpty()); // another company's
        QCOMPARE(c.dados.TComposicaoCargaPedido().recordCount(), 2);
        QCOMPARE(c.dados.TTotal().fieldByName(u"QUANT_PECAS").asInteger(), 6);
        QCOMPARE(c.dados.TResumoFamilia().recordCount(), 2);

        QVERIFY_THROWS_EXCEPTION(Exception, c.dados.Escrever([&c] {
            c.dados.RemoverPedidoAtual();
            throw Exception(u"falhou"_s);
        }));
        QCOMPARE(naTransacao(c.db, u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO"_s).toInt(), 0);
        QCOMPARE(c.db.committedValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO"_s).toInt(), 0);
    }

    // Marking for sending and removing a stored load commit at once.
    void envioEExclusaoGravam()
    {
        Cargas c;
        c.db.run(u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, "
                 "DT_COMPOSICAO, ID_SINCRONISMO) VALUES (-5, 1, 10, '001/12', '2026-12-15', 1)"_s);
        c.db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
                 "SEQUENCIAENTREGA, ID_SINCRONISMO) VALUES (-6, -5, 101, 1, 0)"_s);
        c.dados.TComposicaoCarga().open();
        QCOMPARE(c.dados.idCarga(), -5.0);
        c.dados.MarcarEnvio(EstadoSincronismo::CargaLiberada);
        QCOMPARE(c.db.committedValue(u"SELECT LIST(ID_SINCRONISMO) FROM COMPOSICAOCARGAPEDIDO"_s).toString(), u"-1"_s);
        c.dados.ReabrirCargas(-5.0);
        QCOMPARE(qint64(c.dados.estadoNovosPedidos()), EstadoSincronismo::CargaLiberada);
        c.dados.ExcluirCarga();
        QCOMPARE(c.db.committedValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGA"_s).toInt(), 0);
        QCOMPARE(c.db.committedValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO"_s).toInt(), 0);
    }
};

QTEST_MAIN(tst_ComposicaoCargaDados)
#include "tst_composicaocargadados.moc"
