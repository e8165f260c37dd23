// Lays out and writes a 500-page report (groups with sums, page numbers of
// the total) to PDF: the layout, the PDF writing and both together.
//
// Then a 500-page report of word-wrapped, stretching descriptions through the
// report layer to PDF (layout and writing), against drawing the same lines at
// the same positions with QPainter on a QPdfWriter directly (BM_LayerOverRaw
// gives the ratio; target: at most 1.3).
#include "BenchSupport.h"

#include "platform/data/MemTable.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// Builds two synthetic tables, binds each to a Report, and times prepareReport (layout) and
// exportReportPdf (writing) on them, apart and together. Each table is made once, on first use and
// outside the timed loops, then shared by its benchmarks; the reports take it by address, so it
// has to outlive them and keep its rows unchanged. For the comparison with plain QPainter,
// rawPages turns a finished layout into baseline positions beforehand and writeRaw only draws
// them, so the raw side carries no layout cost while the layer side pays for layout and writing.
constexpr int kRowsPerPage = 52;
const int kPages = BenchSupport::size(500, 5);
constexpr int kRowsPerCustomer = 20;

// Fills the table from the row number alone, so every run lays out the same report. Rows of one
// customer are consecutive, which keeps each customer a single group: rows 0 to 19 are customer 1,
// and row 25 is customer 2 with DUPLICATA "100025/6", due 25 days after the first date. At 26,000
// rows the customer number reaches 1300 and the name 37 characters, within the 40 of RAZSOC.
std::unique_ptr<MemTable> instalments(int rows)
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(u"CODCLI"_s, FieldType::Integer);
    table->fieldDefs().add(u"RAZSOC"_s, FieldType::String, 40);
    table->fieldDefs().add(u"DUPLICATA"_s, FieldType::String, 12);
    table->fieldDefs().add(u"DTVENC"_s, FieldType::Date);
    table->fieldDefs().add(FieldDef{ u"VALOR"_s, FieldType::Numeric, 0, 15, 2 });
    table->createTable();
    table->open();
    const QDate firstDue(2024, 1, 10);
    for (int i = 0; i < rows; ++i) {
        const int customer = i / kRowsPerCustomer + 1;
        table->append();
        table->fieldByName(u"CODCLI").setAsInteger(customer);
        table->fieldByName(u"RAZSOC").setAsString(u"CLIENTE %1 MÓVEIS E DECORAÇÕES LTDA"_s.arg(customer));
        table->fieldByName(u"DUPLICATA").setAsString(u"%1/%2"_s.arg(100000 + i).arg(i % kRowsPerCustomer + 1));
        table->fieldByName(u"DTVENC").setValue(firstDue.addDays(i % 90));
        table->fieldByName(u"VALOR").setAsNumeric(Numeric(12345 + 7 * i, 2));
        table->post();
    }
    return table;
}

// Places a text at the top of its band in a box 4.5 mm high, the height of a detail row. Vertical
// centring is added to whatever alignment is passed, so callers give only the horizontal part.
Text text(qreal left, qreal width, QString content, Format format = {}, Qt::Alignment alignment = Qt::AlignLeft)
{
    return Text{ .rect = { left, 0, width, 4.5 },
                 .text = std::move(content),
                 .format = std::move(format),
                 .alignment = alignment | Qt::AlignVCenter };
}

