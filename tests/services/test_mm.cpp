// Memory manager with the C library's allocation functions (no replacement
// allocator beside this program): the per-thread cache's slot rules, requests
// served outside the cache, and blocks released by other threads.
//
// Each case that needs an empty cache runs in a thread of its own, since a
// thread's record lives as long as the thread.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "services/serv_mm.h"
#include "tests/services/mm_test_util.h"

namespace {

using bvr::serv_free;
using bvr::serv_malloc;
using bvr::serv_test_thread_cache;
using bvr_test::addr;
using bvr_test::in_fresh_thread;
using bvr_test::step_thread;

// Fails the test when the process runs with the cache switched off (the
// switches have their own program).
void require_cache_on() {
  // An allocation and release run before the check, so the switch state is read only after the
  // memory manager has served a request in this process.
  void* p = serv_malloc(8, 0);
  serv_free(p);
  ASSERT_EQ(bvr::serv_test_cache_off(), 0) << "run without BVR_MM_DISABLE / BVR_DISABLE_FAST_MM";
}

// Index of the slot that handed out `block`, or -1.
int slot_of(const bvr::serv_thread_cache_view& v, const void* block) {
  // Only the first slot_count slots are searched, and the match is against the pointer handed to
  // the caller, which for an aligned request can lie past raw_block.
  for (int i = 0; i < v.slot_count; ++i) {
    if (v.aligned_block[i] == block) return i;
  }
  return -1;
}

TEST(MmSelection, StandardFunctionsWithoutReplacementLibrary) {
  void* p = serv_malloc(16, 0);
  ASSERT_NE(p, nullptr);
  serv_free(p);
  const bvr::serv_alloc_cells_rec& cells = bvr::serv_alloc_functions();
  EXPECT_EQ(reinterpret_cast<void*>(cells.allocate), reinterpret_cast<void*>(&std::malloc));
  EXPECT_EQ(reinterpret_cast<void*>(cells.allocate_zeroed), reinterpret_cast<void*>(&std::calloc));
  EXPECT_EQ(reinterpret_cast<void*>(cells.reallocate), reinterpret_cast<void*>(&std::realloc));
  EXPECT_EQ(reinterpret_cast<void*>(cells.release), reinterpret_cast<void*>(&std::free));
  // RTLD_NOLOAD only finds a library that is already loaded, so a null result shows no replacement
  // allocator is present in this process.
  EXPECT_EQ(dlopen("libzmalloc.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(MmCache, ZeroSizeYieldsNullWithoutRecord) {
  // A fresh thread starts with no record, so present reads 0 unless one of these calls creates it;
  // a zero size is refused before that, and so is freeing null.
  in_fresh_thread([] {
    EXPECT_EQ(serv_malloc(0, 64), nullptr);
    EXPECT_EQ(serv_malloc(0, 0), nullptr);
    EXPECT_EQ(serv_test_thread_cache().present, 0);
    serv_free(nullptr);
    EXPECT_EQ(serv_test_thread_cache().present, 0);
  });
}

struct AlignCase {
  uint32_t size;
  int32_t alignment;
  uint32_t raw_size;  // expected slot raw size
  uint32_t align;     // effective alignment, 0 for none
};

TEST(MmCache, AlignmentAndRawSize) {
  require_cache_on();
  // Alignments under 8, including 7 and negative values, count as none and leave raw size equal to
  // size; larger ones add the alignment to the raw size, e.g. 100 with 64 gives 164.
  const AlignCase cases[] = {
      {100, 0, 100, 0},      {100, 1, 100, 0},       {100, 4, 100, 0},       {100, 7, 100, 0},
      {100, -64, 100, 0},    {100, 8, 108, 8},       {100, 16, 116, 16},     {100, 32, 132, 32},
      {100, 64, 164, 64},    {1, 64, 65, 64},        {100, 4096, 4196, 4096}, {3, 1 << 20, (1u << 20) + 3, 1u << 20},
  };
  for (const AlignCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment);
    // Each case gets a new thread, so its single request is always served by slot 0 of an empty
    // cache.
    in_fresh_thread([&c] {
      void* p = serv_malloc(c.size, c.alignment);
      ASSERT_NE(p, nullptr);
      std::memset(p, 0x5a, c.size);  // the whole request fits the block
      const bvr::serv_thread_cache_view v = serv_test_thread_cache();
      ASSERT_EQ(v.present, 1);
      ASSERT_EQ(v.slot_count, 1);
      EXPECT_EQ(v.raw_size[0], c.raw_size);
      EXPECT_EQ(v.requested_size[0], c.size);
      EXPECT_EQ(v.in_use[0], 1);
      EXPECT_EQ(v.aligned_block[0], p);
      if (c.align == 0) {
        EXPECT_EQ(p, v.raw_block[0]);  // as the allocate function gave it
      } else {
        EXPECT_EQ(addr(p) % c.align, 0u);
        EXPECT_GE(addr(p), addr(v.raw_block[0]));
        // The aligned pointer moves at most align-1 bytes past the raw start, so the added
        // alignment bytes cover the shift: 100 at 64 has raw 164, a shift of up to 63 still leaves
        // 101 bytes.
        EXPECT_LE(addr(p) - addr(v.raw_block[0]), c.align - 1);
      }
      serv_free(p);
      EXPECT_EQ(serv_test_thread_cache().in_use[0], 0);
    });
  }
}

struct LimitCase {
  uint32_t size;
  int32_t alignment;
  bool cached;
};

TEST(MmCache, FortyMebibyteBoundary) {
  require_cache_on();
  // 41943040 is 40 MiB, the largest cached size; the limit is checked on the size before
  // alignment, since 41943040 at 64 is still cached with a raw size of 41943104.
  const LimitCase cases[] = {
      {41943040u, 0, true},
      {41943041u, 0, false},
      {41943040u, 64, true},
      {41943041u, 64, false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " alignment " << c.alignment);
    in_fresh_thread([&c] {
      unsigned char* p = static_cast<unsigned char*>(serv_malloc(c.size, c.alignment));
      ASSERT_NE(p, nullptr);
      // Writing the first and last byte checks that the whole requested size is addressable.
      p[0] = 1;
      p[c.size - 1] = 2;
      if (c.alignment != 0) {
        EXPECT_EQ(addr(p) % static_cast<uint32_t>(c.alignment), 0u);
      }
      const bvr::serv_thread_cache_view v = serv_test_thread_cache();
      if (c.cached) {
        ASSERT_EQ(v.slot_count, 1);
        EXPECT_EQ(v.aligned_block[0], p);
        // Alignment 0 adds nothing, so the raw size is the request itself in the unaligned case.
        EXPECT_EQ(v.raw_size[0], c.size + static_cast<uint32_t>(c.alignment));
      } else {
        // Served before any record is needed.
        EXPECT_EQ(v.present, 0);
      }
      serv_free(p);
    });
  }
}

TEST(MmCache, NewSlotFilledWhileSlotsRemain) {
  require_cache_on();
  in_fresh_thread([] {
    void* big = serv_malloc(1000, 0);
    ASSERT_NE(big, nullptr);
    serv_free(big);
    // The free 1000-byte slot could hold 500, yet while fewer than five slots exist a new slot is
    // filled instead.
    void* small = serv_malloc(500, 0);
    ASSERT_NE(small, nullptr);
    const bvr::serv_thread_cache_view v = serv_test_thread_cache();
    ASSERT_EQ(v.slot_count, 2);
    EXPECT_EQ(v.raw_size[0], 1000u);
    EXPECT_EQ(v.in_use[0], 0);
    EXPECT_EQ(v.raw_size[1], 500u);
    EXPECT_EQ(v.in_use[1], 1);
    EXPECT_EQ(small, v.raw_block[1]);
    serv_free(small);
  });
}

TEST(MmCache, SlotChoiceOnceAllFiveFilled) {
  require_cache_on();
  in_fresh_thread([] {
    const uint32_t sizes[5] = {100, 400, 200, 500, 300};
    void* blocks[5];
    // All five blocks are live together, so each request fills the next slot and slot i ends up
    // with sizes[i].
    for (int i = 0; i < 5; ++i) blocks[i] = serv_malloc(sizes[i], 0);
    for (void* b : blocks) serv_free(b);
    bvr::serv_thread_cache_view v = serv_test_thread_cache();
    ASSERT_EQ(v.slot_count, 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(v.raw_size[i], sizes[i]);
      EXPECT_EQ(v.in_use[i], 0);
    }

    struct Request {
      uint32_t size;
      int32_t alignment;
      int slot;  // slot expected to serve it
    };
    // Raw size 300 (also as 236 + alignment 64) takes slot 4, the equal one;
    // 250 takes slot 1, the first larger in slot order, not the closest.
    const Request requests[] = {{300, 0, 4}, {236, 64, 4}, {250, 0, 1}};
    // Each request is freed before the next, so only the expected slot is in use when the view is
    // read.
    for (const Request& r : requests) {
      SCOPED_TRACE(testing::Message() << "size " << r.size << " alignment " << r.alignment);
      void* p = serv_malloc(r.size, r.alignment);
      v = serv_test_thread_cache();
      EXPECT_EQ(slot_of(v, p), r.slot);
      EXPECT_EQ(v.in_use[r.slot], 1);
      // A reused slot keeps its raw block and both recorded sizes; requested_size stays the slot's
      // own size, not the smaller new request.
      EXPECT_EQ(v.raw_block[r.slot], blocks[r.slot]);  // same block, sizes unchanged
      EXPECT_EQ(v.raw_size[r.slot], sizes[r.slot]);
      EXPECT_EQ(v.requested_size[r.slot], sizes[r.slot]);
      if (r.alignment != 0) {
        EXPECT_EQ(addr(p) % static_cast<uint32_t>(r.alignment), 0u);
      }
      serv_free(p);
    }

    // With the only larger slot (500) in use, 450 refills slot 0, the first
    // smaller free slot.
    void* held = serv_malloc(500, 0);
    EXPECT_EQ(held, blocks[3]);
    // No free slot is big enough, so slot 0's block is replaced and its raw and requested sizes
    // become 450, while the other four slots keep theirs.
    void* p = serv_malloc(450, 0);
    std::memset(p, 0, 450);
    v = serv_test_thread_cache();
    EXPECT_EQ(slot_of(v, p), 0);
    EXPECT_EQ(v.raw_size[0], 450u);
    EXPECT_EQ(v.requested_size[0], 450u);
    EXPECT_EQ(v.in_use[0], 1);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(v.raw_size[i], sizes[i]);
    serv_free(p);
    serv_free(held);
  });
}

TEST(MmCache, SixthBlockServedOutsideAndReleased) {
  require_cache_on();
  in_fresh_thread([] {
    void* blocks[5];
    for (void*& b : blocks) b = serv_malloc(64, 64);
    const bvr::serv_thread_cache_view before = serv_test_thread_cache();
    ASSERT_EQ(before.slot_count, 5);
    // All five slots are in use, so the sixth block comes from outside the cache and its release
    // must leave every slot untouched.
    void* sixth = serv_malloc(64, 64);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(addr(sixth) % 64, 0u);
    std::memset(sixth, 1, 64);
    EXPECT_EQ(slot_of(serv_test_thread_cache(), sixth), -1);
    serv_free(sixth);  // a wrong release shows under AddressSanitizer
    const bvr::serv_thread_cache_view after = serv_test_thread_cache();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(after.in_use[i], 1);
      EXPECT_EQ(after.raw_block[i], before.raw_block[i]);
    }
    for (void* b : blocks) serv_free(b);
  });
}

TEST(MmCache, OwnerDoubleFreeLeavesSlotFree) {
  require_cache_on();
  in_fresh_thread([] {
    void* p = serv_malloc(100, 0);
    serv_free(p);
    // The second release leaves the slot simply free, so q reuses p's block and r, finding slot 0
    // taken, needs a second slot.
    serv_free(p);
    EXPECT_EQ(serv_test_thread_cache().in_use[0], 0);
    void* q = serv_malloc(100, 0);
    EXPECT_EQ(q, p);
    void* r = serv_malloc(100, 0);
    EXPECT_NE(r, p);
    EXPECT_EQ(serv_test_thread_cache().slot_count, 2);
    serv_free(q);
    serv_free(r);
  });
}

TEST(MmCache, RequestsBeyondAddressSpaceFail) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "only a 32-bit address space is too small";
  // 4 GiB plus alignment must not wrap into a small allocation.
  EXPECT_EQ(serv_malloc(0xFFFFFFFFu, 0), nullptr);
  // With 32-bit arithmetic, 0xFFFFFFFF plus 1<<30 would wrap to a small value, so a null result
  // shows the sum is not used as is.
  EXPECT_EQ(serv_malloc(0xFFFFFFFFu, 1 << 30), nullptr);
  EXPECT_EQ(serv_malloc(0xFFFFFFF0u, 64), nullptr);
}

