#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class MemTable;
class QPushButton;
class TQNcxGridDBTableView;

// "Roteiro dos pedidos": the delivery order of a load's stops, kept in the
// caller's list (one row per order row of the load: ID_COMPOSICAOCARGAPEDIDO,
// SEQUENCIAENTREGA, NR_PEDIDO, CIDADE, UF, BAIRRO, RAZAO_SOCIAL). A stop moves
// up, down or to a typed position, or all are numbered by ticking them in
// order; "Aplicar" writes the positions in the context's transaction.
class TFComposicaoCargaMudarRota : public QDialog
{
    Q_OBJECT

public:
    TFComposicaoCargaMudarRota(const TScreenContext &context, MemTable *pedidos, QWidget *parent = nullptr);
    ~TFComposicaoCargaMudarRota() override;

    DataSource *const dsComposicaoCargaPedido;
    TQNcxGridDBTableView *const gPedido;
    QPushButton *const btnCancelar;
    QPushButton *const btnMudarRoteiro;
    QPushButton *const btnCima;
    QPushButton *const btnBaixo;
    QPushButton *const btnOrdenarManualmente;
    QPushButton *const btnAplicar;

    // Steps of the buttons, also for tests.
    void MoverParaCima() { mover(-1); }
    void MoverParaBaixo() { mover(+1); }
    // Moves the current stop to position nova; false after a refusal shown.
    bool MudarRoteiro(int nova);

private:
    void mover(int deslocamento);
    void btnMudarRoteiroClick();
    void btnOrdenarManualmenteClick();
    void btnAplicarClick();
    void marcado();
    void desmarcado();

    TScreenContext m_context;
    MemTable *m_pedidos;
};
