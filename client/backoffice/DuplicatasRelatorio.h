#pragma once

#include "client/backoffice/RelatoriosReceber.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataSource;
class QCheckBox;
class QComboBox;
class QPushButton;
class TDuplicatasDados;
class TQNDateEdit;
class TQNSelectPeriodDates;
class TQNcxGridDBTableView;

namespace report {
class ReportDocument;
}

// "Relação das Duplicatas em Aberto": the open instalments of the logged
// region's invoices due in a period, listed and printed by customer.
class TFDuplicatasRelatorio : public QDialog
{
    Q_OBJECT

public:
    TFDuplicatasRelatorio(const TScreenContext &context, TVisualizarRelatorio visualizar = {},
                          QWidget *parent = nullptr);
    ~TFDuplicatasRelatorio() override;

    TDuplicatasDados &dados() const { return *m_dados; }
    // The report over the rows listed.
    report::ReportDocument PrepararRelatorio() const;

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

    TScreenContext m_context;
    TDuplicatasDados *const m_dados; // a child of the dialog
    DataSource *const dsDuplicatas;
    TVisualizarRelatorio m_visualizar;
};
