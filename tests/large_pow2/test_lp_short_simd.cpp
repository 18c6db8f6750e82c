// The whole-vector path of the large single-precision kernels in the SSE to
// SSSE3 builds: the compute callbacks of every build the processor runs, on a
// record and table block of that build, for every order of the path, both
// directions and orderings, against the long-double reference; the short bit
// reversal; the kernels' out-of-range orders; the table block's short layout;
// and the static twiddle tables against their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/dft_descriptor.h"
#include "large_pow2/dft_pow2_compute.h"
#include "large_pow2/lp_kernels_sse.h"
#include "large_pow2/lp_short_simd.h"
#include "large_pow2/lp_static_tables_c.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/bvr_builds_decl.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using bvr_test::lp::rev;
namespace tc = bvr::lp_tables_c;

using compute_fn = int32_t(void*, void*, dft_descriptor_rec*, void*);
using twiddles_fn = void(const int32_t*, void*);
using bytes_fn = int64_t(int32_t);
using base_fn = unsigned char*(void*);
using bitrev_fn = void(float*, const int32_t*, const int32_t*, const void*);

compute_fn* const forward_builds[5] = BVR_BUILD_TABLE(dft_pow2_forward_c);
compute_fn* const backward_builds[5] = BVR_BUILD_TABLE(dft_pow2_backward_c);
twiddles_fn* const twiddles_builds[5] = BVR_BUILD_TABLE(fft_pow2_twiddles_c);
bytes_fn* const bytes_builds[5] = BVR_BUILD_TABLE(fft_pow2_desc_bytes_c);
base_fn* const base_builds[5] = BVR_BUILD_TABLE(fft_pow2_desc_base);
bitrev_fn* const bitrev_builds[5] = {nullptr, &bvr::sse::fft_pow2_bitrev_c_sse,
                                     &bvr::sse2::fft_pow2_bitrev_small_c_sse2,
                                     &bvr::sse3::fft_pow2_bitrev_small_c_sse3,
                                     &bvr::ssse3::fft_pow2_bitrev_small_c_ssse3};
// The highest order of each build's whole-vector path.
const int32_t top_order[5] = {0, bvr::sse::build_traits::lp_whole_order_c, bvr::sse2::build_traits::lp_whole_order_c,
                              bvr::sse3::build_traits::lp_whole_order_c, bvr::ssse3::build_traits::lp_whole_order_c};

// The SSE to SSSE3 builds that the processor runs.
template <class Body>
void for_each_simd_build(Body body) {
  for (int level = 1; level <= bvr::serv_cpu_type(); ++level) {
    SCOPED_TRACE("build level " + std::to_string(level));
    body(level);
  }
}

std::vector<int32_t> orders_of(int level) {
#if defined(BVR_LP_SHORT_QUICK)
  (void)level;
  return {1, 3, 4, 7, 8};
#else
  std::vector<int32_t> all;
  for (int32_t m = 1; m <= top_order[level]; ++m) all.push_back(m);
  return all;
#endif
}

// A dimension record of order m with its table block built by the build at
// `level`, the block's start 8 bytes past a 64-byte boundary; base is its
// kernel base.
struct lp_dimension : bvr_test::lp::dimension_c {
  unsigned char* base;
  lp_dimension(int level, int32_t m, int32_t ordering, float scale)
      : dimension_c(bytes_builds[level], twiddles_builds[level], m, ordering, scale, 8),
        base(base_builds[level](block.start)) {}
};

const bvr_test::lp::callback_case path_cases[] = {
    {"forward, scrambled", true, DFTI_BACKWARD_SCRAMBLED, 1.0f, false},
    {"forward, scrambled, scale 2, separate output", true, DFTI_BACKWARD_SCRAMBLED, 2.0f, true},
    {"forward, ordered, scale 0.5", true, DFTI_ORDERED, 0.5f, false},
    {"forward, ordered, separate output", true, DFTI_ORDERED, 1.0f, true},
    {"backward, scrambled, scale 1/n", false, DFTI_BACKWARD_SCRAMBLED, 0.0f, false},
    {"backward, scrambled, scale 3, separate output", false, DFTI_BACKWARD_SCRAMBLED, 3.0f, true},
    {"backward, ordered", false, DFTI_ORDERED, 1.0f, false},
    {"backward, ordered, scale 0.25, separate output", false, DFTI_ORDERED, 0.25f, true},
};

