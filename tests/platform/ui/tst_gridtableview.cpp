// The look of a grid view: its columns' widths and its one highlighted row.
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/ui/GridTableView.h"
#include "platform/ui/ProgramStyle.h"
#include "support/DataSetFixtures.h"
#include "support/PaintCount.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Rows of one text column TEXTO made on demand from their number (1, 2,
// ...); the field is declared before the first open, as a form does.
class TextRows : public DataSet
{
public:
    TextRows(int rows, std::function<QString(int)> text)
        : m_rows(rows)
        , m_text(std::move(text))
    {
        addField({ u"TEXTO"_s }).setDisplayLabel(u"Texto do cliente"_s);
    }

protected:
    void openCursor() override
    {
        fieldDefs().clear();
        fieldDefs().add(u"TEXTO"_s, FieldType::String, 200);
        m_next = 0;
    }
    bool fetchRows(int rows) override
    {
        for (int i = 0; i < rows && m_next < m_rows; ++i)
            appendRecord({ m_text(++m_next) });
        return m_next < m_rows;
    }

private:
    int m_rows;
    std::function<QString(int)> m_text;
    int m_next = 0;
};

// Messages as the message list shows them, one column per kind of value.
std::unique_ptr<MemTable> messages()
{
    auto table = std::make_unique<MemTable>();
    table->fieldDefs().add(u"BO_LIDA"_s, FieldType::String, 10);
    table->fieldDefs().add(u"DH_MENSAGEM"_s, FieldType::DateTime);
    table->fieldDefs().add(u"CNPJ"_s, FieldType::String, 18);
    table->fieldDefs().add(u"ASSUNTO"_s, FieldType::String, 400);
    table->fieldDefs().add(u"ID_PESSOA"_s, FieldType::Integer);
    table->createTable();
    table->open();
    table->fieldByName(u"DH_MENSAGEM").setDisplayLabel(u"Recebimento"_s);
    const QDateTime when(QDate(2026, 12, 15), QTime(10, 30, 45));
    for (const auto &[lida, assunto] :
         { std::pair{ u"Não Lida"_s, QString(300, u'a') }, std::pair{ u"Lida"_s, u"Oi"_s } }) {
        table->append();
        table->fieldByName(u"BO_LIDA").setAsString(lida);
        table->fieldByName(u"DH_MENSAGEM").setAsDateTime(when);
        table->fieldByName(u"CNPJ").setAsString(u"11.222.333/0001-81"_s);
        table->fieldByName(u"ASSUNTO").setAsString(assunto);
        table->fieldByName(u"ID_PESSOA").setAsInteger(-1234567890);
        table->post();
    }
    table->first();
    return table;
}

int textWidth(const QWidget &widget, const QString &text)
{
    return widget.fontMetrics().horizontalAdvance(text);
}

// The grid's delegate, its cell options open to the test.
class ProbeDelegate : public GridItemDelegate
{
public:
    using GridItemDelegate::GridItemDelegate;

    // The options of a cell as the view paints it: selected when its
    // selection model says so.
    QStyleOptionViewItem cell(const QAbstractItemView &view, const QModelIndex &index) const
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.state |= QStyle::State_Active;
        if (view.selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        initStyleOption(&option, index);
        return option;
    }
};

// A view on each page of a tab widget, each over rows of their numbers.
struct TwoPages
{
    explicit TwoPages(int rows)
        : shownRows(rows, [](int n) { return QString::number(n); })
        , hiddenRows(rows, [](int n) { return QString::number(n); })
    {
        pages.addTab(shown, u"Primeira"_s);
        pages.addTab(hidden, u"Segunda"_s);
        pages.resize(600, 300);
    }

    TextRows shownRows;
    TextRows hiddenRows;
    DataSource shownSource{ &shownRows };
    DataSource hiddenSource{ &hiddenRows };
    QTabWidget pages;
    GridTableView *shown = new GridTableView;
    GridTableView *hidden = new GridTableView;
};

// A view on the second page of `pages`, behind a first page shown.
GridTableView *viewOnHiddenPage(QTabWidget &pages, DataSource &source)
{
    pages.addTab(new QWidget, u"Primeira"_s);
    auto *view = new GridTableView;
    pages.addTab(view, u"Segunda"_s);
    view->setDataSource(&source);
    return view;
}

} // namespace