// The report keeps to the data set passed in, so the caller holds the rows for as long as the
// report is laid out. [TOTALPAGES#] in the page header is known only once the last page is laid
// out, so this report also exercises filling in the total afterwards.
Report receivables(DataSet &rows)
{
    const Format amount = Format::number(u"###,###,##0.00"_s);
    Report report;
    report.addDataSet(u"TDuplicatas"_s, &rows);
    report.page.margins = QMarginsF(10, 10, 5, 5);
    report.pageHeader = Band{ .height = 20 };
    report.pageHeader
        .add(Text{ .rect = { 0, 0, 195, 8 }, .text = u"RELAÇÃO DE DUPLICATAS"_s, .alignment = Qt::AlignCenter })
        .add(text(0, 60, u"DATA: [DATE]"_s))
        .add(text(70, 60, u"HORA: [TIME]"_s))
        .add(text(140, 55, u"PÁGINA: [PAGE#] / [TOTALPAGES#]"_s, {}, Qt::AlignRight))
        .add(Line{ .from = { 0, 19 }, .to = { 195, 19 } });
    // One customer takes 100 mm: 5 for this header, 20 rows of 4.5, and 5 for the footer. A change
    // to these heights changes how many rows fill a page, and so kRowsPerPage.
    Band group{ .height = 5, .color = QColor(216, 216, 216) };
    group.add(text(0, 150, u"[TDuplicatas.CODCLI] - [TDuplicatas.RAZSOC]"_s));
    Band groupFooter{ .height = 5 };
    groupFooter.add(text(0, 60, u"TOTAL DO CLIENTE"_s))
        .add(text(120, 40, u"[VENCIDOS]"_s, amount, Qt::AlignRight))
        .add(Line{ .from = { 0, 0 }, .to = { 195, 0 }, .stroke = { .style = Qt::DotLine } });
    Band row{ .height = 4.5 };
    row.add(text(0, 30, u"[TDuplicatas.DUPLICATA]"_s))
        .add(text(35, 25, u"[TDuplicatas.DTVENC]"_s))
        .add(text(120, 40, u"[TDuplicatas.VALOR]"_s, amount, Qt::AlignRight));
    // Names tie the parts together: the sum VENCIDOS feeds [VENCIDOS] in the group footer, and
    // TDuplicatas must match the name given to addDataSet. They are plain strings, so the compiler
    // catches no mismatch. The bands are moved in here, so anything they should print has to be
    // added before this statement.
    report.dataBands.push_back(DataBand{ .dataSet = u"TDuplicatas"_s,
                                         .row = std::move(row),
                                         .groups = { GroupBand{ .key = valueOf(u"TDuplicatas.CODCLI"_s),
                                                                .header = std::move(group),
                                                                .footer = std::move(groupFooter) } },
                                         .sums = { Sum{ u"VENCIDOS"_s, valueOf(u"TDuplicatas.VALOR"_s) } } });
    return report;
}

// Enough rows for kPages pages.
std::unique_ptr<MemTable> &benchRows()
{
    // On an A4 sheet, 297 mm less margins of 10 and 5 and a header of 20 leaves 262 mm, or 2.62
    // customers of 100 mm: about 52 rows. For 500 pages that makes 26,000 rows.
    static std::unique_ptr<MemTable> rows = instalments(kPages * kRowsPerPage);
    return rows;
}

// Times the layout alone. Each document is dropped within its iteration, so freeing its pages
// counts too.
void BM_PrepareReport(benchmark::State &state)
{
    const Report report = receivables(*benchRows());
    int pages = 0;
    for (auto _ : state)
        pages = prepareReport(report).pageCount();
    state.counters["pages"] = pages;
}

// Writes the laid-out report, the writing alone timed.
void writePdf(benchmark::State &state, const Report &report)
{
    // Laid out before the loop, so only the export is timed; each iteration writes the same
    // document over the same file, which goes with the temporary directory.
    const ReportDocument document = prepareReport(report);
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(exportReportPdf(document, dir.filePath(u"report.pdf"_s)));
    state.counters["pages"] = document.pageCount();
}

void BM_WritePdf(benchmark::State &state)
{
    writePdf(state, receivables(*benchRows()));
}

void BM_PrepareAndWritePdf(benchmark::State &state)
{
    // The report definition is built once; each iteration repeats the layout from the rows and
    // then the export.
    const Report report = receivables(*benchRows());
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(exportReportPdf(prepareReport(report), dir.filePath(u"report.pdf"_s)));
}

// --- Wrapped text against raw QPainter

