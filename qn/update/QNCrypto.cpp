/*
 * Loads OpenSSL's functions at run time into one shared table and builds authenticated encryption
 * on it. Sealing and opening both run through aesGcm, which differs between them only in mode and
 * in when the tag is handled. sealAesGcm packs nonce, ciphertext and tag into one array, and
 * openAesGcm cuts the same layout apart again, so the two must change together.
 */
#include "qn/update/QNCrypto.h"

#include "platform/Exception.h"
#include "platform/core/RuntimeLibrary.h"

#include <QRandomGenerator>

namespace QNCrypto {

namespace {

// Frees through the loaded table, since the program is not linked to the function itself.
struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { evp().EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// The non-const data() detaches a shared array first, so writing through this pointer leaves other
// copies untouched.
unsigned char *uchars(QByteArray &data)
{
    return reinterpret_cast<unsigned char *>(data.data());
}

const unsigned char *uchars(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// One AES-256-GCM pass over `in`: encrypting reads the tag after, decrypting
// checks it at the end.
bool aesGcm(bool encrypt, const QByteArray &key, const QByteArray &nonce, const QByteArray &associated,
            const QByteArray &in, QByteArray &out, QByteArray &tag)
{
    const Evp &c = evp();
    const CipherContext context(c.EVP_CIPHER_CTX_new());
    const int mode = encrypt ? 1 : 0;
    // GCM output is as long as its input, so the extra 16 bytes are only spare room, cut off
    // below: 100 bytes in reserve 116 and end as 100.
    out = QByteArray(in.size() + AesGcmTagSize, Qt::Uninitialized);
    int length = 0;
    int last = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce loaded. Associated data goes in with a null output, before the text. When
    // decrypting, the expected tag must be set before the final call, which compares it; until
    // that succeeds, the bytes in `out` are unverified and must not be used. When encrypting, the
    // tag exists only after the final call.
    if (!context || c.EVP_CipherInit_ex(context.get(), c.EVP_aes_256_gcm(), nullptr, nullptr, nullptr, mode) != 1
        || c.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, AesGcmNonceSize, nullptr) != 1
        || c.EVP_CipherInit_ex(context.get(), nullptr, nullptr, uchars(key), uchars(nonce), mode) != 1
        || c.EVP_CipherUpdate(context.get(), nullptr, &length, uchars(associated), int(associated.size())) != 1
        || c.EVP_CipherUpdate(context.get(), uchars(out), &length, uchars(in), int(in.size())) != 1
        || (!encrypt && c.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, AesGcmTagSize, tag.data()) != 1)
        || c.EVP_CipherFinal_ex(context.get(), uchars(out) + length, &last) != 1
        || (encrypt && c.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, AesGcmTagSize, tag.data()) != 1))
        return false;
    out.truncate(length + last);
    return true;
}

} // namespace

const Evp &evp()
{
    static RuntimeLibrary library(CRYPTO_LIBRARY);
    // Filled once, on the first call that gets here; later calls reuse the table.
    static const Evp api = [] {
        Evp loaded{};
        library.resolve(loaded.EVP_CIPHER_CTX_ctrl, "EVP_CIPHER_CTX_ctrl");
        library.resolve(loaded.EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
        library.resolve(loaded.EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
        library.resolve(loaded.EVP_CipherFinal_ex, "EVP_CipherFinal_ex");
        library.resolve(loaded.EVP_CipherInit_ex, "EVP_CipherInit_ex");
        library.resolve(loaded.EVP_CipherUpdate, "EVP_CipherUpdate");
        library.resolve(loaded.EVP_DigestFinal_ex, "EVP_DigestFinal_ex");
        library.resolve(loaded.EVP_DigestInit_ex, "EVP_DigestInit_ex");
        library.resolve(loaded.EVP_DigestUpdate, "EVP_DigestUpdate");
        library.resolve(loaded.EVP_DigestVerify, "EVP_DigestVerify");
        library.resolve(loaded.EVP_DigestVerifyInit, "EVP_DigestVerifyInit");
        library.resolve(loaded.EVP_MD_CTX_free, "EVP_MD_CTX_free");
        library.resolve(loaded.EVP_MD_CTX_new, "EVP_MD_CTX_new");
        library.resolve(loaded.EVP_PKEY_free, "EVP_PKEY_free");
        library.resolve(loaded.EVP_PKEY_new_raw_public_key, "EVP_PKEY_new_raw_public_key");
        library.resolve(loaded.EVP_aes_256_gcm, "EVP_aes_256_gcm");
        library.resolve(loaded.EVP_sha512, "EVP_sha512");
        return loaded;
    }();
    // Tested on every call, so an incomplete library raises each time and no caller receives a
    // table with missing functions.
    if (!library.isComplete())
        throw Exception(library.failureMessage(QStringLiteral("a biblioteca de criptografia")));
    return api;
}

QByteArray sealAesGcm(const QByteArray &key, const QByteArray &text, const QByteArray &associated)
{
    if (key.size() != AesGcmKeySize)
        return {};
    QByteArray nonce(AesGcmNonceSize, Qt::Uninitialized);
    // Fills 12 / 4 = 3 words from the system generator. GCM requires a fresh nonce for each
    // message under the same key.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), AesGcmNonceSize / 4);
    QByteArray encrypted;
    QByteArray tag(AesGcmTagSize, Qt::Uninitialized);
    if (!aesGcm(true, key, nonce, associated, text, encrypted, tag))
        return {};
    return nonce + encrypted + tag;
}

std::optional<QByteArray> openAesGcm(const QByteArray &key, const QByteArray &sealed, const QByteArray &associated)
{
    // The shortest valid input is 12 + 16 = 28 bytes, which is a sealed empty text. Of 128 bytes,
    // the middle 100 are ciphertext.
    if (key.size() != AesGcmKeySize || sealed.size() < AesGcmNonceSize + AesGcmTagSize)
        return std::nullopt;
    QByteArray text;
    QByteArray tag = sealed.right(AesGcmTagSize);
    if (!aesGcm(false, key, sealed.left(AesGcmNonceSize), associated,
                sealed.mid(AesGcmNonceSize, sealed.size() - AesGcmNonceSize - AesGcmTagSize), text, tag))
        return std::nullopt;
    return text;
}

} // namespace QNCrypto
