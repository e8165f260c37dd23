/*
 * Declares a side bar whose headers are stacked in order, with the open one showing its column of
 * buttons. The bar lists its headers and a header lists its buttons; a position in these lists is
 * the index callers see. Looks and sizes sit in settings objects that raise changed() and draw
 * nothing themselves, and a header asks EffectiveSettings() which of two sets applies to it. A
 * change of the open header goes through the bar's activate(), and the application can refuse it
 * through a handler. Signals only report, while handlers answer by writing to their reference
 * arguments.
 */
#pragma once

#include "qn/controls/edits/QNSpeedButton.h"

#include <QAbstractButton>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QPointer>
#include <functional>

class QAction;
class QPainter;
// The button class names the header and the header class names the bar before either is defined,
// so inline bodies placed above those definitions can pass the pointers on but not dereference
// them.
class TQNOutlookBar;
class TQNOutlookBarHeader;

// These enums are unscoped, so their values share the global scope: bsSmall here and bsNormal in
// TBackStyle have the same prefix but belong to different types. A new value must not repeat a
// name from another enum.
enum TButtonStyle { bsSmall, bsLarge };
enum TViewStyle { vsNormal, vsBig, vsAdvanced, vsWindowsXP, vsWindows2000 };
enum TBitmapCopy { bcMergeCopy, bcMergePaint, bcSrcCopy, bcSrcErase, bcSrcPaint };
enum TArrowStyle { asUp, asDown };
enum TGradientType { gtl2r, gts2c, gtt2b, gttb2c };
enum TBackStyle { bsNormal, bsGradient };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TGlyphLayout { glGlyphLeft, glGlyphRight, glGlyphCenter };

// Colours of the XP looks. A change is reported through the enclosing settings.
class TQNXPSettings : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    QColor Border() const { return m_border; }
    void SetBorder(const QColor &color) { set(m_border, color); }
    QColor Background() const { return m_background; }
    void SetBackground(const QColor &color) { set(m_background, color); }
    QColor Shadow() const { return m_shadow; }
    void SetShadow(const QColor &color) { set(m_shadow, color); }
    bool ButtonShadow() const { return m_buttonShadow; }
    void SetButtonShadow(bool on);

signals:
    void changed();

private:
    // Shared path of the three colour setters: the caller passes the member itself by reference,
    // so storing and reporting stay in one place. SetButtonShadow() has a bool to change and
    // cannot use it.
    void set(QColor &field, const QColor &value);

    QColor m_border = QColor(0, 0, 0x80);
    // The hexadecimal form holds blue, green, red from left to right, while QColor takes red
    // first: D8 AC B0 becomes red B0, green AC, blue D8.
    QColor m_background = QColor(0xB0, 0xAC, 0xD8); // $00D8ACB0
    QColor m_shadow = Qt::black;
    bool m_buttonShadow = true;
};

// The look and sizes of a header and its buttons; every change raises changed().
class THeaderSettings : public QObject
{
    Q_OBJECT

public:
    // The caller supplies the font because a plain QObject, unlike a widget, has none of its own
    // to start from.
    explicit THeaderSettings(const QFont &font, QObject *parent = nullptr);

    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool AutoScroll() const { return m_autoScroll; }
    void SetAutoScroll(bool on);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut cut);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut cut);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    QFont ButtonFont() const { return m_buttonFont; }
    void SetButtonFont(const QFont &font);
    TButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TButtonStyle style);
    QColor HeaderColor() const { return m_headerColor; }
    void SetHeaderColor(const QColor &color);
    QFont HeaderFont() const { return m_headerFont; }
    void SetHeaderFont(const QFont &font);
    QFont HighlightFont() const { return m_highlightFont; }
    void SetHighlightFont(const QFont &font);
    bool KeySupport() const { return m_keySupport; }
    void SetKeySupport(bool on);
    TGlyphLayout Layout() const { return m_layout; }
    void SetLayout(TGlyphLayout layout);
    TViewStyle ViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    // There is no setter for the object itself; callers keep this pointer and change the colours
    // through it.
    TQNXPSettings *XPSettings() const { return m_xp; }

    // Sizes by index: 1 LargeWidth, 2 LargeHeight, 3 SmallHeight; -1 outside.
    int Size(int index) const;
    void SetSize(int index, int value);
    // With the initial sizes Size(1) gives 60, Size(3) gives 20 and Size(4) gives -1, so code that
    // computes an index must test for -1 before using the result as pixels.
    int LargeWidth() const { return Size(1); }
    void SetLargeWidth(int value) { SetSize(1, value); }
    int LargeHeight() const { return Size(2); }
    void SetLargeHeight(int value) { SetSize(2, value); }
    int SmallHeight() const { return Size(3); }
    void SetSmallHeight(int value) { SetSize(3, value); }

    // Copies alignment, bevels, header colour and the caption fonts.
    void Assign(const THeaderSettings &source);

