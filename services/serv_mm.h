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
extern serv_alloc_cells_rec serv_alloc_cells;

// Allocates `size` bytes aligned to `alignment` (a power of two of 8 or more;
// anything below 8 means no alignment). Size 0 yields null.
void* serv_malloc(uint32_t size, int32_t alignment);
// Releases a block of serv_malloc; null is ignored.
void serv_free(void* block);

// Reads the cache switches once per process.
void serv_read_mm_switch();
// Selects the allocation functions once per process.
void serv_probe_allocator();

void serv_lock();
void serv_unlock();

}  // namespace bvr
