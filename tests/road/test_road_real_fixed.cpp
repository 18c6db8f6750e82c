// Fixed-length real transforms of 2 to 64 points. Through the exports: every
// length, precision, packed layout, direction and placement against the
// long-double reference, in arrays of exactly the size the layout defines
// (guards behind n or n + 2 values), with the scale factors 1.0 and NaN
// (no scaling) and 0.5 (every counted value halved, the CCS/CCE tail of an
// in-place backward transform included). Internally: the backward members
// of every runnable build reading PERM input when the record's
// bwd_input_as_perm is 1, as the multi-dimensional drivers hand it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "real/fixed/dft_codelets.h"
#include "road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_test::descriptor;

constexpr int32_t lengths[] = {2, 4, 8, 16, 32, 64};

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

bool pairs(layout f) { return f == layout::ccs || f == layout::cce; }
int32_t spectrum_size(layout f, int32_t n) { return pairs(f) ? n + 2 : n; }

// Slots of the half spectrum X_0 .. X_(n/2) in a layout; the imaginary parts
// of X_0 and X_(n/2) of CCS and CCE (slots 1 and n + 1) stay 0.
std::vector<long double> packed(layout f, const std::vector<cld>& X, int32_t n) {
  std::vector<long double> p(static_cast<std::size_t>(spectrum_size(f, n)), 0.0L);
  const int32_t off = f == layout::pack ? -1 : 0;
  p[0] = X[0].real();
  for (int32_t k = 1; k < n / 2; ++k) {
    p[2 * k + off] = X[k].real();
    p[2 * k + 1 + off] = X[k].imag();
  }
  p[f == layout::perm ? 1 : (f == layout::pack ? n - 1 : n)] = X[n / 2].real();
  return p;
}

struct real_oracle {
  std::vector<long double> x;
  std::vector<cld> X;
};

// A random sequence of float values (exact in both precisions) and its
// reference spectrum.
real_oracle oracle_of(int32_t n) {
  real_oracle o;
  o.x = bvr_test::random_real(static_cast<std::size_t>(n), 7100u + static_cast<unsigned>(n));
  std::vector<cld> c;
  for (long double& v : o.x) {
    v = static_cast<float>(v);
    c.emplace_back(v, 0);
  }
  o.X = bvr_test::reference_dft(c, -1);
  return o;
}

template <class Real>
long double rel_rms(const Real* got, const std::vector<long double>& want, std::size_t count) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const long double d = static_cast<long double>(got[i]) - want[i];
    num += d * d;
    den += want[i] * want[i];
  }
  return std::sqrt(num / den);
}

template <class Real>
bool same_bits(const Real* a, const Real* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(Real)) == 0;
}

struct request {
  int32_t n;
  layout format;
  bool forward;
  bool in_place;
};

std::string describe(const request& q, bool single) {
  return std::string(single ? "single" : "double") + " n=" + std::to_string(q.n) + " " + name_of(q.format) +
         (q.forward ? " forward" : " backward") + (q.in_place ? " in place" : " out of place");
}

template <class Real>
struct exports {
  static int32_t run(DFTI_DESCRIPTOR_HANDLE* h, const request& q, Real* in, Real* out) {
    if constexpr (sizeof(Real) == sizeof(float)) {
      if (q.in_place) return q.forward ? dfti_compute_forward_s(h, in) : dfti_compute_backward_s(h, in);
      return q.forward ? dfti_compute_forward_s_out(h, in, out) : dfti_compute_backward_s_out(h, in, out);
    } else {
      if (q.in_place) return q.forward ? dfti_compute_forward_d(h, in) : dfti_compute_backward_d(h, in);
      return q.forward ? dfti_compute_forward_d_out(h, in, out) : dfti_compute_backward_d_out(h, in, out);
    }
  }
};

// Value left in the imaginary part of X_(n/2) of a CCS or CCE backward
// input: never read, but scaled with the tail of an in-place call.
constexpr double tail_im = 3.5;

// The input of a request: x forward; backward the packed spectrum, with NaN
// in slot 1 and tail_im in slot n + 1 of CCS and CCE.
template <class Real>
std::vector<Real> input_of(const request& q, const real_oracle& o) {
  std::vector<Real> in;
  for (const long double v : q.forward ? o.x : packed(q.format, o.X, q.n)) in.push_back(static_cast<Real>(v));
  if (!q.forward && pairs(q.format)) {
    in[1] = std::numeric_limits<Real>::quiet_NaN();
    in[q.n + 1] = static_cast<Real>(tail_im);
  }
  return in;
}

