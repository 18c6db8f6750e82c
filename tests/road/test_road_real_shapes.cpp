// Two- and three-dimensional real transforms at odd and even first lengths
// and with a length of 1 in each dimension, through the exports: one
// transform on every road a multi-dimensional real descriptor can take, in
// both precisions and both directions, against the long-double reference
// mapped into the road's layout.
//
// Roads (the entry and placement that go together, and the layout of the
// conjugate-even side):
//   in place      - the in-place entry, DFTI_INPLACE, CCS, PACK or PERM
//                   format; both sides at the conjugate-even side's strides;
//   out of place  - the `_out` entry, DFTI_NOT_INPLACE, CCS, PACK, PERM or
//                   complex storage (counted in reals, the CCS layout's row
//                   pitch of n0 + 2 reals);
//   packed        - complex storage through the in-place entry, complex value
//                   (k0, k1, k2) on the reals (2k0, k1, k2), one start for
//                   both sides, DFTI_INPLACE and DFTI_NOT_INPLACE;
//   apart         - complex storage through the in-place entry with
//                   DFTI_NOT_INPLACE, the conjugate-even side after the real
//                   side in the same array.
// Every array is sized exactly and guarded behind. Places of the arrays that
// the layout does not use keep their contents, free places of the layout
// keep theirs or hold 0, and an out-of-place input comes back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
using road_real::place;
using road_test::descriptor;

#ifdef BVR_ROAD_REAL_SHAPES_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

enum class road { in_place, in_place_strided, out_of_place, out_of_place_strided, packed, packed_not_inplace, apart };

const char* name_of(road r) {
  switch (r) {
    case road::in_place: return "in place";
    case road::in_place_strided: return "in place, strided";
    case road::out_of_place: return "out of place";
    case road::out_of_place_strided: return "out of place, strided";
    case road::packed: return "packed, DFTI_INPLACE";
    case road::packed_not_inplace: return "packed, DFTI_NOT_INPLACE";
    case road::apart: return "apart";
  }
  return "?";
}

// The in-place entry serves every road but the `_out` one.
bool one_array(road r) { return r != road::out_of_place && r != road::out_of_place_strided; }
bool complex_units(road r) { return r == road::packed || r == road::packed_not_inplace || r == road::apart; }

struct shape_case {
  std::vector<int32_t> n;
  layout format;
  road way;
};

std::string describe(const shape_case& c) {
  std::string s;
  for (const int32_t v : c.n) s += (s.empty() ? "" : "x") + std::to_string(v);
  return s + " " + bvr_test::name_of(c.format) + " " + name_of(c.way);
}

int64_t product(const std::vector<int32_t>& e) {
  int64_t p = 1;
  for (const int32_t v : e) p *= v;
  return p;
}

// Strides of extents e with dimension 0 fastest: `first` along dimension 0,
// `row` along dimension 1, and every later one the previous times its extent
// plus `gap`.
std::vector<int32_t> natural(const std::vector<int32_t>& e, int32_t row, int32_t first = 1, int32_t gap = 0) {
  std::vector<int32_t> s{first};
  int32_t step = row;
  for (std::size_t k = 1; k < e.size(); ++k) {
    s.push_back(step);
    step = step * e[k] + gap;
  }
  return s;
}

// Where a road puts the two sides of one transform, and what the descriptor
// is told: strides and offsets in the descriptor's units (reals, or complex
// elements on the conjugate-even side of complex storage in one array).
struct plan {
  std::vector<int32_t> real_stride, ce_stride;
  int32_t real_offset = 0, ce_offset = 0;
  int32_t placement = DFTI_INPLACE;
};

