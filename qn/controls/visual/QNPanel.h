#pragma once

#include <QFrame>

enum TGradientDirection { gdHorizontal, gdVertical };

// A section panel: a gradient strip at its top shows the caption and a chevron,
// and a thin frame surrounds the panel. It does not react to the pointer.
class TQNPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int StripHeight = 24;
    static constexpr int ChevronSize = 16;

    explicit TQNPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    Qt::Alignment ChevronAlignment() const { return m_chevronAlignment; }
    void SetChevronAlignment(Qt::Alignment alignment);
    QColor ChevronColor() const { return m_chevronColor; }
    void SetChevronColor(const QColor &color);
    QColor ChevronHotColor() const { return m_chevronHotColor; }
    void SetChevronHotColor(const QColor &color);
    QColor GradientBaseColor() const { return m_gradientBaseColor; }
    void SetGradientBaseColor(const QColor &color);
    QColor GradientColor() const { return m_gradientColor; }
    void SetGradientColor(const QColor &color);
    TGradientDirection GradientDirection() const { return m_gradientDirection; }
    void SetGradientDirection(TGradientDirection direction);
    Qt::Alignment HeaderAlignment() const { return m_headerAlignment; }
    void SetHeaderAlignment(Qt::Alignment alignment);
    QFont HeaderFont() const { return m_headerFont; }
    void SetHeaderFont(const QFont &font);
    // An invalid colour (clNone) draws no frame.
    QColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(const QColor &color);

    QRect ChevronRect() const;
    QRect CaptionRect() const;
    // The caption as drawn: elided to the caption rectangle.
    QString ShownCaption() const;
    void DrawStrip(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateStrip();

    QString m_caption;
    Qt::Alignment m_chevronAlignment = Qt::AlignLeft;
    QColor m_chevronColor = Qt::black;
    QColor m_chevronHotColor = QColor(0x80, 0x80, 0x80);
    QColor m_gradientBaseColor = QColor(0xF0, 0xF0, 0xF0);
    QColor m_gradientColor = QColor(0xC0, 0xC0, 0xC0);
    TGradientDirection m_gradientDirection = gdVertical;
    Qt::Alignment m_headerAlignment = Qt::AlignLeft;
    QFont m_headerFont;
    QColor m_borderColor = Qt::black;
};
