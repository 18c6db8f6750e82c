// Test build of the replacement allocator library: the four data exports hold
// counting wrappers of the C library's functions. Built with
// BVR_ZM_NULL_REALLOC, the reallocate cell is null, which must make the memory
// manager ignore the library.
#include <atomic>
#include <cstdlib>

#include "zmalloc_test.h"

// Default visibility keeps these symbols reachable by dlsym even when the library is built with
// hidden visibility.
#define ZM_EXPORT __attribute__((visibility("default")))

namespace {

// Atomic so calls from several threads at once are all counted; zm_test_read_stats loads each one
// separately, so a snapshot taken during calls need not be consistent.
std::atomic<long> malloc_calls{0}, calloc_calls{0}, realloc_calls{0}, free_calls{0};
std::atomic<std::size_t> last_malloc_size{0};
std::atomic<void*> last_malloc_result{nullptr};
std::atomic<void*> last_free_arg{nullptr};
std::atomic<int> fail_countdown{0};

void* zm_malloc(std::size_t size) {
  malloc_calls.fetch_add(1);
  // Recorded before the failure check, so a failed call still reports its size.
  last_malloc_size.store(size);
  // The compare-exchange takes one unit off only while the count is positive, so two racing calls
  // with a count of 1 fail just one; with a count of 2, two calls return null and the third
  // reaches std::malloc.
  int pending = fail_countdown.load();
  while (pending > 0) {
    if (fail_countdown.compare_exchange_weak(pending, pending - 1)) {
      last_malloc_result.store(nullptr);
      return nullptr;
    }
  }
  void* block = std::malloc(size);
  last_malloc_result.store(block);
  return block;
}

void* zm_calloc(std::size_t count, std::size_t size) {
  calloc_calls.fetch_add(1);
  return std::calloc(count, size);
}

// Nothing refers to it when the reallocate cell is built null.
[[maybe_unused]] void* zm_realloc(void* block, std::size_t size) {
  realloc_calls.fetch_add(1);
  return std::realloc(block, size);
}

void zm_free(void* block) {
  free_calls.fetch_add(1);
  last_free_arg.store(block);
  std::free(block);
}

}  // namespace

extern "C" {

ZM_EXPORT void* (*z_malloc_dll)(std::size_t) = &zm_malloc;
ZM_EXPORT void* (*z_calloc_dll)(std::size_t, std::size_t) = &zm_calloc;
#if defined(BVR_ZM_NULL_REALLOC)
ZM_EXPORT void* (*z_realloc_dll)(void*, std::size_t) = nullptr;
#else
ZM_EXPORT void* (*z_realloc_dll)(void*, std::size_t) = &zm_realloc;
#endif
ZM_EXPORT void (*z_free_dll)(void*) = &zm_free;

ZM_EXPORT void zm_test_read_stats(zm_test_stats* out) {
  out->malloc_calls = malloc_calls.load();
  out->calloc_calls = calloc_calls.load();
  out->realloc_calls = realloc_calls.load();
  out->free_calls = free_calls.load();
  out->last_malloc_size = last_malloc_size.load();
  out->last_malloc_result = last_malloc_result.load();
  out->last_free_arg = last_free_arg.load();
}

// Negative counts become 0, which turns failures off.
ZM_EXPORT void zm_test_fail_next(int count) { fail_countdown.store(count > 0 ? count : 0); }

}  // extern "C"
