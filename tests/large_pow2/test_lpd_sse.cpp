// The SSE build's double-precision kernels of the large power-of-two block
// path, run in the order the build's compute functions run them, against the
// long-double reference: forward output in scrambled order, backward input in
// scrambled order, the scale applied once, both vector alignments and table
// block positions, nothing written outside the vector or into the table block;
// and the bit reversal against a brute-force permutation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "large_pow2/lpd_kernels_sse.h"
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

// The SSE build's double table block of order L, filled by the build's own
// builder, its start shift bytes above a 32-byte boundary (shift 0: the base
// still lies 32 bytes up).
struct table_block : bvr_test::lp::block_storage {
  const double* base;
  const double* pairs;

  table_block(int32_t order, std::size_t shift) : block_storage(k::fft_pow2_desc_bytes_z_sse(order), shift) {
    k::fft_pow2_twiddles_z_sse(&order, start);
    const unsigned char* b = k::fft_pow2_desc_base_sse(start);
    base = reinterpret_cast<const double*>(b);
    pairs = reinterpret_cast<const double*>(b + (std::size_t{20} << order));
  }

};

// The forward kernels in the order of the forward compute function: natural
// input, scrambled output scaled by s.
void run_forward(double* x, int order, const table_block& tb, double s) {
  const int32_t n = int32_t{1} << order, group = 8192, block = 512, strip = 128, group_levels = 4, block_levels = 9;
  const int32_t first = order >= 14 ? order - 13 : order - 9;
  const int32_t blocks0 = order >= 14 ? 16 : n / block;
  k::fft_pow2_fwd_pass_z_sse(x, &n, tb.pairs, &strip, &first);
  if (order >= 14) k::fft_pow2_fwd_pass_z_sse(x, &group, tb.pairs, &strip, &group_levels);
  k::fft_pow2_fwd_block512_first_z_sse(x, &block, tb.base, &block_levels, &s);
  for (int32_t j = 1; j < blocks0; ++j)
    k::fft_pow2_fwd_block512_z_sse(x + 2 * 512 * j, &block, tb.base, &block_levels, &j, &s);
  for (int32_t g = 1; order >= 14 && g < n / group; ++g) {
    double* start = x + 2 * static_cast<std::ptrdiff_t>(group) * g;
    k::fft_pow2_fwd_pass512_z_sse(start, &group, tb.pairs, &strip, &group_levels, &g);
    for (int32_t i = 0; i < 16; ++i) {
      const int32_t j = 16 * g + i;
      k::fft_pow2_fwd_block512_z_sse(start + 2 * 512 * i, &block, tb.base, &block_levels, &j, &s);
    }
  }
}

// The backward kernels in the order of the backward compute function:
// scrambled input, natural output scaled by s.
void run_backward(double* x, int order, const table_block& tb, double s) {
  const int32_t n = int32_t{1} << order, group = 8192, block = 512, strip = 128, group_levels = 4, block_levels = 9;
  const int32_t first = order >= 14 ? 4 : order - 9, last = order - 13;
  const int32_t blocks0 = order >= 14 ? 16 : n / block;
  k::fft_pow2_bwd_block512_first_z_sse(x, &block, tb.base, &block_levels, &s);
  for (int32_t j = 1; j < blocks0; ++j)
    k::fft_pow2_bwd_block512_z_sse(x + 2 * 512 * j, &block, tb.base, &block_levels, &j, &s);
  k::fft_pow2_bwd_pass_z_sse(x, &block, tb.pairs, &strip, &first);
  if (order < 14) return;
  for (int32_t g = 1; g < n / group; ++g) {
    double* start = x + 2 * static_cast<std::ptrdiff_t>(group) * g;
    for (int32_t i = 0; i < 16; ++i) {
      const int32_t j = 16 * g + i;
      k::fft_pow2_bwd_block512_z_sse(start + 2 * 512 * i, &block, tb.base, &block_levels, &j, &s);
    }
    k::fft_pow2_bwd_pass512_z_sse(start, &block, tb.pairs, &strip, &group_levels, &g);
  }
  k::fft_pow2_bwd_pass_z_sse(x, &group, tb.pairs, &strip, &last);
}

// Orders 14 and up are the ones the descriptor binds; 10 and 13 are the
// one-group path of the same kernels.
#ifdef BVR_LPD_QUICK
const int kOrders[] = {14, 15};
#else
const int kOrders[] = {10, 13, 14, 15, 16, 17, 18, 19, 20};
#endif

