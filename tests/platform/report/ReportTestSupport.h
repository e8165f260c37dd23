#pragma once

#include "platform/data/MemTable.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// An open memory table with the given columns and rows (values in column
// order; an invalid QVariant leaves the field NULL), on its first row.
inline std::unique_ptr<MemTable> memTable(const QList<FieldDef> &columns, const QList<QVariantList> &rows)
{
    auto table = std::make_unique<MemTable>();
    for (const FieldDef &column : columns)
        table->fieldDefs().add(column);
    table->createTable();
    table->open();
    for (const QVariantList &row : rows) {
        table->append();
        for (int i = 0; i < row.size(); ++i) {
            if (row[i].isValid())
                table->fields().at(i)->setValue(row[i]);
        }
        table->post();
    }
    table->first();
    return table;
}

inline FieldDef numericField(const QString &name, int scale = 2)
{
    return FieldDef{ name, FieldType::Numeric, 0, 15, scale };
}

inline QVariant amount(qint64 cents)
{
    return QVariant::fromValue(Numeric(cents, 2));
}

// The text of each page of the document written as PDF, as `pdftotext -layout`
// reads it back.
inline QStringList pdfPages(const report::ReportDocument &document)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("report.pdf"));
    if (!report::exportReportPdf(document, fileName))
        return {};
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), fileName, QStringLiteral("-") });
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    pages.removeLast(); // after the last page's form feed
    return pages;
}

// A word of a document's PDF, where `pdftotext -bbox` places it on its page
// (points).
struct PdfWord
{
    QString text;
    qreal left = 0;
    qreal right = 0;
    qreal top = 0;
};

// The words of the document written as PDF, in reading order; `pages` of
// them from the first (0: all).
inline QList<PdfWord> pdfWords(const report::ReportDocument &document, int pages = 0)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("report.pdf"));
    if (!report::exportReportPdf(document, fileName))
        return {};
    QStringList arguments{ QStringLiteral("-bbox") };
    if (pages > 0)
        arguments << QStringLiteral("-l") << QString::number(pages);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), arguments << fileName << QStringLiteral("-"));
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch &m : word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput())))
        words.append({ m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble() });
    return words;
}

// The texts of a document's page items whose text starts with prefix, with
// their positions.
inline QList<report::TextItem> textItems(const report::ReportDocument &document, int page, QStringView prefix = {})
{
    QList<report::TextItem> items;
    for (const report::PageItem &item : document.pages().at(page).items) {
        if (const auto *text = std::get_if<report::TextItem>(&item); text && text->text.startsWith(prefix))
            items.append(*text);
    }
    return items;
}
