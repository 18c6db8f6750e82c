// What the road tests of the real one-dimensional transforms share: the
// packed layouts (tests/support/packed_layout.h), a descriptor set to a
// layout, the comparisons, and one request run through the exports with
// guarded arrays.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "road_support.h"
#include "tests/support/oracle.h"
#include "tests/support/packed_layout.h"

namespace road_real {

using bvr_test::cld;
using road_test::descriptor;

using bvr_test::all_layouts;
using bvr_test::complex_pairs;
using bvr_test::layout;
using bvr_test::name_of;
using bvr_test::packed;
using bvr_test::spectrum_size;

template <class Real>
inline bool same_bits(const Real* a, const Real* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(Real)) == 0;
}

// Sets the layout of a real descriptor: the packed format, or complex storage
// of the conjugate-even data (which also selects the CCE format).
inline void set_layout(descriptor& d, layout f) {
  switch (f) {
    case layout::ccs: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_CCS_FORMAT), 0); break;
    case layout::pack: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PACK_FORMAT), 0); break;
    case layout::perm: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PERM_FORMAT), 0); break;
    case layout::cce:
      EXPECT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
      EXPECT_EQ(d.get_int(DFTI_PACKED_FORMAT), DFTI_CCE_FORMAT);
      break;
  }
}

// A random real sequence (float values, exact in both precisions) and its
// reference spectrum, computed once per length.
struct real_oracle {
  std::vector<long double> x;
  std::vector<cld> X;
};

inline const real_oracle& oracle_of(int32_t n) {
  static std::map<int32_t, real_oracle> cache;
  real_oracle& o = cache[n];
  if (o.x.empty()) {
    o.x = bvr_test::random_real(static_cast<std::size_t>(n), 4000u + static_cast<unsigned>(n));
    std::vector<cld> c(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
      o.x[j] = static_cast<float>(o.x[j]);
      c[j] = cld(o.x[j], 0);
    }
    o.X = bvr_test::reference_dft(c, -1);
  }
  return o;
}

// The full complex spectrum X of real data x (dimension 0 fastest), computed
// one dimension at a time with the long-double reference.
inline std::vector<cld> spectrum(const std::vector<int32_t>& n, const std::vector<long double>& x) {
  std::vector<cld> X(x.begin(), x.end());
  int64_t inner = 1;
  const int64_t total = static_cast<int64_t>(x.size());
  for (const int32_t len : n) {
    const int64_t outer = total / (inner * len);
    std::vector<cld> line(static_cast<std::size_t>(len));
    for (int64_t o = 0; o < outer; ++o) {
      for (int64_t i = 0; i < inner; ++i) {
        const int64_t base = o * inner * len + i;
        for (int32_t j = 0; j < len; ++j) line[static_cast<std::size_t>(j)] = X[static_cast<std::size_t>(base + j * inner)];
        const std::vector<cld> L = bvr_test::reference_dft(line, -1);
        for (int32_t j = 0; j < len; ++j) X[static_cast<std::size_t>(base + j * inner)] = L[static_cast<std::size_t>(j)];
      }
    }
    inner *= len;
  }
  return X;
}

// ---- Places of the multi-dimensional layouts ----
// (offsets in reals within one transform, dimension 0 first)

// The conjugate-even side is n0 + 2 reals per row in CCS layout (CCS format
// and, through the `_out` entries, complex storage), n0 otherwise.
inline bool ccs_like(layout f) { return f == layout::ccs || f == layout::cce; }

// One place of a layout: its offset within a transform, and its expected
// value when it has one (free places may hold anything).
struct place {
  int64_t offset;
  bool has_value;
  long double value;
};

// The real side of lengths n at strides s: element (j0, j1, j2) at
// sum j_k s_k, holding x at its index with dimension 0 fastest.
inline std::vector<place> real_places(const std::vector<int32_t>& n, const std::vector<int32_t>& s,
                                      const std::vector<long double>& x) {
  std::vector<place> out;
  const int32_t n0 = n[0];
  const int32_t n1 = n.size() > 1 ? n[1] : 1;
  const int32_t n2 = n.size() > 2 ? n[2] : 1;
  for (int32_t j2 = 0; j2 < n2; ++j2)
    for (int32_t j1 = 0; j1 < n1; ++j1)
      for (int32_t j0 = 0; j0 < n0; ++j0) {
        const int64_t off = int64_t{j0} * s[0] + (n.size() > 1 ? int64_t{j1} * s[1] : 0) +
                            (n.size() > 2 ? int64_t{j2} * s[2] : 0);
        out.push_back({off, true, x[static_cast<std::size_t>((int64_t{j2} * n1 + j1) * n0 + j0)]});
      }
  return out;
}

