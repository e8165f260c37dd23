/*
 * Shows a chart on a scaled sheet of paper, lets the user set its margins, and prints it.
 * TTeePreviewPage turns percent margins into a chart rectangle and mouse drags back into margins;
 * the dialog offers the same margins in spin boxes. Both work on one options struct, which the
 * page gets by pointer, and changeMargins carries a drag to the boxes. The printer holds the
 * orientation and page size, and recalcControls copies them to the controls and page. Preview and
 * print share ChartRectFor and RenderChart, so the layout agrees.
 */
#include "qn/controls/visual/QNReportDesignerCharPreview.h"

#include "platform/ui/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Sides are numbered 0 left, 1 top, 2 right and 3 bottom, so that (side + 2) % 4 is the opposite
// side, which changeMargin relies on. Any other number reads as bottom.
int marginOf(const QMargins &margins, int side)
{
    switch (side) {
    case 0:
        return margins.left();
    case 1:
        return margins.top();
    case 2:
        return margins.right();
    }
    return margins.bottom();
}

void setMarginOf(QMargins &margins, int side, int value)
{
    switch (side) {
    case 0:
        margins.setLeft(value);
        break;
    case 1:
        margins.setTop(value);
        break;
    case 2:
        margins.setRight(value);
        break;
    default:
        margins.setBottom(value);
        break;
    }
}

} // namespace

void RenderChart(ChartView *chart, QPainter &painter, const QRectF &target, int resolution)
{
    if (!chart || target.isEmpty())
        return;
    // More detail (a negative resolution) lays the chart out larger, then scales it into the target.
    const double detail = 1.0 + qBound(0, -resolution, 100) / 100.0;
    // Dividing by the device's dpi and multiplying by 96 gives a size in 96-dpi pixels, so screen
    // and printer lay the chart out alike. A target 6000 wide at 600 dpi gives 960, and a
    // resolution of -50 makes that 1440.
    chart->renderChart(painter, target, target.size() / painter.device()->logicalDpiX() * 96 * detail);
}

// --- TTeePreviewPage

TTeePreviewPage::TTeePreviewPage(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills every pixel from its buffer, so Qt need not clear the background first,
    // which avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down and the cursor shape would not
    // change on hover.
    setMouseTracking(true);
}

void TTeePreviewPage::SetChart(ChartView *chart, TChartPrintOptions *options)
{
    // Both pointers are kept and not deleted here, so chart and options must outlive their use by
    // the page. Dragging writes to the options; a null pointer for either is accepted.
    m_chart = chart;
    m_options = options;
    update();
}

void TTeePreviewPage::SetPageSize(const QSize &size)
{
    m_pageSize = size;
    update();
}

void TTeePreviewPage::SetShowMargins(bool show)
{
    m_showMargins = show;
    update();
}

// Fits the sheet into the widget with about 5 percent free along its longer side and derives the
// other side from the page's ratio. A client of 400 x 500 and a page of 2100 x 2970 give a height
// of 450, a width of 318 and a top left corner of (41, 25). A square page takes the landscape
// branch.
QRect TTeePreviewPage::PaperRectFor(const QSize &client, const QSize &page)
{
    const int w = page.width(), h = page.height();
    if (w < h) {
        const int paperHeight = client.height() - qRound(client.height() * 0.1);
        // The product of widget and printer pixels can be large, hence 64 bits; the test on h
        // avoids dividing by zero.
        const int paperWidth = h > 0 ? int(qint64(paperHeight) * w / h) : client.width();
        return QRect((client.width() - paperWidth) / 2, qRound(client.height() * 0.05), paperWidth, paperHeight);
    }
    const int paperWidth = client.width() - qRound(client.width() * 0.1);
    const int paperHeight = w > 0 ? int(qint64(paperWidth) * h / w) : client.height();
    return QRect(qRound(client.width() * 0.05), (client.height() - paperHeight) / 2, paperWidth, paperHeight);
}

