#pragma once

#include "qn/appframe/DataContext.h"

#include <QDate>
#include <QObject>

class DataSet;
class QueryDataSet;

// The open instalments of the logged region's invoices due in a period,
// with the calculated overdue / to fall due split against today.
class TDuplicatasDados : public QObject
{
    Q_OBJECT

public:
    explicit TDuplicatasDados(const TDataContext &context, QObject *parent = nullptr);
    ~TDuplicatasDados() override;

    // Reopens the list: due from `inicio` to `fim` (all of that day),
    // invoices of `regiao` issued on or before `emitidasAte`. Empty dates
    // list nothing.
    void Selecionar(qint64 regiao, const QDate &inicio, const QDate &fim, const QDate &emitidasAte);
    // The list holds rows to print.
    bool TemDados() const;

    QueryDataSet &TDuplicatas() const { return *m_TDuplicatas; }

private:
    void calcular(DataSet &linha) const;

    TDataContext m_context;
    QueryDataSet *const m_TDuplicatas;
};
