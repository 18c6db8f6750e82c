// Real transforms that the multi-transform and multi-dimensional drivers
// compute, through the exports: one-dimensional transforms above the lengths
// of a direct call, batches of one-dimensional transforms with distances,
// interleaved, strided and reversed sequences, two-dimensional transforms in
// each packed layout, and three-dimensional transforms out of place with
// conjugate-even data in complex storage. Every case runs forward and
// backward, in place and out of place where the layout allows it, against a
// long-double reference mapped into the layout; the places of the arrays that
// the layout does not use must keep their contents, and an out-of-place input
// must come back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "road_real_support.h"
#include "road_support.h"
#include "tests/support/oracle.h"
#include "tests/support/packed_layout.h"

namespace {

using bvr_test::cld;
using bvr_test::layout;
using road_real::exports_of;
using road_real::set_layout;
using road_real::spectrum;
using road_test::descriptor;

#ifdef BVR_ROAD_REAL_MULTI_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

// ---- The problem: lengths, layout and the placement of every element ----

struct problem {
  std::vector<int32_t> n;  // lengths, dimension 0 first
  layout format;
  int32_t count = 1;
  // Strides per dimension and distance, in reals, of the real side and of
  // the conjugate-even side (in place the real side's serve both).
  std::vector<int32_t> real_stride, packed_stride;
  int32_t real_distance = 0, packed_distance = 0;
  double backward_scale = 1.0;
  std::string what;
};

int64_t points(const problem& p) {
  int64_t total = 1;
  for (const int32_t v : p.n) total *= v;
  return total;
}

using road_real::ccs_like;
using road_real::place;

// The real side and the conjugate-even side of one transform of `p`.
std::vector<place> real_places(const problem& p, const std::vector<int32_t>& s, const std::vector<long double>& x) {
  return road_real::real_places(p.n, s, x);
}
std::vector<place> packed_places(const problem& p, const std::vector<int32_t>& s, const std::vector<cld>& X) {
  return road_real::packed_places(p.n, p.format, s, X);
}

// ---- Running a problem through the exports ----
// (values are floats, exact in both precisions)

// The places of all transforms of one side, each transform `distance` further.
std::vector<place> all_transforms(const std::vector<place>& one, int32_t count, int32_t distance) {
  std::vector<place> all;
  for (int32_t t = 0; t < count; ++t)
    for (const place& q : one) all.push_back({q.offset + int64_t{t} * distance, q.has_value, q.value});
  return all;
}

// The strides vector of a descriptor: the offset, then one stride per dimension.
std::vector<int32_t> strides_of(int64_t offset, const std::vector<int32_t>& s) {
  std::vector<int32_t> v{static_cast<int32_t>(offset)};
  v.insert(v.end(), s.begin(), s.end());
  return v;
}

template <class Real>
Real filler(int64_t i) {
  return static_cast<Real>(1000 + (i % 97));
}

// Runs `p` in one direction and placement; returns the worst relative error
// (or fails the test on a status, a changed gap or a changed input).
template <class Real>
void run_in(const problem& p, bool forward, bool in_place) {
  SCOPED_TRACE(std::string(exports_of(Real{}).precision == DFTI_SINGLE ? "single " : "double ") + p.what + (forward ? " forward" : " backward") + (in_place ? " in place" : " out of place"));
  const int64_t total = points(p);
  const std::vector<long double> x = bvr_test::random_real(static_cast<std::size_t>(total), 77u + static_cast<unsigned>(total));
  std::vector<long double> xr(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) xr[i] = static_cast<float>(x[i]);
  const std::vector<cld> X = spectrum(p.n, xr);

  const std::vector<int32_t>& in_s = in_place ? p.real_stride : (forward ? p.real_stride : p.packed_stride);
  const std::vector<int32_t>& out_s = in_place ? p.real_stride : (forward ? p.packed_stride : p.real_stride);
  const int32_t in_d = in_place ? p.real_distance : (forward ? p.real_distance : p.packed_distance);
  const int32_t out_d = in_place ? p.real_distance : (forward ? p.packed_distance : p.real_distance);

  std::vector<place> real_side = real_places(p, forward ? in_s : out_s, xr);
  std::vector<place> packed_side = packed_places(p, forward ? out_s : in_s, X);
  const std::vector<place> ins = all_transforms(forward ? real_side : packed_side, p.count, in_d);
  const std::vector<place> outs = all_transforms(forward ? packed_side : real_side, p.count, out_d);
  // Backward results are the input times the number of points and the scale.
  const long double gain = forward ? 1.0L : static_cast<long double>(total) * p.backward_scale;

  // Offsets that put the lowest place of each array at its start.
  auto lowest = [](const std::vector<place>& v) {
    int64_t m = 0;
    for (const place& q : v) m = std::min(m, q.offset);
    return -m;
  };
  auto extent = [](const std::vector<place>& v, int64_t base) {
    int64_t m = 0;
    for (const place& q : v) m = std::max(m, q.offset + base + 1);
    return m;
  };
  std::vector<place> both = ins;
  if (in_place) both.insert(both.end(), outs.begin(), outs.end());
  const int64_t in_off = lowest(both);
  const int64_t out_off = in_place ? in_off : lowest(outs);
  const int64_t in_size = extent(both, in_off) + 3;
  const int64_t out_size = in_place ? in_size : extent(outs, out_off) + 3;

  descriptor d(exports_of(Real{}).precision, DFTI_REAL, p.n);
  ASSERT_EQ(d.status, 0);
  set_layout(d, p.format);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, p.count), 0);
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, strides_of(in_off, in_s)), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, strides_of(out_off, out_s)), 0);
  ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, in_d), 0);
  ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, out_d), 0);
  if (!in_place) {
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  if (p.backward_scale != 1.0) {
    ASSERT_EQ(d.set_double(DFTI_BACKWARD_SCALE, p.backward_scale), 0);
  }
  ASSERT_EQ(d.commit(), 0);

  bvr_test::canary_buffer<Real> in(static_cast<std::size_t>(in_size));
  bvr_test::canary_buffer<Real> out_buf(static_cast<std::size_t>(in_place ? 1 : out_size));
  Real* const a = in.data();
  Real* const b = in_place ? a : out_buf.data();
  for (int64_t i = 0; i < in_size; ++i) a[i] = filler<Real>(i);
  if (!in_place)
    for (int64_t i = 0; i < out_size; ++i) b[i] = filler<Real>(i + 7);
  // Free places of a backward input hold NaN: nothing may read them.
  for (const place& q : ins)
    a[q.offset + in_off] = q.has_value ? static_cast<Real>(q.value) : std::numeric_limits<Real>::quiet_NaN();
  const std::vector<Real> input_copy(a, a + in_size);
  const std::vector<Real> output_before(b, b + out_size);

  constexpr road_real::entries<Real> e = exports_of(Real{});
  const int32_t status = in_place ? (forward ? e.forward : e.backward)(&d.h, a)
                                  : (forward ? e.forward_out : e.backward_out)(&d.h, a, b);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(in.guards_intact());
  if (!in_place) {
    EXPECT_TRUE(out_buf.guards_intact());
    EXPECT_EQ(std::memcmp(input_copy.data(), a, static_cast<std::size_t>(in_size) * sizeof(Real)), 0)
        << "input changed";
  }

  // Values against the reference; places outside both layouts unchanged.
  std::vector<char> used(static_cast<std::size_t>(out_size), 0);
  long double num = 0, den = 0;
  int64_t stray = 0;  // free places holding neither their old contents nor 0
  for (const place& q : outs) {
    const std::size_t i = static_cast<std::size_t>(q.offset + out_off);
    used[i] = 1;
    if (!q.has_value) {
      if (b[i] != Real(0) && std::memcmp(&b[i], &output_before[i], sizeof(Real)) != 0) ++stray;
      continue;
    }
    const long double want = q.value * gain;
    const long double diff = static_cast<long double>(b[q.offset + out_off]) - want;
    num += diff * diff;
    den += want * want;
  }
  if (in_place) {
    for (const place& q : ins) used[static_cast<std::size_t>(q.offset + in_off)] = 1;
  }
  int64_t changed = 0;
  for (int64_t i = 0; i < out_size; ++i) {
    if (!used[static_cast<std::size_t>(i)] && std::memcmp(&b[i], &output_before[static_cast<std::size_t>(i)], sizeof(Real)) != 0) {
      ++changed;
    }
  }
  EXPECT_EQ(changed, 0) << "places outside the layout written";
  EXPECT_EQ(stray, 0) << "unused places of the layout hold stray values";
  const long double err = den == 0 ? std::sqrt(num) : std::sqrt(num / den);
  EXPECT_LE(err, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(total), 8.0L));
}

