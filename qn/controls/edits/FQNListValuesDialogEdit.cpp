/*
 * Edits value and description pairs as records of an in-memory table, which a grid shows through a
 * data source. setPairs fills the table, the buttons append, change or delete its current record,
 * and Pairs builds a list from the records again. Adicionar and Alterar leave a record open while
 * the user types. That record is posted in done, which accept and reject both reach, so read Pairs
 * once the dialog has closed.
 */
#include "qn/controls/edits/FQNListValuesDialogEdit.h"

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

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so without this Enter could press one of them
    // while the user works in the grid.
    result->setAutoDefault(false);
    return result;
}

} // namespace

TFQNListValuesDialogEdit::TFQNListValuesDialogEdit(QWidget *parent)
    : QDialog(parent)
    , m_table(QNListValues::CreateListValuesTable(this, true))
    , m_source(new DataSource(m_table, this))
    , m_grid(new TQNcxGridDBTableView(this))
{
    setObjectName(QStringLiteral("FQNListValuesDialogEdit"));
    setWindowTitle(QStringLiteral("Propriedades da Lista de Valores"));

    m_grid->setObjectName(QStringLiteral("grdListValues"));
    m_grid->setDataSource(m_source);
    m_grid->setEditingEnabled(true);
    m_grid->setSortingEnabled(false);
    m_grid->horizontalHeader()->setFixedHeight(32);
    // The field names must be the ones Pairs reads. The widths add up to 471 of the 487 pixels the
    // grid gets when the dialog is 493 wide with a right margin of 6.
    for (const auto &[field, caption, width] :
         { std::tuple{ u"VALOR"_qs, u"Valor"_qs, 158 }, std::tuple{ u"DESCRICAO"_qs, u"Descrição"_qs, 313 } }) {
        TQNcxGridDBColumn *column = m_grid->CreateColumn();
        column->setFieldName(field);
        column->setCaption(caption);
        column->setWidth(width);
    }

    QPushButton *add = button(this, QStringLiteral("btnAdicionar"), QStringLiteral("Adicionar"));
    QPushButton *change = button(this, QStringLiteral("btnAlterar"), QStringLiteral("Alterar"));
    QPushButton *remove = button(this, QStringLiteral("btnRemover"), QStringLiteral("Remover"));
    QPushButton *close = button(this, QStringLiteral("btnFechar"), QStringLiteral("Fechar"));
    connect(add, &QPushButton::clicked, this, &TFQNListValuesDialogEdit::Adicionar);
    connect(change, &QPushButton::clicked, this, &TFQNListValuesDialogEdit::Alterar);
    connect(remove, &QPushButton::clicked, this, &TFQNListValuesDialogEdit::Remover);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(493, 229);
}

TFQNListValuesDialogEdit::~TFQNListValuesDialogEdit() = default;

void TFQNListValuesDialogEdit::setPairs(const TListValues &values)
{
    QNListValues::FillListValuesTable(*m_table, values);
}

TListValues TFQNListValuesDialogEdit::Pairs() const
{
    TListValues values;
    // The loop moves the table's own current record, so its number is kept here and put back
    // afterwards; otherwise reading the pairs would leave the table past its last record.
    const int current = m_table->recNo();
    for (m_table->first(); !m_table->eof(); m_table->next()) {
        TListValue &value = values.Add();
        value.setListValueValue(m_table->fieldByName(u"VALOR").asString());
        value.setListValueName(m_table->fieldByName(u"DESCRICAO").asString());
    }
    m_table->setRecNo(current);
    return values;
}

void TFQNListValuesDialogEdit::editCell()
{
    m_grid->setFocus();
    // A negative focused row would give an invalid index, so it becomes row 0. The callers have
    // already opened the record by append or edit.
    const QModelIndex index = m_grid->model()->index(qMax(0, m_grid->focusedRow()), 0);
    m_grid->setCurrentIndex(index);
    m_grid->edit(index);
}

void TFQNListValuesDialogEdit::Adicionar()
{
    // While a record is open a further click does nothing, so the pair being typed is left alone.
    if (m_table->isEditing())
        return;
    m_table->append();
    editCell();
}

void TFQNListValuesDialogEdit::Alterar()
{
    if (m_table->isEditing() || m_table->isEmpty())
        return;
    m_table->edit();
    editCell();
}

void TFQNListValuesDialogEdit::Remover()
{
    if (m_table->isEmpty())
        return;
    // Any answer but Yes keeps the record.
    if (QNMessageDlg::MensagemDlg(QStringLiteral("Remover o Valor da Lista ?"), QNMessageDlg::mtConfirmation,
                                  QNMessageDlg::mbYes | QNMessageDlg::mbNo, 0, QNMessageDlg::mbNo)
        == QNMessageDlg::mrYes)
        m_table->deleteRecord();
}

void TFQNListValuesDialogEdit::done(int result)
{
    // The cell editor is a descendant of the grid, not the grid itself. Its focus must go before
    // the post below, which writes what the record holds by then.
    QWidget *focused = focusWidget();
    if (focused && focused != m_grid && m_grid->isAncestorOf(focused))
        m_grid->setFocus(); // the cell editor's value goes into the record
    // A refused post throws, and returning before QDialog::done keeps the dialog open, for Esc as
    // well as for Fechar.
    try {
        if (m_table->isEditing())
            m_table->post();
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error.message(), QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        return;
    }
    QDialog::done(result);
}
