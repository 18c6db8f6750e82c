// The mixed-radix plan builder of every build: factor orders, spans, group
// counts, digit permutations, work sizes, radix-table sharing, the stage
// twiddle layouts, the second-kind rule and the 32-bit size limit.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mixed_support.h"

namespace {

using mrt::built_plan;
using V = std::vector<int32_t>;

struct order_case {
  int32_t m;
  bool single;
  V vector_order;  // SSE2, SSE3, SSSE3
  V column_order;  // SSE, generic
};

// The factor orders, with the swap of the SIMD builds.
TEST(MixedPlan, FactorOrdersPerBuild) {
  const std::vector<order_case> cases = {
      {6, true, {3, 2}, {2, 3}},
      {12, true, {3, 4}, {4, 3}},
      {24, true, {2, 3, 4}, {2, 4, 3}},
      {30, true, {5, 3, 2}, {2, 3, 5}},
      {60, true, {5, 3, 4}, {4, 3, 5}},
      {72, true, {2, 3, 3, 4}, {2, 4, 3, 3}},
      {108, true, {3, 3, 3, 4}, {4, 3, 3, 3}},
      {28, true, {7, 4}, {4, 7}},
      {6000, true, {5, 4, 3, 5, 5, 4}, {4, 4, 3, 5, 5, 5}},
      {2016, true, {2, 7, 4, 3, 3, 4}, {2, 4, 4, 3, 3, 7}},
      {500, false, {5, 5, 5, 4}, {4, 5, 5, 5}},
      {1050, false, {7, 3, 5, 5, 2}, {2, 3, 5, 5, 7}},
      {105, false, {3, 5, 7}, {3, 5, 7}},
  };
  for (int b = 0; b <= mrt::runnable_level(); ++b) {
    for (const order_case& c : cases) {
      SCOPED_TRACE(std::string(mrt::kBuildName[b]) + " m " + std::to_string(c.m));
      const V& want = mrt::vector_build(b) ? c.vector_order : c.column_order;
      if (c.single) {
        built_plan<float> p(b, c.m);
        ASSERT_EQ(p.status(), 0);
        EXPECT_EQ(p.radices(), want);
      } else {
        built_plan<double> p(b, c.m);
        ASSERT_EQ(p.status(), 0);
        EXPECT_EQ(p.radices(), want);
      }
    }
  }
}

template <class Real>
void expect_plan(int b, int32_t m, const V& remaining, const V& span, const V& blocks, const V& perm,
                 int32_t work) {
  SCOPED_TRACE(std::string(mrt::kBuildName[b]) + " " + mrt::builds<Real>::name + " m " + std::to_string(m));
  built_plan<Real> p(b, m);
  ASSERT_EQ(p.status(), 0);
  V q, s;
  for (int32_t i = 0; i <= p->stage_last; ++i) {
    q.push_back(p->stages[i].remaining);
    s.push_back(p->stages[i].span);
  }
  EXPECT_EQ(q, remaining);
  EXPECT_EQ(s, span);
  EXPECT_EQ(p.block_counts(), blocks);
  if (!perm.empty()) {
    EXPECT_EQ(p.perm(), perm);
  }
  if (work >= 0) {
    EXPECT_EQ(p->work_bytes, work);
  }
  EXPECT_EQ(p->second_kind_flag, 0);
  // The last record carries only its radix: the remaining of the last stage.
  EXPECT_EQ(p->stages[p->stage_last + 1].radix, p->stages[p->stage_last].remaining);
  EXPECT_EQ(p->stages[p->stage_last + 1].stage_twiddles, nullptr);
}

TEST(MixedPlan, StagesGroupsPermutationsAndWork) {
  for (int b = 0; b <= mrt::runnable_level(); ++b) {
    if (mrt::vector_build(b)) {
      expect_plan<float>(b, 60, {12, 4}, {1, 5}, {1, 5}, {0, 1, 2, 3, 4}, 544);
      expect_plan<float>(b, 108, {36, 12, 4}, {1, 3, 9}, {1, 3, 9}, {0, 3, 6, 1, 4, 7, 2, 5, 8}, -1);
      expect_plan<float>(b, 28, {4}, {1}, {1}, {0}, 512);
      expect_plan<float>(b, 72, {36, 12, 4}, {1, 2, 6}, {1, 2, 6}, {0, 2, 4, 1, 3, 5}, -1);
      // 13 * 308 = 4004 exceeds the group limit: a new group from stage 1.
      expect_plan<float>(b, 4004, {308, 44, 4}, {1, 13, 91}, {1, 1, 7}, {0, 13, 26, 39, 52, 65, 78}, -1);
      expect_plan<float>(b, 2100, {300, 100, 20, 4}, {1, 7, 21, 105}, {1, 1, 3, 15},
                         {0, 21, 42, 63, 84, 7, 28, 49, 70, 91, 14, 35, 56, 77, 98}, -1);
      {
        built_plan<float> p(b, 2016);
        ASSERT_EQ(p.status(), 0);
        EXPECT_EQ(p.block_counts(), (V{1, 1, 7, 28, 84}));
        const V perm = p.perm();
        ASSERT_EQ(perm.size(), 84u);
        EXPECT_EQ(V(perm.begin(), perm.begin() + 7), (V{0, 56, 112, 14, 70, 126, 28}));
        // Entry 12*d1 + 3*d2 + d3 is 2*(d1 + 7*(d2 + 4*d3)).
        for (int32_t d1 = 0; d1 < 7; ++d1)
          for (int32_t d2 = 0; d2 < 4; ++d2)
            for (int32_t d3 = 0; d3 < 3; ++d3)
              EXPECT_EQ(perm[12 * d1 + 3 * d2 + d3], 2 * (d1 + 7 * (d2 + 4 * d3)));
      }
      // Double: the generic stage of radix 7 in the pair layout counts 2 * 7.
      expect_plan<double>(b, 28, {4}, {1}, {1}, {0}, (28 + 14) * 16 + 64);
    } else {
      expect_plan<float>(b, 60, {15, 5}, {1, 4}, {1, 4}, {0, 1, 2, 3}, 544);
      expect_plan<float>(b, 28, {7}, {1}, {1}, {0}, 344);
      expect_plan<double>(b, 1050, {525, 175, 35, 7}, {1, 2, 6, 30}, {1, 1, 1, 5}, {0, 6, 12, 18, 24},
                          (1050 + 7) * 16 + 64);
      expect_plan<double>(b, 28, {7}, {1}, {1}, {0}, (28 + 7) * 16 + 64);
    }
    // Two factors: one stage, one permutation entry.
    expect_plan<double>(b, 15, {5}, {1}, {1}, {0}, 15 * 16 + 64);
  }
}

// Records of one radix above 5 share a table, and so does an equal last factor.
TEST(MixedPlan, RadixTablesAreSharedBetweenEqualRadices) {
  for (int b = 0; b <= mrt::runnable_level(); ++b) {
    SCOPED_TRACE(mrt::kBuildName[b]);
    built_plan<float> p(b, 3 * 7 * 7 * 11 * 11);  // 3, 7, 7, 11, 11
    ASSERT_EQ(p.status(), 0);
    ASSERT_EQ(p.radices(), (V{3, 7, 7, 11, 11}));
    EXPECT_EQ(p->stages[0].radix_table, nullptr);
    ASSERT_NE(p->stages[1].radix_table, nullptr);
    EXPECT_EQ(p->stages[1].radix_table, p->stages[2].radix_table);
    ASSERT_NE(p->stages[3].radix_table, nullptr);
    EXPECT_NE(p->stages[3].radix_table, p->stages[2].radix_table);
    EXPECT_EQ(p->stages[4].radix_table, p->stages[3].radix_table);
  }
}

// Second kind: ordered up to 2000 (single) / 5000 (double) points; above,
// the scrambled plan keeps the factoriser's order, counts its blocks from the
// last stage back and keeps no permutation.
TEST(MixedPlan, SecondKindRule) {
  for (int b = 0; b <= mrt::runnable_level(); ++b) {
    SCOPED_TRACE(mrt::kBuildName[b]);
    {
      built_plan<float> p(b, 2002, true);
      ASSERT_EQ(p.status(), 0);
      EXPECT_EQ(p->second_kind_flag, 1);
      EXPECT_EQ(p.radices(), (V{2, 7, 11, 13}));
      EXPECT_EQ(p.block_counts(), (V{77, 11, 1}));
      EXPECT_EQ(p->digit_perm, nullptr);
      EXPECT_EQ(p->work_bytes, 13 * 8 + 64);
    }
    {
      built_plan<float> p(b, 2000, true);
      ASSERT_EQ(p.status(), 0);
      EXPECT_EQ(p->second_kind_flag, 0);
      EXPECT_NE(p->digit_perm, nullptr);
    }
    {
      built_plan<double> p(b, 3000, true);
      ASSERT_EQ(p.status(), 0);
      EXPECT_EQ(p->second_kind_flag, 0);
      EXPECT_EQ(p.radices().back(), mrt::vector_build(b) ? 4 : 5);
    }
    {
      built_plan<float> p(b, 3000, true);
      ASSERT_EQ(p.status(), 0);
      EXPECT_EQ(p->second_kind_flag, 1);
      EXPECT_EQ(p.radices(), (V{2, 4, 3, 5, 5, 5}));
    }
  }
}

// The stage twiddles, read back through the layout each build's passes use,
// against w^(t*j*span) computed here.
using cld = std::complex<long double>;

cld expected_twiddle(int32_t m, int64_t span, int64_t j, int64_t t) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double a = -2.0L * pi * static_cast<long double>((t * j * span) % m) / m;
  return cld(std::cos(a), std::sin(a));
}

