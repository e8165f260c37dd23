#pragma once

#include <QString>
#include <QVariant>

// The business-volume dashboard, widget-free: its statements (each takes
// :PID_REGIAO), the shares and their colours, the panels' texts.
namespace VolumeNegocioRegras {

QString SqlGrupoVolumeNegocio(); // the region's family rows, by group and family
QString SqlGrupoVolumeNegocioGrafico(); // month's quantity and value per group
QString SqlGrupoVolumeNegocioPaineis(); // one row of sums
QString SqlClientesFamiliaTotal(); // TOT_ATUAL, QT_SEMANA_ANTERIOR, without "DESABILITADO"
QString SqlClientesFamilia(); // per group and family
QString SqlClienteCarteiraTotal(); // TOT_ATUAL
QString SqlCarteiraCliente(); // SITUACAO_COMERCIAL, QT_ATUAL

// part x 100 / total, rounded to 2 decimals; 0 when the total is null or 0.
double Percentual(const QVariant &parte, const QVariant &total);

// A share's cell: below 50 white on red, below 95 navy on yellow, else
// white on green.
struct TRgb
{
    int r, g, b;
};
struct TCores
{
    TRgb texto;
    TRgb fundo;
};
TCores CoresPercentual(double percentual);

// A panel's number: mode 0 an integer "###,###,##0", mode 1 a value
// MoneyFormat; a null sum shows 0.
QString TextoPainel(const QVariant &valor, int modo);
// "2 / 3".
QString Paginacao(int pagina, int paginas);

} // namespace VolumeNegocioRegras
