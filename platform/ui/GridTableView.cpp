#include "platform/ui/GridTableView.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/FieldValue.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/GridCheckColumnModel.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/ProgramStyle.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>
#include <QStyleOptionButton>

#include <numeric>
#include <typeinfo>
#include <utility>

namespace {

constexpr int HeaderHeight = 32;
constexpr int CheckColumnWidth = 20;
// The widest a column grows for its content, in average characters.
constexpr int ContentWidthInCharacters = 50;
// The rows measured for a column's content.
constexpr int MeasuredRows = 200;

// Sizes measured once per program by a key of what they depend on besides
// the style, kept up to a ceiling in bytes (each entry counted as its key's
// characters, the size and the cache's own upkeep), the least recently used
// going first; all measured again when the style changes.
template<typename Size>
class MeasuredOnce
{
public:
    explicit MeasuredOnce(qsizetype ceilingBytes)
        : m_sizes(ceilingBytes)
    {
    }

    template<typename Measure>
    Size get(QStyle *style, const QString &key, Measure &&measure)
    {
        if (m_style != style) {
            m_style = style;
            m_sizes.clear();
        }
        if (const Size *found = m_sizes.object(key))
            return *found;
        const Size size = measure();
        m_sizes.insert(key, new Size(size), bytes(key));
        return size;
    }

private:
    static qsizetype bytes(const QString &key)
    {
        // QCache's node and its hash entry, the key's string header.
        constexpr qsizetype upkeep = 96;
        return key.size() * qsizetype(sizeof(QChar)) + qsizetype(sizeof(Size)) + upkeep;
    }

    QPointer<QStyle> m_style;
    QCache<QString, Size> m_sizes;
};

// QFont::key(), which builds the text anew at each call, kept for the last
// font asked: a column's cells and a header's captions are measured in runs
// of one font.
const QString &fontKey(const QFont &font)
{
    struct Last
    {
        QFont font;
        QString key;
    };
    static Last &last = *new Last; // never destroyed: not after the application's font cache
    if (last.key.isNull() || !(font == last.font)) {
        last.font = font;
        last.key = font.key();
    }
    return last.key;
}

// Runs a user command from an event handler: an error goes to the
// application's handler, never back through Qt.
template<typename Function>
void command(Function &&function)
{
    try {
        function();
    } catch (const Exception &error) {
        ApplicationErrors::show(error);
    } catch (const std::exception &error) {
        ApplicationErrors::show(Exception(QString::fromUtf8(error.what())));
    }
}

} // namespace

// --- GridHeaderView

GridHeaderView::GridHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    setMinimumHeight(HeaderHeight);
}

void GridHeaderView::setBands(const QList<GridBand> &bands, const QList<int> &sectionBands)
{
    // The same again (a model reset) lays nothing out: a scroll area's layout
    // repaints its scroll bars and what is beneath them.
    if (bands == m_bands && sectionBands == m_sectionBands)
        return;
    m_bands = bands;
    m_sectionBands = sectionBands;
    updateGeometry();
    viewport()->update();
}

void GridHeaderView::setBandsVisible(bool visible)
{
    if (std::exchange(m_bandsVisible, visible) == visible)
        return;
    updateGeometry();
    viewport()->update();
}

int GridHeaderView::bandHeight() const
{
    return m_bandsVisible && !m_bands.isEmpty() ? fontMetrics().height() + 8 : 0;
}

QSize GridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(qMax(size.height(), HeaderHeight) + bandHeight());
    return size;
}

