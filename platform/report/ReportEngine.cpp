#include "platform/report/ReportEngine.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Numeric.h"
#include "platform/report/ReportModel.h"
#include "qn/utils/QNClock.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace {

// Lengths closer than this are equal (labels that exactly fill a sheet).
constexpr qreal kEpsilon = 0.001;

// Stands for the number of pages until the last page is known.
const QChar kTotalPagesMark(0xE000);

// A running sum: exact while every value is exact.
class Total
{
public:
    void add(const QVariant &value)
    {
        if (!value.isValid())
            return;
        if (value.metaType() == QMetaType::fromType<Numeric>()) {
            m_exact = m_exact + value.value<Numeric>();
            return;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            m_exact = m_exact + Numeric(value.toLongLong(), 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            m_float += value.toDouble();
            m_hasFloat = true;
            break;
        default:
            throw Exception(QStringLiteral("'%1' is not a number to sum").arg(value.toString()));
        }
    }

    QVariant value() const
    {
        if (m_hasFloat)
            return m_float + m_exact.toDouble();
        return QVariant::fromValue(m_exact);
    }

private:
    Numeric m_exact{0, 0};
    double m_float = 0;
    bool m_hasFloat = false;
};

// The sums of one report, one data band's rows or one group.
using Totals = std::vector<Total>;

QRectF fittedRect(const QRectF &rect, const QSize &imageSize)
{
    QSizeF size = imageSize;
    size.scale(rect.size(), Qt::KeepAspectRatio);
    QRectF fitted(QPointF(), size);
    fitted.moveCenter(rect.center());
    return fitted;
}

class Engine final : public ReportContext
{
public:
    explicit Engine(const Report &report)
        : m_report(report)
        , m_document(report.page.size, report.page.orientation)
        , m_now(QNClock::now())
    {
    }

    ReportDocument run();

    QVariant value(QStringView name) const override { return resolve(name).value; }
    Field &field(QStringView reference) const override;
    int page() const override { return m_document.pageCount(); }

private:
    struct Resolved
    {
        QVariant value;
        const Field *field = nullptr; // set for a field reference
    };

    // Makes [sum] placeholders show the totals of one scope while it lives.
    class SumScope
    {
    public:
        SumScope(Engine &engine, int scope)
            : m_engine(engine)
            , m_previous(std::exchange(engine.m_sumScope, scope))
        {
        }
        ~SumScope() { m_engine.m_sumScope = m_previous; }
        SumScope(const SumScope &) = delete;
        SumScope &operator=(const SumScope &) = delete;

    private:
        Engine &m_engine;
        int m_previous;
    };

    // --- Names
    Resolved resolve(QStringView name) const;
    std::optional<Resolved> resolveField(QStringView reference) const;
    void indexSums(const std::vector<DataBand> &bands);
    void indexSums(const Band &band);
    QString expand(const Text &text) const;

    // --- Page flow
    qreal columnWidth() const { return m_report.page.effectiveColumnWidth(); }
    qreal columnLeft() const { return m_report.page.margins.left() + m_column * columnWidth(); }
    qreal bandLeft() const { return columnLeft() + m_indent; }
    qreal bandWidth() const { return columnWidth() - m_indent; }
    void startPage();
    void finishPage();
    void startColumn();
    void ensureSpace(qreal height);
    void flushRecordLine();

    // --- Bands
    bool isVisible(const Band &band) const;
    qreal printFixedBand(const Band &band, qreal left, qreal top, qreal width);
    void printBodyBand(const Band &band);
    void printSubReports(const Band &band);
    void printRecord(const DataBand &band);
    void placeBand(const Band &band, QPointF origin, qreal width);
    void place(const Text &text, QPointF origin);
    void place(const Line &line, QPointF origin);
    void place(const Frame &frame, QPointF origin);
    void place(const Picture &picture, QPointF origin);
    void placeEdges(const QRectF &rect, Qt::Edges edges, const Stroke &stroke);
    template <typename Item>
    void addItem(Item item)
    {
        m_document.pages().back().items.emplace_back(std::in_place_type<Item>, std::move(item));
    }
    QImage pictureOf(const Picture &picture);

