// Ordered mixed-radix passes of the generic, SSE and SSE2 builds, each build
// called directly: every first and twiddled pass (radix 2, 3, 4, 5 and generic
// odd radices up to 149), the SSE2 last pass of the split layouts and fused
// first pass, forward and inverse, single and double precision,
// against a long-double evaluation of what the pass computes; counts of 0, 1
// and several; aligned and 8-byte-off data; in place against out of place;
// the column-0 rule of each table layout; the fused first pass of every SIMD
// build; and whole transforms strung from
// the passes of a factor list, as the drivers run them breadth first.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tests/engine_mixed_passes/mr_pass_support.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using namespace mrt;

// The generic, SSE and SSE2 builds.
constexpr int kLevels = 3;

template <class T>
long double bound_for(int32_t r) {
  // Each output is a sum of r twiddled terms; the generic butterfly adds up to
  // (r - 1)/2 products in sequence.
  return bvr_test::accuracy_bound<T>(static_cast<size_t>(r) * 4, 6.0L);
}

template <class T>
std::string tag(int level, const char* what, int32_t r, int32_t rem, int32_t blocks, bool fwd, size_t off) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s %s %s r=%d rem=%d blocks=%d %s off=%zu", kBuildName[level],
                sizeof(T) == 8 ? "double" : "single", what, r, rem, blocks, fwd ? "fwd" : "inv", off);
  return buf;
}

// The SSE2 drivers' fix-up of a split layout: interleaved data in place.
template <class T>
void split_to_interleaved(T* data, int32_t n, lay l) {
  if constexpr (sizeof(T) == 4) {
    if (l == lay::quad) bvr::sse2::fft_mr_interleave_c_sse2(data, n);
  } else {
    if (l == lay::pair) bvr::fft_mr_swap_pairs_z(data, n);
  }
}

// ---------------------------------------------------------------------------
// Twiddled passes.

struct tw_case {
  int32_t r;
  int32_t rem;
};

// Whether the build's twiddled pass of radix r takes `rem` columns (the plans
// of the SSE2 build give radix 2 and 4 only even (double) or multiple-of-4
// (single) remaining, and radix 3 and 5 at least 3 when odd).
template <class T>
bool tw_valid(int level, int32_t r, int32_t rem) {
  if (level < 2 || r > 5) return true;
  if (r == 2 || r == 4) return sizeof(T) == 8 ? rem % 2 == 0 : rem % 4 == 0;
  return rem % 2 == 0 || rem >= 3;
}

// MRT_QUICK (the 32-bit stage's program) keeps one remaining of each class.
std::vector<tw_case> tw_cases() {
  std::vector<tw_case> v;
#ifdef MRT_QUICK
  for (int32_t r : {2, 3, 4, 5, 7, 13})
    for (int32_t rem : {1, 2, 3, 4, 6, 8}) v.push_back({r, rem});
  for (int32_t rem : {2, 3}) v.push_back({149, rem});
#else
  for (int32_t r : {2, 3, 4, 5, 7, 11, 13})
    for (int32_t rem : {1, 2, 3, 4, 5, 6, 7, 8, 10, 12}) v.push_back({r, rem});
  // Generic passes at an odd radix the plans never use, and the largest prime.
  for (int32_t rem : {1, 2, 3, 4}) v.push_back({3 + 6, rem});
  for (int32_t rem : {1, 2, 3, 4, 5, 8}) v.push_back({149, rem});
#endif
  return v;
}

