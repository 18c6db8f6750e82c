// Real transforms with the conjugate-even side in complex storage whose
// packed format is then set to each of CCE (left as complex storage sets it),
// CCS, PACK and PERM, through the exports. Complex storage fixes the layout
// of the conjugate-even side: n/2 + 1 complex values per row whatever the
// packed format holds, for every length (the fixed-length transforms of 2 to
// 64 points as much as the others) and on every road:
//   packed - the in-place entries, DFTI_INPLACE, both sides on one start;
//   apart  - the in-place entries, DFTI_NOT_INPLACE, the two sides at two
//            offsets of one array (conjugate-even side in complex elements);
//   out    - the `_out` entries, DFTI_NOT_INPLACE, two arrays (both sides in
//            reals: n + 2 of them per conjugate-even row);
// each for one transform, transforms one after the other, and (one
// dimension) interleaved transforms. Every result is checked against the
// long-double reference in the complex layout, with exact-size guarded
// arrays whose unused places must keep their contents; and every format must
// take the CCE format's road (its direct-call eligibility) and give its bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "road_real_support.h"
#include "road_support.h"
#include "tests/support/oracle.h"
#include "tests/support/packed_layout.h"

namespace {

using bvr_test::cld;
using road_real::exports_of;
using road_test::descriptor;

#ifdef BVR_ROAD_REAL_CCE_FORMAT_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

constexpr int32_t formats[] = {DFTI_CCE_FORMAT, DFTI_CCS_FORMAT, DFTI_PACK_FORMAT, DFTI_PERM_FORMAT};

const char* format_name(int32_t f) {
  switch (f) {
    case DFTI_CCE_FORMAT: return "CCE";
    case DFTI_CCS_FORMAT: return "CCS";
    case DFTI_PACK_FORMAT: return "PACK";
    case DFTI_PERM_FORMAT: return "PERM";
  }
  return "?";
}

enum class road { packed, apart, out };

using road_real::side;

struct shape {
  std::vector<int32_t> n;
  int32_t count;
  road how;
  side real, ce;
  std::string what;
};

// One place of an array: its index in reals and the value the layout puts
// there, if any (a free place may hold anything the library writes).
struct place {
  int64_t at;
  bool has;
  long double v;
};

int64_t points_of(const std::vector<int32_t>& n) {
  int64_t p = 1;
  for (const int32_t v : n) p *= v;
  return p;
}

// Data and spectrum of transform t, computed once per lengths and t.
struct data_set {
  std::vector<long double> x;
  std::vector<cld> X;
};
const data_set& data_of(const std::vector<int32_t>& n, int32_t t) {
  static std::map<std::pair<std::vector<int32_t>, int32_t>, data_set> cache;
  data_set& d = cache[{n, t}];
  if (d.x.empty()) {
    d.x = bvr_test::random_real(static_cast<std::size_t>(points_of(n)), 613u + 17u * static_cast<unsigned>(t));
    for (long double& v : d.x) v = static_cast<float>(v);
    d.X = road_real::spectrum(n, d.x);
  }
  return d;
}

// The real side: element j (dimension 0 fastest) of transform t at its
// offset on the real side.
std::vector<place> real_places(const shape& c) {
  std::vector<place> out;
  road_real::each_place(c.n, c.real, c.count, [&](int32_t t, int64_t i, int64_t at) {
    out.push_back({at, true, data_of(c.n, t).x[static_cast<std::size_t>(i)]});
  });
  return out;
}

// The conjugate-even side through the in-place entries: value (k0, k1),
// k0 <= n0/2, on its complex element of the conjugate-even side.
std::vector<place> complex_places(const shape& c) {
  std::vector<place> out;
  road_real::each_place(road_real::half_extents(c.n), c.ce, c.count, [&](int32_t t, int64_t i, int64_t e) {
    const cld v = data_of(c.n, t).X[static_cast<std::size_t>(road_real::full_index(c.n, i))];
    out.push_back({2 * e, true, v.real()});
    out.push_back({2 * e + 1, true, v.imag()});
  });
  return out;
}

// A row of len points in the complex layout counted in reals, n + 2 of
// them (the last one free for odd n), from `start` at `stride`.
void real_row(const std::vector<cld>& line, int64_t start, int64_t stride, std::vector<place>& out) {
  const int32_t len = static_cast<int32_t>(line.size());
  const std::vector<long double> v = bvr_test::packed(bvr_test::layout::ccs, line);
  for (int32_t i = 0; i < len + 2; ++i) {
    const bool has = i < static_cast<int32_t>(v.size());
    out.push_back({start + int64_t{i} * stride, has, has ? v[static_cast<std::size_t>(i)] : 0});
  }
}

// The conjugate-even side through the `_out` entries, in reals. One
// dimension: one row. Two dimensions: rows of n0 + 2 reals, n1 + 2 of them;
// reals 0 and n0 of every row (frequencies 0 and n0/2) hold the row layout
// of their column's transform along dimension 1, reals 2 .. of rows below n1
// the complex values 1 .. (n0 - 1)/2 of the row; the other places are free.
std::vector<place> out_places(const shape& c) {
  std::vector<place> out;
  const int32_t n0 = c.n[0];
  const int64_t s0 = c.ce.stride[0];
  for (int32_t t = 0; t < c.count; ++t) {
    const std::vector<cld>& X = data_of(c.n, t).X;
    const int64_t base = c.ce.offset + int64_t{t} * c.ce.distance;
    if (c.n.size() == 1) {
      real_row(X, base, s0, out);
      continue;
    }
    const int32_t n1 = c.n[1];
    const int64_t s1 = c.ce.stride[1];
    const int32_t r = n0 + 2, rows = n1 + 2;
    std::vector<char> taken(static_cast<std::size_t>(r) * rows, 0);
    auto column = [&](int32_t pos, int32_t k0) {
      std::vector<cld> line(static_cast<std::size_t>(n1));
      for (int32_t k1 = 0; k1 < n1; ++k1) line[static_cast<std::size_t>(k1)] = X[static_cast<std::size_t>(int64_t{k1} * n0 + k0)];
      real_row(line, base + pos * s0, s1, out);
      for (int32_t i = 0; i < rows; ++i) taken[static_cast<std::size_t>(i) * r + pos] = 1;
    };
    column(0, 0);
    if (n0 % 2 == 0) column(n0, n0 / 2);
    for (int32_t k1 = 0; k1 < n1; ++k1)
      for (int32_t k0 = 1; 2 * k0 < n0; ++k0) {
        const cld v = X[static_cast<std::size_t>(int64_t{k1} * n0 + k0)];
        const int64_t at = base + k1 * s1 + 2 * k0 * s0;
        out.push_back({at, true, v.real()});
        out.push_back({at + s0, true, v.imag()});
        taken[static_cast<std::size_t>(k1) * r + 2 * k0] = taken[static_cast<std::size_t>(k1) * r + 2 * k0 + 1] = 1;
      }
    for (int32_t i = 0; i < rows; ++i)
      for (int32_t p = 0; p < r; ++p)
        if (!taken[static_cast<std::size_t>(i) * r + p]) out.push_back({base + i * s1 + p * s0, false, 0});
  }
  return out;
}

int64_t extent(const std::vector<place>& v) {
  int64_t m = 0;
  for (const place& q : v) m = std::max(m, q.at + 1);
  return m;
}

template <class Real>
Real filler(int64_t i) {
  return static_cast<Real>(300 + (i % 83));
}

// What a run leaves to compare between the formats: the values at the
// output side's places and the road commit chose (record 0's direct-call
// eligibility).
template <class Real>
struct outcome {
  std::vector<Real> got;
  int32_t direct = -1;
};

// Runs shape c in one direction with the packed format set to `format` after
// complex storage; checks the statuses, the guards, the places no side uses,
// an `_out` input left as it was and the result against the reference.
template <class Real>
outcome<Real> run(const shape& c, bool forward, int32_t format) {
  SCOPED_TRACE(std::string(sizeof(Real) == 4 ? "single " : "double ") + c.what + " format " + format_name(format) +
               (forward ? " forward" : " backward"));
  const bool out_entry = c.how == road::out;
  const std::vector<place> real_side = real_places(c);
  const std::vector<place> ce_side = out_entry ? out_places(c) : complex_places(c);
  const std::vector<place>& ins = forward ? real_side : ce_side;
  const std::vector<place>& outs = forward ? ce_side : real_side;

  // Exact sizes: one array holding both sides, or one array per side.
  const int64_t in_size = out_entry ? extent(ins) : std::max(extent(ins), extent(outs));
  const int64_t out_size = out_entry ? extent(outs) : in_size;
  bvr_test::canary_buffer<Real> in_buf(static_cast<std::size_t>(in_size));
  bvr_test::canary_buffer<Real> out_buf(static_cast<std::size_t>(out_entry ? out_size : 1));
  Real* const a = in_buf.data();
  Real* const b = out_entry ? out_buf.data() : a;
  for (int64_t i = 0; i < in_size; ++i) a[i] = filler<Real>(i);
  if (out_entry)
    for (int64_t i = 0; i < out_size; ++i) b[i] = filler<Real>(i + 11);
  // Free places of a backward input hold NaN: nothing may read them.
  for (const place& q : ins) a[q.at] = q.has ? static_cast<Real>(q.v) : std::numeric_limits<Real>::quiet_NaN();
  const std::vector<Real> input_before(a, a + in_size);
  const std::vector<Real> output_before(b, b + out_size);

  constexpr road_real::entries<Real> e = exports_of(Real{});
  descriptor d(e.precision, DFTI_REAL, c.n);
  EXPECT_EQ(d.status, 0);
  road_real::set_cce_layout(d, {c.n, c.count, c.how == road::packed ? DFTI_INPLACE : DFTI_NOT_INPLACE, c.real, c.ce},
                            forward, format, false);
  EXPECT_EQ(d.commit(), 0);
  // The caller's setting stays readable.
  EXPECT_EQ(d.get_int(DFTI_PACKED_FORMAT), format);

  const int32_t status =
      out_entry ? (forward ? e.forward_out : e.backward_out)(&d.h, a, b) : (forward ? e.forward : e.backward)(&d.h, a);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(in_buf.guards_intact());
  EXPECT_TRUE(out_buf.guards_intact());
  if (out_entry) {
    EXPECT_EQ(std::memcmp(a, input_before.data(), static_cast<std::size_t>(in_size) * sizeof(Real)), 0)
        << "input changed";
  }

  // Places outside both sides keep their contents; free places of the
  // output side hold 0 or their old contents.
  std::vector<char> used(static_cast<std::size_t>(out_size), 0);
  for (const place& q : outs) used[static_cast<std::size_t>(q.at)] = 1;
  if (!out_entry)
    for (const place& q : ins) used[static_cast<std::size_t>(q.at)] = 1;
  int64_t changed = 0, stray = 0;
  for (int64_t i = 0; i < out_size; ++i)
    changed += !used[static_cast<std::size_t>(i)] && std::memcmp(&b[i], &output_before[static_cast<std::size_t>(i)], sizeof(Real)) != 0;
  const long double gain = forward ? 1.0L : static_cast<long double>(points_of(c.n));
  long double num = 0, den = 0;
  outcome<Real> r;
  r.direct = d.r0().direct_call_eligible;
  for (const place& q : outs) {
    const Real v = b[q.at];
    r.got.push_back(v);
    if (!q.has) {
      stray += v != Real(0) && std::memcmp(&v, &output_before[static_cast<std::size_t>(q.at)], sizeof(Real)) != 0;
      continue;
    }
    const long double want = q.v * gain;
    num += (v - want) * (v - want);
    den += want * want;
  }
  EXPECT_EQ(changed, 0) << "places outside both sides written";
  EXPECT_EQ(stray, 0) << "free places of the layout hold stray values";
  const long double err = den == 0 ? std::sqrt(num) : std::sqrt(num / den);
  EXPECT_LE(err, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(points_of(c.n)), 8.0L));
  return r;
}

