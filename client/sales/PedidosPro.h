#pragma once

#include "client/sales/PedidosProDados.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class IPedidoEdicao;
namespace Ui {
class TFPedidosPro;
}

// "Produtos do Pedido": one line of the older order form, its current row of
// Linhas() (appended or in edit) with its colour split in Cores(), inside
// the form's transaction under the savepoint PONTO1 it took (its data in
// TPedidosProDados). OK stores the line and warns about the region's
// quotas; Cancela rolls back to the savepoint. `principal` reads the price
// tables, the region's colours and the quotas in the main connection's
// default transaction.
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

    // The line's product, price tables, colour checks and quotas.
    TPedidosProDados &dados() const { return *m_dados; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void ligarControles();
    void abrirTabelaPreco();
    void mostrarEditorCor();
    void VerificarCotas();
    void avisar(const QString &texto) const;
    qint64 codRef() const;

    IPedidoEdicao &m_pedido;
    TScreenContext m_principal;
    bool Sair = false;
    qint64 CodRef_Anterior = 0;
    bool m_linhaGravada = false; // stored once in this dialog
    TPedidosProDados *const m_dados;
};
