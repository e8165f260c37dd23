#pragma once

#include "client/backoffice/RelatorioDialogo.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class QueryDataSet;
class TQNDateEdit;

// "Roteiro de Entrega": the company's loads whose orders leave in a period,
// each with its itinerary, and the orders of one load in route order; either
// list is printed.
class TFRoteiro : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    explicit TFRoteiro(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFRoteiro() override;

    TQNDateEdit *const edPeriodo1;
    TQNDateEdit *const edPeriodo2;
    QPushButton *const btnSelecionar;
    QTabWidget *const PageControl1;
    QWidget *const PagCargas;
    QWidget *const PagPedidos;
    QueryDataSet *const TEXCargas;
    QueryDataSet *const TVDPedidos;
    TQNcxGridDBTableView *const GCargas;
    TQNcxGridDBTableView *const GPedidos;
    QCheckBox *const edRegioes;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;

private:
    QueryDataSet *montarCargas(QueryDataSet *cargas);
    QueryDataSet *montarPedidos(QueryDataSet *pedidos);
    void btnSelecionarClick();
    void abrirPedidos();
    void btnImprimirClick();
};
