/*
 * Runs a dialog that records one customer contact with a name, a phone and an e-mail. The
 * constructor ties the controls to the data object's sources, and showing the dialog opens that
 * data. Accepting and rejecting are redirected to the two click handlers, which write or cancel
 * through the data object before the dialog closes.
 */
#include "client/sales/AtendimentoContatoCadastro.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

void ligar(TQNDBEdit *edit, DataSource *fonte, const QString &campo)
{
    edit->setDataSource(fonte);
    edit->setDataField(campo);
}

void ligar(TQNDBComboBox *combo, DataSource *fonte, const QString &campo)
{
    combo->setDataSource(fonte);
    combo->setDataField(campo);
}

} // namespace

TFCadastroContatoAtendimento::TFCadastroContatoAtendimento(const TScreenContext &context, qint64 idPessoa,
                                                           QWidget *parent)
    : QDialog(parent)
    , dbNomeContato(named(new TQNDBEdit(this), "dbNomeContato"))
    , dbNR_TELEFONE(named(new TQNDBEdit(this), "dbNR_TELEFONE"))
    , dbTP_TELEFONE(named(new TQNDBComboBox(this), "dbTP_TELEFONE"))
    , dbEMAIL(named(new TQNDBEdit(this), "dbEMAIL"))
    , dbTP_FINALIDADE_EMAIL(named(new TQNDBComboBox(this), "dbTP_FINALIDADE_EMAIL"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_dados(new TCadastroContatoAtendimentoDados(context, idPessoa, this))
{
    setObjectName(u"FCadastroContatoAtendimento"_s);
    setWindowTitle(u"Contato do cliente"_s);

    dbNomeContato->setCharCase(ecUpperCase);
    dbEMAIL->setCharCase(ecLowerCase);
    // The characters of an address only (dbEMAILKeyPress).
    dbEMAIL->setValidator(new QRegularExpressionValidator(
        QRegularExpression(AtendimentoTelefoneRegras::CaracteresEmail.toString()), dbEMAIL));
    // The blank last entry allows a phone without a type; the purpose list below has no such
    // entry.
    dbTP_TELEFONE->addItems({ u"CELULAR"_s, u"COMERCIAL"_s, u"CORPORATIVO"_s, u"FAX"_s, u"RESIDENCIAL"_s, QString() });
    dbTP_FINALIDADE_EMAIL->addItems({ u"COMPRA"_s, u"COMERCIAL"_s, u"CONTATO"_s, u"COBRANCA"_s, u"NFE"_s });
    // Name, phone and e-mail sit in three separate sources, so each control must be tied to the
    // one that holds its column.
    ligar(dbNomeContato, &m_dados->dsContatoDados(), u"DS_NOME"_s);
    ligar(dbNR_TELEFONE, &m_dados->dsContatoTelefone(), u"NUMERO"_s);
    ligar(dbTP_TELEFONE, &m_dados->dsContatoTelefone(), u"TP_TELEFONE"_s);
    ligar(dbEMAIL, &m_dados->dsContatoEmail(), u"DS_EMAIL"_s);
    ligar(dbTP_FINALIDADE_EMAIL, &m_dados->dsContatoEmail(), u"TP_FINALIDADE"_s);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Nome"_s, dbNomeContato);
    layout->addRow(u"Telefone"_s, dbNR_TELEFONE);
    layout->addRow(u"Tipo Telefone"_s, dbTP_TELEFONE);
    layout->addRow(u"E-mail"_s, dbEMAIL);
    layout->addRow(u"Finalidade"_s, dbTP_FINALIDADE_EMAIL);
    layout->addRow(botoes);
    // The height comes from the finished layout, so this has to follow the last row added.
    resize(440, sizeHint().height());
}

TFCadastroContatoAtendimento::~TFCadastroContatoAtendimento() = default;

qint64 TFCadastroContatoAtendimento::IdContato() const
{
    return m_dados->IdContato();
}

// Qt sends this event on every show, so the data is opened again each time the dialog reappears.
void TFCadastroContatoAtendimento::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// A failed open is shown as a warning and the dialog stays up; nothing is raised out of the event
// handler.
void TFCadastroContatoAtendimento::FormShow()
{
    try {
        m_dados->Abrir();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
}

// Overriding the virtual slot means that no accept of the dialog can skip the check and the write.
void TFCadastroContatoAtendimento::accept()
{
    bOkClick();
}

// Escape and the window's close button also end in reject(), so they cancel the data as the button
// does.
void TFCadastroContatoAtendimento::reject()
{
    bCancelaClick();
}

// The dialog closes only after Gravar returns. When nothing is being edited, the check refuses or
// an exception is caught, the handler returns early and the dialog stays open.
void TFCadastroContatoAtendimento::bOkClick()
{
    try {
        if (!m_dados->Editando())
            return;
        if (DialogoRegistro::Recusado(m_context, m_dados->Verificar(), *this))
            return;
        m_dados->Gravar();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
        return;
    }
    // The base class is named explicitly: a plain accept() would come back to this handler and
    // recurse.
    QDialog::accept();
}

void TFCadastroContatoAtendimento::bCancelaClick()
{
    try {
        m_dados->Cancelar();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
    // Reached even when Cancelar fails: the error is shown, but the user can still leave the
    // dialog.
    QDialog::reject();
}
