#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>

class MemTable;
class QueryDataSet;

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
