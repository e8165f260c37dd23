/*
 * Asks the update server for its version and fetches files from it. QueryVersion and Download both
 * build their request with request(), start it on the shared manager and hand the reply to
 * receive, which runs a local event loop until the reply finishes. receive counts the bytes,
 * passes each piece to the caller's write function and turns whatever went wrong into one
 * Exception. The limits and addresses come from environment variables, with built-in values when
 * these are blank.
 */
#include "qn/update/QNUpdateServer.h"

#include "platform/Exception.h"
#include "platform/core/SystemText.h"
#include "platform/middleware/NetworkText.h"
#include "qn/update/QNInstall.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDevice>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include <memory>
#include <optional>

namespace {

constexpr char BuiltInServer[] = "http://localhost";

// Longest wait for the server to send anything before a transfer is given up.
constexpr int TransferTimeoutMs = 30000;
// What the network layer may hold unread for us.
constexpr qint64 ReadBufferSize = 256 * 1024;

// Leaves the deletion to the event loop, since a reply may still have events pending when receive
// returns or throws.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Names the server by its address alone (no path).
QString failure(const QUrl &url, const QString &detail)
{
    // User info is dropped too, so a password in the address does not reach the message. The
    // two-text arg fills both places at once, so a percent sign in the address is not taken for a
    // marker.
    return QStringLiteral("Falha na comunicação com o servidor de atualização %1: %2")
        .arg(
            url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString(),
            detail);
}

// A download is received into a temporary file, which the user never sees:
// told by its folder.
QString downloadWriteFailure(const QFileDevice &destination)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(destination.fileName()).absolutePath());
    return QNInstall::DiskFull(destination)
        ? QStringLiteral("Disco cheio: não há espaço livre na pasta \"%1\" para receber o download.").arg(folder)
        : QStringLiteral("Erro ao gravar o download na pasta \"%1\": %2")
              .arg(folder, SystemText::FileError(destination));
}

// An empty text means the code has no wording here; httpFailure then shows the number alone.
QString statusText(int status)
{
    switch (status) {
    case 400:
        return QStringLiteral("requisição inválida");
    case 401:
        return QStringLiteral("acesso não autorizado");
    case 403:
        return QStringLiteral("acesso negado");
    case 404:
        return QStringLiteral("arquivo não encontrado");
    case 408:
        return QStringLiteral("tempo de espera esgotado");
    case 500:
        return QStringLiteral("erro interno do servidor");
    case 502:
        return QStringLiteral("resposta inválida do servidor intermediário");
    case 503:
        return QStringLiteral("serviço indisponível");
    case 504:
        return QStringLiteral("tempo de espera esgotado no servidor intermediário");
    default:
        return QString();
    }
}

QString httpFailure(int status)
{
    const QString text = statusText(status);
    return text.isEmpty() ? QStringLiteral("o servidor respondeu com o código HTTP %1.").arg(status)
                          : QStringLiteral("o servidor respondeu com o código HTTP %1 (%2).").arg(status).arg(text);
}

QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

QUrl QNUpdateServer::ConfiguredUrl()
{
    const QString configured = qEnvironmentVariable(ServerVariable).trimmed();
    // fromUserInput adds the http scheme when the setting is a bare host or host:port.
    return QUrl::fromUserInput(configured.isEmpty() ? QString::fromLatin1(BuiltInServer) : configured);
}

qint64 QNUpdateServer::MaxDownloadSize()
{
    const QString configured = qEnvironmentVariable(MaxDownloadVariable).trimmed();
    if (configured.isEmpty())
        return DefaultMaxDownloadMB * 1024 * 1024;
    bool ok = false;
    const qint64 megabytes = configured.toLongLong(&ok);
    // The range is checked before the multiplication: the largest value, 1048576 MB, gives 2^40
    // bytes, which fits easily in a qint64.
    if (!ok || megabytes < 1 || megabytes > MaxDownloadMB)
        throw Exception(QStringLiteral("%1=\"%2\" não é um número de megabytes entre 1 e %3: corrija ou remova a "
                                       "variável (sem ela o limite é de %4 MB).")
                            .arg(QLatin1String(MaxDownloadVariable), configured)
                            .arg(MaxDownloadMB)
                            .arg(DefaultMaxDownloadMB));
    return megabytes * 1024 * 1024;
}

