/*
 * Exercises the load, route, label and dashboard screens together with the rules beneath them. The
 * rules run on small tables in memory; the screens run on a seeded database, driven by their
 * actions and buttons, and are judged by their datasets, by committed values and by what they
 * print. Reports are caught as documents through setVisualizar and read as PDF text or as page
 * items with positions in millimetres. Questions are answered by a MessageAnswers, which has to
 * exist before the action that asks. The transaction control made in initTestCase serves all the
 * screens.
 */
#include "CargasFixture.h"

#include "client/backoffice/CargasLayout.h"
#include "client/backoffice/ComposicaoCarga.h"
#include "client/backoffice/ComposicaoCargaMudarRota.h"
#include "client/backoffice/ComposicaoCargaRegras.h"
#include "client/backoffice/ComposicaoCargaSelecionarPedido.h"
#include "client/backoffice/ComposicaoLan.h"
#include "client/backoffice/Etiquetas.h"
#include "client/backoffice/EtiquetasLan.h"
#include "client/backoffice/EtiquetasRegras.h"
#include "client/backoffice/Roteiro.h"
#include "client/backoffice/VolumeNegocio.h"
#include "client/backoffice/VolumeNegocioDados.h"
#include "client/backoffice/VolumeNegocioGrupos.h"
#include "client/backoffice/VolumeNegocioRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/report/ReportUnits.h"
#include "platform/ui/ChartView.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNEnter.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"
#include "support/WindowManagerRun.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace ComposicaoCargaRegras;
using enum QNMessageDlg::TModalResult;

namespace {

using CargasFixture::Hoje;
using CargasFixture::semear;

// A list of stops as the sequence dialog gets it: key and position.
struct Lista
{
    // The rows get keys 1, 2, 3 and so on in the order of the list, whatever their positions. A
    // position of 0 leaves the field null, which is how an unticked stop looks.
    explicit Lista(const QList<int> &posicoes)
    {
        tabela.fieldDefs().add(u"ID"_s, FieldType::Integer);
        tabela.fieldDefs().add(u"SEQUENCIAENTREGA"_s, FieldType::Integer);
        tabela.createTable();
        tabela.open();
        int id = 0;
        for (int posicao : posicoes) {
            tabela.append();
            tabela.fieldByName(u"ID").setValue(++id);
            if (posicao > 0)
                tabela.fieldByName(u"SEQUENCIAENTREGA").setValue(posicao);
            tabela.post();
        }
    }
    // QVERIFY leaves only this function when it fails, not the calling test, which is marked as
    // failed but goes on from the row the cursor was on.
    void ir(int id) { QVERIFY(tabela.locate(u"ID", id)); }
    // The keys in position order ("3:1 1:2" is key 3 first).
    QString ordem()
    {
        // The map sorts by position, and keys that share one are joined with a comma in table
        // order: four stops with 2 and 4 unticked read "2,4:0 1:1 3:2". A null position is shown
        // as 0. The walk leaves the cursor past the last row, so a test calls ir() again before
        // another step.
        QMap<int, QStringList> porPosicao;
        for (tabela.first(); !tabela.eof(); tabela.next())
            porPosicao[tabela.fieldByName(u"SEQUENCIAENTREGA").isNull()
                           ? 0
                           : tabela.fieldByName(u"SEQUENCIAENTREGA").asInteger()]
                << tabela.fieldByName(u"ID").asString();
        QStringList partes;
        for (auto p = porPosicao.cbegin(); p != porPosicao.cend(); ++p)
            partes << p.value().join(u',') + u':' + QString::number(p.key());
        return partes.join(u' ');
    }
    MemTable tabela;
};

QStringList linhasPdf(const report::ReportDocument &documento)
{
    // The text is taken from the rendered PDF, so it shows what reaches the paper. Runs of spaces
    // shrink to one and blank lines fall out, so the expected lines do not depend on column gaps.
    QStringList linhas;
    for (const QString &pagina : pdfPages(documento))
        for (const QString &linha : pagina.split(u'\n'))
            if (const QString limpa = linha.simplified(); !limpa.isEmpty())
                linhas << limpa;
    return linhas;
}

struct TelaAberta
{
    // The screen lives on the heap because it deletes itself when closed. The wait is there
    // because its loads are opened from the event loop after show(); without it a test could act
    // on a closed dataset.
    explicit TelaAberta(ScreenTestContext &db)
        : tela(new TFComposicaoCarga(db.context))
    {
        tela->show();
        QTRY_VERIFY(tela->dados().TComposicaoCarga().isActive());
    }
    // Closes the screen unless the test already did, and waits until it is really deleted. The
    // database context is declared before this object in the tests, so the screen is gone before
    // its connection is.
    ~TelaAberta()
    {
        if (tela) {
            // Two answers of Yes are ready for what the close may ask when a load is still being
            // edited.
            MessageAnswers sim({ mrYes, mrYes });
            tela->close();
        }
        QTRY_VERIFY(!tela);
    }
    // Turns null by itself when the screen is deleted, which is what the destructor waits for.
    QPointer<TFComposicaoCarga> tela;
};

} // namespace

// Load composition: numbering, the orders a load takes, their delivery
// positions, release for sending; the delivery route report; mailing labels;
// the business-volume dashboard.
class tst_Cargas : public QObject
{
    Q_OBJECT

    QWidget m_principal; // holds the transaction control the screens look for

private slots:
    // Made once, with the member widget as owner, so that it outlives the screens of all the
    // tests.
    void initTestCase() { new TQNTransactionControlManager(&m_principal); }

    void loadNumber_data()
    {
        QTest::addColumn<int>("sequencia");
        QTest::addColumn<int>("mes");
        QTest::addColumn<QString>("numero");
        // Three digits are the least the number shows, not the most: 5 is padded to 005, while
        // 1000 and 12345 are written whole.
        QTest::newRow("fifth of May") << 5 << 5 << u"005/05"_s;
        QTest::newRow("last three-digit") << 999 << 12 << u"999/12"_s;
        QTest::newRow("past 999") << 1000 << 12 << u"1000/12"_s;
        QTest::newRow("further") << 12345 << 1 << u"12345/01"_s;
    }
    void loadNumber()
    {
        QFETCH(int, sequencia);
        QFETCH(int, mes);
        QFETCH(QString, numero);
        QCOMPARE(NumeroComposicao(sequencia, mes), numero);
        // The way back must give the number that went in, since the next number is worked out from
        // texts like these.
        QCOMPARE(SequenciaComposicao(numero), sequencia);
    }