const QStringList kWords = { u"roupeiro"_s,   u"casal"_s,       u"portas"_s,     u"de"_s,           u"correr"_s,
                             u"espelhadas"_s, u"em"_s,          u"MDF"_s,        u"acabamento"_s,   u"carvalho"_s,
                             u"natural"_s,    u"com"_s,         u"off"_s,        u"white"_s,        u"puxadores"_s,
                             u"alumínio"_s,   u"escovado"_s,    u"corrediças"_s, u"telescópicas"_s, u"amortecedor"_s,
                             u"gavetas"_s,    u"internas"_s,    u"fechamento"_s, u"suave"_s,        u"cabideiro"_s,
                             u"cromado"_s,    u"prateleiras"_s, u"reguláveis"_s, u"montagem"_s,     u"incluída"_s,
                             u"entrega"_s,    u"no"_s,          u"endereço"_s,   u"do"_s,           u"cliente"_s,
                             u"Blumenau"_s,   u"SC"_s };

// Descriptions of 80 to 400 characters from a fixed sequence of words.
std::unique_ptr<MemTable> orderItems(int rows)
{
    // The generator starts from the same seed on each call and the rows draw from it in order, so
    // a longer table begins with exactly the rows of a shorter one. wrappedRows relies on this:
    // changing the count only adds or drops rows at the end.
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(u"CODREF"_s, FieldType::String, 12);
    table->fieldDefs().add(u"DESCR"_s, FieldType::String, 500);
    table->fieldDefs().add(FieldDef{ u"VALOR"_s, FieldType::Numeric, 0, 15, 2 });
    table->createTable();
    table->open();
    quint32 seed = 12345;
    // A linear congruential generator; the unsigned product wraps modulo 2^32 by design. The shift
    // drops the lowest bits, which repeat after short periods in such a generator and would show
    // in the remainders taken below.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < rows; ++i) {
        // Gives a target of 80 to 399 characters; the first draw is 13884438, whose remainder by
        // 320 is 278, so the first target is 358. The loop stops at the first word that reaches
        // the target, so the text can pass it by up to 12 characters, which still fits the 500 of
        // DESCR.
        const int length = 80 + int(next() % 320);
        QString description;
        while (description.size() < length)
            description += kWords[int(next() % kWords.size())] + u' ';
        table->append();
        table->fieldByName(u"CODREF").setAsString(u"REF-%1"_s.arg(i, 6, 10, QChar(u'0')));
        table->fieldByName(u"DESCR").setAsString(description.trimmed());
        table->fieldByName(u"VALOR").setAsNumeric(Numeric(10000 + 37 * i, 2));
        table->post();
    }
    return table;
}

// Only the description wraps and stretches, so the height of a row depends on its text and the
// rows per page cannot be worked out from the band heights as they can for receivables.
Report orderReport(DataSet &rows)
{
    Report report;
    report.addDataSet(u"ITENS"_s, &rows);
    report.pageHeader = Band{ .height = 10 };
    report.pageHeader.add(
        Text{ .rect = { 0, 0, 190, 8 }, .text = u"CÓPIA DE PEDIDOS"_s, .alignment = Qt::AlignCenter });
    report.pageFooter = Band{ .height = 6 };
    report.pageFooter.add(Text{ .rect = { 140, 1, 50, 5 },
                                .text = u"Página [PAGE#] / [TOTALPAGES#]"_s,
                                .alignment = Qt::AlignRight | Qt::AlignVCenter });
    Band row{ .height = 5 };
    row.add(Text{ .rect = { 0, 0, 25, 5 }, .text = u"[ITENS.CODREF]"_s })
        .add(Text{ .rect = { 28, 0, 120, 5 },
                   .text = u"[ITENS.DESCR]"_s,
                   .alignment = Qt::AlignLeft | Qt::AlignTop,
                   .wordWrap = true,
                   .stretch = Stretch::ActualHeight })
        .add(Text{ .rect = { 150, 0, 40, 5 },
                   .text = u"[ITENS.VALOR]"_s,
                   .format = Format::number(u"###,###,##0.00"_s),
                   .alignment = Qt::AlignRight | Qt::AlignVCenter });
    report.dataBands.push_back(DataBand{ .dataSet = u"ITENS"_s, .row = std::move(row) });
    return report;
}

