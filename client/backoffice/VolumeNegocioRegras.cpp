/*
 * Builds the SELECT texts for a region's business volume and customer figures, and turns fetched
 * values into percentages, cell colours and panel texts. Nothing here runs a query: the caller
 * binds :PID_REGIAO, executes the text and hands the values back. Percentual and TextoPainel read
 * them through numero and take NULL as 0.
 */
#include "client/backoffice/VolumeNegocioRegras.h"

#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"
#include "qn/utils/QNFunctions.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace VolumeNegocioRegras {

namespace {

// COALESCE keeps the rows whose situation is NULL, since NULL <> 'DESABILITADO' is not true and
// would drop them. The leading space parts FROM from the select list put before it.
const QString kSemDesabilitados = u" FROM SITUACAO_CLIENTE WHERE ID_REGIAO = :PID_REGIAO"
                                  " AND COALESCE(SITUACAO_COMERCIAL, '') <> 'DESABILITADO'"_s;

double numero(const QVariant &valor)
{
    // The exact type is compared because canConvert also accepts other types that merely convert
    // to Numeric.
    if (valor.canConvert<Numeric>() && valor.metaType() == QMetaType::fromType<Numeric>())
        return valor.value<Numeric>().toDouble();
    return valor.toDouble();
}

} // namespace

QString SqlGrupoVolumeNegocio()
{
    return u"SELECT * FROM GRUPO_VOLUME_NEGOCIO WHERE ID_REGIAO = :PID_REGIAO"
           " ORDER BY DS_GRUPO_VOLUME_NEGOCIO, FAMILIA"_s;
}

QString SqlGrupoVolumeNegocioGrafico()
{
    return u"SELECT DS_GRUPO_VOLUME_NEGOCIO, SUM(QT_MES_ATUAL) AS QT_MES_ATUAL, SUM(VL_MES_ATUAL) AS VL_MES_ATUAL"
           " FROM GRUPO_VOLUME_NEGOCIO WHERE ID_REGIAO = :PID_REGIAO"
           " GROUP BY DS_GRUPO_VOLUME_NEGOCIO ORDER BY DS_GRUPO_VOLUME_NEGOCIO"_s;
}

QString SqlGrupoVolumeNegocioPaineis()
{
    QStringList somas;
    // Both %1 marks take the same name, giving SUM(QT_MES_ATUAL) AS QT_MES_ATUAL. Without GROUP BY
    // the query yields one row even for a region with no data, its sums NULL.
    for (const char *coluna :
         { "QT_SEMANA_ANTERIOR", "QT_SEMANA_ATUAL", "QT_MES_ANTERIOR", "QT_MES_ATUAL", "QT_ANO_ATUAL",
           "VL_SEMANA_ANTERIOR", "VL_SEMANA_ATUAL", "VL_MES_ANTERIOR", "VL_MES_ATUAL", "VL_ANO_ATUAL" })
        somas << u"SUM(%1) AS %1"_s.arg(QLatin1StringView(coluna));
    return u"SELECT "_s + somas.join(u", ") + u" FROM GRUPO_VOLUME_NEGOCIO WHERE ID_REGIAO = :PID_REGIAO"_s;
}

QString SqlClientesFamiliaTotal()
{
    return u"SELECT SUM(QT_ATUAL) AS TOT_ATUAL, SUM(QT_SEMANA_ANTERIOR) AS QT_SEMANA_ANTERIOR"_s + kSemDesabilitados;
}

QString SqlClientesFamilia()
{
    // Customer counts are grouped, not summed, so a family whose rows differ in such a count comes
    // out as several rows; only product quantities are added up.
    return u"SELECT DS_GRUPO_VOLUME_NEGOCIO, FAMILIA, QT_CLIENTE_SEMANA_ANTERIOR, QT_CLIENTE_SEMANA_ATUAL,"
           " QT_CLIENTE_MES_ATUAL, QT_CLIENTE_ANO_ATUAL,"
           " SUM(QT_PRODUTO_SEMANA_ANTERIOR) AS QT_PRODUTO_SEMANA_ANTERIOR,"
           " SUM(QT_PRODUTO_SEMANA_ATUAL) AS QT_PRODUTO_SEMANA_ATUAL, SUM(QT_PRODUTO_MES_ATUAL) AS "
           "QT_PRODUTO_MES_ATUAL,"
           " SUM(QT_PRODUTO_ANO_ATUAL) AS QT_PRODUTO_ANO_ATUAL"
           " FROM RESUMO_FAMILIA_CLIENTE WHERE ID_REGIAO = :PID_REGIAO"
           " GROUP BY DS_GRUPO_VOLUME_NEGOCIO, FAMILIA, QT_CLIENTE_SEMANA_ANTERIOR, QT_CLIENTE_SEMANA_ATUAL,"
           " QT_CLIENTE_MES_ATUAL, QT_CLIENTE_ANO_ATUAL ORDER BY DS_GRUPO_VOLUME_NEGOCIO, FAMILIA"_s;
}

QString SqlClienteCarteiraTotal()
{
    return u"SELECT SUM(QT_ATUAL) AS TOT_ATUAL"_s + kSemDesabilitados;
}

QString SqlCarteiraCliente()
{
    return u"SELECT SITUACAO_COMERCIAL, QT_ATUAL"_s + kSemDesabilitados + u" ORDER BY SITUACAO_COMERCIAL"_s;
}

double Percentual(const QVariant &parte, const QVariant &total)
{
    const double divisor = total.isNull() ? 0 : numero(total);
    if (divisor == 0 || parte.isNull())
        return 0;
    // 1 of 3 gives 33.333..., rounded to 33.33.
    return QNFunctions::ArredondaValor(numero(parte) * 100 / divisor, 2);
}

TCores CoresPercentual(double percentual)
{
    // A limit belongs to the upper band: 50 is already yellow, 95 already green.
    if (percentual < 50)
        return { { 255, 255, 255 }, { 244, 67, 54 } };
    if (percentual < 95)
        return { { 0, 0, 128 }, { 255, 250, 104 } };
    return { { 255, 255, 255 }, { 76, 175, 80 } };
}

QString TextoPainel(const QVariant &valor, int modo)
{
    const double numeroPainel = valor.isNull() ? 0 : numero(valor);
    // Mode 0 cuts the fraction instead of rounding, so 12.9 is formatted as 12.
    return modo == 0 ? FormatFloat(u"###,###,##0", std::trunc(numeroPainel)) : FormatFloat(MoneyFormat, numeroPainel);
}

QString Paginacao(int pagina, int paginas)
{
    return u"%1 / %2"_s.arg(pagina).arg(paginas);
}

} // namespace VolumeNegocioRegras
