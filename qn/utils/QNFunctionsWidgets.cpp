// The widget half of QNFunctions: forms, fonts and pictures (QtGui and
// QtWidgets); the rest of the unit needs QtCore only.
#include "qn/utils/QNFunctions.h"

#include "platform/Exception.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QShortcut>
#include <QStringList>

#include <algorithm>
#include <array>

namespace QNFunctions {

namespace {

// Object names compare ignoring the case of a-z only.
bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        // Capitals lie 32 below small letters ('a' is 97, 'A' is 65), so each side is tried as the
        // small one. "é" and "É" do not match.
        if (x != y && !(x >= u'a' && x <= u'z' && x - 32 == y) && !(y >= u'a' && y <= u'z' && y - 32 == x))
            return false;
    }
    return true;
}

// The text between " [" and the last "]".
QString bracketed(const QString &part)
{
    const qsizetype open = part.indexOf(u" [");
    const qsizetype close = part.lastIndexOf(u']');
    // Without a "]" after the opening, the length below would be negative. " [Bold|Italic]" has
    // open 0 and close 13, giving 11 characters; " []" gives an empty text.
    if (open < 0 || close < open + 2)
        return {};
    return part.sliced(open + 2, close - open - 2);
}

// FontToString and StringToFont share this table, so a style is written and read back under the
// same word.
struct FontStyle
{
    const char *word;
    bool (QFont::*get)() const;
    void (QFont::*set)(bool);
};

constexpr std::array<FontStyle, 4> fontStyles{ {
    { "Bold", &QFont::bold, &QFont::setBold },
    { "Italic", &QFont::italic, &QFont::setItalic },
    { "Underline", &QFont::underline, &QFont::setUnderline },
    { "Strikeout", &QFont::strikeOut, &QFont::setStrikeOut },
} };

// Where a picture of `size` goes in a box: shrunk to fit with its
// proportions, moved to the middle with `centre`.
QRect fittedRect(QSize size, int boxWidth, int boxHeight, bool centre)
{
    int width = size.width();
    int height = size.height();
    if (width > boxWidth || height > boxHeight) {
        // A height of 0 would divide by zero below, so a picture with an empty side takes the
        // whole box.
        if (width < 1 || height < 1) {
            width = boxWidth;
            height = boxHeight;
        } else {
            const double ratio = double(width) / height;
            if (width > height) {
                width = boxWidth;
                height = int(boxWidth / ratio);
                // A wide picture can still be too tall for a flatter box: 400 x 300 in 200 x 100
                // first gets a height of 150, then becomes 133 x 100.
                if (height > boxHeight) {
                    height = boxHeight;
                    width = int(boxHeight * ratio);
                }
            } else {
                height = boxHeight;
                width = int(boxHeight * ratio);
                if (width > boxWidth) {
                    width = boxWidth;
                    height = int(boxWidth / ratio);
                }
            }
        }
    }
    QRect target(0, 0, width, height);
    if (centre)
        target.moveTo((boxWidth - width) / 2, (boxHeight - height) / 2);
    return target;
}

} // namespace

// --- Forms, fonts and pictures ---

QWidget *FindOpenForm(const QString &formName)
{
    const auto isWanted = [&formName](const QWidget *form) { return form && sameName(form->objectName(), formName); };
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (isWanted(window))
            return window;
        // MDI children are not top-level widgets, so they are reached through their subwindows.
        // The answer is the form inside, not its frame.
        for (const QMdiSubWindow *subWindow : window->findChildren<QMdiSubWindow *>()) {
            if (isWanted(subWindow->widget()))
                return subWindow->widget();
        }
    }
    return nullptr;
}

QString FontToString(const QFont &font, ColorValue color)
{
    QStringList styles;
    for (const FontStyle &style : fontStyles) {
        if ((font.*style.get)())
            styles.append(QLatin1StringView(style.word));
    }
    // A single arg() call fills the four places in one pass, so a family name containing "%2" is
    // not itself replaced.
    return QStringLiteral("\"%1\", %2, [%3], [%4]")
        .arg(font.family(), QString::number(font.pointSize()), styles.join(u'|'), ColorToString(color));
}

// The size and colour are worked out before the font is touched, so a missing or bad size throws
// and leaves both arguments as they were.
void StringToFont(const QString &text, QFont &font, ColorValue &color)
{
    // "name", size, [styles], [colour]; the name holds no comma.
    const QStringList parts = text.split(u',');
    const QString namePart = parts.value(0);
    const QString sizeText = parts.value(1).mid(1);
    bool ok = false;
    const int size = sizeText.toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(sizeText));
    const ColorValue newColor = StringToColor(bracketed(parts.value(3)));

    font.setFamily(namePart.mid(1, namePart.size() - 2));
    font.setPointSize(size);
    // The bar in front lets the first style match like the later ones. The loop sets all four
    // styles, so one absent from the text is turned off.
    const QString styleText = u'|' + bracketed(parts.value(2));
    for (const FontStyle &style : fontStyles)
        (font.*style.set)(styleText.contains(u'|' + QLatin1StringView(style.word)));
    color = newColor;
}

void FitBitmap(QImage &bitmap, int boxWidth, int boxHeight, bool centre)
{
    QImage fitted(boxWidth, boxHeight, QImage::Format_RGB32);
    // A box with a side below 1 gives a null image, which cannot be painted on; the caller's
    // bitmap then becomes null too.
    if (!fitted.isNull()) {
        fitted.fill(Qt::white);
        // The painter ends with this block, before the image it paints on is moved away.
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(fittedRect(bitmap.size(), boxWidth, boxHeight, centre), bitmap);
    }
    bitmap = std::move(fitted);
}

void SearchKey(QWidget &field, QAbstractButton &searchButton)
{
    // The field owns the shortcut, and WidgetShortcut limits F5 to when the field itself has the
    // focus.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), &field, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(f5, &QShortcut::activated, &searchButton, &QAbstractButton::click);
}

} // namespace QNFunctions
