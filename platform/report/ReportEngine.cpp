#include "platform/report/ReportEngine.h"

#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSet.h"
#include "platform/data/Numeric.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportUnits.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace report {

namespace {

// Lengths closer than this are equal (labels that exactly fill a sheet).
constexpr qreal kEpsilon = 0.001;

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
    Numeric m_exact{ 0, 0 };
    double m_float = 0;
    bool m_hasFloat = false;
};

// The sums of one report, one data band's rows or one group.
using Totals = std::vector<Total>;

// A text's lines, their widths in millimetres where measured (else -1), and
// their spacing.
struct TextLines
{
    QStringList lines;
    std::vector<qreal> widths;
    qreal lineHeight = 0;
};

// Breaks texts into lines with the metrics of the fonts as a PDF prints them.
// Lines are filled word by word: a word's width is measured once per report
// and font, and a line is as wide as its words and the blanks between them.
// A text cut to its box is cut (or found to fit) once per report, font and
// width. What is kept is bounded: a list's own numbers would otherwise keep a
// word each.
class TextMeasure
{
public:
    TextMeasure()
        : m_device(1, 1, QImage::Format_Mono)
    {
        m_device.setDotsPerMeterX(qRound(kMeasureDpi / kMillimetresPerInch * 1000));
        m_device.setDotsPerMeterY(m_device.dotsPerMeterX());
    }

    qreal lineHeight(const QFont &font) { return measureOf(font).lineHeight; }

    // The text's lines: its own line breaks and, with wrap, breaks at the
    // blanks between words (anywhere in a word longer than the width). The
    // widths of the lines measured on the way are kept (-1 for the others).
    TextLines lines(const QString &text, const QFont &font, qreal width, bool wrap)
    {
        TextLines out;
        FontMeasure &measure = measureOf(font);
        const auto add = [&out, &text](QStringView line, qreal dots, bool measured) {
            // A line that is the whole text shares it.
            out.lines.append(line.size() == text.size() ? text : line.toString());
            // The page-count mark was measured as one digit.
            out.widths.push_back(measured && !line.contains(kTotalPagesMark) ? dots / kDotsPerMm : -1);
        };
        for (QStringView paragraph : QStringView(text).split(u'\n')) {
            if (paragraph.endsWith(u'\r'))
                paragraph.chop(1);
            if (!wrap) {
                add(paragraph, 0, false);
                continue;
            }
            QString withDigit;
            QStringView measured = paragraph;
            if (paragraph.contains(kTotalPagesMark)) {
                withDigit = paragraph.toString().replace(kTotalPagesMark, u'0');
                measured = withDigit;
            }
            m_broken.clear();
            if (!breakAtBlanks(paragraph, measured, measure, width * kDotsPerMm, m_broken))
                breakAnywhere(paragraph, measured, font, width * kDotsPerMm, m_broken);
            for (const auto &[line, dots] : m_broken)
                add(line, dots, true);
        }
        out.lineHeight = measure.lineHeight;
        return out;
    }

    // One line cut to the width with an ellipsis where it is longer. A line
    // whose words fit with room to spare is taken whole, measured by its
    // words as wrapped lines are: shaping every row's text whole made most
    // of a long list's layout.
    TextLines elided(const QString &text, const QFont &font, qreal width)
    {
        FontMeasure &measure = measureOf(font);
        const qreal dots = width * kDotsPerMm;
        QHash<QString, Cut> &cuts = measure.cutsAt(dots);
        auto known = cuts.constFind(text);
        if (known == cuts.cend()) {
            if (cuts.size() >= kKeptTexts)
                cuts.clear();
            Cut cut;
            if (const qreal words = wordsWidth(measure, text); words + measure.blank <= dots) {
                cut = Cut{ text, words / kDotsPerMm };
            } else {
                const QString line = measure.metrics.elidedText(text, Qt::ElideRight, dots);
                cut = Cut{ line, measure.metrics.horizontalAdvance(line) / kDotsPerMm };
            }
            known = cuts.insert(text, cut);
        }
        return TextLines{ { known->line }, { known->width }, measure.lineHeight };
    }

    // Wrapped lines beyond the box's height: the last line the box holds
    // takes the rest, cut with an ellipsis.
    void elideLast(TextLines &wrapped, const QFont &font, const QRectF &box)
    {
        const qsizetype fit
            = std::max<qsizetype>(1, qsizetype((box.height() + kEpsilon) / std::max(wrapped.lineHeight, kEpsilon)));
        if (wrapped.lines.size() <= fit)
            return;
        const QString rest = wrapped.lines.mid(fit - 1).join(u' ');
        wrapped.lines.resize(fit);
        wrapped.widths.resize(fit);
        const TextLines last = elided(rest, font, box.width());
        wrapped.lines.back() = last.lines.constFirst();
        wrapped.widths.back() = last.widths.front();
    }

private:
    static constexpr qreal kDotsPerMm = kMeasureDpi / kMillimetresPerInch;
    // Words, or cut texts, kept per font (and width): some megabytes at most.
    static constexpr qsizetype kKeptTexts = 1 << 16;

    // A text cut with an ellipsis, and its width in millimetres.
    struct Cut
    {
        QString line;
        qreal width = 0;
    };

    struct FontMeasure
    {
        QFont font;
        QFontMetricsF metrics;
        qreal blank = 0;
        qreal lineHeight = 0; // millimetres
        QHash<QString, qreal> words{};
        std::vector<std::pair<qreal, QHash<QString, Cut>>> cuts{}; // by width in dots

