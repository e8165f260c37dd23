// The receivables report (groups per customer with their totals) over
// 20,000 instalments to PDF, against drawing the same texts at the same
// places with QPainter on a QPdfWriter directly. BM_RelatorioSobreBruto
// gives the ratio (target: at most 1.3).
//
// BM_PreviaMemoria: the same report as the demo company's region gives it
// at 8,000 and 50,000 customers (three instalments each: 24,000 and 150,000,
// about 1,600 and 10,000 pages) laid out into a shown preview, as
// "Imprimir" shows it, to its last page: the process's peak resident memory
// over the rows alone (preview_MB), with the preview open and paged to its
// last page and back, and what it wrote to the disk (written_MB); then a
// find that goes round every page without a hit (find_ms; find_memory_ms
// over the same pages held in memory, as the preview kept them before). The
// target: no growth with the pages laid out (the pages are kept out of
// memory, only those shown are read back).
//
// The process keeps the client's heap settings: under the C library's
// defaults the PDF writer's per-page buffers are mapped and faulted in anew
// for each page or not, depending on what the other side freed before.
#include "BenchSupport.h"

#include "client/backoffice/RelatoriosReceber.h"
#include "platform/data/MemTable.h"
#include "platform/report/BackgroundLayout.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

const int kParcelas = BenchSupport::size(20000, 240);
constexpr int kPorCliente = 12;

// The columns the report prints, as the receivables list gives them.
std::unique_ptr<MemTable> parcelas(int quantas = kParcelas, int porCliente = kPorCliente)
{
    auto tabela = std::make_unique<MemTable>();
    auto &defs = tabela->fieldDefs();
    defs.add(u"CODCLI"_s, FieldType::LargeInt);
    defs.add(u"RAZSOC"_s, FieldType::String, 40);
    defs.add(u"CIDADE"_s, FieldType::String, 40);
    defs.add(u"FONE1"_s, FieldType::String, 11);
    defs.add(u"CONTATO"_s, FieldType::String, 30);
    defs.add(u"DUPLICATA"_s, FieldType::String, 12);
    defs.add(u"DTEMISSAO"_s, FieldType::Date);
    defs.add(u"DTVENC"_s, FieldType::Date);
    defs.add(u"NDIAS"_s, FieldType::Integer);
    for (const QString &valor : { u"VALOR"_s, u"VENCIDOS"_s, u"AVENCER"_s, u"ABATIMENTO"_s })
        defs.add(FieldDef{ valor, FieldType::Numeric, 0, 18, 2 });
    defs.add(u"COBRANCA"_s, FieldType::String, 25);
    defs.add(u"DATA_REMESSA"_s, FieldType::Date);
    tabela->createTable();
    tabela->open();
    const QDate hoje(2024, 3, 15);
    for (int i = 0; i < quantas; ++i) {
        const int cliente = i / porCliente + 1;
        const QDate vencimento = hoje.addDays(i % 120 - 60);
        const Numeric valor(10000 + 37 * i, 2);
        tabela->append();
        tabela->fieldByName(u"CODCLI").setAsLargeInt(cliente);
        tabela->fieldByName(u"RAZSOC").setAsString(u"CLIENTE %1 MÓVEIS E DECORAÇÕES LTDA"_s.arg(cliente));
        tabela->fieldByName(u"CIDADE").setAsString(u"BLUMENAU"_s);
        tabela->fieldByName(u"FONE1").setAsString(u"4733221100"_s);
        tabela->fieldByName(u"CONTATO").setAsString(u"JOÃO DA SILVA"_s);
        tabela->fieldByName(u"DUPLICATA").setAsString(u"%1/%2"_s.arg(700000 + i / 3).arg(i % 3 + 1));
        tabela->fieldByName(u"DTEMISSAO").setValue(vencimento.addDays(-30));
        tabela->fieldByName(u"DTVENC").setValue(vencimento);
        tabela->fieldByName(u"NDIAS").setAsInteger(int(vencimento.daysTo(hoje)));
        tabela->fieldByName(u"VALOR").setAsNumeric(valor);
        tabela->fieldByName(vencimento <= hoje ? u"VENCIDOS" : u"AVENCER").setAsNumeric(valor);
        tabela->fieldByName(u"ABATIMENTO").setAsNumeric(Numeric(0, 2));
        tabela->fieldByName(u"COBRANCA").setAsString(u"CARTEIRA"_s);
        tabela->fieldByName(u"DATA_REMESSA").setValue(vencimento.addDays(-20));
        tabela->post();
    }
    return tabela;
}

MemTable &linhas()
{
    static std::unique_ptr<MemTable> tabela = parcelas();
    return *tabela;
}

struct TextoBruto
{
    QPointF base; // millimetres
    QString texto;
    QFont fonte;
};

