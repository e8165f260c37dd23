#pragma once

#include "platform/Exception.h"
#include "qn/utils/QNFunctions.h"

#include <QColor>

// A colour component outside 0..1 given to a conversion.
class EColorConv : public Exception
{
public:
    using Exception::Exception;
};

// Conversions between the RGB and HLS models (every component from 0 to 1;
// hue 0 is red, 1/6 yellow, 2/6 green, 3/6 cyan, 4/6 blue, 5/6 magenta) and
// the program's colour values (QNFunctions::ColorValue) to and from QColor.
namespace QNColors {

using QNFunctions::ColorValue;

struct TRGB
{
    double Red = 0, Green = 0, Blue = 0;
};
struct THLS
{
    double Hue = 0, Luminance = 0, Saturation = 0;
};

// Raise EColorConv ("HLS2RGB: 0 <= Hue value <= 1 required") for the first
// component outside 0..1.
TRGB HLS2RGB(double hue, double luminance, double saturation);
TRGB HLS2RGB(const THLS &hls);
THLS RGB2HLS(double red, double green, double blue);
THLS RGB2HLS(const TRGB &rgb);

// The RGB value (0x00BBGGRR) of a colour value: system colours from the
// application's palette; clNone and clDefault as they are kept.
ColorValue ColorToRGB(ColorValue color);
// The colour to paint: invalid for clNone and clDefault.
QColor ToQColor(ColorValue color);
ColorValue FromQColor(const QColor &color);

// A lighter and a darker companion of `color`: each highlight component
// becomes 255 - round((256 - x) * highlightFactor); the shadow is the colour
// with its luminance multiplied by shadowFactor. Answers the shadow.
ColorValue Get3DColors(ColorValue color, ColorValue &highlight, ColorValue &shadow, float highlightFactor,
                       float shadowFactor);

} // namespace QNColors
