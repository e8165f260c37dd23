#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "client/backoffice/DuplicatasConsultaRegras.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDuplicatasConsultaDados;
class TQNDateEdit;
class TQNcxGridDBTableView;
namespace Ui {
class TFDuplicatasConsulta;
}

// "Consulta Duplicatas": one instalment of the older invoice tables with its
// invoice, customer, collection, payoff, notary and cheque data, the other
// instalments of the invoice, and a search page over the branch's
// instalments. The instalment's own payoff and collection columns are edited
// in place; the rest of the row stays read only. Several may be open.
class TFDuplicatasConsulta : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFDuplicatasConsulta> m_ui; // made first: the members below hold its widgets
    TDuplicatasConsultaDados *const m_dados; // then the data: the template control takes its main source

public:
    TFDuplicatasConsulta(const TScreenContext &context, const TContextoPedidos &filial, QWidget *parent = nullptr);
    ~TFDuplicatasConsulta() override;

    // Leaving "Duplicata" / "Nosso Nº": the branch's instalment of that
    // number or bank reference; a warning when there is none.
    void edDuplicataExit();
    void edNossoNumExit();

    void templateControlEnableActions() override;

    TDuplicatasConsultaDados &dados() const { return *m_dados; }

    QTabWidget *const pgPaginas;
    QTabWidget *const pgDetalhes;
    QLineEdit *const edDuplicata;
    QLineEdit *const edNossoNum;
    QLabel *const imgParciais;
    QToolButton *const bConsulta;
    QComboBox *const GTipo;
    QLineEdit *const PCliente;
    QLineEdit *const PDuplicata;
    QLineEdit *const PNossoNum1;
    QLineEdit *const PNossoNum2;
    QLineEdit *const PNotaFisc;
    TQNDateEdit *const PVencimento1;
    TQNDateEdit *const PVencimento2;
    QLineEdit *const Pvalor1;
    QLineEdit *const Pvalor2;
    QPushButton *const bSeleciona;
    QPushButton *const bRetorna;
    QLabel *const lblTotal;
    TQNcxGridDBTableView *const GDuplicatas;
    TQNcxGridDBTableView *const GContasRec;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void montarPesquisa();
    bool abrirDuplicata(bool porNossoNum, const QString &valor);
    DuplicatasConsultaRegras::Entradas entradas() const;
    // True when the edit holds a value that no instalment of the branch has.
    bool procurarDuplicata(bool porNossoNum, const QLineEdit &edit);
    void TFTNFSaidaDupAfterScroll();
    void pintarVencimento();
    void pgDetalhesChange();
    void GTipoChange();
    void habilitarSeleciona();
    void bConsultaClick();
    void bSelecionaClick();
    void GContasRecDblClick();
    void GDuplicatasDblClick();

    QLabel *m_totalTodas = nullptr;
};
