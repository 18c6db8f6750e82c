// One-dimensional real transforms through the exports, from create to free:
// single and double precision, forward and backward, in place and out of
// place, in each packed layout (CCS, PACK, PERM and conjugate-even data in
// complex layout), against the long-double reference mapped into the layout.
// Also the descriptor's scale factors, the elements each layout defines as
// zero, and the requests that this version still refuses with
// DFTI_UNIMPLEMENTED.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_test::descriptor;

// BVR_ROAD_REAL_QUICK builds the short program of the emulated 32-bit stage.
#ifdef BVR_ROAD_REAL_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

bool odd_prime(int32_t n) {
  if (n < 3 || n % 2 == 0) return false;
  for (int32_t d = 3; d * d <= n; d += 2)
    if (n % d == 0) return false;
  return true;
}

// 1, the even lengths and the odd primes up to 70, then the lengths that take
// each path of the kernels: the split step over the complex direct (298),
// mixed-radix (300) and Bluestein (302) transforms of the half length, the
// real direct transform up to 179, powers of two.
std::vector<int32_t> table_lengths() {
  std::vector<int32_t> lengths;
  for (int32_t n = 1; n <= 70; ++n)
    if (n == 1 || n % 2 == 0 || odd_prime(n)) lengths.push_back(n);
  const std::vector<int32_t> more = quick ? std::vector<int32_t>{128, 300}
                                          : std::vector<int32_t>{96,  100, 127, 128, 150,  151,  179, 180,
                                                                 298, 300, 302, 362, 500, 1000, 1024, 4096};
  lengths.insert(lengths.end(), more.begin(), more.end());
  return lengths;
}

enum class layout { ccs, pack, perm, cce };
constexpr layout all_layouts[] = {layout::ccs, layout::pack, layout::perm, layout::cce};

const char* name_of(layout f) {
  switch (f) {
    case layout::ccs: return "CCS";
    case layout::pack: return "PACK";
    case layout::perm: return "PERM";
    case layout::cce: return "CCE";
  }
  return "?";
}

// CCS and conjugate-even data in complex layout hold X(0) .. X(n/2) as
// (re, im) pairs; PACK and PERM hold n reals.
bool complex_pairs(layout f) { return f == layout::ccs || f == layout::cce; }

int32_t spectrum_size(layout f, int32_t n) { return complex_pairs(f) ? 2 * (n / 2 + 1) : n; }

// The first n / 2 + 1 values of a full spectrum X in the layout's element order.
std::vector<long double> packed(layout f, const std::vector<cld>& X) {
  const int32_t n = static_cast<int32_t>(X.size());
  const int32_t h = n % 2 == 0 ? n / 2 - 1 : n / 2;  // pairs besides X(0) and X(n/2)
  std::vector<long double> p(static_cast<std::size_t>(spectrum_size(f, n)));
  p[0] = X[0].real();
  if (complex_pairs(f)) {
    for (int32_t k = 1; k <= n / 2; ++k) {
      p[2 * k] = X[k].real();
      p[2 * k + 1] = X[k].imag();
    }
    if (n % 2 == 0) p[n + 1] = 0;  // I(n/2), 0 for real data
    p[1] = 0;                      // I(0)
    return p;
  }
  const int32_t first = f == layout::perm && n % 2 == 0 ? 2 : 1;  // element of R(1)
  for (int32_t k = 1; k <= h; ++k) {
    p[first + 2 * (k - 1)] = X[k].real();
    p[first + 2 * (k - 1) + 1] = X[k].imag();
  }
  if (n % 2 == 0) p[f == layout::perm ? 1 : n - 1] = X[n / 2].real();
  return p;
}

// A random real sequence (float values, exact in both precisions) and its
// reference spectrum, computed once per length.
struct real_oracle {
  std::vector<long double> x;
  std::vector<cld> X;
};

