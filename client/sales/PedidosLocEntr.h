#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class IPedidoEdicao;
class QAction;
class QLineEdit;
class QPushButton;
class QueryDataSet;
class TQNDBEdit;

// "Local de Entrega do Pedido": the older order's delivery place (ENDER_ENT,
// COMPL_ENT, BAIRRO_ENT, CEP_ENT, CODCID) edited in the order row itself;
// the order's save or cancel decides. The city follows the CEP.
class TFPedidosLocEntr : public QDialog
{
    Q_OBJECT

public:
    TFPedidosLocEntr(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent = nullptr);
    ~TFPedidosLocEntr() override;

    QueryDataSet *const TTBCidades;
    DataSource *const dsPedido;
    TQNDBEdit *const dbEnderEnt;
    TQNDBEdit *const dbComplEnt;
    TQNDBEdit *const dbBairroEnt;
    TQNDBEdit *const dbCepEnt;
    TQNDBEdit *const dbCodCid;
    QPushButton *const bCidade;
    QLineEdit *const edCidade;
    QLineEdit *const edEstado;
    QLineEdit *const edPais;
    QPushButton *const bOk;
    QPushButton *const bLocalCliente;
    QPushButton *const bZerar;
    QAction *const actZerar; // Ctrl+Z

protected:
    void showEvent(QShowEvent *event) override;
    // Ctrl+Z is "Zerar" before it is an edit's undo.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LerCidade();
    void dbCepEntExit();
    void bCidadeClick();
    void bLocalClienteClick();
    void bZerarClick();
    void editarPedido();

    TScreenContext m_context;
    IPedidoEdicao &m_pedido;
};
