// Real descriptors and the entry that computes them: the in-place entries go
// with DFTI_INPLACE, the out-of-place entries with DFTI_NOT_INPLACE, and with
// conjugate-even data in complex storage the in-place entries also serve
// DFTI_NOT_INPLACE (the two sides apart in one array). A call through the
// entry of the other placement is refused with DFTI_INCONSISTENT_CONFIGURATION
// before any data is touched, on every road: one-dimensional transforms on
// the direct road and through the drivers, batches with distances and
// interleaved, two dimensions (the one-row road of the backward driver, the
// small and the general road), three dimensions, one and two user threads,
// each layout, both precisions and both directions. The arrays of a refused
// call are sized exactly for what the entry would define (so that the
// sanitizer stage sees any access past them) and must come back unchanged;
// the matching entry on the same descriptor computes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "road_real_support.h"
#include "road_support.h"

namespace {

using bvr_test::layout;
using road_real::exports_of;
using road_real::set_layout;
using road_test::descriptor;

#ifdef BVR_ROAD_REAL_PLACEMENT_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

struct road {
  std::vector<int32_t> n;
  int32_t count;
  bool interleaved;  // distance 1, stride count
  std::string what;
};

int64_t points(const std::vector<int32_t>& n) {
  int64_t p = 1;
  for (const int32_t v : n) p *= v;
  return p;
}

// Reals of one transform's conjugate-even side in layout f, rows of the
// first dimension one after the other. The out-of-place entries take rows of
// n0 + 2 reals also with complex storage (in two dimensions the CCS layout);
// the in-place entries with complex storage take rows of n0/2 + 1 complex
// values.
int64_t packed_reals(layout f, const std::vector<int32_t>& n, bool in_place) {
  const int64_t rest = points(n) / n[0];
  if (f == layout::cce && in_place) return int64_t{2} * (n[0] / 2 + 1) * rest;
  switch (f) {
    case layout::ccs:
    case layout::cce:
      // Rows of n0 + 2 reals; the CCS columns of a two-dimensional spectrum
      // take n1 + 2 rows.
      return int64_t{n[0] + 2} * (n.size() == 2 ? n[1] + 2 : rest);
    default: return points(n);
  }
}

// Row pitch, in reals, of the conjugate-even side.
int32_t packed_pitch(layout f, int32_t n0) {
  return (f == layout::ccs || f == layout::cce) ? n0 + 2 : n0;
}

// Strides (element 0 the offset) of a side whose rows are `pitch` apart and
// whose dimension-0 step is `step`.
std::vector<int32_t> strides_of(const std::vector<int32_t>& n, int32_t step, int32_t pitch) {
  std::vector<int32_t> s{0, step};
  int32_t outer = pitch * step;
  for (std::size_t k = 1; k < n.size(); ++k) {
    s.push_back(outer);
    outer *= n[k];
  }
  return s;
}

template <class Real>
std::vector<Real> pattern(int64_t count, int salt) {
  std::vector<Real> v(static_cast<std::size_t>(count));
  for (int64_t i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = static_cast<Real>((i * 7 + salt) % 23) - 11;
  return v;
}

// One descriptor of the road in one placement, committed; the strides and
// distances of the layout that placement defines. Complex storage counts the
// conjugate-even side in complex elements on the in-place entries and in
// reals on the out-of-place ones.
template <class Real>
void configure(descriptor& d, const road& r, layout f, int32_t placement, bool forward, int32_t users) {
  set_layout(d, f);
  const int32_t n0 = r.n[0];
  const bool in_place = placement == DFTI_INPLACE;
  const bool complex_units = in_place && f == layout::cce;
  const int32_t step = r.interleaved ? r.count : 1;
  // In place the real side takes the conjugate-even side's row pitch.
  const int32_t ce_pitch = complex_units ? n0 / 2 + 1 : packed_pitch(f, n0);
  const int32_t real_pitch = !in_place ? n0 : (complex_units ? 2 * ce_pitch : packed_pitch(f, n0));
  const int64_t real_reals = in_place ? packed_reals(f, r.n, true) : points(r.n);
  const int64_t ce_elements = complex_units ? packed_reals(f, r.n, true) / 2 : packed_reals(f, r.n, in_place);
  const std::vector<int32_t> real_s = strides_of(r.n, step, real_pitch);
  const std::vector<int32_t> ce_s = strides_of(r.n, step, ce_pitch);
  const int32_t real_d = r.interleaved ? 1 : static_cast<int32_t>(real_reals);
  const int32_t ce_d = r.interleaved ? 1 : static_cast<int32_t>(ce_elements);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, r.count), 0);
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, forward ? real_s : ce_s), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, forward ? ce_s : real_s), 0);
  ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, forward ? real_d : ce_d), 0);
  ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, forward ? ce_d : real_d), 0);
  ASSERT_EQ(d.set_int(DFTI_PLACEMENT, placement), 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, users), 0);
  ASSERT_EQ(d.commit(), 0);
}

