// The general three-dimensional drivers of conjugate-even data in complex
// layout, packed in place, and the column loops of the backward one, in every
// build this processor runs.
//
// Column loops: against a plain loop that runs the same bound function on
// each column, bit for bit, over counts that use every block width, with
// negative strides and in place; a failing call is reported and its block
// left unwritten. Drivers: committed real 3-D descriptors, packed and
// transposed strides, one and two transforms, both placements backward and a
// larger input distance forward, against a long-double reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "drivers/real/dft_cce_md.h"
#include "tests/road/road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_test::descriptor;

template <class Real>
constexpr int32_t precision_of() {
  return sizeof(Real) == 4 ? DFTI_SINGLE : DFTI_DOUBLE;
}

// ---- Column loops ----

template <class Real>
using cols_fn = int32_t(const Real*, Real*, int32_t, int32_t, bvr::dft_compute_fn, dft_descriptor_rec*, int32_t,
                        int32_t, Real*, int32_t, void*);

template <class Real>
struct cols_of {
  static constexpr bool single = sizeof(Real) == 4;
  static constexpr int32_t exponent = single ? 4 : 3;
  static constexpr int32_t widest = single ? 16 : 8;
  static bvr::dft_compute_fn slot(const dft_descriptor_rec& r) {
    return single ? r.transform_backward_c : r.transform_backward_z;
  }
  static cols_fn<Real>* build(int level) {
    if constexpr (single) {
      static cols_fn<float>* const table[5] = BVR_BUILD_TABLE(fft_batch_cols_c2r_s);
      return table[level];
    } else {
      static cols_fn<double>* const table[5] = BVR_BUILD_TABLE(fft_batch_cols_c2r_d);
      return table[level];
    }
  }
};

// A run of columns: count columns of n values; strides and spacing in
// complex elements; in place when the output is the input array.
struct run_case {
  int32_t count, n, is, os, spacing;
  bool in_place;
};

// Complex element offsets of value j of column t on each side.
int64_t in_at(const run_case& c, int32_t t, int32_t j) { return int64_t{t} * c.spacing + int64_t{j} * c.is; }
int64_t out_at(const run_case& c, int32_t t, int32_t j) { return int64_t{t} + int64_t{j} * c.os; }

