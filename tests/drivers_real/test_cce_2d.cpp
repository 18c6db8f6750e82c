// The two-dimensional transforms of conjugate-even data in complex layout and
// their column pass, every build the processor runs, on committed real
// descriptors, against a long-double reference. Layouts: the packed in-place
// one, separate arrays with padded, strided, negative and transposed strides,
// an in-place placement on a layout that leaves the rows no room, and input
// and output overlapping in one array. Every place of an array that the
// layout does not name keeps its value; places of a backward input that are
// never read hold NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "drivers/real/dft_cce_2d.h"
#include "tests/road/road_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using road_test::descriptor;

using fn_2d = int32_t(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                      dft_descriptor_rec*, void*);
using fn_2d_buf = int32_t(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, void*,
                          dft_descriptor_rec*, void*);
// The column pass takes the input and output, four strides passed by pointer, the records, the
// column function, a scratch of block columns, the work space, and then three integers;
// run_columns passes them as 1, the first output position and the number of columns.
template <class Real>
using fn_cols = int32_t(const Real*, Real*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                        dft_descriptor_rec*, bvr::dft_compute_fn, Real*, void*, int32_t, int32_t, int32_t);

// Maps a precision to its tables of entry points, one per build level from 0 to 4, to the column
// function of record 1 and to the widest block of columns that the column pass is expected to use.
template <class Real>
struct builds;
template <>
struct builds<float> {
  static constexpr int32_t precision = DFTI_SINGLE;
  static constexpr fn_2d* forward[5] = BVR_BUILD_TABLE(dft_2d_forward_s_cce);
  static constexpr fn_2d* backward[5] = BVR_BUILD_TABLE(dft_2d_backward_s_cce);
  static constexpr fn_2d_buf* forward_buf[5] = BVR_BUILD_TABLE(dft_2d_forward_s_cce_buf);
  static constexpr fn_cols<float>* columns[5] = BVR_BUILD_TABLE(fft_batch_2d_cols_c);
  // Record 1's backward complex function; run_columns checks its results against a +1-sign
  // reference DFT.
  static bvr::dft_compute_fn column_fn(const dft_descriptor_rec& r1) { return r1.transform_backward_c; }
  // Sizes the scratch at 16·n1 complex values and sets the widest block in the model of stored
  // columns, so 23 columns split as 16 + 4 + 2 + 1.
  static constexpr int32_t block = 16;
};
template <>
struct builds<double> {
  static constexpr int32_t precision = DFTI_DOUBLE;
  static constexpr fn_2d* forward[5] = BVR_BUILD_TABLE(dft_2d_forward_d_cce);
  static constexpr fn_2d* backward[5] = BVR_BUILD_TABLE(dft_2d_backward_d_cce);
  static constexpr fn_2d_buf* forward_buf[5] = BVR_BUILD_TABLE(dft_2d_forward_d_cce_buf);
  static constexpr fn_cols<double>* columns[5] = BVR_BUILD_TABLE(fft_batch_2d_cols_z);
  static bvr::dft_compute_fn column_fn(const dft_descriptor_rec& r1) { return r1.transform_backward_z; }
  // With blocks of 8, 23 columns split as 8 + 8 + 4 + 2 + 1, which gives the failure cases a
  // different expected count of stored columns than single precision has.
  static constexpr int32_t block = 8;
};

// Pairs of n0 by n1; they include n0 = 1 (h = 1), odd n0, n1 = 1 and a size larger than the
// blocks.
const int32_t sizes[][2] = {{1, 4}, {2, 3}, {3, 5}, {8, 4}, {34, 6}, {47, 5}, {6, 1}, {64, 48}};

// One side of a transform: offset, dimension-0 and dimension-1 strides (real
// side in reals, complex side in complex elements).
struct side {
  // The offset is in the side's own unit, so arrays doubles it on the complex side.
  int64_t off;
  int32_t s0, s1;
};

struct layout {
  const char* name;
  bool in_place;   // the descriptor's placement
  bool one_array;  // both sides in one array
  // Each side is built from n0, n1 and h = n0/2 + 1, the stored complex count per row.
  side (*real_side)(int32_t n0, int32_t n1, int32_t h);
  side (*complex_side)(int32_t n0, int32_t n1, int32_t h);
  // When false, run_all skips the backward form: the transposed complex side has a dimension-0
  // stride of n1.
  bool unit_complex_s0;  // usable as a backward input (dimension-0 stride 1)
};

