#pragma once

#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNDateEdit.h"

// The date edit bound to a date or date-time field: the typed or picked
// date is written keeping the time of day the field holds (of the kind
// dkDateTime, the time shown and typed with it), an empty text
// stores null and a text that is no date is refused (the invalid-date error)
// instead of being stored. With DefaultToday an empty field is filled with
// the current date and time when the record enters editing. Only digits and
// the date separator (and the time's) can be typed.
class TQNDBDateEdit : public TQNCustomDateEdit
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString FieldNameFilter READ fieldNameFilter WRITE setFieldNameFilter)

public:
    explicit TQNDBDateEdit(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_binding->dataSource(); }
    void setDataSource(::DataSource *source) { m_binding->setDataSource(source); }
    const QString &dataField() const { return m_binding->dataField(); }
    void setDataField(const QString &fieldName);
    Field *field() const { return m_binding->field(); }
    TQNDataBinding &binding() const { return *m_binding; }
    const QString &fieldNameFilter() const { return m_fieldNameFilter; }
    void setFieldNameFilter(const QString &name) { m_fieldNameFilter = name; }

    void ApplyDate(const QDate &date) override;
    void UpdateMask() override;

protected:
    void AcceptValue(const QVariant &value) override;
    void Change() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void show(const Field *field);
    void write(Field &field);
    void acceptPickedDate(bool &action);

    TQNDataBinding *m_binding = nullptr;
    QString m_fieldNameFilter;
    bool m_showing = false;
};

namespace QNDBDateEdit {

// The date with the time of day of `current` (midnight when it has none).
QDateTime KeepTime(const QDate &date, const QVariant &current);

} // namespace QNDBDateEdit
