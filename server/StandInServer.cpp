#include "server/StandInServer.h"

#include "platform/core/Clock.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/core/Windows1252.h"
#include "server/BancoServidor.h"
#include "server/ConexoesServidor.h"
#include "server/EscopoRegiao.h"
#include "server/HistoricoCliente.h"
#include "server/PortaServidor.h"
#include "server/RespostasServidor.h"
#include "server/ValorColuna.h"

#include "client/backoffice/CamposAlterados.h"
#include "client/shell/CriacaoBanco.h"
#include "client/shell/LegendasTabelas.h"
#include "client/shell/TabelasSincronismo.h"
#include "client/sync/HistoricoCatalogo.h"
#include "platform/Exception.h"
#include "platform/data/FbError.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace StandIn;

void TStandInServer::applyHeapSettings()
{
    // Fixed, so that the C library does not raise it as mapped blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

TStandInServer::TStandInServer(const QString &databaseFile, QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<QHttpServer>())
{
    m_sessionClock = [steady = std::make_shared<QElapsedTimer>()] {
        if (!steady->isValid())
            steady->start();
        return steady->elapsed();
    };
    // Sessions whose token never comes back end all the same.
    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &TStandInServer::sweepSessions);
    m_sweep->start(DefaultSessionSweepMs);
    AbrirBancoServidor(m_database, databaseFile);
}

TStandInServer::~TStandInServer()
{
    m_silent.clear();
    m_http.reset();
}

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
        return path != "/login" && !token.isEmpty() && m_sessions.contains(token) ? m_maxBodySize : MaxLoginBodySize;
    };
    const int total = std::min(m_limits.total, connectionsWithinDescriptorLimit());
    const GuardedServer::Known known = [this](const QByteArray &token) { return m_sessions.contains(token); };
    auto server = std::make_unique<GuardedServer>(cap, known, m_limits, total, m_tls);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        qWarning("%s", qPrintable(EscutaRecusada(port, server->serverError())));
        return m_port = 0;
    }
    m_port = server->serverPort();
    m_pendingBytes
        = [guarded = QPointer<GuardedServer>(server.get())] { return guarded ? guarded->pendingBytes() : 0; };
    m_http->bind(server.release()); // owned by the HTTP server
    return m_port;
}

void TStandInServer::run(const QString &sql)
{
    run(sql, {});
}

void TStandInServer::run(const QString &sql, const QVariantList &values)
{
    FbTransaction &transaction = m_database.defaultTransaction();
    FbStatement statement(transaction, sql);
    for (int i = 0; i < values.size(); ++i)
        statement.setValue(i, values[i]);
    statement.execute();
    transaction.commit();
}

