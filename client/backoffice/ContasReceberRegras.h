#pragma once

#include "platform/data/FormatFloat.h"
#include "qn/appframe/DataContext.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DataSet;
class FbTransaction;
class MemTable;
class QueryDataSet;

// The receivables screens' rules: the receivables by customer, the open
// instalments of the region's invoices and its returned cheques. QtCore and
// the database only.
namespace ContasReceberRegras {

// One row per customer: overdue, due today, to fall due and returned
// cheques, ordered by name. Compared with the server's CURRENT_DATE.
QString SqlContasPrincipal();
// The same four sums over every person in the two tables and their total
// (NULL when both are empty).
QString SqlTotalGeral();

// Prepares the query and declares a field for each of its columns, so that
// labels and formats are set before it opens.
void DeclararCampos(QueryDataSet &consulta);

} // namespace ContasReceberRegras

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

// The returned cheques still to be received (no payoff date and no
// replacement cheque) of the logged region's customers, with the customer's
// name, phone, city and state of its main address. The representative is
// the customer's region: the cheques carry no representative.
class TChequesDevDados : public QObject
{
    Q_OBJECT

public:
    explicit TChequesDevDados(const TDataContext &context, QObject *parent = nullptr);
    ~TChequesDevDados() override;

    void Selecionar(qint64 regiao);
    // Rebuilds the report's variables row: a new page per representative.
    void PrepararVariaveis(bool umaFolhaPorRepresentante);

    QueryDataSet &TCRChequesDev1() const { return *m_TCRChequesDev1; }
    MemTable &TListaVariaveis() const { return *m_TListaVariaveis; }

private:
    QueryDataSet *const m_TCRChequesDev1;
    MemTable *const m_TListaVariaveis;
};