const real_oracle& oracle_of(int32_t n) {
  static std::map<int32_t, real_oracle> cache;
  real_oracle& o = cache[n];
  if (o.x.empty()) {
    o.x = bvr_test::random_real(static_cast<std::size_t>(n), 4000u + static_cast<unsigned>(n));
    std::vector<cld> c(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
      o.x[j] = static_cast<float>(o.x[j]);
      c[j] = cld(o.x[j], 0);
    }
    o.X = bvr_test::reference_dft(c, -1);
  }
  return o;
}

// sqrt(sum (got - want)^2 / sum want^2) over want.size() elements.
template <class Real>
long double rel_rms(const Real* got, const std::vector<long double>& want) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const long double d = static_cast<long double>(got[i]) - want[i];
    num += d * d;
    den += want[i] * want[i];
  }
  return den == 0 ? std::sqrt(num) : std::sqrt(num / den);
}

template <class Real>
bool same_bits(const Real* a, const Real* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(Real)) == 0;
}

// The compute exports of a precision.
template <class Real>
struct entries {
  int32_t precision;
  int32_t (*forward)(DFTI_DESCRIPTOR_HANDLE*, Real*);
  int32_t (*backward)(DFTI_DESCRIPTOR_HANDLE*, Real*);
  int32_t (*forward_out)(DFTI_DESCRIPTOR_HANDLE*, Real*, Real*);
  int32_t (*backward_out)(DFTI_DESCRIPTOR_HANDLE*, Real*, Real*);
};
constexpr entries<float> exports_of(float) {
  return {DFTI_SINGLE, &dfti_compute_forward_s, &dfti_compute_backward_s, &dfti_compute_forward_s_out,
          &dfti_compute_backward_s_out};
}
constexpr entries<double> exports_of(double) {
  return {DFTI_DOUBLE, &dfti_compute_forward_d, &dfti_compute_backward_d, &dfti_compute_forward_d_out,
          &dfti_compute_backward_d_out};
}

// One transform request.
struct request {
  int32_t n;
  layout format;
  bool forward;
  bool in_place;
};

std::string describe(const request& q, const char* precision) {
  return std::string(precision) + " n=" + std::to_string(q.n) + " " + name_of(q.format) +
         (q.forward ? " forward" : " backward") + (q.in_place ? " in place" : " out of place");
}

// Sets the layout of a real descriptor: the packed format, or complex storage
// of the conjugate-even data (which also selects the CCE format).
void set_layout(descriptor& d, layout f) {
  switch (f) {
    case layout::ccs: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_CCS_FORMAT), 0); break;
    case layout::pack: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PACK_FORMAT), 0); break;
    case layout::perm: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PERM_FORMAT), 0); break;
    case layout::cce:
      EXPECT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
      EXPECT_EQ(d.get_int(DFTI_PACKED_FORMAT), DFTI_CCE_FORMAT);
      break;
  }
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

// What a compute call left: its status and the whole output array (in place,
// the one array).
template <class Real>
struct outcome {
  int32_t status = -1;
  std::vector<Real> out;
};

