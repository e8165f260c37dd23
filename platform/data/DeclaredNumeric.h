#pragma once

#include "platform/data/Numeric.h"

#include <QHash>
#include <QString>

#include <optional>

class FbTransaction;
struct FbFieldType;

// What a table declares of its NUMERIC and DECIMAL columns, which the
// engine does not hold them to: it keeps a NUMERIC(8,2) in 32 bits and
// stores 1.500.000,00 there, where the company's column refuses it.

// A NUMERIC or DECIMAL column's declared digits and scale: NUMERIC(8,2) is
// {8, 2}, NUMERIC(18) {18, 0}.
struct DeclaredNumeric
{
    int precision = 0;
    int scale = 0;

    bool operator==(const DeclaredNumeric &) const = default;
};

// A column type that is NUMERIC or DECIMAL: stored as SMALLINT, INTEGER,
// BIGINT or INT128 with a NUMERIC or DECIMAL subtype (NUMERIC(18,0) among
// them) or a scale, as older files kept it.
bool IsDeclaredNumeric(const FbFieldType &type);

// The NUMERIC and DECIMAL columns of a table or view with their declared
// digits and scale, by column name (a column of no declared digits is left
// out); read in `transaction` once per database file and relation (one not
// there yet is read each time). Raises FbError.
QHash<QString, DeclaredNumeric> DeclaredNumerics(FbTransaction &transaction, const QString &relation);

// The largest value a NUMERIC(digits, scale) declares, all nines: NUMERIC(8,2)
// 999999.99, NUMERIC(18) eighteen nines. Empty for digits outside 1..18 or a
// scale outside 0..digits.
std::optional<Numeric> LargestNumeric(int digits, int scale);