        QHash<QString, Cut> &cutsAt(qreal dots)
        {
            for (auto &[width, kept] : cuts) {
                if (width == dots)
                    return kept;
            }
            return cuts.emplace_back(dots, QHash<QString, Cut>()).second;
        }
    };

    FontMeasure &measureOf(const QFont &font)
    {
        for (FontMeasure &known : m_fonts) {
            if (known.font == font)
                return known;
        }
        const QFontMetricsF metrics(font, &m_device);
        return m_fonts.emplace_back(
            FontMeasure{ font, metrics, metrics.horizontalAdvance(u' '), metrics.lineSpacing() / kDotsPerMm });
    }

    // The words' widths and the blanks between them.
    static qreal wordsWidth(FontMeasure &measure, QStringView text)
    {
        qreal width = 0;
        for (qsizetype from = 0; from <= text.size();) {
            qsizetype blank = text.indexOf(u' ', from);
            if (blank < 0)
                blank = text.size();
            if (blank > from)
                width += wordWidth(measure, text.sliced(from, blank - from));
            width += measure.blank;
            from = blank + 1;
        }
        return width - measure.blank;
    }

    static qreal wordWidth(FontMeasure &measure, QStringView word)
    {
        // Looked up without a copy of the word.
        auto known = measure.words.constFind(QString::fromRawData(word.data(), word.size()));
        if (known == measure.words.cend()) {
            if (measure.words.size() >= kKeptTexts)
                measure.words.clear();
            const QString key = word.toString();
            known = measure.words.insert(key, measure.metrics.horizontalAdvance(key));
        }
        return *known;
    }

    // Fills lines word by word; false when a word is wider than a line. The
    // blanks at a break are dropped; those a paragraph starts with are kept.
    static bool breakAtBlanks(QStringView paragraph, QStringView measured, FontMeasure &measure, qreal width,
                              std::vector<std::pair<QStringView, qreal>> &out)
    {
        const qsizetype size = measured.size();
        qsizetype i = 0;
        while (i < size && measured[i] == u' ')
            ++i;
        qsizetype lineStart = 0;
        qsizetype lineEnd = i;
        qreal lineWidth = i * measure.blank;
        bool lineHasWord = false;
        while (i < size) {
            const qsizetype wordStart = i;
            while (i < size && measured[i] != u' ')
                ++i;
            const qreal word = wordWidth(measure, measured.mid(wordStart, i - wordStart));
            if (word > width)
                return false;
            const qreal withWord = lineWidth + (wordStart - lineEnd) * measure.blank + word;
            if (lineHasWord && withWord > width) {
                out.emplace_back(paragraph.mid(lineStart, lineEnd - lineStart), lineWidth);
                lineStart = wordStart;
                lineWidth = word;
            } else {
                lineWidth = withWord;
            }
            lineEnd = i;
            lineHasWord = true;
            while (i < size && measured[i] == u' ')
                ++i;
        }
        out.emplace_back(paragraph.mid(lineStart, lineEnd - lineStart), lineWidth);
        return true;
    }

    // Qt's line breaking, which breaks a word too long for a line where it must.
    void breakAnywhere(QStringView paragraph, QStringView measured, const QFont &font, qreal width,
                       std::vector<std::pair<QStringView, qreal>> &out)
    {
        out.clear();
        QTextLayout layout(measured.toString(), font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QStringView piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            out.emplace_back(piece, line.naturalTextWidth());
        }
        layout.endLayout();
    }

    QImage m_device;
    std::vector<FontMeasure> m_fonts;
    std::vector<std::pair<QStringView, qreal>> m_broken; // a paragraph's lines, reused
};

// A laid-out primitive of a band, relative to the band's top-left corner,
// with the vertical extent a page break must not cut through (text lines,
// pictures, horizontal lines) or may cut (backgrounds, vertical lines).
struct Piece
{
    PageItem item;
    qreal top = 0;
    qreal bottom = 0;
    bool cuttable = false;
};

struct BandLayout
{
    qreal height = 0;
    bool grew = false; // taller than designed
    std::vector<Piece> pieces;
};

void translate(PageItem &item, QPointF offset)
{
    std::visit(
        [offset](auto &primitive) {
            if constexpr (std::is_same_v<std::decay_t<decltype(primitive)>, LineItem>)
                primitive.line.translate(offset);
            else
                primitive.rect.translate(offset);
        },
        item);
}

// A primitive printed by a sub-report inside a band: text lines and pictures
// are not cut, backgrounds and vertical lines may be.
Piece pieceOf(PageItem &&item)
{
    return std::visit(
        [&item](const auto &primitive) {
            using Primitive = std::decay_t<decltype(primitive)>;
            if constexpr (std::is_same_v<Primitive, LineItem>) {
                const QLineF line = primitive.line;
                const bool vertical = qAbs(line.dx()) <= kEpsilon && qAbs(line.dy()) > kEpsilon;
                return Piece{ std::move(item), std::min(line.y1(), line.y2()), std::max(line.y1(), line.y2()),
                              vertical };
            } else {
                const QRectF rect = primitive.rect;
                return Piece{ std::move(item), rect.top(), rect.bottom(), std::is_same_v<Primitive, RectItem> };
            }
        },
        item);
}

// The highest position at or above `at` that cuts through no uncuttable piece.
qreal cutPosition(const BandLayout &layout, qreal at)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const Piece &piece : layout.pieces) {
            if (!piece.cuttable && piece.top < at - kEpsilon && piece.bottom > at + kEpsilon) {
                at = piece.top;
                moved = true;
            }
        }
    }
    return at;
}

