/*
 * Drives the report preview as a user would, through its actions, boxes, keys and clicks, and
 * compares what it shows and writes with documents and tables built in memory. Saving, printing
 * and modal dialogs block the caller while events still turn, so a test arms a timer first and
 * lets it click, cancel or look during the call. Two fixtures stop the working thread at a known
 * row on a semaphore, which makes a half-done layout or export a fixed state to check; the test
 * then releases it. Results are read back from pixels, files, external PDF tools or a second,
 * unheld layout.
 */
#include "ReportTestSupport.h"
#include "support/WindowManagerRun.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/report/BackgroundLayout.h"
#include "platform/report/PageSpool.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"

#include <QAbstractItemModelTester>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSemaphore>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// A document whose pages hold the given texts, one line each.
ReportDocument document(const QList<QStringList> &pages)
{
    // Texts stand one under another from 20 down, 10 apart and 8 high, so a page of 25 lines ends
    // at 20 + 24 × 10 + 8 = 268. An empty list gives a page without items.
    ReportDocument result(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    for (const QStringList &texts : pages) {
        ReportPage page;
        qreal top = 20;
        for (const QString &text : texts) {
            QFont font(u"Arial"_s);
            font.setPointSize(12);
            // The order of the items on the page is the item number a find reports, so the first
            // text given is item 0 and the second item 1.
            page.items.push_back(TextItem{ .rect = QRectF(20, top, 170, 8),
                                           .text = text,
                                           .font = font,
                                           .color = Qt::black,
                                           .alignment = Qt::AlignLeft | Qt::AlignVCenter });
            top += 10;
        }
        result.pages().push_back(std::move(page));
    }
    // No layout runs for these documents, so nothing else here sets the flag.
    result.setHasData(true);
    return result;
}

// The view is reached through its object name, while the actions and boxes are members of the
// preview. The name has to stay pgView for the pixel helpers and the scroll bar checks to find it.
QAbstractScrollArea *pageView(ReportPreview &preview)
{
    return preview.findChild<QAbstractScrollArea *>(u"pgView"_s);
}

// Pixels of the page view painted in the find highlight.
int highlightedPixels(ReportPreview &preview)
{
    // grab() renders the viewport at the moment of the call, so no paint event has to be waited
    // for, and toolbar, thumbnails and scroll bars stay out of the count.
    const QImage image = pageView(preview)->viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // Strong red and green with little blue is yellow. White paper (255, 255, 255) fails
            // on blue and black text on red, so a page without a highlight counts 0. The
            // comparison adds 1 or 0.
            count += color.red() > 200 && color.green() > 200 && color.blue() < 60;
        }
    }
    return count;
}

// Turns a hit into one string so that a run of finds compares as a list. The three numbers count
// from 0: in "alfa e Alfa" as second text of the third page, the second word is "2:1:7". No hit
// becomes "none", which can be expected like any other result.
QString hitText(const std::optional<FindHit> &hit)
{
    return hit ? u"%1:%2:%3"_s.arg(hit->page).arg(hit->item).arg(hit->position) : u"none"_s;
}

// Builds the data model given to a preview for its CSV. The parent owns the model and the model
// owns its items, so callers free nothing. A row shorter than the headers is filled with empty
// cells, because value() returns an empty string past the end of a list.
QStandardItemModel *model(const QStringList &headers, const QList<QStringList> &rows, QObject *parent)
{
    auto *result = new QStandardItemModel(int(rows.size()), int(headers.size()), parent);
    result->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < headers.size(); ++column)
            result->setItem(row, column, new QStandardItem(rows[row].value(column)));
    }
    return result;
}

// A shown preview, laid out at a known size.
struct ShownPreview
{
    explicit ShownPreview(const ReportDocument &document, QAbstractItemModel *data = nullptr)
        : preview(document, data)
    {
        // A fixed size gives the fitted zooms, the scroll ranges and the pixel counts the same
        // starting point in each test that uses this fixture.
        preview.resize(1000, 760);
        preview.show();
        // Key and focus tests need the preview to be the active window, as a widget gets the
        // keyboard focus only inside the active one.
        QApplication::setActiveWindow(&preview);
        // Clicks given to the window need its native handle, and zoom and scroll checks need the
        // layout done, so the constructor returns after the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
    }

    ReportPreview preview;
};

// A report of numbered lines with "Página n de N" at each page's foot,
// whose layout on another thread stops after line `holdAt` until released.
struct HeldReport
{
    // Fills the table, hooks the stop on it, describes the report and lays it out once on the
    // calling thread for comparison. Lines are numbered from 1, so NUMERO, the text "LINHA n" and
    // `holdAt` speak of the same line.
    HeldReport(int lines, int holdAt)
        : lines(lines)
    {
        QList<QVariantList> rows;
        for (int line = 1; line <= lines; ++line)
            rows.append({ line, u"LINHA %1"_s.arg(line) });
        table = memTable({ { u"NUMERO"_s, FieldType::Integer }, { u"TEXTO"_s, FieldType::String, 20 } }, rows);
        table->addCallback(DataSetCallback::BeforeScroll, [this, holdAt](DataSet &dataSet) {
            // The comparison layout in this constructor walks the same table on the window's
            // thread. Without this return it would wait for a release that nobody could give yet.
            if (QThread::currentThread() == qApp->thread())
                return;
            // The callback runs before the table moves on, while the row being left is still
            // current, so the number read is that of the line just printed.
            const int line = dataSet.fieldByName(u"NUMERO").asInteger();
            lastLine = line;
            if (line == holdAt) {
                // A handshake of two semaphores: the first tells the test that the layout has come
                // to the line, the second keeps the thread there. The wait has no time limit, so
                // the layout goes on only once somebody releases it. A release given twice does no
                // harm, as the surplus is simply not taken.
                reached.release();
                release.acquire();
            }
        });
        report.addDataSet(u"LINHAS"_s, table.get());
        const auto text = [](qreal left, qreal width, const QString &content) {
            return Text{ .rect = { left, 0, width, 5 }, .text = content };
        };
        report.pageFooter.height = 5;
        // The footer needs the total number of pages, which is known only after the last one is
        // laid out. That makes it the text by which tests see whether early pages got the count
        // afterwards.
        report.pageFooter.add(text(120, 70, u"Página [PAGE#] de [TOTALPAGES#]"_s));
        DataBand linhas{ .dataSet = u"LINHAS"_s };
        // Rows 6 high hold texts 5 high; together with the footer this sets how many lines fit on
        // a page, and so the page on which `holdAt` falls.
        linhas.row.height = 6;
        linhas.row.add(text(0, 100, u"[LINHAS.TEXTO]"_s));
        report.dataBands.push_back(std::move(linhas));
        whole = prepareReport(report); // on this thread: not held
    }

    // The pages finished when the layout stops after `line`.
    int pagesBefore(int line) const
    {
        // The index of the page holding the line equals the number of pages before it: a line on
        // page index 2 leaves pages 0 and 1 finished, so the answer is 2. The list is searched for
        // the whole text, so "LINHA 30" does not match "LINHA 300". A line the report lacks gives
        // -1.
        for (int page = 0; page < whole.pageCount(); ++page) {
            if (whole.pageTexts(page).contains(u"LINHA %1"_s.arg(line)))
                return page;
        }
        return -1;
    }

    const int lines;
    // Declared before the report, which is given just its raw pointer, so the table is destroyed
    // after it.
    std::unique_ptr<MemTable> table;
    Report report;
    ReportDocument whole; // the same report laid out at once
    QSemaphore reached; // the layout printed the line it stops after
    QSemaphore release;
    // Written by the layout's thread and read by the test's while the layout runs, hence atomic.
    std::atomic<int> lastLine = 0; // the layout left it last
};

// Gives the toolbar's own button for an action, so that a test can send it a mouse click. Such a
// click passes through event handling, where a busy preview can drop it, while trigger() would run
// the action directly. The result is null for an action whose widget is not a tool button.
QToolButton *button(ReportPreview &preview, QAction *action)
{
    auto *bar = preview.findChild<QToolBar *>(u"barPreview"_s);
    return qobject_cast<QToolButton *>(bar->widgetForAction(action));
}

// Answers the print dialog, when one is open, with a print to the PDF file
// `fileName`.
bool printToFile(const QString &fileName)
{
    // Meant to be polled from a timer: false means that no print dialog is the active modal widget
    // at this moment, and the caller goes on to its other work or tries again at the next beat.
    auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    // The settings go to the dialog's printer before the dialog ends, since that is the printer
    // the preview then prints with. done() closes it without going through its accept(), which
    // would set the printer up from the dialog's own controls.
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(fileName);
    dialog->done(QDialog::Accepted); // as the dialog leaves the printer
    return true;
}

// A click where the user clicks: the window system's, given to the window
// at the control's place.
void clickThroughTheWindow(QWidget *control)
{
    // Sending the click to the native window leaves it to Qt to find the widget under the point,
    // so focus, modality and anything lying over the control count as they do for a user. A click
    // sent straight to the widget would skip that choice. The window must have been shown, or it
    // has no handle.
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

// Rows for a CSV export: "Número" and "Texto" ("LINHA n"), the text read
// through the column's own text, whose reading off the window's thread
// stops at row `holdAt` (from 0) until released.
struct HeldCsv
{
    HeldCsv(int rows, int holdAt)
        : rows(rows)
    {
        QList<QVariantList> values;
        for (int row = 1; row <= rows; ++row)
            values.append({ row, u"LINHA %1"_s.arg(row) });
        table = memTable({ { u"NUMERO"_s, FieldType::Integer }, { u"TEXTO"_s, FieldType::String, 20 } }, values);
        // The source is a member built before the table exists, so it gets the table here, ahead
        // of the columns that read through it.
        source.setDataSet(table.get());
        // Row numbers count from 1 and `holdAt` from 0: with 10 the held text is "LINHA 11",
        // reached when ten rows are done.
        const QString held = u"LINHA %1"_s.arg(holdAt + 1);
        model.setColumns(
            { { u"NUMERO"_s, u"Número"_s }, { u"TEXTO"_s, u"Texto"_s, 0, true, [this, held] {
                                                 // Runs for the number of readings the model is asked
                                                 // for, on whichever thread asks, and reads the
                                                 // table's current row.
                                                 const QString text = table->fieldByName(u"TEXTO").asString();
                                                 // The order of the conditions matters: exchange()
                                                 // comes last, so the flag is raised only by the
                                                 // working thread at the held row, and just the first
                                                 // such reading stops. Later readings of the same row
                                                 // pass. The wait ends by itself after 10 seconds, so
                                                 // an export that is not released still finishes.
                                                 if (text == held && QThread::currentThread() != qApp->thread()
                                                     && !holding.exchange(true))
                                                     release.tryAcquire(1, 10000);
                                                 return text;
                                             } } });
    }

    // The bytes a complete export must have: UTF-8 mark, captions, then one line per row ended by
    // CR and LF. The placeholder stands twice in the pattern and one arg() fills both, so row 3
    // becomes "3;LINHA 3".
    QByteArray whole() const
    {
        QString text = u"Número;Texto\r\n"_s;
        for (int row = 1; row <= rows; ++row)
            text += u"%1;LINHA %1\r\n"_s.arg(row);
        return "\xEF\xBB\xBF" + text.toUtf8();
    }

    const int rows;
    // Declared ahead of the source and the model that read it, so of these three it is destroyed
    // last.
    std::unique_ptr<MemTable> table;
    DataSource source;
    DataSetModel model{ &source };
    std::atomic<bool> holding = false;
    QSemaphore release;
};

// Pixels of the page view darker than the paper: text painted.
int inkedPixels(ReportPreview &preview)
{
    // The limit of 60 on the grey scale counts the dark body of the glyphs and passes over their
    // soft edges and any lighter surroundings.
    const QImage image = pageView(preview)->viewport()->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 60;
    }
    return count;
}

