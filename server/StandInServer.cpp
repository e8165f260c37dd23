#include "server/StandInServer.h"

#include "client/shell/CriacaoBancoDados.h"
#include "client/sync/TabelasSincronismo.h"
#include "platform/Exception.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"

#include <QBuffer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype MaxRequestSize = qsizetype(1) << 30;
const QString Resposta = u"RESPOSTA"_s;

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

Wire::Params answer(const QString &text)
{
    return { { Resposta, text } };
}

bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray errorBody(const QString &text)
{
    return Wire::encodeMap({ { u"erro"_s, text } });
}

} // namespace

TStandInServer::TStandInServer(const QString &databaseFile, QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<QHttpServer>())
{
    FbConnectionParams params;
    params.database = databaseFile;
    if (QFile::exists(databaseFile)) {
        m_database.attach(params);
        return;
    }
    FbCreateOptions options;
    options.forcedWrites = false;
    m_database.create(params, options);
    FbTransaction &transaction = m_database.defaultTransaction();
    ExecutarScripts(transaction, ScriptsBancoDados());
    transaction.executeImmediate(
        u"CREATE TABLE SERVIDOR_TRANSACAO (ID_EQUIPAMENTO NUMERIC(18) NOT NULL, ID_SINCRONISMO NUMERIC(18) NOT NULL)"_s);
    transaction.commit();
    // Every catalogued table listed, with no date until the company changes it.
    FbStatement insert(transaction,
                       u"INSERT INTO TABELA_SINCRONISMO (ID_TABELASINCRONISMO, DS_NOME) VALUES (:ID, :NOME)"_s);
    int id = 0;
    for (const TSyncronismTable &table : MontarTabelasSincronismo()) {
        insert.setInt64(u"ID", ++id);
        insert.setString(u"NOME", table.TableName);
        insert.execute();
    }
    transaction.commit();
}

TStandInServer::~TStandInServer()
{
    m_silent.clear();
    m_http.reset();
}