void TStandInServer::setTableDate(const QString &table, const QDateTime &date)
{
    run(u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = ? WHERE DS_NOME = ?"_s, { date, table });
}

QStringList TStandInServer::codedRequests() const
{
    QStringList list;
    for (const TStandInRequest &request : m_requests)
        if (request.path == u"/pedido")
            list += request.action.isEmpty() ? QString::number(request.code)
                                             : QString::number(request.code) + u' ' + request.action;
    return list;
}


QByteArray TStandInServer::readBody(const QHttpServerRequest &request, qsizetype cap) const
{
    const Refused tooLarge{ 413, u"Pedido maior que o permitido (%1 bytes)."_s.arg(cap) };
    const QByteArray &raw = request.body();
    if (raw.size() > cap)
        throw tooLarge;
    if (request.value("Content-Encoding").trimmed().compare("deflate", Qt::CaseInsensitive) != 0)
        return raw;
    // Counted as it inflates, straight into the one copy: a bomb stops at the cap.
    Wire::Inflater inflater(cap);
    QByteArray body;
    try {
        inflater.feed(raw, [&body](QByteArrayView block) { body.append(block); });
    } catch (const Wire::TooLarge &) {
        throw tooLarge;
    }
    if (!inflater.finished())
        throw Exception(u"Mensagem compactada incompleta."_s);
    return body;
}

void TStandInServer::handle(const QHttpServerRequest &request, QHttpServerResponder &responder, const QString &path)
{
    const QByteArray id = request.value("X-Pedido");
    auto send = [](QHttpServerResponder &to, int status, const QByteArray &reply, int retryAfter = 0) {
        const auto code = QHttpServerResponder::StatusCode(status);
        if (retryAfter > 0)
            to.write(Wire::deflate(reply),
                     { { "Content-Type", "application/cbor" },
                       { "Content-Encoding", "deflate" },
                       { "Retry-After", QByteArray::number(retryAfter) } },
                     code);
        else
            to.write(Wire::deflate(reply),
                     { { "Content-Type", "application/cbor" }, { "Content-Encoding", "deflate" } }, code);
    };
    TStandInRequest record;
    record.index = int(m_requests.size());
    record.path = path;

    // Authenticated first: nothing of a session, its cached replies included,
    // answers a request without its token.
    QByteArray token = request.value("Authorization");
    token = token.startsWith("Bearer ") ? token.mid(7) : QByteArray();
    const bool login = path == u"/login";
    auto session = login || token.isEmpty() ? m_sessions.end() : m_sessions.find(token);
    const qint64 now = m_sessionClock();
    if (session != m_sessions.end() && now - session->lastUsed > m_sessionIdleMs) {
        qWarning("Sessão expirada: %s", qPrintable(session->user));
        endSession(session);
        session = m_sessions.end();
    }
    if (!login && session == m_sessions.end()) {
        if (m_recording)
            m_requests.append(record);
        send(responder, 401, errorBody(u"Sessão inválida: faça o login."_s));
        return;
    }
    if (!login)
        session->lastUsed = now;
    if (path == u"/logout") {
        if (m_recording)
            m_requests.append(record);
        endSession(session);
        send(responder, 200, Wire::encodeMap({}));
        return;
    }

    const TStandInFault *earlier = nullptr;
    Handled *cached = nullptr;
    // Hashed where Qt holds the body: no copy of it is made.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(QByteArray(path.toUtf8() + '\n'));
    digest.addData(request.body());
    const QByteArray requestDigest = digest.result();
    if (!id.isEmpty() && login && m_loginFaults.contains(id)) {
        earlier = &m_loginFaults[id];
    } else if (!id.isEmpty() && !login && session->handled.contains(id)
               && session->handled[id].request == requestDigest) {
        cached = &session->handled[id];
        earlier = &cached->fault;
    }
    if (earlier) {
        // A copy resent by the client's HTTP layer: the same fault, or the reply already made.
        if (earlier->kind == TStandInFault::DropBefore || earlier->kind == TStandInFault::DropAfter)
            responder.socket()->abort();
        else if (earlier->kind == TStandInFault::NoReply)
            m_silent.append(std::make_shared<QHttpServerResponder>(std::move(responder)));
        else if (cached && cached->done)
            send(responder, cached->status, cached->reply);
        if ((cached && cached->done) || earlier->kind != TStandInFault::None)
            return;
        forget(*session, id); // never answered, or its reply not kept: handled afresh
    }

    int status = 200;
    int wait = 0; // seconds a throttled login is told to wait
    QByteArray reply;
    TStandInFault fault;
    try {
        QByteArray body;
        try {
            body = readBody(request, login ? MaxLoginBodySize : m_maxBodySize);
            if (login) {
                const QVariantMap fields = Wire::decodeMap(body);
                record.action = fields.value(u"usuario"_s).toString();
                record.params.add(u"aplicacao"_s, fields.value(u"aplicacao"_s));
            } else if (path == u"/pedido") {
                // Its bytes (a send's rows) are read where they lie in the body.
                Wire::decodeRequestInPlace(body, record.code, record.params);
                record.action = record.params.value(u"ACTION_NAME").toString();
            } else if (path == u"/consulta") {
                Wire::decodeQuery(body, record.sql, record.params);
            } else if (path == u"/historico") {
                Wire::decodeQuery(body, record.action, record.params);
            } else {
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
            if (text.endsWith(u'.'))
                text.chop(1);
            throw Refused{ 400, u"Pedido malformado (%1)."_s.arg(text) };
        }
        if (!login && path != u"/pedido")
            body = QByteArray(); // decoded: its bytes are not held while the request is handled
        // The record keeps names and values, not the bytes sent: the staged rows hold those.
        const Wire::Params params = record.params;
        Wire::Params kept;
        for (const Wire::Param &param : params.list())
            kept.add(param.name, param.value.typeId() == QMetaType::QByteArray ? QVariant(QByteArray()) : param.value);
        record.params = kept;
        if (m_recording)
            m_requests.append(record);
        if (m_faults)
            fault = m_faults(record);
        if (!id.isEmpty() && login && fault.kind != TStandInFault::None)
            m_loginFaults.insert(id, fault);
        else if (!id.isEmpty() && !login)
            cache(*session, id, Handled{ fault, false, 0, {}, requestDigest });
        if (fault.kind == TStandInFault::DropBefore) {
            responder.socket()->abort();
            return;
        }
        if (fault.kind == TStandInFault::NoReply) {
            m_silent.append(std::make_shared<QHttpServerResponder>(std::move(responder)));
            return;
        }

        // Replies that may be large wait for room among those not yet written.
        if (!login && path != u"/pedido" && pendingReplyBytes() >= m_limits.replyBytes)
            throw Refused{ 503, Ocupado };
        if (login) {
            reply = handleLogin(body, request.remoteAddress().toString(), status, fault, wait);
        } else if (fault.kind == TStandInFault::ErrorText && path == u"/pedido") {
            reply = Wire::encodeParams(answer(fault.text));
        } else if (fault.kind == TStandInFault::ErrorText) {
            status = 500;
            reply = errorBody(fault.text);
        } else if (path == u"/pedido") {
            reply = Wire::encodeParams(handleCoded(*session, record.code, params, body));
        } else if (path == u"/consulta" && fault.delayMs > 0) {
            // A server slow to prepare its rows: nothing goes before them.
            auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
            QTimer::singleShot(fault.delayMs, this,
                               [this, held, send, token, path, sql = record.sql, params,
                                socket = QPointer<QTcpSocket>(held->socket()),
                                drop = fault.kind == TStandInFault::DropAfter] {
                                   const auto later = m_sessions.find(token);
                                   if (!socket || later == m_sessions.end())
                                       return;
                                   try {
                                       streamQuery(*later, sql, params, socket, drop);
                                   } catch (...) {
                                       const auto [status, body] = failureAnswer(path);
                                       send(*held, status, body);
                                   }
                               });
            return;
        } else if (path == u"/consulta") {
            streamQuery(*session, record.sql, params, responder.socket(), fault.kind == TStandInFault::DropAfter);
            return;
        } else if (path == u"/historico") {
            const QString sql = historicoSql(record.action, params);
            streamRows(*session, sql, params, responder.socket(), fault.kind == TStandInFault::DropAfter, false);
            return;
        } else {
            reply = handleBlob(*session, params);
        }
        if (reply.size() > MaxCachedReplySize && pendingReplyBytes() + reply.size() > m_limits.replyBytes)
            throw Refused{ 503, Ocupado };
    } catch (...) {
        std::tie(status, reply) = failureAnswer(path);
    }
    if (status == 503)
        wait = BusyRetrySeconds;
    if (fault.kind == TStandInFault::DropAfter) {
        responder.socket()->abort();
        return;
    }
    if (!login && session->newTransaction) {
        // The earlier transaction's replies expire with it; this one's stays.
        const Handled current = session->handled.value(id);
        forgetAll(*session);
        if (!id.isEmpty())
            cache(*session, id, current);
        session->newTransaction = false;
    }
    if (!login && !id.isEmpty() && session->handled.contains(id) && reply.size() <= MaxCachedReplySize) {
        Handled handled = session->handled.value(id);
        handled.done = true;
        handled.status = status;
        handled.reply = reply;
        cache(*session, id, std::move(handled));
    }
    if (fault.delayMs > 0) {
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(fault.delayMs, this,
                           [held, send, status, reply, wait] { send(*held, status, reply, wait); });
        return;
    }
    send(responder, status, reply, wait);
}

void TStandInServer::setTls(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    const QSslCertificate certificate(certificatePem, QSsl::Pem);
    if (certificate.isNull())
        throw Exception(u"Certificado inválido: informe um arquivo PEM."_s);
    const QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    const QSslKey chave = key.isNull() ? QSslKey(keyPem, QSsl::Ec, QSsl::Pem) : key;
    if (chave.isNull())
        throw Exception(u"Chave privada inválida: informe um arquivo PEM sem senha."_s);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(chave);
    m_tls = configuration;
}

QString TStandInServer::actionSql(const QString &action)
{
    if (action == u"Buscar TABELA SINCRONIZACAO")
        return u"SELECT DS_NOME, DT_SINCRONISMO FROM TABELA_SINCRONISMO ORDER BY ID_TABELASINCRONISMO"_s;
    const QString mine = u"(CAST(:"_s + ParametroRegiao + u" AS NUMERIC(18)) IS NULL OR "_s;
    for (const TSyncronismTable &table : MontarTabelasSincronismo()) {
        if (table.ImportActionName.isEmpty() || table.ImportActionName != action)
            continue;
        if (EscopoTabela(table.TableName).tipo == TEscopoTabela::Desconhecida) {
            qWarning("Tabela sem escopo declarado recusada: %s", qPrintable(table.TableName));
            return QString();
        }
        FbTransaction transaction(m_database);
        QStringList columns;
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table.TableName)) {
            bool blob = false;
            for (const TSyncronismBlob &element : table.BlobsToImport)
                blob = blob || element.ColumnBlobLocal == field.name;
            // The card's security code is kept for the charge only, never sent back.
            if (blob || field.name == u"CD_SEGURANCA_CARTAOBNDES")
                continue;
            const bool open = field.name == u"ID_USUARIO" || field.name == u"LOGIN" || field.name == u"NOME";
            if (table.TableName == u"USUARIO" && field.name == u"BO_USUARIO_PRINCIPAL") {
                // The notebook's main user is the one who synchronises it.
                columns += u"CASE WHEN T.\"ID_USUARIO\" = CAST(:"_s + ParametroUsuario
                    + u" AS NUMERIC(18)) THEN 'S' ELSE 'N' END AS \"BO_USUARIO_PRINCIPAL\""_s;
            } else if (table.TableName == u"USUARIO" && !open) {
                // Other regions' users come down for the messages: login and name only.
                columns += u"CASE WHEN "_s + mine
                    + u"T.\"ID_USUARIO\" IN (SELECT R.ID_USUARIO FROM "_s
                      u"SERVIDOR_USUARIO_REGIAO R WHERE R.ID_REGIAO = :"_s
                    + ParametroRegiao + u")) THEN T."_s + quoted(field.name) + u" END AS "_s + quoted(field.name);
            } else {
                columns += u"T."_s + quoted(field.name);
            }
        }
        QString sql = u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quoted(table.TableName) + u" T"_s;
        const QString filter = FiltroRegiao(table.TableName, u"T"_s);
        if (!filter.isEmpty())
            sql += u" WHERE "_s + filter;
        return sql;
    }
    return QString();
}

