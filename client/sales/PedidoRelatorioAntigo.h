#pragma once

#include "qn/appframe/ScreenContext.h"

#include <functional>

class DataSet;
class IPedidoEdicao;
class QWidget;

namespace report {
class ReportDocument;
struct Report;
} // namespace report

// The older order's printout (RPedido): the order, its customer and
// representative in the page header, its lines with their colours, its
// totals, payment, delivery place and remarks; in the preview or as PDF.
namespace PedidoRelatorioAntigo {

// The layout over the order form's datasets (DBPedidos, DBPedidosPro,
// DBClientes) and the order's representative (DBRepresentantes).
report::Report RPedido(IPedidoEdicao &pedido, DataSet &representante);

// The printout of the loaded order, its representative read in the form's
// transaction; the lines' current row is kept.
report::ReportDocument PrepararRPedido(IPedidoEdicao &pedido);

// "Imprimir": the printout shown by `visualizar` (the program's preview
// unless given); without an order, "Não há pedido selecionado !".
using TVisualizar = std::function<void(const report::ReportDocument &documento)>;
void Imprimir(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent,
              const TVisualizar &visualizar = {});

// The save dialog "Salvar para arquivo PDF" (extension PDF); it does not ask
// before replacing a file. Empty when cancelled.
QString EscolherArquivoPdf(QWidget *parent);

// "Salvar p/ arquivo": with an order loaded, the file chosen by `escolher`
// (EscolherArquivoPdf unless given) gets the printout as PDF, replaced when
// it exists; nothing else is written. False when nothing was written.
using TEscolherArquivo = std::function<QString(QWidget *parent)>;
bool SalvarParaArquivo(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent,
                       const TEscolherArquivo &escolher = {});

} // namespace PedidoRelatorioAntigo
