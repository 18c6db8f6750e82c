// One-dimensional complex transforms through the exports, from create to
// free: every length the engine computes now (codelets 1 to 4 and 8, the
// direct transform for the odd primes 5 to 149), single and double precision,
// forward and backward, in place and out of place, with and without scales
// and offsets, against the long-double reference. And the requests that
// commit or compute refuse with DFTI_UNIMPLEMENTED, cleanly.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_test::descriptor;

std::vector<int32_t> road_lengths() {
  std::vector<int32_t> lengths = {1, 2, 3, 4, 8};
  for (int32_t n = 5; n <= 149; n += 2) {
    bool prime = true;
    for (int32_t d = 3; d * d <= n; d += 2) prime = prime && n % d != 0;
    if (prime) lengths.push_back(n);
  }
  return lengths;
}

// One configuration of a transform request.
struct request {
  bool forward;
  bool in_place;
  bool configured;  // scales and offsets set, else every default
};

// The data type of a precision and its compute exports.
template <class Real>
struct exports;
template <>
struct exports<float> {
  static constexpr int32_t precision = DFTI_SINGLE;
  static int32_t in_place(DFTI_DESCRIPTOR_HANDLE* h, bool forward, void* data) {
    return forward ? dfti_compute_forward_c(h, data) : dfti_compute_backward_c(h, data);
  }
  static int32_t out_of_place(DFTI_DESCRIPTOR_HANDLE* h, bool forward, void* in, void* out) {
    return forward ? dfti_compute_forward_c_out(h, in, out) : dfti_compute_backward_c_out(h, in, out);
  }
};
template <>
struct exports<double> {
  static constexpr int32_t precision = DFTI_DOUBLE;
  static int32_t in_place(DFTI_DESCRIPTOR_HANDLE* h, bool forward, void* data) {
    return forward ? dfti_compute_forward_z(h, data) : dfti_compute_backward_z(h, data);
  }
  static int32_t out_of_place(DFTI_DESCRIPTOR_HANDLE* h, bool forward, void* in, void* out) {
    return forward ? dfti_compute_forward_z_out(h, in, out) : dfti_compute_backward_z_out(h, in, out);
  }
};

// Runs one request and checks the result, the untouched elements before the
// offsets and the guard zones. Returns false after the first failure.
template <class Real>
bool run_request(int32_t n, const request& q) {
  SCOPED_TRACE("n=" + std::to_string(n) + (q.forward ? " forward" : " backward") +
               (q.in_place ? " in place" : " out of place") + (q.configured ? " configured" : " defaults"));
  descriptor d(exports<Real>::precision, DFTI_COMPLEX, {n});
  EXPECT_EQ(d.status, 0);
  const int32_t in_offset = q.configured ? 3 : 0;
  const int32_t out_offset = q.configured ? 5 : 0;
  const double fwd_scale = q.configured ? 0.5 : 1.0;
  const double bwd_scale = q.configured ? 1.0 / n : 1.0;
  if (q.configured) {
    EXPECT_EQ(d.set_double(DFTI_FORWARD_SCALE, fwd_scale), 0);
    EXPECT_EQ(d.set_double(DFTI_BACKWARD_SCALE, bwd_scale), 0);
    EXPECT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {in_offset, 1}), 0);
    EXPECT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {out_offset, 1}), 0);
  }
  if (!q.in_place) {
    EXPECT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  EXPECT_EQ(d.commit(), 0);
  EXPECT_EQ(d.get_int(DFTI_COMMIT_STATUS), DFTI_COMMITTED);

  const std::vector<cld> x = bvr_test::random_complex(n, 1000u + static_cast<unsigned>(n));
  bvr_test::canary_buffer<Real> in(2 * (n + in_offset));
  bvr_test::canary_buffer<Real> out(2 * (n + out_offset));
  Real* const in_data = in.data();
  Real* const out_data = out.data();
  for (int32_t i = 0; i < 2 * (n + in_offset); ++i) in_data[i] = static_cast<Real>(-7 - i);
  for (int32_t i = 0; i < 2 * (n + out_offset); ++i) out_data[i] = static_cast<Real>(-9 - i);
  std::vector<cld> given(n);
  for (int32_t j = 0; j < n; ++j) {
    in_data[2 * (in_offset + j)] = static_cast<Real>(x[j].real());
    in_data[2 * (in_offset + j) + 1] = static_cast<Real>(x[j].imag());
    given[j] = cld(in_data[2 * (in_offset + j)], in_data[2 * (in_offset + j) + 1]);
  }

  const int32_t status = q.in_place ? exports<Real>::in_place(&d.h, q.forward, in_data)
                                    : exports<Real>::out_of_place(&d.h, q.forward, in_data, out_data);
  EXPECT_EQ(status, 0);

  // In place the result is where the input was, at the input offset.
  const Real* result = q.in_place ? in_data + 2 * in_offset : out_data + 2 * out_offset;
  const std::vector<cld> want = bvr_test::reference_dft(given, q.forward ? -1 : 1);
  const long double err = bvr_test::rel_rms_error(result, want, q.forward ? fwd_scale : bwd_scale);
  EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n)) << "relative RMS error " << static_cast<double>(err);

  // Nothing before the offsets is written, and nothing outside the arrays.
  const Real* before = q.in_place ? in_data : out_data;
  const int32_t skipped = q.in_place ? in_offset : out_offset;
  for (int32_t i = 0; i < 2 * skipped; ++i) {
    EXPECT_EQ(before[i], static_cast<Real>(q.in_place ? -7 - i : -9 - i)) << "element " << i;
  }
  EXPECT_TRUE(in.guards_intact());
  EXPECT_TRUE(out.guards_intact());
  return !::testing::Test::HasFailure();
}