// Lowest offset and span of a set of offsets.
struct span {
  int64_t low = 0, high = 0;
  void add(int64_t v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
  int64_t size() const { return high - low + 1; }
};

template <class Real>
std::vector<Real> random_values(int64_t complex_count, unsigned seed) {
  const std::vector<long double> r = bvr_test::random_real(static_cast<std::size_t>(2 * complex_count), seed);
  return std::vector<Real>(r.begin(), r.end());
}

template <class Real>
void check_columns(const run_case& c) {
  SCOPED_TRACE("count " + std::to_string(c.count) + " n " + std::to_string(c.n) + " is " + std::to_string(c.is) +
               " os " + std::to_string(c.os) + (c.in_place ? " in place" : ""));
  descriptor d(precision_of<Real>(), DFTI_COMPLEX, {c.n});
  ASSERT_EQ(d.commit(), 0);
  dft_descriptor_rec& r = d.r0();
  const bvr::dft_compute_fn f = cols_of<Real>::slot(r);

  span in_s, out_s;
  for (int32_t t = 0; t < c.count; ++t)
    for (int32_t j = 0; j < c.n; ++j) {
      in_s.add(in_at(c, t, j));
      out_s.add(out_at(c, t, j));
    }
  if (c.in_place) in_s = out_s;
  const std::vector<Real> in0 = random_values<Real>(in_s.size(), 11u + static_cast<unsigned>(c.count));
  const std::vector<Real> out0 = c.in_place ? in0 : random_values<Real>(out_s.size(), 99u);

  // The plain loop: every column through the same function on its own.
  std::vector<Real> want = out0;
  const std::vector<Real>& src = in0;
  for (int32_t t = 0; t < c.count; ++t) {
    std::vector<Real> col(static_cast<std::size_t>(2 * c.n));
    for (int32_t j = 0; j < c.n; ++j) {
      const int64_t at = 2 * (in_at(c, t, j) - in_s.low);
      col[2 * j] = src[at];
      col[2 * j + 1] = src[at + 1];
    }
    ASSERT_EQ(f(col.data(), col.data(), &r, r.workspace), 0);
    for (int32_t j = 0; j < c.n; ++j) {
      const int64_t at = 2 * (out_at(c, t, j) - out_s.low);
      want[at] = col[2 * j];
      want[at + 1] = col[2 * j + 1];
    }
  }

  for (int level = 0; level <= road_test::top_level(); ++level) {
    SCOPED_TRACE("build " + std::to_string(level));
    std::vector<Real> a = in0, b = out0;
    Real* const out_base = (c.in_place ? a.data() : b.data()) - 2 * out_s.low;
    const Real* const in_base = a.data() - 2 * in_s.low;
    std::vector<Real> buffer(static_cast<std::size_t>(2 * cols_of<Real>::widest * c.n));
    EXPECT_EQ(cols_of<Real>::build(level)(in_base, out_base, c.is, c.os, f, &r, c.count, c.spacing, buffer.data(),
                                            cols_of<Real>::exponent, r.workspace),
              0);
    const std::vector<Real>& got = c.in_place ? a : b;
    EXPECT_EQ(std::memcmp(got.data(), want.data(), want.size() * sizeof(Real)), 0);
    if (!c.in_place) {
      EXPECT_EQ(std::memcmp(a.data(), in0.data(), in0.size() * sizeof(Real)), 0) << "input changed";
    }
  }
}

TEST(CceColumnLoops, MatchAPlainLoopOverTheBoundFunction) {
  // Counts that use every block width (13: 8 + 4 + 1; 31: 16 + 8 + 4 + 2 + 1),
  // one-value columns, negative strides and the loop in place.
  const run_case cases[] = {
      {0, 4, 3, 5, 1, false},    {1, 5, 7, 3, 1, false},   {6, 4, 9, 8, 1, false},    {13, 6, 15, 14, 1, false},
      {16, 3, 17, 16, 1, false}, {31, 5, 33, 31, 1, false}, {13, 1, 13, 13, 1, false}, {31, 4, -40, 35, 1, false},
      {13, 5, 20, -20, 1, false}, {13, 5, 20, 20, 1, true},  {7, 3, 21, 9, 3, false},
  };
  for (const run_case& c : cases) {
    check_columns<double>(c);
    check_columns<float>(c);
  }
}

// A model function that doubles its values and fails on one call.
int32_t calls = 0;
int32_t fail_at = 0;
template <class Real>
int32_t doubling(void* in, void*, dft_descriptor_rec* r, void*) {
  if (++calls == fail_at) return 7;
  Real* v = static_cast<Real*>(in);
  for (int32_t j = 0; j < 2 * r->dim_length; ++j) v[j] *= 2;
  return 0;
}

template <class Real>
void check_failure(int32_t count, int32_t failing_call, int32_t written) {
  SCOPED_TRACE("count " + std::to_string(count) + " failing call " + std::to_string(failing_call));
  const int32_t n = 3;
  descriptor d(precision_of<Real>(), DFTI_COMPLEX, {n});
  for (int level = 0; level <= road_test::top_level(); ++level) {
    std::vector<Real> in(static_cast<std::size_t>(2 * count * n), Real(1)), out(in.size(), Real(-1));
    std::vector<Real> buffer(static_cast<std::size_t>(2 * cols_of<Real>::widest * n));
    calls = 0;
    fail_at = failing_call;
    EXPECT_EQ(cols_of<Real>::build(level)(in.data(), out.data(), count, count, &doubling<Real>, &d.r0(), count, 1,
                                            buffer.data(), cols_of<Real>::exponent, nullptr),
              7);
    EXPECT_EQ(calls, failing_call) << "calls after the failure";
    // Columns before the failing block hold results, the others their old values.
    for (int32_t j = 0; j < n; ++j)
      for (int32_t t = 0; t < count; ++t)
        EXPECT_EQ(out[static_cast<std::size_t>(2 * (t + j * count))], t < written ? Real(2) : Real(-1))
            << "column " << t << " value " << j;
  }
}

TEST(CceColumnLoops, ReportTheFirstFailingCallAndLeaveItsBlockUnwritten) {
  // Double, 13 columns: blocks 0-7, 8-11, then column 12.
  check_failure<double>(13, 4, 0);
  check_failure<double>(13, 10, 8);
  check_failure<double>(13, 13, 12);
  // Single, 31 columns: blocks 0-15, 16-23, 24-27, 28-29, then column 30.
  check_failure<float>(31, 20, 16);
  check_failure<float>(31, 31, 30);
}

// ---- Drivers ----

template <class Real>
using nd_fn = int32_t(dft_descriptor_rec*, void*, void*, int32_t, void*);

template <class Real>
struct drivers_of;
template <>
struct drivers_of<double> {
  static inline nd_fn<double>* const backward[5] = BVR_BUILD_TABLE(dft_nd_backward_d_cce);
  static inline nd_fn<double>* const forward[5] = BVR_BUILD_TABLE(dft_nd_forward_d_cce);
};
template <>
struct drivers_of<float> {
  static inline nd_fn<float>* const backward[5] = BVR_BUILD_TABLE(dft_nd_backward_s_cce);
  static inline nd_fn<float>* const forward[5] = BVR_BUILD_TABLE(dft_nd_forward_s_cce);
};

// Random real data of one transform (float values, exact in both precisions)
// and its half spectrum h x n1 x n2 by the defining sum in long double.
struct md_oracle {
  std::vector<long double> x;
  std::vector<cld> half;
};

const md_oracle& oracle_of(int32_t n0, int32_t n1, int32_t n2, int32_t t) {
  static std::map<std::vector<int32_t>, md_oracle> cache;
  md_oracle& o = cache[{n0, n1, n2, t}];
  if (!o.x.empty()) return o;
  const int32_t h = n0 / 2 + 1;
  o.x = bvr_test::random_real(static_cast<std::size_t>(n0 * n1 * n2), 500u + static_cast<unsigned>(t));
  for (long double& v : o.x) v = static_cast<float>(v);
  auto roots = [](int32_t n) {
    std::vector<cld> w(static_cast<std::size_t>(n));
    const long double pi = std::acos(-1.0L);
    for (int32_t m = 0; m < n; ++m) w[m] = std::polar(1.0L, -2 * pi * m / n);
    return w;
  };
  const std::vector<cld> w0 = roots(n0), w1 = roots(n1), w2 = roots(n2);
  for (int32_t k2 = 0; k2 < n2; ++k2)
    for (int32_t k1 = 0; k1 < n1; ++k1)
      for (int32_t k0 = 0; k0 < h; ++k0) {
        cld sum = 0;
        for (int32_t j2 = 0; j2 < n2; ++j2)
          for (int32_t j1 = 0; j1 < n1; ++j1) {
            const cld w12 = w1[(j1 * k1) % n1] * w2[(j2 * k2) % n2];
            for (int32_t j0 = 0; j0 < n0; ++j0)
              sum += o.x[(j2 * n1 + j1) * n0 + j0] * w0[(j0 * k0) % n0] * w12;
          }
        o.half.push_back(sum);
      }
  return o;
}

// One layout of the packed in-place data: complex strides of dimensions 1
// and 2 (dimension 0 has 1), the complex distance and the extra reals by
// which the real distance exceeds twice it (forward only).
struct layout_case {
  const char* name;
  bool transposed;
  int32_t count;
  int32_t extra;
};

struct problem {
  int32_t n[3], h, cs[3], rs[3], cd, rd;
  int64_t reals;  // size of the array
};

problem make_problem(const int32_t (&n)[3], const layout_case& l) {
  problem p{};
  std::copy(n, n + 3, p.n);
  p.h = n[0] / 2 + 1;
  p.cs[0] = 1;
  p.cs[1] = l.transposed ? p.h * n[2] : p.h;
  p.cs[2] = l.transposed ? p.h : p.h * n[1];
  for (int k = 0; k < 3; ++k) p.rs[k] = k == 0 ? 1 : 2 * p.cs[k];
  p.cd = p.h * n[1] * n[2];
  p.rd = 2 * p.cd + l.extra;
  p.reals = int64_t{l.count - 1} * std::max(p.rd, 2 * p.cd) + 2 * int64_t{p.cd};
  return p;
}

int64_t real_at(const problem& p, int32_t t, int32_t j0, int32_t j1, int32_t j2) {
  return int64_t{t} * p.rd + j0 * p.rs[0] + int64_t{j1} * p.rs[1] + int64_t{j2} * p.rs[2];
}
int64_t complex_at(const problem& p, int32_t t, int32_t k0, int32_t k1, int32_t k2) {
  return int64_t{t} * p.cd + k0 * p.cs[0] + int64_t{k1} * p.cs[1] + int64_t{k2} * p.cs[2];
}

// A committed descriptor of the problem in one direction and placement.
void configure(descriptor& d, const problem& p, int32_t count, bool forward, int32_t placement) {
  ASSERT_EQ(d.status, 0);
  ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, count), 0);
  ASSERT_EQ(d.set_int(DFTI_PLACEMENT, placement), 0);
  const std::vector<int32_t> real{0, p.rs[0], p.rs[1], p.rs[2]}, cplx{0, p.cs[0], p.cs[1], p.cs[2]};
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, forward ? real : cplx), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, forward ? cplx : real), 0);
  ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, forward ? p.rd : p.cd), 0);
  ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, forward ? p.cd : p.rd), 0);
  ASSERT_EQ(d.commit(), 0);
}

