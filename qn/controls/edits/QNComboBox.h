#pragma once

#include "platform/data/DataSource.h"
#include "qn/controls/edits/QNAttachedLabel.h"
#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNSearchHooks.h"

#include <QComboBox>

// The plain combo box of the forms: its attached caption label (lpLeft,
// spacing 3, Tahoma 8 bold), Courier New 9, and while the list is closed
// Enter and Down move to the next control, Up to the previous one; Alt+Down
// opens the list. It holds the search hooks for the stored configuration
// (it opens no search itself); Ctrl+F12 edits that configuration.
class TQNComboBox : public QComboBox, public TQNFilterTags, public TQNSearchHookRefs
{
    Q_OBJECT
    Q_PROPERTY(QString FieldNameFilter READ fieldNameFilter WRITE setFieldNameFilter)
    Q_PROPERTY(TQNSearchProperties SearchProperties READ searchProperties WRITE setSearchProperties)
    Q_PROPERTY(TQNSearchDialog *SearchDialog READ searchDialog WRITE setSearchDialog)
    Q_PROPERTY(
        TQNSearchListValuesDialog *SearchListValuesDialog READ searchListValuesDialog WRITE setSearchListValuesDialog)
    Q_PROPERTY(TQNStoreEditsCfg *StoreEditsCfg READ storeEditsCfg WRITE setStoreEditsCfg)

public:
    explicit TQNComboBox(QWidget *parent = nullptr);

    QNAttachedLabel &attachedLabel() { return m_label; }
    // Selects the first item of exactly this text (case counts); none leaves
    // the selection as it is.
    void SetItemIndexByText(const QString &text);

    // Sets the label up and, with neither search hook set, loads the stored
    // configuration; runs once (on polish, or called by the form).
    void Loaded();

protected:
    // The last step of Loaded.
    virtual void AfterLoaded() { }

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QNAttachedLabel m_label;
    bool m_loaded = false;
    bool m_making = false; // in the constructor
};

// The combo box bound to a field: shows the item of the field's value, and
// the value of the item chosen (or the text typed, when editable) is written
// on leaving or when the record is stored. An item's value is its entry in
// Values, by position ("Baixa" shown, "0" stored), or else its text. A
// required field shows a red bar on its left edge. StoredItems,
// FieldNameFilter and TagID are kept for the forms.
class TQNDBComboBox : public TQNComboBox
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QStringList Values READ values WRITE setValues)
    Q_PROPERTY(int TagID READ tagID WRITE setTagID)
    Q_PROPERTY(QStringList StoredItems READ storedItems WRITE setStoredItems)

public:
    explicit TQNDBComboBox(QWidget *parent = nullptr);

    ::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &fieldName);
    Field *field() const { return m_link.field(); }
    const QStringList &values() const { return m_values; }
    void setValues(const QStringList &values);
    // The value item index stores in the field.
    QString itemValue(int index) const;
    const QStringList &storedItems() const { return m_storedItems; }
    void setStoredItems(const QStringList &items) { m_storedItems = items; }

    // The bound field must have a value (the red bar is drawn).
    bool showsRequiredBar() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void dataChange();
    void chosen();
    int findValue(const QString &value) const;
    QString chosenValue() const;

    FieldDataLink m_link;
    QStringList m_values;
    QStringList m_storedItems;
    bool m_showing = false;
};