quint16 TStandInServer::listen(quint16 port)
{
    for (const QString &path : { u"/login"_s, u"/pedido"_s, u"/consulta"_s, u"/blob"_s }) {
        m_http->route(path, QHttpServerRequest::Method::Post,
                      [this, path](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                          handle(request, responder, path);
                      });
    }
    m_port = m_http->listen(QHostAddress::LocalHost, port);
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

void TStandInServer::handle(const QHttpServerRequest &request, QHttpServerResponder &responder, const QString &path)
{
    const QByteArray id = request.value("X-Pedido");
    auto send = [](QHttpServerResponder &to, int status, const QByteArray &reply) {
        to.write(Wire::deflate(reply), { { "Content-Type", "application/cbor" }, { "Content-Encoding", "deflate" } },
                 QHttpServerResponder::StatusCode(status));
    };
    if (!id.isEmpty() && m_handled.contains(id)) {
        // A copy resent by the client's HTTP layer: the same fault, or the reply already made.
        const Handled &earlier = m_handled[id];
        if (earlier.fault.kind == TStandInFault::DropBefore || earlier.fault.kind == TStandInFault::DropAfter)
            responder.socket()->abort();
        else if (earlier.fault.kind == TStandInFault::NoReply)
            m_silent.append(std::make_shared<QHttpServerResponder>(std::move(responder)));
        else if (earlier.done)
            send(responder, earlier.status, earlier.reply);
        if (earlier.done || earlier.fault.kind != TStandInFault::None)
            return;
        m_handled.remove(id); // never answered: handled afresh
    }

    TStandInRequest record;
    record.index = int(m_requests.size());
    record.path = path;
    int status = 200;
    QByteArray reply;
    TStandInFault fault;
    try {
        QByteArray body = request.body();
        if (request.value("Content-Encoding").trimmed().compare("deflate", Qt::CaseInsensitive) == 0)
            body = Wire::inflate(body, MaxRequestSize);

        if (path == u"/login") {
            const QVariantMap login = Wire::decodeMap(body);
            record.action = login.value(u"usuario"_s).toString();
            record.params.add(u"aplicacao"_s, login.value(u"aplicacao"_s));
        } else if (path == u"/pedido") {
            Wire::decodeRequest(body, record.code, record.params);
            record.action = record.params.value(u"ACTION_NAME").toString();
        } else if (path == u"/consulta") {
            QCborStreamReader reader(body);
            reader.enterContainer();
            record.sql = Wire::readValue(reader).toString();
            record.params = Wire::readParams(reader);
        } else {
            QCborStreamReader reader(body);
            reader.enterContainer();
            for (const char *name : { "TABELA", "COLUNA", "CHAVE", "VALOR" })
                record.params.add(QLatin1String(name), Wire::readValue(reader));
        }
        m_requests.append(record);
        if (m_faults)
            fault = m_faults(record);
        if (!id.isEmpty()) {
            Handled handled;
            handled.fault = fault;
            m_handled.insert(id, handled);
        }
        if (fault.kind == TStandInFault::DropBefore) {
            responder.socket()->abort();
            return;
        }
        if (fault.kind == TStandInFault::NoReply) {
            m_silent.append(std::make_shared<QHttpServerResponder>(std::move(responder)));
            return;
        }

        QByteArray token = request.value("Authorization");
        token = token.startsWith("Bearer ") ? token.mid(7) : QByteArray();
        auto session = m_sessions.find(token);
        if (path == u"/login") {
            reply = handleLogin(body, status, record, fault);
        } else if (session == m_sessions.end()) {
            status = 401;
            reply = errorBody(u"Sessão inválida: faça o login."_s);
        } else if (fault.kind == TStandInFault::ErrorText && path == u"/pedido") {
            reply = Wire::encodeParams(answer(fault.text));
        } else if (fault.kind == TStandInFault::ErrorText) {
            status = 500;
            reply = errorBody(fault.text);
        } else if (path == u"/pedido") {
            reply = Wire::encodeParams(handleCoded(*session, record.code, record.params));
        } else if (path == u"/consulta") {
            streamQuery(*session, record.sql, record.params, responder.socket());
            return;
        } else {
            reply = handleBlob(record.params);
        }
    } catch (const Exception &error) {
        status = 500;
        reply = errorBody(error.message());
    } catch (const std::exception &error) {
        status = 500;
        reply = errorBody(QString::fromUtf8(error.what()));
    }
    if (fault.kind == TStandInFault::DropAfter) {
        responder.socket()->abort();
        return;
    }
    if (!id.isEmpty() && m_handled.contains(id)) {
        Handled &handled = m_handled[id];
        handled.done = true;
        handled.status = status;
        handled.reply = reply;
    }
    if (fault.delayMs > 0) {
        auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
        QTimer::singleShot(fault.delayMs, this, [held, send, status, reply] { send(*held, status, reply); });
        return;
    }
    send(responder, status, reply);
}

QByteArray TStandInServer::handleLogin(const QByteArray &body, int &status, TStandInRequest &record,
                                       const TStandInFault &fault)
{
    const QVariantMap login = Wire::decodeMap(body);
    const QString user = login.value(u"usuario"_s).toString();
    bool accepted = false;
    if (fault.kind != TStandInFault::RefuseLogin && !user.isEmpty()) {
        FbTransaction transaction(m_database, { FbTransactionOptions::Isolation::ReadCommitted, true, true, 0, true });
        FbStatement query(transaction, u"SELECT SENHA FROM USUARIO WHERE LOGIN = :LOGIN"_s);
        query.setString(u"LOGIN", user);
        query.open();
        while (query.fetch())
            accepted = accepted
                || (!query.isNull(0)
                    && sameSecret(query.getString(0).toUtf8(), login.value(u"senha"_s).toString().toUtf8()));
    }
    if (!accepted) {
        status = 403;
        return errorBody(u"Usuário ou senha incorretos."_s);
    }
    QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    m_sessions.insert(token, Session{ user, {} });
    return Wire::encodeMap({ { u"token"_s, QString::fromLatin1(token) } });
}

QString TStandInServer::actionSql(const QString &action)
{
    if (action == u"Buscar TABELA SINCRONIZACAO")
        return u"SELECT DS_NOME, DT_SINCRONISMO FROM TABELA_SINCRONISMO ORDER BY ID_TABELASINCRONISMO"_s;
    for (const TSyncronismTable &table : MontarTabelasSincronismo()) {
        if (table.ImportActionName.isEmpty() || table.ImportActionName != action)
            continue;
        FbTransaction transaction(m_database);
        QStringList columns;
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table.TableName)) {
            bool blob = false;
            for (const TSyncronismBlob &element : table.BlobsToImport)
                blob = blob || element.ColumnBlobLocal == field.name;
            if (!blob)
                columns += quoted(field.name);
        }
        return u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + quoted(table.TableName);
    }
    return QString();
}

