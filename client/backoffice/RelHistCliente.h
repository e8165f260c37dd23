#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QPushButton;
class QSpinBox;
class THistoricoClientesDados;
class TQNDateEdit;
class TRelHistClienteDados;
namespace Ui {
class TFRelHistCliente;
}
namespace report {
class ReportDocument;
struct Report;
} // namespace report

// "Relatório": the sections and periods of the "HISTÓRICO DE CLIENTE" report
// of the customer shown in the older customer history (given by its data
// module), and its preview.
class TFRelHistCliente : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFRelHistCliente> m_ui; // made first: the members below hold its widgets

public:
    // Shows the prepared report; the program's preview unless given.
    using TMostrar = std::function<void(const report::ReportDocument &)>;

    TFRelHistCliente(const TScreenContext &context, THistoricoClientesDados &historico, TMostrar mostrar = {},
                     QWidget *parent = nullptr);
    ~TFRelHistCliente() override;

    // Checks the periods of the ticked sections, reads them and shows the report.
    void btnOkClick();
    // The layout over the sections as last read.
    report::Report Relatorio();

    QCheckBox *const CDuplicatas;
    QCheckBox *const CProdutos;
    QCheckBox *const CPedidos;
    QCheckBox *const CNotasFiscais;
    QCheckBox *const cChequesDev;
    TQNDateEdit *const PeriodoVen1;
    TQNDateEdit *const PeriodoVen2;
    TQNDateEdit *const PeriodoEmi1;
    TQNDateEdit *const PeriodoEmi2;
    QSpinBox *const sedQuant;
    QPushButton *const btnOk;
    QPushButton *const btnCancela;

    TRelHistClienteDados &dados() const { return *m_dados; }

private:
    TScreenContext m_context;
    TRelHistClienteDados *const m_dados;
    TMostrar m_mostrar;
};
