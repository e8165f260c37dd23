/*
 * Edits one delivery address row held by the data object passed in, and on OK makes it the
 * request's delivery address. The widgets are bound straight to that row, so typed values live in
 * the dataset and the dialog keeps no copy of them. The two lookup queries open on the first show,
 * not in the constructor. From then on a change of CODCID refreshes the state, the country and the
 * SUFRAMA fields. OK runs check, post and assignment in that order, and a refusal or an exception
 * leaves the dialog open.
 */
#include "client/sales/AssistenciaLocalEntrega.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/AtendimentoAssistenciaDados.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBDateEdit.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_AssistenciaLocalEntrega.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

// Only wires things up: no query is opened here, so a database error cannot escape the constructor
// from the lookups. `dados` is kept by reference and must outlive the dialog.
TFLocalEntregaAssistencia::TFLocalEntregaAssistencia(TAtendimentoAssistenciaDados &dados, const TScreenContext &context,
                                                     QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFLocalEntregaAssistencia>(*this))
    , TCidades(named(new QueryDataSet(this), "TCidades"))
    , dsCidades(named(new DataSource(TCidades, this), "dsCidades"))
    , TTipoLogradouro(named(new QueryDataSet(this), "TTipoLogradouro"))
    , dsTipoLogradouro(named(new DataSource(TTipoLogradouro, this), "dsTipoLogradouro"))
    , grpTipoEndereco(m_ui->grpTipoEndereco)
    , dbCidade(m_ui->dbCidade)
    , dbTipoLogradouro(m_ui->dbTipoLogradouro)
    , dbINSC_ESTADUAL(m_ui->dbINSC_ESTADUAL)
    , dbInscSuframa(m_ui->dbInscSuframa)
    , dbDtValidadeSuframa(m_ui->dbDtValidadeSuframa)
    , lblInscSuframa(m_ui->lblInscSuframa)
    , lblEstado(m_ui->lblEstado)
    , lblPais(m_ui->lblPais)
    , botoes(DialogoRegistro::Botoes(*this))
    , m_dados(dados)
    , m_context(context)
{
    TCidades->setTransaction(&context.transaction());
    TCidades->setSql(u"SELECT CODCID, DS_CIDADE, SIGLA, PAIS, BO_VER_REGIME_APUR_PISCOFINS, BO_DESCONTO_PISCOFINS, "
                     "BO_DESCONTO_ICMS FROM CIDADE ORDER BY DS_CIDADE"_s);
    TTipoLogradouro->setTransaction(&context.transaction());
    TTipoLogradouro->setSql(u"SELECT ID_TPLOGRADOURO, DS_TPLOGRADOURO FROM TIPO_LOGRADOURO ORDER BY DS_TPLOGRADOURO"_s);

    TQNDataBinding::BindChildren(*this, &dados.dsEndereco());
    m_ui->dbID_ENDERECO->binding().setReadOnly(true);
    // Upper case but for the numbers and documents.
    for (TQNDBEdit *edit : { m_ui->dbDS_LOGRADOURO, m_ui->dbNR_LOGRADOURO, m_ui->dbBAIRRO, m_ui->dbCOMPLEMENTO,
                             dbINSC_ESTADUAL, dbInscSuframa })
        edit->setCharCase(ecUpperCase);
    dbCidade->setLookupSource(dsCidades);
    dbCidade->setLookupField(u"CODCID"_s);
    dbCidade->setLookupDisplay(u"DS_CIDADE"_s);
    dbTipoLogradouro->setLookupSource(dsTipoLogradouro);
    dbTipoLogradouro->setLookupField(u"ID_TPLOGRADOURO"_s);
    dbTipoLogradouro->setLookupDisplay(u"DS_TPLOGRADOURO"_s);
    // The expression must match the whole text: "AB123" and an empty field pass, while the dot of
    // "12.345" cannot be typed. Each validator is owned by its edit.
    for (TQNDBEdit *inscricao : { dbINSC_ESTADUAL, dbInscSuframa })
        inscricao->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9A-Za-z]*"_s), inscricao));
    m_ui->lyPrincipal->addWidget(botoes);
    // Hidden until dbCidadeChange finds a city that needs them.
    for (QWidget *suframa : { static_cast<QWidget *>(lblInscSuframa), static_cast<QWidget *>(dbInscSuframa),
                              static_cast<QWidget *>(dbDtValidadeSuframa) })
        suframa->hide();
    // Listens to the field, not the combo box, so a CODCID set by code refreshes the labels too.
    connect(&dados.TEndereco().fieldByName(u"CODCID"), &Field::change, this,
            &TFLocalEntregaAssistencia::dbCidadeChange);
}

