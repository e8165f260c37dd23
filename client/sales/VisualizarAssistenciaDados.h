#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>

class DataSource;
class QueryDataSet;

// The data of the after-sales request view without widgets: the request
// with its customer, its items and the current item's manufacture dates,
// read in the context's transaction.
class TVisualizarAssistenciaDados : public QObject
{
    Q_OBJECT

public:
    explicit TVisualizarAssistenciaDados(const TDataContext &context, QObject *parent = nullptr);
    ~TVisualizarAssistenciaDados() override;

    // The request of that key read again, its items and dates following it.
    void Abrir(qint64 idAssistencia);

    QueryDataSet &TVisualizarAssistencia() const { return *m_TVisualizarAssistencia; }
    DataSource &dsAssistencia() const { return *m_dsAssistencia; }
    QueryDataSet &TitensAssistencia() const { return *m_TitensAssistencia; }
    DataSource &dsItensAssistencia() const { return *m_dsItensAssistencia; }
    QueryDataSet &TDtAssistenciaRetirada() const { return *m_TDtAssistenciaRetirada; }
    DataSource &dsDataValidade() const { return *m_dsDataValidade; }

private:
    QueryDataSet *const m_TVisualizarAssistencia;
    DataSource *const m_dsAssistencia;
    QueryDataSet *const m_TitensAssistencia;
    DataSource *const m_dsItensAssistencia;
    QueryDataSet *const m_TDtAssistenciaRetirada;
    DataSource *const m_dsDataValidade;
};
