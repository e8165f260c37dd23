#pragma once

#include <QString>

#include <qt6keychain/keychain.h>

namespace QNChaveiro {

// Runs a keyring job on the entry `chave` to its end: never a plain file in
// the keyring's place. The windows keep painting while it waits, and what
// the user does meanwhile (a click, a key) is dropped, not acted on once
// the keyring has answered.
QKeychain::Error Executar(QKeychain::Job &job, const QString &chave);

} // namespace QNChaveiro
