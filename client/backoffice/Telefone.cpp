/*
 * Edits one phone row through data-aware controls bound to the caller's dataset. The controls
 * write into that row directly, and OK closes the dialog only when TelefoneEmailRegras accepts its
 * number and type. Posting or cancelling the row stays with the caller.
 */
#include "client/backoffice/Telefone.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/backoffice/TelefoneEmailRegras.h"
#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>

using namespace Qt::StringLiterals;

TFTelefone::TFTelefone(const TScreenContext &context, DataSet &telefone, QWidget *parent)
    : QDialog(parent)
    , dsTelefone(named(new DataSource(&telefone, this), "dsTelefone"))
    , dbNR_TELEFONE(named(new TQNDBEdit(this), "dbNR_TELEFONE"))
    , dbTP_TELEFONE(named(new TQNDBComboBox(this), "dbTP_TELEFONE"))
    , dbTP_STATUS(named(new TQNDBComboBox(this), "dbTP_STATUS"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
{
    setObjectName(u"FTelefone"_s);
    setWindowTitle(u"Telefone"_s);

    // The last, blank entry lets the type be cleared, but VerificaTelefone refuses an empty type
    // on OK.
    dbTP_TELEFONE->addItems({ u"CELULAR"_s, u"COMERCIAL"_s, u"CORPORATIVO"_s, u"FAX"_s, u"RESIDENCIAL"_s, QString() });
    dbTP_STATUS->addItems({ u"ATIVO"_s, u"INATIVO"_s });
    dbNR_TELEFONE->setDataSource(dsTelefone);
    dbNR_TELEFONE->setDataField(u"NUMERO"_s);
    dbTP_TELEFONE->setDataSource(dsTelefone);
    dbTP_TELEFONE->setDataField(u"TP_TELEFONE"_s);
    dbTP_STATUS->setDataSource(dsTelefone);
    dbTP_STATUS->setDataField(u"TP_STATUS"_s);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Número"_s, dbNR_TELEFONE);
    layout->addRow(u"Tipo Telefone"_s, dbTP_TELEFONE);
    layout->addRow(u"Status"_s, dbTP_STATUS);
    layout->addRow(botoes);
    resize(320, 140);
}

// Overriding accept puts the checks in front of every route that accepts the dialog, not just a
// click on the button.
void TFTelefone::accept()
{
    bOkClick();
}

void TFTelefone::bOkClick()
{
    // The rule receives the row's values by column name, so it needs no widgets.
    if (DialogoRegistro::LinhaAceita(m_context, *dsTelefone->dataSet(), *this, [](const QVariantMap &valores) {
            return TelefoneEmailRegras::VerificaTelefone(valores.value(u"NUMERO"_s).toString(),
                                                         valores.value(u"TP_TELEFONE"_s).toString());
        }))
        QDialog::accept();
}
