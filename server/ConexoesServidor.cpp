#include "server/ConexoesServidor.h"

#include "platform/middleware/Wire.h"
#include "server/RespostasServidor.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <sys/ioctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <deque>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds of a steady clock, for the connections' ages.
qint64 steadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

// Reads what a connection sends ahead of Qt HTTP Server, which takes a
// request's whole body before any handler sees it: a request that declares
// more than its cap, or no length, is refused from its headers alone, and
// whatever the connection sends after is dropped unread. A body is let in
// while the bodies in flight leave room for it, its user's and all, and
// ended when it arrives slower than the floor.
class BodyGuard : public QObject
{
public:
    using Cap = GuardedServer::Cap;
    using Owner = GuardedServer::Owner;

    // A request's header must arrive whole within headerMs of its first
    // byte (of the connection, for the first); a connection with nothing
    // going either way for idleMs is dropped, a body still arriving is not.
    BodyGuard(QTcpSocket *socket, Cap cap, Owner owner, const TConnectionLimits &limits,
              std::shared_ptr<BodiesInFlight> bodies)
        : QObject(socket)
        , m_socket(socket)
        , m_cap(std::move(cap))
        , m_owner(std::move(owner))
        , m_limits(limits)
        , m_bodies(std::move(bodies))
    {
        connect(socket, &QIODevice::readyRead, this, &BodyGuard::read);
        for (auto [timer, ms, what] : { std::tuple{ &m_headerTimer, limits.headerMs, "cabeçalho incompleto" },
                                        std::tuple{ &m_idleTimer, limits.idleMs, "conexão ociosa" } }) {
            timer->setSingleShot(true);
            timer->setInterval(ms);
            connect(timer, &QTimer::timeout, this, [this, timer = timer, what = what] {
                // A request the server parked is the server's wait, not the client's.
                if (unread() || unwritten()
                    || (timer == &m_idleTimer && m_parked > 0 && m_socket->bytesToWrite() == 0)) {
                    timer->start();
                    return;
                }
                qWarning("Conexão de %s encerrada: %s", qPrintable(m_socket->peerAddress().toString()), what);
                m_socket->abort();
            });
        }
        connect(socket, &QIODevice::bytesWritten, &m_idleTimer, qOverload<>(&QTimer::start));
        connect(socket, &QIODevice::bytesWritten, this, [this](qint64 bytes) {
            m_written += bytes;
            while (m_charges.size() > 1 && m_charges[1].from <= m_written)
                m_charges.pop_front();
            m_moved = steadyMs();
            if (m_socket->bytesToWrite() == 0 && m_answered < m_requests) {
                m_answered = m_requests;
                m_since = steadyMs();
            }
        });
        m_headerTimer.start();
        m_idleTimer.start();
        m_floorTimer.setInterval(limits.floorMs);
        connect(&m_floorTimer, &QTimer::timeout, this, [this] {
            if (unread())
                return;
            if (m_floorBytes * 1000 < m_limits.floorBytesPerSecond * m_limits.floorMs) {
                qWarning("Conexão de %s encerrada: corpo do pedido chegando devagar demais",
                         qPrintable(m_socket->peerAddress().toString()));
                m_socket->abort();
                return;
            }
            m_floorBytes = 0;
        });
    }

    ~BodyGuard() override { settle(); }

    // A request is parked by the server, or a reply is not all written.
    bool serving() const { return m_parked > 0 || m_socket->bytesToWrite() > 0; }
    // A reply waits to be written and the client has taken none of it since `moved()`.
    bool stalled() const { return m_socket->bytesToWrite() > 0; }
    qint64 moved() const { return std::max(m_moved, m_since); }
    // A request's head or body is arriving.
    bool receiving() const { return !m_head.isEmpty() || m_bodyLeft > 0; }
    // Since when (steadyMs) the connection has been idle, or receiving its request.
    qint64 since() const { return m_since; }
    // The token of its latest request, empty when none.
    const QByteArray &token() const { return m_token; }

