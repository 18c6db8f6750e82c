// The generic build's single-precision group-path kernels, called directly
// on table blocks built by fft_pow2_twiddles_c_gen:
// - every kernel on its own, on its range of a vector of order L, against a
//   long-double model of the levels it runs (each butterfly of group G
//   multiplies by w^rev_(L-1)(G)), odd and even level counts, groups 0, 1
//   and others, scale 1 and another;
// - the forward and backward compositions of the compute functions for orders
//   15 and up, scrambled and ordered, scaled, on data aligned to its element
//   only, against the long-double DFT (FFTW where installed, else the level
//   model, itself checked on spot bins against the DFT's sum);
// - the bit reversal against the brute-force permutation, every length
//   class, twice giving the identity.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "large_pow2/lp_kernels_gen.h"
#include "large_pow2/pow2_desc_tables.h"
#include "tests/large_pow2/lp_level_model.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
namespace gen = bvr::gen;

using lp_test::rev;

// A generic-layout table block of order m, shared by the tests of a program.
// The block starts 4 bytes past a 16-byte boundary, so its kernel base lies
// 12 bytes above the start.
struct table_block {
  explicit table_block(int32_t m) : order(m), n(std::size_t{1} << m) {
    storage.resize(static_cast<std::size_t>(gen::fft_pow2_desc_bytes_c_gen(m)) / sizeof(float) + 8);
    float* block = storage.data() + 1;
    gen::fft_pow2_twiddles_c_gen(&order, block);
    base = reinterpret_cast<const float*>(gen::fft_pow2_desc_base_gen(block));
    pairs = base + 3 * n / 2;  // 6n bytes
  }
  int32_t order;
  std::size_t n;
  std::vector<float> storage;
  const float* base;
  const float* pairs;
};

const table_block& block_of(int m) {
  static std::map<int, std::unique_ptr<table_block>> blocks;
  auto& slot = blocks[m];
  if (!slot) slot = std::make_unique<table_block>(m);
  return *slot;
}

// ---------------------------------------------------------------------------
// Each kernel on its own.

enum class kernel {
  fwd_pass16384,
  fwd_pass_group,
  fwd_block_first,
  fwd_block,
  bwd_block_first,
  bwd_block,
  bwd_passes,
  bwd_pass_group
};

struct kernel_case {
  const char* what;
  kernel k;
  int order;       // L of the vector and its table block
  int32_t size;    // range length (forward kernels, blocks) or first span (backward passes)
  int32_t levels;  // e
  int32_t group;   // k or j: the range is group `group` of its widest level
  float scale;
};

const kernel_case kernel_cases[] = {
    {"fwd pass, whole vector, one radix-2 level", kernel::fwd_pass16384, 15, 32768, 1, 0, 1},
    {"fwd pass, whole vector, one radix-4 step", kernel::fwd_pass16384, 16, 65536, 2, 0, 1},
    {"fwd pass, whole vector, radix-2 then radix-4", kernel::fwd_pass16384, 17, 131072, 3, 0, 1},
    {"fwd pass, group 0", kernel::fwd_pass16384, 16, 16384, 4, 0, 1},
    {"fwd pass, group 1", kernel::fwd_pass_group, 16, 16384, 4, 1, 1},
    {"fwd pass, group 6", kernel::fwd_pass_group, 17, 16384, 4, 6, 1},
    {"fwd pass, group 3, odd level count", kernel::fwd_pass_group, 16, 16384, 3, 3, 1},
    {"fwd first block, 10 levels", kernel::fwd_block_first, 16, 1024, 10, 0, 0.5f},
    {"fwd first block, 9 levels", kernel::fwd_block_first, 16, 512, 9, 0, 2},
    {"fwd first block, 1 level", kernel::fwd_block_first, 16, 2, 1, 0, 0.25f},
    {"fwd block 1, scale 1", kernel::fwd_block, 16, 1024, 10, 1, 1},
    {"fwd block 37, scaled", kernel::fwd_block, 16, 1024, 10, 37, 0.5f},
    {"fwd block 63 of order 17", kernel::fwd_block, 17, 1024, 10, 63, 3},
    {"fwd block 5, 9 levels", kernel::fwd_block, 16, 512, 9, 5, 2},
    {"bwd first block, 10 levels", kernel::bwd_block_first, 16, 1024, 10, 0, 0.5f},
    {"bwd first block, 9 levels", kernel::bwd_block_first, 16, 512, 9, 0, 2},
    {"bwd first block, 1 level", kernel::bwd_block_first, 16, 2, 1, 0, 0.25f},
    {"bwd block 1, scale 1", kernel::bwd_block, 16, 1024, 10, 1, 1},
    {"bwd block 37, scaled", kernel::bwd_block, 16, 1024, 10, 37, 0.5f},
    {"bwd block 5, 9 levels", kernel::bwd_block, 16, 512, 9, 5, 2},
    {"bwd passes, group 0", kernel::bwd_passes, 16, 1024, 4, 0, 1},
    {"bwd passes, whole vector, one radix-2 level", kernel::bwd_passes, 15, 16384, 1, 0, 1},
    {"bwd passes, whole vector, one radix-4 step", kernel::bwd_passes, 16, 16384, 2, 0, 1},
    {"bwd passes, whole vector, radix-4 then radix-2", kernel::bwd_passes, 17, 16384, 3, 0, 1},
    {"bwd pass, group 1", kernel::bwd_pass_group, 16, 1024, 4, 1, 1},
    {"bwd pass, group 6", kernel::bwd_pass_group, 17, 1024, 4, 6, 1},
    {"bwd pass, group 3, odd level count", kernel::bwd_pass_group, 16, 2048, 3, 3, 1},
};

