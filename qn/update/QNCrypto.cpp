#include "qn/update/QNCrypto.h"

#include "platform/Exception.h"
#include "platform/core/RuntimeLibrary.h"

namespace QNCrypto {

const Evp &evp()
{
    static RuntimeLibrary library(CRYPTO_LIBRARY);
    static const Evp api = [] {
        Evp loaded{};
        library.resolve(loaded.EVP_DigestFinal_ex, "EVP_DigestFinal_ex");
        library.resolve(loaded.EVP_DigestInit_ex, "EVP_DigestInit_ex");
        library.resolve(loaded.EVP_DigestUpdate, "EVP_DigestUpdate");
        library.resolve(loaded.EVP_DigestVerify, "EVP_DigestVerify");
        library.resolve(loaded.EVP_DigestVerifyInit, "EVP_DigestVerifyInit");
        library.resolve(loaded.EVP_MD_CTX_free, "EVP_MD_CTX_free");
        library.resolve(loaded.EVP_MD_CTX_new, "EVP_MD_CTX_new");
        library.resolve(loaded.EVP_PKEY_free, "EVP_PKEY_free");
        library.resolve(loaded.EVP_PKEY_new_raw_public_key, "EVP_PKEY_new_raw_public_key");
        library.resolve(loaded.EVP_sha512, "EVP_sha512");
        return loaded;
    }();
    if (!library.isComplete())
        throw Exception(library.failureMessage(QStringLiteral("a biblioteca de criptografia")));
    return api;
}

} // namespace QNCrypto
