#pragma once

#include <QList>
#include <QString>

#include <optional>

// The Delphi edit-mask language, parsed once: "mask;save;blank", e.g. "!99/99/9999;1;_".
//
// Mask characters, each taking one position of the edit text:
//   0 digit              9 digit, optional       # digit, '+' or '-', optional
//   L letter             l letter, optional
//   A letter or digit    a letter or digit, optional
//   C any character      c any character, optional
//   \x  x is a literal; any other character is a literal too.
// Directives, taking no position:
//   >  letters typed after it become upper case, <  lower case, <>  no conversion
//   !  a short value is laid out from the end, and the stored text loses its
//      leading blanks (without it: laid out from the start, trailing blanks go).
// Section 2: "0" keeps the literals out of the stored text, anything else (and no
// section) keeps them. Section 3: the blank shown in an empty position ('_' by default).
//
// The edit text always has length() characters; positions count from 0.
// An empty mask passes every text through unchanged.
class EditMask
{
public:
    EditMask() = default;
    explicit EditMask(QStringView mask);

    bool isEmpty() const { return m_positions.isEmpty(); }
    int length() const { return int(m_positions.size()); }
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }
    bool isLiteral(int position) const;

    // The edit text showing a stored value ("52998224725" -> "529.982.247-25"),
    // empty positions holding blank(). A value stored with its literals (section 2
    // not "0") may hold them or not; when it holds some, its fields between them
    // are matched to the mask's fields ("15/3/2024" -> "15/_3/2024" with '!',
    // "01310-100" in "AAA-aaa" -> "013-100"). Characters beyond the mask are dropped.
    QString editText(QStringView value) const { return editText(value, m_blank); }
    QString editText(QStringView value, QChar blank) const;
    // The stored text of an edit text: blanks become spaces, literals are kept or
    // dropped by section 2, and without them the blanks are trimmed per '!'.
    QString text(QStringView editText) const;

    // The character to put at the position when ch is typed there (case converted),
    // or nothing when the position is a literal or does not take ch.
    std::optional<QChar> acceptChar(int position, QChar ch) const;
    // The first required position left blank in the edit text, or -1 when complete.
    int firstMissing(QStringView editText) const;
    bool isComplete(QStringView editText) const { return firstMissing(editText) < 0; }

private:
    enum class LetterCase : quint8 { Keep, Upper, Lower };
    struct Position
    {
        QChar code; // the mask character, or the literal itself
        bool literal = false;
        LetterCase letterCase = LetterCase::Keep;
    };

    void parseMask(QStringView mask);
    void parseOptions(QStringView options);
    QChar editChar(QStringView editText, qsizetype position) const;
    bool holdsLiterals(QStringView value) const;
    QString editTextByFields(QStringView value, QChar blank) const;

    QList<Position> m_positions;
    bool m_saveLiterals = true;
    bool m_fromEnd = false; // '!'
    QChar m_blank = QLatin1Char('_');
};

// Delphi's FormatMaskText: the value laid into the mask with spaces for blanks,
// as reports print a stored document number ("00.000.000/0000-00;0").
QString FormatMaskText(QStringView mask, QStringView value);

// The masks phones and CEPs are typed in, stored without their literals.
inline constexpr QStringView MascaraTelefone = u"(99)9999-99999;0;_";
inline constexpr QStringView MascaraCep = u"99999-999;0;_";

// A value of digits laid into the mask, the blanks of a short value left
// out at the end ("4733221100" in "(00)0000-00000;0" -> "(47)3322-1100");
// any other value (a text, a number stored with its literals) as it is.
QString FormatDigitsText(QStringView mask, const QString &value);

// The layout every phone is shown in, as MascaraTelefone types it.
inline constexpr QStringView FormatoTelefone = u"(00)0000-00000;0";

// A document number of a column with no origin (an expression, a memory
// table made in code), judged by the column's name: CEP ("89201-000"),
// CNPJ/CGC/CPF ("12.345.678/0001-95" for 14 digits, "529.982.247-25" for 11)
// and phones (FONE..., TELEFONE..., CELULAR..., FAX: FormatoTelefone). Text
// and key columns (TP_..., DS_..., ID_...) are never judged; a value that is
// not all digits of such a length, or a column of no such name, is
// returned as is.
QString FormatDocumentText(QStringView fieldName, const QString &value);
