#pragma once

#include "platform/data/DataSource.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A check box over a yes/no column: ticked is ValueChecked ("S"), not ticked
// ValueUnchecked ("N"). A click puts the record into edit as typing does
// (through the data source); while the record cannot be edited it changes
// nothing. The form's .ui names its column with "dataField", as for edits.
class TDBCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString ValueChecked READ valueChecked WRITE setValueChecked)
    Q_PROPERTY(QString ValueUnchecked READ valueUnchecked WRITE setValueUnchecked)

public:
    explicit TDBCheckBox(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(::DataSource *source) { m_link.setDataSource(source); }
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    const QString &valueChecked() const { return m_checked; }
    void setValueChecked(const QString &value) { m_checked = value; }
    const QString &valueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QString &value) { m_unchecked = value; }

protected:
    void nextCheckState() override;

private:
    void showField();

    FieldDataLink m_link;
    QString m_checked = QStringLiteral("S");
    QString m_unchecked = QStringLiteral("N");
};

// A group of radio buttons over one column: button i shows Items[i] and
// stores Values[i] (Items[i] when Values is shorter); a value no button
// holds leaves none checked. Clicks follow the record's editing as
// TDBCheckBox's do; changed() follows a value the user chose.
class TDBRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(QStringList Values READ values WRITE setValues)

public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(::DataSource *source) { m_link.setDataSource(source); }
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &fieldName) { m_link.setFieldName(fieldName); }
    const QStringList &items() const { return m_items; }
    // Makes one button per item, named after the group and its value.
    void setItems(const QStringList &items);
    const QStringList &values() const { return m_values; }
    void setValues(const QStringList &values);

    // The value of the button checked; empty when none.
    QString value() const;
    // The button storing value; null when none.
    QAbstractButton *button(const QString &value) const;

signals:
    void changed();

private:
    QString valueAt(int index) const;
    void clicked(int index);
    void showField();

    FieldDataLink m_link;
    QStringList m_items;
    QStringList m_values;
    QButtonGroup *const m_buttons;
};
