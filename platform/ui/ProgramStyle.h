#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application style with the program's icons: every standard picture a
// screen asks the style for (message kinds, dialog buttons, files, folders,
// arrows) comes from the icon theme shipped in the resources, and the menu
// button of a title bar (an MDI child's) shows the program icon rather than
// the toolkit's logo. What the theme lacks comes from the base style.
// A caption under a large button's icon has two lines, as on a ribbon: a long
// one wraps, so that a ribbon tab keeps its buttons on the screen.
// A read-only line edit shows the window's colour behind its text.
// Selected text is readable: where the base style's highlighted text has
// less than the legible contrast on its highlight, black or white takes its
// place (whichever contrasts more).
// A table header of a widget with a palette of its own (a grid's row
// colours) is drawn with the application's palette when its colours are the
// same, so that the sections the base style keeps in Qt's pixmap cache are
// found again by the next grid instead of added anew.
// The pictures the theme lacks are made once per picture and direction:
// they are read from files, and each toolbar asks for its extension button's.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    // The theme icon standing for a standard picture; empty for the pictures
    // the base style draws itself (title-bar and tool-bar glyphs).
    static QString themeIconName(StandardPixmap standardPixmap);

    // The caption as a large button shows it: split at the blank nearest its
    // middle when it is wider than `width`.
    static QString wrappedCaption(const QString &caption, const QFontMetrics &metrics, int width);

    // WCAG 2 contrast ratio of two colours, from 1 to 21.
    static double contrastRatio(const QColor &first, const QColor &second);
    // The least contrast of legible text (WCAG AA, normal text).
    static constexpr double LegibleContrast = 4.5;
    // `preferred` when it is legible on `background`, else black or white.
    static QColor readableOn(const QColor &background, const QColor &preferred);

    void polish(QPalette &palette) override;
    using QProxyStyle::polish;

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                           const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    // A line edit that cannot be typed into has the window's background
    // rather than the white of a field that takes typing.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    // A scroll bar's thumb darker than its groove, so the thumb reads as the
    // thumb and not the groove beside it.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardPixmap, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption *option = nullptr,
                           const QWidget *widget = nullptr) const override;

private:
    // A page control's frame as the base style draws it, laid out from a
    // small copy in filled rectangles; false when it is too small for that,
    // for the base style to draw.
    bool drawTabFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    // A picture the theme lacks: Qt's own files, else the base style's.
    QIcon baseIcon(StandardPixmap standardPixmap, bool rightToLeft, const QStyleOption *option,
                   const QWidget *widget) const;

    // Those icons by picture and layout direction.
    mutable QHash<std::pair<int, int>, QIcon> m_baseIcons;
};
