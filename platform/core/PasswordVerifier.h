#pragma once

#include <QString>

// Password verifiers: Argon2id hashes with a 16-byte random salt, kept as PHC
// strings ("$argon2id$v=19$m=19456,t=2,p=1$<salt>$<hash>", unpadded base64)
// so that a later cost can be read back from the string itself.
namespace PasswordVerifier {

// A new verifier of password with a fresh salt. Raises Exception when the
// hash cannot be made (out of memory).
QString make(const QString &password);

// Whether password matches verifier, the hashes compared in constant time.
// A verifier that is not an Argon2id version 19 PHC string with parameters
// inside our limits (memory up to 256 MiB, up to 16 passes and lanes, salt
// and hash of 16 to 64 bytes) is refused: false, whatever the password.
bool verify(const QString &password, const QString &verifier);

} // namespace PasswordVerifier
