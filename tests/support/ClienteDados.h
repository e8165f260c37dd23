#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>

class DataSource;
class QueryDataSet;

// The data of the customer test screen, without widgets: the customer over
// CLIENTE and its addresses over ENDERECO, their SQL, keys, link and new-row
// defaults, written as CONTRIBUTING.md describes a data module. The screen's
// standard Save and Cancel post, commit and roll them back.
class TClienteDados : public QObject
{
    Q_OBJECT

public:
    explicit TClienteDados(const TDataContext &context, QObject *parent = nullptr);

    QueryDataSet &TCliente() { return *m_cliente; }
    DataSource &dsCliente() { return *m_dsCliente; }
    // Follows the customer: opens, closes and takes ID_PESSOA with it.
    QueryDataSet &TEndereco() { return *m_endereco; }
    DataSource &dsEndereco() { return *m_dsEndereco; }

private:
    TDataContext m_context;
    QueryDataSet *const m_cliente;
    DataSource *const m_dsCliente;
    QueryDataSet *const m_endereco;
    DataSource *const m_dsEndereco;
};
