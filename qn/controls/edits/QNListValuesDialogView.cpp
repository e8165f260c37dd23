/*
 * Lets the user pick values from a modal grid of pairs and turns the choice into one text.
 * setPairs fills an in-memory table that a data source feeds to the grid; OK runs accept, which
 * gathers the values through ChosenValues and formats them with ListValuesResult. Pairs and format
 * have to be set before OK is pressed, and the result is read once the dialog was accepted.
 */
#include "qn/controls/edits/QNListValuesDialogView.h"

#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "qn/controls/edits/QNListValuesDialog.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void addColumn(TQNcxGridDBTableView &grid, const QString &field, const QString &caption, int width)
{
    TQNcxGridDBColumn *column = grid.CreateColumn();
    column->setFieldName(field);
    column->setCaption(caption);
    column->setWidth(width);
    column->setEditing(false);
}

} // namespace

TQNListValuesDialogView::TQNListValuesDialogView(QWidget *parent)
    : QDialog(parent)
    , m_table(QNListValues::CreateListValuesTable(this, false))
    , m_source(new DataSource(m_table, this))
    , m_grid(new TQNcxGridDBTableView(this))
    , m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("QNListValuesDialogView"));
    setWindowTitle(QStringLiteral("Selecione os Valores"));

    m_grid->setObjectName(QStringLiteral("grdListValues"));
    m_grid->setFont(QFont(QStringLiteral("Segoe UI"), 8));
    m_grid->setDataSource(m_source);
    m_grid->setEditingEnabled(false);
    m_grid->setSortingEnabled(false);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setFixedHeight(32);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setColumnSelectedRecord(m_grid->CreateColumn());
    addColumn(*m_grid, QStringLiteral("VALOR"), QStringLiteral("Valor"), 132);
    addColumn(*m_grid, QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 280);
    // The key of a row is its VALOR, so the id of a ticked record is the value itself and
    // ChosenValues can take it directly.
    m_grid->setKeyFieldNames(QStringLiteral("VALOR"));
    m_grid->Loaded();

    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancela"), this);
    cancel->setObjectName(QStringLiteral("btnCancela"));
    // Without auto-default this button does not become the default when focused, so Enter still
    // presses OK.
    cancel->setAutoDefault(false);
    // accept is virtual, so the pointer to the base slot still runs the override below, which
    // builds the result first.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(451, 276);
}

TQNListValuesDialogView::~TQNListValuesDialogView() = default;

void TQNListValuesDialogView::setPairs(const TListValues &values)
{
    QNListValues::FillListValuesTable(*m_table, values);
}

QStringList TQNListValuesDialogView::ChosenValues() const
{
    QStringList values;
    const QList<TQNSelectedRecordPtr> ticked = m_grid->GetSelectedRecords();
    for (const TQNSelectedRecordPtr &record : ticked)
        values << record->recordId().toString();
    // With no tick the current row counts as the choice; an empty table gives an empty list
    // instead of reading a field without a record.
    if (values.isEmpty() && !m_table->isEmpty())
        values << m_table->fieldByName(u"VALOR").asString();
    return values;
}

void TQNListValuesDialogView::accept()
{
    try {
        // Made before the dialog closes: when a value cannot be formatted, the exception skips the
        // assignment and the user can choose again.
        m_result = QNListValues::ListValuesResult(ChosenValues(), m_format);
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error.message(), QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        return;
    }
    QDialog::accept();
}

void TQNListValuesDialogView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Ticks of an earlier showing are dropped, so a reused dialog does not return them.
    m_grid->UnSelectAllRecords();
    m_grid->setFocus();
}