    void charge(const QString &user)
    {
        const qint64 queued = m_written + m_socket->bytesToWrite();
        if (m_charges.back().from == queued)
            m_charges.back().user = user;
        else if (m_charges.back().user != user)
            m_charges.push_back(Charge{ user, queued });
    }

    // The bytes waiting to be written that are charged to `user`.
    qint64 pendingBytes(const QString &user) const
    {
        const qint64 queued = m_written + m_socket->bytesToWrite();
        qint64 bytes = 0;
        for (std::size_t i = 0; i < m_charges.size(); ++i) {
            const qint64 end = i + 1 < m_charges.size() ? m_charges[i + 1].from : queued;
            if (m_charges[i].user == user)
                bytes += std::max<qint64>(0, end - std::max(m_charges[i].from, m_written));
        }
        return bytes;
    }

    // The server holds one more of the connection's requests for later
    // (`on`), or has let one go: while any is held, the connection is not idle.
    void park(bool on)
    {
        m_parked += on ? 1 : -1;
        if (m_parked == 0)
            m_idleTimer.start();
    }

    // Qt HTTP Server takes one request a time and signals again for the
    // rest: what it leaves unread was read here already.
    void followServer()
    {
        connect(m_socket, &QIODevice::readyRead, this, [this] { m_ahead = m_socket->bytesAvailable(); });
    }

private:
    static constexpr qsizetype MaxHeadSize = 64 * 1024;

    // Bytes arrived that the event loop has not read yet: it was busy past
    // a timer's time (a timer due meanwhile fires before the socket is
    // read), so the connection is not judged slow or idle on it.
    bool unread() const
    {
        int waiting = 0;
        return ::ioctl(int(m_socket->socketDescriptor()), FIONREAD, &waiting) == 0 && waiting > 0;
    }

    // A reply the event loop has not written yet, for the same reason: the
    // client cannot have taken it. Written now, unless the client's window
    // is full (a reader taking nothing).
    bool unwritten() { return m_socket->bytesToWrite() > 0 && m_socket->flush(); }

    // What arrived since the last time, past what the server left unread. A
    // body's bytes are only counted, never copied here; a head's are peeked
    // (with the bytes before it, when a body ends in the same piece), the
    // piece's start peeked once and again only as twice as far: each byte is
    // copied at most twice, however many heads a piece holds.
    void read()
    {
        const qsizetype available = qsizetype(m_socket->bytesAvailable());
        QByteArray peeked;
        qsizetype at = std::min(m_ahead, available);
        while (at < available) {
            if (m_bodyLeft > 0) {
                const qsizetype taken = qsizetype(std::min<qint64>(m_bodyLeft, available - at));
                m_bodyLeft -= taken;
                m_floorBytes += taken;
                m_idleTimer.start();
                at += taken;
                if (m_bodyLeft == 0) {
                    // Handled by Qt HTTP Server as this piece is read, and let go.
                    settle();
                    ++m_requests;
                }
                continue;
            }
            const qsizetype before = m_head.size();
            // All that is left, unless past the cap.
            const qsizetype last = std::min(available, at + MaxHeadSize + 4 - before);
            if (peeked.size() < last)
                peeked = m_socket->peek(std::max(last, std::min(available, 2 * peeked.size())));
            QByteArrayView fresh = QByteArrayView(peeked).sliced(at, last - at);
            qsizetype end = -1;
            if (before == 0) {
                // Blank lines before a request line, skipped as the parser
                // skips them: neither a request nor traffic.
                const qsizetype blank = blankLines(fresh);
                at += blank;
                if (blank == fresh.size())
                    continue;
                fresh = fresh.sliced(blank);
                m_since = steadyMs();
                if (!m_headerTimer.isActive())
                    m_headerTimer.start();
                end = fresh.indexOf("\r\n\r\n");
                m_head = (end < 0 ? fresh : fresh.first(end + 4)).toByteArray();
            } else {
                m_head += fresh;
                end = m_head.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
            }
            m_idleTimer.start();
            if (end < 0) {
                if (m_head.size() > MaxHeadSize)
                    refuse(431, "Request Header Fields Too Large", u"Cabeçalhos do pedido grandes demais."_s);
                return;
            }
            at += end + 4 - before;
            m_head.truncate(end + 4);
            m_headerTimer.stop();
            if (m_requests - m_answered >= m_limits.waitingRequests) {
                refuse(429, "Too Many Requests", u"Pedidos demais à espera de resposta na conexão."_s);
                return;
            }
            if (!readHead())
                return;
            m_head.clear();
            if (m_bodyLeft == 0)
                ++m_requests;
        }
    }