    // --- Data
    void runDataBands(const std::vector<DataBand> &bands);
    bool runDataBand(const DataBand &band);
    DataSet &dataSetOf(const DataBand &band) const;
    QVariantList groupKeys(const DataBand &band) const;
    QVariantList groupKeysOfRow(const DataBand &band, DataSet &dataSet, int row) const;
    void openGroups(const DataBand &band, int from);
    void closeGroups(const DataBand &band, int from);
    void addToSums(const DataBand &band);

    const Report &m_report;
    ReportDocument m_document;
    const QDateTime m_now;

    QHash<QString, int> m_sumIndex; // upper-case name -> position in Totals
    std::vector<Totals> m_scopes;   // the report's, then open data bands and groups
    int m_sumScope = -1;            // the scope [sum] shows; -1: the innermost

    qreal m_y = 0;           // where the next body band goes
    qreal m_bodyTop = 0;     // below the page header
    qreal m_columnTop = 0;   // below the column header
    qreal m_bodyBottom = 0;  // above the page footer
    int m_column = 0;
    qreal m_indent = 0;      // of the sub-reports being printed
    bool m_pageHasBody = false;
    int m_recordInLine = 0;  // records already on the current line (RecordColumns)
    qreal m_lineAdvance = 0; // the current line's height and row gap

