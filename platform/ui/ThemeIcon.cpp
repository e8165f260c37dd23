/*
 * Finds an icon's PNG files in the current icon theme and its parents, and wraps them in an engine
 * that picks, shrinks and caches the picture to draw. themeIcon goes through lookUp, which
 * remembers results, to lookUpFirst and files, which shorten the name and walk the themes;
 * pictureIcon skips that search and measures the files it is given. Both hand a list of paths and
 * sizes to ThemeIconEngine. The look-up tables have no lock and drop nothing, so a file added to a
 * theme after its icon was looked up is not noticed.
 */
#include "platform/ui/ThemeIcon.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>

namespace {

// Serves two roles: a folder of a theme with its listed size, and, once a picture is found, the
// PNG file itself with the size it counts as.
struct Folder
{
    QString path;
    int size = 0;
};

struct Theme
{
    QList<Folder> folders; // in the order the theme lists them
    QStringList parents;
};

// A theme's folders and parents, read once from its index.theme.
const Theme &theme(const QString &name)
{
    static QHash<QString, Theme> themes;
    // The search paths are part of the key, so changing them reads the theme again instead of
    // returning what the old paths held.
    const QString key = QIcon::themeSearchPaths().join(u'\n') + u'\n' + name;
    auto found = themes.constFind(key);
    if (found != themes.cend())
        return *found;
    Theme read;
    for (const QString &base : QIcon::themeSearchPaths()) {
        const QString root = base + u'/' + name;
        const QString index = root + QStringLiteral("/index.theme");
        if (!QFileInfo::exists(index))
            continue;
        const QSettings settings(index, QSettings::IniFormat);
        read.parents = settings.value(QStringLiteral("Icon Theme/Inherits")).toStringList();
        // The INI format turns a comma-separated value into a list. Each folder has a section of
        // its own name, so "16x16/actions" has its size under "16x16/actions/Size"; a missing size
        // becomes 0.
        for (const QString &folder : settings.value(QStringLiteral("Icon Theme/Directories")).toStringList())
            read.folders.append({ root + u'/' + folder, settings.value(folder + QStringLiteral("/Size")).toInt() });
        // Only the first search path with an index for this theme counts; its folders are not
        // merged with those of later paths.
        break;
    }
    return *themes.insert(key, read);
}

// The icon's pictures in the first theme, following the parents, that has
// it in some size.
QList<Folder> files(const QString &themeName, const QString &icon, QStringList &visited)
{
    // Themes may inherit each other in a circle; without this check the search would never end.
    if (visited.contains(themeName))
        return {};
    visited.append(themeName);
    const Theme &found = theme(themeName);
    QList<Folder> pictures;
    // The last listed first: of two sizes as near, the later one (the
    // larger here), as Qt mostly takes it.
    for (auto folder = found.folders.crbegin(); folder != found.folders.crend(); ++folder) {
        const QString file = folder->path + u'/' + icon + QStringLiteral(".png");
        if (QFileInfo::exists(file))
            pictures.append({ file, folder->size });
    }
    for (qsizetype i = 0; pictures.isEmpty() && i < found.parents.size(); ++i)
        pictures = files(found.parents[i], icon, visited);
    return pictures;
}

// The icon, else the names it shortens to at its dashes.
QList<Folder> lookUpFirst(QString icon)
{
    for (;;) {
        // Each shortened name searches the whole chain of themes afresh, so a full name in a
        // parent theme wins over a shortened one in the theme itself.
        QStringList visited;
        const QList<Folder> found = files(QIcon::themeName(), icon, visited);
        const qsizetype dash = icon.lastIndexOf(u'-');
        if (!found.isEmpty() || dash < 0)
            return found;
        icon.truncate(dash);
    }
}

QList<Folder> lookUp(const QString &icon)
{
    static QHash<QString, QList<Folder>> known;
    const QString key = QIcon::themeSearchPaths().join(u'\n') + u'\n' + QIcon::themeName() + u'\n' + icon;
    auto found = known.constFind(key);
    // A miss is stored too, as an empty list, so an icon that no theme has is searched for only
    // once.
    if (found == known.cend())
        found = known.insert(key, lookUpFirst(icon));
    return *found;
}

class ThemeIconEngine : public QIconEngine
{
public:
    // Sized as a theme's icon (the nearest size), or, `covering`, as an icon
    // of files (the smallest size that covers the size asked for, else the
    // largest).
    ThemeIconEngine(const QString &name, const QList<Folder> &pictures, bool covering = false)
        : m_name(name)
        , m_pictures(pictures)
        , m_covering(covering)
    {
    }

