// Scrambled mixed-radix drivers of every build the processor (or
// BVR_CPU_LEVEL) allows, called directly: the forward result position by
// position against the long-double reference arranged in the digit-reversed
// order, the inverse of a scrambled spectrum against the reference of its
// natural arrangement, forward then inverse giving n times the input, in place
// against out of place, the input left alone, guards around the arrays, and a
// null work pointer for plans without generic radices. Plans come from the
// builds' own builder (lengths above 2000 single / 5000 double, recursing
// through the drivers' groups) and, for short lengths the engine keeps in
// natural order, from the definitions (scr_support.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fft_dft_compute.h"
#include "scr_support.h"
#include "services/serv_cpu.h"

namespace {

using bvr_test::cld;
using scrt::kBuildName;

int top_build() { return bvr::serv_cpu_type(); }

template <class Real, class Spec>
void check_plan(int b, const Spec* spec, const std::string& what) {
  using D = scrt::drivers<Real>;
  const int32_t n = spec->stages[0].radix * spec->stages[0].remaining;
  const std::vector<int32_t> f = scrt::plan_factors(spec);
  SCOPED_TRACE(std::string(kBuildName[b]) + (sizeof(Real) == 4 ? " single " : " double ") + what + " n " +
               std::to_string(n));
  const std::size_t un = static_cast<std::size_t>(n);
  const long double bound = bvr_test::accuracy_bound<Real>(un);
  // Plans without a generic radix run with a null work pointer.
  mrt::aligned_block<unsigned char> work(static_cast<std::size_t>(spec->work_bytes) + 64);
  void* w = spec->work_bytes > 0 ? static_cast<void*>(work.p) : nullptr;

  const std::vector<Real> x = scrt::interleave<Real>(bvr_test::random_complex(un, 17u + n));
  const std::vector<cld> xr = scrt::as_cld(x.data(), un);
  const std::vector<cld> want = scrt::permuted(bvr_test::reference_dft(xr, -1), f);

  // Forward, out of place and in place.
  bvr_test::canary_buffer<Real> src(x.size()), dst(x.size()), inpl(x.size());
  std::memcpy(src.data(), x.data(), x.size() * sizeof(Real));
  std::memcpy(inpl.data(), x.data(), x.size() * sizeof(Real));
  D::fwd()[b](spec, src.data(), dst.data(), w);
  D::fwd()[b](spec, inpl.data(), inpl.data(), w);
  const long double err = bvr_test::rel_rms_error(dst.data(), want);
  EXPECT_LE(err, bound) << "forward, relative RMS error " << static_cast<double>(err);
  EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(Real)), 0) << "forward changed its input";
  EXPECT_EQ(std::memcmp(inpl.data(), dst.data(), x.size() * sizeof(Real)), 0) << "in place differs";
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && inpl.guards_intact());

  // The inverse of the forward result: n times the input.
  const std::vector<Real> y(dst.data(), dst.data() + x.size());
  bvr_test::canary_buffer<Real> back(x.size());
  D::inv()[b](spec, dst.data(), back.data(), w);
  const long double rerr = bvr_test::rel_rms_error(back.data(), xr, static_cast<long double>(n));
  EXPECT_LE(rerr, bound) << "round trip, relative RMS error " << static_cast<double>(rerr);
  EXPECT_EQ(std::memcmp(dst.data(), y.data(), y.size() * sizeof(Real)), 0) << "inverse changed its input";
  EXPECT_TRUE(back.guards_intact());

  // The inverse of any scrambled spectrum: position P holds Z[k(P)], the
  // result is the backward DFT of Z in natural order.
  const std::vector<Real> z = scrt::interleave<Real>(bvr_test::random_complex(un, 29u + n));
  const std::vector<cld> zs = scrt::as_cld(z.data(), un);
  const std::vector<int64_t> k_of = scrt::scrambled_index(f);
  std::vector<cld> zn(un);
  for (std::size_t P = 0; P < un; ++P) zn[static_cast<std::size_t>(k_of[P])] = zs[P];
  const std::vector<cld> want_inv = bvr_test::reference_dft(zn, +1);
  bvr_test::canary_buffer<Real> zsrc(x.size()), zdst(x.size()), zin(x.size());
  std::memcpy(zsrc.data(), z.data(), z.size() * sizeof(Real));
  std::memcpy(zin.data(), z.data(), z.size() * sizeof(Real));
  D::inv()[b](spec, zsrc.data(), zdst.data(), w);
  D::inv()[b](spec, zin.data(), zin.data(), w);
  const long double ierr = bvr_test::rel_rms_error(zdst.data(), want_inv);
  EXPECT_LE(ierr, bound) << "inverse, relative RMS error " << static_cast<double>(ierr);
  EXPECT_EQ(std::memcmp(zin.data(), zdst.data(), z.size() * sizeof(Real)), 0) << "in place differs";
  EXPECT_EQ(std::memcmp(zsrc.data(), z.data(), z.size() * sizeof(Real)), 0) << "inverse changed its input";
  EXPECT_TRUE(zsrc.guards_intact() && zdst.guards_intact() && zin.guards_intact());
}

