/*
 * Shows a data source's records as a wrapping grid of cards. Rows come from a DataSetModel, pass
 * through a GridCheckColumnModel that puts a check column in front as column 0, and are painted by
 * CardDelegate, which reads the columns of one row. Ticks live in a GridSelection keyed by record,
 * apart from the view's own selection, which is switched off. Mouse and keyboard both end in
 * toggleCurrentRecord(), which acts on the dataset's current record, so a click must first make
 * its card current. A change of ticks or of the current row repaints the whole viewport.
 */
#include "platform/ui/GridCardView.h"

#include "platform/data/DataSetModel.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/GridCheckColumnModel.h"
#include "platform/ui/GridSelection.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Used twice over: as the gap between an item's rectangle and its frame, and as the gap between
// the frame and its contents.
constexpr int Margin = 4;

// Draws one card: a frame, the check box, and a caption: value line per
// field.
class CardDelegate : public QStyledItemDelegate
{
public:
    // The view becomes the delegate's parent, so Qt deletes the delegate with it;
    // setItemDelegate() takes no ownership. The cast is there because a QObject parent must be
    // non-const.
    CardDelegate(const GridCardView &view)
        : QStyledItemDelegate(const_cast<GridCardView *>(&view))
        , m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_view.cardSize(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QAbstractItemModel *model = index.model();
        // Compared by row with the dataset's current row, not with the view's selection state,
        // which NoSelection leaves empty. Proxy rows equal model rows, so no mapping is needed.
        const bool current = m_view.dataModel()->currentRow() == index.row();
        const QRect card = option.rect.adjusted(Margin, Margin, -Margin, -Margin);
        painter->save();
        painter->setPen(current ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Mid));
        painter->setBrush(current ? option.palette.color(QPalette::AlternateBase)
                                  : option.palette.color(QPalette::Base));
        painter->drawRoundedRect(card, 3, 3);

        int top = card.top() + Margin;
        if (m_view.selectionVisible()) {
            QStyleOptionButton box;
            box.rect = GridCardView::checkBoxRect(option.rect);
            box.state = QStyle::State_Enabled
                | (model->data(index.siblingAtColumn(0), Qt::CheckStateRole).toInt() == Qt::Checked
                       ? QStyle::State_On
                       : QStyle::State_Off);
            m_view.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, &m_view);
        }
        const QFontMetrics metrics(option.font);
        // The 20 pixels clear the check box: in an item at x = 0 the box covers 8 to 21 and the
        // text starts at 4 + 4 + 20 = 28.
        const int textLeft = card.left() + Margin + (m_view.selectionVisible() ? 20 : 0);
        painter->setPen(option.palette.color(QPalette::Text));
        // Column 0 is the check column, so fields start at 1. That holds with the boxes hidden
        // too, because setSelectionVisible() leaves the column in the model.
        for (int column = 1; column < model->columnCount(); ++column) {
            // Only whole lines are drawn. In a 220 x 96 item at the origin the card's bottom is
            // 91; with a font 16 high, lines start at 8, 26, 44 and 62, and a fifth at 80 would
            // end at 96, so it is dropped.
            if (top + metrics.height() > card.bottom())
                break;
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            const QString value = model->data(index.siblingAtColumn(column)).toString();
            const QRect line(textLeft, top, card.right() - Margin - textLeft, metrics.height());
            QFont bold = option.font;
            bold.setBold(true);
            painter->setFont(bold);
            const QString label = caption + QStringLiteral(": ");
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, label);
            painter->setFont(option.font);
            // The caption is measured in the bold font it is drawn with, while the value is elided
            // with the regular font's metrics; mixing them up would make the two overlap or cut
            // the value at the wrong place.
            const int labelWidth = QFontMetrics(bold).horizontalAdvance(label);
            painter->drawText(line.adjusted(labelWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              metrics.elidedText(value, Qt::ElideRight, line.width() - labelWidth));
            top += metrics.height() + 2;
        }
        painter->restore();
    }

private:
    const GridCardView &m_view;
};

} // namespace