class tst_GridTableView : public QObject
{
    Q_OBJECT

private slots:
    void columnsShowTheirContent_data();
    void columnsShowTheirContent();
    void lastColumnReachesTheEdge();
    void headersBeforeTheFirstOpen();
    void fittedColumnsKeepTheirCaptions();
    void firstRowsReadSizeTheColumns();
    void hiddenPageSizedWhenShown();
    void hiddenViewLaidOutWhenShown();
    void captionsMeasuredAsTheyStand();
    void hiddenPageFittedWhenShown();
    void rowsReadBeforeTheFirstPaint();
    void openedAgainPaintedOnce();
    void thumbStandsWhereTheViewDoes();
    void oneHighlightedRow_data();
    void oneHighlightedRow();
};

void tst_GridTableView::columnsShowTheirContent_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("declared");
    QTest::addColumn<QString>("widest"); // the widest text the column must show whole
    QTest::addColumn<int>("fontScale");
    QTest::newRow("unread flag") << u"BO_LIDA"_s << 30 << u"Não Lida"_s << 1;
    QTest::newRow("date") << u"DH_MENSAGEM"_s << 40 << u"15/12/2026 10:30:45"_s << 1;
    QTest::newRow("CNPJ") << u"CNPJ"_s << 60 << u"11.222.333/0001-81"_s << 1;
    QTest::newRow("customer code") << u"ID_PESSOA"_s << 20 << u"-1234567890"_s << 1;
    QTest::newRow("header wider than the values") << u"DH_MENSAGEM"_s << 10 << u"Recebimento"_s << 1;
    QTest::newRow("the same values in a larger font") << u"CNPJ"_s << 60 << u"11.222.333/0001-81"_s << 2;
}

// Declared widths narrower than the values grow to show them whole.
void tst_GridTableView::columnsShowTheirContent()
{
    QFETCH(QString, field);
    QFETCH(int, declared);
    QFETCH(QString, widest);
    QFETCH(int, fontScale);
    auto table = messages();
    DataSource source(table.get());
    GridTableView view;
    QFont font = view.font();
    font.setPointSize(font.pointSize() * fontScale);
    view.setFont(font);
    view.setDataSource(&source);
    view.setGridColumns({ { field, {}, declared }, { u"ASSUNTO"_s, {}, 100 } });
    view.resize(900, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(view.horizontalHeader()->sectionSize(0) > textWidth(view, widest));
}

// The last column stretches to the view's edge; a long text grows a column
// only so far; a declared width wider than the content stays.
void tst_GridTableView::lastColumnReachesTheEdge()
{
    auto table = messages();
    DataSource source(table.get());
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { u"ASSUNTO"_s }, { u"CNPJ"_s, {}, 300 }, { u"BO_LIDA"_s, {}, 20 } });
    view.resize(1300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();
    QTRY_COMPARE(header->sectionSize(0), view.fontMetrics().averageCharWidth() * 50);
    QCOMPARE(header->sectionSize(1), 300);
    QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2), view.viewport()->width());
    QVERIFY(!view.horizontalScrollBar()->isVisible());

    // Narrower than its columns: the last one keeps its content, and the
    // view scrolls.
    view.resize(400, 200);
    QTRY_VERIFY(view.horizontalScrollBar()->isVisible());
    QVERIFY(header->sectionSize(2) > textWidth(view, u"Não Lida"_s));
}

void tst_GridTableView::headersBeforeTheFirstOpen()
{
    TextRows rows(3, [](int) { return u"x"_s; });
    DataSource source(&rows);
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { u"TEXTO"_s, {}, 10 } });
    view.resize(100, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), u"Texto do cliente"_s);
    QTRY_VERIFY(view.horizontalHeader()->sectionSize(0) > textWidth(*view.horizontalHeader(), u"Texto do cliente"_s));
}