// Turns percent margins into pixels, horizontal ones from the paper's width and vertical ones from
// its height. Right and bottom are exclusive edges, left + width, because QRect::right() is one
// less. Paper at x 40 and 300 wide with margins of 2 gives edges 46 and 334, a width of 288.
QRect TTeePreviewPage::ChartRectFor(const QRect &paper, const QMargins &margins)
{
    const int left = paper.left() + margins.left() * paper.width() / 100;
    const int right = paper.left() + paper.width() - margins.right() * paper.width() / 100;
    const int top = paper.top() + margins.top() * paper.height() / 100;
    const int bottom = paper.top() + paper.height() - margins.bottom() * paper.height() / 100;
    return QRect(left, top, right - left, bottom - top);
}

QRect TTeePreviewPage::ChartRect() const
{
    // During a drag the pixel rectangle is used as it is; going through whole-percent margins
    // would make the chart jump instead of following the pointer.
    if (m_dragged != teePrev_None)
        return m_dragRect;
    return ChartRectFor(PaperRect(), m_options ? m_options->margins : QMargins());
}

// Edges catch the pointer within 4 pixels on either side: a left edge at 46 takes x from 42 to 50.
// An edge is not limited to the chart's own length, so it can be grabbed anywhere along the margin
// line that crosses the paper.
TeePreviewZones TTeePreviewPage::WhereIsCursor(const QRect &chart, int x, int y)
{
    const int right = chart.left() + chart.width(), bottom = chart.top() + chart.height();
    const bool left = std::abs(x - chart.left()) <= 4, top = std::abs(y - chart.top()) <= 4;
    const bool nearRight = std::abs(x - right) <= 4, nearBottom = std::abs(y - bottom) <= 4;
    // Corners come before edges, since a point near a corner is near two edges as well and would
    // otherwise never resize both.
    if (left && top)
        return teePrev_LeftTop;
    if (left && nearBottom)
        return teePrev_LeftBottom;
    if (nearRight && top)
        return teePrev_RightTop;
    if (nearRight && nearBottom)
        return teePrev_RightBottom;
    if (left)
        return teePrev_Left;
    if (nearRight)
        return teePrev_Right;
    if (top)
        return teePrev_Top;
    if (nearBottom)
        return teePrev_Bottom;
    return chart.contains(x, y) ? teePrev_Chart : teePrev_None;
}

Qt::CursorShape TTeePreviewPage::CursorOf(TeePreviewZones zone)
{
    switch (zone) {
    case teePrev_Left:
    case teePrev_Right:
        return Qt::SizeHorCursor;
    case teePrev_Top:
    case teePrev_Bottom:
        return Qt::SizeVerCursor;
    case teePrev_Chart:
        return Qt::OpenHandCursor;
    case teePrev_LeftTop:
    case teePrev_RightBottom:
        return Qt::SizeFDiagCursor;
    case teePrev_RightTop:
    case teePrev_LeftBottom:
        return Qt::SizeBDiagCursor;
    case teePrev_None:
        break;
    }
    return Qt::ArrowCursor;
}

// The inverse of ChartRectFor, cut to whole percents: 8 pixels on a paper 300 wide become 2. The
// paper must not be empty, as its width and height are divisors; mouseMoveEvent ensures this by
// first requiring the pointer to be on it.
QMargins TTeePreviewPage::MarginsFor(const QRect &paper, const QRect &chart)
{
    const int paperRight = paper.left() + paper.width(), paperBottom = paper.top() + paper.height();
    const int chartRight = chart.left() + chart.width(), chartBottom = chart.top() + chart.height();
    return QMargins((chart.left() - paper.left()) * 100 / paper.width(),
                    (chart.top() - paper.top()) * 100 / paper.height(), (paperRight - chartRight) * 100 / paper.width(),
                    (paperBottom - chartBottom) * 100 / paper.height());
}

