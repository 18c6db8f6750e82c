// The kernels of the split driver called directly, on small
// levels whose twiddle records the test builds from their documented layout,
// checked against the long-double DFT:
// - the column step of the SSE2, SSE3 and SSSE3 builds (gather, radix-4 and
//   radix-2 column passes, scatter) on rows that hold the row transforms in
//   split layout, for s = 3, 4 and 5, forward and inverse, interleaved and
//   split output, aligned and 8-byte aligned rows, in and out of place passes;
// - the SSE build's twiddled gather and transposing scatter around its
//   radix-4 passes;
// - the x87 combine stages (generic single and double, SSE double) and the
//   SSE combine stage of the blocks path;
// - the split driver of the running level's build at its first split orders
//   (the whole road through the engine drivers, checked by spot bins), small
//   enough for the emulated 32-bit runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/pow2/pow2_blocks.h"
#include "engine/pow2/pow2_columns.h"
#include "engine/pow2/pow2_split.h"
#include "engine/pow2/pow2_radix4.h"
#include "engine/pow2/pow2_tables.h"
#include "tests/engine_pow2_split/split_test_support.h"

namespace {

using bvr_test::cld;
using pow2_test::top_build;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

std::size_t rev(std::size_t v, int bits) {
  std::size_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// (cos, -sin) of 2 pi x / m, the forward root as the tables store it.
cld root(long double x, long double m) { return cld(std::cos(2 * kPi * x / m), -std::sin(2 * kPi * x / m)); }

// An array of Real, 16-byte aligned plus `offset` bytes.
template <class Real>
class aligned_array {
 public:
  aligned_array(std::size_t count, std::size_t offset = 0) : raw_(count * sizeof(Real) + 64 + offset) {
    const uintptr_t a = (reinterpret_cast<uintptr_t>(raw_.data()) + 31) & ~uintptr_t{31};
    p_ = reinterpret_cast<Real*>(a + offset);
  }
  Real* data() { return p_; }
  Real& operator[](std::size_t i) { return p_[i]; }

 private:
  std::vector<unsigned char> raw_;
  Real* p_;
};

// Element e of an array in split layout with `lanes` values per group.
template <class Real>
void put_split(Real* a, std::size_t e, int lanes, cld v) {
  const std::size_t g = e / lanes, l = e % lanes;
  a[2 * lanes * g + l] = static_cast<Real>(v.real());
  a[2 * lanes * g + lanes + l] = static_cast<Real>(v.imag());
}
template <class Real>
cld get_split(const Real* a, std::size_t e, int lanes) {
  const std::size_t g = e / lanes, l = e % lanes;
  return cld(a[2 * lanes * g + l], a[2 * lanes * g + lanes + l]);
}

// Relative RMS error of n values read by `got(k)` against want.
template <class F>
long double rel_error(F got, const std::vector<cld>& want) {
  long double num = 0, den = 0;
  for (std::size_t k = 0; k < want.size(); ++k) {
    num += std::norm(got(k) - want[k]);
    den += std::norm(want[k]);
  }
  return std::sqrt(num / den);
}

// The rows of a level after their transforms: row t holds the transform (of
// the direction) of x[m R + rev_s(t)], m = 0 .. A - 1, as the bit reversal of
// the whole array and the row passes leave it.
std::vector<cld> row_transforms(const std::vector<cld>& x, int s, int sign) {
  const std::size_t n = x.size(), rows = std::size_t{1} << s, a = n / rows;
  std::vector<cld> y(n);
  for (std::size_t t = 0; t < rows; ++t) {
    std::vector<cld> sub(a);
    for (std::size_t m = 0; m < a; ++m) sub[m] = x[m * rows + rev(t, s)];
    const std::vector<cld> z = bvr_test::naive_dft(sub, sign);
    for (std::size_t k = 0; k < a; ++k) y[t * a + k] = z[k];
  }
  return y;
}

// ---------------------------------------------------------------------------
// SIMD column step (SSE2, SSE3, SSSE3).

template <class Real>
struct simd_cols {
  using gather_fn = void (*)(const Real*, Real*, int32_t, int32_t, int32_t);
  using scatter_fn = void (*)(Real*, const Real*, int32_t, int32_t, int32_t, int32_t);
  using pass_fn = void (*)(const Real*, Real*, int32_t, int32_t, const Real*);
  gather_fn gather;
  scatter_fn scatter;
  pass_fn r4[2], r2[2];  // [inverse, forward]
};
#define LARGE_TEST_COLS(b, p, Real)                                                                       \
  simd_cols<Real> {                                                                                       \
    &bvr::b::fft_split_cols_gather_##p##_##b, &bvr::b::fft_split_cols_scatter_##p##_##b,                  \
        {&bvr::b::fft_split_cols_radix4_inv_##p##_##b, &bvr::b::fft_split_cols_radix4_fwd_##p##_##b},     \
        {&bvr::b::fft_split_cols_radix2_inv_##p##_##b, &bvr::b::fft_split_cols_radix2_fwd_##p##_##b}      \
  }
template <class Real>
const simd_cols<Real>& cols_of(int build);
template <>
const simd_cols<float>& cols_of<float>(int build) {
  static const simd_cols<float> t[3] = {LARGE_TEST_COLS(sse2, c, float), LARGE_TEST_COLS(sse3, c, float),
                                        LARGE_TEST_COLS(ssse3, c, float)};
  return t[build - 2];
}
template <>
const simd_cols<double>& cols_of<double>(int build) {
  static const simd_cols<double> t[3] = {LARGE_TEST_COLS(sse2, z, double), LARGE_TEST_COLS(sse3, z, double),
                                         LARGE_TEST_COLS(ssse3, z, double)};
  return t[build - 2];
}
#undef LARGE_TEST_COLS

// The level table of the SIMD column passes for a level of order p, split s
// and K columns per group: per group, per radix-4 level l (M = 4^l A), per j
// < 4^(l-1), per run of `lanes` columns, for k = 1, 2, 3 one record of the
// lanes' real parts then imaginary parts of w^(k e), e = j A + q; then for
// odd s the radix-2 records (M = N, j < 2^(s-1)).
template <class Real>
std::vector<Real> simd_level_table(int p, int s, std::size_t cols, int lanes) {
  const std::size_t n = std::size_t{1} << p, rows = std::size_t{1} << s, a = n / rows;
  std::vector<Real> t;
  const auto record = [&](std::size_t q0, std::size_t u, std::size_t e_row, int k, long double m) {
    for (int part = 0; part < 2; ++part)
      for (int v = 0; v < lanes; ++v) {
        const cld w = root(static_cast<long double>(k) * static_cast<long double>(e_row + q0 + u + v), m);
        t.push_back(static_cast<Real>(part == 0 ? w.real() : w.imag()));
      }
  };
  for (std::size_t q0 = 0; q0 < a; q0 += cols) {
    std::size_t quarter = 1;  // 4^(l-1)
    for (int l = 1; 2 * l <= s; ++l, quarter *= 4)
      for (std::size_t j = 0; j < quarter; ++j)
        for (std::size_t u = 0; u < cols; u += lanes)
          for (int k = 1; k <= 3; ++k) record(q0, u, j * a, k, static_cast<long double>(4 * quarter * a));
    if (s % 2 != 0)
      for (std::size_t j = 0; j < rows / 2; ++j)
        for (std::size_t u = 0; u < cols; u += lanes) record(q0, u, j * a, 1, static_cast<long double>(n));
  }
  return t;
}

struct level_case {
  int p, s;
  int32_t cols;
};

template <class Real>
class Pow2SplitColumns : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2SplitColumns, Precisions);

// The column step of one level turns the row transforms into the transform
// of the whole level: interleaved output with interleave 1, the split layout
// of the same values with 0 and 2. Rows 8 bytes off a 16-byte boundary give
// the same values; a pass from one buffer into another gives the same values
// as in place.
TYPED_TEST(Pow2SplitColumns, SimdColumnStepOfSmallLevels) {
  using Real = TypeParam;
  constexpr int lanes = sizeof(Real) == 4 ? 4 : 2;
  const level_case cases[] = {{9, 3, 2 * lanes}, {10, 4, 4 * lanes}, {9, 5, 2 * lanes}};
  for (const level_case& c : cases) {
    const std::size_t n = std::size_t{1} << c.p, rows = std::size_t{1} << c.s, a = n / rows;
    const std::vector<cld> x = bvr_test::random_complex(n, 31u + static_cast<unsigned>(c.p + c.s));
    const std::vector<Real> table = simd_level_table<Real>(c.p, c.s, static_cast<std::size_t>(c.cols), lanes);
    aligned_array<Real> records(table.size());
    std::copy(table.begin(), table.end(), records.data());
    for (const int fwd : {1, 0}) {
      const std::vector<cld> want = bvr_test::naive_dft(x, fwd ? -1 : 1);
      const std::vector<cld> y = row_transforms(x, c.s, fwd ? -1 : 1);
      for (int b = 2; b <= top_build(); ++b) {
        const simd_cols<Real>& k = cols_of<Real>(b);
        for (const int interleave : {1, 0, 2}) {
          for (const std::size_t offset : {0, 8}) {
            for (const bool same_buffer : {true, false}) {
              aligned_array<Real> data(2 * n, offset), work(2 * rows * c.cols), other(2 * rows * c.cols);
              for (std::size_t e = 0; e < n; ++e) put_split(data.data(), e, lanes, y[e]);
              const Real* t = records.data();
              for (std::size_t q0 = 0; q0 < a; q0 += c.cols) {
                k.gather(data.data() + 2 * q0, work.data(), static_cast<int32_t>(a), static_cast<int32_t>(rows),
                         c.cols);
                Real* cur = work.data();
                int32_t span = c.cols;
                for (int l = 1; 2 * l <= c.s; ++l, span *= 4) {
                  Real* out = same_buffer ? cur : (cur == work.data() ? other.data() : work.data());
                  k.r4[fwd](cur, out, span, static_cast<int32_t>(rows >> (2 * l)), t);
                  cur = out;
                  t += 6 * span;
                }
                if (c.s % 2 != 0) {
                  Real* out = same_buffer ? cur : (cur == work.data() ? other.data() : work.data());
                  k.r2[fwd](cur, out, span, 1, t);
                  cur = out;
                  t += 2 * span;
                }
                k.scatter(data.data() + 2 * q0, cur, static_cast<int32_t>(a), static_cast<int32_t>(rows), c.cols,
                          interleave);
              }
              ASSERT_EQ(t, records.data() + table.size());
              const Real* d = data.data();
              const long double err =
                  interleave == 1 ? rel_error([&](std::size_t e) { return cld(d[2 * e], d[2 * e + 1]); }, want)
                                  : rel_error([&](std::size_t e) { return get_split(d, e, lanes); }, want);
              EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n))
                  << pow2_test::kBuildNames[b] << " p " << c.p << " s " << c.s << (fwd ? " forward" : " inverse")
                  << " interleave " << interleave << " offset " << offset << (same_buffer ? "" : " two buffers");
            }
          }
        }
      }
    }
  }
}

// The gather moves rows of whole 64-byte units into the buffer and the
// scatter with interleave 0 copies them back unchanged (the tile moves of the
// tiled bit reversal rest on it); from an 8-byte aligned array as well.
TYPED_TEST(Pow2SplitColumns, GatherAndPlainScatterMoveBytesUnchanged) {
  using Real = TypeParam;
  constexpr int32_t stride = 96, rows = 5, cols = sizeof(Real) == 4 ? 16 : 8;
  for (int b = 2; b <= top_build(); ++b) {
    const simd_cols<Real>& k = cols_of<Real>(b);
    for (const std::size_t offset : {0, 8}) {
      aligned_array<Real> src(2 * stride * rows, offset), work(2 * rows * cols), back(2 * stride * rows, offset);
      for (int32_t i = 0; i < 2 * stride * rows; ++i) {
        src[i] = static_cast<Real>(i + 1);
        back[i] = -1;
      }
      k.gather(src.data() + 2 * 24, work.data(), stride, rows, cols);
      for (int32_t t = 0; t < rows; ++t)
        for (int32_t u = 0; u < 2 * cols; ++u) ASSERT_EQ(work[2 * t * cols + u], src[2 * (t * stride + 24) + u]);
      k.scatter(back.data() + 2 * 24, work.data(), stride, rows, cols, 0);
      for (int32_t i = 0; i < 2 * stride * rows; ++i) {
        const int32_t e = i / 2 % stride;
        const bool inside = e >= 24 && e < 24 + cols;
        ASSERT_EQ(back[i], inside ? src[i] : Real(-1)) << pow2_test::kBuildNames[b] << " offset " << offset << " " << i;
      }
    }
  }
}

// The SSE build's column step: every row's four values times w^(q rev_s(t))
// (records of four real parts, then four imaginary parts) transposed into
// four column vectors, the SSE radix-4 passes of length R on each, and the
// transposing scatter; interleaved output with 1, split groups with 0.
TEST(Pow2SplitColumnsSse, TwiddledGatherAndTransposingScatter) {
  if (top_build() < 1) GTEST_SKIP() << "needs SSE";
  for (const int s : {4, 5}) {
    const int p = 9;
    const std::size_t n = std::size_t{1} << p, rows = std::size_t{1} << s, a = n / rows;
    const std::vector<cld> x = bvr_test::random_complex(n, 77u + static_cast<unsigned>(s));
    std::vector<float> table;
    for (std::size_t q0 = 0; q0 < a; q0 += 4)
      for (std::size_t t = 0; t < rows; ++t)
        for (int part = 0; part < 2; ++part)
          for (std::size_t i = 0; i < 4; ++i) {
            const cld w = root(static_cast<long double>((q0 + i) * rev(t, s)), static_cast<long double>(n));
            table.push_back(static_cast<float>(part == 0 ? w.real() : w.imag()));
          }
    aligned_array<float> records(table.size()), column_tw(8 * rows + 64);
    std::copy(table.begin(), table.end(), records.data());
    bvr::sse::fft_twiddles_radix4_c_sse(s, bvr::fft_quarter_sine_1024_s, 10, column_tw.data());
    for (const int fwd : {1, 0}) {
      const std::vector<cld> want = bvr_test::naive_dft(x, fwd ? -1 : 1);
      const std::vector<cld> y = row_transforms(x, s, fwd ? -1 : 1);
      for (const int interleave : {1, 0}) {
        for (const std::size_t offset : {0, 8}) {
          aligned_array<float> data(2 * n, offset), work(8 * rows);
          for (std::size_t e = 0; e < n; ++e) put_split(data.data(), e, 4, y[e]);
          const float* t = records.data();
          for (std::size_t q0 = 0; q0 < a; q0 += 4, t += 8 * rows) {
            bvr::sse::fft_split_cols_gather_twiddle_c_sse(data.data() + 2 * q0, work.data(), t, fwd,
                                                          static_cast<int32_t>(a), static_cast<int32_t>(rows));
            for (std::size_t i = 0; i < 4; ++i) {
              float* v = work.data() + 2 * i * rows;
              if (fwd) bvr::sse::fft_radix4_fwd_c_sse(v, static_cast<int32_t>(rows), column_tw.data(), nullptr, 0);
              else bvr::sse::fft_radix4_inv_c_sse(v, static_cast<int32_t>(rows), column_tw.data(), nullptr, 0);
            }
            bvr::sse::fft_split_cols_scatter_c_sse(data.data() + 2 * q0, work.data(), static_cast<int32_t>(a),
                                                   static_cast<int32_t>(rows), interleave);
          }
          const float* d = data.data();
          const long double err =
              interleave == 1 ? rel_error([&](std::size_t e) { return cld(d[2 * e], d[2 * e + 1]); }, want)
                              : rel_error([&](std::size_t e) { return get_split(d, e, 4); }, want);
          EXPECT_LE(err, bvr_test::accuracy_bound<float>(n))
              << "s " << s << (fwd ? " forward" : " inverse") << " interleave " << interleave << " offset " << offset;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Combine stages of the blocks path.

// Leaf transforms of the decimated subsequences, in block order: block b of
// length `leaf` holds the transform of x[m (n / leaf) + rev(b)].
std::vector<cld> leaf_transforms(const std::vector<cld>& x, std::size_t leaf, int sign) {
  const std::size_t n = x.size(), blocks = n / leaf;
  int bits = 0;
  while ((std::size_t{1} << bits) < blocks) ++bits;
  std::vector<cld> y(n);
  for (std::size_t b = 0; b < blocks; ++b) {
    std::vector<cld> sub(leaf);
    for (std::size_t m = 0; m < leaf; ++m) sub[m] = x[m * blocks + rev(b, bits)];
    const std::vector<cld> z = bvr_test::naive_dft(sub, sign);
    std::copy(z.begin(), z.end(), y.begin() + static_cast<std::ptrdiff_t>(b * leaf));
  }
  return y;
}

template <class Real>
using combine_fn = void (*)(Real*, int32_t, int32_t, const Real*, int32_t);

// The x87 combine stages join leaf transforms into the whole transform with
// the quarter run of (cos, -sin) 2 pi k / n; small leaves and segments (so
// that several segments and block pairs occur) and the shipped leaf and
// segment sizes.
TYPED_TEST(Pow2SplitColumns, X87CombineStages) {
  using Real = TypeParam;
  struct fns {
    combine_fn<Real> fwd, inv;
    int min_build;
    const char* name;
  };
  std::vector<fns> members;
  if constexpr (sizeof(Real) == 4) {
    members.push_back({&bvr::gen::fft_combine_radix2_fwd_c, &bvr::gen::fft_combine_radix2_inv_c, 0, "generic"});
  } else {
    members.push_back({&bvr::gen::fft_combine_radix2_fwd_z, &bvr::gen::fft_combine_radix2_inv_z, 0, "generic"});
    members.push_back(
        {&bvr::sse::fft_combine_radix2_fwd_z_sse, &bvr::sse::fft_combine_radix2_inv_z_sse, 1, "sse"});
  }
  struct geometry {
    int32_t n, leaf, seg_reals;
  };
  std::vector<geometry> cases = {{64, 8, 4}, {128, 16, 8}, {256, 8, 256}};
#ifdef BVR_HAVE_FFTW
  // The shipped leaves and segments (natively only: the naive oracle of the
  // emulated 32-bit runs is too slow at these sizes).
  const int32_t shipped_leaf = sizeof(Real) == 4 ? 1024 : 512, shipped_seg = sizeof(Real) == 4 ? 256 : 128;
  cases.push_back({2 * shipped_leaf, shipped_leaf, shipped_seg});
  cases.push_back({4 * shipped_leaf, shipped_leaf, shipped_seg});
#endif
  for (const fns& f : members) {
    if (top_build() < f.min_build) continue;
    for (const geometry& g : cases) {
      const std::size_t n = static_cast<std::size_t>(g.n);
      const std::vector<cld> x = bvr_test::random_complex(n, 5u + static_cast<unsigned>(g.n + g.leaf));
      std::vector<Real> quarter;
      for (std::size_t k = 0; k < n / 4; ++k) {
        const cld w = root(static_cast<long double>(k), static_cast<long double>(n));
        quarter.push_back(static_cast<Real>(w.real()));
        quarter.push_back(static_cast<Real>(w.imag()));
      }
      for (const int fwd : {1, 0}) {
        const std::vector<cld> want = bvr_test::reference_dft(x, fwd ? -1 : 1);
        const std::vector<cld> y = leaf_transforms(x, static_cast<std::size_t>(g.leaf), fwd ? -1 : 1);
        std::vector<Real> d(2 * n);
        for (std::size_t e = 0; e < n; ++e) {
          d[2 * e] = static_cast<Real>(y[e].real());
          d[2 * e + 1] = static_cast<Real>(y[e].imag());
        }
        (fwd ? f.fwd : f.inv)(d.data(), g.n, g.leaf, quarter.data(), g.seg_reals);
        const long double err = rel_error([&](std::size_t e) { return cld(d[2 * e], d[2 * e + 1]); }, want);
        EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n))
            << f.name << " n " << g.n << " leaf " << g.leaf << " segment " << g.seg_reals
            << (fwd ? " forward" : " inverse");
      }
    }
  }
}

// The SSE combine stage joins the transforms of the even and the odd samples,
// each in split layout, with the table of m/4 roots of m in groups of four
// (four real parts, then four imaginary parts); interleaved output with 1,
// split layout otherwise; 8-byte aligned data as well.
TEST(Pow2SplitColumnsSse, CombineStage) {
  if (top_build() < 1) GTEST_SKIP() << "needs SSE";
  std::vector<std::size_t> lengths = {32, 64};
#ifdef BVR_HAVE_FFTW
  lengths.push_back(2048);  // the length of the first blocks-path order
#endif
  for (const std::size_t m : lengths) {
    const std::vector<cld> x = bvr_test::random_complex(m, 91u + static_cast<unsigned>(m));
    aligned_array<float> table(m / 2);
    for (std::size_t k = 0; k < m / 4; ++k) {
      const cld w = root(static_cast<long double>(k), static_cast<long double>(m));
      table[8 * (k / 4) + k % 4] = static_cast<float>(w.real());
      table[8 * (k / 4) + 4 + k % 4] = static_cast<float>(w.imag());
    }
    for (const int fwd : {1, 0}) {
      const std::vector<cld> want = bvr_test::reference_dft(x, fwd ? -1 : 1);
      const std::vector<cld> y = leaf_transforms(x, m / 2, fwd ? -1 : 1);
      for (const int interleave : {1, 0}) {
        for (const std::size_t offset : {0, 8}) {
          aligned_array<float> d(2 * m, offset);
          for (std::size_t e = 0; e < m; ++e) put_split(d.data(), e, 4, y[e]);
          if (fwd) bvr::sse::fft_combine_radix2_fwd_c_sse(d.data(), static_cast<int32_t>(m), table.data(), interleave);
          else bvr::sse::fft_combine_radix2_inv_c_sse(d.data(), static_cast<int32_t>(m), table.data(), interleave);
          const float* p = d.data();
          const long double err =
              interleave == 1 ? rel_error([&](std::size_t e) { return cld(p[2 * e], p[2 * e + 1]); }, want)
                              : rel_error([&](std::size_t e) { return get_split(p, e, 4); }, want);
          EXPECT_LE(err, bvr_test::accuracy_bound<float>(m))
              << "m " << m << (fwd ? " forward" : " inverse") << " interleave " << interleave << " offset " << offset;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The split driver of the running level's build at its first split orders,
// through the engine's drivers: forward out of place and inverse in place,
// checked by spot bins (no full oracle needed, so the emulated 32-bit runs
// afford it).
template <class Real>
class Pow2SplitFirstOrders : public ::testing::Test {};
TYPED_TEST_SUITE(Pow2SplitFirstOrders, Precisions);

TYPED_TEST(Pow2SplitFirstOrders, FirstSplitOrdersOfTheRunningBuild) {
  using Real = TypeParam;
  const int b = bvr::serv_cpu_type();
  const int first = (sizeof(Real) == 4 ? pow2_test::kLimits[b].limit_c : pow2_test::kLimits[b].limit_z) + 1;
  // In the SSE and generic builds the first two orders take the blocks path
  // and the third is the first one split into rows and columns.
  const std::vector<int> orders = b <= 1 ? std::vector<int>{first, first + 2} : std::vector<int>{first};
  for (const int order : orders) {
    split_test::heap_spec<Real> spec(b, order);
    ASSERT_EQ(spec.status(), 0) << pow2_test::kBuildNames[b] << " order " << order;
    split_test::buffers<Real> buf(std::size_t{1} << order, 8, spec.work_query());
    const split_test::hvec<Real> x = split_test::input<Real>(order);
    for (const bool forward : {true, false}) {
      Real* out = forward ? buf.dst.data() : buf.src.data();
      std::memcpy(buf.src.data(), x.data(), x.size() * sizeof(Real));
      const auto fn = forward ? split_test::api<Real>::fwd(b) : split_test::api<Real>::inv(b);
      ASSERT_EQ(fn(buf.src.data(), out, spec.get(), buf.work.data()), 0);
      const long double err = split_test::spot_error(x, out, forward ? -1 : 1, 1.0L);
      EXPECT_LE(err, 3 * bvr_test::accuracy_bound<Real>(x.size() / 2))
          << pow2_test::kBuildNames[b] << " order " << order << (forward ? " forward" : " inverse");
      if (forward) {
        EXPECT_EQ(std::memcmp(buf.src.data(), x.data(), x.size() * sizeof(Real)), 0) << "source changed";
      }
      EXPECT_TRUE(buf.src.guards_intact() && buf.dst.guards_intact() && buf.work.guards_intact());
    }
  }
}

// In the SSE2, SSE3 and SSSE3 builds an out-of-place transform of some orders
// starts by copying the source into the destination with the checked block
// copy; a copy that fails is the transform's failure, with the copy's status,
// and nothing is written (here: a null destination at the first such order of
// the running level's build, forward single and inverse double precision,
// called at the split driver's entry).
template <class Real>
using split_fn = int32_t (*)(const std::conditional_t<sizeof(Real) == 4, bvr::fft_pow2_spec_s, bvr::fft_pow2_spec_d>*,
                             const Real*, Real*, int32_t, void*);

TYPED_TEST(Pow2SplitFirstOrders, FailedBlockCopyFailsTheTransform) {
  using Real = TypeParam;
  const int b = bvr::serv_cpu_type();
  if (b < 2) GTEST_SKIP() << "the SSE and generic builds copy nothing first";
  struct strategy {
    int first, plain_copy_max, tiled_from, tiled_copy_max;
  };
#define LARGE_TEST_STRATEGY(x, p)                                                                  \
  strategy {                                                                                       \
    x::pow2_limit_##p + 1, x::pow2_plain_copy_max_##p, x::pow2_tiled_from_##p, x::pow2_tiled_copy_max_##p \
  }
  const strategy all[3][2] = {
      {LARGE_TEST_STRATEGY(bvr::sse2::build_traits, c), LARGE_TEST_STRATEGY(bvr::sse2::build_traits, z)},
      {LARGE_TEST_STRATEGY(bvr::sse3::build_traits, c), LARGE_TEST_STRATEGY(bvr::sse3::build_traits, z)},
      {LARGE_TEST_STRATEGY(bvr::ssse3::build_traits, c), LARGE_TEST_STRATEGY(bvr::ssse3::build_traits, z)}};
#undef LARGE_TEST_STRATEGY
  const strategy& st = all[b - 2][sizeof(Real) == 4 ? 0 : 1];
  int order = st.first;
  while (order <= st.plain_copy_max || (order >= st.tiled_from && order <= st.tiled_copy_max)) ++order;
  split_test::heap_spec<Real> spec(b, order);
  ASSERT_EQ(spec.status(), 0);
  const split_test::hvec<Real> x = split_test::input<Real>(order);
  std::vector<unsigned char> work(static_cast<std::size_t>(spec.work_query()));
  const auto* fields = spec.fields();
  int32_t status;
  if constexpr (sizeof(Real) == 4) {
    constexpr split_fn<float> fns[5] = BVR_BUILD_TABLE(fft_split_fwd_c);
    status = fns[b](fields, x.data(), nullptr, order, work.data());
  } else {
    constexpr split_fn<double> fns[5] = BVR_BUILD_TABLE(fft_split_inv_z);
    status = fns[b](fields, x.data(), nullptr, order, work.data());
  }
  EXPECT_EQ(status, bvr::fft_sts_null_ptr) << pow2_test::kBuildNames[b] << " order " << order;
  EXPECT_TRUE(x == split_test::input<Real>(order));
}

}  // namespace