// Position (in reals) of re / im of T(j, t) in a stage table; -1 when the
// layout does not store it.
template <class Real>
std::pair<int64_t, int64_t> locate(int b, int32_t r, int32_t q, int64_t j, int64_t t, bool real_odd) {
  const bool generic = r > 5;
  const int64_t first = generic ? 0 : 1;
  const int64_t per = r - first;
  if (t < first) return {-1, -1};
  auto column = [&]() -> std::pair<int64_t, int64_t> {
    const int64_t c = j * per + (t - first);
    return {2 * c, 2 * c + 1};
  };
  if (!mrt::vector_build(b)) return column();
  if (sizeof(Real) == 4) {
    if (q % 4 == 0) {
      const int64_t base = 2 * ((j / 4) * 4 * per) + 8 * (t - first);
      return {base + j % 4, base + 4 + j % 4};
    }
    if (generic || real_odd) return column();
    const int64_t start = q % 2 == 0 ? 0 : 1;
    if (j < start) return {-1, -1};
    const int64_t j0 = j - (j - start) % 2;
    const int64_t c = j0 * per + 2 * (t - 1) + (j - j0);
    return {2 * c, 2 * c + 1};
  }
  if (q % 2 == 0 || (r == 3 && !real_odd)) {
    const int64_t start = q % 2 == 0 ? 0 : 1;
    if (j < start) return {-1, -1};
    const int64_t j0 = j - (j - start) % 2;
    const int64_t base = 2 * (j0 * per) + 4 * (t - first);
    return {base + (j - j0), base + 2 + (j - j0)};
  }
  return column();
}