TFLocalEntregaAssistencia::~TFLocalEntregaAssistencia() = default;

// A dialog can be shown more than once. TCidades being active marks the loading as done, and if
// opening it failed the next show tries again.
void TFLocalEntregaAssistencia::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!TCidades->isActive())
        FormCreate();
}

void TFLocalEntregaAssistencia::FormCreate()
{
    try {
        TTipoLogradouro->open();
        TCidades->open();
        // The row may already have had its city before the list was open, when the change handler
        // returns at once, so the first refresh is asked for here.
        dbCidadeChange();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

// The state and country of the city (of a received address too), and the
// SUFRAMA fields for a city with one of the three tax flags.
void TFLocalEntregaAssistencia::dbCidadeChange()
{
    if (!TCidades->isActive())
        return;
    DataSet &endereco = m_dados.TEndereco();
    const QVariant codigo = endereco.fieldByName(u"CODCID").value();
    // A null or unlisted city gives false. Every later read of TCidades is guarded by `achou`,
    // otherwise the labels would show whatever row the cursor stands on.
    const bool achou = !codigo.isNull() && TCidades->locate(u"CODCID", codigo);
    lblEstado->setText(achou ? TCidades->fieldByName(u"SIGLA").asString() : QString());
    lblPais->setText(achou ? TCidades->fieldByName(u"PAIS").asString() : QString());
    const auto sim = [this](QStringView coluna) { return TCidades->fieldByName(coluna).asString() == u"S"; };
    const bool suframa
        = achou && (sim(u"BO_VER_REGIME_APUR_PISCOFINS") || sim(u"BO_DESCONTO_PISCOFINS") || sim(u"BO_DESCONTO_ICMS"));
    for (QWidget *campo : { static_cast<QWidget *>(lblInscSuframa), static_cast<QWidget *>(dbInscSuframa),
                            static_cast<QWidget *>(dbDtValidadeSuframa) })
        campo->setVisible(suframa);
}

// Replaces the dialog's own accept, so that closing with success depends on bOkClick, which calls
// QDialog::accept itself at its end.
void TFLocalEntregaAssistencia::accept()
{
    bOkClick();
}

void TFLocalEntregaAssistencia::bOkClick()
{
    try {
        DataSet &endereco = m_dados.TEndereco();
        const QVariantMap valores = DialogoRegistro::Valores(endereco);
        // The customer type stays empty when no customer region row is loaded, and the check then
        // runs with that empty text.
        const QString tipoCliente = m_dados.TClienteRegiao().isActive() && !m_dados.TClienteRegiao().isEmpty()
            ? m_dados.TClienteRegiao().fieldByName(u"TP_CLIENTE").asString()
            : QString();
        if (const auto recusa = Regras::VerificaEnderecoEntrega(valores, tipoCliente)) {
            DialogoRegistro::Recusado(m_context, TelefoneEmailRegras::TRecusa{ recusa->mensagem, recusa->campo },
                                      *this);
            // A refusal without a field name concerns no single edit, so the focus goes to the
            // address type group.
            if (recusa->campo.isEmpty())
                grpTipoEndereco->setFocus();
            return;
        }
        // The row is posted first, so DefinirEnderecoEntrega works on a stored address and not on
        // one still in edit. If either call throws, the success message is skipped and the dialog
        // stays open.
        endereco.post();
        m_dados.DefinirEnderecoEntrega();
        m_context.Mensagem(u"O endereço foi definido como o de entrega da assistência."_s, QNMessageDlg::mtInformation);
    } catch (const Exception &erro) {
        m_context.ShowError(erro, QNMessageDlg::mtWarning);
        return;
    }
    QDialog::accept();
}

void TFLocalEntregaAssistencia::reject()
{
    // Escape also ends here, so it drops the pending row just as the cancel button does.
    m_dados.TEndereco().cancel();
    QDialog::reject();
}
