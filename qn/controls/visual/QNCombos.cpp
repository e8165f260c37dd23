/*
 * Fills a combo box with colour names and swatches and keeps the chosen colour across refills.
 * Each item carries its colour value as item data, and a colour is looked up by that value rather
 * than by its text. A new style rebuilds the whole list in populateList, which ends in setSelected
 * to find the colour again. User choices arrive in userActivated, or in keyPressEvent for Enter on
 * the custom entry at index 0; both may open the colour dialog and report through colorSelected.
 * Choices made by the program do not emit colorSelected.
 */
#include "qn/controls/visual/QNCombos.h"

#include "qn/controls/visual/QNColors.h"

#include <QColorDialog>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

using QNFunctions::ColorValue;
using namespace Qt::StringLiterals;

namespace {

constexpr int ColorRole = Qt::UserRole;
// With ExtendedEnd this splits the list by position: 0 to 15 standard, 16 to 19 extended, the rest
// system colours. Both numbers depend on the order of QNFunctions::ColorNames().
constexpr int StandardCount = 16;
constexpr int ExtendedEnd = 20;
const char16_t *const CustomCaption = u"Personalizada...";

constexpr ColorValue system(int index)
{
    return 0xFF000000u | ColorValue(index);
}

// The display names (cbPrettyNames) of the colours that have one, in the
// program's language.
const QHash<ColorValue, QString> &prettyNames()
{
    // Built on the first call and then reused. Keys hold red in the lowest byte, so 0x0000FF is
    // red and 0xFF0000 blue.
    static const QHash<ColorValue, QString> names = [] {
        const std::pair<ColorValue, QString> table[] = {
            { 0x000000, u"Preto"_s },
            { 0x000080, u"Marrom"_s },
            { 0x008000, u"Verde"_s },
            { 0x008080, u"Oliva"_s },
            { 0x800000, u"Azul-marinho"_s },
            { 0x800080, u"Roxo"_s },
            { 0x808000, u"Azul-petróleo"_s },
            { 0x808080, u"Cinza"_s },
            { 0xC0C0C0, u"Prata"_s },
            { 0x0000FF, u"Vermelho"_s },
            { 0x00FF00, u"Verde-limão"_s },
            { 0x00FFFF, u"Amarelo"_s },
            { 0xFF0000, u"Azul"_s },
            { 0xFF00FF, u"Fúcsia"_s },
            { 0xFFFF00, u"Ciano"_s },
            { 0xFFFFFF, u"Branco"_s },
            { 0xC0DCC0, u"Verde-dinheiro"_s },
            { 0xF0CAA6, u"Azul-celeste"_s },
            { 0xF0FBFF, u"Creme"_s },
            { 0xA4A0A0, u"Cinza médio"_s },
            { system(10), u"Borda ativa"_s },
            { system(2), u"Título ativo"_s },
            { system(12), u"Área do aplicativo"_s },
            { system(1), u"Área de trabalho"_s },
            { system(15), u"Face do botão"_s },
            { system(20), u"Realce do botão"_s },
            { system(16), u"Sombra do botão"_s },
            { system(18), u"Texto do botão"_s },
            { system(9), u"Texto do título"_s },
            { QNFunctions::clDefault, u"Padrão"_s },
            { system(17), u"Texto desabilitado"_s },
            { system(13), u"Fundo selecionado"_s },
            { system(14), u"Texto selecionado"_s },
            { system(11), u"Borda inativa"_s },
            { system(3), u"Título inativo"_s },
            { system(19), u"Texto do título inativo"_s },
            { system(24), u"Fundo da dica"_s },
            { system(23), u"Texto da dica"_s },
            { system(4), u"Fundo do menu"_s },
            { system(7), u"Texto do menu"_s },
            { QNFunctions::clNone, u"Nenhuma"_s },
            { system(0), u"Barra de rolagem"_s },
            { system(21), u"Sombra escura 3D"_s },
            { system(22), u"Luz 3D"_s },
            { system(5), u"Fundo da janela"_s },
            { system(6), u"Moldura da janela"_s },
            { system(8), u"Texto da janela"_s },
            { system(26), u"Link"_s },
            { system(27), u"Gradiente do título ativo"_s },
            { system(28), u"Gradiente do título inativo"_s },
            { system(29), u"Realce do menu"_s },
            { system(30), u"Barra de menu"_s },
        };
        QHash<ColorValue, QString> result;
        for (const auto &[value, name] : table)
            result.insert(value, name);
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
        // Each capital after the first character starts a word, so "cl3DLight" gives "3 D Light".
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
    // A one-pixel outline reaches one pixel past the rectangle's width and height. Shrinking it
    // puts the frame on the edge of the fill: with side 12 both cover pixels 1 to 10.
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
    // activated reports user choices only, so setCurrentIndex from code does not reach
    // userActivated.
    connect(this, &QComboBox::activated, this, &TQNCustomColorBox::userActivated);
    populateList();
}

void TQNCustomColorBox::setStyle(TQNColorBoxStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // cbIncludeNone and cbIncludeDefault alone leave the box disabled.
    setEnabled(m_style & (cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor));
    populateList();
    // The remembered colour has no item in the new list, so the first one is shown. m_selected
    // still holds the old colour, and a later style that lists it selects it again unless another
    // was chosen meanwhile.
    if (count() > 0 && currentIndex() < 0)
        setCurrentIndex(0);
}

void TQNCustomColorBox::populateList()
{
    const QSignalBlocker blocker(this);
    // Read before clear() empties the list, so a custom colour survives the refill.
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
        // Runs backwards, so a removal does not shift the items still to be removed.
        for (int i = std::min(to, count()) - 1; i >= from; --i)
            removeItem(i);
    };
    // The groups go from the end of the list to its start. Removing the standard colours first
    // would move the extended ones from 16 to 0, and the fixed positions would then hit other
    // items.
    if (!m_style.testFlag(cbSystemColors))
        removeRange(ExtendedEnd, count());
    if (!m_style.testFlag(cbExtendedColors))
        removeRange(StandardCount, ExtendedEnd);
    if (!m_style.testFlag(cbStandardColors))
        removeRange(0, StandardCount);
    // Inserted after the removals, because it moves the other items down by one.
    if (m_style.testFlag(cbCustomColor)) {
        insertItem(0, QString::fromUtf16(CustomCaption));
        setItemColor(0, custom);
    }
    // A remembered colour that the new list lacks, other than NoColor, goes into the custom entry
    // if there is one and replaces the colour just set there.
    setSelected(remembered);
}

void TQNCustomColorBox::setItemColor(int index, ColorValue color)
{
    // The item keeps clDefault or clNone as its value; only the swatch is painted in the colour
    // set for them.
    setItemData(index, color, ColorRole);
    QColor fill = QNColors::ToQColor(color);
    if (color == QNFunctions::clDefault)
        fill = QNColors::ToQColor(m_defaultColorColor);
    else if (color == QNFunctions::clNone)
        fill = QNColors::ToQColor(m_noneColorColor);
    const int side = std::max(fontMetrics().height(), 12);
    // One channel above 192 is enough: yellow gets a black frame, while 0xC0C0C0 with 192 in each
    // channel does not. Other fills are framed in their own colour, and in white when selected.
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
    // Without this test an empty choice would read as 0, which is black.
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
    // A custom entry set to blue comes first in the search and would hide the named blue item. If
    // no named item matches, index 0 stays.
    if (found == 0 && hasCustomEntry()) {
        // A named item of that colour before the custom entry.
        for (int i = 1; i < count(); ++i) {
            if (GetColor(i) == color) {
                found = i;
                break;
            }
        }
    } else if (found < 0 && hasCustomEntry() && color != NoColor) {
        // The custom entry takes over a colour that no item has. NoColor skips this and leaves -1,
        // which clears the choice.
        setItemColor(0, color);
        found = 0;
    }
    setCurrentIndex(found);
    // userActivated goes back to this index when the colour dialog is cancelled.
    m_lastIndex = found;
    m_selected = color;
}

void TQNCustomColorBox::setDefaultColorColor(ColorValue color)
{
    // Stored before the loop, because setItemColor reads it to paint the swatch.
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
    // Index 0 must be the custom entry here; userActivated and keyPressEvent check
    // hasCustomEntry() before calling.
    const QColor initial = QNColors::ToQColor(GetColor(0));
    std::optional<QColor> chosen;
    if (m_colorDialog) {
        chosen = m_colorDialog(initial);
    } else {
        QColorDialog::setCustomColor(0, initial);
        const QColor color = QColorDialog::getColor(initial, this);
        // An invalid colour means the dialog was cancelled; chosen then stays empty, the same
        // answer a replaced dialog gives.
        if (color.isValid())
            chosen = color;
    }
    if (!chosen)
        return false;
    // Changes the entry only; updating m_selected and emitting colorSelected is left to the
    // callers.
    setItemColor(0, QNColors::FromQColor(*chosen));
    update();
    return true;
}

void TQNCustomColorBox::hidePopup()
{
    // Also set when the list closes without a choice; the next key press or activation clears it.
    m_listSelected = true;
    QComboBox::hidePopup();
}

void TQNCustomColorBox::userActivated(int index)
{
    const bool fromList = m_listSelected;
    m_listSelected = false;
    // The dialog is the last test, so it opens only when the custom entry is picked from the list.
    // Arrow keys that reach index 0 select it without asking.
    if (fromList && index == 0 && hasCustomEntry() && !ChooseCustomColor()) {
        // Cancelled: the choice before stays and no selection is told.
        const QSignalBlocker blocker(this);
        // The box has already moved to index 0; if item 5 was chosen before, it returns to 5.
        setCurrentIndex(m_lastIndex);
        return;
    }
    m_lastIndex = index;
    // Read after the dialog, so a newly accepted custom colour is the one remembered.
    m_selected = selected();
    emit colorSelected();
}

void TQNCustomColorBox::keyPressEvent(QKeyEvent *event)
{
    // A key can change the item while the list is closed, and that must not count as a choice from
    // the list.
    m_listSelected = false;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex() == 0 && hasCustomEntry()) {
        // The current index is already 0, so cancelling leaves nothing to restore.
        if (ChooseCustomColor()) {
            m_selected = selected();
            emit colorSelected();
        }
        // Accepted even after a cancel, so that Enter does not travel on to the parent widget.
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
