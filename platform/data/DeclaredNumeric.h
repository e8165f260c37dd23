#pragma once

#include "platform/data/Numeric.h"

#include <QHash>
#include <QString>

#include <optional>

class FbTransaction;

// What a table declares of its NUMERIC and DECIMAL columns, which the
// engine does not hold them to: it keeps a NUMERIC(8,2) in 32 bits and
// stores 1.500.000,00 there, where the company's column refuses it.

// The digits declared for each NUMERIC and DECIMAL column of a table or view
// (8 for NUMERIC(8,2)), by column name; read in `transaction` once per
// database file and table, a table with none of them read each time. Raises
// FbError.
QHash<QString, int> DeclaredDigits(FbTransaction &transaction, const QString &relation);

// The largest value a NUMERIC(digits, scale) declares, all nines: NUMERIC(8,2)
// 999999.99, NUMERIC(18) eighteen nines. Empty for digits outside 1..18 or a
// scale outside 0..digits.
std::optional<Numeric> LargestNumeric(int digits, int scale);