Wire::Params TStandInServer::handleCoded(Session &session, int code, const Wire::Params &params, const QByteArray &body)
{
    const QString action = params.value(u"ACTION_NAME").toString();
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    const qint64 transaction = params.value(u"${PID_SINCRONISMO}").toLongLong();
    switch (code) {
    case 9003:
        // The clearing carries no equipment: what this session started.
        for (const qint64 started : std::as_const(session.equipments))
            m_staging.remove(stagingKey(session, started));
        session.equipments.clear();
        session.newTransaction = true;
        return answer(u"OK"_s);
    case 9000: {
        // One text per action, shared by every session it is handed to.
        auto known = m_actionSql.constFind(action);
        if (known == m_actionSql.cend()) {
            const QString made = actionSql(action);
            if (made.isEmpty())
                return answer(u"Ação desconhecida: "_s + action);
            known = m_actionSql.insert(action, made);
        }
        const QString sql = *known;
        session.sqlHandedOut.insert(sql);
        // A table's rows asked for by an equipment: its serving is recorded.
        const QVariant equipment = params.value(u"ID_EQUIPAMENTO");
        for (const TSyncronismTable &table : MontarTabelasSincronismo())
            if (table.ImportActionName == action && equipment.typeId() == QMetaType::LongLong)
                session.serves.insert(sql, { table.TableName, equipment.toLongLong() });
        return { { Resposta, u"OK"_s }, { u"SQL"_s, sql } };
    }
    case 9004:
        if (action == u"Verificar ROTA") {
            int count = 0;
            if (m_routeCount) {
                count = *m_routeCount;
            } else {
                FbTransaction read(m_database);
                FbStatement query(read, u"SELECT COUNT(*) FROM ROTAPLANEJAMENTO"_s);
                query.open();
                query.fetch();
                count = int(query.getInt64(0));
            }
            return answer(u"OK;"_s + QString::number(count));
        }
        if (action == u"Verificar TRANSACAO")
            return answer(finished(session, equipment, transaction) ? u"OK"_s : u"NÃO"_s);
        if (action == u"Finalizar TRANSACAO")
            return finish(session, equipment, transaction);
        break;
    case 9001:
        if (action == u"Iniciar TRANSACAO 2.21") {
            const QString key = stagingKey(session, equipment);
            int others = 0;
            for (auto staged = m_staging.cbegin(); staged != m_staging.cend(); ++staged)
                others += staged.key() != key && staged.key().startsWith(session.user + u'\n');
            if (others >= m_stagingLimits.equipments) {
                qWarning("Envio recusado de %s: %d envios em andamento", qPrintable(session.user), others);
                return answer(u"Envio recusado: o usuário já tem %1 envios em andamento em outros equipamentos. "
                              u"Conclua um deles ou aguarde %2 minutos e sincronize de novo."_s.arg(others)
                                  .arg((m_stagingLimits.idleMs + 59999) / 60000));
            }
            m_staging.insert(key, Staging{ session.region, equipment, transaction, {}, 0, m_sessionClock() });
            session.equipments.insert(equipment);
            session.newTransaction = true;
            run(u"DELETE FROM SERVIDOR_TRANSACAO WHERE ID_USUARIO = ? AND ID_EQUIPAMENTO = ? AND ID_SINCRONISMO = ?"_s,
                { session.userId, equipment, transaction });
            return answer(u"OK"_s);
        }
        return stageTable(session, action, params, body);
    default:
        break;
    }
    return answer(u"Pedido desconhecido: "_s + QString::number(code) + u' ' + action);
}

