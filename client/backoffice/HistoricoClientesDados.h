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
    FbTransaction &transacao() const { return *Transacao; }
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

    std::unique_ptr<FbTransaction> Transacao;
    QueryDataSet *const TTBClientes;
    DataSource *const dsTBClientes;
    QueryDataSet *const TObservacoes;
    QueryDataSet *const TConsultaCredito;
    QueryDataSet *const TQuantDev;
    QueryDataSet *const TFTNFSaidaDup;
    DataSource *const dsFTNFSaidaDup;
    QueryDataSet *const TTotaisDuplicatas;
    DataSource *const dsTotaisDuplicatas;
    QueryDataSet *const TMediaAtraso;
    DataSource *const dsMediaAtraso;
    QueryDataSet *const TCRChequesDev;
    DataSource *const dsCRChequesDev;
    QueryDataSet *const TTotalChequesDev;
    DataSource *const dsTotalChequesDev;
    QueryDataSet *const TVDPedidos;
    DataSource *const dsVDPedidos;
    QueryDataSet *const TTotaisPedidos;
    DataSource *const dsTotaisPedidos;
    QueryDataSet *const TTBUltimosProdutos;
    DataSource *const dsTBUltimosProdutos;

signals:
    // The instalments and their totals were read (the navigation item, or
    // the report that needs their totals).
    void duplicatasAbertas();

private:
    TDataContext m_context;
    TContextoPedidos m_filial;
    qint64 m_codCli = 0;
};
