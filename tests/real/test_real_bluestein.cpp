// Real Bluestein transform of every build the processor can run, called
// directly on real specs that took the Bluestein road: forward against the
// long-double reference in PERM order (element 0 Re X0, elements 2k-1 and 2k
// Re Xk and Im Xk) and backward from the rounded reference spectrum to n
// times the input, in place and out of place with guarded buffers; the
// constant input; a failing inner transform; no allocation of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "real/fft_real_bluestein.h"
#include "tests/engine_spec/spec_test_support.h"

namespace {

using namespace spec_test;
using bvr_test::canary_buffer;
using bvr_test::cld;

// Odd lengths above 180 without a mixed-radix plan: primes and 453 = 3 * 151.
// BVR_REAL_BLUESTEIN_QUICK builds the short program of the 32-bit stage.
std::vector<int32_t> lengths() {
#ifdef BVR_REAL_BLUESTEIN_QUICK
  return {181, 191, 453, 523};
#else
  return {181, 191, 453, 523, 2003, 10007, 65537};
#endif
}

template <class Real>
struct real_blue;
template <>
struct real_blue<float> {
  using fn = int32_t (*)(const bvr::fft_dft_spec_s*, const float*, float*, void*);
  static constexpr fn fwd[5] = BVR_BUILD_TABLE(fft_real_fwd_bluestein_s);
  static constexpr fn bwd[5] = BVR_BUILD_TABLE(fft_real_bwd_bluestein_s);
  static const kind_rec<float>& kind() { return kKindS; }
};
template <>
struct real_blue<double> {
  using fn = int32_t (*)(const bvr::fft_dft_spec_d*, const double*, double*, void*);
  static constexpr fn fwd[5] = BVR_BUILD_TABLE(fft_real_fwd_bluestein_d);
  static constexpr fn bwd[5] = BVR_BUILD_TABLE(fft_real_bwd_bluestein_d);
  static const kind_rec<double>& kind() { return kKindD; }
};

template <class Real>
std::string label(int b, int32_t n) {
  return std::string(kBuildNames[b]) + " " + kinds<Real>::name + " n=" + std::to_string(n);
}

// Random real input of n points and its spectrum in PERM order, computed once
// per length in long double.
struct reference_case {
  std::vector<long double> x, perm;
};
const reference_case& reference_of(int32_t n) {
  static std::map<int32_t, reference_case> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  reference_case c;
  c.x = bvr_test::random_real(n, 4100u + static_cast<unsigned>(n));
  const std::vector<cld> X = bvr_test::reference_dft(std::vector<cld>(c.x.begin(), c.x.end()), -1);
  c.perm.resize(n);
  c.perm[0] = X[0].real();
  for (int32_t k = 1; 2 * k < n; ++k) {
    c.perm[2 * k - 1] = X[k].real();
    c.perm[2 * k] = X[k].imag();
  }
  return cache.emplace(n, std::move(c)).first->second;
}

template <class Real>
long double rel_rms(const std::vector<Real>& got, const std::vector<long double>& want, long double scale = 1) {
  return bvr_test::rel_rms_error_real(got.data(), want, scale);
}

// One call of a build's transform with source, destination and work area
// guarded (the work area from a 64-byte boundary, as the kernels hand it
// over). In place when `in_place`; out of place the source must come back
// unchanged. The status goes to *status.
template <class Real>
std::vector<Real> run(int b, bool forward, const spec_of<Real>* spec, const std::vector<Real>& input, bool in_place,
                      int32_t* status) {
  const std::size_t n = input.size();
  canary_buffer<Real> src(n), dst(n);
  canary_buffer<unsigned char> work(static_cast<std::size_t>(spec->work_bytes), 64);
  std::memcpy(src.data(), input.data(), n * sizeof(Real));
  Real* out = in_place ? src.data() : dst.data();
  *status = (forward ? real_blue<Real>::fwd : real_blue<Real>::bwd)[b](spec, src.data(), out, work.data());
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact()) << "write outside the buffers";
  if (!in_place) {
    EXPECT_EQ(std::memcmp(src.data(), input.data(), n * sizeof(Real)), 0) << "source changed";
  }
  return std::vector<Real>(out, out + n);
}

template <class Real>
std::vector<Real> run_ok(int b, bool forward, const spec_of<Real>* spec, const std::vector<Real>& input,
                         bool in_place) {
  int32_t status = -1;
  auto out = run<Real>(b, forward, spec, input, in_place, &status);
  EXPECT_EQ(status, 0);
  return out;
}

// The spec of length n took the Bluestein road: no mixed-radix plan, a padded
// length the smallest power of two not below 2n - 1.
template <class Real>
bool takes_bluestein(const spec_of<Real>* spec, int32_t n) {
  int32_t padded = 1;
  while (padded < 2 * n - 1) padded *= 2;
  return spec->mixed_flag == 0 && n > 180 && spec->blue_len == padded && spec->blue_spec != nullptr;
}

