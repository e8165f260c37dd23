#include "client/sales/AssistenciaLocalEntrega.h"

#include "client/backoffice/CamposAlterados.h"
#include "client/backoffice/DBControles.h"
#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistencia.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNDBDateEdit.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

namespace {

// An edit of the address row, upper case but for the numbers and documents.
TQNDBEdit *campo(QWidget *pai, DataSource *endereco, const char *nome, const QString &coluna)
{
    auto *edit = named(new TQNDBEdit(pai), nome);
    edit->setDataSource(endereco);
    edit->setDataField(coluna);
    if (coluna != u"ID_ENDERECO" && coluna != u"CEP" && !coluna.endsWith(u"_ENTREGA") && coluna != u"CEI")
        edit->setCharCase(ecUpperCase);
    return edit;
}

} // namespace

TFLocalEntregaAssistencia::TFLocalEntregaAssistencia(TFAtendimentoAssistencia &editor, QWidget *parent)
    : QDialog(parent)
    , TCidades(named(new QueryDataSet(this), "TCidades"))
    , dsCidades(named(new DataSource(TCidades, this), "dsCidades"))
    , TTipoLogradouro(named(new QueryDataSet(this), "TTipoLogradouro"))
    , dsTipoLogradouro(named(new DataSource(TTipoLogradouro, this), "dsTipoLogradouro"))
    , grpTipoEndereco(named(new QGroupBox(u"Tipo de Endereço"_s, this), "grpTipoEndereco"))
    , dbCidade(named(new TQNDBLookupComboBox(this), "dbCidade"))
    , dbTipoLogradouro(named(new TQNDBLookupComboBox(this), "dbTipoLogradouro"))
    , dbINSC_ESTADUAL(campo(this, editor.dsEndereco, "dbINSC_ESTADUAL", u"INSC_ESTADUAL"_s))
    , dbInscSuframa(campo(this, editor.dsEndereco, "dbInscSuframa", u"INSC_SUFRAMA"_s))
    , dbDtValidadeSuframa(named(new TQNDBDateEdit(this), "dbDtValidadeSuframa"))
    , lblInscSuframa(named(new QLabel(u"Insc. Suframa"_s, this), "lblInscSuframa"))
    , lblEstado(named(new QLabel(this), "lblEstado"))
    , lblPais(named(new QLabel(this), "lblPais"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_editor(editor)
{
    setObjectName(u"FLocalEntregaAssistencia"_s);
    setWindowTitle(u"Local de Entrega"_s);
    DataSource *endereco = editor.dsEndereco;
    TCidades->setTransaction(&editor.context().transaction());
    TCidades->setSql(u"SELECT CODCID, DS_CIDADE, SIGLA, PAIS, BO_VER_REGIME_APUR_PISCOFINS, BO_DESCONTO_PISCOFINS, "
                     "BO_DESCONTO_ICMS FROM CIDADE ORDER BY DS_CIDADE"_s);
    TTipoLogradouro->setTransaction(&editor.context().transaction());
    TTipoLogradouro->setSql(u"SELECT ID_TPLOGRADOURO, DS_TPLOGRADOURO FROM TIPO_LOGRADOURO ORDER BY DS_TPLOGRADOURO"_s);

    auto *tipos = new QGridLayout(grpTipoEndereco);
    const std::pair<const char *, QString> flags[] = {
        { "BO_ENDERECO_PRINCIPAL", u"Principal"_s },
        { "BO_ENDERECO_FATURAMENTO", u"Faturamento"_s },
        { "BO_ENDERECO_ENTREGA", u"Entrega"_s },
        { "BO_ENDERECO_COBRANCA", u"Cobrança"_s },
        { "BO_ENDERECO_CORRESPONDENCIA", u"Correspondência"_s },
        { "BO_ENDERECO_RETIRADA", u"Retidada"_s },
    };
    int posicao = 0;
    for (const auto &[coluna, texto] : flags) {
        auto *marca = new TDBCheckBox(grpTipoEndereco);
        marca->setObjectName(u"db"_s + QString::fromLatin1(coluna));
        marca->setText(texto);
        marca->setDataSource(endereco);
        marca->setDataField(QString::fromLatin1(coluna));
        tipos->addWidget(marca, posicao / 3, posicao % 3);
        ++posicao;
    }
    auto *status = named(new TQNDBComboBox(this), "dbTP_STATUS");
    status->addItems({ u"ATIVO"_s, u"INATIVO"_s });
    status->setDataSource(endereco);
    status->setDataField(u"TP_STATUS"_s);
    status->setFocusPolicy(Qt::ClickFocus);
    dbCidade->setDataSource(endereco);
    dbCidade->setDataField(u"CODCID"_s);
    dbCidade->setLookupSource(dsCidades);
    dbCidade->setLookupField(u"CODCID"_s);
    dbCidade->setLookupDisplay(u"DS_CIDADE"_s);
    dbTipoLogradouro->setDataSource(endereco);
    dbTipoLogradouro->setDataField(u"ID_TPLOGRADOURO"_s);
    dbTipoLogradouro->setLookupSource(dsTipoLogradouro);
    dbTipoLogradouro->setLookupField(u"ID_TPLOGRADOURO"_s);
    dbTipoLogradouro->setLookupDisplay(u"DS_TPLOGRADOURO"_s);
    dbDtValidadeSuframa->setDataSource(endereco);
    dbDtValidadeSuframa->setDataField(u"DT_VALIDADE_SUFRAMA"_s);
    for (TQNDBEdit *inscricao : { dbINSC_ESTADUAL, dbInscSuframa })
        inscricao->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9A-Za-z]*"_s), inscricao));

    auto *layout = new QFormLayout(this);
    layout->addRow(grpTipoEndereco);
    layout->addRow(u"Status"_s, status);
    TQNDBEdit *id = campo(this, endereco, "dbID_ENDERECO", u"ID_ENDERECO"_s);
    id->setReadOnly(true);
    layout->addRow(u"Id Endereço"_s, id);
    layout->addRow(u"Cidade"_s, dbCidade);
    layout->addRow(u"Estado"_s, lblEstado);
    layout->addRow(u"País"_s, lblPais);
    TQNDBEdit *cep = campo(this, endereco, "dbCEP", u"CEP"_s);
    cep->setFocusPolicy(Qt::ClickFocus);
    layout->addRow(u"CEP"_s, cep);
    layout->addRow(u"Logradouro"_s, dbTipoLogradouro);
    layout->addRow(QString(), campo(this, endereco, "dbDS_LOGRADOURO", u"DS_LOGRADOURO"_s));
    layout->addRow(u"N.º"_s, campo(this, endereco, "dbNR_LOGRADOURO", u"NR_LOGRADOURO"_s));
    layout->addRow(u"Bairro"_s, campo(this, endereco, "dbBAIRRO", u"BAIRRO"_s));
    layout->addRow(u"Complemento"_s, campo(this, endereco, "dbCOMPLEMENTO", u"COMPLEMENTO"_s));
    layout->addRow(u"Insc. Estadual"_s, dbINSC_ESTADUAL);
    layout->addRow(lblInscSuframa, dbInscSuframa);
    layout->addRow(QString(), dbDtValidadeSuframa);
    layout->addRow(u"CNPJ Entrega"_s, campo(this, endereco, "dbCNPJ_ENTREGA", u"CNPJ_ENTREGA"_s));
    layout->addRow(u"CPF Entrega"_s, campo(this, endereco, "dbCPF_ENTREGA", u"CPF_ENTREGA"_s));
    TQNDBEdit *cei = campo(this, endereco, "dbCEI", u"CEI"_s);
    cei->setFocusPolicy(Qt::ClickFocus);
    layout->addRow(u"CEI"_s, cei);
    layout->addRow(botoes);
    for (QWidget *suframa : { static_cast<QWidget *>(lblInscSuframa), static_cast<QWidget *>(dbInscSuframa),
                              static_cast<QWidget *>(dbDtValidadeSuframa) })
        suframa->hide();
    connect(&editor.TEndereco->fieldByName(u"CODCID"), &Field::change, this,
            &TFLocalEntregaAssistencia::dbCidadeChange);
}

TFLocalEntregaAssistencia::~TFLocalEntregaAssistencia() = default;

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
        dbCidadeChange();
    } catch (const Exception &erro) {
        m_editor.context().ShowError(erro);
    }
}