// ---------------------------------------------------------------------------
// Blocks released by another thread than the one that allocated them.

TEST(MmCrossThread, ReleaseReturnsBlockToOwnerSlot) {
  require_cache_on();
  // Both runs expect the release to land in the owner's slot, whether or not the releasing thread
  // has a record of its own.
  for (const bool freer_has_record : {false, true}) {
    SCOPED_TRACE(freer_has_record ? "freeing thread has a record" : "freeing thread has no record");
    // The step threads stay alive between run() calls, so the owner's record persists and the
    // steps of both threads run strictly in this order.
    step_thread owner, freer;
    void* p = nullptr;
    void* raw = nullptr;
    owner.run([&] {
      p = serv_malloc(1000, 64);
      // The raw block is kept so that, after the foreign release, the test can show the slot still
      // holds the same block.
      raw = serv_test_thread_cache().raw_block[0];
    });
    ASSERT_NE(p, nullptr);
    freer.run([&] {
      void* own = nullptr;
      if (freer_has_record) own = serv_malloc(1000, 64);
      std::memset(p, 7, 1000);
      serv_free(p);
      const bvr::serv_thread_cache_view v = serv_test_thread_cache();
      // Releasing another thread's block does not give the releasing thread a record.
      EXPECT_EQ(v.present, freer_has_record ? 1 : 0);
      if (freer_has_record) {
        EXPECT_EQ(v.slot_count, 1);
        EXPECT_EQ(v.in_use[0], 1);  // its own block is untouched
        serv_free(own);
      }
    });
    owner.run([&] {
      bvr::serv_thread_cache_view v = serv_test_thread_cache();
      EXPECT_EQ(v.in_use[0], 0);
      EXPECT_EQ(v.raw_block[0], raw);
      // The same size and alignment come back from the same slot with the same aligned pointer,
      // and no second slot is filled.
      void* again = serv_malloc(1000, 64);
      EXPECT_EQ(again, p);
      v = serv_test_thread_cache();
      EXPECT_EQ(v.slot_count, 1);
      serv_free(again);
    });
  }
}