// Columns fitted to a view too narrow for their captions keep them whole
// and the view scrolls; where they fit, they fill it.
void tst_GridTableView::fittedColumnsKeepTheirCaptions()
{
    auto table = messages();
    DataSource source(table.get());
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { u"BO_LIDA"_s, u"Peso bruto Kg"_s, 10 },
                          { u"CNPJ"_s, u"Total produto"_s, 10 },
                          { u"ASSUNTO"_s, u"Assunto"_s, 200 },
                          { u"ID_PESSOA"_s, u"Id"_s, 10 } });
    view.setColumnAutoWidth(true);
    view.resize(240, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.horizontalHeader();
    for (const QString &caption : { u"Peso bruto Kg"_s, u"Total produto"_s }) {
        const int section = caption == u"Peso bruto Kg" ? 0 : 1;
        QTRY_VERIFY2(header->sectionSize(section) > textWidth(*header, caption), qPrintable(caption));
    }
    // A number given a narrow width shows its value whole all the same.
    const QString number = view.model()->index(0, 3).data().toString();
    QVERIFY(header->sectionSize(3) > textWidth(view, number));
    QTRY_VERIFY(view.horizontalScrollBar()->isVisible());
    view.resize(1200, 200);
    QTRY_COMPARE(header->sectionViewportPosition(3) + header->sectionSize(3), view.viewport()->width());
}

// Opening reads one row; the page the view then reads sizes the columns
// again, and scrolling further leaves them.
void tst_GridTableView::firstRowsReadSizeTheColumns()
{
    // Up to 30 digits in the first page, 45 far below it.
    TextRows rows(2000, [](int n) { return QString(n < 1000 ? qMin(n, 30) : 45, u'0'); });
    DataSource source(&rows);
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { u"TEXTO"_s }, { u"TEXTO"_s } });
    view.resize(1000, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    rows.open();
    QHeaderView *header = view.horizontalHeader();
    QTRY_VERIFY(view.model()->rowCount() > 30);
    QTRY_VERIFY(header->sectionSize(0) > textWidth(view, QString(30, u'0')));
    const int page = header->sectionSize(0);
    QVERIFY(page < textWidth(view, QString(45, u'0')));
    for (int tries = 0; tries < 100 && view.model()->rowCount() < 1000; ++tries) {
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }
    QVERIFY(view.model()->rowCount() >= 1000);
    QCoreApplication::processEvents();
    QCOMPARE(header->sectionSize(0), page);
}

// A view on a tab page not shown sizes its columns when the page is shown,
// from the rows it holds: one wider value among repeated ones counts.
void tst_GridTableView::hiddenPageSizedWhenShown()
{
    TextRows rows(50, [](int n) { return n == 37 ? QString(30, u'0') : u"DIGITADO"_s; });
    DataSource source(&rows);
    QTabWidget pages;
    GridTableView *view = viewOnHiddenPage(pages, source);
    view->setGridColumns({ { u"TEXTO"_s, {}, 10 }, { u"TEXTO"_s } });
    pages.resize(1000, 300);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    rows.open();
    QCoreApplication::processEvents();
    pages.setCurrentWidget(view);
    QTRY_VERIFY(view->horizontalHeader()->sectionSize(0) > textWidth(*view, QString(30, u'0')));
}

// A view given its columns and rows on a page not shown is laid out as the
// page shows, before its first paint: its header, rows and scroll bar where
// those of a view given the same while shown are.
void tst_GridTableView::hiddenViewLaidOutWhenShown()
{
    TwoPages two(40);
    auto &[shownRows, hiddenRows, shownSource, hiddenSource, pages, shown, hidden] = two;
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    for (auto [view, source] : { std::pair{ shown, &shownSource }, std::pair{ hidden, &hiddenSource } }) {
        view->setDataSource(source);
        view->setGridColumns({ { u"TEXTO"_s, u"Texto\ndo\ncliente"_s } }); // a header of three lines
    }
    shownRows.open();
    hiddenRows.open();
    QCoreApplication::processEvents();
    pages.setCurrentWidget(hidden);
    QCOMPARE(hidden->model()->rowCount(), shown->model()->rowCount());
    QVERIFY(shown->horizontalHeader()->height() > shown->fontMetrics().height() * 3);
    QCOMPARE(hidden->horizontalHeader()->geometry(), shown->horizontalHeader()->geometry());
    QCOMPARE(hidden->viewport()->geometry(), shown->viewport()->geometry());
    QVERIFY(shown->verticalScrollBar()->maximum() > 0);
    QCOMPARE(hidden->verticalScrollBar()->maximum(), shown->verticalScrollBar()->maximum());
}

