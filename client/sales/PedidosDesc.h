#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class DataSource;
class IPedidoEdicao;
class QDialogButtonBox;
class QPushButton;
class TQNcxGridDBTableView;

// "Desconto nos produtos do pedido": the older order's lines with a
// check-box selection; one percentage over the selected lines or the lines
// back to their table price, in the order form's transaction.
class TFPedidosDesc : public QDialog
{
    Q_OBJECT

public:
    TFPedidosDesc(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent = nullptr);
    ~TFPedidosDesc() override;

    // The order form's "Desconto/acréscimo": under the savepoint, the dialog
    // shown by `executar` (exec() unless given); Cancel rolls back to the
    // savepoint and re-reads the lines, the colour rows and the order.
    using TExecutar = std::function<int(TFPedidosDesc &dialogo)>;
    static int Executar(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent = nullptr,
                        const TExecutar &executar = {});

    DataSource *const dsLinhas;
    TQNcxGridDBTableView *const GProdutosView;
    QPushButton *const btnCalcular;
    QPushButton *const btnVoltarPreco;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList selecionados() const;
    void btnCalcularClick();
    void btnVoltarPrecoClick();

    TScreenContext m_context;
    IPedidoEdicao &m_pedido;
};
