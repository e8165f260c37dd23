/*
 * Lets the user edit one e-mail row of a dataset the caller owns and has already put in insert or
 * edit. The three edits work straight on that row through dsEmail, so nothing is copied in or out
 * here. accept() is redirected to bOkClick(), which closes the dialog only when the row passes its
 * check; posting or cancelling is left to the caller.
 */
#include "client/backoffice/Email.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/backoffice/TelefoneEmailRegras.h"
#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

TFEmail::TFEmail(const TScreenContext &context, DataSet &email, QWidget *parent)
    : QDialog(parent)
    , dsEmail(named(new DataSource(&email, this), "dsEmail"))
    , dbEMAIL(named(new TQNDBEdit(this), "dbEMAIL"))
    , dbTP_FINALIDADE_EMAIL(named(new TQNDBComboBox(this), "dbTP_FINALIDADE_EMAIL"))
    , dbTP_STATUS(named(new TQNDBComboBox(this), "dbTP_STATUS"))
    , lblobs(
          named(new QLabel(u"Obs.: A cópia do pedido é enviada para e-mail com finalidade COMERCIAL ou NFE."_s, this),
                "lblobs"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
{
    setObjectName(u"FEmail"_s);
    setWindowTitle(u"E-mail"_s);

    dbEMAIL->setCharCase(ecLowerCase);
    // The characters of an address only (dbEMAILKeyPress).
    dbEMAIL->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[-._@0-9A-Za-z]*"_s), dbEMAIL));
    // The texts shown and the values below pair up by position, so both lists must keep the same
    // length and order: the sixth shows "AGENDAMENTO DE ENTREGA" and stands for
    // AGENDAMENTO_ENTREGA.
    dbTP_FINALIDADE_EMAIL->addItems({ u"COMPRA"_s, u"COMERCIAL"_s, u"CONTATO"_s, u"COBRANCA"_s, u"NFE"_s,
                                      u"AGENDAMENTO DE ENTREGA"_s, u"DEVOLUÇÃO DE MERCADORIA"_s });
    dbTP_FINALIDADE_EMAIL->setValues({ u"COMPRA"_s, u"COMERCIAL"_s, u"CONTATO"_s, u"COBRANCA"_s, u"NFE"_s,
                                       u"AGENDAMENTO_ENTREGA"_s, u"DEVOLUCAO_MERCADORIA"_s });
    dbTP_STATUS->addItems({ u"ATIVO"_s, u"INATIVO"_s });
    dbEMAIL->setDataSource(dsEmail);
    dbEMAIL->setDataField(u"DS_EMAIL"_s);
    dbTP_FINALIDADE_EMAIL->setDataSource(dsEmail);
    dbTP_FINALIDADE_EMAIL->setDataField(u"TP_FINALIDADE"_s);
    dbTP_STATUS->setDataSource(dsEmail);
    dbTP_STATUS->setDataField(u"TP_STATUS"_s);
    // A wrapping label makes the layout's height depend on its width, which is why the size at the
    // end asks for heightForWidth first.
    lblobs->setWordWrap(true);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"E-mail"_s, dbEMAIL);
    layout->addRow(u"Finalidade"_s, dbTP_FINALIDADE_EMAIL);
    layout->addRow(u"Status"_s, dbTP_STATUS);
    layout->addRow(lblobs);
    layout->addRow(botoes);
    // Must run before the resize, since a hidden note takes no part in the height.
    FormActivate();
    // As tall as what it shows: no blank room where the note is hidden.
    resize(420, hasHeightForWidth() ? heightForWidth(420) : sizeHint().height());
}

// The note on the order's copy concerns an address's e-mails only.
void TFEmail::FormActivate()
{
    lblobs->setVisible(dsEmail->dataSet()->objectName() == u"TEnderecoEmail");
}

// Overridden so that accepting the dialog cannot bypass the check in bOkClick().
void TFEmail::accept()
{
    bOkClick();
}

void TFEmail::bOkClick()
{
    // The lambda judges the address together with its purpose. When the row is refused the dialog
    // stays open; the accept is qualified because the override would call back into this method
    // without end.
    if (DialogoRegistro::LinhaAceita(m_context, *dsEmail->dataSet(), *this, [](const QVariantMap &valores) {
            return TelefoneEmailRegras::VerificaEmail(valores.value(u"DS_EMAIL"_s).toString(),
                                                      valores.value(u"TP_FINALIDADE"_s).toString());
        }))
        QDialog::accept();
}
