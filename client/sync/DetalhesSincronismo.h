#pragma once

#include <QDialog>

class DataSource;
class FbTransaction;
class QLineEdit;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Detalhes do Sincronismo": customers, orders and after-sales requests made
// on this client, read-only, with the orders' totals.
class TFDetalhesSincronismo : public QDialog
{
    Q_OBJECT
public:
    // Opens the lists in `transacao`, which must outlive the dialog.
    TFDetalhesSincronismo(FbTransaction &transacao, QWidget *parent = nullptr);

    QueryDataSet *const TClientesDetalhe;
    QueryDataSet *const TPedidoDetalhe;
    QueryDataSet *const TPedidoDetalheTotal;
    QueryDataSet *const TAssistenciaDetalhe;
    DataSource *const dsPedidoDetalheTotal;
    TQNcxGridDBTableView *const grdClientes;
    TQNcxGridDBTableView *const grdPedidos;
    TQNcxGridDBTableView *const grdAssistencias;
    QLineEdit *const edTotalBruto;
    QLineEdit *const edTotalLiquido;
};
