#pragma once

#include <QString>

// Rules of the people register without its widgets.
namespace PessoaRegras {

// The CNPJ's check digits: false for any text but fourteen digits, and for
// the fourteen-equal-digit numbers.
bool isCNPJ(const QString &cnpj);

} // namespace PessoaRegras
