#pragma once

#include <QAbstractButton>
#include <QBitArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <memory>

#include <QMenu>
class QTimer;

enum TQNButtonState { absUp, absDisabled, absDown, absExclusive, absInactive };

// Registered, so that component text names the values; the names stay
// usable unqualified.
namespace QNSpeedButtonTypes {
Q_NAMESPACE

enum TQNDropDownMenuPos { dmpBottom, dmpRight };
Q_ENUM_NS(TQNDropDownMenuPos)

// Alignment of a drop-down menu against its button.
enum TPopupAlignment { paLeft, paRight, paCenter };
Q_ENUM_NS(TPopupAlignment)

} // namespace QNSpeedButtonTypes

using QNSpeedButtonTypes::TPopupAlignment;
using QNSpeedButtonTypes::TQNDropDownMenuPos;
using enum QNSpeedButtonTypes::TQNDropDownMenuPos;
using enum QNSpeedButtonTypes::TPopupAlignment;

// Prepared glyph images of one size; a freed slot is reused by the next image.
class TGlyphList
{
public:
    TGlyphList(int width, int height);
    QSize size() const { return m_size; }
    // Takes the lowest free slot (a new one when all are used).
    int Add(const QImage &image);
    // Frees the slot; the image stays until the slot is reused.
    void Delete(int index);
    QImage Image(int index) const { return m_images.value(index); }
    int Count() const { return m_count; }

private:
    QSize m_size;
    QList<QImage> m_images;
    QBitArray m_used;
    int m_count = 0;
};

// The process-wide lists of prepared glyph images, one list per image size.
class TGlyphCache
{
public:
    // The last-added list of that size; a new one when none exists.
    TGlyphList *GetList(int width, int height);
    // Drops the list when none of its slots is used.
    void ReturnList(TGlyphList *list);
    bool Empty() const { return m_lists.empty(); }
    int ListCount() const { return int(m_lists.size()); }

    // The cache of the glyph objects; lives while any of them exists or lists are held.
    static TGlyphCache *Instance();
    static void Acquire();
    static void Release();

private:
    std::vector<std::unique_ptr<TGlyphList>> m_lists;
};

// The library's flat button: a glyph of up to five images side by side (up,
// disabled, down, exclusive, inactive) prepared once per state in the shared
// glyph cache, a 3-D frame, the flat look that shows the frame only under the
// mouse, groups of mutually exclusive Down buttons, a drop-down menu and
// auto-repeat while held. It never takes the focus. Captions are not built: no
// control of the program shows one.
class TQNSpeedButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    Q_PROPERTY(bool Flat READ flat WRITE setFlat)
    Q_PROPERTY(int GroupIndex READ groupIndex WRITE setGroupIndex)
    Q_PROPERTY(bool AllowAllUp READ allowAllUp WRITE setAllowAllUp)
    Q_PROPERTY(bool Down READ groupDown WRITE setGroupDown)
    Q_PROPERTY(bool MenuAutoPopup READ menuAutoPopup WRITE setMenuAutoPopup)
    Q_PROPERTY(bool MarkDropDown READ markDropDown WRITE setMarkDropDown)
    Q_PROPERTY(bool AllowTimer READ allowTimer WRITE setAllowTimer)
    Q_PROPERTY(int InitPause READ initPause WRITE setInitPause)
    Q_PROPERTY(int RepeatInterval READ repeatInterval WRITE setRepeatInterval)
    Q_PROPERTY(int ModalResult READ modalResult WRITE setModalResult)
    Q_PROPERTY(QImage Glyph READ glyph WRITE setGlyph)
    Q_PROPERTY(QMenu *DropDownMenu READ dropDownMenu WRITE setDropDownMenu)
    Q_PROPERTY(QNSpeedButtonTypes::TQNDropDownMenuPos MenuPosition READ menuPosition WRITE setMenuPosition)
    Q_PROPERTY(QNSpeedButtonTypes::TPopupAlignment MenuAlignment READ menuAlignment WRITE setMenuAlignment)

