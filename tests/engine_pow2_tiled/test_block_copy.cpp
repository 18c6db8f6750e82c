// The cache-aware block copy of the SSE2, SSE3 and SSSE3 builds: exact copies
// at many lengths and alignments through the ordinary loops, the direction
// rule of aligned copies, streaming copies driven through a stand-in CPUID
// source, and the statuses of the validating entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/fft_vector.h"
#include "engine/pow2/pow2_block_copy.h"
#include "records/fft_spec.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;

int top_build() { return bvr::serv_cpu_level_from_cpuid(); }

struct copy_build {
  const char* name;
  int level;
  int32_t ask_from;
  int32_t (*checked)(const void*, void*, int32_t);
  void* (*copy)(const void*, void*, int32_t);
  int32_t (*streams)(int32_t);
};
const copy_build kBuilds[] = {
    {"sse2", 2, bvr::fft_copy_bytes_ask_from_sse2, &bvr::sse2::fft_copy_bytes_checked_sse2,
     &bvr::sse2::fft_copy_bytes_sse2, &bvr::sse2::fft_copy_bytes_streams_sse2},
    {"sse3", 3, bvr::fft_copy_bytes_ask_from_sse3, &bvr::sse3::fft_copy_bytes_checked_sse3,
     &bvr::sse3::fft_copy_bytes_sse3, &bvr::sse3::fft_copy_bytes_streams_sse3},
    {"ssse3", 4, bvr::fft_copy_bytes_ask_from_ssse3, &bvr::ssse3::fft_copy_bytes_checked_ssse3,
     &bvr::ssse3::fft_copy_bytes_ssse3, &bvr::ssse3::fft_copy_bytes_streams_ssse3},
};

constexpr int32_t KiB = 1024;
constexpr int32_t MiB = 1024 * 1024;

// Source bytes that differ from their neighbours and from the destination's
// fill, so that a shifted, short or doubled copy shows.
void fill_source(unsigned char* s, int32_t bytes, unsigned seed) {
  uint32_t x = 2463534242u ^ seed;
  for (int32_t i = 0; i < bytes; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[i] = static_cast<unsigned char>(x | 1u);
  }
}

// Copies `bytes` bytes from a source at `src_offset` to a destination at
// `dst_offset` past 64-byte boundaries, through the build's validating entry;
// true when the status is 0, exactly those bytes arrived and nothing around
// the destination changed.
::testing::AssertionResult copies_exactly(const copy_build& b, int32_t bytes, std::size_t src_offset,
                                          std::size_t dst_offset) {
  canary_buffer<unsigned char> src(static_cast<std::size_t>(bytes), 64, src_offset);
  canary_buffer<unsigned char> dst(static_cast<std::size_t>(bytes), 64, dst_offset);
  fill_source(src.data(), bytes, static_cast<unsigned>(bytes));
  std::memset(dst.data(), 0, static_cast<std::size_t>(bytes));
  const int32_t status = b.checked(src.data(), dst.data(), bytes);
  if (status != bvr::fft_sts_ok) return ::testing::AssertionFailure() << "status " << status;
  if (std::memcmp(src.data(), dst.data(), static_cast<std::size_t>(bytes)) != 0) {
    int32_t i = 0;
    while (src.data()[i] == dst.data()[i]) ++i;
    return ::testing::AssertionFailure() << "byte " << i << " differs";
  }
  if (!dst.guards_intact()) return ::testing::AssertionFailure() << "write outside the destination";
  return ::testing::AssertionSuccess();
}

// Every length up to 130 (short copies, the first unaligned piece, the first
// 64-byte steps and their remainders) and a few longer ones, below every
// build's cache question, with source and destination at every offset
// modulo 16: aligned and unaligned sources, the SSSE3 shifted loads (source
// 4, 8, 12 past the destination's alignment), 4-byte-misaligned sources.
TEST(BlockCopy, ExactAtEveryLengthAndAlignment) {
  std::vector<int32_t> lengths;
  for (int32_t n = 1; n <= 130; ++n) lengths.push_back(n);
  for (const int32_t n : {143, 159, 160, 511, 512, 513, 1000, 4099}) lengths.push_back(n);
  for (const auto& b : kBuilds) {
    if (b.level > top_build()) continue;
    for (const int32_t n : lengths) {
      for (std::size_t so = 0; so < 16; ++so) {
        for (std::size_t dof = 0; dof < 16; ++dof) {
          ASSERT_TRUE(copies_exactly(b, n, so, dof)) << b.name << " bytes " << n << " src offset " << so
                                                     << " dst offset " << dof;
        }
      }
    }
  }
}

