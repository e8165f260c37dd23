#pragma once

#include "platform/report/ReportModel.h"

class DataSet;

// The layouts of the load and delivery-route reports over the screens'
// datasets (not owned: they must outlive the report).
namespace CargasLayout {

// RComposicao: the company's logo and name (RAZSOC, LOGOTIPO of empresa),
// the current load of cargas, its orders in delivery order, the totals and
// the product and family summaries.
report::Report Composicao(DataSet *empresa, DataSet *cargas, DataSet *pedidos, DataSet *total, DataSet *produtos,
                          DataSet *familias);
// RCargas: one line per load with its itinerary, under the period.
report::Report Cargas(DataSet *cargas, const QString &periodo1, const QString &periodo2);
// RPedidos: the orders of one load in delivery order, under the period.
report::Report Pedidos(DataSet *pedidos, const QString &periodo1, const QString &periodo2);

} // namespace CargasLayout
