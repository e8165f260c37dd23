// The exploded-view picker of the after-sales editor. First: opening it on a
// picture of 4000 × 3000 pixels with 300 mapped shapes to the first paint,
// against a QLabel showing the same picture, read with FbStatement, decoded
// by QImage and scaled to the label, in turns (target ratio 1.5). Second: a click's hit test over the
// 300 shapes (target under 1 ms at the 99th percentile, reported as p99_us).

#include "BenchSupport.h"

#include "client/sales/AssistenciaTroca.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistencia.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/MapeamentoImagem.h"
#include "platform/data/FbStatement.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/visual/QNImageMapper.h"
#include "support/SchemaDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using BenchSupport::seconds;
using BenchSupport::settle;

// Read while the program's globals are initialised, so the quick mode's variable must be set
// before the program starts. The picture, the seeded rows and the check in seletor share this
// count. 300 fills the 20 × 15 cells of the picture exactly, and a greater count would place
// shapes below its lower edge.
const int kFiguras = BenchSupport::size(300, 20);

// Draws one circle per figure and answers the picture as PNG bytes encoded in memory. Each circle
// sits in the cell hexagono() gives the same index: for 21, the rectangle starts at (220, 220) and
// its centre is about (300, 300).
QByteArray desenho()
{
    QImage imagem(4000, 3000, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    for (int i = 0; i < kFiguras; ++i)
        pintor.drawEllipse(QRect((i % 20) * 200 + 20, (i / 20) * 200 + 20, 160, 160));
    // Painting ends before the image is encoded, as the painter still holds it until then.
    pintor.end();
    QByteArray png;
    QBuffer saida(&png);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "PNG");
    return png;
}

// A hexagon per figure, on a grid of 20 × 15 cells of 200 pixels.
QList<QPoint> hexagono(int figura)
{
    // `figura` counts from zero. Figure 21 is in column 1, row 1, so its centre is (300, 300); its
    // first corner is (380, 300) and its second (340, 369), the fractions cut by int().
    const QPoint centro((figura % 20) * 200 + 100, (figura / 20) * 200 + 100);
    QList<QPoint> pontos;
    for (int k = 0; k < 6; ++k)
        pontos << centro + QPoint(int(80 * std::cos(k * M_PI / 3)), int(80 * std::sin(k * M_PI / 3)));
    return pontos;
}

struct PickerDatabase
{
    // `db` has its initialiser below, so the schema's database already exists when this body runs.
    // The inserts without a column list depend on the order of the columns in the schema.
    PickerDatabase()
    {
        FbTransaction &t = db->attachment.defaultTransaction();
        for (const QString &sql :
             { u"INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 1, 'BRANCO', 'BR')"_s,
               u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (1, 'MESA', 'MESA')"_s,
               u"INSERT INTO ASSISTENCIA_MAPEAMENTO VALUES (1, 'mesa.png', 1, 'MESA', 1, 1)"_s })
            t.executeImmediate(sql);
        // The id 1 is the one the QLabel's side selects by, so both must change together.
        FbStatement imagem(t, u"INSERT INTO ASSISTENCIA_MAPEAMENTO_IMAGEM VALUES (1, NULL, :C)"_s);
        imagem.setBytes(u"C", desenho());
        imagem.execute();
        FbStatement produto(t, u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO) VALUES (1, :P, :P)"_s);
        FbStatement figura(t, u"INSERT INTO FIGURA VALUES (:ID, 'POLIGONO', NULL)"_s);
        FbStatement ligacao(t, u"INSERT INTO ASSISTENCIA_MAPEAMENTO_FIGURA VALUES (:ID, 1, :P, :ID, 1, 1)"_s);
        FbStatement ponto(t, u"INSERT INTO COORDENADA VALUES (:ID, :X, :Y, :F)"_s);
        int coordenada = 0;
        for (int i = 1; i <= kFiguras; ++i) {
            // Padded to three digits, PECA001 to PECA300. The product goes in before the link row
            // that names it.
            const QString codigo = u"PECA%1"_s.arg(i, 3, 10, QChar(u'0'));
            produto.setString(u"P", codigo);
            produto.execute();
            figura.setInt64(u"ID", i);
            figura.execute();
            ligacao.setInt64(u"ID", i);
            ligacao.setString(u"P", codigo);
            ligacao.execute();
            // Ids start at 1 and grid cells at 0, hence the `i - 1`. `coordenada` runs on across
            // figures to keep the corner ids unique: figure 2 takes 7 to 12.
            for (const QPoint &p : hexagono(i - 1)) {
                ponto.setInt64(u"ID", ++coordenada);
                ponto.setDouble(u"X", p.x());
                ponto.setDouble(u"Y", p.y());
                ponto.setInt64(u"F", i);
                ponto.execute();
            }
        }
        t.commit();
        db->attachment.setForcedWrites(true); // as the client's own file
    }

    std::unique_ptr<FbTestDatabase> db = schemaDatabase();
};

// Built at the first call, inside a benchmark and so after the application is made, then shared by
// both benchmarks; the seeding falls outside their timed parts.
PickerDatabase &database()
{
    static PickerDatabase db;
    return db;
}

