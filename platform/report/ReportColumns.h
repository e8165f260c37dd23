#pragma once

#include "platform/data/DataSetModel.h"
#include "platform/report/ReportModel.h"

#include <QAbstractTableModel>

#include <vector>

namespace report {

// The columns a report's first data band prints, in reading order, as the
// columns of its CSV: the texts of its groups' headers (outermost first: a
// grouped printout's group fields on every row), then of its row, that show
// the band's fields or the report's functions. A text is one column, its
// value as the row prints it (its fields and their separators, through the
// text's format: "10 - MOVEIS SILVA"), unless a caption printed inside it
// starts another ("CNPJ: [T.CNPJ] INSC.: [T.IE]": two). A column's caption is
// the one printed before it in its text, else the header text that starts
// where it starts (page, column or band header; for a group's text, one that
// also ends where it ends), else a
// caption printed as a text of its own just left of it on its line, else the
// text with each field's display label in its place ("Cód. - Razão Social").
// Its cells are read from the report's datasets: the report must outlive the
// model that shows them. Empty when the report has no data band.
QList<DataSetModelColumn> printedColumns(const Report &report);

// What "Exportar CSV" writes for a report: every line its data bands print,
// in printedColumns' columns. The first band's captions head the text. A
// band printed inside each row (a sub-report of the row or of its groups,
// when shown, else the first detail) adds its columns, each of its lines
// carrying the row's own. Each further band follows under an empty line,
// with its header's title and captions, then its lines. The rows are read
// when first fetched, once readable, walking the datasets as the layout
// does (the controls that show them left aside meanwhile) and putting them
// back where they stood; the report must outlive the model.
class PrintedRowsModel : public QAbstractTableModel
{
public:
    explicit PrintedRowsModel(const Report &report, QObject *parent = nullptr);

    // Not before the layout is done with the datasets (default: readable).
    void setReadable(bool readable) { m_readable = readable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Section
    {
        const DataBand *band;
        QList<DataSetModelColumn> columns;
        const DataBand *nested; // printed inside each row; may be null
        QList<DataSetModelColumn> nestedColumns;
    };
    void readRows(const Section &section, QList<QStringList> &rows) const;

    const Report &m_report;
    std::vector<Section> m_sections;
    int m_columnCount = 0;
    bool m_readable = true;
    bool m_read = false;
    QList<QStringList> m_rows;
};

} // namespace report