// The state and country of the city (for a pending address), and the
// SUFRAMA fields for a city with one of the three tax flags.
void TFLocalEntregaAssistencia::dbCidadeChange()
{
    if (!TCidades->isActive())
        return;
    DataSet &endereco = *m_editor.TEndereco;
    const QVariant codigo = endereco.fieldByName(u"CODCID").value();
    const bool achou = !codigo.isNull() && TCidades->locate(u"CODCID", codigo);
    if (achou && endereco.fieldByName(u"ID_SINCRONISMO").asLargeInt() == -1) {
        lblEstado->setText(TCidades->fieldByName(u"SIGLA").asString());
        lblPais->setText(TCidades->fieldByName(u"PAIS").asString());
    }
    const auto sim = [this](QStringView coluna) { return TCidades->fieldByName(coluna).asString() == u"S"; };
    const bool suframa
        = achou && (sim(u"BO_VER_REGIME_APUR_PISCOFINS") || sim(u"BO_DESCONTO_PISCOFINS") || sim(u"BO_DESCONTO_ICMS"));
    for (QWidget *campo : { static_cast<QWidget *>(lblInscSuframa), static_cast<QWidget *>(dbInscSuframa),
                            static_cast<QWidget *>(dbDtValidadeSuframa) })
        campo->setVisible(suframa);
}

void TFLocalEntregaAssistencia::accept()
{
    bOkClick();
}

void TFLocalEntregaAssistencia::bOkClick()
{
    try {
        DataSet &endereco = *m_editor.TEndereco;
        const QVariantMap valores = DialogoRegistro::Valores(endereco);
        const QString tipoCliente = m_editor.TClienteRegiao->isActive() && !m_editor.TClienteRegiao->isEmpty()
            ? m_editor.TClienteRegiao->fieldByName(u"TP_CLIENTE").asString()
            : QString();
        if (const auto recusa = Regras::VerificaEnderecoEntrega(valores, tipoCliente)) {
            DialogoRegistro::Recusado(m_editor.context(),
                                      TelefoneEmailRegras::TRecusa{ recusa->mensagem, recusa->campo }, *this);
            if (recusa->campo.isEmpty())
                grpTipoEndereco->setFocus();
            return;
        }
        CamposAlterados::applyMaskOnSave(endereco, u"ENDERECO"_s);
        endereco.post();
        m_editor.Atendimento()
            .TAssistencia->fieldByName(u"ID_ENDERECO_ENTREGA")
            .setValue(endereco.fieldByName(u"ID_ENDERECO").value());
        m_editor.context().Mensagem(u"O endereço foi definido como o de entrega da assistência."_s,
                                    QNMessageDlg::mtInformation);
    } catch (const Exception &erro) {
        m_editor.context().ShowError(erro, QNMessageDlg::mtWarning);
        return;
    }
    QDialog::accept();
}

void TFLocalEntregaAssistencia::reject()
{
    m_editor.TEndereco->cancel();
    QDialog::reject();
}
