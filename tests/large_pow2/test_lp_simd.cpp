// Large single-precision power-of-two kernels of the SSE2, SSE3 and SSSE3
// builds, every one of these builds the processor runs, composed in the order
// of the compute functions (lp_kernels_simd.h): forward against the
// long-double reference in bit-reversed order, backward from bit-reversed
// input, with and without a scale, on aligned vectors and on vectors 8 bytes
// past a 16-byte boundary (the same bits either way), nothing written outside
// the vector nor into the table block; the bit reversal on its own against the brute-force permutation.
// Each build reads the table block that its own builder fills.
// Without long-double FFTW (the 32-bit stage) the reference is the defining
// sum at a spread of positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "large_pow2/lp_kernels_simd.h"
#include "large_pow2/pow2_desc_tables.h"
#include "tests/large_pow2/pow2_kernel_cases.h"

namespace {

#ifdef BVR_LP_QUICK
constexpr int kMaxOrder = 17;
#else
constexpr int kMaxOrder = 20;
#endif

// The kernels of one build.
struct kernels {
  const char* name;
  int level;
  decltype(&bvr::sse2::fft_pow2_fwd_pass16384_c_sse2) fwd_pass16384;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_first_c_sse2) fwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_c_sse2) fwd_pass512;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_first_c_sse2) fwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_c_sse2) fwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_first_c_sse2) bwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_c_sse2) bwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_first_c_sse2) bwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_c_sse2) bwd_pass512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass16384_c_sse2) bwd_pass16384;
  decltype(&bvr::sse2::fft_pow2_bitrev_large_c_sse2) bitrev;
  decltype(&bvr::sse2::fft_pow2_twiddles_c_sse2) twiddles;
  decltype(&bvr::sse2::fft_pow2_desc_bytes_c_sse2) desc_bytes;
  decltype(&bvr::sse2::fft_pow2_desc_base_sse2) desc_base;
};
#define LP_KERNELS(b, lv)                                                                                   \
  kernels {                                                                                                 \
    #b, lv, &bvr::b::fft_pow2_fwd_pass16384_c_##b, &bvr::b::fft_pow2_fwd_pass512_first_c_##b,               \
        &bvr::b::fft_pow2_fwd_pass512_c_##b, &bvr::b::fft_pow2_fwd_block512_first_c_##b,                    \
        &bvr::b::fft_pow2_fwd_block512_c_##b, &bvr::b::fft_pow2_bwd_block512_first_c_##b,                   \
        &bvr::b::fft_pow2_bwd_block512_c_##b, &bvr::b::fft_pow2_bwd_pass512_first_c_##b,                     \
        &bvr::b::fft_pow2_bwd_pass512_c_##b, &bvr::b::fft_pow2_bwd_pass16384_c_##b,                         \
        &bvr::b::fft_pow2_bitrev_large_c_##b, &bvr::b::fft_pow2_twiddles_c_##b,                              \
        &bvr::b::fft_pow2_desc_bytes_c_##b, &bvr::b::fft_pow2_desc_base_##b                                  \
  }
const kernels kBuilds[] = {LP_KERNELS(sse2, 2), LP_KERNELS(sse3, 3), LP_KERNELS(ssse3, 4)};

// The table regions of a block of n points: records at the base, the
// constant vectors at 6n bytes, the pass pairs 64 bytes further.
const float* records_of(const bvr_test::pow2_table_block& t) { return reinterpret_cast<const float*>(t.base); }
const float* constants_of(const bvr_test::pow2_table_block& t, int64_t n) { return records_of(t) + 3 * n / 2; }
const float* pairs_of(const bvr_test::pow2_table_block& t, int64_t n) { return records_of(t) + 3 * n / 2 + 16; }

