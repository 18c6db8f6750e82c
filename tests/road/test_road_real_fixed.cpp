// Fixed-length real transforms of 2 to 64 points. Through the exports: every
// length, precision, packed layout, direction and placement against the
// long-double reference, in arrays of exactly the size the layout defines
// (guards behind n or n + 2 values), with the scale factors 1.0 and NaN
// (no scaling) and 0.5 (every counted value halved, the CCS/CCE tail of an
// in-place backward transform included). Internally: the backward members
// of every runnable build reading PERM input when the record's
// bwd_input_as_perm is 1, as the multi-dimensional drivers hand it; and the
// builds that run a precision on SIMD arithmetic giving the bits of one
// another and the values of the generic build's scalar code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cfloat>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "real/fixed/dft_codelets.h"
#include "road_real_support.h"
#include "road_support.h"
#include "tests/support/oracle.h"

namespace {

using road_test::descriptor;
using namespace road_real;

constexpr int32_t lengths[] = {2, 4, 8, 16, 32, 64};

// Value left in the imaginary part of X_(n/2) of a CCS or CCE backward
// input: never read, but scaled with the tail of an in-place call.
constexpr double tail_im = 3.5;

// The input of a request: x forward; backward the packed spectrum, with NaN
// in slot 1 and tail_im in slot n + 1 of CCS and CCE.
template <class Real>
std::vector<Real> input_of(const request& q, const real_oracle& o) {
  std::vector<Real> in;
  for (const long double v : q.forward ? o.x : packed(q.format, o.X)) in.push_back(static_cast<Real>(v));
  if (!q.forward && complex_pairs(q.format)) {
    in[1] = std::numeric_limits<Real>::quiet_NaN();
    in[q.n + 1] = static_cast<Real>(tail_im);
  }
  return in;
}

template <class Real>
void check_request(const request& q, const real_oracle& o) {
  const bool single = sizeof(Real) == sizeof(float);
  SCOPED_TRACE(describe(q, single ? "single" : "double"));
  const std::vector<Real> input = input_of<Real>(q, o);
  const outcome<Real> unscaled = run<Real>(q, input);
  EXPECT_EQ(unscaled.status, 0);
  const std::vector<Real>& plain = unscaled.out;
  const std::size_t n = static_cast<std::size_t>(q.n);

  if (q.forward) {
    const std::vector<long double> want = packed(q.format, o.X);
    const long double err = bvr_test::rel_rms_error_real(plain.data(), want);
    EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n)) << "relative RMS error " << static_cast<double>(err);
    if (complex_pairs(q.format)) {
      EXPECT_EQ(plain[1], Real(0));
      EXPECT_EQ(plain[n + 1], Real(0));
    }
  } else {
    std::vector<long double> want(n);
    for (std::size_t j = 0; j < n; ++j) want[j] = o.x[j] * q.n;
    const long double err = bvr_test::rel_rms_error_real(plain.data(), want);
    EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n)) << "relative RMS error " << static_cast<double>(err);
  }

  // 1.0 and NaN: no scaling, bit for bit.
  for (const double neutral : {1.0, std::numeric_limits<double>::quiet_NaN()}) {
    const outcome<Real> r = run<Real>(q, input, neutral);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(same_bits(r.out.data(), plain.data(), plain.size())) << "scale " << neutral;
  }
  // 0.5 halves the counted values exactly: forward all n or n + 2 written;
  // backward the n results, and in place in CCS or CCE the input's R_h and
  // I_h behind them too (the codelets' rule; the SSE build's double 2 and
  // 4 points take the real kernels, whose tail the real road tests cover).
  const outcome<Real> scaled = run<Real>(q, input, 0.5);
  EXPECT_EQ(scaled.status, 0);
  const std::vector<Real>& half = scaled.out;
  const bool codelet = road_test::takes_real_codelet(q.n, single);
  const bool tail = !q.forward && q.in_place && complex_pairs(q.format);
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
    const real_oracle& o = oracle_of(n);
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
      const real_oracle& o = oracle_of(n);
      std::vector<Real> perm;
      for (const long double v : packed(layout::perm, o.X)) perm.push_back(static_cast<Real>(v));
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
          EXPECT_LE(bvr_test::rel_rms_error_real(data.data(), ref), bvr_test::accuracy_bound<Real>(n));
          if (::testing::Test::HasFailure()) return;
        }
    }
}