Wire::Params TStandInServer::handleCoded(Session &session, int code, const Wire::Params &params)
{
    const QString action = params.value(u"ACTION_NAME").toString();
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    const qint64 transaction = params.value(u"${PID_SINCRONISMO}").toLongLong();
    switch (code) {
    case 9003:
        m_staging.remove(session.user);
        return answer(u"OK"_s);
    case 9000: {
        const QString sql = actionSql(action);
        if (sql.isEmpty())
            return answer(u"Ação desconhecida: "_s + action);
        session.sqlHandedOut.insert(sql);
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
            return answer(finished(equipment, transaction) ? u"OK"_s : u"NÃO"_s);
        if (action == u"Finalizar TRANSACAO") {
            finish(session, equipment, transaction);
            return answer(u"OK"_s);
        }
        break;
    case 9001:
        if (action == u"Iniciar TRANSACAO 2.21") {
            m_staging.insert(session.user, Staging{ equipment, transaction, {} });
            run(u"DELETE FROM SERVIDOR_TRANSACAO WHERE ID_EQUIPAMENTO = ? AND ID_SINCRONISMO = ?"_s,
                { equipment, transaction });
            return answer(u"OK"_s);
        }
        return stageTable(session, action, params);
    default:
        break;
    }
    return answer(u"Pedido desconhecido: "_s + QString::number(code) + u' ' + action);
}

const QHash<QString, QString> &TStandInServer::columnTypes(const QString &table)
{
    auto found = m_columns.find(table);
    if (found == m_columns.end()) {
        FbTransaction transaction(m_database);
        QHash<QString, QString> types;
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table))
            types.insert(field.name, field.type.name());
        found = m_columns.insert(table, types);
    }
    return *found;
}

QStringList TStandInServer::primaryKey(const QString &table)
{
    FbTransaction transaction(m_database);
    for (const FbConstraintInfo &constraint : FbMetadata(transaction).constraints(table))
        if (constraint.type == u"PRIMARY KEY")
            return constraint.fields;
    return {};
}