plan plan_of(const shape_case& c) {
  const std::vector<int32_t>& n = c.n;
  const int32_t n0 = n[0];
  const int32_t h = n0 / 2 + 1;
  plan p;
  switch (c.way) {
    case road::in_place: {
      // Both sides at the packed side's row pitch.
      const int32_t r = road_real::ccs_like(c.format) ? n0 + 2 : n0;
      p.real_stride = p.ce_stride = natural(n, r);
      break;
    }
    case road::in_place_strided: {
      // Every third real, rows and planes with a gap.
      const int32_t r = road_real::ccs_like(c.format) ? n0 + 2 : n0;
      p.real_stride = p.ce_stride = natural(n, 3 * r + 2, 3, 1);
      break;
    }
    case road::out_of_place:
    case road::out_of_place_strided: {
      // Complex storage in three dimensions: rows of n0/2 + 1 complex values,
      // n0 + 2 reals apart; two dimensions take the CCS layout. Strided: every
      // second real on the real side, every third on the conjugate-even
      // side, rows and planes with gaps.
      const int32_t r = road_real::ccs_like(c.format) ? n0 + 2 : n0;
      const bool strided = c.way == road::out_of_place_strided;
      p.real_stride = strided ? natural(n, 2 * n0 + 1, 2, 3) : natural(n, n0);
      p.ce_stride = strided ? natural(n, 3 * r + 2, 3, 1) : natural(n, r);
      p.placement = DFTI_NOT_INPLACE;
      break;
    }
    case road::packed:
    case road::packed_not_inplace:
      p.ce_stride = natural(n, h);
      p.real_stride = natural(n, 2 * h);
      p.placement = c.way == road::packed ? DFTI_INPLACE : DFTI_NOT_INPLACE;
      break;
    case road::apart: {
      p.real_stride = natural(n, n0);
      p.ce_stride = natural(n, h);
      p.ce_offset = static_cast<int32_t>((product(n) + 1) / 2);
      p.placement = DFTI_NOT_INPLACE;
      break;
    }
  }
  return p;
}

// The conjugate-even side of one transform, in reals from the array's start.
std::vector<place> ce_places(const shape_case& c, const plan& p, const std::vector<cld>& X) {
  if (!complex_units(c.way)) {
    std::vector<place> v = road_real::packed_places(c.n, c.format, p.ce_stride, X);
    for (place& q : v) q.offset += p.ce_offset;
    return v;
  }
  // Complex value (k0, k1, k2), k0 < n0/2 + 1, at complex element
  // offset + sum k_i s_i.
  const int32_t n0 = c.n[0];
  const int32_t h = n0 / 2 + 1;
  const int32_t n1 = c.n.size() > 1 ? c.n[1] : 1;
  const int32_t n2 = c.n.size() > 2 ? c.n[2] : 1;
  std::vector<place> v;
  for (int32_t k2 = 0; k2 < n2; ++k2)
    for (int32_t k1 = 0; k1 < n1; ++k1)
      for (int32_t k0 = 0; k0 < h; ++k0) {
        int64_t at = p.ce_offset + int64_t{k0} * p.ce_stride[0];
        if (c.n.size() > 1) at += int64_t{k1} * p.ce_stride[1];
        if (c.n.size() > 2) at += int64_t{k2} * p.ce_stride[2];
        const cld value = X[static_cast<std::size_t>((int64_t{k2} * n1 + k1) * n0 + k0)];
        v.push_back({2 * at, true, value.real()});
        v.push_back({2 * at + 1, true, value.imag()});
      }
  return v;
}

template <class Real>
Real filler(int64_t i) {
  return static_cast<Real>(700 + (i % 83));
}

// The first real past the places that fix an array's size: every place in
// the two-dimensional packed layouts (their rows and columns span their free
// places), the places holding values otherwise (a three-dimensional row ends
// with its last complex value).
int64_t extent(const std::vector<place>& v, bool free_places_count) {
  int64_t e = 0;
  for (const place& q : v)
    if (q.has_value || free_places_count) e = std::max(e, q.offset + 1);
  return e;
}