template <class Real>
void sweep(int b) {
  long double worst = 0;
  int32_t worst_n = 0;
  for (const int32_t n : lengths()) {
    SCOPED_TRACE(label<Real>(b, n));
    owned_spec<Real> spec(real_blue<Real>::kind(), b, n);
    ASSERT_EQ(spec.status(), 0);
    ASSERT_TRUE(takes_bluestein<Real>(spec.get(), n)) << "the spec chose another road";
    const reference_case& ref = reference_of(n);
    const std::vector<Real> x(ref.x.begin(), ref.x.end());
    const std::vector<Real> spectrum(ref.perm.begin(), ref.perm.end());
    const long double bound = bvr_test::accuracy_bound<Real>(n);

    const auto fwd_out = run_ok<Real>(b, true, spec.get(), x, false);
    const auto fwd_in = run_ok<Real>(b, true, spec.get(), x, true);
    const auto bwd_out = run_ok<Real>(b, false, spec.get(), spectrum, false);
    const auto bwd_in = run_ok<Real>(b, false, spec.get(), spectrum, true);
    const long double err_fwd = rel_rms(fwd_out, ref.perm);
    const long double err_bwd = rel_rms(bwd_out, ref.x, n);
    EXPECT_LE(err_fwd, bound) << "forward relative RMS error";
    EXPECT_LE(err_bwd, bound) << "backward relative RMS error";
    EXPECT_EQ(std::memcmp(fwd_out.data(), fwd_in.data(), n * sizeof(Real)), 0) << "forward in place differs";
    EXPECT_EQ(std::memcmp(bwd_out.data(), bwd_in.data(), n * sizeof(Real)), 0) << "backward in place differs";
    const auto back = run_ok<Real>(b, false, spec.get(), fwd_out, true);
    EXPECT_LE(rel_rms(back, ref.x, n), 2 * bound) << "forward then backward";
    for (const long double e : {err_fwd, err_bwd}) {
      if (e / bound > worst) {
        worst = e / bound;
        worst_n = n;
      }
    }
  }
  std::printf("real Bluestein %s %s: worst error %.3Lg of the bound at n=%d\n", kBuildNames[b], kinds<Real>::name,
              worst, static_cast<int>(worst_n));
}

TEST(RealBluestein, MatchesReferenceInEveryBuild) {
  for (int b = 0; b <= top_build(); ++b) {
    sweep<float>(b);
    sweep<double>(b);
  }
}

// A constant input of ones gives R0 = n and zero at every other position,
// and the backward transform of that spectrum gives n everywhere.
template <class Real>
void check_constant(int b, int32_t n) {
  SCOPED_TRACE(label<Real>(b, n));
  owned_spec<Real> spec(real_blue<Real>::kind(), b, n);
  ASSERT_EQ(spec.status(), 0);
  const Real tol = Real(64) * n * std::numeric_limits<Real>::epsilon();
  const auto f = run_ok<Real>(b, true, spec.get(), std::vector<Real>(n, Real(1)), false);
  EXPECT_NEAR(f[0], Real(n), tol);
  for (int32_t i = 1; i < n; ++i) ASSERT_NEAR(f[i], Real(0), tol) << "element " << i;
  std::vector<Real> perm(n, Real(0));
  perm[0] = Real(n);
  const auto x = run_ok<Real>(b, false, spec.get(), perm, false);
  for (int32_t j = 0; j < n; ++j) ASSERT_NEAR(x[j], Real(n), tol) << "element " << j;
}

TEST(RealBluestein, ConstantInput) {
  for (int b = 0; b <= top_build(); ++b) {
    check_constant<float>(b, 181);
    check_constant<double>(b, 181);
  }
}

// The transforms allocate nothing: with every allocation failing they still
// succeed. When an inner transform fails (a spec copy whose inner spec is a
// dead record, tag 0), its status comes back and the destination keeps its
// content, in both directions.
template <class Real>
void check_failure_and_allocation(int b) {
  const int32_t n = 191;
  SCOPED_TRACE(label<Real>(b, n));
  owned_spec<Real> spec(real_blue<Real>::kind(), b, n);
  ASSERT_EQ(spec.status(), 0);
  const std::vector<Real> input(n, Real(0.5));
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "backward");
    {
      alloc_spy spy(0);
      int32_t status = -1;
      run<Real>(b, forward, spec.get(), input, false, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(spy.allocations(), 0);
    }
    alignas(32) unsigned char dead[256] = {};
    spec_of<Real> forged = *spec.get();
    forged.blue_spec = reinterpret_cast<bvr::fft_pow2_spec*>(dead);
    canary_buffer<unsigned char> work(static_cast<std::size_t>(spec->work_bytes), 64);
    std::vector<Real> dst(n, Real(7));
    const auto fn = (forward ? real_blue<Real>::fwd : real_blue<Real>::bwd)[b];
    EXPECT_EQ(fn(&forged, input.data(), dst.data(), work.data()), bvr::fft_sts_bad_tag);
    for (const Real v : dst) ASSERT_EQ(v, Real(7));
  }
}

TEST(RealBluestein, InnerFailureAndNoAllocation) {
  for (int b = 0; b <= top_build(); ++b) {
    check_failure_and_allocation<float>(b);
    check_failure_and_allocation<double>(b);
  }
}

}  // namespace
