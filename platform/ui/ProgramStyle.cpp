#include "platform/ui/ProgramStyle.h"
#include "platform/ui/ThemeIcon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// Captions wider than this many icon widths are wrapped.
constexpr double WrapWidthInIcons = 2.5;

// A text-under-icon button's option with its caption on two lines (wrapped,
// or followed by an empty line), so that the large buttons of a bar are of one
// height and their icons and first lines level; nothing for other buttons.
std::optional<QStyleOptionToolButton> wrapped(const QStyleOption *option)
{
    const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (!button || button->toolButtonStyle != Qt::ToolButtonTextUnderIcon || button->text.isEmpty()
        || button->text.contains(u'\n'))
        return std::nullopt;
    QString text = ProgramStyle::wrappedCaption(button->text, button->fontMetrics,
                                                int(button->iconSize.width() * WrapWidthInIcons));
    if (text == button->text)
        text += u'\n';
    QStyleOptionToolButton result = *button;
    result.text = text;
    return result;
}

// A table header section's option with the application's palette when the
// widget's own (a grid's row colours) draws the section in the same colours.
// The base style keeps each section it draws in Qt's pixmap cache under the
// palette's identity, and a palette set on a widget is a new identity for
// every widget made: each grid so made filled the cache with sections no
// later grid could find.
std::optional<QStyleOptionHeader> sharedPalette(const QStyleOption *option, const QWidget *widget)
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    if (!header)
        return std::nullopt;
    const QPalette shared = QApplication::palette(widget);
    if (header->palette.cacheKey() == shared.cacheKey())
        return std::nullopt;
    // What a section is drawn with: its face, its lines, its pressed look.
    for (const auto role : { QPalette::Window, QPalette::Button, QPalette::Light, QPalette::Midlight, QPalette::Dark,
                             QPalette::Mid, QPalette::Shadow, QPalette::Highlight }) {
        for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            if (header->palette.brush(group, role) != shared.brush(group, role))
                return std::nullopt;
    }
    QStyleOptionHeader result = *header;
    result.palette = shared;
    return result;
}

// WCAG 2 relative luminance.
double luminance(const QColor &color)
{
    const auto channel
        = [](float value) { return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double ProgramStyle::contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (qMax(a, b) + 0.05) / (qMin(a, b) + 0.05);
}

QColor ProgramStyle::readableOn(const QColor &background, const QColor &preferred)
{
    if (contrastRatio(background, preferred) >= LegibleContrast)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(background, black) >= contrastRatio(background, white) ? black : white;
}

void ProgramStyle::polish(QPalette &palette)
{
    QProxyStyle::polish(palette);
    // Disabled text stays dim on purpose.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const QColor readable = readableOn(palette.color(group, QPalette::Highlight), text);
        if (readable != text)
            palette.setColor(group, QPalette::HighlightedText, readable);
    }
}

namespace {

// The name of the pictures Qt draws a standard picture with, without their
// size; empty for those it draws otherwise.
QString qtPictureName(QStyle::StandardPixmap standardPixmap, bool rightToLeft)
{
    switch (standardPixmap) {
    case QStyle::SP_ToolBarHorizontalExtensionButton:
        return rightToLeft ? QStringLiteral("toolbar-ext-h-rtl") : QStringLiteral("toolbar-ext-h");
    case QStyle::SP_ToolBarVerticalExtensionButton:
        return QStringLiteral("toolbar-ext-v");
    case QStyle::SP_LineEditClearButton:
        return QStringLiteral("cleartext");
    default:
        return {};
    }
}

} // namespace

