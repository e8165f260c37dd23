/*
 * Adds column objects, a selection column, locating by typing, custom cell colours and vertical
 * merging of equal cells to the grid view. The column objects hold the settings, and
 * columnsChanged hands the base view the complete list built from them. Loaded supplies key fields
 * for the selection if none were given, at the latest when the view is first shown. For merging,
 * changes in the model, the scroll position or the row heights only mark the spans as stale; a
 * queued call or the next paint, whichever comes first, has UpdateMergedCells work them out again.
 */
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/ui/GridCheckColumnModel.h"
#include "qn/dialogs/QNInputQuery.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

const QString SelectedFieldName = QStringLiteral("SELECTED");

// The characters besides digits and ASCII letters that open the locate dialog.
const QString LocateCharacters = QStringLiteral("!@#$%^&*()_+/\\|[]{}:;<>.0123456789=");

bool opensLocate(const QString &text)
{
    // Keys that produce no text, such as the arrows, end here, as does text of several characters.
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // The plus sign is also in LocateCharacters, so this test must stay ahead of the lookup below.
    // "a" and "7" open the dialog; "+", "-" and "ã" do not.
    if (c == u'+' || c == u'-')
        return false;
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
        || LocateCharacters.contains(c);
}

// Paints a cell as the grid does, then with the view's OnCustomDrawCell colours.
class CustomDrawDelegate : public GridItemDelegate
{
public:
    explicit CustomDrawDelegate(TQNcxGridDBTableView &view)
        : GridItemDelegate(&view)
        , m_view(view)
    {
    }

    // Colours aside, a cell is drawn as the base class draws it, in the
    // handler's font.
    std::optional<QFont> textFont(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TQNcxGridDBTableView::TCellColors colors{ option.font, QColor(), QColor() };
        // The result can be ignored: colors starts with the option's font, which is what remains
        // when no handler has run.
        m_view.customDrawCell(index, colors);
        return colors.font;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        GridItemDelegate::initStyleOption(option, index);
        TQNcxGridDBTableView::TCellColors colors{ option->font, QColor(), QColor() };
        // False means that no handler has run, and the cell keeps the look the base class gave it.
        if (!m_view.customDrawCell(index, colors))
            return;
        option->font = colors.font;
        if (colors.fontColor.isValid()) {
            // Both text roles are set, so the colour holds whether or not the cell is drawn as
            // selected.
            option->palette.setColor(QPalette::Text, colors.fontColor);
            option->palette.setColor(QPalette::HighlightedText, colors.fontColor);
        }
        if (colors.brush.isValid())
            option->backgroundBrush = colors.brush;
    }

private:
    TQNcxGridDBTableView &m_view;
};

} // namespace

// --- TQNcxGridDBColumn

TQNcxGridDBColumn::TQNcxGridDBColumn(TQNcxGridDBTableView *view)
    : QObject(view)
    , m_view(view)
{
}

void TQNcxGridDBColumn::changed()
{
    if (m_view)
        m_view->columnsChanged();
}

void TQNcxGridDBColumn::setFieldName(const QString &name)
{
    m_column.fieldName = name;
    changed();
}

void TQNcxGridDBColumn::setCaption(const QString &caption)
{
    m_column.caption = caption;
    changed();
}

void TQNcxGridDBColumn::setWidth(int width)
{
    m_column.width = width;
    changed();
}

void TQNcxGridDBColumn::setVisible(bool visible)
{
    m_column.visible = visible;
    changed();
}

void TQNcxGridDBColumn::setBandIndex(int band)
{
    m_column.band = band;
    changed();
}

void TQNcxGridDBColumn::setCellMerging(bool merging)
{
    m_cellMerging = merging;
    // Merging is not part of the GridColumn handed to the view, so only the spans are worked out
    // again and the columns are not rebuilt.
    if (m_view)
        m_view->UpdateMergedCells();
}

void TQNcxGridDBColumn::setCellMergingWithin(TQNcxGridDBColumn *column)
{
    m_mergingWithin = column;
    if (m_view)
        m_view->UpdateMergedCells();
}

// --- TTableViewBookmarkList

