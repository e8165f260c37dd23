#pragma once

#include "qn/appframe/StandardTemplateForm.h"

class TContasReceberDados;
class TQNDBNumber;
class TQNcxGridDBTableView;

// "Contas a receber": for every customer with open receivables or returned
// cheques, the amounts overdue, due today, to fall due and of returned
// cheques, with the grand totals below. Read-only: only closing is offered.
class TFContasReceber : public TFStandardTemplateForm
{
    Q_OBJECT
    TContasReceberDados *const m_dados; // made first: the widgets show its sources

public:
    explicit TFContasReceber(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFContasReceber() override;

    void templateControlEnableActions() override;
    void FormClose(QCloseEvent &event) override;

    TContasReceberDados &dados() const { return *m_dados; }

    TQNcxGridDBTableView *const GPedidoDBTableView;
    TQNDBNumber *const edVencido;
    TQNDBNumber *const edVencendo;
    TQNDBNumber *const edAVencer;
    TQNDBNumber *const edChequeDev;
    TQNDBNumber *const edTotalGeral;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();

    bool m_lido = false;
};
