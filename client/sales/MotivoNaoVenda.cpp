/*
 * Lets the user tick reasons in a read-only grid and hands back their ids. The constructor wires
 * query, data source and grid without opening anything; the first show binds the call and opens
 * the query. OK turns the ticked records into m_selecionados, which the caller reads afterwards,
 * while Cancel leaves that list empty.
 */
#include "client/sales/MotivoNaoVenda.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Members are built in their declared order, so TMotivoNaoVenda exists before the DataSource that
// takes it.
TFMotivoNaoVenda::TFMotivoNaoVenda(const TScreenContext &context, std::optional<qint64> idAtendimento, QWidget *parent)
    : QDialog(parent)
    , TMotivoNaoVenda(named(new QueryDataSet(this), "TMotivoNaoVenda"))
    , dsMotivoNaoVenda(named(new DataSource(TMotivoNaoVenda, this), "dsMotivoNaoVenda"))
    , gItens(named(new TQNcxGridDBTableView(this), "gItens"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_idAtendimento(idAtendimento)
{
    setObjectName(u"FMotivoNaoVenda"_s);
    setWindowTitle(u"Motivos não venda"_s);

    TMotivoNaoVenda->setTransaction(&context.transaction());
    TMotivoNaoVenda->setSql(AtendimentoTelefoneRegras::SqlMotivoNaoVenda());
    TMotivoNaoVenda->setReadOnly(true);

    gItens->setDataSource(dsMotivoNaoVenda);
    gItens->setKeyFieldNames(u"ID_MOTIVO"_s);
    gItens->setColumnSelectedRecord(gItens->CreateColumn());
    gItens->CreateColumns({ { u"DS_MOTIVO"_s, u"Descrição"_s, 320 } });
    gItens->setEditingEnabled(false);
    gItens->Loaded();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gItens);
    layout->addWidget(botoes);
    resize(420, 320);
}

TFMotivoNaoVenda::~TFMotivoNaoVenda() = default;

void TFMotivoNaoVenda::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again keeps its rows, since only an inactive query is opened.
    if (!TMotivoNaoVenda->isActive()) {
        try {
            // Without a call the parameter is null, not 0.
            TMotivoNaoVenda->paramByName(u"PID_ATENDIMENTO")
                .setValue(m_idAtendimento ? QVariant(*m_idAtendimento) : QVariant());
            TMotivoNaoVenda->open();
        } catch (const Exception &error) {
            m_context.ShowError(error);
        }
    }
    FormActivate();
}

void TFMotivoNaoVenda::FormActivate()
{
    gItens->setFocus();
}

void TFMotivoNaoVenda::accept()
{
    // Cleared first, so that a second OK does not append to the earlier list.
    m_selecionados.clear();
    for (const TQNSelectedRecordPtr &registro : gItens->GetSelectedRecords())
        m_selecionados << registro->recordId().toLongLong();
    QDialog::accept();
}

void TFMotivoNaoVenda::reject()
{
    bCancelaClick();
}

void TFMotivoNaoVenda::bCancelaClick()
{
    if (TMotivoNaoVenda->isEditing())
        TMotivoNaoVenda->cancel();
    m_selecionados.clear();
    // The qualified call matters: a plain reject() would come back here through the override.
    QDialog::reject();
}
