/*
 * Turns a failed network request into Portuguese text for two readers. Cause gives the whole
 * sentence naming the server, borrowing Failure's short phrase for errors without a sentence of
 * their own, while Detail gives the technical lines. TMiddlewareClient::post keeps the first as
 * its last error and the second as its detail. Nothing is stored here: each text depends on the
 * arguments alone.
 */
#include "platform/middleware/NetworkText.h"

#include <QSslCertificate>
#include <QStringList>

// Each phrase starts in lower case and ends with a full stop, because Cause puts it after a colon
// to close its own sentence.
QString NetworkText::Failure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("conexão recusada pelo servidor.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("o servidor encerrou a conexão.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("servidor não encontrado.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("tempo de espera esgotado.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("falha na conexão segura: o certificado do servidor não é válido ou não é confiável.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("a rede não está disponível.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("redirecionamento recusado.");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("endereço do servidor não suportado.");
    default:
        // Qt numbers its proxy errors in one block just below ContentAccessDenied, so the range
        // also takes in UnknownProxyError.
        if (error >= QNetworkReply::ProxyConnectionRefusedError && error < QNetworkReply::ContentAccessDenied)
            return QStringLiteral("falha no servidor proxy.");
        return QStringLiteral("erro de rede (código %1).").arg(int(error));
    }
}

namespace {

// "CN=servidor, O=Empresa": whom the certificate names.
QString subject(const QSslCertificate &certificate)
{
    // An attribute may hold several values or none; with neither attribute present the result is
    // empty, which Cause takes as no name.
    QStringList parts;
    for (const auto &[attribute, name] :
         { std::pair{ QSslCertificate::CommonName, "CN" }, std::pair{ QSslCertificate::Organization, "O" } })
        for (const QString &value : certificate.subjectInfo(attribute))
            parts += QLatin1String(name) + QLatin1Char('=') + value;
    return parts.join(QLatin1String(", "));
}

} // namespace

QString NetworkText::Cause(QNetworkReply::NetworkError error, const QString &authority, int timeoutMs,
                           const QList<QSslError> &sslErrors)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("A conexão foi recusada em %1: nenhum servidor atende nesse endereço e porta.")
            .arg(authority);
    case QNetworkReply::HostNotFoundError:
        // The authority may carry a port, which plays no part in the name lookup: "servidor:8080"
        // gives "servidor".
        return QStringLiteral("O nome do servidor \"%1\" não foi encontrado.")
            .arg(authority.section(QLatin1Char(':'), 0, 0));
    case QNetworkReply::TimeoutError:
    // The client ends an expired wait with abort(), which Qt reports as a cancellation, so both
    // codes mean a timeout.
    case QNetworkReply::OperationCanceledError:
        // Rounded up to whole seconds: 1500 ms gives 2, and 200 ms gives 1 instead of 0.
        return QStringLiteral("O servidor %1 não respondeu em %2 s.").arg(authority).arg((timeoutMs + 999) / 1000);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("O servidor %1 encerrou a conexão antes do fim da resposta.").arg(authority);
    case QNetworkReply::SslHandshakeFailedError: {
        QString named;
        // The first certificate that yields a name is kept; later errors don't replace it.
        for (const QSslError &ssl : sslErrors)
            if (named.isEmpty() && !ssl.certificate().isNull())
                named = subject(ssl.certificate());
        return named.isEmpty()
            ? QStringLiteral("O certificado do servidor %1 não é confiável.").arg(authority)
            : QStringLiteral("O certificado do servidor %1 (%2) não é confiável.").arg(authority, named);
    }
    default:
        return QStringLiteral("Falha na comunicação com o servidor %1: %2").arg(authority, Failure(error));
    }
}

QString NetworkText::Detail(const QString &url, const QString &errorString, const QList<QSslError> &sslErrors)
{
    QStringList lines{ url + QLatin1String(": ") + errorString };
    // One line per TLS error; the parentheses are left out when the error carries no certificate.
    for (const QSslError &ssl : sslErrors)
        lines += ssl.errorString()
            + (ssl.certificate().isNull() ? QString()
                                          : QLatin1String(" (") + ssl.certificate().subjectDisplayName()
                       + QLatin1String(", emitido por ") + ssl.certificate().issuerDisplayName() + QLatin1Char(')'));
    return lines.join(QLatin1Char('\n'));
}
