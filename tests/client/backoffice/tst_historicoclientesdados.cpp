/*
 * Checks the customer history's data module and its report against seeded rows, with no form
 * involved. Historico seeds the database, fixes the clock and builds the module for one branch;
 * carregar() then sets a customer code and opens that customer. The lists are opened after that,
 * one call each, and loading another customer closes them. The report is built over the same
 * module and shares its totals, so a test can tell from the module's signal whether the duplicates
 * were read again.
 */
#include "RetaguardaAntigaFixture.h"

#include "client/backoffice/HistoricoClientesDados.h"
#include "client/backoffice/RelHistClienteDados.h"
#include "platform/Exception.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace RetaguardaAntigaFixture;
namespace Regras = HistoricoClientesRegras;

namespace {

// Collects one column as display text, in the data set's own order, so a comparison checks the
// sorting too. It leaves the cursor past the last row; an empty data set gives an empty list.
QStringList coluna(DataSet &dados, const QString &campo)
{
    QStringList valores;
    for (dados.first(); !dados.eof(); dados.next())
        valores << dados.fieldByName(campo).displayText();
    return valores;
}

struct Historico
{
    // The code goes in first because AbrirCliente() takes no argument and opens the customer for
    // the code held.
    void carregar(qint64 codigo)
    {
        dados.setCodCli(codigo);
        dados.AbrirCliente();
    }
    // Returns a value only so that it can initialise a member, which places the seeding between
    // the construction of db and of dados.
    static bool semear(ScreenTestContext &db)
    {
        semearHistorico(db);
        // A fixed day and hour keep results that depend on today the same whenever the test runs.
        db.context.setClock([] { return QDateTime(HojeDuplicatas, QTime(10, 0)); });
        return true;
    }
    ScreenTestContext db;
    const bool semeado = semear(db); // the clock the module copies
    THistoricoClientesDados dados{ db.context, FilialHistorico };
};

} // namespace

// The older customer history's data without its form: the region's
// customer, its status, its lists, and the report's sections.
class tst_HistoricoClientesDados : public QObject
{
    Q_OBJECT

private slots:
    void clienteDaRegiao_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("encontrado");
        QTest::addColumn<bool>("inscricaoValida");
        QTest::addColumn<QString>("liberado");
        QTest::newRow("of the region, blocked") << 100 << true << true << u"BLOQUEADO"_s;
        QTest::newRow("alert, invalid registration") << 400 << true << false << u"LIBERADO"_s;
        QTest::newRow("another region") << 300 << false << false << QString();
    }
    void clienteDaRegiao()
    {
        QFETCH(int, codigo);
        QFETCH(bool, encontrado);
        QFETCH(bool, inscricaoValida);
        QFETCH(QString, liberado);
        Historico h;
        h.carregar(codigo);
        QCOMPARE(!h.dados.TTBClientes().isEmpty(), encontrado);
        // Called for the customer of another region as well, so it must also get through an empty
        // customer without throwing.
        const Regras::Situacao situacao = h.dados.AbrirSituacao();
        if (encontrado) {
            QCOMPARE(situacao.liberado.texto, liberado);
            QCOMPARE(h.dados.VerificarInscricao(), inscricaoValida);
        }
    }

    void somenteLeitura()
    {
        Historico h;
        h.carregar(100);
        QVERIFY_THROWS_EXCEPTION(Exception, h.dados.TTBClientes().edit());
    }

    // Each list is read for the code held; another customer closes them.
    void listasDoCliente()
    {
        Historico h;
        h.carregar(100);
        QSignalSpy duplicatas(&h.dados, &THistoricoClientesDados::duplicatasAbertas);
        h.dados.AbrirDuplicatas();
        QCOMPARE(duplicatas.count(), 1);
        QCOMPARE(h.dados.TFTNFSaidaDup().recordCount(), 10);
        // The amount is given as an integer and its decimals: 182700 with 2 is 1827.00.
        QCOMPARE(h.dados.TTotaisDuplicatas().fieldByName(u"TOTALABERTO").asNumeric(), Numeric(182700, 2));
        h.dados.AbrirCheques();
        // The cheques are compared as an ordered list, so 14 must come first and 11 last.
        QCOMPARE(coluna(h.dados.TCRChequesDev(), u"CHEQUE"_s), QStringList({ u"14"_s, u"13"_s, u"12"_s, u"11"_s }));
        h.dados.AbrirPedidos();
        QCOMPARE(coluna(h.dados.TTotaisPedidos(), u"SITUACAO"_s), QStringList({ u"A PROGRAMAR"_s, u"FATURADO"_s }));
        h.dados.AbrirProdutos();
        QCOMPARE(h.dados.TTBUltimosProdutos().recordCount(), 3);

        h.carregar(400);
        for (QueryDataSet *lista : { &h.dados.TFTNFSaidaDup(), &h.dados.TTotaisDuplicatas(), &h.dados.TCRChequesDev(),
                                     &h.dados.TVDPedidos(), &h.dados.TTBUltimosProdutos() })
            QVERIFY(!lista->isActive());
    }

    // The report reads its sections in the history's transaction and takes
    // the open totals from the history, reading them when not yet read.
    void secoesDoRelatorio()
    {
        Historico h;
        h.carregar(100);
        TRelHistClienteDados relatorio(h.dados);
        // The spy is attached before the report opens and no list was opened earlier, so a count
        // of 1 shows that the report made the history read its duplicates.
        QSignalSpy duplicatas(&h.dados, &THistoricoClientesDados::duplicatasAbertas);
        Regras::OpcoesRelatorio opcoes;
        opcoes.notasFiscais = true;
        opcoes.emissao1 = QDate(2024, 3, 1);
        opcoes.emissao2 = QDate(2024, 3, 31);
        relatorio.Abrir(opcoes, true, true, 1);
        QCOMPARE(duplicatas.count(), 1);
        QCOMPARE(relatorio.TProdutosComprados().recordCount(), 1);
        // The options ask for the invoices only, so the orders section must stay closed.
        QVERIFY(!relatorio.TVDPedidos().isActive());
        QCOMPARE(coluna(relatorio.TFTNFSaida(), u"NOTAFISC"_s), QStringList({ u"503"_s, u"501"_s }));
        // the branch's cheques due in the period (15 is another branch's)
        QVERIFY(!coluna(relatorio.TCRChequesDev(), u"CHEQUE"_s).contains(u"15"_s));
        QCOMPARE(relatorio.TCRChequesDev().recordCount(), 4);
        QCOMPARE(relatorio.TResumoCliente().fieldByName(u"VENCIDAS").asNumeric(), Numeric(57700, 2));
        QCOMPARE(relatorio.TResumoCliente().fieldByName(u"TOTALBERTO").asNumeric(), Numeric(182700, 2));
        QCOMPARE(relatorio.TResumoCliente().fieldByName(u"MEDIA_ATRASO").asNumeric(), Numeric(0, 2));
        // read again, the totals already there
        relatorio.Abrir(opcoes, false, false, 1);
        // Still 1: the second opening took the totals the history already held.
        QCOMPARE(duplicatas.count(), 1);
        QVERIFY(!relatorio.TProdutosComprados().isActive());
        // One row after two openings shows that the summary is rebuilt, not added to.
        QCOMPARE(relatorio.TResumoCliente().recordCount(), 1);
    }
};

QTEST_MAIN(tst_HistoricoClientesDados)
#include "tst_historicoclientesdados.moc"
