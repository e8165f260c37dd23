#pragma once

#include <QString>

class QueryDataSet;

// The receivables screen's rules: the receivables by customer, and the
// fields the receivables queries declare. QtCore and the database only.
namespace ContasReceberRegras {

// One row per customer: overdue, due today, to fall due and returned
// cheques, ordered by name. Compared with the server's CURRENT_DATE.
QString SqlContasPrincipal();
// The same four sums over every person in the two tables and their total
// (NULL when both are empty).
QString SqlTotalGeral();

// Prepares the query and declares a field for each of its columns, so that
// labels and formats are set before it opens.
void DeclararCampos(QueryDataSet &consulta);

} // namespace ContasReceberRegras
