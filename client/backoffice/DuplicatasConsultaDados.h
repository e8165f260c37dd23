#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "client/backoffice/DuplicatasConsultaRegras.h"
#include "qn/appframe/DataContext.h"

#include <QObject>

class DataSource;
class QueryDataSet;

// The data of the older instalment query without widgets: the branch's
// instalment (its payoff and collection columns written back, the rest read
// only) with its invoice and customer, the invoice's other instalments, the
// partial ones, and the search over the branch's instalments with its
// total, in the context's shared transaction (the form's Save commits).
class TDuplicatasConsultaDados : public QObject
{
    Q_OBJECT

public:
    TDuplicatasConsultaDados(const TDataContext &context, const TContextoPedidos &filial, QObject *parent = nullptr);
    ~TDuplicatasConsultaDados() override;

    // The branch's instalment of that number (or bank reference), its invoice
    // and customer following it; false when there is none.
    bool AbrirDuplicata(bool porNossoNum, const QString &valor);
    // Whether the current instalment is split into partial ones.
    bool ExistemParciais();
    // The current instalment's invoice's instalments read again; their sum.
    double AbrirTodas();
    // The search of that mode over the typed values read again; its total.
    double Pesquisar(DuplicatasConsultaRegras::Modo modo, const DuplicatasConsultaRegras::Entradas &entradas);

    QueryDataSet &TFTNFSaidaDup() const { return *m_TFTNFSaidaDup; }
    DataSource &dsFTNFSaidaDup() const { return *m_dsFTNFSaidaDup; }
    QueryDataSet &TFTNFSaida() const { return *m_TFTNFSaida; }
    DataSource &dsFTNFSaida() const { return *m_dsFTNFSaida; }
    QueryDataSet &TTBClientes() const { return *m_TTBClientes; }
    DataSource &dsTBClientes() const { return *m_dsTBClientes; }
    QueryDataSet &TTodasDup() const { return *m_TTodasDup; }
    DataSource &dsTodasDup() const { return *m_dsTodasDup; }
    QueryDataSet &TExistemParciais() const { return *m_TExistemParciais; }
    QueryDataSet &TConsulta() const { return *m_TConsulta; }
    DataSource &dsConsulta() const { return *m_dsConsulta; }
    QueryDataSet &TTotal() const { return *m_TTotal; }

private:
    QueryDataSet *const m_TFTNFSaidaDup;
    DataSource *const m_dsFTNFSaidaDup;
    QueryDataSet *const m_TFTNFSaida;
    DataSource *const m_dsFTNFSaida;
    QueryDataSet *const m_TTBClientes;
    DataSource *const m_dsTBClientes;
    QueryDataSet *const m_TTodasDup;
    DataSource *const m_dsTodasDup;
    QueryDataSet *const m_TExistemParciais;
    QueryDataSet *const m_TConsulta;
    DataSource *const m_dsConsulta;
    QueryDataSet *const m_TTotal;
    TDataContext m_context;
    TContextoPedidos m_filial;
};