Wire::Params TStandInServer::stageTable(Session &session, const QString &action, const Wire::Params &params)
{
    TSyncronismTable entry;
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (!table.ExportActionName.isEmpty() && table.ExportActionName == action)
            entry = table;
    if (entry.TableName.isEmpty())
        return answer(u"Ação desconhecida: "_s + action);
    auto staging = m_staging.find(session.user);
    const qint64 equipment = params.value(u"${PID_EQUIPAMENTO}").toLongLong();
    if (staging == m_staging.end() || staging->equipment != equipment)
        return answer(u"Nenhuma transação iniciada para o equipamento."_s);

    QStringList columns;
    for (int i = 0; params.contains(u"PARAM_"_s + QString::number(i)); ++i)
        columns += params.value(u"PARAM_"_s + QString::number(i)).toString();
    if (columns.isEmpty() || columns.takeFirst() != u"${PID_EQUIPAMENTO}")
        return answer(u"Parâmetros inválidos para "_s + action);
    const QHash<QString, QString> &types = columnTypes(entry.TableName);
    for (const QString &column : columns)
        if (!types.contains(column))
            return answer(u"Coluna desconhecida na tabela "_s + entry.TableName + u": "_s + column);

    StagedTable staged{ entry.TableName, columns, {} };
    Wire::DataSetReader reader(params.value(u"DATASET").toByteArray());
    QList<int> positions;
    for (const QString &column : columns) {
        int position = -1;
        for (int i = 0; i < reader.columns().size(); ++i)
            if (reader.columns()[i].name == column)
                position = i;
        if (position < 0)
            return answer(u"Coluna ausente nos dados enviados: "_s + column);
        positions += position;
    }
    QVariantList row;
    while (reader.next(row)) {
        QVariantList values;
        for (int position : positions)
            values += row[position];
        staged.rows += values;
    }
    // A table sent again within one transaction replaces what came before.
    staging->tables.removeIf([&](const StagedTable &earlier) { return earlier.table == staged.table; });
    staging->tables += staged;
    return answer(u"OK"_s);
}

bool TStandInServer::finished(qint64 equipment, qint64 transaction)
{
    FbTransaction read(m_database);
    FbStatement query(read,
                      u"SELECT COUNT(*) FROM SERVIDOR_TRANSACAO WHERE ID_EQUIPAMENTO = :E AND ID_SINCRONISMO = :S"_s);
    query.setInt64(u"E", equipment);
    query.setInt64(u"S", transaction);
    query.open();
    query.fetch();
    return query.getInt64(0) > 0;
}

void TStandInServer::finish(Session &session, qint64 equipment, qint64 transaction)
{
    auto staging = m_staging.find(session.user);
    if (staging == m_staging.end() || staging->equipment != equipment || staging->transaction != transaction)
        throw Exception(u"Transação não iniciada."_s);
    FbTransaction write(m_database);
    try {
        for (const StagedTable &table : staging->tables) {
            const QStringList key = primaryKey(table.table);
            QStringList columns = table.columns;
            bool matched = !key.isEmpty();
            for (const QString &column : key)
                matched = matched && columns.contains(column);
            QStringList generated; // key columns the client does not send get the server's numbers
            if (!matched)
                for (const QString &column : key)
                    if (!columns.contains(column))
                        generated += column;
            QStringList names, marks;
            for (const QString &column : columns + generated) {
                names += quoted(column);
                marks += u"?"_s;
            }
            QString sql = (matched ? u"UPDATE OR INSERT INTO "_s : u"INSERT INTO "_s) + quoted(table.table) + u" ("_s
                + names.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
            if (matched) {
                QStringList keyNames;
                for (const QString &column : key)
                    keyNames += quoted(column);
                sql += u" MATCHING ("_s + keyNames.join(u", "_s) + u")"_s;
            }
            FbStatement insert(write, sql);
            const int sync = int(columns.indexOf(u"ID_SINCRONISMO"_s));
            qint64 next = 0;
            if (!generated.isEmpty()) {
                FbStatement max(write,
                                u"SELECT MAX("_s + quoted(generated.first()) + u") FROM "_s + quoted(table.table));
                max.open();
                max.fetch();
                next = std::max<qint64>(0, max.isNull(0) ? 0 : max.getInt64(0));
            }
            for (const QVariantList &row : table.rows) {
                for (int i = 0; i < row.size(); ++i)
                    insert.setValue(i, i == sync ? QVariant(qint64(0)) : row[i]);
                for (int i = 0; i < generated.size(); ++i)
                    insert.setInt64(int(row.size()) + i, ++next);
                insert.execute();
            }
            FbStatement date(write,
                             u"UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = CURRENT_TIMESTAMP WHERE DS_NOME = :N"_s);
            date.setString(u"N", table.table);
            date.execute();
        }
        FbStatement done(write, u"INSERT INTO SERVIDOR_TRANSACAO (ID_EQUIPAMENTO, ID_SINCRONISMO) VALUES (:E, :S)"_s);
        done.setInt64(u"E", equipment);
        done.setInt64(u"S", transaction);
        done.execute();
        write.commit();
    } catch (...) {
        write.rollback();
        throw;
    }
    m_staging.erase(staging);
}

