/*
 * Makes a fresh Ed25519 key pair with OpenSSL and signs releases or plain messages with it. sign
 * builds the release around signMessage, and publicKey gives what a verifier needs to check
 * either. An OpenSSL failure ends the test program through qFatal, so callers get no error to
 * handle.
 */
#include "TestSigning.h"

#include <openssl/evp.h>

#include <QCryptographicHash>
#include <QtGlobal>

namespace {

struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

} // namespace

void TestSigningKey::Deleter::operator()(evp_pkey_st *key) const
{
    EVP_PKEY_free(key);
}

TestSigningKey::TestSigningKey()
    : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    if (!m_key)
        qFatal("TestSigningKey: key generation failed");
}

QByteArray TestSigningKey::publicKey() const
{
    QByteArray key(32, Qt::Uninitialized);
    size_t size = size_t(key.size());
    if (EVP_PKEY_get_raw_public_key(m_key.get(), reinterpret_cast<unsigned char *>(key.data()), &size) != 1)
        qFatal("TestSigningKey: no public key");
    return key;
}

QByteArray TestSigningKey::sign(const QByteArray &program, const QByteArray &version) const
{
    const QByteArray header = "TavimorRelease " + version + '\n';
    // For version "1.2" the header is 19 bytes, so 19 + 64 = 83 bytes are signed, and the result
    // is 64 + 19 bytes longer than the program.
    return header + program + signMessage(header + QCryptographicHash::hash(program, QCryptographicHash::Sha512));
}

QByteArray TestSigningKey::signMessage(const QByteArray &message) const
{
    const std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> context(EVP_MD_CTX_new());
    QByteArray signature(64, Qt::Uninitialized);
    size_t size = size_t(signature.size());
    // Ed25519 does its own hashing: the digest argument must be null and the message signed in one
    // call.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
            != 1)
        qFatal("TestSigningKey: signing failed");
    return signature;
}
