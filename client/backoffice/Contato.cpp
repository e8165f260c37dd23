/*
 * Edits a contact's name and status through data-aware controls on a dataset the caller supplies,
 * next to the dataset that links the contact to the customer. OK and Cancela end in accept() and
 * reject(), which are overridden to post or cancel both records before the dialog closes. The
 * datasets are held by reference and must outlive the dialog.
 */
#include "client/backoffice/Contato.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/backoffice/PessoaRegras.h"
#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>

using namespace Qt::StringLiterals;

TFContato::TFContato(const TScreenContext &context, DataSet &contato, DataSet &clienteContato, QWidget *parent)
    : QDialog(parent)
    , dsTContato(named(new DataSource(&contato, this), "dsTContato"))
    , dbNomeContato(named(new TQNDBEdit(this), "dbNomeContato"))
    , dbTP_STATUS(named(new TQNDBComboBox(this), "dbTP_STATUS"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_clienteContato(clienteContato)
    , m_context(context)
{
    setObjectName(u"FContato"_s);
    setWindowTitle(u"Contato"_s);

    dbNomeContato->setCharCase(ecUpperCase);
    // The two texts are stored in TP_STATUS as they are shown.
    dbTP_STATUS->addItems({ u"ATIVO"_s, u"INATIVO"_s });
    dbNomeContato->setDataSource(dsTContato);
    dbNomeContato->setDataField(u"DS_NOME"_s);
    dbTP_STATUS->setDataSource(dsTContato);
    dbTP_STATUS->setDataField(u"TP_STATUS"_s);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Nome"_s, dbNomeContato);
    layout->addRow(u"Status"_s, dbTP_STATUS);
    layout->addRow(botoes);
    resize(420, 110);
}

void TFContato::accept()
{
    bOkClick();
}

void TFContato::reject()
{
    // Escape and the window's close button also arrive at reject(), so they cancel the records
    // just as Cancela does.
    bCancelaClick();
}

void TFContato::bOkClick()
{
    try {
        DataSet &contato = *dsTContato->dataSet();
        const QVariantMap valores = DialogoRegistro::Valores(contato);
        // A refused name returns before anything is posted: both records stay in edit and the
        // dialog stays open for a correction.
        if (DialogoRegistro::Recusado(m_context, PessoaRegras::VerificaContato(valores.value(u"DS_NOME"_s).toString()),
                                      *this))
            return;
        contato.post();
        if (m_clienteContato.isEditing())
            m_clienteContato.post();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
        // Returning here skips QDialog::accept(), so a failed post leaves the dialog open with the
        // message shown.
        return;
    }
    QDialog::accept();
}

void TFContato::bCancelaClick()
{
    try {
        DataSet &contato = *dsTContato->dataSet();
        // Each record is cancelled only while it is in edit or insert, as one of them may already
        // have been posted.
        if (contato.isEditing())
            contato.cancel();
        if (m_clienteContato.isEditing())
            m_clienteContato.cancel();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
    // Reached after an error too, so the user can leave the dialog even when a cancel fails.
    QDialog::reject();
}