    QIconEngine *clone() const override { return new ThemeIconEngine(m_name, m_pictures, m_covering); }
    QString key() const override { return QStringLiteral("ThemeIconEngine"); }
    QString iconName() override { return m_name; }
    bool isNull() override { return m_pictures.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const Folder &picture : std::as_const(m_pictures))
            sizes.append(QSize(picture.size, picture.size));
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const Folder *picture = nearest(size);
        if (!picture)
            return {};
        // Covering, a 48 picture asked for at 32x32 gives 32x32, and at 64x64 stays 48x48:
        // pictures shrink but do not grow.
        if (m_covering)
            return picture->size > std::min(size.width(), size.height())
                ? QSize(picture->size, picture->size).scaled(size, Qt::KeepAspectRatio)
                : QSize(picture->size, picture->size);
        const int side = std::min({ picture->size, size.width(), size.height() });
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const Folder *picture = nearest(size);
        if (!picture)
            return {};
        // The pixmap cache is shared by the whole application, hence the prefix. The on/off state
        // is left out because it does not change the picture.
        const QString key = QStringLiteral("$tavimor_theme_%1_%2x%3_%4")
                                .arg(picture->path)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap))
            return pixmap;
        QImageReader reader(picture->path, "png");
        reader.setAutoDetectImageFormat(false);
        pixmap = QPixmap::fromImage(reader.read());
        // A 48x48 picture asked for at 32x20 becomes 20x20; a smaller one keeps its own size.
        if (pixmap.width() > size.width() || pixmap.height() > size.height())
            pixmap = pixmap.scaled(pixmap.size().scaled(size, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        // The style derives the disabled, active or selected look from the normal picture, after
        // scaling, so the cache holds the finished result.
        if (mode != QIcon::Normal && !pixmap.isNull()) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // On a screen of ratio 2, a 16x16 rectangle asks for a 32x32 picture, so the detail of the
        // larger file is used.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

private:
    // The picture drawn at size, as the constructor says.
    const Folder *nearest(const QSize &size) const
    {
        const int asked = std::min(size.width(), size.height());
        const Folder *best = nullptr;
        // With sizes 16, 32 and 48 and 24 asked, 16 gives way to 32, and 48 is refused as larger
        // than needed. With 64 asked, each larger one replaces the last and 48 remains.
        if (m_covering) {
            for (const Folder &picture : m_pictures)
                if (!best
                    || (best->size < asked ? picture.size > best->size
                                           : picture.size >= asked && picture.size < best->size))
                    best = &picture;
            return best;
        }
        // The strict comparison keeps the first of two equally near sizes, so the order built by
        // files() decides: with 24 asked, 32 wins over 16 when the theme lists it later.
        for (const Folder &picture : m_pictures)
            if (!best || std::abs(picture.size - asked) < std::abs(best->size - asked))
                best = &picture;
        return best;
    }

    QString m_name;
    QList<Folder> m_pictures;
    bool m_covering = false;
};

} // namespace

QIcon themeIcon(const QString &name)
{
    const QList<Folder> pictures = lookUp(name);
    return pictures.isEmpty() ? QIcon() : QIcon(new ThemeIconEngine(name, pictures));
}

QIcon pictureIcon(const QStringList &files)
{
    QList<Folder> pictures;
    for (const QString &file : files) {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        // A file that is missing or is no PNG gives an invalid size and is left out. An oblong
        // picture counts by its longer side, 40x24 as 40.
        const QSize size = reader.size();
        if (size.isValid())
            pictures.append({ file, std::max(size.width(), size.height()) });
    }
    return pictures.isEmpty() ? QIcon() : QIcon(new ThemeIconEngine(QString(), pictures, true));
}

QIcon themeIcon(const QString &name, const QIcon &fallback)
{
    const QIcon icon = themeIcon(name);
    return icon.isNull() ? fallback : icon;
}