// A packed sequence of length n along one stride: the layout's values at
// positions 0 .. size-1 and, in the CCS layout, free places up to n + 2.
inline void packed_line(layout f, const std::vector<cld>& X, int64_t start, int64_t stride, std::vector<place>& out) {
  const int32_t n = static_cast<int32_t>(X.size());
  const std::vector<long double> v = bvr_test::packed(f == layout::cce ? layout::ccs : f, X);
  const int32_t len = ccs_like(f) ? n + 2 : n;
  for (int32_t i = 0; i < len; ++i) {
    const bool has = i < static_cast<int32_t>(v.size());
    out.push_back({start + i * stride, has, has ? v[static_cast<std::size_t>(i)] : 0});
  }
}

// The conjugate-even side of one transform of lengths n in format f at
// strides s (reals), X the full spectrum (dimension 0 fastest).
inline std::vector<place> packed_places(const std::vector<int32_t>& n, layout f, const std::vector<int32_t>& s,
                                        const std::vector<cld>& X) {
  std::vector<place> out;
  const int32_t n0 = n[0];
  // One dimension, or two with one row (only the row transform runs).
  if (n.size() == 1 || (n.size() == 2 && n[1] == 1)) {
    packed_line(f, X, 0, s[0], out);
    return out;
  }
  const int32_t n1 = n[1];
  if (n.size() == 3) {
    // Complex values k0 = 0 .. n0/2 of every (k1, k2); the last real of an
    // odd-length row is free.
    const int32_t n2 = n[2];
    for (int32_t k2 = 0; k2 < n2; ++k2)
      for (int32_t k1 = 0; k1 < n1; ++k1) {
        const int64_t row = int64_t{k1} * s[1] + int64_t{k2} * s[2];
        for (int32_t k0 = 0; k0 <= n0 / 2; ++k0) {
          const cld v = X[static_cast<std::size_t>((int64_t{k2} * n1 + k1) * n0 + k0)];
          out.push_back({row + int64_t{2 * k0} * s[0], true, v.real()});
          out.push_back({row + int64_t{2 * k0 + 1} * s[0], true, v.imag()});
        }
        if (n0 % 2 == 1) out.push_back({row + int64_t{n0 + 1} * s[0], false, 0});
      }
    return out;
  }
  // Two dimensions: columns 0 and P hold the packed transforms along
  // dimension 1 of frequencies 0 and n0/2; the complex values 1 .. q of every
  // row lie at h + 2t. Rows span n0 + 2 reals and there are n1 + 2 rows in
  // the CCS layout; the places no column uses are free.
  const bool ccs = ccs_like(f);
  const bool even = n0 % 2 == 0;
  const int32_t r = ccs ? n0 + 2 : n0;
  const int32_t rows = ccs ? n1 + 2 : n1;
  const int32_t col_p = ccs ? n0 : (f == layout::perm ? 1 : n0 - 1);
  const int32_t h = ccs ? 2 : (f == layout::perm && even ? 2 : 1);
  const int32_t q = (n0 - 1) / 2;
  std::vector<bool> taken(static_cast<std::size_t>(r) * rows, false);
  auto column = [&](int32_t pos, int32_t k0) {
    std::vector<cld> line(static_cast<std::size_t>(n1));
    for (int32_t k1 = 0; k1 < n1; ++k1) line[static_cast<std::size_t>(k1)] = X[static_cast<std::size_t>(int64_t{k1} * n0 + k0)];
    std::vector<place> col;
    packed_line(f, line, int64_t{pos} * s[0], s[1], col);
    for (std::size_t j = 0; j < col.size(); ++j) taken[j * r + pos] = true;
    out.insert(out.end(), col.begin(), col.end());
  };
  column(0, 0);
  if (even && n0 > 1) column(col_p, n0 / 2);
  for (int32_t k1 = 0; k1 < n1; ++k1)
    for (int32_t t = 0; t < q; ++t) {
      const cld v = X[static_cast<std::size_t>(int64_t{k1} * n0 + t + 1)];
      const int64_t row = int64_t{k1} * s[1];
      out.push_back({row + int64_t{h + 2 * t} * s[0], true, v.real()});
      out.push_back({row + int64_t{h + 2 * t + 1} * s[0], true, v.imag()});
      taken[static_cast<std::size_t>(k1) * r + h + 2 * t] = taken[static_cast<std::size_t>(k1) * r + h + 2 * t + 1] = true;
    }
  for (int32_t k1 = 0; k1 < rows; ++k1)
    for (int32_t i = 0; i < r; ++i)
      if (!taken[static_cast<std::size_t>(k1) * r + i]) out.push_back({int64_t{k1} * s[1] + int64_t{i} * s[0], false, 0});
  return out;
}

