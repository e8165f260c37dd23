#pragma once

#include "platform/report/ReportDocument.h"

#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QVariant>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class DataSet;
class Field;

namespace report {

// A report layout declared in code, in the manner of a FastReport template:
// a page with bands of positioned objects, data bands over named datasets,
// groups with sums, sub-reports and variables set by the screen. Lengths are
// millimetres; object positions are relative to their band.
//
// Texts show values through [NAME] placeholders, looked up in this order:
//   [DATE] [TIME]            the moment the report is prepared (dd/MM/yyyy, hh:mm:ss)
//   [PAGE#] [TOTALPAGES#]    the page number and the number of pages (the latter
//                            is a mark in the text until the last page is known)
//   a sum of a data band     the total of the band being printed (see Sum)
//   a function or variable   set on the Report (names are case-insensitive)
//   [DATASET.FIELD]          a field of a registered dataset's current record
//                            (NULL while the dataset is closed)
// An unknown name raises Exception. A '[' without a closing ']' is literal.

// What expressions read while the report is laid out.
class ReportContext
{
public:
    virtual ~ReportContext() = default;
    // The value of a placeholder name (NULL for a NULL field).
    virtual QVariant value(QStringView name) const = 0;
    // "DATASET.FIELD"; raises Exception when either is unknown.
    virtual Field &field(QStringView reference) const = 0;
    // The page being filled, from 1.
    virtual int page() const = 0;
};

using Expression = std::function<QVariant(const ReportContext &)>;
using Condition = std::function<bool(const ReportContext &)>;

// The value of a placeholder name, read when the expression runs:
// valueOf(u"TDuplicatas.CODCLI"_s).
Expression valueOf(QString name);

// How a text shows its placeholders' values. A field shows as the program
// shows it everywhere (Field::listText: its column's presentation, see
// ColumnPresentation.h), unless the text has a format of its own that fits
// the field's value: a layout gives one only where its printout shows the
// column unlike the rest of the program. Other values (sums, functions,
// variables) take the text's format, else the pt_BR convention.
class Format
{
public:
    // Fields as their listText(), other values in the pt_BR convention
    // (dates dd/MM/yyyy, numbers as FloatToStr).
    Format() = default;
    // A Delphi number format: FormatNumber for "%2.2n" specs, else
    // FormatFloat ("###,###,##0.00"). Non-numeric values show as by default.
    static Format number(QString pattern);
    // A Delphi edit mask laid over the value's text ("00000-000;0").
    static Format mask(QString mask);
    // A QDate/QTime/QDateTime pattern ("dd/MM/yyyy").
    static Format dateTime(QString pattern);

    bool isDefault() const { return m_kind == Kind::Default; }
    // Whether the format applies to the value: a number format to numbers,
    // a date format to dates and times, a mask to any value; the default
    // to none.
    bool fits(const QVariant &value) const;
    // The text of a value; empty for NULL.
    QString apply(const QVariant &value) const;

private:
    enum class Kind { Default, Number, Mask, DateTime };
    Format(Kind kind, QString pattern);

    Kind m_kind = Kind::Default;
    QString m_pattern;
};

QFont defaultReportFont(); // Arial 10

// How a text's height follows its lines.
enum class Stretch {
    None, // as designed: lines below the box are not printed
    ActualHeight, // grows to hold every line (never shrinks)
    MaxHeight, // grows to hold every line, then to the bottom of its band
};

// A text box. Its lines are the text's own line breaks, and with wordWrap the
// text is also broken at word boundaries to fit the width (a word longer than
// the width is broken where it must). Lines are spaced by the font's line
// spacing; the block of lines is aligned in the box by alignment. A line wider
// than the box (without wordWrap) is clipped to it.
//
// A stretching text grows its band with it: the objects below it (those under
// any part of it) move down by as much, and the band grows by the most any
// object moved or grew.
struct Text
{
    QRectF rect{};
    QString text{}; // with [NAME] placeholders
    Format format{};
    QFont font = defaultReportFont();
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    QColor background{}; // invalid: none
    Qt::Edges frame{}; // the sides drawn with frameStroke
    Stroke frameStroke{};
    bool wordWrap = false;
    // One line, cut with an ellipsis at the box's width; with wordWrap (and no
    // stretch), the last line the box's height holds ends so.
    bool elide = false;
    Stretch stretch = Stretch::None;
};

struct Line
{
    QPointF from{};
    QPointF to{};
    Stroke stroke{};
};

// A rectangle: the edges drawn with stroke, filled when fill is valid.
struct Frame
{
    QRectF rect{};
    Stroke stroke{};
    QColor fill{};
    Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
};

// A fixed image, or the picture whose bytes (JPEG, PNG, BMP) are the value of
// the source name (a blob field: "EMPRESA.LOGO"). Scaled into rect, keeping
// its aspect and centred unless stretch.
struct Picture
{
    QRectF rect{};
    QImage image{};
    QString source{};
    bool stretch = false;
};

using ReportObject = std::variant<Text, Line, Frame, Picture>;

struct SubReport;

// A horizontal strip of objects, as wide as the page's printable area (or a
// newspaper column). A band of the body that grew past its height (see Text)
// and no longer fits above the page footer is split between two text lines:
// its first part ends the page and the rest continues on the next page (or
// column) under the page header. With keepTogether it moves whole to the next
// page instead; so does a band that kept its height (either is split only
// when it is taller than a page). A band moved whole shows the page it
// lands on in [PAGE#]; the parts of a split band show the page it started on.
struct Band
{
    qreal height = 0;
    QColor color{}; // the band's background; invalid: none
    Condition visible{}; // evaluated each time the band would print; empty: shown
    std::vector<ReportObject> objects{};
    // Printed in order, each when visible: a hidden one leaves no gap. The
    // title, page header, column header and page footer print theirs once
    // each time they print, within the band (they never break the page).
    QList<SubReport> subReports{}; // a QList: its members are not built before SubReport is complete
    bool keepTogether = false;