// Every format in both directions and precisions; each must take the CCE
// format's road and give its bits.
template <class Real>
void run_formats(const shape& c) {
  for (const bool forward : {true, false}) {
    const outcome<Real> cce = run<Real>(c, forward, DFTI_CCE_FORMAT);
    for (const int32_t f : formats) {
      if (f == DFTI_CCE_FORMAT) continue;
      const outcome<Real> r = run<Real>(c, forward, f);
      const std::string what = std::string(sizeof(Real) == 4 ? "single " : "double ") + c.what + " format " +
                               format_name(f) + (forward ? " forward" : " backward");
      EXPECT_EQ(r.direct, cce.direct) << what << ": not the direct-call road of the CCE format";
      EXPECT_TRUE(r.got.size() == cce.got.size() &&
                  std::memcmp(r.got.data(), cce.got.data(), r.got.size() * sizeof(Real)) == 0)
          << what << ": not the bits of the CCE format";
    }
  }
}

void run_all(const shape& c) {
  run_formats<float>(c);
  run_formats<double>(c);
}

std::string name(const std::vector<int32_t>& n) {
  std::string s;
  for (const int32_t v : n) s += (s.empty() ? "" : "x") + std::to_string(v);
  return s;
}

// Complex elements that follow `reals` reals of an array.
int32_t after(int64_t reals) { return static_cast<int32_t>((reals + 1) / 2); }