// The compute exports of a precision.
template <class Real>
struct entries {
  int32_t precision;
  int32_t (*forward)(DFTI_DESCRIPTOR_HANDLE*, Real*);
  int32_t (*backward)(DFTI_DESCRIPTOR_HANDLE*, Real*);
  int32_t (*forward_out)(DFTI_DESCRIPTOR_HANDLE*, Real*, Real*);
  int32_t (*backward_out)(DFTI_DESCRIPTOR_HANDLE*, Real*, Real*);
};
constexpr entries<float> exports_of(float) {
  return {DFTI_SINGLE, &dfti_compute_forward_s, &dfti_compute_backward_s, &dfti_compute_forward_s_out,
          &dfti_compute_backward_s_out};
}
constexpr entries<double> exports_of(double) {
  return {DFTI_DOUBLE, &dfti_compute_forward_d, &dfti_compute_backward_d, &dfti_compute_forward_d_out,
          &dfti_compute_backward_d_out};
}

// One transform request.
struct request {
  int32_t n;
  layout format;
  bool forward;
  bool in_place;
};

inline std::string describe(const request& q, const char* precision) {
  return std::string(precision) + " n=" + std::to_string(q.n) + " " + name_of(q.format) +
         (q.forward ? " forward" : " backward") + (q.in_place ? " in place" : " out of place");
}

// What a compute call left: its status and the whole output array (in place,
// the one array).
template <class Real>
struct outcome {
  int32_t status = -1;
  std::vector<Real> out;
};

