#pragma once

#include "schema/TabelasSincronismo.h"

#include <QHash>
#include <QString>
#include <QVariant>

class FbTransaction;

// What a user reads about a send the company server refused, to be put
// after the server's answer: the record the answer names (its key, given as
// CHAVE_<column> values) as the user knows it, as DescreverRegistro names it,
// by its key only when nothing else tells it. When the answer names no
// record, the table and the rows of it that were being sent (at most 20
// listed), named alike. Raises FbError when the rows cannot be read.
QString DescreverRecusaEnvio(FbTransaction &transacao, const TSyncronismTable &tabela,
                             const QHash<QString, QVariant> &chave, qint64 idSincronismo);

// The numbers of the table's rows stamped `idSincronismo` that their columns
// do not hold (more digits than the column declares: a value stored before
// the edits took the column's range, which the local engine keeps and the
// company refuses), one line per value: the record as the user knows it
// (a customer by code and name), the field by its caption, the value and
// the range; empty when none. Raises FbError when the rows cannot be read.
QString DescreverValoresForaDoLimite(FbTransaction &transacao, const TSyncronismTable &tabela, qint64 idSincronismo);

// A record as the user knows it, without its internal key: "pedido nº 555
// do cliente X", "atendimento ... do cliente X", "cliente X", "endereço RUA
// A, 10 do cliente X", "telefone (11)3333-4444 do cliente X", "e-mail
// a@b.com do cliente X" (or "do contato Y"), "do cliente X", "composição de
// carga nº 7", else empty. The row `chave` of the table's single-column key.
QString DescreverRegistro(FbTransaction &transacao, const TSyncronismTable &tabela, qint64 chave);
