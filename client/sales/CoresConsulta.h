#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Consulta Cores": the colours a product is made in (TBPRODUTOSCOR with
// TBCORES), ordered by COR; the caller reads cor() after OK.
class TFCoresConsulta : public QDialog
{
    Q_OBJECT

public:
    TFCoresConsulta(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFCoresConsulta() override;

    // Runs the query for the line's company and product.
    void Consultar(qint64 codEmp, const QString &codPro);

    void accept() override;
    // The chosen colour's COR; 0 until OK.
    qint64 cor() const { return m_cor; }

    QueryDataSet *const TCores;
    DataSource *const dsCores;
    TQNcxGridDBTableView *const GCores;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TScreenContext m_context;
    qint64 m_cor = 0;
};
