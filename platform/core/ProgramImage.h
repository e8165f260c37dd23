#pragma once

#include <cstddef>
#include <cstdint>

#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

// The program's own loading tables: its dynamic symbols, their names and
// versions, and its relocation entries. The loader reads them once, before
// main, to bind the program to its libraries, and they stay mapped, unused,
// for the program's life. Linked with -z now nothing is bound later, so
// their pages can go back to the system; one read again comes back from the
// file. The hash table a library's name lookup reads first stays.
namespace ProgramImage {

struct Released
{
    const char *begin = nullptr;
    std::size_t bytes = 0;
};

// Gives the tables' whole pages back; nothing when the program binds lazily
// or its tables are laid out otherwise. Inline: it runs at the very start,
// in main, where a function of its own would be code away from the start's.
[[gnu::always_inline]] inline Released releaseLoadTables()
{
    const auto *headers = reinterpret_cast<const ElfW(Phdr) *>(getauxval(AT_PHDR));
    const auto count = std::size_t(getauxval(AT_PHNUM));
    if (!headers || count == 0)
        return {};
    std::uintptr_t base = 0;
    const ElfW(Dyn) *dynamic = nullptr;
    for (std::size_t i = 0; i < count; ++i)
        if (headers[i].p_type == PT_PHDR)
            base = reinterpret_cast<std::uintptr_t>(headers) - headers[i].p_vaddr;
    for (std::size_t i = 0; i < count; ++i)
        if (headers[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn) *>(base + headers[i].p_vaddr);
    if (!dynamic)
        return {};
    // Each table's start and size; the loader may have made the starts
    // absolute already.
    enum { Symbols, Strings, Relocations, PltRelocations, Relative, GnuHash, Tables };
    std::uintptr_t at[Tables] = {};
    std::size_t size[Tables] = {};
    bool boundNow = false;
    for (const ElfW(Dyn) *entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        int table = -1;
        switch (entry->d_tag) {
        case DT_SYMTAB:
            table = Symbols;
            break;
        case DT_STRTAB:
            table = Strings;
            break;
        case DT_RELA:
            table = Relocations;
            break;
        case DT_JMPREL:
            table = PltRelocations;
            break;
#ifdef DT_RELR
        case DT_RELR:
            table = Relative;
            break;
        case DT_RELRSZ:
            size[Relative] = entry->d_un.d_val;
            break;
#endif
        case DT_GNU_HASH:
            table = GnuHash;
            break;
        case DT_STRSZ:
            size[Strings] = entry->d_un.d_val;
            break;
        case DT_RELASZ:
            size[Relocations] = entry->d_un.d_val;
            break;
        case DT_PLTRELSZ:
            size[PltRelocations] = entry->d_un.d_val;
            break;
        case DT_FLAGS:
            boundNow = boundNow || (entry->d_un.d_val & DF_BIND_NOW);
            break;
        case DT_FLAGS_1:
            boundNow = boundNow || (entry->d_un.d_val & DF_1_NOW);
            break;
        default:
            break;
        }
        if (table >= 0)
            at[table] = entry->d_un.d_ptr >= base ? entry->d_un.d_ptr : base + entry->d_un.d_ptr;
    }
    // The symbols first, then the names, versions and relocations: the
    // layout the default linker writes, the hash table ahead of them all.
    const std::uintptr_t symbols = at[Symbols];
    if (!boundNow || symbols == 0 || at[Strings] < symbols || (at[GnuHash] != 0 && at[GnuHash] >= symbols))
        return {};
    std::uintptr_t end = 0;
    for (int table = Strings; table < GnuHash; ++table)
        if (at[table] != 0 && at[table] + size[table] > end)
            end = at[table] + size[table];
    // Within the read-only segment that holds them, and never a page written.
    for (std::size_t i = 0; i < count; ++i) {
        const ElfW(Phdr) &segment = headers[i];
        const std::uintptr_t from = base + segment.p_vaddr, to = from + segment.p_filesz;
        if (segment.p_type != PT_LOAD || symbols < from || symbols >= to)
            continue;
        if ((segment.p_flags & (PF_W | PF_X)) != 0 || end > to)
            return {};
        const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
        const std::uintptr_t first = (symbols + page - 1) / page * page, last = end / page * page;
        if (last <= first || madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED) != 0)
            return {};
        return { reinterpret_cast<const char *>(first), last - first };
    }
    return {};
}

} // namespace ProgramImage
