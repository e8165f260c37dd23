#pragma once

#include "client/backoffice/RelatorioDialogo.h"
#include "client/backoffice/RelatoriosReceber.h"

#include <memory>

class DataSource;
class QCheckBox;
class QComboBox;
class QPushButton;
class TDuplicatasDados;
class TQNDateEdit;
class TQNSelectPeriodDates;
class TQNcxGridDBTableView;

// "Relação das Duplicatas em Aberto": the open instalments of the logged
// region's invoices due in a period, listed and printed by customer.
class TFDuplicatasRelatorio : public TFRelatorioDialogo
{
    Q_OBJECT

public:
    TFDuplicatasRelatorio(const TScreenContext &context, TVisualizarRelatorio visualizar = {},
                          QWidget *parent = nullptr);
    ~TFDuplicatasRelatorio() override;

    TDuplicatasDados &dados() const { return *m_dados; }

    TQNDateEdit *const edEmitida;
    TQNSelectPeriodDates *const edPeriodo;
    QPushButton *const btnSelecionar;
    TQNcxGridDBTableView *const GComissaoView;
    QComboBox *const cboOrdenar;
    QCheckBox *const chCores;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;

private:
    void btnSelecionarClick();
    void btnImprimirClick();

    TDuplicatasDados *const m_dados; // a child of the dialog
    DataSource *const dsDuplicatas;
};
