/*
 * Shows a customer's short active phones in an editable grid and closes as accepted only once they
 * pass the checks. The constructor sets up the query, its fields and the columns; the first show
 * opens the query, takes a snapshot of the rows and turns editing on. OK goes through accept() to
 * bOkClick(), which submits the row in edit, counts the customer's good phones and hands rows,
 * snapshot and count to ConfirmaTelefones. A refusal or an Exception leaves the dialog open. All
 * of it runs in the context's transaction, and nothing is committed here.
 */
#include "client/sales/AtendimentoTelefone.h"

#include "client/backoffice/DialogoRegistro.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor Vermelho(248, 56, 56);
const QColor Verde(45, 122, 87);

// The "Status" column's editor: the fixed list; painted by the view's own delegate.
class StatusDelegate : public QStyledItemDelegate
{
public:
    explicit StatusDelegate(QAbstractItemView &view)
        : QStyledItemDelegate(&view)
        , m_view(view)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // itemDelegate() without an index answers the view-wide delegate, not the one set for this
        // column, so the call does not come back here and the cell keeps the grid's own colours.
        m_view.itemDelegate()->paint(painter, option, index);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *lista = named(new QComboBox(parent), "edStatus");
        lista->addItems({ u"ATIVO"_s, u"INATIVO"_s });
        return lista;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *lista = static_cast<QComboBox *>(editor);
        // findText answers -1 for a status outside the list; qMax turns that into 0, so the editor
        // then shows "ATIVO".
        lista->setCurrentIndex(qMax(0, lista->findText(index.data(Qt::EditRole).toString())));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QAbstractItemView &m_view;
};

// White bold text on red for a short number or an inactive phone, on green otherwise.
void GConsultaDBTableViewCustomDrawCell(const Field &field, const QVariant &value,
                                        TQNcxGridDBTableView::TCellColors &colors)
{
    // Only NUMERO and TP_STATUS are coloured; any other field returns with `colors` untouched. The
    // limit is the one the query and the OK check use: 9 characters paint red, 10 paint green.
    const QString texto = value.toString().trimmed();
    bool vermelho = false;
    if (field.fieldName() == u"NUMERO")
        vermelho = texto.size() < 10;
    else if (field.fieldName() == u"TP_STATUS")
        vermelho = texto == u"INATIVO";
    else
        return;
    colors.font.setBold(true);
    colors.fontColor = Qt::white;
    colors.brush = vermelho ? Vermelho : Verde;
}

} // namespace

TFAtendimentoTelefone::TFAtendimentoTelefone(const TScreenContext &context, qint64 idPessoa, QWidget *parent)
    : QDialog(parent)
    , TValidaTelefone(named(new QueryDataSet(this), "TValidaTelefone"))
    , dsValidaTelefone(named(new DataSource(TValidaTelefone, this), "dsValidaTelefone"))
    , GConsultaDBTableView(named(new TQNcxGridDBTableView(this), "GConsultaDBTableView"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_idPessoa(idPessoa)
{
    setObjectName(u"FAtendimentoTelefone"_s);
    setWindowTitle(u"Atendimento telefone"_s);

    TValidaTelefone->setTransaction(&context.transaction());
    TValidaTelefone->setSql(AtendimentoTelefoneRegras::SqlValidaTelefone());
    TValidaTelefone->setUpdateTable(u"TELEFONE"_s);
    TValidaTelefone->setKeyFields(u"ID_TELEFONE"_s);
    TValidaTelefone->addField({ u"ID_TELEFONE"_s }).setReadOnly(true);
    Field &numero = TValidaTelefone->addField({ u"NUMERO"_s });
    numero.setRequired(true);
    // Typed with or without the mask's brackets and hyphen, stored as digits.
    numero.setOnSetText([](Field &campo, const QString &texto) {
        // Everything but digits is dropped before the value is stored, so "(11) 3456-7890" becomes
        // "1134567890": 10 characters, just enough for the length check, which would otherwise
        // count brackets, space and hyphen too.
        QString digitos;
        for (const QChar c : texto)
            if (c.isDigit())
                digitos += c;
        campo.setAsString(digitos);
    });
    TValidaTelefone->addField({ u"TP_TELEFONE"_s }).setReadOnly(true);
    TValidaTelefone->addField({ u"TP_STATUS"_s });

    GConsultaDBTableView->setDataSource(dsValidaTelefone);
    GConsultaDBTableView->setAllowSelectRecords(false);
    GConsultaDBTableView->CreateColumns({ { u"ID_TELEFONE"_s, u"Identificação"_s, 110 },
                                          { u"NUMERO"_s, u"Número"_s, 130 },
                                          { u"TP_TELEFONE"_s, u"Tipo telefone"_s, 120 },
                                          { u"TP_STATUS"_s, u"Status"_s, 90 } });
    GConsultaDBTableView->setOnCustomDrawCell(GConsultaDBTableViewCustomDrawCell);
    // Column 3 is TP_STATUS by its place in the CreateColumns list above; moving a column there
    // means changing this index as well.
    GConsultaDBTableView->setItemDelegateForColumn(3, new StatusDelegate(*GConsultaDBTableView));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GConsultaDBTableView);
    layout->addWidget(botoes);
    resize(520, 260);
}

TFAtendimentoTelefone::~TFAtendimentoTelefone() = default;

void TFAtendimentoTelefone::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The rows open for editing in the "Número" and "Status" columns.
void TFAtendimentoTelefone::FormShow()
{
    // showEvent comes again each time the dialog is shown. With the query already open, a second
    // pass would take the snapshot from rows the user has changed, so it stops here.
    if (TValidaTelefone->isActive())
        return;
    try {
        TValidaTelefone->paramByName(u"PID_PESSOA").setValue(m_idPessoa);
        TValidaTelefone->open();
        // Taken before editing is enabled: the change mask of a row switched to "INATIVO" is
        // worked out against these values.
        m_antes = AtendimentoTelefoneRegras::Retrato(*TValidaTelefone);
        dsValidaTelefone->setAutoEdit(true);
        GConsultaDBTableView->setEditingEnabled(true);
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

// Overrides QDialog's slot so that accepting the dialog runs the checks first; the base accept()
// is called only at the end of bOkClick().
void TFAtendimentoTelefone::accept()
{
    bOkClick();
}

void TFAtendimentoTelefone::bOkClick()
{
    try {
        // When the query failed to open there is nothing to check, and the dialog stays open
        // instead of answering Accepted.
        if (!TValidaTelefone->isActive())
            return;
        // The row still being typed has to reach the data set first, or the check would read its
        // old values. If it cannot be submitted, the dialog stays open.
        if (!GConsultaDBTableView->dataModel()->submitRow())
            return;
        const int outros = AtendimentoTelefoneRegras::OutrosTelefonesAtivos(m_context.transaction(), m_idPessoa);
        if (auto recusa = AtendimentoTelefoneRegras::ConfirmaTelefones(*TValidaTelefone, m_antes, outros)) {
            m_context.Mensagem(*recusa, QNMessageDlg::mtWarning);
            return;
        }
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
        return;
    }
    QDialog::accept();
}
