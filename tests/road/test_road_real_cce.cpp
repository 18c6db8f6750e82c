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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "road_real_support.h"
#include "road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_real::exports_of;
using road_test::descriptor;

#ifdef BVR_ROAD_REAL_CCE_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

// Strides (one per dimension), distance and offset of one side: reals on
// the real side, complex elements on the conjugate-even side.
struct side {
  std::vector<int32_t> stride;
  int32_t distance = 0;
  int32_t offset = 0;
};

struct cce_case {
  std::vector<int32_t> n;
  int32_t count;
  int32_t placement;
  side real, ce;
  std::string what;
};

// Extents of the lengths along each dimension: n0 on the real side, h on
// the conjugate-even side.
std::vector<int32_t> extents(const std::vector<int32_t>& n, bool half) {
  std::vector<int32_t> e = n;
  if (half) e[0] = n[0] / 2 + 1;
  return e;
}

// Calls visit(linear index with dimension 0 fastest, element offset of the
// side) for every element of every transform; the index counts within one
// transform, t the transform.
template <class Visit>
void each_place(const std::vector<int32_t>& e, const side& s, int32_t count, Visit visit) {
  int64_t total = 1;
  for (const int32_t v : e) total *= v;
  for (int32_t t = 0; t < count; ++t)
    for (int64_t i = 0; i < total; ++i) {
      int64_t rest = i, at = s.offset + int64_t{t} * s.distance;
      for (std::size_t k = 0; k < e.size(); ++k) {
        at += (rest % e[k]) * s.stride[k];
        rest /= e[k];
      }
      visit(t, i, at);
    }
}

template <class Real>
Real filler(int64_t i) {
  return static_cast<Real>(500 + (i % 89));
}

template <class Real>
void run_case(const cce_case& c, bool forward) {
  SCOPED_TRACE(std::string(sizeof(Real) == 4 ? "single " : "double ") + c.what +
               (forward ? " forward" : " backward") + " count=" + std::to_string(c.count));
  int64_t points = 1;
  for (const int32_t v : c.n) points *= v;
  const std::vector<int32_t> real_e = extents(c.n, false);
  const std::vector<int32_t> ce_e = extents(c.n, true);

  // Every transform's data and spectrum.
  std::vector<std::vector<long double>> x(static_cast<std::size_t>(c.count));
  std::vector<std::vector<cld>> X(static_cast<std::size_t>(c.count));
  for (int32_t t = 0; t < c.count; ++t) {
    x[t] = bvr_test::random_real(static_cast<std::size_t>(points), 31u * static_cast<unsigned>(t) + 7u);
    for (long double& v : x[t]) v = static_cast<float>(v);
    X[t] = road_real::spectrum(c.n, x[t]);
  }
  // Index of half-spectrum value i (dimension 0 of length h fastest) in the
  // full spectrum.
  const int32_t h = ce_e[0];
  auto full = [&](int64_t i) { return (i / h) * c.n[0] + i % h; };

  // The array: every place of both sides, plus a margin.
  int64_t size = 0;
  each_place(real_e, c.real, c.count, [&](int32_t, int64_t, int64_t at) {
    ASSERT_GE(at, 0);
    size = std::max(size, at + 1);
  });
  each_place(ce_e, c.ce, c.count, [&](int32_t, int64_t, int64_t at) {
    ASSERT_GE(at, 0);
    size = std::max(size, 2 * at + 2);
  });
  size += 5;
  bvr_test::canary_buffer<Real> buf(static_cast<std::size_t>(size));
  Real* const a = buf.data();
  for (int64_t i = 0; i < size; ++i) a[i] = filler<Real>(i);
  std::vector<char> used(static_cast<std::size_t>(size), 0);
  each_place(real_e, c.real, c.count, [&](int32_t t, int64_t i, int64_t at) {
    used[at] = 1;
    if (forward) a[at] = static_cast<Real>(x[t][i]);
  });
  each_place(ce_e, c.ce, c.count, [&](int32_t t, int64_t i, int64_t at) {
    used[2 * at] = used[2 * at + 1] = 1;
    if (!forward) {
      const cld v = X[t][full(i)];
      a[2 * at] = static_cast<Real>(v.real());
      a[2 * at + 1] = static_cast<Real>(v.imag());
    }
  });
  const std::vector<Real> before(a, a + size);

  descriptor d(exports_of(Real{}).precision, DFTI_REAL, c.n);
  ASSERT_EQ(d.status, 0);
  ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
  ASSERT_EQ(d.set_int(DFTI_PLACEMENT, c.placement), 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, c.count), 0);
  const side& in = forward ? c.real : c.ce;
  const side& out = forward ? c.ce : c.real;
  auto strides = [](const side& s) {
    std::vector<int32_t> v{s.offset};
    v.insert(v.end(), s.stride.begin(), s.stride.end());
    return v;
  };
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, strides(in)), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, strides(out)), 0);
  if (c.count > 1) {
    ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, in.distance), 0);
    ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, out.distance), 0);
  }
  ASSERT_EQ(d.commit(), 0);
  const auto e = exports_of(Real{});
  ASSERT_EQ((forward ? e.forward : e.backward)(&d.h, a), 0);
  EXPECT_TRUE(buf.guards_intact());

  long double num = 0, den = 0;
  auto add = [&](long double got, long double want) {
    num += (got - want) * (got - want);
    den += want * want;
  };
  if (forward) {
    each_place(ce_e, c.ce, c.count, [&](int32_t t, int64_t i, int64_t at) {
      const cld v = X[t][full(i)];
      add(a[2 * at], v.real());
      add(a[2 * at + 1], v.imag());
    });
  } else {
    each_place(real_e, c.real, c.count,
               [&](int32_t t, int64_t i, int64_t at) { add(a[at], x[t][i] * static_cast<long double>(points)); });
  }
  int64_t changed = 0;
  for (int64_t i = 0; i < size; ++i) changed += !used[i] && std::memcmp(&a[i], &before[i], sizeof(Real)) != 0;
  EXPECT_EQ(changed, 0) << "places outside both sides written";
  const long double err = den == 0 ? std::sqrt(num) : std::sqrt(num / den);
  EXPECT_LE(err, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(points), 8.0L));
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
  const std::vector<int32_t> ce = natural(extents(n, true));
  std::vector<int32_t> re = ce;
  for (std::size_t k = 1; k < re.size(); ++k) re[k] *= 2;
  const int32_t T = product(extents(n, true));
  return {n, count, DFTI_INPLACE, {re, 2 * T, 0}, {ce, T, 0}, name(n) + " packed"};
}

// Natural strides, the conjugate-even side after the real side.
cce_case apart(const std::vector<int32_t>& n, int32_t count) {
  const int32_t N = product(n);
  const int32_t T = product(extents(n, true));
  return {n, count, DFTI_NOT_INPLACE, {natural(n), N, 0}, {natural(extents(n, true)), T, (N * count + 3) / 2},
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
          {transposed(extents(n, true)), 1, N * count / 2 + 1},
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
