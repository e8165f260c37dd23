#include "platform/core/PasswordVerifier.h"

#include "platform/Exception.h"
#include "platform/core/HeapSettings.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <argon2.h>

#include <algorithm>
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

// 1 to 10 digits, no leading zero, within the bounds.
bool decimalWithin(QStringView text, quint64 low, quint64 high)
{
    if (text.isEmpty() || text.size() > 10 || text.startsWith(u'0')
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    const quint64 value = text.toULongLong();
    return value >= low && value <= high;
}

bool base64Within(QStringView text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
                || c == u'/';
        }))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    // The text must be the canonical form of what it decodes to.
    return decoded && decoded.decoded.size() >= minBytes && decoded.decoded.size() <= maxBytes
        && decoded.decoded.toBase64(QByteArray::OmitTrailingEquals) == text.toLatin1();
}

// The value of "name=value"; empty when the name differs.
QStringView valueOf(QStringView field, QStringView name)
{
    return field.size() > name.size() + 1 && field.startsWith(name) && field[name.size()] == u'='
        ? field.sliced(name.size() + 1)
        : QStringView();
}

// $argon2id$v=19$m=MEMORY,t=PASSES,p=LANES$SALT$HASH, read by hand: a
// regular expression would stay compiled, with its library, for the
// program's life after a single login.
bool known(const QString &verifier)
{
    const QList<QStringView> parts = QStringView(verifier).split(u'$');
    if (parts.size() != 6 || !parts[0].isEmpty() || parts[1] != u"argon2id" || parts[2] != u"v=19")
        return false;
    const QList<QStringView> cost = parts[3].split(u',');
    if (cost.size() != 3)
        return false;
    const QStringView memoryAsked = valueOf(cost[0], u"m"), passesAsked = valueOf(cost[1], u"t"),
                      lanesAsked = valueOf(cost[2], u"p");
    if (!decimalWithin(passesAsked, 1, maxPassesOrLanes) || !decimalWithin(lanesAsked, 1, maxPassesOrLanes))
        return false;
    return decimalWithin(memoryAsked, 8 * lanesAsked.toULongLong(), maxMemoryKiB) && base64Within(parts[4])
        && base64Within(parts[5]);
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
