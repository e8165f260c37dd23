#pragma once

#include "platform/Exception.h"

#include <QList>
#include <QNetworkReply>
#include <QSslError>
#include <QString>

// A failure of an exchange with the company server, worded for the user,
// with its technical text apart (the address, the network layer's own
// error, the server's answer) for "Detalhes" and the log.
class MiddlewareError : public Exception
{
public:
    MiddlewareError(QString message, QString detail)
        : Exception(std::move(message))
        , m_detail(std::move(detail))
    {
    }
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

// Qt Network's error texts come in English: this says why a request failed
// in Portuguese, for the messages the user reads. The caller names the server.
namespace NetworkText {

// "conexão recusada pelo servidor.", "servidor não encontrado.", ...
QString Failure(QNetworkReply::NetworkError error);

// Why a request to `authority` (host:port) failed, as a sentence: refused at
// the address and port, name not found, certificate not trusted (naming its
// subject), no answer within the timeout, the reply cut short.
QString Cause(QNetworkReply::NetworkError error, const QString &authority, int timeoutMs,
              const QList<QSslError> &sslErrors = {});

// The technical text of the same failure: the address, Qt's text and, for a
// certificate, each of its errors.
QString Detail(const QString &url, const QString &errorString, const QList<QSslError> &sslErrors = {});

} // namespace NetworkText
