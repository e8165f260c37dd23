#pragma once

#include "platform/middleware/Wire.h"
#include "server/StandInSessoes.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class FbAttachment;
class TStandInSends;

// The coded requests (9000, 9001, 9003, 9004) and the catalogue's actions
// they name: the SQL text of an action handed out to the session (9000),
// the route's and a transaction's checks, and a send's steps, which the
// sends take. Writes a session's grants (SQL texts, serves, sends started).
class TStandInActions
{
public:
    TStandInActions(FbAttachment &database, TStandInSends &sends);

    // The answer of "Verificar ROTA"; by default the rows of ROTAPLANEJAMENTO.
    void setRouteCount(std::optional<int> count) { m_routeCount = count; }
    // The SQL of a server action; empty when the action is unknown.
    QString actionSql(const QString &action);

    // `body` holds the bytes of the params' DATASET, a send's rows. A send
    // finished, and a check of one waiting for its apply, are answered
    // later, through `later`: nothing is returned.
    Wire::Params handle(TStandInSession &session, int code, const Wire::Params &params, const QByteArray &body,
                        const std::function<void(std::exception_ptr, const Wire::Params &)> &later);

private:
    // 9000: the action's SQL text, handed to the session; asked for by an
    // equipment, the table it serves is recorded as served when its rows are.
    Wire::Params handOutSql(TStandInSession &session, const QString &action, const QVariant &equipment);

    FbAttachment &m_database;
    TStandInSends &m_sends;
    std::optional<int> m_routeCount;
    QHash<QString, QString> m_actionSql; // by action, shared by every session
};
