/*
 * Shows a sort model as a checkable list and turns the user's clicks into changes of that model.
 * The model holds the entries; the list widget is a copy that refresh() throws away and rebuilds.
 * Buttons, double clicks and the loading calls therefore change the model first and then call
 * refresh(), passing the row to select where one matters. Check boxes go the other way:
 * itemChanged() writes the new state into the model without a rebuild, and m_refreshing keeps it
 * from answering refresh()'s own edits.
 */
#include "qn/search/filter/QNDBSortPanel.h"

#include "platform/data/Field.h"
#include "qn/utils/QNIconUtils.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of QRgb, so the value cannot be
// handed to QColor directly: 0xFF8000 becomes red 0, green 128, blue 255.
QColor colorOf(QNFunctions::ColorValue value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Draws an entry's direction arrow at its right end.
class ArrowAtRight : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
        option->decorationSize = QSize(12, 12);
    }
};

} // namespace

TQNDBSortPanel::TQNDBSortPanel(QWidget *parent)
    : QFrame(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
    , m_caption(new QLabel(this))
    , m_list(new QListWidget(this))
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    resize(150, 80);
    setFocusPolicy(Qt::NoFocus);
    m_up->setObjectName(QStringLiteral("btnUp"));
    m_down->setObjectName(QStringLiteral("btnDown"));
    m_caption->setObjectName(QStringLiteral("CaptionPanel"));
    m_list->setObjectName(QStringLiteral("ListFields"));
    m_up->setIcon(QNIconUtils::StandardIcon(QStyle::SP_ArrowUp));
    m_down->setIcon(QNIconUtils::StandardIcon(QStyle::SP_ArrowDown));
    m_up->setFixedSize(23, 22);
    m_down->setFixedSize(23, 22);
    m_caption->setText(m_model.captionPanel());
    m_caption->setAlignment(Qt::AlignCenter);
    m_list->setFont(QFont(QStringLiteral("Courier New"), 9));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new ArrowAtRight(m_list));

    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(2, 1, 2, 1);
    strip->setSpacing(2);
    strip->addWidget(m_up);
    strip->addWidget(m_down);
    strip->addWidget(m_caption, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(strip);
    layout->addWidget(m_list, 1);

    // The model reports through a plain callback; passing it on as a signal lets hosts connect to
    // the panel instead of the model.
    m_model.setOnSelectFilter([this] { emit SelectFilter(); });
    connect(m_up, &QToolButton::clicked, this, [this] {
        refresh(m_model.MoveUp(m_list->currentRow()));
        m_list->setFocus();
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        const int row = m_list->currentRow();
        // With no current row currentRow() is -1, and the click then does nothing.
        if (row >= 0) {
            refresh(m_model.MoveDown(row));
            m_list->setFocus();
        }
    });
    connect(m_list, &QListWidget::itemChanged, this, &TQNDBSortPanel::itemChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        m_model.ToggleOrder(row);
        refresh(row);
    });
}

void TQNDBSortPanel::SetFilterPanel(TQNFilterModel *panel, const QString &panelName)
{
    m_model.setFilterPanel(panel);
    m_model.setFilterPanelName(panel ? panelName : QString());
    // Only a non-null panel drops the data set. Passing null clears the panel binding and leaves a
    // bound data set in place.
    if (panel) {
        m_model.setDataSet(nullptr);
        m_model.setDataSetName({});
    }
    LoadFieldsListBox();
}

void TQNDBSortPanel::SetDataSet(DataSet *dataSet, const QString &dataSetName)
{
    m_model.setDataSet(dataSet);
    m_model.setDataSetName(dataSet ? dataSetName : QString());
    if (dataSet) {
        m_model.setFilterPanel(nullptr);
        m_model.setFilterPanelName({});
    }
    LoadFieldsListBox();
}

void TQNDBSortPanel::SetCaptionPanel(const QString &caption)
{
    m_model.setCaptionPanel(caption);
    m_caption->setText(caption);
}