void TTableViewBookmarkList::InsertItem(const QVariant &id)
{
    // The id is stored together with the bookmark the data set gives at this moment, so the data
    // set has to stand on the record of that id. Without a data set nothing is inserted.
    if (const DataSet *set = m_selection.dataSet())
        m_selection.insert(id, set->bookmark());
}

// --- TQNcxGridDBTableView

TQNcxGridDBTableView::TQNcxGridDBTableView(QWidget *parent)
    : GridTableView(parent)
    , m_bookmarks(*selection())
{
    setAllowSelectRecords(true);
    setEditingEnabled(false);
}

TQNcxGridDBTableView::~TQNcxGridDBTableView()
{
    // The columns are children of the view, and left to QObject's destructor they would go only
    // after this class's members, which their destroyed handlers use. They are therefore deleted
    // here, from a list already taken out of the view.
    const QList<TQNcxGridDBColumn *> columns = std::exchange(m_columnObjects, {});
    for (TQNcxGridDBColumn *column : columns) {
        // Keeps each deletion from rebuilding the columns of a view that is itself going away.
        disconnect(column, nullptr, this, nullptr);
        delete column;
    }
}

void TQNcxGridDBTableView::setBandedRules(bool banded)
{
    m_bandedRules = banded;
}

TQNcxGridDBColumn *TQNcxGridDBTableView::CreateColumn()
{
    CreateColumns({ GridColumn() });
    return m_columnObjects.last();
}

void TQNcxGridDBTableView::CreateColumns(const QList<GridColumn> &columns)
{
    // The view takes the whole list at once, not each column and setting.
    for (const GridColumn &entry : columns) {
        auto *column = new TQNcxGridDBColumn(this);
        column->m_column = entry; // hidden columns and bands too
        m_columnObjects.append(column);
        // When destroyed is emitted the column part of the object is already gone, so the pointer
        // is only compared, not followed.
        connect(column, &QObject::destroyed, this, [this, column] {
            m_columnObjects.removeOne(column);
            columnsChanged();
        });
    }
    columnsChanged();
}

TQNcxGridDBColumn *TQNcxGridDBTableView::columnByFieldName(const QString &fieldName) const
{
    for (TQNcxGridDBColumn *column : m_columnObjects) {
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

void TQNcxGridDBTableView::columnsChanged()
{
    QList<GridColumn> columns;
    for (const TQNcxGridDBColumn *column : std::as_const(m_columnObjects))
        columns.append(column->gridColumn());
    // The order of m_columnObjects is the order handed to the view; an empty name stands for no
    // selection column.
    setGridColumns(columns, m_selectedColumn ? m_selectedColumn->fieldName() : QString());
}

void TQNcxGridDBTableView::setColumnSelectedRecord(TQNcxGridDBColumn *column)
{
    if (m_selectedColumn)
        disconnect(m_selectedColumn, &QObject::destroyed, this, nullptr);
    m_selectedColumn = column;
    if (column) {
        m_columnObjects.removeOne(column);
        m_columnObjects.prepend(column);
        // Written straight into the column instead of through its setters, so that the view is
        // rebuilt once, at the end, and not after each setting.
        column->m_column.fieldName = SelectedFieldName;
        column->m_column.caption.clear();
        column->m_column.width = 20;
        column->m_editing = false;
        connect(column, &QObject::destroyed, this, [this] {
            m_selectedColumn = nullptr;
            columnsChanged();
        });
    }
    columnsChanged();
}

void TQNcxGridDBTableView::Loaded()
{
    // Set before the early return, so that showEvent does not come back here on each show.
    m_loaded = true;
    if (!m_selectedColumn || !keyFieldNames().isEmpty())
        return;
    // The fields of the other columns, hidden ones included, together become the key: columns
    // SELECTED, ID and NAME give "ID;NAME".
    QStringList names;
    for (const TQNcxGridDBColumn *column : std::as_const(m_columnObjects)) {
        if (column->fieldName().compare(m_selectedColumn->fieldName(), Qt::CaseInsensitive) != 0)
            names.append(column->fieldName());
    }
    setKeyFieldNames(names.join(u';'));
}

void TQNcxGridDBTableView::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        Loaded();
    GridTableView::showEvent(event);
}

void TQNcxGridDBTableView::configureAsLookup(LookupColumns columns)
{
    // From here on Enter and a left double click on a record emit recordChosen.
    m_lookup = true;
    setEditingEnabled(false);
    setColumnSelectedRecord(nullptr);
    setAllowSelectRecords(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnAutoWidth(columns == LookupColumns::FitWidth);
}

void TQNcxGridDBTableView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter is taken only while something is connected to recordChosen; otherwise it reaches the
    // base class like the other keys.
    if (m_lookup && enter && focusedRow() >= 0
        && isSignalConnected(QMetaMethod::fromSignal(&TQNcxGridDBTableView::recordChosen))) {
        event->accept();
        emit recordChosen();
        return;
    }
    GridTableView::keyPressEvent(event);
}

void TQNcxGridDBTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    GridTableView::mouseDoubleClickEvent(event);
    // The empty area beside or below the cells gives an invalid index, so a double click there
    // chooses nothing.
    if (m_lookup && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()
        && focusedRow() >= 0)
        emit recordChosen();
}

