#include "platform/core/PasswordVerifier.h"

#include "platform/Exception.h"
#include "platform/core/HeapSettings.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>

#include <argon2.h>

#include <array>
#include <string.h>

using namespace Qt::StringLiterals;

namespace {

// The cost of new verifiers; bench/bench_senha times one check.
constexpr uint32_t passes = 2;
constexpr uint32_t memoryKiB = 19 * 1024;
constexpr uint32_t lanes = 1;
constexpr size_t saltBytes = 16;
constexpr size_t hashBytes = 32;

// What an existing verifier may ask for; more is refused.
constexpr quint64 maxMemoryKiB = 256 * 1024;
constexpr quint64 maxPassesOrLanes = 16;
constexpr qsizetype minBytes = 16;
constexpr qsizetype maxBytes = 64;

// The password's UTF-8 bytes, wiped when the check ends.
class Secret
{
public:
    explicit Secret(const QString &password)
        : m_bytes(password.toUtf8())
    {
    }
    ~Secret() { explicit_bzero(m_bytes.data(), size_t(m_bytes.size())); }
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;

    const char *data() const { return m_bytes.constData(); }
    size_t size() const { return size_t(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

bool decimalWithin(const QString &text, quint64 low, quint64 high)
{
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok && !text.startsWith(u'0') && value >= low && value <= high;
}

bool base64Within(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    // The text must be the canonical form of what it decodes to.
    return decoded && decoded.decoded.size() >= minBytes && decoded.decoded.size() <= maxBytes
        && decoded.decoded.toBase64(QByteArray::OmitTrailingEquals) == text.toLatin1();
}

bool known(const QString &verifier)
{
    static const QRegularExpression phc(
        uR"(^\$argon2id\$v=19\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=([0-9]{1,10})\$([A-Za-z0-9+/]+)\$([A-Za-z0-9+/]+)$)"_s);
    const QRegularExpressionMatch m = phc.match(verifier);
    if (!m.hasMatch())
        return false;
    if (!decimalWithin(m.captured(2), 1, maxPassesOrLanes) || !decimalWithin(m.captured(3), 1, maxPassesOrLanes))
        return false;
    const quint64 lanesAsked = m.captured(3).toULongLong();
    return decimalWithin(m.captured(1), 8 * lanesAsked, maxMemoryKiB) && base64Within(m.captured(4))
        && base64Within(m.captured(5));
}

// The hash's working area (memoryKiB) comes from the heap, being under its
// own-mapping size: freed, it would stay with the process until the program
// next gives the heap back, seconds after a login.
auto workingAreaGivenBack()
{
    return qScopeGuard([] { HeapSettings::giveBackNow(); });
}

} // namespace

namespace PasswordVerifier {

QString make(const QString &password)
{
    std::array<quint32, saltBytes / sizeof(quint32)> salt;
    QRandomGenerator::system()->fillRange(salt.data(), salt.size());
    const Secret secret(password);
    const auto givenBack = workingAreaGivenBack();
    QByteArray encoded(qsizetype(argon2_encodedlen(passes, memoryKiB, lanes, saltBytes, hashBytes, Argon2_id)), '\0');
    const int result = argon2id_hash_encoded(passes, memoryKiB, lanes, secret.data(), secret.size(), salt.data(),
                                             saltBytes, hashBytes, encoded.data(), size_t(encoded.size()));
    if (result != ARGON2_OK)
        throw Exception(u"Não foi possível gerar o verificador da senha: %1"_s.arg(
            QString::fromLatin1(argon2_error_message(result))));
    return QString::fromLatin1(encoded.constData()); // ends at the terminating zero
}

bool verify(const QString &password, const QString &verifier)
{
    if (!known(verifier))
        return false;
    const Secret secret(password);
    const auto givenBack = workingAreaGivenBack();
    // libargon2 recomputes the hash with the string's salt and parameters and
    // compares the two in constant time.
    return argon2id_verify(verifier.toLatin1().constData(), secret.data(), secret.size()) == ARGON2_OK;
}

} // namespace PasswordVerifier