// The part of a cuttable piece between top and bottom, moved up by shift.
std::optional<Piece> cutPiece(const Piece &piece, qreal top, qreal bottom, qreal shift)
{
    const qreal from = std::max(piece.top, top);
    const qreal to = std::min(piece.bottom, bottom);
    if (to - from <= kEpsilon)
        return std::nullopt;
    Piece part = piece;
    if (auto *rect = std::get_if<RectItem>(&part.item)) {
        rect->rect.setTop(from);
        rect->rect.setBottom(to);
    } else if (auto *line = std::get_if<LineItem>(&part.item)) {
        const bool down = line->line.y1() <= line->line.y2();
        line->line.setP1(QPointF(line->line.x1(), down ? from : to));
        line->line.setP2(QPointF(line->line.x2(), down ? to : from));
    }
    part.top = from - shift;
    part.bottom = to - shift;
    translate(part.item, QPointF(0, -shift));
    return part;
}

// The band above `at`, and the rest moved up to start at 0.
std::pair<BandLayout, BandLayout> splitLayout(BandLayout &&layout, qreal at)
{
    BandLayout head{ at, layout.grew, {} };
    BandLayout tail{ layout.height - at, layout.grew, {} };
    for (Piece &piece : layout.pieces) {
        if (piece.cuttable) {
            if (std::optional<Piece> part = cutPiece(piece, 0, at, 0))
                head.pieces.push_back(std::move(*part));
            if (std::optional<Piece> part = cutPiece(piece, at, layout.height, at))
                tail.pieces.push_back(std::move(*part));
        } else if (piece.bottom <= at + kEpsilon) {
            head.pieces.push_back(std::move(piece));
        } else {
            piece.top -= at;
            piece.bottom -= at;
            translate(piece.item, QPointF(0, -at));
            tail.pieces.push_back(std::move(piece));
        }
    }
    return { std::move(head), std::move(tail) };
}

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
    Engine(const Report &report, const PageSink *sink)
        : m_report(report)
        , m_document(report.page.size, report.page.orientation)
        , m_now(Clock::now())
        , m_sink(sink)
    {
    }

    // Thrown when the sink stops the layout.
    struct Stopped
    {
    };

    ReportDocument run();

    QVariant value(QStringView name) const override { return evaluate(bindingOf(name)); }
    Field &field(QStringView reference) const override;
    int page() const override { return m_document.pageCount(); }