template <class Real>
void run_case(const shape_case& c, bool forward) {
  SCOPED_TRACE(std::string(sizeof(Real) == 4 ? "single " : "double ") + describe(c) +
               (forward ? " forward" : " backward"));
  const int64_t total = product(c.n);
  std::vector<long double> x = bvr_test::random_real(static_cast<std::size_t>(total), 13u + static_cast<unsigned>(total));
  for (long double& v : x) v = static_cast<float>(v);
  const std::vector<cld> X = road_real::spectrum(c.n, x);
  const plan p = plan_of(c);

  std::vector<place> real_side = road_real::real_places(c.n, p.real_stride, x);
  for (place& q : real_side) q.offset += p.real_offset;
  std::vector<place> ce_side = ce_places(c, p, X);
  const bool spans_free = c.n.size() == 2 && !complex_units(c.way);
  const std::vector<place>& ins = forward ? real_side : ce_side;
  const std::vector<place>& outs = forward ? ce_side : real_side;

  const bool single_array = one_array(c.way);
  const int64_t real_size = extent(real_side, true);
  const int64_t ce_size = extent(ce_side, spans_free);
  const int64_t in_size = single_array ? std::max(real_size, ce_size) : (forward ? real_size : ce_size);
  const int64_t out_size = single_array ? in_size : (forward ? ce_size : real_size);

  descriptor d(exports_of(Real{}).precision, DFTI_REAL, c.n);
  ASSERT_EQ(d.status, 0);
  road_real::set_layout(d, c.format);
  if (p.placement != DFTI_INPLACE) {
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, p.placement), 0);
  }
  auto strides = [](int32_t offset, const std::vector<int32_t>& s) {
    std::vector<int32_t> v{offset};
    v.insert(v.end(), s.begin(), s.end());
    return v;
  };
  const std::vector<int32_t> real_strides = strides(p.real_offset, p.real_stride);
  const std::vector<int32_t> ce_strides = strides(p.ce_offset, p.ce_stride);
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, forward ? real_strides : ce_strides), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, forward ? ce_strides : real_strides), 0);
  // Scales that do not round: each transform is scaled once, also where a
  // dimension of length 1 skips a pass.
  constexpr long double forward_scale = 2.0L, backward_scale = 0.25L;
  ASSERT_EQ(d.set_double(DFTI_FORWARD_SCALE, static_cast<double>(forward_scale)), 0);
  ASSERT_EQ(d.set_double(DFTI_BACKWARD_SCALE, static_cast<double>(backward_scale)), 0);
  ASSERT_EQ(d.commit(), 0);

  bvr_test::canary_buffer<Real> in_buf(static_cast<std::size_t>(in_size));
  bvr_test::canary_buffer<Real> out_buf(static_cast<std::size_t>(single_array ? 1 : out_size));
  Real* const a = in_buf.data();
  Real* const b = single_array ? a : out_buf.data();
  for (int64_t i = 0; i < in_size; ++i) a[i] = filler<Real>(i);
  if (!single_array)
    for (int64_t i = 0; i < out_size; ++i) b[i] = filler<Real>(i + 11);
  // Free places of a backward input hold NaN: nothing may take them in.
  for (const place& q : ins)
    if (q.offset < in_size)
      a[q.offset] = q.has_value ? static_cast<Real>(q.value) : std::numeric_limits<Real>::quiet_NaN();
  const std::vector<Real> input_copy(a, a + in_size);
  const std::vector<Real> output_before(b, b + out_size);

  const road_real::entries<Real> e = exports_of(Real{});
  const int32_t status = single_array ? (forward ? e.forward : e.backward)(&d.h, a)
                                      : (forward ? e.forward_out : e.backward_out)(&d.h, a, b);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(in_buf.guards_intact()) << "written past the array";
  if (!single_array) {
    EXPECT_TRUE(out_buf.guards_intact()) << "written past the output";
    EXPECT_EQ(std::memcmp(input_copy.data(), a, static_cast<std::size_t>(in_size) * sizeof(Real)), 0)
        << "input changed";
  }

  // Backward results are the input times the number of points and the scale.
  const long double gain = forward ? forward_scale : static_cast<long double>(total) * backward_scale;
  std::vector<char> used(static_cast<std::size_t>(out_size), 0);
  long double num = 0, den = 0;
  int64_t stray = 0;
  for (const place& q : outs) {
    if (q.offset >= out_size) continue;
    const std::size_t i = static_cast<std::size_t>(q.offset);
    used[i] = 1;
    if (!q.has_value) {
      if (b[i] != Real(0) && std::memcmp(&b[i], &output_before[i], sizeof(Real)) != 0) ++stray;
      continue;
    }
    const long double want = q.value * gain;
    const long double diff = static_cast<long double>(b[i]) - want;
    num += diff * diff;
    den += want * want;
  }
  if (single_array) {
    for (const place& q : ins)
      if (q.offset < in_size) used[static_cast<std::size_t>(q.offset)] = 1;
  }
  int64_t changed = 0;
  for (int64_t i = 0; i < out_size; ++i)
    changed += !used[static_cast<std::size_t>(i)] &&
               std::memcmp(&b[i], &output_before[static_cast<std::size_t>(i)], sizeof(Real)) != 0;
  EXPECT_EQ(changed, 0) << "places outside the layout written";
  EXPECT_EQ(stray, 0) << "free places of the layout hold stray values";
  const long double err = den == 0 ? std::sqrt(num) : std::sqrt(num / den);
  EXPECT_LE(err, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(total), 8.0L));
}