template <class Real>
void run_all_lengths() {
  for (const int32_t n : road_lengths()) {
    for (const bool forward : {true, false}) {
      for (const bool in_place : {true, false}) {
        for (const bool configured : {false, true}) {
          if (!run_request<Real>(n, {forward, in_place, configured})) return;
        }
      }
    }
  }
}

TEST(RoadTransforms, SinglePrecisionMatchesReference) { run_all_lengths<float>(); }
TEST(RoadTransforms, DoublePrecisionMatchesReference) { run_all_lengths<double>(); }

// A transform forward and back with the backward scale 1/n gives the input
// again; a scale that is not a number means no scaling.
TEST(RoadTransforms, RoundTripAndScaleThatIsNotANumber) {
  const int32_t n = 7;
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {n});
  ASSERT_EQ(d.set_double(DFTI_BACKWARD_SCALE, 1.0 / n), 0);
  ASSERT_EQ(d.set_double(DFTI_FORWARD_SCALE, std::numeric_limits<double>::quiet_NaN()), 0);
  ASSERT_EQ(d.commit(), 0);
  const std::vector<cld> x = bvr_test::random_complex(n, 7);
  std::vector<double> data(2 * n);
  for (int32_t j = 0; j < n; ++j) {
    data[2 * j] = static_cast<double>(x[j].real());
    data[2 * j + 1] = static_cast<double>(x[j].imag());
  }
  std::vector<cld> given(n);
  for (int32_t j = 0; j < n; ++j) given[j] = cld(data[2 * j], data[2 * j + 1]);
  ASSERT_EQ(dfti_compute_forward_z(&d.h, data.data()), 0);
  EXPECT_LE(bvr_test::rel_rms_error(data.data(), bvr_test::reference_dft(given, -1)),
            bvr_test::accuracy_bound<double>(n));
  ASSERT_EQ(dfti_compute_backward_z(&d.h, data.data()), 0);
  EXPECT_LE(bvr_test::rel_rms_error(data.data(), given), bvr_test::accuracy_bound<double>(n));
}

// Requests the library does not compute: 6, and the descriptor stays usable.
struct refused_case {
  const char* what;
  int32_t precision;
  int32_t domain;
  std::vector<int32_t> lengths;
  int32_t transforms;  // number of transforms
  int32_t stride;      // stride of dimension 0
  int32_t ordering;
  bool at_commit;  // refused at commit (else at compute)
};

TEST(RoadTransforms, RefusedRequestsReturnUnimplementedCleanly) {
  const std::vector<refused_case> cases = {
      // Real transforms: three dimensions in real layout.
      {"real three dimensions", DFTI_DOUBLE, DFTI_REAL, {4, 4, 4}, 1, 1, DFTI_ORDERED, true},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.what);
    descriptor d(c.precision, c.domain, c.lengths);
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, c.transforms), 0);
    ASSERT_EQ(d.set_int(DFTI_ORDERING, c.ordering), 0);
    if (c.stride != 1) {
      std::vector<int32_t> strides(c.lengths.size() + 1, 1);
      strides[0] = 0;
      strides[1] = c.stride;
      ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, strides), 0);
      ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, strides), 0);
    }
    int64_t elements = 2 * c.stride * c.transforms;
    for (const int32_t n : c.lengths) elements *= n;
    std::vector<double> data(static_cast<std::size_t>(elements) + 2, 0.25);
    const std::vector<double> copy = data;
    const bool real = c.domain == DFTI_REAL;
    const bool single = c.precision == DFTI_SINGLE;
    auto compute = [&] {
      void* p = data.data();
      if (real) {
        return single ? dfti_compute_forward_s(&d.h, static_cast<float*>(p))
                      : dfti_compute_forward_d(&d.h, static_cast<double*>(p));
      }
      return single ? dfti_compute_forward_c(&d.h, p) : dfti_compute_forward_z(&d.h, p);
    };
    road_test::expect_unimplemented(d, c.at_commit, compute);
    EXPECT_EQ(data, copy);
  }
}