private:
    // Where bands go: the body's column, or a fixed band's sub-reports.
    struct Flow
    {
        qreal y = 0; // where the next band goes
        qreal left = 0; // of the column
        qreal width = 0; // of the column
        qreal indent = 0; // of the sub-reports being printed
        bool fixed = false;
        bool pageHasBody = false;
        int recordInLine = 0; // records already on the current line (RecordColumns)
        qreal lineAdvance = 0; // the current line's height and row gap
    };

    // What a placeholder name stands for, found on its first use: what a name
    // stands for does not change while the report is laid out.
    struct Binding
    {
        enum class Kind { Date, Time, Page, TotalPages, Sum, Named, Field };
        Kind kind = Kind::Named;
        int sum = -1; // position in Totals
        QString name{}; // of the variable or function
        DataSet *dataSet = nullptr;
        mutable QString fieldName{}; // as the dataset spells it once found
        mutable qsizetype fieldIndex = -1; // where it was in the dataset's fields
    };

    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(QStringView name) const noexcept { return qHash(name); }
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

    // The flow of the body, with what it prints, while the sub-reports of a
    // title, header or footer print from top down within the given width,
    // never breaking the page.
    class FixedFlow
    {
    public:
        FixedFlow(Engine &engine, qreal left, qreal top, qreal width)
            : m_engine(engine)
            , m_saved(engine.m_flow)
            , m_sumScope(engine, -1)
        {
            engine.m_flow = Flow{ .y = top, .left = left, .width = width, .fixed = true };
        }
        ~FixedFlow() { m_engine.m_flow = m_saved; }
        FixedFlow(const FixedFlow &) = delete;
        FixedFlow &operator=(const FixedFlow &) = delete;

    private:
        Engine &m_engine;
        const Engine::Flow m_saved;
        const SumScope m_sumScope;
    };

    // --- Names
    const Binding &bindingOf(QStringView name) const;
    Binding bind(QStringView name) const;
    QVariant evaluate(const Binding &binding) const;
    Field *fieldOf(const Binding &binding) const;
    void indexSums(const std::vector<DataBand> &bands);
    void indexSums(const Band &band);
    QString expand(const Text &text) const;

    // --- Page flow
    qreal columnWidth() const { return m_report.page.effectiveColumnWidth(); }
    qreal columnLeft() const { return m_report.page.margins.left() + m_column * columnWidth(); }
    qreal bandLeft() const { return m_flow.left + m_flow.indent; }
    qreal bandWidth() const { return m_flow.width - m_flow.indent; }
    qreal paperBottom() const { return m_report.page.paperSize().height() - m_report.page.margins.bottom(); }
    void startPage();
    void finishPage();
    void startColumn();
    bool columnIsEmpty() const { return m_flow.y <= m_columnTop + kEpsilon; }
    // Whether the next column or page offers more room than is left here.
    bool moreRoomAhead() const
    {
        return !columnIsEmpty() || m_bodyBottom - m_freshColumnTop > m_bodyBottom - m_flow.y + kEpsilon;
    }
    bool fits(qreal height) const { return m_flow.fixed || m_flow.y + height <= m_bodyBottom + kEpsilon; }
    void nextColumnOrPage();
    void reprintGroupHeaders();
    void flushRecordLine();
    qreal pageFooterRoom();

    // --- Bands
    // What a sub-report inside a band printed, relative to the band.
    struct Inset
    {
        std::vector<PageItem> items;
        qreal left = 0;
        qreal top = 0;
        qreal height = 0;
    };
    bool isVisible(const Band &band) const;
    std::vector<Inset> layoutInsets(const Band &band, qreal width);
    qreal printFixedBand(const Band &band, qreal left, qreal top, qreal width);
    void printBodyBand(const Band &band);
    void flowBand(const Band &band);
    void printSubReports(const Band &band);
    void printRecord(const DataBand &band);
    BandLayout layoutBand(const Band &band, qreal width);
    void placeLayout(BandLayout &&layout, QPointF origin);
    void layoutText(BandLayout &out, const Text &text, const QRectF &rect, const TextLines &lines);
    void layoutEdges(BandLayout &out, const QRectF &rect, Qt::Edges edges, const Stroke &stroke);
    QImage pictureOf(const Picture &picture);

    // --- Data
    void runDataBands(const std::vector<DataBand> &bands);
    void runDataBand(const DataBand &band);
    bool hasRows(const DataBand &band) const;
    DataSet &dataSetOf(const DataBand &band) const;
    QVariantList groupKeys(const DataBand &band) const;
    QVariantList groupKeysOfRow(const DataBand &band, DataSet &dataSet, int row) const;
    void openGroups(const DataBand &band, int from);
    void closeGroups(const DataBand &band, int from);
    void keepLastRowWithTotals(const DataBand &band, DataSet &dataSet, const QVariantList &keys);
    void addToSums(const DataBand &band);

    const Report &m_report;
    ReportDocument m_document;
    const QDateTime m_now;
    const PageSink *const m_sink; // takes each finished page; null: they stay in m_document
    std::size_t m_pageItems = 0; // on the last page finished
    bool m_hasData = false; // the main data has rows
    TextMeasure m_measure;

    QHash<QString, int> m_sumIndex; // upper-case name -> position in Totals
    mutable std::unordered_map<QString, Binding, NameHash, std::equal_to<>> m_bindings; // by name as written
    std::vector<Totals> m_scopes; // the report's, then open data bands and groups
    int m_sumScope = -1; // the scope [sum] shows; -1: the innermost

    Flow m_flow;
    std::vector<const GroupBand *> m_openGroups; // of every data band running, outermost first
    bool m_reprinting = false;
    qreal m_bodyTop = 0; // below the page header
    qreal m_columnTop = 0; // below the column header
    qreal m_freshColumnTop = 0; // the column top of a page without title
    qreal m_bodyBottom = 0; // above the page footer
    int m_column = 0;

    QHash<QByteArray, QImage> m_pictures;
};

// --- Names

const Engine::Binding &Engine::bindingOf(QStringView name) const
{
    if (const auto known = m_bindings.find(name); known != m_bindings.end())
        return known->second;
    return m_bindings.emplace(name.toString(), bind(name)).first->second;
}

Engine::Binding Engine::bind(QStringView name) const
{
    using Kind = Binding::Kind;
    if (name == u"DATE")
        return { Kind::Date };
    if (name == u"TIME")
        return { Kind::Time };
    if (name == u"PAGE#")
        return { Kind::Page };
    if (name == u"TOTALPAGES#")
        return { Kind::TotalPages };
    if (const auto sum = m_sumIndex.constFind(name.toString().toUpper()); sum != m_sumIndex.cend())
        return { Kind::Sum, *sum };
    if (m_report.hasNamedValue(name))
        return { Kind::Named, -1, name.toString() };
    const qsizetype dot = name.indexOf(u'.');
    DataSet *dataSet = dot < 0 ? nullptr : m_report.dataSet(name.left(dot));
    if (!dataSet)
        throw Exception(QStringLiteral("Unknown report value '%1'").arg(name));
    return { Kind::Field, -1, {}, dataSet, name.mid(dot + 1).toString() };
}

QVariant Engine::evaluate(const Binding &binding) const
{
    switch (binding.kind) {
    case Binding::Kind::Date:
        return m_now.date();
    case Binding::Kind::Time:
        return m_now.time();
    case Binding::Kind::Page:
        return page();
    case Binding::Kind::TotalPages:
        return QString(kTotalPagesMark);
    case Binding::Kind::Sum: {
        const int scope = m_sumScope >= 0 ? m_sumScope : int(m_scopes.size()) - 1;
        return m_scopes.at(scope).at(binding.sum).value();
    }
    case Binding::Kind::Named:
        return m_report.namedValue(binding.name, *this).value_or(QVariant());
    case Binding::Kind::Field:
        break;
    }
    const Field *field = fieldOf(binding);
    return field ? field->value() : QVariant();
}

