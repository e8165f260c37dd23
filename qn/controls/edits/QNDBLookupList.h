#pragma once

#include "platform/data/DataSource.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

// Finds a record of a dataset by the text of one field: the dataset's own
// locate for data and calculated fields, a scan from the first record for
// the rest. A miss goes back to the record the search started from.
class TLocateObject
{
public:
    explicit TLocateObject(DataSet *dataSet = nullptr);
    virtual ~TLocateObject() = default;
    TLocateObject(const TLocateObject &) = delete;
    TLocateObject &operator=(const TLocateObject &) = delete;

    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);
    // Kept for subclasses; the search does not use it.
    bool indexSwitch() const { return m_indexSwitch; }
    void setIndexSwitch(bool indexSwitch) { m_indexSwitch = indexSwitch; }

    // Moves to the first record whose keyField text equals value (starts with
    // it when not exact). Answers false without a dataset or on a miss; the
    // dataset's errors go on to the caller, the starting record restored.
    bool Locate(const QString &keyField, const QString &value, bool exact, bool caseSensitive);

protected:
    virtual bool VerifyKeyField(Field &) { return true; }
    virtual void DataSetChanging() { }
    virtual bool LocateByDataSet();
    virtual bool LocateByIndex() { return false; }
    virtual bool LocateByScan();
    virtual bool CanUseIndex() const { return false; }
    virtual bool CanUseDataSetLocate() const;

    // The current record's key field matches the value searched.
    bool MatchesCurrent() const;

    Field *keyField() const { return m_keyField; }
    const QString &value() const { return m_value; }
    bool exact() const { return m_exact; }
    bool caseSensitive() const { return m_caseSensitive; }

private:
    QPointer<DataSet> m_dataSet;
    bool m_indexSwitch = false;
    Field *m_keyField = nullptr;
    QString m_value;
    bool m_exact = false;
    bool m_caseSensitive = false;
};

// A locate object over dataSet (none: assigned later).
std::unique_ptr<TLocateObject> CreateLocate(DataSet *dataSet);
// Goes back to a bookmark when the dataset is active and not empty and the
// bookmark still names a record; answers false otherwise or on an error.
bool DataSetGotoBookmark(DataSet *dataSet, const Bookmark &bookmark);

// What a control bound to a lookup field works with: the field written with
// the chosen key (the key field of the bound field's dataset), the rows
// offered (the lookup dataset), their key field and the field they show.
struct TLookupFieldParts
{
    Field *masterField = nullptr;
    DataSet *dataSet = nullptr;
    QString keyField;
    QString resultField;
};

// The parts of a lookup field; none for any other field.
std::optional<TLookupFieldParts> LookupFieldParts(const Field *bound);

// Writes a key into target (the bound field or the master field) through the
// edit mode of link's dataset; an empty key clears it. Answers false, writing
// nothing, when the link is read-only, the field cannot be modified or the
// dataset would not edit.
bool WriteLookupKey(FieldDataLink &link, Field *target, const QString &key);

// How a lookup list shows its fields, registered so that the component text
// names it; the names stay usable unqualified.
namespace QNLookupListTypes {
Q_NAMESPACE

enum TLookupListStyle { lsFixed, lsDelimited };
Q_ENUM_NS(TLookupListStyle)

} // namespace QNLookupListTypes

using QNLookupListTypes::TLookupListStyle;
using enum QNLookupListTypes::TLookupListStyle;

// OnGetImage: a picture for a row (emptyRow: the row of DisplayEmpty) drawn
// centred in a left margin of textMargin pixels.
using TGetImageEvent = std::function<void(QObject *sender, bool emptyRow, QPixmap &picture, int &textMargin)>;

class TQNLookupControl;

// The link to the rows shown: its window holds the visible rows.
class TQNLookupListLink : public DataLink
{
public:
    explicit TQNLookupListLink(TQNLookupControl &control)
        : m_control(control)
    {
    }

protected:
    void activeChanged() override;
    void layoutChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;

private:
    TQNLookupControl &m_control;
};