compute_fn* const forward_s[6][5] = {
    BVR_BUILD_TABLE(dft_codelet_forward_s2),  BVR_BUILD_TABLE(dft_codelet_forward_s4),
    BVR_BUILD_TABLE(dft_codelet_forward_s8),  BVR_BUILD_TABLE(dft_codelet_forward_s16),
    BVR_BUILD_TABLE(dft_codelet_forward_s32), BVR_BUILD_TABLE(dft_codelet_forward_s64)};
compute_fn* const forward_d[6][5] = {
    BVR_BUILD_TABLE(dft_codelet_forward_d2),  BVR_BUILD_TABLE(dft_codelet_forward_d4),
    BVR_BUILD_TABLE(dft_codelet_forward_d8),  BVR_BUILD_TABLE(dft_codelet_forward_d16),
    BVR_BUILD_TABLE(dft_codelet_forward_d32), BVR_BUILD_TABLE(dft_codelet_forward_d64)};

// Every build performs the same operations on the same operands, SIMD builds
// on lanes or scalars as they choose. The builds that run the precision on
// SIMD arithmetic (single from the SSE build on, double from the SSE2 build
// on) give identical bits; the generic build gives the same values where it
// rounds each operation to the precision (not on the x87 unit), negations
// aside (-0 there where SIMD arithmetic gives +0). A zero input gives +0 in
// every slot of a SIMD build: its negations are 0 - v.
template <class Real>
void check_lanes_agree() {
  const bool single = sizeof(Real) == sizeof(float);
  const int first_simd = single ? 1 : 2;
  std::mt19937 gen(20261215);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  for (int m = 0; m < 6; ++m) {
    const int32_t n = lengths[m];
    const std::size_t count = static_cast<std::size_t>(n) + 2;
    std::vector<std::vector<Real>> inputs(4, std::vector<Real>(count, Real(0)));
    for (std::size_t i = 1; i < inputs.size(); ++i)
      for (Real& v : inputs[i]) v = static_cast<Real>(dist(gen));
    for (const bool forward : {true, false})
      for (const int32_t format : {DFTI_CCS_FORMAT, DFTI_PACK_FORMAT, DFTI_PERM_FORMAT, DFTI_CCE_FORMAT})
        for (std::size_t i = 0; i < inputs.size(); ++i) {
          SCOPED_TRACE("n=" + std::to_string(n) + (forward ? " forward" : " backward") + " format " +
                       std::to_string(format) + " input " + std::to_string(i));
          descriptor d(single ? DFTI_SINGLE : DFTI_DOUBLE, DFTI_REAL, {n});
          d.r0().packed_format = format;
          auto run_level = [&](int level) {
            compute_fn* const fn = forward ? (single ? forward_s : forward_d)[m][level]
                                           : (single ? backward_s : backward_d)[m][level];
            std::vector<Real> src = inputs[i], out(count, Real(0));
            EXPECT_EQ(fn(src.data(), out.data(), &d.r0(), nullptr), 0);
            return out;
          };
          if (road_test::top_level() < first_simd) return;
          const std::vector<Real> simd = run_level(first_simd);
          for (int level = first_simd + 1; level <= road_test::top_level(); ++level)
            EXPECT_TRUE(same_bits(run_level(level).data(), simd.data(), count)) << "level " << level;
          if (i == 0) {
            EXPECT_TRUE(same_bits(simd.data(), inputs[0].data(), count)) << "zero input";
          } else if (FLT_EVAL_METHOD == 0) {
            const std::vector<Real> scalar = run_level(0);
            for (std::size_t j = 0; j < count; ++j) EXPECT_EQ(simd[j], scalar[j]) << "element " << j;
          }
          if (::testing::Test::HasFailure()) return;
        }
  }
}

TEST(RealFixedInternal, SimdBuildsGiveTheBitsOfTheScalarCode) {
  check_lanes_agree<float>();
  check_lanes_agree<double>();
}

TEST(RealFixedInternal, BackwardReadsPermInputWhenTheRecordSaysSo) {
  check_perm_input<float>();
  check_perm_input<double>();
}

}  // namespace
