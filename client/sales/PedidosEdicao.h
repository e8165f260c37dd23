#pragma once

#include "client/backoffice/ContextoPedidos.h"

class DataSet;
class FbTransaction;

// What the older order form's dialogs need of its data: its context, its
// transaction with the savepoint the line changes run under, its datasets
// and its computations. TPedidosDados implements it; tests implement it over
// datasets of their own.
class IPedidoEdicao
{
public:
    virtual ~IPedidoEdicao() = default;

    virtual const TContextoPedidos &Contexto() const = 0;
    // The order's own transaction (read committed).
    virtual FbTransaction &Transacao() = 0;
    // The savepoint PONTO1 on that transaction, kept across calls: set (again:
    // it replaces the one before) and undone back to, staying set.
    virtual void Salvar_Transacao() = 0;
    virtual void Voltar_Transacao() = 0;

    virtual DataSet &Pedido() = 0; // TVDPedidos
    virtual DataSet &Linhas() = 0; // TVDPedidosPro
    virtual DataSet &Cores() = 0; // TVDPedidosCor
    virtual DataSet &Cliente() = 0; // TTBClientes, the order's customer

    // The amounts of the current line (in edit or insert), and the order's
    // totals from its stored lines, posting the order.
    virtual void CalcularProduto() = 0;
    virtual void CalcularTotais() = 0;

protected:
    IPedidoEdicao() = default;
    IPedidoEdicao(const IPedidoEdicao &) = default;
    IPedidoEdicao &operator=(const IPedidoEdicao &) = default;
};