// A page's thumbnail as the list shows it.
QImage thumbnail(ReportPreview &preview, int page)
{
    QListView &list = *preview.lstThumbnails;
    // The scrolling must come first: visualRect() answers in viewport coordinates, and a cell
    // outside the viewport could not be grabbed from it.
    list.scrollTo(list.model()->index(page, 0));
    const QRect cell = list.visualRect(list.model()->index(page, 0));
    return list.viewport()->grab(cell).toImage();
}

// Pixels of a page's thumbnail darker than the paper, its frame left out.
int thumbnailInk(ReportPreview &preview, int page)
{
    const QListView &list = *preview.lstThumbnails;
    const QImage image = thumbnail(preview, page);
    int count = 0;
    // Skips 8 pixels at the top and bottom and one line of text at the foot, where the page number
    // stands, and looks at the 90 middle columns: in a cell 160 wide, 35 to 124. The high limit of
    // 245 is needed because text shrunk to a thumbnail leaves just a faint grey.
    for (int y = 8; y < image.height() - list.fontMetrics().height() - 8; ++y) {
        for (int x = image.width() / 2 - 45; x < image.width() / 2 + 45; ++x)
            count += qGray(image.pixel(x, y)) < 245;
    }
    return count;
}

} // namespace

// Qt Test calls each private slot as a test of its own. A slot whose name ends in _data runs first
// and fills a table, and the slot with the rest of the name then runs once per row and fetches its
// columns by name, so names and types must agree. Tests build their preview locally and share
// none; models given `this` as parent live until the test object is destroyed.
class tst_ReportPreview : public QObject
{
    Q_OBJECT

private slots:
    // Each find goes on from the hit before; a new text starts at the
    // current page; the search goes round the document.
    void findGoesToTheNextPageHoldingTheText_data()
    {
        QTest::addColumn<QList<QStringList>>("pages");
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QStringList>("hits"); // page:item:position, find after find

        // "alfa" stands once on the first page, after the eight characters of "CLIENTE ", not at
        // all on the second, and twice in the second text of the third. The letters differ in
        // case, so the rows also check that case does not count.
        const QList<QStringList> three
            = { { u"CLIENTE ALFA"_s, u"BETA"_s }, { u"GAMA"_s }, { u"x"_s, u"alfa e Alfa"_s } };
        QTest::newRow("skips a page without it")
            << three << 0 << u"alfa"_s << false << QStringList{ u"0:0:8"_s, u"2:1:0"_s, u"2:1:7"_s, u"0:0:8"_s };
        QTest::newRow("starts at the current page")
            << three << 1 << u"ALFA"_s << false << QStringList{ u"2:1:0"_s, u"2:1:7"_s, u"0:0:8"_s };
        // Going backward from page 2 takes that page's last hit first, at position 7, then the one
        // at 0, then page 0, and comes round to the start again.
        QTest::newRow("backward") << three << 2 << u"alfa"_s << true
                                  << QStringList{ u"2:1:7"_s, u"2:1:0"_s, u"0:0:8"_s, u"2:1:7"_s };
        // With a single hit the search goes round the whole document and ends on the same place,
        // so the second find must give it again and not fail.
        QTest::newRow("one hit stays") << three << 0 << u"gama"_s << false << QStringList{ u"1:0:0"_s, u"1:0:0"_s };
        QTest::newRow("one hit backward") << three << 2 << u"beta"_s << true << QStringList{ u"0:1:0"_s, u"0:1:0"_s };
        QTest::newRow("not found") << three << 0 << u"delta"_s << false << QStringList{ u"none"_s };
    }

    void findGoesToTheNextPageHoldingTheText()
    {
        QFETCH(QList<QStringList>, pages);
        QFETCH(int, startPage);
        QFETCH(QString, text);
        QFETCH(bool, backward);
        QFETCH(QStringList, hits);

        const ReportDocument doc = document(pages);
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        // The page has to be set before the first find, because a new text is looked for from the
        // current page.
        preview.setCurrentPage(startPage);
        QCOMPARE(preview.currentPage(), startPage);
        QStringList found;
        // The list of expected hits also sets how often find is called, so a row with four hits
        // repeats the same search four times. The current page must follow each hit found.
        for (qsizetype i = 0; i < hits.size(); ++i) {
            preview.find(text, backward);
            found.append(hitText(preview.findHit()));
            if (preview.findHit())
                QCOMPARE(preview.currentPage(), preview.findHit()->page);
        }
        QCOMPARE(found, hits);
    }

    // After the user moved away from the hit, find goes on from the page shown.
    void findStartsAtThePageTheUserMovedTo()
    {
        // The first find stops at 0:0:0, and going on from there would give 0:1:0. Two steps
        // forward show page 2, so the next find starts there and gives 3:0:0. Backward from that
        // hit, pages 2 and 1 lack the word and the last hit of page 0, 0:1:0, comes next.
        const ReportDocument doc = document({ { u"ALFA"_s, u"ALFA"_s }, { u"x"_s }, { u"x"_s }, { u"ALFA"_s } });
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        QVERIFY(preview.find(u"alfa"_s));
        QCOMPARE(hitText(preview.findHit()), u"0:0:0"_s);
        preview.actNext->trigger();
        preview.actNext->trigger();
        QVERIFY(preview.find(u"alfa"_s));
        QCOMPARE(hitText(preview.findHit()), u"3:0:0"_s);
        QVERIFY(preview.find(u"alfa"_s, true));
        QCOMPARE(hitText(preview.findHit()), u"0:1:0"_s);
    }

    void findFromTheToolbarHighlightsTheHit()
    {
        // Five equal pages without the word, of which index 3 is replaced, so the hit lies on a
        // page that is not shown at the start.
        QList<QStringList> pages(5, QStringList{ u"NADA AQUI"_s });
        pages[3] = QStringList{ u"primeira linha"_s, u"CLIENTE PROCURADO LTDA"_s };
        const ReportDocument doc = document(pages);
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        // The zero taken before the search shows that the yellow counted later comes from the
        // highlight and not from the page or its surroundings.
        QCOMPARE(highlightedPixels(preview), 0);

        QTest::keyClicks(preview.edFind, u"procurado"_s);
        QTest::keyClick(preview.edFind, Qt::Key_Return);
        QCOMPARE(preview.currentPage(), 3);
        // The page box counts from 1 while currentPage() and the thumbnail list count from 0, so
        // page index 3 reads as 4.
        QCOMPARE(preview.edPage->value(), 4);
        QCOMPARE(preview.lstThumbnails->currentIndex().row(), 3);
        QCOMPARE(hitText(preview.findHit()), u"3:1:8"_s);
        QVERIFY(preview.statusText().isEmpty());
        QVERIFY(highlightedPixels(preview) > 50);

        // The highlight covers the word, not the whole text box.
        preview.setZoom(ReportPreview::ZoomMode::Percent, 100);
        // At a fixed zoom the two counts can be compared. The first search marks 9 characters and
        // the second the whole text of 22, about 2.4 times as many. A highlight drawn over the
        // full text box would give equal counts.
        const int word = highlightedPixels(preview);
        preview.find(u"cliente procurado ltda"_s);
        QVERIFY(highlightedPixels(preview) > 2 * word);
    }

    void notFoundSaysSoAndStays()
    {
        const ReportDocument doc = document({ { u"ALFA"_s }, { u"BETA"_s }, { u"ALFA"_s } });
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        preview.setCurrentPage(1);
        QVERIFY(preview.find(u"alfa"_s));
        QCOMPARE(preview.currentPage(), 2);
        // The highlight has to be there first, so that the zero after the failed search shows that
        // it was taken away.
        QVERIFY(highlightedPixels(preview) > 0);

        // A search that finds nothing drops the earlier hit and its highlight and reports the
        // fact, but leaves the user on the page he was on.
        QVERIFY(!preview.find(u"ômega"_s));
        QCOMPARE(preview.statusText(), u"Texto não encontrado."_s);
        QVERIFY(!preview.findHit());
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(highlightedPixels(preview), 0);
    }

    void navigation()
    {
        const ReportDocument doc = document(QList<QStringList>(6, QStringList{ u"linha"_s }));
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        QCOMPARE(preview.lblPageCount->text(), u"de 6"_s);
        QVERIFY(!preview.actPrior->isEnabled());

        // The current page shows in four places: the number itself, the page box (from 1), the
        // selected thumbnail and the enabled state of the first and last actions. After every step
        // they must agree; the 5 is the last index of the six pages.
        const auto check = [&preview](int page) {
            QCOMPARE(preview.currentPage(), page);
            QCOMPARE(preview.edPage->value(), page + 1);
            QCOMPARE(preview.lstThumbnails->currentIndex().row(), page);
            QCOMPARE(preview.actFirst->isEnabled(), page > 0);
            QCOMPARE(preview.actLast->isEnabled(), page < 5);
        };
        preview.actLast->trigger();
        check(5);
        preview.actPrior->trigger();
        check(4);
        preview.actFirst->trigger();
        check(0);
        preview.actNext->trigger();
        check(1);
        // From here the page is changed through the controls that display it, so the preview has
        // to pass on a change made in one of them to the others. Typing page 4 shows index 3.
        preview.edPage->setValue(4);
        check(3);
        preview.lstThumbnails->setCurrentIndex(preview.lstThumbnails->model()->index(2, 0));
        check(2);
        // Scrolling by hand moves the current page with the view.
        QScrollBar *bar = pageView(preview)->verticalScrollBar();
        bar->setValue(bar->maximum());
        check(5);
    }

    // Each row says whether one page fits across and down without scrolling. A percent of 0 marks
    // the fitted modes, whose percentage follows from the window and is not compared with a set
    // value.
    void zoomModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("fitsAcross");
        QTest::addColumn<bool>("fitsDown");