GridCardView::GridCardView(QWidget *parent)
    : QListView(parent)
    , m_model(new DataSetModel(nullptr, this))
    , m_selection(new GridSelection(this))
    , m_checkModel(new GridCheckColumnModel(m_selection, this))
{
    m_checkModel->setSourceModel(m_model);
    // The check column stays on for the life of the view; the delegate counts on its offset of
    // one.
    m_checkModel->setCheckColumnVisible(true);
    setModel(m_checkModel);
    setModelColumn(0);
    setItemDelegate(new CardDelegate(*this));
    // Must come after setModel(), which gives the view a new selection model; a link made earlier
    // would be to the old one.
    m_model->linkSelectionModel(selectionModel());
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    // Icon mode lets items be dragged about by default; Static keeps the cards in their places.
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setGridSize(m_cardSize);
    connect(m_selection, &GridSelection::changed, viewport(), qOverload<>(&QWidget::update));
    // Both the card that loses the highlight and the one that gains it change, so the whole
    // viewport is repainted.
    connect(m_model, &DataSetModel::currentRowChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_model, &DataSetModel::operationFailed, this,
            [](const QString &message) { ApplicationErrors::show(Exception(message)); });
}

GridCardView::~GridCardView() = default;

DataSource *GridCardView::dataSource() const
{
    return m_model->dataSource();
}

void GridCardView::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
    // Handing over a different dataset clears the ticks, as GridSelection::setDataSet() does.
    m_selection->setDataSet(source ? source->dataSet() : nullptr);
}

void GridCardView::setCardFields(const QStringList &fieldNames)
{
    m_fields = fieldNames;
    QList<DataSetModelColumn> columns;
    for (const QString &name : fieldNames)
        columns.append({ name, {}, 0, true });
    m_model->setColumns(columns);
}

void GridCardView::setCardSize(const QSize &size)
{
    m_cardSize = size;
    setGridSize(size);
    // CardDelegate::sizeHint() reads m_cardSize, so the new size is stored before the cards are
    // laid out again.
    doItemsLayout();
}

QString GridCardView::keyFieldNames() const
{
    return m_selection->keyFieldNames();
}

void GridCardView::setKeyFieldNames(const QString &names)
{
    m_selection->setKeyFieldNames(names);
}

void GridCardView::setSelectionVisible(bool visible)
{
    // Hiding the boxes also turns toggling off, but the stored ticks are kept and show again
    // later.
    m_selectionVisible = visible;
    viewport()->update();
}

QRect GridCardView::checkBoxRect(const QRect &cardRect)
{
    // Takes the item's full rectangle, not the inset frame, hence twice the margin: an item at (0,
    // 0) has its box at (8, 8). Painting and hit testing share this, so they cannot drift apart.
    return QRect(cardRect.left() + 2 * Margin, cardRect.top() + 2 * Margin, 14, 14);
}

void GridCardView::toggleCurrentRecord()
{
    DataSource *source = m_model->dataSource();
    if (!m_selectionVisible || !source || !source->dataSet())
        return;
    // The source may have been given another dataset since setDataSource(). Catching up here drops
    // the ticks made for the former one.
    if (m_selection->dataSet() != source->dataSet())
        m_selection->setDataSet(source->dataSet());
    // Invalid when no key fields are set or there is no record; nothing is toggled then.
    const QVariant id = m_selection->currentRecordId();
    if (!id.isValid())
        return;
    // Read before the selection changes, so the signal names the row the toggle began on whatever
    // slots of changed() do.
    const int row = m_model->currentRow();
    // The result of remove() tells whether the record was ticked, so no separate lookup is needed.
    // If the insert is refused, for instance for want of a bookmark, neither signal is sent.
    if (m_selection->remove(id))
        emit recordUnselected(row);
    else if (m_selection->insertCurrent())
        emit recordSelected(row);
}

void GridCardView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        try {
            toggleCurrentRecord();
        } catch (const Exception &error) {
            // Shown here because Qt does not support exceptions leaving an event handler.
            ApplicationErrors::show(error);
        }
        // Space is consumed even when nothing was toggled, so QListView never gives it a meaning
        // of its own.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void GridCardView::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first: it makes the clicked card current, and through the linked
    // selection model the dataset follows.
    QListView::mousePressEvent(event);
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // The row test keeps a click from ticking the wrong record when the dataset did not move to
    // the clicked card. The box is widened by 2 pixels a side: at (8, 8) with size 14 it answers
    // to positions 6 to 23.
    if (event->button() == Qt::LeftButton && index.isValid() && index.row() == m_model->currentRow()
        && checkBoxRect(visualRect(index)).adjusted(-2, -2, 2, 2).contains(position)) {
        try {
            toggleCurrentRecord();
        } catch (const Exception &error) {
            ApplicationErrors::show(error);
        }
    }
}
