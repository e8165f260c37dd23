#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <memory>

class DataSource;
class QPlainTextEdit;
class QPushButton;
class QueryDataSet;
namespace Ui {
class TFClientesHistoricoObs;
}

// "Observações sobre o cliente": one observation of a customer of the older
// tables with its solution, read only.
class TFClientesHistoricoObs : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFClientesHistoricoObs> m_ui; // made first: the members below hold its widgets

public:
    TFClientesHistoricoObs(const TScreenContext &context, qint64 codEmp, qint64 codCli, qint64 sequencia,
                           QWidget *parent = nullptr);
    ~TFClientesHistoricoObs() override;

    QueryDataSet *const TObservacao;
    DataSource *const dsObservacao;
    QPlainTextEdit *const edTEXTOOBS;
    QPlainTextEdit *const edTEXTOSOL;
    QPushButton *const btnSair;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    TScreenContext m_context;
};
