/*
 * Draws charts described by a ChartSpec with Qt Charts, as a plugin behind the ChartDrawer
 * interface. Each draw builds a new chart, lets the function for the spec's kind fill it, and only
 * then puts it in the view in place of the old one. The kinds with axes keep one order: axes into
 * the chart, series into the chart, series attached to the axes, and the value range last.
 * Attaching needs both already in the chart. Rendering borrows the chart on screen, at another
 * size, for any painter.
 */
#include "platform/ui/ChartDrawer.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QtPlugin>

namespace {

// Colours start over when they run out: with three colours, the fourth value (index 3) gets the
// first. With none, the result is an invalid colour.
QColor colourAt(const ChartSpec &spec, qsizetype i)
{
    return spec.colours.isEmpty() ? QColor() : spec.colours[i % spec.colours.size()];
}

// One rectangle as an area between two lines: along x for columns, along y
// for rows.
QAreaSeries *rectangle(QChart *chart, int position, double value, bool rows, const QColor &colour)
{
    // Each category takes one unit of the axis, from position to position + 1. The row at position
    // 2 fills 2.15 to 2.85, so its centre is 2.5, where its label and category name also go. The
    // lines are the chart's children because an area series does not own its boundary lines.
    auto *top = new QLineSeries(chart);
    auto *base = new QLineSeries(chart);
    if (rows) {
        top->append({ QPointF(0, position + 0.85), QPointF(value, position + 0.85) });
        base->append({ QPointF(0, position + 0.15), QPointF(value, position + 0.15) });
    } else {
        top->append({ QPointF(position + 0.175, value), QPointF(position + 0.825, value) });
        base->append({ QPointF(position + 0.175, 0), QPointF(position + 0.825, 0) });
    }
    auto *bar = new QAreaSeries(top, base);
    bar->setColor(colour);
    bar->setBorderColor(colour.darker(120));
    return bar;
}

// The labels: an unseen point at the end of each value, labelled; the
// value's place on the category axis is its index plus middle.
void marks(QChart *chart, const ChartSpec &spec, bool rows, QList<QAbstractSeries *> &series, double middle = 0.5)
{
    for (qsizetype i = 0; i < spec.labels.size() && i < spec.values.size(); ++i) {
        const double value = spec.values[i];
        // The label text belongs to a series and not to a point, so every label needs a series of
        // its own.
        auto *mark = new QScatterSeries(chart);
        mark->setMarkerSize(1);
        mark->setColor(Qt::transparent);
        mark->setBorderColor(Qt::transparent);
        mark->append(rows ? QPointF(value, i + middle) : QPointF(i + middle, value));
        mark->setPointLabelsFormat(spec.labels[i]);
        mark->setPointLabelsVisible(true);
        // Lets a label reach past the plot area, as one at the highest value may, instead of being
        // cut off.
        mark->setPointLabelsClipping(false);
        series.append(mark);
    }
}

QValueAxis *valueAxis(QChart *chart, const ChartSpec &spec)
{
    auto *axis = new QValueAxis(chart);
    axis->setLabelFormat(spec.valueFormat);
    if (!spec.valueTitle.isEmpty())
        axis->setTitleText(spec.valueTitle);
    return axis;
}

void setRange(QValueAxis *axis, const ChartSpec &spec)
{
    // Called after the series are attached, so the spec's range is the one that stays. Rounding
    // then starts from it and may widen it, for example 0 to 97 into 0 to 100.
    axis->setRange(spec.minimum, spec.maximum);
    if (spec.niceNumbers)
        axis->applyNiceNumbers();
}

// A bar per category, each its own set (its own colour), stacked so that
// the empty places of the other sets take no room.
void colouredBars(QChart *chart, const ChartSpec &spec)
{
    auto *categories = new QBarCategoryAxis(chart);
    categories->append(spec.categories);
    QValueAxis *values = valueAxis(chart, spec);
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    auto *series = new QStackedBarSeries(chart);
    // Labels of the caller's own (a money format) over the bars, in place of
    // the series' value labels.
    series->setLabelsVisible(spec.labels.isEmpty());
    series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    // These are significant digits, not decimals; with the default of 6, a value such as 1234567
    // would lose its last digits.
    series->setLabelsPrecision(12);
    // A category without a value, or a value without a category, gets no bar.
    const qsizetype count = std::min(spec.categories.size(), spec.values.size());
    for (qsizetype i = 0; i < count; ++i) {
        auto *set = new QBarSet(spec.categories[i]);
        // A set needs a value for every category. For 5, 7 and 9 the sets are (5, 0, 0), (0, 7, 0)
        // and (0, 0, 9), so each stack shows a single bar in its own colour.
        for (qsizetype j = 0; j < count; ++j)
            set->append(i == j ? spec.values[i] : 0.0);
        set->setColor(colourAt(spec, i));
        set->setBorderColor(colourAt(spec, i).darker(120));
        series->append(set);
    }
    chart->addSeries(series);
    series->attachAxis(categories);
    series->attachAxis(values);
    QList<QAbstractSeries *> labels;
    // A bar category axis centres category i on i itself, so the middle is 0 here and not the 0.5
    // of the numbered axis.
    marks(chart, spec, false, labels, 0);
    for (QAbstractSeries *one : std::as_const(labels)) {
        chart->addSeries(one);
        one->attachAxis(categories);
        one->attachAxis(values);
    }
    setRange(values, spec);
}

void pie(QChart *chart, const ChartSpec &spec)
{
    auto *series = new QPieSeries(chart);
    series->setHoleSize(spec.holeSize);
    for (qsizetype i = 0; i < spec.values.size(); ++i) {
        QPieSlice *slice = series->append(i < spec.labels.size() ? spec.labels[i] : QString(), spec.values[i]);
        slice->setLabelVisible(true);
        // Without colours in the spec the slices keep those of the chart's theme; colourAt would
        // give an invalid one.
        if (!spec.colours.isEmpty())
            slice->setColor(colourAt(spec, i));
    }
    chart->addSeries(series);
}

// Columns, rows, a line or an area over a numbered axis whose categories
// are named at each value's middle.
void plotted(QChart *chart, const ChartSpec &spec)
{
    const bool rows = spec.kind == ChartSpec::Kind::Rows;
    auto *categories = new QCategoryAxis(chart);
    categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // At least one unit long, so that a chart without values still has a proper axis.
    categories->setRange(0, std::max<qsizetype>(1, spec.values.size()));
    categories->setLabelsAngle(spec.categoryAngle);
    QValueAxis *values = valueAxis(chart, spec);
    chart->addAxis(categories, rows ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, rows ? Qt::AlignBottom : Qt::AlignLeft);
    QList<QAbstractSeries *> series;
    // A line takes only the first colour and, unlike the other kinds drawn here, shows no value
    // labels.
    if (spec.kind == ChartSpec::Kind::Line) {
        auto *line = new QLineSeries(chart);
        line->setPen(QPen(colourAt(spec, 0), spec.lineWidth));
        for (qsizetype i = 0; i < spec.values.size(); ++i)
            line->append(i + 0.5, spec.values[i]);
        series.append(line);
    } else if (spec.kind == ChartSpec::Kind::Area) {
        auto *top = new QLineSeries(chart);
        for (qsizetype i = 0; i < spec.values.size(); ++i)
            top->append(i + 0.5, spec.values[i]);
        auto *area = new QAreaSeries(top);
        area->setColor(colourAt(spec, 0));
        series.append(area);
        marks(chart, spec, false, series);
    } else {
        for (qsizetype i = 0; i < spec.values.size(); ++i)
            series.append(rectangle(chart, int(i), spec.values[i], rows, colourAt(spec, i)));
        marks(chart, spec, rows, series);
    }
    // The second argument is where a category ends, and the axis writes the name at that point.
    // Names therefore stand at 0.5, 1.5, 2.5, in line with the points and the middles of the bars.
    for (qsizetype i = 0; i < spec.values.size() && i < spec.categories.size(); ++i)
        categories->append(spec.categories[i], i + 0.5);
    // The chart takes ownership of each series when it is added.
    for (QAbstractSeries *one : std::as_const(series)) {
        chart->addSeries(one);
        one->attachAxis(categories);
        one->attachAxis(values);
    }
    setRange(values, spec);
}

// The plugin object keeps no state of its own; the current chart lives in the view, so one object
// can serve many views.
class ChartModule : public QObject, public ChartDrawer
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ChartDrawer_iid)
    Q_INTERFACES(ChartDrawer)

