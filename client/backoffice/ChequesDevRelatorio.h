#pragma once

#include "client/backoffice/RelatoriosReceber.h"
#include "platform/report/ReportModel.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataSource;
class QCheckBox;
class QPushButton;
class TChequesDevDados;
class TQNcxGridDBTableView;

namespace report {
class ReportDocument;
struct Report;
} // namespace report

// "Relatório de cheques devolvidos a receber": the returned cheques still
// to be received from the logged region's customers, refreshed each time
// the dialog becomes active, and their report (shown also when empty).
class TFChequesDevRel : public QDialog
{
    Q_OBJECT

public:
    TFChequesDevRel(const TScreenContext &context, TVisualizarRelatorio visualizar = {}, QWidget *parent = nullptr);
    ~TFChequesDevRel() override;

    TChequesDevDados &dados() const { return *m_dados; }
    // The report over the region's list (read first when the dialog was not
    // yet activated), after the variables row is rebuilt.
    report::Report PrepararRelatorio();

    QPushButton *const btnSeleciona;
    TQNcxGridDBTableView *const GChequesDevolvidosDBTableView1;
    QCheckBox *const chbEjetar;
    QPushButton *const btnImprimir;
    QPushButton *const btnSair;

protected:
    bool event(QEvent *event) override;

private:
    void FormActivate();
    void btnImprimirClick();

    TScreenContext m_context;
    TChequesDevDados *const m_dados; // a child of the dialog
    DataSource *const dsCRChequesDev;
    TVisualizarRelatorio m_visualizar;
    bool m_imprimindo = false;
};