// The generic passes are reached with a radix above 5; radix 3 and 5 generic
// butterflies are checked separately below.
template <class T>
void check_twiddled_level(int level) {
  const auto& ps = passes<T>(level);
  for (const tw_case& c : tw_cases()) {
    if (!tw_valid<T>(level, c.r, c.rem)) continue;
    const bool generic = c.r > 5;
    for (int32_t blocks : {1, 3}) {
      if (generic && blocks > 1 && c.r > 13) continue;
      const size_t n = size_t(c.r) * c.rem * blocks;
      const lay l = stage_layout<T>(level, c.rem);
      const auto x = bvr_test::random_complex(n, 17u + c.r * 31u + c.rem);
      const stage_table<T> table(level, c.r, c.rem, false);
      const radix_table<T> rt(c.r);
      aligned_block<T> scratch(size_t(8) * c.r + 16);
      for (bool fwd : {true, false}) {
        const auto want = ref_twiddled(x, c.r, c.rem, blocks, fwd);
        std::vector<T> first_result;
        for (size_t off : {size_t(0), size_t(8)}) {
          SCOPED_TRACE(tag<T>(level, "twiddled", c.r, c.rem, blocks, fwd, off));
          canary_buffer<T> src(2 * n, 16, off), dst(2 * n, 16, off);
          store_layout(x, l, src.data());
          std::vector<T> src_copy(src.data(), src.data() + 2 * n);
          run_twiddled(ps, fwd, c.r, src.data(), dst.data(), c.rem, blocks, table.get(), rt.get(), scratch.p);
          EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
          EXPECT_EQ(0, std::memcmp(src_copy.data(), src.data(), 2 * n * sizeof(T))) << "source changed";
          const auto got = load_layout(dst.data(), n, l);
          std::vector<T> gi(2 * n);
          store_layout(got, lay::natural, gi.data());
          const long double err = bvr_test::rel_rms_error(gi.data(), want);
          EXPECT_LE(err, bound_for<T>(c.r)) << "error " << static_cast<double>(err);
          // The last pass of a split layout: the same bits as the pass and the
          // fix-up after it, out of place and in place.
          if (ps.last[0] != nullptr && l != lay::natural && blocks == 1) {
            std::vector<T> fixed(dst.data(), dst.data() + 2 * n);
            split_to_interleaved(fixed.data(), static_cast<int32_t>(n), l);
            canary_buffer<T> out(2 * n, 16, off), inplace(2 * n, 16, off);
            std::memcpy(inplace.data(), src.data(), 2 * n * sizeof(T));
            const auto last = ps.last[fwd ? 0 : 1];
            last(src.data(), out.data(), c.r, c.rem, rt.get(), table.get(), scratch.p);
            last(inplace.data(), inplace.data(), c.r, c.rem, rt.get(), table.get(), scratch.p);
            EXPECT_TRUE(out.guards_intact() && inplace.guards_intact());
            EXPECT_EQ(0, std::memcmp(fixed.data(), out.data(), 2 * n * sizeof(T))) << "last pass differs";
            EXPECT_EQ(0, std::memcmp(fixed.data(), inplace.data(), 2 * n * sizeof(T))) << "last pass in place differs";
          }
          // In place gives the same bits.
          run_twiddled(ps, fwd, c.r, src.data(), src.data(), c.rem, blocks, table.get(), rt.get(), scratch.p);
          EXPECT_EQ(0, std::memcmp(src.data(), dst.data(), 2 * n * sizeof(T))) << "in place differs";
          EXPECT_TRUE(src.guards_intact());
          // The unaligned path gives the same bits as the aligned one.
          if (off == 0) {
            first_result.assign(dst.data(), dst.data() + 2 * n);
          } else {
            EXPECT_EQ(0, std::memcmp(first_result.data(), dst.data(), 2 * n * sizeof(T))) << "path differs";
          }
        }
        // Source aligned, destination not: the same bits again.
        canary_buffer<T> src(2 * n, 16, 0), dst(2 * n, 16, 8);
        store_layout(x, l, src.data());
        run_twiddled(ps, fwd, c.r, src.data(), dst.data(), c.rem, blocks, table.get(), rt.get(), scratch.p);
        EXPECT_EQ(0, std::memcmp(first_result.data(), dst.data(), 2 * n * sizeof(T)))
            << tag<T>(level, "mixed alignment", c.r, c.rem, blocks, fwd, 8);
      }
    }
  }
}

TEST(MixedPasses, TwiddledAgainstReference) {
  for (int level = 0; level < kLevels && level <= runnable_level(); ++level) {
    check_twiddled_level<double>(level);
    check_twiddled_level<float>(level);
  }
}

