#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TNFSaidaDados;
class TQNDateEdit;
class TQNcxGridDBTableView;
namespace Ui {
class TFNFSaida;
}

// "Notas Fiscais de Saída": one outgoing invoice of the older tables, read
// only (header, customer, representative, items with the current item's
// colours, instalments, totals, carrier), found by its number or on the
// "Consulta" page by customer and period, in the given branch.
class TFNFSaida : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFNFSaida> m_ui; // made first: the members below hold its widgets
    TNFSaidaDados *const m_dados; // then the data: the template control takes its main source

public:
    TFNFSaida(const TScreenContext &context, const TContextoPedidos &filial, QWidget *parent = nullptr);
    ~TFNFSaida() override;

    // Leaving "Nota Fiscal": opens the branch's one invoice of that number.
    void edNotaFiscExit();
    // Leaving the lookup panel: the invoice of that number, model and series.
    void PNotaFiscExit();
    // The invoice by its internal number; false when the branch has none.
    bool AbrirNotaFiscal(qint64 notaFisc);

    void templateControlEnableActions() override;

    TNFSaidaDados &dados() const { return *m_dados; }

    QTabWidget *const pgPaginas;
    QTabWidget *const pgDetalhes;
    QLineEdit *const edNotaFisc;
    QLineEdit *const edModelo;
    QLineEdit *const edSerie;
    QToolButton *const bConsulta;
    QLineEdit *const edCodCli;
    TQNDateEdit *const edPeriodo1;
    TQNDateEdit *const edPeriodo2;
    QPushButton *const bSeleciona;
    QPushButton *const bRetorna;
    TQNcxGridDBTableView *const GProdutos;
    TQNcxGridDBTableView *const GCores;
    TQNcxGridDBTableView *const GDuplicatas;
    TQNcxGridDBTableView *const GConsulta;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void TTBClientesAfterScroll();
    void bConsultaClick();
    void bSelecionaClick();
    void GConsultaDblClick();
    void mostrarProdutos();

    bool m_pesquisou = false;
};
