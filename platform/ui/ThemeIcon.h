#pragma once

#include <QIcon>

// The icon `name` of the icon theme set with QIcon::setThemeName and
// QIcon::setThemeSearchPaths, found and sized as QIcon::fromTheme finds and
// sizes it (the theme, then the themes it inherits; "a-b-c", then "a-b", then
// "a"; the nearest size, scaled down), but its pictures read as PNG: Qt's own
// loading first loads every image-format plugin and its libraries to ask each
// whether it reads the file. Null when no theme holds it.
QIcon themeIcon(const QString &name);
// `fallback` when no theme holds it.
QIcon themeIcon(const QString &name, const QIcon &fallback);
// The PNG pictures `files` as one icon, each at its own size, read as
// themeIcon reads them; null when none exists.
QIcon pictureIcon(const QStringList &files);
