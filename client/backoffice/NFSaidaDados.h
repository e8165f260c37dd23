#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "qn/appframe/DataContext.h"

#include <QDate>
#include <QObject>

#include <optional>

class DataSource;
class QueryDataSet;

// The data of the older outgoing invoice viewer without widgets: one
// invoice of the branch with its customer, representative, items, the
// current item's colours and the instalments; the invoices of a number
// (with its model and series) and the search by customer and period, read
// in the context's transaction.
class TNFSaidaDados : public QObject
{
    Q_OBJECT

public:
    TNFSaidaDados(const TDataContext &context, const TContextoPedidos &filial, QObject *parent = nullptr);
    ~TNFSaidaDados() override;

    // The invoice by its internal number, its details following it; false
    // when the branch has none.
    bool AbrirNotaFiscal(qint64 notaFisc);
    // The current item's colours, empty until an item is current.
    void AbrirCores();
    // The internal number of the branch's one invoice of that number; none
    // when there is none or more than one (other models or series).
    std::optional<qint64> ProcurarNumero(qint64 numero);
    // The internal number of the invoice of that number, model and series.
    std::optional<qint64> ProcurarModeloSerie(qint64 numero, const QString &modelo, const QString &serie);
    // The invoices of the customer (0: any) in the period, in TConsulta;
    // else why not.
    QString Consultar(qint64 cliente, const QDate &inicio, const QDate &fim);
    // Whether the invoice's customer's state registration suits its state
    // (true without a customer).
    bool InscricaoEstadualValida() const;

    QueryDataSet &TFTNFSaida() const { return *m_TFTNFSaida; }
    DataSource &dsFTNFSaida() const { return *m_dsFTNFSaida; }
    QueryDataSet &TFTNFSaidaPro() const { return *m_TFTNFSaidaPro; }
    DataSource &dsFTNFSaidaPro() const { return *m_dsFTNFSaidaPro; }
    QueryDataSet &TFTNFSaidaCor() const { return *m_TFTNFSaidaCor; }
    DataSource &dsFTNFSaidaCor() const { return *m_dsFTNFSaidaCor; }
    QueryDataSet &TFTNFSaidaDup() const { return *m_TFTNFSaidaDup; }
    DataSource &dsFTNFSaidaDup() const { return *m_dsFTNFSaidaDup; }
    QueryDataSet &TTBClientes() const { return *m_TTBClientes; }
    DataSource &dsTBClientes() const { return *m_dsTBClientes; }
    QueryDataSet &TTBReprese() const { return *m_TTBReprese; }
    DataSource &dsTBReprese() const { return *m_dsTBReprese; }
    QueryDataSet &TFTNFSaidaProcura() const { return *m_TFTNFSaidaProcura; }
    QueryDataSet &TFTNFSaidaConsulta() const { return *m_TFTNFSaidaConsulta; }
    QueryDataSet &TConsulta() const { return *m_TConsulta; }
    DataSource &dsConsulta() const { return *m_dsConsulta; }

private:
    void parametrosFilial(QueryDataSet &dados) const;

    QueryDataSet *const m_TFTNFSaida;
    DataSource *const m_dsFTNFSaida;
    QueryDataSet *const m_TFTNFSaidaPro;
    DataSource *const m_dsFTNFSaidaPro;
    QueryDataSet *const m_TFTNFSaidaCor;
    DataSource *const m_dsFTNFSaidaCor;
    QueryDataSet *const m_TFTNFSaidaDup;
    DataSource *const m_dsFTNFSaidaDup;
    QueryDataSet *const m_TTBClientes;
    DataSource *const m_dsTBClientes;
    QueryDataSet *const m_TTBReprese;
    DataSource *const m_dsTBReprese;
    QueryDataSet *const m_TFTNFSaidaProcura;
    QueryDataSet *const m_TFTNFSaidaConsulta;
    QueryDataSet *const m_TConsulta;
    DataSource *const m_dsConsulta;
    TContextoPedidos m_filial;
};
