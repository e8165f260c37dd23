#include "qn/update/QNCrypto.h"

#include "platform/Exception.h"
#include "platform/core/RuntimeLibrary.h"

#include <QRandomGenerator>

namespace QNCrypto {

namespace {

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { evp().EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

unsigned char *uchars(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

const unsigned char *uchars(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

const Evp &evp()
{
    static RuntimeLibrary library(CRYPTO_LIBRARY);
    static const Evp api = [] {
        Evp loaded{};
        library.resolve(loaded.EVP_CIPHER_CTX_ctrl, "EVP_CIPHER_CTX_ctrl");
        library.resolve(loaded.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
        library.resolve(loaded.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
        library.resolve(loaded.EVP_DecryptFinal_ex, "EVP_DecryptFinal_ex");
        library.resolve(loaded.EVP_DecryptInit_ex, "EVP_DecryptInit_ex");
        library.resolve(loaded.EVP_DecryptUpdate, "EVP_DecryptUpdate");
        library.resolve(loaded.EVP_DigestFinal_ex, "EVP_DigestFinal_ex");
        library.resolve(loaded.EVP_DigestInit_ex, "EVP_DigestInit_ex");
        library.resolve(loaded.EVP_DigestUpdate, "EVP_DigestUpdate");
        library.resolve(loaded.EVP_DigestVerify, "EVP_DigestVerify");
        library.resolve(loaded.EVP_DigestVerifyInit, "EVP_DigestVerifyInit");
        library.resolve(loaded.EVP_EncryptFinal_ex, "EVP_EncryptFinal_ex");
        library.resolve(loaded.EVP_EncryptInit_ex, "EVP_EncryptInit_ex");
        library.resolve(loaded.EVP_EncryptUpdate, "EVP_EncryptUpdate");
        library.resolve(loaded.EVP_MD_CTX_free, "EVP_MD_CTX_free");
        library.resolve(loaded.EVP_MD_CTX_new, "EVP_MD_CTX_new");
        library.resolve(loaded.EVP_PKEY_free, "EVP_PKEY_free");
        library.resolve(loaded.EVP_PKEY_new_raw_public_key, "EVP_PKEY_new_raw_public_key");
        library.resolve(loaded.EVP_aes_256_gcm, "EVP_aes_256_gcm");
        library.resolve(loaded.EVP_sha512, "EVP_sha512");
        return loaded;
    }();
    if (!library.isComplete())
        throw Exception(library.failureMessage(QStringLiteral("a biblioteca de criptografia")));
    return api;
}

QByteArray sealAesGcm(const QByteArray &key, const QByteArray &text, const QByteArray &associated)
{
    if (key.size() != AesGcmKeySize)
        return {};
    const Evp &c = evp();
    const CipherContext context(c.EVP_CIPHER_CTX_new());
    QByteArray nonce(AesGcmNonceSize, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), AesGcmNonceSize / 4);
    QByteArray encrypted(text.size() + AesGcmTagSize, Qt::Uninitialized);
    QByteArray tag(AesGcmTagSize, Qt::Uninitialized);
    int length = 0;
    int last = 0;
    if (!context || c.EVP_EncryptInit_ex(context.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || c.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, AesGcmNonceSize, nullptr) != 1
        || c.EVP_EncryptInit_ex(context.get(), nullptr, nullptr, uchars(key), uchars(nonce)) != 1
        || c.EVP_EncryptUpdate(context.get(), nullptr, &length, uchars(associated), int(associated.size())) != 1
        || c.EVP_EncryptUpdate(context.get(), uchars(encrypted), &length, uchars(text), int(text.size())) != 1
        || c.EVP_EncryptFinal_ex(context.get(), uchars(encrypted) + length, &last) != 1
        || c.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, AesGcmTagSize, tag.data()) != 1)
        return {};
    encrypted.truncate(length + last);
    return nonce + encrypted + tag;
}

std::optional<QByteArray> openAesGcm(const QByteArray &key, const QByteArray &sealed, const QByteArray &associated)
{
    if (key.size() != AesGcmKeySize || sealed.size() < AesGcmNonceSize + AesGcmTagSize)
        return std::nullopt;
    const QByteArray nonce = sealed.left(AesGcmNonceSize);
    QByteArray tag = sealed.right(AesGcmTagSize);
    const QByteArray encrypted = sealed.mid(AesGcmNonceSize, sealed.size() - AesGcmNonceSize - AesGcmTagSize);
    const Evp &c = evp();
    const CipherContext context(c.EVP_CIPHER_CTX_new());
    QByteArray text(encrypted.size() + AesGcmTagSize, Qt::Uninitialized);
    int length = 0;
    int last = 0;
    if (!context || c.EVP_DecryptInit_ex(context.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || c.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, AesGcmNonceSize, nullptr) != 1
        || c.EVP_DecryptInit_ex(context.get(), nullptr, nullptr, uchars(key), uchars(nonce)) != 1
        || c.EVP_DecryptUpdate(context.get(), nullptr, &length, uchars(associated), int(associated.size())) != 1
        || c.EVP_DecryptUpdate(context.get(), uchars(text), &length, uchars(encrypted), int(encrypted.size())) != 1
        || c.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, AesGcmTagSize, tag.data()) != 1
        || c.EVP_DecryptFinal_ex(context.get(), uchars(text) + length, &last) != 1)
        return std::nullopt;
    text.truncate(length + last);
    return text;
}

} // namespace QNCrypto