// The forward and backward kernel sequences of the compute functions.
void forward(const kernels& k, float* v, int m, const bvr_test::pow2_table_block& t, float scale) {
  const int32_t n = int32_t{1} << m, groups = n / 16384, group_len = 16384, block_len = 512, width = 256;
  const int32_t whole = m - 14, group_levels = 5, block_levels = 9;
  const float* records = records_of(t);
  k.fwd_pass16384(v, &n, pairs_of(t, n), &width, &whole, &scale);
  k.fwd_pass512_first(v, &group_len, pairs_of(t, n), &width, &group_levels);
  k.fwd_block512_first(v, &block_len, records, constants_of(t, n), &block_levels);
  for (int32_t j = 1; j < 32; ++j) k.fwd_block512(v + 2 * 512 * j, &block_len, records, &block_levels, &j);
  for (int32_t g = 1; g < groups; ++g) {
    float* const vg = v + 2 * static_cast<ptrdiff_t>(16384) * g;
    k.fwd_pass512(vg, &group_len, pairs_of(t, n), &width, &group_levels, &g);
    for (int32_t j = 0; j < 32; ++j) {
      const int32_t block = 32 * g + j;
      k.fwd_block512(vg + 2 * 512 * j, &block_len, records, &block_levels, &block);
    }
  }
}
void backward(const kernels& k, float* v, int m, const bvr_test::pow2_table_block& t, float scale) {
  const int32_t n = int32_t{1} << m, groups = n / 16384, piece_len = 16384, block_len = 512, width = 256;
  const int32_t whole = m - 14, group_levels = 5, block_levels = 9;
  const float* records = records_of(t);
  k.bwd_block512_first(v, &block_len, records, constants_of(t, n), &block_levels);
  for (int32_t j = 1; j < 32; ++j) k.bwd_block512(v + 2 * 512 * j, &block_len, records, &block_levels, &j);
  k.bwd_pass512_first(v, &block_len, pairs_of(t, n), &width, &group_levels);
  for (int32_t g = 1; g < groups; ++g) {
    float* const vg = v + 2 * static_cast<ptrdiff_t>(16384) * g;
    for (int32_t j = 0; j < 32; ++j) {
      const int32_t block = 32 * g + j;
      k.bwd_block512(vg + 2 * 512 * j, &block_len, records, &block_levels, &block);
    }
    k.bwd_pass512(vg, &block_len, pairs_of(t, n), &width, &group_levels, &g);
  }
  k.bwd_pass16384(v, &piece_len, pairs_of(t, n), &width, &whole, &scale);
}

const std::vector<bvr_test::pow2_transform_case> kTransformCases = {
    {16, 1.0, 0}, {16, 0.5, 8},  {17, 1.0, 8}, {17, 1.0 / 131072, 0},
    {18, 1.0, 0}, {19, 0.25, 8}, {20, 1.0, 0}};

// Forward: natural-order input, output in bit-reversed order, scaled once.
// Backward: input in bit-reversed order, natural-order output, scaled once.
// A misaligned vector gives the bits of an aligned one.
TEST(LpSimdKernels, TransformsMatchTheReferenceInBitReversedOrder) {
  bvr_test::pow2_check_builds<float>(kBuilds, kTransformCases, kMaxOrder, 1.0L, forward, backward);
}

// Position i receives the value of position rev_m(i), every bit pattern kept
// (NaN payloads included); twice restores the vector.
TEST(LpSimdKernels, BitReversalIsTheBruteForcePermutation) {
  for (const kernels* k : bvr_test::pow2_runnable_builds(kBuilds)) {
    for (int m = 16; m <= kMaxOrder; ++m) {
      for (size_t offset : {size_t{0}, size_t{8}}) {
        SCOPED_TRACE(testing::Message() << k->name << " order " << m << " offset " << offset);
        const int32_t len = int32_t{1} << m, one = 1;
        const float* base = records_of(bvr_test::pow2_block_of(*k, m));
        bvr_test::pow2_check_bitrev<float>(m, offset, [&](float* v) { k->bitrev(v, &len, &one, base); });
      }
    }
  }
}

}  // namespace