signals:
    void changed();

private:
    // Both arguments must deduce the same T: an int field with an int value compiles, but
    // m_alignment with a bare Qt::AlignLeft does not, since one is a flags type and the other an
    // enum value.
    template<typename T>
    void set(T &field, const T &value);

    Qt::Alignment m_alignment = Qt::AlignHCenter;
    bool m_autoScroll = true;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    QFont m_buttonFont;
    TButtonStyle m_buttonStyle = bsLarge;
    QColor m_headerColor;
    QFont m_headerFont;
    QFont m_highlightFont;
    bool m_keySupport = false;
    TGlyphLayout m_layout = glGlyphLeft;
    // Slots 0 to 2 hold what Size() counts from 1, so index 3, the small height, is the last slot
    // with its 20.
    int m_sizes[3] = { 60, 60, 20 };
    TViewStyle m_viewStyle = vsNormal;
    // Has no initialiser, so the constructor must set it before XPSettings() is used.
    TQNXPSettings *m_xp;
};

// Background of a header's button area.
class TGradient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    QColor StartColor() const { return m_start; }
    void SetStartColor(const QColor &color);
    QColor EndColor() const { return m_end; }
    void SetEndColor(const QColor &color);
    TGradientType GradientType() const { return m_type; }
    void SetGradientType(TGradientType type);
    TBackStyle BackStyle() const { return m_backStyle; }
    void SetBackStyle(TBackStyle style);
    void Assign(const TGradient &source);

    // Being const, it cannot raise changed(), which is a non-const signal, so a repaint connected
    // to that signal is not triggered again from here.
    void PaintGradient(QPainter &painter, const QRect &rect) const;

signals:
    void changed();

private:
    QColor m_start = Qt::black;
    QColor m_end = Qt::blue;
    TGradientType m_type = gtt2b;
    TBackStyle m_backStyle = bsNormal;
};

// The up and down arrows of a header: 11 x 10, hidden at creation.
class TScrollButton : public TQNSpeedButton
{
    Q_OBJECT

public:
    explicit TScrollButton(QWidget *parent = nullptr);
    TArrowStyle ArrowStyle() const { return m_arrowStyle; }
    void SetArrowStyle(TArrowStyle style);
    // The 5 x 4 black triangle of a style.
    static QImage ArrowGlyph(TArrowStyle style);

private:
    TArrowStyle m_arrowStyle = asUp;
};

// A button of a header: large (image above the caption) or small (image left).
class TOutlookButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TOutlookButton(QWidget *parent = nullptr);
    ~TOutlookButton() override;

    // Null when no action is set, and also after the action has been destroyed, because QPointer
    // clears itself then.
    QAction *Action() const { return m_action; }
    // Takes the action's caption, enabled state, hint, visibility and its
    // trigger as the click; each follows the action while still equal to it.
    void SetAction(QAction *action);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    TButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TButtonStyle style);
    // The button keeps no index of its own, so the number is valid only until the header's list
    // changes: after the button at 1 is deleted, the one at 3 is at 2.
    int ButtonIndex() const;
    void SetButtonIndex(int index);
    QString Caption() const { return text(); }
    // QAbstractButton reads an ampersand as a shortcut mark, so "&Mail" also reacts to Alt+M on
    // platforms with such shortcuts; a literal ampersand is written twice.
    void SetCaption(const QString &caption) { setText(caption); }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    // Returns a copy of the list, so changing it leaves the button as it was; new images take
    // effect through SetLargeImages().
    QList<QImage> LargeImages() const { return m_largeImages; }
    void SetLargeImages(const QList<QImage> &images);
    QList<QImage> SmallImages() const { return m_smallImages; }
    void SetSmallImages(const QList<QImage> &images);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);

    // Size change: refused on an auto-sized button unless its header sets it up.
    void SetSize(const QSize &size);
    bool Hot() const { return m_hot; }
    bool Pressed() const { return isDown(); }
    // No header pointer is stored in the button, so callers must allow for null when the button
    // stands outside a header.
    TQNOutlookBarHeader *Header() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Qt declares this handler with QEnterEvent but leaveEvent with a plain QEvent; override makes
    // a mismatch fail to compile.
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TQNOutlookBarHeader;
    // The stored copies decide what is updated. If the action said "Open" and the button still
    // says "Open", a new action text is taken over; if the button was set to "Files", it differs
    // from the copy and keeps its own caption.
    void followAction();

    QPointer<QAction> m_action;
    // On at the start, so a new button refuses SetSize() from outside until SetAutoSize(false).
    // The inherited resize() is not virtual and does not pass through that check.
    bool m_autoSize = true;
    bool m_resizing = false;
    TButtonStyle m_buttonStyle = bsLarge;
    // Lies outside every list, so a lookup must check the range before reading an image.
    int m_imageIndex = -1;
    QList<QImage> m_largeImages;
    QList<QImage> m_smallImages;
    bool m_transparent = true;
    QColor m_color;
    bool m_hot = false;
    // Values last taken from the action, to tell whether the button still follows it.
    QString m_actionText;
    bool m_actionEnabled = true;
    bool m_actionVisible = true;
    QString m_actionHint;
};

