#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>

class DataSource;
class QueryDataSet;

// The data of the business-volume dashboard without widgets: the logged
// region's sales per group and family (the summary, the chart's groups and
// the panels' totals), its customers per family with their shares of the
// region's customers, and its customer portfolio with each situation's
// share; read in the context's transaction, each page's queries again every
// time it is shown.
class TVolumeNegocioDados : public QObject
{
    Q_OBJECT

public:
    explicit TVolumeNegocioDados(const TDataContext &context, QObject *parent = nullptr);
    ~TVolumeNegocioDados() override;

    // The sales chart's groups and the panels' totals read again.
    void AbrirVendas();
    // The customers' totals, then the families, whose shares divide by them.
    void AbrirClientesFamilia();
    // The portfolio's total, then the situations, whose shares divide by it.
    void AbrirCarteira();

    QueryDataSet &TGrupoVolumeNegocio() const { return *m_TGrupoVolumeNegocio; }
    DataSource &dsGrupoVolumeNegocio() const { return *m_dsGrupoVolumeNegocio; }
    QueryDataSet &TGrupoVolumeNegocioGrafico() const { return *m_TGrupoVolumeNegocioGrafico; }
    QueryDataSet &TGrupoVolumeNegocioPaineis() const { return *m_TGrupoVolumeNegocioPaineis; }
    QueryDataSet &TClientesFamiliaTotal() const { return *m_TClientesFamiliaTotal; }
    QueryDataSet &TClientesFamilia() const { return *m_TClientesFamilia; }
    DataSource &dsClientesFamilia() const { return *m_dsClientesFamilia; }
    QueryDataSet &TClienteCarteiraTotal() const { return *m_TClienteCarteiraTotal; }
    QueryDataSet &TCarteiraCliente() const { return *m_TCarteiraCliente; }
    DataSource &dsCarteiraCliente() const { return *m_dsCarteiraCliente; }

private:
    void abrir(QueryDataSet &query);

    QueryDataSet *const m_TGrupoVolumeNegocio;
    DataSource *const m_dsGrupoVolumeNegocio;
    QueryDataSet *const m_TGrupoVolumeNegocioGrafico;
    QueryDataSet *const m_TGrupoVolumeNegocioPaineis;
    QueryDataSet *const m_TClientesFamiliaTotal;
    QueryDataSet *const m_TClientesFamilia;
    DataSource *const m_dsClientesFamilia;
    QueryDataSet *const m_TClienteCarteiraTotal;
    QueryDataSet *const m_TCarteiraCliente;
    DataSource *const m_dsCarteiraCliente;
    TDataContext m_context;
};
