#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The main form's services that need no window: identifiers from the clock,
// the synchronisation's transaction file "SINCRONISMO.INI", the audit log
// "log.txt" (both in the program folder) and two value helpers. The clock is
// the program's (Clock::now), fixed by tests.
namespace MenuServicos {

// The time of day in milliseconds (0 to 86,399,999).
int DateTimeToMilliseconds(const QDateTime &aDateTime);
// DateTimeToMilliseconds of now.
int GenerateNewId();

// "SINCRONISMO.INI", section "SINCRONISMO", key "ID_SINCRONISMO".
QString ArquivoSincronismo();
// A new send transaction's identifier (the milliseconds of now, never one
// of the markers 0 and 1 nor the one made before it), written to the file
// through TSincronismoIni.
int GetNewIdSincronismo();
// Writes 0: no send in progress.
void FinishCurrentSincronismo();
// The send in progress: 0 when the file does not exist (nothing is
// created) or its value is missing or not a whole number.
int GetCurrentIdSincronismo();

// "log.txt": gravarLog appends the text as one line ended by CR LF in
// Windows-1252, creating the file; recriarLog empties it. Both raise
// Exception when the file cannot be written.
QString ArquivoLog();
void gravarLog(const QString &nomeLog);
void recriarLog();

// Deletes the backup files ("*.BAK", any case) of the program folder's
// BANCODADOS last written before today at 00:00 minus 15 days. A file that
// cannot be deleted stays, silently.
void ExcluirCopiasAntigas();

// 0 for a null or unassigned value; a number as itself; a text read as a
// Brazilian number ("1.234,5") or a plain one ("1234.5"). Raises Exception
// for a text that is not a number.
double VarToFloat(const QVariant &valor);

// The part of Frase before the first occurrence of Parte; the whole Frase
// when Parte does not occur; empty when Parte is empty.
QString ParteTexto(const QString &Frase, const QString &Parte);

} // namespace MenuServicos
