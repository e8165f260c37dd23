#pragma once

#include "qn/update/QNVersion.h"

#include <QByteArray>

#include <optional>

class QIODevice;

// Signed releases from the update server, made by tools/sign-release. A signed
// file is
//   the header line "TavimorRelease <version>\n" (at most HeaderMaxSize bytes),
//   the program,
//   the 64-byte Ed25519 signature of the header line followed by the 64-byte
//   SHA-512 digest of the program.
// The signature covers the version as well as the program, so a release
// cannot be offered under another version. Nothing downloaded is installed or
// run unless it verifies.
namespace QNSignature {

// Environment variable with the base64 text of the 32-byte Ed25519 public key
// that signs the releases; when unset the built-in key applies.
inline constexpr const char *PublicKeyVariable = "TAVIMOR_UPDATE_PUBLIC_KEY";

inline constexpr int SignatureSize = 64;
inline constexpr int DigestSize = 64; // SHA-512
inline constexpr int HeaderMaxSize = 64;
inline constexpr char HeaderPrefix[] = "TavimorRelease ";

// The raw public key in force (see PublicKeyVariable).
QByteArray PublicKey();

// A signed file whose signature verified.
struct Release
{
    QNVersion version; // the signed version
    qint64 programOffset = 0; // where the program starts in the signed file
    qint64 programSize = 0;
    QByteArray digest; // SHA-512 of the program
};

// Reads a signed file from its start (a file or buffer: its size must be
// known) in pieces, never whole. The release when its signature verifies
// against the raw public key; empty when it does not, when the header names
// no version, when the key is not a valid Ed25519 key, when there is no
// program, or when the file cannot be read.
std::optional<Release> Verify(QIODevice &signedFile, const QByteArray &publicKey);

} // namespace QNSignature
