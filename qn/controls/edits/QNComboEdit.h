#pragma once

#include "qn/controls/edits/MaskEdit.h"
#include "qn/controls/edits/QNAttachedLabel.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/edits/QNSearchHooks.h"
#include "qn/controls/edits/QNSpeedButton.h"

#include <QFrame>
#include <QPointer>
#include <QVariant>

#include <functional>

class TQNCustomComboEdit;

// Shortcuts as the forms keep them: the Windows virtual-key code of the key
// plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
using TShortCut = quint16;

namespace QNShortCut {

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut AltDown = 32808;
inline constexpr TShortCut CtrlF12 = 16507;
inline constexpr TShortCut F5 = 116;

// The shortcut of a Qt key with its modifiers; 0 for a key without a
// virtual-key code.
TShortCut ShortCutOf(int key, Qt::KeyboardModifiers modifiers);

} // namespace QNShortCut

// The kinds the edits' properties take, registered so that the component
// text names them; the names stay usable unqualified.
namespace QNComboEditTypes {
Q_NAMESPACE

// What the button of an edit shows.
enum TGlyphKind {
    gkCustom,
    gkDefault,
    gkDropDown,
    gkEllipsis,
    gkSearchSystem,
    gkSearchData,
    gkSearchListValuesSelect,
    gkSearchListValuesSimple
};
Q_ENUM_NS(TGlyphKind)

// Which edge of a popup lines up with its edit.
enum TPopupAlign { epaRight, epaLeft };
Q_ENUM_NS(TPopupAlign)

} // namespace QNComboEditTypes

using QNComboEditTypes::TGlyphKind;
using QNComboEditTypes::TPopupAlign;
using enum QNComboEditTypes::TGlyphKind;
using enum QNComboEditTypes::TPopupAlign;

using TNotifyEvent = std::function<void(QObject *sender)>;
using TCloseUpEvent = std::function<void(QObject *sender, bool accept)>;
// The search events; their sender is the search component, not the edit.
using TOnGetSearchParams = std::function<void(QObject *sender, QString &searchParams)>;
using TOnBeforeExecuteSearch = std::function<void(QObject *sender)>;
using TOnProcessSelectData
    = std::function<void(QObject *sender, const QString &field, const QString &value, bool &done)>;

// Where a popup of popupSize dropped from an edit (its rectangle in screen
// coordinates) is shown: below the edit, or above when it would leave the
// bottom of the screen; lined up by `align` and kept inside the screen's width.
QPoint PopupOrigin(const QRect &edit, const QSize &popupSize, const QRect &screen, TPopupAlign align);

// The base of drop-down popups: a bordered window that never takes the
// activation or the focus from its edit. Releasing the left button over it
// closes it, accepting its value when released inside; a press anywhere else
// in the program closes it without.
class TQNPopupWindow : public QFrame
{
    Q_OBJECT

public:
    explicit TQNPopupWindow(TQNCustomComboEdit &editor);

    virtual QVariant GetValue() const = 0;
    virtual void SetValue(const QVariant &value) = 0;
    // Raises OnCloseUp.
    virtual void CloseUp(bool accept);

    void setOnCloseUp(TCloseUpEvent handler) { m_closeUp = std::move(handler); }

    // Shows the window at the screen point, without activating it.
    void Show(const QPoint &origin);
    void Hide();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQNCustomComboEdit &m_editor;
    TCloseUpEvent m_closeUp;
};

// The button inside an edit. Pressing it while the popup is shown closes the
// popup with its value (and the click that follows does nothing); otherwise it
// focuses the edit. Its click is the edit's EditButtonClick.
class TQNEditButton : public TQNSpeedButton
{
    Q_OBJECT

public:
    explicit TQNEditButton(TQNCustomComboEdit &edit);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TQNCustomComboEdit &m_edit;
    bool m_noAction = false;
};

