#pragma once

#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNNumber.h"

// The number edit bound to a numeric or Boolean field: with DefaultParams
// the range, decimals, display format and alignment come from the field at
// every record change. It shows the field through the field's own display
// format (its screen's or its column's), else a number as its general text
// ("1234,5", a NULL as "0"), and takes its decimals from that format (else
// the column's), unless the form set the edit a format of its own. The typed number is written by the field's type:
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

private:
    void show(const Field *field);
    void write(Field &field);

    TQNDataBinding *m_binding;
    bool m_defaultParams = true;
    QString m_fieldFormat; // the format last taken from the field
};

namespace QNDBNumber {

// The decimals a display format shows: the characters after its first ".";
// none when it has no ".".
std::optional<unsigned> FormatDecimals(const QString &format);

// The format an edit bound to the field shows it through: the field's
// display format, else a whole number's or Boolean's (",#",
// "#############"); empty for the general text.
QString FieldFormat(const Field &field);

} // namespace QNDBNumber
