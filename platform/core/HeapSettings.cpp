#include "platform/core/HeapSettings.h"

#include <malloc.h>

void HeapSettings::apply()
{
    mallopt(M_TRIM_THRESHOLD, keptFreeBytes);
    mallopt(M_MMAP_THRESHOLD, ownMappingBytes);
}
