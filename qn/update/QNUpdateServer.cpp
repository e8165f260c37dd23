#include "qn/update/QNUpdateServer.h"

#include "platform/Exception.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

constexpr char BuiltInServer[] = "http://localhost";

// Longest wait for the server to send anything before a transfer is given up.
constexpr int TransferTimeoutMs = 30000;

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

QString failure(const QString &detail)
{
    return QStringLiteral("Falha na comunicação com o servidor de atualização: %1").arg(detail);
}

} // namespace

QUrl QNUpdateServer::ConfiguredUrl()
{
    const QString configured = qEnvironmentVariable(ServerVariable).trimmed();
    return QUrl::fromUserInput(configured.isEmpty() ? QString::fromLatin1(BuiltInServer) : configured);
}

QNUpdateServer::QNUpdateServer(QUrl baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(std::move(baseUrl))
{
}

QNetworkRequest QNUpdateServer::request(const QString &path) const
{
    QUrl url = m_baseUrl;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
    request.setTransferTimeout(TransferTimeoutMs);
    return request;
}

QNVersion QNUpdateServer::QueryVersion()
{
    QNetworkRequest post = request(QString::fromLatin1(VersionPath));
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = waitForBody(m_manager.post(post, QByteArrayLiteral("id=1")));
    const std::optional<QNVersion> version = QNVersion::parse(QString::fromLatin1(body));
    if (!version)
        throw Exception(QStringLiteral("O servidor de atualização não informou uma versão válida."));
    return *version;
}

QByteArray QNUpdateServer::Download(const QString &path)
{
    QNetworkReply *reply = m_manager.get(request(path));
    connect(reply, &QNetworkReply::downloadProgress, this, &QNUpdateServer::downloadProgress);
    return waitForBody(reply);
}

QByteArray QNUpdateServer::waitForBody(QNetworkReply *rawReply)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(rawReply);
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!reply->isFinished()) { // the application is ending
        reply->abort();
        throw Exception(failure(QStringLiteral("transferência interrompida.")));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw Exception(failure(reply->errorString()));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        throw Exception(failure(QStringLiteral("resposta HTTP %1.").arg(status)));
    QByteArray body = reply->readAll();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != body.size())
        throw Exception(failure(QStringLiteral("recebidos %1 de %2 bytes.").arg(body.size()).arg(length.toLongLong())));
    return body;
}
