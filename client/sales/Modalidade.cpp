/*
 * Lets the user pick one of the negotiation modalities linked to a region. The constructor only
 * prepares the query and grid; the first showing opens the query, and accept stores the current
 * row's id before closing.
 */
#include "client/sales/Modalidade.h"

#include "client/backoffice/DialogoRegistro.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFModalidade::TFModalidade(const TScreenContext &context, qint64 idRegiao, QWidget *parent)
    : QDialog(parent)
    , TModalidade(named(new QueryDataSet(this), "TModalidade"))
    , dsModalidade(named(new DataSource(TModalidade, this), "dsModalidade"))
    , grdModalidade(named(new TQNcxGridDBTableView(this), "grdModalidade"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_idRegiao(idRegiao)
{
    setObjectName(u"FModalidade"_s);
    setWindowTitle(u"Modalidade de Negociação"_s);

    TModalidade->setTransaction(&context.transaction());
    TModalidade->setSql(u"SELECT M.ID_MODALIDADE_NEGOCIACAO, M.NOME FROM MODALIDADE_NEGOCIACAO M "
                        u"JOIN REGIAO_MODALIDADE_NEGOCIACAO R ON R.ID_MODALIDADE_NEGOCIACAO = "
                        u"M.ID_MODALIDADE_NEGOCIACAO WHERE R.ID_REGIAO = :PID_REGIAO "
                        u"ORDER BY M.ID_MODALIDADE_NEGOCIACAO"_s);
    TModalidade->setReadOnly(true);
    Field &nome = TModalidade->addField({ u"NOME"_s });
    nome.setDisplayLabel(u"Modalidade"_s);
    nome.setDisplayWidth(40);
    // Hidden from the grid but still read by accept, so it has to stay in the query.
    TModalidade->addField({ u"ID_MODALIDADE_NEGOCIACAO"_s }).setVisible(false);

    grdModalidade->configureAsLookup();
    grdModalidade->setDataSource(dsModalidade);
    grdModalidade->horizontalHeader()->hide();
    // Choosing a row in the grid goes through the same accept as the dialog's own confirmation,
    // with the same checks.
    connect(grdModalidade, &TQNcxGridDBTableView::recordChosen, this, &TFModalidade::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdModalidade);
    layout->addWidget(botoes);
    resize(360, 300);
}

TFModalidade::~TFModalidade() = default;

void TFModalidade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFModalidade::FormShow()
{
    // A dialog can be shown more than once; rows already open are kept, with their current record,
    // and are not read again.
    if (TModalidade->isActive())
        return;
    try {
        TModalidade->paramByName(u"PID_REGIAO").setValue(m_idRegiao);
        TModalidade->open();
    } catch (const Exception &error) {
        // After a failed open the dialog stays up with an inactive dataset: accept does nothing,
        // and the next showing tries again.
        m_context.ShowError(error);
    }
    grdModalidade->setFocus();
}

void TFModalidade::accept()
{
    // Without a current row there is no id to store, so the dialog stays open and can only be left
    // by cancelling.
    if (!TModalidade->isActive() || TModalidade->isEmpty())
        return;
    m_idModalidade = TModalidade->fieldByName(u"ID_MODALIDADE_NEGOCIACAO").asLargeInt();
    QDialog::accept();
}
