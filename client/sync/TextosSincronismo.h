#pragma once

#include <QString>

// Texts the synchronisation's messages share.
namespace textossincronismo {

inline const QString CR = QStringLiteral("\r");
inline const QString Suporte = QStringLiteral("Se o problema persistir, entre em contato com o suporte técnico.");

} // namespace textossincronismo