// The shapes of one dimension: one transform, three one after the other,
// nine interleaved, on each road.
std::vector<shape> shapes_1d(int32_t n) {
  const int32_t h = n / 2 + 1;
  const std::string tag = "n=" + std::to_string(n);
  const int32_t k = 9;  // interleaved transforms
  return {
      {{n}, 1, road::packed, {{1}, 0, 0}, {{1}, 0, 0}, tag + " packed"},
      {{n}, 3, road::packed, {{1}, 2 * h, 0}, {{1}, h, 0}, tag + " packed, three"},
      {{n}, k, road::packed, {{k}, 1, 0}, {{k}, 1, after(int64_t{k} * n)}, tag + " in place, interleaved"},
      {{n}, 1, road::apart, {{1}, 0, 3}, {{1}, 0, after(n + 3) + 1}, tag + " apart"},
      {{n}, 3, road::apart, {{1}, n + 1, 0}, {{1}, h + 2, after(3 * (n + 1))}, tag + " apart, three"},
      {{n}, k, road::apart, {{k}, 1, 0}, {{k}, 1, after(int64_t{k} * n)}, tag + " apart, interleaved"},
      {{n}, 1, road::out, {{1}, 0, 0}, {{1}, 0, 0}, tag + " out"},
      {{n}, 3, road::out, {{1}, n + 3, 1}, {{1}, n + 5, 2}, tag + " out, three"},
      {{n}, k, road::out, {{k}, 1, 0}, {{k}, 1, 0}, tag + " out, interleaved"},
  };
}

