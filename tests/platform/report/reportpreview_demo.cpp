// Shows the report preview over a receivables list of some pages (for a look
// under a virtual display), its rows exportable as CSV. "--find TEXT" finds the text once shown;
// "--page N" goes to page N; "--zoom P" shows P percent.
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "qn/utils/ProgramSetup.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// Builds a text 5 mm high at the top of its band; a caller that wants it lower moves the rectangle
// afterwards, as the column headings do. Left and width are in millimetres from the band's left
// edge.
Text text(qreal left, qreal width, QString content, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    return Text{ .rect = { left, 0, width, 5 }, .text = std::move(content), .alignment = alignment };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    QCommandLineParser parser;
    parser.addOptions({ { u"find"_s, u"text to find"_s, u"text"_s },
                        { u"page"_s, u"page to show"_s, u"page"_s },
                        { u"zoom"_s, u"zoom percent"_s, u"percent"_s } });
    // Parses the options and, on an unknown one, prints the error and ends the program, so the
    // code below can count on a valid command line.
    parser.process(app);

    MemTable table;
    table.fieldDefs().add({ u"CLIENTE"_s, FieldType::String, 60 });
    table.fieldDefs().add({ u"VENCIMENTO"_s, FieldType::Date });
    table.fieldDefs().add({ u"VALOR"_s, FieldType::Numeric, 0, 15, 2 });
    table.createTable();
    table.open();
    const QStringList names = { u"MÓVEIS ALFA LTDA"_s, u"CASA BETA DECORAÇÕES"_s, u"GAMA INTERIORES ME"_s,
                                u"DELTA COZINHAS"_s, u"LOJA ÉPSILON"_s };
    // The names repeat after five rows and the number rises with each such round: row 0 is "MÓVEIS
    // ALFA LTDA 1", row 5 "MÓVEIS ALFA LTDA 2" and row 259 "LOJA ÉPSILON 52".
    for (int row = 0; row < 260; ++row) {
        table.append();
        table.fieldByName(u"CLIENTE").setValue(u"%1 %2"_s.arg(names[row % names.size()]).arg(row / 5 + 1));
        table.fieldByName(u"VENCIMENTO").setValue(QDate(2026, 1, 5).addDays(row * 3));
        // The amount is counted in cents with scale 2: row 0 gives 123.45, row 1 gives 130.76.
        table.fieldByName(u"VALOR").setValue(QVariant::fromValue(Numeric(12345 + row * 731, 2)));
        table.post();
    }

    Report layout;
    layout.addDataSet(u"T"_s, &table);
    layout.pageHeader.height = 18;
    layout.pageHeader.add(text(0, 190, u"RELAÇÃO DE CONTAS A RECEBER"_s, Qt::AlignHCenter | Qt::AlignVCenter));
    // The headings sit at 10 to 15 mm, under the title and above the rule at 16, with the same
    // left and width as the row texts so that they line up.
    Text columns = text(0, 120, u"CLIENTE"_s);
    columns.rect.moveTop(10);
    layout.pageHeader.add(columns);
    columns = text(120, 30, u"VENCIMENTO"_s);
    columns.rect.moveTop(10);
    layout.pageHeader.add(columns);
    columns = text(150, 40, u"VALOR"_s, Qt::AlignRight | Qt::AlignVCenter);
    columns.rect.moveTop(10);
    layout.pageHeader.add(columns);
    layout.pageHeader.add(Line{ .from = { 0, 16 }, .to = { 190, 16 } });
    DataBand rows{ .dataSet = u"T"_s };
    rows.row.height = 5;
    rows.row.add(text(0, 120, u"[T.CLIENTE]"_s));
    rows.row.add(text(120, 30, u"[T.VENCIMENTO]"_s));
    Text value = text(150, 40, u"[T.VALOR]"_s, Qt::AlignRight | Qt::AlignVCenter);
    value.format = Format::number(u"###,###,##0.00"_s);
    rows.row.add(value);
    // Names the running sum that the summary prints as [TOTAL]; both must use the same name.
    rows.sums.push_back(Sum{ u"TOTAL"_s, valueOf(u"T.VALOR"_s) });
    layout.dataBands.push_back(rows);
    layout.summary.height = 8;
    Text total = text(100, 90, u"TOTAL: [TOTAL]"_s, Qt::AlignRight | Qt::AlignVCenter);
    total.format = Format::number(u"###,###,##0.00"_s);
    layout.summary.add(total);
    layout.pageFooter.height = 6;
    layout.pageFooter.add(text(0, 190, u"Página [PAGE#] de [TOTALPAGES#]"_s, Qt::AlignRight | Qt::AlignVCenter));

    const ReportDocument document = prepareReport(layout);
    // Declared after the table and before the preview, so that on leaving main the preview goes
    // first, then the model, the source and the table beneath them.
    DataSource source(&table);
    DataSetModel data(&source);
    ReportPreview preview(document, &data);
    preview.resize(1300, 740);
    preview.show();
    // The zero timer waits for the event loop started by exec(), when the window has been shown.
    // The references stay valid because main's locals outlive that loop.
    QTimer::singleShot(0, &preview, [&] {
        if (parser.isSet(u"zoom"_s))
            preview.setZoom(ReportPreview::ZoomMode::Percent, parser.value(u"zoom"_s).toInt());
        // Pages count from 1 on the command line and from 0 in the preview: "--page 3" shows index
        // 2.
        if (parser.isSet(u"page"_s))
            preview.setCurrentPage(parser.value(u"page"_s).toInt() - 1);
        if (parser.isSet(u"find"_s)) {
            preview.edFind->setText(parser.value(u"find"_s));
            preview.actFindNext->trigger();
        }
    });
    return app.exec();
}
