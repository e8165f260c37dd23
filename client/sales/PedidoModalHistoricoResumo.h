#pragma once

#include "client/sales/PedidoModalHistorico.h"

// The order summary's "Histórico do pedido": date, sector, situation and
// stage of the rows its THistPedidoBloqueado holds.
class TFPedidoModalHistoricoResumo : public TFPedidoModalHistorico
{
    Q_OBJECT
public:
    TFPedidoModalHistoricoResumo(DataSet &historico, QWidget *parent);
};
