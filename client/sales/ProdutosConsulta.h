#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class DataSource;
class IPedidoEdicao;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QueryDataSet;
class TQNcxGridDBTableView;

namespace report {
class ReportDocument;
struct Report;
} // namespace report

// "Consulta Tabela de Preços de Produtos": the products of the price tables
// offered to the order's customer in the branch and region (the region's
// tables no relationship names, and the customer's own), by table and
// reference; a click on a column title orders them by it. The caller reads
// codRef() and codTab() after OK.
class TFProdutosConsulta : public QDialog
{
    Q_OBJECT

public:
    TFProdutosConsulta(const TScreenContext &context, IPedidoEdicao &pedido, QWidget *parent = nullptr);
    ~TFProdutosConsulta() override;

    void accept() override;
    // The chosen row's CODREF and CODTAB; 0 until OK.
    qint64 codRef() const { return m_codRef; }
    qint64 codTab() const { return m_codTab; }

    // Runs the query (when the dialog is shown).
    void Abrir();

    // "TABELA DE PREÇOS": the list in its current order.
    report::Report Relatorio();
    // Shows the prepared list; the program's preview unless replaced.
    using TVisualizar = std::function<void(const report::ReportDocument &documento)>;
    void setVisualizar(TVisualizar visualizar) { m_visualizar = std::move(visualizar); }

    QueryDataSet *const TTBProdutos;
    DataSource *const dsTBProdutos;
    QLabel *const lblObs;
    TQNcxGridDBTableView *const GProdutos;
    QPushButton *const bFoto;
    QPushButton *const bImprimir;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ordenar(int coluna);
    void bFotoClick();
    void bImprimirClick();

    TScreenContext m_context;
    IPedidoEdicao &m_pedido;
    TVisualizar m_visualizar;
    qint64 m_codRef = 0;
    qint64 m_codTab = 0;
};