template <class Real>
void check_twiddles(int b, int32_t m, bool real_odd) {
  SCOPED_TRACE(std::string(mrt::kBuildName[b]) + " " + mrt::builds<Real>::name + " m " + std::to_string(m) +
               (real_odd ? " real odd" : ""));
  built_plan<Real> p(b, m, false, real_odd);
  ASSERT_EQ(p.status(), 0);
  const long double tol = 4 * std::numeric_limits<Real>::epsilon();
  // A prime-factor plan's first pass of radix F takes the factors of j mod F.
  const int32_t pfa = mrt::vector_build(b) ? bvr::fft_mixed_pfa(p.operator->()) : 0;
  const int64_t column_mask = pfa != 0 ? ~int64_t{pfa - 1} : ~int64_t{0};
  for (int32_t i = 0; i <= p->stage_last; ++i) {
    const bvr::fft_factor_rec& rec = p->stages[i];
    const auto* tw = static_cast<const Real*>(rec.stage_twiddles);
    ASSERT_NE(tw, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(tw) % 32, 0u);
    int64_t read = 0;
    for (int64_t j = 0; j < rec.remaining; ++j)
      for (int64_t t = 0; t < rec.radix; ++t) {
        const auto pos = locate<Real>(b, rec.radix, rec.remaining, j, t, real_odd);
        if (pos.first < 0) continue;
        ASSERT_LT(pos.second, 2 * int64_t{rec.radix} * rec.remaining);
        const cld want = expected_twiddle(m, rec.span, j & column_mask, t);
        ASSERT_NEAR(tw[pos.first], want.real(), tol) << "stage " << i << " j " << j << " t " << t;
        ASSERT_NEAR(tw[pos.second], want.imag(), tol) << "stage " << i << " j " << j << " t " << t;
        ++read;
      }
    EXPECT_GT(read, 0);
  }
}

