#pragma once

#include "platform/data/FbMetadata.h"
#include "platform/middleware/Wire.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class FbError;

// Why a column of this type cannot take a value a client sent, in
// Portuguese ("aceita no máximo 250 caracteres"), or empty when it can:
// its length, its range and its kind, checked before any statement runs.
QString RecusaValorColuna(const FbFieldType &type, const QVariant &value);

// A column of whole numbers, as keys are.
bool ColunaInteira(const FbFieldType &type);

// Reads on the rows a client sent for `tabela` and checks each value of
// `colunas` (at `posicoes` in a row; the column's type in `tipos`; a whole
// number column of the primary key `chave` takes only integers): the first
// that does not fit refuses the send with this answer, naming the column by
// its caption and the table by its, and the row by its key (CHAVE_<column>
// values, as the apply's refusals do; none when the key is what is
// refused). None when every value fits.
std::optional<Wire::Params> RecusarValoresEnviados(const QString &tabela, const QStringList &colunas,
                                                   const QList<int> &posicoes, const QHash<QString, FbFieldType> &tipos,
                                                   const QStringList &chave, Wire::DataSetReader &linhas);

// A value a column refused as it was written (a NOT NULL column left empty):
// the sender's fault, refused (StandIn::Refused, 400) naming the table and
// column; the engine's text and statement go to the log only. Any other
// error returns, for the caller to rethrow.
void RecusarValorGravado(const FbError &error, const QString &tabela, const QString &usuario);