// What a lookup list and its popup form share: the key (Value) and display
// text (DisplayValue) of the chosen row of the lookup dataset, the shown
// fields, and, when bound to a field of another dataset, the field written
// with the key. A bound lookup field puts the control in lookup mode: it
// shows the field's lookup dataset and writes the field's key field.
class TQNLookupControl : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit TQNLookupControl(QWidget *parent = nullptr);
    ~TQNLookupControl() override;

    // --- Binding
    ::DataSource *dataSource() const { return m_dataLink.dataSource(); }
    void setDataSource(::DataSource *source);
    const QString &dataField() const { return m_dataLink.fieldName(); }
    void setDataField(const QString &name);
    Field *field() const { return m_dataLink.field(); }
    // The field written when choosing (the bound field, or in lookup mode its key field).
    Field *masterField() const { return m_masterField; }
    bool lookupMode() const { return m_lookupMode; }

    // --- Rows shown; empty / none in lookup mode.
    ::DataSource *lookupSource() const;
    void setLookupSource(::DataSource *source);
    QString lookupField() const;
    void setLookupField(const QString &name);
    const QString &lookupDisplay() const { return m_lookupDisplay; }
    void setLookupDisplay(const QString &names);
    int lookupDisplayIndex() const { return m_lookupDisplayIndex; }
    void setLookupDisplayIndex(int index);
    DataSet *listDataSet() const { return m_lookupLink.dataSet(); }
    Field *keyField() const { return m_keyField; }
    Field *displayField() const { return m_displayField; }
    const QList<Field *> &listFields() const { return m_listFields; }
    bool listActive() const { return m_listActive; }
    // The link to the rows; its window holds the visible rows.
    TQNLookupListLink &lookupLink() { return m_lookupLink; }
    const TQNLookupListLink &lookupLink() const { return m_lookupLink; }

    // --- Choice
    const QString &value() const { return m_value; }
    void setValue(const QString &value);
    const QString &displayValue() const { return m_displayValue; }
    void setDisplayValue(const QString &text);
    // Null when Value is EmptyValue.
    QVariant keyValue() const;
    void setKeyValue(const QVariant &value);
    const QString &emptyValue() const { return m_emptyValue; }
    void setEmptyValue(const QString &value);
    bool ignoreCase() const { return m_ignoreCase; }
    void setIgnoreCase(bool ignoreCase) { m_ignoreCase = ignoreCase; }
    bool indexSwitch() const { return m_indexSwitch; }
    void setIndexSwitch(bool indexSwitch) { m_indexSwitch = indexSwitch; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    const QString &searchText() const { return m_searchText; }
    bool isPopup() const { return m_popup; }

    // Finds a record by the text of searchField (the display field's search
    // is a prefix unless exact); on success Value and DisplayValue follow it.
    // An error of the dataset is shown and answers false.
    bool Locate(Field *searchField, const QString &value, bool exact);
    void ClearValue() { setValue(m_emptyValue); }
    // Writes the empty value (clears the master field) and shows DisplayEmpty.
    virtual void ResetField();
    // The control may change the choice: its list is active, it is not
    // read-only and a bound master field can be modified.
    bool canModify() const;

signals:
    // Value or DisplayValue set directly.
    void changed();
    // A row was chosen by the user.
    void clicked();
    void doubleClicked();

protected:
    virtual void setListStyleValue(TLookupListStyle style);
    virtual void setFieldsDelimiterValue(QChar delimiter);
    virtual void KeyValueUpdated() { }
    virtual void DisplayValueUpdated() { }
    virtual void ListFieldsChanged();
    virtual void ListRowsChanged() { }
    virtual void RowPicture(bool emptyRow, QPixmap &picture, int &textMargin);
    virtual void EmptyTextChanging(const QString &) { }

    // Chooses a key: through the master field (edit mode) or as Value.
    void SelectKeyValue(const QString &key);
    // The incremental search of a typed character (or Backspace).
    void ProcessSearchKey(QChar key, bool backspace);
    // The search of a proposed prefix; an empty one goes to the first record.
    bool SearchText(const QString &proposal);
    void clearSearchText() { m_searchText.clear(); }
    void setPopupFlag(bool popup) { m_popup = popup; }
    // Value stored without writing any field.
    void storeValue(const QString &value);
    void storeDisplayValue(const QString &text);
    bool lockPosition() const { return m_lockPosition; }

    const QString &lookupFieldName() const { return m_lookupFieldName; }

    TLookupListStyle m_listStyle = lsFixed;
    QChar m_fieldsDelimiter = QLatin1Char(',');
    TGetImageEvent m_onGetImage;
    bool m_lockPosition = false;

private:
    friend class TQNLookupListLink;
    void checkNotCircular() const;
    void checkNotLookupMode() const;
    void dataLinkActiveChanged();
    void dataLinkRecordChanged();
    void updateLookupMode();
    void bindField();

    FieldDataLink m_dataLink;
    TQNLookupListLink m_lookupLink;
    QPointer<::DataSource> m_ownLookupSource; // the lookup source set by the form
    ::DataSource m_internalSource; // lookup mode: the lookup field's dataset
    std::unique_ptr<TLocateObject> m_locate;
    QString m_value;
    QString m_displayValue;
    QString m_emptyValue;
    QString m_searchText;
    QString m_lookupFieldName;
    QString m_ownLookupField;
    QString m_lookupDisplay;
    int m_lookupDisplayIndex = 0;
    bool m_listActive = false;
    bool m_lookupMode = false;
    bool m_ignoreCase = true;
    bool m_indexSwitch = true;
    bool m_readOnly = false;
    bool m_popup = false;
    Field *m_keyField = nullptr;
    Field *m_displayField = nullptr;
    Field *m_masterField = nullptr;
    QList<Field *> m_listFields;
};

