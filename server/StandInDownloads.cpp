#include "server/StandInDownloads.h"

#include "platform/core/PasswordVerifier.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "schema/HistoricoCatalogo.h"
#include "schema/TabelasSincronismo.h"
#include "server/BancoServidor.h"
#include "server/EscopoRegiao.h"
#include "server/HistoricoCliente.h"
#include "server/RespostasServidor.h"
#include "server/StandInConexoes.h"

#include <QBuffer>
#include <QCborStreamWriter>
#include <QTcpSocket>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace StandIn;

// The downloads: a table's rows by the SQL text handed out for it, and the
// record of what each equipment was served; a customer's history; a blob.

namespace {

// Passwords travel as verifiers only.
QVariant asVerifier(const QVariant &password)
{
    const QString text = password.toString();
    if (password.isNull() || text.isEmpty() || text.startsWith(u"$argon2"))
        return password;
    return PasswordVerifier::make(text);
}

} // namespace

TStandInDownloads::TStandInDownloads(FbAttachment &database, const TStandInConnections &connections)
    : m_database(database)
    , m_connections(connections)
{
}

void TStandInDownloads::query(const TStandInSession &session, const QString &sql, const Wire::Params &params,
                              QTcpSocket *socket, bool dropMidway)
{
    if (!session.sqlHandedOut.contains(sql))
        throw Refused{ 400, u"SQL não autorizado."_s };
    // The moment before the rows are read: a key stored after it is not among them.
    const auto serve = session.serves.constFind(sql);
    qint64 moment = 0;
    if (serve != session.serves.cend()) {
        FbTransaction &transaction = m_database.defaultTransaction();
        FbStatement next(transaction, u"SELECT GEN_ID(SERVIDOR_MOMENTO, 1) FROM RDB$DATABASE"_s);
        next.open();
        next.fetch();
        moment = next.getInt64(0);
        next.close();
        transaction.commit();
    }
    const TServe served = serve != session.serves.cend() ? *serve : TServe{};
    if (streamRows(session, sql, params, socket, dropMidway, true) && moment > 0)
        RegistrarServida(m_database, session.userId, served.equipment, served.table, moment);
}

void TStandInDownloads::history(const TStandInUser &user, const QString &kind, const Wire::Params &params,
                                QTcpSocket *socket, bool dropMidway)
{
    const QString sql = HistoricoClienteSql(kind);
    if (sql.isEmpty())
        throw Refused{ 400, u"Pedido malformado (consulta desconhecida)."_s };
    if (params.count() != 2 || params.value(HistoricoCatalogo::ParametroPessoa).typeId() != QMetaType::LongLong
        || params.value(HistoricoCatalogo::ParametroDesde).typeId() != QMetaType::QDateTime)
        throw Refused{ 400, u"Pedido malformado (parâmetros da consulta)."_s };
    streamRows(user, sql, params, socket, dropMidway, false);
}

bool TStandInDownloads::streamRows(const TStandInUser &user, const QString &sql, const Wire::Params &params,
                                   QTcpSocket *socket, bool dropMidway, bool counted)
{
    FbTransaction read(m_database, { FbTransactionOptions::Isolation::Snapshot, true, true, 0, true });
    // The rows' number first, in the same snapshot as the rows.
    std::unique_ptr<FbStatement> count;
    if (counted)
        count = std::make_unique<FbStatement>(read, u"SELECT COUNT(*) FROM ("_s + sql + u") LINHAS"_s);
    FbStatement query(read, sql);
    // The session's own values; a client's values of the same names are ignored.
    const QList<std::pair<QString, QVariant>> ofSession{ { ParametroRegiao, user.region },
                                                         { ParametroRepresentante, user.representative },
                                                         { ParametroUsuario, user.userId } };
    const auto bound = [&](const QString &name) {
        return std::any_of(ofSession.begin(), ofSession.end(), [&](const auto &own) { return own.first == name; });
    };
    for (const Wire::Param &param : params.list()) {
        if (!bound(param.name) && query.hasParam(param.name)) {
            query.setValue(param.name, param.value);
            if (count)
                count->setValue(param.name, param.value);
        }
    }
    for (const auto &[name, value] : ofSession) {
        if (query.hasParam(name)) {
            query.setValue(name, value);
            if (count)
                count->setValue(name, value);
        }
    }
    QByteArray linhas;
    if (count) {
        count->open();
        count->fetch();
        linhas = "X-Linhas: " + QByteArray::number(count->getInt64(0)) + "\r\n";
        count->close();
    }
    query.open();

    // From here on the reply is under way: a failure can only drop it.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/cbor\r\nContent-Encoding: deflate\r\n" + linhas
                  + "Transfer-Encoding: chunked\r\n\r\n");
    bool dropped = false;
    const auto chunk = [this, &user, socket, dropMidway, &dropped](const QByteArray &data) {
        if (data.isEmpty() || dropped)
            return;
        if (dropMidway) {
            // Half of the first piece, then the connection goes.
            socket->write(QByteArray::number(data.size(), 16) + "\r\n" + data.left(data.size() / 2));
            socket->flush();
            socket->abort();
            dropped = true;
            return;
        }
        socket->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
        socket->flush();
        // Counted as it is written: what the reader leaves waiting past the
        // user's share, or the room of all, ends the reply.
        if (!m_connections.room(user.user, 0)) {
            socket->abort();
            dropped = true;
        }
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
        // Passwords travel as verifiers only: a value an older company
        // database keeps as it is goes out as its verifier.
        QList<int> passwords;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].name == u"SENHA")
                passwords += i;
        while (query.fetch()) {
            QVariantList values = query.values();
            for (const int i : std::as_const(passwords))
                values[i] = asVerifier(values[i]);
            writer.addRow(values);
            if (data.size() >= 64 * 1024) {
                chunk(deflater.feed(data.data()));
                if (dropped)
                    return false;
                data.buffer().clear();
                data.seek(0);
            }
        }
        writer.end();
        chunk(deflater.feed(data.data(), true));
        if (dropped)
            return false;
        socket->write("0\r\n\r\n");
        socket->flush();
    } catch (...) {
        socket->abort();
        return false;
    }
    return true;
}

QByteArray TStandInDownloads::blob(const TStandInUser &user, const Wire::Params &params)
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
        throw Refused{ 400, u"Conteúdo não disponível."_s };
    const QVariant value = params.value(u"VALOR");
    if (value.typeId() != QMetaType::LongLong)
        throw Refused{ 400, u"Chave inválida."_s };
    // The row as a download of its table would give it: one out of reach reads as none.
    const QString filter = FiltroRegiao(table, u"T"_s);
    FbTransaction read(m_database);
    FbStatement query(read,
                      u"SELECT T."_s + quoted(column) + u" FROM "_s + quoted(table) + u" T WHERE T."_s + quoted(key)
                          + u" = :CHAVE"_s + (filter.isEmpty() ? QString() : u" AND "_s + filter));
    query.setInt64(u"CHAVE", value.toLongLong());
    bindUser(query, user, user.region);
    query.open();
    QByteArray data;
    QCborStreamWriter writer(&data);
    if (query.fetch() && !query.isNull(0))
        writer.append(query.getBytes(0));
    else
        writer.append(nullptr);
    return data;
}