    std::vector<std::pair<int, int>> m_totalPageTexts; // page, item
    QHash<QByteArray, QImage> m_pictures;
};

// --- Names

Engine::Resolved Engine::resolve(QStringView name) const
{
    if (name == u"DATE")
        return {m_now.date()};
    if (name == u"TIME")
        return {m_now.time()};
    if (name == u"PAGE#")
        return {page()};
    if (name == u"TOTALPAGES#")
        return {QString(kTotalPagesMark)};
    if (const auto sum = m_sumIndex.constFind(name.toString().toUpper()); sum != m_sumIndex.cend()) {
        const int scope = m_sumScope >= 0 ? m_sumScope : int(m_scopes.size()) - 1;
        return {m_scopes.at(scope).at(*sum).value()};
    }
    if (std::optional<QVariant> named = m_report.namedValue(name, *this))
        return {std::move(*named)};
    if (std::optional<Resolved> field = resolveField(name))
        return *field;
    throw Exception(QStringLiteral("Unknown report value '%1'").arg(name));
}

// A closed dataset's fields read NULL.
std::optional<Engine::Resolved> Engine::resolveField(QStringView reference) const
{
    const qsizetype dot = reference.indexOf(u'.');
    if (dot < 0)
        return std::nullopt;
    DataSet *dataSet = m_report.dataSet(reference.left(dot));
    if (!dataSet)
        return std::nullopt;
    if (!dataSet->isActive())
        return Resolved{};
    const Field &field = dataSet->fieldByName(reference.mid(dot + 1));
    return Resolved{field.value(), &field};
}

Field &Engine::field(QStringView reference) const
{
    const qsizetype dot = reference.indexOf(u'.');
    DataSet *dataSet = dot < 0 ? nullptr : m_report.dataSet(reference.left(dot));
    if (!dataSet)
        throw Exception(QStringLiteral("Unknown report value '%1'").arg(reference));
    return dataSet->fieldByName(reference.mid(dot + 1));
}

void Engine::indexSums(const std::vector<DataBand> &bands)
{
    for (const DataBand &band : bands) {
        for (const Sum &sum : band.sums) {
            const QString name = sum.name.toUpper();
            if (m_sumIndex.contains(name))
                throw Exception(QStringLiteral("Duplicate sum name '%1'").arg(sum.name));
            m_sumIndex.insert(name, int(m_sumIndex.size()));
        }
        for (const Band *child : {&band.header, &band.row, &band.footer})
            indexSums(*child);
        for (const GroupBand &group : band.groups) {
            indexSums(group.header);
            indexSums(group.footer);
        }
        indexSums(band.details);
    }
}

void Engine::indexSums(const Band &band)
{
    for (const SubReport &subReport : band.subReports)
        indexSums(subReport.dataBands);
}

QString Engine::expand(const Text &text) const
{
    QString out;
    qsizetype from = 0;
    while (from < text.text.size()) {
        const qsizetype open = text.text.indexOf(u'[', from);
        const qsizetype close = open < 0 ? -1 : text.text.indexOf(u']', open + 1);
        if (close < 0) {
            out += QStringView(text.text).mid(from);
            break;
        }
        out += QStringView(text.text).mid(from, open - from);
        const Resolved resolved = resolve(QStringView(text.text).mid(open + 1, close - open - 1).trimmed());
        out += resolved.field && text.format.isDefault() ? resolved.field->displayText()
                                                         : text.format.apply(resolved.value);
        from = close + 1;
    }
    return out;
}

// --- Page flow

void Engine::startPage()
{
    const PageSetup &setup = m_report.page;
    const bool firstPage = m_document.pages().empty();
    m_document.pages().emplace_back();
    m_y = setup.margins.top();
    if (firstPage)
        m_y += printFixedBand(m_report.title, setup.margins.left(), m_y, setup.printableWidth());
    m_y += printFixedBand(m_report.pageHeader, setup.margins.left(), m_y, setup.printableWidth());
    m_bodyTop = m_y;
    m_bodyBottom = setup.paperSize().height() - setup.margins.bottom() - m_report.pageFooter.height;
    m_pageHasBody = false;
    m_column = 0;
    startColumn();
}

void Engine::finishPage()
{
    const Band &footer = m_report.pageFooter;
    const qreal top = m_report.page.paperSize().height() - m_report.page.margins.bottom() - footer.height;
    printFixedBand(footer, m_report.page.margins.left(), top, m_report.page.printableWidth());
}

void Engine::startColumn()
{
    m_y = m_bodyTop;
    m_y += printFixedBand(m_report.columnHeader, columnLeft(), m_y, columnWidth());
    m_columnTop = m_y;
}

// Moves to the next column or page when the height does not fit below;
// a band taller than an empty column prints where it is.
void Engine::ensureSpace(qreal height)
{
    if (m_y + height <= m_bodyBottom + kEpsilon || m_y <= m_columnTop + kEpsilon)
        return;
    if (m_column + 1 < m_report.page.columns) {
        ++m_column;
        startColumn();
        return;
    }
    finishPage();
    startPage();
}

void Engine::flushRecordLine()
{
    if (m_recordInLine == 0)
        return;
    m_y += m_lineAdvance;
    m_recordInLine = 0;
}

// --- Bands

bool Engine::isVisible(const Band &band) const
{
    return !band.isEmpty() && (!band.visible || band.visible(*this));
}

qreal Engine::printFixedBand(const Band &band, qreal left, qreal top, qreal width)
{
    if (!isVisible(band))
        return 0;
    placeBand(band, QPointF(left, top), width);
    return band.height;
}

void Engine::printBodyBand(const Band &band)
{
    if (!isVisible(band))
        return;
    flushRecordLine();
    if (band.height > 0) {
        ensureSpace(band.height);
        placeBand(band, QPointF(bandLeft(), m_y), bandWidth());
        m_y += band.height;
        m_pageHasBody = true;
    }
    printSubReports(band);
}

void Engine::printSubReports(const Band &band)
{
    for (const SubReport &subReport : band.subReports) {
        if (subReport.visible && !subReport.visible(*this))
            continue;
        flushRecordLine();
        m_indent += subReport.left;
        runDataBands(subReport.dataBands);
        m_indent -= subReport.left;
    }
}

void Engine::printRecord(const DataBand &band)
{
    const Band &row = band.row;
    if (!isVisible(row))
        return;
    const RecordColumns &columns = band.columns;
    if (m_recordInLine == 0)
        ensureSpace(row.height);
    const qreal width = columns.count > 1 ? columns.width : bandWidth();
    placeBand(row, QPointF(bandLeft() + m_recordInLine * (width + columns.gap), m_y), width);
    m_pageHasBody = true;
    m_lineAdvance = row.height + columns.rowGap;
    if (++m_recordInLine >= columns.count)
        flushRecordLine();
    printSubReports(row);
}

void Engine::placeBand(const Band &band, QPointF origin, qreal width)
{
    if (band.color.isValid())
        addItem(RectItem{QRectF(origin, QSizeF(width, band.height)), band.color});
    for (const ReportObject &object : band.objects)
        std::visit([&](const auto &concrete) { place(concrete, origin); }, object);
}

void Engine::place(const Text &text, QPointF origin)
{
    const QRectF rect = text.rect.translated(origin);
    if (text.background.isValid())
        addItem(RectItem{rect, text.background});
    const QString expanded = expand(text);
    if (expanded.contains(kTotalPagesMark))
        m_totalPageTexts.emplace_back(m_document.pageCount() - 1, int(m_document.pages().back().items.size()));
    addItem(TextItem{rect, expanded, text.font, text.color, text.alignment});
    placeEdges(rect, text.frame, text.frameStroke);
}

void Engine::place(const Line &line, QPointF origin)
{
    addItem(LineItem{QLineF(line.from + origin, line.to + origin), line.stroke});
}

void Engine::place(const Frame &frame, QPointF origin)
{
    const QRectF rect = frame.rect.translated(origin);
    if (frame.fill.isValid())
        addItem(RectItem{rect, frame.fill});
    placeEdges(rect, frame.edges, frame.stroke);
}

void Engine::place(const Picture &picture, QPointF origin)
{
    const QImage image = pictureOf(picture);
    if (image.isNull())
        return;
    const QRectF rect = picture.rect.translated(origin);
    addItem(ImageItem{picture.stretch ? rect : fittedRect(rect, image.size()), image});
}

void Engine::placeEdges(const QRectF &rect, Qt::Edges edges, const Stroke &stroke)
{
    if (edges & Qt::TopEdge)
        addItem(LineItem{QLineF(rect.topLeft(), rect.topRight()), stroke});
    if (edges & Qt::RightEdge)
        addItem(LineItem{QLineF(rect.topRight(), rect.bottomRight()), stroke});
    if (edges & Qt::BottomEdge)
        addItem(LineItem{QLineF(rect.bottomLeft(), rect.bottomRight()), stroke});
    if (edges & Qt::LeftEdge)
        addItem(LineItem{QLineF(rect.topLeft(), rect.bottomLeft()), stroke});
}

// Pictures read from blobs are decoded once per report, so that a logo
// printed on every page is one image in the output.
QImage Engine::pictureOf(const Picture &picture)
{
    if (picture.source.isEmpty())
        return picture.image;
    const QVariant value = resolve(picture.source).value;
    if (value.typeId() == QMetaType::QImage)
        return value.value<QImage>();
    const QByteArray bytes = value.toByteArray();
    if (bytes.isEmpty())
        return {};
    auto cached = m_pictures.find(bytes);
    if (cached == m_pictures.end())
        cached = m_pictures.insert(bytes, QImage::fromData(bytes));
    return *cached;
}

// --- Data

void Engine::runDataBands(const std::vector<DataBand> &bands)
{
    for (const DataBand &band : bands)
        runDataBand(band);
}

DataSet &Engine::dataSetOf(const DataBand &band) const
{
    DataSet *dataSet = m_report.dataSet(band.dataSet);
    if (!dataSet)
        throw Exception(QStringLiteral("Dataset '%1' not found").arg(band.dataSet));
    return *dataSet;
}

// Answers whether the band had rows.
bool Engine::runDataBand(const DataBand &band)
{
    DataSet &dataSet = dataSetOf(band);
    if (!dataSet.isActive() || dataSet.isEmpty())
        return false;
    dataSet.first();
    m_scopes.emplace_back(m_sumIndex.size());
    const int scope = int(m_scopes.size()) - 1;
    printBodyBand(band.header);
    QVariantList keys = groupKeys(band);
    openGroups(band, 0);
    for (;;) {
        addToSums(band);
        printRecord(band);
        runDataBands(band.details);
        const int next = dataSet.recNo(); // 0-based
        if (next >= dataSet.fetchedRowCount() && (dataSet.allRowsFetched() || dataSet.fetchMore(1) == 0))
            break;
        QVariantList nextKeys = groupKeysOfRow(band, dataSet, next);
        const auto mismatch = std::mismatch(keys.cbegin(), keys.cend(), nextKeys.cbegin());
        const int changed = int(mismatch.first - keys.cbegin());
        closeGroups(band, changed);
        dataSet.next();
        keys = std::move(nextKeys);
        openGroups(band, changed);
    }
    closeGroups(band, 0);
    {
        const SumScope sums(*this, scope);
        printBodyBand(band.footer);
    }
    flushRecordLine();
    m_scopes.pop_back();
    return true;
}

QVariantList Engine::groupKeys(const DataBand &band) const
{
    QVariantList keys;
    keys.reserve(band.groups.size());
    for (const GroupBand &group : band.groups)
        keys.append(group.key(*this));
    return keys;
}

// The keys of another fetched row, without moving the dataset.
QVariantList Engine::groupKeysOfRow(const DataBand &band, DataSet &dataSet, int row) const
{
    if (band.groups.empty())
        return {};
    const DataSet::RowScope reading(dataSet, row);
    return groupKeys(band);
}

void Engine::openGroups(const DataBand &band, int from)
{
    for (int i = from; i < int(band.groups.size()); ++i) {
        const GroupBand &group = band.groups[i];
        if (m_pageHasBody && group.startNewPage && group.startNewPage(*this)) {
            flushRecordLine();
            finishPage();
            startPage();
        }
        m_scopes.emplace_back(m_sumIndex.size());
        printBodyBand(group.header);
    }
}

// Ends the groups from the innermost down to `from`.
void Engine::closeGroups(const DataBand &band, int from)
{
    for (int i = int(band.groups.size()) - 1; i >= from; --i) {
        {
            const SumScope sums(*this, int(m_scopes.size()) - 1);
            printBodyBand(band.groups[i].footer);
        }
        m_scopes.pop_back();
    }
}

void Engine::addToSums(const DataBand &band)
{
    for (const Sum &sum : band.sums) {
        const QVariant value = sum.value(*this);
        const int index = m_sumIndex.value(sum.name.toUpper());
        for (Totals &totals : m_scopes)
            totals[index].add(value);
    }
}

ReportDocument Engine::run()
{
    indexSums(m_report.dataBands);
    for (const Band *band : {&m_report.title, &m_report.summary})
        indexSums(*band);
    m_scopes.emplace_back(m_sumIndex.size());
    startPage();
    bool hasData = false;
    for (const DataBand &band : m_report.dataBands)
        hasData |= runDataBand(band);
    {
        const SumScope sums(*this, 0);
        printBodyBand(m_report.summary);
    }
    flushRecordLine();
    finishPage();

    const QString totalPages = QString::number(m_document.pageCount());
    for (const auto &[page, item] : m_totalPageTexts) {
        auto &text = std::get<TextItem>(m_document.pages()[page].items[item]).text;
        text.replace(kTotalPagesMark, totalPages);
    }
    m_document.setHasData(hasData);
    m_document.setNoDataMessage(m_report.noDataMessage);
    return std::move(m_document);
}

} // namespace

ReportDocument prepareReport(const Report &report)
{
    return Engine(report).run();
}