// The order rule, written out from its definition, against the examples it
// is known by.
TEST(ScrambledOrder, DefinitionExamples) {
  // Stage radix 3, last factor 5.
  EXPECT_EQ(scrt::scrambled_index({3, 5}), (std::vector<int64_t>{0, 5, 10, 1, 6, 11, 2, 7, 12, 3, 8, 13, 4, 9, 14}));
  // 60 = 4, 3, 5: position d0 + 4 (d1 + 3 d2) holds X[15 d0 + 5 d1 + d2].
  const auto k60 = scrt::scrambled_index({4, 3, 5});
  for (int d0 = 0; d0 < 4; ++d0)
    for (int d1 = 0; d1 < 3; ++d1)
      for (int d2 = 0; d2 < 5; ++d2) EXPECT_EQ(k60[d0 + 4 * (d1 + 3 * d2)], 15 * d0 + 5 * d1 + d2);
  EXPECT_EQ(k60[1], 15);
  EXPECT_EQ(k60[4], 5);
  EXPECT_EQ(k60[12], 1);
  // 2025 = 3, 3, 3, 3, 5, 5.
  const auto k2025 = scrt::scrambled_index({3, 3, 3, 3, 5, 5});
  EXPECT_EQ(std::vector<int64_t>(k2025.begin(), k2025.begin() + 8),
            (std::vector<int64_t>{0, 675, 1350, 225, 900, 1575, 450, 1125}));
}

// Short plans built from the definitions: every radix kind in the stages
// (2, 3, 4, 5, generic, a generic last factor), the worked orders of 15 and
// 60 points, and in double precision plans long enough to recurse.
TEST(ScrambledDrivers, PlansFromTheDefinitions) {
  const std::vector<std::vector<int32_t>> single = {{3, 5},    {5, 3}, {4, 3, 5},  {2, 3},     {4, 3},
                                                    {2, 5, 3}, {7, 3}, {4, 11, 7}, {13, 7, 5}, {2, 4, 4, 3, 3, 7}};
  const std::vector<std::vector<int32_t>> dbl = {
      {3, 5}, {4, 3, 5}, {7, 3}, {2, 4, 4, 3, 3, 7}, {3, 3, 3, 3, 5, 5}, {3, 3, 3, 3, 3, 3, 3}, {4, 4, 3, 5, 5, 5}};
  for (int b = 0; b <= top_build(); ++b) {
    for (const auto& f : single) {
      scrt::forged_plan<float> plan(f);
      check_plan<float>(b, plan.get(), "forged");
    }
    for (const auto& f : dbl) {
      scrt::forged_plan<double> plan(f);
      check_plan<double>(b, plan.get(), "forged");
    }
  }
}

// The forward result of 15 = (3, 5) and of 60 = (4, 3, 5) against the worked
// orders, value by value.
TEST(ScrambledDrivers, WorkedOrders) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildName[b]);
    {
      scrt::forged_plan<double> plan({3, 5});
      const std::vector<cld> x = bvr_test::random_complex(15, 5u);
      const std::vector<double> in = scrt::interleave<double>(x);
      std::vector<double> out(in.size());
      scrt::drivers<double>::fwd()[b](plan.get(), in.data(), out.data(), nullptr);
      const std::vector<cld> X = bvr_test::naive_dft(scrt::as_cld(in.data(), 15), -1);
      const int order[15] = {0, 5, 10, 1, 6, 11, 2, 7, 12, 3, 8, 13, 4, 9, 14};
      for (int P = 0; P < 15; ++P) {
        EXPECT_NEAR(out[2 * P], static_cast<double>(X[order[P]].real()), 1e-13) << P;
        EXPECT_NEAR(out[2 * P + 1], static_cast<double>(X[order[P]].imag()), 1e-13) << P;
      }
    }
    {
      scrt::forged_plan<double> plan({4, 3, 5});
      const std::vector<double> in = scrt::interleave<double>(bvr_test::random_complex(60, 6u));
      std::vector<double> out(in.size());
      scrt::drivers<double>::fwd()[b](plan.get(), in.data(), out.data(), nullptr);
      const std::vector<cld> X = bvr_test::naive_dft(scrt::as_cld(in.data(), 60), -1);
      for (int d0 = 0; d0 < 4; ++d0)
        for (int d1 = 0; d1 < 3; ++d1)
          for (int d2 = 0; d2 < 5; ++d2) {
            const int P = d0 + 4 * (d1 + 3 * d2), k = 15 * d0 + 5 * d1 + d2;
            EXPECT_NEAR(out[2 * P], static_cast<double>(X[k].real()), 1e-13) << P;
            EXPECT_NEAR(out[2 * P + 1], static_cast<double>(X[k].imag()), 1e-13) << P;
          }
    }
  }
}

