#include "platform/core/HeapSettings.h"

#include <malloc.h>

void HeapSettings::apply()
{
    mallopt(M_TRIM_THRESHOLD, keptFreeBytes);
    mallopt(M_MMAP_THRESHOLD, ownMappingBytes);
}

bool HeapSettings::giveBackFreed()
{
    // The heap as the last give-back left it: while nothing has been
    // allocated or freed since, its free part is already given back.
    static std::size_t livres = 0, usados = 0;
    const struct mallinfo2 agora = mallinfo2();
    const auto perto = [](std::size_t a, std::size_t b) { return (a > b ? a - b : b - a) < 1024 * 1024; };
    if (agora.fordblks <= idleFreeBytes || (perto(agora.fordblks, livres) && perto(agora.uordblks, usados)))
        return false;
    malloc_trim(0);
    const struct mallinfo2 depois = mallinfo2();
    livres = depois.fordblks;
    usados = depois.uordblks;
    return true;
}