// One call through a fresh descriptor; the arrays have exactly the elements
// the request defines, between guards (the out-of-place output aligned to its
// element only). Returns the whole array written (in place: the one array).
template <class Real>
std::vector<Real> run(const request& q, const std::vector<Real>& input, double scale, bool set_scale) {
  descriptor d(sizeof(Real) == sizeof(float) ? DFTI_SINGLE : DFTI_DOUBLE, DFTI_REAL, {q.n});
  EXPECT_EQ(d.status, 0);
  switch (q.format) {
    case layout::ccs: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_CCS_FORMAT), 0); break;
    case layout::pack: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PACK_FORMAT), 0); break;
    case layout::perm: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PERM_FORMAT), 0); break;
    case layout::cce: EXPECT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0); break;
  }
  if (set_scale) {
    EXPECT_EQ(d.set_double(q.forward ? DFTI_FORWARD_SCALE : DFTI_BACKWARD_SCALE, scale), 0);
  }
  if (!q.in_place) {
    EXPECT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  EXPECT_EQ(d.commit(), 0);

  const int32_t spectrum = spectrum_size(q.format, q.n);
  const int32_t in_size = q.in_place ? spectrum : static_cast<int32_t>(input.size());
  const int32_t out_size = q.in_place ? spectrum : (q.forward ? spectrum : q.n);
  bvr_test::canary_buffer<Real> in(static_cast<std::size_t>(in_size));
  bvr_test::canary_buffer<Real> out(static_cast<std::size_t>(out_size), 16, sizeof(Real));
  // Junk where a forward transform writes its zeros and tail.
  for (int32_t i = 0; i < in_size; ++i) in.data()[i] = static_cast<Real>(1234 + i);
  for (int32_t i = 0; i < out_size; ++i) out.data()[i] = static_cast<Real>(-5678 - i);
  std::memcpy(in.data(), input.data(), input.size() * sizeof(Real));
  EXPECT_EQ(exports<Real>::run(&d.h, q, in.data(), out.data()), 0);
  EXPECT_TRUE(in.guards_intact());
  EXPECT_TRUE(out.guards_intact());
  if (!q.in_place) {
    EXPECT_TRUE(same_bits(in.data(), input.data(), input.size())) << "input changed";
  }
  const Real* result = q.in_place ? in.data() : out.data();
  return std::vector<Real>(result, result + out_size);
}

template <class Real>
void check_request(const request& q, const real_oracle& o) {
  const bool single = sizeof(Real) == sizeof(float);
  SCOPED_TRACE(describe(q, single));
  const std::vector<Real> input = input_of<Real>(q, o);
  const std::vector<Real> plain = run<Real>(q, input, 1.0, false);
  const std::size_t n = static_cast<std::size_t>(q.n);

  if (q.forward) {
    const std::vector<long double> want = packed(q.format, o.X, q.n);
    const long double err = rel_rms(plain.data(), want, want.size());
    EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n)) << "relative RMS error " << static_cast<double>(err);
    if (pairs(q.format)) {
      EXPECT_EQ(plain[1], Real(0));
      EXPECT_EQ(plain[n + 1], Real(0));
    }
  } else {
    std::vector<long double> want(n);
    for (std::size_t j = 0; j < n; ++j) want[j] = o.x[j] * q.n;
    const long double err = rel_rms(plain.data(), want, n);
    EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n)) << "relative RMS error " << static_cast<double>(err);
  }

  // 1.0 and NaN: no scaling, bit for bit.
  for (const double neutral : {1.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(same_bits(run<Real>(q, input, neutral, true).data(), plain.data(), plain.size()))
        << "scale " << neutral;
  }
  // 0.5 halves the counted values exactly: forward all n or n + 2 written;
  // backward the n results, and in place in CCS or CCE the input's R_h and
  // I_h behind them too (the codelets' rule; the SSE build's double 2 and
  // 4 points take the real kernels, whose tail the real road tests cover).
  const std::vector<Real> half = run<Real>(q, input, 0.5, true);
  const bool codelet = road_test::takes_real_codelet(q.n, single);
  const bool tail = !q.forward && q.in_place && pairs(q.format);
  const std::size_t counted = q.forward ? plain.size() : (tail && codelet ? n + 2 : n);
  for (std::size_t i = 0; i < counted; ++i) EXPECT_EQ(half[i], plain[i] * Real(0.5)) << "element " << i;
  if (tail && codelet) {
    EXPECT_EQ(plain[n], input[n]);
    EXPECT_EQ(plain[n + 1], Real(tail_im));
  }
}