TEST(MixedPlan, StageTwiddleLayouts) {
  for (int b = 0; b <= mrt::runnable_level(); ++b) {
    // Quads, pairs from 0 (q = 2 mod 4), pairs from 1 (q odd), generic radices
    // in quads / pairs / columns, radix 2 and 4 stages.
    for (int32_t m : {12, 15, 30, 45, 48, 77, 90, 28, 56, 105, 1000, 6000, 2 * 7 * 3})
      check_twiddles<float>(b, m, false);
    // 100, 500 (4 * odd) and 150 (2 * odd): prime-factor plans in the SIMD
    // builds.
    for (int32_t m : {9, 10, 25, 45, 48, 77, 28, 14, 105, 100, 500, 150, 1050})
      check_twiddles<double>(b, m, false);
    // Plans of real odd lengths keep radix 3 and 5 tables column by column.
    for (int32_t m : {15, 45, 75, 105}) {
      check_twiddles<float>(b, m, true);
      check_twiddles<double>(b, m, true);
    }
  }
}

// The examples of the layouts: m = 12 (quads) and m = 15 (pairs from column 1),
// single precision, SIMD builds; the values are the root table's own bits.
TEST(MixedPlan, LayoutExamples) {
  for (int b = 2; b <= mrt::runnable_level(); ++b) {
    SCOPED_TRACE(mrt::kBuildName[b]);
    bvr::fft_root_table* root12 = mrt::builds<float>::root[b](12);
    const auto* w12 = bvr::fft_root_values<float>(root12);
    {
      built_plan<float> p(b, 12);
      ASSERT_EQ(p.status(), 0);
      const auto* tw = static_cast<const float*>(p->stages[0].stage_twiddles);
      for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(tw[l], w12[l].re);
        EXPECT_EQ(tw[4 + l], w12[l].im);
        EXPECT_EQ(tw[8 + l], w12[2 * l].re);
        EXPECT_EQ(tw[12 + l], w12[2 * l].im);
      }
    }
    bvr::fft_aligned_free(root12);
    bvr::fft_root_table* root15 = mrt::builds<float>::root[b](15);
    const auto* w15 = bvr::fft_root_values<float>(root15);
    {
      built_plan<float> p(b, 15);
      ASSERT_EQ(p.status(), 0);
      const auto* tw = static_cast<const bvr::fft_complex_t<float>*>(p->stages[0].stage_twiddles);
      const int idx[8] = {1, 2, 2, 4, 3, 4, 6, 8};
      for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(tw[2 + k].re, w15[idx[k]].re) << k;
        EXPECT_EQ(tw[2 + k].im, w15[idx[k]].im) << k;
      }
    }
    bvr::fft_aligned_free(root15);
  }
}

// A plan whose blocks exceed the 32-bit range fails with -9 and leaves
// nothing behind (the teardown of the fixture releases what was made).
TEST(MixedPlan, SizesBeyondThe32BitRangeFail) {
  for (int b = 0; b <= mrt::runnable_level(); ++b) {
    SCOPED_TRACE(mrt::kBuildName[b]);
    const int32_t m = 3 << 27;  // 402653184: 16 * m and 8 * m bytes exceed 2^31
    for (int single = 0; single < 2; ++single) {
      // The root table is never read: the first stage block is refused first.
      alignas(32) static double dummy[4];
      if (single) {
        auto* spec = static_cast<bvr::fft_dft_spec_s*>(bvr::fft_aligned_alloc(sizeof(bvr::fft_dft_spec_s)));
        std::memset(spec, 0, sizeof *spec);
        ASSERT_EQ(bvr::fft_dft_factorize_single(spec, m), 1);
        spec->mixed_flag = 1;
        EXPECT_EQ(mrt::builds<float>::plan[b](spec, m, reinterpret_cast<bvr::fft_root_table*>(dummy), m),
                  bvr::fft_sts_no_memory);
        mrt::builds<float>::teardown[b](spec);
      } else {
        auto* spec = static_cast<bvr::fft_dft_spec_d*>(bvr::fft_aligned_alloc(sizeof(bvr::fft_dft_spec_d)));
        std::memset(spec, 0, sizeof *spec);
        ASSERT_EQ(bvr::fft_dft_factorize_double(spec, m), 1);
        spec->mixed_flag = 1;
        EXPECT_EQ(mrt::builds<double>::plan[b](spec, m, reinterpret_cast<bvr::fft_root_table*>(dummy), m),
                  bvr::fft_sts_no_memory);
        mrt::builds<double>::teardown[b](spec);
      }
    }
  }
}

}  // namespace