public:
    explicit TQNSpeedButton(QWidget *parent = nullptr);
    ~TQNSpeedButton() override;

    const QImage &glyph() const { return m_glyph; }
    // A glyph whose width is a whole multiple (below 6) of its height holds
    // that many images.
    void setGlyph(const QImage &glyph);
    int numGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count); // 1 to 5
    bool flat() const { return m_flat; }
    void setFlat(bool flat);

    // Groups: Down only with a GroupIndex; a Down button comes up only with
    // AllowAllUp; going Down raises the other Down button of the group.
    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);
    bool allowAllUp() const { return m_allowAllUp; }
    void setAllowAllUp(bool allow);
    // The Down property (QAbstractButton's isDown() is the mouse press).
    bool groupDown() const { return m_groupDown; }
    void setGroupDown(bool down);

    // Drop-down menu (not owned), marked by a small triangle when MarkDropDown.
    QMenu *dropDownMenu() const { return m_menu; }
    void setDropDownMenu(QMenu *menu);
    TQNDropDownMenuPos menuPosition() const { return m_menuPosition; }
    void setMenuPosition(TQNDropDownMenuPos position) { m_menuPosition = position; }
    TPopupAlignment menuAlignment() const { return m_menuAlignment; }
    void setMenuAlignment(TPopupAlignment alignment) { m_menuAlignment = alignment; }
    // The menu's automatic popup: pressing the button shows it.
    bool menuAutoPopup() const { return m_menuAutoPopup; }
    void setMenuAutoPopup(bool on) { m_menuAutoPopup = on; }
    bool markDropDown() const { return m_markDropDown; }
    void setMarkDropDown(bool mark);
    // Where the menu shows, relative to the button.
    QPoint DropDownMenuPos() const;
    // Shows the menu even when its automatic popup is off; whether it was shown.
    bool CheckBtnMenuDropDown();

    // Auto-repeat: held down, the button clicks after InitPause and then every RepeatInterval.
    bool allowTimer() const { return m_allowTimer; }
    void setAllowTimer(bool allow);
    int initPause() const { return m_initPause; }
    void setInitPause(int ms) { m_initPause = ms; }
    int repeatInterval() const { return m_repeatInterval; }
    void setRepeatInterval(int ms) { m_repeatInterval = ms; }
    QTimer *repeatTimer() const { return m_repeatTimer; }
    // One tick of the repeat timer.
    void RepeatTimerTick();

    int modalResult() const { return m_modalResult; }
    void setModalResult(int result) { m_modalResult = result; }
    // OnClick; a modal result other than 0 closes the button's dialog with it.
    void Click();

    // The state the button is drawn in now.
    TQNButtonState state() const;
    // The image drawn for a state: its own image when the glyph has one, the
    // embossed first image when disabled, else the first image.
    QImage glyphImage(TQNButtonState state) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawFrame(QPainter &painter, QRect &rect) const;
    void notifyGroup();
    void groupButtonPressed(TQNSpeedButton *sender);
    void invalidateGlyphs();
    void showMenu(bool explicitly);
    QImage prepareImage(TQNButtonState state) const;

    QImage m_glyph;
    int m_numGlyphs = 1;
    bool m_flat = false;
    bool m_mouseInControl = false;
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    bool m_groupDown = false;
    QPointer<QMenu> m_menu;
    TQNDropDownMenuPos m_menuPosition = dmpBottom;
    TPopupAlignment m_menuAlignment = paLeft;
    bool m_menuAutoPopup = true;
    bool m_markDropDown = true;
    bool m_allowTimer = false;
    int m_initPause = 500;
    int m_repeatInterval = 100;
    QTimer *m_repeatTimer = nullptr;
    int m_modalResult = 0;
    // Prepared images: the list of their size and a slot per state (-1: none).
    mutable TGlyphList *m_glyphList = nullptr;
    mutable int m_indexes[5] = { -1, -1, -1, -1, -1 };
};
