// Memory manager over the replacement allocator: this program sits beside the
// test build of libzmalloc.so, which the memory manager must load from the
// program's directory, select, keep loaded and call (only its allocate and
// release functions). The library counts its calls, so the test sees exactly
// which requests reach the allocator and which address each release receives.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "services/serv_mm.h"
#include "tests/services/mm_test_util.h"
#include "tests/services/zmalloc/zmalloc_test.h"

namespace {

using bvr::serv_free;
using bvr::serv_malloc;
using bvr::serv_test_thread_cache;
using bvr_test::addr;
using bvr_test::in_fresh_thread;

struct ZmallocLib {
  void* handle = nullptr;
  zm_test_read_stats_fn read_stats = nullptr;
  zm_test_fail_next_fn fail_next = nullptr;

  zm_test_stats stats() const {
    zm_test_stats s{};
    read_stats(&s);
    return s;
  }
};

// The library the memory manager loaded (never loaded here: RTLD_NOLOAD).
const ZmallocLib& zmalloc_lib() {
  static const ZmallocLib lib = [] {
    ZmallocLib l;
    const std::string path = bvr_test::program_dir() + "/libzmalloc.so";
    l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (l.handle != nullptr) {
      l.read_stats = reinterpret_cast<zm_test_read_stats_fn>(dlsym(l.handle, "zm_test_read_stats"));
      l.fail_next = reinterpret_cast<zm_test_fail_next_fn>(dlsym(l.handle, "zm_test_fail_next"));
    }
    return l;
  }();
  return lib;
}

void* cell_value(const char* name) {
  void* cell = dlsym(zmalloc_lib().handle, name);
  return cell == nullptr ? nullptr : *static_cast<void**>(cell);
}

// Runs first: threads racing on the first allocation all see one complete
// selection, the library's four functions.
TEST(MmZmalloc, RacingFirstAllocationsSelectTheLibrary) {
  ASSERT_EQ(bvr::serv_alloc_cells.allocate, nullptr) << "this test must run first";
  constexpr int kThreads = 8;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  bvr::serv_alloc_cells_rec seen[kThreads] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (!go.load()) {
      }
      void* p = serv_malloc(64, 16);
      seen[i] = bvr::serv_alloc_cells;  // ordered after the selection by serv_malloc
      serv_free(p);
    });
  }
  while (ready.load() < kThreads) {
  }
  go.store(true);
  for (auto& t : threads) t.join();

  const ZmallocLib& lib = zmalloc_lib();
  ASSERT_NE(lib.handle, nullptr) << "libzmalloc.so beside the program was not loaded";
  ASSERT_NE(lib.read_stats, nullptr);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(reinterpret_cast<void*>(seen[i].allocate), cell_value("z_malloc_dll"));
    EXPECT_EQ(reinterpret_cast<void*>(seen[i].allocate_zeroed), cell_value("z_calloc_dll"));
    EXPECT_EQ(reinterpret_cast<void*>(seen[i].reallocate), cell_value("z_realloc_dll"));
    EXPECT_EQ(reinterpret_cast<void*>(seen[i].release), cell_value("z_free_dll"));
  }
}

TEST(MmZmalloc, CacheCallsAllocatorOnlyToFillSlots) {
  ASSERT_NE(zmalloc_lib().handle, nullptr);
  const ZmallocLib& lib = zmalloc_lib();
  const zm_test_stats start = lib.stats();
  in_fresh_thread([&] {
    zm_test_stats s0 = lib.stats();
    void* p = serv_malloc(100, 0);
    zm_test_stats s = lib.stats();
    EXPECT_EQ(s.malloc_calls, s0.malloc_calls + 2);  // the record, then the block
    EXPECT_EQ(s.last_malloc_size, 100u);
    EXPECT_EQ(s.last_malloc_result, p);  // no alignment: the block as given
    serv_free(p);
    void* q = serv_malloc(100, 0);
    EXPECT_EQ(q, p);
    serv_free(q);
    void* r = serv_malloc(100, 64);
    s = lib.stats();
    EXPECT_EQ(s.malloc_calls, s0.malloc_calls + 3);
    EXPECT_EQ(s.last_malloc_size, 164u);
    EXPECT_EQ(addr(r) % 64, 0u);
    EXPECT_LE(addr(r) - addr(s.last_malloc_result), 63u);
    serv_free(r);
    EXPECT_EQ(lib.stats().free_calls, s0.free_calls);  // cached, nothing released
  });
  // Thread end released the two idle blocks and the record.
  const zm_test_stats end = lib.stats();
  EXPECT_EQ(end.free_calls, start.free_calls + 3);
  EXPECT_EQ(end.calloc_calls, 0);
  EXPECT_EQ(end.realloc_calls, 0);
}

