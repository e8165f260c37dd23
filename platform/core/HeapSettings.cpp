#include "platform/core/HeapSettings.h"

#include <malloc.h>

void HeapSettings::apply()
{
    mallopt(M_TRIM_THRESHOLD, keptFreeBytes);
    mallopt(M_MMAP_THRESHOLD, ownMappingBytes);
}

void HeapSettings::useOneArena()
{
    mallopt(M_ARENA_MAX, 1);
}

bool HeapSettings::giveBackFreed()
{
    // The heap as the last give-back left it: while nothing has been
    // allocated or freed since, its free part is already given back.
    static std::size_t lastFree = 0, lastUsed = 0;
    const struct mallinfo2 heap = mallinfo2();
    const auto near = [](std::size_t a, std::size_t b) { return (a > b ? a - b : b - a) < 1024 * 1024; };
    if (heap.fordblks <= idleFreeBytes || (near(heap.fordblks, lastFree) && near(heap.uordblks, lastUsed)))
        return false;
    malloc_trim(0);
    const struct mallinfo2 after = mallinfo2();
    lastFree = after.fordblks;
    lastUsed = after.uordblks;
    return true;
}

void HeapSettings::giveBackNow()
{
    malloc_trim(0);
}
