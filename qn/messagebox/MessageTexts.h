#pragma once

#include <QString>

#include <functional>

class Exception;

// The texts the message box shows, worded without it: the cleaning of
// every text, the engine's errors in Portuguese.
namespace QNMessageDlg {

// Removes the server's error prefixes and turns the database layer's messages
// about concurrent changes and duplicate keys into Portuguese sentences; an
// engine's error text (the "ISC ERROR MESSAGE:" layout) becomes the sentence
// MensagemErro gives for its kind.
QString RetiraMensagem(const QString &msg);

// The whole text of an engine's error, to keep behind "Detalhes" when the
// message shown is RetiraMensagem's sentence; empty for any other text.
QString DetalheMensagem(const QString &msg);

// Whether a detail says more than the message: not when its words are the
// message's, whatever the case, blanks and punctuation between them.
bool DetalheAcrescenta(const QString &msg, const QString &detail);

// The text's lines as a window shows them: a bare carriage return, which the
// messages put between lines as the Windows programs did, breaks a line as a
// line feed or CR LF does.
QString LinhasMensagem(const QString &msg);

// The caption of a table for the messages ("PEDIDO" -> "Pedido"); without
// one, or when it answers empty, the table's name is used.
using TableCaptions = std::function<QString(const QString &table)>;
void SetTableCaptions(TableCaptions captions);

// The sentences RetiraMensagem gives.
QString RegistroAlterado(); // another user changed the record
QString RegistroExcluido(); // the record was deleted by another user
QString RegistroJaCadastrado(); // key violation

// What a user reads for an error, in Portuguese: a database error (FbError)
// by its kind: a key already used (naming the table by its caption), a
// reference to a missing row, a row changed or locked by another user, a
// value past a column's range or a text past its length (naming the field by
// its caption, and the limit); any other one "O banco de dados recusou a
// operação.", its text and statement left for "Detalhes". Any other error as
// its message. Cleaned by RetiraMensagem.
QString MensagemErro(const Exception &error);

} // namespace QNMessageDlg
