#pragma once

#include <QString>

// The state registration check of the customer screens and the demo data:
// the check digits of the 27 states as the state tax authorities publish
// them. Where its method is the QN library's (QNInscEstaduais) it is that
// rule; it differs for Bahia and Rio Grande do Norte (a second length),
// Pernambuco (the nine-digit number) and Rondônia (no longer text accepted).
namespace InscricaoEstadual {

// Empty, "ISENTO" and "PRODUTOR" are valid for every state; a state code
// other than the 27 (exactly, in capitals) is invalid. A registration of a
// length the state does not take raises QNInscEstaduais::EDocumentNumberError
// ("Inscrição Estadual deve ter 9 ou 14 números !"); so does a character that
// is not a digit where one is read.
bool ValidarInscricaoEstadual(const QString &Inscricao, const QString &Estado);

} // namespace InscricaoEstadual