// Fills the transforms' input, runs the driver of the direction in one build
// and returns the worst relative error of the transforms' results.
template <class Real>
long double run_driver(int level, descriptor& d, const problem& p, int32_t count, bool forward) {
  const int32_t* const n = p.n;
  bvr_test::canary_buffer<Real> buf(static_cast<std::size_t>(p.reals));
  Real* const a = buf.data();
  // Reals of no transform (the row ends of a forward input) hold NaN.
  for (int64_t i = 0; i < p.reals; ++i) a[i] = std::numeric_limits<Real>::quiet_NaN();
  auto each_real = [&](int32_t t, auto visit) {
    for (int32_t j2 = 0; j2 < n[2]; ++j2)
      for (int32_t j1 = 0; j1 < n[1]; ++j1)
        for (int32_t j0 = 0; j0 < n[0]; ++j0) visit(real_at(p, t, j0, j1, j2), (j2 * n[1] + j1) * n[0] + j0);
  };
  auto each_complex = [&](int32_t t, auto visit) {
    std::size_t i = 0;
    for (int32_t k2 = 0; k2 < n[2]; ++k2)
      for (int32_t k1 = 0; k1 < n[1]; ++k1)
        for (int32_t k0 = 0; k0 < p.h; ++k0) visit(2 * complex_at(p, t, k0, k1, k2), i++);
  };
  for (int32_t t = 0; t < count; ++t) {
    const md_oracle& o = oracle_of(n[0], n[1], n[2], t);
    if (forward) {
      each_real(t, [&](int64_t at, std::size_t i) { a[at] = static_cast<Real>(o.x[i]); });
    } else {
      each_complex(t, [&](int64_t at, std::size_t i) {
        a[at] = static_cast<Real>(o.half[i].real());
        a[at + 1] = static_cast<Real>(o.half[i].imag());
      });
    }
  }
  nd_fn<Real>* const fn = (forward ? drivers_of<Real>::forward : drivers_of<Real>::backward)[level];
  EXPECT_EQ(fn(&d.r0(), a, a, count, d.r0().workspace), 0);
  EXPECT_TRUE(buf.guards_intact());
  // Backward results are the input times the number of points.
  const long double total = static_cast<long double>(n[0]) * n[1] * n[2];
  long double worst = 0;
  for (int32_t t = 0; t < count; ++t) {
    const md_oracle& o = oracle_of(n[0], n[1], n[2], t);
    std::vector<Real> got;
    std::vector<cld> want;
    if (forward) {
      each_complex(t, [&](int64_t at, std::size_t i) {
        got.insert(got.end(), {a[at], a[at + 1]});
        want.push_back(o.half[i]);
      });
    } else {
      each_real(t, [&](int64_t at, std::size_t i) {
        got.insert(got.end(), {a[at], Real(0)});
        want.push_back(o.x[i] * total);
      });
    }
    worst = std::max(worst, bvr_test::rel_rms_error(got.data(), want));
  }
  return worst;
}

