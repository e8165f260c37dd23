// "format\nvalue": FormatFloat, FormatNumber and FloatToStr of the value,
// StrToFloat of the format text.
#include "FuzzInput.h"

#include "platform/data/FormatFloat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString format, valueText;
    splitFirstLine(fuzzText(data, size), format, valueText);
    const QByteArray latin = valueText.toLatin1();
    const double value = std::strtod(latin.constData(), nullptr);
    FormatFloat(format, value);
    FormatNumber(format, value);
    FloatToStr(value);
    StrToFloat(format);
    return 0;
}