// Column 0 of a stage: the x87 passes and the SSE2 natural-layout passes skip
// its table entries; the SSE2 split and paired layouts multiply by them (the
// plans store ones there), so a table with other values there changes the
// result. Unused slots of a layout are never read.
template <class T>
void check_column0_level(int level) {
  const auto& ps = passes<T>(level);
  for (const tw_case& c : tw_cases()) {
    if (!tw_valid<T>(level, c.r, c.rem) || c.rem < 2) continue;
    const size_t n = size_t(c.r) * c.rem;
    const lay l = stage_layout<T>(level, c.rem);
    const auto x = bvr_test::random_complex(n, 5u + c.r + c.rem);
    const stage_table<T> clean(level, c.r, c.rem, false), poisoned(level, c.r, c.rem, true);
    const radix_table<T> rt(c.r);
    aligned_block<T> scratch(size_t(8) * c.r + 16);
    for (bool fwd : {true, false}) {
      SCOPED_TRACE(tag<T>(level, "column 0", c.r, c.rem, 1, fwd, 0));
      std::vector<T> src(2 * n), a(2 * n), b(2 * n);
      store_layout(x, l, src.data());
      run_twiddled(ps, fwd, c.r, src.data(), a.data(), c.rem, 1, clean.get(), rt.get(), scratch.p);
      run_twiddled(ps, fwd, c.r, src.data(), b.data(), c.rem, 1, poisoned.get(), rt.get(), scratch.p);
      const bool same = std::memcmp(a.data(), b.data(), 2 * n * sizeof(T)) == 0;
      EXPECT_EQ(!reads_column0<T>(level, c.r, c.rem), same);
    }
  }
}

TEST(MixedPasses, ColumnZeroTwiddles) {
  for (int level = 0; level < kLevels && level <= runnable_level(); ++level) {
    check_column0_level<double>(level);
    check_column0_level<float>(level);
  }
}

// A count of 0 (blocks or remaining) touches nothing.
template <class T>
void check_zero_counts_level(int level) {
  const auto& ps = passes<T>(level);
  const radix_table<T> rt(7);
  aligned_block<T> scratch(64);
  for (int32_t r : {2, 3, 4, 5, 7}) {
    const stage_table<T> table(level, r, 4, false);
    for (bool fwd : {true, false}) {
      std::vector<T> src(2 * r * 4, T(1)), dst(2 * r * 4, T(-7));
      const std::vector<T> before = dst;
      if (r <= 5) ps.tw[fwd ? 0 : 1][r](src.data(), dst.data(), 4, 0, table.get());
      if (r > 5) ps.gtw[fwd ? 0 : 1](src.data(), dst.data(), r, 0, rt.get(), table.get(), scratch.p);
      EXPECT_EQ(before, dst) << kBuildName[level] << " r=" << r;
    }
  }
  const int32_t perm[1] = {0};
  for (int32_t f : {2, 3, 4, 5, 7}) {
    for (bool fwd : {true, false}) {
      std::vector<T> src(64, T(1)), dst(64, T(-7));
      const std::vector<T> before = dst;
      const int d = fwd ? 0 : 1;
      if (f <= 5) {
        if (!ps.first[d][f]) continue;
        ps.first[d][f](src.data(), 1, dst.data(), 3, 0, perm);
        ps.first[d][f](src.data(), 1, dst.data(), 0, 1, perm);
      } else {
        ps.gfirst[d](src.data(), 1, dst.data(), f, 0, rt.get(), scratch.p);
      }
      EXPECT_EQ(before, dst) << kBuildName[level] << " first f=" << f;
    }
  }
}

TEST(MixedPasses, ZeroCountsDoNothing) {
  for (int level = 0; level < kLevels && level <= runnable_level(); ++level) {
    check_zero_counts_level<double>(level);
    check_zero_counts_level<float>(level);
  }
}

// ---------------------------------------------------------------------------
// First passes.

struct first_case {
  int32_t f, s, e, blocks;
};

