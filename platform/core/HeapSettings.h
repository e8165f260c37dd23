#pragma once

// How the C library's heap behaves in the programs: a dataset that reads
// a hundred thousand rows frees them on close and reads them again on the
// next open; keeping that memory mapped saves faulting it in anew (a first
// touch of a page costs tens of microseconds on virtual machines).
namespace HeapSettings {

// Freed heap up to this size stays with the process.
inline constexpr int keptFreeBytes = 256 * 1024 * 1024;
// Blocks below this size come from the heap rather than their own mapping.
inline constexpr int ownMappingBytes = 32 * 1024 * 1024;

// Applies both; call once, before the first large allocation.
void apply();

} // namespace HeapSettings