void run_kernel(const kernel_case& c, const table_block& tb, float* v) {
  const int32_t strip = 256;
  switch (c.k) {
    case kernel::fwd_pass16384:
      gen::fft_pow2_fwd_pass16384_c_gen(v, &c.size, tb.pairs, &strip, &c.levels);
      break;
    case kernel::fwd_pass_group:
      gen::fft_pow2_fwd_pass_group_c_gen(v, &c.size, tb.pairs, &strip, &c.levels, &c.group);
      break;
    case kernel::fwd_block_first:
      gen::fft_pow2_fwd_block1024_first_c_gen(v, &c.size, tb.base, &c.levels, &c.scale);
      break;
    case kernel::fwd_block:
      gen::fft_pow2_fwd_block1024_c_gen(v, &c.size, tb.base, &c.levels, &c.group, &c.scale);
      break;
    case kernel::bwd_block_first:
      gen::fft_pow2_bwd_block1024_first_c_gen(v, &c.size, tb.base, &c.levels, &c.scale);
      break;
    case kernel::bwd_block:
      gen::fft_pow2_bwd_block1024_c_gen(v, &c.size, tb.base, &c.levels, &c.group, &c.scale);
      break;
    case kernel::bwd_passes:
      gen::fft_pow2_bwd_passes_c_gen(v, &c.size, tb.pairs, &strip, &c.levels);
      break;
    case kernel::bwd_pass_group:
      gen::fft_pow2_bwd_pass_group_c_gen(v, &c.size, tb.pairs, &strip, &c.levels, &c.group);
      break;
  }
}

TEST(LpGenKernels, EachKernelMatchesTheLevelModelOnItsRange) {
  for (const kernel_case& c : kernel_cases) {
    SCOPED_TRACE(c.what);
    const bool forward = c.k <= kernel::fwd_block;
    const bool backward_pass = c.k == kernel::bwd_passes || c.k == kernel::bwd_pass_group;
    const std::size_t n_range = backward_pass ? std::size_t(c.size) << c.levels : std::size_t(c.size);
    lp_test::check_kernel_on_range<float>(c.order, n_range, std::size_t(c.group), c.levels, forward, c.scale,
                                          [&](float* v) { run_kernel(c, block_of(c.order), v); });
  }
}

// ---------------------------------------------------------------------------
// The compositions of the compute functions.

void forward_path(float* v, const table_block& tb, float s, bool ordered) {
  const int32_t n = static_cast<int32_t>(tb.n), strip = 256, four = 4, ten = 10, group_len = 16384, block = 1024;
  const int32_t across = tb.order - 14, unused = -1;
  gen::fft_pow2_fwd_pass16384_c_gen(v, &n, tb.pairs, &strip, &across);
  for (int32_t k = 0; k < n / 16384; ++k) {
    float* g = v + 2 * std::size_t(16384) * k;
    if (k == 0) {
      gen::fft_pow2_fwd_pass16384_c_gen(g, &group_len, tb.pairs, &strip, &four);
    } else {
      gen::fft_pow2_fwd_pass_group_c_gen(g, &group_len, tb.pairs, &strip, &four, &k);
    }
    for (int32_t j = 16 * k; j < 16 * k + 16; ++j) {
      float* b = v + 2 * std::size_t(1024) * j;
      if (j == 0) {
        gen::fft_pow2_fwd_block1024_first_c_gen(b, &block, tb.base, &ten, &s);
      } else {
        gen::fft_pow2_fwd_block1024_c_gen(b, &block, tb.base, &ten, &j, &s);
      }
    }
  }
  if (ordered) gen::fft_pow2_bitrev_large_c_gen(v, &n, &unused, tb.base);
}

