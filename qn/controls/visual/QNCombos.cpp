#include "qn/controls/visual/QNCombos.h"

#include "qn/controls/visual/QNColors.h"

#include <QColorDialog>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

using QNFunctions::ColorValue;

namespace {

constexpr int ColorRole = Qt::UserRole;
constexpr int StandardCount = 16;
constexpr int ExtendedEnd = 20;
const char *const CustomCaption = "Custom...";

constexpr ColorValue system(int index)
{
    return 0xFF000000u | ColorValue(index);
}

// The display names of the colours that have one.
const QHash<ColorValue, QString> &prettyNames()
{
    static const QHash<ColorValue, QString> names = [] {
        const std::pair<ColorValue, const char *> table[] = {
            { 0x000000, "Black" },
            { 0x000080, "Maroon" },
            { 0x008000, "Green" },
            { 0x008080, "Olive" },
            { 0x800000, "Navy" },
            { 0x800080, "Purple" },
            { 0x808000, "Teal" },
            { 0x808080, "Gray" },
            { 0xC0C0C0, "Silver" },
            { 0x0000FF, "Red" },
            { 0x00FF00, "Lime" },
            { 0x00FFFF, "Yellow" },
            { 0xFF0000, "Blue" },
            { 0xFF00FF, "Fuchsia" },
            { 0xFFFF00, "Aqua" },
            { 0xFFFFFF, "White" },
            { 0xC0DCC0, "Money Green" },
            { 0xF0CAA6, "Sky Blue" },
            { 0xF0FBFF, "Cream" },
            { 0xA4A0A0, "Medium Gray" },
            { system(10), "Active Border" },
            { system(2), "Active Caption" },
            { system(12), "Application Workspace" },
            { system(1), "Background" },
            { system(15), "Button Face" },
            { system(20), "Button Highlight" },
            { system(16), "Button Shadow" },
            { system(18), "Button Text" },
            { system(9), "Caption Text" },
            { QNFunctions::clDefault, "Default" },
            { system(17), "Gray Text" },
            { system(13), "Highlight Background" },
            { system(14), "Highlight Text" },
            { system(11), "Inactive Border" },
            { system(3), "Inactive Caption" },
            { system(19), "Inactive Caption Text" },
            { system(24), "Info Background" },
            { system(23), "Info Text" },
            { system(4), "Menu Background" },
            { system(7), "Menu Text" },
            { QNFunctions::clNone, "None" },
            { system(0), "Scroll Bar" },
            { system(21), "3D Dark Shadow" },
            { system(22), "3D Light" },
            { system(5), "Window Background" },
            { system(6), "Window Frame" },
            { system(8), "Window Text" },
        };
        QHash<ColorValue, QString> result;
        for (const auto &[value, name] : table)
            result.insert(value, QString::fromLatin1(name));
        return result;
    }();
    return names;
}

// "clHotLight" gives "Hot Light".
QString spacedName(const QString &name)
{
    const QString bare = name.startsWith(u"cl") ? name.mid(2) : name;
    QString result;
    for (qsizetype i = 0; i < bare.size(); ++i) {
        if (i > 0 && bare[i].isUpper())
            result += u' ';
        result += bare[i];
    }
    return result;
}

QPixmap swatch(const QColor &fill, const QColor &frame, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect square(1, 1, side - 2, side - 2);
    painter.fillRect(square, fill.isValid() ? fill : QColor(Qt::transparent));
    painter.setPen(frame);
    painter.drawRect(square.adjusted(0, 0, -1, -1));
    return pixmap;
}

} // namespace

TQNCustomColorBox::TQNCustomColorBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(8); // DropDownCount, also where the style would list them all
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    connect(this, &QComboBox::activated, this, &TQNCustomColorBox::userActivated);
    populateList();
}

void TQNCustomColorBox::setStyle(TQNColorBoxStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    setEnabled(m_style & (cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor));
    populateList();
    if (count() > 0 && currentIndex() < 0)
        setCurrentIndex(0);
}

