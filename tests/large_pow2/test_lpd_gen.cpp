// The generic build's double-precision block-path kernels, called directly
// on table blocks built by fft_pow2_twiddles_z_gen:
// - every kernel on its own, on its range of a vector of order L, against a
//   long-double model of the levels it runs (each butterfly of group G
//   multiplies by w^rev_(L-1)(G)), odd and even level counts, groups 0, 1
//   and others, scale 1 and another, guards around the range;
// - the forward and backward compositions of the compute functions for every
//   order 14 to 20, scrambled and ordered, scaled, on data aligned to its
//   element only and on table blocks at both 8-byte positions of a 16-byte
//   line, against the long-double DFT (FFTW where installed, else the level
//   model, itself checked on spot bins against the DFT's sum);
// - the bit reversal against the brute-force permutation, twice giving the
//   identity.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "large_pow2/lpd_kernels_gen.h"
#include "large_pow2/pow2_desc_tables.h"
#include "tests/large_pow2/lp_level_model.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
namespace gen = bvr::gen;

using lp_test::rev;

// A generic-layout table block of order m whose address is `offset` (0 or 8)
// bytes past a 16-byte boundary: the kernel base lies 16 or 8 bytes above it.
struct table_block {
  table_block(int32_t m, std::size_t offset) : order(m), n(std::size_t{1} << m) {
    storage.resize(static_cast<std::size_t>(gen::fft_pow2_desc_bytes_z_gen(m)) + 32);
    const auto at = (reinterpret_cast<std::uintptr_t>(storage.data()) + 15) & ~std::uintptr_t{15};
    void* block = reinterpret_cast<unsigned char*>(at) + offset;
    gen::fft_pow2_twiddles_z_gen(&order, block);
    base = reinterpret_cast<const double*>(gen::fft_pow2_desc_base_gen(block));
    pairs = base + 5 * n / 2;  // 20n bytes
  }
  int32_t order;
  std::size_t n;
  std::vector<unsigned char> storage;
  const double* base;
  const double* pairs;
};

const table_block& block_of(int m, std::size_t offset = 0) {
  static std::map<std::pair<int, std::size_t>, std::unique_ptr<table_block>> blocks;
  auto& slot = blocks[{m, offset}];
  if (!slot) slot = std::make_unique<table_block>(m, offset);
  return *slot;
}

// ---------------------------------------------------------------------------
// Each kernel on its own.

enum class kernel { fwd_pass, fwd_pass512, fwd_block_first, fwd_block, bwd_block_first, bwd_block, bwd_pass, bwd_pass512 };

struct kernel_case {
  const char* what;
  kernel k;
  int order;       // L of the vector and its table block
  int32_t size;    // range length (forward passes, blocks) or first span (backward passes)
  int32_t levels;  // level count, or the block order
  int32_t group;   // k or j: the range is group `group` of its widest level
  double scale;
};

const kernel_case kernel_cases[] = {
    {"fwd pass, whole vector, one radix-2 level", kernel::fwd_pass, 14, 16384, 1, 0, 1},
    {"fwd pass, whole vector, one radix-4 step", kernel::fwd_pass, 15, 32768, 2, 0, 1},
    {"fwd pass, whole vector, radix-2 then radix-4", kernel::fwd_pass, 16, 65536, 3, 0, 1},
    {"fwd pass, group 0", kernel::fwd_pass, 15, 8192, 4, 0, 1},
    {"fwd pass, one group of order 10", kernel::fwd_pass, 10, 1024, 1, 0, 1},
    {"fwd pass, group 1", kernel::fwd_pass512, 15, 8192, 4, 1, 1},
    {"fwd pass, group 6", kernel::fwd_pass512, 16, 8192, 4, 6, 1},
    {"fwd pass, group 3, odd level count", kernel::fwd_pass512, 15, 8192, 3, 3, 1},
    {"fwd first block, 9 levels", kernel::fwd_block_first, 14, 512, 9, 0, 0.5},
    {"fwd first block, 10 levels", kernel::fwd_block_first, 14, 1024, 10, 0, 2},
    {"fwd first block, 1 level", kernel::fwd_block_first, 14, 2, 1, 0, 0.25},
    {"fwd block 1, scale 1", kernel::fwd_block, 14, 512, 9, 1, 1},
    {"fwd block 37, scaled", kernel::fwd_block, 15, 512, 9, 37, 0.5},
    {"fwd block 127 of order 16", kernel::fwd_block, 16, 512, 9, 127, 3},
    {"fwd block 5, 10 levels", kernel::fwd_block, 15, 1024, 10, 5, 2},
    {"bwd first block, 9 levels", kernel::bwd_block_first, 14, 512, 9, 0, 0.5},
    {"bwd first block, 10 levels", kernel::bwd_block_first, 14, 1024, 10, 0, 2},
    {"bwd first block, 1 level", kernel::bwd_block_first, 14, 2, 1, 0, 0.25},
    {"bwd block 1, scale 1", kernel::bwd_block, 14, 512, 9, 1, 1},
    {"bwd block 37, scaled", kernel::bwd_block, 15, 512, 9, 37, 0.5},
    {"bwd block 5, 10 levels", kernel::bwd_block, 15, 1024, 10, 5, 2},
    {"bwd pass, group 0", kernel::bwd_pass, 15, 512, 4, 0, 1},
    {"bwd pass, whole vector, one radix-2 level", kernel::bwd_pass, 14, 8192, 1, 0, 1},
    {"bwd pass, whole vector, one radix-4 step", kernel::bwd_pass, 15, 8192, 2, 0, 1},
    {"bwd pass, whole vector, radix-4 then radix-2", kernel::bwd_pass, 16, 8192, 3, 0, 1},
    {"bwd pass, group 1", kernel::bwd_pass512, 15, 512, 4, 1, 1},
    {"bwd pass, group 6", kernel::bwd_pass512, 16, 512, 4, 6, 1},
    {"bwd pass, group 3, odd level count", kernel::bwd_pass512, 15, 1024, 3, 3, 1},
};

