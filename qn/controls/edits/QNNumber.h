#pragma once

#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"

#include "platform/data/Numeric.h"

#include <optional>

// The rules of the number edits, without widgets. Number texts always use the
// program's separators, decimal comma and thousands dot, whatever the
// machine's locale.
namespace QNNumber {

// The typed text reduced to a number text: blanks trimmed, thousands dots
// dropped, only signs, digits and the comma kept; "" gives "0", "-" gives "-0".
QString CleanNumberText(const QString &text);

// The value of a text of signs, digits, "E" and the comma; none for any other.
std::optional<double> IsNumberText(const QString &text);

// The number a text of the edits holds ("1.234,5"), exactly, at the decimals
// it has; none when it is no number or does not fit 64 bits.
std::optional<Numeric> ExactNumber(const QString &text);

// The value inside the range. Equal bounds: no range. A maximum below the
// minimum: with maximum 0 only the minimum applies, with minimum 0 only the
// maximum; otherwise nothing is limited.
double LimitToRange(double value, double minValue, double maxValue);

// 'O valor do campo "Quantidade" deve estar entre 0,00 e 1.000,00.'; without
// a caption "O valor deve estar entre 0,00 e 1.000,00.".
QString RangeErrorMessage(double minValue, double maxValue, unsigned decimalPlaces, const QString &caption = {});
// The same with the bounds as they are to be read ("-999.999,99").
QString RangeErrorText(const QString &minText, const QString &maxText, const QString &caption = {});

// The sign set aside, the integer digits regrouped in thousands (when
// grouping) and the rest copied: "-1234567,5" -> "-1.234.567,5".
QString GroupThousands(const QString &text, bool grouping);

// Whether a text may stand in an edit with at most decimalPlaces decimals and
// the range: only digits, signs, separators and blanks; a number once cleaned;
// no minus sign when the range allows no negative value.
bool IsValidNumberText(const QString &text, unsigned decimalPlaces, double minValue, double maxValue);

} // namespace QNNumber

// The edit for a floating-point number: the typed keys keep the text a number
// with at most DecimalPlaces decimals, the value is kept inside the range, the
// text is shown through DisplayFormat while the edit does not have the focus,
// and with FormatOnEditing the thousands are regrouped while typing.
//
// storedText() and setStoredText() are the edit's Text: writing it converts
// the text into Value (an empty text is 0; a text that is no number raises).
class TQNCustomNumEdit : public TQNCustomComboEdit, public TQNExitCheck
{
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int AsInteger READ asInteger WRITE setAsInteger)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(uint DecimalPlaces READ decimalPlaces WRITE setDecimalPlaces)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(Qt::Alignment Alignment READ displayAlignment WRITE setDisplayAlignment)
    Q_PROPERTY(bool BeepOnError READ beepOnError WRITE setBeepOnError)
    Q_PROPERTY(bool CheckOnExit READ checkOnExit WRITE setCheckOnExit)
    Q_PROPERTY(bool ZeroEmpty READ zeroEmpty WRITE setZeroEmpty)
    Q_PROPERTY(bool FormatOnEditing READ formatOnEditing WRITE setFormatOnEditing)

