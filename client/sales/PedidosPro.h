#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataSource;
class IPedidoEdicao;
class MemTable;
class QueryDataSet;
namespace Ui {
class TFPedidosPro;
}

// "Produtos do Pedido": one line of the older order form, its current row of
// Linhas() (appended or in edit) with its colour split in Cores(), inside
// the form's transaction under the savepoint PONTO1 it took. OK stores the
// line and warns about the region's quotas; Cancela rolls back to the
// savepoint. `principal` reads the price tables, the region's colours and
// the quotas in the main connection's default transaction.
//
//     TFPedidosPro dialogo(form, form.contextoPrincipal(), this);
class TFPedidosPro : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFPedidosPro> m_ui; // made first

public:
    TFPedidosPro(IPedidoEdicao &pedido, const TScreenContext &principal, QWidget *parent = nullptr);
    ~TFPedidosPro() override;

    // An existing line: its reference shown read-only, its tables loaded.
    void MostrarLinha();
    // The next line of a run of adds: the reference emptied.
    void NovaLinha();
    // The sale-price limits of the chosen table (a price outside them goes
    // back to the table price, with its message).
    void CalcPrecoVenda();
    void focarReferencia();
    void focarPreco();

    // Leaving the reference, the table list, the quantity, the index, the
    // price; the colour editor; OK and Cancela.
    void edCodRefExit();
    void dbTabelaPrecoExit();
    void dbQuantExit();
    void edIndiceExit();
    void dbPrecoExit();
    void btnCodRefClick();
    void btnCorClick();
    void btnFotoClick();
    void btnPrecoOriginalClick();
    void grdCoresEnter();
    void gbCoresExit();
    void dbCorExit();
    void BOkClick();
    void bCancelaClick();
    bool GravarProduto();

    MemTable *const TMemTabelaPreco;
    DataSource *const dsMemTabelaPreco;
    DataSource *const dsLinha;
    DataSource *const dsCores;
    QueryDataSet *const TProduto;
    QueryDataSet *const TPrecoCliente;
    QueryDataSet *const TTabelasCliente;
    QueryDataSet *const TTabelasRegiao;
    QueryDataSet *const TCor;
    QueryDataSet *const TProdutoCor;
    QueryDataSet *const TRegiaoCor;
    QueryDataSet *const TVDCotasRegiaoFamilia;
    QueryDataSet *const TVDCotasRegiaoProdutos;
    QueryDataSet *const TOutrasLinhasFamilia;
    QueryDataSet *const TCotaQuantidades;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void montarDados();
    void ligarControles();
    void abrirTabelaPreco();
    void adicionarTabela(DataSet &linha);
    bool lerProduto(qint64 codRef);
    void recalcular();
    void editarLinha();
    void mostrarEditorCor();
    void VerificarCotas();
    double quantidadesCota(bool familia, const QVariant &chave, const QVariant &inicio, const QVariant &fim);
    void avisar(const QString &texto) const;
    qint64 codRef() const;

    IPedidoEdicao &m_pedido;
    TScreenContext m_principal;
    bool Sair = false;
    qint64 CodRef_Anterior = 0;
    qint64 idTabelaAnterior = 0;
    bool m_linhaGravada = false; // stored once in this dialog
};