void run_kernel(const kernel_case& c, const table_block& tb, double* v) {
  const int32_t strip = 128;
  switch (c.k) {
    case kernel::fwd_pass:
      gen::fft_pow2_fwd_pass_z_gen(v, &c.size, tb.pairs, &strip, &c.levels);
      break;
    case kernel::fwd_pass512:
      gen::fft_pow2_fwd_pass512_z_gen(v, &c.size, tb.pairs, &strip, &c.levels, &c.group);
      break;
    case kernel::fwd_block_first:
      gen::fft_pow2_fwd_block512_first_z_gen(v, &c.size, tb.base, &c.levels, &c.scale);
      break;
    case kernel::fwd_block:
      gen::fft_pow2_fwd_block512_z_gen(v, &c.size, tb.base, &c.levels, &c.group, &c.scale);
      break;
    case kernel::bwd_block_first:
      gen::fft_pow2_bwd_block512_first_z_gen(v, &c.size, tb.base, &c.levels, &c.scale);
      break;
    case kernel::bwd_block:
      gen::fft_pow2_bwd_block512_z_gen(v, &c.size, tb.base, &c.levels, &c.group, &c.scale);
      break;
    case kernel::bwd_pass:
      gen::fft_pow2_bwd_pass_z_gen(v, &c.size, tb.pairs, &strip, &c.levels);
      break;
    case kernel::bwd_pass512:
      gen::fft_pow2_bwd_pass512_z_gen(v, &c.size, tb.pairs, &strip, &c.levels, &c.group);
      break;
  }
}

TEST(LpdGenKernels, EachKernelMatchesTheLevelModelOnItsRange) {
  for (const kernel_case& c : kernel_cases) {
    SCOPED_TRACE(c.what);
    const bool forward = c.k <= kernel::fwd_block;
    const bool backward_pass = c.k == kernel::bwd_pass || c.k == kernel::bwd_pass512;
    const std::size_t n_range = backward_pass ? std::size_t(c.size) << c.levels : std::size_t(c.size);
    // Odd groups on a table block 8 bytes past a 16-byte boundary.
    const table_block& tb = block_of(c.order, c.group % 2 == 0 ? 0 : 8);
    lp_test::check_kernel_on_range<double>(c.order, n_range, std::size_t(c.group), c.levels, forward, c.scale,
                                           [&](double* v) { run_kernel(c, tb, v); });
  }
}

// ---------------------------------------------------------------------------
// The compositions of the compute functions for orders 14 and up.

void forward_path(double* v, const table_block& tb, double s, bool ordered) {
  const int32_t n = static_cast<int32_t>(tb.n), strip = 128, four = 4, nine = 9, group_len = 8192, block = 512;
  const int32_t across = tb.order - 13;
  gen::fft_pow2_fwd_pass_z_gen(v, &n, tb.pairs, &strip, &across);
  for (int32_t k = 0; k < n / 8192; ++k) {
    double* g = v + 2 * std::size_t(8192) * k;
    if (k == 0) {
      gen::fft_pow2_fwd_pass_z_gen(g, &group_len, tb.pairs, &strip, &four);
    } else {
      gen::fft_pow2_fwd_pass512_z_gen(g, &group_len, tb.pairs, &strip, &four, &k);
    }
    for (int32_t j = 16 * k; j < 16 * k + 16; ++j) {
      double* b = v + 2 * std::size_t(512) * j;
      if (j == 0) {
        gen::fft_pow2_fwd_block512_first_z_gen(b, &block, tb.base, &nine, &s);
      } else {
        gen::fft_pow2_fwd_block512_z_gen(b, &block, tb.base, &nine, &j, &s);
      }
    }
  }
  if (ordered) gen::fft_bitrev_large_z_gen(v, &n, tb.base);
}

