#include "platform/middleware/NetworkText.h"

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
        if (error >= QNetworkReply::ProxyConnectionRefusedError && error < QNetworkReply::ContentAccessDenied)
            return QStringLiteral("falha no servidor proxy.");
        return QStringLiteral("erro de rede (código %1).").arg(int(error));
    }
}
