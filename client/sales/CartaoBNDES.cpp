/*
 * Shows the card data of an order row for editing and writes them back on OK. The first showing
 * runs FormShow(), which fills the brand combo and copies the row into the edits. OK goes through
 * accept() to bOkClick(), which checks the input and lets gravar() write the row. The real card
 * number lives in m_numero while its edit mostly holds the masked text, so tomarNumero() must run
 * before the number is masked or used.
 */
#include "client/sales/CartaoBNDES.h"

#include "client/backoffice/DialogoRegistro.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

// The dialog keeps the plain pointer to the order row, so the dataset must outlive it. Nothing is
// read here: the brand query only opens when the dialog is shown.
TFDadosBNDES::TFDadosBNDES(const TScreenContext &context, DataSet *TPedido, TGuardarCodigo guardarCodigoSeguranca,
                           QWidget *parent)
    : QDialog(parent)
    , TCartaoBNDES(named(new QueryDataSet(this), "TCartaoBNDES"))
    , edNrCartao(named(new QLineEdit(this), "edNrCartao"))
    , edBandeira(named(new QComboBox(this), "edBandeira"))
    , edCodSeguranca(named(new QLineEdit(this), "edCodSeguranca"))
    , edDataValidade(named(new TQNDateEdit(this), "edDataValidade"))
    , edNrParcelas(named(new TQNNumber(this), "edNrParcelas"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_pedido(TPedido)
    , m_guardarCodigo(std::move(guardarCodigoSeguranca))
{
    setObjectName(u"FDadosBNDES"_s);
    setWindowTitle(u"Dados do cartão BNDES"_s);

    TCartaoBNDES->setTransaction(&context.transaction());
    TCartaoBNDES->setSql(u"SELECT ID_BANCOBANDEIRACARTAOCREDITO, BANDEIRA, CD_CONDPAGTO FROM BANDEIRA_CARTAO "
                         u"ORDER BY BANDEIRA"_s);
    TCartaoBNDES->setReadOnly(true);

    // The validator limits what is typed, not what setText() puts in, which is why the masked text
    // with its asterisks can stand in the same edit.
    edNrCartao->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,19}"_s), edNrCartao));
    edNrCartao->installEventFilter(this);
    // The code is typed blind and never shown again.
    edCodSeguranca->setEchoMode(QLineEdit::Password);
    edCodSeguranca->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,4}"_s), edCodSeguranca));
    edNrParcelas->setDecimalPlaces(0);
    edNrParcelas->setMaxValue(48); // the instalments OK takes

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Número Cartão"_s, edNrCartao);
    layout->addRow(u"Bandeira"_s, edBandeira);
    layout->addRow(u"Código Segurança"_s, edCodSeguranca);
    layout->addRow(u"Data validade"_s, edDataValidade);
    layout->addRow(u"Nr Parcelas"_s, edNrParcelas);
    layout->addRow(botoes);
    // Comes after the rows, since the height is taken from the finished layout.
    resize(420, sizeHint().height());
}

TFDadosBNDES::~TFDadosBNDES() = default;

// A 16-digit number ending in 3456 gives twelve asterisks and 3456. With four characters or fewer
// nothing is masked, and an empty number gives an empty text.
QString TFDadosBNDES::MascararCartao(const QString &numero)
{
    const qsizetype visiveis = std::min<qsizetype>(4, numero.size());
    return QString(numero.size() - visiveis, u'*') + numero.right(visiveis);
}

// The number is shown masked but while it is typed: the masked text can
// only be replaced whole (the validator takes digits only), and leaving the
// edit empty keeps the number before.
bool TFDadosBNDES::eventFilter(QObject *watched, QEvent *event)
{
    // The typed number is taken before the mask replaces it, otherwise it would be lost. The event
    // is not consumed, so the edit still handles its own loss of focus.
    if (watched == edNrCartao && event->type() == QEvent::FocusOut) {
        tomarNumero();
        edNrCartao->setText(MascararCartao(m_numero));
    }
    return QDialog::eventFilter(watched, event);
}

void TFDadosBNDES::tomarNumero()
{
    // Text equal to the mask of the present number means that nothing was typed: for a number
    // ending in 4444 the edit still reads "************4444" and m_numero stays as it is.
    const QString texto = edNrCartao->text();
    if (!texto.isEmpty() && texto != MascararCartao(m_numero))
        m_numero = texto;
}

void TFDadosBNDES::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // An active query means the edits were filled before, so showing the dialog again neither
    // doubles the brands nor overwrites what was typed.
    if (!TCartaoBNDES->isActive())
        FormShow();
}

