#pragma once

#include <QDialog>

class FbTransaction;
class QTableView;

// "Detalhes do Sincronismo": customers, orders and after-sales requests made
// on this client, read-only.
class TFDetalhesSincronismo : public QDialog
{
    Q_OBJECT
public:
    TFDetalhesSincronismo(FbTransaction &transacao, QWidget *parent = nullptr);

    QTableView *const grdClientes;
    QTableView *const grdPedidos;
    QTableView *const grdAssistencias;
};
