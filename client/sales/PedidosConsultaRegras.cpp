/*
 * Holds the search rules as plain functions of the filter: one decides whether it is narrow enough
 * to run, the other builds the SQL and its parameters together. The caller checks first, because
 * the builder refuses nothing.
 */
#include "client/sales/PedidosConsultaRegras.h"

using namespace Qt::StringLiterals;

namespace PedidosConsultaRegras {

std::optional<TRecusaPedidosConsulta> VerificaPedidosConsulta(const TFiltroPedidosConsulta &filtro)
{
    const bool periodo = !filtro.periodo1.isNull() && !filtro.periodo2.isNull();
    if (filtro.codCli == 0 && !periodo && !filtro.somenteNaoEnviados)
        return TRecusaPedidosConsulta{ u"Informe o Cliente ou o Período para Consulta !"_s, u"edCodCli"_s };
    // With no customer, a single date gets here only when the unsent orders are asked for;
    // otherwise the test above has already refused it.
    if (filtro.codCli == 0 && filtro.periodo1.isNull() != filtro.periodo2.isNull())
        return filtro.periodo1.isNull()
            ? TRecusaPedidosConsulta{ u"Informe a data inicial do Período para Consulta !"_s, u"edPeriodo1"_s }
            : TRecusaPedidosConsulta{ u"Informe a data final do Período para Consulta !"_s, u"edPeriodo2"_s };
    return std::nullopt;
}

TConsultaPedidos ConsultaPedidos(const TFiltroPedidosConsulta &filtro, qint64 codEmp, qint64 codFil, qint64 codReg)
{
    TConsultaPedidos consulta;
    consulta.sql = u"SELECT * FROM VDPEDIDOS WHERE CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND CODREG = :PCODREG"_s;
    consulta.parametros = { { u"PCODEMP"_s, codEmp }, { u"PCODFIL"_s, codFil }, { u"PCODREG"_s, codReg } };
    const bool periodo = !filtro.periodo1.isNull() && !filtro.periodo2.isNull();
    if (periodo) {
        consulta.sql += u" AND DTPEDIDO >= :PPERIODO1 AND DTPEDIDO < :PPERIODO2"_s;
        consulta.parametros.insert(u"PPERIODO1"_s, filtro.periodo1.startOfDay());
        // The upper bound is the start of the following day and is excluded: a period ending on 31
        // January becomes DTPEDIDO < 1 February 00:00, which keeps an order of 31 January at
        // 18:30.
        consulta.parametros.insert(u"PPERIODO2"_s, filtro.periodo2.addDays(1).startOfDay());
    }
    if (filtro.codCli != 0) {
        consulta.sql += u" AND CODCLI = :PCODCLI"_s;
        consulta.parametros.insert(u"PCODCLI"_s, filtro.codCli);
    }
    // The condition is a fixed literal, so it adds no entry to parametros.
    if (filtro.somenteNaoEnviados)
        consulta.sql += u" AND ENVIADO = 'N'"_s;
    return consulta;
}

} // namespace PedidosConsultaRegras
