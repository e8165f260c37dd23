// Component text read; what reads is written and must read back the same.
#include "FuzzInput.h"

#include "platform/Exception.h"
#include "platform/data/ComponentText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ComponentNode node;
    try {
        node = ReadComponentText(fuzzText(data, size));
    } catch (const Exception &) {
        return 0;
    }
    const QString written = WriteComponentText(node);
    ComponentNode again;
    try {
        again = ReadComponentText(written);
    } catch (const Exception &) {
        __builtin_trap(); // what we write must read
    }
    if (WriteComponentText(again) != written)
        __builtin_trap();
    return 0;
}
