#pragma once

#include <QByteArray>
#include <QString>

class DataSet;
class FbTransaction;

// The branch, company and region the older order screens work in: the
// current rows of the main form's older datasets, read by the shell when it
// opens one of these screens.
struct TContextoPedidos
{
    qint64 codEmp = 0; // CODEMP of the branch (and of the company)
    qint64 codFil = 0; // CODFIL of the branch
    double vlrMinPed = 0; // VLRMINPED of the branch
    QString razSocFilial; // RAZSOC of the branch, for printouts
    QString siglaFilial; // SIGLA of the branch
    QByteArray logotipo; // LOGOTIPO of the branch
    qint64 codReg = 0; // the logged region
    qint64 ultimoCodRep = 0; // ULTIMO_CODREP of the region
    qint64 idComp = 0; // IDCOMP of the company counter row
};

// What the older order form's dialogs need of it: its context, its
// transaction with the savepoint the line changes run under, its datasets
// and its computations. TFPedidos implements it; tests implement it over
// datasets of their own.
class IPedidoEdicao
{
public:
    virtual ~IPedidoEdicao() = default;

    virtual const TContextoPedidos &Contexto() const = 0;
    // The form's own transaction (read committed).
    virtual FbTransaction &Transacao() = 0;
    // "SAVEPOINT PONTO1;" and "ROLLBACK TO PONTO1;" on that transaction.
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