// The shapes of two dimensions: one transform and two one after the other,
// on each road.
std::vector<shape> shapes_2d(const std::vector<int32_t>& n) {
  const int32_t n0 = n[0], n1 = n[1], h = n0 / 2 + 1;
  const std::string tag = name(n);
  const int32_t r = n0 + 2, rows = n1 + 2;
  return {
      {n, 1, road::packed, {{1, 2 * h}, 0, 0}, {{1, h}, 0, 0}, tag + " packed"},
      {n, 2, road::packed, {{1, 2 * h}, 2 * h * n1, 0}, {{1, h}, h * n1, 0}, tag + " packed, two"},
      {n, 1, road::apart, {{1, n0}, 0, 0}, {{1, h}, 0, after(n0 * n1)}, tag + " apart"},
      {n, 2, road::apart, {{1, n0 + 1}, (n0 + 1) * n1 + 1, 1}, {{1, h}, h * n1 + 2, after(2 * (n0 + 1) * n1 + 4)},
       tag + " apart, two"},
      {n, 1, road::out, {{1, n0}, 0, 0}, {{1, r}, 0, 0}, tag + " out"},
      {n, 2, road::out, {{1, n0}, n0 * n1 + 1, 2}, {{1, r}, r * rows + 3, 1}, tag + " out, two"},
  };
}

TEST(RoadRealCceFormat, OneDimensionEveryRoad) {
  const std::vector<int32_t> lengths = quick ? std::vector<int32_t>{2, 8, 30, 64, 65}
                                             : std::vector<int32_t>{1, 2, 3, 4, 8, 16, 30, 32, 64, 65, 100, 128, 1000};
  for (const int32_t n : lengths)
    for (const shape& c : shapes_1d(n)) run_all(c);
}

TEST(RoadRealCceFormat, TwoDimensionsEveryRoad) {
  const std::vector<std::vector<int32_t>> sizes =
      quick ? std::vector<std::vector<int32_t>>{{8, 5}, {30, 3}}
            : std::vector<std::vector<int32_t>>{{2, 3}, {4, 6}, {8, 5}, {16, 4}, {30, 3}, {64, 2}, {65, 3}, {100, 4}};
  for (const std::vector<int32_t>& n : sizes)
    for (const shape& c : shapes_2d(n)) run_all(c);
}

}  // namespace