template <class Real>
void check_road(const road& r, layout f, bool forward, int32_t users) {
  constexpr road_real::entries<Real> e = exports_of(Real{});
  SCOPED_TRACE(std::string(e.precision == DFTI_SINGLE ? "single " : "double ") + r.what + " " +
               bvr_test::name_of(f) + (forward ? " forward" : " backward") + " users=" + std::to_string(users));
  const int64_t real_side = points(r.n) * r.count;
  const int64_t ce_in_place = packed_reals(f, r.n, true) * r.count;
  const int64_t ce_side = packed_reals(f, r.n, false) * r.count;

  // Left in place: the out-of-place entries are refused.
  {
    descriptor d(e.precision, DFTI_REAL, r.n);
    ASSERT_EQ(d.status, 0);
    configure<Real>(d, r, f, DFTI_INPLACE, forward, users);
    std::vector<Real> in = pattern<Real>(forward ? real_side : ce_side, 1);
    std::vector<Real> out = pattern<Real>(forward ? ce_side : real_side, 2);
    const std::vector<Real> in0 = in, out0 = out;
    const int32_t status = (forward ? e.forward_out : e.backward_out)(&d.h, in.data(), out.data());
    EXPECT_EQ(status, DFTI_INCONSISTENT_CONFIGURATION) << "out-of-place entry, DFTI_INPLACE";
    EXPECT_TRUE(in == in0) << "input touched";
    EXPECT_TRUE(out == out0) << "output touched";
    // The in-place entry computes on the same descriptor.
    std::vector<Real> data = pattern<Real>(std::max(real_side, ce_in_place), 3);
    EXPECT_EQ((forward ? e.forward : e.backward)(&d.h, data.data()), 0) << "in-place entry, DFTI_INPLACE";
  }
  // Not in place: the in-place entries are refused, except with complex
  // storage, where they keep the two sides apart in one array.
  {
    descriptor d(e.precision, DFTI_REAL, r.n);
    ASSERT_EQ(d.status, 0);
    configure<Real>(d, r, f, DFTI_NOT_INPLACE, forward, users);
    if (f != layout::cce) {
      std::vector<Real> data = pattern<Real>(std::max(real_side, ce_side), 4);
      const std::vector<Real> data0 = data;
      EXPECT_EQ((forward ? e.forward : e.backward)(&d.h, data.data()), DFTI_INCONSISTENT_CONFIGURATION)
          << "in-place entry, DFTI_NOT_INPLACE";
      EXPECT_TRUE(data == data0) << "array touched";
    }
    std::vector<Real> in = pattern<Real>(forward ? real_side : ce_side, 5);
    std::vector<Real> out(static_cast<std::size_t>(forward ? ce_side : real_side), Real(0));
    EXPECT_EQ((forward ? e.forward_out : e.backward_out)(&d.h, in.data(), out.data()), 0)
        << "out-of-place entry, DFTI_NOT_INPLACE";
  }
}

TEST(RoadRealPlacement, EntryAndPlacementThatDisagreeAreRefusedOnEveryRoad) {
  std::vector<road> roads = {
      {{8}, 1, false, "1-D n=8 (fixed length)"},
      {{12}, 1, false, "1-D n=12"},
      {{3000}, 1, false, "1-D n=3000"},
      {{10}, 3, false, "1-D batch of 3, distances"},
      {{10}, 3, true, "1-D batch of 3, interleaved"},
      {{6, 1}, 1, false, "2-D 6x1"},
      {{6, 4}, 1, false, "2-D 6x4"},
      {{7, 5}, 2, false, "2-D 7x5, two transforms"},
      {{64, 40}, 1, false, "2-D 64x40"},
      {{4, 3, 2}, 1, false, "3-D 4x3x2"},
      {{5, 3, 2}, 2, false, "3-D 5x3x2, two transforms"},
  };
  if (quick) roads = {roads[0], roads[4], roads[5], roads[7], roads[9]};
  for (const road& r : roads)
    for (const layout f : bvr_test::all_layouts) {
      // Three-dimensional real data take complex storage only.
      if (r.n.size() == 3 && f != layout::cce) continue;
      for (const bool forward : {true, false})
        for (const int32_t users : {1, 2}) {
          check_road<float>(r, f, forward, users);
          check_road<double>(r, f, forward, users);
          if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