QString ProgramStyle::themeIconName(StandardPixmap standardPixmap)
{
    switch (standardPixmap) {
    case SP_MessageBoxInformation:
        return QStringLiteral("dialog-information");
    case SP_MessageBoxWarning:
        return QStringLiteral("dialog-warning");
    case SP_MessageBoxCritical:
        return QStringLiteral("dialog-error");
    case SP_MessageBoxQuestion:
        return QStringLiteral("dialog-question");
    case SP_DesktopIcon:
        return QStringLiteral("user-desktop");
    case SP_TrashIcon:
        return QStringLiteral("user-trash");
    case SP_ComputerIcon:
        return QStringLiteral("computer");
    case SP_DriveFDIcon:
        return QStringLiteral("media-removable");
    case SP_DriveHDIcon:
        return QStringLiteral("drive-harddisk");
    case SP_DriveCDIcon:
    case SP_DriveDVDIcon:
        return QStringLiteral("media-optical");
    case SP_DriveNetIcon:
        return QStringLiteral("network-server");
    case SP_DirHomeIcon:
        return QStringLiteral("user-home");
    case SP_DirOpenIcon:
        return QStringLiteral("folder-open");
    case SP_DirClosedIcon:
    case SP_DirIcon:
        return QStringLiteral("folder");
    case SP_DirLinkIcon:
    case SP_DirLinkOpenIcon:
        return QStringLiteral("folder-remote");
    case SP_FileIcon:
        return QStringLiteral("text-x-generic");
    case SP_FileLinkIcon:
        return QStringLiteral("inode-symlink");
    case SP_FileDialogStart:
        return QStringLiteral("go-first");
    case SP_FileDialogEnd:
        return QStringLiteral("go-last");
    case SP_FileDialogToParent:
        return QStringLiteral("go-up");
    case SP_FileDialogNewFolder:
        return QStringLiteral("folder-new");
    case SP_FileDialogDetailedView:
        return QStringLiteral("x-office-spreadsheet");
    case SP_FileDialogInfoView:
        return QStringLiteral("document-properties");
    case SP_FileDialogContentsView:
    case SP_FileDialogListView:
        return QStringLiteral("x-office-document");
    case SP_FileDialogBack:
        return QStringLiteral("go-previous");
    case SP_DialogOkButton:
    case SP_DialogApplyButton:
    case SP_DialogYesButton:
    case SP_DialogYesToAllButton:
        return QStringLiteral("emblem-default");
    case SP_DialogCancelButton:
        return QStringLiteral("dialog-cancel");
    case SP_DialogNoButton:
    case SP_DialogNoToAllButton:
    case SP_DialogAbortButton:
    case SP_BrowserStop:
        return QStringLiteral("process-stop");
    case SP_DialogHelpButton:
        return QStringLiteral("help-browser");
    case SP_DialogOpenButton:
        return QStringLiteral("document-open");
    case SP_DialogSaveButton:
    case SP_DialogSaveAllButton:
        return QStringLiteral("document-save");
    case SP_DialogCloseButton:
        return QStringLiteral("window-close");
    case SP_DialogResetButton:
    case SP_RestoreDefaultsButton:
        return QStringLiteral("document-revert");
    case SP_DialogDiscardButton:
        return QStringLiteral("edit-delete");
    case SP_DialogRetryButton:
    case SP_BrowserReload:
        return QStringLiteral("view-refresh");
    case SP_DialogIgnoreButton:
    case SP_ArrowForward:
    case SP_ArrowRight:
    case SP_CommandLink:
        return QStringLiteral("go-next");
    case SP_ArrowBack:
    case SP_ArrowLeft:
        return QStringLiteral("go-previous");
    case SP_ArrowUp:
        return QStringLiteral("go-up");
    case SP_ArrowDown:
        return QStringLiteral("go-down");
    case SP_MediaPlay:
        return QStringLiteral("media-playback-start");
    case SP_MediaStop:
        return QStringLiteral("media-playback-stop");
    case SP_MediaPause:
        return QStringLiteral("media-playback-pause");
    case SP_MediaSkipForward:
        return QStringLiteral("media-skip-forward");
    case SP_MediaSkipBackward:
        return QStringLiteral("media-skip-backward");
    case SP_MediaSeekForward:
        return QStringLiteral("media-seek-forward");
    case SP_MediaSeekBackward:
        return QStringLiteral("media-seek-backward");
    case SP_MediaVolume:
        return QStringLiteral("audio-volume-high");
    case SP_MediaVolumeMuted:
        return QStringLiteral("audio-volume-muted");
    case SP_LineEditClearButton:
        return QStringLiteral("edit-clear");
    case SP_VistaShield:
        return QStringLiteral("security-high");
    default:
        return {};
    }
}