using TEventCanSortButtons = std::function<void(QObject *sender, bool &canSort)>;
using TEventCheckScroll
    = std::function<void(QObject *sender, bool &scrollUpNeed, bool &scrollDownNeed, bool &automatic)>;
using TEventOnDrawHeader = std::function<void(QObject *sender, QPainter &canvas, QRect &rect, int glyphX, int glyphY,
                                              int imageIndex, const QString &caption)>;

// One header of the bar: a caption strip and, under it, a column of buttons.
class TQNOutlookBarHeader : public QWidget
{
    Q_OBJECT

public:
    // Equals the bar's initial header height; change both together if a header on its own is to
    // match one in a new bar.
    static constexpr int StandaloneHeaderHeight = 22;

    explicit TQNOutlookBarHeader(QWidget *parent = nullptr);
    ~TQNOutlookBarHeader() override;
    // OnShow / OnHide, and the bar arranges its headers again.
    void setVisible(bool visible) override;

    bool AutoSort() const { return m_autoSort; }
    void SetAutoSort(bool on);
    QImage Bitmap() const { return m_bitmap; }
    void SetBitmap(const QImage &bitmap);
    TBitmapCopy BitmapCopy() const { return m_bitmapCopy; }
    void SetBitmapCopy(TBitmapCopy copy);
    bool CommonStyle() const { return m_commonStyle; }
    void SetCommonStyle(bool on);
    int FirstButtonTop() const { return m_firstButtonTop; }
    void SetFirstButtonTop(int top);
    TGradient *Gradient() const { return m_gradient; }
    // Returns the header's own set even while the bar's is in force, so a change made here shows
    // only when EffectiveSettings() yields this object.
    THeaderSettings *HeaderSettings() const { return m_settings; }
    int HeaderIndex() const;
    void SetHeaderIndex(int index);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);

    // There is one handler at a time and a new one replaces it. An empty function removes it, so
    // it must be tested before the call: calling an empty std::function throws.
    void SetOnDrawHeader(TEventOnDrawHeader handler) { m_onDrawHeader = std::move(handler); }
    void SetOnCanSort(TEventCanSortButtons handler) { m_onCanSort = std::move(handler); }
    // All three flags are references, so the caller must read them again after the handler
    // returns.
    void SetOnCheckScroll(TEventCheckScroll handler) { m_onCheckScroll = std::move(handler); }

    TOutlookButton *CreateButton(const QString &caption);
    void AddButton(TOutlookButton *button);
    void DeleteButton(int index);
    TOutlookButton *GetButtonByIndex(int index) const;
    int GetButtonCount() const { return int(m_buttons.size()); }
    // Reorders the list, so button indices read before the call may name other buttons after it.
    void SortButtons();
    bool IsUpButtonNeed() const;
    bool IsDownButtonNeed() const;
    bool CanFocus() const;

    // The bar's settings when the bar has CommonStyle on, else the header's own.
    THeaderSettings *EffectiveSettings() const;
    TQNOutlookBar *Bar() const;
    int HeaderHeight() const;
    TScrollButton *UpButton() const { return m_upButton; }
    TScrollButton *DownButton() const { return m_downButton; }
    int FirstVisibleIndex() const { return m_firstVisible; }
    bool CaptionPressed() const { return m_captionPressed; }
    // Applies settings (or a scroll step when the sender is a scroll button).
    void ApplySettings(QObject *sender);
    // Places the scroll buttons and shows those needed (painting steps 10 and 11).
    void PlaceScrollButtons();
    // Draws the caption strip and the button area (no side effects).
    void Render(QPainter &painter);

signals:
    // OnChange: the bar's active header is about to change.
    void changed();
    void scrolled();
    void sorting();
    void shown();
    void hidden();