// Both precisions.
void run(const problem& p, bool forward, bool in_place) {
  run_in<float>(p, forward, in_place);
  run_in<double>(p, forward, in_place);
}

// Forward and backward, in place (not with complex storage, whose in-place
// calls belong to the conjugate-even drivers) and out of place.
void run_all(const problem& p) {
  for (const bool forward : {true, false}) {
    if (p.format != layout::cce) run(p, forward, true);
    run(p, forward, false);
  }
}

int32_t packed_len(layout f, int32_t n) { return ccs_like(f) ? n + 2 : n; }

// ---- The cases ----

TEST(RoadRealMulti, OneDimensionAboveTheDirectCallLengths) {
  const std::vector<int32_t> lengths = quick ? std::vector<int32_t>{5000} : std::vector<int32_t>{5000, 10000, 65536};
  for (const int32_t n : lengths) {
    problem p{{n}, layout::ccs, 1, {1}, {1}, 0, 0, 1.0, "n=" + std::to_string(n)};
    run_all(p);
  }
}

TEST(RoadRealMulti, OneDimensionalBatches) {
  const std::vector<int32_t> counts = quick ? std::vector<int32_t>{3, 9} : std::vector<int32_t>{3, 9, 21, 64, 79};
  const std::vector<int32_t> lengths = quick ? std::vector<int32_t>{10, 31} : std::vector<int32_t>{10, 31, 33, 64};
  for (const layout f : bvr_test::all_layouts)
    for (const int32_t count : counts)
      for (const int32_t n : lengths) {
        const int32_t len = packed_len(f, n);
        const std::string tag = std::string(bvr_test::name_of(f)) + " n=" + std::to_string(n) + " count=" +
                                std::to_string(count);
        // Distances with a gap, interleaved, stride 3, stride -2 (the
        // sequence runs down from its start).
        const std::vector<problem> shapes = {
            {{n}, f, count, {1}, {1}, n + 3, len + 5, 1.0, tag + " distances"},
            {{n}, f, count, {count}, {count}, 1, 1, 1.0, tag + " interleaved"},
            {{n}, f, count, {3}, {3}, 3 * len + 1, 3 * len + 2, 1.0, tag + " stride 3"},
            {{n}, f, count, {-2}, {-2}, 2 * len + 1, 2 * len + 1, 1.0, tag + " stride -2"},
        };
        for (const problem& p : shapes) run_all(p);
      }
}

