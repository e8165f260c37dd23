#include "platform/report/ReportColumns.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// A caption as printed: without the separators around it ("CLIENTE: ", " - ");
// separators alone (", " between an address and its number, "/" between a
// city and its state) are no caption, a sign heading a column ("%", "№") is.
QString caption(QString text)
{
    // A dot ending an abbreviation stays ("INSC. EST."), a leader of dots goes ("Cliente.....:").
    static const QRegularExpression edges(u"^[\\s:.\\-]+|(\\.{2,}|[\\s:\\-])+$"_s);
    text.remove(edges);
    const auto names = [](QChar c) { return c.isLetter() || c == u'%' || c == u'\u2116'; };
    return std::any_of(text.cbegin(), text.cend(), names) ? text : QString();
}

const QRegularExpression &printedPlaceholder()
{
    static const QRegularExpression name(u"\\[([^\\[\\]]+)\\]"_s);
    return name;
}

// Reads the row's fields, and the report's functions and variables, as the
// layout does while it prints the row.
class PrintedRowContext final : public ReportContext
{
public:
    explicit PrintedRowContext(const Report &report)
        : m_report(report)
    {
    }
    QVariant value(QStringView name) const override
    {
        if (const auto named = m_report.namedValue(name, *this))
            return *named;
        const qsizetype dot = name.indexOf(u'.');
        DataSet *data = dot < 0 ? nullptr : m_report.dataSet(name.left(dot));
        const Field *found = data ? data->findField(name.mid(dot + 1).toString()) : nullptr;
        return found ? found->value() : QVariant();
    }
    Field &field(QStringView reference) const override
    {
        const qsizetype dot = reference.indexOf(u'.');
        DataSet *data = dot < 0 ? nullptr : m_report.dataSet(reference.left(dot));
        Field *found = data ? data->findField(reference.mid(dot + 1).toString()) : nullptr;
        if (!found)
            throw Exception(u"Campo desconhecido no relatório: %1"_s.arg(reference));
        return *found;
    }
    int page() const override { return 0; }

private:
    const Report &m_report;
};

// A printed column: a piece of a text, from its first placeholder to the end
// of its last, under the caption printed before it.
struct PrintedPiece
{
    QString content;
    QString caption;
    QString firstField; // the first field of the band's dataset in it, if any
    Format format;
};

// The fields of a band's dataset, named as its texts name them ("TX.CAMPO").
struct PrintedBandFields
{
    QString prefix;
    DataSet *data = nullptr;

    // The field's name, or empty for a name that is not one of them.
    QString of(QStringView name) const
    {
        if (!data || !name.startsWith(prefix, Qt::CaseInsensitive))
            return {};
        const QString field = name.mid(prefix.size()).toString();
        return data->findField(field) ? field : QString();
    }
};

// A piece as the current row prints it: a field as it lists itself unless
// the text gives a format, other names through the text's format.
struct PrintedText
{
    const Report *report;
    PrintedBandFields fields;
    QString content;
    Format format;

    QString operator()() const
    {
        const PrintedRowContext row(*report);
        QString out;
        qsizetype end = 0;
        for (auto match = printedPlaceholder().globalMatch(content); match.hasNext();) {
            const auto found = match.next();
            out += QStringView(content).mid(end, found.capturedStart() - end);
            const QString name = found.captured(1);
            if (!fields.of(name).isEmpty() && format.isDefault())
                out += row.field(name).listText();
            else
                out += format.apply(row.value(name));
            end = found.capturedEnd();
        }
        return out.trimmed(); // the blanks a mask leaves at its end print as nothing
    }
};

