#pragma once

#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <optional>

class DataSet;
class DataSetModel;
class DataSource;
class Field;
class GridCheckColumnModel;
class GridSelection;

// A column of a grid view: the field it shows, its caption (empty: the
// field's display label), its least width in pixels (0: its content decides),
// and the band it sits under in a banded view (-1: none).
struct GridColumn
{
    QString fieldName;
    QString caption{};
    int width = 0;
    bool visible = true;
    int band = -1;
};

// A caption over consecutive columns of a banded view.
struct GridBand
{
    QString caption;
    friend bool operator==(const GridBand &, const GridBand &) = default;
};

// The horizontal header of a grid view: the columns' sections and, when
// bands are set and shown, a strip of band captions above them. A section
// whose model answers Qt::CheckStateRole shows a check box in that state.
class GridHeaderView : public QHeaderView
{
    Q_OBJECT
    Q_PROPERTY(bool BandsVisible READ bandsVisible WRITE setBandsVisible)

public:
    explicit GridHeaderView(QWidget *parent = nullptr);

    void setBands(const QList<GridBand> &bands, const QList<int> &sectionBands);
    const QList<GridBand> &bands() const { return m_bands; }
    bool bandsVisible() const { return m_bandsVisible; }
    void setBandsVisible(bool visible);
    int bandHeight() const;
    // The band of a logical section, -1 when none.
    int bandOf(int logicalIndex) const { return m_sectionBands.value(logicalIndex, -1); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    // A plain caption (no picture, no size of its own) measured once per
    // program for its text, font and style: a form measures each several
    // times as it is built and shown (the header's height, each column's
    // width), and screens are opened again.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<GridBand> m_bands;
    QList<int> m_sectionBands;
    bool m_bandsVisible = true;
};

// Paints a grid's cells: the focused record in the palette's highlight with
// legible text on it, and, when the view selects cells, the focused cell in
// yellow with navy text. No other row looks selected.
class GridItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The font of a cell that shows its text alone as this class draws it
    // (its size that of the text in that font), so the view measures each
    // text once per program; none (the default for a class drawing its own
    // way) has the view ask sizeHint for every cell it measures.
    virtual std::optional<QFont> textFont(const QStyleOptionViewItem &option, const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A table view over a data source: the dataset's rows as it fetches them
// (scrolling reads more, painting never reads the whole result), the view's
// current row linked to the dataset's current record, and an optional
// check-box selection column kept by record key (see GridSelection).
//
// Columns are as wide as their header and the rows first read (up to about
// 50 characters), never narrower than GridColumn::width, the last one
// stretching to the view's edge; they are sized, once events run, when the
// columns change, when the view is shown, when the dataset opens and again
// when the view reads its first rows. With ColumnAutoWidth they are
// instead stretched or shrunk in the proportions of their widths
// (GridColumn::width, else the field's display width in characters) to fill
// the view's width, none narrower than its caption: where the captions
// cannot all fit, the view scrolls rather than cut them.
// The focused record is the view's one highlight; with whole-row selection
// (QAbstractItemView::SelectRows) it has no focused cell apart.
//
// The check column's header shows a box ticked when every record is ticked,
// partly ticked when some are, empty when none are or the grid is empty.
//
// Ticking: a click in the check column or the space bar toggles the focused
// record; a click on the check column's header ticks every record when none
// is ticked, else clears them. Subclasses change these through the virtual
// hooks. Typing a printable key reaches typedKey() first (a locate, for
// example) unless the view is editable and the key starts an edit.
class GridTableView : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QString SelectionFieldName READ selectionFieldName WRITE setSelectionFieldName)
    Q_PROPERTY(QString KeyFieldNames READ keyFieldNames WRITE setKeyFieldNames)
    Q_PROPERTY(bool AllowSelectRecords READ allowSelectRecords WRITE setAllowSelectRecords)
    Q_PROPERTY(bool EditingEnabled READ editingEnabled WRITE setEditingEnabled)
    Q_PROPERTY(bool ColumnAutoWidth READ columnAutoWidth WRITE setColumnAutoWidth)
    Q_PROPERTY(DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_MOC_INCLUDE("platform/data/DataSource.h")

public:
    // Captions and one-line cell texts are measured once per program for
    // their text, font and style; the measurements kept stop at these many
    // bytes, the least recently used going first.
    static constexpr qsizetype CaptionSizesBytes = 256 * 1024;
    static constexpr qsizetype CellWidthsBytes = 2 * 1024 * 1024;

    explicit GridTableView(QWidget *parent = nullptr);
    ~GridTableView() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    DataSet *dataSet() const;
    DataSetModel *dataModel() const { return m_model; }
    GridCheckColumnModel *checkModel() const { return m_checkModel; }
    GridSelection *selection() const { return m_selection; }
    GridHeaderView *header() const { return m_header; }
    GridItemDelegate *gridDelegate() const { return m_delegate; }

    QList<GridColumn> gridColumns() const { return m_columns; }
    void setGridColumns(const QList<GridColumn> &columns);
    QList<GridBand> bands() const { return m_bands; }
    void setBands(const QList<GridBand> &bands);

    // The field of the check-box selection column; empty: no such column.
    // The column is the view's first; no model column shows the field.
    const QString &selectionFieldName() const { return m_selectionField; }
    void setSelectionFieldName(const QString &fieldName);
    // Both at once: the view's columns made once.
    void setGridColumns(const QList<GridColumn> &columns, const QString &selectionFieldName);
    bool hasSelectionColumn() const { return !m_selectionField.isEmpty(); }
    QString keyFieldNames() const;
    void setKeyFieldNames(const QString &names);
    bool allowSelectRecords() const { return m_allowSelect; }
    void setAllowSelectRecords(bool allow) { m_allowSelect = allow; }
    bool editingEnabled() const { return m_editing; }
    void setEditingEnabled(bool enabled);
    bool columnAutoWidth() const { return m_columnAutoWidth; }
    void setColumnAutoWidth(bool autoWidth);

    // The field shown in the view's current column; nullptr in the check
    // column or without a current cell.
    Field *focusedField() const;
    // The model row of the dataset's current record, -1 when none.
    int focusedRow() const;

    // Selection operations: no-ops without allowSelectRecords. They emit the
    // signals below.
    void toggleCurrentRecord();
    void selectCurrentRecord();
    void selectAllRecords();
    void unselectAllRecords();

signals:
    void recordSelected(int row);
    void recordUnselected(int row);
    void allRecordsSelected();
    void allRecordsUnselected();

protected:
    // A click in the check column of the focused record.
    virtual void checkColumnClicked();
    // A click on the check column's header.
    virtual void checkHeaderClicked();
    // A key not taken by an editor or the view's navigation; answers
    // whether it was handled (then the view does nothing more with it).
    virtual bool typedKey(QKeyEvent *event);

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // A hidden view lays out its header and scroll bars as it shows: a form
    // giving it columns, a source and rows would have every caption measured
    // at each step.
    void updateGeometries() override;

private:
    void applyColumns();
    // Runs the view's own section resizes; the columns repaint once, with
    // the paint pending, after them.
    template<typename Resizes>
    void sizeColumns(Resizes &&resizes);
    void applyWidths();
    void applyContentWidths();
    void readFirstRows();
    int contentWidth(int section);
    int cellWidth(const QStyleOptionViewItem &option, const QModelIndex &index, const QString &text);
    const GridColumn *gridColumnAt(int modelColumn) const;
    void fitColumns();
    void headerSectionClicked(int logicalIndex);

    DataSetModel *m_model;
    GridSelection *m_selection;
    GridCheckColumnModel *m_checkModel;
    GridHeaderView *m_header;
    GridItemDelegate *m_delegate;
    QList<GridColumn> m_columns;
    QList<GridBand> m_bands;
    QString m_selectionField;
    bool m_allowSelect = true;
    bool m_editing = false;
    bool m_columnAutoWidth = false;
    bool m_contentWidthsPending = false;
    bool m_geometriesPending = false; // asked while hidden
    bool m_sizingColumns = false; // inside sizeColumns
    bool m_columnsSized = false; // ... and a section changed its size
};
