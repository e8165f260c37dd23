#pragma once

#include "platform/Exception.h"

#include <QString>

// Check digits of the Brazilian registration numbers: the company tax number
// (CNPJ, formerly C.G.C), the personal tax number (CPF) and the state
// registration (Inscrição Estadual) of the 27 federal units. Numbers are
// given as plain digits, without the mask's punctuation.
namespace QNInscEstaduais {

// A number of the wrong length, or a character that is not a digit where a
// digit is read. The message is meant for the user.
class EDocumentNumberError : public Exception
{
public:
    using Exception::Exception;
};

// Empty is valid; any length but 14 raises "C.G.C deve ter 14 números !".
bool IsValidCNPJ(const QString &cnpj);

// Empty is valid; any length but 11 is invalid.
bool IsValidCPF(const QString &cpf);

// Empty, "ISENTO" and "PRODUTOR" are valid for every state. `uf` is the
// state's two-letter code in capitals; any other code makes the registration
// invalid. A registration of the wrong length raises, naming the length the
// state needs.
bool IsValidInscEstadual(const QString &inscricao, const QString &uf);

// The digits of a state registration of `uf`, the longer length where the
// state takes two (RO 14, TO 11); 9 for a code outside the 27 states, the
// empty code included.
int InscEstadualLength(const QString &uf);

} // namespace QNInscEstaduais
