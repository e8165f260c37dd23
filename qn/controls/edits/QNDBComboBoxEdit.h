#pragma once

#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"

// The edit with a button bound to one field: shows the field's text, writes
// the typed text back on leaving or when the record is stored, Esc after
// typing brings the field back (otherwise it reaches the dialog); characters the field refuses are dropped with a beep.
// The button works while the record is not being edited (AlwaysEnable). Enter and the arrows are left to the form. Its
// record details look the typed text up before the field is written (a text refused never reaches the record), and
// again whenever the field is shown.
class TQNDBComboBoxEdit : public TQNCustomComboEdit, public TQNExitCheck, public TQNRecordDetailsOwner
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchRecordDetails *SearchRecordDetails READ searchRecordDetails)
    Q_PROPERTY(TQNSearchRecordDetailsData *RecordDetails READ recordDetails)
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString FieldNameFilter READ fieldNameFilter WRITE setFieldNameFilter)

public:
    explicit TQNDBComboBoxEdit(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_binding->dataSource(); }
    void setDataSource(::DataSource *source) { m_binding->setDataSource(source); }
    const QString &dataField() const { return m_binding->dataField(); }
    void setDataField(const QString &fieldName);
    Field *field() const { return m_binding->field(); }
    const QString &fieldNameFilter() const { return m_fieldNameFilter; }
    void setFieldNameFilter(const QString &name) { m_fieldNameFilter = name; }

    // The record details of a typed text; raises ValidateMessageOnError.
    void CheckExitValue() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void AfterLoaded() override;

private:
    TQNDataBinding *m_binding;
    QString m_fieldNameFilter;
};