// Real transforms in place with complex storage of the conjugate-even data
// (once refused): a constant input of every transform, in the packed
// in-place layout, gives the constant times the number of points at
// frequency 0 and zeros elsewhere, in every transform.
struct cce_computed_case {
  const char* what;
  int32_t precision;
  std::vector<int32_t> lengths;
  int32_t transforms;
};

TEST(RoadTransforms, RealInPlaceComplexStorageComputes) {
  const std::vector<cce_computed_case> cases = {
      {"real, two transforms, complex storage", DFTI_SINGLE, {8}, 2},
      {"real two dimensions, complex storage, single", DFTI_SINGLE, {128, 128}, 1},
      {"real two dimensions, complex storage", DFTI_DOUBLE, {8, 6}, 1},
  };
  for (const cce_computed_case& c : cases) {
    SCOPED_TRACE(c.what);
    descriptor d(c.precision, DFTI_REAL, c.lengths);
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, c.transforms), 0);
    // Packed rows of 2h reals: dimension 1 twice as far apart on the real
    // side, transforms 2T reals or T complex values apart.
    const int32_t h = c.lengths[0] / 2 + 1;
    int64_t points = 1;
    int32_t half = h;  // T
    std::vector<int32_t> real_strides{0, 1}, ce_strides{0, 1};
    for (std::size_t k = 1; k < c.lengths.size(); ++k) {
      real_strides.push_back(2 * half);
      ce_strides.push_back(half);
      half *= c.lengths[k];
    }
    for (const int32_t n : c.lengths) points *= n;
    ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, real_strides), 0);
    ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, ce_strides), 0);
    ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, 2 * half), 0);
    ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, half), 0);
    ASSERT_EQ(d.commit(), 0);
    const int64_t reals = int64_t{2} * half * c.transforms;
    const bool single = c.precision == DFTI_SINGLE;
    std::vector<double> data(static_cast<std::size_t>(reals), 0.25);
    std::vector<float> data_s(static_cast<std::size_t>(reals), 0.25f);
    ASSERT_EQ(single ? dfti_compute_forward_s(&d.h, data_s.data()) : dfti_compute_forward_d(&d.h, data.data()), 0);
    for (int64_t i = 0; i < reals; ++i) {
      const double got = single ? data_s[static_cast<std::size_t>(i)] : data[static_cast<std::size_t>(i)];
      const double want = i % (2 * half) == 0 ? 0.25 * static_cast<double>(points) : 0.0;
      EXPECT_NEAR(got, want, 1e-4 * static_cast<double>(points)) << "real " << i;
    }
  }
}

// A compute entry of another precision or domain refuses with 3 and leaves
// the data alone; so does an entry of the other placement's data type.
TEST(RoadTransforms, EntryOfAnotherPrecisionOrDomainIsRefused) {
  descriptor single(DFTI_SINGLE, DFTI_COMPLEX, {5});
  descriptor dbl(DFTI_DOUBLE, DFTI_COMPLEX, {5});
  ASSERT_EQ(single.commit(), 0);
  ASSERT_EQ(dbl.commit(), 0);
  std::vector<double> data(64, 0.5), out(64, 0.75);
  const std::vector<double> data_copy = data, out_copy = out;
  float* fd = reinterpret_cast<float*>(data.data());
  float* fo = reinterpret_cast<float*>(out.data());
  EXPECT_EQ(dfti_compute_forward_z(&single.h, data.data()), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(dfti_compute_backward_z_out(&single.h, data.data(), out.data()), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(dfti_compute_forward_c(&dbl.h, data.data()), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(dfti_compute_backward_c_out(&dbl.h, data.data(), out.data()), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(dfti_compute_forward_s(&single.h, fd), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(dfti_compute_backward_s_out(&single.h, fd, fo), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(dfti_compute_forward_d(&dbl.h, data.data()), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(dfti_compute_backward_d_out(&dbl.h, data.data(), out.data()), DFTI_INCONSISTENT_CONFIGURATION);
  EXPECT_EQ(data, data_copy);
  EXPECT_EQ(out, out_copy);
  // The right entry still works.
  EXPECT_EQ(dfti_compute_forward_c(&single.h, data.data()), 0);
  EXPECT_EQ(dfti_compute_forward_z(&dbl.h, data.data()), 0);
}

}  // namespace