// The field of a field reference; nullptr for other names and while the
// dataset is closed (its fields read NULL). The dataset's fields may be made
// anew when it is reopened, so the position found is checked before use.
Field *Engine::fieldOf(const Binding &binding) const
{
    if (binding.kind != Binding::Kind::Field || !binding.dataSet->isActive())
        return nullptr;
    const QList<Field *> &fields = binding.dataSet->fields();
    const qsizetype at = binding.fieldIndex;
    if (at >= 0 && at < fields.size() && fields[at]->fieldName() == binding.fieldName)
        return fields[at];
    Field &field = binding.dataSet->fieldByName(binding.fieldName);
    binding.fieldName = field.fieldName();
    binding.fieldIndex = fields.indexOf(&field);
    return &field;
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
        for (const Band *child : { &band.header, &band.row, &band.footer })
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
        const Binding &binding = bindingOf(QStringView(text.text).mid(open + 1, close - open - 1).trimmed());
        // A field as the program shows it, unless the text's own format fits
        // its value.
        const Field *field = fieldOf(binding);
        if (field && text.format.isDefault()) {
            out += field->listText();
        } else {
            const QVariant value = field ? field->value() : evaluate(binding);
            out += field && !text.format.fits(value) ? field->listText() : text.format.apply(value);
        }
        from = close + 1;
    }
    return out;
}

// --- Page flow

void Engine::startPage()
{
    const PageSetup &setup = m_report.page;
    auto &pages = m_document.pages();
    const bool firstPage = pages.empty();
    // Pages of a report hold about as many items as the one before (gone
    // to the sink, if any, by now).
    pages.emplace_back().items.reserve(m_pageItems);
    qreal y = setup.margins.top();
    const qreal title = firstPage ? printFixedBand(m_report.title, setup.margins.left(), y, setup.printableWidth()) : 0;
    y += title;
    y += printFixedBand(m_report.pageHeader, setup.margins.left(), y, setup.printableWidth());
    m_bodyTop = y;
    m_bodyBottom = paperBottom() - pageFooterRoom();
    m_flow.pageHasBody = false;
    m_column = 0;
    startColumn();
    m_freshColumnTop = m_columnTop - title;
}

void Engine::finishPage()
{
    auto &items = m_document.pages().back().items;
    const std::size_t first = items.size();
    const qreal height
        = printFixedBand(m_report.pageFooter, m_report.page.margins.left(), 0, m_report.page.printableWidth());
    const QPointF offset(0, paperBottom() - height);
    for (std::size_t i = first; i < items.size(); ++i)
        translate(items[i], offset);
    m_pageItems = items.size();
    // The page is left in place empty, so that the page count stays right.
    if (m_sink && !(*m_sink)(std::move(m_document.pages().back()), m_hasData))
        throw Stopped{};
}

// The height the page footer takes: as designed, unless sub-reports or
// stretching texts make it depend on what it shows.
qreal Engine::pageFooterRoom()
{
    const Band &footer = m_report.pageFooter;
    const bool stretches = std::any_of(footer.objects.cbegin(), footer.objects.cend(), [](const ReportObject &object) {
        const auto *text = std::get_if<Text>(&object);
        return text && text->stretch != Stretch::None;
    });
    if (footer.subReports.empty() && !stretches)
        return footer.height;
    auto &items = m_document.pages().back().items;
    const std::size_t first = items.size();
    const qreal height = printFixedBand(footer, m_report.page.margins.left(), 0, m_report.page.printableWidth());
    items.erase(items.begin() + qsizetype(first), items.end());
    return height;
}

void Engine::startColumn()
{
    m_flow.left = columnLeft();
    m_flow.width = columnWidth();
    m_flow.y = m_bodyTop + printFixedBand(m_report.columnHeader, columnLeft(), m_bodyTop, columnWidth());
    m_columnTop = m_flow.y;
}

void Engine::nextColumnOrPage()
{
    if (m_column + 1 < m_report.page.columns) {
        ++m_column;
        startColumn();
        reprintGroupHeaders();
        return;
    }
    finishPage();
    startPage();
    reprintGroupHeaders();
}

// The headers of the open groups that print on every page they reach,
// outermost first; not again for a header that itself starts a page.
void Engine::reprintGroupHeaders()
{
    if (m_reprinting || m_flow.fixed)
        return;
    const QScopedValueRollback reprinting(m_reprinting, true);
    for (const GroupBand *group : std::as_const(m_openGroups)) {
        if (group->reprintOnNewPage)
            printBodyBand(group->header);
    }
}

void Engine::flushRecordLine()
{
    if (m_flow.recordInLine == 0)
        return;
    m_flow.y += m_flow.lineAdvance;
    m_flow.recordInLine = 0;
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
    BandLayout layout = layoutBand(band, width);
    qreal height = layout.height;
    placeLayout(std::move(layout), QPointF(left, top));
    if (!band.subReports.empty()) {
        const FixedFlow flow(*this, left, top + height, width);
        printSubReports(band);
        flushRecordLine();
        height = m_flow.y - top;
    }
    return height;
}

void Engine::printBodyBand(const Band &band)
{
    if (!isVisible(band))
        return;
    flushRecordLine();
    const bool insets = std::any_of(band.subReports.cbegin(), band.subReports.cend(),
                                    [](const SubReport &subReport) { return subReport.top.has_value(); });
    if (band.height > 0 || insets) {
        flowBand(band);
        m_flow.pageHasBody = true;
    }
    printSubReports(band);
}

