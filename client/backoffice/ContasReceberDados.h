#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>

class DataSource;
class QueryDataSet;

// The data of the receivables screen without widgets: each customer's
// overdue, due today, to fall due and returned-cheque amounts, and their
// grand totals read again with every reading of the list.
class TContasReceberDados : public QObject
{
    Q_OBJECT

public:
    explicit TContasReceberDados(const TDataContext &context, QObject *parent = nullptr);
    ~TContasReceberDados() override;

    // The list read again, and the totals with it.
    void Abrir();
    // The totals, then the list, closed.
    void Fechar();

    QueryDataSet &TContasPrincipal() const { return *m_TContasPrincipal; }
    DataSource &dsContasPrincipal() const { return *m_dsContasPrincipal; }
    QueryDataSet &TTotalGeral() const { return *m_TTotalGeral; }
    DataSource &dsTotalgeral() const { return *m_dsTotalgeral; }

private:
    QueryDataSet *const m_TContasPrincipal;
    DataSource *const m_dsContasPrincipal;
    QueryDataSet *const m_TTotalGeral;
    DataSource *const m_dsTotalgeral;
};
