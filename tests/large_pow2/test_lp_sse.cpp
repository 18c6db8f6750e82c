// The SSE build's large single-precision power-of-two kernels (orders 16 and
// up), run in the order the build's compute functions run them, against the
// long-double reference: forward output in scrambled order, backward input in
// scrambled order, both alignments, nothing written outside the vector or into
// the table block; and the bit reversal against a brute-force permutation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "large_pow2/lp_kernels_sse.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
namespace k = bvr::sse;

using bvr_test::lp::element;
using bvr_test::lp::reference;
using bvr_test::lp::rev;

// The SSE build's table block of order L, filled by the build's own builder,
// its start moved shift bytes off a 32-byte boundary; base is its kernel base.
struct table_block : bvr_test::lp::block_storage {
  unsigned char* base;

  table_block(int32_t order, std::size_t shift) : block_storage(k::fft_pow2_desc_bytes_c_sse(order), shift) {
    k::fft_pow2_twiddles_c_sse(&order, start);
    base = k::fft_pow2_desc_base_sse(start);
  }
  const float* at(std::size_t offset_bytes) const { return reinterpret_cast<const float*>(base + offset_bytes); }
};

// The forward kernels in the order of the forward compute function (range
// path, unscaled, scrambled output).
void run_forward(float* x, int order, const table_block& tb) {
  const int32_t n = int32_t{1} << order, range = 32768, block = 512, strip = 256, first = order - 15,
                range_levels = 6, block_levels = 9;
  const float* rec = tb.at(0);
  const float* konst = tb.at(6 * static_cast<std::size_t>(n));
  const float* pairs = konst + 16;
  k::fft_pow2_fwd_pass32768_c_sse(x, &n, pairs, &strip, &first, pairs);
  k::fft_pow2_fwd_pass512_first_c_sse(x, &range, pairs, &strip, &range_levels);
  k::fft_pow2_fwd_block512_first_c_sse(x, &block, rec, konst, &block_levels);
  for (int32_t j = 1; j < 64; ++j) k::fft_pow2_fwd_block512_c_sse(x + 2 * 512 * j, &block, rec, &block_levels, &j);
  for (int32_t r = 1; r < n / range; ++r) {
    float* start = x + 2 * static_cast<std::ptrdiff_t>(range) * r;
    k::fft_pow2_fwd_pass512_c_sse(start, &range, pairs, &strip, &range_levels, &r);
    for (int32_t i = 0; i < 64; ++i) {
      const int32_t j = 64 * r + i;
      k::fft_pow2_fwd_block512_c_sse(start + 2 * 512 * i, &block, rec, &block_levels, &j);
    }
  }
}

// The backward kernels in the order of the backward compute function
// (scrambled input, natural output, scaled by s in the last pass).
void run_backward(float* x, int order, const table_block& tb, float s) {
  const int32_t n = int32_t{1} << order, range = 32768, block = 512, strip = 256, last = order - 15,
                range_levels = 6, block_levels = 9;
  const float* rec = tb.at(0);
  const float* konst = tb.at(6 * static_cast<std::size_t>(n));
  const float* pairs = konst + 16;
  k::fft_pow2_bwd_block512_first_c_sse(x, &block, rec, konst, &block_levels);
  for (int32_t j = 1; j < 64; ++j) k::fft_pow2_bwd_block512_c_sse(x + 2 * 512 * j, &block, rec, &block_levels, &j);
  k::fft_pow2_bwd_pass512_first_c_sse(x, &block, pairs, &strip, &range_levels);
  for (int32_t r = 1; r < n / range; ++r) {
    float* start = x + 2 * static_cast<std::ptrdiff_t>(range) * r;
    for (int32_t i = 0; i < 64; ++i) {
      const int32_t j = 64 * r + i;
      k::fft_pow2_bwd_block512_c_sse(start + 2 * 512 * i, &block, rec, &block_levels, &j);
    }
    k::fft_pow2_bwd_pass512_c_sse(start, &block, pairs, &strip, &range_levels, &r);
  }
  k::fft_pow2_bwd_pass32768_c_sse(x, &range, pairs, &strip, &last, &s);
}

#ifdef BVR_LP_QUICK
const int kOrders[] = {16, 17};
#else
const int kOrders[] = {16, 17, 18, 19, 20};
#endif

bool sse_runs() { return bvr::serv_cpu_level_from_cpuid() >= 1; }

// Forward range path: position p holds X[rev_L(p)]; the aligned and the
// unaligned vector (8 bytes off) give the same bits; no write outside the
// vector or into the table block.
TEST(LpSse, ForwardRangePathGivesScrambledTransform) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  for (const int order : kOrders) {
    SCOPED_TRACE(order);
    const std::vector<cld> x = bvr_test::random_complex(std::size_t{1} << order, 21u + order);
    const reference ref(x, -1);
    const table_block tb(order, 4);
    const std::vector<unsigned char> table_before = tb.bytes;
    const auto forward = [&](float* v) { run_forward(v, order, tb); };
    const std::vector<float> aligned = bvr_test::lp::check_forward_scrambled<float>(order, x, ref, 0, 1, forward);
    const std::vector<float> shifted = bvr_test::lp::check_forward_scrambled<float>(order, x, ref, 8, 1, forward);
    EXPECT_EQ(0, std::memcmp(aligned.data(), shifted.data(), 4 * aligned.size())) << "alignment changed the result";
    EXPECT_TRUE(tb.bytes == table_before) << "table block written";
  }
}

// Backward range path from scrambled input, with the scale applied once by the
// last pass (also 1 and 0); then forward and backward with 1/n return the input.
TEST(LpSse, BackwardRangePathFromScrambledInput) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  for (const int order : kOrders) {
    SCOPED_TRACE(order);
    const table_block tb(order, 28);
    const std::vector<unsigned char> table_before = tb.bytes;
    bvr_test::lp::check_backward_from_scrambled<float>(
        order, bvr_test::random_complex(std::size_t{1} << order, 7u + order),
        [&](float* v) { run_forward(v, order, tb); }, [&](float* v, float s) { run_backward(v, order, tb, s); },
        1.0f / static_cast<float>(1 << order));
    EXPECT_TRUE(tb.bytes == table_before) << "table block written";
  }
}

// The bit reversal moves element k to rev_L(k): the fixed swaps up to 16
// points (no table read) and the three-part table of the orders that the
// descriptor binds.
TEST(LpSse, BitReversalMatchesBruteForce) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  for (const int order : {1, 2, 3, 4, 16, 17}) {
    SCOPED_TRACE(order);
    const table_block tb(order < 16 ? 16 : order, 12);
    const int32_t n = int32_t{1} << order, one = 1;
    bvr_test::lp::check_bit_reversal<float>(order, [&](float* v) { k::fft_pow2_bitrev_c_sse(v, &n, &one, tb.base); });
  }
}

}  // namespace
