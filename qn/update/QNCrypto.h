#pragma once

#include <QByteArray>

#include <openssl/evp.h>

#include <memory>
#include <optional>

// OpenSSL's digests, signatures and AES-GCM, opened at their first use rather
// than linked, so that the programs start without the library.
namespace QNCrypto {

struct Evp
{
    decltype(&::EVP_CIPHER_CTX_ctrl) EVP_CIPHER_CTX_ctrl;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
    decltype(&::EVP_CipherFinal_ex) EVP_CipherFinal_ex;
    decltype(&::EVP_CipherInit_ex) EVP_CipherInit_ex;
    decltype(&::EVP_CipherUpdate) EVP_CipherUpdate;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free;
    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key;
    decltype(&::EVP_aes_256_gcm) EVP_aes_256_gcm;
    decltype(&::EVP_sha512) EVP_sha512;
};

// Raises Exception when the library or one of its functions is missing.
const Evp &evp();

struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *context) const { evp().EVP_MD_CTX_free(context); }
};
using MdContext = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

// Files are hashed a chunk at a time.
inline constexpr qint64 HashChunkSize = 1 << 20;

// AES-256-GCM with a random 12-byte nonce and a 16-byte tag; `associated`
// is authenticated with the text, not stored.
inline constexpr int AesGcmKeySize = 32;
inline constexpr int AesGcmNonceSize = 12;
inline constexpr int AesGcmTagSize = 16;
// nonce | ciphertext | tag; empty when the key is not AesGcmKeySize bytes or
// the cipher fails.
QByteArray sealAesGcm(const QByteArray &key, const QByteArray &text, const QByteArray &associated);
// The text of sealAesGcm's bytes; nothing when they do not open with this
// key and associated data (another key, changed or cut bytes).
std::optional<QByteArray> openAesGcm(const QByteArray &key, const QByteArray &sealed, const QByteArray &associated);

} // namespace QNCrypto