    static qsizetype blankLines(QByteArrayView bytes)
    {
        qsizetype blank = 0;
        while (blank < bytes.size() && (bytes[blank] == '\r' || bytes[blank] == '\n'))
            ++blank;
        return blank;
    }

    // "METHOD target HTTP/1.x": a request the server will answer.
    static bool requestLine(const QList<QByteArray> &parts)
    {
        if (parts.size() != 3 || parts[1].isEmpty() || !parts[2].startsWith("HTTP/1.") || parts[2].size() != 8)
            return false;
        return !parts[0].isEmpty()
            && std::all_of(parts[0].begin(), parts[0].end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    }

    // False when the request was refused.
    bool readHead()
    {
        const QList<QByteArray> lines = m_head.split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        if (!requestLine(request))
            return refuse(400, "Bad Request", u"Pedido malformado (linha do pedido)."_s);
        QByteArray path = request.value(1);
        path.truncate(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
        qint64 length = 0;
        int lengths = 0;
        bool chunked = false;
        QByteArray token;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            bool number = false;
            if (name == "content-length") {
                ++lengths;
                length = value.toLongLong(&number);
                if (!number || length < 0)
                    return refuse(400, "Bad Request", u"Tamanho do pedido inválido."_s);
            } else if (name == "transfer-encoding") {
                chunked = true;
            } else if (name == "authorization" && value.startsWith("Bearer ")) {
                token = value.mid(7);
            }
        }
        if (chunked)
            return refuse(411, "Length Required", u"Pedido sem tamanho declarado (Content-Length)."_s);
        if (lengths > 1)
            return refuse(400, "Bad Request", u"Tamanho do pedido declarado mais de uma vez."_s);
        m_token = token;
        const qsizetype cap = m_cap(path, token);
        if (length > cap)
            return refuse(413, "Payload Too Large", u"Pedido maior que o permitido (%1 bytes)."_s.arg(cap));
        if (length > 0 && !admit(length))
            return refuse(503, "Service Unavailable", StandIn::Ocupado);
        m_bodyLeft = length;
        return true;
    }

    // Counts a body of `length` among those in flight, unless its user's
    // or all of them would then pass their bound.
    bool admit(qint64 length)
    {
        const QString user = m_token.isEmpty() ? QString() : m_owner(m_token);
        const qint64 mine = m_bodies->byUser.value(user);
        if (m_bodies->total + length > m_limits.bodyBytes
            || (!user.isEmpty() && mine + length > m_limits.bodyBytesPerUser)) {
            qWarning("Pedido de %s recusado: %lld bytes de corpos em recepção (%lld do usuário)",
                     qPrintable(m_socket->peerAddress().toString()), static_cast<long long>(m_bodies->total),
                     static_cast<long long>(mine));
            return false;
        }
        m_user = user;
        m_inFlight = length;
        m_bodies->byUser[user] = mine + length;
        m_bodies->total += length;
        m_floorBytes = 0;
        m_floorTimer.start();
        return true;
    }

    // The body received whole, or the connection gone: no longer in flight.
    void settle()
    {
        m_floorTimer.stop();
        if (m_inFlight == 0)
            return;
        m_bodies->total -= m_inFlight;
        if ((m_bodies->byUser[m_user] -= m_inFlight) <= 0)
            m_bodies->byUser.remove(m_user);
        m_inFlight = 0;
    }

    bool refuse(int status, const QByteArray &reason, const QString &text)
    {
        qWarning("Pedido recusado antes do corpo: %s", qPrintable(text));
        // Qt HTTP Server reads nothing more of this connection; what it kept is let go.
        QObject::disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
        m_headerTimer.stop();
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
        m_socket->readAll();
        connect(m_socket, &QIODevice::readyRead, m_socket, [socket = m_socket] { socket->readAll(); });
        const QByteArray body = Wire::deflate(StandIn::errorBody(text));
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                        + "\r\nContent-Type: application/cbor\r\nContent-Encoding: deflate\r\nContent-Length: "
                        + QByteArray::number(body.size())
                        + (status == 503 ? "\r\nRetry-After: " + QByteArray::number(StandIn::BusyRetrySeconds) : "")
                        + "\r\nConnection: close\r\n\r\n" + body);
        m_socket->disconnectFromHost();
        return false;
    }

