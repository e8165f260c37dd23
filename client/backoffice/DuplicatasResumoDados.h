#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "client/backoffice/DuplicatasResumoRegras.h"
#include "qn/appframe/DataContext.h"

#include <QDate>
#include <QObject>

#include <memory>

class DataSource;
class FbTransaction;
class MemTable;
class QueryDataSet;

// The data of the receivables ageing summary without widgets: the branch and
// region's instalments of a period, the overdue, due today and to fall due
// totals (of the period and overall) with their chart rows, the open amounts
// spread over the day intervals, and the intervals' editing, all in a
// transaction of its own.
class TDuplicatasResumoDados : public QObject
{
    Q_OBJECT

public:
    TDuplicatasResumoDados(const TDataContext &context, const TContextoPedidos &filial, QObject *parent = nullptr);
    ~TDuplicatasResumoDados() override;

    // The list (empty: no period yet) and the intervals.
    void Abrir();
    // The list of that kind and order and the totals read again for the
    // period, the summaries filled; answers the list's sum.
    double Selecionar(int tipo, int ordem, const QDate &inicio, const QDate &fim);
    const DuplicatasResumoRegras::Totais &TotaisGeral() const { return m_totaisGeral; }
    const DuplicatasResumoRegras::Totais &TotaisPeriodo() const { return m_totaisPeriodo; }

    // The intervals open for editing; concluded, a change is committed when
    // accepted, anything else rolled back, and they are read again.
    void EditarIntervalos();
    void ConcluirIntervalos(bool aceito);

    QueryDataSet &TDuplicatas() const { return *m_TDuplicatas; }
    DataSource &dsDuplicatas() const { return *m_dsDuplicatas; }
    QueryDataSet &TDiasVenc() const { return *m_TDiasVenc; }
    QueryDataSet &TDiasVencPeriodo() const { return *m_TDiasVencPeriodo; }
    QueryDataSet &TIntervalos() const { return *m_TIntervalos; }
    DataSource &dsIntervalos() const { return *m_dsIntervalos; }
    MemTable &TResumo() const { return *m_TResumo; }
    DataSource &dsResumo() const { return *m_dsResumo; }
    MemTable &TResumoGeral() const { return *m_TResumoGeral; }
    MemTable &TResumoPeriodo() const { return *m_TResumoPeriodo; }

private:
    void abrirConsultas(int tipo, int ordem, const QDate &inicio, const QDate &fim);
    DuplicatasResumoRegras::Totais preencherResumo(QueryDataSet &dias, MemTable &resumo);

    std::unique_ptr<FbTransaction> m_transacao;
    QueryDataSet *const m_TDuplicatas;
    DataSource *const m_dsDuplicatas;
    QueryDataSet *const m_TDiasVenc;
    QueryDataSet *const m_TDiasVencPeriodo;
    QueryDataSet *const m_TIntervalos;
    DataSource *const m_dsIntervalos;
    MemTable *const m_TResumo;
    DataSource *const m_dsResumo;
    MemTable *const m_TResumoGeral;
    MemTable *const m_TResumoPeriodo;
    TDataContext m_context;
    TContextoPedidos m_filial;
    DuplicatasResumoRegras::Totais m_totaisGeral;
    DuplicatasResumoRegras::Totais m_totaisPeriodo;
    bool m_modificou = false;
};
