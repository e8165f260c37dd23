#pragma once

#include <QColor>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

enum TLabelStyle { ls3DText, lsCustom, lsLink, lsPath, lsWindow };
enum TLabelBevel { lbvFrame, lbvLowered, lbvNone, lbvRaised, lbvSingle };
enum TLinkType { ltEMail, ltNews, ltNone, ltWWW };
enum TTextDirection { tdRight, tdLeft, tdDown, tdUp };
enum THighLightPos { hpTopLeft, hpTopRight };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// A label with ready-made styles (3-D text, link, path, window), a bevel, text in
// four directions, highlight and shadow copies, hover colours and link opening.
class TQNLabel : public QWidget
{
    Q_OBJECT

public:
    explicit TQNLabel(QWidget *parent = nullptr);

    // Opens an address; replaceable (tests). Default: QDesktopServices.
    static std::function<void(const QUrl &)> &UrlOpener();

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    TLabelBevel BevelStyle() const { return m_bevelStyle; }
    void SetBevelStyle(TLabelBevel style);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor &color);
    TTextDirection Direction() const { return m_direction; }
    // Turned directions only with a scalable font (answers whether it was taken).
    bool SetDirection(TTextDirection direction);
    QWidget *FocusControl() const { return m_focusControl; }
    void SetFocusControl(QWidget *control) { m_focusControl = control; }
    QColor HighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(const QColor &color);
    int HighlightOffset() const { return m_highlightOffset; }
    void SetHighlightOffset(int offset);
    THighLightPos HighlightPos() const { return m_highlightPos; }
    void SetHighlightPos(THighLightPos pos);
    QColor HoverColor() const { return m_hoverColor; }
    void SetHoverColor(const QColor &color);
    QColor HoverFontColor() const { return m_hoverFontColor; }
    void SetHoverFontColor(const QColor &color);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);
    bool LinkActive() const { return m_linkActive; }
    void SetLinkActive(bool on) { m_linkActive = on; }
    QString LinkedAdress() const { return m_linkedAdress; }
    void SetLinkedAdress(const QString &address) { m_linkedAdress = address; }
    TLinkType LinkType() const { return m_linkType; }
    void SetLinkType(TLinkType type) { m_linkType = type; }
    QColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(const QColor &color);
    int ShadowOffset() const { return m_shadowOffset; }
    void SetShadowOffset(int offset);
    bool ShortenFilenames() const { return m_shortenFilenames; }
    void SetShortenFilenames(bool on);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool on);
    bool ShowHighlight() const { return m_showHighlight; }
    void SetShowHighlight(bool on);
    bool ShowShadow() const { return m_showShadow; }
    void SetShowShadow(bool on);
    TLabelStyle Style() const { return m_style; }
    void SetStyle(TLabelStyle style);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    bool UnderlineOnEnter() const { return m_underlineOnEnter; }
    void SetUnderlineOnEnter(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    // The text shown: the caption, or the caption shortened as a path.
    virtual QString DisplayText() const;
    // Size of an auto-sized label for a measured text size.
    QSize SizeForText(const QSize &text) const;
    // Where the text goes for a measured text size (width w, height h).
    QPoint TextOffset(const QSize &text) const;
    // The address a click opens; empty when the label opens nothing or the
    // address is not http, https, mailto or news.
    QUrl LinkUrl() const;
    bool PointerOn() const { return m_pointerOn; }
    void AdjustBounds();
    // OnClick, then the link.
    void Click();

signals:
    void clicked();
    // OnExecuteLink: just before the address is opened.
    void executeLink();
    void mouseEntered();
    void mouseExited();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    template<typename T>
    bool change(T &field, const T &value);
    QSize measure(const QString &text) const;
    int textFlags() const;
    void drawBevel(QPainter &painter) const;

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = true;
    TLabelBevel m_bevelStyle = lbvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    QColor m_color;
    QColor m_fontColor;
    TTextDirection m_direction = tdRight;
    QPointer<QWidget> m_focusControl;
    QColor m_highlightColor;
    int m_highlightOffset = 1;
    THighLightPos m_highlightPos = hpTopLeft;
    QColor m_hoverColor;
    QColor m_hoverFontColor;
    TTextLayout m_layout = tlTop;
    bool m_linkActive = false;
    QString m_linkedAdress = QStringLiteral("https://www.example.com");
    TLinkType m_linkType = ltWWW;
    QColor m_shadowColor;
    int m_shadowOffset = 1;
    bool m_shortenFilenames = false;
    bool m_showAccelChar = true;
    bool m_showHighlight = false;
    bool m_showShadow = false;
    TLabelStyle m_style = lsCustom;
    bool m_transparent = false;
    bool m_underlineOnEnter = true;
    bool m_wordWrap = false;
    bool m_pointerOn = false;
    bool m_applyingStyle = false;
};