// Plans of the builds' own builder above the second-kind limits: single 2016
// (generic last factor 7), 2025, 2187 = 3^7, 2384 = 4*4*149 (three factors:
// breadth-first at the top although above the group limit), 5103 = 3^6*7 and
// the two-factor 139*149; double 5103, 6000 and 139*149.
TEST(ScrambledDrivers, BuilderPlans) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t n : {2016, 2025, 2187, 2384, 5103, 139 * 149}) {
      scrt::built_plan<float> plan(b, n);
      ASSERT_EQ(plan.status(), 0);
      ASSERT_EQ(plan->second_kind_flag, 1) << n;
      check_plan<float>(b, plan.get(), "built");
    }
    for (int32_t n : {5103, 6000, 139 * 149}) {
      scrt::built_plan<double> plan(b, n);
      ASSERT_EQ(plan.status(), 0);
      ASSERT_EQ(plan->second_kind_flag, 1) << n;
      check_plan<double>(b, plan.get(), "built");
    }
  }
}

// 2025 in single precision keeps the factoriser's order 3, 3, 3, 3, 5 | 5;
// positions 0 to 7 of the forward result hold X[0], X[675], X[1350], X[225],
// X[900], X[1575], X[450], X[1125].
TEST(ScrambledDrivers, WorkedExample2025) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildName[b]);
    scrt::built_plan<float> plan(b, 2025);
    ASSERT_EQ(plan.status(), 0);
    const auto* s = plan.get();
    ASSERT_EQ(s->stage_last, 4);
    const int32_t r[5] = {3, 3, 3, 3, 5}, q[5] = {675, 225, 75, 25, 5}, sp[5] = {1, 3, 9, 27, 81},
                  B[5] = {135, 45, 15, 5, 1};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(s->stages[i].radix, r[i]);
      EXPECT_EQ(s->stages[i].remaining, q[i]);
      EXPECT_EQ(s->stages[i].span, sp[i]);
      EXPECT_EQ(s->stages[i].block_count, B[i]);
    }
    EXPECT_EQ(s->stages[5].radix, 5);
    EXPECT_EQ(s->work_bytes, 0);
    const std::vector<float> in = scrt::interleave<float>(bvr_test::random_complex(2025, 8u));
    std::vector<float> out(in.size());
    scrt::drivers<float>::fwd()[b](s, in.data(), out.data(), nullptr);
    const std::vector<cld> X = bvr_test::reference_dft(scrt::as_cld(in.data(), 2025), -1);
    const int k[8] = {0, 675, 1350, 225, 900, 1575, 450, 1125};
    for (int P = 0; P < 8; ++P) {
      EXPECT_NEAR(out[2 * P], static_cast<double>(X[k[P]].real()), 1e-3) << P;
      EXPECT_NEAR(out[2 * P + 1], static_cast<double>(X[k[P]].imag()), 1e-3) << P;
    }
  }
}