// The columns `band` prints, captioned by the texts of `headerBands`, its
// fields' labels where none is printed.
QList<DataSetModelColumn> columnsOf(const Report &report, const DataBand &band,
                                    const std::vector<const Band *> &headerBands)
{
    DataSet *data = report.dataSet(band.dataSet);
    // The captions nearest the row last: each band's from the top down, a
    // title above the captions coming first.
    std::vector<const Text *> headers;
    for (const Band *header : headerBands) {
        const auto first = headers.size();
        for (const ReportObject &object : header->objects)
            if (const auto *text = std::get_if<Text>(&object); text && !text->text.contains(u'['))
                headers.push_back(text);
        std::stable_sort(headers.begin() + qsizetype(first), headers.end(),
                         [](const Text *a, const Text *b) { return a->rect.top() < b->rect.top(); });
    }
    // The header that starts where a text starts, else, for a text set to
    // the right, a header set to the right that ends where it ends (a wider
    // caption over its numbers); for a group's text, a caption of the
    // columns' line (the lowest) that also ends where it ends: a group's
    // line set out under the columns.
    const qreal columnsLine = headers.empty() ? 0 : headers.back()->rect.top();
    const auto headerAt = [&headers, columnsLine](const Text &text, bool group) {
        const QRectF &box = text.rect;
        const auto ends = [&box](const Text *header) { return qAbs(header->rect.right() - box.right()) < 1; };
        for (auto it = headers.rbegin(); it != headers.rend(); ++it)
            if (qAbs((*it)->rect.left() - box.left()) < 1
                && (!group || (ends(*it) && qAbs((*it)->rect.top() - columnsLine) < 1)))
                return caption((*it)->text);
        const auto right = [](const Text *t) { return t->alignment.testFlag(Qt::AlignRight); };
        if (!group && right(&text))
            for (auto it = headers.rbegin(); it != headers.rend(); ++it)
                if (right(*it) && ends(*it))
                    return caption((*it)->text);
        return QString();
    };

    // What a placeholder of a printed row reads: a field of the band's
    // dataset, or a function or variable of the report; neither sums nor
    // the page's own names.
    const PrintedBandFields fields{ band.dataSet + u'.', data };
    QStringList sums;
    for (const Sum &sum : band.sums)
        sums << sum.name;
    const auto fieldOf = [&fields](QStringView name) { return fields.of(name); };
    const auto printsRow = [&](QStringView name) {
        return !fieldOf(name).isEmpty()
            || (report.hasNamedValue(name) && !sums.contains(name.toString(), Qt::CaseInsensitive));
    };

    // The group headers' texts, outermost first, then the row's: a grouped
    // printout's group fields go on every row.
    std::vector<const Band *> bands;
    for (const GroupBand &group : band.groups)
        bands.push_back(&group.header);
    bands.push_back(&band.row);

    std::vector<PrintedPiece> pieces;
    for (const Band *printed : bands) {
        const bool row = printed == &band.row;
        std::vector<const Text *> texts;
        for (const ReportObject &object : printed->objects)
            if (const auto *text = std::get_if<Text>(&object))
                texts.push_back(text);
        std::stable_sort(texts.begin(), texts.end(), [](const Text *a, const Text *b) {
            return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
        });
        // A caption printed as a text of its own, on the same line just left of it.
        const auto labelBefore = [&texts](const Text &text) {
            const Text *nearest = nullptr;
            for (const Text *other : texts)
                if (!other->text.contains(u'[') && qAbs(other->rect.top() - text.rect.top()) < 1
                    && other->rect.right() <= text.rect.left() + 1
                    && (!nearest || other->rect.right() > nearest->rect.right()))
                    nearest = other;
            return nearest ? caption(nearest->text) : QString();
        };
        for (const Text *text : texts) {
            const QString &content = text->text;
            qsizetype end = 0;
            PrintedPiece *current = nullptr;
            for (auto match = printedPlaceholder().globalMatch(content); match.hasNext();) {
                const auto found = match.next();
                const QStringView name = QStringView(content).mid(found.capturedStart(1), found.capturedLength(1));
                if (!printsRow(name))
                    continue;
                const QString before = caption(content.mid(end, found.capturedStart() - end));
                if (!current || !before.isEmpty()) {
                    // A caption printed inside the text starts a column.
                    pieces.push_back({ {}, before, {}, text->format });
                    current = &pieces.back();
                    current->content = found.captured();
                    if (current->caption.isEmpty() && end == 0)
                        current->caption = headerAt(*text, !row);
                    if (current->caption.isEmpty() && end == 0)
                        current->caption = labelBefore(*text);
                } else {
                    current->content += content.mid(end, found.capturedEnd() - end);
                }
                if (current->firstField.isEmpty())
                    current->firstField = fieldOf(name);
                end = found.capturedEnd();
            }
        }
    }

    QList<DataSetModelColumn> columns;
    QStringList seen;
    for (const PrintedPiece &piece : pieces) {
        if (seen.contains(piece.content, Qt::CaseInsensitive))
            continue;
        seen << piece.content;
        // Without a printed caption, the text with each field's label in its place.
        QString title = piece.caption;
        if (title.isEmpty()) {
            qsizetype end = 0;
            for (auto match = printedPlaceholder().globalMatch(piece.content); match.hasNext();) {
                const auto found = match.next();
                const QString field = fieldOf(found.capturedView(1));
                title += piece.content.mid(end, found.capturedStart() - end)
                    + (field.isEmpty() ? found.captured(1) : data->fieldByName(field).displayLabel());
                end = found.capturedEnd();
            }
        }
        const QString placed = piece.firstField.isEmpty() && data && !data->fields().isEmpty()
            ? data->fields().front()->fieldName()
            : piece.firstField;
        columns.append({ placed, title, 0, true, PrintedText{ &report, fields, piece.content, piece.format } });
    }
    return columns;
}