struct OutsideCase {
  uint32_t size;
  int32_t alignment;
  bool sixth;  // served outside because five slots are lent out
};

TEST(MmZmalloc, OutsideBlocksReleaseTheirRawAddress) {
  ASSERT_NE(zmalloc_lib().handle, nullptr);
  const ZmallocLib& lib = zmalloc_lib();
  const OutsideCase cases[] = {
      {41943041u, 0, false}, {41943041u, 64, false}, {100, 64, true}, {100, 0, true}};
  for (const OutsideCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment);
    in_fresh_thread([&] {
      void* held[5] = {};
      if (c.sixth) {
        for (void*& h : held) h = serv_malloc(c.size, c.alignment);
      }
      const zm_test_stats s0 = lib.stats();
      void* p = serv_malloc(c.size, c.alignment);
      ASSERT_NE(p, nullptr);
      const zm_test_stats s1 = lib.stats();
      EXPECT_EQ(s1.malloc_calls, s0.malloc_calls + 1);
      EXPECT_GE(s1.last_malloc_size, uint64_t{c.size} + static_cast<uint32_t>(c.alignment));
      if (c.alignment != 0) {
        EXPECT_EQ(addr(p) % static_cast<uint32_t>(c.alignment), 0u);
      }
      EXPECT_GE(addr(p), addr(s1.last_malloc_result));
      serv_free(p);
      const zm_test_stats s2 = lib.stats();
      EXPECT_EQ(s2.free_calls, s1.free_calls + 1);
      EXPECT_EQ(s2.last_free_arg, s1.last_malloc_result);  // the raw block, not p
      for (void* h : held) serv_free(h);
    });
  }
}

TEST(MmZmalloc, AllocationFailureLeavesNoEmptySlot) {
  ASSERT_NE(zmalloc_lib().handle, nullptr);
  const ZmallocLib& lib = zmalloc_lib();
  in_fresh_thread([&] {
    void* first = serv_malloc(64, 0);
    ASSERT_NE(first, nullptr);
    // Filling a new slot fails.
    lib.fail_next(1);
    EXPECT_EQ(serv_malloc(128, 0), nullptr);
    EXPECT_EQ(serv_test_thread_cache().slot_count, 1);
    void* blocks[4];
    for (int i = 0; i < 4; ++i) {
      blocks[i] = serv_malloc(128 + 64 * static_cast<uint32_t>(i), 0);
      ASSERT_NE(blocks[i], nullptr);
    }
    serv_free(first);
    for (void* b : blocks) serv_free(b);
    const bvr::serv_thread_cache_view before = serv_test_thread_cache();
    ASSERT_EQ(before.slot_count, 5);
    // Refilling the first smaller slot fails: the slot keeps its block.
    lib.fail_next(1);
    EXPECT_EQ(serv_malloc(1000, 0), nullptr);
    const bvr::serv_thread_cache_view after = serv_test_thread_cache();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(after.raw_block[i], before.raw_block[i]);
      EXPECT_EQ(after.raw_size[i], before.raw_size[i]);
      EXPECT_EQ(after.in_use[i], 0);
    }
    // Outside the cache.
    lib.fail_next(1);
    EXPECT_EQ(serv_malloc(41943041u, 0), nullptr);
    void* ok = serv_malloc(1000, 0);
    EXPECT_NE(ok, nullptr);
    serv_free(ok);
  });
}

TEST(MmZmalloc, RecordFailureServesOutsideAndRetries) {
  ASSERT_NE(zmalloc_lib().handle, nullptr);
  const ZmallocLib& lib = zmalloc_lib();
  in_fresh_thread([&] {
    lib.fail_next(1);  // the thread's record
    const zm_test_stats s0 = lib.stats();
    void* p = serv_malloc(100, 0);
    ASSERT_NE(p, nullptr);
    const zm_test_stats s1 = lib.stats();
    EXPECT_EQ(s1.malloc_calls, s0.malloc_calls + 2);
    EXPECT_EQ(serv_test_thread_cache().present, 0);
    serv_free(p);
    EXPECT_EQ(lib.stats().last_free_arg, s1.last_malloc_result);
    void* q = serv_malloc(100, 0);
    const bvr::serv_thread_cache_view v = serv_test_thread_cache();
    EXPECT_EQ(v.present, 1);
    EXPECT_EQ(v.slot_count, 1);
    serv_free(q);
  });
}

TEST(MmZmalloc, LibraryStaysLoaded) {
  void* p = serv_malloc(10, 0);
  serv_free(p);
  const std::string path = bvr_test::program_dir() + "/libzmalloc.so";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr);
  if (handle != nullptr) dlclose(handle);  // drops only this reference
}

}  // namespace
