/*
 * Makes the user choose the payment condition of one order of a split, editing the order row
 * directly through data-bound controls. The base class holds all the behaviour, and the two
 * subclasses at the end only supply the order row and the group's name. accept() lets the dialog
 * close only once the row has a condition. reject() works only while closeEvent() is running,
 * which separates Esc from a close by the window manager.
 */
#include "client/sales/CondicaoPagamentoGrupo.h"

#include "client/backoffice/DialogoRegistro.h"
#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/utils/QNNamed.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The group's name goes into both the object name and the title: "ARMARIO" gives
// FCondicaoPagamentoARMARIO. Both datasets belong to the caller and must outlive the dialog.
TFCondicaoPagamentoGrupo::TFCondicaoPagamentoGrupo(const TScreenContext &context, DataSet *pedido,
                                                   DataSet *TCondicaoPagamento, const QString &grupo, QWidget *parent)
    : QDialog(parent)
    , dsPedido(named(new DataSource(pedido, this), "dsPedido"))
    , dsCondicaoPagamento(named(new DataSource(TCondicaoPagamento, this), "dsCondicaoPagamento"))
    , dbCondicaoPagamento(named(new TQNDBLookupComboBox(this), "dbCondicaoPagamento"))
    , dbTotal(named(new TQNDBNumber(this), "dbTotal"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok, this), "botoes"))
    , m_context(context)
{
    setObjectName(u"FCondicaoPagamento"_s + grupo);
    setWindowTitle(u"Condição de pagamento para o pedido do grupo %1."_s.arg(grupo));

    // The combo shows DS_CONDICAO_PGTO from the list but stores the matching CD_CONDICAO_PGTO in
    // the order row.
    dbCondicaoPagamento->setDataSource(dsPedido);
    dbCondicaoPagamento->setDataField(u"CD_CONDICAO_PGTO"_s);
    dbCondicaoPagamento->setLookupSource(dsCondicaoPagamento);
    dbCondicaoPagamento->setLookupField(u"CD_CONDICAO_PGTO"_s);
    dbCondicaoPagamento->setLookupDisplay(u"DS_CONDICAO_PGTO"_s);
    dbTotal->setDataSource(dsPedido);
    dbTotal->setDataField(u"VL_TOTAL_LIQUIDO"_s);
    dbTotal->setReadOnly(true);
    named(botoes->button(QDialogButtonBox::Ok), "bOk")->setText(u"OK"_s);
    // Only the accepted signal is connected, as the box has no cancel button.
    connect(botoes, &QDialogButtonBox::accepted, this, &TFCondicaoPagamentoGrupo::accept);
    DialogoRegistro::SemBotoesNaBarra(*this);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Condição de Pagamento"_s, dbCondicaoPagamento);
    layout->addRow(u"Total R$"_s, dbTotal);
    layout->addRow(botoes);
    // Wide enough for its title beside the title bar's icon and the boxes a
    // window manager may keep.
    QFont titulo = font();
    titulo.setBold(true);
    // A bold title 340 pixels wide gives 500; one of 250 would give 410, so the minimum of 460
    // applies.
    resize(qMax(460, QFontMetrics(titulo).horizontalAdvance(windowTitle()) + 160), sizeHint().height());
}

TFCondicaoPagamentoGrupo::~TFCondicaoPagamentoGrupo() = default;

// QDialog calls this for Esc and also from its closeEvent(), and m_fechando tells the two apart.
void TFCondicaoPagamentoGrupo::reject()
{
    // Esc: nothing, the one way on being a condition chosen.
    if (m_fechando)
        QDialog::reject();
}

void TFCondicaoPagamentoGrupo::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager (Alt+F4, the close box openbox keeps):
    // the caller undoes the split, so no list without a condition holds
    // the user.
    m_fechando = true;
    // The base handler calls reject(), which has to find the flag already set; otherwise the
    // dialog would refuse to close.
    QDialog::closeEvent(event);
    // Reset so that Esc does nothing again if the dialog is shown once more.
    m_fechando = false;
}

void TFCondicaoPagamentoGrupo::accept()
{
    try {
        // Makes the bound controls write a pending entry into the row first, since the check below
        // reads the field and not the combo.
        emit dsPedido->updateData(dsPedido);
        // A value of blanks only counts as no condition.
        if (dsPedido->dataSet()->fieldByName(u"CD_CONDICAO_PGTO").asString().trimmed().isEmpty()) {
            m_context.Mensagem(u"Informe a condição de pagamento."_s, QNMessageDlg::mtWarning);
            dbCondicaoPagamento->setFocus();
            return;
        }
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    QDialog::accept();
}

// The base constructor is protected, so the dialog is created through this class or the next one.
TFCondicaoPagamentoARMARIO::TFCondicaoPagamentoARMARIO(const TScreenContext &context,
                                                       DataSet *TPedidoAtendimentoDivisao, DataSet *TCondicaoPagamento,
                                                       QWidget *parent)
    : TFCondicaoPagamentoGrupo(context, TPedidoAtendimentoDivisao, TCondicaoPagamento, u"ARMARIO"_s, parent)
{
}

TFCondicaoPagamentoOUTROS::TFCondicaoPagamentoOUTROS(const TScreenContext &context, DataSet *TPedido,
                                                     DataSet *TCondicaoPagamento, QWidget *parent)
    : TFCondicaoPagamentoGrupo(context, TPedido, TCondicaoPagamento, u"OUTROS"_s, parent)
{
}
