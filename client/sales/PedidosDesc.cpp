/*
 * Lists the lines of an older order and changes the selling price of the ticked ones, either by a
 * percentage or back to the table price. Executar sets the savepoint, runs the dialog and undoes
 * to that point unless it was accepted. The buttons pass the ticked CODPRO values to
 * PedidosDescRegras, which posts the lines at once through the shared IPedidoEdicao. Nothing is
 * committed here: after OK the posted lines stay in the order's open transaction until the order
 * form ends it.
 */
#include "client/sales/PedidosDesc.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/PedidosDescPerc.h"
#include "client/sales/PedidosDescRegras.h"
#include "client/sales/PedidosEdicao.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The grid watches the order's own line dataset, not a copy. Rows posted by the rules show here,
// and a line located by them becomes the current line of the order form too. The order data must
// outlive the dialog, which holds only a reference.
TFPedidosDesc::TFPedidosDesc(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent)
    : QDialog(parent)
    , dsLinhas(named(new DataSource(&pedido.Linhas(), this), "dsLinhas"))
    , GProdutosView(named(new TQNcxGridDBTableView(this), "GProdutosView"))
    , btnCalcular(named(new QPushButton(u"Calcular Desc/Acresc"_s, this), "btnCalcular"))
    , btnVoltarPreco(named(new QPushButton(u"Voltar Preço Tabela"_s, this), "btnVoltarPreco"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_pedido(pedido)
{
    setObjectName(u"FPedidosDesc"_s);
    setWindowTitle(u"Desconto nos produtos do pedido"_s);
    GProdutosView->setDataSource(dsLinhas);
    // The record id read by selecionados() is this key, and the rules locate lines by CODPRO, so
    // the two have to stay the same column.
    GProdutosView->setKeyFieldNames(u"CODPRO"_s);
    GProdutosView->setColumnSelectedRecord(GProdutosView->CreateColumn());
    GProdutosView->CreateColumns({ { u"CODREF"_s, u"Código"_s, 7 },
                                   { u"DESCRICAO"_s, u"Descrição"_s, 30 },
                                   { u"CODTNS"_s, u"Transação"_s, 10 },
                                   { u"QUANT"_s, u"Quantidade"_s, 11 },
                                   { u"UNIDADE"_s, u"Un"_s, 4 },
                                   { u"PRECO_ORIGINAL"_s, u"Preço tabela"_s, 11 },
                                   { u"NDESCONTO"_s, u"% Desc/Acresc"_s, 13 },
                                   { u"PVENDA"_s, u"Preço venda"_s, 11 },
                                   { u"TOT_PRODUTO"_s, u"Total produto"_s, 12 },
                                   { u"TOT_LIQUIDO"_s, u"Total líquido"_s, 12 } });
    GProdutosView->setEditingEnabled(false);
    GProdutosView->horizontalHeader()->setSectionsMovable(false);
    GProdutosView->horizontalHeader()->setMinimumHeight(32);
    GProdutosView->setColumnAutoWidth(true);
    GProdutosView->Loaded();
    connect(btnCalcular, &QPushButton::clicked, this, &TFPedidosDesc::btnCalcularClick);
    connect(btnVoltarPreco, &QPushButton::clicked, this, &TFPedidosDesc::btnVoltarPrecoClick);
    // Push buttons in a QDialog are auto-default; left so, Enter could start a price change.
    for (QPushButton *botao : { btnCalcular, btnVoltarPreco })
        botao->setAutoDefault(false);

    auto *acoes = new QHBoxLayout;
    acoes->addWidget(btnCalcular);
    acoes->addWidget(btnVoltarPreco);
    acoes->addStretch();
    acoes->addWidget(botoes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GProdutosView);
    layout->addLayout(acoes);
    resize(900, 360);
}

TFPedidosDesc::~TFPedidosDesc() = default;

int TFPedidosDesc::Executar(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent,
                            const TExecutar &executar)
{
    // Without lines no savepoint is set, and the caller gets the same answer as for a cancelled
    // dialog.
    if (!pedido.Linhas().isActive() || pedido.Linhas().isEmpty())
        return Rejected;
    TFPedidosDesc dialogo(context, pedido, parent);
    // The buttons post as they are clicked, so the savepoint must be set before the dialog runs.
    // It replaces an earlier PONTO1, so a cancel undoes this dialog's work only.
    pedido.Salvar_Transacao();
    const int resultado = executar ? executar(dialogo) : dialogo.exec();
    if (resultado != Accepted) {
        // A line can still be in edit when a rule threw before its post. Cancelling it first
        // matters, because the refresh below skips a dataset being edited and would leave undone
        // values on show.
        for (DataSet *dados : { &pedido.Cores(), &pedido.Linhas() })
            if (dados->isEditing())
                dados->cancel();
        pedido.Voltar_Transacao();
        // A header the user is still typing keeps what was typed; the save
        // recomputes its totals.
        for (DataSet *dados : { &pedido.Linhas(), &pedido.Cores(), &pedido.Pedido() })
            if (dados->isActive() && !dados->isEditing())
                dados->refresh();
    }
    return resultado;
}

void TFPedidosDesc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    GProdutosView->setFocus();
}

// The order of this list matters: AplicarPercentual stops at the first line outside its limits, so
// it decides which refusal the user sees. With nothing ticked the list is empty and both rules
// change nothing.
QStringList TFPedidosDesc::selecionados() const
{
    QStringList codPros;
    for (const TQNSelectedRecordPtr &registro : GProdutosView->GetSelectedRecords())
        codPros << registro->recordId().toString();
    return codPros;
}

void TFPedidosDesc::btnCalcularClick()
{
    TFPedidosDescPerc percentual(this);
    if (percentual.exec() != Accepted || percentual.percentual() == 0)
        return;
    try {
        const QStringList codPros = selecionados();
        const auto recusa = PedidosDescRegras::AplicarPercentual(m_pedido, codPros, percentual.percentual());
        // The ticks go after a refusal as well, but an exception skips this step and keeps them.
        GProdutosView->UnSelectAllRecords();
        if (recusa)
            m_context.Mensagem(*recusa, QNMessageDlg::mtWarning);
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

void TFPedidosDesc::btnVoltarPrecoClick()
{
    if (!m_context.Confirm(u"Voltar os Preços dos Produtos selecionadas para os Preços Originais da Tabela ?"_s,
                           QNMessageDlg::mbNo))
        return;
    // The ticked lines lose their present PVENDA, however it was reached; within this dialog only
    // a cancel brings it back.
    try {
        PedidosDescRegras::VoltarPrecoOriginal(m_pedido, selecionados());
        GProdutosView->UnSelectAllRecords();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}
