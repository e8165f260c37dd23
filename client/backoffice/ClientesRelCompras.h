#pragma once

#include "client/backoffice/RelatorioDialogo.h"

class QPushButton;
class QSpinBox;
class QTabWidget;
class TQNDateEdit;

// "Compras de Clientes": the customers who did not buy, and who bought, in
// the last 1 to 6 months, and every customer's last order date.
class TFClientesRelCompras : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    explicit TFClientesRelCompras(const TScreenContext &context, QWidget *parent = nullptr);

    QTabWidget *const pcCompras; // "Compras dos Clientes", "Últimas Compras"
    QSpinBox *const edMeses;
    TQNDateEdit *const edPeriodo1;
    QPushButton *const btnSelecionar;
    QTabWidget *const pcListas; // "Não Compraram", "Compraram"
    QueryDataSet *const TTBClientesNaoCompraram;
    QueryDataSet *const TTBClientesCompraram;
    QueryDataSet *const TTBClientesUltimaCompra;
    TQNcxGridDBTableView *const grdNaoCompraram;
    TQNcxGridDBTableView *const grdCompraram;
    TQNcxGridDBTableView *const grdUltimaCompra;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;

private:
    void edMesesChange();
    void btnSelecionarClick();
    void btnImprimirClick();
};
