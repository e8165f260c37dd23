// "mask\nvalue": the edit text, stored text and typing of the value.
#include "FuzzInput.h"

#include "platform/data/EditMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString maskText, value;
    splitFirstLine(fuzzText(data, size), maskText, value);
    const EditMask mask(maskText);
    const QString edit = mask.editText(value);
    // An empty mask sets no length, so only a mask with content must give an edit text of its own
    // length.
    if (!mask.isEmpty() && edit.size() != mask.length())
        __builtin_trap();
    mask.text(edit);
    mask.firstMissing(edit);
    // A mask of length 3 is tried at -1, 0, 1, 2 and 3, one step beyond either end.
    for (int position = -1; position <= mask.length() && position < 64; ++position)
        mask.acceptChar(position, value.isEmpty() ? QChar(u'x') : value.front());
    FormatMaskText(maskText, value);
    return 0;
}