const QHash<QString, FbFieldType> &TStandInServer::columnTypes(const QString &table)
{
    auto found = m_columns.find(table);
    if (found == m_columns.end()) {
        FbTransaction transaction(m_database);
        QHash<QString, FbFieldType> types;
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table))
            types.insert(field.name, field.type);
        found = m_columns.insert(table, types);
    }
    return *found;
}

QStringList TStandInServer::primaryKey(const QString &table)
{
    auto found = m_keys.find(table);
    if (found == m_keys.end()) {
        FbTransaction transaction(m_database);
        QStringList key;
        for (const FbConstraintInfo &constraint : FbMetadata(transaction).constraints(table))
            if (constraint.type == u"PRIMARY KEY")
                key = constraint.fields;
        found = m_keys.insert(table, key);
    }
    return *found;
}

Wire::Params TStandInServer::stageTable(Session &session, const QString &action, const Wire::Params &params,
                                        const QByteArray &body)
{
    TSyncronismTable entry;
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (!table.ExportActionName.isEmpty() && table.ExportActionName == action)
            entry = table;
    if (entry.TableName.isEmpty()) {
        qWarning("Envio recusado: ação %s de %s fora do catálogo", qPrintable(action), qPrintable(session.user));
        return answer(u"Ação desconhecida: "_s + action);
    }
    // Only tables whose rows belong to a region or a user are taken.
    const TEscopoTabela::Tipo scope = EscopoTabela(entry.TableName).tipo;
    if (scope != TEscopoTabela::Regiao && scope != TEscopoTabela::Pessoal) {
        qWarning("Envio recusado: tabela %s de %s sem escopo de envio", qPrintable(entry.TableName),
                 qPrintable(session.user));
        return answer(u"A tabela "_s + entry.TableName + u" não é aceita em envios."_s);
    }
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    auto staging = m_staging.find(stagingKey(session, equipment));
    if (staging == m_staging.end())
        return answer(u"Nenhuma transação iniciada para o equipamento."_s);
    staging->lastUsed = m_sessionClock();

    QStringList columns;
    for (int i = 0; params.contains(u"PARAM_"_s + QString::number(i)); ++i)
        columns += params.value(u"PARAM_"_s + QString::number(i)).toString();
    if (columns.isEmpty() || columns.takeFirst() != u"${PID_EQUIPAMENTO}")
        return answer(u"Parâmetros inválidos para "_s + action);
    const QHash<QString, FbFieldType> &types = columnTypes(entry.TableName);
    for (const QString &column : columns)
        if (!types.contains(column))
            return answer(u"Coluna desconhecida na tabela "_s + entry.TableName + u": "_s + column);

    // Every column sent that the table has is kept, not only those named:
    // a round trip gives back what was sent.
    const QByteArray rows = params.value(u"DATASET").toByteArray();
    Wire::DataSetReader reader(rows);
    QList<int> positions;
    QStringList kept;
    for (const QString &column : columns) {
        bool present = false;
        for (const Wire::Column &sent : reader.columns())
            present = present || sent.name == column;
        if (!present)
            return answer(u"Coluna ausente nos dados enviados: "_s + column);
    }
    for (int i = 0; i < reader.columns().size(); ++i) {
        const QString &name = reader.columns()[i].name;
        if (types.contains(name) && !kept.contains(name)) {
            kept += name;
            positions += i;
        }
    }
    // Read through here, so that a malformed one refuses this request; kept
    // as they came (a view of the body) and checked at "Finalizar
    // TRANSACAO": a row's link may arrive later in the send.
    // Each value fits its column, or the send is refused naming the column and its limit.
    QList<FbFieldType> keptTypes;
    for (const QString &column : std::as_const(kept))
        keptTypes += types.value(column);
    QVariantList row;
    while (reader.next(row)) {
        for (int i = 0; i < positions.size(); ++i) {
            const QString why = RecusaValorColuna(keptTypes[i], row.value(positions[i]));
            if (why.isEmpty())
                continue;
            const QString caption
                = LegendaTabela(entry.TableName).isEmpty() ? entry.TableName : LegendaTabela(entry.TableName);
            throw Refused{ 400, u"Envio recusado: o campo %1 da tabela \"%2\" %3."_s.arg(kept[i], caption, why) };
        }
    }
    // The user's staged sends together hold at most so many bytes; a table
    // sent again within one transaction replaces what came before.
    qint64 held = 0;
    for (auto other = m_staging.cbegin(); other != m_staging.cend(); ++other)
        if (other.key().startsWith(session.user + u'\n'))
            held += other->bytes;
    for (const StagedTable &earlier : std::as_const(staging->tables))
        if (earlier.table == entry.TableName)
            held -= earlier.body.size();
    if (held + body.size() > m_stagingLimits.bytes) {
        qWarning("Envio recusado de %s: %lld bytes em envios em andamento", qPrintable(session.user),
                 static_cast<long long>(held + body.size()));
        return answer(u"Envio recusado: os envios em andamento do usuário passariam de %1 MB. Conclua um "
                      u"deles ou aguarde %2 minutos e sincronize de novo."_s.arg(m_stagingLimits.bytes >> 20)
                          .arg((m_stagingLimits.idleMs + 59999) / 60000));
    }
    const StagedTable staged{ entry.TableName, kept, positions, body, rows };
    staging->tables.removeIf([&](const StagedTable &earlier) { return earlier.table == staged.table; });
    staging->tables += staged;
    staging->bytes = 0;
    for (const StagedTable &table : std::as_const(staging->tables))
        staging->bytes += table.body.size();
    return answer(u"OK"_s);
}

QString TStandInServer::stagingKey(const Session &session, qint64 equipment)
{
    return session.user + u'\n' + QString::number(equipment);
}