void TStandInServer::streamQuery(Session &session, const QString &sql, const Wire::Params &params, QTcpSocket *socket)
{
    if (!session.sqlHandedOut.contains(sql))
        throw Exception(u"SQL não autorizado."_s);
    FbTransaction read(m_database, { FbTransactionOptions::Isolation::Snapshot, true, true, 0, true });
    // The rows' number first, in the same snapshot as the rows.
    FbStatement count(read, u"SELECT COUNT(*) FROM ("_s + sql + u") LINHAS"_s);
    FbStatement query(read, sql);
    for (const Wire::Param &param : params.list()) {
        if (query.hasParam(param.name)) {
            query.setValue(param.name, param.value);
            count.setValue(param.name, param.value);
        }
    }
    count.open();
    count.fetch();
    const qint64 rows = count.getInt64(0);
    count.close();
    query.open();

    // From here on the reply is under way: a failure can only drop it.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/cbor\r\nContent-Encoding: deflate\r\n"
                  "X-Linhas: "
                  + QByteArray::number(rows) + "\r\nTransfer-Encoding: chunked\r\n\r\n");
    const auto chunk = [socket](const QByteArray &data) {
        if (data.isEmpty())
            return;
        socket->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
        socket->flush();
    };
    try {
        Wire::Deflater deflater;
        QBuffer data;
        data.open(QIODevice::WriteOnly);
        Wire::DataSetWriter writer(&data);
        QList<Wire::Column> columns;
        for (int i = 0; i < query.columnCount(); ++i)
            columns += Wire::Column{ query.column(i).alias, Wire::columnType(query.column(i)) };
        writer.begin(columns);
        while (query.fetch()) {
            writer.addRow(query.values());
            if (data.size() >= 64 * 1024) {
                chunk(deflater.feed(data.data()));
                data.buffer().clear();
                data.seek(0);
            }
        }
        writer.end();
        chunk(deflater.feed(data.data(), true));
        socket->write("0\r\n\r\n");
        socket->flush();
    } catch (...) {
        socket->abort();
    }
}

QByteArray TStandInServer::handleBlob(const Wire::Params &params)
{
    const QString table = params.value(u"TABELA").toString();
    const QString column = params.value(u"COLUNA").toString();
    const QString key = params.value(u"CHAVE").toString();
    bool known = false;
    for (const TSyncronismTable &entry : MontarTabelasSincronismo())
        for (const TSyncronismBlob &blob : entry.BlobsToImport)
            known = known
                || (blob.TableBlobServer == table && blob.ColumnBlobServer == column && blob.PkBlobServer == key);
    if (!known)
        throw Exception(u"Conteúdo não disponível."_s);
    const QVariant value = params.value(u"VALOR");
    if (value.typeId() != QMetaType::LongLong)
        throw Exception(u"Chave inválida."_s);
    FbTransaction read(m_database);
    FbStatement query(read,
                      u"SELECT "_s + quoted(column) + u" FROM "_s + quoted(table) + u" WHERE "_s + quoted(key)
                          + u" = :CHAVE"_s);
    query.setInt64(u"CHAVE", value.toLongLong());
    query.open();
    QByteArray data;
    QCborStreamWriter writer(&data);
    if (query.fetch() && !query.isNull(0))
        writer.append(query.getBytes(0));
    else
        writer.append(nullptr);
    return data;
}
