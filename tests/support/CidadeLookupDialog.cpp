/*
 * Lets the user pick a city by typing the start of its name. Each change of the edit reruns a
 * prefix query in the context's transaction, the grid lists its rows through the data source, and
 * accepting copies the current row's key for the caller to read once the dialog closes. Database
 * errors are caught where they arise and shown through the context, so the dialog stays open after
 * them.
 */
#include "CidadeLookupDialog.h"

#include "platform/Exception.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Members are built in the header's order, so TCidade must stay declared before dsCidade, whose
// initializer reads it.
TFCidadeConsulta::TFCidadeConsulta(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , TCidade(named(new QueryDataSet(this), "TCidade"))
    , dsCidade(named(new DataSource(TCidade, this), "dsCidade"))
    , edNome(named(new TQNEdit(this), "edNome"))
    , grdCidade(named(new TQNcxGridDBTableView(this), "grdCidade"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
{
    setObjectName(u"FCidadeConsulta"_s);
    setWindowTitle(u"Consulta de Cidades"_s);
    named(botoes->button(QDialogButtonBox::Ok), "btnOk");
    named(botoes->button(QDialogButtonBox::Cancel), "btnCancelar");

    // Data: a read-only query with its fields declared (caption, width), so
    // that the grid shows their headers before it opens.
    TCidade->setTransaction(&context.transaction());
    // STARTING WITH matches a prefix only: SAO finds SAO PAULO but not NOVA SAO PAULO.
    TCidade->setSql(u"SELECT CODCID, DS_CIDADE, SIGLA FROM CIDADE WHERE DS_CIDADE STARTING WITH :NOME "
                    "ORDER BY DS_CIDADE"_s);
    Field &codigo = TCidade->addField({ u"CODCID"_s });
    codigo.setDisplayLabel(u"Código"_s);
    codigo.setDisplayWidth(7);
    Field &nome = TCidade->addField({ u"DS_CIDADE"_s });
    nome.setDisplayLabel(u"Cidade"_s);
    nome.setDisplayWidth(40);
    Field &uf = TCidade->addField({ u"SIGLA"_s });
    uf.setDisplayLabel(u"UF"_s);
    uf.setDisplayWidth(2);

    // Controls: the edit and the grid are set up by one call each.
    edNome->setCharCase(ecUpperCase);
    grdCidade->configureAsLookup();
    grdCidade->setDataSource(dsCidade);
    connect(edNome, &TQNEdit::changed, this, &TFCidadeConsulta::edNomeChange);
    connect(grdCidade, &TQNcxGridDBTableView::recordChosen, this, &TFCidadeConsulta::accept);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFCidadeConsulta::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFCidadeConsulta::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edNome);
    layout->addWidget(grdCidade);
    layout->addWidget(botoes);
    resize(460, 360);
}

void TFCidadeConsulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads the first list. A later show finds the query active and keeps its rows; one whose
    // opening failed is tried again.
    if (!TCidade->isActive())
        edNomeChange();
}

// Lists the cities whose name starts with the text typed.
void TFCidadeConsulta::edNomeChange()
{
    try {
        // A new :NOME takes effect only when the query is opened again, hence the close before
        // setting it.
        TCidade->close();
        TCidade->paramByName(u"NOME").setValue(edNome->text());
        TCidade->open();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

void TFCidadeConsulta::accept()
{
    try {
        // Checked in this order because a failed search can leave the query closed. Returning here
        // skips QDialog::accept(), which is what keeps the dialog open.
        if (!TCidade->isActive() || TCidade->isEmpty())
            return;
        // Cancelling leaves m_codCid as it was, so a caller that reuses the dialog must check the
        // result of exec() before reading it.
        m_codCid = TCidade->fieldByName(u"CODCID").asString();
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    QDialog::accept();
}
