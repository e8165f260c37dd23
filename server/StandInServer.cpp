/*
 * Receives the HTTP requests, finds the session by its token, and hands the decoded request to the
 * logins, the coded actions or the downloads. handle authenticates, recognises resent copies and
 * has large bodies inflated on another thread; proceed then decodes, applies the scripted fault
 * and answers. Work done elsewhere returns to the server's thread through a callback, which must
 * look its session up again and check that the socket still exists. Faults and replies are kept
 * under the request's id, so that a copy gets the same treatment as the first.
 */
#include "server/StandInServer.h"

#include "platform/Exception.h"
#include "server/BancoServidor.h"
#include "server/RespostasServidor.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace StandIn;

// Blocks of 131072 bytes or more are then mapped on their own and go back to the system when
// freed, which matters for bodies and replies of many megabytes. The setting holds for the whole
// process.
void TStandInServer::applyHeapSettings()
{
    // Fixed, so that the C library does not raise it as mapped blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// The members are built in the order of their declaration: the clock must come before the sessions
// and sends that receive it, and the sends before the actions. The database is handed around
// unopened and is opened last, in the body.
TStandInServer::TStandInServer(const QString &databaseFile, QObject *parent)
    : QObject(parent)
    , m_clock([steady = std::make_shared<QElapsedTimer>()] {
        // The timer starts at the first reading, which therefore gives about 0. It is held by
        // shared pointer so that copies of the clock all read the same timer.
        if (!steady->isValid())
            steady->start();
        return steady->elapsed();
    })
    , m_http(std::make_unique<QHttpServer>())
    , m_sessions(m_clock)
    , m_logins(m_database)
    , m_sends(m_database, m_clock)
    , m_actions(m_database, m_sends)
    , m_downloads(m_database, m_connections)
{
    // Sessions whose token never comes back end all the same.
    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &TStandInServer::sweep);
    // The timer fires only from the event loop, so no sweep can run before the database is opened
    // below.
    m_sweep->start(DefaultSessionSweepMs);
    AbrirBancoServidor(m_database, databaseFile);
}

// The responders still held are released before the HTTP server whose connections they answer on.
// The server goes before the other members, as its routes call into this object.
TStandInServer::~TStandInServer()
{
    m_silent.clear();
    m_applying.clear();
    m_http.reset();
}

// Registers one route per path, for POST alone, and starts listening. The size limit and the owner
// are given as functions and not as values, because they depend on the token of the request being
// received and on the sessions open at that moment.
quint16 TStandInServer::listen(quint16 port)
{
    for (const QString &path :
         { u"/login"_s, u"/logout"_s, u"/pedido"_s, u"/consulta"_s, u"/historico"_s, u"/blob"_s }) {
        m_http->route(path, QHttpServerRequest::Method::Post,
                      [this, path](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                          handle(request, responder, path);
                      });
    }
    // Before login a body may hold MaxLoginBodySize; a request without a
    // known token gets no more, whatever its path.
    const GuardedServer::Cap cap = [this](const QByteArray &path, const QByteArray &token) {
        return path != "/login" && m_sessions.find(token) ? m_maxBodySize : MaxLoginBodySize;
    };
    const GuardedServer::Owner owner = [this](const QByteArray &token) {
        const TStandInSession *session = m_sessions.find(token);
        // A token without a session gives an empty name, so such requests are all counted under
        // the same nameless owner.
        return session ? session->user : QString();
    };
    return m_port = m_connections.listen(*m_http, port, cap, owner);
}

void TStandInServer::sweep()
{
    m_sends.sweep();
    m_logins.sweep();
    m_sessions.sweep();
}

void TStandInServer::setSessionSweepMs(int milliseconds)
{
    // Starting a running timer restarts it: the new interval counts from now, not from the last
    // sweep.
    m_sweep->start(milliseconds);
}

void TStandInServer::run(const QString &sql)
{
    run(sql, {});
}

void TStandInServer::run(const QString &sql, const QVariantList &values)
{
    ExecutarBancoServidor(m_database, sql, values);
}