void TQNcxGridDBTableView::GotoSelectedRecord(const TQNSelectedRecordPtr &record)
{
    if (record)
        selection()->gotoRecord(record->recordId());
}

void TQNcxGridDBTableView::UnSelectRecord(const TQNSelectedRecordPtr &record)
{
    if (record)
        UnSelectRecord(record->recordId());
}

void TQNcxGridDBTableView::UnSelectRecord(const QVariant &recordId)
{
    if (!allowSelectRecords())
        return;
    // Ids are compared by their key text. A record that is neither current nor selected must be
    // found among the fetched rows, or the exception leaves the selection untouched.
    const QString text = GridSelection::keyText(recordId);
    int row = -1;
    if (dataSet() && GridSelection::keyText(selection()->currentRecordId()) == text) {
        row = focusedRow();
    } else if (dataSet() && !selection()->existsText(text)) {
        // Not selected: the record must at least be among the rows held.
        for (int r = 0; r < dataSet()->fetchedRowCount() && row < 0; ++r) {
            // A row being inserted takes a place in the view but not among the fetched rows, so
            // rows from there on sit one lower: with the insert row at 3, fetched row 5 is view
            // row 6 while row 2 stays 2. A negative insert row means there is no shift.
            if (selection()->keyTextAt(r) == text)
                row = dataModel()->insertRow() >= 0 && r >= dataModel()->insertRow() ? r + 1 : r;
        }
        if (row < 0)
            throw Exception(QStringLiteral("Id não encontrado."));
    }
    selection()->remove(recordId);
    // The row is -1 when the record was selected but is not the current one, since its place is
    // not looked up then.
    emit recordUnselected(row);
    viewport()->update();
}

void TQNcxGridDBTableView::UnSelectAllRecords()
{
    if (!m_bandedRules && !m_selectedColumn)
        return;
    // Not a recursion: this method differs from the present one in the case of its first letter.
    unselectAllRecords();
}

void TQNcxGridDBTableView::checkHeaderClicked()
{
    if (!m_bandedRules) {
        if (!allowSelectRecords())
            return;
        if (keyFieldNames().isEmpty())
            throw Exception(
                QStringLiteral("Para selecionar vários registros na grid é necessário preencher o KeyFieldNames."));
    }
    // A partial selection counts as a selection: with 3 of 10 records selected the click clears
    // them, and the next click selects all.
    if (selection()->isEmpty())
        SelectAllRecords();
    else
        UnSelectAllRecords();
    viewport()->update();
}

bool TQNcxGridDBTableView::typedKey(QKeyEvent *event)
{
    // A space does not open the locate dialog, so without a selection column it is reported as not
    // handled.
    if (event->key() == Qt::Key_Space && m_selectedColumn && allowSelectRecords()) {
        ToggleCurrentRecord();
        // Runs the waiting events, repaints among them, before the key is reported as handled;
        // other handlers can therefore run inside this call.
        QApplication::processEvents();
        return true;
    }
    if (opensLocate(event->text())) {
        locate(event->text());
        return true;
    }
    return false;
}