// Aligned source and destination run forwards or backwards by the distance of
// their offsets within a 4 KiB page (forwards only for 1 to 160 bytes); both
// directions, at lengths below and above 512 bytes and with every tail.
TEST(BlockCopy, AlignedCopiesInBothDirections) {
  constexpr std::size_t kPage = 4096;
  for (const auto& b : kBuilds) {
    if (b.level > top_build()) continue;
    for (const std::size_t distance : {0, 16, 48, 160, 176, 2048, 4080}) {
      for (const int32_t n : {64, 127, 300, 511, 512, 575, 1023, 1024 + 63, 9000}) {
        // Source at page offset `distance` above the destination's (page offset 0).
        std::vector<unsigned char> area(4 * kPage + 2 * static_cast<std::size_t>(n) + 2 * kPage);
        const auto base = (reinterpret_cast<uintptr_t>(area.data()) + kPage - 1) & ~uintptr_t{kPage - 1};
        unsigned char* dst = reinterpret_cast<unsigned char*>(base) + kPage;
        const std::size_t src_at = ((static_cast<std::size_t>(n) + 2 * kPage) & ~(kPage - 1)) + distance;
        unsigned char* src = dst + src_at;
        fill_source(src, n, 7);
        std::memset(dst - kPage, 0, src_at + kPage);
        EXPECT_EQ(b.copy(src, dst, n), dst);
        EXPECT_EQ(std::memcmp(src, dst, static_cast<std::size_t>(n)), 0)
            << b.name << " distance " << distance << " bytes " << n;
        bool clean = true;
        for (std::size_t i = 0; i < kPage; ++i) clean = clean && dst[-1 - static_cast<std::ptrdiff_t>(i)] == 0;
        for (std::size_t i = static_cast<std::size_t>(n); i < src_at; ++i) clean = clean && dst[i] == 0;
        EXPECT_TRUE(clean) << b.name << " distance " << distance << " bytes " << n << ": write outside";
      }
    }
  }
}

// A null pointer is reported before the length is looked at; a length of 0 or
// less is refused; nothing is written in either case.
TEST(BlockCopy, ValidatingEntryStatuses) {
  for (const auto& b : kBuilds) {
    if (b.level > top_build()) continue;
    unsigned char src[64], dst[64];
    fill_source(src, 64, 1);
    std::memset(dst, 0x11, sizeof dst);
    EXPECT_EQ(b.checked(nullptr, dst, 64), bvr::fft_sts_null_ptr) << b.name;
    EXPECT_EQ(b.checked(src, nullptr, 64), bvr::fft_sts_null_ptr) << b.name;
    EXPECT_EQ(b.checked(nullptr, dst, 0), bvr::fft_sts_null_ptr) << b.name;
    EXPECT_EQ(b.checked(src, nullptr, -5), bvr::fft_sts_null_ptr) << b.name;
    EXPECT_EQ(b.checked(src, dst, 0), bvr::fft_sts_bad_size) << b.name;
    EXPECT_EQ(b.checked(src, dst, -5), bvr::fft_sts_bad_size) << b.name;
    EXPECT_EQ(b.checked(src, dst, INT32_MIN), bvr::fft_sts_bad_size) << b.name;
    for (const unsigned char c : dst) ASSERT_EQ(c, 0x11) << b.name << ": refused copy wrote";
    EXPECT_EQ(b.checked(src, dst, 64), bvr::fft_sts_ok) << b.name;
    EXPECT_EQ(std::memcmp(src, dst, 64), 0) << b.name;
  }
}

// ---------------------------------------------------------------------------
// Streaming, through a stand-in processor

struct fake_cpu {
  static inline char vendor[13] = "GenuineCorvo";
  static inline bvr::fft_cpuid_regs leaf2{};
  static inline int leaf2_queries = 0;

  static void cpuid(uint32_t leaf, bvr::fft_cpuid_regs* r) {
    *r = {};
    if (leaf == 0) {
      r->eax = 2;
      std::memcpy(&r->ebx, vendor, 4);
      std::memcpy(&r->edx, vendor + 4, 4);
      std::memcpy(&r->ecx, vendor + 8, 4);
    } else if (leaf == 2) {
      ++leaf2_queries;
      *r = leaf2;
    }
  }
  static void set(const char* v, uint32_t eax, uint32_t ebx = 0) {
    std::memcpy(vendor, v, 12);
    leaf2 = {eax, ebx, 0, 0};
    leaf2_queries = 0;
  }
};

class StreamingCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = bvr::fft_cpuid_source;
    bvr::fft_cpuid_source = &fake_cpu::cpuid;
  }
  void TearDown() override { bvr::fft_cpuid_source = saved_; }
  bvr::fft_cpuid_fn saved_ = nullptr;
};