// The texts of the laid-out report where a program drawing them itself
// would put them.
std::vector<std::vector<TextoBruto>> paginasBrutas(const ReportDocument &documento)
{
    QPdfWriter sonda(u"/dev/null"_s);
    const qreal pontosPorMm = sonda.resolution() / 25.4;
    QHash<QString, QFontMetricsF> medidas;
    std::vector<std::vector<TextoBruto>> paginas;
    for (const ReportPage &pagina : documento.pages()) {
        auto &bruta = paginas.emplace_back();
        for (const PageItem &item : pagina.items) {
            const auto *texto = std::get_if<TextItem>(&item);
            if (!texto)
                continue;
            auto medida = medidas.find(texto->font.key());
            if (medida == medidas.end())
                medida = medidas.insert(texto->font.key(), QFontMetricsF(texto->font, &sonda));
            const qreal largura = medida->horizontalAdvance(texto->text) / pontosPorMm;
            qreal x = texto->rect.left();
            if (texto->alignment & Qt::AlignRight)
                x = texto->rect.right() - largura;
            else if (texto->alignment & Qt::AlignHCenter)
                x = texto->rect.center().x() - largura / 2;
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
    escritor.setPageLayout(layout);
    QPainter pintor(&escritor);
    pintor.setPen(Qt::black);
    const qreal pontosPorMm = escritor.resolution() / 25.4;
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        if (i > 0)
            escritor.newPage();
        for (const TextoBruto &texto : paginas[i]) {
            if (pintor.font() != texto.fonte)
                pintor.setFont(texto.fonte);
            pintor.drawText(texto.base * pontosPorMm, texto.texto);
        }
    }
    pintor.end();
}

void BM_RelatorioParaPdf(benchmark::State &state)
{
    const Report relatorio = RelatoriosReceber::RelatorioDuplicatas(linhas());
    QTemporaryDir pasta;
    int paginas = 0;
    for (auto _ : state) {
        const ReportDocument documento = prepareReport(relatorio);
        paginas = documento.pageCount();
        benchmark::DoNotOptimize(exportReportPdf(documento, pasta.filePath(u"relatorio.pdf"_s)));
    }
    state.counters["pages"] = paginas;
}

// Both in turns within each iteration, so that a busy machine slows both
// alike: the ratio of their times.
void BM_RelatorioSobreBruto(benchmark::State &state)
{
    const Report relatorio = RelatoriosReceber::RelatorioDuplicatas(linhas());
    const ReportDocument referencia = prepareReport(relatorio);
    const auto paginas = paginasBrutas(referencia);
    QTemporaryDir pasta;
    BenchSupport::InTurns turnos;
    for (auto _ : state) {
        const auto pelaCamada = [&] {
            return BenchSupport::timed([&] {
                benchmark::DoNotOptimize(exportReportPdf(prepareReport(relatorio), pasta.filePath(u"camada.pdf"_s)));
            });
        };
        const auto direto = [&] {
            return BenchSupport::timed(
                [&] { escreverBruto(paginas, referencia.pageLayout(), pasta.filePath(u"bruto.pdf"_s)); });
        };
        turnos.run(pelaCamada, direto);
    }
    state.counters["pages"] = referencia.pageCount();
    state.counters["layer_s"] = turnos.measured() / double(state.iterations());
    state.counters["raw_s"] = turnos.reference() / double(state.iterations());
    state.counters["ratio"] = turnos.ratio();
}

// Bytes the process has written so far (files and pipes), in megabytes.
double escritosMegabytes()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : io.readAll().split('\n'))
        if (linha.startsWith("wchar:"))
            return linha.mid(6).trimmed().toDouble() / (1024.0 * 1024.0);
    return 0;
}

void BM_PreviaMemoria(benchmark::State &state)
{
    const int clientes = BenchSupport::size(int(state.range(0)), int(state.range(0)) / 100);
    const std::unique_ptr<MemTable> tabela = parcelas(clientes * 3, 3);
    const Report relatorio = RelatoriosReceber::RelatorioDuplicatas(*tabela);
    BenchSupport::settle();
    for (auto _ : state) {
        const double linhas = BenchSupport::residentMegabytes();
        const double escritos = escritosMegabytes();
        BenchSupport::resetPeak();
        {
            BackgroundLayout paginas(relatorio);
            paginas.waitForFirstPage();
            ReportPreview previa(paginas);
            previa.resize(1366, 768);
            previa.show();
            BenchSupport::settle();
            previa.actLast->trigger(); // waits for the layout
            BenchSupport::settle();
            previa.repaint();
            previa.setCurrentPage(0);
            BenchSupport::settle();
            previa.repaint();
            state.counters["pages"] = previa.pageCount();
            state.counters["rows_MB"] = linhas;
            state.counters["peak_MB"] = BenchSupport::peakResidentMegabytes();
            state.counters["preview_MB"] = BenchSupport::peakResidentMegabytes() - linhas;
            state.counters["open_MB"] = BenchSupport::residentMegabytes() - linhas;
            state.counters["written_MB"] = escritosMegabytes() - escritos;
            // Find going round every page without a hit: each one read back.
            state.counters["find_ms"] = 1000 * BenchSupport::timed([&] { previa.find(u"NÃO HÁ"_s); });
            // The same over the pages all in memory, as the preview kept them before.
            const ReportDocument todas = paginas.document().inMemory();
            ReportPreview naMemoria(todas);
            state.counters["find_memory_ms"] = 1000 * BenchSupport::timed([&] { naMemoria.find(u"NÃO HÁ"_s); });
        }
    }
}

} // namespace

BENCHMARK(BM_PreviaMemoria)->Arg(8000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_RelatorioSobreBruto)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(4));
BENCHMARK(BM_RelatorioParaPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(argc, argv); // fonts for the layout, the PDF and the preview
}
