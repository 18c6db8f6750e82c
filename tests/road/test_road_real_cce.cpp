// Real transforms with the conjugate-even side in complex storage, computed
// in place (one caller array) through the exports: one, two and three
// dimensions, one and several transforms, both precisions, forward and
// backward. Each layout puts the real side and the conjugate-even side of
// every transform somewhere in the one array:
//   packed   - the packed in-place layout, placement DFTI_INPLACE;
//   apart    - the conjugate-even side after the real side, natural strides,
//              placement DFTI_NOT_INPLACE;
//   interleaved - transforms at distance 1 with transposed strides (dimension
//              2 fastest), the two sides apart, either placement;
// plus layouts whose output of a later transform starts below its input and
// overlaps it, and reversed strides. Forward results are checked against the
// long-double spectrum, backward results (from the exact half spectrum)
// against the input times the number of points; places of the array that
// neither side uses keep their contents, and nothing is written outside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "road_real_support.h"

namespace {

#ifdef BVR_ROAD_REAL_CCE_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

using road_real::side;

struct cce_case {
  std::vector<int32_t> n;
  int32_t count;
  int32_t placement;
  side real, ce;
  std::string what;
};

// This test's data and filler; distances set only for several transforms; 5
// reals after the places both sides use; a reference of zeros measures the
// absolute error.
constexpr road_real::one_array_setup setup{.seed_step = 31,
                                           .seed_base = 7,
                                           .fill_base = 500,
                                           .fill_period = 89,
                                           .margin = 5,
                                           .distances_for_one = false,
                                           .distinct_places = false,
                                           .absolute_for_zero = true};

template <class Real>
void run_case(const cce_case& c, bool forward) {
  SCOPED_TRACE(std::string(sizeof(Real) == 4 ? "single " : "double ") + c.what +
               (forward ? " forward" : " backward") + " count=" + std::to_string(c.count));
  road_real::run_one_array<Real>({c.n, c.count, c.placement, c.real, c.ce}, forward, setup);
}

void run_both(const cce_case& c) {
  for (const bool forward : {true, false}) {
    run_case<float>(c, forward);
    run_case<double>(c, forward);
  }
}

// Natural strides of extents e (dimension 0 fastest) times `scale`.
std::vector<int32_t> natural(const std::vector<int32_t>& e, int32_t scale = 1) {
  std::vector<int32_t> s;
  int32_t step = scale;
  for (const int32_t v : e) {
    s.push_back(step);
    step *= v;
  }
  return s;
}

int32_t product(const std::vector<int32_t>& e) {
  int32_t p = 1;
  for (const int32_t v : e) p *= v;
  return p;
}

std::string name(const std::vector<int32_t>& n) {
  std::string s;
  for (const int32_t v : n) s += (s.empty() ? "" : "x") + std::to_string(v);
  return s;
}

// The packed in-place layout: complex value (k0, k1, ...) on the reals
// (2k0, k1, ...), one start for both sides.
cce_case packed(const std::vector<int32_t>& n, int32_t count) {
  const std::vector<int32_t> ce = natural(road_real::half_extents(n));
  std::vector<int32_t> re = ce;
  for (std::size_t k = 1; k < re.size(); ++k) re[k] *= 2;
  const int32_t T = product(road_real::half_extents(n));
  return {n, count, DFTI_INPLACE, {re, 2 * T, 0}, {ce, T, 0}, name(n) + " packed"};
}

// Natural strides, the conjugate-even side after the real side.
cce_case apart(const std::vector<int32_t>& n, int32_t count) {
  const int32_t N = product(n);
  const int32_t T = product(road_real::half_extents(n));
  return {n, count, DFTI_NOT_INPLACE, {natural(n), N, 0}, {natural(road_real::half_extents(n)), T, (N * count + 3) / 2},
          name(n) + " apart"};
}

// Distance 1, the transforms interleaved, the dimensions' strides in reverse
// order (the last dimension fastest); the conjugate-even side after the real
// side.
cce_case interleaved(const std::vector<int32_t>& n, int32_t count, int32_t placement) {
  auto transposed = [&](const std::vector<int32_t>& e) {
    std::vector<int32_t> rev(e.rbegin(), e.rend());
    std::vector<int32_t> s = natural(rev, count);
    return std::vector<int32_t>(s.rbegin(), s.rend());
  };
  const int32_t N = product(n);
  return {n,
          count,
          placement,
          {transposed(n), 1, 0},
          {transposed(road_real::half_extents(n)), 1, N * count / 2 + 1},
          name(n) + " interleaved, transposed" + (placement == DFTI_INPLACE ? " (inplace)" : "")};
}

TEST(RoadRealCce, OneDimension) {
  const std::vector<int32_t> lengths =
      quick ? std::vector<int32_t>{1, 5, 12, 151} : std::vector<int32_t>{1, 2, 5, 8, 12, 151, 1000, 4096};
  for (const int32_t n : lengths)
    for (const int32_t count : {1, 3}) {
      run_both(packed({n}, count));
      run_both(apart({n}, count));
    }
}

TEST(RoadRealCce, TwoDimensions) {
  const std::vector<std::vector<int32_t>> sizes =
      quick ? std::vector<std::vector<int32_t>>{{1, 4}, {3, 5}, {8, 4}, {6, 1}}
            : std::vector<std::vector<int32_t>>{{1, 4}, {2, 3}, {3, 5}, {8, 4}, {34, 6}, {47, 5}, {6, 1}, {64, 48}};
  for (const std::vector<int32_t>& n : sizes)
    for (const int32_t count : {1, 3}) {
      run_both(packed(n, count));
      run_both(apart(n, count));
    }
}

TEST(RoadRealCce, ThreeDimensions) {
  const std::vector<std::vector<int32_t>> sizes =
      quick ? std::vector<std::vector<int32_t>>{{4, 3, 5}, {2, 3, 4}}
            : std::vector<std::vector<int32_t>>{{4, 3, 5}, {2, 3, 4}, {16, 8, 6}};
  for (const std::vector<int32_t>& n : sizes)
    for (const int32_t count : {1, 3}) {
      run_both(packed(n, count));
      run_both(apart(n, count));
      run_both(interleaved(n, count, DFTI_NOT_INPLACE));
      run_both(interleaved(n, count, DFTI_INPLACE));
    }
}

// Layouts off the packed one: distances that choose between staging and
// direct calls, outputs that start below and overlap their inputs, strides
// that run down from the start.
TEST(RoadRealCce, DistancesOverlapsAndReversedStrides) {
  const std::vector<cce_case> cases = {
      // n = 8 in place, unit strides: reals 10 apart and values 5 apart
      // (direct calls); reals 9 apart (every input gathered first).
      {{8}, 3, DFTI_INPLACE, {{1}, 10, 0}, {{1}, 5, 0}, "8, distances 10 and 5"},
      {{8}, 3, DFTI_INPLACE, {{1}, 9, 0}, {{1}, 5, 0}, "8, distances 9 and 5"},
      // Reals 9 apart, values 6 apart: each later output starts below its
      // input and overlaps it.
      {{8}, 3, DFTI_INPLACE, {{1}, 9, 0}, {{1}, 6, 0}, "8, output below input"},
      {{7}, 4, DFTI_INPLACE, {{1}, 7, 0}, {{1}, 4, 0}, "7, output below input"},
      // Three dimensions in the packed strides with a larger real distance.
      {{4, 3, 5}, 3, DFTI_INPLACE, {{1, 6, 18}, 100, 0}, {{1, 3, 9}, 45, 0}, "4x3x5, larger real distance"},
      {{4, 3, 5}, 3, DFTI_INPLACE, {{1, 6, 18}, 88, 0}, {{1, 3, 9}, 45, 0}, "4x3x5, smaller real distance"},
      // Strides running down from the start.
      {{12}, 2, DFTI_NOT_INPLACE, {{-2}, 30, 22}, {{-1}, 8, 35}, "12, reversed strides"},
      {{6, 4}, 2, DFTI_NOT_INPLACE, {{-1, 6}, 25, 5}, {{1, -4}, 17, 40}, "6x4, reversed strides"},
  };
  for (const cce_case& c : cases) run_both(c);
}

}  // namespace
