// A coloured panel as the user sees it: its text, its text and background
// colours and the colour its background is painted in.
#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

inline QString panelText(QLabel &panel)
{
    const QImage image = panel.grab().toImage();
    return QStringLiteral("%1 %2 on %3 (%4)")
        .arg(panel.text(), panel.palette().color(QPalette::WindowText).name(),
             panel.palette().color(QPalette::Window).name(), image.pixelColor(1, 1).name());
}