// Runs one request on `input` through a fresh descriptor, with the scale of
// the request's direction set to `scale` when given (`placement_set` false
// keeps the default placement even out of place). Checks the commit, the
// guard zones and, out of place, that the input is unchanged.
template <class Real>
outcome<Real> run(const request& q, const std::vector<Real>& input, std::optional<double> scale = std::nullopt,
                  bool placement_set = true) {
  constexpr entries<Real> e = exports_of(Real{});
  descriptor d(e.precision, DFTI_REAL, {q.n});
  EXPECT_EQ(d.status, 0);
  set_layout(d, q.format);
  if (scale) {
    EXPECT_EQ(d.set_double(q.forward ? DFTI_FORWARD_SCALE : DFTI_BACKWARD_SCALE, *scale), 0);
  }
  if (!q.in_place && placement_set) {
    EXPECT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  EXPECT_EQ(d.commit(), 0);

  const int32_t spectrum = spectrum_size(q.format, q.n);
  const int32_t in_size = q.in_place ? spectrum : static_cast<int32_t>(input.size());
  const int32_t out_size = q.in_place ? spectrum : (q.forward ? spectrum : q.n);
  bvr_test::canary_buffer<Real> in(static_cast<std::size_t>(in_size));
  bvr_test::canary_buffer<Real> out(static_cast<std::size_t>(out_size));
  // In place, the array is sized for the spectrum; what follows a forward
  // transform's input is overwritten.
  for (int32_t i = 0; i < in_size; ++i) in.data()[i] = static_cast<Real>(1234 + i);
  for (int32_t i = 0; i < out_size; ++i) out.data()[i] = static_cast<Real>(-5678 - i);
  std::memcpy(in.data(), input.data(), input.size() * sizeof(Real));

  outcome<Real> r;
  if (q.in_place) {
    r.status = (q.forward ? e.forward : e.backward)(&d.h, in.data());
  } else {
    r.status = (q.forward ? e.forward_out : e.backward_out)(&d.h, in.data(), out.data());
  }
  EXPECT_TRUE(in.guards_intact());
  EXPECT_TRUE(out.guards_intact());
  if (!q.in_place) {
    EXPECT_TRUE(same_bits(in.data(), input.data(), input.size())) << "input changed";
  }
  const Real* result = q.in_place ? in.data() : out.data();
  r.out.assign(result, result + out_size);
  return r;
}

// ---- Strided layouts with the conjugate-even side in complex storage ----

// Strides (one per dimension), distance and offset of one side: reals on
// the real side, complex elements on the conjugate-even side.
struct side {
  std::vector<int32_t> stride;
  int32_t distance = 0;
  int32_t offset = 0;
};

// The extents of the conjugate-even side of lengths n: n0/2 + 1 values
// along dimension 0, the other lengths as they are.
inline std::vector<int32_t> half_extents(const std::vector<int32_t>& n) {
  std::vector<int32_t> e = n;
  e[0] = n[0] / 2 + 1;
  return e;
}

// Index in the full spectrum of lengths n (dimension 0 fastest) of value i
// of the conjugate-even side (dimension 0 of length n0/2 + 1 fastest).
inline int64_t full_index(const std::vector<int32_t>& n, int64_t i) {
  const int32_t h = n[0] / 2 + 1;
  return (i / h) * n[0] + i % h;
}

// Calls visit(t, i, at) for every element i (dimension 0 fastest) of every
// transform t of extents e, `at` its element offset on the side.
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

// `count` transforms of lengths n, the real side and the conjugate-even side
// (complex storage) each at its strides, with the given placement.
struct cce_layout {
  std::vector<int32_t> n;
  int32_t count;
  int32_t placement;
  side real, ce;
};

// Sets a real descriptor to layout c in one direction: complex storage (and
// then the packed format `format` when given), the placement, the number of
// transforms, the strides of the input and output sides with the offset
// first, and their distances (for one transform only when
// `distances_for_one`). Every setting must be accepted; false when one was
// refused.
inline bool set_cce_layout(descriptor& d, const cce_layout& c, bool forward, std::optional<int32_t> format,
                           bool distances_for_one) {
  bool ok = true;
  auto expect = [&](int32_t status, const char* what) {
    EXPECT_EQ(status, 0) << what;
    ok = ok && status == 0;
  };
  auto strides = [](const side& s) {
    std::vector<int32_t> v{s.offset};
    v.insert(v.end(), s.stride.begin(), s.stride.end());
    return v;
  };
  const side& in = forward ? c.real : c.ce;
  const side& out = forward ? c.ce : c.real;
  expect(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), "DFTI_CONJUGATE_EVEN_STORAGE");
  if (format) expect(d.set_int(DFTI_PACKED_FORMAT, *format), "DFTI_PACKED_FORMAT");
  expect(d.set_int(DFTI_PLACEMENT, c.placement), "DFTI_PLACEMENT");
  expect(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, c.count), "DFTI_NUMBER_OF_TRANSFORMS");
  expect(d.set_vec(DFTI_INPUT_STRIDES, strides(in)), "DFTI_INPUT_STRIDES");
  expect(d.set_vec(DFTI_OUTPUT_STRIDES, strides(out)), "DFTI_OUTPUT_STRIDES");
  if (c.count > 1 || distances_for_one) {
    expect(d.set_int(DFTI_INPUT_DISTANCE, in.distance), "DFTI_INPUT_DISTANCE");
    expect(d.set_int(DFTI_OUTPUT_DISTANCE, out.distance), "DFTI_OUTPUT_DISTANCE");
  }
  return ok;
}

// The details in which the tests that run a layout in one array differ.
struct one_array_setup {
  // Data of transform t: random_real(points, seed_step * t + seed_base).
  unsigned seed_step = 1;
  unsigned seed_base = 0;
  // Place i of the array starts as fill_base + i % fill_period.
  int32_t fill_base = 0;
  int32_t fill_period = 1;
  // Reals of the array past the last place either side uses.
  int64_t margin = 0;
  // Distances set for a single transform too (else only for several).
  bool distances_for_one = false;
  // The layout must be defined: no two inputs and no two outputs share a
  // place.
  bool distinct_places = false;
  // A reference of zeros measures the absolute error (else the relative
  // error, undefined there).
  bool absolute_for_zero = false;
};

