#pragma once

// The demo company's areas, one seed file each (EmpresaDemo<Area>.cpp);
// SemearEmpresaDemo runs them in the order below.

#include "platform/data/Numeric.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <algorithm>

class FbTransaction;

// What the areas share while one seed runs.
struct TEmpresaDemo
{
    FbTransaction &transacao;
    QDateTime hoje; // today, 00:00
    int escala = 1; // copies of the customers and their rows
    QList<qint64> clientes; // every customer's key, in order (SemearClientes)
    QStringList tabelas; // the tables written, dated when the seed ends

    // The first order key of each area that makes orders per customer, far
    // enough apart for every scale: invoiced and received orders (two a
    // customer), the year of history (twelve) and the orders to load (one).
    qint64 primeiroPedidoFaturamento() const { return 700000; }
    qint64 primeiroPedidoHistorico() const
    {
        return primeiroPedidoFaturamento() + std::max<qint64>(100000, 2 * clientes.size());
    }
    qint64 primeiroPedidoCarga() const
    {
        return primeiroPedidoHistorico() + std::max<qint64>(100000, 12 * clientes.size());
    }

    // One row per list of values, in the order of `colunas`.
    void inserir(const QString &tabela, const QStringList &colunas, const QList<QVariantList> &linhas);
};

namespace EmpresaDemo {
inline constexpr qint64 Empresa = 1; // CD_EMPRESA of the demo company's rows
inline constexpr qint64 Regiao = 10;
inline constexpr qint64 Representante = 90; // ID_PESSOA of the region's representative, the demo user
inline constexpr qint64 SegundoUsuario = 20; // ID_USUARIO of the region's second user
inline constexpr qint64 SegundoRepresentante = 91; // the second user's ID_PESSOA
inline constexpr qint64 Rota = 1;
inline constexpr qint64 TipoLogradouroRua = 1;
} // namespace EmpresaDemo

// An amount in cents, as a NUMERIC column takes it.
inline QVariant centavos(qint64 valor)
{
    return QVariant::fromValue(Numeric(valor, 2));
}

// The region and its two users.
void SemearRegiao(TEmpresaDemo &empresa, const QString &login, const QString &senha);
// The cities of the customers' addresses, the region's cities and the street types.
void SemearCidades(TEmpresaDemo &empresa);
// The customers with their addresses, contacts, phones, e-mails, summaries
// and service calls, `escala` times; the lines of business.
void SemearClientes(TEmpresaDemo &empresa);
// Today's route and every customer planned in it.
void SemearRota(TEmpresaDemo &empresa);
// Products and the price table.
void SemearProdutos(TEmpresaDemo &empresa);
// What the service call reads: no-sale reasons, negotiation modalities,
// payment conditions and collection kinds; outdated phones of a customer.
void SemearAtendimento(TEmpresaDemo &empresa);
// Price tables of the region, orders, invoices and their colour lines, and
// the representative's commissions (after the products and the customers).
void SemearFaturamento(TEmpresaDemo &empresa);
// Receivables (overdue, due today, to fall due) and returned cheques of the customers.
void SemearFinanceiro(TEmpresaDemo &empresa);
// What an order is priced with: products with variants, taxes by state, the
// region's modalities, collection kinds and conditions, customer prices.
void SemearPedido(TEmpresaDemo &empresa);
// After-sales service: products with an exploded view (drawn pictures), their
// mapped components and their derivations.
void SemearAssistencia(TEmpresaDemo &empresa);
// Orders ready to load and their items, shipped loads with their route, and
// the region's business-volume summaries (after the invoices).
void SemearCarga(TEmpresaDemo &empresa);
// A year of orders a customer with items, colours and status history, and
// after-sales requests (one with a call, one without); the user groups.
void SemearHistorico(TEmpresaDemo &empresa);
