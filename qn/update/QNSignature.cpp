#include "qn/update/QNSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace {

// The release key of the maker.
constexpr char BuiltInPublicKey[] = "NrYkLvhuiSQOCN1nzcmnEuLOMp5/PfIO63zkvR/IE64=";

constexpr int PublicKeySize = 32;

struct PkeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

namespace QNSignature {

QByteArray PublicKey()
{
    const QByteArray configured = qgetenv(PublicKeyVariable).trimmed();
    return QByteArray::fromBase64(configured.isEmpty() ? QByteArray(BuiltInPublicKey) : configured);
}

std::optional<QByteArray> Verify(const QByteArray &signedFile, const QByteArray &publicKey)
{
    if (publicKey.size() != PublicKeySize || signedFile.size() <= SignatureSize)
        return std::nullopt;

    const std::unique_ptr<EVP_PKEY, PkeyDeleter> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes(publicKey), size_t(publicKey.size())));
    const std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> context(EVP_MD_CTX_new());
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;

    QByteArray program = signedFile.first(signedFile.size() - SignatureSize);
    const QByteArray signature = signedFile.last(SignatureSize);
    if (EVP_DigestVerify(context.get(), bytes(signature), size_t(signature.size()), bytes(program),
                         size_t(program.size()))
        != 1)
        return std::nullopt;
    return program;
}

} // namespace QNSignature
