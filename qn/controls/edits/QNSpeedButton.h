#pragma once

#include <QAbstractButton>
#include <QImage>

enum TQNButtonState { absUp, absDisabled, absDown, absExclusive, absInactive };

// The library's flat button, as far as the button inside the edits needs it:
// a glyph of up to five images side by side (up, disabled, down, exclusive,
// inactive), a 3-D frame, and the flat look that shows the frame only under the
// mouse. It never takes the focus. Groups, drop-down menus, auto-repeat and
// captions are not built: no control of the program uses them.
class TQNSpeedButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TQNSpeedButton(QWidget *parent = nullptr);

    const QImage &glyph() const { return m_glyph; }
    // A glyph whose width is a whole multiple (below 6) of its height holds
    // that many images.
    void setGlyph(const QImage &glyph);
    int numGlyphs() const { return m_numGlyphs; }
    void setNumGlyphs(int count); // 1 to 5
    bool flat() const { return m_flat; }
    void setFlat(bool flat);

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

private:
    void drawFrame(QPainter &painter, QRect &rect) const;

    QImage m_glyph;
    int m_numGlyphs = 1;
    bool m_flat = false;
    bool m_mouseInControl = false;
};
