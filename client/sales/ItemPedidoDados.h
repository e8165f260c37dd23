#pragma once

#include "client/sales/AtendimentoPedidoRegras.h"
#include "client/sales/DadosPedido.h"
#include "qn/appframe/DataContext.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class DataSet;
class DataSource;
class QueryDataSet;
class TMenuDados;

// The data of the order's item dialog ("Produtos do Pedido") without its
// widgets, over the order's item row (appended or in edit), its variant row
// and the order's list of price tables: the product looked up in the item's
// table by its reference or picked from the table's list, its customer row,
// the checks of OK, the pricing and the post of both rows (nothing is
// committed). The order's module owns one (TAtendimentoPedidoDados::
// ItemPedido()); tests build one over datasets of their own.
class TItemPedidoDados : public QObject
{
    Q_OBJECT

public:
    TItemPedidoDados(const TDataContext &context, DataSet &item, DataSet &derivacao, DataSet &tabelas,
                     QObject *parent = nullptr);
    ~TItemPedidoDados() override;

    DataSet &TPedidoItem() const { return m_item; }
    DataSet &TItemDerivacaoConsulta() const { return m_derivacao; }
    DataSet &TTabelaPrecoCliente() const { return m_tabelas; }
    QueryDataSet &TVerificaTabelaPossuiProduto() const { return *m_TVerificaTabelaPossuiProduto; }
    QueryDataSet &TProdutosTabela() const { return *m_TProdutosTabela; }
    QueryDataSet &TProdutoDerivacao() const { return *m_TProdutoDerivacao; }
    QueryDataSet &TProdutoPossuiPedido() const { return *m_TProdutoPossuiPedido; }
    DataSource &dsPedidoItem() const { return *m_dsPedidoItem; }
    DataSource &dsTabelaPrecoCliente() const { return *m_dsTabelaPrecoCliente; }
    DataSource &dsProdutosTabela() const { return *m_dsProdutosTabela; }

    // What the item is priced with: the order's customer, protocol, condition
    // and modality; given again before each item.
    void setPedido(const TDadosPedido &pedido) { m_pedido = pedido; }

    // The session keeping the last table chosen for a new item for the whole
    // run (the main form's); without one this module keeps it.
    void setSessao(TMenuDados *sessao);

    // The dialog shown: a new item starts on the run's last table when this
    // order offers it; an edited item's price, product and texts are kept.
    void Ativar();
    // The item's table is the run's last one.
    void LembrarTabela();
    qint64 idTabela() const;
    // The refusal of the item's table: none, or one the order does not offer.
    std::optional<QString> RecusaTabela() const;
    // A product is taken, from another table than the item's now.
    bool TabelaMudou() const;
    // The product's table row was read (by its reference or from the list).
    bool ProdutoLido() const { return m_tabela.has_value(); }

    // The item's table's rows opened for the list (TProdutosTabela).
    void AbrirProdutosTabela();
    // The product of TProdutosTabela's current row taken, with its price.
    void EscolherDaLista();
    // The product of a typed reference taken from the item's table, or the
    // refusal when the table has none.
    std::optional<QString> ProcurarReferencia(qint64 referencia);
    // An edited item keeping its product keeps its negotiated price.
    void ManterPrecoNegociado();

    // What the dialog shows of the item's product.
    QString CodRef() const { return m_codRef; }
    QString DsProduto() const { return m_dsProduto; }
    QString DsDerivacao() const { return m_dsDerivacao; }
    double Quantidade() const;

    // A refusal of OK and the value it concerns.
    struct TRecusa
    {
        enum TCampo { Tabela, Produto, Quantidade, Preco };
        TCampo campo;
        QString texto;
    };
    // OK's checks before pricing, in their order: table, product, quantity,
    // a new item's product already in the order.
    std::optional<TRecusa> VerificarItem(double quantidade);
    // The item priced with the order's rules (limits unless the order has a
    // protocol, original price, IPI, taxes) and posted with its variant row;
    // the refusal of a price outside its limits leaves both unposted.
    std::optional<TRecusa> GravarItem(double quantidade);
    // The variant row and the item posted (those in edit or insert), marked
    // for the send.
    void Postar();
    // Both rows cancelled.
    void Cancelar();

private:
    void escolherProduto(DataSet &linhaTabela);
    qint64 ultimaTabela() const;
    void abrirDerivacoes(const QString &produto);

    TDataContext m_context;
    DataSet &m_item;
    DataSet &m_derivacao;
    DataSet &m_tabelas;
    QueryDataSet *const m_TVerificaTabelaPossuiProduto;
    QueryDataSet *const m_TProdutosTabela;
    QueryDataSet *const m_TProdutoDerivacao;
    QueryDataSet *const m_TProdutoPossuiPedido;
    DataSource *const m_dsPedidoItem;
    DataSource *const m_dsTabelaPrecoCliente;
    DataSource *const m_dsProdutosTabela;
    TDadosPedido m_pedido;
    TMenuDados *m_sessao = nullptr;
    qint64 m_ultimaTabela = 0;
    // The product's table row and customer row, with its reference and name.
    std::optional<AtendimentoPedidoRegras::TLimitePreco> m_tabela;
    std::optional<AtendimentoPedidoRegras::TLimitePreco> m_cliente;
    qint64 m_tabelaLida = 0; // the table m_tabela was read from
    QString m_codRef;
    QString m_dsProduto;
    QString m_dsDerivacao;
    // An edited item's unit price and product when the dialog was shown.
    QVariant m_precoAtivacao;
    QString m_produtoAtivacao;
};