// The root of the library's edits: a masked edit with a small button inside its
// right edge, an optional drop-down popup, an attached caption label and the
// hooks through which the search framework runs a search from the button.
//
// ReadOnly is QLineEdit's read-only flag; DirectInput off keeps the user from
// typing, pasting and cutting while the button, the popup and code still
// change the text. A press in the box focuses it and closes a shown popup
// without taking its value; only the button and the button key (ClickKey,
// Alt+Down by default; F5 on most screens) open it. Ctrl+F12 opens the
// stored search configuration.
// The search hooks and the label are set up once the edit is polished (or by
// an explicit Loaded()).
class TQNCustomComboEdit : public MaskEdit, public TQNSearchHookRefs, public TQNPendingExit
{
    Q_OBJECT
    Q_PROPERTY(TQNSearchProperties SearchProperties READ searchProperties WRITE setSearchProperties)
    Q_PROPERTY(TQNSearchDialog *SearchDialog READ searchDialog WRITE setSearchDialog)
    Q_PROPERTY(
        TQNSearchListValuesDialog *SearchListValuesDialog READ searchListValuesDialog WRITE setSearchListValuesDialog)
    Q_PROPERTY(TQNStoreEditsCfg *StoreEditsCfg READ storeEditsCfg WRITE setStoreEditsCfg)
    Q_PROPERTY(bool ButtonVisible READ buttonVisible WRITE setButtonVisible)
    Q_PROPERTY(int ButtonWidth READ buttonWidth WRITE setButtonWidth)
    Q_PROPERTY(QString ButtonHint READ buttonHint WRITE setButtonHint)
    Q_PROPERTY(QNComboEditTypes::TGlyphKind GlyphKind READ glyphKind WRITE setGlyphKind)
    Q_PROPERTY(QImage Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(quint16 ClickKey READ clickKey WRITE setClickKey)
    Q_PROPERTY(bool DirectInput READ directInput WRITE setDirectInput)
    Q_PROPERTY(bool AlwaysEnable READ alwaysEnable WRITE setAlwaysEnable)
    Q_PROPERTY(bool Ctl3D READ ctl3D WRITE setCtl3D)
    Q_PROPERTY(QNComboEditTypes::TPopupAlign PopupAlign READ popupAlign WRITE setPopupAlign)

public:
    static constexpr int DefaultButtonWidth = 18;
    static constexpr int DefaultHeight = 21;

    explicit TQNCustomComboEdit(QWidget *parent = nullptr);
    ~TQNCustomComboEdit() override;

    // --- Search hooks (SearchProperties, SearchDialog, SearchListValuesDialog
    // and StoreEditsCfg come with TQNSearchHookRefs)
    const TOnGetSearchParams &onGetSearchParams() const { return m_onGetSearchParams; }
    void setOnGetSearchParams(TOnGetSearchParams handler) { m_onGetSearchParams = std::move(handler); }
    const TOnBeforeExecuteSearch &onBeforeExecuteSearch() const { return m_onBeforeExecuteSearch; }
    void setOnBeforeExecuteSearch(TOnBeforeExecuteSearch handler) { m_onBeforeExecuteSearch = std::move(handler); }
    const TOnProcessSelectData &onProcessSelectData() const { return m_onProcessSelectData; }
    void setOnProcessSelectData(TOnProcessSelectData handler) { m_onProcessSelectData = std::move(handler); }

    // Binds the search hooks and sets the label up; runs once.
    void Loaded();

    // --- Button
    TQNEditButton *button() const { return m_button; }
    bool buttonVisible() const { return m_buttonVisible; }
    void setButtonVisible(bool visible);
    int buttonWidth() const { return m_buttonWidth; }
    // Ignored when not below the client width.
    void setButtonWidth(int width);
    QString buttonHint() const;
    void setButtonHint(const QString &hint);
    TGlyphKind glyphKind() const { return m_glyphKind; }
    void setGlyphKind(TGlyphKind kind);
    const QImage &glyph() const;
    // Makes the kind gkCustom.
    void setGlyph(const QImage &glyph);
    int numGlyphs() const;
    void setNumGlyphs(int count);
    TShortCut clickKey() const { return m_clickKey; }
    void setClickKey(TShortCut key) { m_clickKey = key; }
    const TNotifyEvent &onButtonClick() const { return m_onButtonClick; }
    void setOnButtonClick(TNotifyEvent handler) { m_onButtonClick = std::move(handler); }

    // --- Input
    bool directInput() const { return m_directInput; }
    void setDirectInput(bool directInput) { m_directInput = directInput; }
    // The button works while the edit is read-only.
    bool alwaysEnable() const { return m_alwaysEnable; }
    void setAlwaysEnable(bool alwaysEnable) { m_alwaysEnable = alwaysEnable; }
    // The 3-D (true) or flat border; places the button.
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool ctl3D);

    // --- Popup
    TPopupAlign popupAlign() const { return m_popupAlign; }
    void setPopupAlign(TPopupAlign align) { m_popupAlign = align; }
    bool popupVisible() const;

    // --- Attached caption label
    QNAttachedLabel &attachedLabel() { return m_label; }
    const QNAttachedLabel &attachedLabel() const { return m_label; }

