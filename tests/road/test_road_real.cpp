// One-dimensional real transforms through the exports, from create to free:
// single and double precision, forward and backward, in place and out of
// place, in each packed layout (CCS, PACK, PERM and conjugate-even data in
// complex layout), against the long-double reference mapped into the layout.
// Also the descriptor's scale factors, the elements each layout defines as
// zero, and the requests that commit refuses with
// DFTI_UNIMPLEMENTED.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "road_real_support.h"
#include "road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_test::descriptor;
using namespace road_real;

// BVR_ROAD_REAL_QUICK builds the short program of the emulated 32-bit stage.
#ifdef BVR_ROAD_REAL_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

// Every length up to 70, then the lengths that take each path of the
// kernels: the split step over the complex direct (298), mixed-radix (300)
// and Bluestein (302) transforms of the half length; odd lengths through the
// real mixed-radix transform (105 ... 3375), the real direct transform up to
// 179 and the real Bluestein transform above it (181, 453 = 3 x 151, 523,
// 2003); powers of two.
std::vector<int32_t> table_lengths() {
  std::vector<int32_t> lengths;
  for (int32_t n = 1; n <= 70; ++n) lengths.push_back(n);
  const std::vector<int32_t> more =
      quick ? std::vector<int32_t>{105, 128, 175, 181, 300}
            : std::vector<int32_t>{96,  100, 105, 127, 128, 143,  150,  151,  175,  179,  180,  181, 298,
                                   300, 302, 315, 362, 453, 500,  523,  693,  1000, 1024, 1155, 2003, 2187,
                                   3375, 4096};
  lengths.insert(lengths.end(), more.begin(), more.end());
  return lengths;
}

// The input of a request: x for a forward transform; for a backward one the
// spectrum of x in the layout, with NaN in the elements that the layout
// defines as zero (the imaginary parts of X(0) and, for even n, X(n/2)),
// which a backward transform must not read.
template <class Real>
std::vector<Real> input_of(const request& q) {
  const real_oracle& o = oracle_of(q.n);
  std::vector<Real> in;
  const std::vector<long double> source = q.forward ? o.x : packed(q.format, o.X);
  for (const long double v : source) in.push_back(static_cast<Real>(v));
  if (!q.forward && complex_pairs(q.format)) {
    in[1] = std::numeric_limits<Real>::quiet_NaN();
    if (q.n % 2 == 0) in[q.n + 1] = std::numeric_limits<Real>::quiet_NaN();
  }
  return in;
}

// Runs one request and checks the result against the reference. Returns
// false after the first failure.
template <class Real>
bool check_request(const request& q, const char* precision) {
  SCOPED_TRACE(describe(q, precision));
  const real_oracle& o = oracle_of(q.n);
  const outcome<Real> r = run<Real>(q, input_of<Real>(q));
  EXPECT_EQ(r.status, 0);
  if (q.forward) {
    const std::vector<long double> want = packed(q.format, o.X);
    const long double err = bvr_test::rel_rms_error_real(r.out.data(), want);
    EXPECT_LE(err, bvr_test::accuracy_bound<Real>(q.n)) << "relative RMS error " << static_cast<double>(err);
    if (complex_pairs(q.format)) {
      EXPECT_EQ(r.out[1], Real(0)) << "imaginary part of X(0)";
      if (q.n % 2 == 0) {
        EXPECT_EQ(r.out[q.n + 1], Real(0)) << "imaginary part of X(n/2)";
      }
    }
  } else {
    std::vector<long double> want(o.x.size());
    for (std::size_t j = 0; j < want.size(); ++j) want[j] = o.x[j] * q.n;
    for (int32_t j = 0; j < q.n; ++j) EXPECT_TRUE(std::isfinite(r.out[j])) << "element " << j;
    const long double err = bvr_test::rel_rms_error_real(r.out.data(), want);
    EXPECT_LE(err, bvr_test::accuracy_bound<Real>(q.n)) << "relative RMS error " << static_cast<double>(err);
    // In place, the real kernels store 0 after the results; the codelets
    // leave the input's R(n/2) there.
    if (q.in_place && q.format == layout::ccs) {
      const bool codelet = road_test::takes_real_codelet(q.n, sizeof(Real) == sizeof(float));
      EXPECT_EQ(r.out[q.n], codelet ? static_cast<Real>(packed(q.format, o.X)[q.n]) : Real(0)) << "element n";
    }
  }
  return !::testing::Test::HasFailure();
}