// For n0 = 8 the packed layout gives a real row 2h = 10 reals and a complex row h = 5 complex
// values, so the rows coincide. "Rows descending" sets the offset to (n1 - 1)·stride, so the
// negative dimension-1 stride keeps every place non-negative. The two one-array layouts other than
// the packed one put input and output in overlapping places of the same array.
const layout layouts[] = {
    {"packed in place", true, true, [](int32_t, int32_t, int32_t h) { return side{0, 1, 2 * h}; },
     [](int32_t, int32_t, int32_t h) { return side{0, 1, h}; }, true},
    {"apart, padded rows", false, false, [](int32_t n0, int32_t, int32_t) { return side{0, 1, n0 + 3}; },
     [](int32_t, int32_t, int32_t h) { return side{0, 1, h + 2}; }, true},
    {"apart, strided, rows descending", false, false,
     [](int32_t n0, int32_t n1, int32_t) { return side{int64_t{n1 - 1} * (2 * n0 + 1), 2, -(2 * n0 + 1)}; },
     [](int32_t, int32_t n1, int32_t h) { return side{int64_t{n1 - 1} * (h + 1), 1, -(h + 1)}; }, true},
    {"apart, transposed", false, false, [](int32_t, int32_t n1, int32_t) { return side{0, n1, 1}; },
     [](int32_t, int32_t n1, int32_t) { return side{0, n1, 1}; }, false},
    {"in-place placement, transposed real side", true, false,
     [](int32_t, int32_t n1, int32_t) { return side{0, n1, 1}; },
     [](int32_t, int32_t, int32_t h) { return side{0, 1, h}; }, true},
    {"one array, real side one real above", false, true,
     [](int32_t, int32_t, int32_t h) { return side{1, 1, 2 * h}; },
     [](int32_t, int32_t, int32_t h) { return side{0, 1, h}; }, true},
    {"one array, real rows of n0 over complex rows", false, true,
     [](int32_t n0, int32_t, int32_t) { return side{0, 1, n0}; },
     [](int32_t, int32_t, int32_t h) { return side{0, 1, h}; }, true},
};

// The 2-D forward transform of x (n0 by n1, dimension 0 fastest), all n0
// frequencies along dimension 0.
std::vector<cld> spectrum(const std::vector<long double>& x, int32_t n0, int32_t n1) {
  // Works on a long-double complex copy, so both passes are full complex DFTs.
  std::vector<cld> a(x.begin(), x.end());
  // Rows first: each run of n0 values along dimension 0, with sign -1.
  for (int32_t i = 0; i < n1; ++i) {
    std::vector<cld> row(a.begin() + i * n0, a.begin() + (i + 1) * n0);
    row = bvr_test::reference_dft(row, -1);
    std::copy(row.begin(), row.end(), a.begin() + i * n0);
  }
  // Then every one of the n0 frequencies along dimension 1, not only the h stored ones. Element
  // (k, i) sits at k + i·n0.
  for (int32_t k = 0; k < n0; ++k) {
    std::vector<cld> col(n1);
    for (int32_t i = 0; i < n1; ++i) col[i] = a[k + i * n0];
    col = bvr_test::reference_dft(col, -1);
    for (int32_t i = 0; i < n1; ++i) a[k + i * n0] = col[i];
  }
  return a;
}

// The arrays of one call: places of each side in reals of its array.
template <class Real>
struct arrays {
  // real_at holds n0·n1 places and complex_at holds h·n1 places, both ordered by row i and then k.
  // Complex places are doubled into reals.
  std::vector<int64_t> real_at, complex_at;  // complex: the real part's place
  // When one array holds both sides, second is a single unused element and first is sized for the
  // larger extent.
  bvr_test::canary_buffer<Real> first, second;
  Real* real_base;
  Real* complex_base;