template <class Real>
void check_driver(const int32_t (&n)[3], const layout_case& l, bool forward, int32_t placement) {
  const problem p = make_problem(n, l);
  SCOPED_TRACE(std::string(sizeof(Real) == 4 ? "single " : "double ") + (forward ? "forward " : "backward ") +
               std::to_string(n[0]) + "x" + std::to_string(n[1]) + "x" + std::to_string(n[2]) + " " + l.name +
               " count " + std::to_string(l.count) + (placement == DFTI_INPLACE ? " in place" : " not in place"));
  descriptor d(precision_of<Real>(), DFTI_REAL, {n[0], n[1], n[2]});
  configure(d, p, l.count, forward, placement);
  for (int level = 0; level <= road_test::top_level(); ++level) {
    SCOPED_TRACE("build " + std::to_string(level));
    EXPECT_LE(run_driver<Real>(level, d, p, l.count, forward),
              bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n[0] * n[1] * n[2]), 8.0L));
  }
}

const int32_t sizes[][3] = {{4, 3, 5}, {2, 3, 4}, {16, 8, 6}};

TEST(CceMdDrivers, BackwardPackedInPlace) {
  const layout_case layouts[] = {
      {"packed", false, 1, 0}, {"packed", false, 2, 0}, {"transposed", true, 1, 0}, {"transposed", true, 2, 0}};
  for (const auto& n : sizes)
    for (const layout_case& l : layouts)
      for (const int32_t placement : {DFTI_INPLACE, DFTI_NOT_INPLACE}) {
        check_driver<double>(n, l, false, placement);
        check_driver<float>(n, l, false, placement);
      }
}