        QTest::newRow("whole page") << int(ReportPreview::ZoomMode::FitPage) << 0 << true << true;
        QTest::newRow("page width") << int(ReportPreview::ZoomMode::FitWidth) << 0 << true << false;
        QTest::newRow("25%") << int(ReportPreview::ZoomMode::Percent) << 25 << true << true;
        QTest::newRow("400%") << int(ReportPreview::ZoomMode::Percent) << 400 << false << false;
    }

    // On one page: what of it the view shows without scrolling.
    void zoomModes()
    {
        QFETCH(int, mode);
        QFETCH(int, percent);
        QFETCH(bool, fitsAcross);
        QFETCH(bool, fitsDown);

        const ReportDocument doc = document({ { u"linha"_s } });
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        preview.setZoom(ReportPreview::ZoomMode(mode), percent);
        QCOMPARE(int(preview.zoomMode()), mode);
        if (percent > 0)
            QCOMPARE(preview.zoomPercent(), percent);
        QAbstractScrollArea *view = pageView(preview);
        // A scroll bar whose maximum is 0 has nowhere to go, which means that the page fits in
        // that direction.
        QCOMPARE(view->horizontalScrollBar()->maximum() == 0, fitsAcross);
        QCOMPARE(view->verticalScrollBar()->maximum() == 0, fitsDown);

        // A fitted page follows the window; a percentage stays.
        const int before = preview.zoomPercent();
        const int width = view->viewport()->width();
        // Width and height both grow, so a fitted page must grow whichever of the two limited it.
        // The new size reaches the viewport through events, hence the waiting check before the
        // zoom is read.
        preview.resize(1300, 1000);
        QTRY_VERIFY(view->viewport()->width() > width);
        if (mode == int(ReportPreview::ZoomMode::Percent))
            QCOMPARE(preview.zoomPercent(), before);
        else
            QVERIFY(preview.zoomPercent() > before);
    }

    // A percent of -1 means that the percentage is not checked, because a fitted mode computes it.
    // The text may leave out the percent sign, and 5000 is brought down to the largest zoom, 800.
    void zoomTypedInTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("percent");

        QTest::newRow("percent") << u"150%"_s << int(ReportPreview::ZoomMode::Percent) << 150;
        QTest::newRow("number alone") << u"80"_s << int(ReportPreview::ZoomMode::Percent) << 80;
        QTest::newRow("above the most") << u"5000"_s << int(ReportPreview::ZoomMode::Percent) << 800;
        // Text that is no number and no listed mode ends in the page width mode, in a preview for
        // which no zoom was chosen before.
        QTest::newRow("not a number") << u"abc"_s << int(ReportPreview::ZoomMode::FitWidth) << -1;
        QTest::newRow("a listed mode") << u"Página inteira"_s << int(ReportPreview::ZoomMode::FitPage) << -1;
    }

    void zoomTypedInTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, mode);
        QFETCH(int, percent);

        const ReportDocument doc = document({ { u"linha"_s } });
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        QLineEdit *edit = preview.cbZoom->lineEdit();
        // The text is only put in the box here; it is the Return key that makes the preview read
        // it.
        edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(int(preview.zoomMode()), mode);
        if (percent > 0) {
            QCOMPARE(preview.zoomPercent(), percent);
            // The box is rewritten with the zoom in force and a percent sign: "80" becomes "80%"
            // and "5000" becomes "800%".
            QCOMPARE(preview.cbZoom->currentText(), u"%1%"_s.arg(percent));
        }
    }

    // A box edited and left with the focus as the preview is closed and goes away.
    void destroyedWhileABoxIsEdited_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("zoom") << u"cbZoom"_s;
        QTest::newRow("page") << u"edPage"_s;
        QTest::newRow("find") << u"edFind"_s;
    }

    void destroyedWhileABoxIsEdited()
    {
        QFETCH(QString, box);
        const ReportDocument doc = document({ { u"linha"_s }, { u"linha"_s } });
        bool edited = false;
        // previewReport() blocks until the window closes, so the edit is queued before the call
        // and runs in the event loop of the modal window. If the preview or the box is not found,
        // `edited` stays false.
        QTimer::singleShot(0, this, [&] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            auto *widget = preview ? preview->findChild<QWidget *>(box) : nullptr;
            if (!widget)
                return;
            // A compound box may hand its focus to an inner widget; the keys go to the one that
            // really takes it.
            QWidget *edit = widget->focusProxy() ? widget->focusProxy() : widget;
            edit->setFocus();
            QTest::keyClicks(edit, u"2"_s);
            edited = true;
            // No Return precedes the closing, so the box still has unconfirmed text and the focus.
            // It may report the end of its editing while the preview is already being taken down,
            // which is the moment tested here.
            preview->reject();
        });
        QVERIFY(previewReport(doc));
        QVERIFY(edited);
    }

    void escapeCloses_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("pages") << u"pgView"_s;
        QTest::newRow("find box") << u"edFind"_s;
        QTest::newRow("page box") << u"edPage"_s;
    }

    // The key goes to the focused widget first, and the find and page boxes have their own key
    // handling, so Escape is tried from each of three places. It must hide the window and leave it
    // rejected.
    void escapeCloses()
    {
        QFETCH(QString, focus);
        const ReportDocument doc = document({ { u"linha"_s }, { u"linha"_s } });
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        auto *widget = preview.findChild<QWidget *>(focus);
        QVERIFY(widget);
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
        QCOMPARE(preview.result(), int(QDialog::Rejected));
    }

    void savePdfWritesEveryPage()
    {
        const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
        // The page count is read by an external tool, so without it the test is skipped, not
        // failed.
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo is not installed");
        const ReportDocument doc = document(QList<QStringList>(7, QStringList{ u"linha"_s }));
        // This preview is not shown: saving needs the document, not a visible window.
        ReportPreview preview(doc);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(u"relatorio.pdf"_s);
        QVERIFY(preview.savePdf(fileName));
        QVERIFY(preview.statusText().startsWith(u"Arquivo gravado: "_s));

        QProcess info;
        info.start(pdfinfo, { fileName });
        QVERIFY(info.waitForFinished());
        QCOMPARE(info.exitCode(), 0);
        const QString output = QString::fromUtf8(info.readAllStandardOutput());
        // The tool prints one "name: value" pair per line. The multiline option lets ^ and $ match
        // at the ends of each line, so the pattern finds the page count anywhere in the output.
        const QRegularExpression pages(u"^Pages:\\s+(\\d+)$"_s, QRegularExpression::MultilineOption);
        QCOMPARE(pages.match(output).captured(1), u"7"_s);
    }

    // "Salvar PDF" of a long preview writes off the window's thread: the
    // window keeps turning, the pages done shown beside "Cancelar", other
    // clicks dropped, and the file holds every page. Cancelled, it leaves no
    // file, not even a part.
    void savePdfOfALongPreviewKeepsTheWindowTurning_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("whole") << false;
        QTest::newRow("cancelled") << true;
    }

    void savePdfOfALongPreviewKeepsTheWindowTurning()
    {
        QFETCH(bool, cancel);
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        // 1500 pages of 25 distinct lines keep the writing going long enough for a 10 ms timer to
        // fire during it, and the numbers in the texts show in the saved file if a page is lost or
        // out of place.
        QList<QStringList> pages;
        for (int page = 1; page <= 1500; ++page) {
            QStringList lines;
            for (int line = 1; line <= 25; ++line)
                lines << u"PÁGINA %1 LINHA %2"_s.arg(page).arg(line);
            pages << lines;
        }
        const ReportDocument doc = document(pages);
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        QTemporaryDir dir;
        const QString fileName = dir.filePath(u"relatorio.pdf"_s);

        int turns = 0;
        QString progress;
        bool busy = false;
        bool fits = false;
        bool printIgnored = true;
        QTimer beat;
        connect(&beat, &QTimer::timeout, &preview, [&] {
            // The checks wait until the bar is visible and the first page is counted, so that
            // there is a progress text to read. Beats before that are not counted in `turns`.
            if (!preview.pbWriting->isVisible() || preview.pbWriting->value() == 0)
                return;
            // The first beat that finds the writing under way takes the readings; the later ones
            // only add to the count.
            if (++turns > 1)
                return;
            progress = preview.pbWriting->text();
            // The text on one line: as wide as the widest it will show.
            fits = preview.pbWriting->contentsRect().width()
                > preview.pbWriting->fontMetrics().horizontalAdvance(u"Página 1500 de 1500"_s);
            // The pointer is tested first, as overrideCursor() returns null when no override
            // cursor is set.
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
            QTest::mouseClick(button(preview, preview.actPrint), Qt::LeftButton); // dropped
            printIgnored = !qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (cancel)
                QTest::mouseClick(preview.btnCancel, Qt::LeftButton);
        });
        beat.start(10);
        // Blocks until the file is written or cancelled, with the timer firing in between, so the
        // timer has to be started before it.
        const bool saved = preview.savePdf(fileName);
        beat.stop();

        // `printIgnored` starts as true, so this check is needed to know that a beat came during
        // the writing and the readings below mean something.
        QVERIFY(turns > 0);
        QVERIFY2(QRegularExpression(u"^Página \\d+ de 1500$"_s).match(progress).hasMatch(), qPrintable(progress));
        QVERIFY(fits);
        QVERIFY(busy);
        QVERIFY(printIgnored);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!preview.pbWriting->isVisible());
        QVERIFY(!preview.btnCancel->isVisible());
        if (cancel) {
            QVERIFY(!saved);
            QCOMPARE(preview.statusText(), u"Gravação cancelada."_s);
            // Hidden files are listed too, so a partly written file under a hidden name would also
            // show.
            QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
            return;
        }
        QVERIFY(saved);
        QCOMPARE(preview.statusText(), u"Arquivo gravado: %1"_s.arg(fileName));
        QProcess text;
        text.start(pdftotext, { fileName, u"-"_s });
        QVERIFY(text.waitForFinished(60000));
        QStringList expected;
        // pdftotext separates the lines by a newline, leaves an empty line after the last and ends
        // the page with a form feed. The pages are therefore joined by form feeds and one more
        // closes the text.
        for (const QStringList &lines : pages)
            expected << lines.join(u"\n"_s) + u"\n\n"_s;
        QCOMPARE(QString::fromUtf8(text.readAllStandardOutput()), expected.join(u'\f') + u'\f');
    }

    // "Imprimir" to a file writes off the window's thread as "Salvar PDF"
    // does: whole, the file holds every page and nothing is left beside it;
    // cancelled, the file there before stays as it was and nothing else is
    // left, not even a part.
    void printToAFileCancelledLeavesNoFile_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("whole") << false;
        QTest::newRow("cancelled") << true;
    }

    void printToAFileCancelledLeavesNoFile()
    {
        QFETCH(bool, cancel);
        QList<QStringList> pages;
        for (int page = 1; page <= 1500; ++page)
            pages << QStringList(25, u"PÁGINA %1"_s.arg(page));
        const ReportDocument doc = document(pages);
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        QTemporaryDir dir;
        const QString fileName = dir.filePath(u"relatorio.pdf"_s);
        {
            // The file exists before the printing with known content. Afterwards "antes" must
            // still be there if the writing was cancelled, and must be gone if it was completed.
            QFile before(fileName);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("antes");
        }

        bool cancelled = false;
        QTimer answer;
        // One timer does two jobs in turn: it answers the print dialog while that is open, and on
        // later beats it clicks "Cancelar" once when the first page is counted. In the uncancelled
        // run the second part does nothing.
        connect(&answer, &QTimer::timeout, &preview, [&] {
            if (printToFile(fileName))
                return;
            if (cancel && !cancelled && preview.pbWriting->isVisible() && preview.pbWriting->value() > 0) {
                cancelled = true;
                QTest::mouseClick(preview.btnCancel, Qt::LeftButton);
            }
        });
        answer.start(10);
        // The click returns only after the dialog has been answered and the writing is over, so
        // everything in between is up to the timer.
        QTest::mouseClick(button(preview, preview.actPrint), Qt::LeftButton);
        answer.stop();

        // In the cancelled run this proves that the click came while pages were being written, and
        // not after the end.
        QCOMPARE(cancelled, cancel);
        QCOMPARE(preview.statusText(), cancel ? u"Impressão cancelada."_s : QString());
        // The folder holds the one file and nothing beside it, hidden entries included, so no
        // temporary part stays behind in either run.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{ u"relatorio.pdf"_s });
        QFile printed(fileName);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray content = printed.readAll();
        if (cancel) {
            QCOMPARE(content, QByteArray("antes"));
            return;
        }
        QVERIFY(content.startsWith("%PDF"));
        const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
        // What can be checked without the tool has been checked by now, so the test just ends here
        // and is not marked as skipped.
        if (pdfinfo.isEmpty())
            return;
        QProcess info;
        info.start(pdfinfo, { fileName });
        QVERIFY(info.waitForFinished(60000));
        const QRegularExpression count(u"^Pages:\\s+(\\d+)$"_s, QRegularExpression::MultilineOption);
        QCOMPARE(count.match(QString::fromUtf8(info.readAllStandardOutput())).captured(1), u"1500"_s);
    }

    // "Cancelar" clicked where the user clicks it (the window system's click
    // at its place), or Space or Enter on it (it has the focus while the
    // pages or rows are written, also after another window took the focus
    // and gave it back), stops the writing: no file is left, the one there
    // before stays as it was. Meanwhile another click and Esc run nothing;
    // the focus goes back where it was.
    void cancelThroughTheWindow_data()
    {
        QTest::addColumn<QString>("writing");
        QTest::addColumn<QString>("how");
        // Three kinds of writing times three ways to cancel give nine rows. The change to another
        // window and back is added once, for the CSV.
        for (const QString &writing : { u"pdf"_s, u"print"_s, u"csv"_s })
            for (const QString &how : { u"click"_s, u"space"_s, u"enter"_s })
                QTest::addRow("%s, %s", qPrintable(writing), qPrintable(how)) << writing << how;
        QTest::newRow("csv, space after another window") << u"csv"_s << u"space after another window"_s;
    }

    void cancelThroughTheWindow()
    {
        QFETCH(QString, writing);
        QFETCH(QString, how);
        QList<QStringList> pages;
        for (int page = 1; page <= 1500; ++page)
            pages << QStringList(25, u"PÁGINA %1"_s.arg(page));
        const ReportDocument doc = document(pages);
        // The CSV is held at its eleventh row, so the beat finds it unfinished. Writing a PDF or
        // printing does not read these rows and is kept long by the 1500 pages.
        HeldCsv rows(2000, 10);
        ShownPreview shown(doc, &rows.model);
        ReportPreview &preview = shown.preview;
        // Noted before the writing moves the focus to "Cancelar", to compare with the focus
        // afterwards.
        QWidget *focused = preview.focusWidget();
        QVERIFY(focused);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(writing == u"csv" ? u"relatorio.csv"_s : u"relatorio.pdf"_s);
        {
            QFile before(fileName);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("antes");
        }

        bool acted = false;
        bool focusOnCancel = false;
        int printDialogs = 0;
        QTimer beat;
        connect(&beat, &QTimer::timeout, &preview, [&] {
            if (printToFile(fileName)) {
                ++printDialogs;
                return;
            }
            if (acted || !preview.pbWriting->isVisible() || preview.pbWriting->value() == 0)
                return;
            // Set before anything else, because the waits for window activation below turn the
            // event loop and the same timer fires again inside them. Without it the whole sequence
            // would start a second time within itself.
            acted = true;
            focusOnCancel = preview.focusWidget() == preview.btnCancel;
            // Both inputs come before the cancelling and must have no effect. A print click that
            // got through would open a dialog and raise `printDialogs`; an Escape that got through
            // would leave the preview hidden. Both are checked after the writing.
            clickThroughTheWindow(button(preview, preview.actPrint));
            QTest::keyClick(preview.windowHandle(), Qt::Key_Escape);
            // The owner is declared outside the branch, so the second window lives until the end
            // of this beat and the focus is given back with both windows open.
            std::unique_ptr<QLineEdit> other; // takes the focus, then gives it back
            if (how == u"space after another window") {
                other = std::make_unique<QLineEdit>();
                other->show();
                other->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(other.get()));
                preview.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&preview));
            }
            // The keys go to the window, not to the button, so they reach "Cancelar" only if it
            // really has the focus, also after the other window had it.
            if (how == u"click")
                clickThroughTheWindow(preview.btnCancel);
            else
                QTest::keyClick(preview.windowHandle(), how == u"enter" ? Qt::Key_Return : Qt::Key_Space);
            // Given after the cancelling, so the held CSV thread goes on with the request already
            // made. In the other two cases nobody waits on it.
            rows.release.release();
        });
        beat.start(10);
        if (writing == u"pdf")
            QVERIFY(!preview.savePdf(fileName));
        else if (writing == u"csv")
            QVERIFY(!preview.saveCsv(fileName));
        else
            clickThroughTheWindow(button(preview, preview.actPrint));
        beat.stop();

        QVERIFY(acted);
        QVERIFY(focusOnCancel);
        // Printing opens exactly one dialog, the one answered for the print itself. For the PDF
        // and the CSV there must be none.
        QCOMPARE(printDialogs, writing == u"print" ? 1 : 0);
        QVERIFY(preview.isVisible());
        QCOMPARE(preview.statusText(), writing == u"print" ? u"Impressão cancelada."_s : u"Gravação cancelada."_s);
        QCOMPARE(preview.focusWidget(), focused);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                 QStringList{ QFileInfo(fileName).fileName() });
        QFile after(fileName);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("antes"));
    }

    // The same where a window manager frames and activates the preview.
    void cancelThroughTheWindowUnderAWindowManager_data()
    {
        // The shared test body fetches `writing` and `how` by name from the row in force, so this
        // table needs the same two columns.
        QTest::addColumn<QString>("writing");
        QTest::addColumn<QString>("how");
        QTest::newRow("pdf, click") << u"pdf"_s << u"click"_s;
        QTest::newRow("print, space") << u"print"_s << u"space"_s;
        QTest::newRow("csv, enter") << u"csv"_s << u"enter"_s;
        QTest::newRow("csv, space after another window") << u"csv"_s << u"space after another window"_s;
    }

    void cancelThroughTheWindowUnderAWindowManager()
    {
        // In an ordinary run this starts the test again under a window manager and leaves the
        // checking to that run. Inside it, the body is carried out directly; without the test of
        // inside() the restart would repeat itself.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        cancelThroughTheWindow();
    }

    // "Exportar CSV" of a long preview writes off the window's thread as
    // "Salvar PDF" does: the window keeps turning under the busy cursor, the
    // rows done shown beside "Cancelar", another click dropped, and a grid
    // showing the same rows is left without them meanwhile, then given them
    // back. The file holds every row.
    void exportCsvOfALongPreviewKeepsTheWindowTurning()
    {
        HeldCsv rows(3000, 10);
        // A second source on the same table stands for a grid elsewhere in the program. Its model
        // belongs to the grid.
        DataSource gridSource(rows.table.get());
        QTableView grid;
        grid.setModel(new DataSetModel(&gridSource, &grid));
        const int gridRows = grid.model()->rowCount();
        // The grid must have rows to begin with, or the zero rows seen during the export would
        // prove nothing.
        QVERIFY(gridRows > 0);
        const ReportDocument doc = document({ { u"linha"_s } });
        ShownPreview shown(doc, &rows.model);
        ReportPreview &preview = shown.preview;
        QTemporaryDir dir;
        const QString fileName = dir.filePath(u"dados.csv"_s);
        QVERIFY(!preview.saveCsv(u"/nonexistent-folder/dados.csv"_s)); // a status the next write clears

        int turns = 0;
        QString progress;
        // Starts as a text no write reports, so an empty status can only have been read during the
        // export.
        QString status = u"?"_s;
        bool busy = false;
        bool detached = false;
        bool printIgnored = true;
        QTimer beat;
        connect(&beat, &QTimer::timeout, &preview, [&] {
            // The count is raised last in the condition, so beats without progress do not use up
            // the one beat that takes the readings.
            if (!preview.pbWriting->isVisible() || preview.pbWriting->value() == 0 || ++turns > 1)
                return;
            progress = preview.pbWriting->text();
            status = preview.statusText();
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
            // The export moves the table's current row on its own thread, so meanwhile the grid's
            // source has no data set and its model no rows.
            detached = !gridSource.dataSet() && grid.model()->rowCount() == 0;
            clickThroughTheWindow(button(preview, preview.actPrint));
            printIgnored = !qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            // Released after the readings. Until then the thread stays at the eleventh row with
            // ten done, which is why the progress below can be compared as an exact text.
            rows.release.release();
        });
        beat.start(10);
        const bool saved = preview.saveCsv(fileName);
        beat.stop();

        QVERIFY(saved);
        QVERIFY(turns > 0);
        QCOMPARE(progress, u"Linha 10 de 3000"_s);
        QCOMPARE(status, QString());
        QVERIFY(busy);
        QVERIFY(detached);
        QVERIFY(printIgnored);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!preview.pbWriting->isVisible());
        QCOMPARE(preview.statusText(), u"Arquivo gravado: %1"_s.arg(fileName));
        // The source must have the same table again, and the grid as many rows as before.
        QCOMPARE(gridSource.dataSet(), rows.table.get());
        QCOMPARE(grid.model()->rowCount(), gridRows);
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), rows.whole());
    }

    // A printout's rows are read for its CSV off the window's thread too,
    // under the progress and its "Cancelar".
    void exportCsvReadsPrintedRowsOffTheWindowsThread()
    {
        HeldCsv rows(3000, 10);
        Report report;
        report.addDataSet(u"T"_s, rows.table.get());
        // The function is called for the band's text as the rows are read, which gives the test a
        // place to stop the reading. It holds at "LINHA 11" on a thread other than the window's,
        // once, and for at most 10 seconds.
        report.addFunction(u"TEXTO_LIDO"_s, [&rows](const ReportContext &) -> QVariant {
            const QString text = rows.table->fieldByName(u"TEXTO").asString();
            if (text == u"LINHA 11"_s && QThread::currentThread() != qApp->thread() && !rows.holding.exchange(true))
                rows.release.tryAcquire(1, 10000);
            return text;
        });
        DataBand band{ .dataSet = u"T"_s };
        band.header.add(Text{ QRectF(0, 0, 20, 4), u"Texto"_s });
        band.row.add(Text{ QRectF(0, 0, 20, 4), u"[TEXTO_LIDO]"_s });
        report.dataBands.push_back(std::move(band));
        // This model takes its rows from printing the report's bands, so they have to be read
        // before they can be written, and that reading is what is held here.
        PrintedRowsModel printed(report);
        const ReportDocument doc = document({ { u"linha"_s } });
        ShownPreview shown(doc, &printed);
        ReportPreview &preview = shown.preview;
        QTemporaryDir dir;
        const QString fileName = dir.filePath(u"dados.csv"_s);

        QString progress;
        QTimer beat;
        connect(&beat, &QTimer::timeout, &preview, [&] {
            // The value of the bar is not asked for, unlike in the other exports: while the rows
            // are being read the bar shows a text without a count. The progress text itself marks
            // the beat as done once it is filled.
            if (!preview.pbWriting->isVisible() || !progress.isEmpty())
                return;
            progress = preview.pbWriting->text();
            rows.release.release();
        });
        beat.start(10);
        const bool saved = preview.saveCsv(fileName);
        beat.stop();

        QVERIFY(saved);
        QCOMPARE(progress, u"Lendo as linhas"_s);
        QString whole = u"Texto\r\n"_s;
        for (int row = 1; row <= 3000; ++row)
            whole += u"LINHA %1\r\n"_s.arg(row);
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "\xEF\xBB\xBF" + whole.toUtf8());
    }

    // A printed or saved file is made as the user's other files: readable
    // as his umask lets them be.
    void writtenFilesFollowTheUmask_data()
    {
        QTest::addColumn<QString>("writing");
        QTest::addColumn<int>("umask");
        QTest::newRow("print, 022") << u"print"_s << 0022;
        QTest::newRow("print, 027") << u"print"_s << 0027;
        QTest::newRow("pdf, 022") << u"pdf"_s << 0022;
        QTest::newRow("pdf, 027") << u"pdf"_s << 0027;
        QTest::newRow("csv, 027") << u"csv"_s << 0027;
    }

    void writtenFilesFollowTheUmask()
    {
        QFETCH(QString, writing);
        QFETCH(int, umask);
        // umask() returns the mask that was in force. It belongs to the whole process, so the
        // guard puts it back on every way out, failed checks included, for the tests that follow.
        const mode_t before = ::umask(mode_t(umask));
        const auto restore = qScopeGuard([before] { ::umask(before); });
        const ReportDocument doc = document({ { u"linha"_s } });
        QStandardItemModel *data = model({ u"A"_s }, { { u"1"_s } }, this);
        ShownPreview shown(doc, data);
        ReportPreview &preview = shown.preview;
        QTemporaryDir dir;
        // The name has no extension and is written as it stands, so the same path serves the three
        // kinds of writing.
        const QString fileName = dir.filePath(u"relatorio"_s);
        QTimer answer;
        // Needed for printing alone; while a PDF or CSV is written no print dialog is open and the
        // call just returns false.
        connect(&answer, &QTimer::timeout, &preview, [&] { printToFile(fileName); });
        answer.start(10);
        if (writing == u"pdf")
            QVERIFY(preview.savePdf(fileName));
        else if (writing == u"csv")
            QVERIFY(preview.saveCsv(fileName));
        else
            QTest::mouseClick(button(preview, preview.actPrint), Qt::LeftButton);
        answer.stop();

        QVERIFY(QFileInfo::exists(fileName));
        struct stat status = {};
        QCOMPARE(::stat(QFile::encodeName(fileName).constData(), &status), 0);
        // A new ordinary file asks for 0666 and the mask takes bits away: 022 gives 0644 and 027
        // gives 0640. A file made with the tighter rights usual for temporary files would fail
        // here.
        QCOMPARE(int(status.st_mode & 0777), 0666 & ~umask);
    }

    void saveFailureSaysSo()
    {
        const ReportDocument doc = document({ { u"linha"_s } });
        // With a data model the CSV export gets as far as opening the file, so the failure seen is
        // that of the folder and not that of missing data.
        QStandardItemModel *data = model({ u"A"_s }, { { u"1"_s } }, this);
        ReportPreview preview(doc, data);
        const QString fileName = u"/nonexistent-folder/relatorio"_s;
        QVERIFY(!preview.savePdf(fileName + u".pdf"_s));
        QCOMPARE(preview.statusText(), u"Não foi possível gravar o arquivo /nonexistent-folder/relatorio.pdf."_s);
        QVERIFY(!preview.saveCsv(fileName + u".csv"_s));
        QCOMPARE(preview.statusText(), u"Não foi possível gravar o arquivo /nonexistent-folder/relatorio.csv."_s);
    }

    void csv_data()
    {
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("expected");

        // The semicolon separates the cells, so a decimal comma as in 1.234,50 needs no quotes.
        QTest::newRow("plain") << QStringList{ u"Cliente"_s, u"Valor"_s }
                               << QList<QStringList>{ { u"ALFA"_s, u"1.234,50"_s }, { u"BETA"_s, u"10,00"_s } }
                               << u"Cliente;Valor\r\nALFA;1.234,50\r\nBETA;10,00\r\n"_s;
        // A cell holding a separator, a quote or a line break is put in quotes, and quotes inside
        // it are doubled. The empty last cell leaves nothing after its semicolon.
        QTest::newRow("quoted") << QStringList{ u"Nome"_s, u"Obs"_s }
                                << QList<QStringList>{ { u"A;B"_s, u"diz \"oi\""_s }, { u"duas\nlinhas"_s, u""_s } }
                                << u"Nome;Obs\r\n\"A;B\";\"diz \"\"oi\"\"\"\r\n\"duas\nlinhas\";\r\n"_s;
        QTest::newRow("accents") << QStringList{ u"Razão"_s } << QList<QStringList>{ { u"AÇO & CIA"_s } }
                                 << u"Razão\r\nAÇO & CIA\r\n"_s;
        // Without rows the captions are still written.
        QTest::newRow("no rows") << QStringList{ u"Cliente"_s } << QList<QStringList>{} << u"Cliente\r\n"_s;
    }

    void csv()
    {
        QFETCH(QStringList, headers);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, expected);

        QStandardItemModel *data = model(headers, rows, this);
        // The three bytes that mark the text as UTF-8, by which spreadsheets read the accents
        // correctly.
        const QByteArray bom = "\xEF\xBB\xBF";
        QCOMPARE(reportCsv(*data), bom + expected.toUtf8());

        // Written by the preview, as its action does.
        const ReportDocument doc = document({ { u"linha"_s } });
        ReportPreview preview(doc, data);
        QVERIFY(preview.actExportCsv->isVisible());
        QTemporaryDir dir;
        const QString fileName = dir.filePath(u"dados.csv"_s);
        QVERIFY(preview.saveCsv(fileName));
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bom + expected.toUtf8());
    }

    // The export of a report whose data a grid of the window shows writes the
    // grid's columns under its captions, values as the grid shows them.
    void csvWritesTheGridAsShown()
    {
        MemTable table;
        // The fields must be defined before createTable(), and the table open before a row is
        // appended. The values count from post() on.
        table.fieldDefs().add(u"CODCLI"_s, FieldType::Integer);
        table.fieldDefs().add(u"RAZSOC"_s, FieldType::String, 40);
        table.fieldDefs().add(u"CEP"_s, FieldType::String, 8);
        table.fieldDefs().add(FieldDef{ u"VALOR"_s, FieldType::Numeric, 0, 15, 2 });
        table.fieldDefs().add(u"DATA"_s, FieldType::DateTime);
        table.createTable();
        table.open();
        table.append();
        table.fieldByName(u"CODCLI").setAsInteger(7);
        table.fieldByName(u"RAZSOC").setAsString(u"MÓVEIS ALFA"_s);
        // Values are stored plain and come out as the grid shows them: 89201000 as 89201-000,
        // 1563,8 as 1.563,80. CODCLI is filled but is not among the grid's columns, so it must be
        // missing from the export.
        table.fieldByName(u"CEP").setAsString(u"89201000"_s);
        table.fieldByName(u"VALOR").setAsString(u"1563,8"_s);
        table.fieldByName(u"DATA").setAsDateTime(QDateTime(QDate(2026, 7, 1), QTime(10, 30)));
        table.fieldByName(u"DATA").setDisplayFormat(DateDisplayFormat); // the screen lists its day
        table.post();
        DataSource source(&table);

        QWidget window;
        auto *grid = new QTableView(&window);
        auto *shown = new DataSetModel(&source, grid);
        shown->setColumns({ { u"RAZSOC"_s, u"Razão Social"_s },
                            { u"CEP"_s, u"CEP"_s },
                            { u"VALOR"_s, u"Valor"_s },
                            { u"DATA"_s, u"Data Última Compra"_s } });
        // The grid gets its rows through a sorting proxy, so the search has to look behind the
        // proxy to find the model with the columns.
        grid->setModel(new QSortFilterProxyModel(grid));
        static_cast<QSortFilterProxyModel *>(grid->model())->setSourceModel(shown);
        auto *button = new QWidget(&window);

        // A separate model on the same source, as a report would use it. The widget given tells in
        // which window to look: the grid beside the button shows the same data, so its model is
        // chosen. A widget in a window without such a grid gets the report's own model back, and
        // without data the answer is null.
        DataSetModel data(&source);
        QCOMPARE(shownModel(button, &data), shown);
        QCOMPARE(reportCsv(*shownModel(button, &data)),
                 "\xEF\xBB\xBF"
                     + u"Razão Social;CEP;Valor;Data Última Compra\r\n"
                       "MÓVEIS ALFA;89201-000;1.563,80;01/07/2026\r\n"_s.toUtf8());
        QWidget elsewhere;
        QCOMPARE(shownModel(&elsewhere, &data), &data);
        QCOMPARE(shownModel(button, nullptr), nullptr);
    }

    // A report no grid shows exports the columns its first data band prints,
    // in reading order, under the captions printed with them, each text's
    // value as printed (its fields and separators, through its format); a
    // group's header goes on every row of its group.
    void csvColumnsAreThePrintedTexts()
    {
        MemTable clientes;
        for (const char *campo : { "CODCLI", "RAZSOC", "CIDADE", "UF", "NR", "EMAIL", "INSCEST", "FONE", "PERC" })
            clientes.fieldDefs().add(QString::fromLatin1(campo), FieldType::String, 40);
        clientes.fieldDefs().add(u"DATA"_s, FieldType::DateTime);
        clientes.createTable();
        clientes.open();
        // Display labels serve as captions where the report prints none. Only these two fields
        // have one here; the others fall back on their names.
        clientes.fieldByName(u"CODCLI"_s).setDisplayLabel(u"Cód."_s);
        clientes.fieldByName(u"RAZSOC"_s).setDisplayLabel(u"Razão Social"_s);
        for (const auto &[codigo, razao] : { std::pair{ "7", "MÓVEIS ALFA" }, std::pair{ "8", "MÓVEIS BETA" } }) {
            clientes.append();
            // These fields hold their own name in lower case, so an expected line shows directly
            // which field went to which column.
            for (const char *campo : { "CIDADE", "UF", "NR", "EMAIL", "INSCEST", "FONE", "PERC" })
                clientes.fieldByName(QString::fromLatin1(campo)).setAsString(QString::fromLatin1(campo).toLower());
            clientes.fieldByName(u"CODCLI"_s).setAsString(QString::fromLatin1(codigo));
            clientes.fieldByName(u"RAZSOC"_s).setAsString(QString::fromUtf8(razao));
            clientes.fieldByName(u"DATA"_s).setAsDateTime(QDateTime(QDate(2026, 7, 1), QTime(10, 30)));
            clientes.post();
        }
        // Exports the columns found in a report and returns the lines. mid(3) cuts off the UTF-8
        // mark, and dropping empty parts removes the one after the final line break.
        const auto csv = [&clientes](const Report &relatorio) {
            DataSource fonte(&clientes);
            DataSetModel modelo(&fonte);
            modelo.setColumns(printedColumns(relatorio));
            return QString::fromUtf8(reportCsv(modelo).mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        };

        Report tabela;
        tabela.addDataSet(u"TClientes"_s, &clientes);
        tabela.setVariable(u"XDIAS"_s, 30);
        // Captions stand in the page header and are matched with the row's texts by position, here
        // by equal left edges. The third one contains an expression, so it is a title and not a
        // caption, and the column under it takes the field's name, CIDADE.
        tabela.pageHeader.add(Text{ QRectF(0, 10, 15, 4), u"CÓDIGO"_s })
            .add(Text{ QRectF(16, 10, 73, 4), u"RAZÃO SOCIAL"_s })
            .add(Text{ QRectF(90, 10, 30, 4), u"RELATÓRIO DE [XDIAS] DIAS"_s })
            .add(Text{ QRectF(121, 10, 10, 4), u"%"_s })
            .add(Text{ QRectF(132, 10, 10, 4), u"№"_s })
            .add(Text{ QRectF(143, 10, 20, 4), u"DATA"_s });
        DataBand linhas{ .dataSet = u"TClientes"_s };
        // The name is added before the code although it is printed to its right. The expected
        // order, code first, shows that the position on the page decides and not the order of
        // adding.
        linhas.row.add(Text{ QRectF(16, 0, 73, 4), u"[TClientes.RAZSOC]"_s })
            .add(Text{ QRectF(0, 0, 15, 4), u"[TClientes.CODCLI]"_s })
            .add(Text{ QRectF(90, 0, 30, 4), u"[TClientes.CIDADE]"_s })
            .add(Text{ QRectF(121, 0, 10, 4), u"[TClientes.PERC]"_s })
            .add(Text{ QRectF(132, 0, 10, 4), u"[TClientes.NR]"_s })
            .add(Text{ QRectF(143, 0, 20, 4), u"[TClientes.DATA]"_s, Format::dateTime(DateDisplayFormat) });
        tabela.dataBands.push_back(linhas);
        QCOMPARE(csv(tabela),
                 QStringList({ u"CÓDIGO;RAZÃO SOCIAL;CIDADE;%;№;DATA"_s, u"7;MÓVEIS ALFA;cidade;perc;nr;01/07/2026"_s,
                               u"8;MÓVEIS BETA;cidade;perc;nr;01/07/2026"_s }));

        Report ficha;
        ficha.addDataSet(u"TClientes"_s, &clientes);
        DataBand bloco{ .dataSet = u"TClientes"_s };
        // Here the captions are in the row's own texts, before the colon: "CLIENTE: [..] - [..]"
        // gives the caption CLIENTE and the value "7 - MÓVEIS ALFA". The dots leading up to the
        // colon in "Fone.....:" are dropped, while "INSC. EST." keeps its own. The last text uses
        // names this report does not define and yields no column.
        bloco.row.add(Text{ QRectF(0, 0, 100, 4), u"CLIENTE: [TClientes.CODCLI] - [TClientes.RAZSOC]"_s })
            .add(Text{ QRectF(0, 2, 100, 4), u"CIDADE: [TClientes.CIDADE]/[TClientes.UF], [TClientes.NR]"_s })
            .add(Text{ QRectF(0, 5, 100, 4), u"E-MAIL: [TClientes.EMAIL]"_s })
            .add(Text{ QRectF(0, 7, 50, 4), u"INSC. EST.:[TClientes.INSCEST]"_s })
            .add(Text{ QRectF(50, 7, 50, 4), u"Fone.....: [TClientes.FONE]"_s })
            .add(Text{ QRectF(0, 10, 100, 4), u"TOTAL [TOTAL] [TClientes.EMAIL] [Outro.X]"_s });
        ficha.dataBands.push_back(bloco);
        QCOMPARE(csv(ficha),
                 QStringList({ u"CLIENTE;CIDADE;E-MAIL;INSC. EST.;Fone"_s,
                               u"7 - MÓVEIS ALFA;cidade/uf, nr;email;inscest;fone"_s,
                               u"8 - MÓVEIS BETA;cidade/uf, nr;email;inscest;fone"_s }));

        // Grouped by customer: the group's header has no caption of its own.
        Report agrupado;
        agrupado.addDataSet(u"TClientes"_s, &clientes);
        agrupado.pageHeader.add(Text{ QRectF(0, 10, 30, 4), u"CIDADE"_s }).add(Text{ QRectF(31, 10, 20, 4), u"UF"_s });
        DataBand porCliente{ .dataSet = u"TClientes"_s };
        porCliente.row.add(Text{ QRectF(0, 0, 30, 4), u"[TClientes.CIDADE]"_s })
            .add(Text{ QRectF(31, 0, 20, 4), u"[TClientes.UF]"_s });
        // The header's first text has no caption near it, so its fields' labels are joined by the
        // separator printed between them: "Cód. - Razão Social". The plain text "E-MAIL" to the
        // left of a field becomes that field's caption. The group's columns come before those of
        // the row.
        GroupBand grupo{ .key = valueOf(u"TClientes.CODCLI"_s) };
        grupo.header.add(Text{ QRectF(0, 0, 80, 4), u"[TClientes.CODCLI] - [TClientes.RAZSOC]"_s })
            .add(Text{ QRectF(81, 0, 15, 4), u"E-MAIL"_s })
            .add(Text{ QRectF(97, 0, 40, 4), u"[TClientes.EMAIL]"_s });
        porCliente.groups.push_back(std::move(grupo));
        agrupado.dataBands.push_back(std::move(porCliente));
        QCOMPARE(csv(agrupado),
                 QStringList({ u"Cód. - Razão Social;E-MAIL;CIDADE;UF"_s, u"7 - MÓVEIS ALFA;email;cidade;uf"_s,
                               u"8 - MÓVEIS BETA;email;cidade;uf"_s }));
        // A report without data bands has no printed columns, which is an empty list and not an
        // error.
        QVERIFY(printedColumns(Report{}).isEmpty());
    }

    // Every line the data bands print: a shown sub-report's lines each under
    // its row's columns (a hidden one adds none), a further band under an
    // empty line, its title and captions; nothing read before the layout is
    // done, the rows put back where they stood.
    void csvHasEveryPrintedLine()
    {
        // Two products, two colours and one family keep the expected lines countable: with the
        // sub-report shown, 2 × 2 = 4 product lines, without it 2.
        const auto produtos = memTable({ { u"REF"_s, FieldType::String, 10 }, { u"QT"_s, FieldType::Integer } },
                                       { { u"501"_s, 6 }, { u"502"_s, 4 } });
        const auto cores = memTable({ { u"COR"_s, FieldType::String, 10 } }, { { u"BRANCO"_s }, { u"TABACO"_s } });
        const auto familias = memTable({ { u"FAMILIA"_s, FieldType::String, 10 } }, { { u"SALA"_s } });
        produtos->fieldByName(u"REF"_s).setDisplayLabel(u"Referência"_s);
        cores->fieldByName(u"COR"_s).setDisplayLabel(u"Cor"_s);
        const auto exportado = [](QAbstractItemModel &modelo) {
            return QString::fromUtf8(reportCsv(modelo).mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        };
        // The same report with its sub-report shown and hidden. Hidden, it takes away its lines
        // and its column as well, so the rows are one cell narrower.
        for (const bool comCores : { true, false }) {
            Report relatorio;
            relatorio.addDataSet(u"P"_s, produtos.get());
            relatorio.addDataSet(u"C"_s, cores.get());
            relatorio.addDataSet(u"F"_s, familias.get());
            DataBand linhas{ .dataSet = u"P"_s };
            linhas.row.add(Text{ QRectF(0, 0, 20, 4), u"[P.REF]"_s })
                .add(Text{ QRectF(30, 0, 10, 4), u"[P.QT]"_s, {}, defaultReportFont(), Qt::AlignRight });
            // Right-aligned texts are matched by their right edge: the caption ends at 25 + 15 =
            // 40 and the value at 30 + 10 = 40, although their left edges differ.
            linhas.header.add(Text{ QRectF(25, 0, 15, 4), u"QUANT."_s, {}, defaultReportFont(), Qt::AlignRight });
            SubReport sub{ .visible = [comCores](const ReportContext &) { return comCores; },
                           .dataBands = { DataBand{ .dataSet = u"C"_s } } };
            sub.dataBands.front().row.add(Text{ QRectF(0, 0, 20, 4), u"[C.COR]"_s });
            linhas.row.subReports.push_back(std::move(sub));
            relatorio.dataBands.push_back(std::move(linhas));
            // A band on another table has columns of its own, so its title, caption and rows
            // follow as lines below an empty one. Each is filled up with separators to the width
            // of the first band's rows.
            DataBand resumo{ .dataSet = u"F"_s };
            resumo.header.add(Text{ QRectF(0, 0, 60, 4), u"RESUMO"_s }).add(Text{ QRectF(0, 6, 20, 4), u"FAMÍLIA"_s });
            resumo.row.add(Text{ QRectF(0, 0, 20, 4), u"[F.FAMILIA]"_s });
            relatorio.dataBands.push_back(std::move(resumo));

            PrintedRowsModel modelo(relatorio);
            modelo.setReadable(false);
            // Watches the model while it turns from unreadable to readable and reports row counts
            // or signals that contradict each other.
            QAbstractItemModelTester tester(&modelo);
            const QString cabecalho = comCores ? u"Referência;QUANT.;Cor"_s : u"Referência;QUANT."_s;
            // While the model may not be read it has its captions but no rows, so an export gives
            // just the heading.
            QCOMPARE(exportado(modelo), QStringList{ cabecalho });
            modelo.setReadable(true);
            const QStringList esperado = comCores
                ? QStringList{ u"Referência;QUANT.;Cor"_s,
                               u"501;6;BRANCO"_s,
                               u"501;6;TABACO"_s,
                               u"502;4;BRANCO"_s,
                               u"502;4;TABACO"_s,
                               u";;"_s,
                               u"RESUMO;;"_s,
                               u"FAMÍLIA;;"_s,
                               u"SALA;;"_s }
                : QStringList{ u"Referência;QUANT."_s, u"501;6"_s,    u"502;4"_s, u";"_s,
                               u"RESUMO;"_s,           u"FAMÍLIA;"_s, u"SALA;"_s };
            QCOMPARE(exportado(modelo), esperado);
            QCOMPARE(produtos->fieldByName(u"REF"_s).asString(), u"501"_s); // where it stood
        }
    }

    // The actions ask for the file; a name without extension gets the format's.
    void saveActionsAskForTheFile_data()
    {
        // An empty `typed` stands for a dialog closed without choosing, after which no file may
        // exist.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");

        QTest::newRow("pdf") << u"actSavePdf"_s << u"saida"_s << u"saida.pdf"_s;
        QTest::newRow("pdf named") << u"actSavePdf"_s << u"saida.pdf"_s << u"saida.pdf"_s;
        QTest::newRow("csv") << u"actExportCsv"_s << u"dados"_s << u"dados.csv"_s;
        QTest::newRow("cancelled") << u"actSavePdf"_s << QString() << QString();
    }

    void saveActionsAskForTheFile()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, written);

        const ReportDocument doc = document({ { u"linha"_s } });
        QStandardItemModel *data = model({ u"A"_s }, { { u"1"_s } }, this);
        ShownPreview shown(doc, data);
        ReportPreview &preview = shown.preview;
        QTemporaryDir dir;
        bool asked = false;
        // The action opens a modal dialog and blocks, so the answer is queued first and runs
        // inside the dialog's event loop. `asked` stays false if another dialog or none came up.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            asked = dialog->objectName() == u"dlgSaveFile";
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(dir.path());
            dialog->selectFile(dir.filePath(typed));
            // accept() is protected in QFileDialog but public in QDialog. Being virtual, the call
            // through the base still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept(); // as its Save button
        });
        preview.findChild<QAction *>(action)->trigger();
        QVERIFY(asked);
        // The listing must match exactly, so a file written under the typed name without its
        // extension would also be noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList{ written });
        if (!written.isEmpty())
            QCOMPARE(preview.statusText(), u"Arquivo gravado: %1"_s.arg(dir.filePath(written)));
    }

    // The dialogs offer the report's title and the day, not one name for every report.
    void fileNameOfferedIsTheTitleAndDate()
    {
        ReportDocument doc = document({ { u"Cliente"_s, u"MÓVEIS ALFA"_s } });
        // A copy of the first text with a larger font, 16 points against 12, added at the end of
        // the page. It must be taken as the title for its size, although it is not the first text.
        TextItem title = std::get<TextItem>(doc.pages()[0].items[0]);
        title.text = u"RELAÇÃO DE CLIENTES / REGIÃO"_s;
        title.font.setPointSize(16);
        doc.pages()[0].items.push_back(title);
        const QDate day(2026, 12, 16);
        ReportPreview preview(doc);
        QCOMPARE(preview.reportTitle(), u"RELAÇÃO DE CLIENTES / REGIÃO"_s);
        // The title turns into lower case without accents, and a run of other characters such as "
        // / " into a single hyphen. The day follows with the year first.
        QCOMPARE(preview.suggestedFileName(day), u"relacao-de-clientes-regiao-2026-12-16"_s);
        // A title set on the document goes before the largest text on the page, and a document
        // with neither gets the plain word "relatorio".
        doc.setTitle(u"Posição de Contas a Receber"_s);
        QCOMPARE(ReportPreview(doc).suggestedFileName(day), u"posicao-de-contas-a-receber-2026-12-16"_s);
        const ReportDocument empty(QPageSize(QPageSize::A4), QPageLayout::Portrait);
        QCOMPARE(ReportPreview(empty).suggestedFileName(day), u"relatorio-2026-12-16"_s);

        bool offered = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const QString expected = preview.suggestedFileName(QDate::currentDate()) + u".pdf"_s;
            // value(0) gives an empty string if the dialog has no file selected, which then simply
            // does not match.
            offered = dialog->selectedFiles().value(0).endsWith(expected);
            dialog->reject();
        });
        preview.actSavePdf->trigger();
        QVERIFY(offered);
    }

    // On a 1366-pixel notebook the preview takes the screen and its toolbar
    // keeps every action in sight, with a word in a find box wide enough for a name.
    void fitsANotebookScreen()
    {
        // The program's icons, as its start-up sets them.
        Q_INIT_RESOURCE(resources);
        // Set before a preview is made, so that its toolbar is measured with its icons in place.
        QIcon::setThemeSearchPaths({ u":/icons"_s });
        QIcon::setThemeName(u"Adwaita"_s);
        const ReportDocument doc = document({ { u"linha"_s }, { u"linha"_s } });
        QStandardItemModel *data = model({ u"A"_s }, { { u"1"_s } }, this);
        // A preview not yet resized takes the free area of the screen. This is checked on one of
        // its own, since the fixture sets another size.
        QCOMPARE(ReportPreview(doc, data).geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        ShownPreview shown(doc, data);
        ReportPreview &preview = shown.preview;
        preview.resize(1366, 700);
        preview.edFind->setText(u"MÓVEIS ALFA LTDA"_s);
        QTRY_VERIFY(preview.edFind->width() >= preview.edFind->fontMetrics().horizontalAdvance(u"MÓVEIS ALFA LTDA"_s));
        auto *bar = preview.findChild<QToolBar *>(u"barPreview"_s);
        // A toolbar that runs out of room hides the buttons that do not fit, so each visible
        // action needs a visible button ending inside the bar. Separators and actions without a
        // widget are passed over.
        for (QAction *action : bar->actions()) {
            QWidget *button = bar->widgetForAction(action);
            if (button && !action->isSeparator() && action->isVisible())
                QVERIFY2(button->isVisible() && button->geometry().right() < bar->width(), qPrintable(action->text()));
        }
    }

    // Without a data model the export action is hidden, and a direct call returns false without
    // creating the file.
    void csvNeedsData()
    {
        const ReportDocument doc = document({ { u"linha"_s } });
        ReportPreview preview(doc);
        QVERIFY(!preview.actExportCsv->isVisible());
        QTemporaryDir dir;
        QVERIFY(!preview.saveCsv(dir.filePath(u"dados.csv"_s)));
        QVERIFY(!QFile::exists(dir.filePath(u"dados.csv"_s)));
    }

    // A report that printed nothing at all still opens, with nothing to page through.
    void emptyDocument()
    {
        ReportDocument doc;
        ShownPreview shown(doc);
        ReportPreview &preview = shown.preview;
        QCOMPARE(preview.pageCount(), 0);
        QVERIFY(!preview.find(u"x"_s));
        // With no pages there is no last one to go to, and the current page has to stay at 0 and
        // not become -1.
        preview.actLast->trigger();
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(highlightedPixels(preview), 0);
    }

    // The preview shows the pages laid out so far while the layout goes on,
    // "de N…" until the last page is in; "Última página" waits for it under
    // the busy cursor, the window's events still coming, and the pages end
    // as the report laid out at once, their count in each footer.
    void showsTheFirstPagesWhileTheRestIsLaidOut()
    {
        HeldReport held(400, 300);
        const int pagesHeld = held.pagesBefore(300);
        // Makes sure the stop falls where the test needs it: two or more pages are finished, and
        // behind the page in progress there is at least one more.
        QVERIFY(pagesHeld >= 2 && pagesHeld + 2 <= held.whole.pageCount());
        BackgroundLayout layout(held.report);
        // Declared after the layout and so destroyed before it. The layout's destructor waits for
        // its thread, which would stay at the held line for ever if nothing released it first.
        const auto unblock = qScopeGuard([&held] { held.release.release(); }); // also when a check fails
        // From here on the layout stands still, so the number of finished pages no longer changes
        // and can be compared exactly.
        QVERIFY(held.reached.tryAcquire(1, 10000));
        ReportPreview preview(layout);
        preview.resize(1000, 760);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Finished pages reach the window through its event loop, so the count may lag behind the
        // layout for a moment.
        QTRY_COMPARE(preview.pageCount(), pagesHeld);
        QVERIFY(layout.isRunning());
        QCOMPARE(preview.lblPageCount->text(), u"de %1…"_s.arg(pagesHeld));
        QCOMPARE(preview.lstThumbnails->model()->rowCount(), pagesHeld);
        QVERIFY(inkedPixels(preview) > 100);
        // Each thumbnail shows its page as it comes.
        for (int page = 0; page < pagesHeld; ++page)
            QVERIFY2(thumbnailInk(preview, page) > 20, qPrintable(QString::number(page)));
        QVERIFY(preview.actNext->isEnabled());
        preview.setCurrentPage(pagesHeld - 1);
        // On the last page so far there is no next one yet, while the last page of the report is
        // still to come and can be asked for.
        QVERIFY(!preview.actNext->isEnabled());
        QVERIFY(preview.actLast->isEnabled()); // more pages are coming

        bool busy = false;
        // Fires while the click below is waiting for the layout, which shows that events still
        // come in during the wait. It reads the cursor first and then lets the layout finish.
        QTimer::singleShot(100, &preview, [&] {
            busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            held.release.release();
        });
        QTest::mouseClick(button(preview, preview.actLast), Qt::LeftButton);
        QVERIFY(busy);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!layout.isRunning());
        const int pages = held.whole.pageCount();
        QCOMPARE(preview.pageCount(), pages);
        QCOMPARE(preview.currentPage(), pages - 1);
        QCOMPARE(preview.lblPageCount->text(), u"de %1"_s.arg(pages));
        QCOMPARE(preview.lstThumbnails->model()->rowCount(), pages);
        QCOMPARE(preview.lstThumbnails->model()->index(pages - 1, 0).data().toString(), QString::number(pages));
        QVERIFY(!preview.actLast->isEnabled());
        // The first page was laid out and shown long before the count was known, so its footer
        // must have been completed afterwards.
        QCOMPARE(layout.document().pageTexts(0).last(), u"Página 1 de %1"_s.arg(pages));
        QCOMPARE(layout.document().dump(), held.whole.dump());
        // The thumbnails shown before the count came show it now, as a
        // preview of the whole report does.
        ReportPreview whole(layout.document());
        // The second preview gets the same size and the same current page, because both affect how
        // a thumbnail is drawn, and the pictures are compared pixel by pixel.
        whole.resize(preview.size());
        whole.show();
        QVERIFY(QTest::qWaitForWindowExposed(&whole));
        whole.setCurrentPage(preview.currentPage());
        for (const int page : { 0, pagesHeld - 1 })
            QCOMPARE(thumbnail(preview, page), thumbnail(whole, page));
    }

    // While pages keep coming, the thumbnails are laid out as their pages
    // come in, to be painted with them, not when the event loop is idle
    // again, which may be only when the layout ends.
    void thumbnailsShowThePagesAsTheyCome()
    {
        HeldReport held(30000, 29000);
        BackgroundLayout layout(held.report);
        const auto unblock = qScopeGuard([&held] { held.release.release(); });
        ReportPreview preview(layout);
        // The thumbnails as laid out when pages come: more than the list
        // shows make it scroll.
        int laidOut = -1;
        // The measurement is made inside the signal, so work put off until the event loop is idle
        // cannot have been done yet. It is taken once, at the first signal that finds 60 pages or
        // more.
        connect(&layout, &BackgroundLayout::pagesAdded, &preview, [&] {
            if (laidOut < 0 && preview.pageCount() >= 60)
                laidOut = preview.lstThumbnails->verticalScrollBar()->maximum();
        });
        preview.resize(1000, 760);
        preview.show();
        // Tens of thousands of lines have to be laid out before the stop, so the wait is given a
        // minute.
        QTRY_COMPARE_WITH_TIMEOUT(held.lastLine.load(), 29000, 60000);
        QTRY_COMPARE(preview.pageCount(), held.pagesBefore(29000));
        QVERIFY(layout.isRunning());
        // -1 would mean that no signal came with enough pages, and 0 that the list had not laid
        // out its new entries by then.
        QVERIFY2(laidOut > 0, qPrintable(QString::number(laidOut)));
    }

    // Saving the PDF, printing and find wait for the whole report.
    void savingPrintingAndFindWaitForTheLayout_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("pdf") << u"pdf"_s;
        QTest::newRow("print") << u"print"_s;
        QTest::newRow("find") << u"find"_s;
    }

    void savingPrintingAndFindWaitForTheLayout()
    {
        QFETCH(QString, how);
        HeldReport held(300, 100);
        BackgroundLayout layout(held.report);
        QVERIFY(held.reached.tryAcquire(1, 10000));
        ReportPreview preview(layout);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTRY_VERIFY(preview.pageCount() > 0);
        // Started before the blocking action and due during it, so the action finds the layout
        // unfinished and has to wait for the rest.
        QTimer::singleShot(100, &preview, [&] { held.release.release(); });
        const int pages = held.whole.pageCount();
        if (how == u"find") {
            // The text stands on the report's last line, so a search through the pages present so
            // far could not find it.
            QTest::keyClicks(preview.edFind, u"linha 300"_s);
            QTest::keyClick(preview.edFind, Qt::Key_Return);
            QCOMPARE(preview.currentPage(), pages - 1);
            QCOMPARE(preview.findHit()->page, pages - 1);
            QVERIFY(preview.statusText().isEmpty());
        } else if (how == u"print") {
            int lastOffered = 0;
            QTimer answer;
            connect(&answer, &QTimer::timeout, &preview, [&] {
                if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                    // The dialog's page range is fixed when it opens. Its upper end equals the
                    // full number of pages only if the preview waited before opening it.
                    lastOffered = dialog->maxPage();
                    dialog->reject();
                }
            });
            answer.start(20);
            QTest::mouseClick(button(preview, preview.actPrint), Qt::LeftButton);
            QCOMPARE(lastOffered, pages);
        } else {
            QTemporaryDir dir;
            const QString fileName = dir.filePath(u"relatorio.pdf"_s);
            QVERIFY(preview.savePdf(fileName));
            QProcess pdftotext;
            pdftotext.start(u"pdftotext"_s, { u"-layout"_s, fileName, u"-"_s });
            QVERIFY(pdftotext.waitForFinished());
            const QStringList texts = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
            // Each page ends with a form feed, so splitting there leaves one empty piece after the
            // last page, which is taken off.
            QCOMPARE(texts.size() - 1, pages);
            QVERIFY2(texts.first().contains(u"Página 1 de %1"_s.arg(pages)), qPrintable(texts.first()));
            QVERIFY2(texts[pages - 1].contains(u"LINHA 300"_s), qPrintable(texts[pages - 1]));
        }
        QCOMPARE(preview.pageCount(), pages);
        QCOMPARE(preview.lblPageCount->text(), u"de %1"_s.arg(pages));
    }

    // Pages laid out off the window's thread are kept in a temporary file
    // (in memory when none can be made) and read back whole: every
    // primitive, font, colour and picture as the report laid out at once,
    // the number of pages in them; the file goes with the layout.
    void spooledPagesReadBackAsLaidOut_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("file") << true;
        QTest::newRow("no temporary folder") << false;
    }

    void spooledPagesReadBackAsLaidOut()
    {
        QFETCH(bool, folder);
        QTemporaryDir temporary;
        // A folder that does not exist makes the temporary file fail, and the pages must then be
        // kept in memory with the same result.
        const QString spoolFolder = folder ? temporary.path() : temporary.filePath(u"none"_s);
        const QByteArray tmpdir = qgetenv("TMPDIR");
        // Temporary files follow TMPDIR, so the spool lands in a folder the test can inspect. The
        // variable has to be set before the layout starts; the guard puts its value back.
        qputenv("TMPDIR", spoolFolder.toLocal8Bit());
        const auto restore = qScopeGuard([&tmpdir] { qputenv("TMPDIR", tmpdir); });

        QList<QVariantList> rows;
        for (int line = 1; line <= 150; ++line)
            rows.append({ line, u"LINHA %1 ÇÃO"_s.arg(line) });
        const auto table
            = memTable({ { u"NUMERO"_s, FieldType::Integer }, { u"TEXTO"_s, FieldType::String, 20 } }, rows);
        QImage logo(20, 10, QImage::Format_RGB32);
        logo.fill(QColor(200, 30, 40));
        QFont bold(u"Arial"_s);
        bold.setPointSize(14);
        bold.setBold(true);
        Report report;
        report.addDataSet(u"LINHAS"_s, table.get());
        report.pageHeader.height = 20;
        // The page header holds a picture, a bold coloured text, a filled frame and a line, and
        // the rows have a background colour, so each kind of item passes through the file with
        // settings unlike the defaults.
        report.pageHeader.add(Picture{ .rect = { 0, 0, 30, 15 }, .image = logo })
            .add(Text{ .rect = { 40, 0, 120, 8 }, .text = u"RELAÇÃO"_s, .font = bold, .color = Qt::darkBlue })
            .add(Frame{ .rect = { 0, 16, 190, 3 },
                        .stroke = Stroke{ .width = 0.3, .style = Qt::DashLine, .color = Qt::darkGreen },
                        .fill = QColor(216, 216, 216) })
            .add(Line{ .from = { 0, 19.5 }, .to = { 190, 19.5 }, .stroke = Stroke{ .style = Qt::DotLine } });
        report.pageFooter.height = 5;
        report.pageFooter.add(Text{ .rect = { 120, 0, 70, 5 }, .text = u"Página [PAGE#] de [TOTALPAGES#]"_s });
        DataBand lines{ .dataSet = u"LINHAS"_s };
        lines.row.height = 6;
        lines.row.color = QColor(240, 240, 200);
        lines.row.add(Text{ .rect = { 0, 0, 100, 5 }, .text = u"[LINHAS.TEXTO]"_s, .color = Qt::darkRed });
        report.dataBands.push_back(std::move(lines));
        // Laid out before the background layout starts, since both walk the rows of the same
        // table.
        const ReportDocument whole = prepareReport(report);
        QVERIFY(whole.pageCount() > 3);

        // Every primitive with what dump() leaves out.
        const auto full = [&logo](const ReportDocument &document) {
            QString out = document.dump();
            for (int page = 0; page < document.pageCount(); ++page) {
                // Kept in a variable while its items are read, because they belong to the page it
                // holds.
                const auto held = document.page(page);
                for (const PageItem &item : held->items) {
                    if (const auto *text = std::get_if<TextItem>(&item))
                        out += u"%1 %2 %3 %4\n"_s.arg(text->font.toString(), text->color.name())
                                   .arg(int(text->alignment))
                                   .arg(text->width);
                    else if (const auto *line = std::get_if<LineItem>(&item))
                        out += line->stroke.color.name() + u'\n';
                    else if (const auto *image = std::get_if<ImageItem>(&item))
                        out += image->image == logo ? u"logo\n"_s : u"another picture\n"_s;
                }
            }
            return out;
        };
        // Held by pointer so that it can be destroyed in the middle of the test, to see the file
        // go with it.
        auto layout = std::make_unique<BackgroundLayout>(report);
        layout->waitForEnd();
        QCOMPARE(layout->document().pageCount(), whole.pageCount());
        QCOMPARE(full(layout->document()), full(whole));
        QCOMPARE(full(layout->document().inMemory()), full(whole));
        QCOMPARE(layout->document().inMemory().pages().size(), std::size_t(whole.pageCount()));
        // Files open in the folder, named or not (Linux makes them unnamed).
        const auto files = [&temporary] {
            // The entries of /proc/self/fd are links to the files this process has open. A file
            // without a name still shows the folder it was made in, so a comparison of the start
            // of the path finds it too.
            int open = 0;
            for (const QFileInfo &fd :
                 QDir(u"/proc/self/fd"_s).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                open += fd.symLinkTarget().startsWith(temporary.path() + u'/');
            return open;
        };
        // Checked while the layout still exists: its one file is open, or none where the pages are
        // in memory.
        QCOMPARE(files(), folder ? 1 : 0);
        layout.reset(); // the file closed off the window's thread, at once
        QTRY_COMPARE(files(), 0);
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A spooled page reads back bit for bit: texts beyond Latin-1, empty or
    // holding the page count's mark, lengths of every sign and fraction, and
    // more distinct lengths than the spool keeps once.
    void spooledPagesKeepEveryValueExactly()
    {
        // The %a format writes a number in hexadecimal with all its bits, so two values that
        // differ in the last bit, or 0 and -0, give different texts. Decimal output could round
        // such a difference away.
        const auto exact = [](qreal value) { return QString::asprintf("%a", value); };
        const auto box = [&exact](const QRectF &rect) {
            return exact(rect.x()) + u' ' + exact(rect.y()) + u' ' + exact(rect.width()) + u' ' + exact(rect.height());
        };
        // One line for each item with its kind and values, so two pages compare as lists and a
        // failure shows which item differs.
        const auto describe = [&](const ReportPage &page) {
            QStringList out;
            for (const PageItem &item : page.items) {
                if (const auto *text = std::get_if<TextItem>(&item))
                    out += u"text %1 [%2] %3 %4 %5 %6"_s
                               .arg(box(text->rect), text->text, text->font.toString(),
                                    text->color.name(QColor::HexArgb))
                               .arg(int(text->alignment))
                               .arg(exact(text->width));
                else if (const auto *line = std::get_if<LineItem>(&item))
                    out += u"line %1 %2 %3 %4 %5 %6 %7"_s
                               .arg(exact(line->line.x1()), exact(line->line.y1()), exact(line->line.x2()),
                                    exact(line->line.y2()), exact(line->stroke.width))
                               .arg(int(line->stroke.style))
                               .arg(line->stroke.color.name(QColor::HexArgb));
                else if (const auto *rect = std::get_if<RectItem>(&item))
                    out += u"rect %1 %2"_s.arg(box(rect->rect), rect->fill.name(QColor::HexArgb));
                else if (const auto *image = std::get_if<ImageItem>(&item))
                    out += u"image %1 %2x%3 %4"_s.arg(box(image->rect))
                               .arg(image->image.width())
                               .arg(image->image.height())
                               .arg(image->image.pixel(0, 0));
            }
            return out;
        };
        QFont bold(u"Arial"_s, 14);
        bold.setBold(true);
        const QFont fonts[] = { QFont(u"Arial"_s, 8), bold };
        const QColor colors[] = { Qt::black, QColor(10, 20, 30, 40) };
        QImage logo(3, 2, QImage::Format_ARGB32);
        logo.fill(QColor(200, 30, 40));
        // Accents within Latin-1, characters beyond it, an empty text, and one with the page
        // count's mark twice, so that replacing just the first would be noticed.
        const QString texts[] = { u"RELAÇÃO Nº 5"_s, u"€ 1.234,56 — ✓ 日本"_s, u"ŁÓDŹ"_s, QString(),
                                  u"Página "_s + kTotalPagesMark + u" de "_s + kTotalPagesMark };
        std::vector<ReportPage> pages(3);
        constexpr int kItems = 70000; // more lengths than the spool keeps an index of
        for (int i = 0; i < kItems; ++i) {
            // Grows with every step, so the lengths made from it are distinct and the spool meets
            // more of them than it indexes. The added third has no exact binary form and fills the
            // fraction.
            const qreal x = 0.1 * i + 1.0 / 3;
            std::vector<PageItem> &items = pages[i % 3].items;
            // Of four steps two give texts, one a line, and one by turns a rectangle or a picture.
            // The pages alternate by three, which shares no factor with four or eight, so each
            // page gets every kind.
            switch (i % 4) {
            case 0:
            case 1:
                items.push_back(TextItem{ QRectF(x, -x, 1e-9 * i, 297 - x), texts[(i / 4) % 5], fonts[i % 2],
                                          colors[(i / 4) % 2], Qt::Alignment(i % 2 ? Qt::AlignRight : Qt::AlignHCenter),
                                          i % 3 ? x / 7 : -1 });
                break;
            case 2:
                // A negative zero and a huge value test the ends of the number format next to
                // ordinary lengths.
                items.push_back(LineItem{ QLineF(-0.0, x, 1e300, -x), Stroke{ x, Qt::DashDotLine, colors[1] } });
                break;
            default:
                items.push_back(i % 8 == 3 ? PageItem(RectItem{ QRectF(x, x, 0, -0.0), colors[0] })
                                           : PageItem(ImageItem{ QRectF(0, 0, x, x), logo }));
            }
        }
        PageSpool spool;
        // Pages are numbered in the order they are appended, which the comparison by index relies
        // on.
        for (const ReportPage &page : pages)
            spool.append(page);
        QCOMPARE(spool.count(), 3);
        // Read before the total is set, the mark must come back unchanged, so the pages equal the
        // originals.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(describe(*spool.page(i)), describe(pages[i]));
        // The page count's mark read back as the count, once it is known.
        spool.setTotalPages(12);
        // The expected page is a copy with the mark replaced by "12" in its texts. Page 0 does
        // hold such texts, the first from step 36: 36 / 4 = 9, and 9 % 5 = 4 picks the last of the
        // list.
        ReportPage counted = pages[0];
        for (PageItem &item : counted.items) {
            if (auto *text = std::get_if<TextItem>(&item))
                text->text.replace(kTotalPagesMark, u"12"_s);
        }
        QCOMPARE(describe(*spool.page(0)), describe(counted));
    }

    // Closed before the layout ends, the preview goes at once and the layout
    // stops at the page it was on, its thread gone with it.
    void closingDuringTheLayoutStopsIt()
    {
        HeldReport held(2000, 100);
        auto layout = std::make_unique<BackgroundLayout>(held.report);
        bool shown = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, layout.get(), [&] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            // On the first beats the preview may not be open, active or focused yet, and the key
            // would go astray, so the timer tries again until it is. It is then stopped so that
            // Escape is sent once.
            if (preview && QApplication::activeWindow() == preview && preview->focusWidget()) {
                answer.stop();
                shown = preview->isVisible() && preview->pageCount() > 0 && layout->isRunning();
                QTest::keyClick(preview->focusWidget(), Qt::Key_Escape);
            }
        });
        answer.start(20);
        // Returns although the layout is still held at its line, which shows that closing the
        // window does not wait for it.
        QVERIFY(previewReport(*layout));
        QVERIFY(shown);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(layout->isRunning());
        // The destructor below waits for the layout's thread, which is itself waiting on the
        // semaphore, so the release has to come from a third thread. The delay lets the destructor
        // ask for the stop first; released sooner, the layout would run on for a while.
        std::thread releaser([&held] {
            QThread::msleep(100); // while the layout is being destroyed
            held.release.release();
        });
        layout.reset();
        // Joined before the held report goes out of scope, as the thread uses its semaphore.
        releaser.join();
        QVERIFY2(held.lastLine < 200, qPrintable(QString::number(held.lastLine)));
    }

    // The same where a window manager activates the preview itself.
    void closingDuringTheLayoutStopsItUnderAWindowManager()
    {
        // Outside a window manager the test is started again under one and ends here; in that run
        // the body is carried out with real activation by the window manager.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        closingDuringTheLayoutStopsIt();
    }
};

// Makes the main function with the application object the widgets need. The class is declared in
// this source file, so the moc output for its Q_OBJECT is included below it.
QTEST_MAIN(tst_ReportPreview)
#include "tst_reportpreview.moc"