// The editor with a pending replace item of MESA, as the picker meets it.
struct Editor
{
    // Each member is built from those declared before it, so their order matters. The parameters
    // are set before the dataset opens, and the appended row stays unposted, with the product and
    // derivation the mapping was seeded with.
    explicit Editor(FbAttachment &attachment)
        : context(attachment)
        , atendimento(context, {})
        , editor(context, atendimento.dados(), { 1, {} })
    {
        editor.dados().TitensAssistencia().paramByName(u"PID_ASSISTENCIA").setValue(0);
        editor.dados().TitensAssistencia().paramByName(u"PID_EMPRESA").setValue(1);
        editor.dados().TitensAssistencia().open();
        editor.dados().TitensAssistencia().append();
        editor.dados().TitensAssistencia().fieldByName(u"CD_PRODUTO_PAI").setAsString(u"MESA"_s);
        editor.dados().TitensAssistencia().fieldByName(u"CD_DERIVACAO_PAI").setValue(1);
    }
    // Drops the pending row while the editor's datasets still exist, so it is never posted.
    ~Editor() { editor.dados().TitensAssistencia().cancel(); }

    TScreenContext context;
    TFAtendimento atendimento;
    TFAtendimentoAssistencia editor;
};

// The picker and the QLabel in turns, each first in every other turn.
void BM_SeletorContraQLabel(benchmark::State &state)
{
    FbAttachment &attachment = database().db->attachment;
    // Called only for its effect: the window and the lock's manager exist before the editor is
    // made.
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    Editor editor(attachment);
    const auto seletor = [&] {
        const auto start = std::chrono::steady_clock::now();
        TFAssistenciaTroca troca(editor.editor.dados(), editor.editor.context());
        troca.show();
        settle();
        // Taken before the check and before the picker is destroyed, so neither counts.
        const double took = seconds(start);
        // A picker that loaded no shapes would look fast; the error makes the program end with 1
        // instead.
        if (troca.impImagem->Count() != kFiguras)
            state.SkipWithError("the shapes did not load");
        return took;
    };
    // Starts from the statement's preparation, so the query, the decoding and the scaling all
    // count. Keeping the proportions, 4000 × 3000 fits the 988 × 554 label at about 738 × 554.
    const auto rotulo = [&] {
        const auto start = std::chrono::steady_clock::now();
        FbStatement imagem(attachment.defaultTransaction(),
                           u"SELECT CONTEUDO FROM ASSISTENCIA_MAPEAMENTO_IMAGEM WHERE ID_IMAGEM_MAPEAMENTO = 1"_s);
        imagem.open();
        imagem.fetch();
        QLabel label;
        label.resize(988, 554);
        label.setPixmap(
            QPixmap::fromImage(QImage::fromData(imagem.getBytes(0)).scaled(label.size(), Qt::KeepAspectRatio)));
        label.show();
        settle();
        return seconds(start);
    };
    BenchSupport::runInTurns(state, seletor, rotulo, "picker", "qlabel");
    attachment.defaultTransaction().commit();
}

void BM_CliqueSobreFiguras(benchmark::State &state)
{
    FbAttachment &attachment = database().db->attachment;
    BenchSupport::mainWindow<TQNTransactionControlManager>();
    Editor editor(attachment);
    TFAssistenciaTroca troca(editor.editor.dados(), editor.editor.context());
    troca.show();
    settle();
    // A fixed seed gives every run the same points. They cover the whole picture, so with 300
    // hexagons roughly 42% of the clicks land inside a shape and the rest test a miss.
    QRandomGenerator aleatorio(38);
    std::vector<double> tempos;
    for (auto _ : state) {
        const QPoint ponto(aleatorio.bounded(4000), aleatorio.bounded(3000));
        const auto start = std::chrono::steady_clock::now();
        troca.impImagem->ClickAt(ponto, false);
        const double tempo = seconds(start);
        // The benchmark runs on manual time, so only the click is counted, not the drawing of the
        // point or the keeping of the times.
        state.SetIterationTime(tempo);
        tempos.push_back(tempo);
    }
    std::sort(tempos.begin(), tempos.end());
    // With 5000 times the index is 4950; with the quick mode's 2 it is 1, the slower. The guard
    // keeps `size() - 1` from wrapping when there are none.
    if (!tempos.empty())
        state.counters["p99_us"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)] * 1e6;
}

} // namespace

// Wall-clock time, as waits on the engine use no CPU of this thread. An iteration holds both
// sides, so the figures to compare are the counters, not the time per iteration.
BENCHMARK(BM_SeletorContraQLabel)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(8));
BENCHMARK(BM_CliqueSobreFiguras)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(BenchSupport::iterations(5000));

int main(int argc, char **argv)
{
    // The name "ratio" must match the one runInTurns counts under by default, or the lines are not
    // printed. p99_us has no line here and shows only in the benchmark's own output.
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios = BenchSupport::pairLines("ratio", "Exploded view / QLabel, first paint", " (target at most 1.5)") });
}
