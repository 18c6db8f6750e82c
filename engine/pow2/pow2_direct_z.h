// Whole-vector transforms of the short double-precision lengths (SSE2 double
// instructions): n = R1 R2 points in two passes that each keep their group of
// values in registers, with no index table and no work buffer.
//
// Every value stays interleaved, (re, im) in one vector, as the data lie: no
// shuffle converts between layouts, and the only shuffles left are the swaps
// of the parts in the products by -i and by the eighth turns of the inner
// transforms (additions and shuffles share two ports of recent cores, so
// their sum sets the time). The inner transforms are straight-line codelets
// whose constant roots are compile-time values; the twiddles between the
// passes come from a constant table made at compile time from the roots of
// unity, and with SSE3 they multiply values read with both parts duplicated
// from the local area (loads instead of shuffles).
//
// Per-build header: included only by the SSE2, SSE3 and SSSE3 builds' sources,
// and defined inside the including build's namespace.
#pragma once

#include "services/bvr_build.h"

#if BVR_SIMD_DOUBLE

#include <array>
#include <cstddef>

#include "engine/fft_unroll.h"
#include "engine/pow2/lp_const_roots.h"
#include "engine/simd/simd128.h"

BVR_BEGIN
namespace pow2z_direct {

using namespace simd;

// o times W_N^K forward, times its conjugate inverse, for one interleaved value
// (0 < K < N, K != N/4, which the callers do as a swap of the parts): the
// eighth turns K = N/8, 3N/8 as h (o -/+ i o), h = sqrt(1/2), the others the
// general product with compile-time constants.
template <bool Fwd, int N, int K>
[[gnu::always_inline]] inline cx1d rotate(const cx1d& o) {
  constexpr double c = lp_roots::re<double>(K, N), s = lp_roots::im<double>(K, N);  // cos, -sin
  if constexpr (8 * K == N) {
    return {mul(cx1d::sub_ip<Fwd>(o, o).v, _mm_set1_pd(c))};  // W = h (1 - i) forward
  } else if constexpr (8 * K == 3 * N) {
    return {mul(cx1d::add_ip<Fwd>(o, o).v, _mm_set1_pd(c))};  // W = -h (1 + i) forward
  } else {
    return twiddle_pm<Fwd>(o, _mm_set1_pd(c), _mm_set_pd(s, -s));
  }
}

// In-place N-point transform of x[0 .. N - 1] (one interleaved value per
// vector), natural order in and out; N = 2, 4, 8 or 16. Decimation in
// frequency: y_j = x_j + x_j+N/2 give the even outputs, (x_j - x_j+N/2) W^j the
// odd ones.
template <bool Fwd, int N>
[[gnu::always_inline]] inline void dft(cx1d* x) {
  if constexpr (N == 2) {
    const cx1d a = x[0], b = x[1];
    x[0] = a + b;
    x[1] = a - b;
  } else if constexpr (N == 4) {
    const cx1d s0 = x[0] + x[2], d0 = x[0] - x[2], s1 = x[1] + x[3], d1 = x[1] - x[3];
    x[0] = s0 + s1;
    x[2] = s0 - s1;
    x[1] = cx1d::sub_ip<Fwd>(d0, d1);  // d0 - i d1 forward
    x[3] = cx1d::add_ip<Fwd>(d0, d1);
  } else if constexpr (N == 8) {
    // The odd half's four-point transform takes its eighth turns together
    // with its butterflies: with P = d1 - d3, Q = d1 + d3 (d_j = x_j - x_j+4),
    //   W d1 + W^3 d3 = h (P - i Q),  -i (W d1 - W^3 d3) = h (-i Q - P)
    // forward (h = sqrt(1/2); inverse with +i), so one swap of the parts (of
    // Q) serves the two rotations and the product by -i after them: three
    // swaps in all where rotating each value takes five.
    cx1d e[4], d[4];
    unroll<4>([&](auto j) {
      e[j] = x[j] + x[j + 4];
      d[j] = x[j] - x[j + 4];
    });
    dft<Fwd, 4>(e);
    const cx1d jd2 = cx1d::ip<!Fwd>(d[2]);  // -i d2 forward
    const cx1d a = d[0] + jd2, b = d[0] - jd2;
    const cx1d p = d[1] - d[3], q = d[1] + d[3];
    const cx1d jq = cx1d::ip<!Fwd>(q);
    const double h = lp_roots::re<double>(1, 8);
    const cx1d s = (p + jq) * h, t = (jq - p) * h;
    unroll<4>([&](auto k) { x[2 * k] = e[k]; });
    x[1] = a + s;
    x[5] = a - s;
    x[3] = b + t;
    x[7] = b - t;
  } else {
    cx1d e[N / 2], o[N / 2];
    unroll<N / 2>([&](auto j) {
      e[j] = x[j] + x[j + N / 2];
      const cx1d d = x[j] - x[j + N / 2];
      if constexpr (j == 0) o[j] = d;
      else if constexpr (4 * j == N) o[j] = cx1d::ip<!Fwd>(d);  // -i d forward
      else o[j] = rotate<Fwd, N, j>(d);
    });
    dft<Fwd, N / 2>(e);
    dft<Fwd, N / 2>(o);
    unroll<N / 2>([&](auto k) {
      x[2 * k] = e[k];
      x[2 * k + 1] = o[k];
    });
  }
}

// Twiddles of n = R1 R2, forward (inverse: the conjugated roots), for the
// rows k1 = 1 .. R1 - 1 and within each the columns b = 1 .. R2 - 1: of
// w = W^(b k1), W = exp(-2 pi i / n), the pair (re w, im w), (-im w, re w)
// where the build has the SSE3 duplicating load, so that
// x w = (re x, re x) (re w, im w) + (im x, im x) (-im w, re w);
// else the pair (re w, re w), (-im w, im w) of twiddle_pm.
template <bool Fwd, int R1, int R2>
constexpr std::array<double, 4 * (R1 - 1) * (R2 - 1)> make_twiddles() {
  constexpr int n = R1 * R2;
  std::array<double, 4 * (R1 - 1) * (R2 - 1)> t{};
  std::size_t i = 0;
  for (int k = 1; k < R1; ++k) {
    for (int b = 1; b < R2; ++b) {
      const double c = lp_roots::re<double>(b * k, n);
      const double s = Fwd ? lp_roots::im<double>(b * k, n) : -lp_roots::im<double>(b * k, n);
      t[i++] = c;
      t[i++] = BVR_HAS_SSE3 ? s : c;
      t[i++] = -s;
      t[i++] = BVR_HAS_SSE3 ? c : s;
    }
  }
  return t;
}
template <bool Fwd, int R1, int R2>
alignas(16) inline constexpr std::array<double, 4 * (R1 - 1) * (R2 - 1)> twiddles = make_twiddles<Fwd, R1, R2>();

// The value at p times the root of its twiddle record w: with SSE3 both parts
// come duplicated from memory (loads, no shuffle), else one swap.
[[gnu::always_inline]] inline cx1d load_twiddled(const double* p, const double* w) {
#if BVR_HAS_SSE3
  return {add(mul(dup_sse3(p), _mm_load_pd(w)), mul(dup_sse3(p + 1), _mm_load_pd(w + 2)))};
#else
  return twiddle_pm<true>({_mm_load_pd(p)}, _mm_load_pd(w), _mm_load_pd(w + 2));
#endif
}

// Row k >= 1 of the second pass of transform() below: the row of the local
// area times its twiddles W_n^(b k) as it is loaded, the R2-point transform,
// X[k + R1 k2] stored.
template <bool Fwd, int R1, int R2, bool AlignedDst>
[[gnu::always_inline]] inline void twiddled_row(const double* mid, double* dst, ptrdiff_t k) {
  const double* row = mid + 2 * R2 * k;
  const double* w = twiddles<Fwd, R1, R2>.data() + 4 * (R2 - 1) * (k - 1);  // the records of b = 1 .. R2 - 1
  cx1d y[R2];
  y[0] = {_mm_load_pd(row)};
  unroll<R2 - 1>([&](auto c) { y[c + 1] = load_twiddled(row + 2 * (c + 1), w + 4 * c); });
  dft<Fwd, R2>(y);
  unroll<R2>([&](auto k2) { store<AlignedDst>(dst + 2 * (k + R1 * k2), y[k2].v); });
}

// The n = R1 R2 point transform of src into dst (src may be dst; any
// alignment of the element, AlignedSrc / AlignedDst when 16-byte aligned).
// With j = R2 a + b and k = k1 + R1 k2,
//   X[k] = sum_b W_R2^(b k2) W_n^(b k1) sum_a x[R2 a + b] W_R1^(a k1):
// the first pass runs the R1-point transforms over a for each column b and
// stores row k1 of a local area; the second pass multiplies row k1 by
// W_n^(b k1) as it loads it and runs the R2-point transforms over the rows,
// X in natural order. Every value stays interleaved (re, im) in one vector,
// as the data lie; with SSE3 the product reads both parts of the value
// duplicated straight from the area (loads, not shuffles).
template <bool Fwd, int R1, int R2, bool AlignedSrc, bool AlignedDst>
void transform(const double* src, double* dst) {
  constexpr ptrdiff_t n = R1 * R2;
  alignas(16) double mid[2 * n];  // row k1: the values of b = 0 .. R2 - 1
  // The first pass runs unrolled: its columns need no loop counter or
  // pointer steps, and the addresses are constant offsets. Row 0 of the
  // second, the one without twiddles, runs next, so that the other rows all
  // take one path, with no test of the row in its body.
#pragma GCC unroll 16
  for (ptrdiff_t b = 0; b < R2; ++b) {
    cx1d x[R1];
    unroll<R1>([&](auto a) { x[a] = {load<AlignedSrc>(src + 2 * (R2 * a + b))}; });
    dft<Fwd, R1>(x);
    unroll<R1>([&](auto k) { _mm_store_pd(mid + 2 * (R2 * k + b), x[k].v); });
  }
  {
    cx1d y[R2];
    unroll<R2>([&](auto b) { y[b] = {_mm_load_pd(mid + 2 * b)}; });
    dft<Fwd, R2>(y);
    unroll<R2>([&](auto k2) { store<AlignedDst>(dst + 2 * R1 * k2, y[k2].v); });
  }
  if constexpr (R1 <= 4) {
    for (ptrdiff_t k = 1; k < R1; ++k) twiddled_row<Fwd, R1, R2, AlignedDst>(mid, dst, k);
  } else {
    // From eight rows on the loop stays rolled, so that its duplicated loads
    // read the area back from memory (unrolled, the compiler forwards the
    // stored values and swaps their parts with shuffles, more instructions).
#pragma GCC unroll 1
    for (ptrdiff_t k = 1; k < R1; ++k) twiddled_row<Fwd, R1, R2, AlignedDst>(mid, dst, k);
  }
}

// The kernel of n = R1 R2 points, chosen by the alignment of both arrays.
template <bool Fwd, int R1, int R2>
void transform_any(const double* src, double* dst) {
  if (aligned16(src)) {
    if (aligned16(dst)) transform<Fwd, R1, R2, true, true>(src, dst);
    else transform<Fwd, R1, R2, true, false>(src, dst);
  } else {
    if (aligned16(dst)) transform<Fwd, R1, R2, false, true>(src, dst);
    else transform<Fwd, R1, R2, false, false>(src, dst);
  }
}

// The whole-vector transform of n = 16, 32, 64 or 128 points when n is at
// most 2^max_order; false otherwise (nothing done). 128 points run the
// sixteen-point transforms in the first pass: they spill a few values there,
// and more in the second beside the twiddle products.
template <bool Fwd>
bool run(const double* src, double* dst, ptrdiff_t n, int max_order) {
  if (n > (ptrdiff_t{1} << max_order)) return false;
  switch (n) {
    case 16: transform_any<Fwd, 4, 4>(src, dst); return true;
    case 32: transform_any<Fwd, 8, 4>(src, dst); return true;
    case 64: transform_any<Fwd, 8, 8>(src, dst); return true;
    case 128: transform_any<Fwd, 16, 8>(src, dst); return true;
    default: return false;
  }
}

}  // namespace pow2z_direct
BVR_END

#endif  // BVR_SIMD_DOUBLE
