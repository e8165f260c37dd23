#pragma once

#include "platform/middleware/Wire.h"
#include "server/StandInSessoes.h"

#include <QByteArray>
#include <QString>

class FbAttachment;
class QTcpSocket;
class TStandInConnections;

// The downloads: a table's rows by an SQL text handed out to the session,
// with the record of what each equipment was served; a customer's history;
// a blob. Streams are written on the connection's socket, ended when what
// waits unread passes the reply budget. Reads the company's rows, writes
// only the record of what was served.
class TStandInDownloads
{
public:
    TStandInDownloads(FbAttachment &database, const TStandInConnections &connections);

    // The rows of an SQL text handed out to the session; served whole to the
    // equipment its SQL request named, they are recorded as served to it.
    // `dropMidway` drops the connection after part of the reply.
    void query(const TStandInSession &session, const QString &sql, const Wire::Params &params, QTcpSocket *socket,
               bool dropMidway);
    // A catalogued history read; refuses an unknown kind or wrong parameters.
    void history(const TStandInUser &user, const QString &kind, const Wire::Params &params, QTcpSocket *socket,
                 bool dropMidway);
    // A blob of a catalogued column, as a download of its table would give its row.
    QByteArray blob(const TStandInUser &user, const Wire::Params &params);

private:
    // The rows of an SQL text of the server's own, the region and the
    // representative bound by the user's; `counted` sends their number first
    // (X-Linhas). True when the whole reply was written.
    bool streamRows(const TStandInUser &user, const QString &sql, const Wire::Params &params, QTcpSocket *socket,
                    bool dropMidway, bool counted);

    FbAttachment &m_database;
    const TStandInConnections &m_connections;
};