// Places the band at the flow's position: moved whole to the next column or
// page when it does not fit and did not grow (or keeps together), else split
// there between lines, as often as it takes.
void Engine::flowBand(const Band &band)
{
    BandLayout layout = layoutBand(band, bandWidth());
    if ((!layout.grew || band.keepTogether) && !fits(layout.height) && moreRoomAhead()) {
        nextColumnOrPage();
        layout = layoutBand(band, bandWidth()); // [PAGE#] of the new page
    }
    bool started = false; // a part is on an earlier page
    while (!fits(layout.height)) {
        const qreal cut = cutPosition(layout, m_bodyBottom - m_flow.y);
        if (cut <= kEpsilon) {
            if (!moreRoomAhead())
                break; // a line taller than the column prints where it is
            nextColumnOrPage();
            if (!started)
                layout = layoutBand(band, bandWidth());
            continue;
        }
        auto [head, tail] = splitLayout(std::move(layout), cut);
        placeLayout(std::move(head), QPointF(bandLeft(), m_flow.y));
        nextColumnOrPage();
        started = true;
        layout = std::move(tail);
    }
    const qreal height = layout.height;
    placeLayout(std::move(layout), QPointF(bandLeft(), m_flow.y));
    m_flow.y += height;
}

void Engine::printSubReports(const Band &band)
{
    for (const SubReport &subReport : band.subReports) {
        if (subReport.top || (subReport.visible && !subReport.visible(*this)))
            continue;
        flushRecordLine();
        m_flow.indent += subReport.left;
        runDataBands(subReport.dataBands);
        m_flow.indent -= subReport.left;
    }
}

void Engine::printRecord(const DataBand &band)
{
    const Band &row = band.row;
    if (!isVisible(row))
        return;
    const RecordColumns &columns = band.columns;
    if (columns.count <= 1 && columns.rowGap <= 0) {
        flowBand(row);
        m_flow.pageHasBody = true;
        printSubReports(row);
        return;
    }
    // Records across the page are moved whole.
    const qreal width = columns.count > 1 ? columns.width : bandWidth();
    BandLayout layout = layoutBand(row, width);
    if (m_flow.recordInLine == 0 && !fits(layout.height) && moreRoomAhead()) {
        nextColumnOrPage();
        layout = layoutBand(row, width);
    }
    const qreal advance = layout.height + columns.rowGap;
    m_flow.lineAdvance = m_flow.recordInLine == 0 ? advance : std::max(m_flow.lineAdvance, advance);
    placeLayout(std::move(layout), QPointF(bandLeft() + m_flow.recordInLine * (width + columns.gap), m_flow.y));
    m_flow.pageHasBody = true;
    if (++m_flow.recordInLine >= columns.count)
        flushRecordLine();
    printSubReports(row);
}

namespace {

bool overlapHorizontally(const QRectF &a, const QRectF &b)
{
    const qreal from = std::max(a.left(), b.left());
    const qreal to = std::min(a.right(), b.right());
    if (to - from > kEpsilon)
        return true;
    // A vertical line is under whatever spans its position.
    const bool thin = a.width() <= kEpsilon || b.width() <= kEpsilon;
    return thin && to >= from - kEpsilon;
}

QRectF boundsOf(const ReportObject &object)
{
    return std::visit(
        [](const auto &concrete) {
            if constexpr (std::is_same_v<std::decay_t<decltype(concrete)>, Line>)
                return QRectF(concrete.from, concrete.to).normalized();
            else
                return concrete.rect;
        },
        object);
}

} // namespace