TEST(RoadRealMulti, TwoDimensions) {
  const std::vector<std::vector<int32_t>> sizes =
      quick ? std::vector<std::vector<int32_t>>{{8, 6}, {7, 5}, {1, 8}, {8, 1}}
            : std::vector<std::vector<int32_t>>{{8, 6}, {7, 5}, {8, 5}, {7, 6}, {64, 32},
                                                {1, 8}, {2, 8}, {8, 1}, {100, 40}};
  for (const layout f : bvr_test::all_layouts)
    for (const std::vector<int32_t>& n : sizes) {
      const int32_t r = packed_len(f, n[0]);
      const std::string tag = std::string(bvr_test::name_of(f)) + " " + std::to_string(n[0]) + "x" +
                              std::to_string(n[1]);
      const int32_t rows = ccs_like(f) ? n[1] + 2 : n[1];
      // Unit rows; strided rows with padded row pitches; two transforms
      // with a scale of the backward direction.
      const std::vector<problem> shapes = {
          {n, f, 1, {1, r}, {1, r}, 0, 0, 1.0, tag + " rows"},
          {n, f, 1, {2, 2 * r + 1}, {3, 3 * r + 2}, 0, 0, 1.0, tag + " strided"},
          {n, f, 2, {1, n[0] + 1}, {1, r + 1}, (n[0] + 1) * rows + 3, (r + 1) * rows + 5,
           1.0 / (n[0] * n[1]), tag + " two transforms"},
      };
      for (problem p : shapes) {
        // In place both sides share the strides: give the real side the
        // conjugate-even side's row pitch.
        if (f != layout::cce) {
          problem q = p;
          q.real_stride = q.packed_stride;
          q.real_distance = q.packed_distance;
          for (const bool forward : {true, false}) run(q, forward, true);
        }
        for (const bool forward : {true, false}) run(p, forward, false);
      }
    }
}

TEST(RoadRealMulti, ThreeDimensionsOutOfPlace) {
  for (const std::vector<int32_t>& n : {std::vector<int32_t>{4, 3, 5}, std::vector<int32_t>{6, 5, 7}})
    for (const int32_t count : {1, 2}) {
      const int32_t len = n[0] + 2;
      const std::string tag = std::to_string(n[0]) + "x" + std::to_string(n[1]) + "x" + std::to_string(n[2]) +
                              " count=" + std::to_string(count);
      const std::vector<problem> shapes = {
          {n, layout::cce, count, {1, n[0], n[0] * n[1]}, {1, len, len * n[1]}, n[0] * n[1] * n[2],
           len * n[1] * n[2], 1.0, tag + " unit"},
          {n, layout::cce, count, {2, 2 * n[0] + 1, (2 * n[0] + 1) * n[1]}, {1, len + 1, (len + 1) * n[1] + 3},
           (2 * n[0] + 1) * n[1] * n[2] + 1, ((len + 1) * n[1] + 3) * n[2] + 7, 1.0 / (n[0] * n[1] * n[2]),
           tag + " strided, scaled"},
      };
      for (const problem& p : shapes)
        for (const bool forward : {true, false}) run(p, forward, false);
    }
}

