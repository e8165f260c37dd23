// Version texts as the server answers them and versaoEmUso.txt holds them.
#include "FuzzInput.h"

#include "qn/update/QNVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QNVersion> version = QNVersion::parse(fuzzText(data, size));
    if (version && QNVersion::parse(version->toString()) != version)
        __builtin_trap();
    return 0;
}
