/*
 * Edits one address in a modal dialog, working straight on the current row of the data set the
 * caller passes in. The constructor binds the controls, the first show opens the city and street
 * type lists, and each change of CODCID then passes through `dbCidadeChange`, which fills the
 * state and country and shows or hides the SUFRAMA fields. Confirming runs the checks of
 * PessoaRegras and posts the row; leaving any other way cancels its edit. The post is not a
 * commit: that stays with the owner of the transaction.
 */
#include "client/backoffice/PessoaEndereco.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/backoffice/PessoaRegras.h"
#include "platform/data/FieldValue.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "schema/EstadoSincronismo.h"
#include "ui_PessoaEndereco.h"

#include <QDialogButtonBox>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace {

void aceitar(QLineEdit &edit, const QString &caracteres)
{
    // The validator matches the whole text, so one character outside the class is refused as it is
    // typed. The field becomes its parent and deletes it.
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression(caracteres), &edit));
}

} // namespace

TFPessoaEndereco::TFPessoaEndereco(const TScreenContext &context, DataSet &endereco, const TDados &dados,
                                   QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFPessoaEndereco>(*this))
    , dsTEndereco(named(new DataSource(&endereco, this), "dsTEndereco"))
    , TCidades(named(new QueryDataSet(this), "TCidades"))
    , dsCidades(named(new DataSource(TCidades, this), "dsCidades"))
    , TTipoLogradouro(named(new QueryDataSet(this), "TTipoLogradouro"))
    , dsTipoLogradouro(named(new DataSource(TTipoLogradouro, this), "dsTipoLogradouro"))
    , dbBO_ENDERECO_PRINCIPAL(m_ui->dbBO_ENDERECO_PRINCIPAL)
    , dbCidade(m_ui->dbCidade)
    , dbId_TipoLogradouro(m_ui->dbId_TipoLogradouro)
    , dbNR_LOGRADOURO(m_ui->dbNR_LOGRADOURO)
    , dbINSC_ESTADUAL(m_ui->dbINSC_ESTADUAL)
    , dbInscSuframa(m_ui->dbInscSuframa)
    , dbDt_Validade_Suframa(m_ui->dbDt_Validade_Suframa)
    , lblInscSuframa(m_ui->lblInscSuframa)
    , lblDtValidadeSuframa(m_ui->lblDtValidadeSuframa)
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_dados(dados)
{
    layout()->addWidget(botoes);

    TCidades->setTransaction(&context.transaction());
    // Only cities of the user's region that are not marked as an exception. An address can hold a
    // city outside this list, so a failed `locate` on it is a normal case in the methods below.
    TCidades->setSql(u"SELECT C.CODCID, C.DS_CIDADE, C.SIGLA, C.PAIS, C.BO_VER_REGIME_APUR_PISCOFINS, "
                     "C.BO_DESCONTO_PISCOFINS, C.BO_DESCONTO_ICMS FROM CIDADE C JOIN CIDADE_REGIAO R ON "
                     "R.CODCID = C.CODCID WHERE R.ID_REGIAO = :PIDREGIAO AND R.BO_EXCECAO_CONTRATO = 'N' "
                     "ORDER BY C.DS_CIDADE"_s);
    TTipoLogradouro->setTransaction(&context.transaction());
    TTipoLogradouro->setSql(u"SELECT ID_TPLOGRADOURO, DS_TPLOGRADOURO FROM TIPO_LOGRADOURO ORDER BY DS_TPLOGRADOURO"_s);

    // Binds the controls to the address. The two lookups also need a list to choose from, given
    // next; both lists stay closed until `FormCreate`.
    TQNDataBinding::BindChildren(*this, dsTEndereco);
    dbCidade->setLookupSource(dsCidades);
    dbCidade->setLookupField(u"CODCID"_s);
    dbCidade->setLookupDisplay(u"DS_CIDADE"_s);
    dbId_TipoLogradouro->setLookupSource(dsTipoLogradouro);
    dbId_TipoLogradouro->setLookupField(u"ID_TPLOGRADOURO"_s);
    dbId_TipoLogradouro->setLookupDisplay(u"DS_TPLOGRADOURO"_s);
    filtrarTeclas();

    // Listens to the field and not to the combo, so a city set by code is followed too. With
    // `this` as the receiver the connection ends with the dialog, while the data set lives on.
    connect(&endereco.fieldByName(u"CODCID"), &Field::change, this, &TFPessoaEndereco::dbCidadeChange);
    // Hidden until `dbCidadeChange` finds a city that calls for them.
    for (QWidget *suframa : { static_cast<QWidget *>(dbInscSuframa), static_cast<QWidget *>(dbDt_Validade_Suframa),
                              static_cast<QWidget *>(lblInscSuframa), static_cast<QWidget *>(lblDtValidadeSuframa) })
        suframa->hide();
}