public:
    explicit TQNCustomNumEdit(QWidget *parent = nullptr);

    // The value of the text, limited to the range. A text that does not read
    // as a number keeps the last valid value (and is reported in the log).
    double value() const;
    void setValue(double value);
    // The value truncated toward zero.
    int asInteger() const { return int(value()); }
    void setAsInteger(int value) { setValue(value); }

    QString storedText() const override { return text(); }
    void setStoredText(const QString &text) override;

    double minValue() const { return m_minValue; }
    void setMinValue(double value);
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value);
    // The refusal of a value outside the range, where the form states its
    // range in a text of its own (the one its checks give); empty: "O valor
    // do campo ... deve estar entre ...".
    const QString &rangeMessage() const { return m_rangeMessage; }
    void setRangeMessage(const QString &message) { m_rangeMessage = message; }
    unsigned decimalPlaces() const { return m_decimalPlaces; }
    void setDecimalPlaces(unsigned places);
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    // Alignment of the display text (Delphi's Alignment of the number edits).
    Qt::Alignment displayAlignment() const { return m_displayAlignment; }
    void setDisplayAlignment(Qt::Alignment alignment);
    bool beepOnError() const { return m_beepOnError; }
    void setBeepOnError(bool beep) { m_beepOnError = beep; }
    bool checkOnExit() const { return m_checkOnExit; }
    void setCheckOnExit(bool check) { m_checkOnExit = check; }
    bool zeroEmpty() const { return m_zeroEmpty; }
    void setZeroEmpty(bool zeroEmpty);
    bool formatOnEditing() const { return m_formatOnEditing; }
    void setFormatOnEditing(bool format);

    virtual QString GetDefaultDisplayFormat() const { return QStringLiteral(",0.##"); }
    // The text shown while the edit does not have the focus: the number the
    // text holds, as typed or as shown by ShowValue, never cut to the range.
    virtual QString GetDisplayText() const;
    // Rebuilds the edit text from Value ("0.##", no grouping).
    virtual void DataChanged();

    // The range check of leaving the edit (a value outside it is refused,
    // never cut to it, naming the field by Caption()), then the conversion of
    // the text; both raise.
    void CheckExitValue() override;
    // The field's name in a refusal: the caption the form shows beside it.
    virtual QString Caption() const;
    // Run with the focus kept: the edit stays in its typing state.
    void RunPendingExit() override;

    // Shows a value as it is stored, past the range too (a value stored
    // before its bound), with every digit of an exact one: until the user
    // types another number, Value answers it as shown and leaving does not
    // judge it.
    void ShowValue(double value);
    void ShowValue(const Numeric &value);
    // The text still holds the number ShowValue showed.
    bool ShowsStoredValue() const;

protected:
    virtual bool IsValidChar(QChar ch) const;
    virtual void RegroupEditText();
    // MinValue or MaxValue changed: Value written again, limited to the range.
    virtual void RangeChanged();
    // Value into the text again, all selected (Esc).
    void Reset();

    void Change() override;
    void DoExit() override;
    void pasteText() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void readValueFromText() const;
    double textValue() const;
    void setFocusState(bool focused);
    void refuse() const;
    QString formatValueForDisplay(double value) const;

    Qt::Alignment m_displayAlignment = Qt::AlignRight;
    bool m_focused = false;
    mutable double m_value = 0;
    // m_value with every digit, when the text or ShowValue gave them.
    mutable std::optional<Numeric> m_exact;
    // What ShowValue showed, as its text and its value.
    std::optional<QString> m_shownText;
    double m_shownValue = 0;
    double m_minValue = 0;
    double m_maxValue = 0;
    unsigned m_decimalPlaces = 2;
    bool m_beepOnError = true;
    bool m_checkOnExit = false;
    bool m_zeroEmpty = true;
    bool m_formatOnEditing = false;
    bool m_formatting = false;
    QString m_displayFormat;
    QString m_rangeMessage;
};

// The data-aware number edit derives from this name.
using TQNCustomCalcEdit = TQNCustomNumEdit;

// The number edit with the base's button and look.
class TQNCalcEdit : public TQNCustomNumEdit
{
    Q_OBJECT

public:
    using TQNCustomNumEdit::TQNCustomNumEdit;
};

// The number edit placed on forms: flat, F5 as the button key, no button
// shown, Enter and the arrow keys move between the controls, thousands
// regrouped while typing. Its record details look up the number on leaving.
class TQNNumber : public TQNCalcEdit, public TQNFilterTags, public TQNRecordDetailsOwner
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchRecordDetails *SearchRecordDetails READ searchRecordDetails)
    Q_PROPERTY(TQNSearchRecordDetailsData *RecordDetails READ recordDetails)
    Q_PROPERTY(bool EditTypeValidate READ editTypeValidate WRITE setEditTypeValidate)
    Q_PROPERTY(QString FieldNameFilter READ fieldNameFilter WRITE setFieldNameFilter)
    Q_PROPERTY(int TagID READ tagID WRITE setTagID)

public:
    explicit TQNNumber(QWidget *parent = nullptr);

    bool editTypeValidate() const { return m_editTypeValidate; }
    void setEditTypeValidate(bool validate) { m_editTypeValidate = validate; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The number checked, then its record details, then OnExit.
    void DoExit() override;
    void AfterLoaded() override;

private:
    bool m_editTypeValidate = false;
};