template <class T>
void check_first_level(int level) {
  const auto& ps = passes<T>(level);
  const std::vector<first_case> cases = {
      // One twiddled stage: permutation [0], stride 1, leaf i at i, i + e, ...
      {3, 1, 4, 1}, {5, 1, 3, 1}, {2, 1, 3, 1}, {4, 1, 3, 1}, {2, 1, 1, 1}, {4, 1, 2, 1},
      // Several blocks through a shuffled permutation.
      {3, 4, 5, 4}, {5, 6, 3, 6}, {2, 5, 3, 5}, {4, 2, 3, 2}, {4, 6, 5, 6},
      // Generic radices, each block one call.
      {7, 1, 3, 1}, {11, 2, 2, 2}, {13, 3, 3, 3}, {149, 1, 2, 1}, {149, 2, 1, 2}, {9, 2, 3, 2}};
  for (const first_case& c : cases) {
    if (c.f <= 5 && !ps.first[0][c.f]) continue;  // radix 2 and 4 exist in the SSE2 build only
    const size_t n = size_t(c.f) * c.e * c.blocks;
    std::vector<int32_t> perm(c.blocks);
    std::iota(perm.begin(), perm.end(), 0);
    std::shuffle(perm.begin(), perm.end(), std::mt19937(c.f * 7 + c.blocks));
    const auto x = bvr_test::random_complex(n, 99u + c.f);
    const radix_table<T> rt(c.f);
    aligned_block<T> scratch(size_t(8) * c.f + 16);
    const lay l = first_layout<T>(level, c.f);
    for (bool fwd : {true, false}) {
      const auto want = ref_first(x, c.f, c.s, c.e, c.blocks, perm, fwd);
      std::vector<T> aligned_result;
      for (size_t off : {size_t(0), size_t(8)}) {
        SCOPED_TRACE(tag<T>(level, "first", c.f, c.e, c.blocks, fwd, off));
        canary_buffer<T> src(2 * n, 16, off), dst(2 * n, 16, off);
        store_layout(x, lay::natural, src.data());
        run_first(ps, fwd, c.f, src.data(), c.s, dst.data(), c.e, c.blocks, perm.data(), rt.get(), scratch.p);
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
        const auto got = load_layout(dst.data(), n, l);
        std::vector<T> gi(2 * n);
        store_layout(got, lay::natural, gi.data());
        const long double err = bvr_test::rel_rms_error(gi.data(), want);
        EXPECT_LE(err, bound_for<T>(c.f)) << "error " << static_cast<double>(err);
        if (off == 0) {
          aligned_result.assign(dst.data(), dst.data() + 2 * n);
        } else {
          EXPECT_EQ(0, std::memcmp(aligned_result.data(), dst.data(), 2 * n * sizeof(T))) << "path differs";
        }
      }
    }
  }
}

TEST(MixedPasses, FirstAgainstReference) {
  for (int level = 0; level < kLevels && level <= runnable_level(); ++level) {
    check_first_level<double>(level);
    check_first_level<float>(level);
  }
}