// Order items for kPages pages (measured once: rows are added or taken a
// page's worth at a time).
std::unique_ptr<MemTable> &wrappedRows()
{
    // Laying out text needs fonts, so this search has to wait for the application object; a
    // function-local static runs on the first call, not before main.
    static std::unique_ptr<MemTable> rows = [] {
        int count = kPages * 10;
        for (int attempt = 0;; ++attempt) {
            auto table = orderItems(count);
            const int pages = prepareReport(orderReport(*table)).pageCount();
            // An exact page count ends the search at once. From the eleventh attempt on, a count
            // above kPages is accepted too, since adding rows may step over the exact number; a
            // shorter report is never returned.
            if (pages == kPages || (attempt >= 10 && pages > kPages))
                return table;
            // Corrects by the missing or surplus pages times the present rows per page. If 5,000
            // rows gave 400 pages, 100 missing pages times 12 would add 1,200 rows. The minimum of
            // 1 keeps the count moving, and the division needs a layout of at least one page.
            count += (kPages - pages) * std::max(1, count / pages);
        }
    }();
    return rows;
}

// A line of text as a raw program would draw it: its baseline's start.
struct RawText
{
    QPointF baseline; // millimetres
    QString text;
};

// The lines of the laid-out report as positions a raw program would compute,
// so that both sides draw the same glyphs at the same places.
std::vector<std::vector<RawText>> rawPages(const ReportDocument &document, const QFont &font)
{
    // Never painted on; it only supplies the resolution and the device for the font metrics.
    // writeRaw leaves its writer at the same default resolution, so widths measured here hold
    // there.
    QPdfWriter probe(u"/dev/null"_s);
    const qreal dotsPerMm = probe.resolution() / 25.4;
    // Measured against the PDF device, since metrics for the screen would give widths at another
    // resolution. One font serves all texts, which holds because orderReport sets no font of its
    // own.
    const QFontMetricsF metrics(font, &probe);
    std::vector<std::vector<RawText>> pages;
    for (const ReportPage &page : document.pages()) {
        auto &raw = pages.emplace_back();
        for (const PageItem &item : page.items) {
            const auto *text = std::get_if<TextItem>(&item);
            // Rules and other items without text are left out, so the raw side draws text only.
            if (!text)
                continue;
            const qreal width = metrics.horizontalAdvance(text->text) / dotsPerMm;
            qreal x = text->rect.left();
            // The advance moves the start back from the right edge: a text 20 mm wide in a box
            // from 150 to 190 mm starts at 170.
            if (text->alignment & Qt::AlignRight)
                x = text->rect.right() - width;
            else if (text->alignment & Qt::AlignHCenter)
                x = text->rect.center().x() - width / 2;
            // Centres the line in its box, with y growing downwards. With an ascent of 3 mm, a
            // descent of 1 and the centre at 50, the baseline is at 51 and the line covers 48 to
            // 52. Each TextItem is placed as one line, whatever its vertical alignment.
            const qreal y = text->rect.center().y() + (metrics.ascent() - metrics.descent()) / 2 / dotsPerMm;
            raw.push_back(RawText{ QPointF(x, y), text->text });
        }
    }
    return pages;
}

void BM_LayerToPdf(benchmark::State &state)
{
    // Fetching the rows here keeps the search for the page count, with its repeated layouts, out
    // of the timed loop.
    const Report report = orderReport(*wrappedRows());
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        const ReportDocument document = prepareReport(report);
        pages = document.pageCount();
        benchmark::DoNotOptimize(exportReportPdf(document, dir.filePath(u"layer.pdf"_s)));
    }
    state.counters["pages"] = pages;
}

// The writing alone, for the share it takes.
void BM_LayerWriteOnly(benchmark::State &state)
{
    writePdf(state, orderReport(*wrappedRows()));
}

// The layout alone, for the share it takes.
void BM_LayerLayoutOnly(benchmark::State &state)
{
    const Report report = orderReport(*wrappedRows());
    for (auto _ : state)
        benchmark::DoNotOptimize(prepareReport(report).pageCount());
}