void TTeePreviewPage::paintEvent(QPaintEvent *)
{
    // Everything is drawn into an image first and copied in one go, so no half-drawn state reaches
    // the screen.
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(palette().color(QPalette::Window));
    QPainter painter(&buffer);
    const QRect paper = PaperRect();
    // Two black bars, moved down and to the right, form the paper's shadow.
    painter.fillRect(paper.left() + 5, paper.bottom() + 1, paper.width(), 4, Qt::black);
    painter.fillRect(paper.right() + 1, paper.top() + 4, 5, paper.height(), Qt::black);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    const QRect chart = ChartRect();
    if (m_showMargins) {
        painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
        // The guides lie just outside the chart's edges, so the chart drawn afterwards does not
        // cover them.
        const int x0 = chart.left() - 1, x1 = chart.left() + chart.width() + 1;
        const int y0 = chart.top() - 1, y1 = chart.top() + chart.height() + 1;
        painter.drawLine(x0, paper.top() + 1, x0, paper.bottom() - 1);
        painter.drawLine(x1, paper.top() + 1, x1, paper.bottom() - 1);
        painter.drawLine(paper.left() + 1, y0, paper.right() - 1, y0);
        painter.drawLine(paper.left() + 1, y1, paper.right() - 1, y1);
    }
    if (m_showChart && m_chart)
        RenderChart(m_chart, painter, chart, m_options ? m_options->resolution : 0);
    // Painting on the image must end before the image is copied to the widget.
    painter.end();
    QPainter(this).drawImage(0, 0, buffer);
}

void TTeePreviewPage::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Fetched before m_dragged is set, because from then on ChartRect returns m_dragRect, which
    // still holds the previous drag.
    const QRect chart = ChartRect();
    m_dragged = WhereIsCursor(chart, p.x(), p.y());
    m_dragRect = chart;
    m_old = p;
    m_oldRect = chart;
}

void TTeePreviewPage::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QRect paper = PaperRect();
    // A pointer off the paper changes nothing, so a drag pauses there and resumes when it returns.
    if (!paper.contains(p))
        return;
    if (m_dragged == teePrev_None) {
        setCursor(CursorOf(WhereIsCursor(ChartRect(), p.x(), p.y())));
        return;
    }
    int left = m_dragRect.left(), top = m_dragRect.top();
    int right = left + m_dragRect.width(), bottom = top + m_dragRect.height();
    const int paperRight = paper.left() + paper.width(), paperBottom = paper.top() + paper.height();
    // Each edge must stay on the paper and short of the opposite edge, so the chart keeps a width
    // and height of at least one pixel.
    const bool okLeft = p.x() >= paper.left() && p.x() < right;
    const bool okRight = p.x() <= paperRight && p.x() > left;
    const bool okTop = p.y() >= paper.top() && p.y() < bottom;
    const bool okBottom = p.y() <= paperBottom && p.y() > top;
    bool changed = false;
    // Records a change only when the edge really moves, so repeated events at one position emit no
    // signal.
    const auto take = [&](bool condition, int &edge, int value) {
        if (condition && edge != value)
            edge = value, changed = true;
    };
    switch (m_dragged) {
    case teePrev_Left:
        take(okLeft, left, p.x());
        break;
    case teePrev_Right:
        take(okRight, right, p.x());
        break;
    case teePrev_Top:
        take(okTop, top, p.y());
        break;
    case teePrev_Bottom:
        take(okBottom, bottom, p.y());
        break;
    case teePrev_LeftTop:
        // A corner moves only if both axes allow it; otherwise neither edge changes.
        if (okLeft && okTop)
            take(true, left, p.x()), take(true, top, p.y());
        break;
    case teePrev_RightTop:
        if (okRight && okTop)
            take(true, right, p.x()), take(true, top, p.y());
        break;
    case teePrev_LeftBottom:
        if (okLeft && okBottom)
            take(true, left, p.x()), take(true, bottom, p.y());
        break;
    case teePrev_RightBottom:
        if (okRight && okBottom)
            take(true, right, p.x()), take(true, bottom, p.y());
        break;
    case teePrev_Chart: {
        // The offset is taken from the press point and applied to the rectangle of that moment, so
        // small steps do not add up to an error. The move is dropped unless both corners stay on
        // the paper, so the size is kept.
        const QRect moved = m_oldRect.translated(p - m_old);
        if (paper.contains(moved.topLeft()) && paper.contains(moved.bottomRight()) && moved != m_dragRect) {
            left = moved.left(), top = moved.top(), right = left + moved.width(), bottom = top + moved.height();
            changed = true;
        }
        break;
    }
    case teePrev_None:
        break;
    }
    if (!changed)
        return;
    m_dragRect = QRect(left, top, right - left, bottom - top);
    const QMargins margins = MarginsFor(paper, m_dragRect);
    if (m_options) {
        m_options->proportional = false;
        // The options are updated before the signal, because the dialog's handler checks the spin
        // boxes and the reset button against them.
        m_options->margins = margins;
    }
    emit changeMargins(margins);
    update();
}

