// Direct DFT of every build: accuracy against the long-double oracle for odd
// lengths 3 to 149 in both directions and precisions, in place and out of
// place, with guarded buffers; exact results for impulses; the rounding order
// each build promises, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "tests/engine_direct/engine_direct_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using edt::builds;
using edt::direct_table;
using edt::kBuildName;
using edt::kLayout;
using edt::owned;

// BVR_DIRECT_QUICK builds the short program of the 32-bit stage.
std::vector<int32_t> sweep_lengths() {
#ifdef BVR_DIRECT_QUICK
  return {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 25, 31, 49, 97, 149};
#else
  std::vector<int32_t> v;
  for (int32_t n = 3; n <= 149; n += 2) v.push_back(n);
  return v;
#endif
}

template <class Real>
std::vector<Real> interleave(const std::vector<cld>& x) {
  std::vector<Real> v(2 * x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    v[2 * i] = static_cast<Real>(x[i].real());
    v[2 * i + 1] = static_cast<Real>(x[i].imag());
  }
  return v;
}

template <class Real>
std::vector<cld> widen(const std::vector<Real>& v) {
  std::vector<cld> x(v.size() / 2);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = cld(v[2 * i], v[2 * i + 1]);
  return x;
}

// Runs the build's direct transform with every buffer guarded. In place when
// `in_place`; out of place the source must come back unchanged.
template <class Real>
std::vector<Real> run_direct(int build, int32_t n, int32_t direction, const bvr::fft_direct_table* table,
                             const std::vector<Real>& input, bool in_place) {
  const std::size_t count = 2 * static_cast<std::size_t>(n);
  canary_buffer<Real> src(count), dst(count);
  canary_buffer<Real> work(static_cast<std::size_t>(bvr::fft_direct_work_bytes<Real>(n)) / sizeof(Real));
  std::memcpy(src.data(), input.data(), count * sizeof(Real));
  Real* out = in_place ? src.data() : dst.data();
  builds<Real>::direct[build](src.data(), out, n, direction, table, work.data());
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && work.guards_intact())
      << "write outside the buffers, n=" << n;
  if (!in_place) {
    EXPECT_EQ(std::memcmp(src.data(), input.data(), count * sizeof(Real)), 0) << "source changed, n=" << n;
  }
  return std::vector<Real>(out, out + count);
}

template <class Real>
void sweep(int build) {
  long double worst_ratio = 0;
  int32_t worst_n = 0;
  for (int32_t n : sweep_lengths()) {
    const auto table = direct_table<Real>(build, n);
    ASSERT_NE(table, nullptr);
    const std::vector<Real> x = interleave<Real>(bvr_test::random_complex(n, 1000u + n));
    const std::vector<cld> xw = widen(x);
    const long double bound = bvr_test::accuracy_bound<Real>(n);
    for (int32_t direction : {+1, -1}) {
      SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << builds<Real>::name << " n=" << n
                                        << " direction " << direction);
      const std::vector<cld> want = bvr_test::reference_dft(xw, -direction);
      const std::vector<Real> out = run_direct<Real>(build, n, direction, table.get(), x, false);
      const std::vector<Real> in = run_direct<Real>(build, n, direction, table.get(), x, true);
      const long double err = bvr_test::rel_rms_error(out.data(), want);
      EXPECT_LE(err, bound) << "relative RMS error";
      EXPECT_EQ(std::memcmp(out.data(), in.data(), out.size() * sizeof(Real)), 0)
          << "in place differs from out of place";
      if (err / bound > worst_ratio) {
        worst_ratio = err / bound;
        worst_n = n;
      }
    }
  }
  std::printf("direct %s %s: worst error %.3Lg of the bound at n=%d\n", kBuildName[build], builds<Real>::name,
              worst_ratio, static_cast<int>(worst_n));
}

TEST(DirectDft, MatchesOracleInEveryBuild) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    sweep<float>(b);
    sweep<double>(b);
  }
}

