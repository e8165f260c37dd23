#pragma once

#include "platform/ui/GridSelection.h"
#include "platform/ui/GridTableView.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>

#include <functional>

class Field;
class TQNcxGridDBTableView;

// One selected record: FRecordId, FBookmark and FIndex as recordId(),
// bookmark() and index().
using TQNSelectedRecord = GridSelectedRecord;
using TQNSelectedRecordPtr = GridSelectedRecordPtr;

// A column of the view: the field it shows and how.
class TQNcxGridDBColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(bool Editing READ editing WRITE setEditing)
    Q_PROPERTY(int BandIndex READ bandIndex WRITE setBandIndex)
    Q_PROPERTY(bool CellMerging READ cellMerging WRITE setCellMerging)

public:
    explicit TQNcxGridDBColumn(TQNcxGridDBTableView *view);

    TQNcxGridDBTableView *gridView() const { return m_view; }
    const QString &fieldName() const { return m_column.fieldName; }
    void setFieldName(const QString &name);
    const QString &caption() const { return m_column.caption; }
    void setCaption(const QString &caption);
    int width() const { return m_column.width; }
    void setWidth(int width);
    bool visible() const { return m_column.visible; }
    void setVisible(bool visible);
    // Options.Editing: the column's cells may be typed into when the view
    // allows editing.
    bool editing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    // Options.CellMerging: equal neighbouring cells of the column show as
    // one. Within another column, a run never crosses where that column's
    // runs change (a name merged only inside its customer code's rows).
    bool cellMerging() const { return m_cellMerging; }
    void setCellMerging(bool merging);
    TQNcxGridDBColumn *cellMergingWithin() const { return m_mergingWithin; }
    void setCellMergingWithin(TQNcxGridDBColumn *column);
    // Position.BandIndex of a banded view's column.
    int bandIndex() const { return m_column.band; }
    void setBandIndex(int band);

    const GridColumn &gridColumn() const { return m_column; }

private:
    friend class TQNcxGridDBTableView;
    void changed();

    QPointer<TQNcxGridDBTableView> m_view;
    GridColumn m_column;
    bool m_editing = true;
    bool m_cellMerging = false;
    QPointer<TQNcxGridDBColumn> m_mergingWithin;
};

// The selection store of a view, by the given names.
class TTableViewBookmarkList
{
public:
    explicit TTableViewBookmarkList(GridSelection &selection)
        : m_selection(selection)
    {
    }

    int Count() const { return m_selection.count(); }
    void Clear() { m_selection.clear(); }
    bool Exists(const QVariant &id) const { return m_selection.exists(id); }
    // The current record under the given key.
    void InsertItem(const QVariant &id);
    void DeleteItem(const QVariant &id) { m_selection.remove(id); }
    void DeleteItem(const TQNSelectedRecord &item) { m_selection.remove(item.recordId()); }
    void GotoItem(const QVariant &id) { m_selection.gotoRecord(id); }
    void GotoItem(const TQNSelectedRecord &item) { m_selection.gotoRecord(item.recordId()); }
    void SelectAllRecords() { m_selection.selectAll(); }
    void DeleteAll() { m_selection.deleteAll(); }
    bool Refresh() { return m_selection.refresh(); }

private:
    GridSelection &m_selection;
};

// The program's data-aware table view: check-box selection of records by key
// (the column bound to SELECTED), locate by typing through the "Localizar..."
// input query, and the focused record's colours.
//
// OnSelectedRecord, OnUnSelectedRecord, OnSelectedAllRecords and
// OnUnSelectedAllRecords are the signals recordSelected(row),
// recordUnselected(row), allRecordsSelected() and allRecordsUnselected()
// (row: the model row of the record, -1 when the grid does not hold it).
// Errors of user commands ("Para selecionar vários registros ...") go to the
// application's error handler; the same operations called by a program
// raise them.
//
// configureAsLookup() makes it the grid of a lookup dialog in one call.
class TQNcxGridDBTableView : public GridTableView
{
    Q_OBJECT
    Q_PROPERTY(bool AllowSelectRecords READ allowSelectRecords WRITE setAllowSelectRecords)
    Q_PROPERTY(QString KeyFieldNames READ keyFieldNames WRITE setKeyFieldNames)
    Q_PROPERTY(bool Editing READ editingEnabled WRITE setEditingEnabled)
    Q_PROPERTY(TQNcxGridDBColumn *ColumnSelectedRecord READ columnSelectedRecord WRITE setColumnSelectedRecord)

public:
    explicit TQNcxGridDBTableView(QWidget *parent = nullptr);
    ~TQNcxGridDBTableView() override;

    // Columns, in view order; the view owns them.
    TQNcxGridDBColumn *CreateColumn();
    // One column per entry, bound to its field, at its width, headed by its
    // caption where it has one (else the field's label).
    void CreateColumns(const QList<GridColumn> &columns);
    const QList<TQNcxGridDBColumn *> &Columns() const { return m_columnObjects; }
    TQNcxGridDBColumn *columnByFieldName(const QString &fieldName) const;