  arrays(const layout& l, int32_t n0, int32_t n1, int64_t size_real, int64_t size_complex)
      : first(static_cast<std::size_t>(l.one_array ? std::max(size_real, size_complex) : size_real)),
        second(static_cast<std::size_t>(l.one_array ? 1 : size_complex)) {
    const int32_t h = n0 / 2 + 1;
    const side r = l.real_side(n0, n1, h), c = l.complex_side(n0, n1, h);
    for (int32_t i = 0; i < n1; ++i)
      for (int32_t k = 0; k < n0; ++k) real_at.push_back(int64_t{k} * r.s0 + int64_t{i} * r.s1);
    for (int32_t i = 0; i < n1; ++i)
      for (int32_t k = 0; k < h; ++k) complex_at.push_back(2 * (int64_t{k} * c.s0 + int64_t{i} * c.s1));
    // c.off counts complex values, hence the doubled offset on the complex base below.
    real_base = first.data() + r.off;
    complex_base = (l.one_array ? first.data() : second.data()) + 2 * c.off;
  }
};

// Reals each side spans (places are non-negative from the array start).
int64_t extent_real(const layout& l, int32_t n0, int32_t n1) {
  const int32_t h = n0 / 2 + 1;
  const side r = l.real_side(n0, n1, h);
  // The offset plus the farthest reach along each dimension plus one. Absolute strides cover the
  // descending layout: for n0 = 3 and n1 = 5 its real side gives 28 + 2·2 + 4·7 + 1 = 61. Two
  // extra reals are added when an in-place layout shares one array.
  return r.off + int64_t{n0 - 1} * std::abs(r.s0) + int64_t{n1 - 1} * std::abs(r.s1) + 1 +
         (l.in_place && l.one_array ? 2 : 0);
}
int64_t extent_complex(const layout& l, int32_t n0, int32_t n1) {
  const int32_t h = n0 / 2 + 1;
  const side c = l.complex_side(n0, n1, h);
  // The same reach in complex elements, doubled into reals.
  return 2 * (c.off + int64_t{h - 1} * std::abs(c.s0) + int64_t{n1 - 1} * std::abs(c.s1) + 1);
}

template <class Real>
void fill(Real* base, std::size_t count, unsigned salt) {
  // Values from 1000 to 1096, far from the transform data. Two arrays filled with different salts
  // differ, so a value that moves between them shows.
  for (std::size_t i = 0; i < count; ++i) base[i] = static_cast<Real>(1000 + (i * 7 + salt) % 97);
}

// A committed descriptor of n0 by n1 reals with complex conjugate-even
// storage; the strides are those of the call (the buffer forms read the
// output strides from the records).
struct committed {
  descriptor d;
  // The input strides come from the side the direction reads: the real side when forward, the
  // complex side when backward. Each stride vector is {offset, s0, s1}.
  committed(int32_t precision, const layout& l, int32_t n0, int32_t n1, bool forward)
      : d(precision, DFTI_REAL, {n0, n1}) {
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
    if (!l.in_place) {
      EXPECT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
    }
    const int32_t h = n0 / 2 + 1;
    const side r = l.real_side(n0, n1, h), c = l.complex_side(n0, n1, h);
    const side in = forward ? r : c, out = forward ? c : r;
    EXPECT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {static_cast<int32_t>(in.off), in.s0, in.s1}), 0);
    EXPECT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {static_cast<int32_t>(out.off), out.s0, out.s1}), 0);
    EXPECT_EQ(d.commit(), 0);
  }
};

// forward_buf also passes a rows buffer and a deliberately bad output dimension-1 stride.
enum class form { forward, forward_buf, backward };