// Lays the band's objects out from its top-left corner: texts expanded and
// broken into lines, stretching texts grown, the objects below them moved.
BandLayout Engine::layoutBand(const Band &band, qreal width)
{
    const std::size_t count = band.objects.size();
    std::vector<TextLines> texts(count);
    std::vector<qreal> growth(count, 0);
    std::vector<QRectF> bounds(count);
    bool grows = false;
    for (std::size_t i = 0; i < count; ++i) {
        bounds[i] = boundsOf(band.objects[i]);
        const auto *text = std::get_if<Text>(&band.objects[i]);
        if (!text)
            continue;
        const QString expanded = expand(*text);
        TextLines &lines = texts[i];
        if (text->elide && !text->wordWrap) {
            lines = m_measure.elided(QString(expanded).replace(u'\n', u' '), text->font, text->rect.width());
            continue;
        }
        if (!text->wordWrap && !expanded.contains(u'\n')) {
            lines.lines = QStringList{ expanded };
            if (text->stretch == Stretch::None)
                continue;
            lines.lineHeight = m_measure.lineHeight(text->font);
        } else {
            lines = m_measure.lines(expanded, text->font, text->rect.width(), text->wordWrap);
            if (text->elide && text->stretch == Stretch::None)
                m_measure.elideLast(lines, text->font, text->rect);
        }
        if (text->stretch != Stretch::None) {
            growth[i] = std::max<qreal>(0, lines.lines.size() * lines.lineHeight - text->rect.height());
            grows = grows || growth[i] > kEpsilon;
        }
    }
    // Sub-reports inside the band follow the objects, as objects of no height.
    std::vector<Inset> insets = layoutInsets(band, width);
    for (const Inset &inset : insets) {
        bounds.push_back(QRectF(inset.left, inset.top, width - inset.left, 0));
        growth.push_back(inset.height);
        grows = grows || inset.height > kEpsilon;
    }

    // An object moves down by the most any object above it and under the
    // same stretch of the band moved and grew.
    const std::size_t all = bounds.size();
    std::vector<qreal> shift(all, 0);
    qreal bandGrowth = 0;
    if (grows) {
        std::vector<std::size_t> order(all);
        for (std::size_t i = 0; i < all; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&bounds](std::size_t a, std::size_t b) {
            return std::pair(bounds[a].top(), bounds[a].bottom()) < std::pair(bounds[b].top(), bounds[b].bottom());
        });
        for (std::size_t k = 0; k < all; ++k) {
            const std::size_t object = order[k];
            for (std::size_t j = 0; j < k; ++j) {
                const std::size_t above = order[j];
                if (bounds[above].bottom() <= bounds[object].top() + kEpsilon
                    && overlapHorizontally(bounds[above], bounds[object]))
                    shift[object] = std::max(shift[object], shift[above] + growth[above]);
            }
            bandGrowth = std::max(bandGrowth, shift[object] + growth[object]);
        }
    }

    BandLayout out;
    out.pieces.reserve(count + 1);
    out.height = band.height + bandGrowth;
    out.grew = bandGrowth > kEpsilon;
    if (band.color.isValid())
        out.pieces.push_back(Piece{ RectItem{ QRectF(0, 0, width, out.height), band.color }, 0, out.height, true });
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF down(0, shift[i]);
        std::visit(
            [&](const auto &object) {
                using Object = std::decay_t<decltype(object)>;
                if constexpr (std::is_same_v<Object, Text>) {
                    QRectF rect = object.rect.translated(down);
                    rect.setHeight(rect.height() + growth[i]);
                    if (object.stretch == Stretch::MaxHeight && rect.bottom() < out.height)
                        rect.setBottom(out.height);
                    layoutText(out, object, rect, texts[i]);
                } else if constexpr (std::is_same_v<Object, Line>) {
                    const QLineF line(object.from + down, object.to + down);
                    const bool vertical = qAbs(line.dx()) <= kEpsilon && qAbs(line.dy()) > kEpsilon;
                    out.pieces.push_back(Piece{ LineItem{ line, object.stroke }, std::min(line.y1(), line.y2()),
                                                std::max(line.y1(), line.y2()), vertical });
                } else if constexpr (std::is_same_v<Object, Frame>) {
                    const QRectF rect = object.rect.translated(down);
                    if (object.fill.isValid())
                        out.pieces.push_back(Piece{ RectItem{ rect, object.fill }, rect.top(), rect.bottom(), true });
                    layoutEdges(out, rect, object.edges, object.stroke);
                } else {
                    const QImage image = pictureOf(object);
                    if (image.isNull())
                        return;
                    const QRectF rect = object.rect.translated(down);
                    const QRectF placed = object.stretch ? rect : fittedRect(rect, image.size());
                    out.pieces.push_back(Piece{ ImageItem{ placed, image }, placed.top(), placed.bottom(), false });
                }
            },
            band.objects[i]);
    }
    for (std::size_t i = 0; i < insets.size(); ++i) {
        const QPointF offset(0, insets[i].top + shift[count + i]);
        for (PageItem &item : insets[i].items) {
            translate(item, offset);
            out.pieces.push_back(pieceOf(std::move(item)));
        }
    }
    return out;
}

// Runs the band's sub-reports that have a position, each from the band's
// top-left corner, and takes what they printed off the page.
std::vector<Engine::Inset> Engine::layoutInsets(const Band &band, qreal width)
{
    std::vector<Inset> insets;
    for (const SubReport &subReport : band.subReports) {
        if (!subReport.top || (subReport.visible && !subReport.visible(*this)))
            continue;
        auto &items = m_document.pages().back().items;
        const std::size_t first = items.size();
        Inset inset{ {}, subReport.left, *subReport.top, 0 };
        {
            const FixedFlow flow(*this, 0, 0, width);
            m_flow.indent = subReport.left;
            runDataBands(subReport.dataBands);
            flushRecordLine();
            inset.height = m_flow.y;
        }
        inset.items.assign(std::make_move_iterator(items.begin() + qsizetype(first)),
                           std::make_move_iterator(items.end()));
        items.erase(items.begin() + qsizetype(first), items.end());
        insets.push_back(std::move(inset));
    }
    return insets;
}

