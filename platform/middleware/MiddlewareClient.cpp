#include "platform/middleware/MiddlewareClient.h"

#include "platform/Exception.h"
#include "platform/middleware/NetworkText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
const QByteArray CborType = QByteArrayLiteral("application/cbor");
const QByteArray Deflate = QByteArrayLiteral("deflate");
const QString WaitReleased = QStringLiteral("A espera pela resposta do servidor foi interrompida.");
// An inflated reply grows by doubling up to here, then gets its whole room.
constexpr qsizetype GrowthLimit = qsizetype(1) << 20;
} // namespace

TMiddlewareClient::TMiddlewareClient(QObject *parent)
    : QObject(parent)
{
    // A redirect would take the request, the login's password included, elsewhere.
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

namespace {
bool isLocalMachine(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("127.0.0.1");
}
} // namespace

QUrl TMiddlewareClient::serverUrl(const QString &address, int port)
{
    if (address.contains(QLatin1String("://")))
        return QUrl(address.trimmed(), QUrl::StrictMode);
    QUrl url;
    url.setHost(address.trimmed(), QUrl::StrictMode);
    url.setScheme(isLocalMachine(url.host()) ? QStringLiteral("http") : QStringLiteral("https"));
    url.setPort(port);
    return url;
}

void TMiddlewareClient::setServer(const QString &address, int port)
{
    m_address = address.trimmed();
    m_base = serverUrl(address, port);
}

QNetworkRequest TMiddlewareClient::makeRequest(const QString &path, bool withToken) const
{
    QUrl url = m_base;
    url.setPath(m_base.path().chopped(m_base.path().endsWith(QLatin1Char('/')) ? 1 : 0) + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, CborType);
    request.setRawHeader("Content-Encoding", Deflate);
    // Named by us, so the reply is left compressed and inflated here with a cap.
    request.setRawHeader("Accept-Encoding", Deflate);
    if (withToken)
        request.setRawHeader("Authorization", "Bearer " + m_token);
    // Qt resends a request whose connection closed before its reply: the
    // server knows the copies by this number and handles the request once.
    request.setRawHeader("X-Pedido",
                         QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                             + QByteArray::number(QRandomGenerator::system()->generate64(), 16));
    return request;
}

TMiddlewareClient::Reply TMiddlewareClient::post(const QString &path, const QByteArray &body, bool withToken,
                                                 const std::function<void(const QByteArray &)> &onData,
                                                 const std::function<void(const QNetworkReply &)> &onStart)
{
    Reply result;
    m_lastError.clear();
    m_lastDetail.clear();
    m_replied = false;
    if (!m_base.isValid() || m_base.host().isEmpty()) {
        m_lastError = m_address.contains(QLatin1Char(' '))
            ? QStringLiteral("O endereço do servidor \"%1\" não é válido: ele contém espaços.").arg(m_address)
            : QStringLiteral("O endereço do servidor \"%1\" não é válido.").arg(m_address);
        m_lastDetail = m_base.errorString();
        return result;
    }
    if (m_base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 && !isLocalMachine(m_base.host())) {
        m_lastError = QStringLiteral("Conexão sem criptografia recusada: o servidor %1 deve ser acessado por https://.")
                          .arg(m_base.host());
        return result;
    }
    m_aborted = false;
    QNetworkReply *reply = m_manager.post(makeRequest(path, withToken), Wire::deflate(body));
    m_pending.append(reply); // a blob fetched while rows arrive waits inside the rows' wait
    if (onData)
        reply->setReadBufferSize(1024 * 1024); // the server waits while the rows before are stored
    // Every reply is counted against the cap as it arrives (inflated when
    // compressed), so nothing past it is ever held.
    Wire::Inflater inflater(m_maxReplySize);
    QByteArray raw;
    QString streamError;
    bool busy = false;
    bool started = false;
    // The limit that runs: the timeout while connecting and sending, the
    // answer's limit once the request went whole, the timeout again for each
    // silence once the answer has begun. The time spent here taking what
    // arrived (storing rows) is not the server's silence.
    QTimer limit;
    limit.setSingleShot(true);
    int running = m_timeout;
    bool answering = false;
    const auto runFor = [&](int milliseconds) {
        running = milliseconds;
        limit.start(milliseconds);
    };
    // The limit that ended the wait: Qt reports progress again as the
    // aborted reply finishes, which would start (and name) another one.
    int expired = 0;
    connect(&limit, &QTimer::timeout, reply, [&] {
        expired = running;
        reply->abort();
    });
    connect(reply, &QNetworkReply::uploadProgress, &limit, [&](qint64 sent, qint64 total) {
        if (!answering)
            runFor(sent < total ? m_timeout : m_answerTimeout);
    });
    connect(reply, &QNetworkReply::requestSent, &limit, [&] {
        if (!answering)
            runFor(m_answerTimeout);
    });
    const auto begun = [&] {
        answering = true;
        runFor(m_timeout);
    };
    connect(reply, &QNetworkReply::metaDataChanged, &limit, begun);
    runFor(m_timeout);
    // Reads what has arrived; a 200 reply streams to onData when given.
    const auto take = [&] {
        if (busy || !streamError.isEmpty())
            return;
        busy = true;
        limit.stop();
        const auto restart = qScopeGuard([&] {
            if (!reply->isFinished())
                begun();
        });
        const bool streaming = onData && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
        const bool deflated
            = streaming || reply->rawHeader("Content-Encoding").trimmed().compare(Deflate, Qt::CaseInsensitive) == 0;
        try {
            if (streaming && !started) {
                started = true;
                if (onStart)
                    onStart(*reply);
            }
            if (!deflated && !started) {
                // A plain body is as long as it says: one past the cap is refused unread,
                // and one within it is held in one piece.
                started = true;
                bool known = false;
                const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                if (known && declared > m_maxReplySize)
                    throw Wire::TooLarge(m_maxReplySize);
                // Room for the whole body at once, so that growing never
                // copies it; pages not written are never taken.
                raw.reserve(known && declared > 0 ? qsizetype(declared) : m_maxReplySize);
            }
            while (reply->bytesAvailable() > 0) {
                const QByteArray chunk = reply->read(256 * 1024);
                if (!deflated) {
                    if (raw.size() + chunk.size() > m_maxReplySize)
                        throw Wire::TooLarge(m_maxReplySize);
                    raw += chunk;
                    continue;
                }
                if (!streaming) {
                    inflater.feed(chunk, [&](QByteArrayView block) {
                        // Past a megabyte the room for the cap is taken at once: growing
                        // by doubling would leave each smaller copy behind in the heap.
                        if (raw.size() + block.size() > raw.capacity() && raw.size() + block.size() > GrowthLimit)
                            raw.reserve(m_maxReplySize);
                        raw.append(block);
                    });
                    continue;
                }
                // Handed on a megabyte at a time: a chunk that inflates a
                // thousandfold is never held whole.
                QByteArray plain;
                inflater.feed(chunk, [&](QByteArrayView block) {
                    plain.append(block);
                    if (plain.size() >= 1024 * 1024) {
                        onData(std::exchange(plain, QByteArray()));
                    }
                });
                if (!plain.isEmpty())
                    onData(plain);
            }
        } catch (const Exception &error) {
            streamError = error.message();
            reply->abort();
        }
        busy = false;
    };
    QList<QSslError> sslErrors;
    connect(reply, &QNetworkReply::sslErrors, reply,
            [&sslErrors](const QList<QSslError> &errors) { sslErrors = errors; });
    QEventLoop loop;
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    take();
    limit.stop();
    m_pending.removeAll(reply);
    reply->deleteLater();

    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_replied = code > 0 && !m_aborted;
    if (code >= 300 && code < 400) {
        const QUrl target = reply->header(QNetworkRequest::LocationHeader).toUrl();
        m_lastError = QStringLiteral("Redirecionamento recusado: o servidor %1 indicou outro endereço (%2). "
                                     "Configure o endereço do servidor diretamente.")
                          .arg(m_base.authority(),
                               target.isValid() ? target.toString(QUrl::RemoveUserInfo)
                                                : QStringLiteral("código HTTP %1").arg(code));
        result.unreadable = true;
        return result;
    }
    if (!streamError.isEmpty()) {
        m_lastError = streamError;
        result.unreadable = true;
        return result;
    }
    if (m_aborted) {
        m_lastError = WaitReleased;
        return result;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (reply->error() != QNetworkReply::NoError && status.toInt() == 200)) {
        // A reply cut short after its status arrived is the server closing early.
        const QNetworkReply::NetworkError error
            = status.isValid() && reply->error() != QNetworkReply::OperationCanceledError
            ? QNetworkReply::RemoteHostClosedError
            : reply->error();
        m_lastError = NetworkText::Cause(error, m_base.authority(), expired > 0 ? expired : running, sslErrors);
        m_lastDetail
            = NetworkText::Detail(reply->url().toString(QUrl::RemoveUserInfo), reply->errorString(), sslErrors);
        return result;
    }
    result.status = status.toInt();
    const bool deflated = (onData && result.status == 200)
        || reply->rawHeader("Content-Encoding").trimmed().compare(Deflate, Qt::CaseInsensitive) == 0;
    if (deflated && !inflater.finished()) {
        m_lastError = QStringLiteral("Mensagem compactada incompleta.");
        result.unreadable = true;
        return result;
    }
    bool number = false;
    const int wait = reply->rawHeader("Retry-After").trimmed().toInt(&number);
    result.retryAfter = number && wait > 0 ? wait : 0;
    result.received = true;
    raw.squeeze(); // the room reserved for a body of unknown length
    result.body = std::move(raw);
    if (withToken && result.status == 401 && m_relogin && !m_relogging) {
        m_relogging = true; // once: the request sent again does not log in again
        const auto once = qScopeGuard([this] { m_relogging = false; });
        if (m_relogin())
            return post(path, body, true, onData, onStart);
    }
    return result;
}

void TMiddlewareClient::fail(const Reply &reply, const QString &what)
{
    if (!reply.received)
        throw MiddlewareError(what + QLatin1Char(' ') + m_lastError, m_lastDetail);
    QString text;
    try {
        text = Wire::decodeMap(reply.body).value(QStringLiteral("erro")).toString();
    } catch (const Exception &) {
    }
    if (text.isEmpty())
        text = QStringLiteral("Código HTTP %1.").arg(reply.status);
    m_lastError = text;
    m_lastDetail = QStringLiteral("%1: código HTTP %2").arg(m_base.authority()).arg(reply.status);
    throw MiddlewareError(text, m_lastDetail);
}

TMiddlewareClient::LoginResult TMiddlewareClient::login(const QString &user, const QString &password,
                                                        const QString &application)
{
    close();
    const Reply reply = post(QStringLiteral("/login"),
                             Wire::encodeMap({ { QStringLiteral("usuario"), user },
                                               { QStringLiteral("senha"), password },
                                               { QStringLiteral("aplicacao"), application } }),
                             false);
    m_loginWait = 0;
    if (!reply.received)
        return reply.unreadable ? LoginResult::Malformed : LoginResult::Failed;
    if (reply.status == 429) {
        // Its body is only a text: the wait is the header's.
        m_loginWait = reply.retryAfter;
        try {
            m_lastError = Wire::decodeMap(reply.body).value(QStringLiteral("erro")).toString();
        } catch (const Exception &) {
            m_lastError.clear();
        }
        return LoginResult::Throttled;
    }
    try {
        const QVariantMap answer = Wire::decodeMap(reply.body);
        if (reply.status == 200 && !answer.value(QStringLiteral("token")).toString().isEmpty()) {
            m_token = answer.value(QStringLiteral("token")).toString().toLatin1();
            return LoginResult::Accepted;
        }
        if (reply.status == 200)
            throw Wire::Malformed(QStringLiteral("login sem token"));
        m_lastError = answer.value(QStringLiteral("erro")).toString();
    } catch (const Exception &error) {
        m_lastError = error.message();
        m_lastDetail = QStringLiteral("%1: código HTTP %2").arg(m_base.authority()).arg(reply.status);
        return LoginResult::Malformed;
    }
    return reply.status == 403 || reply.status == 401 ? LoginResult::Refused : LoginResult::Failed;
}

void TMiddlewareClient::close()
{
    abort();
    m_token.clear();
}

void TMiddlewareClient::logout()
{
    abort();
    // Once the application is gone no request can run: the session expires.
    if (m_token.isEmpty() || !QCoreApplication::instance()) {
        m_token.clear();
        return;
    }
    const int timeout = std::exchange(m_timeout, std::min(m_timeout, 5000));
    const int answer = std::exchange(m_answerTimeout, std::min(m_answerTimeout, 5000));
    const std::function<bool()> relogin = std::exchange(m_relogin, nullptr);
    post(QStringLiteral("/logout"), Wire::encodeMap({}), true);
    m_relogin = relogin;
    m_timeout = timeout;
    m_answerTimeout = answer;
    m_token.clear();
}

void TMiddlewareClient::abort()
{
    const QList<QPointer<QNetworkReply>> pending = m_pending;
    for (const QPointer<QNetworkReply> &reply : pending)
        if (reply) {
            m_aborted = true;
            reply->abort();
        }
    if (!pending.isEmpty())
        ++m_aborts;
}

std::optional<Wire::Params> TMiddlewareClient::request(int code, const Wire::Params &params)
{
    const Reply reply = post(QStringLiteral("/pedido"), Wire::encodeRequest(code, params), true);
    if (!reply.received)
        return std::nullopt;
    if (reply.status != 200) {
        try {
            fail(reply, QString());
        } catch (const Exception &) {
        }
        return std::nullopt;
    }
    try {
        return Wire::decodeParams(reply.body);
    } catch (const Exception &error) {
        m_lastError = error.message();
        return std::nullopt;
    }
}

void TMiddlewareClient::openDataSet(const QString &sql, const Wire::Params &params,
                                    const std::function<void(const QList<Wire::Column> &)> &onColumns,
                                    const std::function<void(const QVariantList &)> &onRow,
                                    const std::function<void(qint64)> &onTotal)
{
    streamDataSet(QStringLiteral("/consulta"), Wire::encodeQuery(sql, params), onColumns, onRow, onTotal);
}

void TMiddlewareClient::openCatalogued(const QString &kind, const Wire::Params &params,
                                       const std::function<void(const QList<Wire::Column> &)> &onColumns,
                                       const std::function<void(const QVariantList &)> &onRow)
{
    streamDataSet(QStringLiteral("/historico"), Wire::encodeQuery(kind, params), onColumns, onRow, {});
}

void TMiddlewareClient::streamDataSet(const QString &path, const QByteArray &body,
                                      const std::function<void(const QList<Wire::Column> &)> &onColumns,
                                      const std::function<void(const QVariantList &)> &onRow,
                                      const std::function<void(qint64)> &onTotal)
{
    // Rows already arrived are not handed on once the wait is released: the
    // rows of the piece being read would otherwise still be stored.
    const int aborts = m_aborts;
    const auto released = [&] { return m_aborts != aborts; };
    Wire::DataSetStream stream(onColumns, [&](const QVariantList &row) {
        if (released())
            throw Exception(WaitReleased);
        onRow(row);
    });
    std::optional<Exception> rowError;
    const auto total = [&](const QNetworkReply &reply) {
        bool number = false;
        const qint64 rows = reply.rawHeader("X-Linhas").trimmed().toLongLong(&number);
        if (number && rows >= 0 && onTotal)
            onTotal(rows);
    };
    const Reply reply = post(
        path, body, true,
        [&](const QByteArray &data) {
            try {
                stream.feed(data);
            } catch (const Exception &error) {
                // Stop reading; the failure is raised once the request is over.
                rowError = error;
                throw;
            }
        },
        total);
    if (released()) {
        m_lastError = WaitReleased;
        fail(Reply{}, QStringLiteral("Não foi possível obter os dados do servidor."));
    }
    if (rowError)
        throw *rowError;
    if (!reply.received || reply.status != 200)
        fail(reply, QStringLiteral("Não foi possível obter os dados do servidor."));
    if (!stream.finished())
        throw Exception(QStringLiteral("Resposta malformada do servidor (conjunto de dados incompleto)."));
}

QByteArray TMiddlewareClient::fetchBlob(const QString &table, const QString &column, const QString &keyColumn,
                                        qint64 key)
{
    const Reply reply = post(QStringLiteral("/blob"), Wire::encodeBlobRequest({ table, column, keyColumn, key }), true);
    if (!reply.received || reply.status != 200)
        fail(reply, QStringLiteral("Não foi possível obter o conteúdo do servidor."));
    const QVariant value = Wire::decodeValue(reply.body);
    if (value.isNull())
        return QByteArray();
    if (value.typeId() != QMetaType::QByteArray)
        throw Exception(QStringLiteral("Resposta malformada do servidor (conteúdo)."));
    return value.toByteArray();
}