    QTcpSocket *m_socket;
    Cap m_cap;
    Owner m_owner;
    TConnectionLimits m_limits;
    std::shared_ptr<BodiesInFlight> m_bodies;
    QString m_user; // of the body in flight
    qint64 m_inFlight = 0; // its declared length, while it arrives
    qint64 m_floorBytes = 0; // of it, since the floor was last checked
    QByteArray m_head; // of the request being read, until its blank line
    qint64 m_bodyLeft = 0; // of the request being read
    qint64 m_ahead = 0; // bytes available that were read here, left by the server for its next turn
    qint64 m_requests = 0; // received whole
    qint64 m_answered = 0; // of them, with their reply all written
    int m_parked = 0; // of them, held by the server to be answered later
    qint64 m_since = steadyMs();
    qint64 m_moved = 0; // steadyMs of the last bytes written
    QByteArray m_token;
    // Who each stretch of the bytes queued is charged to, from its offset
    // among all the connection's queued bytes; the first still unwritten first.
    struct Charge
    {
        QString user;
        qint64 from = 0;
    };
    std::deque<Charge> m_charges{ Charge{} };
    qint64 m_written = 0; // all the connection's bytes written
    QTimer m_headerTimer;
    QTimer m_idleTimer;
    QTimer m_floorTimer;
};

GuardedServer::GuardedServer(Cap cap, Owner owner, const TConnectionLimits &limits, int total,
                             std::optional<QSslConfiguration> tls)
    : m_cap(std::move(cap))
    , m_owner(std::move(owner))
    , m_limits(limits)
    , m_total(total)
    , m_tls(std::move(tls))
{
}