// An impulse at 0 comes out in every bin; an impulse of 1 at position 1 gives
// forward X(k) = w(k), X(n-k) = conj w(k), exactly the stored roots, and the
// conjugates backward.
template <class Real>
void check_impulses(int build, int32_t n) {
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << builds<Real>::name << " n=" << n);
  const auto table = direct_table<Real>(build, n);
  ASSERT_NE(table, nullptr);
  const auto* w = bvr::fft_direct_roots<Real>(table.get());
  std::vector<Real> x(2 * n, Real(0));
  x[0] = Real(0.75);
  x[1] = Real(-1.25);
  for (int32_t direction : {+1, -1}) {
    const auto y = run_direct<Real>(build, n, direction, table.get(), x, false);
    for (int32_t k = 0; k < n; ++k) {
      ASSERT_EQ(y[2 * k], Real(0.75)) << "k=" << k;
      ASSERT_EQ(y[2 * k + 1], Real(-1.25)) << "k=" << k;
    }
  }
  std::fill(x.begin(), x.end(), Real(0));
  x[2] = Real(1);
  for (int32_t direction : {+1, -1}) {
    const auto y = run_direct<Real>(build, n, direction, table.get(), x, false);
    const Real conj = direction > 0 ? Real(1) : Real(-1);
    ASSERT_EQ(y[0], Real(1));
    ASSERT_EQ(y[1], Real(0));
    for (int32_t k = 1; k <= (n - 1) / 2; ++k) {
      ASSERT_EQ(y[2 * k], w[k].re) << "k=" << k << " direction " << direction;
      ASSERT_EQ(y[2 * k + 1], conj * w[k].im) << "k=" << k << " direction " << direction;
      ASSERT_EQ(y[2 * (n - k)], w[k].re) << "n-k, k=" << k << " direction " << direction;
      ASSERT_EQ(y[2 * (n - k) + 1], -conj * w[k].im) << "n-k, k=" << k << " direction " << direction;
    }
  }
}

TEST(DirectDft, Impulses) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (int32_t n : {3, 5, 7, 13, 31, 149}) {
      check_impulses<float>(b, n);
      check_impulses<double>(b, n);
    }
  }
}

// Forward then backward returns n times the input.
template <class Real>
void check_round_trip(int build, int32_t n) {
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << builds<Real>::name << " n=" << n);
  const auto table = direct_table<Real>(build, n);
  ASSERT_NE(table, nullptr);
  const std::vector<Real> x = interleave<Real>(bvr_test::random_complex(n, 7u * n));
  const auto f = run_direct<Real>(build, n, +1, table.get(), x, false);
  const auto b = run_direct<Real>(build, n, -1, table.get(), f, true);
  EXPECT_LE(bvr_test::rel_rms_error(b.data(), widen(x), static_cast<long double>(n)),
            2 * bvr_test::accuracy_bound<Real>(n));
}

TEST(DirectDft, ForwardThenBackwardScalesByLength) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (int32_t n : {3, 9, 23, 101, 149}) {
      check_round_trip<float>(b, n);
      check_round_trip<double>(b, n);
    }
  }
}

// Bit-exact models of the summation order of the two forms. Pair records are
// (s.re, s.im, d.re, d.im) rounded to Real: formed in Real by the SIMD copies,
// in extended precision and then rounded by the x87 copies. r(p) = kp mod n.
template <class Real>
struct folded {
  std::vector<Real> rec;
  folded(const std::vector<Real>& x, int32_t n, bool extended) : rec(4 * ((n - 1) / 2)) {
    for (int32_t p = 1; p <= (n - 1) / 2; ++p) {
      const Real* a = &x[2 * p];
      const Real* b = &x[2 * (n - p)];
      Real* q = &rec[4 * (p - 1)];
      for (int l = 0; l < 2; ++l) {
        if (extended) {
          q[l] = static_cast<Real>(static_cast<long double>(a[l]) + static_cast<long double>(b[l]));
          q[2 + l] = static_cast<Real>(static_cast<long double>(a[l]) - static_cast<long double>(b[l]));
        } else {
          q[l] = a[l] + b[l];
          q[2 + l] = a[l] - b[l];
        }
      }
    }
  }
};

template <class Real, class Acc>
void combine(std::vector<Real>& y, int32_t n, int32_t k, int32_t direction, Acc cre, Acc cim, Acc sre, Acc sim) {
  const Acc f = direction > 0 ? Acc(1) : Acc(-1);
  y[2 * k] = static_cast<Real>(cre + (-f * sim));
  y[2 * k + 1] = static_cast<Real>(cim + f * sre);
  y[2 * (n - k)] = static_cast<Real>(cre + f * sim);
  y[2 * (n - k) + 1] = static_cast<Real>(cim + (-f * sre));
}

