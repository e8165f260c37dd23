/*
 * Tests a chart print preview from its page geometry up to the printed PDF. Static functions of
 * the page widget turn sizes and percent margins into rectangles and back, and mouse drags or the
 * form's spin boxes change those margins. Both write straight into the TChartPrintOptions the
 * caller passed in, so the tests read results from there. Chart and options are created before the
 * page or form that uses them and outlive it. The print test runs pdfinfo and pdftoppm, which must
 * be installed.
 */
#include "qn/controls/visual/QNReportDesignerCharPreview.h"

#include "platform/ui/ChartView.h"

#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Plots the squares of 0 to 9, so the maximum of 81 is the last point. The thick pure red line
// matters to the print test, which looks for red pixels in a coarse rendering.
std::unique_ptr<ChartView> makeChart()
{
    auto chart = std::make_unique<ChartView>();
    ChartSpec spec;
    spec.kind = ChartSpec::Kind::Line;
    spec.title = QStringLiteral("Resumo");
    for (int x = 0; x < 10; ++x) {
        spec.categories << QString::number(x);
        spec.values << x * x;
    }
    spec.colours = { Qt::red };
    spec.lineWidth = 4;
    spec.maximum = 81;
    chart->setChart(spec);
    return chart;
}

} // namespace

class tst_QNChartPreview : public QObject
{
    Q_OBJECT

private slots:
    // Traced for the landscape page: 500 less 10 % is 450 wide, 450 * 210 / 297 gives 318 high,
    // and the offsets are (500 - 450) / 2 = 25 and (400 - 318) / 2 = 41.
    void pageLayout()
    {
        // A landscape page: full width less 10 %, centred vertically.
        QCOMPARE(TTeePreviewPage::PaperRectFor(QSize(500, 400), QSize(297, 210)), QRect(25, 41, 450, 318));
        // A portrait page: full height less 10 %, centred horizontally.
        QCOMPARE(TTeePreviewPage::PaperRectFor(QSize(500, 400), QSize(210, 297)), QRect(123, 20, 254, 360));
        const QRect paper(25, 41, 450, 318);
        // Two percent of 450 is 9 and of 318 is 6 after truncation, so the chart starts at 25 + 9
        // and 41 + 6 and loses twice those amounts in size.
        const QRect chart = TTeePreviewPage::ChartRectFor(paper, QMargins(2, 2, 2, 2));
        QCOMPARE(chart, QRect(34, 47, 432, 306));
        // The way back is not exact: 9 of 450 is 2 %, but 6 of 318 is 1.88 % and becomes 1.
        QCOMPARE(TTeePreviewPage::MarginsFor(paper, chart), QMargins(2, 1, 2, 1)); // whole percent, truncated
    }

