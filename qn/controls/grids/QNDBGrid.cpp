/*
 * Shows a data set in a table whose columns are described by tab-separated text lines. setSelected
 * turns those lines into model columns; when the model resets, applySelected sizes the header
 * sections and records the sizes in m_widths. applyOptions turns the option flags into view and
 * header settings and puts m_widths back unless the header is stretching. While painting, the
 * delegate asks the grid for each cell's colours, which come from the installed handler or,
 * without one, from the grid's defaults.
 */
#include "qn/controls/grids/QNDBGrid.h"

#include "platform/data/DataSetModel.h"
#include "platform/ui/ApplicationErrors.h"
#include "qn/utils/QNFunctions.h"

#include <QHeaderView>
#include <QLocale>
#include <QStyledItemDelegate>

namespace {

const QChar Tab = u'\t';

// Paints cells through the grid's cell-colour handler.
class DBGridDelegate : public QStyledItemDelegate
{
public:
    explicit DBGridDelegate(TQNDBGrid &grid)
        : QStyledItemDelegate(&grid)
        , m_grid(grid)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool active = m_grid.dataModel()->currentRow() == index.row();
        const bool highlight = active; // the active record's cells
        // An invalid brush means no background of its own; cells outside the active record start
        // with one.
        TQNDBGrid::CellColors colors{ option->font, option->palette.color(QPalette::Text),
                                      active ? m_grid.activeRecordColor() : QColor() };
        m_grid.calcCellColors(m_grid.dataModel()->fieldAt(index.column()), highlight, colors);
        option->font = colors.font;
        option->palette.setColor(QPalette::Text, colors.fontColor);
        option->palette.setColor(QPalette::HighlightedText, colors.fontColor);
        if (colors.brush.isValid())
            option->backgroundBrush = colors.brush;
        // Otherwise the style would paint its selection highlight over the background chosen
        // above.
        option->state &= ~QStyle::State_Selected;
    }

private:
    TQNDBGrid &m_grid;
};

} // namespace

QString TitleUpperCaseLine(const QString &line)
{
    int position = 1;
    // The calls must stay in this order, since each one moves position past the token it returns.
    const QString field = QNFunctions::ExtractToken(line, Tab, position);
    const QString width = QNFunctions::ExtractToken(line, Tab, position);
    const QString title = QNFunctions::ExtractToken(line, Tab, position);
    QString readOnly = QNFunctions::ExtractToken(line, Tab, position);
    const QString group = QNFunctions::ExtractToken(line, Tab, position);
    if (readOnly.isEmpty())
        readOnly = QStringLiteral("F");
    // The locale is fixed, so the result does not depend on the machine's settings. A title
    // "Descrição" with an empty flag and no group ends as "DESCRIÇÃO", a tab and "F".
    QString result
        = field + Tab + width + Tab + QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(title) + Tab + readOnly;
    if (!group.isEmpty())
        result += Tab + group;
    return result;
}

TQNDBGrid::TQNDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetModel(nullptr, this))
    , m_activeRecordColor(66, 166, 236)
{
    setModel(m_model);
    // setModel creates a new selection model, so the link can only be made after it.
    m_model->linkSelectionModel(selectionModel());
    setItemDelegate(new DBGridDelegate(*this));
    setSelectionMode(QAbstractItemView::NoSelection);
    const QFont font(QStringLiteral("Courier New"), 9);
    setFont(font);
    horizontalHeader()->setFont(font);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    setOptions(TDBGridOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgTabs | dgConfirmDelete
                              | dgCancelOnExit | dgWordWrap));
    // setModel has already connected the header to the model, so the header handles a reset before
    // applySelected sizes its sections.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TQNDBGrid::applySelected);
    connect(m_model, &DataSetModel::currentRowChanged, viewport(), qOverload<>(&QWidget::update));
    connect(m_model, &DataSetModel::operationFailed, this,
            [](const QString &message) { ApplicationErrors::show(Exception(message)); });
}

TQNDBGrid::~TQNDBGrid() = default;

DataSource *TQNDBGrid::dataSource() const
{
    return m_model->dataSource();
}

void TQNDBGrid::setDataSource(DataSource *source)
{
    m_model->setDataSource(source);
}