    Band &add(ReportObject object);
    bool isEmpty() const;
};

// A group over the rows of a data band: its header prints before the first row
// and whenever key differs from the previous row's; its footer after the last
// row of the group, with that row still current. Groups of a band nest,
// outermost first: a change in an outer group ends the inner ones too.
struct GroupBand
{
    Expression key{};
    Band header{};
    Band footer{};
    // Evaluated on the group's first row: start the header on a new page
    // (unless the page holds nothing but its headers yet). Empty: never.
    Condition startNewPage{};
    // The header prints again at the top of each page or column the group
    // goes on to, so no row stands there without it.
    bool reprintOnNewPage = false;
};

// A sum over the rows of the data band that declares it. While a group's
// footer prints, [name] is the sum over that group; in the band's footer,
// over the band's rows; in the report summary, over the whole report; in any
// other band, the running sum. NUMERIC and integer values add exactly
// (a Numeric); a Float value makes the sum a double. NULL adds nothing.
struct Sum
{
    QString name{};
    Expression value{};
};

// Records laid across the page, as labels on a sheet: count per line, each
// width wide, gap between them; rowGap below each line of records.
struct RecordColumns
{
    int count = 1;
    qreal width = 0;
    qreal gap = 0;
    qreal rowGap = 0;
};

// Prints row for each record of a registered dataset (a closed one has no
// records), walking it with first() and next() so that linked detail datasets
// follow. header prints before the first row and footer after the last, both
// only when there are rows.
struct DataBand
{
    QString dataSet{};
    Band header{};
    Band row{};
    Band footer{};
    std::vector<GroupBand> groups{};
    std::vector<Sum> sums{};
    std::vector<DataBand> details{}; // printed after each row, in order
    RecordColumns columns{};
};

// Bands of another layout printed inside a band of this one, left millimetres
// further right. Without top, below the band, breaking pages as the body does.
// With top, inside the band at that position, as a stretching object of no
// height: the objects below it move down by its height, and it breaks the page
// only as its band is split.
struct SubReport
{
    qreal left = 0;
    Condition visible{}; // empty: shown
    std::vector<DataBand> dataBands{};
    std::optional<qreal> top{};
};

struct PageSetup
{
    QPageSize size{ QPageSize::A4 };
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{ 10, 10, 10, 10 }; // left, top, right, bottom
    // Newspaper columns: the body fills the first column down, then the next,
    // then a new page. Column i starts at i * columnWidth; 0: the printable
    // width divided evenly.
    int columns = 1;
    qreal columnWidth = 0;

    QSizeF paperSize() const; // oriented
    qreal printableWidth() const;
    qreal effectiveColumnWidth() const;
};

// A sheet of labels: columns x rows labels of labelWidth x labelHeight, the
// first at (left, top), with the gaps between neighbours.
struct LabelSheet
{
    QPageSize paper{ QPageSize::Letter };
    qreal top = 0;
    qreal left = 0;
    qreal labelWidth = 0;
    qreal labelHeight = 0;
    qreal horizontalGap = 0;
    qreal verticalGap = 0;
    int columns = 1;
    int rows = 1;

    // The page whose printable area holds exactly the sheet's labels.
    PageSetup pageSetup() const;
    // One label per record of dataSet, left to right then down.
    DataBand labelBand(QString dataSet, Band label) const;
};

// A report's layout (the page and the bands, copied like any value) and the
// datasets, variables and functions its texts name.
struct Report
{
    PageSetup page;
    Band title; // first page, above the page header
    Band pageHeader; // top of every page
    Band columnHeader; // top of every newspaper column, below the page header
    std::vector<DataBand> dataBands; // the body, in order
    Band summary; // after the body
    // Bottom of every page, laid out when the page is full: its bottom sits on
    // the bottom margin. One with sub-reports or stretching texts is also laid
    // out when the page starts, to know the room it takes.
    Band pageFooter;
    // The caller shows it instead of the report when the data bands print no
    // row (see ReportDocument::noDataMessage).
    QString noDataMessage;

    // Datasets are named for placeholders and data bands; not owned.
    void addDataSet(const QString &name, DataSet *dataSet);
    DataSet *dataSet(QStringView name) const; // nullptr when unknown
    QList<DataSet *> dataSets() const { return m_dataSets.values(); }

    // Values the screen sets before printing ([XPERIODO1]).
    void setVariable(const QString &name, const QVariant &value);
    // A value computed each time a text shows it.
    void addFunction(const QString &name, Expression expression);
    // The variable's or function's value for the name, if there is one.
    std::optional<QVariant> namedValue(QStringView name, const ReportContext &context) const;
    bool hasNamedValue(QStringView name) const;

private:
    QHash<QString, DataSet *> m_dataSets;
    QHash<QString, QVariant> m_variables;
    QHash<QString, Expression> m_functions;
};

} // namespace report
