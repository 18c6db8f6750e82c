// The double-precision kernels of the large power-of-two block path of the
// SSE2, SSE3 and SSSE3 builds (every one of these builds the processor runs),
// run in the order the builds' compute functions run them, for every order
// from 14 up, against the long-double reference: forward output in scrambled
// order, backward input in scrambled order, the scale applied once, both
// vector alignments and several table block positions (the same bits),
// nothing written outside the vector or into the table block; and the block
// bit reversal against a brute-force permutation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "large_pow2/lpd_kernels_simd.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;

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

// The builds this processor runs.
std::vector<const kernels*> runnable_builds() {
  std::vector<const kernels*> out;
  for (const kernels& k : kBuilds)
    if (k.level <= bvr::serv_cpu_level_from_cpuid()) out.push_back(&k);
  return out;
}

// The build's double table block of order L, filled by the build's own
// builder, its start shift bytes above a 64-byte boundary (shift 0: the base
// still lies 64 bytes up): group records at the base, pass pairs 12n bytes up.
struct table_block : bvr_test::lp::block_storage {
  const double* base;
  const double* pairs;
  table_block(const kernels& k, int32_t order, std::size_t shift) : block_storage(k.desc_bytes(order), shift) {
    k.twiddles(&order, start);
    const unsigned char* b = k.desc_base(start);
    base = reinterpret_cast<const double*>(b);
    pairs = reinterpret_cast<const double*>(b + (std::size_t{12} << order));
  }
};

// The forward kernels in the order of the forward compute function: natural
// input, scrambled output scaled by s.
void run_forward(const kernels& k, double* x, int order, const table_block& tb, double s) {
  const int32_t n = int32_t{1} << order, group = 8192, block = 512, strip = 128, group_levels = 4, block_levels = 9;
  const int32_t whole = order - 13;
  k.fwd_pass8192(x, &n, tb.pairs, &strip, &whole, &s);
  k.fwd_pass512_first(x, &group, tb.pairs, &strip, &group_levels);
  k.fwd_block512_first(x, &block, tb.base, &block_levels);
  for (int32_t j = 1; j < 16; ++j) k.fwd_block512(x + 2 * 512 * j, &block, tb.base, &block_levels, &j);
  for (int32_t g = 1; g < n / group; ++g) {
    double* start = x + 2 * static_cast<std::ptrdiff_t>(group) * g;
    k.fwd_pass512(start, &group, tb.pairs, &strip, &group_levels, &g);
    for (int32_t i = 0; i < 16; ++i) {
      const int32_t j = 16 * g + i;
      k.fwd_block512(start + 2 * 512 * i, &block, tb.base, &block_levels, &j);
    }
  }
}

// The backward kernels in the order of the backward compute function:
// scrambled input, natural output scaled by s.
void run_backward(const kernels& k, double* x, int order, const table_block& tb, double s) {
  const int32_t n = int32_t{1} << order, group = 8192, block = 512, strip = 128, group_levels = 4, block_levels = 9;
  const int32_t whole = order - 13;
  k.bwd_block512_first(x, &block, tb.base, &block_levels);
  for (int32_t j = 1; j < 16; ++j) k.bwd_block512(x + 2 * 512 * j, &block, tb.base, &block_levels, &j);
  k.bwd_pass512_first(x, &block, tb.pairs, &strip, &group_levels);
  for (int32_t g = 1; g < n / group; ++g) {
    double* start = x + 2 * static_cast<std::ptrdiff_t>(group) * g;
    for (int32_t i = 0; i < 16; ++i) {
      const int32_t j = 16 * g + i;
      k.bwd_block512(start + 2 * 512 * i, &block, tb.base, &block_levels, &j);
    }
    k.bwd_pass512(start, &block, tb.pairs, &strip, &group_levels, &g);
  }
  k.bwd_pass8192(x, &group, tb.pairs, &strip, &whole, &s);
}

// Order 14 has one radix-2 level across the groups, 15 one radix-4 step, 16
// both (with pass pair 1), and so on.
#ifdef BVR_LPD_QUICK
const int kOrders[] = {14, 15};
#else
const int kOrders[] = {14, 15, 16, 17, 18};
#endif

