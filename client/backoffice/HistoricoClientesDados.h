#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "client/backoffice/HistoricoClientesRegras.h"
#include "qn/appframe/DataContext.h"

#include <QObject>

#include <memory>

class DataSource;
class FbTransaction;
class QueryDataSet;

// The data of the older customer history without widgets: the customer of
// the logged region in the branch's older tables, its status rows, its
// instalments with their totals, its returned cheques, its orders with
// totals per situation and the products it bought, all read in a
// transaction of the screen's own. The lists are read for the customer code
// the screen holds (setCodCli).
class THistoricoClientesDados : public QObject
{
    Q_OBJECT

public:
    THistoricoClientesDados(const TDataContext &context, const TContextoPedidos &filial, QObject *parent = nullptr);
    ~THistoricoClientesDados() override;

    const TContextoPedidos &filial() const { return m_filial; }
    FbTransaction &transacao() const { return *m_transacao; }
    qint64 codCli() const { return m_codCli; }
    void setCodCli(qint64 codCli) { m_codCli = codCli; }

    // The customer of the code: the previous customer's lists closed, the
    // register read.
    void AbrirCliente();
    // The customer's blocking observation, pending credit consultation and
    // returned cheques read; the status strip they make.
    HistoricoClientesRegras::Situacao AbrirSituacao();
    // The state registration shown in its state's mask (a registration of
    // digits only; "ISENTO" stays as written); whether the state accepts it.
    bool VerificarInscricao();
    // The lists of the navigation items; AbrirDuplicatas tells
    // duplicatasAbertas.
    void AbrirDuplicatas();
    void AbrirCheques();
    void AbrirPedidos();
    void AbrirProdutos();

    // The branch and customer (and today, and now) of a list, then its rows.
    void abrir(QueryDataSet &dados);

    QueryDataSet &TTBClientes() const { return *m_TTBClientes; }
    DataSource &dsTBClientes() const { return *m_dsTBClientes; }
    QueryDataSet &TObservacoes() const { return *m_TObservacoes; }
    QueryDataSet &TConsultaCredito() const { return *m_TConsultaCredito; }
    QueryDataSet &TQuantDev() const { return *m_TQuantDev; }
    QueryDataSet &TFTNFSaidaDup() const { return *m_TFTNFSaidaDup; }
    DataSource &dsFTNFSaidaDup() const { return *m_dsFTNFSaidaDup; }
    QueryDataSet &TTotaisDuplicatas() const { return *m_TTotaisDuplicatas; }
    DataSource &dsTotaisDuplicatas() const { return *m_dsTotaisDuplicatas; }
    QueryDataSet &TMediaAtraso() const { return *m_TMediaAtraso; }
    DataSource &dsMediaAtraso() const { return *m_dsMediaAtraso; }
    QueryDataSet &TCRChequesDev() const { return *m_TCRChequesDev; }
    DataSource &dsCRChequesDev() const { return *m_dsCRChequesDev; }
    QueryDataSet &TTotalChequesDev() const { return *m_TTotalChequesDev; }
    DataSource &dsTotalChequesDev() const { return *m_dsTotalChequesDev; }
    QueryDataSet &TVDPedidos() const { return *m_TVDPedidos; }
    DataSource &dsVDPedidos() const { return *m_dsVDPedidos; }
    QueryDataSet &TTotaisPedidos() const { return *m_TTotaisPedidos; }
    DataSource &dsTotaisPedidos() const { return *m_dsTotaisPedidos; }
    QueryDataSet &TTBUltimosProdutos() const { return *m_TTBUltimosProdutos; }
    DataSource &dsTBUltimosProdutos() const { return *m_dsTBUltimosProdutos; }

signals:
    // The instalments and their totals were read (the navigation item, or
    // the report that needs their totals).
    void duplicatasAbertas();

private:
    const std::unique_ptr<FbTransaction> m_transacao;
    QueryDataSet *const m_TTBClientes;
    DataSource *const m_dsTBClientes;
    QueryDataSet *const m_TObservacoes;
    QueryDataSet *const m_TConsultaCredito;
    QueryDataSet *const m_TQuantDev;
    QueryDataSet *const m_TFTNFSaidaDup;
    DataSource *const m_dsFTNFSaidaDup;
    QueryDataSet *const m_TTotaisDuplicatas;
    DataSource *const m_dsTotaisDuplicatas;
    QueryDataSet *const m_TMediaAtraso;
    DataSource *const m_dsMediaAtraso;
    QueryDataSet *const m_TCRChequesDev;
    DataSource *const m_dsCRChequesDev;
    QueryDataSet *const m_TTotalChequesDev;
    DataSource *const m_dsTotalChequesDev;
    QueryDataSet *const m_TVDPedidos;
    DataSource *const m_dsVDPedidos;
    QueryDataSet *const m_TTotaisPedidos;
    DataSource *const m_dsTotaisPedidos;
    QueryDataSet *const m_TTBUltimosProdutos;
    DataSource *const m_dsTBUltimosProdutos;
    TDataContext m_context;
    TContextoPedidos m_filial;
    qint64 m_codCli = 0;
};
