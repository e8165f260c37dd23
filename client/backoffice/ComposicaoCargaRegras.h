#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class DataSet;
class FbTransaction;

// The rules of load composition, widget-free: the load number, the orders
// a load may take, the rows written while a load is edited (in the caller's
// transaction; nothing here commits) and the delivery positions.
//
// Load numbers are "NNN/MM": the running number of the company's loads in
// the month, at least three digits ("005/05"), more past 999 ("1000/05"),
// a slash and the month. The running number is the text before the slash.
namespace ComposicaoCargaRegras {

// The column that holds an order's place in the delivery sequence.
inline const QString CampoSequencia = QStringLiteral("SEQUENCIAENTREGA");

QString NumeroComposicao(int sequencia, int mes);
// The running number of a load number; 0 when it has none.
int SequenciaComposicao(const QString &numero);
// The greatest running number of the company's loads dated in the month.
int UltimaSequencia(FbTransaction &transaction, qint64 idEmpresa, const QDate &data);
// "SIM" when sent, "NÃO" while composed or released (EstadoSincronismo).
QString VerificaEnvio(const QVariant &idSincronismo);

// The company of a region (REGIAO.ID_EMPRESA), 0 when unknown.
qint64 EmpresaRegiao(FbTransaction &transaction, qint64 idRegiao);

// Statements of the screen's datasets.
QString SqlCargas();
QString SqlCargaPedidos(); // :PID_COMPOSICAOCARGA, with the order's data joined
QString SqlTotal(); // :PID_COMPOSICAOCARGA
QString SqlResumoProduto(); // :PID_COMPOSICAOCARGA
QString SqlResumoFamilia(); // :PID_COMPOSICAOCARGA
QString SqlEmpresa(); // :PCODEMP: RAZSOC, LOGOTIPO of the older company table
// The orders of the company in the period that may still go into a load,
// with their totals: :PID_EMPRESA, :PPERIODO1, :PPERIODO2.
QString SqlPedidosDisponiveis();

// The totals of an order's items of the company.
struct TSomaPedido
{
    QVariant quantidade;
    QVariant pesoBruto;
    QVariant cubico;
    QVariant totalProdutos;
};
TSomaPedido SomaPedido(FbTransaction &transaction, qint64 idEmpresa, qint64 idPedido);

// Adding an order by its number: the order found, or the refusal to show.
// The load being composed: its key and number (NNN/MM), which name it while
// it is not stored yet.
struct TCargaAtual
{
    double id = 0;
    QString numero;
};

struct TPedidoEncontrado
{
    qint64 idPedido = 0;
    QString recusa;
    bool encerra = false; // the refusal ends the adding
};
TPedidoEncontrado ProcurarPedido(FbTransaction &transaction, qint64 idEmpresa, qint64 numero, const QString &digitado,
                                 const TCargaAtual &atual = {});

// Appends the order to the load at the next free position with the sending
// state given. Refuses an order that is already in a load.
void AdicionarPedido(FbTransaction &transaction, double idLinha, const TCargaAtual &carga, qint64 idPedido,
                     const TSomaPedido &soma, int estado = 0);
// The number (NNN/MM) of the order's load when it is in one (any state),
// else a null text; `atual` names the load being composed.
QString CargaDoPedido(FbTransaction &transaction, qint64 idPedido, const TCargaAtual &atual = {});

// Removes one order row and numbers the rest 1..n in their order.
void RemoverPedido(FbTransaction &transaction, double idCarga, double idLinha);
void RemoverTodosPedidos(FbTransaction &transaction, double idCarga);
// Numbers the load's order rows 1..n in their current delivery order.
void Renumerar(FbTransaction &transaction, double idCarga);
// Writes the positions given (order row key, position).
void GravarSequencias(FbTransaction &transaction, const QList<std::pair<double, int>> &sequencias);
// Sets the sending state of the load and its order rows.
void MarcarEnvio(FbTransaction &transaction, double idCarga, int estado);
void ExcluirCarga(FbTransaction &transaction, double idCarga);

// --- Delivery route (the company's loads as the server assigned them)

// The distinct loads (CARGA) of the company's orders leaving in the period:
// :PCODEMP, :PPERIODO1, :PPERIODO2 (dates, both included).
QString SqlCargasPeriodo();
// The orders of a load (:PCARGA) in route order with customer and city;
// orders of customers without a principal address are left out.
QString SqlPedidosCarga();
// "FIRST CITY/UF - LAST CITY/UF" of the load's route.
QString Itinerario(FbTransaction &transaction, const QVariant &carga);

// --- Delivery positions in a list (the picker, the sequence dialog)

// The ticking order in a field of a list: a tick takes the next position,
// an untick empties the row's position and closes the gap, so that the
// ticked rows hold 1..n.
int Marcar(DataSet &lista, const QString &campo);
void Desmarcar(DataSet &lista, const QString &campo);

// Swaps the current row's position with its neighbour's (offset -1 or +1)
// in a list kept in position order; false when there is none (first or
// last stop).
bool TrocarSequencia(DataSet &lista, const QString &campo, int deslocamento);
// Moves the stop at position atual to position nova and numbers all 1..n.
// The refusal text, or empty.
QString MudarPosicao(DataSet &lista, const QString &campo, int atual, int nova);
// Gives the rows without a position the places after the numbered ones,
// in their present order.
void CompletarSequencia(DataSet &lista, const QString &campo);

} // namespace ComposicaoCargaRegras
