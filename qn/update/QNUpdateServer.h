#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include "qn/update/QNVersion.h"

#include <functional>

class QFileDevice;
class QNetworkReply;

// The maker's update server, over HTTP or, when its address is an https URL,
// over TLS with the server's certificate verified: the version query and the
// program downloads. Each call waits for its reply in a local event loop, so
// windows keep painting meanwhile, and raises Exception with a Portuguese
// message (with the HTTP status when the server answered one) when the
// exchange fails. Replies are read in pieces and bounded: the version reply
// by MaxVersionReplySize, a download by MaxDownloadSize().
class QNUpdateServer : public QObject
{
    Q_OBJECT

public:
    // Environment variable with the server's address ("host", "host:port" or
    // a URL such as "https://host"); when unset the built-in address applies.
    static constexpr const char *ServerVariable = "TAVIMOR_UPDATE_SERVER";
    // Environment variable with the largest download accepted, in megabytes,
    // 1 to MaxDownloadMB; when unset or empty, DefaultMaxDownloadMB.
    static constexpr const char *MaxDownloadVariable = "TAVIMOR_UPDATE_MAX_DOWNLOAD_MB";
    static constexpr qint64 DefaultMaxDownloadMB = 512;
    static constexpr qint64 MaxDownloadMB = 1024 * 1024;
    static constexpr qint64 MaxVersionReplySize = 4096;

    static constexpr const char *VersionPath = "/zorirodedoza/versaoZorirOdedoza";
    static constexpr const char *ClientProgramPath = "/zorirodedoza/TavimorZorirOdedoza.exe";
    static constexpr const char *SupportProgramPath = "/zorirodedoza/TavimorSuporteRemoto.exe";

    // The server address in force (see ServerVariable).
    static QUrl ConfiguredUrl();
    // The download limit in force, in bytes (see MaxDownloadVariable); a
    // value set that is not one raises Exception, naming it.
    static qint64 MaxDownloadSize();

    explicit QNUpdateServer(QUrl baseUrl = ConfiguredUrl(), QObject *parent = nullptr);

    // POSTs the form "id=1" to VersionPath and reads the version the server
    // answers. A reply that is not a version, or longer than
    // MaxVersionReplySize, raises too.
    QNVersion QueryVersion();

    // GETs a file and writes it to destination as it arrives; downloadProgress
    // reports the transfer. A file longer than MaxDownloadSize() is refused
    // (at once when the server announces its size). On failure destination
    // may hold part of the file.
    void Download(const QString &path, QFileDevice &destination);

signals:
    // Bytes received so far and the expected total (-1 while unknown).
    void downloadProgress(qint64 received, qint64 total);

private:
    QNetworkRequest request(const QString &path) const;
    // Reads the reply's body into write, at most limit bytes. write answers
    // an error text, empty when the piece was taken.
    void receive(QNetworkReply *reply, qint64 limit, const std::function<QString(const QByteArray &)> &write);

    QUrl m_baseUrl;
    QNetworkAccessManager m_manager;
};