TFPessoaEndereco::~TFPessoaEndereco() = default;

// The key filters: "S/N" as the number, "ISENTO" as the registrations.
void TFPessoaEndereco::filtrarTeclas()
{
    // These are sets of characters, not words: "S/N" and "120" pass, but so does "N/1S". Small
    // letters are let in because the loop below turns them into capitals.
    aceitar(*dbNR_LOGRADOURO, u"[0-9/NSns]*"_s);
    aceitar(*dbINSC_ESTADUAL, u"[0-9EINOSTeinost]*"_s);
    aceitar(*dbInscSuframa, u"[0-9EINOSTeinost]*"_s);
    aceitar(*m_ui->dbCEI, u"[0-9A-Za-z]*"_s);
    // `dbCEI` is not in this list, so it keeps the case typed.
    for (TQNDBEdit *edit : { m_ui->dbDS_LOGRADOURO, dbNR_LOGRADOURO, m_ui->dbBAIRRO, m_ui->dbCOMPLEMENTO,
                             dbINSC_ESTADUAL, dbInscSuframa })
        edit->setCharCase(ecUpperCase);
}

void TFPessoaEndereco::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; the open city list tells that the setup was done. If
    // opening it failed, the next show tries again.
    if (!TCidades->isActive())
        FormCreate();
}