// Every order of the path through the callbacks, the vector aligned and 8
// bytes past a 16-byte boundary (the same bits either way), guarded, against
// the reference: forward output in bit-reversed order unless ordered,
// backward input likewise.
TEST(LargePow2ShortPath, MatchesTheReferenceInEveryOrderDirectionAndOrdering) {
  for_each_simd_build([](int level) {
    for (const int32_t m : orders_of(level)) {
      const std::size_t n = std::size_t{1} << m;
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 40u + static_cast<unsigned>(m));
      for (const bvr_test::lp::callback_case& c : path_cases) {
        SCOPED_TRACE(std::string(c.what) + ", order " + std::to_string(m));
        const float scale = c.scale == 0.0f ? 1.0f / static_cast<float>(n) : c.scale;
        lp_dimension d(level, m, c.ordering, scale);
        bvr_test::lp::check_callback_c(c.forward ? forward_builds[level] : backward_builds[level], d, o, m, c);
      }
    }
  });
}

// The short bit reversal of every build for n = 1 .. 4096 (the SSE build's
// routine for every order of its table), twice the identity.
TEST(LargePow2ShortPath, BitReversalOfTheShortOrders) {
  for_each_simd_build([](int level) {
    for (int32_t m = 0; m <= 12; ++m) {
      SCOPED_TRACE("order " + std::to_string(m));
      const lp_dimension d(level, m, DFTI_ORDERED, 1.0f);
      const int32_t n = int32_t{1} << m, one = 1;
      bvr_test::lp::check_bit_reversal<float>(m, [&](float* v) { bitrev_builds[level](v, &n, &one, d.base); });
    }
  });
}

// Orders outside a kernel's range leave the vector as it is (the SIMD
// builds' kernels above 12, the ordered ones at 3; the SSE build's above 10).
TEST(LargePow2ShortPath, OrdersOutsideTheKernelsLeaveTheVector) {
  struct call {
    int level;
    int32_t m;
    const char* what;
    void (*run)(float*, const int32_t*, const void*, float*);
  };
  static const float two = 2.0f;
  static const float* const scale = &two;
  const call calls[] = {
      {1, 11, "SSE forward", [](float* v, const int32_t* m, const void* b, float*) {
         const int32_t one = 1;
         bvr::sse::fft_pow2_fwd_small_c_sse(v, m, &one, b);
       }},
      {1, 11, "SSE backward",
       [](float* v, const int32_t* m, const void* b, float*) { bvr::sse::fft_pow2_bwd_small_c_sse(v, m, b, scale); }},
      {2, 13, "forward", [](float* v, const int32_t* m, const void* b, float*) {
         const int32_t one = 1;
         bvr::sse2::fft_pow2_fwd_small_c_sse2(v, m, &one, b, scale);
       }},
      {2, 13, "backward",
       [](float* v, const int32_t* m, const void* b, float*) { bvr::sse2::fft_pow2_bwd_small_c_sse2(v, m, b, scale); }},
      {2, 13, "forward ordered",
       [](float* v, const int32_t* m, const void* b, float* s) {
         bvr::sse2::fft_pow2_fwd_small_ordered_c_sse2(v, m, b, s, scale);
       }},
      {2, 3, "backward ordered",
       [](float* v, const int32_t* m, const void* b, float* s) {
         bvr::sse2::fft_pow2_bwd_small_ordered_c_sse2(v, m, b, s, scale);
       }},
  };
  for (const call& c : calls) {
    if (c.level > bvr::serv_cpu_type()) continue;
    SCOPED_TRACE(c.what);
    const lp_dimension d(c.level, 3, DFTI_ORDERED, 1.0f);
    const std::size_t n = std::size_t{1} << c.m;
    const std::vector<float> before = bvr_test::to_interleaved<float>(bvr_test::random_complex(n, 5));
    std::vector<float> v = before, scratch(2 * n, 9.0f);
    c.run(v.data(), &c.m, d.base, scratch.data());
    EXPECT_EQ(v, before);
  }
}