// A caption measures as Qt's own header measures it, after its text, its
// font or its sort indicator changed and in a second view.
void tst_GridTableView::captionsMeasuredAsTheyStand()
{
    TextRows rows(1, [](int n) { return QString::number(n); });
    DataSource source(&rows);
    GridTableView view;
    view.setDataSource(&source);
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(view.model());
    const auto same = [&] {
        plain.setFont(view.horizontalHeader()->font());
        plain.setSortIndicatorShown(view.horizontalHeader()->isSortIndicatorShown());
        for (int section = 0; section < plain.count(); ++section) {
            if (view.horizontalHeader()->sectionSizeHint(section) != plain.sectionSizeHint(section))
                return false;
        }
        return plain.count() > 0;
    };
    const QString caption = u"Código do cliente"_s; // wider than a section's least size
    view.setGridColumns({ { u"TEXTO"_s, caption } });
    QVERIFY(same());
    const int small = view.horizontalHeader()->sectionSizeHint(0);
    QVERIFY(small > view.horizontalHeader()->minimumSectionSize());
    view.setGridColumns({ { u"TEXTO"_s, caption + u" e do contato"_s } });
    QVERIFY(same());
    QVERIFY(view.horizontalHeader()->sectionSizeHint(0) > small);
    view.setGridColumns({ { u"TEXTO"_s, caption } });
    QVERIFY(same());
    QFont larger = view.horizontalHeader()->font();
    larger.setPointSize(larger.pointSize() * 2);
    view.horizontalHeader()->setFont(larger);
    QVERIFY(same());
    QVERIFY(view.horizontalHeader()->sectionSizeHint(0) > small);
    view.horizontalHeader()->setSortIndicatorShown(true);
    QVERIFY(same());
    GridTableView second;
    second.setDataSource(&source);
    second.setGridColumns({ { u"TEXTO"_s, caption } });
    QCOMPARE(second.horizontalHeader()->sectionSizeHint(0), small);
}

// A view fitting its columns to its width, on a page not shown while its
// data opens and the window is resized, fills its width as the page shows,
// its header placed then.
void tst_GridTableView::hiddenPageFittedWhenShown()
{
    TextRows rows(50, [](int n) { return QString::number(n); });
    DataSource source(&rows);
    QTabWidget pages;
    GridTableView *view = viewOnHiddenPage(pages, source);
    view->setGridColumns({ { u"TEXTO"_s, u"Um"_s, 100 }, { u"TEXTO"_s, u"Dois"_s, 100 } });
    view->setColumnAutoWidth(true);
    pages.resize(600, 300);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    rows.open();
    pages.resize(900, 300);
    QCoreApplication::processEvents();
    pages.setCurrentWidget(view);
    QHeaderView *header = view->horizontalHeader();
    QTRY_COMPARE(header->sectionViewportPosition(1) + header->sectionSize(1), view->viewport()->width());
    QVERIFY(qAbs(header->sectionSize(1) - header->sectionSize(0)) <= 1);
    // Its header placed above the rows, as tall as it asks.
    QCOMPARE(header->height(), header->sizeHint().height());
    QCOMPARE(view->viewport()->y(), header->geometry().bottom() + 1);
}

// A form opens its data before it shows: a view that shows with its window
// reads the rows it shows at the opening, to be laid out and painted once
// with them; one on a page not shown reads them as the page shows.
void tst_GridTableView::rowsReadBeforeTheFirstPaint()
{
    TwoPages two(500);
    auto &[shownRows, hiddenRows, shownSource, hiddenSource, pages, shown, hidden] = two;
    shown->setDataSource(&shownSource);
    hidden->setDataSource(&hiddenSource);
    for (GridTableView *view : { shown, hidden })
        view->setGridColumns({ { u"TEXTO"_s } });
    shownRows.open();
    hiddenRows.open();
    QVERIFY(shown->model()->rowCount() > 1);
    QVERIFY(shown->model()->rowCount() < 500);
    QCOMPARE(hidden->model()->rowCount(), 1);
    pages.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pages));
    QVERIFY(shown->verticalScrollBar()->isVisible());
    shownRows.close();
    shownRows.open(); // opened again while shown
    QVERIFY(shown->model()->rowCount() > 1);
    pages.setCurrentWidget(hidden);
    QVERIFY(hidden->model()->rowCount() > 1);
}

