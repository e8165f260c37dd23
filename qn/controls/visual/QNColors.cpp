/*
 * Converts colours between RGB and HLS, packs and unpacks colour values, and derives a highlight
 * and a shadow from a base colour. Nothing is kept between calls; system colours are looked up in
 * the application's palette whenever they are needed. Get3DColors ties the parts together: it
 * resolves the value through ColorToRGB, scales the luminance in HLS for the shadow and packs the
 * results again. Both HLS conversions raise EColorConv on bad input and keep their output within
 * 0..1, so the result of one can be fed straight into the other.
 */
#include "qn/controls/visual/QNColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>

namespace QNColors {

namespace {

// Smaller differences count as zero, which keeps RGB2HLS from dividing by tiny numbers.
constexpr double Epsilon = 1e-8;

void check(const char *function, const char *name, double value)
{
    if (value < 0 || value > 1)
        throw EColorConv(QStringLiteral("%1: 0 <= %2 value <= 1 required")
                             .arg(QLatin1StringView(function), QLatin1StringView(name)));
}

double limit(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// The first index of the largest value.
template<typename F>
int firstBest(const std::array<double, 3> &values, F better)
{
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        // The comparison must be strict for the first index to win a tie: 1, 0, 1 with
        // std::greater gives 0.
        if (better(values[i], values[best]))
            best = i;
    }
    return best;
}

int roundEven(double value)
{
    return int(std::nearbyint(value)); // the default rounding mode: halves to even
}

ColorValue rgb(int red, int green, int blue)
{
    // Red goes in the lowest byte: rgb(255, 128, 0) gives 0x000080FF.
    return ColorValue(red & 0xFF) | ColorValue(green & 0xFF) << 8 | ColorValue(blue & 0xFF) << 16;
}

// The group is an output too: inactive captions and disabled text differ from their active
// counterparts only by it. Indexes not listed, such as 25, get the text colour.
QPalette::ColorRole systemRole(int index, QPalette::ColorGroup &group)
{
    group = QPalette::Active;
    switch (index) {
    case 0: // clScrollBar
    case 15: // clBtnFace
    case 4: // clMenu
    case 30: // clMenuBar
    case 10: // clActiveBorder
    case 11: // clInactiveBorder
        return QPalette::Button;
    case 1: // clBackground
    case 12: // clAppWorkSpace
        return QPalette::Dark;
    case 2: // clActiveCaption
    case 27: // clGradientActiveCaption
    case 13: // clHighlight
    case 29: // clMenuHighlight
        return QPalette::Highlight;
    case 3: // clInactiveCaption
    case 28: // clGradientInactiveCaption
        group = QPalette::Inactive;
        return QPalette::Highlight;
    case 5: // clWindow
        return QPalette::Base;
    case 6: // clWindowFrame
    case 21: // cl3DDkShadow
        return QPalette::Shadow;
    case 7: // clMenuText
    case 18: // clBtnText
        return QPalette::ButtonText;
    case 9: // clCaptionText
    case 14: // clHighlightText
        return QPalette::HighlightedText;
    case 19: // clInactiveCaptionText
        group = QPalette::Inactive;
        return QPalette::HighlightedText;
    case 16: // clBtnShadow
        return QPalette::Mid;
    case 17: // clGrayText
        group = QPalette::Disabled;
        return QPalette::Text;
    case 20: // clBtnHighlight
        return QPalette::Light;
    case 22: // cl3DLight
        return QPalette::Midlight;
    case 23: // clInfoText
        return QPalette::ToolTipText;
    case 24: // clInfoBk
        return QPalette::ToolTipBase;
    case 26: // clHotLight
        return QPalette::Link;
    default: // clWindowText and the rest
        return QPalette::Text;
    }
}

} // namespace

TRGB HLS2RGB(double hue, double luminance, double saturation)
{
    check("HLS2RGB", "Hue", hue);
    check("HLS2RGB", "Luminance", luminance);
    check("HLS2RGB", "Saturation", saturation);

    static constexpr std::array<std::array<double, 3>, 6> corners{ {
        { 1, -1, -1 }, // red
        { 1, 1, -1 }, // yellow
        { -1, 1, -1 }, // green
        { -1, 1, 1 }, // cyan
        { -1, -1, 1 }, // blue
        { 1, -1, 1 }, // magenta
    } };
    const double scaled = hue * 6;
    // Hue 1 gives 6, which the modulo turns back into corner 0, so 0 and 1 are both red.
    const int k = int(std::trunc(scaled)) % 6;
    const int k2 = (k + 1) % 6;
    const double f = scaled - std::trunc(scaled);
    std::array<double, 3> channels{};
    for (int c = 0; c < 3; ++c) {
        // Blends two neighbouring corners, then pulls the result towards 0 by the saturation. Hue
        // 1/12 at full saturation lies halfway from red to yellow, so x is 1, 0, -1; at luminance
        // 0.5 the channels become 1, 0.5, 0.
        double x = (corners[k][c] + (corners[k2][c] - corners[k][c]) * f) * saturation;
        x = luminance > 0.5 ? luminance + (1 - luminance) * x : (x + 1) * luminance;
        channels[c] = limit(x);
    }
    return { channels[0], channels[1], channels[2] };
}

TRGB HLS2RGB(const THLS &hls)
{
    return HLS2RGB(hls.Hue, hls.Luminance, hls.Saturation);
}

THLS RGB2HLS(double red, double green, double blue)
{
    check("RGB2HLS", "Red", red);
    check("RGB2HLS", "Green", green);
    check("RGB2HLS", "Blue", blue);

    // Moves the channels to -1..1, where 0 is middle grey. The channel farthest from 0 decides
    // whether the colour is treated as dark or light.
    const std::array<double, 3> c{ 2 * red - 1, 2 * green - 1, 2 * blue - 1 };
    const std::array<double, 3> magnitude{ std::abs(c[0]), std::abs(c[1]), std::abs(c[2]) };
    int i = firstBest(magnitude, std::greater<>());
    const double m = magnitude[i];
    if (m < Epsilon)
        return { 0, 0.5, 0 };

    std::array<double, 3> n{ c[0] / m, c[1] / m, c[2] / m };
    const bool dark = c[i] <= 0;
    // Returned only where the three channels are equal within Epsilon, so red stands for them all.
    const THLS grey{ 0, red, 0 };
    if (dark) {
        const std::array<double, 3> up{ n[0] + 1, n[1] + 1, n[2] + 1 };
        const double m2 = up[firstBest(up, std::greater<>())];
        if (m2 < Epsilon)
            return grey;
        // Stretches the values so that the lowest stays -1 and the highest becomes 1. For the
        // colour 0.5, 0, 0 n is 0, -1, -1 and turns into 1, -1, -1, the red corner.
        for (double &v : n)
            v = (v + 1) * 2 / m2 - 1;
    } else {
        const std::array<double, 3> down{ 1 - n[0], 1 - n[1], 1 - n[2] };
        const double m2 = down[firstBest(down, std::greater<>())];
        if (m2 < Epsilon)
            return grey;
        for (double &v : n)
            v = (v - 1) * 2 / m2 + 1;
        // In the light case i pointed at the highest channel; the hue needs the lowest, which the
        // dark case already has.
        i = firstBest(n, std::less<>());
    }

    double hue = 0;
    // The lowest channel leaves two of the six sectors, and comparing the other two channels picks
    // one. Pure red comes out as 6 / 6 = 1, not 0.
    switch (i) {
    case 0:
        hue = n[1] > n[2] ? (n[2] + 1) / 2 + 2 : 4 - (n[1] + 1) / 2;
        break;
    case 1:
        hue = n[2] > n[0] ? (n[0] + 1) / 2 + 4 : 6 - (n[2] + 1) / 2;
        break;
    default:
        hue = n[1] < n[0] ? (n[1] + 1) / 2 : 2 - (n[0] + 1) / 2;
        break;
    }
    hue /= 6;

    static constexpr std::array<std::array<int, 2>, 3> pairs{ { { 0, 1 }, { 1, 2 }, { 0, 2 } } };
    double luminance = (c[0] + 1) / 2;
    double saturation = 0;
    // The first pair of channels that differ is enough. For 0.5, 0, 0 red and green give w = 1 /
    // 4, luminance (0 + 1 - 0.5) / 2 = 0.25 and saturation 0.25 / 0.25 = 1.
    for (const auto &[a, b] : pairs) {
        if (std::abs(c[a] - c[b]) > Epsilon && std::abs(n[a] - n[b]) > Epsilon) {
            // c = 2 * w * n + (2L - 1), w = L * S (dark) or (1 - L) * S (light)
            const double w = (c[a] - c[b]) / (2 * (n[a] - n[b]));
            luminance = (c[a] + 1 - 2 * w * n[a]) / 2;
            const double scale = dark ? luminance : 1 - luminance;
            saturation = scale > Epsilon ? w / scale : 0;
            break;
        }
    }
    return { limit(hue), limit(luminance), limit(saturation) };
}

THLS RGB2HLS(const TRGB &rgb)
{
    return RGB2HLS(rgb.Red, rgb.Green, rgb.Blue);
}

ColorValue ColorToRGB(ColorValue color)
{
    // Only a top byte of 0xFF marks a system colour; other values pass unchanged, top byte
    // included.
    if ((color & 0xFF000000u) != 0xFF000000u)
        return color;
    QPalette::ColorGroup group = QPalette::Active;
    const QPalette::ColorRole role = systemRole(int(color & 0xFF), group);
    return FromQColor(QGuiApplication::palette().color(group, role));
}

QColor ToQColor(ColorValue color)
{
    // Tested before the conversion, which would turn these two into an ordinary colour.
    if (color == QNFunctions::clNone || color == QNFunctions::clDefault)
        return {};
    const ColorValue value = ColorToRGB(color);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ColorValue FromQColor(const QColor &color)
{
    return rgb(color.red(), color.green(), color.blue());
}

ColorValue Get3DColors(ColorValue color, ColorValue &highlight, ColorValue &shadow, float highlightFactor,
                       float shadowFactor)
{
    const ColorValue value = ColorToRGB(color);
    const std::array<int, 3> components{ int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF) };
    std::array<int, 3> light{};
    for (int c = 0; c < 3; ++c)
        light[c] = 255 - roundEven((256 - components[c]) * double(highlightFactor));
    highlight = rgb(light[0], light[1], light[2]);

    THLS hls = RGB2HLS(components[0] / 255.0, components[1] / 255.0, components[2] / 255.0);
    // The product must stay within 0..1, or HLS2RGB raises EColorConv when highlight is already
    // set. White with factor 0.5 gets luminance 0.5, and 127.5 rounds to the even 128 in each
    // channel.
    hls.Luminance *= double(shadowFactor);
    const TRGB dark = HLS2RGB(hls);
    shadow = rgb(roundEven(dark.Red * 255), roundEven(dark.Green * 255), roundEven(dark.Blue * 255));
    return shadow;
}

} // namespace QNColors