// The short layout of the table block: rho at base + 16 for order 3 (one
// float in the SSE2, SSE3 and SSSE3 builds, four in the SSE build), the
// three-part bit-reversal table at base + 8n from order 5 up to the build's
// last order (12, or 15 in the SSE build): 0, G = n/16, L1[i] = 4 rev(i);
// at word 3n/16 + 2: 0 and K = (G - 2^ceil((m - 4)/2))/2.
TEST(LargePow2ShortPath, TableBlockLayoutOfTheShortOrders) {
  const int32_t three_part_to[5] = {0, 15, 12, 12, 12};
  for_each_simd_build([&](int level) {
    const lp_dimension d3(level, 3, DFTI_ORDERED, 1.0f);
    const float* rho = reinterpret_cast<const float*>(d3.base + 16);
    for (int i = 0; i < (level == 1 ? 4 : 1); ++i) EXPECT_EQ(rho[i], 0.70710677f) << "copy " << i;
    for (int32_t m = 5; m <= three_part_to[level]; ++m) {
      SCOPED_TRACE("order " + std::to_string(m));
      const lp_dimension d(level, m, DFTI_ORDERED, 1.0f);
      const int32_t n = int32_t{1} << m, g = n / 16;
      const int32_t* t = reinterpret_cast<const int32_t*>(d.base + 8 * static_cast<std::size_t>(n));
      ASSERT_EQ(t[0], 0);
      ASSERT_EQ(t[1], g);
      std::size_t wrong = 0;
      for (int32_t i = 0; i < g; ++i) wrong += t[2 + i] != static_cast<int32_t>(4 * rev(i, m - 4));
      EXPECT_EQ(wrong, 0u);
      EXPECT_EQ(t[3 * n / 16 + 2], 0);
      EXPECT_EQ(t[3 * n / 16 + 3], (g - (1 << ((m - 3) / 2))) / 2);
    }
  });
}

// ---------------------------------------------------------------------------
// The static tables against their definitions: cos and -sin of 2 pi e/N in
// long double rounded once, exact at the quarter turns (zeros +0.0).

uint32_t bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

void expect_root(const float* got, int64_t e, int64_t size, const char* what) {
  e %= size;
  float re, im;
  if (e % (size / 4) == 0) {
    const float quarter_re[4] = {1, 0, -1, 0}, quarter_im[4] = {0, -1, 0, 1};
    re = quarter_re[e / (size / 4)];
    im = quarter_im[e / (size / 4)];
  } else {
    const long double a = 2 * 3.141592653589793238462643383279502884L * static_cast<long double>(e) /
                          static_cast<long double>(size);
    re = static_cast<float>(std::cos(a));
    im = static_cast<float>(-std::sin(a));
  }
  EXPECT_TRUE(bits(got[0]) == bits(re) && bits(got[4]) == bits(im))
      << what << " N " << size << " e " << e << ": " << got[0] << ", " << got[4];
}

// R(N) at t: blocks of records p = 1, 2, 3 of four k; Q(N): groups of four k.
void expect_records(const float* t, int64_t size) {
  for (int64_t g = 0; g < size / 16; ++g)
    for (int64_t p = 1; p <= 3; ++p)
      for (int64_t l = 0; l < 4; ++l) expect_root(t + 24 * g + 8 * (p - 1) + l, p * (4 * g + l), size, "R");
}
void expect_quarter(const float* t, int64_t size) {
  for (int64_t g = 0; g < size / 16; ++g)
    for (int64_t l = 0; l < 4; ++l) expect_root(t + 8 * g + l, 4 * g + l, size, "Q");
}
void expect_w8_tail(const float* t, std::size_t count) {
  const float r = 0.70710677f;
  const float tail[13] = {1, -0.0f, r, -r, 1, -0.0f, 0, -1, 1, -0.0f, -r, -r, r};
  for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(bits(t[i]), bits(tail[i])) << "w8 tail " << i;
}