void TQNCustomColorBox::populateList()
{
    const QSignalBlocker blocker(this);
    const ColorValue custom = m_style.testFlag(cbCustomColor) && count() > 0 ? GetColor(0) : 0;
    const ColorValue remembered = m_selected;
    clear();
    for (const QNFunctions::NamedColor &named : QNFunctions::ColorNames()) {
        const QString name = QLatin1StringView(named.name);
        QString text = name;
        if (m_style.testFlag(cbPrettyNames))
            text = prettyNames().value(named.value, spacedName(name));
        addItem(text);
        setItemColor(count() - 1, named.value);
    }
    const auto removeColor = [this](ColorValue color) {
        for (int i = 0; i < count(); ++i) {
            if (GetColor(i) == color) {
                removeItem(i);
                return;
            }
        }
    };
    if (!m_style.testFlag(cbIncludeNone))
        removeColor(QNFunctions::clNone);
    if (!m_style.testFlag(cbIncludeDefault))
        removeColor(QNFunctions::clDefault);
    const auto removeRange = [this](int from, int to) {
        for (int i = std::min(to, count()) - 1; i >= from; --i)
            removeItem(i);
    };
    if (!m_style.testFlag(cbSystemColors))
        removeRange(ExtendedEnd, count());
    if (!m_style.testFlag(cbExtendedColors))
        removeRange(StandardCount, ExtendedEnd);
    if (!m_style.testFlag(cbStandardColors))
        removeRange(0, StandardCount);
    if (m_style.testFlag(cbCustomColor)) {
        insertItem(0, QString::fromLatin1(CustomCaption));
        setItemColor(0, custom);
    }
    setSelected(remembered);
}

void TQNCustomColorBox::setItemColor(int index, ColorValue color)
{
    setItemData(index, color, ColorRole);
    QColor fill = QNColors::ToQColor(color);
    if (color == QNFunctions::clDefault)
        fill = QNColors::ToQColor(m_defaultColorColor);
    else if (color == QNFunctions::clNone)
        fill = QNColors::ToQColor(m_noneColorColor);
    const int side = std::max(fontMetrics().height(), 12);
    const bool light = fill.isValid() && (fill.red() > 192 || fill.green() > 192 || fill.blue() > 192);
    QIcon icon;
    icon.addPixmap(swatch(fill, light ? QColor(Qt::black) : fill, side), QIcon::Normal);
    icon.addPixmap(swatch(fill, light ? QColor(Qt::black) : QColor(Qt::white), side), QIcon::Selected);
    setItemIcon(index, icon);
    setIconSize(QSize(side, side));
}

ColorValue TQNCustomColorBox::GetColor(int index) const
{
    return itemData(index, ColorRole).value<ColorValue>();
}

QString TQNCustomColorBox::GetColorName(int index) const
{
    return itemText(index);
}

ColorValue TQNCustomColorBox::selected() const
{
    return currentIndex() < 0 ? NoColor : GetColor(currentIndex());
}

void TQNCustomColorBox::setSelected(ColorValue color)
{
    const QSignalBlocker blocker(this);
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (GetColor(i) == color) {
            found = i;
            break;
        }
    }
    if (found == 0 && hasCustomEntry()) {
        // A named item of that colour before the custom entry.
        for (int i = 1; i < count(); ++i) {
            if (GetColor(i) == color) {
                found = i;
                break;
            }
        }
    } else if (found < 0 && hasCustomEntry() && color != NoColor) {
        setItemColor(0, color);
        found = 0;
    }
    setCurrentIndex(found);
    m_lastIndex = found;
    m_selected = color;
}

void TQNCustomColorBox::setDefaultColorColor(ColorValue color)
{
    m_defaultColorColor = color;
    for (int i = 0; i < count(); ++i) {
        if (GetColor(i) == QNFunctions::clDefault)
            setItemColor(i, QNFunctions::clDefault);
    }
}

void TQNCustomColorBox::setNoneColorColor(ColorValue color)
{
    m_noneColorColor = color;
    for (int i = 0; i < count(); ++i) {
        if (GetColor(i) == QNFunctions::clNone)
            setItemColor(i, QNFunctions::clNone);
    }
}

bool TQNCustomColorBox::ChooseCustomColor()
{
    const QColor initial = QNColors::ToQColor(GetColor(0));
    std::optional<QColor> chosen;
    if (m_colorDialog) {
        chosen = m_colorDialog(initial);
    } else {
        QColorDialog::setCustomColor(0, initial);
        const QColor color = QColorDialog::getColor(initial, this);
        if (color.isValid())
            chosen = color;
    }
    if (!chosen)
        return false;
    setItemColor(0, QNColors::FromQColor(*chosen));
    update();
    return true;
}

void TQNCustomColorBox::hidePopup()
{
    m_listSelected = true;
    QComboBox::hidePopup();
}

void TQNCustomColorBox::userActivated(int index)
{
    const bool fromList = m_listSelected;
    m_listSelected = false;
    if (fromList && index == 0 && hasCustomEntry() && !ChooseCustomColor()) {
        // Cancelled: the choice before stays and no selection is told.
        const QSignalBlocker blocker(this);
        setCurrentIndex(m_lastIndex);
        return;
    }
    m_lastIndex = index;
    m_selected = selected();
    emit colorSelected();
}

void TQNCustomColorBox::keyPressEvent(QKeyEvent *event)
{
    m_listSelected = false;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex() == 0 && hasCustomEntry()) {
        if (ChooseCustomColor()) {
            m_selected = selected();
            emit colorSelected();
        }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
