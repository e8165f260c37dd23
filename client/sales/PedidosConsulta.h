#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QWidget>

class DataSource;
class IPedidoEdicao;
class QAction;
class QCheckBox;
class QPushButton;
class QueryDataSet;
class TQNDateEdit;
class TQNNumber;
class TQNcxGridDBTableView;

// The older order form's page "Consulta": the orders of the branch and
// region by customer, period and send state, in the form's transaction.
// "Retorna" (or a double click on a row) hands the chosen order's number to
// the form through retornar().
class TPedidosConsulta : public QWidget
{
    Q_OBJECT

public:
    TPedidosConsulta(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent = nullptr);
    ~TPedidosConsulta() override;

    // The form's "Localizar": the focus to the result after a search, else
    // to "Cliente".
    void Localizar();

    QueryDataSet *const TVDPedidosCliente;
    DataSource *const dsVDPedidosCliente;
    TQNNumber *const edCodCli;
    QPushButton *const bConCli;
    QAction *const actConCli; // F5 in "Cliente"
    TQNDateEdit *const edPeriodo1;
    TQNDateEdit *const edPeriodo2;
    QCheckBox *const chPedidosNaoEnviados;
    QPushButton *const bSeleciona;
    QPushButton *const bRetorna;
    TQNcxGridDBTableView *const GConsulta;

signals:
    // The order number chosen with "Retorna".
    void retornar(qint64 pedido);

private:
    void bConCliClick();
    void bSelecionaClick();
    void bRetornaClick();

    TScreenContext m_context;
    IPedidoEdicao &m_pedido;
};