void TQNcxGridDBTableView::locate(const QString &key)
{
    Field *field = focusedField();
    DataSet *set = dataSet();
    if (!field || !set || !set->isActive())
        return;
    TQNInputQuery query(this);
    query.setTitleDialog(QStringLiteral("Localizar..."));
    query.setInputLabel(field->displayLabel());
    // The field's type picks the dialog's input type, and further down the input type picks how
    // the answer is read back. A new type needs a branch in both places unless it is entered as
    // text.
    switch (field->dataType()) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        query.setInputType(itNumericInteger);
        query.setInputMask(QStringLiteral("########0"));
        break;
    case FieldType::Numeric:
        // A numeric field with scale 0 holds whole numbers and is entered and read as an integer.
        query.setInputType(field->scale() == 0 ? itNumericInteger : itNumericFloat);
        query.setInputMask(field->scale() == 0 ? QStringLiteral("########0") : QStringLiteral("###,###,###0.00####"));
        break;
    case FieldType::Float:
        query.setInputType(itNumericFloat);
        query.setInputMask(QStringLiteral("###,###,###0.00####"));
        break;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        query.setInputType(itDateTime);
        break;
    default:
        query.setInputType(itText);
        break;
    }
    // The key that opened the dialog is passed on as its first input, so that character is not
    // lost.
    if (query.Execute(key)) {
        QVariant value;
        switch (query.inputType()) {
        case itNumericInteger:
            value = qlonglong(query.AsInteger());
            break;
        case itNumericFloat:
            value = query.AsFloat();
            break;
        case itDateTime:
            // A pure date field is searched by the date alone, without the time part of the
            // answer.
            value = field->dataType() == FieldType::Date ? QVariant(query.AsDateTime().date())
                                                         : QVariant(query.AsDateTime());
            break;
        default:
            value = query.AsString();
            break;
        }
        // In the plain view "mar" can find "Maria"; under the banded rules the value must match in
        // full, case included.
        const LocateOptions options
            = m_bandedRules ? LocateOptions() : LocateOptions(LocateOption::CaseInsensitive | LocateOption::PartialKey);
        set->locate(field->fieldName(), value, options);
    }
    if (QWidget *form = window())
        form->setFocus();
}

void TQNcxGridDBTableView::setOnCustomDrawCell(CustomDrawCell handler)
{
    // The test looks at the old handler and so must come before the move. Exchanging one handler
    // for another needs no new delegate, because the delegate asks the view for each cell it
    // draws.
    if (handler && !m_customDrawCell)
        setItemDelegate(new CustomDrawDelegate(*this));
    m_customDrawCell = std::move(handler);
    viewport()->update();
}

bool TQNcxGridDBTableView::customDrawCell(const QModelIndex &index, TCellColors &colors) const
{
    if (!m_customDrawCell)
        return false;
    // The model hands the field over as a QObject pointer. A cell that has no field is left to the
    // grid's own look.
    const auto *field = qobject_cast<const Field *>(index.data(DataSetModel::FieldRole).value<QObject *>());
    if (!field)
        return false;
    m_customDrawCell(*field, index.data(DataSetModel::ValueRole), colors);
    return true;
}

// --- Merged cells

QList<TQNcxGridDBTableView::MergedRun> TQNcxGridDBTableView::MergedRuns(const QStringList &texts,
                                                                        const QList<MergedRun> &groups, bool grouped)
{
    // The row each row's group starts at.
    QList<int> groupOf(texts.size());
    // Ungrouped, the rows all share group 0 and may merge freely. Grouped, each row starts as a
    // group of its own, and only rows joined by a run in groups can merge: four equal texts with
    // groups {0, 2} and {2, 2} give two runs of two, not one of four.
    for (int row = 0; row < texts.size(); ++row)
        groupOf[row] = grouped ? row : 0;
    for (const auto &[first, count] : groups)
        for (int row = first; row < first + count && row < texts.size(); ++row)
            groupOf[row] = first;
    QList<MergedRun> runs;
    int start = 0;
    // Goes one step past the last row, so that a run reaching the end is closed by the same code.
    // The texts A, A, B give the single run {0, 2}; empty texts do not merge, and a lone row is no
    // run.
    for (int row = 1; row <= texts.size(); ++row) {
        const bool same = row < texts.size() && !texts[row].isEmpty() && texts[row] == texts[start]
            && groupOf[row] == groupOf[start];
        if (same)
            continue;
        if (row - start > 1)
            runs.append({ start, row - start });
        start = row;
    }
    return runs;
}