// A list selected again while shown (its dataset closed and opened, its
// fields labelled again, a column's tip named anew) is laid out once with
// the rows it reads and painted once: its scroll bar is not hidden and
// shown on the way, and no layout the view scheduled repaints it after the
// first paint.
void tst_GridTableView::openedAgainPaintedOnce()
{
    TextRows rows(500, [](int n) { return QString::number(n); });
    DataSource source(&rows);
    GridTableView view;
    view.setDataSource(&source);
    view.setGridColumns({ { u"TEXTO"_s, {}, 400 }, { u"TEXTO"_s, {}, 400 } }); // wider than the view
    view.resize(600, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    rows.open();
    QTest::qWait(50);
    QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->isVisible() && view.horizontalScrollBar()->isVisible());
    const int maximum = bar->maximum();
    QSignalSpy ranges(bar, &QScrollBar::rangeChanged);
    const PaintCount paints(*view.viewport());
    view.viewport()->update(); // a paint asked first (the screen clearing its ticks)
    rows.close();
    rows.open();
    rows.fieldByName(u"TEXTO").setDisplayLabel(u"Texto do cliente"_s);
    view.model()->setHeaderData(1, Qt::Horizontal, u"Outra vez"_s, Qt::ToolTipRole);
    QTest::qWait(50);
    QCOMPARE(paints.count(), 1);
    QCOMPARE(ranges.size(), 0);
    QCOMPARE(bar->maximum(), maximum);
}

// The horizontal thumb as drawn: where it starts and how long it is, as
// shares (in thousandths) of its groove.
static QString thumbShare(const QScrollBar &bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    option.state |= QStyle::State_Horizontal;
    const QStyle &style = *bar.style();
    const QRect groove = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, &bar);
    const QRect thumb = style.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    return u"at %1 of %2"_s.arg((thumb.left() - groove.left()) * 1000 / groove.width())
        .arg(thumb.width() * 1000 / groove.width());
}

// The same shares from what the view shows: its first column shown and its
// width against the columns' whole width.
static QString viewShare(const GridTableView &view)
{
    const QHeaderView &header = *view.horizontalHeader();
    return u"at %1 of %2"_s.arg(header.offset() * 1000 / header.length())
        .arg(view.viewport()->width() * 1000 / header.length());
}