template <class Real>
void check_all_requests(const char* precision) {
  for (const int32_t n : table_lengths())
    for (const layout f : all_layouts)
      for (const bool forward : {true, false})
        for (const bool in_place : {true, false})
          if (!check_request<Real>({n, f, forward, in_place}, precision)) return;
  if (quick) return;
  // The longest lengths, in the layouts of n reals: a power of two, an odd
  // composite (149^2) and a prime above 65536.
  for (const int32_t n : {65536, 22201, 65537})
    for (const layout f : {layout::pack, layout::perm})
      for (const bool forward : {true, false})
        if (!check_request<Real>({n, f, forward, f == layout::pack}, precision)) return;
}

TEST(RoadReal, SinglePrecisionMatchesReference) { check_all_requests<float>("single"); }
TEST(RoadReal, DoublePrecisionMatchesReference) { check_all_requests<double>("double"); }

// The descriptor's scale of the request's direction: 1.0 and NaN leave the
// result bit for bit as without a scale; 0.5 forward halves the n + 1
// elements of CCS (element n + 1 of an even length stays 0) and the n of
// PACK and PERM; 2.0 backward doubles the n results, and the 0 that an
// in-place CCS transform of the real kernels stores after them stays 0,
// while the codelets double the input's R(n/2) and I(n/2) left there.
template <class Real>
void check_scales(const char* precision) {
  const std::vector<int32_t> lengths = {1, 2, 3, 4, 7, 8, 12, 13, 300, 302};
  for (const int32_t n : lengths)
    for (const layout f : all_layouts)
      for (const bool forward : {true, false})
        for (const bool in_place : {true, false}) {
          const request q{n, f, forward, in_place};
          SCOPED_TRACE(describe(q, precision));
          const std::vector<Real> input = input_of<Real>(q);
          const outcome<Real> plain = run<Real>(q, input);
          const std::size_t size = plain.out.size();
          ASSERT_EQ(plain.status, 0);
          for (const double neutral : {1.0, std::numeric_limits<double>::quiet_NaN()}) {
            const outcome<Real> r = run<Real>(q, input, neutral);
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(same_bits(r.out.data(), plain.out.data(), size)) << "scale " << neutral;
          }
          const double factor = forward ? 0.5 : 2.0;
          const outcome<Real> scaled = run<Real>(q, input, factor);
          EXPECT_EQ(scaled.status, 0);
          // The elements a result has; in-place backward CCS arrays keep the
          // spectrum's last elements after them (element n is 0).
          const std::size_t results = forward ? size : static_cast<std::size_t>(n);
          for (std::size_t i = 0; i < results; ++i)
            EXPECT_EQ(scaled.out[i], static_cast<Real>(plain.out[i] * factor)) << "element " << i;
          const bool codelet = road_test::takes_real_codelet(n, sizeof(Real) == sizeof(float));
          if (!forward && in_place && complex_pairs(f) && codelet) {
            // R(n/2) and I(n/2) (a NaN) of the input, scaled.
            EXPECT_EQ(scaled.out[n], static_cast<Real>(plain.out[n] * factor));
            EXPECT_TRUE(std::isnan(scaled.out[n + 1]));
          } else {
            EXPECT_TRUE(same_bits(scaled.out.data() + results, plain.out.data() + results, size - results));
          }
          if (forward && complex_pairs(f) && n % 2 == 0) {
            EXPECT_EQ(scaled.out[n + 1], Real(0));
          }
          if (!forward && in_place && f == layout::ccs && !codelet) {
            EXPECT_EQ(scaled.out[n], Real(0));
          }
          if (::testing::Test::HasFailure()) return;
        }
}

TEST(RoadReal, ScaleFactors) {
  check_scales<float>("single");
  check_scales<double>("double");
}

// A descriptor left in place, called through an out-of-place entry, is
// refused: the output array of exactly n reals keeps what it held.
TEST(RoadReal, OutOfPlaceCallOnInPlaceDescriptorIsRefused) {
  for (const int32_t n : {5, 6, 8, 298}) {
    const request q{n, layout::ccs, false, false};
    SCOPED_TRACE(describe(q, "double"));
    const outcome<double> r = run<double>(q, input_of<double>(q), std::nullopt, false);
    EXPECT_EQ(r.status, DFTI_INCONSISTENT_CONFIGURATION);
    for (int32_t j = 0; j < n; ++j) EXPECT_EQ(r.out[static_cast<std::size_t>(j)], -5678.0 - j);
  }
}

