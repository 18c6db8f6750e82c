// The engine's aligned allocation over a counting allocator, and the
// zero-buffer wrappers of every build.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "engine/fft_alloc.h"
#include "engine/fft_vector.h"
#include "engine_util_support.h"
#include "records/fft_spec.h"
#include "services/serv_mm.h"
#include "tests/support/oracle.h"

namespace {

using engine_util_test::kBuildNames;
using engine_util_test::top_build;

// Stands in for the selected allocation functions: counts the calls, records
// sizes and addresses, can hand out raw blocks at any byte offset (so that
// every rounding case is met) and can fail. Each raw block is exactly as large
// as requested, so the sanitizer catches a write outside it.
struct counting_allocator {
  static inline int allocations = 0;
  static inline int releases = 0;
  static inline std::size_t last_size = 0;
  static inline void* last_raw = nullptr;
  static inline void* last_released = nullptr;
  static inline std::size_t shift = 0;  // offset of the raw block in its malloc block
  static inline bool fail = false;
  static inline std::map<void*, void*> bases;  // raw block -> malloc block

  static constexpr unsigned char kFill = 0xCD;

  static void* allocate(std::size_t n) {
    ++allocations;
    last_size = n;
    if (fail) return nullptr;
    unsigned char* base = static_cast<unsigned char*>(std::malloc(n + shift));
    if (base == nullptr) return nullptr;
    std::memset(base, kFill, n + shift);
    last_raw = base + shift;
    bases[last_raw] = base;
    return last_raw;
  }
  static void release(void* raw) {
    ++releases;
    last_released = raw;
    auto it = bases.find(raw);
    if (it != bases.end()) {
      std::free(it->second);
      bases.erase(it);
    }
  }
  static void reset() {
    allocations = releases = 0;
    last_size = 0;
    last_raw = last_released = nullptr;
    shift = 0;
    fail = false;
  }
};

// Swaps the counting allocator into serv_alloc_cells for one test and restores
// the selected functions afterwards.
class EngineAlloc : public ::testing::Test {
 protected:
  void SetUp() override {
    bvr::serv_probe_allocator();  // select first, so that it cannot undo the swap
    saved_ = bvr::serv_alloc_cells;
    counting_allocator::reset();
    bvr::serv_alloc_cells.allocate = &counting_allocator::allocate;
    bvr::serv_alloc_cells.release = &counting_allocator::release;
  }
  void TearDown() override {
    bvr::serv_alloc_cells = saved_;
    EXPECT_TRUE(counting_allocator::bases.empty()) << "raw blocks not released";
  }
  bvr::serv_alloc_cells_rec saved_{};
};

using alloc_fn = void*(int32_t);
struct alloc_copy {
  const char* name;
  alloc_fn* fn;
};
const alloc_copy kAllocCopies[] = {
    {"fft_aligned_alloc", &bvr::fft_aligned_alloc},
    {"fft_aligned_alloc_sse3", &bvr::sse3::fft_aligned_alloc_sse3},
};

TEST_F(EngineAlloc, NonPositiveSizeYieldsNullWithoutAllocating) {
  for (const auto& copy : kAllocCopies) {
    if (copy.fn == &bvr::sse3::fft_aligned_alloc_sse3 && top_build() < 3) continue;
    for (const int32_t size : {0, -1, -32, INT32_MIN}) {
      EXPECT_EQ(copy.fn(size), nullptr) << copy.name << " size " << size;
    }
  }
  EXPECT_EQ(counting_allocator::allocations, 0);
}

// Every raw offset modulo 32 (odd ones too): the result is 32-byte aligned,
// the word below it holds the raw address and lies inside the raw block, the
// s bytes fit, the content is left as the allocator gave it, and the release
// returns exactly the raw address.
TEST_F(EngineAlloc, BlocksAreAlignedAndKeepTheRawAddress) {
  const std::size_t slack = 32 + sizeof(void*);
  for (const auto& copy : kAllocCopies) {
    if (copy.fn == &bvr::sse3::fft_aligned_alloc_sse3 && top_build() < 3) continue;
    for (const int32_t size : {1, 7, 31, 32, 33, 100, 4096}) {
      for (std::size_t shift = 0; shift < 32; ++shift) {
        SCOPED_TRACE(testing::Message() << copy.name << " size " << size << " raw offset " << shift);
        counting_allocator::shift = shift;
        const int before = counting_allocator::allocations;
        void* block = copy.fn(size);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(counting_allocator::allocations, before + 1);
        EXPECT_EQ(counting_allocator::last_size, static_cast<std::size_t>(size) + slack);

        const auto raw = reinterpret_cast<std::uintptr_t>(counting_allocator::last_raw);
        const auto got = reinterpret_cast<std::uintptr_t>(block);
        EXPECT_EQ(got % 32, 0u);
        EXPECT_GE(got - sizeof(void*), raw);
        EXPECT_LE(got + static_cast<std::size_t>(size), raw + static_cast<std::size_t>(size) + slack);
        void* stored;
        std::memcpy(&stored, static_cast<unsigned char*>(block) - sizeof(void*), sizeof stored);
        EXPECT_EQ(stored, counting_allocator::last_raw);

        // Not cleared: the allocator's pattern is still there.
        const auto* bytes = static_cast<const unsigned char*>(block);
        EXPECT_EQ(bytes[0], counting_allocator::kFill);
        EXPECT_EQ(bytes[size - 1], counting_allocator::kFill);
        std::memset(block, 0x11, static_cast<std::size_t>(size));  // the whole block is usable

        const int released = counting_allocator::releases;
        bvr::fft_aligned_free(block);
        EXPECT_EQ(counting_allocator::releases, released + 1);
        EXPECT_EQ(counting_allocator::last_released, counting_allocator::last_raw);
      }
    }
  }
}

TEST_F(EngineAlloc, FailedRequestYieldsNull) {
  counting_allocator::fail = true;
  EXPECT_EQ(bvr::fft_aligned_alloc(64), nullptr);
  if (top_build() >= 3) {
    EXPECT_EQ(bvr::sse3::fft_aligned_alloc_sse3(64), nullptr);
  }
  EXPECT_GE(counting_allocator::allocations, 1);
  EXPECT_EQ(counting_allocator::releases, 0);
}

// The largest request is passed on exactly, without wrapping (the allocator
// refuses it, so nothing is allocated).
TEST_F(EngineAlloc, LargestSizeIsRequestedWithoutWrapping) {
  counting_allocator::fail = true;
  EXPECT_EQ(bvr::fft_aligned_alloc(INT32_MAX), nullptr);
  EXPECT_EQ(static_cast<uint64_t>(counting_allocator::last_size),
            uint64_t{INT32_MAX} + 32 + sizeof(void*));
}

// No per-thread state: a block taken on one thread is released on another.
TEST_F(EngineAlloc, ReleaseOnAnotherThread) {
  void* block = bvr::fft_aligned_alloc(256);
  ASSERT_NE(block, nullptr);
  void* raw = counting_allocator::last_raw;
  std::thread([block] { bvr::fft_aligned_free(block); }).join();
  EXPECT_EQ(counting_allocator::releases, 1);
  EXPECT_EQ(counting_allocator::last_released, raw);
}

TEST_F(EngineAlloc, ReleasingNullDoesNothing) {
  bvr::fft_aligned_free(nullptr);
  EXPECT_EQ(counting_allocator::releases, 0);
}

// Through the memory manager's own selection: allocate, write and release a
// few blocks (no counting allocator).
TEST(EngineAllocSelected, BlocksFromTheSelectedFunctions) {
  std::vector<void*> blocks;
  for (const int32_t size : {1, 64, 1000, 1 << 20}) {
    void* block = bvr::fft_aligned_alloc(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 32, 0u);
    std::memset(block, 0, static_cast<std::size_t>(size));
    blocks.push_back(block);
  }
  for (void* block : blocks) bvr::fft_aligned_free(block);
}

// ---------------------------------------------------------------------------
// Zero-buffer wrappers

using zero_buffer_fn = int32_t(void*, int32_t);
zero_buffer_fn* const kZeroBuffer[5] = BVR_BUILD_TABLE(fft_zero_buffer);

// The buffer is tested before the length; a refused call writes nothing.
TEST(ZeroBuffer, ArgumentsAreTestedBufferFirst) {
  struct Case {
    bool null_buffer;
    int32_t length;
    int32_t status;
  };
  const Case cases[] = {
      {true, 16, bvr::fft_sts_null_ptr},  {true, 0, bvr::fft_sts_null_ptr},
      {true, -1, bvr::fft_sts_null_ptr},  {true, INT32_MIN, bvr::fft_sts_null_ptr},
      {false, 0, bvr::fft_sts_bad_size},  {false, -1, bvr::fft_sts_bad_size},
      {false, INT32_MIN, bvr::fft_sts_bad_size},
  };
  for (int b = 0; b <= top_build(); ++b) {
    for (const auto& c : cases) {
      bvr_test::canary_buffer<unsigned char> buf(16);
      std::memset(buf.data(), 0x5A, 16);
      EXPECT_EQ(kZeroBuffer[b](c.null_buffer ? nullptr : buf.data(), c.length), c.status)
          << kBuildNames[b] << " null " << c.null_buffer << " length " << c.length;
      for (int i = 0; i < 16; ++i) ASSERT_EQ(buf.data()[i], 0x5A) << kBuildNames[b];
      EXPECT_TRUE(buf.guards_intact());
    }
  }
}

// Sizes around the SSE build's switch to its non-temporal fill, and a small
// record, at a few offsets: exactly the bytes asked for become zero.
TEST(ZeroBuffer, ClearsExactlyTheBuffer) {
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t length : {1, 5, 200, 20479, 20480, 20481, 70000}) {
      for (const std::size_t offset : {0u, 3u, 8u, 13u}) {
        bvr_test::canary_buffer<unsigned char> buf(static_cast<std::size_t>(length), 32, offset);
        std::memset(buf.data(), 0x5A, static_cast<std::size_t>(length));
        ASSERT_EQ(kZeroBuffer[b](buf.data(), length), bvr::fft_sts_ok);
        bool all_zero = true;
        for (int32_t i = 0; i < length; ++i) all_zero &= buf.data()[i] == 0;
        EXPECT_TRUE(all_zero) << kBuildNames[b] << " length " << length << " offset " << offset;
        EXPECT_TRUE(buf.guards_intact()) << kBuildNames[b] << " length " << length << " offset " << offset;
      }
    }
  }
}

TEST(ZeroBuffer, SseBuildSwitchesToNonTemporalFillAt20480Bytes) {
  if (top_build() < 1) GTEST_SKIP() << "processor without SSE";
  struct Case {
    int32_t bytes;
    bvr::fft_zero_fill_fn fill;
  };
  const Case cases[] = {
      {1, &bvr::sse::fft_zero_fill_sse},
      {20479, &bvr::sse::fft_zero_fill_sse},
      {20480, &bvr::sse::fft_zero_fill_nt_sse},
      {INT32_MAX, &bvr::sse::fft_zero_fill_nt_sse},
  };
  for (const auto& c : cases) EXPECT_EQ(bvr::sse::fft_zero_fill_pick_sse(c.bytes), c.fill) << c.bytes;
}

}  // namespace
