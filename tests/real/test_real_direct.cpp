// Real direct transform of every build: forward and backward, both
// precisions, against the long-double reference mapped into the internal
// PERM order (element 0 Re X0, elements 2k-1 and 2k Re Xk and Im Xk), in
// place and out of place with guarded buffers; the exact cases; the builds of
// one arithmetic family agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "real/fft_real_direct.h"
#include "tests/engine_direct/engine_direct_support.h"
#include "tests/support/oracle.h"
#include "tests/support/packed_layout.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using edt::direct_table;
using edt::kBuildName;

// BVR_DIRECT_QUICK builds the short program of the 32-bit stage.
std::vector<int32_t> sweep_lengths() {
#ifdef BVR_DIRECT_QUICK
  return {1, 3, 5, 7, 13, 31, 97, 149, 179};
#else
  std::vector<int32_t> v;
  for (int32_t n = 1; n <= 179; n += 2) v.push_back(n);
  return v;
#endif
}

template <class Real>
struct real_direct;
template <>
struct real_direct<float> {
  using fn = void (*)(const float*, float*, int32_t, const bvr::fft_direct_table*, void*);
  static constexpr fn fwd[edt::kBuilds] = BVR_BUILD_TABLE(fft_real_fwd_direct_s);
  static constexpr fn bwd[edt::kBuilds] = BVR_BUILD_TABLE(fft_real_bwd_direct_s);
  // First build of each arithmetic family, by build: x87, then SIMD from SSE.
  static constexpr int family[edt::kBuilds] = {0, 1, 1, 1, 1};
};
template <>
struct real_direct<double> {
  using fn = void (*)(const double*, double*, int32_t, const bvr::fft_direct_table*, void*);
  static constexpr fn fwd[edt::kBuilds] = BVR_BUILD_TABLE(fft_real_fwd_direct_d);
  static constexpr fn bwd[edt::kBuilds] = BVR_BUILD_TABLE(fft_real_bwd_direct_d);
  static constexpr int family[edt::kBuilds] = {0, 0, 2, 2, 2};
};

// Runs one direction of the build's transform with every buffer guarded (the
// work area 16-byte aligned, as the callers give it). In place when
// `in_place`; out of place the source must come back unchanged.
template <class Real>
std::vector<Real> run(int build, bool forward, const bvr::fft_direct_table* table, const std::vector<Real>& input,
                      bool in_place) {
  const auto n = static_cast<int32_t>(input.size());
  canary_buffer<Real> src(input.size()), dst(input.size());
  canary_buffer<Real> work(std::max<std::size_t>(1, bvr::fft_real_direct_work_bytes<Real>(n) / sizeof(Real)));
  std::memcpy(src.data(), input.data(), input.size() * sizeof(Real));
  Real* out = in_place ? src.data() : dst.data();
  (forward ? real_direct<Real>::fwd : real_direct<Real>::bwd)[build](src.data(), out, n, table, work.data());
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact())
      << "write outside the buffers, n=" << n;
  if (!in_place) {
    EXPECT_EQ(std::memcmp(src.data(), input.data(), input.size() * sizeof(Real)), 0) << "source changed, n=" << n;
  }
  return std::vector<Real>(out, out + input.size());
}

template <class Real>
std::vector<Real> rounded(const std::vector<long double>& v) {
  return std::vector<Real>(v.begin(), v.end());
}
std::vector<long double> widened(const auto& v) { return std::vector<long double>(v.begin(), v.end()); }

