#pragma once

#include "platform/data/FbAttachment.h"
#include "platform/middleware/Wire.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

// One request as the stand-in received it (the password is never kept).
struct TStandInRequest
{
    int index = 0; // 0-based, in arrival order
    QString path; // "/login", "/pedido", "/consulta", "/blob"
    int code = 0; // coded requests
    QString action; // ACTION_NAME; the user for /login
    Wire::Params params; // coded requests; [table, column, key column, key] for /blob
    QString sql; // /consulta
};

// What the stand-in does with one request, decided per test.
struct TStandInFault
{
    enum Kind {
        None,
        ErrorText, // a coded request answers RESPOSTA = text (other paths: an error with text)
        NoReply, // the connection stays open and silent
        DropBefore, // the connection is dropped before the request is handled
        DropAfter, // the request is handled, then the connection dropped: its reply is lost
        RefuseLogin, // /login refused
    };
    Kind kind = None;
    QString text;
    int delayMs = 0; // handled, then answered after this delay
};

// A stand-in for the company server, speaking the wire of Wire.h over Qt
// HTTP Server, on 127.0.0.1, backed by its own embedded Firebird file made
// from the client's creation scripts. It answers the codes 9000, 9001, 9003
// and 9004 and the catalogue's actions; it runs only SQL texts it handed out
// itself through 9000, with bound parameters; it accepts only catalogued
// tables and their columns; a send transaction's rows are kept aside and
// written to its tables only at "Finalizar TRANSACAO", all in one database
// transaction.
class TStandInServer : public QObject
{
    Q_OBJECT
public:
    // Opens the database file, creating it when missing.
    explicit TStandInServer(const QString &databaseFile, QObject *parent = nullptr);
    ~TStandInServer() override;

    // Listens on the loopback address; 0 picks a free port. The port, or 0.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }

    FbAttachment &database() { return m_database; }
    // Runs SQL on the server's database and commits.
    void run(const QString &sql);
    // Runs SQL with values bound in order and commits.
    void run(const QString &sql, const QVariantList &values);
    // A server table's change date, as the table list shows it.
    void setTableDate(const QString &table, const QDateTime &date);

    // Every request so far, and the coded ones as "code action".
    const QList<TStandInRequest> &requests() const { return m_requests; }
    QStringList codedRequests() const;
    void clearRequests() { m_requests.clear(); }

    void setFaultHandler(std::function<TStandInFault(const TStandInRequest &)> handler)
    {
        m_faults = std::move(handler);
    }
    // The answer of "Verificar ROTA"; by default the rows of ROTAPLANEJAMENTO.
    void setRouteCount(std::optional<int> count) { m_routeCount = count; }

    // The SQL of a server action; empty when the action is unknown.
    QString actionSql(const QString &action);

private:
    struct Session
    {
        QString user;
        QSet<QString> sqlHandedOut;
    };
    struct StagedTable
    {
        QString table;
        QStringList columns;
        QList<QVariantList> rows;
    };
    struct Staging
    {
        qint64 equipment = 0;
        qint64 transaction = 0;
        QList<StagedTable> tables;
    };

    void handle(const QHttpServerRequest &request, QHttpServerResponder &responder, const QString &path);
    QByteArray handleLogin(const QByteArray &body, int &status, TStandInRequest &record, const TStandInFault &fault);
    Wire::Params handleCoded(Session &session, int code, const Wire::Params &params);
    // Writes the rows as they are read, in chunks; false when it wrote nothing
    // and `error` says why.
    void streamQuery(Session &session, const QString &sql, const Wire::Params &params, QTcpSocket *socket);
    QByteArray handleBlob(const Wire::Params &params);
    Wire::Params stageTable(Session &session, const QString &action, const Wire::Params &params);
    void finish(Session &session, qint64 equipment, qint64 transaction);
    bool finished(qint64 equipment, qint64 transaction);
    const QHash<QString, QString> &columnTypes(const QString &table);
    QStringList primaryKey(const QString &table);

    FbAttachment m_database;
    std::unique_ptr<QHttpServer> m_http;
    quint16 m_port = 0;
    QList<TStandInRequest> m_requests;
    std::function<TStandInFault(const TStandInRequest &)> m_faults;
    std::optional<int> m_routeCount;
    QHash<QByteArray, Session> m_sessions; // by token
    QHash<QString, Staging> m_staging; // by user
    QHash<QString, QHash<QString, QString>> m_columns; // table -> column -> type name
    QList<std::shared_ptr<QHttpServerResponder>> m_silent;
    struct Handled
    {
        TStandInFault fault;
        bool done = false;
        int status = 0;
        QByteArray reply;
    };
    QHash<QByteArray, Handled> m_handled; // by X-Pedido: resent copies are not handled again
};