bool sse_runs() { return bvr::serv_cpu_level_from_cpuid() >= 1; }

// Forward path: position p holds s X[rev_L(p)]; the vector 8 bytes off a
// 16-byte boundary and a table block on or off a 32-byte boundary give the
// same bits; no write outside the vector or into the table block.
TEST(LpdSse, ForwardPathGivesScaledScrambledTransform) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  struct placement {
    std::size_t vector_offset, table_shift;
    double scale;
  };
  for (const int order : kOrders) {
    SCOPED_TRACE(order);
    const std::vector<cld> x = bvr_test::random_complex(std::size_t{1} << order, 31u + order);
    const reference ref(x, -1);
    std::vector<double> first;
    for (const placement c : {placement{0, 0, 1.0}, placement{8, 8, 1.0}, placement{0, 24, 0.5}}) {
      const table_block tb(order, c.table_shift);
      const std::vector<unsigned char> table_before = tb.bytes;
      const std::vector<double> got = bvr_test::lp::check_forward_scrambled<double>(
          order, x, ref, c.vector_offset, c.scale, [&](double* v) { run_forward(v, order, tb, c.scale); });
      EXPECT_TRUE(tb.bytes == table_before) << "table block written";
      if (c.scale != 1.0) continue;
      if (first.empty())
        first = got;
      else
        EXPECT_EQ(0, std::memcmp(got.data(), first.data(), 8 * got.size())) << "placement changed the result";
    }
  }
}

// Backward path from scrambled input, with the scale applied exactly once
// (1, 0.5 and 0); then forward with 1/2 and backward with 2/n return the input.
TEST(LpdSse, BackwardPathFromScrambledInput) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  for (const int order : kOrders) {
    SCOPED_TRACE(order);
    const table_block tb(order, 16);
    const std::vector<unsigned char> table_before = tb.bytes;
    bvr_test::lp::check_backward_from_scrambled<double>(
        order, bvr_test::random_complex(std::size_t{1} << order, 9u + order),
        [&](double* v) { run_forward(v, order, tb, 0.5); }, [&](double* v, double s) { run_backward(v, order, tb, s); },
        2.0 / static_cast<double>(1 << order));
    EXPECT_TRUE(tb.bytes == table_before) << "table block written";
  }
}

// The bit reversal moves element k to rev_L(k) and is its own inverse: the
// fixed swaps up to 16 points (no table read) and the three-part table of
// the block path's orders.
TEST(LpdSse, BitReversalMatchesBruteForce) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
#ifdef BVR_LPD_QUICK
  const int orders[] = {1, 2, 3, 4, 14, 15};
#else
  const int orders[] = {0, 1, 2, 3, 4, 10, 11, 14, 15, 16, 17};
#endif
  for (const int order : orders) {
    SCOPED_TRACE(order);
    const table_block tb(order < 10 ? 10 : order, 8);
    const int32_t n = int32_t{1} << order;
    bvr_test::lp::check_bit_reversal<double>(order, [&](double* v) { k::fft_bitrev_large_z_sse(v, &n, tb.base); });
  }
}

}  // namespace

#ifndef NDEBUG
namespace {

// Debug builds check the table block against the order the kernels are used
// for, and the bit-reversal data against the format the permutation reads.
TEST(LpdSseDebugChecks, ATableBlockOfAnotherOrderIsRefused) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int32_t n = 16384, block = 512, nine = 9, last = 32, strip = 128, four = 4;
  const double one = 1.0;
  std::vector<double> v(2 * std::size_t{32768});
  // The bit reversal of 2^14 points on the block of 2^15.
  EXPECT_DEATH(k::fft_bitrev_large_z_sse(v.data(), &n, table_block(15, 0).base), "");
  // Block 32 lies beyond a block built for 2^14 points.
  EXPECT_DEATH(k::fft_pow2_fwd_block512_z_sse(v.data(), &block, table_block(14, 0).base, &nine, &last, &one), "");
  // Group records handed where the pass pairs belong.
  EXPECT_DEATH(k::fft_pow2_bwd_pass_z_sse(v.data(), &block, table_block(14, 0).base + 6, &strip, &four), "");
}

}  // namespace
#endif
