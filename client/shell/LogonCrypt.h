#pragma once

#include <QString>

// The reversible scramble of stored user names and passwords (login INI and
// database settings).

// Scrambles S into decimal digits: a four-digit key drawn at each call, then
// four digits per character (QNFunctions::ScrambleText).
QString LogonEncrypt(const QString &S);

// The clear text of a scrambled S (QNFunctions::UnscrambleText): decoding
// stops silently at the first group that is not four decimal digits (or not a
// Latin-1 character), giving what was decoded before it.
QString LogonDecrypt(const QString &S);
