/*
 * Opens the loopback listener, hands it to the HTTP server and afterwards reaches it through a
 * guarded pointer. The byte counts, the room check and the two scope objects all go through that
 * pointer, so before a successful listen, or once the listener is destroyed, counts read as zero
 * and charging or parking does nothing. TLS settings must be in place before listening, since the
 * listener receives them when it is built.
 */
#include "server/StandInConexoes.h"

#include "platform/Exception.h"
#include "server/PortaServidor.h"

#include <QHttpServer>
#include <QSslCertificate>
#include <QSslKey>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

void TStandInConnections::setTls(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    const QSslCertificate certificate(certificatePem, QSsl::Pem);
    if (certificate.isNull())
        throw Exception(u"Certificado inválido: informe um arquivo PEM."_s);
    // No passphrase is given, so an encrypted key comes out null. RSA is tried first, then
    // elliptic curve.
    const QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    const QSslKey chave = key.isNull() ? QSslKey(keyPem, QSsl::Ec, QSsl::Pem) : key;
    if (chave.isNull())
        throw Exception(u"Chave privada inválida: informe um arquivo PEM sem senha."_s);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(chave);
    // Stored only once both parts have parsed: a throw above leaves the earlier setting as it was.
    m_tls = configuration;
}

quint16 TStandInConnections::listen(QHttpServer &http, quint16 port, GuardedServer::Cap cap, GuardedServer::Owner owner)
{
    const int total = std::min(m_limits.total, connectionsWithinDescriptorLimit());
    auto server = std::make_unique<GuardedServer>(std::move(cap), std::move(owner), m_limits, total, m_tls);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        qWarning("%s", qPrintable(EscutaRecusada(port, server->serverError())));
        return 0;
    }
    m_server = server.get();
    // Ownership passes here; on the failure path above, the unique_ptr still destroys the
    // listener.
    http.bind(server.release());
    return m_server->serverPort();
}

qint64 TStandInConnections::pendingBytes() const
{
    return m_server ? m_server->pendingBytes() : 0;
}

qint64 TStandInConnections::pendingBytes(const QString &user) const
{
    return m_server ? m_server->pendingBytes(user) : 0;
}

bool TStandInConnections::room(const QString &user, qint64 more) const
{
    // Reaching a limit exactly still passes: with a limit of 100 and 90 waiting, 10 more fit and
    // 11 do not. Zero asks whether what already waits is within bounds.
    if (pendingBytes() + more > m_limits.replyBytes || pendingBytes(user) + more > m_limits.replyBytesPerUser) {
        qWarning("Resposta recusada a %s: %lld bytes de respostas à espera (%lld do usuário)", qPrintable(user),
                 static_cast<long long>(pendingBytes()), static_cast<long long>(pendingBytes(user)));
        return false;
    }
    return true;
}

TStandInConnections::Charge::Charge(TStandInConnections &connections, QTcpSocket *socket, const QString &user)
    : m_connections(connections)
    , m_socket(socket)
{
    if (m_connections.m_server && m_socket)
        m_connections.m_server->charge(m_socket, user);
}

TStandInConnections::Charge::~Charge()
{
    // The socket may have been destroyed meanwhile, which nulls the QPointer.
    if (m_connections.m_server && m_socket)
        m_connections.m_server->charge(m_socket, {});
}

TStandInConnections::Park::Park(TStandInConnections &connections, QTcpSocket *socket)
    : m_server(connections.m_server)
    , m_socket(socket)
{
    if (m_server && m_socket)
        m_server->park(m_socket, true);
}

TStandInConnections::Park::~Park()
{
    if (m_server && m_socket)
        m_server->park(m_socket, false);
}