    // The button click from code.
    void DoClick() { EditButtonClick(); }
    // Selects the whole text while DirectInput is on.
    void SelectAll();
    // The button's click: ButtonClick unless the edit is read-only (and
    // AlwaysEnable off).
    void EditButtonClick();
    // Closes the popup, taking its value when accepted.
    void PopupCloseUp(bool accept);

    // OnExit that may refuse: run as the focus leaves the edit past its own
    // check, before exited(); throws Exception to keep the focus (shown once).
    void setOnExit(std::function<void()> handler) { m_onExit = std::move(handler); }

    // The exit step is pending from a value typed (or taken from the popup)
    // until the step runs.
    bool ExitPending() const override { return m_exitPending; }
    void RunPendingExit() override;
    void DropPendingExit() override { m_exitPending = false; }

signals:
    // OnChange; not raised for changes while the popup is shown.
    void changed();
    // OnExit: the focus left the edit and its exit step passed.
    void exited();

protected:
    // OnButtonClick, then opens the popup, or closes it accepting its value.
    virtual void ButtonClick();
    // The glyph of gkDefault; none in the base.
    virtual QImage GetDefaultBitmap() const { return {}; }
    virtual bool GetReadOnly() const { return isReadOnly(); }
    virtual void PopupDropDown(bool disableEdit);
    virtual void ShowPopup(const QPoint &origin);
    virtual void HidePopup();
    virtual bool AcceptPopup(QVariant &value);
    virtual void AcceptValue(const QVariant &value);
    virtual void SetPopupValue(const QVariant &value);
    virtual QVariant GetPopupValue() const;
    // Run once at the end of Loaded().
    virtual void AfterLoaded() { }
    // Called instead of Change while the popup is shown.
    virtual void PopupTextChange() { }
    // Raises OnChange.
    virtual void Change();
    // The step run when the focus leaves the edit: raises OnExit. A
    // descendant checks its value first and throws to keep the focus.
    virtual void DoExit();

    TQNPopupWindow *popup() const { return m_popup; }
    // The descendant's popup (owned by it) or none.
    void setPopup(TQNPopupWindow *popup) { m_popup = popup; }
    int defNumGlyphs() const { return m_defNumGlyphs; }
    void setDefNumGlyphs(int count) { m_defNumGlyphs = count; }
    void RecreateGlyph();
    // Draws the panel and `text` aligned in the text area, as an edit that is
    // not being typed in shows its value.
    void PaintComboEdit(QPainter &painter, const QString &text, Qt::Alignment alignment);

    bool canEditText() const override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab and Enter leave only past the edit's check (a date that does not
    // read, a number out of its range): a refusal keeps the focus here.
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void pasteText() override;
    void cutText() override;

private:
    void bindSearchHooks();
    void updateButtonBounds();
    void updateMinimumHeight();
    int borderWidth() const;
    bool isClickKey(TShortCut shortCut) const;

    TOnGetSearchParams m_onGetSearchParams;
    TOnBeforeExecuteSearch m_onBeforeExecuteSearch;
    TOnProcessSelectData m_onProcessSelectData;
    TQNEditButton *m_button = nullptr;
    bool m_buttonVisible = true;
    int m_buttonWidth = DefaultButtonWidth;
    TNotifyEvent m_onButtonClick;
    TShortCut m_clickKey = QNShortCut::AltDown;
    bool m_directInput = true;
    bool m_alwaysEnable = false;
    bool m_ctl3D = true;
    bool m_popupLocked = false; // the popup was dropped with the edit locked
    bool m_exitPending = false;
    std::function<void()> m_onExit;
    bool m_loaded = false;
    TPopupAlign m_popupAlign = epaRight;
    TGlyphKind m_glyphKind = gkCustom;
    int m_defNumGlyphs = 1;
    QNAttachedLabel m_label;
    TQNPopupWindow *m_popup = nullptr;
};

// Tags the search framework's filter panel writes into the edits it creates
// for its conditions (the filter field's name and the condition's
// identifier); the edits do not use them.
class TQNFilterTags
{
public:
    const QString &fieldNameFilter() const { return m_fieldNameFilter; }
    void setFieldNameFilter(const QString &name) { m_fieldNameFilter = name; }
    int tagID() const { return m_tagID; }
    void setTagID(int id) { m_tagID = id; }

private:
    QString m_fieldNameFilter;
    int m_tagID = 0;
};

// The base edit as forms place it.
class TQNComboEdit : public TQNCustomComboEdit
{
    Q_OBJECT

public:
    using TQNCustomComboEdit::TQNCustomComboEdit;
};
