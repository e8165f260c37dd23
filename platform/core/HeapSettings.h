#pragma once

#include <cstddef>

// How the C library's heap behaves in the programs: a dataset that reads
// a hundred thousand rows frees them on close and reads them again on the
// next open; keeping that memory mapped saves faulting it in anew (a first
// touch of a page costs tens of microseconds on virtual machines). Kept
// while the program works; given back once it waits for the user.
namespace HeapSettings {

// Freed heap up to this size stays with the process.
inline constexpr int keptFreeBytes = 256 * 1024 * 1024;
// Blocks below this size come from the heap rather than their own mapping.
inline constexpr int ownMappingBytes = 32 * 1024 * 1024;
// Freed heap beyond this goes back to the system when giveBackFreed() is called.
inline constexpr std::size_t idleFreeBytes = 4 * 1024 * 1024;

// Applies both; call once, before the first large allocation.
void apply();

// Every thread allocates from the one heap (the GUI programs): a thread of the
// start (the splash's picture, the connection made meanwhile) would keep a
// heap of its own, which the program's later work seldom reuses. Call before
// those threads start.
void useOneArena();

// Gives the freed heap back to the system when more than idleFreeBytes of
// it is kept and the heap changed since the last give-back (GUI thread
// only); answers whether it did.
bool giveBackFreed();

// Gives the freed heap back at once (any thread): after a piece of work
// whose large working area, below ownMappingBytes, was just freed.
void giveBackNow();

} // namespace HeapSettings
