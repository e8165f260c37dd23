#pragma once

#include "client/sales/AtendimentoPedidoRegras.h"
#include "client/sales/DadosPedido.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <optional>

class DataSet;
class DataSource;
class QDialogButtonBox;
class QToolButton;
class QueryDataSet;
class TQNDBEdit;
class TQNDBLookupComboBox;
class TQNDBNumber;
class TQNEdit;
class TQNNumber;

// "Produtos do Pedido": one item of the order screen's TPedidoItem, already
// appended (with its derivation row in TItemDerivacaoConsulta) or in edit.
// The price table comes from TTabelaPrecoCliente, the product from its
// reference or the table's list; OK checks the limits, prices the item with
// the order rules and posts the derivation row and the item (nothing is
// committed). Cancela cancels both rows.
//
//     TFProdutosPedido dialogo(context(), dados, TPedidoItem, TItemDerivacaoConsulta, TTabelaPrecoCliente, this);
//     if (dialogo.exec() == QDialog::Accepted) ...
class TFProdutosPedido : public QDialog
{
    Q_OBJECT

public:
    TFProdutosPedido(const TScreenContext &context, const TDadosPedido &pedido, DataSet *TPedidoItem,
                     DataSet *TItemDerivacaoConsulta, DataSet *TTabelaPrecoCliente, QWidget *parent = nullptr);
    ~TFProdutosPedido() override;

    void accept() override;
    void reject() override;

    // The state kept for the whole run: the last table chosen for a new item.
    static void LimparEstado();

    QueryDataSet *const TVerificaTabelaPossuiProduto;
    QueryDataSet *const TProdutosTabela;
    QueryDataSet *const TProdutoDerivacao;
    QueryDataSet *const TTabelaCliente;
    QueryDataSet *const TProdutoPossuiPedido;
    DataSource *const dsPedidoItem;
    DataSource *const dsTabelaPrecoCliente;
    DataSource *const dsProdutosTabela;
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
    // Takes the product of a table row (TProdutosTabela or
    // TVerificaTabelaPossuiProduto): the item's product and price, the shown
    // texts, the derivation and the customer row.
    void escolherProduto(DataSet &linhaTabela);
    void aplicarCliente();
    // Prices and posts the item; the refusal of a price outside its limits.
    std::optional<QString> gravarItem(double quantidade);
    qint64 idTabela() const;
    QList<qint64> tabelasOferecidas() const;
    // The refusal of the item's table: none, or one the order does not offer.
    std::optional<QString> recusaTabela() const;
    bool aVista() const;

    TScreenContext m_context;
    TDadosPedido m_pedido;
    DataSet *m_item;
    DataSet *m_derivacao;
    DataSet *m_tabelas;
    // The product's table row and customer row, with its reference and name.
    std::optional<AtendimentoPedidoRegras::TLimitePreco> m_tabela;
    std::optional<AtendimentoPedidoRegras::TLimitePreco> m_cliente;
    qint64 m_tabelaLida = 0; // the table m_tabela was read from
    QString m_codRef;
    QString m_dsProduto;
    bool m_escolhidoLista = false;
    bool m_mostrandoProduto = false; // the reference shown, not typed
    bool m_ativado = false;
    // An edited item's unit price and product when the dialog was shown.
    QVariant m_precoAtivacao;
    QString m_produtoAtivacao;
};
