// Control interface of the test build of the replacement allocator library
// (libzmalloc.so). Test programs find these functions with dlsym on the
// library that the memory manager loaded.
#pragma once

#include <cstddef>

struct zm_test_stats {
  long malloc_calls;
  long calloc_calls;
  long realloc_calls;
  long free_calls;
  std::size_t last_malloc_size;  // size of the last allocate call
  void* last_malloc_result;      // block the last allocate call returned
  void* last_free_arg;           // block the last release call received
};

// Copies the counters.
using zm_test_read_stats_fn = void (*)(zm_test_stats*);
// The next `count` allocate calls return null.
using zm_test_fail_next_fn = void (*)(int count);
