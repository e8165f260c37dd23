// The report preview paging through a 1,000-page report: the process's
// resident memory with the first page shown, against its peak while every
// page is shown in turn (with its thumbnail). Pages are painted when shown,
// so paging must not hold them: the target is a peak within 2x of the first.
#include "BenchSupport.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QDate>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

const int kPages = BenchSupport::size(1000, 10);
constexpr int kLines = 55;

// A receivables list: a header, 55 rows of three columns and a rule under
// the header on each page.
ReportDocument thousandPages()
{
    ReportDocument document(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    QFont font(u"Arial"_s);
    font.setPointSize(9);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (int page = 0; page < kPages; ++page) {
        ReportPage reportPage;
        reportPage.items.push_back(
            TextItem{ QRectF(10, 10, 190, 6), u"RELAÇÃO DE CONTAS A RECEBER"_s, font, Qt::black, Qt::AlignCenter });
        reportPage.items.push_back(LineItem{ QLineF(10, 18, 200, 18), Stroke{} });
        for (int line = 0; line < kLines; ++line) {
            const qreal top = 20 + line * 4.8;
            const int row = page * kLines + line;
            reportPage.items.push_back(TextItem{
                QRectF(10, top, 110, 4.5), u"CLIENTE %1 MÓVEIS E DECORAÇÕES LTDA"_s.arg(row), font, Qt::black, left });
            reportPage.items.push_back(TextItem{ QRectF(125, top, 30, 4.5),
                                                 QDate(2026, 1, 1).addDays(row % 700).toString(u"dd/MM/yyyy"_s), font,
                                                 Qt::black, left });
            reportPage.items.push_back(TextItem{
                QRectF(160, top, 40, 4.5), u"%1,%2"_s.arg(row * 7 % 100000).arg(row % 100, 2, 10, QLatin1Char('0')),
                font, Qt::black, right });
        }
        reportPage.items.push_back(TextItem{ QRectF(10, 285, 190, 5), u"Página %1 de %2"_s.arg(page + 1).arg(kPages),
                                             font, Qt::black, right });
        document.pages().push_back(std::move(reportPage));
    }
    document.setHasData(true);
    return document;
}

void BM_PreviewPagingMemory(benchmark::State &state)
{
    const ReportDocument document = thousandPages();
    for (auto _ : state) {
        ReportPreview preview(document);
        preview.resize(1280, 900);
        preview.show();
        BenchSupport::settle();
        preview.repaint();
        const double firstPage = BenchSupport::residentMegabytes();
        double peak = firstPage;
        for (int page = 1; page < document.pageCount(); ++page) {
            preview.setCurrentPage(page);
            preview.repaint();
            BenchSupport::settle();
            peak = std::max(peak, BenchSupport::residentMegabytes());
        }
        state.counters["rss_first_page_MB"] = firstPage;
        state.counters["rss_peak_paging_MB"] = peak;
        state.counters["ratio"] = peak / firstPage;
        state.counters["pages"] = benchmark::Counter(document.pageCount(), benchmark::Counter::kIsRate);
    }
}

} // namespace

BENCHMARK(BM_PreviewPagingMemory)->Iterations(BenchSupport::iterations(1))->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(argc, argv);
}