void TFDadosBNDES::FormShow()
{
    try {
        TCartaoBNDES->open();
        // Each brand's key goes in as item data. The selection below and gravar() find the brand
        // by that key, not by its position.
        for (TCartaoBNDES->first(); !TCartaoBNDES->eof(); TCartaoBNDES->next())
            edBandeira->addItem(TCartaoBNDES->fieldByName(u"BANDEIRA").asString(),
                                TCartaoBNDES->fieldByName(u"ID_BANCOBANDEIRACARTAOCREDITO").value());
        const DataSet &pedido = *m_pedido;
        m_numero = pedido.fieldByName(u"NR_CARTAOBNDES").asString();
        edNrCartao->setText(MascararCartao(m_numero));
        const QDateTime validade = pedido.fieldByName(u"DT_VALIDADE_CARTAOBNDES").asDateTime();
        if (validade.isValid())
            edDataValidade->setDate(validade.date());
        // Without a brand in the row the combo stays on its first item. A brand missing from the
        // list gives index -1, and gravar() then takes the first one.
        if (pedido.fieldByName(u"ID_BANCOBANDEIRACARTAOCREDITO").asLargeInt() != 0)
            edBandeira->setCurrentIndex(
                edBandeira->findData(pedido.fieldByName(u"ID_BANCOBANDEIRACARTAOCREDITO").value()));
        if (pedido.fieldByName(u"NR_PARCELA_BNDS").asLargeInt() != 0)
            edNrParcelas->setValue(pedido.fieldByName(u"NR_PARCELA_BNDS").asFloat());
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

// Replaces the default closing of the dialog, so that it closes as accepted only when bOkClick()
// reaches QDialog::accept().
void TFDadosBNDES::accept()
{
    bOkClick();
}

void TFDadosBNDES::bOkClick()
{
    // Returns nothing, so each check can end the method with "return recusar(...)"; the dialog
    // then stays open with the focus on the edit to correct.
    const auto recusar = [this](const QString &texto, QWidget *foco) {
        m_context.Mensagem(texto, QNMessageDlg::mtWarning);
        foco->setFocus();
    };
    // A number its field refused is never taken (the refusal is said once).
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    try {
        if (m_pedido->isEditing()) {
            // Enter can trigger OK while the number edit still has the focus, before the event
            // filter took the number.
            tomarNumero();
            if (m_numero.size() < 16)
                return recusar(u"O número do cartão deve ter 16 dígitos."_s, edNrCartao);
            if (edCodSeguranca->text().toLongLong() == 0)
                return recusar(u"Informe o código de segurança."_s, edCodSeguranca);
            // 1 and 48 pass, while 0 and 49 are refused.
            const int parcelas = edNrParcelas->asInteger();
            if (parcelas > 48 || parcelas <= 0)
                return recusar(u"Número de parcelas deve estar entre 0 e 48"_s, edNrParcelas);
            if (!edDataValidade->date().isValid())
                return recusar(u"Informe a data de validade."_s, edDataValidade);
            gravar();
        }
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    // Reached after a completed gravar() or for a row that is not being edited; a refusal or an
    // error has returned before.
    QDialog::accept();
}

// Both refusals and the storing of the code come before the first change to the row, so an error
// in any of them leaves the row as it was.
void TFDadosBNDES::gravar()
{
    DataSet &pedido = *m_pedido;
    // The brand picked, else the first of the list.
    if (TCartaoBNDES->isEmpty())
        throw Exception(u"Nenhuma bandeira de cartão cadastrada."_s);
    TCartaoBNDES->first();
    // Moves the query to the chosen brand, because the key, name and payment condition written
    // below are read from its current record.
    if (edBandeira->currentIndex() >= 0)
        TCartaoBNDES->locate(u"ID_BANCOBANDEIRACARTAOCREDITO", edBandeira->currentData());
    if (!m_guardarCodigo)
        throw Exception(u"O código de segurança não tem onde ser guardado."_s);
    m_guardarCodigo(pedido.fieldByName(u"ID_PEDIDO").asLargeInt(), edCodSeguranca->text());
    edCodSeguranca->clear();
    pedido.fieldByName(u"NR_CARTAOBNDES").setAsString(m_numero);
    // The row's own column for the code is emptied, which also removes a value it may have held.
    pedido.fieldByName(u"CD_SEGURANCA_CARTAOBNDES").clear();
    pedido.fieldByName(u"DT_VALIDADE_CARTAOBNDES").setAsDateTime(edDataValidade->date().startOfDay());
    pedido.fieldByName(u"NR_PARCELA_BNDS").setAsLargeInt(edNrParcelas->asInteger());
    pedido.fieldByName(u"ID_BANCOBANDEIRACARTAOCREDITO")
        .setValue(TCartaoBNDES->fieldByName(u"ID_BANCOBANDEIRACARTAOCREDITO").value());
    pedido.fieldByName(u"DS_BANDEIRA_CARTAOBNDES").setAsString(TCartaoBNDES->fieldByName(u"BANDEIRA").asString());
    pedido.fieldByName(u"CD_CONDICAO_PGTO").setAsString(TCartaoBNDES->fieldByName(u"CD_CONDPAGTO").asString());
}
