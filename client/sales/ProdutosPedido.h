#pragma once

#include "client/sales/ItemPedidoDados.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class QDialogButtonBox;
class QToolButton;
class TQNDBEdit;
class TQNDBLookupComboBox;
class TQNDBNumber;
class TQNEdit;
class TQNNumber;

// "Produtos do Pedido": one item of the order, already appended (with its
// variant row) or in edit, over the order's item module: the price table from
// the order's list, the product from its reference or the table's list; OK
// asks the module to check, price and post the item and shows its refusal
// (nothing is committed). Cancela cancels both rows.
//
//     TFProdutosPedido dialogo(context(), dados.ItemPedido(), this);
//     if (dialogo.exec() == QDialog::Accepted) ...
class TFProdutosPedido : public QDialog
{
    Q_OBJECT

public:
    TFProdutosPedido(const TScreenContext &context, TItemPedidoDados &dados, QWidget *parent = nullptr);
    ~TFProdutosPedido() override;

    TItemPedidoDados &dados() const { return m_dados; }

    void accept() override;
    void reject() override;

    TQNDBLookupComboBox *const dbRamoAtv;
    TQNEdit *const dbIdProduto;
    QToolButton *const bCodCliente;
    TQNEdit *const dbDesProduto;
    TQNEdit *const dbDerivacao;
    TQNNumber *const dbQuantidade;
    TQNDBNumber *const dbPrecoUnid;
    TQNDBEdit *const dbRazSoc;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarTela();
    void FormActivate();
    void dbRamoAtvExit();
    void bCodClienteClick();
    void dbIdProdutoExit();
    void bOkClick();
    void bCancelaClick();
    // The module's product in the reference, description and variant edits.
    void mostrarProduto();
    QWidget *controle(TItemPedidoDados::TRecusa::TCampo campo) const;

    TScreenContext m_context;
    TItemPedidoDados &m_dados;
    bool m_escolhidoLista = false;
    bool m_mostrandoProduto = false; // the reference shown, not typed
    bool m_ativado = false;
};