// The decision: from the build's threshold on, stream when the processor
// names a cache and the copy is at least half of it.
TEST_F(StreamingCopy, StreamsFromHalfTheLargestCacheAboveTheThreshold) {
  struct Case {
    const char* what;
    const char* vendor;
    uint32_t eax, ebx;
    int32_t half;  // streaming from this remaining length (0: never)
  };
  const Case cases[] = {
      {"512 KiB cache", "GenuineCorvo", 0x43000001, 0, 256 * KiB},
      {"16 MiB cache", "GenuineCorvo", 0x4D000001, 0, 8 * MiB},
      {"0x22 and 0x4A: 6 MiB", "GenuineCorvo", 0x00220001, 0x0000004A, 3 * MiB},
      {"0x2C alone: not listed", "GenuineCorvo", 0x2C000001, 0, 0},
      {"other vendor", "AuthenticAMD", 0x4D000001, 0, 0},
      {"leaf 2 first byte not 1", "GenuineCorvo", 0x4D000002, 0, 0},
  };
  for (const auto& b : kBuilds) {
    if (b.level > top_build()) continue;
    for (const auto& c : cases) {
      fake_cpu::set(c.vendor, c.eax, c.ebx);
      const int32_t from = c.half == 0 ? 0 : (c.half > b.ask_from ? c.half : b.ask_from);
      for (const int32_t r : {b.ask_from - 1, b.ask_from, 3 * MiB - 1, 3 * MiB, 8 * MiB - 1, 8 * MiB, 64 * MiB}) {
        const int32_t want = from != 0 && r >= from ? 1 : 0;
        EXPECT_EQ(b.streams(r), want) << b.name << " " << c.what << " remaining " << r;
      }
    }
    fake_cpu::set("GenuineCorvo", 0x4D000001);
    b.streams(b.ask_from - 1);
    EXPECT_EQ(fake_cpu::leaf2_queries, 0) << b.name << ": asked below the threshold";
  }
}

// Copies that stream (512 KiB cache: from 256 KiB, so from each build's
// threshold on) are exact: whole 256 KiB chunks (768 KiB), a 15-byte tail
// behind the fence, a part below one chunk, unaligned destinations and
// sources. The cache is asked exactly when the remaining length after the
// destination's alignment reaches the threshold; the SSE3 and SSSE3 copies do
// not ask when the first piece aligned the source together with the
// destination.
TEST_F(StreamingCopy, StreamedCopiesAreExact) {
  fake_cpu::set("GenuineCorvo", 0x43000001);
  for (const auto& b : kBuilds) {
    if (b.level > top_build()) continue;
    // The last length falls below the threshold once an unaligned
    // destination has been aligned.
    const int32_t lengths[] = {768 * KiB, 768 * KiB + 15, b.ask_from + 64 * KiB + 37, b.ask_from + 300 * KiB + 8,
                               b.ask_from + 2};
    const std::pair<std::size_t, std::size_t> offsets[] = {{0, 0}, {4, 0}, {8, 0}, {3, 0}, {5, 5}, {9, 1}, {0, 12}};
    for (const int32_t n : lengths) {
      for (const auto& [so, dof] : offsets) {
        fake_cpu::leaf2_queries = 0;
        EXPECT_TRUE(copies_exactly(b, n, so, dof))
            << b.name << " bytes " << n << " src offset " << so << " dst offset " << dof;
        const int32_t remaining = dof == 0 ? n : n - static_cast<int32_t>(16 - dof);
        const bool together = dof != 0 && so == dof;
        const bool asks = remaining >= b.ask_from && !(together && b.level >= 3);
        EXPECT_EQ(fake_cpu::leaf2_queries > 0, asks)
            << b.name << " bytes " << n << " src offset " << so << " dst offset " << dof;
      }
    }
  }
}

// Without a recognised cache every copy takes the ordinary loops, and stays
// exact at the lengths that would otherwise stream.
TEST_F(StreamingCopy, UnrecognisedProcessorCopiesOrdinarily) {
  fake_cpu::set("AuthenticAMD", 0x4D000001);
  for (const auto& b : kBuilds) {
    if (b.level > top_build()) continue;
    for (const int32_t n : {768 * KiB + 15, b.ask_from + 100}) {
      for (const std::size_t so : {0, 4, 7}) {
        EXPECT_TRUE(copies_exactly(b, n, so, 0)) << b.name << " bytes " << n << " src offset " << so;
        EXPECT_TRUE(copies_exactly(b, n, so, 9)) << b.name << " bytes " << n << " src offset " << so;
      }
    }
    EXPECT_EQ(fake_cpu::leaf2_queries, 0) << b.name;
  }
}

}  // namespace
