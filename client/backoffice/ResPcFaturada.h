#pragma once

#include "client/backoffice/RelatorioDialogo.h"

#include <QDate>

class QCheckBox;
class QPushButton;
class TQNDateEdit;

// "Resumo de produtos faturados": the invoiced quantities of a period per
// product, and per colour of the current product.
class TFResPcFaturada : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    explicit TFResPcFaturada(const TScreenContext &context, QWidget *parent = nullptr);

    TQNDateEdit *const edPeriodo1;
    TQNDateEdit *const edPeriodo2;
    QPushButton *const btnSelecionar;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;
    QCheckBox *const chkImprimirCores;
    QueryDataSet *const TPecasFaturadas;
    QueryDataSet *const TCoresProd;
    TQNcxGridDBTableView *const grdProdutos;
    TQNcxGridDBTableView *const grdCores;

private:
    void btnSelecionarClick();
    QWidget *editorDoPeriodo() const;
    void btnImprimirClick();
};