QSize GridHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    ensurePolished();
    const QAbstractItemModel *source = model();
    if (!source || source->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid()
        || source->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QVariant own = source->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QFont font = own.isValid() && own.canConvert<QFont>() ? qvariant_cast<QFont>(own) : this->font();
    static MeasuredOnce<QSize> sizes(GridTableView::CaptionSizesBytes);
    const QString key = fontKey(font) + QChar(isSortIndicatorShown() ? u'1' : u'0')
        + QChar(orientation() == Qt::Horizontal ? u'h' : u'v')
        + source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    return sizes.get(style(), key, [&] { return QHeaderView::sectionSizeFromContents(logicalIndex); });
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QRect section = rect.adjusted(0, bandHeight(), 0, 0);
    painter->save(); // the style leaves the section's label clipped away
    QHeaderView::paintSection(painter, section, logicalIndex);
    painter->restore();
    const QVariant state = model() ? model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole) : QVariant();
    if (!state.isValid())
        return;
    QStyleOptionButton box;
    box.initFrom(this);
    box.rect.setSize({ style()->pixelMetric(QStyle::PM_IndicatorWidth, &box, this),
                       style()->pixelMetric(QStyle::PM_IndicatorHeight, &box, this) });
    box.rect.moveCenter(section.center());
    box.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    switch (static_cast<Qt::CheckState>(state.toInt())) {
    case Qt::Checked:
        box.state |= QStyle::State_On;
        break;
    case Qt::PartiallyChecked:
        box.state |= QStyle::State_NoChange;
        break;
    case Qt::Unchecked:
        box.state |= QStyle::State_Off;
        break;
    }
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void GridHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    const int height = bandHeight();
    if (height == 0 || count() == 0)
        return;
    QPainter painter(viewport());
    // Runs of neighbouring sections under the same band, in visual order.
    int visual = 0;
    while (visual < count()) {
        const int logical = logicalIndex(visual);
        const int band = bandOf(logical);
        int last = visual;
        while (last + 1 < count() && bandOf(logicalIndex(last + 1)) == band)
            ++last;
        int left = -1;
        int right = -1;
        for (int v = visual; v <= last; ++v) {
            const int section = logicalIndex(v);
            if (isSectionHidden(section))
                continue;
            const int position = sectionViewportPosition(section);
            if (left < 0)
                left = position;
            right = position + sectionSize(section);
        }
        if (left >= 0 && right > left) {
            QStyleOptionHeader option;
            initStyleOption(&option);
            option.rect = QRect(left, 0, right - left, height);
            option.section = logical;
            option.text = band >= 0 && band < m_bands.size() ? m_bands[band].caption : QString();
            option.textAlignment = Qt::AlignCenter;
            option.position = QStyleOptionHeader::Middle;
            style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        }
        visual = last + 1;
    }
}