protected:
    // Render() stays apart from PlaceScrollButtons() because showing or moving a child asks Qt for
    // further updates, while plain drawing can be repeated freely.
    void paintEvent(QPaintEvent *event) override;
    // Without mouse tracking Qt sends moves only while a mouse button is held, so noticing a hover
    // over the caption depends on tracking being on.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // The widget that got the press also gets the release, even with the pointer outside it, so
    // the position has to be checked before this counts as a click.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Qt hands a key event that a widget ignores to its parent, so a key can climb from button to
    // header to bar only if each level leaves it unaccepted.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class TQNOutlookBar;
    // Gives buttons access to moveButton() and removeButton(). Friendship is not passed on, so a
    // button still cannot reach the bar's private members.
    friend class TOutlookButton;
    void moveButton(TOutlookButton *button, int index);
    void removeButton(TOutlookButton *button);

    bool m_autoSort = true;
    QImage m_bitmap;
    TBitmapCopy m_bitmapCopy = bcSrcCopy;
    bool m_commonStyle = true;
    int m_firstButtonTop = 5;
    TGradient *m_gradient;
    THeaderSettings *m_settings;
    int m_imageIndex = -1;
    QString m_caption;
    QColor m_color = Qt::gray;
    TEventOnDrawHeader m_onDrawHeader;
    TEventCanSortButtons m_onCanSort;
    TEventCheckScroll m_onCheckScroll;
    // Plain pointers, which Qt does not clear when a button is destroyed; an entry must leave the
    // list before its button is gone.
    QList<TOutlookButton *> m_buttons;
    TScrollButton *m_upButton;
    TScrollButton *m_downButton;
    // Zero is also the value with no buttons at all, so it does not prove that a button 0 exists.
    int m_firstVisible = 0;
    int m_lastVisible = 0;
    bool m_overCaption = false;
    bool m_captionPressed = false;
};

using TEventCanChangeHeader = std::function<void(QObject *sender, TQNOutlookBarHeader *newHeader, bool &canChange)>;

// The side bar: headers stacked by index; the open one shows its buttons.
class TQNOutlookBar : public QFrame
{
    Q_OBJECT

public:
    explicit TQNOutlookBar(QWidget *parent = nullptr);
    // Children still attached are deleted by the QWidget destructor, when the members of this
    // class no longer exist, so a header going away that late must not touch the bar's lists.
    ~TQNOutlookBar() override;

    TQNOutlookBarHeader *ActiveHeader() const { return m_active; }
    void SetActiveHeader(TQNOutlookBarHeader *header);
    bool ButtonDown() const { return m_buttonDown; }
    void SetButtonDown(bool on);
    bool CommonStyle() const { return m_commonStyle; }
    void SetCommonStyle(bool on);
    bool Flat() const { return m_flat; }
    void SetFlat(bool on);
    int HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(int height);
    THeaderSettings *HeaderSettings() const { return m_settings; }
    QList<QImage> Images() const { return m_images; }
    void SetImages(const QList<QImage> &images);
    QString Version() const { return QStringLiteral("1.53"); }
    // Accepts a value and drops it; Version() returns its constant regardless.
    void SetVersion(const QString &) { }
    void SetOnCanChange(TEventCanChangeHeader handler) { m_onCanChange = std::move(handler); }

    TQNOutlookBarHeader *CreateHeader(const QString &caption);
    void AddHeader(TQNOutlookBarHeader *header);
    void DeleteHeader(int index);
    TQNOutlookBarHeader *GetHeaderByIndex(int index) const;
    int GetHeaderCount() const { return int(m_headers.size()); }
    int GetHeaderIndex() const;
    TQNOutlookBarHeader *GetPrevHeader(TQNOutlookBarHeader *header) const;
    TQNOutlookBarHeader *GetNextHeader(TQNOutlookBarHeader *header) const;
    // Qt decides on focus by the widget's focus policy and does not consult this method.
    bool CanFocus() const { return false; }

    // The rectangle of the header of an index (arrangement of the headers).
    QRect HeaderRect(int index) const;
    void ArrangeHeaders();
    TQNOutlookBarHeader *HotHeader() const { return m_hot; }
    // Page Up / Page Down: the previous or next visible header opens.
    bool HandleNavigationKey(int key);

signals:
    // OnChange: old and new header index (-1 for none).
    void changed(int oldIndex, int newIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class TQNOutlookBarHeader;
    void attach(TQNOutlookBarHeader *header);
    void detach(TQNOutlookBarHeader *header);
    // Algorithm of every change of the open header, whoever asks.
    void activate(TQNOutlookBarHeader *header);
    void setHot(TQNOutlookBarHeader *header);
    void settingsChanged();

    QList<TQNOutlookBarHeader *> m_headers;
    // Null means no header is open. As a plain pointer it must be reset when its header leaves the
    // bar, and the same holds for m_hot.
    TQNOutlookBarHeader *m_active = nullptr;
    TQNOutlookBarHeader *m_hot = nullptr;
    bool m_buttonDown = true;
    bool m_commonStyle = true;
    bool m_flat = false;
    int m_headerHeight = 22;
    THeaderSettings *m_settings;
    QList<QImage> m_images;
    TEventCanChangeHeader m_onCanChange;
    bool m_destroying = false;
};
