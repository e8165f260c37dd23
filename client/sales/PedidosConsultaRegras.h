#pragma once

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

// The older order form's search page without its widgets.
namespace PedidosConsultaRegras {

struct TFiltroPedidosConsulta
{
    qint64 codCli = 0; // 0: any customer
    QDate periodo1; // null when empty
    QDate periodo2;
    bool somenteNaoEnviados = false;
};

// A refused search: the message and the control to focus
// ("edCodCli", "edPeriodo1", "edPeriodo2").
struct TRecusaPedidosConsulta
{
    QString mensagem;
    QString campo;
};

// No customer and not both dates, unless only the unsent orders are asked:
// "Informe o Cliente ou o Período para Consulta !". No customer, one date and
// the unsent orders: the missing date is named.
std::optional<TRecusaPedidosConsulta> VerificaPedidosConsulta(const TFiltroPedidosConsulta &filtro);

struct TConsultaPedidos
{
    QString sql;
    QVariantMap parametros; // by name, every one the SQL names
};

// Every column of VDPEDIDOS of the branch and region, and by the filter: the
// period (no customer, a date given; all of the last day), the customer
// (with the period when both dates are given), the unsent orders. Typed
// values are parameters; the rows come in the database's order.
TConsultaPedidos ConsultaPedidos(const TFiltroPedidosConsulta &filtro, qint64 codEmp, qint64 codFil, qint64 codReg);

} // namespace PedidosConsultaRegras