// The fused first pass of the SIMD builds (radix F = 4 or 2 under a stage of
// radix 3 or 5, R = F): the same bits as the SSE2 build's first pass and
// twiddled pass (and, as the last stage, the fix-up) one after the other; one
// block also in place. Leaves in shuffled block order, and in natural order
// (the leaves of blocks 2j and 2j + 1 side by side, which single precision
// takes two blocks at a time at F = 4, an odd last block alone). At F = 2
// single precision keeps the natural layout, double precision the pairs.
template <class T>
void check_fused_first(int32_t F) {
  using fused_fn = void (*)(const T*, int32_t, T*, int32_t, int32_t, const int32_t*, const T*, int32_t);
  struct build_fused {
    int level;
    const char* name;
    fused_fn fn[2];
  };
  build_fused builds[3];
  // The three SIMD builds' fused fronts of radix R in precision p.
#define BVR_FUSED_BUILDS(R, p)                                                                          \
  builds[0] = {2, "sse2", {&bvr::sse2::fft_mr_first##R##_twiddled_fwd_##p##_sse2,                        \
                           &bvr::sse2::fft_mr_first##R##_twiddled_inv_##p##_sse2}};                       \
  builds[1] = {3, "sse3", {&bvr::sse3::fft_mr_first##R##_twiddled_fwd_##p##_sse3,                        \
                           &bvr::sse3::fft_mr_first##R##_twiddled_inv_##p##_sse3}};                       \
  builds[2] = {4, "ssse3", {&bvr::ssse3::fft_mr_first##R##_twiddled_fwd_##p##_ssse3,                     \
                            &bvr::ssse3::fft_mr_first##R##_twiddled_inv_##p##_ssse3}};
  if constexpr (sizeof(T) == 4) {
    if (F == 4) {
      BVR_FUSED_BUILDS(4, c)
    } else {
      BVR_FUSED_BUILDS(2, c)
    }
  } else {
    if (F == 4) {
      BVR_FUSED_BUILDS(4, z)
    } else {
      BVR_FUSED_BUILDS(2, z)
    }
  }
#undef BVR_FUSED_BUILDS
  const auto& ps = passes<T>(2);
  const lay l = first_layout<T>(2, F);
  struct fused_case {
    int32_t h, s, blocks;
    bool last, shuffled;
  };
  const fused_case cases[] = {{3, 1, 1, true, true},   {5, 1, 1, true, true},   {3, 1, 1, false, true},
                              {5, 2, 2, false, true},  {3, 4, 4, false, true},  {5, 5, 5, false, true},
                              {5, 5, 5, false, false}, {3, 4, 4, false, false}, {5, 2, 2, true, false},
                              {3, 3, 3, true, false}};
  for (const fused_case& c : cases) {
    const int32_t n = F * c.h * c.blocks;
    std::vector<int32_t> perm(c.blocks);
    std::iota(perm.begin(), perm.end(), 0);
    if (c.shuffled) std::shuffle(perm.begin(), perm.end(), std::mt19937(c.h + c.blocks));
    const auto x = bvr_test::random_complex(size_t(n), 41u + n);
    const stage_table<T> table(2, c.h, F, false);
    for (bool fwd : {true, false}) {
      for (size_t off : {size_t(0), size_t(8)}) {
        SCOPED_TRACE(tag<T>(2, c.last ? "fused last" : "fused", c.h, c.s, c.blocks, fwd, off) +
                     (c.shuffled ? " shuffled" : " natural") + " F=" + std::to_string(F));
        canary_buffer<T> src(2 * size_t(n), 16, off), two(2 * size_t(n), 16, off);
        store_layout(x, lay::natural, src.data());
        run_first<T>(ps, fwd, F, src.data(), c.s, two.data(), c.h, c.blocks, perm.data(), nullptr, nullptr);
        run_twiddled<T>(ps, fwd, c.h, two.data(), two.data(), F, c.blocks, table.get(), nullptr, nullptr);
        if (c.last) split_to_interleaved(two.data(), n, l);
        for (const build_fused& b : builds) {
          if (b.level > runnable_level()) continue;
          SCOPED_TRACE(b.name);
          canary_buffer<T> one(2 * size_t(n), 16, off), in(2 * size_t(n), 16, off);
          const auto f = b.fn[fwd ? 0 : 1];
          f(src.data(), c.s, one.data(), c.h, c.blocks, perm.data(), table.get(), c.last ? 1 : 0);
          EXPECT_TRUE(src.guards_intact() && one.guards_intact());
          EXPECT_EQ(0, std::memcmp(two.data(), one.data(), 2 * size_t(n) * sizeof(T)));
          if (c.blocks == 1 && c.s == 1) {
            store_layout(x, lay::natural, in.data());
            f(in.data(), c.s, in.data(), c.h, c.blocks, perm.data(), table.get(), c.last ? 1 : 0);
            EXPECT_EQ(0, std::memcmp(two.data(), in.data(), 2 * size_t(n) * sizeof(T))) << "in place";
          }
        }
      }
    }
  }
}

TEST(MixedPasses, FusedFirstTwiddledMatchesTwoPasses) {
  if (runnable_level() < 2) GTEST_SKIP() << "no SSE2";
  for (int32_t F : {4, 2}) {
    check_fused_first<double>(F);
    check_fused_first<float>(F);
  }
}

// The generic butterflies are exact p-point transforms for any odd p >= 3,
// also where a dedicated pass would normally run.
template <class T>
void check_generic_small_level(int level) {
  const auto& ps = passes<T>(level);
  for (int32_t p : {3, 5, 9, 15}) {
    const radix_table<T> rt(p);
    aligned_block<T> scratch(size_t(8) * p + 16);
    const auto x = bvr_test::random_complex(size_t(p) * 3, 3u + p);
    for (bool fwd : {true, false}) {
      SCOPED_TRACE(tag<T>(level, "generic small", p, 3, 1, fwd, 0));
      // First pass, three leaves at stride 1.
      std::vector<T> src(2 * x.size()), dst(2 * x.size());
      store_layout(x, lay::natural, src.data());
      ps.gfirst[fwd ? 0 : 1](src.data(), 1, dst.data(), p, 3, rt.get(), scratch.p);
      const std::vector<int32_t> perm{0};
      const auto want = ref_first(x, p, 1, 3, 1, perm, fwd);
      EXPECT_LE(bvr_test::rel_rms_error(dst.data(), want), bound_for<T>(p));
      // Twiddled pass with one column (no twiddles at all).
      std::vector<T> one(2 * size_t(p)), out(2 * size_t(p));
      std::vector<cld> xs(x.begin(), x.begin() + p);
      store_layout(xs, lay::natural, one.data());
      const stage_table<T> table(0, p, 1, false);
      ps.gtw[fwd ? 0 : 1](one.data(), out.data(), p, 1, rt.get(), table.get(), scratch.p);
      EXPECT_LE(bvr_test::rel_rms_error(out.data(), small_dft(xs, fwd)), bound_for<T>(p));
    }
  }
}

TEST(MixedPasses, GenericButterflyAnyOddRadix) {
  for (int level = 0; level < kLevels && level <= runnable_level(); ++level) {
    check_generic_small_level<double>(level);
    check_generic_small_level<float>(level);
  }
}

// ---------------------------------------------------------------------------
// Whole transforms: the first pass and the twiddled stages of a factor list,
// breadth first in one group, as the ordered drivers run them.

template <class T>
std::vector<cld> run_transform(int level, const std::vector<int32_t>& factors, const std::vector<cld>& x, bool fwd,
                               size_t off) {
  const auto& ps = passes<T>(level);
  const int32_t s = static_cast<int32_t>(factors.size()) - 2;
  const int32_t n = static_cast<int32_t>(x.size());
  std::vector<int32_t> rem(s + 1), span(s + 1), blocks(s + 1);
  int32_t q = n, sp = 1, b = 1;
  for (int32_t i = 0; i <= s; ++i) {
    q /= factors[i];
    rem[i] = q;
    span[i] = sp;
    blocks[i] = b;
    sp *= factors[i];
    b *= factors[i];
  }
  // Digit reversal over the radices of stages 0 .. s - 1.
  std::vector<int32_t> perm{0};
  for (int32_t i = s - 1; i >= 0; --i) {
    std::vector<int32_t> next(perm.size() * factors[i]);
    for (int32_t a = 0; a < factors[i]; ++a)
      for (size_t k = 0; k < perm.size(); ++k) next[perm.size() * a + k] = factors[i] * perm[k] + a;
    perm.swap(next);
  }
  const int32_t last = factors[s + 1];
  canary_buffer<T> src(2 * size_t(n), 16, off), dst(2 * size_t(n), 16, off);
  store_layout(x, lay::natural, src.data());
  int32_t biggest = 3;
  for (int32_t f : factors) biggest = std::max(biggest, f);
  aligned_block<T> scratch(size_t(8) * biggest + 16);
  const radix_table<T> last_table(last);
  run_first(ps, fwd, last, src.data(), span[s], dst.data(), factors[s], blocks[s], perm.data(), last_table.get(),
            scratch.p);
  for (int32_t i = s; i >= 0; --i) {
    const stage_table<T> table(level, factors[i], rem[i], false);
    const radix_table<T> rt(factors[i]);
    run_twiddled(ps, fwd, factors[i], dst.data(), dst.data(), rem[i], blocks[i], table.get(), rt.get(), scratch.p);
  }
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
  // The SSE2 drivers' fix-up of the split layouts.
  split_to_interleaved(dst.data(), n, stage_layout<T>(level, rem[0]));
  EXPECT_TRUE(dst.guards_intact());
  return load_layout(dst.data(), size_t(n), lay::natural);
}

struct plan_case {
  int32_t n;
  std::vector<int32_t> x87;   // factor order of the SSE and generic plans
  std::vector<int32_t> simd;  // factor order of the SSE2 plans
};

const std::vector<plan_case>& plan_cases() {
  static const std::vector<plan_case> v = {
      {6, {2, 3}, {3, 2}},
      {12, {4, 3}, {3, 4}},
      {15, {3, 5}, {3, 5}},
      {24, {2, 4, 3}, {2, 3, 4}},
      {30, {2, 3, 5}, {5, 3, 2}},
      {60, {4, 3, 5}, {5, 3, 4}},
      {84, {4, 3, 7}, {7, 3, 4}},
      {105, {3, 5, 7}, {3, 5, 7}},
      {298, {2, 149}, {149, 2}},
#ifndef MRT_QUICK
      {1050, {2, 3, 5, 5, 7}, {7, 3, 5, 5, 2}},
      {1452, {4, 3, 11, 11}, {11, 3, 11, 4}},
#endif
  };
  return v;
}

template <class T>
void check_transforms_level(int level) {
  for (const plan_case& c : plan_cases()) {
    const auto& factors = level < 2 ? c.x87 : c.simd;
    const auto x = bvr_test::random_complex(size_t(c.n), 1234u + c.n);
    for (size_t off : {size_t(0), size_t(8)}) {
      for (bool fwd : {true, false}) {
        SCOPED_TRACE(tag<T>(level, "transform", c.n, 0, 1, fwd, off));
        const auto got = run_transform<T>(level, factors, x, fwd, off);
        std::vector<T> gi(2 * got.size());
        store_layout(got, lay::natural, gi.data());
        const long double err = bvr_test::rel_rms_error(gi.data(), bvr_test::reference_dft(x, fwd ? -1 : 1));
        EXPECT_LE(err, bvr_test::accuracy_bound<T>(size_t(c.n), 8.0L)) << "error " << static_cast<double>(err);
      }
      // Forward then inverse gives n times the input: nothing scales.
      SCOPED_TRACE(tag<T>(level, "round trip", c.n, 0, 1, true, off));
      const auto y = run_transform<T>(level, factors, x, true, off);
      std::vector<cld> yr(y.size());
      for (size_t k = 0; k < y.size(); ++k) yr[k] = y[k];
      const auto z = run_transform<T>(level, factors, yr, false, off);
      std::vector<T> zi(2 * z.size());
      store_layout(z, lay::natural, zi.data());
      EXPECT_LE(bvr_test::rel_rms_error(zi.data(), x, static_cast<long double>(c.n)),
                bvr_test::accuracy_bound<T>(size_t(c.n), 16.0L));
    }
  }
}

TEST(MixedPasses, WholeTransformsBreadthFirst) {
  for (int level = 0; level < kLevels && level <= runnable_level(); ++level) {
    check_transforms_level<double>(level);
    check_transforms_level<float>(level);
  }
}

// The re-interleave of the SSE2 single-precision drivers: whole quad-split
// groups in place, aligned or not; a count of 0 does nothing and a count that
// is not a multiple of 4 leaves the tail alone instead of running past it.
TEST(MixedPasses, InterleaveQuadSplit) {
  if (runnable_level() < 2) GTEST_SKIP() << "no SSE2";
  for (int32_t m : {0, 4, 12, 60, 6, 13}) {
    for (size_t off : {size_t(0), size_t(8)}) {
      SCOPED_TRACE("m=" + std::to_string(m) + " off=" + std::to_string(off));
      const auto x = bvr_test::random_complex(size_t(m), 71u + m);
      canary_buffer<float> buf(2 * size_t(m) + 2, 16, off);
      const int32_t whole = m / 4 * 4;
      std::vector<cld> head(x.begin(), x.begin() + whole);
      store_layout(head, lay::quad, buf.data());
      for (int32_t k = whole; k < m; ++k) {
        buf.data()[2 * k] = static_cast<float>(x[k].real());
        buf.data()[2 * k + 1] = static_cast<float>(x[k].imag());
      }
      bvr::sse2::fft_mr_interleave_c_sse2(buf.data(), m);
      EXPECT_TRUE(buf.guards_intact());
      for (int32_t k = 0; k < m; ++k) {
        EXPECT_EQ(static_cast<float>(x[k].real()), buf.data()[2 * k]) << k;
        EXPECT_EQ(static_cast<float>(x[k].imag()), buf.data()[2 * k + 1]) << k;
      }
    }
  }
}

}  // namespace