// Runs layout c in one direction with both sides in one guarded array
// through the in-place entry: the real side holds random data (forward) or
// the conjugate-even side its exact half spectrum (backward). Checks the
// statuses, the guards, that places neither side uses keep their contents,
// and the output side against the long-double spectrum (forward) or the
// input times the number of points (backward).
template <class Real>
void run_one_array(const cce_layout& c, bool forward, const one_array_setup& how) {
  int64_t points = 1;
  for (const int32_t v : c.n) points *= v;
  const std::vector<int32_t> half_e = half_extents(c.n);

  // Every transform's data and spectrum.
  std::vector<std::vector<long double>> x(static_cast<std::size_t>(c.count));
  std::vector<std::vector<cld>> X(static_cast<std::size_t>(c.count));
  for (int32_t t = 0; t < c.count; ++t) {
    const unsigned seed = how.seed_step * static_cast<unsigned>(t) + how.seed_base;
    x[t] = bvr_test::random_real(static_cast<std::size_t>(points), seed);
    for (long double& v : x[t]) v = static_cast<float>(v);
    X[t] = spectrum(c.n, x[t]);
  }

  // The array: every place of both sides, plus the margin.
  int64_t size = 0;
  bool below_zero = false;
  auto reach = [&](int64_t last) {
    below_zero = below_zero || last < 0;
    size = std::max(size, last + 1);
  };
  each_place(c.n, c.real, c.count, [&](int32_t, int64_t, int64_t at) { reach(at); });
  each_place(half_e, c.ce, c.count, [&](int32_t, int64_t, int64_t at) { reach(2 * at + 1), reach(2 * at); });
  ASSERT_FALSE(below_zero) << "layout reaches below the array";
  size += how.margin;
  std::vector<int> real_uses(static_cast<std::size_t>(size), 0), ce_uses(static_cast<std::size_t>(size), 0);
  each_place(c.n, c.real, c.count, [&](int32_t, int64_t, int64_t at) { ++real_uses[at]; });
  each_place(half_e, c.ce, c.count, [&](int32_t, int64_t, int64_t at) { ++ce_uses[2 * at], ++ce_uses[2 * at + 1]; });
  if (how.distinct_places) {
    ASSERT_EQ(*std::max_element(real_uses.begin(), real_uses.end()), 1) << "real sides share a place";
    ASSERT_EQ(*std::max_element(ce_uses.begin(), ce_uses.end()), 1) << "conjugate-even sides share a place";
  }

  bvr_test::canary_buffer<Real> buf(static_cast<std::size_t>(size));
  Real* const a = buf.data();
  for (int64_t i = 0; i < size; ++i) a[i] = static_cast<Real>(how.fill_base + i % how.fill_period);
  if (forward) {
    each_place(c.n, c.real, c.count, [&](int32_t t, int64_t i, int64_t at) { a[at] = static_cast<Real>(x[t][i]); });
  } else {
    each_place(half_e, c.ce, c.count, [&](int32_t t, int64_t i, int64_t at) {
      const cld v = X[t][full_index(c.n, i)];
      a[2 * at] = static_cast<Real>(v.real());
      a[2 * at + 1] = static_cast<Real>(v.imag());
    });
  }
  const std::vector<Real> before(a, a + size);

  constexpr entries<Real> e = exports_of(Real{});
  descriptor d(e.precision, DFTI_REAL, c.n);
  ASSERT_EQ(d.status, 0);
  ASSERT_TRUE(set_cce_layout(d, c, forward, std::nullopt, how.distances_for_one));
  ASSERT_EQ(d.commit(), 0);
  ASSERT_EQ((forward ? e.forward : e.backward)(&d.h, a), 0);
  EXPECT_TRUE(buf.guards_intact());

  long double num = 0, den = 0;
  auto add = [&](long double got, long double want) {
    num += (got - want) * (got - want);
    den += want * want;
  };
  if (forward) {
    each_place(half_e, c.ce, c.count, [&](int32_t t, int64_t i, int64_t at) {
      const cld v = X[t][full_index(c.n, i)];
      add(a[2 * at], v.real());
      add(a[2 * at + 1], v.imag());
    });
  } else {
    each_place(c.n, c.real, c.count,
               [&](int32_t t, int64_t i, int64_t at) { add(a[at], x[t][i] * static_cast<long double>(points)); });
  }
  int64_t changed = 0;
  for (int64_t i = 0; i < size; ++i)
    changed += real_uses[i] == 0 && ce_uses[i] == 0 && std::memcmp(&a[i], &before[i], sizeof(Real)) != 0;
  EXPECT_EQ(changed, 0) << "places outside both sides written";
  const long double err = how.absolute_for_zero && den == 0 ? std::sqrt(num) : std::sqrt(num / den);
  EXPECT_LE(err, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(points), 8.0L));
}

}  // namespace road_real
