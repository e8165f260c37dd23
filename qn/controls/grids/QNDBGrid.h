#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QStringList>
#include <QTableView>

#include <functional>

class DataSetModel;
class DataSource;
class Field;

// Registered, so that component text names the values; the names stay
// usable unqualified.
namespace QNDBGridTypes {
Q_NAMESPACE

enum TDBGridOption {
    dgTitles = 0x1,
    dgColumnResize = 0x2,
    dgColLines = 0x4,
    dgRowLines = 0x8,
    dgTabs = 0x10,
    dgConfirmDelete = 0x20,
    dgCancelOnExit = 0x40,
    dgWordWrap = 0x80,
    dgProportionalColResize = 0x100,
    dgColLinesDisableFixed = 0x200,
    dgEditing = 0x400, // cells can be typed into (not among the defaults)
};

Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_FLAG_NS(TDBGridOptions)

} // namespace QNDBGridTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(QNDBGridTypes::TDBGridOptions)
using QNDBGridTypes::TDBGridOption;
using QNDBGridTypes::TDBGridOptions;
using enum QNDBGridTypes::TDBGridOption;

// A column definition line of Selected with its title upper-cased (the
// locale's upper case, accents included) and an empty read-only flag made
// "F": "field\twidth\ttitle\tflag[\tgroup]", the group only when not empty.
QString TitleUpperCaseLine(const QString &line);

// The library's data grid: monospaced fonts, centred titles, the active
// record coloured, highlighted cells bold; its columns come from the
// definition lines of Selected ("field\twidth\ttitle\treadonly\tgroup",
// width in characters).
class TQNDBGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(bool TitleUpperCase READ titleUpperCase WRITE setTitleUpperCase)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)
    Q_PROPERTY(DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QNDBGridTypes::TDBGridOptions Options READ options WRITE setOptions)
    Q_MOC_INCLUDE("platform/data/DataSource.h")

public:
    explicit TQNDBGrid(QWidget *parent = nullptr);
    ~TQNDBGrid() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    DataSetModel *dataModel() const { return m_model; }

    const QStringList &selected() const { return m_selected; }
    void setSelected(const QStringList &lines);
    bool titleUpperCase() const { return m_titleUpperCase; }
    // True upper-cases the titles of Selected at once; False changes none.
    void setTitleUpperCase(bool upperCase);

    TDBGridOptions options() const { return m_options; }
    void setOptions(TDBGridOptions options);
    QColor activeRecordColor() const { return m_activeRecordColor; }
    void setActiveRecordColor(const QColor &color);

    // Proportional resizing on when the columns take less than the grid's
    // width minus 20 pixels, else off with the columns' own widths back.
    void ResizeColumns();

    // OnCalcCellColors: the colours of a cell; by default the grid's own
    // (a highlighted active field yellow on navy bold, other highlighted
    // fields black bold).
    struct CellColors
    {
        QFont font;
        QColor fontColor;
        QColor brush;
    };
    using CalcCellColors = std::function<void(const Field *field, bool highlight, CellColors &colors)>;
    void setOnCalcCellColors(CalcCellColors handler) { m_calcCellColors = std::move(handler); }
    void calcCellColors(const Field *field, bool highlight, CellColors &colors) const;
    // The grid's own handler.
    void defaultCellColors(const Field *field, bool highlight, CellColors &colors) const;

private:
    void applySelected();
    void applyOptions();

    DataSetModel *m_model;
    QStringList m_selected;
    bool m_titleUpperCase = false;
    TDBGridOptions m_options;
    QColor m_activeRecordColor;
    QList<int> m_widths; // the columns' own widths in pixels
    CalcCellColors m_calcCellColors;
};