// The second-kind compute entries: above 2000 (single) / 5000 (double) points
// the spec keeps its scrambled plan and the entries run the scrambled drivers
// (digit-reversed spectrum forward, natural result backward), with the
// caller's work area, their own (null work) and in place, and with the
// spec's normalisation applied to the scrambled result; at the limits the
// same entries give natural order.
template <class Real>
struct entries;
template <>
struct entries<float> {
  using spec = bvr::fft_dft_spec_s;
  static constexpr int32_t (*create[scrt::kBuilds])(spec**, int32_t, int32_t,
                                                    int32_t) = BVR_BUILD_TABLE(fft_dft_spec_create_c_b);
  static constexpr int32_t (*destroy[scrt::kBuilds])(spec*) = BVR_BUILD_TABLE(fft_dft_spec_free_c_b);
  static constexpr int32_t (*fwd[scrt::kBuilds])(const float*, float*, const spec*,
                                                 void*) = BVR_BUILD_TABLE(fft_dft_fwd_c_b);
  static constexpr int32_t (*inv[scrt::kBuilds])(const float*, float*, const spec*,
                                                 void*) = BVR_BUILD_TABLE(fft_dft_inv_c_b);
};
template <>
struct entries<double> {
  using spec = bvr::fft_dft_spec_d;
  static constexpr int32_t (*create[scrt::kBuilds])(spec**, int32_t, int32_t,
                                                    int32_t) = BVR_BUILD_TABLE(fft_dft_spec_create_z_b);
  static constexpr int32_t (*destroy[scrt::kBuilds])(spec*) = BVR_BUILD_TABLE(fft_dft_spec_free_z_b);
  static constexpr int32_t (*fwd[scrt::kBuilds])(const double*, double*, const spec*,
                                                 void*) = BVR_BUILD_TABLE(fft_dft_fwd_z_b);
  static constexpr int32_t (*inv[scrt::kBuilds])(const double*, double*, const spec*,
                                                 void*) = BVR_BUILD_TABLE(fft_dft_inv_z_b);
};

template <class Real>
void check_entries(int b, int32_t n, int32_t norm) {
  using E = entries<Real>;
  SCOPED_TRACE(std::string(kBuildName[b]) + (sizeof(Real) == 4 ? " single" : " double") + " n " + std::to_string(n) +
               " norm " + std::to_string(norm));
  typename E::spec* spec = nullptr;
  ASSERT_EQ(E::create[b](&spec, n, norm, 0), 0);
  ASSERT_EQ(spec->mixed_flag, 1);
  const bool scrambled = n > bvr::fft_mixed_second_kind_above<Real>;
  EXPECT_EQ(spec->second_kind_flag, scrambled ? 1 : 0);
  const std::size_t un = static_cast<std::size_t>(n);
  const std::vector<Real> x = scrt::interleave<Real>(bvr_test::random_complex(un, 31u + n));
  const std::vector<cld> xr = scrt::as_cld(x.data(), un);
  std::vector<cld> want = bvr_test::reference_dft(xr, -1);
  if (scrambled) want = scrt::permuted(want, scrt::plan_factors(spec));
  const long double fscale = norm == bvr::fft_norm_fwd ? 1.0L / n : 1.0L;
  const long double iscale = norm == bvr::fft_norm_fwd ? 1.0L : static_cast<long double>(n);
  const long double bound = bvr_test::accuracy_bound<Real>(un);
  mrt::aligned_block<unsigned char> work(static_cast<std::size_t>(spec->work_bytes) + 64);
  std::vector<Real> first;
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode == 0 ? "caller's work" : mode == 1 ? "own work" : "in place");
    bvr_test::canary_buffer<Real> src(x.size(), 16, 8), dst(x.size(), 16, 8), back(x.size());
    std::memcpy(src.data(), x.data(), x.size() * sizeof(Real));
    Real* out = mode == 2 ? src.data() : dst.data();
    void* w = mode == 1 ? nullptr : static_cast<void*>(work.p + 8);
    ASSERT_EQ(E::fwd[b](src.data(), out, spec, w), 0);
    const long double err = bvr_test::rel_rms_error(out, want, fscale);
    EXPECT_LE(err, bound) << "forward, relative RMS error " << static_cast<double>(err);
    if (first.empty())
      first.assign(out, out + x.size());
    else
      EXPECT_EQ(std::memcmp(first.data(), out, x.size() * sizeof(Real)), 0) << "placements differ";
    ASSERT_EQ(E::inv[b](out, back.data(), spec, w), 0);
    const long double rerr = bvr_test::rel_rms_error(back.data(), xr, iscale);
    EXPECT_LE(rerr, bound) << "round trip, relative RMS error " << static_cast<double>(rerr);
    EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && back.guards_intact());
  }
  EXPECT_EQ(E::destroy[b](spec), 0);
}

TEST(ScrambledEntries, SecondKindSpecs) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t n : {2016, 2025, 2187, 2384}) check_entries<float>(b, n, bvr::fft_norm_none);
    check_entries<float>(b, 2025, bvr::fft_norm_fwd);
    for (int32_t n : {5103, 6000}) check_entries<double>(b, n, bvr::fft_norm_none);
    check_entries<double>(b, 6000, bvr::fft_norm_fwd);
    // At the limits the plans are ordered.
    check_entries<float>(b, 2000, bvr::fft_norm_none);
    check_entries<double>(b, 5000, bvr::fft_norm_none);
  }
}

}  // namespace
