#pragma once

#include <QtGlobal>

#include <openssl/evp.h>

#include <memory>

// OpenSSL's digests and signatures, opened at their first use rather than
// linked, so that the programs start without the library.
namespace QNCrypto {

struct Evp
{
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free;
    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key;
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

} // namespace QNCrypto