// Draws the lines on a QPdfWriter directly.
void writeRaw(const std::vector<std::vector<RawText>> &pages, const QPageLayout &layout, const QFont &font,
              const QString &fileName)
{
    QPdfWriter writer(fileName);
    // Set before the painter begins, because beginning to paint opens the first page with the
    // layout in force.
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const qreal dotsPerMm = writer.resolution() / 25.4;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The painter has already opened the first page; a new page here for index 0 would leave a
        // blank one in front.
        if (i > 0)
            writer.newPage();
        for (const RawText &text : pages[i])
            painter.drawText(text.baseline * dotsPerMm, text.text);
    }
    // Finishes the PDF, so that this work falls within the timed call.
    painter.end();
}

void BM_RawQPainterToPdf(benchmark::State &state)
{
    const ReportDocument document = prepareReport(orderReport(*wrappedRows()));
    const QFont font = defaultReportFont();
    // Positions are computed once, ahead of the loop, so the iterations hold only drawing and
    // writing.
    const std::vector<std::vector<RawText>> pages = rawPages(document, font);
    QTemporaryDir dir;
    for (auto _ : state)
        writeRaw(pages, document.pageLayout(), font, dir.filePath(u"raw.pdf"_s));
    state.counters["pages"] = double(pages.size());
}

// Both, in turns within each iteration, so that a busy machine slows
// both alike: the ratio of their times (real and CPU), the target at most 1.3.
void BM_LayerOverRaw(benchmark::State &state)
{
    const Report report = orderReport(*wrappedRows());
    const ReportDocument reference = prepareReport(report);
    const QFont font = defaultReportFont();
    const std::vector<std::vector<RawText>> pages = rawPages(reference, font);
    QTemporaryDir dir;
    using Steady = std::chrono::steady_clock;
    // Processor time of the whole process, so work on other threads counts as well; the steady
    // clock gives the elapsed time.
    const auto cpuNow = [] { return double(std::clock()) / CLOCKS_PER_SEC; };
    double layerReal = 0;
    double rawReal = 0;
    double layerCpu = 0;
    double rawCpu = 0;
    bool rawFirst = false; // alternately, so that neither warms the caches for the other
    for (auto _ : state) {
        // Adds to running totals, one pair for each side, which are divided only after the loop.
        const auto timed = [&cpuNow](double &real, double &cpu, const auto &work) {
            const Steady::time_point start = Steady::now();
            const double cpuStart = cpuNow();
            work();
            real += std::chrono::duration<double>(Steady::now() - start).count();
            cpu += cpuNow() - cpuStart;
        };
        const auto layer
            = [&] { benchmark::DoNotOptimize(exportReportPdf(prepareReport(report), dir.filePath(u"layer.pdf"_s))); };
        const auto raw = [&] { writeRaw(pages, reference.pageLayout(), font, dir.filePath(u"raw.pdf"_s)); };
        // Exactly one of the two conditions holds, so the raw side runs once per iteration, before
        // or after the layer. Over four iterations each side goes first twice.
        if (rawFirst)
            timed(rawReal, rawCpu, raw);
        timed(layerReal, layerCpu, layer);
        if (!rawFirst)
            timed(rawReal, rawCpu, raw);
        rawFirst = !rawFirst;
    }
    state.counters["layer_s"] = layerReal / double(state.iterations());
    state.counters["raw_s"] = rawReal / double(state.iterations());
    // A ratio of totals, not a mean of ratios: layer times of 1 and 3 s against raw times of 1 and
    // 2 s give 4/3, about 1.33, where the mean would be 1.25.
    state.counters["ratio"] = layerReal / rawReal;
    state.counters["ratio_cpu"] = layerCpu / rawCpu;
}

} // namespace

BENCHMARK(BM_PrepareReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareAndWritePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The time reported for this one covers both sides together; the comparison is in its counters.
BENCHMARK(BM_LayerOverRaw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(BenchSupport::iterations(4));
BENCHMARK(BM_LayerToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawQPainterToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerLayoutOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerWriteOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // No widgets are used here, so QGuiApplication is enough.
    return BenchSupport::runBenchmarks<QGuiApplication>(argc, argv); // fonts for the layout and the PDF
}
