#pragma once

#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNSearchRecordDetails.h"

#include <QPointer>

class TQNDBLookupComboBox;

// The link to the lookup table: its rows are the combo's items.
class TQNLookupComboTableLink : public DataLink
{
public:
    explicit TQNLookupComboTableLink(TQNDBLookupComboBox &combo)
        : m_combo(combo)
    {
    }

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void layoutChanged() override;
    void dataSetScrolled(int) override { }

private:
    TQNDBLookupComboBox &m_combo;
};

// The data-aware lookup combo of the editing screens: its items are the rows
// of a lookup table (the display text of LookupDisplay's first field, the key
// of LookupField), it shows the row whose key the bound field holds and
// writes the key of the row chosen. Bound to a lookup field it works in
// lookup mode: the rows are the field's lookup dataset, the text its result
// field, and the key goes into the field's key field (LookupTable and
// LookupField then read as none). Courier New 9, 3-D look, height 21;
// while the list is closed Enter and Down move to the next control, Up to
// the previous one, and any key pressed with Ctrl opens the list; Ctrl+F12
// edits the stored configuration. The attached label takes the field's
// display label while LabelCaption is empty. Its record details
// ("LookupDetails") become its lookup table once their dataset is made, run
// after loading and again when the list opens while they are closed.
class TQNDBLookupComboBox : public TQNComboBox, public TQNRecordDetailsOwner
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(::DataSource *LookupTable READ lookupSource WRITE setLookupSource)
    Q_PROPERTY(QString LookupField READ lookupField WRITE setLookupField)
    Q_PROPERTY(QString LookupDisplay READ lookupDisplay WRITE setLookupDisplay)
    Q_PROPERTY(TQNSearchRecordDetails *SearchRecordDetails READ searchRecordDetails)
    Q_PROPERTY(TQNSearchRecordDetailsData *LookupDetails READ recordDetails)

public:
    explicit TQNDBLookupComboBox(QWidget *parent = nullptr);
    ~TQNDBLookupComboBox() override;

    // --- Binding
    ::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_link.fieldName(); }
    // Binds the field; an attached caption not set by the form follows it.
    void setDataField(const QString &fieldName);
    Field *field() const { return m_link.field(); }
    // Bound to a lookup field: the rows and the key come from its definition.
    bool lookupMode() const { return m_lookupMode; }
    // The field written with the chosen key: the bound field, or in lookup
    // mode the key field of its dataset.
    Field *masterField() const;
    // The key the master field holds; without a field, the current item's.
    QString lookupValue() const;

    // --- Lookup table (none and empty in lookup mode)
    ::DataSource *lookupSource() const { return m_lookupMode ? nullptr : m_lookupSource.data(); }
    void setLookupSource(::DataSource *source);
    QString lookupField() const { return m_lookupMode ? QString() : m_lookupField; }
    void setLookupField(const QString &name);
    // The shown fields, "A;B"; the first is the text of the items.
    const QString &lookupDisplay() const { return m_lookupDisplay; }
    void setLookupDisplay(const QString &names);
    // The key of an item (the current one by default); empty when none.
    QString keyAt(int index) const;
    QString currentKey() const { return keyAt(currentIndex()); }

    bool droppedDown() const { return m_droppedDown; }

    // With record details enabled: their components made when missing, and
    // their query run when the bound dataset is open.
    void RefreshRecordDetails();
    void RecordComponentsMade() override;

    void showPopup() override;
    void hidePopup() override;

protected:
    void AfterLoaded() override { RefreshRecordDetails(); }
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TQNLookupComboTableLink;
    void bindField();
    void reloadItems();
    void showField();
    void chosen(int index);

    FieldDataLink m_link;
    TQNLookupComboTableLink m_tableLink;
    QPointer<::DataSource> m_lookupSource;
    QString m_lookupField;
    bool m_lookupMode = false;
    ::DataSource m_fieldLookupSource; // lookup mode: the field's lookup dataset
    QString m_fieldLookupKey;
    QString m_fieldLookupResult;
    QPointer<Field> m_fieldKeyField;
    QMetaObject::Connection m_keyFieldChange;
    QString m_lookupDisplay;
    bool m_showing = false;
    bool m_droppedDown = false;
};
