// Memory manager: the selected allocation functions and the per-thread cache
// of aligned blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bvr {

// The allocation functions selected once per process: the replacement
// allocator's (libzmalloc.so) when it offers all four, else the C library's.
struct serv_alloc_cells_rec {
  void* (*allocate)(std::size_t);
  void* (*allocate_zeroed)(std::size_t, std::size_t);
  void* (*reallocate)(void*, std::size_t);
  void (*release)(void*);
};
// All null until the selection; then fixed. Read them only after
// serv_probe_allocator() (or serv_alloc_functions()) has returned in the
// reading thread: that call orders the selection before the read.
extern serv_alloc_cells_rec serv_alloc_cells;

// Allocates `size` bytes aligned to `alignment` (a power of two of 8 or more;
// anything below 8 means no alignment). Size 0 yields null.
void* serv_malloc(uint32_t size, int32_t alignment);
// Releases a block of serv_malloc; null is ignored. Any thread may release
// any block.
void serv_free(void* block);

// Reads the cache switches once per process.
void serv_read_mm_switch();
// Selects the allocation functions once per process; cheap once done. Threads
// that race on it wait for the one selection.
void serv_probe_allocator();
// The selected allocation functions, selecting them first when needed (for
// callers that allocate without the cache, like the engine).
const serv_alloc_cells_rec& serv_alloc_functions();

void serv_lock();
void serv_unlock();

// Thread detach: the calling thread's idle cached blocks are released; blocks
// it still lends out are released when they are freed.
void serv_mm_thread_detach();

// Number of cache slots per thread, and the largest request the cache serves.
inline constexpr int32_t serv_mm_slots = 5;
inline constexpr uint32_t serv_mm_cache_limit = 41943040u;  // 40 MiB

// ---------------------------------------------------------------------------
// Internal test access (not for library code).

// A copy of the calling thread's cache record.
struct serv_thread_cache_view {
  int32_t present;  // 0: the thread has no record
  void* raw_block[serv_mm_slots];
  void* aligned_block[serv_mm_slots];
  uint32_t requested_size[serv_mm_slots];
  uint32_t raw_size[serv_mm_slots];
  int32_t in_use[serv_mm_slots];
  int32_t slot_count;
};
serv_thread_cache_view serv_test_thread_cache();
// -1 until the switches are read, then 1.
int32_t serv_test_switches_read();
// 1 when the cache is switched off.
int32_t serv_test_cache_off();
// Number of thread records alive (including those of ended threads that
// still lend out blocks).
int32_t serv_test_cache_records();

}  // namespace bvr