// A forward transform followed by a backward one through one descriptor, in
// place, gives n times the input.
template <class Real>
void check_round_trips(const char* precision) {
  constexpr entries<Real> e = exports_of(Real{});
  for (const int32_t n : {8, 12, 298, 302, 1024})
    for (const layout f : all_layouts) {
      SCOPED_TRACE(std::string(precision) + " n=" + std::to_string(n) + " " + name_of(f));
      descriptor d(e.precision, DFTI_REAL, {n});
      set_layout(d, f);
      ASSERT_EQ(d.commit(), 0);
      const real_oracle& o = oracle_of(n);
      std::vector<Real> data(static_cast<std::size_t>(spectrum_size(f, n)));
      std::vector<long double> want(static_cast<std::size_t>(n));
      for (int32_t j = 0; j < n; ++j) {
        data[j] = static_cast<Real>(o.x[j]);
        want[j] = o.x[j] * n;
      }
      EXPECT_EQ(e.forward(&d.h, data.data()), 0);
      EXPECT_EQ(e.backward(&d.h, data.data()), 0);
      EXPECT_LE(bvr_test::rel_rms_error_real(data.data(), want), bvr_test::accuracy_bound<Real>(n));
    }
}

TEST(RoadReal, RoundTripGivesNTimesTheInput) {
  check_round_trips<float>("single");
  check_round_trips<double>("double");
}

// Constant data through a committed descriptor: n times the value at
// frequency 0 and nothing elsewhere.
template <class Real>
void expect_constant_spectrum(descriptor& d, int32_t n) {
  std::vector<Real> data(static_cast<std::size_t>(n) + 2, Real(0.25));
  ASSERT_EQ(exports_of(Real{}).forward(&d.h, data.data()), 0);
  const long double tolerance = 0.25L * n * bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n));
  EXPECT_LE(std::abs(static_cast<long double>(data[0]) - 0.25L * n), tolerance);
  long double rest = 0;
  for (int32_t k = 1; k < n + 2; ++k) rest = std::max(rest, std::abs(static_cast<long double>(data[static_cast<std::size_t>(k)])));
  EXPECT_LE(rest, tolerance);
}

// Requests the library does not compute: 6 at commit, and the descriptor
// holds nothing. CCS above the lengths of a direct call, once refused at
// compute, now computes through the real driver.
struct refused_case {
  int32_t precision;
  int32_t n;
  int32_t format;  // packed format set before commit
  bool at_commit;
  bool computes = false;
};

TEST(RoadReal, RefusedRequestsReturnUnimplementedCleanly) {
  std::vector<refused_case> cases;
  for (const int32_t precision : {DFTI_SINGLE, DFTI_DOUBLE}) {
    // The CCE format without complex storage of conjugate-even data.
    cases.push_back({precision, 8, DFTI_CCE_FORMAT, true});
  }
  cases.push_back({DFTI_SINGLE, 32768, DFTI_CCS_FORMAT, false, true});
  cases.push_back({DFTI_DOUBLE, 16384, DFTI_CCS_FORMAT, false, true});
  for (const refused_case& c : cases) {
    SCOPED_TRACE(std::string(c.precision == DFTI_SINGLE ? "single" : "double") + " n=" + std::to_string(c.n) +
                 " format " + std::to_string(c.format));
    descriptor d(c.precision, DFTI_REAL, {c.n});
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.set_int(DFTI_PACKED_FORMAT, c.format), 0);
    std::vector<double> data(static_cast<std::size_t>(c.n) + 2, 0.25);
    const std::vector<double> copy = data;
    auto compute = [&] {
      return c.precision == DFTI_SINGLE ? exports_of(float{}).forward(&d.h, reinterpret_cast<float*>(data.data()))
                                        : exports_of(double{}).forward(&d.h, data.data());
    };
    if (c.computes) {
      ASSERT_EQ(d.commit(), 0);
      if (c.precision == DFTI_SINGLE) {
        expect_constant_spectrum<float>(d, c.n);
      } else {
        expect_constant_spectrum<double>(d, c.n);
      }
      continue;
    }
    road_test::expect_unimplemented(d, c.at_commit, compute);
    EXPECT_EQ(data, copy);
  }
}

}  // namespace
