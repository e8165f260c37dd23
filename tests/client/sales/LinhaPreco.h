#pragma once

#include "client/sales/AtendimentoPedidoRegras.h"

// A price-limit row: list price, term floor, cash floor, ceiling.
inline AtendimentoPedidoRegras::TLimitePreco linhaPreco(double venda, double abaixo, double abaixoAVista,
                                                        double acima = 0)
{
    AtendimentoPedidoRegras::TLimitePreco linha;
    linha.VL_PRECO_VENDA = venda;
    linha.VL_PRECO_VENDA_ABAIXO = abaixo;
    linha.VL_PRECO_VENDA_ABAIXO_AVISTA = abaixoAVista;
    linha.VL_PRECO_VENDA_ACIMA = acima;
    return linha;
}
