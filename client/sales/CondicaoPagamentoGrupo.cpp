#include "client/sales/CondicaoPagamentoGrupo.h"

#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFCondicaoPagamentoGrupo::TFCondicaoPagamentoGrupo(const TScreenContext &context, DataSet *pedido,
                                                   DataSet *TCondicaoPagamento, const QString &grupo, QWidget *parent)
    : QDialog(parent)
    , dsPedido(named(new DataSource(pedido, this), "dsPedido"))
    , dsCondicaoPagamento(named(new DataSource(TCondicaoPagamento, this), "dsCondicaoPagamento"))
    , dbCondicaoPagamento(named(new TQNDBLookupComboBox(this), "dbCondicaoPagamento"))
    , dbTotal(named(new TQNDBNumber(this), "dbTotal"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
{
    setObjectName(u"FCondicaoPagamento"_s + grupo);
    setWindowTitle(u"Condição de pagamento para o pedido do grupo %1."_s.arg(grupo));

    dbCondicaoPagamento->setDataSource(dsPedido);
    dbCondicaoPagamento->setDataField(u"CD_CONDICAO_PGTO"_s);
    dbCondicaoPagamento->setLookupSource(dsCondicaoPagamento);
    dbCondicaoPagamento->setLookupField(u"CD_CONDICAO_PGTO"_s);
    dbCondicaoPagamento->setLookupDisplay(u"DS_CONDICAO_PGTO"_s);
    dbTotal->setDataSource(dsPedido);
    dbTotal->setDataField(u"VL_TOTAL_LIQUIDO"_s);
    dbTotal->setReadOnly(true);
    named(botoes->button(QDialogButtonBox::Ok), "bOk")->setText(u"OK"_s);
    named(botoes->button(QDialogButtonBox::Cancel), "bCancelar")->setText(u"Cancelar"_s);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFCondicaoPagamentoGrupo::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFCondicaoPagamentoGrupo::reject);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Condição de Pagamento"_s, dbCondicaoPagamento);
    layout->addRow(u"Total R$"_s, dbTotal);
    layout->addRow(botoes);
    // Wide enough for its title beside the title bar's icon and boxes.
    QFont titulo = font();
    titulo.setBold(true);
    resize(qMax(460, QFontMetrics(titulo).horizontalAdvance(windowTitle()) + 160), sizeHint().height());
}

TFCondicaoPagamentoGrupo::~TFCondicaoPagamentoGrupo() = default;

void TFCondicaoPagamentoGrupo::accept()
{
    try {
        emit dsPedido->updateData(dsPedido);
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