void TFPessoaEndereco::FormCreate()
{
    try {
        TTipoLogradouro->open();
        TCidades->paramByName(u"PIDREGIAO").setValue(m_dados.idRegiao);
        TCidades->open();
        // Has to come after the cities are open, since it returns at once without them. This call
        // sets the SUFRAMA fields for the city the address already had.
        dbCidadeChange();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

// The state and country of a new or changed address follow its city; the
// SUFRAMA fields show for a city with a tax benefit.
void TFPessoaEndereco::dbCidadeChange()
{
    // The field can change before the first show, when there is no list to look in yet.
    if (!TCidades->isActive())
        return;
    try {
        DataSet &endereco = *dsTEndereco->dataSet();
        const QVariant codigo = endereco.fieldByName(u"CODCID").value();
        const bool achou = !codigo.isNull() && TCidades->locate(u"CODCID", codigo);
        // An address that is not waiting to be sent keeps its stored state and country, as does
        // one merely being looked at. Writing SIGLA and PAIS does not call this method again,
        // because only CODCID is connected to it.
        if (achou && endereco.isEditing()
            && EstadoSincronismo::AguardaEnvio(endereco.fieldByName(u"ID_SINCRONISMO").asLargeInt())) {
            endereco.fieldByName(u"SIGLA").setValue(TCidades->fieldByName(u"SIGLA").value());
            endereco.fieldByName(u"PAIS").setValue(TCidades->fieldByName(u"PAIS").value());
        }
        // Reads the row `locate` stopped at, so it means something only when `achou` is true; the
        // && below sees to that. One "S" is enough: a city with just BO_DESCONTO_ICMS set shows
        // the four widgets, and a city not found hides them.
        const auto sim = [this](QStringView campo) { return TCidades->fieldByName(campo).asString() == u"S"; };
        const bool suframa = achou
            && (sim(u"BO_VER_REGIME_APUR_PISCOFINS") || sim(u"BO_DESCONTO_PISCOFINS") || sim(u"BO_DESCONTO_ICMS"));
        for (QWidget *campo : { static_cast<QWidget *>(dbInscSuframa), static_cast<QWidget *>(dbDt_Validade_Suframa),
                                static_cast<QWidget *>(lblInscSuframa), static_cast<QWidget *>(lblDtValidadeSuframa) })
            campo->setVisible(suframa);
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
}

void TFPessoaEndereco::accept()
{
    // The OK button and the Enter key end up in this virtual method, so the checks can't be passed
    // by.
    bOkClick();
}

void TFPessoaEndereco::reject()
{
    // Esc and closing the window also arrive here, so they cancel the edit just as the button
    // does.
    bCancelaClick();
}

void TFPessoaEndereco::bOkClick()
{
    try {
        DataSet &endereco = *dsTEndereco->dataSet();
        // Each refusal returns with the dialog open and the row still in edit, so the user can
        // correct it. Required fields come first, as the later checks read some of them.
        if (DialogoRegistro::Recusado(
                m_context, PessoaRegras::VerificaEnderecoObrigatorios(DialogoRegistro::Valores(endereco)), *this))
            return;
        if (m_dados.verificaInscricao && inscricaoDigitada()
            && DialogoRegistro::Recusado(m_context,
                                         PessoaRegras::VerificaInscricaoEstadual(
                                             endereco.fieldByName(u"INSC_ESTADUAL").asString(), estadoDaCidade(),
                                             endereco.fieldByName(u"DS_LOGRADOURO").asString()),
                                         *this))
            return;
        Field &principal = endereco.fieldByName(u"BO_ENDERECO_PRINCIPAL");
        // Asked before the check of the types, because a yes changes one of the flags it looks at.
        // A no leaves the flag as it is and lets that check decide.
        if (m_dados.primeiroEndereco && principal.asString() != u"S"
            && m_context.Confirm(
                u"Este é o primeiro endereço da pessoa.\rGostaria de marcar este enderço como Principal?"_s,
                QNMessageDlg::mbYes))
            principal.setAsString(u"S"_s);
        if (DialogoRegistro::Recusado(
                m_context, PessoaRegras::VerificaEnderecoTipos(DialogoRegistro::Valores(endereco), m_dados.TP_CLIENTE),
                *this))
            return;
        // Kept before the refresh, after which the cursor may be on another row.
        const QVariant chave = endereco.fieldByName(u"ID_ENDERECO").value();
        endereco.post();
        // Read again for the city's columns, staying on this address.
        endereco.refresh();
        endereco.locate(u"ID_ENDERECO", chave);
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
        // The dialog stays open after an error, so what was typed isn't lost.
        return;
    }
    // The base method is named in full: a plain `accept()` would call `bOkClick` again without
    // end.
    QDialog::accept();
}

// A new address's registration, or one changed in this edit: what the user
// typed, not what was received or stored before.
bool TFPessoaEndereco::inscricaoDigitada() const
{
    DataSet &endereco = *dsTEndereco->dataSet();
    if (endereco.state() == DataSetState::Insert)
        return true;
    const Field &inscricao = endereco.fieldByName(u"INSC_ESTADUAL");
    // Both values are compared as text. With "123" stored, typing "124" gives true, while typing
    // "123" again gives false and the registration is not checked.
    return inscricao.asString() != FieldValue::toText(inscricao.oldValue());
}

// The state of the city chosen: the region's list, else what the address read.
QString TFPessoaEndereco::estadoDaCidade() const
{
    DataSet &endereco = *dsTEndereco->dataSet();
    const QVariant codigo = endereco.fieldByName(u"CODCID").value();
    // The list goes before the address's own SIGLA, which `dbCidadeChange` does not rewrite for an
    // address that isn't waiting to be sent and which may still be that of the former city.
    if (!codigo.isNull() && TCidades->isActive() && TCidades->locate(u"CODCID", codigo))
        return TCidades->fieldByName(u"SIGLA").asString();
    return endereco.fieldByName(u"SIGLA").asString();
}

void TFPessoaEndereco::bCancelaClick()
{
    try {
        // After a post the row is no longer in edit and there is nothing to cancel. An error here
        // is shown, but the dialog closes all the same.
        if (dsTEndereco->dataSet()->isEditing())
            dsTEndereco->dataSet()->cancel();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
    QDialog::reject();
}