void run_all(const std::vector<shape_case>& cases) {
  for (const shape_case& c : cases)
    for (const bool forward : {true, false}) {
      run_case<float>(c, forward);
      run_case<double>(c, forward);
    }
}

// Every road of two dimensions for each shape.
std::vector<shape_case> two_d_roads(const std::vector<std::vector<int32_t>>& shapes) {
  std::vector<shape_case> v;
  for (const std::vector<int32_t>& n : shapes) {
    for (const layout f : {layout::ccs, layout::pack, layout::perm})
      for (const road r : {road::in_place, road::in_place_strided, road::out_of_place, road::out_of_place_strided})
        v.push_back({n, f, r});
    for (const road r :
         {road::out_of_place, road::out_of_place_strided, road::packed, road::packed_not_inplace, road::apart})
      v.push_back({n, layout::cce, r});
  }
  return v;
}

// Three dimensions commit only with complex storage.
std::vector<shape_case> three_d_roads(const std::vector<std::vector<int32_t>>& shapes) {
  std::vector<shape_case> v;
  for (const std::vector<int32_t>& n : shapes)
    for (const road r :
         {road::out_of_place, road::out_of_place_strided, road::packed, road::packed_not_inplace, road::apart})
      v.push_back({n, layout::cce, r});
  return v;
}

TEST(RoadRealShapes, TwoDimensions) {
  const std::vector<std::vector<int32_t>> shapes =
      quick ? std::vector<std::vector<int32_t>>{{5, 4}, {6, 4}, {1, 6}, {9, 1}}
            : std::vector<std::vector<int32_t>>{{5, 4}, {6, 4}, {7, 3}, {1, 6}, {6, 1}, {1, 1},
                                                {9, 1}, {2, 5}, {3, 2}, {2, 1}, {1, 5}, {15, 12}};
  run_all(two_d_roads(shapes));
}

TEST(RoadRealShapes, ThreeDimensions) {
  const std::vector<std::vector<int32_t>> shapes =
      quick ? std::vector<std::vector<int32_t>>{{5, 4, 3}, {6, 4, 3}, {1, 8, 8}, {9, 8, 1}}
            : std::vector<std::vector<int32_t>>{{5, 4, 3}, {6, 4, 3}, {7, 2, 2}, {1, 8, 8}, {9, 8, 1},
                                                {8, 1, 5}, {1, 1, 1}, {15, 12, 10}, {3, 1, 1}, {1, 1, 4}, {2, 3, 1}};
  run_all(three_d_roads(shapes));
}

}  // namespace
