#pragma once

#include <QProxyStyle>

// The application style with the program's icons: every standard picture a
// screen asks the style for (message kinds, dialog buttons, files, folders,
// arrows) comes from the icon theme shipped in the resources, and the menu
// button of a title bar (an MDI child's) shows the program icon rather than
// the toolkit's logo. What the theme lacks comes from the base style.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    // The theme icon standing for a standard picture; empty for the pictures
    // the base style draws itself (title-bar and tool-bar glyphs).
    static QString themeIconName(StandardPixmap standardPixmap);

    QIcon standardIcon(StandardPixmap standardPixmap, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption *option = nullptr,
                           const QWidget *widget = nullptr) const override;
};
