#pragma once

#include "platform/data/FbMetadata.h"

#include <QString>
#include <QVariant>

// Why a column of this type cannot take a value a client sent, in
// Portuguese ("aceita no máximo 250 caracteres"), or empty when it can:
// its length, its range and its kind, checked before any statement runs.
QString RecusaValorColuna(const FbFieldType &type, const QVariant &value);
