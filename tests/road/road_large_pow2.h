// The through-export checks of the large power-of-two road, for either
// precision: a request (how many transforms, their strides and distances,
// the placement, the scale and the arrays' alignment) run in one direction
// against the reference in bit-reversed order, and the in-place round trip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "road_support.h"
#include "tests/support/oracle.h"

namespace road_large_pow2 {

using bvr_test::cld;
using road_test::descriptor;

// The exports and the oracle seeds of one precision.
template <class Real>
struct api;

template <>
struct api<float> {
  static constexpr int32_t precision = DFTI_SINGLE;
  static constexpr unsigned seed = 50u;
  static int32_t forward(DFTI_DESCRIPTOR_HANDLE* h, float* a) { return dfti_compute_forward_c(h, a); }
  static int32_t backward(DFTI_DESCRIPTOR_HANDLE* h, float* a) { return dfti_compute_backward_c(h, a); }
  static int32_t forward_out(DFTI_DESCRIPTOR_HANDLE* h, float* a, float* b) { return dfti_compute_forward_c_out(h, a, b); }
  static int32_t backward_out(DFTI_DESCRIPTOR_HANDLE* h, float* a, float* b) { return dfti_compute_backward_c_out(h, a, b); }
};

template <>
struct api<double> {
  static constexpr int32_t precision = DFTI_DOUBLE;
  static constexpr unsigned seed = 70u;
  static int32_t forward(DFTI_DESCRIPTOR_HANDLE* h, double* a) { return dfti_compute_forward_z(h, a); }
  static int32_t backward(DFTI_DESCRIPTOR_HANDLE* h, double* a) { return dfti_compute_backward_z(h, a); }
  static int32_t forward_out(DFTI_DESCRIPTOR_HANDLE* h, double* a, double* b) { return dfti_compute_forward_z_out(h, a, b); }
  static int32_t backward_out(DFTI_DESCRIPTOR_HANDLE* h, double* a, double* b) { return dfti_compute_backward_z_out(h, a, b); }
};

inline std::size_t reverse_bits(std::size_t i, std::size_t n) {
  std::size_t r = 0;
  for (std::size_t b = 1; b < n; b <<= 1) r = (r << 1) | ((i & b) != 0 ? 1 : 0);
  return r;
}

// One request: the layout of the transforms in the caller's arrays, the
// scale and the arrays' alignment. Strides and distances count complex
// elements; distance 0 puts the transforms back to back, a negative one pads
// them by its magnitude.
struct request {
  const char* what;
  int32_t transforms;
  int32_t stride;
  int32_t distance;
  bool in_place;
  double scale;             // of the direction run; 0: 1/n
  std::size_t byte_offset;  // 8: the arrays start off their 16-byte lines
};

// Complex element offset of element j of transform t.
inline int64_t offset_of(const request& q, int32_t n, int32_t t, int64_t j) {
  const int64_t distance = q.distance > 0 ? q.distance : int64_t{n} * q.stride - q.distance;
  return t * distance + j * q.stride;
}

inline int64_t extent_of(const request& q, int32_t n) { return offset_of(q, n, q.transforms - 1, n - 1) + 1; }

// Runs one request in one direction; the forward input of transform t is the
// oracle's sequence of seed t, the backward input that sequence in
// bit-reversed order. Places between the transforms' elements must keep
// their contents, and out of place the input must stay unchanged.
template <class Real>
void run_request(int32_t n, const request& q, bool forward) {
  SCOPED_TRACE(std::string(q.what) + (forward ? ", forward, n=" : ", backward, n=") + std::to_string(n));
  constexpr Real filler = Real(-3);
  const Real scale = q.scale == 0.0 ? Real(1) / static_cast<Real>(n) : static_cast<Real>(q.scale);
  descriptor d(api<Real>::precision, DFTI_COMPLEX, {n});
  ASSERT_EQ(d.status, 0);
  ASSERT_EQ(d.set_int(DFTI_ORDERING, DFTI_BACKWARD_SCRAMBLED), 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, q.transforms), 0);
  const int64_t distance = offset_of(q, n, 1, 0);
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {0, q.stride}), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {0, q.stride}), 0);
  ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, static_cast<int32_t>(distance)), 0);
  ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, static_cast<int32_t>(distance)), 0);
  ASSERT_EQ(d.set_double(forward ? DFTI_FORWARD_SCALE : DFTI_BACKWARD_SCALE, scale), 0);
  if (!q.in_place) {
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  ASSERT_EQ(d.commit(), 0);

  const int64_t extent = extent_of(q, n);
  bvr_test::canary_buffer<Real> in(static_cast<std::size_t>(2 * extent), 16, q.byte_offset);
  bvr_test::canary_buffer<Real> out(static_cast<std::size_t>(q.in_place ? 2 : 2 * extent), 16, q.byte_offset);
  Real* const a = in.data();
  for (int64_t i = 0; i < 2 * extent; ++i) a[i] = filler;
  std::vector<std::vector<cld>> want(static_cast<std::size_t>(q.transforms));
  for (int32_t t = 0; t < q.transforms; ++t) {
    const bvr_test::oracle_case& o =
        bvr_test::cached_oracle(static_cast<std::size_t>(n), api<Real>::seed + static_cast<unsigned>(t));
    want[t].resize(static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      const std::size_t r = reverse_bits(static_cast<std::size_t>(k), static_cast<std::size_t>(n));
      const cld v = forward ? o.x[k] : o.x[r];
      a[2 * offset_of(q, n, t, k)] = static_cast<Real>(v.real());
      a[2 * offset_of(q, n, t, k) + 1] = static_cast<Real>(v.imag());
      want[t][k] = forward ? o.fwd[r] : o.inv[k];
    }
  }
  const std::vector<Real> input(a, a + 2 * extent);
  Real* const b = q.in_place ? a : out.data();
  if (!q.in_place)
    for (int64_t i = 0; i < 2 * extent; ++i) b[i] = filler;

  const int32_t status = q.in_place ? (forward ? api<Real>::forward(&d.h, a) : api<Real>::backward(&d.h, a))
                                    : (forward ? api<Real>::forward_out(&d.h, a, b) : api<Real>::backward_out(&d.h, a, b));
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(in.guards_intact());
  EXPECT_TRUE(out.guards_intact());
  if (!q.in_place) {
    EXPECT_EQ(std::vector<Real>(a, a + 2 * extent), input) << "the input was written";
  }
  std::vector<Real> got(2 * static_cast<std::size_t>(n));
  for (int32_t t = 0; t < q.transforms; ++t) {
    for (int32_t k = 0; k < n; ++k) {
      got[2 * k] = b[2 * offset_of(q, n, t, k)];
      got[2 * k + 1] = b[2 * offset_of(q, n, t, k) + 1];
    }
    const long double err = bvr_test::rel_rms_error(got.data(), want[t], scale);
    EXPECT_LE(err, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n)))
        << "transform " << t << ": relative RMS error " << static_cast<double>(err);
  }
  int64_t written = 0;
  std::vector<char> used(static_cast<std::size_t>(extent), 0);
  for (int32_t t = 0; t < q.transforms; ++t)
    for (int32_t k = 0; k < n; ++k) used[static_cast<std::size_t>(offset_of(q, n, t, k))] = 1;
  for (int64_t i = 0; i < extent; ++i) {
    if (used[static_cast<std::size_t>(i)] == 0 && (b[2 * i] != filler || b[2 * i + 1] != filler)) ++written;
  }
  EXPECT_EQ(written, 0) << "places outside the transforms written";
}