void GridHeaderView::mousePressEvent(QMouseEvent *event)
{
    if (event->position().y() < bandHeight()) {
        event->accept(); // the band strip is a caption, not a section
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->position().y() < bandHeight()) {
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

// --- GridItemDelegate

std::optional<QFont> GridItemDelegate::textFont(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    if (typeid(*this) == typeid(GridItemDelegate))
        return option.font;
    return std::nullopt;
}

void GridItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_Selected;
    const auto *view = qobject_cast<const GridTableView *>(parent());
    if (!view || view->focusedRow() < 0 || view->focusedRow() != index.row())
        return;
    const bool focusedCell
        = view->selectionBehavior() != QAbstractItemView::SelectRows && view->currentIndex().column() == index.column();
    QColor brush = Qt::yellow;
    QColor font = Qt::darkBlue;
    if (!focusedCell) {
        QPalette::ColorGroup group = option->state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        if (!(option->state & QStyle::State_Enabled))
            group = QPalette::Disabled;
        brush = option->palette.color(group, QPalette::Highlight);
        font = ProgramStyle::readableOn(brush, option->palette.color(group, QPalette::HighlightedText));
    }
    option->backgroundBrush = brush;
    option->palette.setColor(QPalette::Text, font);
    option->palette.setColor(QPalette::HighlightedText, font);
}

// --- GridTableView

GridTableView::GridTableView(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetModel(nullptr, this))
    , m_selection(new GridSelection(this))
    , m_checkModel(new GridCheckColumnModel(m_selection, this))
    , m_header(new GridHeaderView(this))
    , m_delegate(new GridItemDelegate(this))
{
    m_checkModel->setSourceModel(m_model);
    setHorizontalHeader(m_header);
    // A header press selects the column and moves to its first row: not here.
    disconnect(m_header, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(m_header, &QHeaderView::sectionEntered, this, nullptr);
    // The table repaints a resized column from a timer, after the paint
    // that is pending: the view's own resizes repaint with that paint.
    disconnect(m_header, &QHeaderView::sectionResized, this, nullptr);
    connect(m_header, &QHeaderView::sectionResized, this, [this](int section, int oldSize, int size) {
        if (m_sizingColumns)
            m_columnsSized = true;
        else
            columnResized(section, oldSize, size);
    });
    setModel(m_checkModel);
    setItemDelegate(m_delegate);
    m_model->linkSelectionModel(selectionModel(), QItemSelectionModel::NoUpdate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Across by pixels: the thumb is the share of the width shown, where the
    // view stands. By columns a page counts the last columns that fit, so
    // narrow last columns made a long thumb that left the view's left end
    // with a short grey groove at the right, read as the thumb.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Fixed rows: the view never asks every row for its height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_header->setStretchLastSection(true);
    m_header->setResizeContentsPrecision(MeasuredRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridTableView::applyWidths);
    connect(m_model, &DataSetModel::rowsReset, this, &GridTableView::readFirstRows);
    connect(m_header, &QHeaderView::sectionClicked, this, &GridTableView::headerSectionClicked);
    connect(m_selection, &GridSelection::changed, viewport(), qOverload<>(&QWidget::update));
    connect(m_model, &DataSetModel::currentRowChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_model, &DataSetModel::operationFailed, this,
            [](const QString &message) { ApplicationErrors::show(Exception(message)); });
}

GridTableView::~GridTableView() = default;

DataSource *GridTableView::dataSource() const
{
    return m_model->dataSource();
}

void GridTableView::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
    m_selection->setDataSet(source ? source->dataSet() : nullptr);
}

DataSet *GridTableView::dataSet() const
{
    DataSource *source = dataSource();
    DataSet *set = source ? source->dataSet() : nullptr;
    if (m_selection->dataSet() != set)
        m_selection->setDataSet(set); // the source was given another dataset
    return set;
}

void GridTableView::setGridColumns(const QList<GridColumn> &columns)
{
    m_columns = columns;
    applyColumns();
}

void GridTableView::setGridColumns(const QList<GridColumn> &columns, const QString &selectionFieldName)
{
    m_columns = columns;
    m_selectionField = selectionFieldName;
    applyColumns();
}

void GridTableView::setBands(const QList<GridBand> &bands)
{
    m_bands = bands;
    applyColumns();
}

void GridTableView::setSelectionFieldName(const QString &fieldName)
{
    m_selectionField = fieldName;
    applyColumns();
}

QString GridTableView::keyFieldNames() const
{
    return m_selection->keyFieldNames();
}

void GridTableView::setKeyFieldNames(const QString &names)
{
    m_selection->setKeyFieldNames(names);
}

void GridTableView::setEditingEnabled(bool enabled)
{
    m_editing = enabled;
    setEditTriggers(enabled ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void GridTableView::setColumnAutoWidth(bool autoWidth)
{
    m_columnAutoWidth = autoWidth;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded); // where the captions cannot all fit
    applyWidths();
}

void GridTableView::applyColumns()
{
    QList<DataSetModelColumn> modelColumns;
    for (const GridColumn &column : std::as_const(m_columns)) {
        if (hasSelectionColumn() && column.fieldName.compare(m_selectionField, Qt::CaseInsensitive) == 0)
            continue; // the check column shows the selection, not the field
        modelColumns.append({ column.fieldName, column.caption, column.width, column.visible });
    }
    m_checkModel->setCheckColumnVisible(hasSelectionColumn());
    m_model->setColumns(modelColumns);
    applyWidths();
}

template<typename Resizes>
void GridTableView::sizeColumns(Resizes &&resizes)
{
    if (m_sizingColumns) {
        resizes(); // inside another: it repaints
        return;
    }
    const QScopedValueRollback sizing(m_sizingColumns, true);
    m_columnsSized = false;
    resizes();
    // A hidden view (a form being built, a tab not shown) is laid out and
    // sized again as it shows.
    if (!std::exchange(m_columnsSized, false) || !isVisible())
        return;
    // The rows' layout the view has scheduled and the scroll bars shown or
    // hidden now, not after the paint: the viewport's new width stretches
    // the last column again.
    executeDelayedItemsLayout();
    for (int pass = 0; pass < 2; ++pass) {
        updateGeometries();
        QEvent layout(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &layout);
        if (!std::exchange(m_columnsSized, false))
            break;
    }
    viewport()->update();
}

void GridTableView::applyWidths()
{
    const int offset = hasSelectionColumn() ? 1 : 0;
    QList<int> sectionBands(m_checkModel->columnCount(), -1);
    sizeColumns([&] {
        if (offset) {
            m_header->setMinimumSectionSize(qMin(m_header->minimumSectionSize(), CheckColumnWidth));
            m_header->setSectionResizeMode(0, QHeaderView::Fixed);
            m_header->resizeSection(0, CheckColumnWidth);
        }
        for (int column = 0; column < m_model->columnCount(); ++column) {
            const GridColumn *entry = gridColumnAt(column);
            if (!entry)
                continue;
            if (entry->width > 0)
                m_header->resizeSection(column + offset, entry->width);
            sectionBands[column + offset] = entry->band;
        }
    });
    m_header->setBands(m_bands, sectionBands);
    if (m_columnAutoWidth)
        fitColumns();
    if (!m_contentWidthsPending && isVisible()) {
        // Once for a burst of changes (a form adding its columns one by one,
        // a list closed, opened and given its captions); a hidden view (a tab
        // not shown) measures when it is shown.
        m_contentWidthsPending = true;
        QMetaObject::invokeMethod(this, &GridTableView::applyContentWidths, Qt::QueuedConnection);
    }
}

// Runs before the paint the burst asked for (a queued call is delivered
// before a paint request).
void GridTableView::applyContentWidths()
{
    if (!std::exchange(m_contentWidthsPending, false))
        return; // measured since it was asked
    if (!m_columnAutoWidth) {
        const int offset = hasSelectionColumn() ? 1 : 0;
        const int widest = fontMetrics().averageCharWidth() * ContentWidthInCharacters;
        sizeColumns([&] {
            for (int column = 0; column < m_model->columnCount(); ++column) {
                const GridColumn *entry = gridColumnAt(column);
                const int section = column + offset;
                const int content = qMin(qMax(m_header->sectionSizeHint(section), contentWidth(section)), widest);
                m_header->resizeSection(section, qMax(entry ? entry->width : 0, content));
            }
        });
    }
    // The rows' layout the view scheduled since (a caption or tip given after
    // the opening) done now: left to the paint, it repaints the rows again.
    executeDelayedItemsLayout();
}

// The widest of the column's first rows, as sizeHintForColumn measures them,
// each text once: a column repeats its values (a state, a date, a name).
int GridTableView::contentWidth(int section)
{
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QSet<QString> measured;
    int width = 0;
    const int rows = qMin(model()->rowCount(rootIndex()), MeasuredRows);
    for (int row = 0; row < rows; ++row) {
        if (isRowHidden(row))
            continue;
        const QModelIndex index = model()->index(row, section, rootIndex());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (measured.contains(text))
            continue;
        measured.insert(text);
        width = qMax(width, cellWidth(option, index, text));
    }
    return showGrid() ? width + 1 : width;
}

// A cell of text alone on one line, drawn by the view's own delegate, is
// measured once per program for its text, font and style: a screen opened
// again measures the same values.
int GridTableView::cellWidth(const QStyleOptionViewItem &option, const QModelIndex &index, const QString &text)
{
    QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
    const auto given = [&index](int role) { return index.data(role).isValid(); };
    const auto *grid = qobject_cast<const GridItemDelegate *>(delegate);
    const std::optional<QFont> font = grid ? grid->textFont(option, index) : std::nullopt;
    if (!font || (option.features & QStyleOptionViewItem::WrapText) || given(Qt::SizeHintRole) || given(Qt::FontRole)
        || given(Qt::DecorationRole) || given(Qt::CheckStateRole))
        return delegate->sizeHint(option, index).width();
    static MeasuredOnce<int> widths(GridTableView::CellWidthsBytes);
    const QString key = fontKey(*font) + QChar(u'\n') + text;
    return widths.get(style(), key, [&] { return delegate->sizeHint(option, index).width(); });
}

const GridColumn *GridTableView::gridColumnAt(int modelColumn) const
{
    const Field *field = m_model->fieldAt(modelColumn);
    if (!field)
        return nullptr;
    for (const GridColumn &entry : m_columns) {
        if (entry.fieldName.compare(field->fieldName(), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

void GridTableView::fitColumns()
{
    // A hidden view (a form being built, a tab not shown) fits its columns
    // as it shows: its width is not its own until then.
    if (!isVisible())
        return;
    const int offset = hasSelectionColumn() ? 1 : 0;
    QList<int> weights;
    QList<int> least;
    int total = 0;
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const Field *field = m_model->fieldAt(column);
        const GridColumn *entry = gridColumnAt(column);
        int weight = field ? field->displayWidth() * fontMetrics().averageCharWidth() + 8 : 0;
        // A number, date or time sized by the form's data shows whole: its
        // text is never longer than its display width in digits.
        int whole = 0;
        const bool bounded = field
            && (FieldValue::isNumber(field->dataType()) || field->dataType() == FieldType::Date
                || field->dataType() == FieldType::Time || field->dataType() == FieldType::DateTime);
        if (bounded && !(entry && entry->width > 0))
            whole = fontMetrics().horizontalAdvance(QString(field->displayWidth(), u'0')) + margins;
        else if (bounded)
            whole = contentWidth(column + offset); // a width the form chose, widened to its values
        if (entry && entry->width > 0)
            weight = entry->width;
        weights.append(qMax(weight, 1));
        least.append(qMax(whole, m_header->sectionSizeHint(column + offset)));
        total += weights.last();
    }
    int left = viewport()->width() - (offset ? CheckColumnWidth : 0);
    int reserved = std::accumulate(least.cbegin(), least.cend(), 0);
    sizeColumns([&] {
        for (int column = 0; column < weights.size(); ++column) {
            // A share of what is left, so the last column takes the rounding,
            // leaving the columns after it their least; never narrower than
            // its caption or whole value (the view scrolls instead).
            reserved -= least[column];
            const int share = qMin(int(qint64(left) * weights[column] / total), left - reserved);
            const int width = qMax(share, least[column]);
            m_header->resizeSection(column + offset, width);
            left -= width;
            total -= weights[column];
        }
    });
}

Field *GridTableView::focusedField() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || m_checkModel->isCheckColumn(current))
        return nullptr;
    return m_model->fieldAt(m_checkModel->sourceColumn(current.column()));
}

int GridTableView::focusedRow() const
{
    return m_model->currentRow();
}

void GridTableView::toggleCurrentRecord()
{
    if (!m_allowSelect || !dataSet())
        return;
    const int row = focusedRow();
    const QVariant id = m_selection->currentRecordId();
    if (!id.isValid())
        return;
    if (m_selection->remove(id)) {
        emit recordUnselected(row);
    } else if (m_selection->insertCurrent()) {
        emit recordSelected(row);
    }
    viewport()->update();
}

void GridTableView::selectCurrentRecord()
{
    if (!m_allowSelect || !dataSet())
        return;
    const QVariant id = m_selection->currentRecordId();
    if (id.isValid()) {
        m_selection->insertCurrent();
        emit recordSelected(focusedRow());
    }
    viewport()->update();
}

void GridTableView::selectAllRecords()
{
    if (!m_allowSelect || !dataSet())
        return;
    m_selection->selectAll();
    viewport()->update();
    emit allRecordsSelected();
}

void GridTableView::unselectAllRecords()
{
    m_selection->clear();
    if (!m_allowSelect)
        return;
    viewport()->update();
    emit allRecordsUnselected();
}

void GridTableView::checkColumnClicked()
{
    toggleCurrentRecord();
}

void GridTableView::checkHeaderClicked()
{
    if (!m_allowSelect)
        return;
    if (m_selection->isEmpty())
        selectAllRecords();
    else
        unselectAllRecords();
}

bool GridTableView::typedKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && hasSelectionColumn() && m_allowSelect) {
        toggleCurrentRecord();
        return true;
    }
    return false;
}

void GridTableView::headerSectionClicked(int logicalIndex)
{
    if (hasSelectionColumn() && logicalIndex == 0)
        command([this] { checkHeaderClicked(); });
}

void GridTableView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Home and Ctrl+End go to the dataset's first and last records,
    // not to the ends of the rows read so far.
    if ((event->key() == Qt::Key_End || event->key() == Qt::Key_Home) && (event->modifiers() & Qt::ControlModifier)
        && dataSet() && dataSet()->isActive() && state() != QAbstractItemView::EditingState) {
        DataSet *set = dataSet();
        command([set, event] { event->key() == Qt::Key_End ? set->last() : set->first(); });
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    const bool editable = m_editing && current.isValid() && (model()->flags(current) & Qt::ItemIsEditable);
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if ((typed || event->key() == Qt::Key_Space) && !editable && state() != QAbstractItemView::EditingState) {
        bool handled = false;
        command([this, event, &handled] { handled = typedKey(event); });
        if (handled) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridTableView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && m_checkModel->isCheckColumn(index) && index.row() == focusedRow())
        command([this] { checkColumnClicked(); });
}

// Just opened, or shown holding only the row the opening read, and shown
// with its window: the rows the view reads after its first paint, read now,
// so that it is laid out and painted once with them.
void GridTableView::readFirstRows()
{
    if (m_model->rowCount() <= 1 && m_model->canFetchMore({}) && isVisibleTo(window()))
        model()->fetchMore(rootIndex());
}

void GridTableView::updateGeometries()
{
    m_geometriesPending = !isVisible();
    if (!m_geometriesPending)
        QTableView::updateGeometries();
}

void GridTableView::showEvent(QShowEvent *event)
{
    if (m_geometriesPending)
        updateGeometries();
    readFirstRows();
    QTableView::showEvent(event);
    applyWidths();
    applyContentWidths(); // a view shown measures before its first paint
}

bool GridTableView::viewportEvent(QEvent *event)
{
    const bool result = QTableView::viewportEvent(event);
    if (event->type() == QEvent::Resize && m_columnAutoWidth)
        fitColumns();
    return result;
}