QNUpdateServer::QNUpdateServer(QUrl baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
{
}

QNetworkRequest QNUpdateServer::request(const QString &path) const
{
    QUrl url = m_baseUrl;
    // Replaces whatever path the configured address had; scheme, host and port stay.
    url.setPath(path);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    // This also ends the wait in receive when the server falls silent: the reply is aborted and
    // reports that it finished.
    request.setTransferTimeout(TransferTimeoutMs);
    // Never from https to plain http; the certificate is always checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QSslConfiguration tls = request.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
    return request;
}

QNVersion QNUpdateServer::QueryVersion()
{
    QNetworkRequest post = request(QString::fromLatin1(VersionPath));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QByteArray body;
    receive(m_manager.post(post, QByteArrayLiteral("id=1")), MaxVersionReplySize, [&body](const QByteArray &piece) {
        body += piece;
        return QString();
    });
    // parse ignores blanks around the version, so a line break at the end of the reply does no
    // harm.
    const std::optional<QNVersion> version = QNVersion::parse(QString::fromLatin1(body));
    if (!version)
        throw Exception(QStringLiteral("O servidor de atualização não informou uma versão válida."));
    return *version;
}

void QNUpdateServer::Download(const QString &path, QFileDevice &destination)
{
    const qint64 limit = MaxDownloadSize(); // before the request: a bad setting sends nothing
    QNetworkReply *reply = m_manager.get(request(path));
    connect(reply, &QNetworkReply::downloadProgress, this, &QNUpdateServer::downloadProgress);
    receive(reply, limit, [&destination](const QByteArray &piece) {
        // A short write counts as a failure, as the rest of the piece would be lost.
        return destination.write(piece) == piece.size() ? QString() : downloadWriteFailure(destination);
    });
    // Written data may still sit in the file's buffer, so a full disk can show up only here.
    if (!destination.flush())
        throw Exception(downloadWriteFailure(destination));
}

// Takes ownership of the reply and returns only after a complete answer with status 200. write
// gets the pieces in order, and none once a failure is recorded.
void QNUpdateServer::receive(QNetworkReply *rawReply, qint64 limit,
                             const std::function<QString(const QByteArray &)> &write)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(rawReply);
    const QUrl url = reply->url();
    // Bounds the memory used: the network layer holds back further data until read has taken some.
    reply->setReadBufferSize(ReadBufferSize);
    std::optional<QString> error; // the first failure; the transfer is then aborted
    qint64 received = 0;
    // Only the first failure is kept, since the abort makes the reply report an error of its own.
    // The abort also finishes the reply and so ends the event loop.
    const auto fail = [&](const QString &text) {
        if (!error) {
            error = text;
            reply->abort();
        }
    };
    // An error status: the network layer fails the reply itself once the
    // body (read and dropped here, within the limit) has arrived.
    std::optional<QString> statusError;
    const auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); };
    const auto tooLong = [&url, limit] {
        return failure(url, QStringLiteral("a resposta passa do limite de %1.").arg(sizeText(limit)));
    };
    // Runs on every arrival of headers or data and once more at the end. Repeating it is harmless:
    // the same status gives the same text, and fail ignores later calls.
    const auto headers = [&] {
        const int code = status().toInt();
        if (code >= 300 && code < 400) // a redirect, followed by the network layer or refused by it
            return;
        if (status().isValid() && code != 200)
            statusError = failure(url, httpFailure(code));
        else if (const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                 length.isValid() && length.toLongLong() > limit)
            fail(failure(url,
                         QStringLiteral("a resposta tem %1, acima do limite de %2.")
                             .arg(sizeText(length.toLongLong()), sizeText(limit))));
    };
    const auto read = [&] {
        while (!error && reply->bytesAvailable() > 0) {
            const QByteArray piece = reply->read(std::min(reply->bytesAvailable(), ReadBufferSize));
            // Counted before writing, so write never gets bytes beyond the limit. With a limit of
            // 4096 and 4000 received, a piece of 200 makes 4200 and is refused whole.
            received += piece.size();
            // When an error status came first, that is reported rather than the size of its error
            // page.
            if (received > limit)
                fail(statusError.value_or(tooLong()));
            else if (statusError)
                continue;
            else if (const QString writeError = write(piece); !writeError.isEmpty())
                fail(writeError);
        }
    };

    // Declared after everything the handlers refer to, and used as the context of their
    // connections: it is destroyed first and the connections end with it.
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, headers);
    connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        // The status must be known before the body is read, or an error page would be written as
        // if it were the file.
        headers();
        read();
    });
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished sends no further signal, and exec would wait for it in
    // vain.
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished()) { // the application is ending
        reply->abort();
        throw Exception(failure(url, QStringLiteral("transferência interrompida.")));
    }
    // Takes what arrived after the last readyRead, or everything when the loop did not run.
    if (!error) {
        headers();
        read();
    }
    // The order of these checks matters: our own failure comes first, because the abort it caused
    // would otherwise be reported as a network error.
    if (error)
        throw Exception(*error);
    if (statusError)
        throw Exception(*statusError);
    if (!status().isValid() && reply->error() != QNetworkReply::NoError)
        throw Exception(failure(url, NetworkText::Failure(reply->error())));
    // A refused redirect ends here: headers passed over its status, so a 302 is reported by
    // number.
    if (status().toInt() != 200)
        throw Exception(failure(url, httpFailure(status().toInt())));
    // The server answered 200 but the transfer broke off afterwards.
    if (reply->error() != QNetworkReply::NoError)
        throw Exception(failure(url, NetworkText::Failure(reply->error())));
    // Catches a body shorter or longer than announced; without a Content-Length there is nothing
    // to compare.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != received)
        throw Exception(
            failure(url, QStringLiteral("recebidos %1 de %2 bytes.").arg(received).arg(length.toLongLong())));
}
