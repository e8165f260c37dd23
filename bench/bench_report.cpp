// Lays out and writes a 500-page report (groups with sums, page numbers of
// the total) to PDF: the layout, the PDF writing and both together.
#include "platform/data/MemTable.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

constexpr int kRowsPerPage = 52;
constexpr int kPages = 500;
constexpr int kRowsPerCustomer = 20;

std::unique_ptr<MemTable> instalments(int rows)
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(u"CODCLI"_s, FieldType::Integer);
    table->fieldDefs().add(u"RAZSOC"_s, FieldType::String, 40);
    table->fieldDefs().add(u"DUPLICATA"_s, FieldType::String, 12);
    table->fieldDefs().add(u"DTVENC"_s, FieldType::Date);
    table->fieldDefs().add(FieldDef{u"VALOR"_s, FieldType::Numeric, 0, 15, 2});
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

Text text(qreal left, qreal width, QString content, Format format = {}, Qt::Alignment alignment = Qt::AlignLeft)
{
    return Text{.rect = {left, 0, width, 4.5}, .text = std::move(content), .format = std::move(format),
                .alignment = alignment | Qt::AlignVCenter};
}

Report receivables(DataSet &rows)
{
    const Format amount = Format::number(u"###,###,##0.00"_s);
    Report report;
    report.addDataSet(u"TDuplicatas"_s, &rows);
    report.page.margins = QMarginsF(10, 10, 5, 5);
    report.pageHeader = Band{.height = 20};
    report.pageHeader.add(Text{.rect = {0, 0, 195, 8}, .text = u"RELAÇÃO DE DUPLICATAS"_s,
                               .alignment = Qt::AlignCenter})
        .add(text(0, 60, u"DATA: [DATE]"_s))
        .add(text(70, 60, u"HORA: [TIME]"_s))
        .add(text(140, 55, u"PÁGINA: [PAGE#] / [TOTALPAGES#]"_s, {}, Qt::AlignRight))
        .add(Line{.from = {0, 19}, .to = {195, 19}});
    Band group{.height = 5, .color = QColor(216, 216, 216)};
    group.add(text(0, 150, u"[TDuplicatas.CODCLI] - [TDuplicatas.RAZSOC]"_s));
    Band groupFooter{.height = 5};
    groupFooter.add(text(0, 60, u"TOTAL DO CLIENTE"_s))
        .add(text(120, 40, u"[VENCIDOS]"_s, amount, Qt::AlignRight))
        .add(Line{.from = {0, 0}, .to = {195, 0}, .stroke = {.style = Qt::DotLine}});
    Band row{.height = 4.5};
    row.add(text(0, 30, u"[TDuplicatas.DUPLICATA]"_s))
        .add(text(35, 25, u"[TDuplicatas.DTVENC]"_s))
        .add(text(120, 40, u"[TDuplicatas.VALOR]"_s, amount, Qt::AlignRight));
    report.dataBands.push_back(DataBand{
        .dataSet = u"TDuplicatas"_s,
        .row = std::move(row),
        .groups = {GroupBand{.key = valueOf(u"TDuplicatas.CODCLI"_s), .header = std::move(group),
                             .footer = std::move(groupFooter)}},
        .sums = {Sum{u"VENCIDOS"_s, valueOf(u"TDuplicatas.VALOR"_s)}}});
    return report;
}

// Enough rows for kPages pages.
std::unique_ptr<MemTable> &benchRows()
{
    static std::unique_ptr<MemTable> rows = instalments(kPages * kRowsPerPage);
    return rows;
}

void BM_PrepareReport(benchmark::State &state)
{
    const Report report = receivables(*benchRows());
    int pages = 0;
    for (auto _ : state)
        pages = prepareReport(report).pageCount();
    state.counters["pages"] = pages;
}

void BM_WritePdf(benchmark::State &state)
{
    const ReportDocument document = prepareReport(receivables(*benchRows()));
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(exportReportPdf(document, dir.filePath(u"report.pdf"_s)));
    state.counters["pages"] = document.pageCount();
}

void BM_PrepareAndWritePdf(benchmark::State &state)
{
    const Report report = receivables(*benchRows());
    QTemporaryDir dir;
    for (auto _ : state)
        benchmark::DoNotOptimize(exportReportPdf(prepareReport(report), dir.filePath(u"report.pdf"_s)));
}

} // namespace

BENCHMARK(BM_PrepareReport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareAndWritePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the layout and the PDF
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
