#pragma once

#include <QByteArray>

#include <memory>

struct evp_pkey_st;

// An Ed25519 key pair made for one test, signing releases the way
// tools/sign-release does: the header line "TavimorRelease <version>\n", the
// program, then the 64-byte signature of the header line followed by the
// SHA-512 digest of the program.
class TestSigningKey
{
public:
    TestSigningKey();

    // The raw 32-byte public key, and its base64 text as the setting holds it.
    QByteArray publicKey() const;
    QByteArray publicKeyBase64() const { return publicKey().toBase64(); }

    QByteArray sign(const QByteArray &program, const QByteArray &version) const;

    // The raw 64-byte signature of message.
    QByteArray signMessage(const QByteArray &message) const;

private:
    struct Deleter
    {
        void operator()(evp_pkey_st *key) const;
    };
    std::unique_ptr<evp_pkey_st, Deleter> m_key;
};