template <class Real>
void run_case(const layout& l, int32_t n0, int32_t n1, form f, int level) {
  const bool forward = f != form::backward;
  const int32_t h = n0 / 2 + 1;
  const std::string what = std::string(l.name) + " n0=" + std::to_string(n0) + " n1=" + std::to_string(n1) +
                           (f == form::forward ? " forward" : f == form::forward_buf ? " forward, buffer" : " backward") +
                           " level " + std::to_string(level);
  SCOPED_TRACE(what);
  committed c(builds<Real>::precision, l, n0, n1, forward);
  arrays<Real> a(l, n0, n1, extent_real(l, n0, n1), extent_complex(l, n0, n1));
  fill(a.first.data(), a.first.size(), 1);
  fill(a.second.data(), a.second.size(), 2);

  // The seed depends on n0 and n1, so each size gets its own data.
  const std::vector<long double> x = bvr_test::random_real(static_cast<std::size_t>(n0) * n1, 77u + n0 * 131u + n1);
  std::vector<long double> xs(x.size());
  // Rounds to float in both precisions, so the values written into Real are exact and the
  // reference is the transform of exactly those values.
  for (std::size_t j = 0; j < x.size(); ++j) xs[j] = static_cast<float>(x[j]);
  const std::vector<cld> X = spectrum(xs, n0, n1);
  if (forward) {
    for (std::size_t j = 0; j < xs.size(); ++j) a.real_base[a.real_at[j]] = static_cast<Real>(xs[j]);
  } else {
    // A backward input holds only the h conjugate-even columns of the full spectrum X.
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    for (int32_t i = 0; i < n1; ++i) {
      for (int32_t k = 0; k < h; ++k) {
        const cld v = X[k + i * n0];
        Real* const p = a.complex_base + a.complex_at[k + i * h];
        p[0] = static_cast<Real>(v.real());
        p[1] = static_cast<Real>(v.imag());
        // Never read: the imaginary parts of the real corners, and the
        // second half of the real columns 0 and n0/2.
        const bool real_column = k == 0 || (n0 % 2 == 0 && k == n0 / 2);
        // For n1 = 4, rows 0 and 2 of columns 0 and n0/2 have a NaN imaginary part, and row 3 is
        // all NaN because it mirrors row 1. For n1 = 5 only row 0's imaginary part is NaN, and
        // rows 3 and 4 are all NaN.
        if (real_column && (i == 0 || 2 * i == n1)) p[1] = nan;
        if (real_column && 2 * i > n1) p[0] = p[1] = nan;
      }
    }
  }
  // Snapshots taken after the input is written, for the stray-write and unchanged-input checks.
  const std::vector<Real> first_before(a.first.data(), a.first.data() + a.first.size());
  const std::vector<Real> second_before(a.second.data(), a.second.data() + a.second.size());

  const side rs = l.real_side(n0, n1, h), cs = l.complex_side(n0, n1, h);
  int32_t status;
  // A buffer of n1 rows of h complex values, used only by the buffer form.
  std::vector<Real> rows(2 * static_cast<std::size_t>(n1) * h);
  if (f == form::forward) {
    status = builds<Real>::forward[level](a.real_base, a.complex_base, &rs.s0, &rs.s1, &cs.s0, &cs.s1, c.d.h,
                                          c.d.r0().workspace);
  } else if (f == form::forward_buf) {
    // The buffer form reads the output strides from the committed records, so this -7 must not
    // change the result.
    const int32_t unread = -7;
    status = builds<Real>::forward_buf[level](a.real_base, a.complex_base, &rs.s0, &rs.s1, &cs.s0, &unread,
                                              rows.data(), c.d.h, c.d.r0().workspace);
  } else {
    status = builds<Real>::backward[level](a.complex_base, a.real_base, &cs.s0, &cs.s1, &rs.s0, &rs.s1, c.d.h,
                                           c.d.r0().workspace);
  }
  // An ASSERT leaves run_case, so the result checks never run on a failed call.
  ASSERT_EQ(status, 0);
  // canary_buffer checks that the guard regions around each array were not written.
  EXPECT_TRUE(a.first.guards_intact());
  EXPECT_TRUE(a.second.guards_intact());

  // Results against the reference.
  std::vector<Real> got;
  // h·n1 complex values are read for forward, n0·n1 reals for backward.
  const std::size_t count = forward ? a.complex_at.size() : a.real_at.size();
  for (std::size_t j = 0; j < count; ++j) {
    if (forward) {
      got.push_back(a.complex_base[a.complex_at[j]]);
      got.push_back(a.complex_base[a.complex_at[j] + 1]);
    } else {
      got.push_back(a.real_base[a.real_at[j]]);
    }
  }
  // The error bound grows with the total point count n0·n1, with a factor of 8.
  const long double bound = bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n0) * n1, 8.0L);
  if (forward) {
    std::vector<cld> want;
    // Only the h stored frequencies of each row are compared.
    for (int32_t i = 0; i < n1; ++i)
      for (int32_t k = 0; k < h; ++k) want.push_back(X[k + i * n0]);
    EXPECT_LE(bvr_test::rel_rms_error(got.data(), want), bound);
  } else {
    // The reference is xs scaled by n0·n1, the result of an unscaled backward of the forward
    // spectrum.
    EXPECT_LE(bvr_test::rel_rms_error_real(got.data(), xs, static_cast<long double>(n0) * n1), bound);
  }

  // Separate arrays: the input is unchanged and the output's other places
  // keep their values.
  if (!l.one_array) {
    Real* const out_array = forward ? a.second.data() : a.first.data();
    const std::vector<Real>& out_before = forward ? second_before : first_before;
    const std::vector<Real>& in_before = forward ? first_before : second_before;
    const Real* const in_array = forward ? a.first.data() : a.second.data();
    std::vector<bool> named(out_before.size(), false);
    const Real* const out_base = forward ? a.complex_base : a.real_base;
    for (const int64_t p : forward ? a.complex_at : a.real_at) {
      // Converts a place relative to the side's base into an index from the array's start, because
      // the base is shifted by the offset.
      const int64_t at = (out_base - out_array) + p;
      named[at] = true;
      // A complex place covers two reals.
      if (forward) named[at + 1] = true;
    }
    int64_t stray = 0, input_changed = 0;
    for (std::size_t j = 0; j < named.size(); ++j) stray += !named[j] && out_array[j] != out_before[j];
    for (std::size_t j = 0; j < in_before.size(); ++j)
      input_changed += std::memcmp(&in_array[j], &in_before[j], sizeof(Real)) != 0;
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(input_changed, 0);
  }
}

