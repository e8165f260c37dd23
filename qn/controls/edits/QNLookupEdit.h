#pragma once

#include "qn/controls/edits/QNComboEdit.h"
#include "qn/controls/edits/QNDBLookupList.h"

class TQNCustomLookupEdit;

// The drop-down of a lookup edit: the lookup list in its popup form inside
// the edit's popup window. Choosing a row puts its display text into the
// edit; releasing the mouse closes it, accepting when released over the list.
class TPopupDataWindow : public TQNPopupWindow
{
    Q_OBJECT

public:
    explicit TPopupDataWindow(TQNCustomLookupEdit &editor);

    TQNPopupDataList &list() const { return *m_list; }
    // The window fitted to the list.
    void fitToList();

    QVariant GetValue() const override;
    void SetValue(const QVariant &value) override;

private:
    friend class TPopupDataListView;
    void rowClicked();
    void releasedOverList(bool inside);

    TQNCustomLookupEdit &m_editor;
    TQNPopupDataList *m_list;
};

// An edit with a drop-down list of a lookup dataset's rows: the edit shows
// the display text of the chosen row and LookupValue gives its key. Typing
// with the list open completes the text from the first row that starts with
// it (the completed part selected); with PopupOnlyLocate off it also
// completes while the list is closed. Not bound to a field.
class TQNCustomLookupEdit : public TQNComboEdit
{
    Q_OBJECT
    Q_PROPERTY(int DropDownCount READ dropDownCount WRITE setDropDownCount)
    Q_PROPERTY(int DropDownWidth READ dropDownWidth WRITE setDropDownWidth)
    Q_PROPERTY(bool PopupOnlyLocate READ popupOnlyLocate WRITE setPopupOnlyLocate)
    Q_PROPERTY(QNLookupListTypes::TLookupListStyle ListStyle READ listStyle WRITE setListStyle)
    Q_PROPERTY(QChar FieldsDelimiter READ fieldsDelimiter WRITE setFieldsDelimiter)
    Q_PROPERTY(::DataSource *LookupSource READ lookupSource WRITE setLookupSource)
    Q_PROPERTY(QString LookupField READ lookupField WRITE setLookupField)
    Q_PROPERTY(QString LookupDisplay READ lookupDisplay WRITE setLookupDisplay)
    Q_PROPERTY(int LookupDisplayIndex READ lookupDisplayIndex WRITE setLookupDisplayIndex)
    Q_PROPERTY(QString LookupValue READ lookupValue WRITE setLookupValue)

public:
    static constexpr int DefaultDropDownCount = 8;

    explicit TQNCustomLookupEdit(QWidget *parent = nullptr);
    ~TQNCustomLookupEdit() override;

    int dropDownCount() const { return m_dropDownCount; }
    // Kept between 1 and 50: the most rows the list drops down with; fewer
    // records drop it down as tall as they are.
    void setDropDownCount(int count);
    // 0: the edit's width; negative: the larger of it and the list's natural width.
    int dropDownWidth() const { return m_dropDownWidth; }
    void setDropDownWidth(int width) { m_dropDownWidth = width; }
    bool popupOnlyLocate() const { return m_popupOnlyLocate; }
    void setPopupOnlyLocate(bool only) { m_popupOnlyLocate = only; }

    // Stored in the drop-down list.
    TLookupListStyle listStyle() const { return list().listStyle(); }
    void setListStyle(TLookupListStyle style) { list().setListStyle(style); }
    QChar fieldsDelimiter() const { return list().fieldsDelimiter(); }
    void setFieldsDelimiter(QChar delimiter) { list().setFieldsDelimiter(delimiter); }
    QString lookupField() const { return list().lookupField(); }
    void setLookupField(const QString &name) { list().setLookupField(name); }
    QString lookupDisplay() const { return list().lookupDisplay(); }
    void setLookupDisplay(const QString &names) { list().setLookupDisplay(names); }
    int lookupDisplayIndex() const { return list().lookupDisplayIndex(); }
    // Applies at the next rebuild of the shown fields.
    void setLookupDisplayIndex(int index) { list().setLookupDisplayIndex(index); }
    ::DataSource *lookupSource() const { return list().lookupSource(); }
    void setLookupSource(::DataSource *source) { list().setLookupSource(source); }
    const TGetImageEvent &onGetImage() const { return m_onGetImage; }
    void setOnGetImage(TGetImageEvent handler) { m_onGetImage = std::move(handler); }
    void setOnDropDown(TNotifyEvent handler) { m_onDropDown = std::move(handler); }
    void setOnCloseUp(TNotifyEvent handler) { m_onCloseUp = std::move(handler); }

    // The key of the row whose display text is the edit's text (EmptyValue
    // when none); setting it shows that row's display text.
    QString lookupValue() const;
    void setLookupValue(const QString &value);

    TPopupDataWindow &dropDown() const { return *m_dataList; }
    TQNPopupDataList &list() const { return m_dataList->list(); }
    // The edit is changing its own text.
    bool changing() const { return m_changing; }

protected:
    void PopupDropDown(bool disableEdit) override;
    bool AcceptPopup(QVariant &value) override;
    void SetPopupValue(const QVariant &value) override;
    QVariant GetPopupValue() const override;
    void PopupTextChange() override;
    void Change() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TPopupDataWindow;
    // Sets the text as the edit's own change (no completion).
    void setOwnText(const QString &text);

    TPopupDataWindow *m_dataList;
    int m_dropDownCount = DefaultDropDownCount;
    int m_dropDownWidth = 0;
    bool m_popupOnlyLocate = true;
    bool m_changing = false;
    bool m_ignoreChange = false;
    TGetImageEvent m_onGetImage;
    TNotifyEvent m_onDropDown;
    TNotifyEvent m_onCloseUp;
};

// The lookup edit placed on forms: Courier New 9, flat, height 21, F5 opens
// the list; Enter, Up and Down move between the controls of the form.
class TQNLookupEdit : public TQNCustomLookupEdit, public TQNFilterTags
{
    Q_OBJECT
    Q_PROPERTY(QString FieldNameFilter READ fieldNameFilter WRITE setFieldNameFilter)
    Q_PROPERTY(int TagID READ tagID WRITE setTagID)

public:
    explicit TQNLookupEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
