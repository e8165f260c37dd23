// An order of 500 items: "Voltar Preço(s)" over all of them in the order
// screen (each item repriced, stored, the list and totals shown again)
// against the pricing rules alone repricing and storing the same items, read
// by the data module's own statement (target ratio 1.2; the pages each side
// writes are counted); its printout to PDF against drawing the same texts
// with QPainter on a QPdfWriter directly (target ratio 1.3).
#include "BenchSupport.h"
#include "client/sales/AtendimentoPedido.h"
#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/AtendimentoPedidoRegras.h"
#include "client/sales/AtendimentoRegras.h"
#include "client/sales/PedidoFixture.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;

namespace {

const int kItens = BenchSupport::size(500, 20);
// Must stay equal to the -50 written out in the SQL of Banco, both as the order's key and as the
// items' ID_PEDIDO. The benchmarks open the order by it.
constexpr qint64 kPedido = -50;

// The fixture's data and one sale order of the call with 500 items, 10 % off.
struct Banco
{
    Banco()
    {
        db.context.setRegiaoLogada([] { return qint64(7); });
        semearPedido(db);
        db.run(u"INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_ATENDIMENTO, ID_PESSOA, CD_EMPRESA, ID_REGIAO, "
               "ID_MODALIDADE_NEGOCIACAO, TIPOCOB, CD_CONDICAO_PGTO, DT_PEDIDO, SITUACAO, ID_SINCRONISMO) "
               "VALUES (-50, 1, -10, -20, 1, 7, 1, 1, '30', '2026-12-15', 'DIGITADO', -1)"_s);
        db.run(u"EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE P VARCHAR(9); DECLARE V NUMERIC(13,2); BEGIN "
               "WHILE (I <= 500) DO BEGIN "
               "P = CASE MOD(I, 3) WHEN 0 THEN 'P1' WHEN 1 THEN 'T2' ELSE 'P3' END; "
               "V = CASE MOD(I, 3) WHEN 0 THEN 100 WHEN 1 THEN 250 ELSE 400 END; "
               "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, ID_TABELA_PRECO, "
               "QT_PRODUTO, VL_UNITARIO, VL_UNITARIO_ORIGINAL, PC_DESCONTO, ID_SINCRONISMO) "
               "VALUES (-1000 - :I, -50, 1, :P, 1, MOD(:I, 7) + 1, :V * 0.9, :V, 10, -1); "
               "I = I + 1; END END"_s);
        // Set last, after the seeding: from here Firebird writes its pages through to the disk,
        // which the timed runs should pay for.
        db.attachment.setForcedWrites(true); // as the client's own file
    }

    // The discount back on every item, before each timed run.
    void descontar()
    {
        // Computed from the original price and not from the current one, so repeating it gives the
        // same result: 250 becomes 225 each time, never 202.50. It runs in the context's
        // transaction, which both sides read, so no commit is needed. A dataset already open keeps
        // its old rows; both callers reopen theirs afterwards.
        FbStatement desconto(db.context.transaction(),
                             u"UPDATE PEDIDO_ITEM SET VL_UNITARIO = VL_UNITARIO_ORIGINAL * 0.9, PC_DESCONTO = 10"_s);
        desconto.execute();
    }

