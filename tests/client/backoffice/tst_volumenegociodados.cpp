#include "client/backoffice/VolumeNegocioDados.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "support/ScreenTestContext.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each row as its fields' texts, joined by " | ".
QStringList linhas(DataSet &dados, const QStringList &campos)
{
    QStringList resultado;
    for (dados.first(); !dados.eof(); dados.next()) {
        QStringList textos;
        for (const QString &campo : campos)
            textos << dados.fieldByName(campo).displayText();
        resultado << textos.join(u" | ");
    }
    return resultado;
}

const QStringList Familias = { u"FAMILIA"_s, u"PC_PRODUTO_SEMANA_ANTERIOR"_s, u"PC_PRODUTO_SEMANA_ATUAL"_s,
                               u"PC_PRODUTO_MES_ATUAL"_s, u"PC_PRODUTO_ANO_ATUAL"_s };
const QStringList Carteira = { u"SITUACAO_COMERCIAL"_s, u"QT_ATUAL"_s, u"PC_CLIENTE"_s };

// Region 10: 6 customers (a disabled situation left out), 6 last week, 3 of
// them buying sofas. Region 20: 10 customers, 5 last week, one buying
// tables. Region 30 buys sofas with no customer in its portfolio.
void semear(ScreenTestContext &db)
{
    int id = 0;
    for (const auto &[regiao, familia, semana, clientes] :
         { std::tuple{ 10, "SOFA", 3, 3 }, std::tuple{ 20, "MESA", 1, 1 }, std::tuple{ 30, "SOFA", 3, 3 } })
        db.run(u"INSERT INTO RESUMO_FAMILIA_CLIENTE (ID_RESUMO_FAM_CLIENTE, ID_REGIAO, DS_GRUPO_VOLUME_NEGOCIO, "
               "FAMILIA, QT_CLIENTE_SEMANA_ANTERIOR, QT_CLIENTE_SEMANA_ATUAL, QT_CLIENTE_MES_ATUAL, "
               "QT_CLIENTE_ANO_ATUAL) VALUES (%1, %2, 'ESTOFADOS', '%3', %4, %5, %5, %5)"_s.arg(++id)
                   .arg(regiao)
                   .arg(QLatin1StringView(familia))
                   .arg(semana)
                   .arg(clientes));
    for (const auto &[regiao, situacao, atual, semana] :
         { std::tuple{ 10, "ATIVO", 2, 4 }, std::tuple{ 10, "ATIVO_SEM_COMPRAS", 4, 2 },
           std::tuple{ 10, "DESABILITADO", 94, 94 }, std::tuple{ 20, "ATIVO", 10, 5 } })
        db.run(u"INSERT INTO SITUACAO_CLIENTE (ID_SITUACAO_CLIENTE, ID_REGIAO, SITUACAO_COMERCIAL, QT_ATUAL, "
               "QT_SEMANA_ANTERIOR) VALUES (%1, %2, '%3', %4, %5)"_s.arg(++id)
                   .arg(regiao)
                   .arg(QLatin1StringView(situacao))
                   .arg(atual)
                   .arg(semana));
}

} // namespace

// The dashboard's shares without its form: each family's customers against
// the region's portfolio (last week's against last week's), each situation
// against the portfolio, read again for the region logged now.
class tst_VolumeNegocioDados : public QObject
{
    Q_OBJECT

private slots:
    void partesDaCarteira_data()
    {
        QTest::addColumn<qint64>("regiao");
        QTest::addColumn<QStringList>("familias");
        QTest::addColumn<QStringList>("carteira");
        QTest::newRow("regiao 10") << qint64(10) << QStringList{ u"SOFA | 50,00 | 50,00 | 50,00 | 50,00"_s }
                                   << QStringList{ u"ATIVO | 2 | 33,33"_s, u"ATIVO SEM COMPRAS | 4 | 66,67"_s };
        QTest::newRow("regiao 20") << qint64(20) << QStringList{ u"MESA | 20,00 | 10,00 | 10,00 | 10,00"_s }
                                   << QStringList{ u"ATIVO | 10 | 100,00"_s };
        // no customers: 0 % rather than a division by zero
        QTest::newRow("sem carteira") << qint64(30) << QStringList{ u"SOFA | 0,00 | 0,00 | 0,00 | 0,00"_s }
                                      << QStringList{};
    }

    // Another region read first: the pages read again show the region
    // logged now, its shares divided by its own totals.
    void partesDaCarteira()
    {
        QFETCH(qint64, regiao);
        QFETCH(QStringList, familias);
        QFETCH(QStringList, carteira);
        ScreenTestContext db;
        semear(db);
        qint64 logada = regiao == 10 ? 20 : 10;
        db.context.setRegiaoLogada([&logada] { return logada; });
        TVolumeNegocioDados dados(db.context);
        dados.AbrirClientesFamilia();
        dados.AbrirCarteira();
        logada = regiao;
        dados.AbrirClientesFamilia();
        dados.AbrirCarteira();
        QCOMPARE(linhas(dados.TClientesFamilia(), Familias), familias);
        QCOMPARE(linhas(dados.TCarteiraCliente(), Carteira), carteira);
    }
};

QTEST_MAIN(tst_VolumeNegocioDados)
#include "tst_volumenegociodados.moc"