    // The running number counts the company's loads of the month and year
    // only, and keeps counting past 999 without repeating.
    void nextNumberPast999()
    {
        ScreenTestContext db;
        // Compared as text "999/12" would come after "1000/12", and the next number would be 1000
        // again. The three high numbers are traps: 5000 belongs to company 2, 7000 to December of
        // another year and 8000 to the last day of November.
        const QList<std::tuple<int, int, const char *, const char *>> cargas = {
            { 1, 1, "998/12", "2026-12-01" },  { 2, 1, "999/12", "2026-12-02" },  { 3, 1, "1000/12", "2026-12-03" },
            { 4, 2, "5000/12", "2026-12-03" }, { 5, 1, "7000/12", "2025-12-03" }, { 6, 1, "8000/11", "2026-11-30" }
        };
        for (const auto &[id, empresa, numero, data] : cargas)
            db.run(u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, NR_COMPOSICAO, DT_COMPOSICAO) "
                   "VALUES (%1, %2, '%3', '%4')"_s.arg(id)
                       .arg(empresa)
                       .arg(QLatin1StringView(numero), QLatin1StringView(data)));
        QCOMPARE(UltimaSequencia(db.context.transaction(), 1, Hoje), 1000);
        // A month with no loads gives 0, so its first load becomes number 1.
        QCOMPARE(UltimaSequencia(db.context.transaction(), 1, QDate(2027, 1, 2)), 0);
    }

    // Ticking gives the next position; unticking closes the gap, so that the
    // ticked rows always hold 1..n.
    void tickingKeepsOneToN_data()
    {
        QTest::addColumn<QList<int>>("passos"); // key to tick, or minus the key to untick
        QTest::addColumn<QString>("ordem");
        QTest::newRow("in order") << QList<int>{ 1, 2, 3 } << u"4:0 1:1 2:2 3:3"_s;
        QTest::newRow("untick the middle") << QList<int>{ 1, 2, 3, -2 } << u"2,4:0 1:1 3:2"_s;
        // Traced: 3, 1 and 4 take positions 1, 2 and 3. Unticking 3 moves 1 to 1 and 4 to 2, so
        // ticking 2 then gives it 3.
        QTest::newRow("untick then tick") << QList<int>{ 3, 1, 4, -3, 2 } << u"3:0 1:1 4:2 2:3"_s;
        QTest::newRow("untick all") << QList<int>{ 2, 1, -2, -1 } << u"1,2,3,4:0"_s;
    }
    void tickingKeepsOneToN()
    {
        QFETCH(QList<int>, passos);
        QFETCH(QString, ordem);
        Lista lista({ 0, 0, 0, 0 });
        for (int passo : passos) {
            // The sign says what to do and the absolute value says to which key; both calls work
            // on the current row, so the cursor goes there first.
            lista.ir(std::abs(passo));
            if (passo > 0)
                Marcar(lista.tabela, u"SEQUENCIAENTREGA"_s);
            else
                Desmarcar(lista.tabela, u"SEQUENCIAENTREGA"_s);
        }
        QCOMPARE(lista.ordem(), ordem);
    }

    void moveStop_data()
    {
        QTest::addColumn<int>("parada");
        QTest::addColumn<int>("nova");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<QString>("ordem");
        const QString igual = u"1:1 2:2 3:3 4:4 5:5"_s;
        // The stop leaves place 2, those at 3 and 4 move up one, and it lands on 4. In the next
        // case the move goes up the list, and the stops in between move down instead.
        QTest::newRow("2 to 4") << 2 << 4 << QString() << u"1:1 3:2 4:3 2:4 5:5"_s;
        QTest::newRow("4 to 2") << 4 << 2 << QString() << u"1:1 4:2 2:3 3:4 5:5"_s;
        QTest::newRow("first to last") << 1 << 5 << QString() << u"2:1 3:2 4:3 5:4 1:5"_s;
        // A target outside 1 to 5 is refused with a text and the list stays as it was. Staying in
        // place is refused too, but with a text of its own.
        QTest::newRow("past the end") << 2 << 6 << u"Roteiro inválido."_s << igual;
        QTest::newRow("zero") << 2 << 0 << u"Roteiro inválido."_s << igual;
        QTest::newRow("same") << 3 << 3 << u"Roteiro novo deve ser diferente do roteiro atual."_s << igual;
    }
    void moveStop()
    {
        QFETCH(int, parada);
        QFETCH(int, nova);
        QFETCH(QString, recusa);
        QFETCH(QString, ordem);
        Lista lista({ 1, 2, 3, 4, 5 });
        lista.ir(parada);
        // An empty text means the move was made, so the refusal and the order are checked
        // together: a refusal must not leave half a move behind.
        QCOMPARE(MudarPosicao(lista.tabela, u"SEQUENCIAENTREGA"_s, parada, nova), recusa);
        QCOMPARE(lista.ordem(), ordem);
    }

    void swapWithNeighbour_data()
    {
        QTest::addColumn<int>("parada");
        QTest::addColumn<int>("deslocamento");
        QTest::addColumn<QString>("ordem");
        QTest::newRow("up") << 3 << -1 << u"1:1 3:2 2:3 4:4"_s;
        QTest::newRow("down") << 3 << 1 << u"1:1 2:2 4:3 3:4"_s;
        // At either end there is no neighbour to swap with; nothing changes and nothing is
        // reported.
        QTest::newRow("first up") << 1 << -1 << u"1:1 2:2 3:3 4:4"_s;
        QTest::newRow("last down") << 4 << 1 << u"1:1 2:2 3:3 4:4"_s;
    }
    void swapWithNeighbour()
    {
        QFETCH(int, parada);
        QFETCH(int, deslocamento);
        QFETCH(QString, ordem);
        Lista lista({ 1, 2, 3, 4 });
        lista.ir(parada);
        // Works on the current row: -1 swaps it with the stop before it and +1 with the one after.
        // Stop 3 moved up takes 2, and stop 2 takes 3.
        TrocarSequencia(lista.tabela, u"SEQUENCIAENTREGA"_s, deslocamento);
        QCOMPARE(lista.ordem(), ordem);
    }

    // Stops left unticked in manual ordering follow the ticked ones.
    void unnumberedStopsFollow()
    {
        // Key 4 holds position 1 and key 2 holds 2. The two without a position, 1 and 3, get the
        // next numbers in table order, 3 and 4.
        Lista lista({ 0, 2, 0, 1 });
        CompletarSequencia(lista.tabela, u"SEQUENCIAENTREGA"_s);
        QCOMPARE(lista.ordem(), u"4:1 2:2 1:3 3:4"_s);
    }

    // "encerra" goes with the refusals of orders already in a load; a wrong number or an invoiced
    // order is refused without it, and an accepted order has no text at all.
    void refusedOrders_data()
    {
        QTest::addColumn<qint64>("numero");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<bool>("encerra");
        QTest::newRow("unknown") << qint64(999) << u"Pedido Nº 999 não encontrado."_s << false;
        QTest::newRow("other company") << qint64(201) << u"Pedido Nº 201 não encontrado."_s << false;
        QTest::newRow("invoiced") << qint64(106) << u"Não foi possível adicionar o pedido Nº106 por estar FATURADO."_s
                                  << false;
        QTest::newRow("in a load, by its number")
            << qint64(105) << u"Pedido já adicionado para a composição 004/11"_s << true;
        // The order's row names load 78, for which no load is stored, so there is no number to
        // show and the message falls back to the key.
        QTest::newRow("in a load that is gone")
            << qint64(103) << u"Pedido já adicionado para a composição 78"_s << true;
        QTest::newRow("typed") << qint64(104) << QString() << false;
    }
    void refusedOrders()
    {
        QFETCH(qint64, numero);
        QFETCH(QString, recusa);
        QFETCH(bool, encerra);
        ScreenTestContext db;
        semear(db);
        // Order 105 sits in load 77, which is inserted below with a number; order 103 sits in load
        // 78, which is not inserted.
        db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
               "SEQUENCIAENTREGA) VALUES (1, 77, 105, 1)"_s);
        db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
               "SEQUENCIAENTREGA) VALUES (2, 78, 103, 1)"_s);
        db.run(
            u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, NR_COMPOSICAO) VALUES (77, 1, '004/11')"_s);
        const TPedidoEncontrado pedido = ProcurarPedido(db.context.transaction(), 1, numero, QString::number(numero));
        QCOMPARE(pedido.recusa, recusa);
        QCOMPARE(pedido.encerra, encerra);
        // A refused order gives key 0, so a caller that overlooked the text would still hold no
        // order. In the seed the accepted order's key equals its number.
        QCOMPARE(pedido.idPedido, recusa.isEmpty() ? numero : 0);
    }

    // Five orders composed, the fourth moved to second, the third removed:
    // positions 1..4 in the order left, stored with the load by Save.
    void composeReorderRemoveAndSave()
    {
        ScreenTestContext db;
        semear(db);
        // Declared after the context, so it is destroyed first and its wait for the screen's end
        // happens while the database is still there.
        TelaAberta aberta(db);
        TFComposicaoCarga &tela = *aberta.tela;
        tela.actAdd->trigger();
        QVERIFY(tela.dados().TComposicaoCarga().isEditing());
        // The seeded company has no load in the month yet, so the first one gets 001, with the
        // month of the fixture's day.
        QCOMPARE(tela.dados().TComposicaoCarga().fieldByName(u"NR_COMPOSICAO").asString(), u"001/12"_s);
        QCOMPARE(tela.lbComposicao->text(), u"Composição Nº 001/12  de: 15/12/2026"_s);
        QVERIFY(tela.pgComposicaoCarga->currentWidget() == tela.tabComposicaoCarga);
        // While a load is being composed the list tab is hidden, so the user cannot leave the
        // record half edited.
        QVERIFY(!tela.pgComposicaoCarga->isTabVisible(0));
        // Added one after another, the orders take positions 1 to 5 in this sequence.
        for (qint64 numero : { 101, 102, 103, 104, 105 })
            QVERIFY(tela.dados().AdicionarPedidoPorNumero(numero).recusa.isEmpty());
        // the load being composed, not stored yet, named by its number
        QCOMPARE(tela.dados().AdicionarPedidoPorNumero(101).recusa, u"Pedido já adicionado para a composição 001/12"_s);
        // Called directly, so that the check on the next line does not depend on when the screen
        // would refresh its actions by itself.
        tela.templateControlEnableActions();
        QVERIFY(tela.actMudarRota->isEnabled());

        // the delivery sequence: 104 to second place, applied
        tela.dados().TComposicaoCargaPedidoMem().close();
        // The dialog works on this copy in memory, closed first so that rows of an earlier opening
        // do not stay in it. The screen's own dataset keeps the old order until it is refreshed
        // further down.
        tela.dados().TComposicaoCargaPedidoMem().loadFromDataSet(tela.dados().TComposicaoCargaPedido());
        {
            TFComposicaoCargaMudarRota rota(db.context, &tela.dados().TComposicaoCargaPedidoMem(), &tela);
            rota.show();
            QVERIFY(rota.gPedido->isColumnHidden(0)); // no ticks until ordering by hand
            // Position 4 holds order 104. Moved to 2 it gives 101, 104, 102, 103, 105.
            QVERIFY(tela.dados().TComposicaoCargaPedidoMem().locate(u"SEQUENCIAENTREGA", 4));
            QVERIFY(rota.MudarRoteiro(2));
            rota.btnAplicar->click();
            QCOMPARE(rota.result(), int(QDialog::Accepted));
        }
        {
            TFComposicaoCargaMudarRota rota(db.context, &tela.dados().TComposicaoCargaPedidoMem(), &tela);
            rota.show();
            // Ordering by hand brings back the tick column; the dialog is then rejected, and the
            // positions applied before must survive, as the saved order below shows.
            rota.btnOrdenarManualmente->click();
            QVERIFY(!rota.gPedido->isColumnHidden(0));
            rota.reject(); // nothing written
        }
        // The dialog wrote to the database and not to this dataset, so the new positions appear
        // only after reading again.
        tela.dados().TComposicaoCargaPedido().refresh();
        // the third stop (102) removed
        QVERIFY(tela.dados().TComposicaoCargaPedido().locate(u"SEQUENCIAENTREGA", 3));
        QCOMPARE(tela.dados().TComposicaoCargaPedido().fieldByName(u"NR_PEDIDO").asLargeInt(), 102);
        {
            MessageAnswers sim({ mrYes });
            tela.actRemoverPedido->trigger();
            QCOMPARE(sim.texts(), QStringList{ u"Remover pedido ?"_s });
        }
        // Each order has 3 pieces, so the four left make 12. Taking one out closes the gap as
        // well: 103 moves from 4 to 3 and 105 from 5 to 4.
        QCOMPARE(tela.dados().TTotal().fieldByName(u"QUANT_PECAS").asInteger(), 12);
        {
            // Save asks for a confirmation, so an answer has to be waiting before the action is
            // triggered.
            MessageAnswers sim({ mrYes });
            tela.actSave->trigger();
        }
        QVERIFY(!tela.dados().TComposicaoCarga().isEditing());
        // The inner SELECT puts the rows in delivery order before LIST joins them, because LIST
        // promises no order of its own. The value is read as committed, so it also proves that
        // Save ended its transaction.
        QCOMPARE(db.committedValue(u"SELECT LIST(P.NR_PEDIDO || ':' || CP.SEQUENCIAENTREGA, ' ') FROM "
                                   "(SELECT * FROM COMPOSICAOCARGAPEDIDO ORDER BY SEQUENCIAENTREGA) CP "
                                   "JOIN PEDIDO P ON P.ID_PEDIDO = CP.ID_PEDIDO"_s)
                     .toString(),
                 u"101:1 104:2 103:3 105:4"_s);
        // Read from left to right: number 001/12, marker 1, company 1, region 10, and N for both
        // flags. A new load is thus stored as not released.
        QCOMPARE(db.committedValue(u"SELECT NR_COMPOSICAO || '/' || ID_SINCRONISMO || '/' || ID_EMPRESA || '/' || "
                                   "ID_REGIAO || '/' || BO_ENVIAR || BO_ENVIADO FROM COMPOSICAOCARGA"_s)
                     .toString(),
                 u"001/12/1/1/10/NN"_s);
        // Four orders of 3 pieces, weight 80, cubage 2.25 and products 300 give 12, 320, 9 and
        // 1200. The last 0 is the rows' marker: none of them is pending.
        QCOMPARE(db.committedValue(u"SELECT SUM(QT_PECAS) || '/' || SUM(PESOBRUTO) || '/' || SUM(CUBICO) || '/' || "
                                   "SUM(TOTALPRODUTOS) || '/' || MAX(ID_SINCRONISMO) FROM COMPOSICAOCARGAPEDIDO"_s)
                     .toString(),
                 u"12/320.000/9.000/1200.00/0"_s);
    }

    // Cancel takes back the new load and every order row added to it.
    void cancelRemovesLoadAndRows()
    {
        ScreenTestContext db;
        semear(db);
        TelaAberta aberta(db);
        TFComposicaoCarga &tela = *aberta.tela;
        tela.actAdd->trigger();
        // The order row is written while the load is still being composed, so cancelling has more
        // to undo than the fields on the screen.
        QVERIFY(tela.dados().AdicionarPedidoPorNumero(101).recusa.isEmpty());
        {
            MessageAnswers sim({ mrYes });
            tela.actCancel->trigger();
        }
        QCOMPARE(db.committedValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO"_s).toInt(), 0);
        // The committed count alone could be 0 while the rows still waited in the screen's open
        // transaction, to be stored by the next commit. This second count looks from inside that
        // transaction.
        QueryDataSet linhas;
        linhas.setTransaction(&db.context.transaction());
        linhas.setSql(u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO"_s);
        linhas.open();
        QCOMPARE(linhas.fields().at(0)->asInteger(), 0);
        QVERIFY(tela.dados().TComposicaoCarga().isEmpty());
    }

    // Release and its cancel mark the load and its rows; an order added to a
    // released load goes with it; a sent load is refused.
    void releaseForSending()
    {
        ScreenTestContext db;
        semear(db);
        // Marker 1 on the load and 0 on its row is the state after a normal save: stored, but not
        // released.
        db.run(u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, "
               "DT_COMPOSICAO, ID_SINCRONISMO) VALUES (-5, 1, 10, '001/12', '2026-12-15', 1)"_s);
        db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
               "SEQUENCIAENTREGA, ID_SINCRONISMO) VALUES (-6, -5, 101, 1, 0)"_s);
        TelaAberta aberta(db);
        TFComposicaoCarga &tela = *aberta.tela;
        // Retried, as the actions are enabled only after the loads have been read. The two release
        // actions exclude each other: one marks, the other takes the mark back.
        QTRY_VERIFY(tela.actEnviarCarga->isEnabled());
        QVERIFY(!tela.actCancelarEnvio->isEnabled());
        // Shows the load's marker and those of its rows in one text, such as "-1/-1,-1" for a
        // released load with two orders. RDB$DATABASE is Firebird's table of one row, used to
        // select plain expressions.
        const QString estados = u"SELECT (SELECT ID_SINCRONISMO FROM COMPOSICAOCARGA) || '/' || "
                                "(SELECT LIST(ID_SINCRONISMO) FROM COMPOSICAOCARGAPEDIDO) FROM RDB$DATABASE"_s;
        {
            MessageAnswers sim({ mrYes });
            tela.actEnviarCarga->trigger();
            QCOMPARE(sim.texts(), QStringList{ u"Desejar selecionar a CARGA para ser enviada para a empresa?"_s });
        }
        // The load and its row must change together; a released load whose rows stayed at 0 would
        // go without its orders.
        QCOMPARE(db.committedValue(estados).toString(), u"-1/-1"_s);
        QVERIFY(tela.actCancelarEnvio->isEnabled());
        QCOMPARE(tela.Gconsulta->model()->index(0, 2).data().toString(), u"SIM"_s);

        tela.actEdit->trigger();
        // The new row has to end up with -1 like the one before it, without a second release.
        QVERIFY(tela.dados().AdicionarPedidoPorNumero(103).recusa.isEmpty());
        {
            MessageAnswers sim({ mrYes });
            tela.actSave->trigger();
        }
        QCOMPARE(db.committedValue(estados).toString(), u"-1/-1,-1"_s);

        // A positive marker other than 1 makes the load count as sent. It is set by direct SQL, so
        // the dataset has to be refreshed before the screen can know.
        db.run(u"UPDATE COMPOSICAOCARGA SET ID_SINCRONISMO = 4711"_s);
        tela.dados().TComposicaoCarga().refresh();
        QCOMPARE(tela.dados().TComposicaoCarga().fieldByName(u"VERIFICA_ENVIO").asString(), u"SIM"_s);
        tela.templateControlEnableActions();
        QVERIFY(!tela.actEdit->isEnabled());
        QVERIFY(!tela.actEnviarCarga->isEnabled());
        QVERIFY(!tela.actCancelarEnvio->isEnabled());
        // Editing and both release actions are closed for a sent load, but it can still be
        // removed.
        QVERIFY(tela.actRemove->isEnabled());
    }

    // The read-only opener shows one load on its composition tab with nothing
    // to edit; an unknown key is said and opens nothing.
    void readOnlyOpener()
    {
        ScreenTestContext db;
        semear(db);
        // Two loads of the same day and region, so that the opener must really find -9 and not
        // just show the first one. The order belongs to -9 alone.
        for (const auto &[id, numero] : { std::pair{ -5, "001/12" }, std::pair{ -9, "002/12" } })
            db.run(u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, "
                   "DT_COMPOSICAO, ID_SINCRONISMO) VALUES (%1, 1, 10, '%2', '2026-12-15', 1)"_s.arg(id)
                       .arg(QLatin1StringView(numero)));
        db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
               "SEQUENCIAENTREGA) VALUES (-6, -9, 103, 1)"_s);
        {
            MessageAnswers avisos;
            // Returns null for an unknown key after giving the message, so a caller has to test
            // the result before using it.
            QVERIFY(!TFComposicaoCarga::visualizarComposicaoCarga(db.context, -77));
            QCOMPARE(avisos.texts(), QStringList{ u"Composição de carga não encontrada !"_s });
        }
        // Held by a QPointer because the screen belongs to itself: it is deleted on close, and the
        // end of the test waits for that.
        QPointer<TFComposicaoCarga> tela = TFComposicaoCarga::visualizarComposicaoCarga(db.context, -9);
        QVERIFY(tela);
        QVERIFY(tela->isVisible());
        QVERIFY(tela->visualizacao());
        QCOMPARE(tela->windowTitle(), u"Visualização de composição de carga."_s);
        QCOMPARE(tela->lbComposicao->text(), u"Composição Nº 002/12  de: 15/12/2026"_s);
        QVERIFY(tela->pgComposicaoCarga->currentWidget() == tela->tabComposicaoCarga);
        QCOMPARE(tela->dados().TComposicaoCargaPedido().fieldByName(u"NR_PEDIDO").asLargeInt(), 103);
        for (QAction *acao : { static_cast<QAction *>(tela->actAdd), static_cast<QAction *>(tela->actEdit),
                               static_cast<QAction *>(tela->actRemove) })
            QVERIFY2(!acao->isEnabled(), qPrintable(acao->objectName()));
        QVERIFY(tela->actPrint->isEnabled());
        // Printing stays open while adding, changing and removing are closed, for the orders as
        // well as for the load.
        QVERIFY(!tela->actAdicionarPedido->isEnabled());
        tela->close();
        QTRY_VERIFY(!tela);
    }

    // The picker lists only orders that may go into a load; the ticked ones
    // come back in ticking order with their totals.
    void pickerListsAndReturnsTicked()
    {
        ScreenTestContext db;
        semear(db);
        // Puts order 101 into a load, so it must be missing from the list although its date lies
        // within the period.
        db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
               "SEQUENCIAENTREGA) VALUES (1, 77, 101, 1)"_s);
        TFComposicaoCargaSelecionarPedido seletor(db.context, 1);
        seletor.show();
        MessageAnswers avisos;
        // Clicked with no period, and then with the start after the end. Each click must give its
        // own message and leave the query closed.
        seletor.BSelecionar->click();
        seletor.edPeriodo1->setDate(QDate(2026, 12, 7));
        seletor.edPeriodo2->setDate(QDate(2026, 12, 1));
        seletor.BSelecionar->click();
        QCOMPARE(avisos.texts(),
                 (QStringList{ u"Informe o período para executar a pesquisa."_s,
                               u"A data inicial não pode ser maior que a data final!"_s }));
        QVERIFY(!seletor.TPedido->isActive());
        seletor.edPeriodo1->setDate(QDate(2026, 12, 1));
        seletor.edPeriodo2->setDate(QDate(2026, 12, 7));
        seletor.BSelecionar->click();
        QStringList listados;
        for (seletor.TPedidoMem->first(); !seletor.TPedidoMem->eof(); seletor.TPedidoMem->next())
            listados << seletor.TPedidoMem->fieldByName(u"NR_PEDIDO").asString();
        QCOMPARE(listados, (QStringList{ u"102"_s, u"103"_s, u"105"_s }));
        // Three orders of 3 pieces each, none ticked, so all 9 count as remaining.
        QCOMPARE(seletor.edNumPecasRest->value(), 9.0);

        // Confirming with nothing ticked gives a message and keeps the dialog open, so the test
        // can go on with the same one.
        seletor.bOK->click();
        QCOMPARE(avisos.texts().last(), u"Não foi selecionado nenhum pedido."_s);
        // Ticked in another order than the list shows, to tell the two apart in the result. Order
        // 102 is then unticked, which leaves 105 before 103: two orders, 6 pieces and a weight of
        // 160 chosen, 3 pieces left.
        for (qint64 pedido : { 105, 102, 103 }) {
            QVERIFY(seletor.TPedidoMem->locate(u"NR_PEDIDO", pedido));
            seletor.gPedido->ToggleCurrentRecord();
        }
        QVERIFY(seletor.TPedidoMem->locate(u"NR_PEDIDO", 102));
        seletor.gPedido->ToggleCurrentRecord();
        QCOMPARE(seletor.edNumPecasSel->value(), 6.0);
        QCOMPARE(seletor.edNumPecasRest->value(), 3.0);
        QCOMPARE(seletor.edPesoSel->value(), 160.0);
        // the boxes with the decimals they have, the grid in the composition's formats, pt_BR
        QCOMPARE(seletor.edPesoSel->GetDisplayText(), u"160"_s);
        // The expected text comes from the same weight format, so the comparison holds for
        // whatever separators are in use.
        QCOMPARE(seletor.TPedidoMem->fieldByName(u"PESO_BRUTO").displayText(),
                 FormatFloat(WeightFormat, seletor.TPedidoMem->fieldByName(u"PESO_BRUTO").asFloat()));
        seletor.bOK->click();
        QCOMPARE(seletor.result(), int(QDialog::Accepted));
        QList<qint64> escolhidos;
        for (const auto &pedido : seletor.pedidosSelecionados())
            escolhidos << pedido.idPedido;
        QCOMPARE(escolhidos, (QList<qint64>{ 105, 103 }));
    }

    // The route: one line per load with its first and last city; the orders
    // of a load in route order, a customer without a principal address left
    // out.
    void routeReportFromPdf()
    {
        ScreenTestContext db;
        semear(db);
        // A fourth stop for load 7 whose customer, 5, has no principal address. It must not show
        // up as a line or as the last city of the load.
        db.run(u"INSERT INTO PEDIDO_RESUMO (ID_PEDIDO, ID_PESSOA, DT_SAIDA, ID_CARGA, NR_ROTEIRO_CARGA) "
               "VALUES (107, 5, '2026-12-07', 7, 4)"_s);
        TFRoteiro roteiro(db.context);
        QList<report::ReportDocument> documentos;
        // Takes the place of the preview window: the finished document is kept in a list and
        // nothing modal opens, so the clicks below return at once.
        roteiro.setVisualizar([&documentos](const report::ReportDocument &d) { documentos.append(d); });
        QList<QStringList> exportados; // what "Exportar CSV" writes with each
        roteiro.setExportar([&exportados](QAbstractItemModel &csv) {
            // mid(3) skips the three bytes ahead of the text, the length of a UTF-8 byte order
            // mark; with them the first caption would not compare equal.
            exportados.append(QString::fromUtf8(report::reportCsv(csv).mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts));
        });
        roteiro.show();
        {
            // An empty period and a reversed one are refused one after the other, and neither
            // click may open the query.
            MessageAnswers avisos;
            roteiro.btnSelecionar->click();
            roteiro.edPeriodo1->setDate(QDate(2026, 12, 31));
            roteiro.edPeriodo2->setDate(QDate(2026, 12, 1));
            roteiro.btnSelecionar->click();
            QCOMPARE(avisos.texts(),
                     (QStringList{ u"O período não pode ser vazio!"_s,
                                   u"A data inicial não pode ser maior que a data final!"_s }));
            QVERIFY(!roteiro.TEXCargas->isActive());
        }
        roteiro.edPeriodo1->setDate(QDate(2026, 12, 1));
        roteiro.edPeriodo2->setDate(QDate(2026, 12, 31));
        roteiro.btnSelecionar->click();
        roteiro.btnImprimir->click();
        QVERIFY(roteiro.TEXCargas->locate(u"CARGA", 7));
        // The print button follows the page in view: the loads at first, and here the orders of
        // the load located on the line before. Both documents come from the same button.
        roteiro.PageControl1->setCurrentWidget(roteiro.PagPedidos);
        roteiro.btnImprimir->click();
        QCOMPARE(documentos.size(), 2);

        const QStringList cargas = linhasPdf(documentos[0]);
        QVERIFY2(cargas.contains(u"RELAÇÃO DE CARGAS NO PERÍODO DE 01/12/2026 A 31/12/2026"_s),
                 qPrintable(cargas.join(u'|')));
        // Looking at the line right after load 7 also shows that each load has just one line. Load
        // 8, with a single city, names it as both first and last.
        const qsizetype sete = cargas.indexOf(u"7 LONDRINA/PR - JOINVILLE/SC"_s);
        QVERIFY2(sete > 0, qPrintable(cargas.join(u'|')));
        QCOMPARE(cargas.value(sete + 1), u"8 BLUMENAU/SC - BLUMENAU/SC"_s);

        const QStringList pedidos = linhasPdf(documentos[1]);
        QVERIFY2(pedidos.contains(u"RELAÇÃO DE PEDIDOS NO PERÍODO DE 01/12/2026 A 31/12/2026"_s),
                 qPrintable(pedidos.join(u'|')));
        // Both headings: the date, time and page on one line under the title.
        const QRegularExpression dataHoraPagina(u"^DATA: \\d\\d/\\d\\d/\\d{4} HORA: \\d\\d:\\d\\d:\\d\\d PÁGINA: 1$"_s);
        for (const QStringList &linhas : { cargas, pedidos })
            QVERIFY2(linhas.indexOf(dataHoraPagina) == 1, qPrintable(linhas.join(u'|')));
        // The order lines are picked out by the state at their end, which the title, captions and
        // footer do not have.
        QStringList paradas;
        for (const QString &linha : pedidos)
            if (linha.endsWith(u" PR"_s) || linha.endsWith(u" SC"_s))
                paradas << linha;
        // Sorted by stop and not by order number or date: 102 is the first stop although 101 is
        // the older order.
        QCOMPARE(
            paradas,
            (QStringList{ u"1 102 02/12/2026 2 CLIENTE 2 LONDRINA PR"_s, u"2 101 01/12/2026 1 CLIENTE 1 CURITIBA PR"_s,
                          u"3 103 03/12/2026 3 CLIENTE 3 JOINVILLE SC"_s }));
        QCOMPARE(documentos[1].pageCount(), 1);
        // Each export: the printout's columns under its captions, values as printed.
        QCOMPARE(exportados.value(0),
                 (QStringList{ u"CARGA;ITINERÁRIO"_s, u"7;LONDRINA/PR - JOINVILLE/SC"_s,
                               u"8;BLUMENAU/SC - BLUMENAU/SC"_s }));
        QCOMPARE(
            exportados.value(1),
            (QStringList{ u"ROTEIRO;PEDIDO;DT.SAÍDA;CLIENTE;RAZÃO SOCIAL;CIDADE;ESTADO"_s,
                          u"1;102;02/12/2026;2;CLIENTE 2;LONDRINA;PR"_s, u"2;101;01/12/2026;1;CLIENTE 1;CURITIBA;PR"_s,
                          u"3;103;03/12/2026;3;CLIENTE 3;JOINVILLE;SC"_s }));
    }

    // The load 002/12 with orders 103 and 101, printed as the screen prints it.
    static QList<report::ReportDocument> imprimirCarga(ScreenTestContext &db, const QString &totalProdutos = u"300"_s)
    {
        // Shared by the three report tests. Each calls it once on a fresh database, as the keys
        // -5, -6 and -7 are fixed and a second call would insert them again.
        db.run(u"INSERT INTO COMPOSICAOCARGA (ID_COMPOSICAOCARGA, ID_EMPRESA, ID_REGIAO, NR_COMPOSICAO, "
               "DT_COMPOSICAO, ID_SINCRONISMO) VALUES (-5, 1, 10, '002/12', '2026-12-15', 1)"_s);
        // Order 103 comes first in delivery although its number is higher, so a report sorted by
        // number would be noticed.
        for (const auto &[id, pedido, seq] : { std::tuple{ -6, 103, 1 }, std::tuple{ -7, 101, 2 } })
            db.run(u"INSERT INTO COMPOSICAOCARGAPEDIDO (ID_COMPOSICAOCARGAPEDIDO, ID_COMPOSICAOCARGA, ID_PEDIDO, "
                   "SEQUENCIAENTREGA, QT_PECAS, PESOBRUTO, CUBICO, TOTALPRODUTOS) VALUES (%1, -5, %2, %3, 3, 80, "
                   "2.25, %4)"_s.arg(id)
                       .arg(pedido)
                       .arg(seq)
                       .arg(totalProdutos));
        QImage logo(40, 16, QImage::Format_RGB32);
        // Filled with one plain colour, so that a test can recognise the logo on the page by its
        // middle pixel.
        logo.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        // The PNG goes into the statement as a hexadecimal literal, x'...', which spares the
        // helper a bound parameter for the blob.
        db.run(u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC, LOGOTIPO) VALUES (1, 'MOVEIS DO SUL', x'%1')"_s.arg(
            QString::fromLatin1(png.toHex())));
        TelaAberta aberta(db);
        TFComposicaoCarga &tela = *aberta.tela;
        QList<report::ReportDocument> documentos;
        tela.setVisualizar([&documentos](const report::ReportDocument &d) { documentos.append(d); });
        // Enabled by hand, because trigger() does nothing on a disabled action and the screen may
        // not have refreshed its actions yet.
        tela.actPrint->setEnabled(true);
        tela.actPrint->trigger();
        return documentos;
    }

    // The load report: its orders in delivery order, the totals and the two
    // summaries; and its CSV.
    void loadReportFromPdf()
    {
        ScreenTestContext db;
        semear(db);
        const QList<report::ReportDocument> documentos = imprimirCarga(db);
        QCOMPARE(documentos.size(), 1);
        const QStringList linhas = linhasPdf(documentos[0]);
        const QString todas = linhas.join(u'|');
        QVERIFY2(linhas.contains(u"COMPOSIÇÃO No.: 002/12 DATA: 15/12/2026 REGIÃO: 10"_s), qPrintable(todas));
        // The two order lines are searched for as one text joined by "|", which proves that they
        // stand next to each other and in this sequence.
        QVERIFY2(todas.contains(u"1 103 3 80,000 2,250 300,00 JOINVILLE - SC CLIENTE 3|2 101 3 80,000 2,250 300,00 "
                                "CURITIBA - PR CLIENTE 1"_s),
                 qPrintable(todas));
        // Twice 3, 80, 2.25 and 300. The summaries below come from the orders' items instead, so
        // their figures are not halves of this line.
        QVERIFY2(linhas.contains(u"TOTAL: 6 160,000 4,500 600,00"_s), qPrintable(todas));
        QVERIFY2(linhas.contains(u"11 MESA 4 80,000 2,000 180,00"_s), qPrintable(todas));
        QVERIFY2(linhas.contains(u"QUARTO 2 80,000 2,500 380,00"_s), qPrintable(todas));
        // the company's name and logo head the page
        QCOMPARE(linhas.value(0), u"MOVEIS DO SUL"_s);
        // Counts only images whose middle pixel has the logo's colour, so a different picture on
        // the page would not pass for it.
        int imagens = 0;
        for (const report::PageItem &item : documentos[0].pages()[0].items)
            if (const auto *imagem = std::get_if<report::ImageItem>(&item))
                imagens += imagem->image.pixelColor(imagem->image.rect().center()) == QColor(Qt::darkBlue);
        QCOMPARE(imagens, 1);

        // The preview's "Exportar CSV" writes what the printout prints: the
        // orders under the printed captions, then each summary under its
        // title and captions; each line as the printout's (the framed
        // totals, sums of the lines above, stay on paper).
        TelaAberta aberta(db);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(u"carga.csv"_s);
        bool gravado = false;
        QTimer resposta;
        // The preview is modal and holds up trigger() until it closes, so something has to act
        // from within its event loop. The timer looks for it every 20 ms, and stops before saving
        // so that it does not fire twice.
        connect(&resposta, &QTimer::timeout, aberta.tela, [&] {
            if (auto *previa = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget())) {
                resposta.stop();
                gravado = previa->saveCsv(arquivo);
                previa->close();
            }
        });
        resposta.start(20);
        aberta.tela->actPrint->setEnabled(true);
        aberta.tela->actPrint->trigger();
        // Stays false if the preview never appeared or the file could not be written, so the
        // reading below starts from a file that exists.
        QVERIFY(gravado);
        QFile csv(arquivo);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList escritas = QString::fromUtf8(csv.readAll().mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // All lines have eight fields, the width of the orders' table. The summaries have fewer
        // columns and are filled up with empty ones, and a line of seven semicolons separates the
        // parts.
        QCOMPARE(escritas,
                 (QStringList{ u"SEQ.;PEDIDO;No.PEÇAS;BRUTO;CÚBICO;TOT. PROD;CIDADE;RAZÃO SOCIAL"_s,
                               u"1;103;3;80,000;2,250;300,00;JOINVILLE - SC;CLIENTE 3"_s,
                               u"2;101;3;80,000;2,250;300,00;CURITIBA - PR;CLIENTE 1"_s, u";;;;;;;"_s,
                               u"RESUMO DOS PRODUTOS;;;;;;;"_s,
                               u"CÓDIGO;DESCRIÇÃO;QUANTIDADE;BRUTO;CÚBICO;TOTAL PRODUTOS;;"_s,
                               u"11;MESA;4;80,000;2,000;180,00;;"_s, u"12;CAMA;2;80,000;2,500;380,00;;"_s, u";;;;;;;"_s,
                               u"RESUMO DAS FAMÍLIAS;;;;;;;"_s, u"FAMÍLIA;QUANTIDADE;BRUTO;CÚBICO;TOTAL PRODUTOS;;;"_s,
                               u"QUARTO;2;80,000;2,500;380,00;;;"_s, u"SALA;4;80,000;2,000;180,00;;;"_s }));
        // Every line of the text is a line the printout prints.
        for (const QString &escrita : escritas) {
            // Dropping the empty fields and joining the rest with spaces turns
            // "11;MESA;4;80,000;2,000;180,00;;" into the line as the PDF gives it. A separator
            // line becomes empty and is let through.
            const QString impressa = escrita.split(u';', Qt::SkipEmptyParts).join(u' ');
            QVERIFY2(impressa.isEmpty() || linhas.contains(impressa), qPrintable(impressa));
        }
    }

    // A name longer than its column wraps inside it, whole; no text of the
    // report is cut by its box.
    void loadReportWrapsLongNames()
    {
        ScreenTestContext db;
        semear(db);
        const QString longo = u"COMERCIAL DE MOVEIS E DECORACOES VALE DO ITAJAI LTDA"_s;
        db.run(u"UPDATE CLIENTE SET RAZAO_SOCIAL = '%1' WHERE RAZAO_SOCIAL = 'CLIENTE 3'"_s.arg(longo));
        const QList<report::ReportDocument> documentos = imprimirCarga(db);
        QCOMPARE(documentos.size(), 1);
        QStringList nome;
        for (const report::PageItem &item : documentos[0].pages()[0].items)
            if (const auto *texto = std::get_if<report::TextItem>(&item)) {
                // Compares the width the report measured with the box it was given; the hundredth
                // of a millimetre allows for rounding.
                QVERIFY2(texto->width <= texto->rect.width() + 0.01, qPrintable(texto->text + u" is cut"_s));
                // The pieces of the wrapped name are found by their being part of it. Texts under
                // four characters are left out, as a short one could be found in the name by
                // chance.
                if (texto->text.size() >= 4 && longo.contains(texto->text))
                    nome << texto->text;
            }
        // The pieces in page order, joined with spaces, must give the name back, so no word is
        // lost or cut at a line's end.
        QCOMPARE(nome.join(u' '), longo);
    }

    // The three framed "TOTAL:" lines (the orders' and the two summaries')
    // each print the load's pieces, weight, cubage and products, and no
    // text comes within a millimetre of a frame's side.
    void loadReportTotalsWholeInTheirFrames()
    {
        ScreenTestContext db;
        semear(db);
        // Two orders of 4017.75 give 8.035,50, a total wide enough to come near the frame.
        const QList<report::ReportDocument> documentos = imprimirCarga(db, u"4017.75"_s);
        QCOMPARE(documentos.size(), 1);
        QStringList totais;
        for (const QString &linha : linhasPdf(documentos[0]))
            if (linha.startsWith(u"TOTAL:"_s))
                totais << linha;
        QCOMPARE(totais, QStringList(3, u"TOTAL: 6 160,000 4,500 8.035,50"_s));
        // Texts measured as the report measures them.
        QImage dispositivo(1, 1, QImage::Format_Mono);
        // QImage takes dots per metre, so the dots per inch are divided by the millimetres in an
        // inch and multiplied by 1000. Without this the font would be measured at the screen's
        // resolution, and the widths would not be those of the report.
        dispositivo.setDotsPerMeterX(qRound(report::kMeasureDpi / report::kMillimetresPerInch * 1000));
        dispositivo.setDotsPerMeterY(dispositivo.dotsPerMeterX());
        const auto &itens = documentos[0].pages()[0].items;
        for (const report::PageItem &item : itens) {
            const auto *lado = std::get_if<report::LineItem>(&item);
            // Only upright lines are kept, those whose ends have nearly the same x: the sides of
            // the frames.
            if (!lado || qAbs(lado->line.dx()) > 0.01)
                continue;
            const qreal x = lado->line.x1();
            const qreal topo = qMin(lado->line.y1(), lado->line.y2());
            const qreal base = qMax(lado->line.y1(), lado->line.y2());
            for (const report::PageItem &outro : itens) {
                const auto *texto = std::get_if<report::TextItem>(&outro);
                // A text wholly above or below the side cannot touch it, so only those that share
                // some height with it are measured.
                if (!texto || texto->text.isEmpty() || texto->rect.bottom() <= topo || texto->rect.top() >= base)
                    continue;
                const qreal largura = QFontMetricsF(texto->font, &dispositivo).horizontalAdvance(texto->text)
                    / (report::kMeasureDpi / report::kMillimetresPerInch);
                // The box may be wider than its text, so the real start depends on the alignment:
                // a right-aligned text is counted back from the box's right edge, and others start
                // at its left.
                const qreal inicio
                    = texto->alignment & Qt::AlignRight ? texto->rect.right() - largura : texto->rect.left();
                const qreal fim = inicio + largura;
                // The text must end a millimetre before the side or begin a millimetre after it. A
                // text that crosses the line fails both.
                QVERIFY2(fim + 1 <= x + 0.01 || inicio - 1 >= x - 0.01,
                         qPrintable(texto->text + u" touches its frame"_s));
            }
        }
    }

    // Every stock fits its Letter sheet with the published layout.
    void labelStocksFitLetter_data()
    {
        QTest::addColumn<int>("etiqueta");
        QTest::addColumn<int>("porFolha");
        QTest::newRow("5261") << 5261 << 20;
        QTest::newRow("5267") << 5267 << 80;
        QTest::newRow("5196") << 5196 << 9;
        QTest::newRow("5164") << 5164 << 6;
        QTest::newRow("5160") << 5160 << 30;
    }
    void labelStocksFitLetter()
    {
        QFETCH(int, etiqueta);
        QFETCH(int, porFolha);
        const EtiquetasRegras::TEstoque *estoque = EtiquetasRegras::Estoque(etiqueta);
        QVERIFY(estoque);
        QCOMPARE(estoque->colunas * estoque->linhas, porFolha);
        // Margin, labels and the gaps between them, of which there is one less than there are
        // columns: three columns have two gaps. The height is added up in the same way.
        const double largura = estoque->esquerda + estoque->colunas * estoque->largura
            + (estoque->colunas - 1) * estoque->espacoHorizontal;
        const double altura
            = estoque->topo + estoque->linhas * estoque->altura + (estoque->linhas - 1) * estoque->espacoVertical;
        // 215.9 by 279.4 millimetres is a Letter sheet, 8.5 by 11 inches.
        QVERIFY(largura <= 215.9);
        QVERIFY(altura <= 279.4);
        // The text shown for a stock must lead back to the very same entry, compared by address;
        // the screen keeps the chosen stock as that text.
        QCOMPARE(EtiquetasRegras::EstoqueDoTexto(EtiquetasRegras::TextoEstoque(*estoque)), estoque);
        // A full sheet and one more label: two pages.
        MemTable etiquetas;
        EtiquetasRegras::CriarTabela(etiquetas);
        etiquetas.open();
        // The values are code, name, city, state, CEP, street line, complement, district and
        // copies. One label more than the sheet holds is the least that forces a second page.
        for (int i = 1; i <= porFolha + 1; ++i)
            EtiquetasRegras::Insere(etiquetas, { i, u"CLIENTE %1"_s.arg(i), {}, {}, {}, {}, {}, {}, 1 });
        QCOMPARE(report::prepareReport(TFEtiquetas::Relatorio(&etiquetas, *estoque)).pageCount(), 2);
    }

    // On 5160 (30 a sheet) the 30th label closes page 1 at row 10, column 3
    // and the 31st starts page 2 where the 1st stood.
    void thirtyFirstLabelStartsPageTwo()
    {
        MemTable etiquetas;
        EtiquetasRegras::CriarTabela(etiquetas);
        etiquetas.open();
        for (int i = 1; i <= 31; ++i)
            EtiquetasRegras::Insere(etiquetas, { i, u"CLIENTE %1"_s.arg(i), {}, {}, {}, {}, {}, {}, 1 });
        const EtiquetasRegras::TEstoque &estoque = *EtiquetasRegras::Estoque(5160);
        const report::ReportDocument documento = report::prepareReport(TFEtiquetas::Relatorio(&etiquetas, estoque));
        QCOMPARE(documento.pageCount(), 2);
        // Finds a text on one page and gives its upper left corner, or (-1, -1) when it is not
        // there, a point no label can have.
        const auto posicao = [&documento](int pagina, const QString &texto) {
            for (const report::PageItem &item : documento.pages()[pagina].items)
                if (const auto *t = std::get_if<report::TextItem>(&item); t && t->text == texto)
                    return t->rect.topLeft();
            return QPointF(-1, -1);
        };
        const QPointF primeira = posicao(0, u"CLIENTE 1"_s);
        // The first label starts at the sheet's margins, and its text 2 mm further in on both
        // axes.
        QVERIFY(qAbs(primeira.x() - (estoque.esquerda + 2)) < 0.01);
        QVERIFY(qAbs(primeira.y() - (estoque.topo + 2)) < 0.01);
        const QPointF trigesima = posicao(0, u"CLIENTE 30"_s);
        // From column 1 to column 3 there are two steps of a label and a gap; from row 1 to row 10
        // there are nine label heights, with no gap between the rows of this stock.
        QVERIFY(qAbs(trigesima.x() - primeira.x() - 2 * (estoque.largura + estoque.espacoHorizontal)) < 0.01);
        QVERIFY(qAbs(trigesima.y() - primeira.y() - 9 * estoque.altura) < 0.01);
        QCOMPARE(posicao(1, u"CLIENTE 31"_s), primeira);
        // Page 2 must hold the 31st label in the first place and must not repeat the first one
        // there.
        QCOMPARE(posicao(1, u"CLIENTE 1"_s), QPointF(-1, -1));
    }

    // Keys typed as the dialog opens, before its window is activated, go to
    // its first control, entered as by Tab; the activation that follows
    // keeps them, and Tab leaves the control without a word.
    void firstControlTakesKeysTypedAtOnce_data()
    {
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("controle");
        QTest::addColumn<QString>("texto");
        QTest::newRow("route, with slashes") << u"roteiro"_s << u"01/12/2026"_s << u"edPeriodo1"_s << u"01/12/2026"_s;
        // Digits alone must give the same date as digits with slashes: the separators are filled
        // in while typing.
        QTest::newRow("route, digits") << u"roteiro"_s << u"01122026"_s << u"edPeriodo1"_s << u"01/12/2026"_s;
        QTest::newRow("labels") << u"etiquetas"_s << u"3"_s << u"edQtde"_s << u"3"_s;
    }

    void firstControlTakesKeysTypedAtOnce()
    {
        QFETCH(QString, tela);
        QFETCH(QString, teclas);
        QFETCH(QString, controle);
        QFETCH(QString, texto);
        ScreenTestContext db;
        semear(db);
        // The main window is shown and active first, so the dialog opens over it while another
        // window still has the activation, as in the program.
        m_principal.resize(900, 600);
        m_principal.show();
        // Hides the shared window also when a QVERIFY leaves the test early, so the next test does
        // not find it active.
        const auto esconder = qScopeGuard([this] { m_principal.hide(); });
        QVERIFY(QTest::qWaitForWindowActive(&m_principal));
        std::unique_ptr<QDialog> dialogo;
        if (tela == u"roteiro")
            dialogo = std::make_unique<TFRoteiro>(db.context, &m_principal);
        else
            dialogo = std::make_unique<TFEtiquetas>(db.context, &m_principal);
        dialogo->setWindowModality(Qt::ApplicationModal); // as exec() shows it
        MessageAnswers avisos;
        dialogo->show();
        // Sent to the window and not to a widget, so the dialog itself must pass the keys to its
        // first control. This comes before the wait for activation, which is the whole point of
        // the test.
        for (const QChar tecla : teclas)
            QTest::keyClick(dialogo->windowHandle(), tecla.toLatin1());
        // The spin box's focus is its line edit's.
        const auto controleEmFoco = [&dialogo] {
            // Compound controls pass their focus to an inner line edit. If the focused widget is
            // its parent's focus proxy the parent is the real control, and its name is the one
            // compared.
            QWidget *foco = dialogo->focusWidget();
            return foco && foco->parentWidget() && foco->parentWidget()->focusProxy() == foco ? foco->parentWidget()
                                                                                              : foco;
        };
        QWidget *primeiro = controleEmFoco();
        QVERIFY(primeiro);
        QCOMPARE(primeiro->objectName(), controle);
        QCOMPARE(dialogo->focusWidget()->property("text").toString(), texto);
        QVERIFY(QTest::qWaitForWindowActive(dialogo.get()));
        QCOMPARE(controleEmFoco(), primeiro);
        // The activation must neither move the focus nor select or clear what was typed; the same
        // control and text are asked for again.
        QCOMPARE(dialogo->focusWidget()->property("text").toString(), texto);
        QTest::keyClick(dialogo->windowHandle(), Qt::Key_Tab);
        QTest::qWait(20); // an exit check shows its message from a zero timer
        QVERIFY(controleEmFoco() != primeiro);
        // Leaving the field with a complete value must not bring up a message.
        QCOMPARE(avisos.texts(), QStringList());
    }

    // The same under a window manager, which activates the dialog itself.
    void firstControlTakesKeysTypedAtOnceUnderAWindowManager_data() { firstControlTakesKeysTypedAtOnce_data(); }

    void firstControlTakesKeysTypedAtOnceUnderAWindowManager()
    {
        // Outside a window manager this only starts the test again under one and returns; in that
        // second run inside() is true and the common body is executed with the same data rows.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        firstControlTakesKeysTypedAtOnce();
    }

    // F5 in "Código" opens the customer search; in another field, nothing.
    void f5AbreAConsultaSoNoCodigo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("abertos");
        QTest::newRow("Código") << u"edCodigo"_s << QStringList{ u"FClientesConsulta"_s };
        QTest::newRow("Nº Etiqs.Registro") << u"edQtde"_s << QStringList();
    }

    void f5AbreAConsultaSoNoCodigo()
    {
        QFETCH(QString, campo);
        ScreenTestContext db;
        semear(db);
        TFEtiquetas tela(db.context);
        QStringList abertos;
        // Takes the place of running a dialog: its name is noted and Rejected returned, so no
        // window waits for an answer.
        tela.setExecutar([&abertos](QDialog &dialogo) {
            abertos << dialogo.objectName();
            return int(QDialog::Rejected);
        });
        tela.show();
        tela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        auto *edit = tela.findChild<QWidget *>(campo);
        QVERIFY(edit);
        edit->setFocus();
        // Where the control passes its focus to an inner editor the key has to go to that editor,
        // since the outer widget never has the focus itself.
        QWidget *foco = edit->focusProxy() ? edit->focusProxy() : edit;
        QTRY_VERIFY(foco->hasFocus());
        QTest::keyClick(foco, Qt::Key_F5);
        QTEST(abertos, "abertos");
    }

    // Labels by code (twice the same customer, one without a principal
    // address adding nothing), by hand and with copies; the print holds QTDE
    // copies of each, the total counts them.
    void labelListCopiesAndTotal()
    {
        ScreenTestContext db;
        semear(db);
        TFEtiquetas tela(db.context);
        QList<report::ReportDocument> documentos;
        tela.setVisualizar([&documentos](const report::ReportDocument &d) { documentos.append(d); });
        // A queue of what the user does in each dialog that opens, taken one at a time. When it is
        // empty a dialog gets 0, the same as Rejected, so an unexpected one ends instead of
        // hanging the test.
        QList<std::function<int(QDialog &)>> passos;
        tela.setExecutar([&passos](QDialog &dialogo) { return passos.isEmpty() ? 0 : passos.takeFirst()(dialogo); });
        tela.show();
        QCOMPARE(tela.edEtiquetasSel->text(), u"5160 ALTURA: 2,54 cm. LARGURA:  6,67 cm."_s);
        QCOMPARE(tela.edQtde->value(), 1);

        tela.edQtde->setValue(3);
        tela.edCodigo->setValue(2);
        // Called as leaving the field would, twice with the same code. Each call adds a row, so
        // customer 2 is in the list twice; customer 5 has no principal address and adds none.
        tela.edCodigoExit();
        tela.edCodigoExit();
        tela.edCodigo->setValue(5);
        tela.edCodigoExit();
        QCOMPARE(tela.TEtiquetas->recordCount(), 2);
        QCOMPARE(tela.TEtiquetas->fieldByName(u"CIDADE").asString(), u"LONDRINA"_s);
        QCOMPARE(tela.TEtiquetas->fieldByName(u"QTDE").asInteger(), 3);

        // by hand: one typed with its CEP's dash, then "Cancela"
        tela.edQtde->setValue(1);
        // The dialog edits the row the screen has just started in its own table, so name and
        // copies are set there directly. Only the CEP is really typed, since its dash is what the
        // edit must take out.
        passos << [&tela](QDialog &dialogo) {
            auto &lancamento = static_cast<TFEtiquetasLan &>(dialogo);
            lancamento.show();
            lancamento.activateWindow();
            (void)QTest::qWaitForWindowActive(&lancamento);
            tela.TEtiquetas->fieldByName(u"RAZSOC").setValue(u"AVULSO"_s);
            tela.TEtiquetas->fieldByName(u"QTDE").setValue(0);
            lancamento.edCEP->setFocus();
            QTest::keyClicks(lancamento.edCEP, u"89010-100"_s);
            lancamento.hide();
            // After an accepted label the entry dialog opens again for the next one, so a second
            // step is needed to refuse it; the row begun for that one is not kept.
            return int(QDialog::Accepted);
        } << [](QDialog &) { return int(QDialog::Rejected); };
        tela.btnAdicionarClick();
        QCOMPARE(tela.TEtiquetas->recordCount(), 3);
        QVERIFY(tela.TEtiquetas->locate(u"RAZSOC", u"AVULSO"_s));
        QCOMPARE(tela.TEtiquetas->fieldByName(u"CEP").asString(), u"89010100"_s);
        // the entry dialog's captions leave the grid's headers as they were
        QStringList cabecalhos;
        for (int coluna = 0; coluna < tela.GEtiquetas->model()->columnCount(); ++coluna)
            cabecalhos << tela.GEtiquetas->model()->headerData(coluna, Qt::Horizontal).toString();
        QVERIFY2(cabecalhos.contains(u"UF"_s) && !cabecalhos.contains(u"Estado"_s), qPrintable(cabecalhos.join(u'|')));

        MessageAnswers avisos;
        tela.btnTotalClick();
        // Three copies for each of the two rows of customer 2, and 0 for the label typed by hand.
        QCOMPARE(avisos.texts(), QStringList{ u"Total de Etiquetas Selecionadas 6"_s });
        tela.btnImprimirClick();
        QCOMPARE(documentos.size(), 1);
        QStringList nomes;
        for (const report::PageItem &item : documentos[0].pages()[0].items)
            if (const auto *t = std::get_if<report::TextItem>(&item); t && t->text.startsWith(u"CLIENTE"_s))
                nomes << t->text;
        // The two rows become six labels, printed one by one and not as a number on a single
        // label.
        QCOMPARE(nomes, QStringList(6, u"CLIENTE 2"_s));
        // The table with the repeated rows serves the print alone and is closed after it, while
        // the list keeps its three rows.
        QVERIFY(!tela.TEtiquetasRel->isActive());

        // the last row is current after printing: "Remover" takes it on Yes
        {
            MessageAnswers sim({ mrYes });
            tela.btnRemoverClick();
            QCOMPARE(sim.texts(), QStringList{ u"Deseja realmente excluir esta etiqueta?"_s });
        }
        QCOMPARE(tela.TEtiquetas->recordCount(), 2);
        QVERIFY(!tela.TEtiquetas->locate(u"RAZSOC", u"AVULSO"_s));

        // Without a stock there is no label size to print with: the click gives a message and no
        // further document.
        tela.edEtiquetasSel->clear();
        tela.btnImprimirClick();
        QCOMPARE(avisos.texts().last(), u"Tipo de Etiqueta deve ser Informado !"_s);
        QCOMPARE(documentos.size(), 1);
    }

    // A customer made on this machine (a key past 32 bits) with its house
    // number and complement: the list, the printed label and the label file
    // keep the whole code; a long street is cut before the number.
    void labelOfNewCustomerKeepsCodeAndNumber()
    {
        ScreenTestContext db;
        semear(db);
        // Needs more than 32 bits, but fewer than the 53 a double holds exactly, which matters
        // because the code field's value is a double.
        const qint64 chave = -261216033512259;
        db.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (%1, 'LOJA NOVA', 10)"_s.arg(chave));
        // Takes the city from address 2 and not a fixed code, so it does not depend on how the
        // fixture numbers its cities.
        db.run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, COMPLEMENTO, BAIRRO, "
               "CEP, CODCID, BO_ENDERECO_PRINCIPAL) SELECT -1, %1, 'XV DE NOVEMBRO', '1200', 'SALA 3', 'CENTRO', "
               "'80020310', CODCID, 'S' FROM ENDERECO WHERE ID_ENDERECO = 2"_s.arg(chave));
        TFEtiquetas tela(db.context);
        QList<report::ReportDocument> documentos;
        tela.setVisualizar([&documentos](const report::ReportDocument &d) { documentos.append(d); });
        tela.show();
        tela.edCodigo->setValue(double(chave));
        tela.edCodigoExit();
        QCOMPARE(tela.TEtiquetas->recordCount(), 1);
        QCOMPARE(tela.TEtiquetas->fieldByName(u"CODCLI").asLargeInt(), chave);
        QCOMPARE(tela.TEtiquetas->fieldByName(u"ENDERECO").asString(), u"XV DE NOVEMBRO, 1200"_s);
        QCOMPARE(tela.TEtiquetas->fieldByName(u"COMPLEMENTO").asString(), u"SALA 3"_s);

        tela.btnImprimirClick();
        QCOMPARE(documentos.size(), 1);
        const QStringList linhas = linhasPdf(documentos[0]);
        QVERIFY2(linhas.contains(u"XV DE NOVEMBRO, 1200 SALA 3"_s), qPrintable(linhas.join(u'\n')));
        QVERIFY2(linhas.contains(u"Cód.: -261216033512259"_s), qPrintable(linhas.join(u'\n')));

        MemTable lida;
        EtiquetasRegras::CriarTabela(lida);
        lida.open();
        // Written and read back in one step, to show that the code does not lose digits in the
        // file either.
        EtiquetasRegras::LerArquivoEtiquetas(EtiquetasRegras::ArquivoEtiquetas(*tela.TEtiquetas, 5160), lida);
        QCOMPARE(lida.fieldByName(u"CODCLI").asLargeInt(), chave);

        // The field holds 40 characters. ", 12" takes four of them, so 36 of the street's 40 are
        // kept. A blank number adds no comma, and the street's own trailing space goes.
        QCOMPARE(EtiquetasRegras::EnderecoEtiqueta(QString(40, u'A'), u"12"_s), QString(36, u'A') + u", 12"_s);
        QCOMPARE(EtiquetasRegras::EnderecoEtiqueta(u"RUA A "_s, u" "_s), u"RUA A"_s);
    }

    // "Informe ": Enter in the number confirms it, with the program's Enter
    // navigation on.
    void orderNumberDialogTakesEnter()
    {
        // Exists for the length of the test, with Enter moving between fields as in the program.
        // In this dialog Enter has to confirm all the same.
        TQNEnter enter;
        TFComposicaoLan dialogo;
        dialogo.show();
        dialogo.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        // The number has the focus on opening, without a click, so typing can begin at once.
        QTRY_VERIFY(dialogo.edPedido->hasFocus());
        QTest::keyClicks(dialogo.edPedido, u"4711"_s);
        QTest::keyClick(dialogo.edPedido, Qt::Key_Return);
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(dialogo.pedido(), 4711);
    }

    // The street gives way to the house number and the complement; measured
    // here in characters, a line of 20.
    void labelStreetLineKeepsNumber_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("complemento");
        QTest::addColumn<QString>("linha");
        QTest::newRow("fits") << u"RUA A, 12"_s << u"SALA 3"_s << u"RUA A, 12 SALA 3"_s;
        // The end that must be kept, ", 1500 AP 12", takes 12 of the 20 characters. Eight are left
        // for the street: seven letters and the "…".
        QTest::newRow("long street") << u"PRESIDENTE VARGAS, 1500"_s << u"AP 12"_s << u"PRESIDE…, 1500 AP 12"_s;
        // The number is what follows the last comma, so the one inside the street does not count.
        // ", 1500/" takes 7, which leaves 13 for "DEODORO, EDI…".
        QTest::newRow("comma in the street") << u"DEODORO, EDIFICIO, 1500/"_s << u""_s << u"DEODORO, EDI…, 1500/"_s;
        // Without a comma there is no number to keep and the line is simply cut at the end; the
        // space before the "…" is dropped, which makes 19 characters.
        QTest::newRow("no number") << u"AVENIDA BRASIL SEM NUMERO"_s << u""_s << u"AVENIDA BRASIL SEM…"_s;
        // The street gives way entirely, down to "…". Since number and complement still do not fit
        // in 20, the complement is cut at its end as well.
        QTest::newRow("complement too long") << u"RUA, 1"_s << u"FUNDOS DO PREDIO AZUL"_s << u"…, 1 FUNDOS DO PRED…"_s;
    }
    void labelStreetLineKeepsNumber()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, complemento);
        QFETCH(QString, linha);
        // The measure is passed in as a function. One unit per character makes the results
        // countable here; the report uses the width of its font.
        QCOMPARE(EtiquetasRegras::LinhaEnderecoEtiqueta(endereco, complemento, 20,
                                                        [](const QString &texto) { return qreal(texto.size()); }),
                 linha);
    }

    // On the default stock, with the report's font: the whole line within the
    // label, the number and the complement printed.
    void printedLabelKeepsNumberAndComplement()
    {
        MemTable etiquetas;
        EtiquetasRegras::CriarTabela(etiquetas);
        etiquetas.open();
        EtiquetasRegras::Insere(
            etiquetas,
            { 1, u"LOJA"_s, {}, {}, {}, u"MARECHAL DEODORO, ÉDIFÍCIO, 1500/"_s, u"SALA 1204 BLOCO B"_s, {}, 1 });
        // Shortened twice: first to the characters the field holds, which already keeps the
        // number, and then when printing to the label's width. The number must survive both.
        EtiquetasRegras::Insere(
            etiquetas,
            { 2,
              u"LOJA"_s,
              {},
              {},
              {},
              EtiquetasRegras::EnderecoEtiqueta(u"PRESIDENTE GETÚLIO VARGAS DE ALMEIDA E SOUZA FILHO"_s, u"1500"_s),
              u"AP 12"_s,
              {},
              1 });
        const report::ReportDocument documento
            = report::prepareReport(TFEtiquetas::Relatorio(&etiquetas, *EtiquetasRegras::Estoque(5160)));
        QStringList linhas;
        for (const report::PageItem &item : documento.pages()[0].items) {
            const auto *texto = std::get_if<report::TextItem>(&item);
            if (texto && texto->text.contains(u"1500"_s)) {
                QVERIFY2(texto->width <= texto->rect.width() + 0.01, qPrintable(texto->text));
                linhas << texto->text;
            }
        }
        QCOMPARE(linhas.size(), 2);
        QVERIFY2(linhas[0].startsWith(u"MAREC"_s) && linhas[0].endsWith(u", 1500/ SALA 1204 BLOCO B"_s),
                 qPrintable(linhas[0]));
        // The "…" directly before the comma shows that only the street was cut.
        QVERIFY2(linhas[1].startsWith(u"PRESIDENTE"_s) && linhas[1].endsWith(u"…, 1500 AP 12"_s),
                 qPrintable(linhas[1]));
    }

    // Each "Imprimir" of one opening prints the list as it stands then, on
    // the PDF the preview prints: one label, twice; then two labels, three
    // times over.
    void reprintsOfOneOpeningHoldTheListOnly()
    {
        ScreenTestContext db;
        TFEtiquetas tela(db.context);
        QList<report::ReportDocument> documentos;
        tela.setVisualizar([&documentos](const report::ReportDocument &d) { documentos.append(d); });
        tela.show();
        // A real click of the mouse, so the button's own connection is used for each print.
        const auto imprimir = [&tela] { QTest::mouseClick(tela.btnImprimir, Qt::LeftButton); };
        tela.Insere(1, u"CLIENTE 1"_s, u"LONDRINA"_s, u"PR"_s, {}, u"RUA A, 1"_s, {}, {}, 1);
        imprimir();
        imprimir();
        tela.Insere(2, u"CLIENTE 2"_s, u"CURITIBA"_s, u"PR"_s, {}, u"RUA B, 2"_s, {}, {}, 1);
        imprimir();
        imprimir();
        imprimir();
        static const QRegularExpression codigo(u"Cód\\.: \\d+"_s);
        QList<QStringList> impressas;
        for (const report::ReportDocument &documento : std::as_const(documentos)) {
            QStringList codigos;
            // Labels side by side come out as one line of text, so all the codes in a line are
            // collected and not just the first.
            for (const QString &linha : linhasPdf(documento))
                for (const QRegularExpressionMatch &achado : codigo.globalMatch(linha))
                    codigos << achado.captured();
            impressas << codigos;
        }
        const QStringList um{ u"Cód.: 1"_s }, dois{ u"Cód.: 1"_s, u"Cód.: 2"_s };
        // If the print table kept its rows from one print to the next, the second document would
        // already hold the first label twice.
        QCOMPARE(impressas, (QList<QStringList>{ um, um, dois, dois, dois }));
        QVERIFY(!tela.TEtiquetasRel->isActive());
        // Printing fills a table of its own; the list the user sees still has its two labels.
        QCOMPARE(tela.TEtiquetas->recordCount(), 2);
    }

    // Forty-character texts on every stock: every printed line within the
    // label's width as the report measures it; the name ends in "…" where the
    // label has no room to wrap it and wraps whole where it has; the city
    // line keeps its CEP and state.
    void everyLabelLineWithinItsWidth_data()
    {
        QTest::addColumn<int>("etiqueta");
        QTest::addColumn<int>("nome"); // 0 either, 1 cut with "…", 2 whole (wrapped where longer)
        QTest::newRow("5261") << 5261 << 0;
        QTest::newRow("5267") << 5267 << 0;
        QTest::newRow("5196") << 5196 << 2;
        QTest::newRow("5164") << 5164 << 2;
        QTest::newRow("5160") << 5160 << 1;
    }
    void everyLabelLineWithinItsWidth()
    {
        QFETCH(int, etiqueta);
        QFETCH(int, nome);
        // The lengths are checked below, so that a changed text cannot quietly become short enough
        // to fit everywhere.
        const QString razao = u"COMÉRCIO DE MÓVEIS SÃO JOSÉ D'ÁGUAS LTDA"_s;
        const QString cidade = u"SÃO JOSÉ DO CAMPESTRE DAS ÁGUAS CLARAS I"_s;
        QCOMPARE(razao.size(), 40);
        QCOMPARE(cidade.size(), 40);
        MemTable etiquetas;
        EtiquetasRegras::CriarTabela(etiquetas);
        etiquetas.open();
        EtiquetasRegras::Insere(etiquetas,
                                { 123456, razao, cidade, u"SC"_s, u"89010100"_s,
                                  EtiquetasRegras::EnderecoEtiqueta(QString(40, u'R'), u"1500"_s),
                                  u"BLOCO B SALA 1204 FUNDOS DO PREDIO AZUL"_s, u"JARDIM DAS PALMEIRAS"_s, 1 });
        // Forty wide letters without a space: the widest name the field can hold, and one with no
        // place to wrap. Its width must stay within the box as well.
        EtiquetasRegras::Insere(etiquetas, { 7, QString(40, u'W'), {}, {}, {}, {}, {}, {}, 1 });
        const EtiquetasRegras::TEstoque &estoque = *EtiquetasRegras::Estoque(etiqueta);
        const report::ReportDocument documento = report::prepareReport(TFEtiquetas::Relatorio(&etiquetas, estoque));
        QStringList linhas;
        for (const report::PageItem &item : documento.pages()[0].items) {
            const auto *texto = std::get_if<report::TextItem>(&item);
            if (!texto)
                continue;
            QVERIFY2(texto->width >= 0 && texto->width <= texto->rect.width() + 0.01,
                     qPrintable(u"%1: %2 > %3"_s.arg(texto->text).arg(texto->width).arg(texto->rect.width())));
            // The box itself must not be wider than the label, or a text could pass the check
            // above and still run into the next label.
            QVERIFY2(texto->rect.width() <= estoque.largura, qPrintable(texto->text));
            linhas << texto->text;
        }
        // QStringList matches an expression against the whole of each text, hence the ".*" at both
        // ends. The lines before the address are the name, one or several.
        const qsizetype endereco = linhas.indexOf(QRegularExpression(u".*, 1500.*"_s));
        QVERIFY2(endereco > 0, qPrintable(linhas.join(u'|')));
        const QStringList linhasNome = linhas.mid(0, endereco);
        if (nome == 1) {
            QCOMPARE(linhasNome.size(), 1);
            // Without its "…", and without a space that may be left before it, the line must be
            // the beginning of the name.
            QVERIFY2(linhasNome[0].endsWith(u"…"_s) && razao.startsWith(linhasNome[0].chopped(1).trimmed()),
                     qPrintable(linhasNome[0]));
        } else if (nome == 2) {
            QCOMPARE(linhasNome.join(u' '), razao);
        }
        // Three results are right, depending on the stock's width: number and complement whole,
        // the line cut at its end, or the street cut just before the number.
        QVERIFY2(linhas[endereco].endsWith(u", 1500 BLOCO B SALA 1204 FUNDOS DO PREDIO AZUL"_s)
                     || linhas[endereco].endsWith(u"…"_s) || linhas[endereco].contains(u"…, 1500"_s),
                 qPrintable(linhas[endereco]));
        // When no line matches, indexOf gives -1 and value() an empty text, so the next check
        // fails with the list of lines instead of reading out of range. The state at the end shows
        // that only the city name was shortened.
        const QString linhaCidade = linhas.value(linhas.indexOf(QRegularExpression(u"^89010-100 .*"_s)));
        QVERIFY2(linhaCidade.endsWith(u"/SC"_s), qPrintable(linhas.join(u'|')));
        QVERIFY(linhas.contains(u"Cód.: 123456"_s));
    }

    // The route report's orders with forty-character names and cities: every
    // text within its column, the names and cities cut with "…", the
    // headings whole.
    void routeReportTextsWithinTheirColumns()
    {
        // Built in memory with the columns the layout asks for, so the report can be tested with
        // extreme texts without a screen or a database.
        MemTable pedidos;
        for (const auto &[campo, tipo, tamanho] :
             { std::tuple{ u"ROTEIRO"_s, FieldType::Integer, 0 }, std::tuple{ u"PEDIDO"_s, FieldType::Integer, 0 },
               std::tuple{ u"DTSAIDA"_s, FieldType::Date, 0 }, std::tuple{ u"CODCLI"_s, FieldType::LargeInt, 0 },
               std::tuple{ u"RAZSOC"_s, FieldType::String, 40 }, std::tuple{ u"CIDADE"_s, FieldType::String, 40 },
               std::tuple{ u"ESTADO"_s, FieldType::String, 2 } })
            pedidos.fieldDefs().add(campo, tipo, tamanho);
        pedidos.createTable();
        pedidos.open();
        pedidos.append();
        pedidos.fieldByName(u"ROTEIRO").setValue(12);
        pedidos.fieldByName(u"PEDIDO").setValue(1234567);
        pedidos.fieldByName(u"DTSAIDA").setValue(QDate(2026, 12, 7));
        pedidos.fieldByName(u"CODCLI").setValue(123456);
        pedidos.fieldByName(u"RAZSOC").setValue(u"DISTRIBUIDORA DE MÓVEIS E COLCHÕES WXYZW"_s);
        pedidos.fieldByName(u"CIDADE").setValue(u"SÃO JOSÉ DO CAMPESTRE DAS ÁGUAS CLARAS W"_s);
        pedidos.fieldByName(u"ESTADO").setValue(u"SC"_s);
        pedidos.post();
        const report::ReportDocument documento
            = report::prepareReport(CargasLayout::Pedidos(&pedidos, u"01/12/2026"_s, u"31/12/2026"_s));
        QImage dispositivo(1, 1, QImage::Format_Mono);
        dispositivo.setDotsPerMeterX(qRound(report::kMeasureDpi / report::kMillimetresPerInch * 1000));
        dispositivo.setDotsPerMeterY(dispositivo.dotsPerMeterX());
        QStringList textos;
        for (const report::PageItem &item : documento.pages()[0].items) {
            const auto *texto = std::get_if<report::TextItem>(&item);
            if (!texto)
                continue;
            // Measured again from the font and not taken from the item, so an error in the
            // report's own measuring would show too.
            const qreal largura = QFontMetricsF(texto->font, &dispositivo).horizontalAdvance(texto->text)
                / (report::kMeasureDpi / report::kMillimetresPerInch);
            QVERIFY2(largura <= texto->rect.width() + 0.01,
                     qPrintable(u"%1: %2 > %3"_s.arg(texto->text).arg(largura).arg(texto->rect.width())));
            textos << texto->text;
        }
        for (const QString &titulo : { u"ROTEIRO"_s, u"PEDIDO"_s, u"DT.SAÍDA"_s, u"CLIENTE"_s, u"RAZÃO SOCIAL"_s,
                                       u"CIDADE"_s, u"ESTADO"_s, u"SC"_s, u"1234567"_s })
            QVERIFY2(textos.contains(titulo), qPrintable(titulo + u" in "_s + textos.join(u'|')));
        // Matched against whole texts: the beginning must be there and the "…" must be the last
        // character, while the loop above has the captions and short values in full.
        QVERIFY2(textos.contains(QRegularExpression(u"^DISTRIBUIDORA DE MÓVEIS.*…$"_s)), qPrintable(textos.join(u'|')));
        QVERIFY2(textos.contains(QRegularExpression(u"^SÃO JOSÉ DO.*…$"_s)), qPrintable(textos.join(u'|')));
    }

    // Saved and opened again through the two file dialogs: the same labels in
    // the same order, and the stock in use.
    void labelFileSaveAndOpen()
    {
        ScreenTestContext db;
        semear(db);
        QTemporaryDir pasta;
        const QString nome = pasta.filePath(u"clientes"_s);
        QStringList titulos;
        TFEtiquetas tela(db.context);
        // Stands in for the file dialog: picks the file and accepts. For saving the name is given
        // without an extension, and the check below shows that the screen adds ".ETQ".
        tela.setExecutar([&](QDialog &dialogo) {
            auto &arquivo = static_cast<QFileDialog &>(dialogo);
            titulos << arquivo.windowTitle();
            arquivo.selectFile(arquivo.acceptMode() == QFileDialog::AcceptSave ? nome : nome + u".ETQ"_s);
            return int(QDialog::Accepted);
        });
        tela.show();
        tela.edQtde->setValue(2);
        tela.edCodigo->setValue(3);
        tela.edCodigoExit();
        // A label without a customer and with 0 copies, so that the file is also tried with empty
        // texts and zeros.
        tela.Insere(0, u"AVULSO"_s, {}, {}, u"89010100"_s, {}, {}, {}, 0);
        tela.edEtiquetasSel->setText(EtiquetasRegras::TextoEstoque(*EtiquetasRegras::Estoque(5164)));
        tela.btnSalvar->click();
        QVERIFY(QFile::exists(nome + u".ETQ"_s));

        TFEtiquetas outra(db.context);
        outra.setExecutar([&](QDialog &dialogo) {
            auto &arquivo = static_cast<QFileDialog &>(dialogo);
            titulos << arquivo.windowTitle();
            arquivo.selectFile(nome + u".ETQ"_s);
            return int(QDialog::Accepted);
        });
        // A label already in the list, to show that opening a file replaces the list and does not
        // add to it.
        outra.Insere(9, u"SERA TROCADA"_s, {}, {}, {}, {}, {}, {}, 1);
        outra.btnAbrir->click();
        QCOMPARE(titulos, (QStringList{ u"Salvar Como..."_s, u"Abrir Arquivo Etiquetas"_s }));
        // The second screen started on its default stock; 5164 can only have come from the file.
        QCOMPARE(outra.edEtiquetasSel->text(), u"5164 ALTURA: 8,47 cm. LARGURA: 10,16 cm."_s);
        const auto linhas = [](MemTable &lista) {
            QStringList todas;
            for (lista.first(); !lista.eof(); lista.next()) {
                QStringList campos;
                for (const Field *campo : lista.fields())
                    campos << campo->asString();
                todas << campos.join(u'|');
            }
            return todas;
        };
        QCOMPARE(linhas(*outra.TEtiquetas), linhas(*tela.TEtiquetas));
        // Written out in full in field order: code, name, city, state, CEP, copies, street,
        // complement, district. The customer has no CEP or complement, so those places are empty.
        QCOMPARE(linhas(*outra.TEtiquetas).first(), u"3|CLIENTE 3|JOINVILLE|SC||2|RUA 3||BAIRRO 3"_s);
    }

    // A file that is not a label list changes nothing; texts are cut to
    // their fields and a CEP keeps its digits.
    void labelFileRefusedOrCut_data()
    {
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QString>("lida"); // empty: refused
        QTest::newRow("not json") << QByteArray("CODCLI;RAZSOC\n1;A") << QString();
        QTest::newRow("no list") << QByteArray(R"({"modelo": 5160})") << QString();
        QTest::newRow("label not object") << QByteArray(R"({"etiquetas": [3]})") << QString();
        // Types are strict: a number in quotes is not taken as a code, nor a number as a name, and
        // a fraction is no count of copies.
        QTest::newRow("code as text") << QByteArray(R"({"etiquetas": [{"CODCLI": "7"}]})") << QString();
        QTest::newRow("copies not whole") << QByteArray(R"({"etiquetas": [{"QTDE": 1.5}]})") << QString();
        QTest::newRow("name as number") << QByteArray(R"({"etiquetas": [{"RAZSOC": 12}]})") << QString();
        // The whole key comes through although JSON numbers are doubles, as it is below the limit
        // up to which a double holds each whole number.
        QTest::newRow("64-bit code") << QByteArray(
            R"({"modelo": 5261, "etiquetas": [{"CODCLI": -261216033512259, "QTDE": 1}]})")
                                     << u"-261216033512259|||||1|||"_s;
        QTest::newRow("code past a double's whole numbers")
            << QByteArray(R"({"etiquetas": [{"CODCLI": 1e300}]})") << QString();
        // 4294967296 is two to the power 32; cut to 32 bits it would become 0 copies, so it is
        // refused instead.
        QTest::newRow("copies past 32 bits") << QByteArray(R"({"etiquetas": [{"QTDE": 4294967296}]})") << QString();
        // The state keeps two characters, the district twenty, and the CEP its eight digits
        // without dot and dash. Texts that are too long are shortened, not refused.
        QTest::newRow("cut and digits") << QByteArray(
            R"({"modelo": 5261, "etiquetas": [{"CODCLI": 7, "UF": "PRX", "CEP": "89.010-100",)"
            R"( "QTDE": 2, "BAIRRO": "BAIRRO DE NOME MUITO LONGO"}]})")
                                        << u"7|||PR|89010100|2|||BAIRRO DE NOME MUITO"_s;
    }
    void labelFileRefusedOrCut()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QString, lida);
        MemTable lista;
        EtiquetasRegras::CriarTabela(lista);
        lista.open();
        // A row that must still be there, unchanged, after a refusal, and must be gone after a
        // file is read.
        EtiquetasRegras::Insere(lista, { 1, u"ANTES"_s, {}, {}, {}, {}, {}, {}, 1 });
        const auto conteudoDaLista = [&lista] {
            QStringList campos;
            for (const Field *campo : lista.fields())
                campos << campo->asString();
            return QString::number(lista.recordCount()) + u'|' + campos.join(u'|');
        };
        if (lida.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Exception, EtiquetasRegras::LerArquivoEtiquetas(conteudo, lista));
            // A file with a fault in one label must not have emptied the list before the fault was
            // found.
            QCOMPARE(conteudoDaLista(), u"1|1|ANTES||||1|||"_s);
        } else {
            // Returns the file's stock. Both accepted cases name 5261, so one value serves for
            // them.
            QCOMPARE(EtiquetasRegras::LerArquivoEtiquetas(conteudo, lista), 5261);
            QCOMPARE(conteudoDaLista(), u"1|"_s + lida);
        }
    }

    // The chart module's bars draw in their colours in a program that links
    // our toolbars.
    void barSeriesDraw()
    {
        ChartView vista;
        // A chart that could not be built says why in failure(), and that text is shown instead of
        // a mere missing bar.
        QVERIFY2(vista.failure().isEmpty(), qPrintable(vista.failure()));
        ChartSpec grafico;
        grafico.kind = ChartSpec::Kind::ColouredBars;
        grafico.categories = { u"A"_s, u"B"_s };
        grafico.values = { 3, 5 };
        grafico.colours = { QColor(255, 0, 0), QColor(0, 0, 255) };
        grafico.maximum = 6;
        vista.setChart(grafico);
        vista.resize(400, 300);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        // Counting the pixels of the exact bar colours tells whether anything was really painted,
        // which the chart's data alone would not show.
        const QImage imagem = vista.grab().toImage();
        int vermelhos = 0;
        int azuis = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x) {
                const QColor cor = imagem.pixelColor(x, y);
                vermelhos += cor == QColor(255, 0, 0);
                azuis += cor == QColor(0, 0, 255);
            }
        // the blue bar is the taller
        QVERIFY2(vermelhos > 500 && azuis > vermelhos, qPrintable(u"%1 %2"_s.arg(vermelhos).arg(azuis)));
    }

    void shareOfTotal_data()
    {
        QTest::addColumn<QVariant>("parte");
        QTest::addColumn<QVariant>("total");
        QTest::addColumn<double>("percentual");
        // The result is rounded to two decimals: 1 of 3 gives 33.33.
        QTest::newRow("third") << QVariant(1) << QVariant(3) << 33.33;
        QTest::newRow("half up") << QVariant(1) << QVariant(8) << 12.5;
        // A total of zero or null gives 0 instead of a division, and a null part counts as
        // nothing.
        QTest::newRow("zero total") << QVariant(5) << QVariant(0) << 0.0;
        QTest::newRow("null total") << QVariant(5) << QVariant() << 0.0;
        QTest::newRow("null part") << QVariant() << QVariant(10) << 0.0;
    }
    void shareOfTotal()
    {
        QFETCH(QVariant, parte);
        QFETCH(QVariant, total);
        QFETCH(double, percentual);
        QCOMPARE(VolumeNegocioRegras::Percentual(parte, total), percentual);
    }

    void shareColours_data()
    {
        QTest::addColumn<double>("percentual");
        QTest::addColumn<int>("fundoVermelho");
        // The limits belong to the upper band: below 50 is red, from 50 up to but not including 95
        // is yellow, and 95 is green. The red part of the background alone tells the three apart:
        // 244, 255 and 76.
        QTest::newRow("49.99 red") << 49.99 << 244;
        QTest::newRow("50 yellow") << 50.0 << 255;
        QTest::newRow("94.99 yellow") << 94.99 << 255;
        QTest::newRow("95 green") << 95.0 << 76;
    }
    void shareColours()
    {
        QFETCH(double, percentual);
        QFETCH(int, fundoVermelho);
        QCOMPARE(VolumeNegocioRegras::CoresPercentual(percentual).fundo.r, fundoVermelho);
    }

    // A dataset opened under the grouped summary: its groups hold every row
    // as the open ends, none fetched by anyone else first (a dataset's model
    // gives rows only once its reset has ended).
    void dashboardGroupsEveryRowAtOpen()
    {
        ScreenTestContext db;
        for (int i = 1; i <= 5; ++i)
            db.run(u"INSERT INTO GRUPO_VOLUME_NEGOCIO (ID_RESUMO_GRUPO_VOL_NEGOCIO, ID_REGIAO, "
                   "DS_GRUPO_VOLUME_NEGOCIO, FAMILIA) VALUES (%1, 10, 'GRUPO %2', 'FAMILIA %1')"_s.arg(i)
                       .arg(i % 3));
        QueryDataSet resumo;
        resumo.setTransaction(&db.context.transaction());
        resumo.setSql(u"SELECT DS_GRUPO_VOLUME_NEGOCIO, FAMILIA FROM GRUPO_VOLUME_NEGOCIO ORDER BY 2"_s);
        DataSource fonte(&resumo);
        DataSetModel linhas(&fonte);
        TVolumeNegocioGrupos grupos(0);
        // The chain of dataset, model and grouping is complete before open(), so the grouping must
        // react to the opening itself and fetch the rows it needs.
        grupos.setSourceModel(&linhas);
        resumo.open();
        QCOMPARE(grupos.rowCount(), 3);
        int familias = 0;
        for (int grupo = 0; grupo < grupos.rowCount(); ++grupo)
            familias += grupos.rowCount(grupos.index(grupo, 0));
        QCOMPARE(familias, 5);
    }

    // The three pages against sums of the tables; a region whose portfolio
    // has no customers shows 0 % instead of dividing by zero.
    void dashboardPages()
    {
        ScreenTestContext db;
        db.context.setRegiaoLogada([] { return qint64(10); });
        // One counter runs through the three tables, which is enough to keep the keys of each
        // unique.
        int id = 0;
        // Each quantity is repeated in all five periods, and each value too, so every total is
        // 1200 + 30 + 7 = 1237 or 15000.50 + 900 + 700.25 = 16600.75. The row of region 20 must
        // not be counted.
        for (const auto &[regiao, grupo, familia, qt, vl] :
             { std::tuple{ 10, "ESTOFADOS", "SOFA", 1200, "15000.50" },
               std::tuple{ 10, "ESTOFADOS", "POLTRONA", 30, "900" }, std::tuple{ 10, "MADEIRA", "MESA", 7, "700.25" },
               std::tuple{ 20, "MADEIRA", "MESA", 99, "99" } })
            db.run(u"INSERT INTO GRUPO_VOLUME_NEGOCIO (ID_RESUMO_GRUPO_VOL_NEGOCIO, ID_REGIAO, "
                   "DS_GRUPO_VOLUME_NEGOCIO, FAMILIA, QT_SEMANA_ANTERIOR, QT_SEMANA_ATUAL, QT_MES_ANTERIOR, "
                   "QT_MES_ATUAL, QT_ANO_ATUAL, VL_SEMANA_ANTERIOR, VL_SEMANA_ATUAL, VL_MES_ANTERIOR, VL_MES_ATUAL, "
                   "VL_ANO_ATUAL) VALUES (%1, %2, '%3', '%4', %5, %5, %5, %5, %5, %6, %6, %6, %6, %6)"_s.arg(++id)
                       .arg(regiao)
                       .arg(QLatin1StringView(grupo), QLatin1StringView(familia))
                       .arg(qt)
                       .arg(QLatin1StringView(vl)));
        // Region 30 gets a family but no portfolio, which sets up the division by zero at the end.
        for (const auto &[regiao, familia, clientes] : { std::tuple{ 10, "SOFA", 3 }, std::tuple{ 30, "SOFA", 3 } })
            db.run(u"INSERT INTO RESUMO_FAMILIA_CLIENTE (ID_RESUMO_FAM_CLIENTE, ID_REGIAO, DS_GRUPO_VOLUME_NEGOCIO, "
                   "FAMILIA, QT_PRODUTO_SEMANA_ANTERIOR, QT_PRODUTO_SEMANA_ATUAL, QT_PRODUTO_MES_ATUAL, "
                   "QT_PRODUTO_ANO_ATUAL, QT_CLIENTE_SEMANA_ANTERIOR, QT_CLIENTE_SEMANA_ATUAL, QT_CLIENTE_MES_ATUAL, "
                   "QT_CLIENTE_ANO_ATUAL) VALUES (%1, %2, 'ESTOFADOS', '%3', 5, 6, 7, 8, %4, %4, %4, %4)"_s.arg(++id)
                       .arg(regiao)
                       .arg(QLatin1StringView(familia))
                       .arg(clientes));
        // The first two situations add up to 6 in both weeks. The 94 disabled customers must stay
        // out of that total, or the percentages below would be far smaller.
        for (const auto &[situacao, atual, semana] :
             { std::tuple{ "ATIVO", 2, 4 }, std::tuple{ "ATIVO_SEM_COMPRAS", 4, 2 },
               std::tuple{ "DESABILITADO", 94, 94 } })
            db.run(u"INSERT INTO SITUACAO_CLIENTE (ID_SITUACAO_CLIENTE, ID_REGIAO, SITUACAO_COMERCIAL, QT_ATUAL, "
                   "QT_SEMANA_ANTERIOR) VALUES (%1, 10, '%2', %3, %4)"_s.arg(++id)
                       .arg(QLatin1StringView(situacao))
                       .arg(atual)
                       .arg(semana));

        QPointer<TFVolumeNegocio> tela = new TFVolumeNegocio(db.context);
        tela->resize(1200, 800);
        tela->show();
        QTRY_VERIFY(tela->dados().TGrupoVolumeNegocio().isActive());
        QCOMPARE(tela->pPaginas->text(), u"1 / 3"_s);
        QCOMPARE(tela->dados().TGrupoVolumeNegocio().recordCount(), 3);
        // The expected text comes from the database's own sum, grouped by the locale; the comma
        // some locales put between thousands is turned into the dot the screen shows.
        QCOMPARE(tela->qtSemanaAnterior->text(),
                 u"%L1"_s
                     .arg(db.committedValue(u"SELECT SUM(QT_SEMANA_ANTERIOR) FROM GRUPO_VOLUME_NEGOCIO "
                                            "WHERE ID_REGIAO = 10"_s)
                              .toInt())
                     .replace(u',', u'.'));
        QCOMPARE(tela->vendaAcumuladaAno->text(), u"1.237"_s);
        QVERIFY(tela->GResumoVolumeNegocio->currentWidget() == tela->tvQuantidades);
        using Barras = QList<std::pair<QString, double>>;
        // One bar for each group and not for each family: sofas and armchairs make 1230.
        QCOMPARE(tela->BarrasGrafico(), (Barras{ { u"ESTOFADOS"_s, 1230.0 }, { u"MADEIRA"_s, 7.0 } }));
        QCOMPARE(tela->chartVendas->chart().valueFormat, u"%.0f"_s);
        QCOMPARE(tela->chartVendas->chart().labels, (QStringList{ u"1.230"_s, u"7"_s }));
        // grouped by the business-volume group, each group open, its families
        // in family order; a group closes and opens from its row
        auto *grupos = qobject_cast<TVolumeNegocioGrupos *>(tela->tvQuantidades->model());
        QVERIFY(grupos);
        // Watches the model from here on and reports an index or signal that breaks Qt's rules,
        // also while groups are closed and opened below.
        QAbstractItemModelTester testador(grupos, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(grupos->rowCount(), 2);
        const QModelIndex estofados = grupos->index(0, 0);
        QCOMPARE(estofados.data().toString(), u"Grupo volume de negócio: ESTOFADOS"_s);
        QCOMPARE(grupos->headerData(0, Qt::Horizontal).toString(), u"Família"_s);
        QCOMPARE(grupos->rowCount(estofados), 2);
        QCOMPARE(grupos->index(0, 0, estofados).data().toString(), u"POLTRONA"_s);
        QCOMPARE(grupos->index(1, 0, estofados).data().toString(), u"SOFA"_s);
        QCOMPARE(grupos->index(1, 4, estofados).data().toString(), u"1.200"_s);
        QCOMPARE(grupos->index(0, 0, estofados).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(225, 245, 254));
        QVERIFY(!grupos->index(0, 1, estofados).data(Qt::BackgroundRole).isValid());
        QCOMPARE(grupos->index(0, 0, grupos->index(1, 0)).data().toString(), u"MESA"_s);
        QVERIFY(tela->tvQuantidades->isExpanded(estofados));
        // The group's caption goes across all the columns; in the first column alone it would be
        // cut.
        QVERIFY(tela->tvQuantidades->isFirstColumnSpanned(0, {}));
        tela->tvQuantidades->collapse(estofados);
        QVERIFY(!tela->tvQuantidades->isExpanded(estofados));
        tela->tvQuantidades->expand(estofados);
        QVERIFY(tela->tvQuantidades->isExpanded(estofados));

        // Switches panels, bars, number format and grid from pieces to money together; each of
        // them is checked below, so that none is left on quantities.
        tela->rbValores->click();
        QCOMPARE(tela->acmMesAtual->text(), u"16.600,75"_s);
        QCOMPARE(
            db.committedValue(
                  u"SELECT CAST(SUM(VL_MES_ATUAL) AS VARCHAR(20)) FROM GRUPO_VOLUME_NEGOCIO WHERE ID_REGIAO = 10"_s)
                .toString(),
            u"16600.75"_s);
        QCOMPARE(tela->BarrasGrafico(), (Barras{ { u"ESTOFADOS"_s, 15900.5 }, { u"MADEIRA"_s, 700.25 } }));
        QCOMPARE(tela->chartVendas->chart().valueFormat, u"%.2f"_s);
        // its numbers in pt_BR, not the C locale's "15900.5"
        QVERIFY(tela->chartVendas->chart().localizeNumbers);
        // the bars labelled as the panels show values
        QCOMPARE(tela->chartVendas->chart().labels, (QStringList{ u"15.900,50"_s, u"700,25"_s }));
        QVERIFY(tela->GResumoVolumeNegocio->currentWidget() == tela->tvValores);
        // the chart draws its bars
        QVERIFY(!tela->chartVendas->grab().isNull());

        // On the first page going back does nothing, and no wrap to the last page takes place.
        tela->cxImage1Click();
        QCOMPARE(tela->pPaginas->text(), u"1 / 3"_s);
        tela->cxImage2Click();
        QCOMPARE(tela->pPaginas->text(), u"2 / 3"_s);
        // The portfolio's total, 2 + 4 now and 4 + 2 a week before.
        QCOMPARE(tela->clienteSemanaPassada->text(), u"6"_s);
        QCOMPARE(tela->clienteAno->text(), u"6"_s);
        // 3 of the region's 6 customers bought from the family, which makes 50 %.
        QCOMPARE(tela->dados().TClientesFamilia().fieldByName(u"PC_PRODUTO_SEMANA_ANTERIOR").asFloat(), 50.0);
        QCOMPARE(tela->dados().TClientesFamilia().fieldByName(u"PC_PRODUTO_ANO_ATUAL").asFloat(), 50.0);
        {
            QAbstractItemModel *familias = tela->GClienteFamilia->model();
            const QModelIndex sofa = familias->index(0, 0, familias->index(0, 0));
            QCOMPARE(sofa.data().toString(), u"SOFA"_s);
            // 50 % of the year: navy on yellow
            const QModelIndex ano = familias->index(0, 8, familias->index(0, 0));
            QCOMPARE(ano.data().toString(), u"50,00"_s);
            QCOMPARE(ano.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 250, 104));
            QCOMPARE(ano.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 128));
        }

        // Called once more than there are pages left, to show that the last page is the end.
        tela->cxImage2Click();
        tela->cxImage2Click();
        QCOMPARE(tela->pPaginas->text(), u"3 / 3"_s);
        QStringList carteira;
        for (tela->dados().TCarteiraCliente().first(); !tela->dados().TCarteiraCliente().eof();
             tela->dados().TCarteiraCliente().next())
            carteira << tela->dados().TCarteiraCliente().fieldByName(u"SITUACAO_COMERCIAL").displayText() + u' '
                    + tela->dados().TCarteiraCliente().fieldByName(u"PC_CLIENTE").displayText();
        // 2 and 4 of 6 customers. The underscores of ATIVO_SEM_COMPRAS are shown as spaces, and
        // the disabled customers are not listed.
        QCOMPARE(carteira, (QStringList{ u"ATIVO 33,33"_s, u"ATIVO SEM COMPRAS 66,67"_s }));
        QCOMPARE(tela->chartCarteira->chart().labels, carteira);

        // Back to page 1: values again, freshly read.
        tela->cxImage1Click();
        // Two steps back lead from page 3 to page 1, where the choice of values made before is
        // still in force.
        tela->cxImage1Click();
        QCOMPARE(tela->acmMesAtual->text(), u"16.600,75"_s);

        tela->close();
        QTRY_VERIFY(!tela);

        // A region without customers in its portfolio: 0 % and "0".
        db.context.setRegiaoLogada([] { return qint64(30); });
        // A new screen, because the region is read for the queries as they open; the old one has
        // been deleted by now.
        tela = new TFVolumeNegocio(db.context);
        tela->show();
        QTRY_VERIFY(tela->dados().TGrupoVolumeNegocio().isActive());
        // The region has no volume rows at all, so the chart must cope with an empty list.
        QVERIFY(tela->BarrasGrafico().isEmpty());
        tela->cxImage2Click();
        QCOMPARE(tela->clienteAno->text(), u"0"_s);
        // The family is still listed; only its share has nothing to be divided by, and it is shown
        // as "0,00" rather than left blank.
        QCOMPARE(tela->dados().TClientesFamilia().recordCount(), 1);
        for (const QString &campo : { u"PC_PRODUTO_SEMANA_ANTERIOR"_s, u"PC_PRODUTO_ANO_ATUAL"_s })
            QCOMPARE(tela->dados().TClientesFamilia().fieldByName(campo).displayText(), u"0,00"_s);
        tela->close();
        QTRY_VERIFY(!tela);
    }

    // Five families of two groups: both family grids list every one under
    // its group as the page shows them, with nothing read beforehand (a
    // dataset fetches its first row on opening, the grouping the rest).
    void dashboardGroupsEveryFamily()
    {
        ScreenTestContext db;
        db.context.setRegiaoLogada([] { return qint64(10); });
        const std::tuple<const char *, const char *> familias[] = { { "MOVEIS DE ACO", "BANHEIRO" },
                                                                    { "MOVEIS DE ACO", "COZINHA" },
                                                                    { "MOVEIS DE ACO", "LAVANDERIA" },
                                                                    { "ESTOFADOS", "POLTRONA" },
                                                                    { "ESTOFADOS", "SOFA" } };
        // The groups are inserted in the opposite of alphabetical order, so a list sorted by group
        // cannot come from the order of insertion.
        int id = 0;
        for (const auto &[grupo, familia] : familias) {
            ++id;
            db.run(u"INSERT INTO GRUPO_VOLUME_NEGOCIO (ID_RESUMO_GRUPO_VOL_NEGOCIO, ID_REGIAO, "
                   "DS_GRUPO_VOLUME_NEGOCIO, FAMILIA, QT_MES_ATUAL) VALUES (%1, 10, '%2', '%3', %1)"_s.arg(id)
                       .arg(QLatin1StringView(grupo), QLatin1StringView(familia)));
            db.run(u"INSERT INTO RESUMO_FAMILIA_CLIENTE (ID_RESUMO_FAM_CLIENTE, ID_REGIAO, DS_GRUPO_VOLUME_NEGOCIO, "
                   "FAMILIA, QT_CLIENTE_ANO_ATUAL) VALUES (%1, 10, '%2', '%3', 1)"_s.arg(id)
                       .arg(QLatin1StringView(grupo), QLatin1StringView(familia)));
        }
        // Gives the region customers, so that the shares on the second page have a total.
        db.run(u"INSERT INTO SITUACAO_CLIENTE (ID_SITUACAO_CLIENTE, ID_REGIAO, SITUACAO_COMERCIAL, QT_ATUAL, "
               "QT_SEMANA_ANTERIOR) VALUES (1, 10, 'ATIVO', 5, 5)"_s);

        QPointer<TFVolumeNegocio> tela = new TFVolumeNegocio(db.context);
        tela->resize(1366, 575); // the main window's room at 1366x768
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela));
        // Writes the tree as text: the group's name after its ": ", its families indented by two
        // spaces, and "(fechado)" behind a group that is closed. One comparison thus covers the
        // grouping, the order and that all groups are open.
        const auto arvore = [](QTreeView *view) {
            QStringList linhas;
            QAbstractItemModel *modelo = view->model();
            for (int g = 0; g < modelo->rowCount(); ++g) {
                const QModelIndex grupo = modelo->index(g, 0);
                linhas << grupo.data().toString().section(u": "_s, 1);
                for (int f = 0; f < modelo->rowCount(grupo); ++f)
                    linhas << u"  "_s + modelo->index(f, 0, grupo).data().toString();
                if (!view->isExpanded(grupo))
                    linhas << u"(fechado)"_s;
            }
            return linhas;
        };
        const QStringList esperado = { u"ESTOFADOS"_s,  u"  POLTRONA"_s, u"  SOFA"_s,      u"MOVEIS DE ACO"_s,
                                       u"  BANHEIRO"_s, u"  COZINHA"_s,  u"  LAVANDERIA"_s };
        QCOMPARE(arvore(tela->tvQuantidades), esperado);
        // The last row is the third family of the second group, LAVANDERIA. If it lies within the
        // viewport the rows above it do too, as the view has not been scrolled.
        const auto mostraTudo = [](QTreeView *grade) {
            const QModelIndex ultima = grade->model()->index(2, 0, grade->model()->index(1, 0));
            return grade->viewport()->rect().contains(grade->visualRect(ultima));
        };
        QVERIFY(mostraTudo(tela->tvQuantidades));
        // The other grid has its own view, so the tree is compared again there and once more on
        // the second page.
        tela->rbValores->click();
        QCOMPARE(arvore(tela->tvValores), esperado);
        tela->cxImage2Click();
        QCOMPARE(arvore(tela->GClienteFamilia), esperado);
        // Every family's row lies within the grid's viewport at this size.
        QVERIFY(mostraTudo(tela->GClienteFamilia));
        tela->close();
        QTRY_VERIFY(!tela);
    }
};

// Screens and charts are widgets, so the tests run on a full QApplication.
QTEST_MAIN(tst_Cargas)
#include "tst_cargas.moc"