void TQNDBSortPanel::SelectField(const QString &fieldName)
{
    m_model.SelectField(fieldName);
    // The row number is read before refresh() clears the list, and it selects the same position
    // again, which need not hold the same entry if the model reordered them.
    refresh(m_list->currentRow());
}

void TQNDBSortPanel::LoadFieldsListBox()
{
    m_model.LoadFieldsListBox();
    refresh();
}

QString TQNDBSortPanel::GetSortObjectStr()
{
    return m_model.GetSortObjectStr(objectName());
}

void TQNDBSortPanel::LoadSortFromStr(const QString &value)
{
    // The work is done in a destructor so that it also runs when the model's LoadSortFromStr
    // throws. The caption and list then still match whatever the model holds at that point, and
    // the exception carries on to the caller.
    struct Refresh
    {
        TQNDBSortPanel *panel;
        ~Refresh()
        {
            panel->m_caption->setText(panel->m_model.captionPanel());
            panel->applyCaptionFont();
            panel->refresh();
        }
    } refresh{ this };
    m_model.LoadSortFromStr(value);
}

void TQNDBSortPanel::SaveSortToBlobField(Field &field)
{
    m_model.SaveSortToBlobField(field, objectName());
}

void TQNDBSortPanel::LoadSortFromBlobField(const Field &field)
{
    // Latin-1 maps each byte to the character with the same code, so no byte is lost. Going
    // through LoadSortFromStr also brings the widgets up to date.
    LoadSortFromStr(QString::fromLatin1(field.asBytes()));
}

// A stored font other than the default one replaces the caption's font.
void TQNDBSortPanel::applyCaptionFont()
{
    const TSortCaptionFont &stored = m_model.captionFont();
    if (stored == TSortCaptionFont())
        return;
    QFont font = m_caption->font();
    if (stored.Name != TSortCaptionFont().Name)
        font.setFamily(stored.Name);
    // A negative height is a size in pixels, so -13 gives 13 pixels. Zero or a positive height
    // leaves the caption's size as it is.
    if (stored.Height < 0)
        font.setPixelSize(-stored.Height);
    font.setBold(stored.Style.contains(QStringLiteral("fsBold")));
    font.setItalic(stored.Style.contains(QStringLiteral("fsItalic")));
    font.setUnderline(stored.Style.contains(QStringLiteral("fsUnderline")));
    font.setStrikeOut(stored.Style.contains(QStringLiteral("fsStrikeOut")));
    m_caption->setFont(font);
    // Values from 0x01000000 up use bits that colorOf() would drop, so they leave the caption's
    // colour alone.
    if (stored.Color < 0x01000000) {
        QPalette palette = m_caption->palette();
        palette.setColor(QPalette::WindowText, colorOf(stored.Color));
        m_caption->setPalette(palette);
    }
}

void TQNDBSortPanel::refresh(int current)
{
    // Creating items and setting their check state can emit itemChanged. Without this flag those
    // signals would write half-built rows back into the model while its entries are being read.
    m_refreshing = true;
    m_list->clear();
    for (const TSortEntry &e : std::as_const(m_model.entries())) {
        auto *item = new QListWidgetItem(e.Caption, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
        // Only the exact text "Ascending" counts as ascending; any other value gets the down
        // arrow.
        const bool descending = e.Sort.FieldSortOrder != QStringLiteral("Ascending");
        item->setIcon(QNIconUtils::StandardIcon(descending ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    }
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Highlight, colorOf(m_model.colorItemHighlight()));
    palette.setColor(QPalette::HighlightedText, colorOf(m_model.colorItemHighlightText()));
    m_list->setPalette(palette);
    // clear() has dropped the current row, so callers pass the one to restore. The default of -1,
    // or a row beyond the end, restores nothing.
    if (current >= 0 && current < m_list->count())
        m_list->setCurrentRow(current);
    m_refreshing = false;
}

void TQNDBSortPanel::itemChanged(QListWidgetItem *item)
{
    if (m_refreshing)
        return;
    const int row = m_list->row(item);
    m_model.SetChecked(row, item->checkState() == Qt::Checked);
    m_list->viewport()->update();
}