    ScreenTestContext db;
};

Banco &banco()
{
    // Built on the first call and shared by both benchmarks, so the seeding is done once and
    // outside their loops.
    static Banco b;
    return b;
}

// The call screen's order row, as the call screen reads it.
std::unique_ptr<QueryDataSet> pedidoDoAtendimento()
{
    // Handed back closed, with PID_PEDIDO not yet given. The query joins four tables, so the table
    // and key below tell the dataset where a post goes. The left joins keep the order's row even
    // when a description is missing.
    auto pedido = std::make_unique<QueryDataSet>();
    pedido->setTransaction(&banco().db.context.transaction());
    pedido->setSql(u"SELECT P.*, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, M.NOME AS NOME_MODALIDADE FROM PEDIDO P "
                   "LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO AND CP.CD_EMPRESA = "
                   "P.CD_EMPRESA LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB AND TC.CD_EMPRESA = "
                   "P.CD_EMPRESA LEFT JOIN MODALIDADE_NEGOCIACAO M ON M.ID_MODALIDADE_NEGOCIACAO = "
                   "P.ID_MODALIDADE_NEGOCIACAO WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
    pedido->setUpdateTable(u"PEDIDO"_s);
    pedido->setKeyFields(u"ID_PEDIDO"_s);
    return pedido;
}

// The rules alone on the items as the screen's data module reads them (its
// own statement, stored the same way): each item's price back to the
// original, its discount cleared, its amounts and taxes recalculated, stored.
void reprecificarPelasRegras(QueryDataSet &itens, const QString &ipiNaBase)
{
    FbTransaction &transacao = banco().db.context.transaction();
    // Expects the dataset open and in the same transaction as the one passed to RecalcularItem;
    // with no rows nothing happens. Each row is posted before moving to the next, so 500 items
    // mean 500 separate updates, as in a grid edited row by row.
    for (itens.first(); !itens.eof(); itens.next()) {
        itens.edit();
        itens.fieldByName(u"VL_UNITARIO").setValue(itens.fieldByName(u"VL_UNITARIO_ORIGINAL").value());
        itens.fieldByName(u"VL_DESCONTO").setAsNumeric(Numeric(0, 2));
        itens.fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric(0, 2));
        // Comes after the price and discount are set, since it recalculates from the row being
        // edited. The 1 and -20 are the company and customer of the order seeded in Banco.
        AtendimentoPedidoEdicao::RecalcularItem(itens, transacao, 1, -20, ipiNaBase);
        itens.post();
    }
}

// Pages the engine has written to the file since it was opened.
qint64 paginasGravadas()
{
    // A transaction of its own for each reading: Firebird freezes the monitoring tables at a
    // transaction's first look at them, so a reused one would give the same count again. Group 0
    // is the whole database, so only the difference between two readings means anything.
    FbTransaction leitura(banco().db.attachment);
    FbStatement io(leitura, u"SELECT MON$PAGE_WRITES FROM MON$IO_STATS WHERE MON$STAT_GROUP = 0"_s);
    io.open();
    io.fetch();
    return io.value(0).toLongLong();
}

// Both in turns within each iteration, so that a busy machine slows both alike.
void BM_ReprecificarSobreRegras(benchmark::State &state)
{
    Banco &b = banco();
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    auto pedido = pedidoDoAtendimento();
    TChamadaPedidoTeste chamada(*pedido);
    chamada.SalvarTransacao();
    TFAtendimentoPedido tela(b.db.context, chamada, {});
    tela.show();
    BenchSupport::settle();
    tela.EditarPedido(kPedido);
    auto *grade = tela.findChild<TQNcxGridDBTableView *>(u"GPedidoItem"_s);

    // The reference dataset takes the screen's own SQL text, transaction, table and key, so that
    // reading and storing cost the same on both sides and the ratio shows what the screen adds.
    QueryDataSet itens;
    itens.setTransaction(&b.db.context.transaction());
    itens.setSql(tela.dados().TPedidoItem().sql());
    itens.setUpdateTable(u"PEDIDO_ITEM"_s);
    itens.setKeyFields(u"ID_PEDIDO_ITEM"_s);
    // Read once before the loop; the rules get it as a plain argument, and looking it up is not
    // part of their time.
    const QString ipiNaBase = tela.dados().TModalidade().fieldByName(u"BO_IPI_BASECALCULO").asString();

    BenchSupport::InTurns turnos;
    qint64 paginasTela = 0, paginasRegras = 0;
    for (auto _ : state) {
        const auto pelaTela = [&] {
            b.descontar();
            // Reopened to bring in the discounted rows; the dataset still holds those of the
            // previous run, already back at the original price. The selection comes after, as it
            // is made on the rows now loaded.
            tela.dados().TPedidoItem().close();
            tela.dados().TPedidoItem().open();
            grade->SelectAllRecords();
            // Answers the action's question with yes, and has to live until the trigger below has
            // returned.
            MessageAnswers sim({ QNMessageDlg::mrYes });
            // Both page readings stay outside the timed part, since each one starts a transaction
            // and runs a query.
            const qint64 antes = paginasGravadas();
            const double took = BenchSupport::timed([&] {
                tela.actPrecoOriginal->trigger();
                BenchSupport::settle(); // shown
            });
            paginasTela += paginasGravadas() - antes;
            return took;
        };
        // Starts from the same discounted rows as the screen's side. Opening the dataset is left
        // out of the time, as it is there.
        const auto pelasRegras = [&] {
            b.descontar();
            itens.close();
            itens.paramByName(u"PID_PEDIDO").setValue(kPedido);
            itens.open();
            const qint64 antes = paginasGravadas();
            const double took = BenchSupport::timed([&] { reprecificarPelasRegras(itens, ipiNaBase); });
            paginasRegras += paginasGravadas() - antes;
            return took;
        };
        turnos.run(pelaTela, pelasRegras);
    }
    // The order's pending edit is dropped before VoltarTransacao, which closes the pair begun by
    // SalvarTransacao above.
    tela.dados().TPedido().cancel();
    chamada.VoltarTransacao();
    // Totals over the loop become milliseconds per iteration: 1.2 s over 6 iterations gives 200.
    // The page counts are averaged the same way.
    state.counters["screen_ms"] = 1000 * turnos.measured() / double(state.iterations());
    state.counters["rules_ms"] = 1000 * turnos.reference() / double(state.iterations());
    state.counters["ratio"] = turnos.ratio();
    state.counters["screen_pages"] = double(paginasTela) / double(state.iterations());
    state.counters["rules_pages"] = double(paginasRegras) / double(state.iterations());
}

struct TextoBruto
{
    // Left end of the text's baseline, the point QPainter::drawText expects, and not the top
    // corner of its box.
    QPointF base; // millimetres
    QString texto;
    QFont fonte;
};

// The texts of the laid-out printout where a program drawing them itself
// would put them.
std::vector<std::vector<TextoBruto>> paginasBrutas(const report::ReportDocument &documento)
{
    // Never painted on; it only lends its resolution to the font metrics. escreverBruto keeps the
    // same default resolution, so widths measured here hold there.
    QPdfWriter sonda(u"/dev/null"_s);
    const qreal pontosPorMm = sonda.resolution() / 25.4;
    // Metrics are kept per font, since a printout repeats a few fonts over many texts.
    // QFontMetricsF has no default constructor, hence find and insert in place of operator[].
    QHash<QString, QFontMetricsF> medidas;
    std::vector<std::vector<TextoBruto>> paginas;
    for (const report::ReportPage &pagina : documento.pages()) {
        auto &bruta = paginas.emplace_back();
        for (const report::PageItem &item : pagina.items) {
            // Items of other kinds are passed over, so the direct side draws texts alone.
            const auto *texto = std::get_if<report::TextItem>(&item);
            if (!texto)
                continue;
            auto medida = medidas.find(texto->font.key());
            if (medida == medidas.end())
                medida = medidas.insert(texto->font.key(), QFontMetricsF(texto->font, &sonda));
            const qreal largura = medida->horizontalAdvance(texto->text) / pontosPorMm;
            // In a box from 10 to 60 mm, a text 20 mm wide starts at 40 when aligned right, at 25
            // when centred and at 10 otherwise.
            qreal x = texto->rect.left();
            if (texto->alignment & Qt::AlignRight)
                x = texto->rect.right() - largura;
            else if (texto->alignment & Qt::AlignHCenter)
                x = texto->rect.center().x() - largura / 2;
            // Centres the line's height in the box: with the centre at 50 mm, ascent 4 and descent
            // 1, the baseline falls at 51.5, so the text spans 47.5 to 52.5.
            const qreal y = texto->rect.center().y() + (medida->ascent() - medida->descent()) / 2 / pontosPorMm;
            bruta.push_back(TextoBruto{ QPointF(x, y), texto->text, texto->font });
        }
    }
    return paginas;
}

void escreverBruto(const std::vector<std::vector<TextoBruto>> &paginas, const QPageLayout &layout,
                   const QString &arquivo)
{
    QPdfWriter escritor(arquivo);
    // Set before the painter starts, because that opens the first page with the layout then in
    // force.
    escritor.setPageLayout(layout);
    QPainter pintor(&escritor);
    const qreal pontosPorMm = escritor.resolution() / 25.4;
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        // The painter has already opened the first page; asking for one there too would leave a
        // blank sheet in front.
        if (i > 0)
            escritor.newPage();
        for (const TextoBruto &texto : paginas[i]) {
            if (pintor.font() != texto.fonte)
                pintor.setFont(texto.fonte);
            pintor.drawText(texto.base * pontosPorMm, texto.texto);
        }
    }
    // Finishes the PDF while the writer still exists, so that completing the file falls within the
    // measured time.
    pintor.end();
}