void TTeePreviewPage::mouseReleaseEvent(QMouseEvent *)
{
    // From here ChartRect works from the stored whole percents again, so the chart may shift
    // slightly: an edge dropped 8 pixels in on a paper 300 wide settles at 6.
    m_dragged = teePrev_None;
    update();
}

// --- TFQNReportDesignerCharPreview

TFQNReportDesignerCharPreview::TFQNReportDesignerCharPreview(ChartView *chart, TChartPrintOptions &options,
                                                             QWidget *owner)
    : QDialog(owner)
    , m_chart(chart)
    , m_options(options)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_page(new TTeePreviewPage(this))
{
    setWindowTitle(QStringLiteral("Visualizar Impressão"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(662, 440);

    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *top = new QHBoxLayout(panel1);
    auto *label = new QLabel(QStringLiteral("Impre&ssora :"), panel1);
    label->setObjectName(QStringLiteral("Label1"));
    m_printers = new QComboBox(panel1);
    m_printers->setObjectName(QStringLiteral("Printers"));
    label->setBuddy(m_printers);
    auto *print = new QPushButton(QStringLiteral("&Imprimir"), panel1);
    print->setObjectName(QStringLiteral("bbImprime"));
    auto *setup = new QPushButton(QStringLiteral("&Configurar"), panel1);
    setup->setObjectName(QStringLiteral("bbConfiguraImp"));
    auto *close = new QPushButton(QStringLiteral("&Fechar"), panel1);
    close->setObjectName(QStringLiteral("bbFecha"));
    top->addWidget(label);
    top->addWidget(m_printers, 1);
    top->addWidget(print);
    top->addWidget(setup);
    top->addStretch();
    top->addWidget(close);

    auto *panel2 = new QWidget(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *side = new QVBoxLayout(panel2);
    auto *orientation = new QGroupBox(QStringLiteral("Orientação"), panel2);
    orientation->setObjectName(QStringLiteral("RGOrient"));
    m_portrait = new QRadioButton(QStringLiteral("&Retrato"), orientation);
    m_landscape = new QRadioButton(QStringLiteral("&Paisagem"), orientation);
    auto *orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);
    auto *marginsBox = new QGroupBox(QStringLiteral("Margens (%)"), panel2);
    marginsBox->setObjectName(QStringLiteral("GBMargins"));
    auto *marginsLayout = new QGridLayout(marginsBox);
    // The grid cells place the boxes like the sides of a sheet. Each box alone allows 0 to 100;
    // changeMargin limits the sum of two opposite ones.
    const auto spin = [&](const char *name, int row, int column) {
        auto *edit = new QSpinBox(marginsBox);
        edit->setObjectName(QLatin1String(name));
        edit->setRange(0, 100);
        edit->setSingleStep(3);
        marginsLayout->addWidget(edit, row, column);
        return edit;
    };
    m_top = spin("SETopMa", 0, 1);
    m_left = spin("SELeftMa", 1, 0);
    m_right = spin("SERightMa", 1, 2);
    m_bottom = spin("SEBotMa", 2, 1);
    m_showMargins = new QCheckBox(QStringLiteral("M&ostrar Margens"), panel2);
    m_showMargins->setObjectName(QStringLiteral("CBShowMargins"));
    m_showMargins->setChecked(true);
    m_reset = new QPushButton(QStringLiteral("Restaurar &Margens"), panel2);
    m_reset->setObjectName(QStringLiteral("BReset"));
    m_reset->setEnabled(false);
    auto *detail = new QGroupBox(QStringLiteral("Detalhamento"), panel2);
    detail->setObjectName(QStringLiteral("GroupBox1"));
    auto *detailLayout = new QHBoxLayout(detail);
    m_resolution = new QScrollBar(Qt::Horizontal, detail);
    m_resolution->setObjectName(QStringLiteral("SBResolution"));
    // Matches the range that RenderChart uses: 0 at the right end is normal detail, -100 at the
    // left end doubles the layout size.
    m_resolution->setRange(-100, 0);
    detailLayout->addWidget(new QLabel(QStringLiteral("Maior"), detail));
    detailLayout->addWidget(m_resolution, 1);
    detailLayout->addWidget(new QLabel(QStringLiteral("Normal"), detail));
    side->addWidget(orientation);
    side->addWidget(marginsBox);
    side->addWidget(m_showMargins);
    side->addWidget(m_reset);
    side->addWidget(detail);
    side->addStretch();

    m_page->setObjectName(QStringLiteral("PreviewPage"));
    m_page->SetChart(chart, &m_options);
    auto *body = new QHBoxLayout;
    body->addWidget(panel2);
    body->addWidget(m_page, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel1);
    layout->addLayout(body, 1);

    connect(m_page, &TTeePreviewPage::changeMargins, this, &TFQNReportDesignerCharPreview::PreviewPageChangeMargins);
    connect(m_top, &QSpinBox::valueChanged, this, [this] { changeMargin(m_top, 1); });
    connect(m_left, &QSpinBox::valueChanged, this, [this] { changeMargin(m_left, 0); });
    connect(m_bottom, &QSpinBox::valueChanged, this, [this] { changeMargin(m_bottom, 3); });
    connect(m_right, &QSpinBox::valueChanged, this, [this] { changeMargin(m_right, 2); });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        // Options first, boxes second: changeMargin tests each box against the opposite margin in
        // the options. With a right margin of 80 still stored, restoring a left one of 30 would be
        // refused.
        m_options.margins = m_oldMargins;
        PreviewPageChangeMargins(m_oldMargins);
    });
    connect(m_showMargins, &QCheckBox::toggled, m_page, &TTeePreviewPage::SetShowMargins);
    // clicked fires only for the user, not for setChecked, so recalcControls can set the buttons
    // without calling back into setOrientation.
    connect(m_portrait, &QRadioButton::clicked, this, [this] { setOrientation(false); });
    connect(m_landscape, &QRadioButton::clicked, this, [this] { setOrientation(true); });
    connect(m_printers, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (m_changingMargins && !m_prepared)
            return;
        // Read before the printer changes and applied again afterwards, so the chosen orientation
        // carries over to the new printer.
        const bool landscape = m_printer->pageLayout().orientation() == QPageLayout::Landscape;
        m_printer->setPrinterName(name);
        recalcControls();
        setOrientation(landscape);
    });
    connect(m_resolution, &QScrollBar::valueChanged, this, [this](int value) {
        m_options.resolution = value;
        m_page->update();
        recalcControls();
    });
    connect(setup, &QPushButton::clicked, this, [this] {
        // The dialog edits the same printer object that Print uses. It only changes settings, and
        // the controls are refreshed however it is closed.
        QPrintDialog dialog(m_printer.get(), this);
        dialog.exec();
        recalcControls();
    });
    connect(print, &QPushButton::clicked, this, &TFQNReportDesignerCharPreview::Print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it.
TFQNReportDesignerCharPreview::~TFQNReportDesignerCharPreview() = default;

void TFQNReportDesignerCharPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later shows skip this, so the orientation, margins and reset point survive hiding the
    // dialog.
    if (!m_prepared)
        Prepare();
}

