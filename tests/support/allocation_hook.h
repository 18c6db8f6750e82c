// The allocation functions of the memory manager, replaced for the life of a
// test fixture: with the buffer cache off (BVR_MM_DISABLE=1 in the test's
// environment), every allocation and release of the library reaches them, so
// a test can count blocks and fail the allocation of its choice.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>

#include "services/serv_mm.h"

namespace bvr_test {

struct allocation_functions {
  void* (*allocate)(std::size_t) = nullptr;
  void (*release)(void*) = nullptr;
};

// Puts `replacement` in place of the selected functions and returns the
// functions it replaced (which the replacement calls on). Fails the test when
// the cache is on.
inline allocation_functions hook_allocation(allocation_functions replacement) {
  bvr::serv_read_mm_switch();
  EXPECT_EQ(bvr::serv_test_cache_off(), 1) << "run with BVR_MM_DISABLE=1";
  bvr::serv_probe_allocator();
  const allocation_functions selected{bvr::serv_alloc_cells.allocate, bvr::serv_alloc_cells.release};
  bvr::serv_alloc_cells.allocate = replacement.allocate;
  bvr::serv_alloc_cells.release = replacement.release;
  return selected;
}

inline void unhook_allocation(allocation_functions selected) {
  bvr::serv_alloc_cells.allocate = selected.allocate;
  bvr::serv_alloc_cells.release = selected.release;
}

}  // namespace bvr_test
