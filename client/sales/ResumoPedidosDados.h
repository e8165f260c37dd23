#pragma once

#include "qn/appframe/DataContext.h"

#include <QDate>
#include <QObject>
#include <QVariant>

class DataSource;
class QueryDataSet;

// The data of the order summary without widgets: one company's orders of a
// period, of one region or all, their totals, the regions to choose from,
// the user's printing setting, a blocked order's status history and the
// details the copies print, read in the context's transaction.
class TResumoPedidosDados : public QObject
{
    Q_OBJECT

public:
    TResumoPedidosDados(const TDataContext &context, qint64 idEmpresa, QObject *parent = nullptr);
    ~TResumoPedidosDados() override;

    // The regions ("<key> - <description>" with the key, in key order) and
    // the user's settings, read on the first call; empty on the next ones.
    QList<std::pair<QString, QVariant>> AbrirRegioes();
    // The period's orders read again (of the region when it is not null), in
    // that order (the selection's when empty); a selection (no order) reads
    // the totals again too.
    void AbrirLista(const QDate &de, const QDate &ate, const QVariant &regiao, const QString &ordem);
    // The copies' details opened, following the list as a printout walks
    // it; closed again by FecharImpressao. The printouts walk the rows the
    // list has read, in its order, and read the rest: nothing is read again.
    void AbrirImpressao(bool copias);
    void FecharImpressao();
    // Whether the user prints the summary and the copies.
    bool ImprimeResumo() const;
    // The current order's status history, in THistPedidoBloqueado.
    void AbrirHistorico();

    qint64 IdEmpresa() const { return m_idEmpresa; }

    QueryDataSet &TResumoPedidos() const { return *m_TResumoPedidos; }
    DataSource &dsResumoPedido() const { return *m_dsResumoPedido; }
    QueryDataSet &TRegiao() const { return *m_TRegiao; }
    QueryDataSet &TResumo() const { return *m_TResumo; }
    DataSource &dsResumoValor() const { return *m_dsResumoValor; }
    QueryDataSet &THistPedidoBloqueado() const { return *m_THistPedidoBloqueado; }
    QueryDataSet &TPedidoItem() const { return *m_TPedidoItem; }
    QueryDataSet &TEnderecoCliente() const { return *m_TEnderecoCliente; }
    QueryDataSet &TEnderecoEntrega() const { return *m_TEnderecoEntrega; }
    QueryDataSet &TConfiguracao() const { return *m_TConfiguracao; }

private:
    QueryDataSet *const m_TResumoPedidos;
    DataSource *const m_dsResumoPedido;
    QueryDataSet *const m_TRegiao;
    QueryDataSet *const m_TResumo;
    DataSource *const m_dsResumoValor;
    QueryDataSet *const m_THistPedidoBloqueado;
    QueryDataSet *const m_TPedidoItem;
    QueryDataSet *const m_TEnderecoCliente;
    QueryDataSet *const m_TEnderecoEntrega;
    QueryDataSet *const m_TConfiguracao;
    // The list's source for the copies' details alone: the grid's is left
    // without the list while a printout walks it.
    DataSource *const m_dsResumoImpressao;
    qint64 m_idEmpresa;

    void abrir(QueryDataSet &dados, const QString &sql, const QDate &de, const QDate &ate,
               const QVariant &regiao) const;
};
