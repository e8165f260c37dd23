#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSet;
class DataSource;
class QDialogButtonBox;
class TQNDBLookupComboBox;
class TQNDBNumber;

// The payment condition of one order of a split, chosen from the order
// screen's (restricted) condition list TCondicaoPagamento: the combo writes
// CD_CONDICAO_PGTO of the order row in place (in edit or insert), "Total R$"
// shows its VL_TOTAL_LIQUIDO. The single button "OK" closes only with a
// condition chosen; the title bar asks for no buttons and Esc does nothing.
// Closed by the window manager it is Rejected, and the caller undoes the
// split. Nothing is posted here.
class TFCondicaoPagamentoGrupo : public QDialog
{
    Q_OBJECT

public:
    ~TFCondicaoPagamentoGrupo() override;

    void accept() override;
    void reject() override;

    DataSource *const dsPedido;
    DataSource *const dsCondicaoPagamento;
    TQNDBLookupComboBox *const dbCondicaoPagamento;
    TQNDBNumber *const dbTotal;
    QDialogButtonBox *const botoes;

protected:
    TFCondicaoPagamentoGrupo(const TScreenContext &context, DataSet *pedido, DataSet *TCondicaoPagamento,
                             const QString &grupo, QWidget *parent);

    void closeEvent(QCloseEvent *event) override;

private:
    TScreenContext m_context;
    bool m_fechando = false; // the window manager closes it
};

// "Condição de pagamento para o pedido do grupo ARMARIO.": the new order of
// a split (TPedidoAtendimentoDivisao).
class TFCondicaoPagamentoARMARIO : public TFCondicaoPagamentoGrupo
{
    Q_OBJECT

public:
    TFCondicaoPagamentoARMARIO(const TScreenContext &context, DataSet *TPedidoAtendimentoDivisao,
                               DataSet *TCondicaoPagamento, QWidget *parent = nullptr);
};

// "Condição de pagamento para o pedido do grupo OUTROS.": the order that
// keeps the other items (TPedido).
class TFCondicaoPagamentoOUTROS : public TFCondicaoPagamentoGrupo
{
    Q_OBJECT

public:
    TFCondicaoPagamentoOUTROS(const TScreenContext &context, DataSet *TPedido, DataSet *TCondicaoPagamento,
                              QWidget *parent = nullptr);
};