template <class Real>
void check_table() {
  for (const int32_t n : lengths) {
    const real_oracle o = oracle_of(n);
    for (const layout f : all_layouts)
      for (const bool forward : {true, false})
        for (const bool in_place : {true, false}) {
          check_request<Real>({n, f, forward, in_place}, o);
          if (::testing::Test::HasFailure()) return;
        }
  }
}

TEST(RoadRealFixed, SinglePrecisionTableAgainstReference) { check_table<float>(); }
TEST(RoadRealFixed, DoublePrecisionTableAgainstReference) { check_table<double>(); }

// The backward members of each length, precision and build.
using compute_fn = road_test::compute_fn;
compute_fn* const backward_s[6][5] = {
    BVR_BUILD_TABLE(dft_codelet_backward_s2),  BVR_BUILD_TABLE(dft_codelet_backward_s4),
    BVR_BUILD_TABLE(dft_codelet_backward_s8),  BVR_BUILD_TABLE(dft_codelet_backward_s16),
    BVR_BUILD_TABLE(dft_codelet_backward_s32), BVR_BUILD_TABLE(dft_codelet_backward_s64)};
compute_fn* const backward_d[6][5] = {
    BVR_BUILD_TABLE(dft_codelet_backward_d2),  BVR_BUILD_TABLE(dft_codelet_backward_d4),
    BVR_BUILD_TABLE(dft_codelet_backward_d8),  BVR_BUILD_TABLE(dft_codelet_backward_d16),
    BVR_BUILD_TABLE(dft_codelet_backward_d32), BVR_BUILD_TABLE(dft_codelet_backward_d64)};

// bwd_input_as_perm = 1 with packed format CCS or CCE: the member reads PERM
// slots (R_h in slot 1), gives bit for bit what the PERM format gives, and
// scales n values also in place with placement DFTI_INPLACE (guards behind
// the n elements).
template <class Real>
void check_perm_input() {
  const bool single = sizeof(Real) == sizeof(float);
  for (int level = 0; level <= road_test::top_level(); ++level)
    for (int m = 0; m < 6; ++m) {
      const int32_t n = lengths[m];
      compute_fn* const fn = (single ? backward_s : backward_d)[m][level];
      const real_oracle o = oracle_of(n);
      std::vector<Real> perm;
      for (const long double v : packed(layout::perm, o.X, n)) perm.push_back(static_cast<Real>(v));
      for (const double scale : {1.0, 0.5})
        for (const int32_t format : {DFTI_CCS_FORMAT, DFTI_CCE_FORMAT}) {
          SCOPED_TRACE("level " + std::to_string(level) + " n=" + std::to_string(n) + " format " +
                       std::to_string(format) + " scale " + std::to_string(scale));
          descriptor d(single ? DFTI_SINGLE : DFTI_DOUBLE, DFTI_REAL, {n});
          dft_descriptor_rec& r = d.r0();
          r.backward_scale_s = static_cast<float>(scale);
          r.backward_scale_d = scale;
          r.placement = DFTI_INPLACE;
          // What the PERM format gives, out of place.
          r.packed_format = DFTI_PERM_FORMAT;
          r.bwd_input_as_perm = 0;
          std::vector<Real> want(static_cast<std::size_t>(n));
          std::vector<Real> src = perm;
          EXPECT_EQ(fn(src.data(), want.data(), &r, nullptr), 0);
          // CCS or CCE read as PERM, in place.
          r.packed_format = format;
          r.bwd_input_as_perm = 1;
          bvr_test::canary_buffer<Real> data(static_cast<std::size_t>(n));
          std::memcpy(data.data(), perm.data(), perm.size() * sizeof(Real));
          EXPECT_EQ(fn(data.data(), data.data(), &r, nullptr), 0);
          EXPECT_TRUE(data.guards_intact());
          EXPECT_TRUE(same_bits(data.data(), want.data(), want.size()));
          std::vector<long double> ref(static_cast<std::size_t>(n));
          for (int32_t j = 0; j < n; ++j) ref[j] = o.x[j] * n * scale;
          EXPECT_LE(rel_rms(data.data(), ref, ref.size()), bvr_test::accuracy_bound<Real>(n));
          if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(RealFixedInternal, BackwardReadsPermInputWhenTheRecordSaysSo) {
  check_perm_input<float>();
  check_perm_input<double>();
}

}  // namespace
