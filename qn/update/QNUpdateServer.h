#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include "qn/update/QNVersion.h"

class QNetworkReply;

// The maker's update server (plain HTTP): the version query and the program
// downloads. Each call waits for its reply in a local event loop, so windows
// keep painting meanwhile, and raises Exception with a Portuguese message when
// the exchange fails.
class QNUpdateServer : public QObject
{
    Q_OBJECT

public:
    // Environment variable with the server's address ("host", "host:port" or
    // a URL); when unset the built-in address applies.
    static constexpr const char *ServerVariable = "TAVIMOR_UPDATE_SERVER";

    static constexpr const char *VersionPath = "/zorirodedoza/versaoZorirOdedoza";
    static constexpr const char *ClientProgramPath = "/zorirodedoza/TavimorZorirOdedoza.exe";
    static constexpr const char *SupportProgramPath = "/zorirodedoza/TavimorSuporteRemoto.exe";

    // The server address in force (see ServerVariable).
    static QUrl ConfiguredUrl();

    explicit QNUpdateServer(QUrl baseUrl = ConfiguredUrl(), QObject *parent = nullptr);

    // POSTs the form "id=1" to VersionPath and reads the version the server
    // answers. A reply that is not a version raises too.
    QNVersion QueryVersion();

    // GETs a file; downloadProgress reports the transfer.
    QByteArray Download(const QString &path);

signals:
    // Bytes received so far and the expected total (-1 while unknown).
    void downloadProgress(qint64 received, qint64 total);

private:
    QNetworkRequest request(const QString &path) const;
    QByteArray waitForBody(QNetworkReply *reply);

    QUrl m_baseUrl;
    QNetworkAccessManager m_manager;
};