    // The selection column: moved first, bound to SELECTED, no caption,
    // width 20, not editable. nullptr clears the property only.
    TQNcxGridDBColumn *columnSelectedRecord() const { return m_selectedColumn; }
    void setColumnSelectedRecord(TQNcxGridDBColumn *column);

    // After the form set the view up: without KeyFieldNames, a selection
    // column takes as key every other column's field, in column order.
    // Runs once by itself when the view is first shown.
    void Loaded();

    QList<TQNSelectedRecordPtr> GetSelectedRecords() const { return selection()->records(); }
    int GetSelectedCount() const { return selection()->count(); }
    // Moves the dataset to the entry's record; nothing for an empty entry or
    // one whose record is gone (the entry is then dropped).
    void GotoSelectedRecord(const TQNSelectedRecordPtr &record);
    void SelectCurrentRecord() { selectCurrentRecord(); }
    void ToggleCurrentRecord() { toggleCurrentRecord(); }
    // Removes the entry of that key; "Id não encontrado." when the key is
    // neither selected nor a record the grid holds.
    void UnSelectRecord(const QVariant &recordId);
    void UnSelectRecord(const TQNSelectedRecordPtr &record);
    virtual void UnSelectAllRecords();
    void SelectAllRecords() { selectAllRecords(); }
    TTableViewBookmarkList &BookmarkList() { return m_bookmarks; }

    // Header click of the selection column.
    void SelectionHeaderClick() { checkHeaderClicked(); }

    // How a lookup's columns take the grid's width.
    enum class LookupColumns {
        FitWidth, // stretched or shrunk to fill it, in proportion to their widths
        OwnWidths, // as a grid sizes them, the last one stretching
    };
    Q_ENUM(LookupColumns)

    // The grid of a lookup: read-only, no check-box selection, whole rows,
    // the columns fitted to the grid's width unless told otherwise; Enter or
    // a double click on a record emits recordChosen() (locate by typing
    // stays). Enter goes on to the dialog when nothing is connected to
    // recordChosen().
    void configureAsLookup(LookupColumns columns = LookupColumns::FitWidth);
    bool isLookup() const { return m_lookup; }

    // OnCustomDrawCell: the colours of a data cell from its field and stored
    // value, over what the view paints (the focused record's highlight too).
    // A colour left invalid keeps the view's.
    struct TCellColors
    {
        QFont font;
        QColor fontColor;
        QColor brush;
    };
    using CustomDrawCell = std::function<void(const Field &field, const QVariant &value, TCellColors &colors)>;
    void setOnCustomDrawCell(CustomDrawCell handler);
    // Runs the handler for a cell of the view's model; false when none applies.
    bool customDrawCell(const QModelIndex &index, TCellColors &colors) const;

    // Runs of equal neighbouring texts, as [first row, row count] with more
    // than one row each; empty texts never merge and no run crosses the start
    // of a group (groups: the runs of the bounding column, every row a group
    // of its own where not in one).
    using MergedRun = std::pair<int, int>;
    static QList<MergedRun> MergedRuns(const QStringList &texts, const QList<MergedRun> &groups = {},
                                       bool grouped = false);
    // Merged cells cost what the rows shown cost: spans are laid over the
    // rows the viewport shows, each run crossing its top or bottom edge
    // followed up to this many rows past that edge. A run reaching further
    // is cut there and shows as one cell over the part within that reach,
    // its text in the middle of that part.
    static constexpr int MergedRunReach = 256;
    // Lays the spans of the merging columns over the rows shown now; runs by
    // itself, once per turn of the event loop at most and before a paint,
    // when the rows shown change (a scroll, a resize, the model's rows or
    // texts). Only the spans that change are set again and repainted.
    void UpdateMergedCells();

signals:
    // Enter or a double click on a record of a lookup grid; the dataset is
    // on that record.
    void recordChosen();

protected:
    void checkHeaderClicked() override;
    bool typedKey(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // The banded twin's rules: a header click needs no key field names, and
    // a located value must match exactly, case included.
    void setBandedRules(bool banded);

private:
    friend class TQNcxGridDBColumn;
    void columnsChanged();
    void locate(const QString &key);

    QList<TQNcxGridDBColumn *> m_columnObjects;
    QPointer<TQNcxGridDBColumn> m_selectedColumn;
    TTableViewBookmarkList m_bookmarks;
    bool m_loaded = false;
    bool m_bandedRules = false;
    bool m_lookup = false;
    CustomDrawCell m_customDrawCell;

    // A span laid by UpdateMergedCells: `rows` rows from `row` in the view's
    // column `column`.
    struct MergedSpan
    {
        int row;
        int column;
        int rows;
        friend auto operator<=>(const MergedSpan &, const MergedSpan &) = default;
    };
    // The rows shown changed; `spansMoved`: the model's rows or columns
    // moved under the spans laid (the view shifted them), so they are
    // cleared rather than compared.
    void mergedCellsStale(bool spansMoved);
    QList<MergedSpan> m_mergedSpans; // in order
    bool m_mergeHooked = false;
    bool m_mergePending = false; // an update posted
    bool m_mergeStale = false;
    bool m_spansMoved = false;
};
