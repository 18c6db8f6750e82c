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
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
namespace gen = bvr::gen;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

std::size_t rev(std::size_t v, int bits) {
  std::size_t r = 0;
  for (int b = 0; b < bits; ++b) r = (r << 1) | ((v >> b) & 1);
  return r;
}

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

// The levels with spans `spans`, in order, on the range [r0, r0 + x.size())
// of a vector of order L, in long double. Forward: t = w x[i + h], x[i] + t,
// x[i] - t; backward: u + v, (u - v) conj(w); w = w^rev_(L-1)(G), G the
// global group (position / 2h).
void model_levels(std::vector<cld>& x, std::size_t r0, int L, const std::vector<std::size_t>& spans, bool forward) {
  const long double n = std::ldexp(1.0L, L);
  for (const std::size_t h : spans) {
    for (std::size_t g = 0; g < x.size() / (2 * h); ++g) {
      const std::size_t group = (r0 + 2 * h * g) / (2 * h);
      const long double phi = 2 * kPi * static_cast<long double>(rev(group, L - 1)) / n;
      const cld w(std::cos(phi), -std::sin(phi));
      for (std::size_t q = 0; q < h; ++q) {
        cld& a = x[2 * h * g + q];
        cld& b = x[2 * h * g + q + h];
        const cld u = a, v = b;
        if (forward) {
          a = u + w * v;
          b = u - w * v;
        } else {
          a = u + v;
          b = (u - v) * std::conj(w);
        }
      }
    }
  }
}

std::vector<std::size_t> fwd_spans(std::size_t n_range, int levels) {
  std::vector<std::size_t> s;
  for (int t = 1; t <= levels; ++t) s.push_back(n_range >> t);
  return s;
}

std::vector<std::size_t> bwd_spans(std::size_t h0, int levels) {
  std::vector<std::size_t> s;
  for (int t = 0; t < levels; ++t) s.push_back(h0 << t);
  return s;
}

long double rel_error(const std::vector<float>& got, const std::vector<cld>& want, long double scale) {
  return bvr_test::rel_rms_error(got.data(), want, scale);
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
    const std::size_t r0 = n_range * static_cast<std::size_t>(c.group);
    std::vector<cld> x = bvr_test::random_complex(n_range, 7u + static_cast<unsigned>(c.group));
    std::vector<float> v = bvr_test::to_interleaved<float>(x);
    // Guard elements on both sides of the range stay untouched.
    std::vector<float> guarded(v.size() + 32, -7.0f);
    std::copy(v.begin(), v.end(), guarded.begin() + 16);

    run_kernel(c, block_of(c.order), guarded.data() + 16);
    model_levels(x, r0, c.order, backward_pass || !forward ? bwd_spans(n_range >> c.levels, c.levels)
                                                           : fwd_spans(n_range, c.levels),
                 forward);

    for (int i = 0; i < 16; ++i) {
      ASSERT_EQ(guarded[i], -7.0f);
      ASSERT_EQ(guarded[guarded.size() - 1 - i], -7.0f);
    }
    std::vector<float> got(guarded.begin() + 16, guarded.end() - 16);
    const long double err = rel_error(got, x, c.scale);
    EXPECT_LE(err, bvr_test::accuracy_bound<float>(std::size_t{1} << c.levels)) << "rel rms " << double(err);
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

// Forward and backward DFT of x in natural order, long double.
struct reference {
  std::vector<cld> fwd, bwd;
};

reference reference_of(const std::vector<cld>& x, int L) {
#ifdef BVR_HAVE_FFTW
  (void)L;
  return {bvr_test::reference_dft(x, -1), bvr_test::reference_dft(x, +1)};
#else
  // The level model over all L levels gives the forward DFT in scrambled
  // order, and from scrambled input the backward DFT; a few bins of each are
  // checked against the DFT's sum.
  const std::size_t n = x.size();
  std::vector<cld> f = x, b(n);
  model_levels(f, 0, L, fwd_spans(n, L), true);
  for (std::size_t k = 0; k < n; ++k) b[rev(k, L)] = x[k];
  model_levels(b, 0, L, bwd_spans(1, L), false);
  reference r{std::vector<cld>(n), b};
  for (std::size_t p = 0; p < n; ++p) r.fwd[rev(p, L)] = f[p];
  for (const std::size_t k : {std::size_t{1}, n / 3, n - 1}) {
    cld sf = 0, sb = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const long double phi = 2 * kPi * static_cast<long double>((uint64_t{j} * k) % n) / static_cast<long double>(n);
      sf += x[j] * cld(std::cos(phi), -std::sin(phi));
      sb += x[j] * cld(std::cos(phi), std::sin(phi));
    }
    EXPECT_LT(std::abs(sf - r.fwd[k]), 1e-12L * std::sqrt(static_cast<long double>(n)));
    EXPECT_LT(std::abs(sb - r.bwd[k]), 1e-12L * std::sqrt(static_cast<long double>(n)));
  }
  return r;
#endif
}

