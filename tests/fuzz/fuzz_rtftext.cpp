// Stored rich text of any bytes read into Qt's rich text under small limits:
// it never crashes, stays linear in size and closes every tag it opens.
#include "platform/core/RtfText.h"
#include "platform/core/Windows1252.h"

#include <cstddef>
#include <cstdint>

namespace {

qsizetype occurrences(const QString &html, QStringView tag)
{
    return html.count(tag);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = Windows1252::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    RtfText::Limits limits;
    limits.maxLength = 16 * 1024;
    limits.maxDepth = 8;
    const QString html = RtfText::toHtml(text, limits);
    // Each character read writes at most one escaped character and a run's
    // tags, or an empty paragraph.
    if (html.size() > 100 * std::min(text.size(), limits.maxLength) + 64)
        __builtin_trap();
    if (occurrences(html, u"<p ") != occurrences(html, u"</p>"))
        __builtin_trap();
    for (const auto &[open, close] :
         { std::pair(u"<b>", u"</b>"), std::pair(u"<i>", u"</i>"), std::pair(u"<u>", u"</u>") })
        if (occurrences(html, open) != occurrences(html, close))
            __builtin_trap();
    return 0;
}