void backward_path(float* v, const table_block& tb, float s, bool ordered) {
  const int32_t n = static_cast<int32_t>(tb.n), strip = 256, four = 4, ten = 10, span = 1024, block = 1024;
  const int32_t across = tb.order - 14, group_len = 16384, unused = 1;
  if (ordered) gen::fft_pow2_bitrev_large_c_gen(v, &n, &unused, tb.base);
  for (int32_t k = 0; k < n / 16384; ++k) {
    for (int32_t j = 16 * k; j < 16 * k + 16; ++j) {
      float* b = v + 2 * std::size_t(1024) * j;
      if (j == 0) {
        gen::fft_pow2_bwd_block1024_first_c_gen(b, &block, tb.base, &ten, &s);
      } else {
        gen::fft_pow2_bwd_block1024_c_gen(b, &block, tb.base, &ten, &j, &s);
      }
    }
    float* g = v + 2 * std::size_t(16384) * k;
    if (k == 0) {
      gen::fft_pow2_bwd_passes_c_gen(g, &span, tb.pairs, &strip, &four);
    } else {
      gen::fft_pow2_bwd_pass_group_c_gen(g, &span, tb.pairs, &strip, &four, &k);
    }
  }
  gen::fft_pow2_bwd_passes_c_gen(v, &group_len, tb.pairs, &strip, &across);
}

struct path_case {
  int order;
  float scale;
  bool ordered;
  std::size_t byte_offset;  // 8: the vector is aligned to its element only
};

#if BVR_LP_GEN_QUICK
const path_case path_cases[] = {
    {16, 1.0f, false, 0}, {16, 0.25f, true, 8}, {17, 1.0f / 131072, false, 8},
};
#else
const path_case path_cases[] = {
    {15, 1.0f, false, 0}, {16, 1.0f, false, 0},         {16, 0.25f, true, 8}, {17, 1.0f / 131072, false, 8},
    {17, 1.0f, true, 0},  {18, 0.5f, false, 8},         {19, 1.0f, true, 0},  {20, 1.0f / 1048576, false, 0},
    {20, 3.0f, true, 8},
};
#endif

TEST(LpGenPaths, ForwardAndBackwardCompositionsMatchTheReference) {
  for (const path_case& c : path_cases) {
    SCOPED_TRACE("order " + std::to_string(c.order) + (c.ordered ? ", ordered" : ", scrambled") + ", scale " +
                 std::to_string(c.scale) + ", offset " + std::to_string(c.byte_offset));
    const table_block& tb = block_of(c.order);
    lp_test::check_compositions<float>(
        c.order, c.scale, c.ordered, c.byte_offset, [&](float* v) { forward_path(v, tb, c.scale, c.ordered); },
        [&](float* v) { backward_path(v, tb, c.scale, c.ordered); });
  }
}

// ---------------------------------------------------------------------------
// Bit reversal.

TEST(LpGenBitrev, MatchesTheBruteForcePermutationAndIsItsOwnInverse) {
#if BVR_LP_GEN_QUICK
  const int orders[] = {0, 1, 2, 3, 4, 5, 10, 15, 16};
#else
  const int orders[] = {0, 1, 2, 3, 4, 5, 10, 14, 15, 16, 17, 18, 20};
#endif
  for (const int L : orders) {
    // Lengths below 32768 use no table; the base is not read there.
    const float* base = L >= 15 ? block_of(L).base : nullptr;
    const int32_t len = int32_t{1} << L, unused = 1;
    lp_test::check_bitrev<float>(L, [&](float* v) { gen::fft_pow2_bitrev_large_c_gen(v, &len, &unused, base); });
  }
}

}  // namespace

#ifndef NDEBUG
namespace {

// Debug builds check the table block against the order the kernels are used
// for, and the bit-reversal data against the format the permutation reads.
TEST(LpGenDebugChecks, ATableBlockOfAnotherOrderIsRefused) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int32_t n = 65536, unused = 1, block = 1024, ten = 10, last = 63;
  const float one = 1.0f;
  std::vector<float> v(2 * std::size_t{131072});
  // The bit reversal of 2^16 points on the block of 2^17.
  EXPECT_DEATH(gen::fft_pow2_bitrev_large_c_gen(v.data(), &n, &unused, block_of(17).base), "");
  // Block 63 lies beyond a block built for 2^15 points.
  EXPECT_DEATH(gen::fft_pow2_fwd_block1024_c_gen(v.data(), &block, block_of(15).base, &ten, &last, &one), "");
  // Group records handed where the pass pairs belong.
  const int32_t span = 1024, four = 4, strip = 256;
  EXPECT_DEATH(gen::fft_pow2_bwd_passes_c_gen(v.data(), &span, block_of(16).base, &strip, &four), "");
}

}  // namespace
#endif