// Runs every request at every length in both directions; several transforms
// and strides above one cost a reference each, so only the lengths up to
// longest_batched carry them.
template <class Real>
void run_requests(const std::vector<int32_t>& lengths, const std::vector<request>& requests, int32_t longest_batched) {
  for (const int32_t n : lengths)
    for (const request& q : requests) {
      if ((q.transforms > 1 || q.stride > 1) && n > longest_batched) continue;
      for (const bool forward : {true, false}) run_request<Real>(n, q, forward);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

// Forward and backward in place on one array: the input times n with the
// default scales, the input itself when the direction named by `normalised`
// (DFTI_FORWARD_SCALE or DFTI_BACKWARD_SCALE; 0 for none) has the scale 1/n.
template <class Real>
void round_trip(int32_t n, int32_t normalised) {
  SCOPED_TRACE("n=" + std::to_string(n) + ", normalised direction " + std::to_string(normalised));
  descriptor d(api<Real>::precision, DFTI_COMPLEX, {n});
  ASSERT_EQ(d.set_int(DFTI_ORDERING, DFTI_BACKWARD_SCRAMBLED), 0);
  if (normalised != 0) {
    ASSERT_EQ(d.set_double(normalised, 1.0 / n), 0);
  }
  ASSERT_EQ(d.commit(), 0);
  const bvr_test::oracle_case& o = bvr_test::cached_oracle(static_cast<std::size_t>(n), api<Real>::seed);
  std::vector<Real> v = bvr_test::to_interleaved<Real>(o.x);
  ASSERT_EQ(api<Real>::forward(&d.h, v.data()), 0);
  ASSERT_EQ(api<Real>::backward(&d.h, v.data()), 0);
  const long double gain = normalised != 0 ? 1.0L : static_cast<long double>(n);
  EXPECT_LE(bvr_test::rel_rms_error(v.data(), o.x, gain), 2 * bvr_test::accuracy_bound<Real>(n));
}

}  // namespace road_large_pow2