// Both directions of every length against the reference, in place equal to
// out of place bit for bit, and forward then backward n times the input.
template <class Real>
void sweep(int build) {
  long double worst = 0;
  int32_t worst_n = 0;
  for (const int32_t n : sweep_lengths()) {
    SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << edt::builds<Real>::name << " n=" << n);
    const auto table = direct_table<Real>(build, n);
    ASSERT_NE(table, nullptr);
    const long double bound = bvr_test::accuracy_bound<Real>(n);
    const auto x = rounded<Real>(bvr_test::random_real(n, 500u + n));
    const auto spectrum = rounded<Real>(bvr_test::random_real(n, 900u + n));
    for (const bool forward : {true, false}) {
      const auto& input = forward ? x : spectrum;
      const auto want = forward ? bvr_test::perm_odd_forward(widened(input)) : bvr_test::perm_odd_backward(widened(input));
      const auto out = run<Real>(build, forward, table.get(), input, false);
      const auto in = run<Real>(build, forward, table.get(), input, true);
      const long double err = bvr_test::rel_rms_error_real(out.data(), want);
      EXPECT_LE(err, bound) << (forward ? "forward" : "backward") << " relative RMS error";
      EXPECT_EQ(std::memcmp(out.data(), in.data(), out.size() * sizeof(Real)), 0)
          << (forward ? "forward" : "backward") << " in place differs from out of place";
      if (err / bound > worst) {
        worst = err / bound;
        worst_n = n;
      }
    }
    const auto back = run<Real>(build, false, table.get(), run<Real>(build, true, table.get(), x, false), true);
    EXPECT_LE(bvr_test::rel_rms_error_real(back.data(), widened(x), n), 2 * bound) << "forward then backward";
  }
  std::printf("real direct %s %s: worst error %.3Lg of the bound at n=%d\n", kBuildName[build],
              edt::builds<Real>::name, worst, static_cast<int>(worst_n));
}

TEST(RealDirect, MatchesReferenceInEveryBuild) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    sweep<float>(b);
    sweep<double>(b);
  }
}

// A constant y gives R0 = n y (exact for these values) and zero elsewhere:
// the imaginary parts exactly, the real parts within rounding. A backward
// spectrum of R0 = 1 alone gives exactly 1 everywhere.
template <class Real>
void check_exact_cases(int build, int32_t n) {
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << edt::builds<Real>::name << " n=" << n);
  const auto table = direct_table<Real>(build, n);
  ASSERT_NE(table, nullptr);
  const Real y = Real(0.75);
  const auto f = run<Real>(build, true, table.get(), std::vector<Real>(n, y), false);
  EXPECT_EQ(f[0], Real(n) * y);
  for (int32_t k = 1; 2 * k < n; ++k) {
    EXPECT_LE(std::fabs(f[2 * k - 1]), n * y * 8 * std::numeric_limits<Real>::epsilon()) << "R" << k;
    EXPECT_EQ(f[2 * k], Real(0)) << "I" << k;
  }
  std::vector<Real> impulse(n, Real(0));
  impulse[0] = Real(1);
  const auto b = run<Real>(build, false, table.get(), impulse, false);
  for (int32_t j = 0; j < n; ++j) EXPECT_EQ(b[j], Real(1)) << "x" << j;
}

TEST(RealDirect, ExactCases) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (const int32_t n : {1, 5, 7, 31, 179}) {
      check_exact_cases<float>(b, n);
      check_exact_cases<double>(b, n);
    }
  }
}

// The builds of one arithmetic family (x87; SIMD with the index chain) sum in
// the same order and give the same bits.
template <class Real>
void check_family(int build, int32_t n) {
  const int first = real_direct<Real>::family[build];
  if (first == build) return;
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " against " << kBuildName[first] << " "
                                    << edt::builds<Real>::name << " n=" << n);
  const auto table = direct_table<Real>(build, n);
  const auto table_first = direct_table<Real>(first, n);
  const auto x = rounded<Real>(bvr_test::random_real(n, 77u + n));
  for (const bool forward : {true, false}) {
    const auto got = run<Real>(build, forward, table.get(), x, false);
    const auto want = run<Real>(first, forward, table_first.get(), x, false);
    EXPECT_EQ(std::memcmp(got.data(), want.data(), got.size() * sizeof(Real)), 0)
        << (forward ? "forward" : "backward");
  }
}

TEST(RealDirect, BuildsOfOneFamilyAgreeBitForBit) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (const int32_t n : {5, 11, 13, 101, 179}) {
      check_family<float>(b, n);
      check_family<double>(b, n);
    }
  }
}

}  // namespace