void TQNDBGrid::setSelected(const QStringList &lines)
{
    m_selected = lines;
    QList<DataSetModelColumn> columns;
    for (const QString &line : lines) {
        int position = 1;
        DataSetModelColumn column;
        column.fieldName = QNFunctions::ExtractToken(line, Tab, position);
        const int characters = QNFunctions::ExtractToken(line, Tab, position).toInt();
        column.caption = QNFunctions::ExtractToken(line, Tab, position);
        // Ten characters at an average of 7 pixels make 10 * 7 + 8 = 78. A zero or non-numeric
        // count gives 0, which applySelected takes as no width of its own.
        column.width = characters > 0 ? characters * fontMetrics().averageCharWidth() + 8 : 0;
        columns.append(column);
    }
    m_model->setColumns(columns);
}

void TQNDBGrid::setTitleUpperCase(bool upperCase)
{
    m_titleUpperCase = upperCase;
    // Works on the lines held now; setSelected does not look at the flag, so lines set later keep
    // their case.
    if (upperCase) {
        QStringList lines;
        for (const QString &line : std::as_const(m_selected))
            lines.append(TitleUpperCaseLine(line));
        setSelected(lines);
    }
    viewport()->update();
}

void TQNDBGrid::applySelected()
{
    m_widths.clear();
    const QList<DataSetModelColumn> columns = m_model->columns();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        int width = 0;
        for (const DataSetModelColumn &entry : columns) {
            if (m_model->fieldAt(column)
                && entry.fieldName.compare(m_model->fieldAt(column)->fieldName(), Qt::CaseInsensitive) == 0)
                width = entry.width;
        }
        if (width > 0)
            horizontalHeader()->resizeSection(column, width);
        // Read back from the header, so a column without a width of its own is recorded too and
        // the list has one entry per model column.
        m_widths.append(horizontalHeader()->sectionSize(column));
    }
    applyOptions();
}

void TQNDBGrid::setOptions(TDBGridOptions options)
{
    m_options = options;
    applyOptions();
}

void TQNDBGrid::applyOptions()
{
    horizontalHeader()->setVisible(m_options.testFlag(dgTitles));
    // The view has a single switch for its grid, so either option brings up both kinds of line.
    setShowGrid(m_options.testFlag(dgColLines) || m_options.testFlag(dgRowLines));
    setWordWrap(m_options.testFlag(dgWordWrap));
    setTabKeyNavigation(m_options.testFlag(dgTabs));
    setEditTriggers(m_options.testFlag(dgEditing) ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed
                                                  : QAbstractItemView::NoEditTriggers);
    const bool proportional = m_options.testFlag(dgProportionalColResize);
    horizontalHeader()->setSectionResizeMode(
        proportional ? QHeaderView::Stretch
                     : (m_options.testFlag(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed));
    // A stretching header computes its own sizes. Otherwise the recorded widths come back, also
    // over widths the user has dragged; in the constructor the list is still empty and nothing is
    // resized.
    if (!proportional) {
        for (int column = 0; column < m_widths.size() && column < m_model->columnCount(); ++column)
            horizontalHeader()->resizeSection(column, m_widths[column]);
    }
}

void TQNDBGrid::setActiveRecordColor(const QColor &color)
{
    m_activeRecordColor = color;
    viewport()->update();
}

void TQNDBGrid::ResizeColumns()
{
    int total = 0;
    // Stretched sections fill the grid and say nothing about the need, so the recorded widths are
    // summed instead. Columns of 450 pixels in total are stretched in a grid 500 wide (450 < 480)
    // but not in one 460 wide, where the limit is 440.
    for (int column = 0; column < m_model->columnCount(); ++column)
        total += m_options.testFlag(dgProportionalColResize) ? m_widths.value(column)
                                                             : horizontalHeader()->sectionSize(column);
    if (total < width() - 20)
        setOptions(m_options | dgProportionalColResize | dgColLinesDisableFixed);
    else
        setOptions(m_options & ~TDBGridOptions(dgProportionalColResize | dgColLinesDisableFixed));
}

void TQNDBGrid::calcCellColors(const Field *field, bool highlight, CellColors &colors) const
{
    // A handler replaces the defaults altogether; one that wants them as a base calls
    // defaultCellColors itself.
    if (m_calcCellColors)
        m_calcCellColors(field, highlight, colors);
    else
        defaultCellColors(field, highlight, colors);
}

void TQNDBGrid::defaultCellColors(const Field *field, bool highlight, CellColors &colors) const
{
    if (!highlight)
        return;
    const int column = currentIndex().column();
    const bool activeField = field && column >= 0 && m_model->fieldAt(column) == field;
    colors.font.setBold(true);
    if (activeField) {
        colors.brush = Qt::yellow;
        colors.fontColor = Qt::darkBlue;
    } else {
        // The brush stays as passed in, so under the delegate these cells keep the active record's
        // colour.
        colors.fontColor = Qt::black;
    }
}