TEST(MmCrossThread, OutsideBlocksReleasedByAnyThread) {
  require_cache_on();
  step_thread owner;
  std::vector<void*> outside;
  std::vector<void*> cached;
  owner.run([&] {
    // Two of the outside blocks exceed the 40 MiB limit and one is the sixth request once all five
    // slots are taken.
    outside.push_back(serv_malloc(41943041u, 64));
    outside.push_back(serv_malloc(41943041u, 0));
    for (int i = 0; i < 5; ++i) cached.push_back(serv_malloc(32, 32));
    outside.push_back(serv_malloc(32, 32));  // the sixth
  });
  for (void* p : outside) ASSERT_NE(p, nullptr);
  // A thread with no record releases everything: the outside blocks and the owner's five cached
  // ones, which leaves all five slots free.
  in_fresh_thread([&] {
    for (void* p : outside) serv_free(p);
    for (void* p : cached) serv_free(p);
  });
  owner.run([&] {
    const bvr::serv_thread_cache_view v = serv_test_thread_cache();
    ASSERT_EQ(v.slot_count, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(v.in_use[i], 0);
  });
}

TEST(MmCrossThread, ThreadEndReleasesIdleBlocks) {
  require_cache_on();
  // The count of records is a process-wide baseline, because records of other threads may still
  // exist.
  const int32_t records = bvr::serv_test_cache_records();
  in_fresh_thread([records] {
    void* a = serv_malloc(100, 0);
    void* b = serv_malloc(200, 64);
    void* c = serv_malloc(300, 16);
    EXPECT_EQ(bvr::serv_test_cache_records(), records + 1);
    serv_free(a);
    serv_free(b);
    serv_free(c);
  });
  // The record and its three blocks are gone (LeakSanitizer checks the blocks).
  EXPECT_EQ(bvr::serv_test_cache_records(), records);
}

TEST(MmCrossThread, ThreadEndKeepsLentBlocksUntilReleased) {
  require_cache_on();
  const int32_t records = bvr::serv_test_cache_records();
  void* lent1 = nullptr;
  void* lent2 = nullptr;
  in_fresh_thread([&] {
    lent1 = serv_malloc(100, 0);
    lent2 = serv_malloc(200, 64);
    void* idle = serv_malloc(300, 0);
    serv_free(idle);
  });
  // The ended thread's record waits for its two lent blocks.
  EXPECT_EQ(bvr::serv_test_cache_records(), records + 1);
  std::memset(lent1, 1, 100);  // still valid memory
  std::memset(lent2, 2, 200);
  serv_free(lent1);
  // One lent block is still out, so the record remains until the last one is released, whichever
  // thread does it.
  EXPECT_EQ(bvr::serv_test_cache_records(), records + 1);
  in_fresh_thread([&] { serv_free(lent2); });  // released from yet another thread
  EXPECT_EQ(bvr::serv_test_cache_records(), records);
}

TEST(MmCrossThread, ConcurrentAllocationAndForeignRelease) {
  require_cache_on();
  const int32_t records = bvr::serv_test_cache_records();
  constexpr int kThreads = 4;
  constexpr int kRounds = 3000;
  std::mutex pool_lock;
  std::vector<std::pair<unsigned char*, uint32_t>> pool;  // blocks handed between threads
  std::atomic<int> failures{0};

  auto worker = [&](int id) {
    // Each thread uses a fixed seed, so a failing run repeats the same sequence of sizes,
    // alignments and hand-offs.
    std::mt19937 rng(1234u + static_cast<unsigned>(id));
    const uint32_t sizes[] = {48, 100, 256, 1000, 4096};
    const int32_t aligns[] = {0, 16, 32, 64};
    std::vector<std::pair<unsigned char*, uint32_t>> mine;
    for (int round = 0; round < kRounds; ++round) {
      const uint32_t size = sizes[rng() % 5];
      const int32_t align = aligns[rng() % 4];
      auto* p = static_cast<unsigned char*>(serv_malloc(size, align));
      if (p == nullptr || (align != 0 && addr(p) % static_cast<uint32_t>(align) != 0)) {
        ++failures;
        continue;
      }
      // The block is filled with the thread's id plus 1, so whoever releases it can check that no
      // other request has written into it.
      std::memset(p, id + 1, size);
      if (rng() % 2 == 0) {
        std::lock_guard<std::mutex> guard(pool_lock);
        pool.emplace_back(p, size);
      } else {
        mine.emplace_back(p, size);
      }
      // Release some of the pool (mostly other threads' blocks) and some of ours.
      std::pair<unsigned char*, uint32_t> taken{nullptr, 0};
      {
        std::lock_guard<std::mutex> guard(pool_lock);
        if (!pool.empty() && rng() % 2 == 0) {
          taken = pool.back();
          pool.pop_back();
        }
      }
      if (taken.first != nullptr) {
        const unsigned char first = taken.first[0];
        // Every byte must equal the first; if one block were served to two callers, the other
        // caller's fill would show here.
        for (uint32_t i = 0; i < taken.second; ++i) {
          if (taken.first[i] != first) {
            ++failures;
            break;
          }
        }
        serv_free(taken.first);
      }
      // After each round a thread holds at most three of its own blocks, releasing the oldest
      // first.
      if (mine.size() > 3) {
        serv_free(mine.front().first);
        mine.erase(mine.begin());
      }
    }
    for (auto& b : mine) serv_free(b.first);
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
  for (auto& t : threads) t.join();
  // The pool's leftovers are released after every worker has ended, so these are releases to
  // records of ended threads; the count only returns to the baseline once they are done.
  for (auto& b : pool) serv_free(b.first);
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(bvr::serv_test_cache_records(), records);
}

}  // namespace