    // The points refer to a rectangle from 100, 50 with sides of 100. An edge can be grabbed from
    // slightly outside, as x = 96 still counts as left, and near a corner the corner wins over its
    // two edges.
    void zones_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("cursor");
        QTest::newRow("near the top-left corner")
            << QPoint(103, 53) << int(teePrev_LeftTop) << int(Qt::SizeFDiagCursor);
        QTest::newRow("right-top") << QPoint(200, 50) << int(teePrev_RightTop) << int(Qt::SizeBDiagCursor);
        QTest::newRow("left edge") << QPoint(96, 100) << int(teePrev_Left) << int(Qt::SizeHorCursor);
        QTest::newRow("bottom edge") << QPoint(150, 154) << int(teePrev_Bottom) << int(Qt::SizeVerCursor);
        QTest::newRow("inside") << QPoint(150, 100) << int(teePrev_Chart) << int(Qt::OpenHandCursor);
        QTest::newRow("outside") << QPoint(300, 300) << int(teePrev_None) << int(Qt::ArrowCursor);
    }

    void zones()
    {
        QFETCH(QPoint, point);
        QFETCH(int, zone);
        QFETCH(int, cursor);
        const TeePreviewZones found = TTeePreviewPage::WhereIsCursor(QRect(100, 50, 100, 100), point.x(), point.y());
        QCOMPARE(int(found), zone);
        QCOMPARE(int(TTeePreviewPage::CursorOf(found)), cursor);
    }

    void marginsFromTheForm()
    {
        auto chart = makeChart();
        TChartPrintOptions options;
        options.margins = QMargins(2, 2, 2, 2);
        TFQNReportDesignerCharPreview form(chart.get(), options);
        form.show();
        QCOMPARE(form.OldMargins(), QMargins(2, 2, 2, 2));
        QCOMPARE(form.Printer()->pageLayout().orientation(), QPageLayout::Landscape);
        auto *reset = form.findChild<QPushButton *>(QStringLiteral("BReset"));
        auto *left = form.findChild<QSpinBox *>(QStringLiteral("SELeftMa"));
        auto *right = form.findChild<QSpinBox *>(QStringLiteral("SERightMa"));
        QCOMPARE(left->value(), 2);
        // Reset is enabled only while the margins differ from those the form opened with.
        QVERIFY(!reset->isEnabled());
        left->setValue(59);
        QVERIFY(reset->isEnabled());
        right->setValue(38);
        // Left and right must stay below 100 % together: 59 + 41 is exactly 100, so the box falls
        // back to 38 and the options keep that value too.
        right->setValue(41);
        QCOMPARE(right->value(), 38);
        QCOMPARE(options.margins.right(), 38);
        // With left at 58 the same 41 makes 99 and is accepted.
        left->setValue(58);
        right->setValue(41);
        QCOMPARE(options.margins, QMargins(58, 2, 41, 2));
        reset->click();
        QCOMPARE(options.margins, QMargins(2, 2, 2, 2));
        QCOMPARE(right->value(), 2);
        QVERIFY(!reset->isEnabled());
    }

    void dragging()
    {
        auto chart = makeChart();
        TChartPrintOptions options;
        options.margins = QMargins(10, 10, 10, 10);
        TTeePreviewPage page;
        page.resize(500, 400);
        page.SetChart(chart.get(), &options);
        page.show();
        const QRect paper = page.PaperRect();
        const QRect before = page.ChartRect();
        // Attached after the set-up, so it counts only changes made by the drags.
        QSignalSpy changes(&page, &TTeePreviewPage::changeMargins);
        // The left edge cannot pass the right edge.
        QTest::mousePress(&page, Qt::LeftButton, {}, QPoint(before.left(), before.center().y()));
        QTest::mouseMove(&page, QPoint(before.right() + 20, before.center().y()));
        QCOMPARE(changes.count(), 0);
        // The button is still down: the refused move did not end the drag, and going back to a
        // valid place works. Move and release together report one change.
        QTest::mouseMove(&page, QPoint(paper.left() + paper.width() / 20, before.center().y()));
        QTest::mouseRelease(&page, Qt::LeftButton, {}, QPoint(paper.left() + paper.width() / 20, before.center().y()));
        QCOMPARE(changes.count(), 1);
        // With a paper 450 wide, for example, the edge is dropped 22 pixels in, and 2200 / 450
        // gives 4, not 5.
        QCOMPARE(options.margins.left(), (paper.width() / 20) * 100 / paper.width()); // whole percent, truncated
        QVERIFY(!options.proportional);
        // The whole chart cannot leave the paper.
        const QRect chartRect = page.ChartRect();
        QTest::mousePress(&page, Qt::LeftButton, {}, chartRect.center());
        // The left gap is now about a twentieth of the paper, far less than 60 pixels in a page
        // 500 wide, so the move is refused and the count stays at 1.
        QTest::mouseMove(&page, chartRect.center() - QPoint(60, 0));
        QTest::mouseRelease(&page, Qt::LeftButton, {}, chartRect.center() - QPoint(60, 0));
        QCOMPARE(changes.count(), 1);
    }

    void printsOneLandscapePage()
    {
        QTemporaryDir dir;
        auto chart = makeChart();
        TChartPrintOptions options;
        options.margins = QMargins(2, 2, 2, 2);
        TFQNReportDesignerCharPreview form(chart.get(), options);
        // Readies the form for printing without showing it.
        form.Prepare();
        const QString pdf = dir.filePath(QStringLiteral("grafico.pdf"));
        form.Printer()->setOutputFormat(QPrinter::PdfFormat);
        form.Printer()->setOutputFileName(pdf);
        form.Printer()->setPageOrientation(QPageLayout::Landscape);
        form.Print();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), { pdf });
        // Also false if the program could not be started, so a missing tool fails the test here.
        QVERIFY(info.waitForFinished());
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // The word boundary keeps a count such as 10 from passing as 1.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(text));
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(text);
        QVERIFY(size.hasMatch());
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
        // The chart is on the page: its red line shows in the rendered picture.
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"), pdf,
                       dir.filePath(QStringLiteral("page")) });
        QVERIFY(render.waitForFinished());
        // pdftoppm adds the page number to the given prefix, a single digit for a one-page
        // document.
        QImage image(dir.filePath(QStringLiteral("page-1.png")));
        QVERIFY(!image.isNull());
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds 1 for a nearly pure red pixel; the tolerance allows for edges blended with
                // the background at 30 dpi.
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
    }

    void execute()
    {
        auto chart = makeChart();
        TChartPrintOptions options;
        // ExecuteChartPreview blocks until the form closes, so the timer is queued beforehand and
        // fires inside the form's own event loop, where the click on bbFecha lets the call return.
        QTimer::singleShot(0, this, [] {
            auto *form = qobject_cast<TFQNReportDesignerCharPreview *>(QApplication::activeModalWidget());
            QVERIFY(form);
            QCOMPARE(form->OldMargins(), QMargins(2, 2, 2, 2));
            form->findChild<QPushButton *>(QStringLiteral("bbFecha"))->click();
        });
        ExecuteChartPreview(nullptr, chart.get(), options);
        // No margins were set here, so this shows the default of 2 % and that closing leaves it
        // unchanged.
        QCOMPARE(options.margins, QMargins(2, 2, 2, 2));
    }
};

QTEST_MAIN(tst_QNChartPreview)
#include "tst_qnchartpreview.moc"
