#pragma once

#include "client/backoffice/RelatorioDialogo.h"

class MemTable;
class QPushButton;
class TQNSelectPeriodDates;

// "Previsão Comissão sobre Vendas": the commission forecast of one region's
// invoices of a period.
class TFPrevisaoComissao : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    explicit TFPrevisaoComissao(const TScreenContext &context, QWidget *parent = nullptr);

    TQNSelectPeriodDates *const edPeriodo;
    QueryDataSet *const TRegioes;
    MemTable *const TMemPeriodo;
    QueryDataSet *const TComissao;
    TQNcxGridDBTableView *const grdRegioes;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnImprimirClick();
};