template <class Real>
void run_all() {
  // Every build level up to the one the running processor supports.
  for (int level = 0; level <= road_test::top_level(); ++level) {
    for (const layout& l : layouts) {
      for (const auto& n : sizes) {
        run_case<Real>(l, n[0], n[1], form::forward, level);
        run_case<Real>(l, n[0], n[1], form::forward_buf, level);
        // The backward form is run only when the complex side has a dimension-0 stride of 1.
        if (l.unit_complex_s0) run_case<Real>(l, n[0], n[1], form::backward, level);
      }
    }
  }
}

TEST(Cce2d, SinglePrecisionEveryLayout) { run_all<float>(); }
TEST(Cce2d, DoublePrecisionEveryLayout) { run_all<double>(); }

// A failing one-dimensional function: its status comes back unchanged. In
// single precision the backward's complex columns run before column 0, in
// double precision after it, so column 0 is written only in double.
int32_t failing(void*, void*, dft_descriptor_rec*, void*) { return 7; }

template <class Real>
void run_failures(int level) {
  SCOPED_TRACE("level " + std::to_string(level));
  // h = 8/2 + 1 = 5.
  const int32_t n0 = 8, n1 = 4, h = 5;
  // Unit dimension-0 strides, with packed rows of h complex values and n0 reals.
  const int32_t one = 1, rows_c = h, rows_r = n0;
  std::vector<Real> spectrum(2 * h * n1, Real(1)), reals(n0 * n1, Real(-3)), rows(2 * h * n1);
  // A fresh descriptor for each slot, so a replaced function pointer never carries over into the
  // next slot.
  for (int slot = 0; slot < 3; ++slot) {
    descriptor d(builds<Real>::precision, DFTI_REAL, {n0, n1});
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
    ASSERT_EQ(d.commit(), 0);
    dft_descriptor_rec& r1 = d.rec(1);
    const bool single = builds<Real>::precision == DFTI_SINGLE;
    // 0: the complex column functions; 1: record 1's real backward function;
    // 2: the row functions.
    if (slot == 0) {
      (single ? r1.transform_forward_c : r1.transform_forward_z) = &failing;
      (single ? r1.transform_backward_c : r1.transform_backward_z) = &failing;
    } else if (slot == 1) {
      (single ? r1.transform_backward_s : r1.transform_backward_d) = &failing;
    } else {
      (single ? d.r0().transform_forward_s : d.r0().transform_forward_d) = &failing;
      (single ? d.r0().transform_backward_s : d.r0().transform_backward_d) = &failing;
    }
    void* const w = d.r0().workspace;
    // Slot 1 replaces only record 1's real backward function, so only the backward form is checked
    // there.
    if (slot != 1) {
      EXPECT_EQ(builds<Real>::forward[level](reals.data(), spectrum.data(), &one, &rows_r, &one, &rows_c, d.h, w), 7);
      EXPECT_EQ(builds<Real>::forward_buf[level](reals.data(), spectrum.data(), &one, &rows_r, &one, &rows_c,
                                                 rows.data(), d.h, w),
                7);
    }
    // The forward calls may have written both arrays; they are reset so the column-0 check sees
    // only the backward call.
    std::fill(spectrum.begin(), spectrum.end(), Real(1));
    std::fill(reals.begin(), reals.end(), Real(-3));
    EXPECT_EQ(builds<Real>::backward[level](spectrum.data(), reals.data(), &one, &rows_c, &one, &rows_r, d.h, w), 7);
    if (slot == 0) {
      // In slot 0, reals[0] keeps -3 only in single precision, where the failing complex columns
      // end the call before column 0.
      EXPECT_EQ(reals[0] == Real(-3), single);
    }
  }
}

