#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Modalidade de Negociação": the negotiation modalities of a region, one to
// choose for a new order; the caller writes it into the order.
//
//     TFModalidade modalidade(context(), idRegiao, this);
//     if (modalidade.exec() == QDialog::Accepted) ... modalidade.IdModalidade() ...
class TFModalidade : public QDialog
{
    Q_OBJECT

public:
    TFModalidade(const TScreenContext &context, qint64 idRegiao, QWidget *parent = nullptr);
    ~TFModalidade() override;

    // The chosen ID_MODALIDADE_NEGOCIACAO after OK, else 0.
    qint64 IdModalidade() const { return m_idModalidade; }

    void accept() override;

    QueryDataSet *const TModalidade;
    DataSource *const dsModalidade;
    TQNcxGridDBTableView *const grdModalidade;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    TScreenContext m_context;
    qint64 m_idRegiao;
    qint64 m_idModalidade = 0;
};