public:
    QWidget *createView(QWidget *parent) override
    {
        auto *view = new QChartView(parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }

    void draw(QWidget *widget, const ChartSpec &spec) override
    {
        auto *view = qobject_cast<QChartView *>(widget);
        // A widget that createView did not make, or a null one, is left as it is.
        if (!view)
            return;
        auto *chart = new QChart;
        chart->setTitle(spec.title);
        if (spec.titleBold) {
            QFont font = chart->titleFont();
            font.setBold(true);
            chart->setTitleFont(font);
        }
        chart->legend()->setVisible(spec.legend);
        if (spec.localizeNumbers) {
            chart->setLocale(spec.locale);
            chart->setLocalizeNumbers(true);
        }
        switch (spec.kind) {
        case ChartSpec::Kind::None:
            break;
        case ChartSpec::Kind::ColouredBars:
            colouredBars(chart, spec);
            break;
        case ChartSpec::Kind::Pie:
            pie(chart, spec);
            break;
        case ChartSpec::Kind::Columns:
        case ChartSpec::Kind::Rows:
        case ChartSpec::Kind::Line:
        case ChartSpec::Kind::Area:
            plotted(chart, spec);
            break;
        }
        // The view takes the new chart but hands ownership of the previous one back, so it has to
        // be fetched before the swap and deleted after it.
        QChart *old = view->chart();
        view->setChart(chart);
        delete old;
    }

    void render(QWidget *widget, QPainter &painter, const QRectF &target, const QSizeF &layout) override
    {
        auto *view = qobject_cast<QChartView *>(widget);
        if (!view || target.isEmpty() || layout.isEmpty())
            return;
        QChart *chart = view->chart();
        // The chart is laid out anew at the given size, painted, and put back, so the view on
        // screen keeps its layout. The scene keeps its proportions within the target: a 400x300
        // layout in a 400x200 target comes out about 267x200.
        const QRectF onScreen = chart->geometry();
        chart->setGeometry(QRectF(QPointF(0, 0), layout));
        view->scene()->render(&painter, target, chart->geometry());
        chart->setGeometry(onScreen);
    }
};

} // namespace

#include "ChartModule.moc"