QString ProgramStyle::wrappedCaption(const QString &caption, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(caption) <= width)
        return caption;
    const int middle = int(caption.size()) / 2;
    int best = -1;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u' ' && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    }
    if (best < 0)
        return caption;
    QString result = caption;
    result[best] = u'\n';
    return result;
}

// The button is measured as the wrapped caption draws it.
QSize ProgramStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                     const QWidget *widget) const
{
    if (type == CT_ToolButton) {
        if (const auto button = wrapped(option)) {
            const auto *original = static_cast<const QStyleOptionToolButton *>(option);
            const QFontMetrics &metrics = button->fontMetrics;
            const int blank = metrics.horizontalAdvance(u' ') * 2;
            const QSize before = metrics.size(Qt::TextShowMnemonic, original->text) + QSize(blank, 0);
            const QSize after = metrics.size(Qt::TextShowMnemonic, button->text) + QSize(blank, 0);
            const int width
                = qMax(contentsSize.width() - qMax(0, before.width() - after.width()), original->iconSize.width());
            const QSize size(qMax(width, after.width()), contentsSize.height() + after.height() - before.height());
            return QProxyStyle::sizeFromContents(type, &*button, size, widget);
        }
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider) || bar->minimum == bar->maximum)
        return;
    const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    if (thumb.width() < 3 || thumb.height() < 3)
        return;
    const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
    const QColor face = bar->palette.color(QPalette::Button).darker(pressed ? 150 : 130);
    painter->save();
    painter->fillRect(thumb.adjusted(1, 1, -1, -1), face);
    painter->setPen(bar->palette.color(QPalette::Dark));
    painter->drawRect(thumb.adjusted(0, 0, -1, -1));
    painter->restore();
}

void ProgramStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (element == CE_ToolButtonLabel) {
        if (const auto button = wrapped(option)) {
            QProxyStyle::drawControl(element, &*button, painter, widget);
            return;
        }
    }
    if (element == CE_HeaderSection) {
        if (const auto section = sharedPalette(option, widget)) {
            QProxyStyle::drawControl(element, &*section, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QIcon ProgramStyle::standardIcon(StandardPixmap standardPixmap, const QStyleOption *option, const QWidget *widget) const
{
    if (standardPixmap == SP_TitleBarMenuButton && !QApplication::windowIcon().isNull())
        return QApplication::windowIcon();
    if (const QString name = themeIconName(standardPixmap); !name.isEmpty()) {
        if (QIcon icon = themeIcon(name); !icon.isNull())
            return icon;
    }
    Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    if (option)
        direction = option->direction;
    else if (widget)
        direction = widget->layoutDirection();
    const std::pair<int, int> key(standardPixmap, direction);
    auto icon = m_baseIcons.constFind(key);
    if (icon == m_baseIcons.cend())
        icon = m_baseIcons.insert(key, baseIcon(standardPixmap, direction == Qt::RightToLeft, option, widget));
    return *icon;
}

QIcon ProgramStyle::baseIcon(StandardPixmap standardPixmap, bool rightToLeft, const QStyleOption *option,
                             const QWidget *widget) const
{
    // Qt's own pictures of these, read as PNG: the base style's reading
    // loads every image-format plugin.
    if (const QString base = qtPictureName(standardPixmap, rightToLeft); !base.isEmpty()) {
        QStringList files;
        for (int size : { 5, 8, 10, 16, 20, 32, 48, 64, 128 })
            files.append(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(base).arg(size));
        if (const QIcon icon = pictureIcon(files); !icon.isNull())
            return icon;
    }
    return QProxyStyle::standardIcon(standardPixmap, option, widget);
}

QPixmap ProgramStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption *option,
                                     const QWidget *widget) const
{
    if (standardPixmap == SP_TitleBarMenuButton || !themeIconName(standardPixmap).isEmpty()) {
        const QIcon icon = standardIcon(standardPixmap, option, widget);
        const int size = pixelMetric(
            standardPixmap == SP_TitleBarMenuButton ? PM_TitleBarButtonIconSize : PM_SmallIconSize, option, widget);
        if (!icon.isNull())
            return icon.pixmap(size);
    }
    return QProxyStyle::standardPixmap(standardPixmap, option, widget);
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    const auto *edit = qobject_cast<const QLineEdit *>(widget);
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    // A read-only edit takes the window's colour, unless its form gave it a
    // colour of its own (a coloured total box keeps its colour and text).
    if (element == PE_PanelLineEdit && edit && frame && edit->isReadOnly() && edit->isEnabled()
        && frame->palette.base()
            == QApplication::palette(edit).brush(frame->palette.currentColorGroup(), QPalette::Base)) {
        QStyleOptionFrame readOnly(*frame);
        readOnly.palette.setBrush(QPalette::Base, readOnly.palette.brush(QPalette::Window));
        QProxyStyle::drawPrimitive(element, &readOnly, painter, widget);
        return;
    }
    if (element == PE_FrameTabWidget && drawTabFrame(option, painter, widget))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The base style draws a page control's frame as lines over its fill, some
// translucent: blended the height of the page, a line row by row, which Qt
// shares out to its thread pool (waking it costs more than the line). The
// frame is drawn small by the base style instead, and its edges and fill
// laid out to the full size as filled rectangles of the colours it gave
// (the opaque ones Qt fills in place): the same pixels.
bool ProgramStyle::drawTabFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    constexpr int edge = 3; // the lines the frame is made of, from each side
    constexpr int small = 2 * edge + 2;
    const QRect full = option->rect;
    // (a line is a device pixel: at another ratio the base style draws it)
    if (full.width() < 2 * small || full.height() < 2 * small || !painter->device()
        || painter->device()->devicePixelRatio() != 1 || !painter->transform().isIdentity())
        return false;
    QImage sample(small, small, QImage::Format_ARGB32_Premultiplied);
    sample.fill(Qt::transparent);
    {
        QPainter samplePainter(&sample);
        std::unique_ptr<QStyleOption> copy;
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option))
            copy = std::make_unique<QStyleOptionTabWidgetFrame>(*tab);
        else
            copy = std::make_unique<QStyleOption>(*option);
        copy->rect = sample.rect();
        QProxyStyle::drawPrimitive(PE_FrameTabWidget, copy.get(), &samplePainter, widget);
    }
    const int middle = small / 2;
    const int right = full.width() - small; // where the sample's right part goes
    const int bottom = full.height() - small;
    const auto fill = [&](const QRect &rect, QRgb pixel) {
        if (qAlpha(pixel) != 0)
            painter->fillRect(rect.translated(full.topLeft()), QColor::fromRgba(pixel));
    };
    // The middle, the four edges and the four corners.
    fill(QRect(edge, edge, full.width() - 2 * edge, full.height() - 2 * edge), sample.pixel(middle, middle));
    for (int i = 0; i < edge; ++i) {
        fill(QRect(edge, i, full.width() - 2 * edge, 1), sample.pixel(middle, i));
        fill(QRect(edge, full.height() - 1 - i, full.width() - 2 * edge, 1), sample.pixel(middle, small - 1 - i));
        fill(QRect(i, edge, 1, full.height() - 2 * edge), sample.pixel(i, middle));
        fill(QRect(full.width() - 1 - i, edge, 1, full.height() - 2 * edge), sample.pixel(small - 1 - i, middle));
    }
    for (const QPoint corner :
         { QPoint(0, 0), QPoint(small - edge, 0), QPoint(0, small - edge), QPoint(small - edge, small - edge) }) {
        const QPoint at(corner.x() == 0 ? 0 : right + corner.x(), corner.y() == 0 ? 0 : bottom + corner.y());
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x)
                fill(QRect(at + QPoint(x, y), QSize(1, 1)), sample.pixel(corner + QPoint(x, y)));
    }
    return true;
}