void TQNcxGridDBTableView::mergedCellsStale(bool spansMoved)
{
    // Once set, the flag survives later calls that pass false, until UpdateMergedCells has used
    // it.
    m_spansMoved = m_spansMoved || spansMoved;
    m_mergeStale = true;
    // Many changes in a row queue a single update; the first call sets the flag and the others
    // find it set.
    if (!std::exchange(m_mergePending, true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_mergePending = false;
                // A paint may have brought the spans up to date in the meantime.
                if (m_mergeStale)
                    UpdateMergedCells();
            },
            Qt::QueuedConnection);
}

void TQNcxGridDBTableView::paintEvent(QPaintEvent *event)
{
    // The queued update may still be waiting, and painting with stale spans would show cells
    // merged wrongly.
    if (m_mergeStale)
        UpdateMergedCells();
    GridTableView::paintEvent(event);
}

void TQNcxGridDBTableView::resizeEvent(QResizeEvent *event)
{
    GridTableView::resizeEvent(event);
    // A taller viewport shows more rows, whose runs are not worked out yet. Before the first
    // UpdateMergedCells there are no spans to keep up.
    if (m_mergeHooked)
        mergedCellsStale(false);
}

void TQNcxGridDBTableView::UpdateMergedCells()
{
    m_mergeStale = false;
    QAbstractItemModel *rows = model();
    if (!rows)
        return;
    // The signals are connected once, on the first call, so a view that never uses merging does
    // not pay for them.
    if (!std::exchange(m_mergeHooked, true)) {
        const auto moved = [this] { mergedCellsStale(true); };
        // Rows added or taken past the last span leave the spans in place
        // (the list fetching its rows as it scrolls).
        const auto movedFrom = [this](const QModelIndex &, int first) {
            mergedCellsStale(!m_mergedSpans.isEmpty() && first <= m_mergedSpans.last().row + m_mergedSpans.last().rows);
        };
        connect(rows, &QAbstractItemModel::modelReset, this, moved);
        connect(rows, &QAbstractItemModel::layoutChanged, this, moved);
        connect(rows, &QAbstractItemModel::columnsInserted, this, moved);
        connect(rows, &QAbstractItemModel::columnsRemoved, this, moved);
        connect(rows, &QAbstractItemModel::rowsInserted, this, movedFrom);
        connect(rows, &QAbstractItemModel::rowsRemoved, this, movedFrom);
        // New data, scrolling and row heights can change which spans are wanted but do not shift
        // the existing ones, hence false.
        connect(rows, &QAbstractItemModel::dataChanged, this, [this] { mergedCellsStale(false); });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { mergedCellsStale(false); });
        connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { mergedCellsStale(false); });
    }
    const auto viewColumn = [this, rows](const TQNcxGridDBColumn *column) {
        // A column object's place in the list is not its place in the view, where hidden columns
        // are missing, so the match goes through the field name. The result is -1 for a column
        // that is not shown.
        for (int c = 0; c < rows->columnCount(); ++c) {
            const int source = checkModel()->sourceColumn(c);
            const Field *field = source >= 0 ? dataModel()->fieldAt(source) : nullptr;
            if (field && field->fieldName().compare(column->fieldName(), Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    };
    // The spans the rows shown want: the runs over a slice of rows around
    // them, the slice widened (up to the reach) while a run that meets the
    // viewport also meets the slice's edge.
    QList<MergedSpan> spans;
    const int count = rows->rowCount();
    const int first = rowAt(0);
    const bool merging
        = std::any_of(m_columnObjects.cbegin(), m_columnObjects.cend(), [](auto *c) { return c->cellMerging(); });
    if (merging && count > 0 && first >= 0) {
        const int shown = viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize());
        int last = rowAt(viewport()->height() - 1);
        // rowAt gives -1 when the rows end above the bottom edge. With 5 rows of 20 pixels in a
        // viewport of 300, shown is 15 and last becomes min(4, 0 + 15) = 4.
        if (last < 0)
            last = std::min(count - 1, first + shown);
        QHash<quint64, QString> texts; // read once per update, by view column and row
        const auto text = [&](int c, int row) -> const QString & {
            // The column takes the upper 32 bits and the row the lower, so no two cells share a
            // key. The returned reference holds only until the next insert, so callers copy the
            // text at once.
            const quint64 key = quint64(c) << 32 | quint32(row);
            auto found = texts.find(key);
            if (found == texts.end())
                found = texts.insert(key, rows->index(row, c).data().toString());
            return *found;
        };
        // With rows 100 to 120 shown, the first pass reads rows 92 to 128, the second 84 to 136,
        // and so on up to MergedRunReach. Texts already read are kept between the passes.
        for (int reach = 8;; reach = std::min(reach * 2, MergedRunReach)) {
            const int low = std::max(0, first - reach);
            const int high = std::min(count - 1, last + reach);
            // Runs count their rows from low, which changes with the reach, so they cannot be kept
            // between passes.
            QHash<const TQNcxGridDBColumn *, QList<MergedRun>> done;
            std::function<QList<MergedRun>(const TQNcxGridDBColumn *, int)> runsOf
                = [&](const TQNcxGridDBColumn *column, int depth) -> QList<MergedRun> {
                if (auto found = done.constFind(column); found != done.constEnd())
                    return *found;
                const int c = viewColumn(column);
                QStringList slice;
                for (int row = low; row <= high && c >= 0; ++row)
                    slice.append(text(c, row));
                const TQNcxGridDBColumn *within = column->cellMergingWithin();
                // The depth limit ends the recursion when columns name each other in a circle, and
                // a column naming itself counts as unbounded. The bounding column need not merge
                // its own cells; its runs are worked out all the same.
                const bool bounded = within && within != column && depth < 8;
                const QList<MergedRun> runs
                    = MergedRuns(slice, bounded ? runsOf(within, depth + 1) : QList<MergedRun>(), bounded);
                done.insert(column, runs);
                return runs;
            };
            spans.clear();
            bool cut = false;
            for (const TQNcxGridDBColumn *column : std::as_const(m_columnObjects)) {
                const int c = column->cellMerging() ? viewColumn(column) : -1;
                if (c < 0)
                    continue;
                for (const auto &[start, length] : runsOf(column, 0)) {
                    const int top = low + start;
                    const int bottom = top + length - 1;
                    if (bottom < first || top > last)
                        continue;
                    // A run touching the slice's edge may go on beyond it, unless that edge is the
                    // first or last row of the model.
                    cut = cut || (top == low && low > 0) || (bottom == high && high < count - 1);
                    spans.append({ top, c, length });
                }
            }
            if (!cut || reach == MergedRunReach)
                break;
        }
        // The binary searches below need both lists sorted; m_mergedSpans is, being the list of an
        // earlier call.
        std::sort(spans.begin(), spans.end());
    }
    // Only what changed is set and repainted: the view repaints the whole
    // viewport when its spans are cleared.
    if (std::exchange(m_spansMoved, false) && !m_mergedSpans.isEmpty()) {
        // The old rows and columns no longer name the same cells, so comparing span by span would
        // mislead. With the old list emptied, the wanted spans are all set anew below.
        clearSpans();
        m_mergedSpans.clear();
    }
    const auto repaint = [this](const MergedSpan &span) {
        const int top = rowViewportPosition(span.row);
        const int bottom = rowViewportPosition(span.row + span.rows - 1) + rowHeight(span.row + span.rows - 1);
        viewport()->update(QRect(columnViewportPosition(span.column), top, columnWidth(span.column), bottom - top));
    };
    // Old spans go before new ones are set, since the two may overlap: a run that covered rows 10
    // to 12 may now cover 11 to 14.
    for (const MergedSpan &span : std::as_const(m_mergedSpans)) {
        if (!std::binary_search(spans.cbegin(), spans.cend(), span)) {
            setSpan(span.row, span.column, 1, 1);
            repaint(span);
        }
    }
    for (const MergedSpan &span : std::as_const(spans)) {
        if (!std::binary_search(m_mergedSpans.cbegin(), m_mergedSpans.cend(), span)) {
            setSpan(span.row, span.column, span.rows, 1);
            repaint(span);
        }
    }
    // Kept as the state the next call compares against, so it must match the spans set in the
    // view.
    m_mergedSpans = spans;
}
