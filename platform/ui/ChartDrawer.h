#pragma once

// What a chart shows, and the interface of the module that draws it. The
// module (platform/ui/charts) links only Qt: Qt Charts is loaded with the
// first chart a screen shows, not at the program's start. Header only: the
// module includes it and links nothing of the program.

#include <QColor>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;
class QSizeF;
class QWidget;

struct ChartSpec
{
    enum class Kind {
        None, // the title alone
        // A bar per category on a category axis, each in its colour, its
        // value written inside its end.
        ColouredBars,
        // A column (a row) per category, the categories' names at their
        // middles, each in its colour, its label (when given) beyond its end.
        Columns,
        Rows,
        // A slice per value, each named by its label.
        Pie,
        // The values joined by a line in the first colour.
        Line,
        // The area under the values' line in the first colour, labelled as
        // the columns are.
        Area,
    };

    Kind kind = Kind::None;
    QString title;
    bool titleBold = false;
    bool legend = false;
    QStringList categories;
    QList<double> values;
    // A label per value (coloured bars: in place of the value Qt writes);
    // none when empty.
    QStringList labels;
    // Taken in turn by the categories; a pie without them takes the theme's.
    QList<QColor> colours;
    int lineWidth = 2;
    // The value axis: its range, its labels' printf format and its title;
    // nice numbers widen the range to round steps.
    double minimum = 0;
    double maximum = 1;
    QString valueFormat = QStringLiteral("%.2f");
    QString valueTitle;
    bool niceNumbers = false;
    // The angle of the category axis's labels.
    int categoryAngle = 0;
    // The axes' numbers in this locale when set.
    bool localizeNumbers = false;
    QLocale locale = QLocale::c();
    // A pie's hole, a share of its size.
    double holeSize = 0;
};

class ChartDrawer
{
public:
    virtual ~ChartDrawer() = default;
    // A widget that draws a chart, empty, owned by parent.
    virtual QWidget *createView(QWidget *parent) = 0;
    // Draws spec in a view made by createView, in place of what it drew.
    virtual void draw(QWidget *view, const ChartSpec &spec) = 0;
    // Paints the view's chart into target, laid out at layout's size (more
    // or less detail than target's); the view keeps its own.
    virtual void render(QWidget *view, QPainter &painter, const QRectF &target, const QSizeF &layout) = 0;
};

#define ChartDrawer_iid "tavimor.ChartDrawer/1"
Q_DECLARE_INTERFACE(ChartDrawer, ChartDrawer_iid)