TEST(LargePow2ShortPath, StaticTablesHoldTheirDefinitions) {
  const auto& fwd = bvr::sse2::fft_fwd_small_twiddles_c_sse2;
  for (int j = 12; j >= 4; j -= 2) expect_records(fwd.data() + tc::fwd_small_records[j], int64_t{1} << j);
  const auto& radix2 = bvr::sse2::fft_fwd_small_radix2_twiddles_c_sse2;
  for (int j = 11; j >= 5; j -= 2) expect_quarter(radix2.data() + tc::radix2_quarters[j], int64_t{1} << j);
  expect_w8_tail(radix2.data() + tc::kRadix2TailAt, 13);
  for (std::size_t i = tc::kRadix2TailAt + 13; i < radix2.size(); ++i) EXPECT_EQ(bits(radix2[i]), 0u);
  const auto& rising = bvr::sse2::fft_rising_twiddles_c_sse2;
  for (int j = 4; j <= 12; j += 2) expect_records(rising.data() + tc::rising_records[j], int64_t{1} << j);
  EXPECT_EQ(0, std::memcmp(rising.data() + tc::kRisingRadix2At, radix2.data(), 4 * radix2.size()));
  const auto& block = bvr::sse2::fft_block1024_twiddles_c_sse2;
  for (int j = 10; j >= 4; --j) expect_records(block.data() + tc::block1024_records[j], int64_t{1} << j);
  expect_w8_tail(block.data() + tc::kBlock1024TailAt, 12);
  const uint32_t mask[4] = {0, 0, 0, 0x80000000u};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bits(block[tc::kBlock1024SseFloats + i]), mask[i]) << "lane mask " << i;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block.data()) % 16, 0u);
}

// Every build's copy equals the SSE2 build's; the SSE build's 1024-point
// table is its 12240-byte prefix.
TEST(LargePow2ShortPath, StaticTableCopiesAgree) {
  EXPECT_EQ(bvr::sse3::fft_fwd_small_twiddles_c_sse3, bvr::sse2::fft_fwd_small_twiddles_c_sse2);
  EXPECT_EQ(bvr::ssse3::fft_fwd_small_twiddles_c_ssse3, bvr::sse2::fft_fwd_small_twiddles_c_sse2);
  EXPECT_EQ(bvr::sse3::fft_fwd_small_radix2_twiddles_c_sse3, bvr::sse2::fft_fwd_small_radix2_twiddles_c_sse2);
  EXPECT_EQ(bvr::ssse3::fft_fwd_small_radix2_twiddles_c_ssse3, bvr::sse2::fft_fwd_small_radix2_twiddles_c_sse2);
  EXPECT_EQ(bvr::sse3::fft_rising_twiddles_c_sse3, bvr::sse2::fft_rising_twiddles_c_sse2);
  EXPECT_EQ(bvr::ssse3::fft_rising_twiddles_c_ssse3, bvr::sse2::fft_rising_twiddles_c_sse2);
  EXPECT_EQ(bvr::sse3::fft_block1024_twiddles_c_sse3, bvr::sse2::fft_block1024_twiddles_c_sse2);
  EXPECT_EQ(bvr::ssse3::fft_block1024_twiddles_c_ssse3, bvr::sse2::fft_block1024_twiddles_c_sse2);
  EXPECT_EQ(sizeof bvr::sse::fft_block1024_twiddles_c_sse, 12240u);
  EXPECT_EQ(0, std::memcmp(bvr::sse::fft_block1024_twiddles_c_sse.data(),
                           bvr::sse2::fft_block1024_twiddles_c_sse2.data(), 12240));
  // Each R(N) is the same wherever it occurs.
  for (int j = 4; j <= 10; j += 2) {
    const std::size_t bytes = 6u << j;
    EXPECT_EQ(0, std::memcmp(bvr::sse2::fft_rising_twiddles_c_sse2.data() + tc::rising_records[j],
                             bvr::sse2::fft_block1024_twiddles_c_sse2.data() + tc::block1024_records[j], bytes));
    EXPECT_EQ(0, std::memcmp(bvr::sse2::fft_fwd_small_twiddles_c_sse2.data() + tc::fwd_small_records[j],
                             bvr::sse2::fft_block1024_twiddles_c_sse2.data() + tc::block1024_records[j], bytes));
  }
}

}  // namespace