// The owner-drawn list of a lookup dataset's rows: one row per record, the
// shown fields in columns (lsFixed) or joined by FieldsDelimiter
// (lsDelimited), the chosen row highlighted. Arrows and page keys move,
// typing searches the display field by prefix (a pause of more than 2
// seconds starts a new search), the mouse chooses and scrolls while dragging
// beyond the list. DisplayEmpty adds a first row meaning "no value".
class TQNDBLookupList : public TQNLookupControl
{
    Q_OBJECT
    Q_PROPERTY(::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(::DataSource *LookupSource READ lookupSource WRITE setLookupSource)
    Q_PROPERTY(QString LookupField READ lookupField WRITE setLookupField)
    Q_PROPERTY(QString LookupDisplay READ lookupDisplay WRITE setLookupDisplay)
    Q_PROPERTY(int LookupDisplayIndex READ lookupDisplayIndex WRITE setLookupDisplayIndex)
    Q_PROPERTY(QString DisplayEmpty READ displayEmpty WRITE setDisplayEmpty)
    Q_PROPERTY(QString EmptyValue READ emptyValue WRITE setEmptyValue)
    Q_PROPERTY(QColor EmptyItemColor READ emptyItemColor WRITE setEmptyItemColor)
    Q_PROPERTY(QNLookupListTypes::TLookupListStyle ListStyle READ listStyle WRITE setListStyle)
    Q_PROPERTY(QChar FieldsDelimiter READ fieldsDelimiter WRITE setFieldsDelimiter)
    Q_PROPERTY(bool IgnoreCase READ ignoreCase WRITE setIgnoreCase)
    Q_PROPERTY(bool IndexSwitch READ indexSwitch WRITE setIndexSwitch)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int ItemHeight READ itemHeight WRITE setItemHeight)
    Q_PROPERTY(int RowCount READ rowCount WRITE setRowCount)
    Q_PROPERTY(QString Value READ value WRITE setValue)
    Q_PROPERTY(QString DisplayValue READ displayValue WRITE setDisplayValue)
    Q_PROPERTY(QVariant KeyValue READ keyValue WRITE setKeyValue)

public:
    static constexpr int MaxRows = 50;
    static constexpr int SearchResetMs = 2000;
    static constexpr int MaxSearchLength = 32;

