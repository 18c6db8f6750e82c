// The zero fills of every build, and the cache lookup that sends large fills
// of the SSE2, SSE3 and SSSE3 builds to non-temporal stores (driven through a
// stand-in CPUID source).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/fft_vector.h"
#include "engine_util_support.h"
#include "tests/support/oracle.h"

namespace {

using engine_util_test::top_build;

struct fill_entry {
  const char* name;
  int level;  // processor level the fill needs
  bvr::fft_zero_fill_fn fn;
};
const fill_entry kFills[] = {
    {"gen", 0, &bvr::gen::fft_zero_fill_gen},
    {"sse", 1, &bvr::sse::fft_zero_fill_sse},
    {"sse nt", 1, &bvr::sse::fft_zero_fill_nt_sse},
    {"sse2", 2, &bvr::sse2::fft_zero_fill_sse2},
    {"sse3", 3, &bvr::sse3::fft_zero_fill_sse3},
    {"ssse3", 4, &bvr::ssse3::fft_zero_fill_ssse3},
};

// Fills `bytes` bytes at `offset` past a 64-byte boundary; true when exactly
// those bytes became zero and the fill returned its destination.
::testing::AssertionResult fills_exactly(bvr::fft_zero_fill_fn fill, int32_t bytes, std::size_t offset) {
  bvr_test::canary_buffer<unsigned char> buf(static_cast<std::size_t>(bytes), 32, offset);
  unsigned char* dst = buf.data();
  std::memset(dst, 0x5A, static_cast<std::size_t>(bytes));
  void* result = fill(dst, bytes);
  if (result != dst) return ::testing::AssertionFailure() << "result is not dst";
  for (int32_t i = 0; i < bytes; ++i) {
    if (dst[i] != 0) return ::testing::AssertionFailure() << "byte " << i << " not cleared";
  }
  if (!buf.guards_intact()) return ::testing::AssertionFailure() << "write outside the range";
  return ::testing::AssertionSuccess();
}

// Every count up to 130 (all the short tails, the alignment steps and the
// first 64-byte steps) and a few longer ones, at every offset modulo 16. This
// also shows that the SSE build's plain fill and its non-temporal twin clear
// the same bytes.
TEST(ZeroFill, ExactAtEveryOffsetAndCount) {
  std::vector<int32_t> counts;
  for (int32_t n = 1; n <= 130; ++n) counts.push_back(n);
  for (const int32_t n : {255, 256, 257, 1000, 4099}) counts.push_back(n);
  for (const auto& f : kFills) {
    if (f.level > top_build()) continue;
    for (const int32_t n : counts) {
      for (std::size_t offset = 0; offset < 16; ++offset) {
        EXPECT_TRUE(fills_exactly(f.fn, n, offset)) << f.name << " bytes " << n << " offset " << offset;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Cache lookup and the non-temporal path

// A stand-in processor: its vendor text and leaf-2 registers, with a count of
// the queries per leaf.
struct fake_cpu {
  static inline char vendor[13] = "GenuineCorvo";
  static inline bvr::fft_cpuid_regs leaf2{};
  static inline int leaf0_queries = 0;
  static inline int leaf2_queries = 0;

  static void cpuid(uint32_t leaf, bvr::fft_cpuid_regs* r) {
    *r = {};
    if (leaf == 0) {
      ++leaf0_queries;
      r->eax = 2;
      std::memcpy(&r->ebx, vendor, 4);
      std::memcpy(&r->edx, vendor + 4, 4);
      std::memcpy(&r->ecx, vendor + 8, 4);
    } else if (leaf == 2) {
      ++leaf2_queries;
      *r = leaf2;
    }
  }
  static void set(const char* v, uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx) {
    std::memcpy(vendor, v, 12);
    leaf2 = {eax, ebx, ecx, edx};
    leaf0_queries = leaf2_queries = 0;
  }
};

struct simd_fill {
  const char* name;
  int level;
  bvr::fft_zero_fill_fn fill;
  int32_t (*cache_size)();
  int32_t (*uses_nt)(int32_t);
};
const simd_fill kSimdFills[] = {
    {"sse2", 2, &bvr::sse2::fft_zero_fill_sse2, &bvr::sse2::fft_cache_size_sse2,
     &bvr::sse2::fft_zero_fill_uses_nt_sse2},
    {"sse3", 3, &bvr::sse3::fft_zero_fill_sse3, &bvr::sse3::fft_cache_size_sse3,
     &bvr::sse3::fft_zero_fill_uses_nt_sse3},
    {"ssse3", 4, &bvr::ssse3::fft_zero_fill_ssse3, &bvr::ssse3::fft_cache_size_ssse3,
     &bvr::ssse3::fft_zero_fill_uses_nt_ssse3},
};

class CacheLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = bvr::fft_cpuid_source;
    bvr::fft_cpuid_source = &fake_cpu::cpuid;
  }
  void TearDown() override { bvr::fft_cpuid_source = saved_; }
  bvr::fft_cpuid_fn saved_ = nullptr;
};

constexpr int32_t KiB = 1024;
constexpr int32_t MiB = 1024 * 1024;

TEST_F(CacheLookup, LeafTwoDescriptorsGiveTheLargestRecognisedCache) {
  struct Case {
    const char* what;
    const char* vendor;
    uint32_t eax, ebx, ecx, edx;
    int32_t size;
  };
  const Case cases[] = {
      {"other vendor", "AuthenticAMD", 0x4D000001, 0, 0, 0, 0},
      {"lower-case vendor", "genuineCorvo", 0x4D000001, 0, 0, 0, 0},
      {"no descriptors", "GenuineCorvo", 0x00000001, 0, 0, 0, 0},
      {"EAX low byte not 1", "GenuineCorvo", 0x4D000002, 0, 0, 0, 0},
      {"upper byte of EAX", "GenuineCorvo", 0x4D000001, 0, 0, 0, 16 * MiB},
      {"second byte of EAX", "GenuineCorvo", 0x00004301, 0, 0, 0, 512 * KiB},
      {"each byte of EBX", "GenuineCorvo", 0x00000001, 0x43222300, 0, 0, MiB},
      {"EBX bit 31 skips it", "GenuineCorvo", 0x00000001, 0x8000004D, 0, 0, 0},
      {"EAX bit 31 skips it", "GenuineCorvo", 0x80494D01, 0, 0x00000022, 0, 512 * KiB},
      {"EDX bit 31 skips it", "GenuineCorvo", 0x00000001, 0, 0x00000022, 0x8049004D, 512 * KiB},
      {"largest wins, not first", "GenuineCorvo", 0x00220001, 0x00000044, 0x00000049, 0x004C0000, 12 * MiB},
      {"unknown descriptors", "GenuineCorvo", 0x2C300001, 0x000000FF, 0x01020304, 0x7A7E0000, 0},
  };
  for (const auto& s : kSimdFills) {
    if (s.level > top_build()) continue;
    for (const auto& c : cases) {
      fake_cpu::set(c.vendor, c.eax, c.ebx, c.ecx, c.edx);
      EXPECT_EQ(s.cache_size(), c.size) << s.name << ": " << c.what;
      EXPECT_EQ(fake_cpu::leaf0_queries, 1) << s.name << ": " << c.what;
      // Leaf 2 is read only on the one vendor.
      EXPECT_EQ(fake_cpu::leaf2_queries, std::strncmp(c.vendor, "GenuineCorvo", 12) == 0 ? 1 : 0)
          << s.name << ": " << c.what;
    }
  }
}

// Each of the 25 recognised descriptors alone, with its cache size.
TEST_F(CacheLookup, EveryRecognisedDescriptor) {
  const struct {
    uint8_t desc;
    int32_t size;
  } table[] = {
      {0x4D, 16 * MiB}, {0x4C, 12 * MiB}, {0x4B, 8 * MiB},   {0x47, 8 * MiB},   {0x4A, 6 * MiB},
      {0x49, 4 * MiB},  {0x29, 4 * MiB},  {0x46, 4 * MiB},   {0x25, 2 * MiB},   {0x7D, 2 * MiB},
      {0x85, 2 * MiB},  {0x45, 2 * MiB},  {0x23, MiB},       {0x87, MiB},       {0x7C, MiB},
      {0x78, MiB},      {0x84, MiB},      {0x44, MiB},       {0x22, 512 * KiB}, {0x7B, 512 * KiB},
      {0x86, 512 * KiB}, {0x3E, 512 * KiB}, {0x7F, 512 * KiB}, {0x83, 512 * KiB}, {0x43, 512 * KiB},
  };
  for (const auto& s : kSimdFills) {
    if (s.level > top_build()) continue;
    for (const auto& e : table) {
      fake_cpu::set("GenuineCorvo", 0x00000001, 0, 0, e.desc);
      EXPECT_EQ(s.cache_size(), e.size) << s.name << " descriptor " << std::hex << int(e.desc);
    }
  }
}

// The choice of stores by the bytes left after the alignment step: the cache
// is asked only above 512 KiB, and streaming needs at least the cache size.
TEST_F(CacheLookup, NonTemporalStoresFromTheCacheSizeOn) {
  struct Case {
    const char* what;
    const char* vendor;
    uint32_t edx;  // leaf-2 descriptor
    int32_t remaining;
    int32_t uses_nt;
    int leaf0_queries;
  };
  const Case cases[] = {
      {"512 KiB: no lookup", "GenuineCorvo", 0x22, 512 * KiB, 0, 0},
      {"512 KiB + 1, 512 KiB cache", "GenuineCorvo", 0x22, 512 * KiB + 1, 1, 1},
      {"512 KiB + 1, 1 MiB cache", "GenuineCorvo", 0x23, 512 * KiB + 1, 0, 1},
      {"1 MiB - 1, 1 MiB cache", "GenuineCorvo", 0x23, MiB - 1, 0, 1},
      {"1 MiB, 1 MiB cache", "GenuineCorvo", 0x23, MiB, 1, 1},
      {"largest count, 16 MiB cache", "GenuineCorvo", 0x4D, INT32_MAX, 1, 1},
      {"other vendor", "AuthenticAMD", 0x22, INT32_MAX, 0, 1},
      {"unrecognised descriptors", "GenuineCorvo", 0x2C, INT32_MAX, 0, 1},
  };
  for (const auto& s : kSimdFills) {
    if (s.level > top_build()) continue;
    for (const auto& c : cases) {
      fake_cpu::set(c.vendor, 0x00000001, 0, 0, c.edx);
      EXPECT_EQ(s.uses_nt(c.remaining), c.uses_nt) << s.name << ": " << c.what;
      EXPECT_EQ(fake_cpu::leaf0_queries, c.leaf0_queries) << s.name << ": " << c.what;
    }
  }
}

// Whole fills: 524288 bytes left after the alignment step never ask for the
// cache size, one byte more does (on every fill that gets there).
TEST_F(CacheLookup, FillAsksOnlyAbove512KiBAfterAlignment) {
  for (const auto& s : kSimdFills) {
    if (s.level > top_build()) continue;
    fake_cpu::set("AuthenticAMD", 0x00000001, 0, 0, 0);
    // Offset 3: the alignment step stores 13 bytes.
    EXPECT_TRUE(fills_exactly(s.fill, 512 * KiB + 13, 3)) << s.name;
    EXPECT_EQ(fake_cpu::leaf0_queries, 0) << s.name;
    EXPECT_TRUE(fills_exactly(s.fill, 512 * KiB + 14, 3)) << s.name;
    EXPECT_EQ(fake_cpu::leaf0_queries, 1) << s.name;
    EXPECT_TRUE(fills_exactly(s.fill, 512 * KiB + 14, 3)) << s.name;
    EXPECT_EQ(fake_cpu::leaf0_queries, 2) << s.name << ": nothing is remembered";
  }
}

// The non-temporal path clears exactly its range, from any offset and with any
// short tail; so does the ordinary path for the same sizes when the processor
// is not recognised or the fill is below the cache size.
TEST_F(CacheLookup, LargeFillsExactOnBothPaths) {
  struct Case {
    const char* vendor;
    int32_t extra;  // bytes beyond 1 MiB, on top of the alignment bytes
    int32_t uses_nt;
  };
  const Case cases[] = {
      {"GenuineCorvo", 0, 1},  {"GenuineCorvo", 7, 1},  {"GenuineCorvo", 15, 1},
      {"GenuineCorvo", -1, 0}, {"AuthenticAMD", 0, 0}, {"AuthenticAMD", 7, 0},
  };
  for (const auto& s : kSimdFills) {
    if (s.level > top_build()) continue;
    for (const auto& c : cases) {
      for (const std::size_t offset : {0u, 1u, 8u, 15u}) {
        fake_cpu::set(c.vendor, 0x00000001, 0, 0, 0x23);  // 1 MiB cache
        const int32_t align_bytes = static_cast<int32_t>((16 - offset) % 16);
        const int32_t remaining = MiB + c.extra;
        EXPECT_EQ(s.uses_nt(remaining), c.uses_nt) << s.name << " " << c.vendor << " extra " << c.extra;
        EXPECT_TRUE(fills_exactly(s.fill, remaining + align_bytes, offset))
            << s.name << " " << c.vendor << " extra " << c.extra << " offset " << offset;
      }
    }
  }
}

}  // namespace
