#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDate>
#include <QDialog>

#include <memory>

class DataSource;
class QPlainTextEdit;
class QPushButton;
class QueryDataSet;
class TQNcxGridDBTableView;
namespace Ui {
class TFClientesHistoricoCred;
}

// "Histórico do Cliente": the credit consultations of a customer of the older
// tables made on one day, newest first, read only.
class TFClientesHistoricoCred : public QDialog
{
    Q_OBJECT
    std::unique_ptr<Ui::TFClientesHistoricoCred> m_ui; // made first: the members below hold its widgets

public:
    TFClientesHistoricoCred(const TScreenContext &context, qint64 codEmp, qint64 codCli, const QDate &data,
                            QWidget *parent = nullptr);
    ~TFClientesHistoricoCred() override;

    QueryDataSet *const TConsultas;
    DataSource *const dsConsultas;
    TQNcxGridDBTableView *const GConsultas;
    QPlainTextEdit *const edOBSERV;
    QPushButton *const btnSair;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    TScreenContext m_context;
};
