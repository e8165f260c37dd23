#pragma once

#include <QString>

// Rules of the older order form without its widgets.
namespace PedidosRegras {

// True when the authorisation protocol is well formed: ten characters,
// digits in places 1 to 8 and 10 (place 9 is any character), the tenth the
// modulus-11 check digit of the first eight (weights 9 down to 2; 10 and 11
// give 0).
bool VerificaProtocolo(const QString &Protocolo);

} // namespace PedidosRegras
