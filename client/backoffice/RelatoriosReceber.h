#pragma once

#include <QString>

class DataSet;

namespace report {
struct Report;
}

// The layouts of the receivables report and of the returned-cheques report,
// over the datasets of their dialogs (TDuplicatasDados, TChequesDevDados).
namespace RelatoriosReceber {

// "RELAÇÃO DE DUPLICATAS": a group per customer with its totals; no total
// over the whole report. Says "Não há dados para Impressão !" when empty.
report::Report RelatorioDuplicatas(DataSet &duplicatas);

// "RELAÇÃO DE CHEQUES DEVOLVIDOS A RECEBER": grouped by representative and
// customer, each with its total, and the report's total; a representative
// starts a new page when the variables row says so. Shown also when empty.
report::Report RelatorioChequesDev(DataSet &cheques, DataSet &variaveis);

inline QString SemDados()
{
    return QStringLiteral("Não há dados para Impressão !");
}

} // namespace RelatoriosReceber

#include <functional>

namespace report {
class ReportDocument;
}

// Shows a prepared report; `dados` is its main data, for an export of the
// rows. Unless given, report::previewReport.
using TVisualizarRelatorio = std::function<void(const report::ReportDocument &documento, DataSet &dados)>;
