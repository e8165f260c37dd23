#include "platform/report/ReportColumns.h"

#include <QRegularExpression>

#include <algorithm>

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

} // namespace

QList<DataSetModelColumn> printedColumns(const Report &report)
{
    if (report.dataBands.empty())
        return {};
    const DataBand &band = report.dataBands.front();
    // The captions nearest the row last: each band's from the top down, a
    // title above the captions coming first.
    std::vector<const Text *> headers;
    for (const Band *header : { &report.pageHeader, &report.columnHeader, &band.header }) {
        const auto first = headers.size();
        for (const ReportObject &object : header->objects)
            if (const auto *text = std::get_if<Text>(&object); text && !text->text.contains(u'['))
                headers.push_back(text);
        std::stable_sort(headers.begin() + qsizetype(first), headers.end(),
                         [](const Text *a, const Text *b) { return a->rect.top() < b->rect.top(); });
    }
    const auto headerAt = [&headers](qreal left) {
        for (auto it = headers.rbegin(); it != headers.rend(); ++it)
            if (qAbs((*it)->rect.left() - left) < 1)
                return caption((*it)->text);
        return QString();
    };

    std::vector<const Text *> texts;
    for (const ReportObject &object : band.row.objects)
        if (const auto *text = std::get_if<Text>(&object))
            texts.push_back(text);
    std::stable_sort(texts.begin(), texts.end(), [](const Text *a, const Text *b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top() : a->rect.left() < b->rect.left();
    });

    const QRegularExpression field(u"\\[%1\\.([A-Za-z0-9_$]+)\\]"_s.arg(QRegularExpression::escape(band.dataSet)));
    QList<DataSetModelColumn> columns;
    QStringList seen;
    for (const Text *text : texts) {
        qsizetype end = 0;
        bool alone = false;
        for (auto match = field.globalMatch(text->text); match.hasNext();) {
            const auto found = match.next();
            const QString before = caption(text->text.mid(end, found.capturedStart() - end));
            alone = found.capturedStart() == 0 && found.capturedEnd() == text->text.size();
            end = found.capturedEnd();
            const QString name = found.captured(1);
            if (seen.contains(name, Qt::CaseInsensitive))
                continue;
            seen << name;
            columns.append({ name, alone ? headerAt(text->rect.left()) : before });
        }
    }
    return columns;
}

} // namespace report