// Forward path: position p holds s X[rev_L(p)]; the vector 8 bytes off a
// 16-byte boundary and a table block at other positions give the same bits;
// no write outside the vector or into the table block.
TEST(LpdSimd, ForwardPathGivesScaledScrambledTransform) {
  struct placement {
    std::size_t vector_offset, table_shift;
    double scale;
  };
  for (const kernels* k : runnable_builds()) {
    for (const int order : kOrders) {
      SCOPED_TRACE(testing::Message() << k->name << " order " << order);
      const std::vector<cld> x = bvr_test::random_complex(std::size_t{1} << order, 31u + order);
      const bvr_test::lp::reference ref(x, -1);
      std::vector<double> first;
      for (const placement c : {placement{0, 0, 1.0}, placement{8, 8, 1.0}, placement{0, 40, 0.5}}) {
        const table_block tb(*k, order, c.table_shift);
        const std::vector<unsigned char> table_before = tb.bytes;
        const std::vector<double> got = bvr_test::lp::check_forward_scrambled<double>(
            order, x, ref, c.vector_offset, c.scale, [&](double* v) { run_forward(*k, v, order, tb, c.scale); });
        EXPECT_TRUE(tb.bytes == table_before) << "table block written";
        if (c.scale != 1.0) continue;
        if (first.empty())
          first = got;
        else
          EXPECT_EQ(0, std::memcmp(got.data(), first.data(), 8 * got.size())) << "placement changed the result";
      }
    }
  }
}

// Backward path from scrambled input, with the scale applied exactly once
// (1, 0.5 and 0); then forward with 1/2 and backward with 2/n return the input.
TEST(LpdSimd, BackwardPathFromScrambledInput) {
  for (const kernels* k : runnable_builds()) {
    for (const int order : kOrders) {
      SCOPED_TRACE(testing::Message() << k->name << " order " << order);
      const table_block tb(*k, order, 16);
      const std::vector<unsigned char> table_before = tb.bytes;
      bvr_test::lp::check_backward_from_scrambled<double>(
          order, bvr_test::random_complex(std::size_t{1} << order, 9u + order),
          [&](double* v) { run_forward(*k, v, order, tb, 0.5); },
          [&](double* v, double s) { run_backward(*k, v, order, tb, s); }, 2.0 / static_cast<double>(1 << order));
      EXPECT_TRUE(tb.bytes == table_before) << "table block written";
    }
  }
}

// The block bit reversal moves element k to rev_L(k) and is its own inverse.
TEST(LpdSimd, BitReversalMatchesBruteForce) {
  for (const kernels* k : runnable_builds()) {
    for (const int order : kOrders) {
      SCOPED_TRACE(testing::Message() << k->name << " order " << order);
      const table_block tb(*k, order, 8);
      const int32_t n = int32_t{1} << order;
      bvr_test::lp::check_bit_reversal<double>(order, [&](double* v) { k->bitrev(v, &n, tb.base); });
    }
  }
}

}  // namespace

#ifndef NDEBUG
namespace {

// Debug builds check the table block against the order the kernels are used
// for: its length in record 0 and its block pair list.
TEST(LpdSimdDebugChecks, ATableBlockOfAnotherOrderIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const kernels* k : runnable_builds()) {
    SCOPED_TRACE(k->name);
    const table_block tb(*k, 15, 0);
    std::vector<double> v(2 * std::size_t{32768});
    const int32_t n = 16384, span = 8192, strip = 128, one_level = 1, block = 512, nine = 9, beyond = 64;
    const double scale = 1.0;
    // Passes and bit reversal of 2^14 points on the block of 2^15.
    const double* pairs14 = reinterpret_cast<const double*>(reinterpret_cast<const unsigned char*>(tb.base) + 12 * n);
    EXPECT_DEATH(k->bitrev(v.data(), &n, tb.base), "block_built_for");
    EXPECT_DEATH(k->fwd_pass8192(v.data(), &n, pairs14, &strip, &one_level, &scale), "block_built_for");
    EXPECT_DEATH(k->bwd_pass8192(v.data(), &span, pairs14, &strip, &one_level, &scale), "block_built_for");
    // Block 64 lies beyond a block built for 2^15 points.
    EXPECT_DEATH(k->fwd_block512(v.data(), &block, tb.base, &nine, &beyond), "records_serve_block");
  }
}

}  // namespace
#endif
