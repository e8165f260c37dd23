// The route planned for today, with every demo customer in it.
#include "server/EmpresaDemoAreas.h"

using namespace Qt::StringLiterals;

// Needs the customers' list filled; with an empty one the route exists without stops.
void SemearRota(TEmpresaDemo &empresa)
{
    // 86399 seconds are one less than a day: a route starting at midnight ends at 23:59:59 of the
    // same date.
    empresa.inserir(
        u"ROTA"_s, { u"ID_ROTA"_s, u"DS_ROTA"_s, u"ID_REGIAO"_s, u"DT_INICIO_ROTA"_s, u"DT_FINAL_ROTA"_s },
        { { EmpresaDemo::Rota, u"ROTA DO DIA"_s, EmpresaDemo::Regiao, empresa.hoje, empresa.hoje.addSecs(86399) } });
    QList<QVariantList> planejamento;
    // Stops are numbered from 1 in the list's order.
    for (const qint64 cliente : std::as_const(empresa.clientes))
        planejamento.append({ EmpresaDemo::Rota, EmpresaDemo::Regiao, cliente, planejamento.size() + 1, u"N"_s });
    empresa.inserir(u"ROTAPLANEJAMENTO"_s,
                    { u"ID_ROTA"_s, u"ID_REGIAO"_s, u"ID_PESSOA"_s, u"NR_ROTEIRO"_s, u"BO_COMPLEMENTAR"_s },
                    planejamento);
}