void TFQNReportDesignerCharPreview::Prepare()
{
    m_prepared = true;
    // The margins at this moment are what the reset button restores.
    m_oldMargins = m_options.margins;
    {
        // Filling the list would otherwise report a change of text and switch the printer to the
        // first entry before the current one is selected.
        const QSignalBlocker blocker(m_printers);
        m_printers->clear();
        m_printers->addItems(QPrinterInfo::availablePrinterNames());
        m_printers->setCurrentText(m_printer->printerName());
    }
    // The preview starts in landscape, whatever the printer was set to.
    setOrientation(true);
    {
        const QSignalBlocker blocker(m_resolution);
        m_resolution->setValue(m_options.resolution);
    }
    PreviewPageChangeMargins(m_options.margins);
}

void TFQNReportDesignerCharPreview::setOrientation(bool landscape)
{
    m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    recalcControls();
}

void TFQNReportDesignerCharPreview::recalcControls()
{
    const bool landscape = m_printer->pageLayout().orientation() == QPageLayout::Landscape;
    m_landscape->setChecked(landscape);
    m_portrait->setChecked(!landscape);
    // PaperRectFor uses only the ratio of this size, so the printer's resolution does not affect
    // the preview's scale.
    m_page->SetPageSize(m_printer->pageLayout().fullRectPixels(m_printer->resolution()).size());
}

