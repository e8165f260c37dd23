#include "client/sales/ResumoPedidosDados.h"
#include "platform/data/FbStatement.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "support/ScreenTestContext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Regioes = QList<std::pair<QString, QVariant>>;

QStringList numeros(DataSet &pedidos)
{
    QStringList lista;
    for (pedidos.first(); !pedidos.eof(); pedidos.next())
        lista << pedidos.fieldByName(u"NR_PEDIDO").asString();
    return lista;
}

QString liquido(TResumoPedidosDados &dados)
{
    return dados.TResumo().fieldByName(u"VALOR_LIQUIDO").displayText();
}

// Company 1's orders of March 2024: 501 of region 7, 502 of region 8 (its
// customer of region 7), 503 in April; 504 of company 2.
void semear(ScreenTestContext &db)
{
    db.run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (8, 'NORTE')"_s);
    db.run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (7, 'SUL')"_s);
    db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (10, 'MOVEIS SILVA LTDA', 7)"_s);
    const QString pedido = u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, ID_REGIAO, DT_PEDIDO, "
                           u"VL_TOTAL_LIQUIDO) VALUES (%1, %2, 10, %3, %4, '%5', %6)"_s;
    db.run(pedido.arg(1).arg(501).arg(1).arg(7).arg(u"2024-03-31 14:00"_s, u"100.00"_s));
    db.run(pedido.arg(2).arg(502).arg(1).arg(8).arg(u"2024-03-01 08:00"_s, u"50.00"_s));
    db.run(pedido.arg(3).arg(503).arg(1).arg(7).arg(u"2024-04-01 00:00"_s, u"7.00"_s));
    db.run(pedido.arg(4).arg(504).arg(2).arg(7).arg(u"2024-03-15 00:00"_s, u"9.00"_s));
}

} // namespace

// The order summary's data without its form: the period of one company, the
// region's filter, totals that belong to a selection and not to an ordering,
// the regions listed once and the user's printing setting.
class tst_ResumoPedidosDados : public QObject
{
    Q_OBJECT

private slots:
    void selecaoEOrdenacao()
    {
        ScreenTestContext db;
        semear(db);
        TResumoPedidosDados dados(db.context, 1);
        const QDate de(2024, 3, 1);
        const QDate ate(2024, 3, 31);
        dados.AbrirLista(de, ate, {}, u"PED.NR_PEDIDO"_s);
        QCOMPARE(numeros(dados.TResumoPedidos()), (QStringList{ u"501"_s, u"502"_s }));
        QVERIFY(!dados.TResumo().isActive());

        dados.AbrirLista(de, ate, {}, {});
        QCOMPARE(liquido(dados), u"150,00"_s);
        // ordered in one region: the totals stay the selection's
        dados.AbrirLista(de, ate, 7, u"PED.VL_TOTAL_LIQUIDO"_s);
        QCOMPARE(numeros(dados.TResumoPedidos()), QStringList{ u"501"_s });
        QCOMPARE(liquido(dados), u"150,00"_s);
        dados.AbrirLista(de, ate, 8, {});
        QCOMPARE(numeros(dados.TResumoPedidos()), QStringList{});
        QCOMPARE(liquido(dados), u"50,00"_s);
    }

    // The copies' details are found by their keys for each order, never by
    // walking a primary key's index in its order (every order's colours,
    // every customer's addresses) to the rows wanted.
    void detalhesDasCopiasPelasChaves()
    {
        ScreenTestContext db;
        semear(db);
        TResumoPedidosDados dados(db.context, 1);
        for (QueryDataSet *detalhe : { &dados.TPedidoItem(), &dados.TEnderecoCliente(), &dados.TEnderecoEntrega() }) {
            const QString plano = FbStatement(db.context.transaction(), detalhe->sql()).plan();
            QVERIFY2(!plano.contains(u"ORDER PK_PEDIDO_ITEM_DERIVACAO"_s) && !plano.contains(u"ORDER PK_ENDERECO"_s),
                     qPrintable(plano));
        }
    }

    void regioesUmaVez()
    {
        ScreenTestContext db;
        semear(db);
        TResumoPedidosDados dados(db.context, 1);
        QCOMPARE(dados.AbrirRegioes(), (Regioes{ { u"7 - SUL"_s, 7 }, { u"8 - NORTE"_s, 8 } }));
        QCOMPARE(dados.AbrirRegioes(), Regioes{});
    }

    void imprimeResumo_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("S") << u"'S'"_s << true;
        QTest::newRow("N") << u"'N'"_s << false;
        QTest::newRow("nulo") << u"NULL"_s << false;
        QTest::newRow("sem usuario") << QString() << false;
    }

    void imprimeResumo()
    {
        QFETCH(QString, valor);
        QFETCH(bool, imprime);
        ScreenTestContext db;
        if (!valor.isEmpty())
            db.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, BO_IMPRIMIR_RESUMO_PEDIDO) VALUES (1, 'REP', "_s + valor
                   + u")"_s);
        TResumoPedidosDados dados(db.context, 1);
        QVERIFY(!dados.ImprimeResumo());
        dados.AbrirRegioes();
        QCOMPARE(dados.ImprimeResumo(), imprime);
    }
};

QTEST_MAIN(tst_ResumoPedidosDados)
#include "tst_resumopedidosdados.moc"
