/*
 * Checks a signed release and tells where its program lies. Verify goes through the device in file
 * order: readHeader peeks at the first line, digestOf hashes the program in chunks, and
 * verifySignature checks the bytes after it against header and digest. A failure at any step gives
 * an empty result.
 */
#include "qn/update/QNSignature.h"

#include "qn/update/QNCrypto.h"

#include <QIODevice>

#include <memory>

namespace {

// The release key of the maker.
constexpr char BuiltInPublicKey[] = "NrYkLvhuiSQOCN1nzcmnEuLOMp5/PfIO63zkvR/IE64=";

constexpr int PublicKeySize = 32;
struct PkeyDeleter
{
    void operator()(EVP_PKEY *key) const { QNCrypto::evp().EVP_PKEY_free(key); }
};

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// The header line, with its line break, and the version it names.
std::optional<std::pair<QByteArray, QNVersion>> readHeader(QIODevice &file)
{
    // peek leaves the position alone. The line break must fall within these bytes, so a longer
    // header counts as none.
    const QByteArray start = file.peek(QNSignature::HeaderMaxSize);
    const qsizetype end = start.indexOf('\n');
    const QByteArray prefix(QNSignature::HeaderPrefix);
    if (end < 0 || !start.startsWith(prefix))
        return std::nullopt;
    const std::optional<QNVersion> version
        = QNVersion::parse(QString::fromLatin1(start.mid(prefix.size(), end - prefix.size())));
    if (!version)
        return std::nullopt;
    // The line is kept byte for byte because the signature covers it; parse ignores outer blanks,
    // so text rebuilt from the version could differ.
    return std::pair{ start.first(end + 1), *version };
}

// SHA-512 of the next size bytes of file.
std::optional<QByteArray> digestOf(QIODevice &file, qint64 size)
{
    const QNCrypto::MdContext context(QNCrypto::evp().EVP_MD_CTX_new());
    if (!context || QNCrypto::evp().EVP_DigestInit_ex(context.get(), QNCrypto::evp().EVP_sha512(), nullptr) != 1)
        return std::nullopt;
    QByteArray chunk;
    while (size > 0) {
        chunk = file.read(std::min(size, QNCrypto::HashChunkSize));
        // An empty chunk is a read error or an early end; without this test the loop would not
        // finish.
        if (chunk.isEmpty()
            || QNCrypto::evp().EVP_DigestUpdate(context.get(), chunk.constData(), size_t(chunk.size())) != 1)
            return std::nullopt;
        size -= chunk.size();
    }
    QByteArray digest(QNSignature::DigestSize, Qt::Uninitialized);
    unsigned int length = 0;
    if (QNCrypto::evp().EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char *>(digest.data()), &length)
            != 1
        || int(length) != digest.size())
        return std::nullopt;
    return digest;
}

bool verifySignature(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKey)
{
    const std::unique_ptr<EVP_PKEY, PkeyDeleter> key(QNCrypto::evp().EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, bytes(publicKey), size_t(publicKey.size())));
    const QNCrypto::MdContext context(QNCrypto::evp().EVP_MD_CTX_new());
    // Ed25519 hashes by itself, hence no digest type. Only 1 is a match: errors may be negative,
    // so the result cannot serve as a bool.
    return key && context
        && QNCrypto::evp().EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && QNCrypto::evp().EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()), bytes(message),
                                            size_t(message.size()))
        == 1;
}

} // namespace

namespace QNSignature {

QByteArray PublicKey()
{
    const QByteArray configured = qgetenv(PublicKeyVariable).trimmed();
    return QByteArray::fromBase64(configured.isEmpty() ? QByteArray(BuiltInPublicKey) : configured);
}

std::optional<Release> Verify(QIODevice &signedFile, const QByteArray &publicKey)
{
    if (publicKey.size() != PublicKeySize || signedFile.isSequential() || !signedFile.seek(0))
        return std::nullopt;
    const auto header = readHeader(signedFile);
    if (!header)
        return std::nullopt;
    const qint64 programOffset = header->first.size();
    // A file of 1088 bytes with a 24-byte header holds a program of 1000; one that is too short
    // gives zero or less.
    const qint64 programSize = signedFile.size() - programOffset - SignatureSize;
    if (programSize <= 0 || !signedFile.seek(programOffset))
        return std::nullopt;

    const std::optional<QByteArray> digest = digestOf(signedFile, programSize);
    if (!digest)
        return std::nullopt;
    // digestOf stopped at the end of the program, so this read starts at the signature.
    const QByteArray signature = signedFile.read(SignatureSize);
    if (signature.size() != SignatureSize || !verifySignature(header->first + *digest, signature, publicKey))
        return std::nullopt;
    return Release{ header->second, programOffset, programSize, *digest };
}

} // namespace QNSignature