// Copies margins into the four boxes. Each setValue that changes a box still runs changeMargin,
// which writes to the options, so callers must have stored the same margins there already. The
// flag only holds back refreshPage, which then runs once at the end instead of up to four times.
void TFQNReportDesignerCharPreview::PreviewPageChangeMargins(const QMargins &margins)
{
    m_changingMargins = true;
    m_left->setValue(margins.left());
    m_right->setValue(margins.right());
    m_top->setValue(margins.top());
    m_bottom->setValue(margins.bottom());
    m_changingMargins = false;
    refreshPage();
}

void TFQNReportDesignerCharPreview::changeMargin(QSpinBox *edit, int side)
{
    const int opposite = marginOf(m_options.margins, (side + 2) % 4);
    // Opposite margins must leave at least 1 percent for the chart. With 40 on the right, 59 on
    // the left is taken, while 60 is refused and the box returns to the stored value; the blocker
    // keeps that from calling this method again.
    if (edit->value() + opposite >= 100) {
        const QSignalBlocker blocker(edit);
        edit->setValue(marginOf(m_options.margins, side));
        return;
    }
    setMarginOf(m_options.margins, side, edit->value());
    refreshPage();
}

void TFQNReportDesignerCharPreview::refreshPage()
{
    if (m_changingMargins)
        return;
    m_page->update();
    m_reset->setEnabled(m_options.margins != m_oldMargins);
}

void TFQNReportDesignerCharPreview::Print()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QPainter painter;
    // If the printer cannot be opened nothing is drawn, but the wait cursor is still removed
    // below.
    if (painter.begin(m_printer.get())) {
        const QRect page = m_printer->pageLayout().fullRectPixels(m_printer->resolution());
        const QRect paint = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
        // Margins are counted from the sheet's edge, while the painter's origin is the corner of
        // the printable area, hence the shift. A margin of 120 pixels with a printable area
        // starting at 100 is drawn at 20.
        const QRect target = TTeePreviewPage::ChartRectFor(QRect(QPoint(0, 0), page.size()), m_options.margins)
                                 .translated(-paint.topLeft());
        RenderChart(m_chart, painter, target, m_options.resolution);
        painter.end();
    }
    QApplication::restoreOverrideCursor();
}

void ExecuteChartPreview(QWidget *owner, ChartView *chart, TChartPrintOptions &options)
{
    TFQNReportDesignerCharPreview form(chart, options, owner);
    form.setWindowState(Qt::WindowMaximized);
    // Margins set earlier by the caller are replaced with 2 percent on each side.
    options.margins = QMargins(2, 2, 2, 2);
    form.exec();
}
