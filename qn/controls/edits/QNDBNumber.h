#pragma once

#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNNumber.h"

#include "platform/data/Numeric.h"

#include <utility>

// The number edit bound to a numeric or Boolean field: with DefaultParams
// the range, decimals, display format and alignment come from the field at
// every record change. It shows the field through the field's own display
// format (its screen's or its column's), else a number as its general text
// ("1234,5", a NULL as "0"), and takes its decimals from that format (else
// the column's), unless the form set the edit a format of its own; likewise
// its range is the column's (FieldRange), unless the form set one. A number
// typed past the range, or past the column's digits, is refused when left,
// naming the field and the range, the text kept; what the field holds is
// shown as it is, past the range too (a row stored before its bound), and
// stands until changed. The typed number is written by the field's type:
// decimal and 64-bit fields exactly from the text, integers truncated, a
// Boolean as 0 or 1 (the range is 0 to 1), floats as a double; with
// ZeroEmpty a 0 clears the field. Its record details look the typed number
// up before the field is written (a number refused never reaches the
// record), and again whenever the field is shown.
class TQNDBNumber : public TQNCustomCalcEdit, public TQNRecordDetailsOwner
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchRecordDetails *SearchRecordDetails READ searchRecordDetails)
    Q_PROPERTY(TQNSearchRecordDetailsData *RecordDetails READ recordDetails)
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DefaultParams READ defaultParams WRITE setDefaultParams)

public:
    explicit TQNDBNumber(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_binding->dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_binding->dataField(); }
    void setDataField(const QString &fieldName);
    Field *field() const { return m_binding->field(); }
    bool defaultParams() const { return m_defaultParams; }
    void setDefaultParams(bool defaultParams);

    // Range, decimals, display format and alignment from the bound field.
    void UpdateFieldParams();

    void DataChanged() override;
    // The number's checks, then, when typed, its record details.
    void CheckExitValue() override;
    // The field's caption, else the one the form shows beside the edit.
    QString Caption() const override;

protected:
    void AfterLoaded() override;
    bool IsValidChar(QChar ch) const override;
    void keyPressEvent(QKeyEvent *event) override;

protected:
    // What the field holds shown again, past the range too, until typed over.
    void RangeChanged() override;

private:
    void show(const Field *field);
    void showField(const Field *field);
    void write(Field &field);
    // The typed number against the digits of the field's column, exactly.
    void checkColumnDigits() const;
    bool ownRange() const;

    TQNDataBinding *m_binding;
    bool m_defaultParams = true;
    QString m_fieldFormat; // the format last taken from the field
    std::pair<double, double> m_fieldRange{ 0, 0 }; // the range last taken from the field
};

namespace QNDBNumber {

// The decimals a display format shows: the characters after its first ".";
// none when it has no ".".
std::optional<unsigned> FormatDecimals(const QString &format);

// The format an edit bound to the field shows it through: the field's
// display format, else a whole number's or Boolean's (",#",
// "#############"); empty for the general text.
QString FieldFormat(const Field &field);

// The largest magnitude the column of a field holds, at its scale, by the
// digits its table declares: NUMERIC(8,2) 999999.99, NUMERIC(18) eighteen
// nines. None for a field of no column or not of such a type.
std::optional<Numeric> ColumnLimit(const Field &field);

// The range an edit bound to the field takes from it (MinValue, MaxValue):
// ±ColumnLimit; an INTEGER's 32 bits; a Boolean's 0 to 1; else 0 and 0 (no
// range).
std::pair<double, double> FieldRange(const Field &field);

// A number text of the edits ("1.234,5") as the field's column stores it, at
// `scale` decimals, rounded half away from zero; none past 64 bits.
std::optional<Numeric> TextAsStored(const QString &text, int scale);

} // namespace QNDBNumber