void tst_GridTableView::thumbStandsWhereTheViewDoes()
{
    TextRows rows(30, [](int n) { return QString::number(n); });
    DataSource source(&rows);
    GridTableView view;
    view.setDataSource(&source);
    // Wide first columns, narrow last ones, as an order's items.
    QList<GridColumn> columns{ { u"SELECTED"_s, {}, 20 } };
    for (const int width : { 220, 180, 160, 60, 60, 60, 60, 60, 60, 60, 60, 60 })
        columns.append({ u"TEXTO"_s, u"C%1"_s.arg(columns.size()), width });
    view.setSelectionFieldName(u"SELECTED"_s);
    view.setGridColumns(columns);
    rows.open();
    view.resize(700, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QScrollBar &bar = *view.horizontalScrollBar();
    QTRY_VERIFY(bar.isVisible());
    const auto same = [&] {
        QCoreApplication::sendPostedEvents();
        // within a pixel's rounding of the groove
        const QStringList thumb = thumbShare(bar).split(u' '), shown = viewShare(view).split(u' ');
        for (const int i : { 1, 3 })
            if (qAbs(thumb[i].toInt() - shown[i].toInt()) > 5)
                return thumbShare(bar) + u" / view "_s + viewShare(view);
        return QString();
    };
    QCOMPARE(view.horizontalHeader()->offset(), 0);
    QCOMPARE(thumbShare(bar).section(u' ', 0, 1), u"at 0"_s);
    QCOMPARE(same(), QString());

    // Dragged to the right end the view shows its last column.
    bar.setValue(bar.maximum());
    QCOMPARE(same(), QString());
    const int last = view.horizontalHeader()->count() - 1;
    QCOMPARE(view.horizontalHeader()->sectionViewportPosition(last) + view.horizontalHeader()->sectionSize(last),
             view.viewport()->width());

    // A new query: the view at its left end, the thumb too.
    bar.setValue(0);
    rows.close();
    rows.open();
    QTest::qWait(20);
    QCOMPARE(view.horizontalHeader()->offset(), 0);
    QCOMPARE(thumbShare(bar).section(u' ', 0, 1), u"at 0"_s);
    QCOMPARE(same(), QString());

    // Halfway, then a column widened: the thumb follows the new width.
    bar.setValue(bar.maximum() / 2);
    QCOMPARE(same(), QString());
    view.horizontalHeader()->resizeSection(2, 400);
    QTest::qWait(20);
    QCOMPARE(same(), QString());
    bar.setValue(0);
    QCOMPARE(view.horizontalHeader()->logicalIndexAt(0), 0);
    QCOMPARE(same(), QString());
}

void tst_GridTableView::oneHighlightedRow_data()
{
    QTest::addColumn<int>("behavior");
    QTest::addColumn<int>("mode");
    QTest::newRow("cells") << int(QAbstractItemView::SelectItems) << int(QAbstractItemView::NoSelection);
    QTest::newRow("rows") << int(QAbstractItemView::SelectRows) << int(QAbstractItemView::NoSelection);
    QTest::newRow("rows, single selection")
        << int(QAbstractItemView::SelectRows) << int(QAbstractItemView::SingleSelection);
}

// The record current when the grid opens loses its highlight when another
// is clicked or located: the focused record is the one row that looks
// selected, in the palette's highlight with legible text.
void tst_GridTableView::oneHighlightedRow()
{
    QFETCH(int, behavior);
    QFETCH(int, mode);
    auto table = namesTable({ u"A"_s, u"B"_s, u"C"_s, u"D"_s });
    DataSource source(table.get());
    GridTableView view;
    auto *probe = new ProbeDelegate(&view);
    view.setItemDelegate(probe);
    view.setSelectionBehavior(QAbstractItemView::SelectionBehavior(behavior));
    view.setSelectionMode(QAbstractItemView::SelectionMode(mode));
    view.setDataSource(&source);
    view.setGridColumns({ { u"ID"_s }, { u"NAME"_s } });
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.focusedRow(), 0);

    const QColor highlight = view.palette().color(QPalette::Active, QPalette::Highlight);
    // Each row's look: '#' with a cell in the highlight and legible text on
    // it, '?' with illegible text, 'S' painted selected, '.' plain.
    const auto looks = [&] {
        QString rows;
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            QChar look = u'.';
            for (int column = 0; column < view.model()->columnCount(); ++column) {
                const QStyleOptionViewItem option = probe->cell(view, view.model()->index(row, column));
                if (option.state & QStyle::State_Selected)
                    look = u'S';
                else if (option.backgroundBrush.color() == highlight && look == u'.')
                    look = ProgramStyle::contrastRatio(highlight, option.palette.color(QPalette::Text))
                            >= ProgramStyle::LegibleContrast
                        ? u'#'
                        : u'?';
            }
            rows += look;
        }
        return rows;
    };
    QCOMPARE(looks(), u"#..."_s);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(2, 1)).center());
    QCOMPARE(currentName(*table), u"C"_s);
    QCOMPARE(looks(), u"..#."_s);
    QVERIFY(table->locate(u"NAME", u"B"_s));
    QCOMPARE(looks(), u".#.."_s);
    // A view that selects nothing keeps nothing selected.
    if (mode == QAbstractItemView::NoSelection)
        QVERIFY(!view.selectionModel()->hasSelection());
}

QTEST_MAIN(tst_GridTableView)
#include "tst_gridtableview.moc"