TEST(CceMdDrivers, ForwardPackedInPlace) {
  // The last two: each later transform's output starts below its input.
  const layout_case layouts[] = {{"packed", false, 1, 0},       {"packed", false, 2, 0},
                                 {"transposed", true, 1, 0},    {"transposed", true, 2, 0},
                                 {"packed, input distance +6", false, 2, 6},
                                 {"transposed, input distance +6", true, 2, 6}};
  for (const auto& n : sizes)
    for (const layout_case& l : layouts) {
      check_driver<double>(n, l, true, DFTI_INPLACE);
      check_driver<float>(n, l, true, DFTI_INPLACE);
    }
}

// A count below 1 touches nothing; a failing dimension-2 function ends the
// call with its status.
template <class Real>
void check_count_and_failure(bool forward) {
  const int32_t n[3] = {4, 3, 5};
  const problem p = make_problem(n, {"packed", false, 1, 0});
  descriptor d(precision_of<Real>(), DFTI_REAL, {n[0], n[1], n[2]});
  configure(d, p, 1, forward, DFTI_INPLACE);
  for (int level = 0; level <= road_test::top_level(); ++level) {
    nd_fn<Real>* const fn = (forward ? drivers_of<Real>::forward : drivers_of<Real>::backward)[level];
    std::vector<Real> a(static_cast<std::size_t>(p.reals), Real(3));
    for (const int32_t count : {0, -1}) EXPECT_EQ(fn(&d.r0(), a.data(), a.data(), count, nullptr), 0);
    EXPECT_EQ(std::count(a.begin(), a.end(), Real(3)), p.reals);

    dft_descriptor_rec& r2 = d.rec(2);
    bvr::dft_compute_fn& slot = sizeof(Real) == 4 ? (forward ? r2.transform_forward_c : r2.transform_backward_c)
                                                  : (forward ? r2.transform_forward_z : r2.transform_backward_z);
    const bvr::dft_compute_fn kept = slot;
    slot = [](void*, void*, dft_descriptor_rec*, void*) -> int32_t { return 7; };
    EXPECT_EQ(fn(&d.r0(), a.data(), a.data(), 1, d.r0().workspace), 7);
    slot = kept;
  }
}

TEST(CceMdDrivers, CountBelowOneAndFailingColumns) {
  for (const bool forward : {false, true}) {
    check_count_and_failure<double>(forward);
    check_count_and_failure<float>(forward);
  }
}

}  // namespace
