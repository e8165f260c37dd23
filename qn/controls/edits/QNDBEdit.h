#pragma once

#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNExitCheck.h"

// The text edit bound to one field of a data source: shows the field, puts
// the record into edit when typed into, writes the text on leaving or when
// the record is stored; Esc after typing brings the field back once, and
// otherwise reaches the dialog (its Cancel). Characters the field
// refuses (a comma in an integer) are dropped with a beep; a string field
// gives its size as the maximum length while none is set on the form. With
// EditTypeValidate on, a CPF, CNPJ or state registration that does not
// check is refused before the field is written. With record details, the
// typed value is looked up before the field is written (a value refused
// never reaches the record), and again whenever the field is shown.
class TQNDBEdit : public TQNEdit, public TQNExitCheck
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool EditTypeValidate READ editTypeValidate WRITE setEditTypeValidate)

public:
    explicit TQNDBEdit(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_binding->dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_binding->dataField(); }
    // A caption the form did not change follows the new field's label.
    void setDataField(const QString &fieldName);
    Field *field() const { return m_binding->field(); }
    TQNDataBinding &binding() const { return *m_binding; }

    // The document check of EditTypeValidate; raises with the message.
    void CheckExitValue() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Done by CheckExitValue, before the field is written.
    void RecordDetailsOnExit() override { }
    void AfterLoaded() override;

private:
    void show(const Field *field);

    TQNDataBinding *m_binding;
};