void TStandInServer::setTableDate(const QString &table, const QDateTime &date)
{
    // The values follow the order of the question marks, date first. A table not listed in
    // TABELA_SINCRONISMO gets no row: the update just matches nothing.
    run(u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = ? WHERE DS_NOME = ?"_s, { date, table });
}

// Lists the recorded coded requests in arrival order, as "9004 Verificar ROTA", or the code alone
// when no action was sent. It is built from m_requests, so requests that came while recording was
// off are missing.
QStringList TStandInServer::codedRequests() const
{
    QStringList list;
    for (const TStandInRequest &request : m_requests)
        if (request.path == u"/pedido")
            list += request.action.isEmpty() ? QString::number(request.code)
                                             : QString::number(request.code) + u' ' + request.action;
    return list;
}

// Returns the body in plain form, at most cap bytes long. It also runs on the inflating threads,
// so it must go on using nothing but its arguments.
QByteArray TStandInServer::readBody(const QByteArray &raw, bool deflated, qsizetype cap)
{
    // One refusal serves both limits: a body already too large as sent, and one that grows past
    // the cap while inflating.
    const Refused tooLarge{ 413, u"Pedido maior que o permitido (%1 bytes)."_s.arg(cap) };
    if (raw.size() > cap)
        throw tooLarge;
    // No copy of the bytes is made: the array returned shares its buffer with the one given.
    if (!deflated)
        return raw;
    // Counted as it inflates, straight into the one copy: a bomb stops at the cap.
    Wire::Inflater inflater(cap);
    QByteArray body;
    try {
        inflater.feed(raw, [&body](QByteArrayView block) {
            // Grown by doubling: each byte is copied about twice, not once per block.
            if (body.capacity() - body.size() < block.size())
                body.reserve(std::max(2 * body.capacity(), body.size() + block.size()));
            // With 900 bytes in a capacity of 1000 and a block of 300, the reserve above takes the
            // larger of 2000 and 1200, and the next blocks fit without moving the data.
            body.append(block);
        });
    } catch (const Wire::TooLarge &) {
        throw tooLarge;
    }
    // A stream cut short inflates without an error up to the cut, so its end must be checked
    // apart; otherwise half a body would be decoded as if whole.
    if (!inflater.finished())
        throw Exception(u"Mensagem compactada incompleta."_s);
    return body;
}

// Reads and decodes one request into its record, turning decoding errors into a 400. The body
// arrives through a function so that the limit is chosen here, by path, and so that an error from
// reading it, even one carried over from another thread, is caught by the same handlers.
QByteArray TStandInServer::readRequest(const Body &read, TStandInRequest &record) const
{
    const bool login = record.path == u"/login";
    QByteArray body;
    try {
        body = read(login ? MaxLoginBodySize : m_maxBodySize);
        if (login) {
            // Only the user and the application enter the record. The password stays in the body,
            // which is returned for the login to decode again.
            const QVariantMap fields = Wire::decodeMap(body);
            record.action = fields.value(u"usuario"_s).toString();
            record.params.add(u"aplicacao"_s, fields.value(u"aplicacao"_s));
        } else if (record.path == u"/pedido") {
            // Its bytes (a send's rows) are read where they lie in the body.
            Wire::decodeRequestInPlace(body, record.code, record.params);
            // Copied out of the parameters because faults and codedRequests look at the record's
            // action.
            record.action = record.params.value(u"ACTION_NAME").toString();
        } else if (record.path == u"/consulta") {
            Wire::decodeQuery(body, record.sql, record.params);
        } else if (record.path == u"/historico") {
            Wire::decodeQuery(body, record.action, record.params);
        } else {
            // The four fields are stored as named parameters, so a blob request passes through the
            // same record and the same later steps as the others.
            const Wire::BlobRequest blob = Wire::decodeBlobRequest(body);
            record.params = { { u"TABELA"_s, blob.table },
                              { u"COLUNA"_s, blob.column },
                              { u"CHAVE"_s, blob.keyColumn },
                              { u"VALOR"_s, blob.key } };
        }
    } catch (const Wire::Malformed &error) {
        throw Refused{ 400, u"Pedido malformado (%1)."_s.arg(error.part()) };
    } catch (const std::exception &error) {
        const auto *known = dynamic_cast<const Exception *>(&error);
        QString text = known ? known->message() : QString::fromUtf8(error.what());
        // The text is put inside parentheses before a final full stop, so its own is dropped:
        // "Mensagem compactada incompleta." becomes "Pedido malformado (Mensagem compactada
        // incompleta)."
        if (text.endsWith(u'.'))
            text.chop(1);
        throw Refused{ 400, u"Pedido malformado (%1)."_s.arg(text) };
    }
    if (!login && record.path != u"/pedido")
        return {}; // decoded: its bytes are not held while the request is handled
    // For /pedido the decoded parameters point into these bytes, so the caller must keep the array
    // as long as it uses them.
    return body;
}

// Strips the record in place, so a caller that still needs the byte values must copy the
// parameters first, as proceed does. The stripping happens even with recording off, because the
// fault script is given the record too.
void TStandInServer::keepRecord(TStandInRequest &record)
{
    // The record keeps names and values, not the bytes sent: the staged rows hold those.
    Wire::Params kept;
    // A byte array becomes an empty one of the same type, so the name, the position and the kind
    // of value can still be told.
    for (const Wire::Param &param : record.params.list())
        kept.add(param.name, param.value.typeId() == QMetaType::QByteArray ? QVariant(QByteArray()) : param.value);
    record.params = kept;
    if (m_recording)
        m_requests.append(record);
}

// First half of a request: who sends it, whether it is a copy, and where its body is inflated. The
// order matters: the session is checked before any kept reply is looked up, and copies are
// recognised before a body is inflated or decoded.
void TStandInServer::handle(const QHttpServerRequest &request, QHttpServerResponder &responder, const QString &path)
{
    // Chosen by the client and repeated when it resends. An empty id turns off the recognition of
    // copies.
    const QByteArray id = request.value("X-Pedido");
    TStandInRequest record;
    record.index = int(m_requests.size());
    record.path = path;

    // Authenticated first: nothing of a session, its cached replies included,
    // answers a request without its token.
    QByteArray token = request.value("Authorization");
    // A header without the prefix counts as no token at all. The 7 is the length of "Bearer " with
    // its blank.
    token = token.startsWith("Bearer ") ? token.mid(7) : QByteArray();
    const bool login = path == u"/login";
    // Null for a login, which has no session yet. Past the check below, a null session means
    // exactly that the path is /login.
    TStandInSession *const session = login ? nullptr : m_sessions.use(token);
    // What answers it counts in its user's share until written, whatever the connection asks next.
    const QString user = session ? session->user : QString();
    const TStandInConnections::Charge charge(m_connections, responder.socket(), user);
    if (!login && !session) {
        // Recorded with its path alone, since the body of a request without a session is never
        // decoded.
        if (m_recording)
            m_requests.append(record);
        sendReply(responder, 401, errorBody(u"Sessão inválida: faça o login."_s));
        return;
    }
    if (path == u"/logout") {
        if (m_recording)
            m_requests.append(record);
        m_sessions.end(token);
        sendReply(responder, 200, Wire::encodeMap({}));
        return;
    }

    // Hashed where Qt holds the body: no copy of it is made.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The path and a line break go in first, so the same bytes sent to two paths give different
    // digests.
    digest.addData(QByteArray(path.toUtf8() + '\n'));
    digest.addData(request.body());
    const QByteArray requestDigest = digest.result();
    if (answerCopy(token, id, requestDigest, session, responder))
        return;

    const bool deflated = request.value("Content-Encoding").trimmed().compare("deflate", Qt::CaseInsensitive) == 0;
    // Copies what the later steps need, because the request object may be gone when a body
    // inflated elsewhere comes back.
    const Incoming incoming{ path, id, token, requestDigest, request.remoteAddress().toString() };
    // Logins stay on this thread: they are held to the much smaller login limit.
    if (!login && deflated && request.body().size() > InflatedAsideBytes) {
        // A large body (a table's rows) is inflated off this thread, a few
        // of one user's at a time, and handled once it is.
        const auto held = std::make_shared<Held>(m_connections, responder);
        // The limit and the body are captured as values, so the worker does not touch members that
        // this thread may change. The array shares its buffer with the request's, which costs no
        // copy.
        m_inflating.run(
            user, [this, held, incoming, record, raw = request.body(), cap = m_maxBodySize]() -> std::function<void()> {
                auto body = std::make_shared<QByteArray>();
                std::exception_ptr error;
                try {
                    *body = readBody(raw, true, cap);
                } catch (...) {
                    // Carried back instead of thrown, as it must be answered on the server's
                    // thread.
                    error = std::current_exception();
                }
                return [this, held, incoming, record, body, error] {
                    // Looked up by token again: the session may have ended while the body was
                    // being inflated, and the earlier pointer would then dangle.
                    TStandInSession *session = m_sessions.find(incoming.token);
                    if (!held->socket)
                        return;
                    // The charge taken in handle ended when that method returned, so the answer
                    // needs its own.
                    const TStandInConnections::Charge charge(m_connections, held->socket,
                                                             session ? session->user : QString());
                    if (!session) {
                        sendReply(held->responder, 401, errorBody(u"Sessão inválida: faça o login."_s));
                        return;
                    }
                    // The limit passed in is ignored, as it was applied while inflating. The
                    // function hands over its body by moving it, so it may be called once only.
                    proceed(incoming, record, session, held->responder, [body, error](qsizetype) {
                        if (error)
                            std::rethrow_exception(error);
                        return std::move(*body);
                    });
                };
            });
        return;
    }
    // Captures the request by reference, which holds only because proceed reads the body before it
    // returns.
    proceed(incoming, record, session, responder,
            [&request, deflated](qsizetype cap) { return readBody(request.body(), deflated, cap); });
}

// Second half of a request, run at once or after inflating. The session may be null only for
// /login. A path either falls through to the common ending, which keeps and sends the reply, or
// returns early because it answers later or writes to the socket itself.
void TStandInServer::proceed(const Incoming &incoming, TStandInRequest record, TStandInSession *session,
                             QHttpServerResponder &responder, const Body &read)
{
    const QString &path = incoming.path;
    const QByteArray &id = incoming.id;
    const QByteArray &token = incoming.token;
    const QByteArray &requestDigest = incoming.digest;
    const bool login = path == u"/login";
    const QString user = session ? session->user : QString();
    int status = 200;
    int wait = 0; // seconds a busy server's answer tells to wait
    QByteArray reply;
    // Declared outside the try, so that an error caught below still meets the scripted fault, its
    // delay or dropped connection included. It stays None when the body could not be decoded.
    TStandInFault fault;
    try {
        const QByteArray body = readRequest(read, record);
        // Taken before keepRecord empties the byte values, which the actions still need.
        const Wire::Params params = record.params;
        keepRecord(record);
        if (m_faults)
            fault = m_faults(record);
        // Stored before the request is handled, so a copy arriving meanwhile finds the same fault.
        // Logins have no session to keep it in, so theirs are held by id in the server, and only
        // when there is a fault to repeat.
        if (!id.isEmpty() && login && fault.kind != TStandInFault::None)
            m_loginFaults.insert(id, fault);
        else if (!id.isEmpty() && !login)
            m_sessions.keep(*session, id, TKeptReply{ fault, false, 0, {}, requestDigest });
        if (fault.kind == TStandInFault::DropBefore) {
            responder.socket()->abort();
            return;
        }
        if (fault.kind == TStandInFault::NoReply) {
            // The responder is moved into the list, which holds the connection open without an
            // answer until the server is destroyed.
            m_silent.append(std::make_shared<QHttpServerResponder>(std::move(responder)));
            return;
        }

        // Every answer waits for room among those not yet written.
        if (!login && !m_connections.room(user, 1))
            throw Refused{ 503, Ocupado };
        if (login) {
            // Answered once its password is verified, off this thread.
            const auto held = std::make_shared<Held>(m_connections, responder);
            const auto answered = [this, held, fault](const TStandInLogins::Outcome &outcome) {
                if (!held->socket)
                    return;
                // Tested before the session is opened: a login dropped this way leaves none
                // behind, even with the right password.
                if (fault.kind == TStandInFault::DropAfter) {
                    held->socket->abort();
                    return;
                }
                // The session is opened as soon as the password is verified, and only the sending
                // of its token waits for the delay.
                const QByteArray reply = outcome.user
                    ? Wire::encodeMap({ { u"token"_s, QString::fromLatin1(m_sessions.open(*outcome.user)) } })
                    : outcome.reply;
                // The longer delay wins, they are not added: a wait of 1000 ms for a wrong
                // password and a scripted one of 3000 give 3000.
                answerLater(held, outcome.status, reply, outcome.wait, std::max(outcome.delayMs, fault.delayMs), {});
            };
            try {
                m_logins.login(body, incoming.address, fault.kind == TStandInFault::RefuseLogin, answered);
            } catch (...) {
                // Caught here and not below, because the responder now belongs to `held` and the
                // common ending could no longer answer with it. failureAnswer is given no
                // exception, so it must be called inside the handler.
                const auto [failed, text] = failureAnswer(path);
                answerLater(held, failed, text, 0, 0, {});
            }
            return;
        } else if (fault.kind == TStandInFault::ErrorText && path == u"/pedido") {
            // The error travels as an ordinary answer with status 200, and the action is not
            // carried out.
            reply = Wire::encodeParams(answer(fault.text));
        } else if (fault.kind == TStandInFault::ErrorText) {
            status = 500;
            reply = errorBody(fault.text);
        } else if (path == u"/pedido") {
            // A send finished is applied, a table's rows checked, off this
            // thread, answered when done, and so are the copies of its
            // request that came meanwhile.
            const auto waiting = std::make_shared<Waiting>();
            // Must be built exactly as in answerCopy, which looks a waiting request up by it.
            const QByteArray key = token + '\n' + id;
            // Called with either an error or an answer once the work is done. It captures the
            // token and not the session, which may have ended by then.
            const auto later = [this, waiting, key, token, id, path, fault, user](std::exception_ptr error,
                                                                                  const Wire::Params &answer) {
                int status = 200;
                QByteArray reply;
                try {
                    if (error)
                        std::rethrow_exception(error);
                    reply = Wire::encodeParams(answer);
                } catch (...) {
                    std::tie(status, reply) = failureAnswer(path);
                }
                // Removed only if the entry is still this request's own list, so a newer request
                // registered under the same key keeps its place.
                if (const auto copies = m_applying.constFind(key); copies != m_applying.cend() && *copies == waiting)
                    m_applying.erase(copies);
                // Kept before anyone is answered and whether or not a connection is left, so a
                // client that lost its connection gets the result by resending and the work is not
                // done twice.
                if (TStandInSession *later = m_sessions.find(token))
                    m_sessions.keepReply(*later, id, status, reply);
                for (const std::shared_ptr<Held> &held : std::as_const(*waiting)) {
                    if (!held->socket)
                        continue;
                    if (fault.kind == TStandInFault::DropAfter) {
                        held->socket->abort();
                        continue;
                    }
                    answerLater(held, status, reply, 0, fault.delayMs, user);
                }
            };
            const Wire::Params answer = m_actions.handle(*session, record.code, params, body, later);
            // An empty answer means that `later` will bring the result. The list is filled only
            // now, so `later` must not be called from inside handle: it would find nobody to
            // answer.
            if (answer.isEmpty()) {
                waiting->append(std::make_shared<Held>(m_connections, responder));
                if (!id.isEmpty())
                    m_applying.insert(key, waiting);
                return;
            }
            reply = Wire::encodeParams(answer);
        } else if (path == u"/consulta" || path == u"/historico") {
            // Writes its rows straight to the socket, so there is no reply to keep. A later copy
            // finds its entry not done and is handled afresh.
            streamReply(*session, token, record, params, fault, responder);
            return;
        } else {
            reply = m_downloads.blob(*session, params);
        }
        // An attachment is refused past the room; a coded request's answer, its work done, is written.
        if (path == u"/blob" && !m_connections.room(user, reply.size()))
            throw Refused{ 503, Ocupado };
    } catch (...) {
        std::tie(status, reply) = failureAnswer(path);
    }
    // Only a busy answer tells the client when to try again; for the others the wait stays 0.
    if (status == 503)
        wait = BusyRetrySeconds;
    // The work is done by now and just its reply is lost. It returns before the reply is kept, but
    // the fault stored earlier makes a copy be dropped as well.
    if (fault.kind == TStandInFault::DropAfter) {
        responder.socket()->abort();
        return;
    }
    if (!login)
        m_sessions.keepReply(*session, id, status, reply);
    if (fault.delayMs > 0) {
        answerLater(std::make_shared<Held>(m_connections, responder), status, reply, wait, fault.delayMs, user);
        return;
    }
    sendReply(responder, status, reply, wait);
}

// Sends a reply held back, after a delay or at once. The socket is checked at the moment of
// sending, as the client may leave during the wait, and the charge is taken then too, so a waiting
// reply does not hold one from here.
void TStandInServer::answerLater(const std::shared_ptr<Held> &held, int status, const QByteArray &reply, int wait,
                                 int delayMs, const QString &user)
{
    const auto answer = [this, held, status, reply, wait, user] {
        if (!held->socket)
            return;
        const TStandInConnections::Charge charge(m_connections, held->socket, user);
        sendReply(held->responder, status, reply, wait);
    };
    // The timer is bound to this object, so a reply still waiting when the server is destroyed is
    // never sent. Without a delay it is sent before this method returns.
    if (delayMs > 0)
        QTimer::singleShot(delayMs, this, answer);
    else
        answer();
}

// Says whether the request needs no further handling: true when it was answered, dropped, kept
// silent or joined to one in progress, false when the caller must handle it as new.
bool TStandInServer::answerCopy(const QByteArray &token, const QByteArray &id, const QByteArray &digest,
                                TStandInSession *session, QHttpServerResponder &responder)
{
    if (id.isEmpty())
        return false;
    const TStandInFault *earlier = nullptr;
    // The id is looked up together with the digest of path and body, and only within the caller's
    // own session.
    const TKeptReply *cached = session ? m_sessions.kept(*session, id, digest) : nullptr;
    if (!session && m_loginFaults.contains(id))
        earlier = &m_loginFaults[id];
    else if (cached)
        earlier = &cached->fault;
    if (!earlier)
        return false;
    // A copy resent by the client's HTTP layer: the same fault, or the reply already made.
    if (earlier->kind == TStandInFault::DropBefore || earlier->kind == TStandInFault::DropAfter)
        responder.socket()->abort();
    else if (earlier->kind == TStandInFault::NoReply)
        m_silent.append(std::make_shared<QHttpServerResponder>(std::move(responder)));
    else if (cached && cached->done)
        sendReply(responder, cached->status, cached->reply);
    if ((cached && cached->done) || earlier->kind != TStandInFault::None)
        return true;
    // Its request still being applied: answered with it.
    if (const auto applying = m_applying.constFind(token + '\n' + id); cached && applying != m_applying.cend()) {
        (*applying)->append(std::make_shared<Held>(m_connections, responder));
        // Added to the list that `later` walks through, so the copy gets the same status and reply
        // without a second run.
        return true;
    }
    // The session is not null here: proceed stores a login's fault only when it is other than
    // None, and those have returned above.
    m_sessions.forget(*session, id); // never answered, or its reply not kept: handled afresh
    return false;
}

// Starts a reply that the downloads write to the socket piece by piece. An error thrown before a
// delay is involved goes up to proceed, which answers it.
void TStandInServer::streamReply(TStandInSession &session, const QByteArray &token, const TStandInRequest &record,
                                 const Wire::Params &params, const TStandInFault &fault,
                                 QHttpServerResponder &responder)
{
    const bool drop = fault.kind == TStandInFault::DropAfter;
    if (record.path == u"/historico") {
        m_downloads.history(session, record.action, params, responder.socket(), drop);
    } else if (fault.delayMs > 0) {
        // A server slow to prepare its rows: nothing goes before them.
        auto held = std::make_shared<Held>(m_connections, responder);
        // Everything is captured as a copy, since the session, the record and the parameters
        // received by reference may be gone when the timer fires.
        QTimer::singleShot(
            fault.delayMs, this,
            [this, held, token, path = record.path, sql = record.sql, params, socket = held->socket, drop] {
                const TStandInSession *later = m_sessions.find(token);
                // Either the client has left or its session ended during the delay; no rows are
                // read then.
                if (!socket || !later)
                    return;
                const TStandInConnections::Charge charge(m_connections, socket, later->user);
                try {
                    m_downloads.query(*later, sql, params, socket, drop);
                } catch (...) {
                    // No caller is left to catch an error in a timer's callback, so it is answered
                    // here and must not reach the event loop.
                    const auto [status, body] = failureAnswer(path);
                    sendReply(held->responder, status, body);
                }
            });
    } else {
        m_downloads.query(session, record.sql, params, responder.socket(), drop);
    }
}

// Each user has at most one region through this call: matching on ID_USUARIO, a second call
// overwrites the first instead of adding a row.
void TStandInServer::setUserRegion(qint64 user, qint64 region)
{
    run(u"UPDATE OR INSERT INTO SERVIDOR_USUARIO_REGIAO (ID_USUARIO, ID_REGIAO) VALUES (?, ?) MATCHING (ID_USUARIO)"_s,
        { user, region });
}

// Works as setUserRegion does, with the person the user represents: calling it again replaces the
// person.
void TStandInServer::setUserRepresentative(qint64 user, qint64 person)
{
    run(u"UPDATE OR INSERT INTO SERVIDOR_USUARIO_REPRESENTANTE (ID_USUARIO, ID_PESSOA) VALUES (?, ?) "
        u"MATCHING (ID_USUARIO)"_s,
        { user, person });
}
