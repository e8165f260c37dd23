#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class DataSource;
class QComboBox;
class QPushButton;
class QueryDataSet;
class TQNcxGridDBTableView;
namespace report {
class ReportDocument;
}

// The price tables of the logged region and the items of the one chosen,
// which both price-table screens show and print as a two-column list.
class TQuadroTabelaPreco : public QWidget
{
    Q_OBJECT

public:
    using TVisualizar = std::function<void(const report::ReportDocument &document)>;

    TQuadroTabelaPreco(const TScreenContext &context, QWidget *parent);

    // Opens the tables of the region; answers whether the user may print
    // (BO_IMPRIMIR_PEDIDO of the first user).
    bool Abrir();
    void Fechar();
    // Prepares the price list of the items shown and shows it.
    void Imprimir(const TVisualizar &visualizar);

    QueryDataSet *const TTabelaPreco;
    DataSource *const dsTabelaPreco;
    QueryDataSet *const TTabelaItens;
    QComboBox *const cbTabela;
    TQNcxGridDBTableView *const grdItens;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cbTabelaExit();
    void abrirItens(); // cbTabelaExit, its failure shown

    TScreenContext m_context;
};

// "Tabela de Preço" as a modal dialog.
class TFTabelaPreco : public QDialog
{
    Q_OBJECT

public:
    explicit TFTabelaPreco(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFTabelaPreco() override;

    void setVisualizar(TQuadroTabelaPreco::TVisualizar visualizar) { m_visualizar = std::move(visualizar); }

    TQuadroTabelaPreco *const quadro;
    QPushButton *const btnOk;
    QPushButton *const btnCancela;
    QPushButton *const btnImprimir;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    TScreenContext m_context;
    TQuadroTabelaPreco::TVisualizar m_visualizar;
};
