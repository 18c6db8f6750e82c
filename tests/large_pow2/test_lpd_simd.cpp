// Large double-precision power-of-two kernels of the SSE2, SSE3 and SSSE3
// builds, every one of these builds the processor runs, composed in the order
// of the compute functions (lpd_kernels_simd.h) for every order from 14 up:
// forward against the long-double reference in bit-reversed order, backward
// from bit-reversed input, with and without a scale, on aligned vectors and on
// vectors 8 bytes past a 16-byte boundary (the same bits either way), nothing
// written outside the vector nor into the table block; the bit reversal on
// its own against the brute-force permutation. Each build reads the table
// block that its own builder fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "large_pow2/lpd_kernels_simd.h"
#include "large_pow2/pow2_desc_tables.h"
#include "tests/large_pow2/pow2_kernel_cases.h"

namespace {

#ifdef BVR_LPD_QUICK
constexpr int kMaxOrder = 15;
#else
constexpr int kMaxOrder = 20;
#endif

// The kernels of one build.
struct kernels {
  const char* name;
  int level;
  decltype(&bvr::sse2::fft_pow2_fwd_pass8192_z_sse2) fwd_pass8192;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_first_z_sse2) fwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_z_sse2) fwd_pass512;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_first_z_sse2) fwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_z_sse2) fwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_first_z_sse2) bwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_z_sse2) bwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_first_z_sse2) bwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_z_sse2) bwd_pass512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass8192_z_sse2) bwd_pass8192;
  decltype(&bvr::sse2::fft_bitrev_large_z_sse2) bitrev;
  decltype(&bvr::sse2::fft_pow2_twiddles_z_sse2) twiddles;
  decltype(&bvr::sse2::fft_pow2_desc_bytes_z_sse2) desc_bytes;
  decltype(&bvr::sse2::fft_pow2_desc_base_sse2) desc_base;
};
#define LPD_KERNELS(b, lv)                                                                                  \
  kernels {                                                                                                 \
    #b, lv, &bvr::b::fft_pow2_fwd_pass8192_z_##b, &bvr::b::fft_pow2_fwd_pass512_first_z_##b,                \
        &bvr::b::fft_pow2_fwd_pass512_z_##b, &bvr::b::fft_pow2_fwd_block512_first_z_##b,                    \
        &bvr::b::fft_pow2_fwd_block512_z_##b, &bvr::b::fft_pow2_bwd_block512_first_z_##b,                   \
        &bvr::b::fft_pow2_bwd_block512_z_##b, &bvr::b::fft_pow2_bwd_pass512_first_z_##b,                     \
        &bvr::b::fft_pow2_bwd_pass512_z_##b, &bvr::b::fft_pow2_bwd_pass8192_z_##b,                          \
        &bvr::b::fft_bitrev_large_z_##b, &bvr::b::fft_pow2_twiddles_z_##b, &bvr::b::fft_pow2_desc_bytes_z_##b, \
        &bvr::b::fft_pow2_desc_base_##b                                                                     \
  }
const kernels kBuilds[] = {LPD_KERNELS(sse2, 2), LPD_KERNELS(sse3, 3), LPD_KERNELS(ssse3, 4)};

// The table regions of a block of n points: records at the base, the pass
// pairs at 12n bytes.
const double* records_of(const bvr_test::pow2_table_block& t) { return reinterpret_cast<const double*>(t.base); }
const double* pairs_of(const bvr_test::pow2_table_block& t, int64_t n) { return records_of(t) + 3 * n / 2; }

// The forward and backward kernel sequences of the compute functions.
void forward(const kernels& k, double* v, int m, const bvr_test::pow2_table_block& t, double scale) {
  const int32_t n = int32_t{1} << m, groups = n / 8192, group_len = 8192, block_len = 512, width = 128;
  const int32_t whole = m - 13, group_levels = 4, block_levels = 9;
  k.fwd_pass8192(v, &n, pairs_of(t, n), &width, &whole, &scale);
  k.fwd_pass512_first(v, &group_len, pairs_of(t, n), &width, &group_levels);
  k.fwd_block512_first(v, &block_len, records_of(t), &block_levels);
  for (int32_t j = 1; j < 16; ++j) k.fwd_block512(v + 2 * 512 * j, &block_len, records_of(t), &block_levels, &j);
  for (int32_t g = 1; g < groups; ++g) {
    double* const vg = v + 2 * static_cast<ptrdiff_t>(8192) * g;
    k.fwd_pass512(vg, &group_len, pairs_of(t, n), &width, &group_levels, &g);
    for (int32_t j = 0; j < 16; ++j) {
      const int32_t block = 16 * g + j;
      k.fwd_block512(vg + 2 * 512 * j, &block_len, records_of(t), &block_levels, &block);
    }
  }
}
void backward(const kernels& k, double* v, int m, const bvr_test::pow2_table_block& t, double scale) {
  const int32_t n = int32_t{1} << m, groups = n / 8192, piece_len = 8192, block_len = 512, width = 128;
  const int32_t whole = m - 13, group_levels = 4, block_levels = 9;
  k.bwd_block512_first(v, &block_len, records_of(t), &block_levels);
  for (int32_t j = 1; j < 16; ++j) k.bwd_block512(v + 2 * 512 * j, &block_len, records_of(t), &block_levels, &j);
  k.bwd_pass512_first(v, &block_len, pairs_of(t, n), &width, &group_levels);
  for (int32_t g = 1; g < groups; ++g) {
    double* const vg = v + 2 * static_cast<ptrdiff_t>(8192) * g;
    for (int32_t j = 0; j < 16; ++j) {
      const int32_t block = 16 * g + j;
      k.bwd_block512(vg + 2 * 512 * j, &block_len, records_of(t), &block_levels, &block);
    }
    k.bwd_pass512(vg, &block_len, pairs_of(t, n), &width, &group_levels, &g);
  }
  k.bwd_pass8192(v, &piece_len, pairs_of(t, n), &width, &whole, &scale);
}