void GuardedServer::incomingConnection(qintptr descriptor)
{
    QTcpSocket *socket = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // A reply's last piece goes out at once, not after the client's
    // delayed acknowledgement of the one before.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QString address = socket->peerAddress().toString();
    if (m_open.value(address) >= m_limits.perAddress) {
        qWarning("Conexão de %s recusada: %d conexões abertas", qPrintable(address), m_open.value(address));
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (m_sockets.size() >= m_total && !makeRoom(address)) {
        qWarning("Conexão de %s recusada: %d conexões abertas no total", qPrintable(address), int(m_sockets.size()));
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open[address];
    m_sockets.insert(socket, Open{ address, steadyMs(), nullptr });
    connect(socket, &QObject::destroyed, this, [this, socket] { release(socket); });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    auto *tls = qobject_cast<QSslSocket *>(socket);
    if (!tls) {
        hand(socket);
        return;
    }
    tls->setSslConfiguration(*m_tls);
    connect(tls, &QSslSocket::encrypted, this, [this, tls] { hand(tls); });
    QTimer::singleShot(m_limits.handshakeMs, tls, [tls] {
        if (!tls->isEncrypted()) {
            qWarning("Conexão de %s encerrada: negociação TLS não concluída",
                     qPrintable(tls->peerAddress().toString()));
            tls->abort();
        }
    });
    tls->startServerEncryption();
}

void GuardedServer::hand(QTcpSocket *socket)
{
    auto *guard = new BodyGuard(socket, m_cap, m_owner, m_limits, m_bodies);
    if (const auto open = m_sockets.find(socket); open != m_sockets.end())
        open->guard = guard;
    addPendingConnection(socket);
    emit newConnection();
    guard->followServer();
}

// Closes the connection that has waited past the grace (idle first),
// of the address holding the most; else one idle or stalled that was
// not accepted within the grace; false when none is. Only an address
// holding two more than the newcomer's gives its place: two addresses at
// the cap do not take turns with each other.
bool GuardedServer::makeRoom(const QString &address)
{
    const qint64 now = steadyMs();
    const int newcomer = m_open.value(address);
    QTcpSocket *chosen = nullptr;
    std::tuple<bool, bool, int, bool, qint64> best{};
    for (auto open = m_sockets.cbegin(); open != m_sockets.cend(); ++open) {
        if (m_open.value(open->address) < newcomer + 2)
            continue;
        const BodyGuard *guard = open->guard;
        const bool stalled = guard && guard->serving() && guard->stalled();
        if (guard && guard->serving() && !stalled)
            continue;
        // still in its TLS handshake: since it was accepted
        const qint64 since = stalled ? guard->moved() : guard ? guard->since() : open->accepted;
        // Past the grace first; else one idle or stalled that is not new.
        const bool past = now - since >= m_limits.graceMs;
        if (!past && (!guard || guard->receiving() || now - open->accepted < m_limits.graceMs))
            continue;
        const bool anonymous = !guard || guard->token().isEmpty() || m_owner(guard->token()).isEmpty();
        const std::tuple<bool, bool, int, bool, qint64> rank{ past, anonymous, m_open.value(open->address),
                                                              guard && !guard->receiving(), now - since };
        if (!chosen || rank > best) {
            chosen = open.key();
            best = rank;
        }
    }
    if (!chosen)
        return false;
    qWarning("Conexão de %s encerrada: lugar dado a uma nova (%d conexões abertas)",
             qPrintable(m_sockets.value(chosen).address), int(m_sockets.size()));
    release(chosen);
    chosen->abort();
    return true;
}

qint64 GuardedServer::pendingBytes() const
{
    qint64 bytes = 0;
    for (auto open = m_sockets.cbegin(); open != m_sockets.cend(); ++open)
        bytes += open.key()->bytesToWrite();
    return bytes;
}

qint64 GuardedServer::pendingBytes(const QString &user) const
{
    qint64 bytes = 0;
    for (const Open &open : m_sockets)
        if (open.guard)
            bytes += open.guard->pendingBytes(user);
    return bytes;
}

void GuardedServer::charge(QTcpSocket *socket, const QString &user)
{
    if (const auto open = m_sockets.constFind(socket); open != m_sockets.cend() && open->guard)
        open->guard->charge(user);
}

void GuardedServer::park(QTcpSocket *socket, bool on)
{
    if (const auto open = m_sockets.constFind(socket); open != m_sockets.cend() && open->guard)
        open->guard->park(on);
}

void GuardedServer::release(QTcpSocket *socket)
{
    const auto open = m_sockets.find(socket);
    if (open == m_sockets.end())
        return;
    if (--m_open[open->address] <= 0)
        m_open.remove(open->address);
    m_sockets.erase(open);
}

int connectionsWithinDescriptorLimit()
{
    constexpr rlim_t Reserved = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024 - int(Reserved);
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > rlim_t(1) << 30)
        return 1 << 30;
    return int(std::max<rlim_t>(limit.rlim_cur, 2 * Reserved) - Reserved);
}
