// Complex double-precision power-of-two transforms above 8192 points in
// backward-scrambled order, through the exports from create to free: commit
// binds the descriptor's own large kernels. The forward result is the
// reference in bit-reversed order, the backward transform takes bit-reversed
// input, each direction applies its scale once; in place and out of place,
// one transform and several, unit and other strides, arrays aligned to their
// element only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_test::descriptor;

#ifdef BVR_ROAD_LARGE_POW2_Z_QUICK
const std::vector<int32_t> lengths = {1 << 14, 1 << 15};
#else
const std::vector<int32_t> lengths = {1 << 14, 1 << 15, 1 << 16, 1 << 17, 1 << 18, 1 << 19, 1 << 20};
#endif
// Several transforms and strides cost a reference each: the two shortest
// lengths carry them.
constexpr int32_t longest_batched = 1 << 15;

std::size_t reverse_bits(std::size_t i, std::size_t n) {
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

const request requests[] = {
    {"one, in place", 1, 1, 0, true, 1.0, 0},
    {"one, in place, 8-byte aligned, scale 1/n", 1, 1, 0, true, 0.0, 8},
    {"one, out of place, 8-byte aligned, scale 0.25", 1, 1, 0, false, 0.25, 8},
    {"three, in place, stride 2, scale 0.5", 3, 2, 0, true, 0.5, 0},
    {"three interleaved, out of place", 3, 3, 1, false, 1.0, 0},
    {"two, out of place, padded distance, scale 2", 2, 1, -5, false, 2.0, 0},
};

// Complex element offset of element j of transform t.
int64_t offset_of(const request& q, int32_t n, int32_t t, int64_t j) {
  const int64_t distance = q.distance > 0 ? q.distance : int64_t{n} * q.stride - q.distance;
  return t * distance + j * q.stride;
}

int64_t extent_of(const request& q, int32_t n) { return offset_of(q, n, q.transforms - 1, n - 1) + 1; }

constexpr double filler = -3.0;

// Runs one request in one direction; the forward input of transform t is the
// oracle's sequence of seed t, the backward input that sequence in
// bit-reversed order.
void run_request(int32_t n, const request& q, bool forward) {
  SCOPED_TRACE(std::string(q.what) + (forward ? ", forward, n=" : ", backward, n=") + std::to_string(n));
  const double scale = q.scale == 0.0 ? 1.0 / n : q.scale;
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {n});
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
  bvr_test::canary_buffer<double> in(static_cast<std::size_t>(2 * extent), 16, q.byte_offset);
  bvr_test::canary_buffer<double> out(static_cast<std::size_t>(q.in_place ? 2 : 2 * extent), 16, q.byte_offset);
  double* const a = in.data();
  for (int64_t i = 0; i < 2 * extent; ++i) a[i] = filler;
  std::vector<std::vector<cld>> want(static_cast<std::size_t>(q.transforms));
  for (int32_t t = 0; t < q.transforms; ++t) {
    const bvr_test::oracle_case& o = bvr_test::cached_oracle(static_cast<std::size_t>(n), 70u + static_cast<unsigned>(t));
    want[t].resize(static_cast<std::size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      const std::size_t r = reverse_bits(static_cast<std::size_t>(k), static_cast<std::size_t>(n));
      const cld v = forward ? o.x[k] : o.x[r];
      a[2 * offset_of(q, n, t, k)] = static_cast<double>(v.real());
      a[2 * offset_of(q, n, t, k) + 1] = static_cast<double>(v.imag());
      want[t][k] = forward ? o.fwd[r] : o.inv[k];
    }
  }
  const std::vector<double> input(a, a + 2 * extent);
  double* const b = q.in_place ? a : out.data();
  if (!q.in_place)
    for (int64_t i = 0; i < 2 * extent; ++i) b[i] = filler;

  const int32_t status = q.in_place
                             ? (forward ? dfti_compute_forward_z(&d.h, a) : dfti_compute_backward_z(&d.h, a))
                             : (forward ? dfti_compute_forward_z_out(&d.h, a, b) : dfti_compute_backward_z_out(&d.h, a, b));
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(in.guards_intact());
  EXPECT_TRUE(out.guards_intact());
  if (!q.in_place) {
    EXPECT_EQ(std::vector<double>(a, a + 2 * extent), input) << "the input was written";
  }
  std::vector<double> got(2 * static_cast<std::size_t>(n));
  for (int32_t t = 0; t < q.transforms; ++t) {
    for (int32_t k = 0; k < n; ++k) {
      got[2 * k] = b[2 * offset_of(q, n, t, k)];
      got[2 * k + 1] = b[2 * offset_of(q, n, t, k) + 1];
    }
    const long double err = bvr_test::rel_rms_error(got.data(), want[t], scale);
    EXPECT_LE(err, bvr_test::accuracy_bound<double>(static_cast<std::size_t>(n)))
        << "transform " << t << ": relative RMS error " << static_cast<double>(err);
  }
  // Places between the transforms' elements keep their contents.
  int64_t written = 0;
  std::vector<char> used(static_cast<std::size_t>(extent), 0);
  for (int32_t t = 0; t < q.transforms; ++t)
    for (int32_t k = 0; k < n; ++k) used[static_cast<std::size_t>(offset_of(q, n, t, k))] = 1;
  for (int64_t i = 0; i < extent; ++i) {
    if (used[static_cast<std::size_t>(i)] == 0 && (b[2 * i] != filler || b[2 * i + 1] != filler)) ++written;
  }
  EXPECT_EQ(written, 0) << "places outside the transforms written";
}

TEST(RoadLargePow2Z, ScrambledTransformsMatchTheReference) {
  for (const int32_t n : lengths)
    for (const request& q : requests) {
      if ((q.transforms > 1 || q.stride > 1) && n > longest_batched) continue;
      for (const bool forward : {true, false}) run_request(n, q, forward);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

// Forward and backward in place on one array: the input times n with the
// default scales, the input itself with the backward scale 1/n, and with
// the forward scale 1/n (each applied once).
TEST(RoadLargePow2Z, RoundTripsReturnTheInput) {
  for (const int32_t n : {1 << 14, 1 << 15})
    for (const int normalised : {0, 1, 2}) {
      SCOPED_TRACE("n=" + std::to_string(n) + ", normalised direction " + std::to_string(normalised));
      descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {n});
      ASSERT_EQ(d.set_int(DFTI_ORDERING, DFTI_BACKWARD_SCRAMBLED), 0);
      if (normalised != 0) {
        ASSERT_EQ(d.set_double(normalised == 1 ? DFTI_BACKWARD_SCALE : DFTI_FORWARD_SCALE, 1.0 / n), 0);
      }
      ASSERT_EQ(d.commit(), 0);
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(static_cast<std::size_t>(n), 70u);
      std::vector<double> v = bvr_test::to_interleaved<double>(o.x);
      ASSERT_EQ(dfti_compute_forward_z(&d.h, v.data()), 0);
      ASSERT_EQ(dfti_compute_backward_z(&d.h, v.data()), 0);
      const long double gain = normalised != 0 ? 1.0L : static_cast<long double>(n);
      EXPECT_LE(bvr_test::rel_rms_error(v.data(), o.x, gain), 2 * bvr_test::accuracy_bound<double>(n));
    }
}

}  // namespace
