#pragma once

#include "client/backoffice/RelatorioDialogo.h"

class QPushButton;
class QTabWidget;

// "Comissões sobre Vendas": the commission periods of one representative
// ("Mensal"), or the documents of one commission period ("Documento").
class TFComissaoRelatorio : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    explicit TFComissaoRelatorio(const TScreenContext &context, QWidget *parent = nullptr);

    QTabWidget *const pcFiltro; // "Mensal", "Documento"
    QueryDataSet *const TComissaoGrid;
    QueryDataSet *const TComissaoDocGrid;
    QueryDataSet *const TComissao;
    QueryDataSet *const TComissaoDoc;
    QueryDataSet *const TTotaisDoc;
    TQNcxGridDBTableView *const grdMensal;
    TQNcxGridDBTableView *const grdDocumento;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnImprimirClick();
};
