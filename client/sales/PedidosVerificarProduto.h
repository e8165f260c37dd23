#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class DataSource;
class IPedidoEdicao;
class QDialogButtonBox;
class QLabel;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Verificar Produtos": the committed lines of an order that may lack the
// products associated with their product. A warning only.
class TFPedidosVerificarProduto : public QDialog
{
    Q_OBJECT

public:
    // For the order's current row of VDPEDIDOS.
    TFPedidosVerificarProduto(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent = nullptr);
    ~TFPedidosVerificarProduto() override;

    // The check the order form runs after loading an unsent order and after
    // a save: the warning shown by `executar` (exec() unless given) when it
    // finds lines. Answers whether it was shown.
    using TExecutar = std::function<int(TFPedidosVerificarProduto &dialogo)>;
    static bool Verificar(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent = nullptr,
                          const TExecutar &executar = {});

    // Reads the rows; true when there are some.
    bool Abrir();

    QueryDataSet *const TVerifica_Produtos;
    DataSource *const dsVerifica_produtos;
    QLabel *const LAlerta;
    TQNcxGridDBTableView *const GVerifica;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Whether the check finds a line, without the window.
    static bool TemLinhasAVerificar(const TScreenContext &context, IPedidoEdicao &pedido);
};
