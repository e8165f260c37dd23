#pragma once

#include <QString>

// The SQL type of a column or parameter, as the engine describes it.
enum class FbType {
    Null, // a parameter whose type the engine cannot tell ("? IS NULL")
    Char,
    VarChar,
    SmallInt,
    Integer,
    BigInt,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    Blob,
    Boolean,
    Unsupported, // ARRAY and other types the layer does not read or write
};

// Firebird's character set ids the layer tells apart.
namespace FbCharset {
constexpr int None = 0;
constexpr int Octets = 1;
constexpr int UnicodeFss = 3;
constexpr int Utf8 = 4;
constexpr int Iso8859_1 = 21;
} // namespace FbCharset

// Metadata of one result column or statement parameter.
struct FbColumn
{
    QString name; // column name in its table; for an expression the engine's own name ("MULTIPLY")
    QString alias; // name in the select list (the column name unless aliased)
    QString relation; // table or view; empty for an expression
    FbType type = FbType::Unsupported;
    // BLOB: 0 binary, 1 text. SMALLINT/INTEGER/BIGINT: 1 NUMERIC, 2 DECIMAL,
    // 0 a plain integer.
    int subType = 0;
    // Decimal places of NUMERIC/DECIMAL (0..18; NUMERIC(13,2) has 2).
    int scale = 0;
    // Bytes of the value in the message; for CHAR/VARCHAR the declared
    // length in bytes (in characters for ISO8859_1).
    int length = 0;
    int charset = FbCharset::None; // CHAR, VARCHAR and text BLOB
    bool nullable = true;

    // NUMERIC/DECIMAL of any scale, read exactly as Numeric.
    bool isNumeric() const
    {
        return subType != 0 && (type == FbType::SmallInt || type == FbType::Integer || type == FbType::BigInt);
    }
    bool isTextBlob() const { return type == FbType::Blob && subType == 1; }
};