// A text in its box: one item for the box while it holds one line as
// designed, else an item per line, the block of lines aligned in the box.
// A box that does not stretch shows the lines it holds (at least one).
void Engine::layoutText(BandLayout &out, const Text &text, const QRectF &rect, const TextLines &textLines)
{
    const QStringList &lines = textLines.lines;
    const qreal lineHeight = textLines.lineHeight;
    const auto widthOf = [&textLines](qsizetype line) {
        return line < qsizetype(textLines.widths.size()) ? textLines.widths[line] : -1;
    };
    if (text.background.isValid())
        out.pieces.push_back(Piece{ RectItem{ rect, text.background }, rect.top(), rect.bottom(), true });
    const bool grown = rect.height() > text.rect.height() + kEpsilon;
    if (lines.size() <= 1 && !grown) {
        out.pieces.push_back(Piece{ TextItem{ rect, lines.value(0), text.font, text.color, text.alignment, widthOf(0) },
                                    rect.top(), rect.bottom(), false });
    } else {
        qsizetype shown = lines.size();
        if (text.stretch == Stretch::None)
            shown = std::clamp<qsizetype>(qsizetype((rect.height() + kEpsilon) / lineHeight), 1, shown);
        const qreal block = shown * lineHeight;
        qreal top = rect.top();
        if (text.alignment & Qt::AlignBottom)
            top = rect.bottom() - block;
        else if (text.alignment & Qt::AlignVCenter)
            top = rect.top() + (rect.height() - block) / 2;
        const Qt::Alignment alignment = (text.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        for (qsizetype i = 0; i < shown; ++i) {
            const QRectF line(rect.left(), top + i * lineHeight, rect.width(), lineHeight);
            out.pieces.push_back(Piece{ TextItem{ line, lines[i], text.font, text.color, alignment, widthOf(i) },
                                        line.top(), line.bottom(), false });
        }
    }
    layoutEdges(out, rect, text.frame, text.frameStroke);
}

void Engine::layoutEdges(BandLayout &out, const QRectF &rect, Qt::Edges edges, const Stroke &stroke)
{
    const auto add = [&out, &stroke](QPointF from, QPointF to, bool vertical) {
        out.pieces.push_back(Piece{ LineItem{ QLineF(from, to), stroke }, from.y(), to.y(), vertical });
    };
    if (edges & Qt::TopEdge)
        add(rect.topLeft(), rect.topRight(), false);
    if (edges & Qt::RightEdge)
        add(rect.topRight(), rect.bottomRight(), true);
    if (edges & Qt::BottomEdge)
        add(rect.bottomLeft(), rect.bottomRight(), false);
    if (edges & Qt::LeftEdge)
        add(rect.topLeft(), rect.bottomLeft(), true);
}

void Engine::placeLayout(BandLayout &&layout, QPointF origin)
{
    auto &items = m_document.pages().back().items;
    for (Piece &piece : layout.pieces) {
        translate(piece.item, origin);
        items.push_back(std::move(piece.item));
    }
}

// Pictures read from blobs are decoded once per report, so that a logo
// printed on every page is one image in the output.
QImage Engine::pictureOf(const Picture &picture)
{
    if (picture.source.isEmpty())
        return picture.image;
    const QVariant value = evaluate(bindingOf(picture.source));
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
bool Engine::hasRows(const DataBand &band) const
{
    DataSet &dataSet = dataSetOf(band);
    return dataSet.isActive() && !dataSet.isEmpty();
}

void Engine::runDataBand(const DataBand &band)
{
    if (!hasRows(band))
        return;
    DataSet &dataSet = dataSetOf(band);
    // Printed, the rows are left on the record they were on: what a screen
    // shows selected is still what it acts on.
    const Bookmark selected = dataSet.bookmark();
    dataSet.first();
    m_scopes.emplace_back(m_sumIndex.size());
    const int scope = int(m_scopes.size()) - 1;
    printBodyBand(band.header);
    QVariantList keys = groupKeys(band);
    openGroups(band, 0);
    for (;;) {
        addToSums(band);
        keepLastRowWithTotals(band, dataSet, keys);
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
    if (dataSet.bookmarkValid(selected))
        dataSet.gotoBookmark(selected);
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
        if (!m_flow.fixed && m_flow.pageHasBody && group.startNewPage && group.startNewPage(*this)) {
            flushRecordLine();
            finishPage();
            startPage();
        }
        m_scopes.emplace_back(m_sumIndex.size());
        printBodyBand(group.header);
        m_openGroups.push_back(&group);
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
        m_openGroups.pop_back();
        m_scopes.pop_back();
    }
}

// A group's last row starts the next page when its group footers would not
// fit below it: a total never stands alone at the top of a page.
void Engine::keepLastRowWithTotals(const DataBand &band, DataSet &dataSet, const QVariantList &keys)
{
    if (band.groups.empty() || m_flow.fixed || band.columns.count > 1 || band.columns.rowGap > 0
        || !isVisible(band.row))
        return;
    int closing = 0; // the first group that ends after this row
    const int next = dataSet.recNo(); // 0-based
    if (next < dataSet.fetchedRowCount() || (!dataSet.allRowsFetched() && dataSet.fetchMore(1) > 0)) {
        const QVariantList nextKeys = groupKeysOfRow(band, dataSet, next);
        closing = int(std::mismatch(keys.cbegin(), keys.cend(), nextKeys.cbegin()).first - keys.cbegin());
        if (closing >= int(band.groups.size()))
            return;
    }
    qreal height = layoutBand(band.row, bandWidth()).height;
    for (int i = closing; i < int(band.groups.size()); ++i) {
        if (isVisible(band.groups[i].footer))
            height += layoutBand(band.groups[i].footer, bandWidth()).height;
    }
    if (!fits(height) && moreRoomAhead() && height <= m_bodyBottom - m_freshColumnTop)
        nextColumnOrPage();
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
    for (const Band *band :
         { &m_report.title, &m_report.pageHeader, &m_report.columnHeader, &m_report.summary, &m_report.pageFooter })
        indexSums(*band);
    m_scopes.emplace_back(m_sumIndex.size());
    // Known before the first page is finished, for whoever takes the pages.
    for (const DataBand &band : m_report.dataBands)
        m_hasData |= hasRows(band);
    startPage();
    for (const DataBand &band : m_report.dataBands)
        runDataBand(band);
    {
        const SumScope sums(*this, 0);
        printBodyBand(m_report.summary);
    }
    flushRecordLine();
    finishPage();

    if (m_sink)
        m_document.pages().clear(); // the sink has them
    else
        m_document.fillTotalPages();
    m_document.setHasData(m_hasData);
    m_document.setNoDataMessage(m_report.noDataMessage);
    return std::move(m_document);
}

} // namespace

ReportDocument prepareReport(const Report &report)
{
    return Engine(report, nullptr).run();
}

ReportDocument prepareReport(const Report &report, const PageSink &sink)
{
    try {
        return Engine(report, &sink).run();
    } catch (const Engine::Stopped &) {
        return ReportDocument(report.page.size, report.page.orientation);
    }
}

} // namespace report
