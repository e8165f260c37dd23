/*
 * Turns report values into text, works out page and label geometry in millimetres, and looks up
 * what a report's placeholders name. A Format picks its conversion from its kind and falls back to
 * the default text when the value's type does not suit it. A LabelSheet yields a page and a data
 * band built from the same measures, meant to be used together. Report keeps datasets, variables
 * and functions in separate hashes under upper-cased names.
 */
#include "platform/report/ReportModel.h"

#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"

#include <QDateTime>

#include <optional>

namespace report {

namespace {

// Applied on both insertion and lookup, so "xPeriodo1" and "XPERIODO1" reach the same entry.
QString key(QStringView name)
{
    return name.toString().toUpper();
}

// Goes by the stored type alone: a string holding "12" or a bool gives nullopt and is not parsed.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        // Numeric has no built-in QMetaType constant to serve as a case label, so it is compared
        // here.
        if (value.metaType() == QMetaType::fromType<Numeric>())
            return value.value<Numeric>().toDouble();
        return std::nullopt;
    }
}

// Values as Delphi's conversions show them in the pt_BR convention.
QString defaultText(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Numeric>())
        return FloatToStr(value.value<Numeric>().toDouble());
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(DateDisplayFormat);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // A time of exactly midnight counts as no time, so such a moment shows its date alone.
        return moment.toString(moment.time() == QTime(0, 0) ? DateDisplayFormat : DateTimeDisplayFormat);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString dateTimeText(const QVariant &value, const QString &pattern)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(pattern);
    case QMetaType::QTime:
        return value.toTime().toString(pattern);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(pattern);
    default:
        return defaultText(value);
    }
}

} // namespace

Expression valueOf(QString name)
{
    // The name is captured by value, so the expression can outlive the caller's string; the
    // context is asked anew on each call.
    return [name = std::move(name)](const ReportContext &context) { return context.value(name); };
}

// --- Format

Format::Format(Kind kind, QString pattern)
    : m_kind(kind)
    , m_pattern(std::move(pattern))
{
}

Format Format::number(QString pattern)
{
    return Format(Kind::Number, std::move(pattern));
}

Format Format::mask(QString mask)
{
    return Format(Kind::Mask, std::move(mask));
}

Format Format::dateTime(QString pattern)
{
    return Format(Kind::DateTime, std::move(pattern));
}

bool Format::fits(const QVariant &value) const
{
    switch (m_kind) {
    case Kind::Number:
        return numberOf(value).has_value();
    case Kind::Mask:
        return value.isValid();
    case Kind::DateTime:
        return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QTime
            || value.typeId() == QMetaType::QDateTime;
    case Kind::Default:
        break;
    }
    return false;
}

QString Format::apply(const QVariant &value) const
{
    // Tested before the kind, so a mask is not laid over an absent value.
    if (!value.isValid())
        return {};
    switch (m_kind) {
    case Kind::Number:
        if (const std::optional<double> number = numberOf(value)) {
            // Only the first character decides: "%2.2n" goes to FormatNumber, while a pattern with
            // text before its '%' goes to FormatFloat.
            return m_pattern.startsWith(u'%') ? FormatNumber(m_pattern, *number) : FormatFloat(m_pattern, *number);
        }
        return defaultText(value);
    case Kind::Mask:
        // The mask works on text, so a double passes through FloatToStr first.
        return FormatMaskText(m_pattern, defaultText(value));
    case Kind::DateTime:
        return dateTimeText(value, m_pattern);
    case Kind::Default:
        break;
    }
    return defaultText(value);
}

QFont defaultReportFont()
{
    return QFont(QStringLiteral("Arial"), 10);
}

// --- Band

Band &Band::add(ReportObject object)
{
    objects.push_back(std::move(object));
    return *this;
}

// Objects do not count: a band of zero height is empty even with objects in it, unless it has a
// sub-report.
bool Band::isEmpty() const
{
    return height <= 0 && subReports.empty();
}

// --- PageSetup

QSizeF PageSetup::paperSize() const
{
    return QPageLayout(size, orientation, QMarginsF(), QPageLayout::Millimeter)
        .fullRect(QPageLayout::Millimeter)
        .size();
}

// A4 portrait with the default margins gives 210 - 10 - 10 = 190.
qreal PageSetup::printableWidth() const
{
    return paperSize().width() - margins.left() - margins.right();
}

qreal PageSetup::effectiveColumnWidth() const
{
    // With a single column, columnWidth is ignored.
    if (columns <= 1)
        return printableWidth();
    return columnWidth > 0 ? columnWidth : printableWidth() / columns;
}

// --- LabelSheet

PageSetup LabelSheet::pageSetup() const
{
    PageSetup setup;
    setup.size = paper;
    setup.orientation = QPageLayout::Portrait;
    const QSizeF paperSize = setup.paperSize();
    // Gaps lie only between neighbours: 3 labels of 60 with gaps of 5 take 3 * 60 + 2 * 5 = 190.
    const qreal width = columns * labelWidth + (columns - 1) * horizontalGap;
    const qreal height = rows * labelHeight + (rows - 1) * verticalGap;
    // The right and bottom margins take whatever the labels leave. The page keeps one newspaper
    // column, since labelBand lays the records across.
    setup.margins = QMarginsF(left, top, paperSize.width() - left - width, paperSize.height() - top - height);
    return setup;
}

DataBand LabelSheet::labelBand(QString dataSet, Band label) const
{
    DataBand band;
    band.dataSet = std::move(dataSet);
    band.row = std::move(label);
    // Replaces any height the label came with, to match the rows pageSetup counted.
    band.row.height = labelHeight;
    band.columns = RecordColumns{ columns, labelWidth, horizontalGap, verticalGap };
    return band;
}

// --- Report

void Report::addDataSet(const QString &name, DataSet *dataSet)
{
    // A name registered again replaces the earlier dataset; the pointer must stay valid while the
    // report uses it.
    m_dataSets.insert(key(name), dataSet);
}

DataSet *Report::dataSet(QStringView name) const
{
    return m_dataSets.value(key(name));
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(key(name), value);
}

void Report::addFunction(const QString &name, Expression expression)
{
    m_functions.insert(key(name), std::move(expression));
}

// A function hides a variable of the same name and runs on each call. An optional holding an
// invalid QVariant means a known name without a value, unlike nullopt.
std::optional<QVariant> Report::namedValue(QStringView name, const ReportContext &context) const
{
    const QString upper = key(name);
    if (const auto function = m_functions.constFind(upper); function != m_functions.cend())
        return (*function)(context);
    if (const auto variable = m_variables.constFind(upper); variable != m_variables.cend())
        return *variable;
    return std::nullopt;
}

// Answers without running the function, so it needs no context.
bool Report::hasNamedValue(QStringView name) const
{
    const QString upper = key(name);
    return m_functions.contains(upper) || m_variables.contains(upper);
}

} // namespace report
