#pragma once

#include <QString>

#include <optional>

class Numeric;

// Delphi number formatting, always in the pt_BR convention (decimal comma,
// thousands dot) whatever the machine's locale. Values are rounded half away
// from zero on their 15-significant-digit decimal text, so 1.005 shows as 1,01
// at two decimals; a value that rounds to zero never shows a minus sign.
// NaN and infinities give "NAN", "INF" and "-INF".

// The program's money format: two decimals and thousands dots ("1.234,56").
inline constexpr QStringView MoneyFormatText = u"###,###,##0.00";
inline const QString MoneyFormat = MoneyFormatText.toString();
// Percentages show their two decimals ("2,00", "10,00").
inline const QString PercentFormat = QStringLiteral("##0.00");
// A number as its general text, where nothing gives it a format: no
// thousands dots and only the decimals it has ("1234,5", "1500000", "0"; the
// tables keep four at most).
inline constexpr QStringView PlainNumberFormatText = u"0.####";
inline const QString PlainNumberFormat = PlainNumberFormatText.toString();
// Weights and volumes: three decimals and thousands dots ("4.749,750").
inline const QString WeightFormat = QStringLiteral("#,###,##0.000");
// The program's dates ("15/03/2024") and moments ("15/03/2024 14:05:09"):
// QDate/QDateTime patterns that FormatDateTime and the fields' display
// formats read alike.
inline constexpr QStringView DateDisplayFormatText = u"dd/MM/yyyy";
inline const QString DateDisplayFormat = DateDisplayFormatText.toString();
inline constexpr QStringView DateTimeDisplayFormatText = u"dd/MM/yyyy HH:mm:ss";
inline const QString DateTimeDisplayFormat = DateTimeDisplayFormatText.toString();

// What a NUMERIC of that scale shows by its type: its decimals with
// thousands dots ("#,##0.00": NUMERIC(x,2) as money).
QString NumericFormat(int scale);

// What a NUMERIC field with no origin (an expression, a memory table made in
// code) of that name and scale shows without a display format of its own:
// NumericFormat; a count (a name starting QT, QTD, QTDE, QUANT or
// QUANTIDADE, or holding PECAS) shows decimals only when it has them
// ("#,##0.##": "2", "2,5"); a percentage (a name holding PC, or a word
// starting ALIQ or PERC) shows PercentFormat; a code (a name starting COD: a
// transaction's "6101") shows no thousands dots and decimals only when it
// has them ("0.####"). A column read from a table is never judged by name:
// its facts are in the presentation table (ColumnPresentation.h).
QString NumericDisplayFormat(QStringView fieldName, int scale);

// FormatFloat: up to three sections "positive;negative;zero". A negative value
// shown by the first section gets a leading '-'; an empty or missing negative or
// zero section falls back to the first; an empty format gives FloatToStr.
// In a section:
//   0  a digit, always shown          #  a digit, shown when significant
//   .  the decimal comma (the first one; decimals beyond the placeholders are rounded)
//   ,  anywhere: group the integer digits in thousands
//   E+ E- e+ e-  scientific notation, followed by up to four '0' for the
//                exponent's least digits ("E-" shows only a negative sign)
//   "text" 'text'  literal text; any other character is copied.
// "###,###,##0.00" of 1234.5 gives "1.234,50"; ",0.##" gives "1.234,5".
QString FormatFloat(QStringView format, double value);

// FormatFloat of an exact number, with every digit it has: a NUMERIC(18) of
// eighteen nines shows them all ("999.999.999.999.999.999" with ",0"), where
// a double keeps 15 significant digits. An empty format gives all its digits
// with the decimals it has, no grouping and no exponent ("1234,5").
QString FormatNumeric(QStringView format, const Numeric &value);

// Delphi's general conversion: up to 15 significant digits, no grouping;
// scientific ("1,5E-7", "1E20") below 0,00001 or beyond 15 integer digits.
QString FloatToStr(double value);

// Delphi Format with one "%[-][width][.precision]n" spec: thousands grouping, precision
// decimals (2 when omitted), padded with spaces to width ('-': on the right).
// The 'f' conversion is the same without grouping. "%10.2n" of 85 gives "     85,00".
// Precision stops at 18 decimals and width at 4096 characters.
// Empty for any other spec.
QString FormatNumber(QStringView spec, double value);

// A pt_BR number text: "1.234,56", " -0,5 ", "1,5E3" (thousands dots optional but
// well placed). Empty when the text is not such a number or does not fit a double.
std::optional<double> StrToFloat(QStringView text);