// Extended precision: one running sum in order; X(0) from the unrounded sums.
template <class Real>
std::vector<Real> model_x87(const std::vector<Real>& x, int32_t n, int32_t direction,
                            const bvr::fft_complex_t<Real>* w) {
  using ext = long double;
  const folded<Real> f(x, n, true);
  std::vector<Real> y(2 * n);
  ext s0r = x[0], s0i = x[1];
  for (int32_t p = 1; p <= (n - 1) / 2; ++p) {
    s0r += static_cast<ext>(x[2 * p]) + static_cast<ext>(x[2 * (n - p)]);
    s0i += static_cast<ext>(x[2 * p + 1]) + static_cast<ext>(x[2 * (n - p) + 1]);
  }
  y[0] = static_cast<Real>(s0r);
  y[1] = static_cast<Real>(s0i);
  for (int32_t k = 1; k <= (n - 1) / 2; ++k) {
    ext cre = x[0], cim = x[1], sre = 0, sim = 0;
    for (int32_t p = 1; p <= (n - 1) / 2; ++p) {
      const auto& r = w[(static_cast<int64_t>(k) * p) % n];
      const Real* q = &f.rec[4 * (p - 1)];
      cre += static_cast<ext>(r.re) * q[0];
      cim += static_cast<ext>(r.re) * q[1];
      sre += static_cast<ext>(r.im) * q[2];
      sim += static_cast<ext>(r.im) * q[3];
    }
    combine<Real, ext>(y, n, k, direction, cre, cim, sre, sim);
  }
  return y;
}

// SIMD forms, every operation rounded to Real. Single: odd pairs into the sum
// that starts from x(0), even pairs into a second one, added afterwards, then
// the last pair of an odd count. Double: one running sum in order.
template <class Real>
std::vector<Real> model_simd(const std::vector<Real>& x, int32_t n, int32_t direction,
                             const bvr::fft_complex_t<Real>* w, bool two_partials) {
  const folded<Real> f(x, n, false);
  const int32_t pairs = (n - 1) / 2;
  std::vector<Real> y(2 * n);
  Real s0r = x[0], s0i = x[1];
  for (int32_t p = 1; p <= pairs; ++p) {
    s0r = s0r + f.rec[4 * (p - 1)];
    s0i = s0i + f.rec[4 * (p - 1) + 1];
  }
  y[0] = s0r;
  y[1] = s0i;
  for (int32_t k = 1; k <= pairs; ++k) {
    Real a[4] = {x[0], x[1], 0, 0}, b[4] = {0, 0, 0, 0};
    auto add = [&](Real* acc, int32_t p) {
      const auto& r = w[(static_cast<int64_t>(k) * p) % n];
      const Real m[4] = {r.re, r.re, r.im, r.im};
      for (int l = 0; l < 4; ++l) {
        const Real prod = f.rec[4 * (p - 1) + l] * m[l];
        acc[l] = acc[l] + prod;
      }
    };
    if (two_partials) {
      int32_t p = 1;
      for (; p + 1 <= pairs; p += 2) {
        add(a, p);
        add(b, p + 1);
      }
      for (int l = 0; l < 4; ++l) a[l] = a[l] + b[l];
      if (p <= pairs) add(a, p);
    } else {
      for (int32_t p = 1; p <= pairs; ++p) add(a, p);
    }
    combine<Real, Real>(y, n, k, direction, a[0], a[1], a[2], a[3]);
  }
  return y;
}

template <class Real>
void check_rounding_order(int build, int32_t n) {
  const bool simd = builds<Real>::chain(build);
  if (simd && FLT_EVAL_METHOD != 0) return;  // the model needs arithmetic in Real
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << builds<Real>::name << " n=" << n);
  const auto table = direct_table<Real>(build, n);
  ASSERT_NE(table, nullptr);
  const auto* w = bvr::fft_direct_roots<Real>(table.get());
  const std::vector<Real> x = interleave<Real>(bvr_test::random_complex(n, 31u * n));
  for (int32_t direction : {+1, -1}) {
    const auto got = run_direct<Real>(build, n, direction, table.get(), x, false);
    const auto want = simd ? model_simd<Real>(x, n, direction, w, std::is_same_v<Real, float>)
                           : model_x87<Real>(x, n, direction, w);
    for (int32_t k = 0; k < n; ++k) {
      ASSERT_EQ(std::memcmp(&got[2 * k], &want[2 * k], 2 * sizeof(Real)), 0)
          << "k=" << k << " direction " << direction << ": (" << got[2 * k] << ", " << got[2 * k + 1]
          << ") want (" << want[2 * k] << ", " << want[2 * k + 1] << ")";
    }
  }
}

// P = (n-1)/2 odd (7, 11, 19) ends the two-partial-sum form with a separate
// last pair, P even (5, 13, 17) does not.
TEST(DirectDft, RoundingOrderOfEachBuild) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (int32_t n : {3, 5, 7, 11, 13, 17, 19, 63, 149}) {
      check_rounding_order<float>(b, n);
      check_rounding_order<double>(b, n);
    }
  }
}

}  // namespace