void BM_ImpressaoSobreBruto(benchmark::State &state)
{
    Banco &b = banco();
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    auto pedido = pedidoDoAtendimento();
    TChamadaPedidoTeste chamada(*pedido);
    std::unique_ptr<TFAtendimentoPedido> tela(
        TFAtendimentoPedido::AbrirVisualizarPedido(b.db.context, chamada, kPedido));
    tela->show();
    BenchSupport::settle();
    // Laid out once to obtain the texts, their positions and the page layout. The direct side
    // draws from these ready positions, while the layer prepares its report anew in each run, so
    // the ratio includes the layout work.
    const report::ReportDocument referencia = tela->PrepararRelatorio();
    const auto paginas = paginasBrutas(referencia);
    QTemporaryDir pasta;
    BenchSupport::InTurns turnos;
    for (auto _ : state) {
        const auto pelaCamada = [&] {
            return BenchSupport::timed([&] {
                benchmark::DoNotOptimize(
                    report::exportReportPdf(tela->PrepararRelatorio(), pasta.filePath(u"pedido.pdf"_s)));
            });
        };
        const auto direto = [&] {
            return BenchSupport::timed(
                [&] { escreverBruto(paginas, referencia.pageLayout(), pasta.filePath(u"bruto.pdf"_s)); });
        };
        turnos.run(pelaCamada, direto);
    }
    state.counters["pages"] = referencia.pageCount();
    state.counters["layer_ms"] = 1000 * turnos.measured() / double(state.iterations());
    state.counters["raw_ms"] = 1000 * turnos.reference() / double(state.iterations());
    state.counters["ratio"] = turnos.ratio();
}

} // namespace

// The library's own time column covers both sides and their untimed preparation; the counters
// carry the actual comparison.
BENCHMARK(BM_ReprecificarSobreRegras)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(6));
BENCHMARK(BM_ImpressaoSobreBruto)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(6));

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(argc, argv);
}