// Orders 14 (one radix-2 level across the groups), 15 (one radix-4 step), 16
// (both, with pass pair 1) and up.
const std::vector<bvr_test::pow2_transform_case> kTransformCases = {
    {14, 1.0, 0},  {14, 0.5, 8}, {15, 1.0, 8},  {15, 0.25, 0}, {16, 1.0 / 65536, 8},
    {17, 1.0, 0},  {18, 3.0, 8}, {19, 1.0, 0},  {20, 0.5, 8}};

// Forward: natural-order input, output in bit-reversed order, scaled once.
// Backward: input in bit-reversed order, natural-order output, scaled once.
// A misaligned vector gives the bits of an aligned one.
TEST(LpdSimdKernels, TransformsMatchTheReferenceInBitReversedOrder) {
  bvr_test::pow2_check_builds<double>(kBuilds, kTransformCases, kMaxOrder, 2.0L, forward, backward);
}

// Forward with scale 1, then backward with scale 1/n restores the input; an
// impulse at 0 gives the scale at every position in both directions.
TEST(LpdSimdKernels, RoundTripAndImpulse) {
  for (const kernels* k : bvr_test::pow2_runnable_builds(kBuilds)) {
    for (int m = 14; m <= kMaxOrder; m += 2) {
      SCOPED_TRACE(testing::Message() << k->name << " order " << m);
      const size_t n = size_t{1} << m;
      const bvr_test::pow2_table_block& t = bvr_test::pow2_block_of(*k, m);
      const std::vector<double> x = bvr_test::to_interleaved<double>(bvr_test::pow2_case_of(m).x);
      std::vector<double> v = x;
      forward(*k, v.data(), m, t, 1.0);
      backward(*k, v.data(), m, t, 1.0 / static_cast<double>(n));
      double worst = 0;
      for (size_t i = 0; i < 2 * n; ++i) worst = std::max(worst, std::fabs(v[i] - x[i]));
      EXPECT_LE(worst, 64 * m * 2.3e-16);

      for (bool fwd : {true, false}) {
        std::fill(v.begin(), v.end(), 0.0);
        v[0] = 1.0;
        if (fwd) forward(*k, v.data(), m, t, 0.5);
        else backward(*k, v.data(), m, t, 0.5);
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i)
          if (v[2 * i] != 0.5 || v[2 * i + 1] != 0.0) ++wrong;
        EXPECT_EQ(wrong, 0u) << (fwd ? "forward" : "backward");
      }
    }
  }
}

// Position i receives the value of position rev_m(i), every bit pattern kept
// (NaN payloads included); twice restores the vector.
TEST(LpdSimdKernels, BitReversalIsTheBruteForcePermutation) {
  for (const kernels* k : bvr_test::pow2_runnable_builds(kBuilds)) {
    for (int m = 14; m <= kMaxOrder; ++m) {
      for (size_t offset : {size_t{0}, size_t{8}}) {
        SCOPED_TRACE(testing::Message() << k->name << " order " << m << " offset " << offset);
        const int32_t len = int32_t{1} << m;
        const bvr_test::pow2_table_block& t = bvr_test::pow2_block_of(*k, m);
        bvr_test::pow2_check_bitrev<double>(m, offset, [&](double* v) { k->bitrev(v, &len, records_of(t)); });
        EXPECT_TRUE(t.unchanged());
      }
    }
  }
}

#ifndef NDEBUG
// Debug builds refuse a table block built for another order: the passes
// across the groups and the bit reversal check the block's length and its
// block pair list.
TEST(LpdSimdKernelsDeathTest, TableBlockOfAnotherOrderIsRefused) {
  for (const kernels* k : bvr_test::pow2_runnable_builds(kBuilds)) {
    SCOPED_TRACE(k->name);
    const bvr_test::pow2_table_block& t = bvr_test::pow2_block_of(*k, 15);
    std::vector<double> v(2 * 16384, 0.0);
    const int32_t n = 16384, width = 128, levels = 1, span = 8192;
    const double scale = 1.0;
    EXPECT_DEATH(k->bitrev(v.data(), &n, records_of(t)), "block_built_for");
    EXPECT_DEATH(k->fwd_pass8192(v.data(), &n, pairs_of(t, n), &width, &levels, &scale), "block_built_for");
    EXPECT_DEATH(k->bwd_pass8192(v.data(), &span, pairs_of(t, n), &width, &levels, &scale), "block_built_for");
  }
}
#endif

}  // namespace