TEST(Cce2d, FailingFunctionsReturnTheirStatus) {
  for (int level = 0; level <= road_test::top_level(); ++level) {
    run_failures<float>(level);
    run_failures<double>(level);
  }
}

// ---- the column pass on its own ----

// A column function that fails at one call and counts its calls.
int calls = 0, fail_at = -1;
// The real column function, set from record 1 before each pass.
bvr::dft_compute_fn wrapped = nullptr;
// Fails with 7 at call fail_at without calling the wrapped function. Every other call goes through
// unchanged.
int32_t counting(void* in, void* out, dft_descriptor_rec* r, void* work) {
  if (++calls == fail_at) return 7;
  return wrapped(in, out, r, work);
}

struct column_case {
  const char* name;
  int32_t n0;        // columns 1 .. (n0 - 1)/2
  bool in_place;     // placement
  int32_t os0;       // output stride along dimension 0 (1: the blocked path)
  int32_t pos;       // first position
  int fail_call;     // the column function's failing call, -1 none
};

template <class Real>
void run_columns(const column_case& q, int level) {
  SCOPED_TRACE(std::string(q.name) + " level " + std::to_string(level));
  // With n0 <= 2 a positive count still transforms nothing.
  const int32_t n0 = q.n0, n1 = 5, h = n0 / 2 + 1, count = n0 <= 2 ? 3 : (n0 - 1) / 2;
  descriptor d(builds<Real>::precision, DFTI_REAL, {n0, n1});
  ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
  if (!q.in_place) {
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  ASSERT_EQ(d.commit(), 0);

  // Input rows of h + 1 complex values, output rows of os0·(n0 + 2) + 3 reals.
  const int32_t is0 = 1, is1 = h + 1, os1 = q.os0 * (n0 + 2) + 3;
  const std::vector<cld> v = bvr_test::random_complex(static_cast<std::size_t>(is1) * n1, 5u + n0);
  std::vector<Real> in(2 * v.size());
  for (std::size_t j = 0; j < v.size(); ++j) {
    in[2 * j] = static_cast<Real>(v[j].real());
    in[2 * j + 1] = static_cast<Real>(v[j].imag());
  }
  bvr_test::canary_buffer<Real> out(static_cast<std::size_t>(os1) * n1);
  fill(out.data(), out.size(), 3);
  const std::vector<Real> before(out.data(), out.data() + out.size());
  // Room for one block of the widest width, each column holding n1 complex values.
  std::vector<Real> scratch(2 * static_cast<std::size_t>(builds<Real>::block) * n1);

  calls = 0;
  fail_at = q.fail_call;
  wrapped = builds<Real>::column_fn(d.rec(1));
  const int32_t status = builds<Real>::columns[level](in.data(), out.data(), &is0, &is1, &q.os0, &os1, d.h, &counting,
                                                      scratch.data(), d.r0().workspace, 1, q.pos, count);
  // The status is 7 exactly when a failing call is configured.
  EXPECT_EQ(status, q.fail_call < 0 ? 0 : 7);
  EXPECT_TRUE(out.guards_intact());
  if (n0 <= 2) {
    EXPECT_EQ(calls, 0);
  }

  // Columns stored: all, or those of the blocks before the failing call's.
  int32_t stored = n0 <= 2 ? 0 : count;
  // On the one-column path each call stores one column, so a failure at call 5 leaves 4 columns
  // stored.
  if (q.fail_call > 0 && q.os0 != 1) {
    stored = q.fail_call - 1;
  } else if (q.fail_call > 0) {
    // The blocked path stores only whole blocks that end before the failing call, with block
    // widths halving from the widest. In single precision a failure at call 20 keeps 16, since the
    // next block of 4 would end at 20. A failure at call 23 keeps 16 + 4 + 2 = 22.
    stored = 0;
    for (int32_t w = builds<Real>::block; w >= 1; w /= 2) {
      while (count - stored >= w && stored + w < q.fail_call) stored += w;
      if (count - stored >= w && stored + w >= q.fail_call) break;
    }
  }
  std::vector<bool> named(out.size(), false);
  long double worst = 0;
  for (int32_t i = 0; i < stored; ++i) {
    std::vector<cld> col(n1);
    // Column i of the pass is input column 1 + i, taken down dimension 1 with stride is1.
    for (int32_t j = 0; j < n1; ++j) col[j] = v[(1 + i) + j * is1];
    col = bvr_test::naive_dft(col, +1);
    for (int32_t j = 0; j < n1; ++j) {
      int64_t re, im;
      // On the blocked path real and imaginary parts are adjacent at pos + 2i. Out of place on the
      // one-column path they are os0 apart: with os0 = 3, pos = 2 and i = 1 that is 12 and 15. In
      // place each column sits at (pos + i)·os0 with adjacent parts.
      if (q.os0 == 1) {
        re = q.pos + 2 * i;
        im = re + 1;
      } else if (!q.in_place) {
        re = int64_t{q.pos + 2 * i} * q.os0;
        im = int64_t{q.pos + 2 * i + 1} * q.os0;
      } else {
        re = int64_t{q.pos + i} * q.os0;
        im = re + 1;
      }
      re += int64_t{j} * os1;
      im += int64_t{j} * os1;
      named[re] = named[im] = true;
      worst = std::max(worst, std::abs(cld(out.data()[re], out.data()[im]) - col[j]));
    }
  }
  // An absolute tolerance of 64 epsilon, enough for columns of only five points.
  EXPECT_LE(worst, 64 * std::numeric_limits<Real>::epsilon());
  int64_t stray = 0;
  // Any changed place not named by a stored column counts as stray, including columns after a
  // failure.
  for (std::size_t j = 0; j < named.size(); ++j) stray += !named[j] && out.data()[j] != before[j];
  EXPECT_EQ(stray, 0);
}

// Column counts: 23 columns (n0 = 48): single precision 16 + 4 + 2 + 1,
// double 8 + 8 + 4 + 2 + 1.
const column_case column_cases[] = {
    {"blocked, out of place, even n0", 48, false, 1, 2, -1},
    {"blocked, out of place, odd n0", 47, false, 1, 1, -1},
    {"blocked, in place", 48, true, 1, 2, -1},
    {"one column, out of place: parts os0 apart", 48, false, 3, 2, -1},
    {"one column, in place: parts adjacent", 48, true, 3, 1, -1},
    {"n0 = 2: nothing", 2, false, 1, 2, -1},
    {"failing call in the second block", 48, false, 1, 2, 20},
    {"failing call in the last column", 48, false, 1, 2, 23},
    {"failing call, one-column path", 48, true, 3, 1, 5},
};

TEST(Cce2dColumns, SinglePrecision) {
  for (int level = 0; level <= road_test::top_level(); ++level)
    for (const column_case& q : column_cases) run_columns<float>(q, level);
}
TEST(Cce2dColumns, DoublePrecision) {
  for (int level = 0; level <= road_test::top_level(); ++level)
    for (const column_case& q : column_cases) run_columns<double>(q, level);
}

}  // namespace