    explicit TQNDBLookupList(QWidget *parent = nullptr);

    const QString &displayEmpty() const { return m_displayEmpty; }
    void setDisplayEmpty(const QString &text);
    const QColor &emptyItemColor() const { return m_emptyItemColor; }
    void setEmptyItemColor(const QColor &color);
    TLookupListStyle listStyle() const { return m_listStyle; }
    void setListStyle(TLookupListStyle style) { setListStyleValue(style); }
    QChar fieldsDelimiter() const { return m_fieldsDelimiter; }
    void setFieldsDelimiter(QChar delimiter) { setFieldsDelimiterValue(delimiter); }
    const TGetImageEvent &onGetImage() const { return m_onGetImage; }
    void setOnGetImage(TGetImageEvent handler);

    // The effective row height: the larger of a text row's height (the
    // style's item row, accents and descenders included) and ItemHeight.
    int itemHeight() const;
    void setItemHeight(int height);
    int rowCount() const { return m_rowCount; }
    // Between 1 and 50; sets the height.
    void setRowCount(int rows);
    // 1 when DisplayEmpty is shown.
    int emptyRow() const { return m_displayEmpty.isEmpty() ? 0 : 1; }
    // The lookup dataset holds more records than the rows show (the
    // scroll bar is shown then).
    bool moreRecordsThanRows() const;
    // The height the frame adds to the rows.
    int borderSize() const;
    // The width the shown fields ask for (display widths of "M" plus 4 each).
    int naturalWidth() const;
    // The record of the window under a y of the rows (-1: the empty row).
    void SelectItemAt(int y);
    // The automatic scroll's delay when dragging d pixels outside the rows.
    static int AutoScrollInterval(int distance) { return qMax(0, 200 - 15 * distance); }

    // Moves the choice by the rows of a key (Up, Down, Left, Right, Page
    // Up, Page Down; Home and End: to the first and last record).
    void MoveChoice(int key);

    QSize sizeHint() const override;

protected:
    void setListStyleValue(TLookupListStyle style) override;
    void setFieldsDelimiterValue(QChar delimiter) override;
    void KeyValueUpdated() override;
    void DisplayValueUpdated() override;
    void ListRowsChanged() override;
    // The text of a row (the active record of the lookup link).
    virtual void DrawItemText(QPainter &painter, const QRect &rect, bool emptyRow, bool selected);

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    void StopTracking();
    bool tracking() const { return m_tracking; }

private:
    void chooseCurrent();
    void selectEmpty();
    void autoScroll(int y);
    void scrollAction(int action);
    void updateScrollBar();
    void applyHeight();
    int rowsHeight() const;
    int textRowHeight() const;

    QString m_displayEmpty;
    QColor m_emptyItemColor;
    int m_itemHeight = 0;
    int m_rowCount = 7;
    bool m_keySelected = false;
    bool m_tracking = false;
    bool m_sizing = false;
    int m_mouseY = 0;
    QBasicTimer m_scrollTimer;
};

// The list in its popup form: no tab stop, no 3-D look, never takes the
// focus from its edit; typing searches without the 2-second reset.
class TQNPopupDataList : public TQNDBLookupList
{
    Q_OBJECT

public:
    explicit TQNPopupDataList(QWidget *parent = nullptr);

    // The search of a typed prefix (no 2-second reset); an empty text goes
    // to the first record. Answers whether a row was found.
    bool SearchPrefix(const QString &text) { return SearchText(text); }
};