// What a row of `band` prints inside it, a line for each of its rows: its
// first detail band, else the first band of a sub-report in the row or its
// groups' bands. Null when there is none.
const SubReport *nestedSubReport(const DataBand &band)
{
    std::vector<const Band *> bands{ &band.row };
    for (const GroupBand &group : band.groups)
        bands.insert(bands.end(), { &group.header, &group.footer });
    for (const Band *printed : bands)
        for (const SubReport &subReport : printed->subReports)
            if (!subReport.dataBands.empty())
                return &subReport;
    return nullptr;
}

// The texts of a band's header above its captions' line (a summary's title).
QStringList titlesOf(const Band &header)
{
    qreal captions = 0;
    for (const ReportObject &object : header.objects)
        if (const auto *text = std::get_if<Text>(&object))
            captions = std::max(captions, text->rect.top());
    QStringList titles;
    for (const ReportObject &object : header.objects)
        if (const auto *text = std::get_if<Text>(&object);
            text && text->rect.top() < captions - 0.5 && !text->text.trimmed().isEmpty())
            titles << text->text.trimmed();
    return titles;
}

QStringList captionsOf(const QList<DataSetModelColumn> &columns)
{
    QStringList captions;
    for (const DataSetModelColumn &column : columns)
        captions << column.caption;
    return captions;
}

QStringList cellsOf(const QList<DataSetModelColumn> &columns)
{
    QStringList cells;
    for (const DataSetModelColumn &column : columns)
        cells << column.text();
    return cells;
}

} // namespace

QList<DataSetModelColumn> printedColumns(const Report &report)
{
    if (report.dataBands.empty())
        return {};
    const DataBand &band = report.dataBands.front();
    return columnsOf(report, band, { &report.pageHeader, &report.columnHeader, &band.header });
}

PrintedRowsModel::PrintedRowsModel(const Report &report, QObject *parent)
    : QAbstractTableModel(parent)
    , m_report(report)
{
    const PrintedRowContext context(report);
    for (const DataBand &band : report.dataBands) {
        Section section{ &band, {}, nullptr, {} };
        section.columns = m_sections.empty() ? printedColumns(report) : columnsOf(report, band, { &band.header });
        if (const SubReport *sub = nestedSubReport(band); sub && (!sub->visible || sub->visible(context))) {
            section.nested = &sub->dataBands.front();
            section.nestedColumns = columnsOf(report, *section.nested, { &section.nested->header });
        } else if (!band.details.empty()) {
            section.nested = &band.details.front();
            section.nestedColumns = columnsOf(report, *section.nested, { &section.nested->header });
        }
        m_columnCount = std::max(m_columnCount, int(section.columns.size() + section.nestedColumns.size()));
        m_sections.push_back(std::move(section));
    }
}

int PrintedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PrintedRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

QVariant PrintedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_rows.value(index.row()).value(index.column());
}

QVariant PrintedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || m_sections.empty())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Section &first = m_sections.front();
    return (captionsOf(first.columns) + captionsOf(first.nestedColumns)).value(section);
}

bool PrintedRowsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_readable && !m_read;
}

void PrintedRowsModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_read = true;
    QList<QStringList> rows;
    for (const Section &section : m_sections) {
        if (&section != &m_sections.front()) {
            // Under a line of its own, as the printout sets it apart.
            rows << QStringList();
            for (const QString &title : titlesOf(section.band->header))
                rows << QStringList{ title };
            rows << captionsOf(section.columns) + captionsOf(section.nestedColumns);
        }
        readRows(section, rows);
    }
    if (rows.isEmpty())
        return;
    beginInsertRows({}, 0, int(rows.size()) - 1);
    m_rows = std::move(rows);
    endInsertRows();
}

void PrintedRowsModel::readRows(const Section &section, QList<QStringList> &rows) const
{
    DataSet *data = m_report.dataSet(section.band->dataSet);
    if (!data || !data->isActive())
        return;
    // Walked as the layout walks it (its details following), the controls
    // that show it left aside meanwhile; back where it stood after.
    std::optional<DataSourcesDetached> detached;
    if (QThread::currentThread() == data->thread())
        detached.emplace(m_report.dataSets());
    const std::optional<Bookmark> at = data->isEmpty() ? std::nullopt : std::optional(data->bookmark());
    DataSet *nested = section.nested ? m_report.dataSet(section.nested->dataSet) : nullptr;
    const QStringList noNested(section.nestedColumns.size(), QString());
    for (data->first(); !data->eof(); data->next()) {
        const QStringList cells = cellsOf(section.columns);
        if (!nested || !nested->isActive() || nested->isEmpty()) {
            rows << cells + noNested;
            continue;
        }
        for (nested->first(); !nested->eof(); nested->next())
            rows << cells + cellsOf(section.nestedColumns);
    }
    if (at && data->bookmarkValid(*at))
        data->gotoBookmark(*at);
}

} // namespace report