void backward_path(double* v, const table_block& tb, double s, bool ordered) {
  const int32_t n = static_cast<int32_t>(tb.n), strip = 128, four = 4, nine = 9, span = 512, block = 512;
  const int32_t across = tb.order - 13, group_len = 8192;
  if (ordered) gen::fft_bitrev_large_z_gen(v, &n, tb.base);
  for (int32_t k = 0; k < n / 8192; ++k) {
    for (int32_t j = 16 * k; j < 16 * k + 16; ++j) {
      double* b = v + 2 * std::size_t(512) * j;
      if (j == 0) {
        gen::fft_pow2_bwd_block512_first_z_gen(b, &block, tb.base, &nine, &s);
      } else {
        gen::fft_pow2_bwd_block512_z_gen(b, &block, tb.base, &nine, &j, &s);
      }
    }
    double* g = v + 2 * std::size_t(8192) * k;
    if (k == 0) {
      gen::fft_pow2_bwd_pass_z_gen(g, &span, tb.pairs, &strip, &four);
    } else {
      gen::fft_pow2_bwd_pass512_z_gen(g, &span, tb.pairs, &strip, &four, &k);
    }
  }
  gen::fft_pow2_bwd_pass_z_gen(v, &group_len, tb.pairs, &strip, &across);
}

struct path_case {
  int order;
  double scale;
  bool ordered;
  std::size_t data_offset;   // 8: the vector is aligned to its element only
  std::size_t table_offset;  // block address modulo 16
};

#if BVR_LPD_GEN_QUICK
const path_case path_cases[] = {
    {14, 1.0, false, 0, 0}, {14, 0.5, true, 8, 8}, {15, 1.0 / 32768, false, 8, 8}, {15, 3.0, true, 0, 0},
};
#else
const path_case path_cases[] = {
    {14, 1.0, false, 0, 0},       {14, 0.5, true, 8, 8},  {15, 1.0 / 32768, false, 8, 8}, {15, 3.0, true, 0, 0},
    {16, 0.25, false, 8, 0},      {17, 1.0, false, 0, 8}, {17, 0.5, true, 8, 0},          {18, 1.0, false, 8, 8},
    {19, 1.0 / 524288, false, 0, 0}, {20, 3.0, false, 8, 8}, {20, 1.0, true, 0, 0},
};
#endif

TEST(LpdGenPaths, ForwardAndBackwardCompositionsMatchTheReference) {
  for (const path_case& c : path_cases) {
    SCOPED_TRACE("order " + std::to_string(c.order) + (c.ordered ? ", ordered" : ", scrambled") + ", scale " +
                 std::to_string(c.scale) + ", data offset " + std::to_string(c.data_offset) + ", table offset " +
                 std::to_string(c.table_offset));
    const table_block& tb = block_of(c.order, c.table_offset);
    lp_test::check_compositions<double>(
        c.order, c.scale, c.ordered, c.data_offset, [&](double* v) { forward_path(v, tb, c.scale, c.ordered); },
        [&](double* v) { backward_path(v, tb, c.scale, c.ordered); });
  }
}

// ---------------------------------------------------------------------------
// Bit reversal.

TEST(LpdGenBitrev, MatchesTheBruteForcePermutationAndIsItsOwnInverse) {
#if BVR_LPD_GEN_QUICK
  const int orders[] = {0, 1, 2, 3, 4, 5, 9, 10, 14, 15};
#else
  const int orders[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 14, 15, 16, 17, 20};
#endif
  for (const int L : orders) {
    // Lengths below 1024 use no table; the base is not read there.
    const double* base = L >= 10 ? block_of(L, L % 2 == 0 ? 0 : 8).base : nullptr;
    const int32_t len = int32_t{1} << L;
    lp_test::check_bitrev<double>(L, [&](double* v) { gen::fft_bitrev_large_z_gen(v, &len, base); });
  }
}

}  // namespace

#ifndef NDEBUG
namespace {

// Debug builds check the table block against the range the kernels work on,
// and the bit-reversal data against the format the permutation reads.
TEST(LpdGenDebugChecks, ATableBlockOfAnotherOrderIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int32_t n = 32768, block = 512, nine = 9, last = 63;
  const double one = 1.0;
  std::vector<double> v(2 * std::size_t{65536});
  // The bit reversal of 2^15 points on the blocks of 2^16 and 2^14.
  EXPECT_DEATH(gen::fft_bitrev_large_z_gen(v.data(), &n, block_of(16).base), "");
  EXPECT_DEATH(gen::fft_bitrev_large_z_gen(v.data(), &n, block_of(14, 8).base), "");
  // Block 63 lies beyond a block built for 2^14 points.
  EXPECT_DEATH(gen::fft_pow2_fwd_block512_z_gen(v.data(), &block, block_of(14, 8).base, &nine, &last, &one), "");
  EXPECT_DEATH(gen::fft_pow2_bwd_block512_z_gen(v.data(), &block, block_of(14).base, &nine, &last, &one), "");
  // Pass pairs handed where the group records belong, and the reverse.
  EXPECT_DEATH(gen::fft_pow2_fwd_block512_first_z_gen(v.data(), &block, block_of(14).pairs, &nine, &one), "");
  const int32_t span = 512, four = 4, strip = 128;
  EXPECT_DEATH(gen::fft_pow2_bwd_pass_z_gen(v.data(), &span, block_of(15).base, &strip, &four), "");
}

}  // namespace
#endif
