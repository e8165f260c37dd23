#pragma once

#include <QByteArray>

#include <optional>

// Signed programs from the update server. A signed file is the program
// followed by the 64-byte Ed25519 signature of the program; tools/sign-release
// makes it. Nothing downloaded is installed or run unless it verifies.
namespace QNSignature {

// Environment variable with the base64 text of the 32-byte Ed25519 public key
// that signs the releases; when unset the built-in key applies.
inline constexpr const char *PublicKeyVariable = "TAVIMOR_UPDATE_PUBLIC_KEY";

inline constexpr int SignatureSize = 64;

// The raw public key in force (see PublicKeyVariable).
QByteArray PublicKey();

// The program inside a signed file when its signature verifies against the
// raw public key; empty when it does not, when the key is not a valid Ed25519
// key, or when there is no program before the signature.
std::optional<QByteArray> Verify(const QByteArray &signedFile, const QByteArray &publicKey);

} // namespace QNSignature