// Single precision in place with a second length above 32768: commit gives
// that dimension to the descriptor's large kernels, whose results the bit
// reversal puts into natural order.
TEST(RoadRealMulti, TwoDimensionsOnTheLargeRoad) {
  // The emulated 32-bit stage leaves this case to the native runs: its
  // long-double reference of half a million points takes most of a minute
  // there, and the large road itself is tested in that stage on its own.
  if (quick) GTEST_SKIP() << "long reference under emulation";
  const std::vector<std::vector<int32_t>> sizes = {{8, 65536}, {4, 131072}};
  for (const layout f : {layout::ccs, layout::perm})
    for (const std::vector<int32_t>& n : sizes) {
      const int32_t r = packed_len(f, n[0]);
      const problem p{n, f, 1, {1, r}, {1, r}, 0, 0, 1.0 / (n[0] * n[1]),
                      std::string(bvr_test::name_of(f)) + " " + std::to_string(n[0]) + "x" + std::to_string(n[1])};
      for (const bool forward : {true, false}) run_in<float>(p, forward, true);
    }
}

// In-place calls with conjugate-even data in complex storage go to the
// conjugate-even drivers: two transforms 200 reals apart on the real side
// and 200 complex values apart on the conjugate-even side, rows n0 elements
// apart on either side, forward against the reference, then back to the
// input times the number of points (the backward input is the
// conjugate-even side, at the same distances and strides).
TEST(RoadRealMulti, InPlaceComplexStorageComputes) {
  for (const std::vector<int32_t>& n : {std::vector<int32_t>{8, 6}, std::vector<int32_t>{16}}) {
    SCOPED_TRACE(n.size());
    const int32_t n0 = n[0];
    const int32_t h = n0 / 2 + 1;
    const int32_t n1 = n.size() == 2 ? n[1] : 1;
    const int64_t points = int64_t{n0} * n1;
    descriptor d(DFTI_DOUBLE, DFTI_REAL, n);
    ASSERT_EQ(d.status, 0);
    set_layout(d, layout::cce);
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, 2), 0);
    ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, 200), 0);
    ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, 200), 0);
    if (n.size() == 2) {
      ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {0, 1, n0}), 0);
      ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {0, 1, n0}), 0);
    }
    ASSERT_EQ(d.commit(), 0);
    std::vector<double> data(static_cast<std::size_t>(2 * (200 + n0 * (n1 - 1) + h)) + 2, 0.25);
    std::vector<std::vector<long double>> x(2);
    for (int32_t t = 0; t < 2; ++t) {
      x[t] = bvr_test::random_real(static_cast<std::size_t>(points), 90u + static_cast<unsigned>(t));
      for (long double& v : x[t]) v = static_cast<double>(v);
      for (int64_t j = 0; j < points; ++j) data[static_cast<std::size_t>(200 * t + j)] = static_cast<double>(x[t][j]);
    }
    ASSERT_EQ(dfti_compute_forward_d(&d.h, data.data()), 0);
    for (int32_t t = 0; t < 2; ++t) {
      const std::vector<cld> X = spectrum(n, x[t]);
      for (int32_t k1 = 0; k1 < n1; ++k1)
        for (int32_t k0 = 0; k0 < h; ++k0) {
          const cld want = X[static_cast<std::size_t>(k1 * n0 + k0)];
          const std::size_t at = static_cast<std::size_t>(2 * (200 * t + k1 * n0 + k0));
          EXPECT_NEAR(data[at], static_cast<double>(want.real()), 1e-12 * points);
          EXPECT_NEAR(data[at + 1], static_cast<double>(want.imag()), 1e-12 * points);
        }
    }
    ASSERT_EQ(dfti_compute_backward_d(&d.h, data.data()), 0);
    for (int32_t t = 0; t < 2; ++t)
      for (int64_t j = 0; j < points; ++j)
        EXPECT_NEAR(data[static_cast<std::size_t>(200 * t + j)], static_cast<double>(x[t][j]) * points, 1e-12 * points);
  }
}

}  // namespace