// Runs one request on `input` through a fresh descriptor, with the scale of
// the request's direction set to `scale` when given (`placement_set` false
// keeps the default placement even out of place). Checks the commit, the
// guard zones and, out of place, that the input is unchanged.
template <class Real>
outcome<Real> run(const request& q, const std::vector<Real>& input, std::optional<double> scale = std::nullopt,
                  bool placement_set = true) {
  constexpr entries<Real> e = exports_of(Real{});
  descriptor d(e.precision, DFTI_REAL, {q.n});
  EXPECT_EQ(d.status, 0);
  set_layout(d, q.format);
  if (scale) {
    EXPECT_EQ(d.set_double(q.forward ? DFTI_FORWARD_SCALE : DFTI_BACKWARD_SCALE, *scale), 0);
  }
  if (!q.in_place && placement_set) {
    EXPECT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  EXPECT_EQ(d.commit(), 0);

  const int32_t spectrum = spectrum_size(q.format, q.n);
  const int32_t in_size = q.in_place ? spectrum : static_cast<int32_t>(input.size());
  const int32_t out_size = q.in_place ? spectrum : (q.forward ? spectrum : q.n);
  bvr_test::canary_buffer<Real> in(static_cast<std::size_t>(in_size));
  bvr_test::canary_buffer<Real> out(static_cast<std::size_t>(out_size));
  // In place, the array is sized for the spectrum; what follows a forward
  // transform's input is overwritten.
  for (int32_t i = 0; i < in_size; ++i) in.data()[i] = static_cast<Real>(1234 + i);
  for (int32_t i = 0; i < out_size; ++i) out.data()[i] = static_cast<Real>(-5678 - i);
  std::memcpy(in.data(), input.data(), input.size() * sizeof(Real));

  outcome<Real> r;
  if (q.in_place) {
    r.status = (q.forward ? e.forward : e.backward)(&d.h, in.data());
  } else {
    r.status = (q.forward ? e.forward_out : e.backward_out)(&d.h, in.data(), out.data());
  }
  EXPECT_TRUE(in.guards_intact());
  EXPECT_TRUE(out.guards_intact());
  if (!q.in_place) {
    EXPECT_TRUE(same_bits(in.data(), input.data(), input.size())) << "input changed";
  }
  const Real* result = q.in_place ? in.data() : out.data();
  r.out.assign(result, result + out_size);
  return r;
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
    const long double err = rel_rms(r.out.data(), want);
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
    const long double err = rel_rms(r.out.data(), want);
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
  // The longest lengths, in the layouts of n reals.
  for (const layout f : {layout::pack, layout::perm})
    for (const bool forward : {true, false})
      if (!check_request<Real>({65536, f, forward, f == layout::pack}, precision)) return;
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

// A backward CCS transform of a descriptor left in place, called through an
// out-of-place entry with an output of exactly n reals: the zero that an
// in-place call stores after the results is not written.
TEST(RoadReal, OutOfPlaceCallOnInPlaceDescriptorWritesOnlyTheResults) {
  for (const int32_t n : {5, 6, 8, 298}) {
    const request q{n, layout::ccs, false, false};
    SCOPED_TRACE(describe(q, "double"));
    const outcome<double> r = run<double>(q, input_of<double>(q), std::nullopt, false);
    EXPECT_EQ(r.status, 0);
    std::vector<long double> want(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) want[j] = oracle_of(n).x[j] * n;
    EXPECT_LE(rel_rms(r.out.data(), want), bvr_test::accuracy_bound<double>(n));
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
      EXPECT_LE(rel_rms(data.data(), want), bvr_test::accuracy_bound<Real>(n));
    }
}

TEST(RoadReal, RoundTripGivesNTimesTheInput) {
  check_round_trips<float>("single");
  check_round_trips<double>("double");
}

// Requests this version does not compute: 6 at commit, and the descriptor
// holds nothing; or (CCS above the lengths of a direct call) 6 at compute
// with the data untouched.
struct refused_case {
  int32_t precision;
  int32_t n;
  int32_t format;  // packed format set before commit
  bool at_commit;
};

TEST(RoadReal, RefusedRequestsReturnUnimplementedCleanly) {
  std::vector<refused_case> cases;
  for (const int32_t precision : {DFTI_SINGLE, DFTI_DOUBLE}) {
    // Odd composite lengths (real mixed-radix) and odd primes above 180
    // (real Bluestein).
    for (const int32_t n : {9, 15, 25, 175, 181, 523}) cases.push_back({precision, n, DFTI_CCS_FORMAT, true});
    // The CCE format without complex storage of conjugate-even data.
    cases.push_back({precision, 8, DFTI_CCE_FORMAT, true});
  }
  cases.push_back({DFTI_SINGLE, 32768, DFTI_CCS_FORMAT, false});
  cases.push_back({DFTI_DOUBLE, 16384, DFTI_CCS_FORMAT, false});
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
    road_test::expect_unimplemented(d, c.at_commit, compute);
    EXPECT_EQ(data, copy);
  }
}

}  // namespace
