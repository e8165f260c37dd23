#pragma once

#include <QObject>
#include <QVariant>

class DataSet;
class DataSource;
class FbTransaction;
class IPedidoEdicao;
class MemTable;
class QueryDataSet;

// The data of the older order's line editor without widgets: the product
// of the line being typed, its price tables for the order's customer (the
// customer's own prices, else the tables related to the customer, then the
// region's), its colour's checks and the region's quotas. The line and its
// colours are the order's (IPedidoEdicao), edited in place under the
// savepoint the order took; the price tables, the region's colours and the
// quotas are read in `principal`, the main connection's transaction.
class TPedidosProDados : public QObject
{
    Q_OBJECT

public:
    TPedidosProDados(IPedidoEdicao &pedido, FbTransaction &principal, QObject *parent = nullptr);

    MemTable &TMemTabelaPreco() const { return *m_memTabelaPreco; }
    DataSource &dsMemTabelaPreco() const { return *m_dsMemTabelaPreco; }
    DataSource &dsLinha() const { return *m_dsLinha; }
    DataSource &dsCores() const { return *m_dsCores; }
    QueryDataSet &TProduto() const { return *m_produto; }
    QueryDataSet &TPrecoCliente() const { return *m_precoCliente; }
    QueryDataSet &TTabelasCliente() const { return *m_tabelasCliente; }
    QueryDataSet &TTabelasRegiao() const { return *m_tabelasRegiao; }
    QueryDataSet &TCor() const { return *m_cor; }
    QueryDataSet &TProdutoCor() const { return *m_produtoCor; }
    QueryDataSet &TRegiaoCor() const { return *m_regiaoCor; }
    QueryDataSet &TVDCotasRegiaoFamilia() const { return *m_cotasFamilia; }
    QueryDataSet &TVDCotasRegiaoProdutos() const { return *m_cotasProdutos; }
    QueryDataSet &TOutrasLinhasFamilia() const { return *m_outrasLinhasFamilia; }
    QueryDataSet &TCotaQuantidades() const { return *m_cotaQuantidades; }

    DataSet &Linha() const;
    DataSet &Cores() const;

    // TProduto on the product of that reference; false when there is none.
    bool LerProduto(qint64 codRef);
    // The line's price tables in TMemTabelaPreco.
    void AbrirTabelaPreco();
    // A new line: no price tables.
    void NovaLinha();
    // The line in edit (when it is not) and its amounts computed again.
    void EditarLinha();
    void Recalcular();

    // What a reference typed on the line gave.
    enum class TReferencia {
        NaoEncontrado, // the line's product and prices cleared
        ForaDeLinha,
        VendaSuspensa,
        SemTabela, // in no price table of the customer or region
        UmaTabela, // its table and price taken
        VariasTabelas, // the table chosen before taken, if any
    };
    // The product of `codRef` on the line: its key, its price tables, its IPI
    // rate, the line recomputed (TProduto holds the product read).
    TReferencia AplicarReferencia(qint64 codRef);

    // The price table the line had when its list took the focus (the line
    // put in edit).
    void LembrarTabela();
    // Leaving the table list: the chosen table's price becomes the line's
    // (unless the line has a price and kept its table), recomputed.
    void AplicarTabela();
    // The line's price raised (lowered) by `indice` percent, rounded to cents.
    void AplicarIndice(double indice);
    // The line's price back to the table's.
    void PrecoOriginal();

    // The sale-price limits of the line's table (else the product's
    // percentages of the table price). A price outside them goes back to
    // the table price; none are applied once the order has an
    // authorisation protocol.
    struct TLimitePreco
    {
        enum { Aceito, ProdutoNaoEncontrado, Minimo, Maximo } resultado = Aceito;
        double valor = 0;
    };
    TLimitePreco CalcPrecoVenda(qint64 codRef);

    // The colour row's colour checked (out of line, out of stock, not made
    // in it, not sold in the region): the warning, empty when none; `sigla`
    // takes its abbreviation.
    QString VerificarCor(QString &sigla);
    // The quantities of the line's colours.
    double SomaCores() const;

    // The warning when the line passes the region's quota of its product's
    // family or, without one, of its product; empty when none. `referencia`
    // is the reference as typed, for the product's warning.
    QString VerificarCotas(qint64 codRef, const QString &referencia);

    // Cancela: back to the savepoint, the line and its colours read again.
    void Cancelar();

private:
    void adicionarTabela(DataSet &linha);
    double quantidadesCota(bool familia, const QVariant &chave, const QVariant &inicio, const QVariant &fim);

    IPedidoEdicao &m_pedido;
    MemTable *const m_memTabelaPreco;
    DataSource *const m_dsMemTabelaPreco;
    DataSource *const m_dsLinha;
    DataSource *const m_dsCores;
    QueryDataSet *const m_produto;
    QueryDataSet *const m_precoCliente;
    QueryDataSet *const m_tabelasCliente;
    QueryDataSet *const m_tabelasRegiao;
    QueryDataSet *const m_cor;
    QueryDataSet *const m_produtoCor;
    QueryDataSet *const m_regiaoCor;
    QueryDataSet *const m_cotasFamilia;
    QueryDataSet *const m_cotasProdutos;
    QueryDataSet *const m_outrasLinhasFamilia;
    QueryDataSet *const m_cotaQuantidades;
    qint64 m_idTabelaAnterior = 0;
};
