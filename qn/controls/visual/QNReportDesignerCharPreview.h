#pragma once

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class ChartView;
class QCheckBox;
class QComboBox;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;

// What the chart keeps for printing: margins in percent of the paper (left and
// right of its width, top and bottom of its height), the print resolution (0
// normal, down to -100 for more detail) and proportional printing.
struct TChartPrintOptions
{
    QMargins margins;
    int resolution = 0;
    bool proportional = true;
};

enum TeePreviewZones {
    teePrev_None,
    teePrev_Left,
    teePrev_Top,
    teePrev_Right,
    teePrev_Bottom,
    teePrev_Chart,
    teePrev_LeftTop,
    teePrev_RightTop,
    teePrev_LeftBottom,
    teePrev_RightBottom
};

// Draws the page with the chart on it and lets the chart's edges be dragged.
class TTeePreviewPage : public QWidget
{
    Q_OBJECT

public:
    explicit TTeePreviewPage(QWidget *parent = nullptr);

    void SetChart(ChartView *chart, TChartPrintOptions *options);
    // The page's size in printer pixels (its shape decides the layout).
    void SetPageSize(const QSize &size);
    bool ShowMargins() const { return m_showMargins; }
    void SetShowMargins(bool show);
    bool ShowChart() const { return m_showChart; }
    void SetShowChart(bool show) { m_showChart = show; }

    static QRect PaperRectFor(const QSize &client, const QSize &page);
    static QRect ChartRectFor(const QRect &paper, const QMargins &margins);
    static TeePreviewZones WhereIsCursor(const QRect &chart, int x, int y);
    static Qt::CursorShape CursorOf(TeePreviewZones zone);
    static QMargins MarginsFor(const QRect &paper, const QRect &chart);

    QRect PaperRect() const { return PaperRectFor(size(), m_pageSize); }
    QRect ChartRect() const;

signals:
    // OnChangeMargins: the margins were changed by dragging.
    void changeMargins(const QMargins &margins);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<ChartView> m_chart;
    TChartPrintOptions *m_options = nullptr;
    QSize m_pageSize{ 297, 210 };
    bool m_showMargins = true;
    bool m_showChart = true;
    TeePreviewZones m_dragged = teePrev_None;
    QPoint m_old;
    QRect m_oldRect;
    QRect m_dragRect;
};

// Renders a chart into a rectangle of a painter; more detail draws it larger and scales it down.
void RenderChart(ChartView *chart, QPainter &painter, const QRectF &target, int resolution);

// The chart preview: printer, orientation, margins (spin edits or dragging),
// detail, and printing through its own printer object.
class TFQNReportDesignerCharPreview : public QDialog
{
    Q_OBJECT

public:
    TFQNReportDesignerCharPreview(ChartView *chart, TChartPrintOptions &options, QWidget *owner = nullptr);
    ~TFQNReportDesignerCharPreview() override;

    QPrinter *Printer() const { return m_printer.get(); }
    TTeePreviewPage *PreviewPage() const { return m_page; }
    QMargins OldMargins() const { return m_oldMargins; }
    // FormShow: remembers the margins, selects the printer, goes landscape.
    void Prepare();
    void Print();
    void PreviewPageChangeMargins(const QMargins &margins);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // side: 0 left, 1 top, 2 right, 3 bottom.
    void changeMargin(QSpinBox *edit, int side);
    void refreshPage();
    void recalcControls();
    void setOrientation(bool landscape);

    QPointer<ChartView> m_chart;
    TChartPrintOptions &m_options;
    std::unique_ptr<QPrinter> m_printer;
    TTeePreviewPage *m_page;
    QComboBox *m_printers;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QSpinBox *m_top, *m_left, *m_bottom, *m_right;
    QCheckBox *m_showMargins;
    QPushButton *m_reset;
    QScrollBar *m_resolution;
    QMargins m_oldMargins;
    bool m_changingMargins = true;
    bool m_prepared = false;
};

// Shows the preview of a chart modally with margins of 2 % on every side.
void ExecuteChartPreview(QWidget *owner, ChartView *chart, TChartPrintOptions &options);
