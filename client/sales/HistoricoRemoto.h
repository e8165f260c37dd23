#pragma once

#include <QDateTime>

class FbAttachment;
class TMiddlewareClient;

// The live fetch of a customer's recent orders and after-sales requests from
// the company server (catalogued reads, see schema/HistoricoCatalogo.h)
// into the local tables. Each fetch writes in one local transaction of its
// own, committed at its end: a failure (a dropped connection, a malformed
// reply, a database error) leaves the local tables as they were. Rows that
// wait to be sent (ID_SINCRONISMO other than 0), and everything under them,
// are never replaced or removed. The client must be logged in.
class THistoricoRemoto
{
public:
    THistoricoRemoto(FbAttachment &local, TMiddlewareClient &servidor);

    // The start of the period the fetches ask for: six months before today, at 00:00.
    static QDateTime InicioPeriodo(QDate hoje);

    // The customer's sale orders after `desde`, replaced whole with their
    // items and variants, and the products they name (every company's row of
    // each product code replaced). Answers how many orders the server sent:
    // with none nothing was written. Throws Exception.
    int BuscarPedidos(qint64 idPessoa, const QDateTime &desde);
    // The same for the after-sales requests from `desde` on whose call came
    // from a notebook, with their items, manufacture dates and products.
    int BuscarAssistencias(qint64 idPessoa, const QDateTime &desde);

private:
    FbAttachment &m_local;
    TMiddlewareClient &m_servidor;
};