struct path_case {
  int order;
  float scale;
  bool ordered;
  std::size_t byte_offset;  // 8: the vector is aligned to its element only
};

#if BVR_LP_GEN_QUICK
const path_case path_cases[] = {
    {16, 1.0f, false, 0}, {16, 0.25f, true, 8}, {17, 1.0f / 131072, false, 8}, {17, 1.0f, true, 0},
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
    const std::size_t n = std::size_t{1} << c.order;
    SCOPED_TRACE("order " + std::to_string(c.order) + (c.ordered ? ", ordered" : ", scrambled") + ", scale " +
                 std::to_string(c.scale) + ", offset " + std::to_string(c.byte_offset));
    const table_block& tb = block_of(c.order);
    const std::vector<cld> x = bvr_test::random_complex(n, 100u + static_cast<unsigned>(c.order));
    const reference ref = reference_of(x, c.order);
    // Forward output y[p] = s X[rev(p)] (scrambled) or s X[p] (ordered).
    std::vector<cld> want_fwd(n), input_bwd(n);
    for (std::size_t p = 0; p < n; ++p) {
      want_fwd[p] = c.ordered ? ref.fwd[p] : ref.fwd[rev(p, c.order)];
      input_bwd[c.ordered ? p : rev(p, c.order)] = x[p];
    }
    const long double bound = bvr_test::accuracy_bound<float>(n);

    bvr_test::canary_buffer<float> buf(2 * n, 16, c.byte_offset);
    const std::vector<float> in = bvr_test::to_interleaved<float>(x);
    std::copy(in.begin(), in.end(), buf.data());
    forward_path(buf.data(), tb, c.scale, c.ordered);
    EXPECT_TRUE(buf.guards_intact());
    const long double ef = bvr_test::rel_rms_error(buf.data(), want_fwd, c.scale);
    EXPECT_LE(ef, bound) << "forward rel rms " << double(ef);

    const std::vector<float> in_b = bvr_test::to_interleaved<float>(input_bwd);
    std::copy(in_b.begin(), in_b.end(), buf.data());
    backward_path(buf.data(), tb, c.scale, c.ordered);
    EXPECT_TRUE(buf.guards_intact());
    const long double eb = bvr_test::rel_rms_error(buf.data(), ref.bwd, c.scale);
    EXPECT_LE(eb, bound) << "backward rel rms " << double(eb);
  }
}

// ---------------------------------------------------------------------------
// Bit reversal.

TEST(LpGenBitrev, MatchesTheBruteForcePermutationAndIsItsOwnInverse) {
#if BVR_LP_GEN_QUICK
  const int orders[] = {0, 1, 2, 3, 4, 5, 10, 15, 16, 17};
#else
  const int orders[] = {0, 1, 2, 3, 4, 5, 10, 14, 15, 16, 17, 18, 20};
#endif
  for (const int L : orders) {
    SCOPED_TRACE("order " + std::to_string(L));
    const std::size_t n = std::size_t{1} << L;
    // Distinct, exactly representable values: element k = (k, -k - 0.5).
    std::vector<float> v(2 * n);
    for (std::size_t k = 0; k < n; ++k) {
      v[2 * k] = static_cast<float>(k);
      v[2 * k + 1] = -static_cast<float>(k) - 0.5f;
    }
    const std::vector<float> original = v;
    // Lengths below 32768 use no table; the base is not read there.
    const float* base = L >= 15 ? block_of(L).base : nullptr;
    const int32_t len = static_cast<int32_t>(n), unused = 1;
    gen::fft_pow2_bitrev_large_c_gen(v.data(), &len, &unused, base);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t k = rev(i, L);
      if (v[2 * i] != original[2 * k] || v[2 * i + 1] != original[2 * k + 1]) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    gen::fft_pow2_bitrev_large_c_gen(v.data(), &len, &unused, base);
    EXPECT_EQ(v, original);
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
