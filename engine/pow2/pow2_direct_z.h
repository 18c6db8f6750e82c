// Whole-vector transforms of the short double-precision lengths (SSE2 double
// instructions): n = R1 R2 points in two passes that each keep their group of
// values in registers, with no index table and no work buffer.
//
// With j = R2 a + b and k = k1 + R1 k2,
//   X[k] = sum_b W_R2^(b k2) W_n^(b k1) sum_a x[R2 a + b] W_R1^(a k1),
// the first pass runs the R1-point transforms over a for two neighbouring b
// at once (the lanes of split vectors), multiplies by W_n^(b k1) and stores
// the products transposed into a local area, row b holding the values of
// k1 = 0 .. R1 - 1 as split blocks; the second pass runs the R2-point
// transforms over b for two neighbouring k1 at once and writes X in natural
// order as interleaved pairs. The inner transforms are straight-line radix-2
// and radix-4 codelets on split vectors whose constant twiddles are
// compile-time values; the first pass's twiddles come from a constant table
// made at compile time from the roots of unity.
//
// Per-build header: included only by the SSE2, SSE3 and SSSE3 builds' sources,
// and defined inside the including build's namespace.
#pragma once

#include "services/bvr_build.h"

#if BVR_SIMD_DOUBLE

#include <array>
#include <cstddef>
#include <utility>

#include "engine/simd/simd128.h"
#include "large_pow2/lp_const_roots.h"

BVR_BEGIN
namespace pow2z_direct {

using namespace simd;
using v2 = __m128d;

// f(0), f(1), ..., f(N - 1) as separate statements, the index a constant.
template <int N, class F>
[[gnu::always_inline]] inline void unrolled(F&& f) {
  [&]<int... I>(std::integer_sequence<int, I...>) {
    (f(std::integral_constant<int, I>{}), ...);
  }(std::make_integer_sequence<int, N>{});
}

// o times W_N^K forward, times its conjugate inverse (0 < K < N, K != N/4,
// which the callers do without a product): the eighth turns K = N/8, 3N/8 take
// two multiplications, the others the general complex product.
template <bool Fwd, int N, int K>
[[gnu::always_inline]] inline cx2d rotate(const cx2d& o) {
  constexpr double c = lp_roots::re<double>(K, N), s = lp_roots::im<double>(K, N);  // cos, -sin
  if constexpr (8 * K == N || 8 * K == 3 * N) {
    // W = h (1 - i) forward at N/8 and h (-1 - i) at 3N/8, h = sqrt(1/2).
    const v2 h = _mm_set1_pd(c < 0 ? -c : c), mh = _mm_set1_pd(c < 0 ? c : -c);
    const v2 sum = add(o.re, o.im), dif = sub(o.im, o.re);  // re + im, im - re
    if constexpr (8 * K == N) {
      if constexpr (Fwd) return {mul(sum, h), mul(dif, h)};
      else return {mul(dif, mh), mul(sum, h)};
    } else {
      if constexpr (Fwd) return {mul(dif, h), mul(sum, mh)};
      else return {mul(sum, mh), mul(dif, mh)};
    }
  } else {
    return twiddle<Fwd>(o, _mm_set1_pd(c), _mm_set1_pd(s));
  }
}

// In-place N-point transform of x[0 .. N - 1] (split vectors, two independent
// transforms in the lanes), natural order in and out; N = 2, 4, 8 or 16.
template <bool Fwd, int N>
[[gnu::always_inline]] inline void dft(cx2d* x) {
  if constexpr (N == 2) {
    const cx2d a = x[0], b = x[1];
    x[0] = a + b;
    x[1] = a - b;
  } else if constexpr (N == 4) {
    const cx2d s0 = x[0] + x[2], d0 = x[0] - x[2], s1 = x[1] + x[3], d1 = x[1] - x[3];
    x[0] = s0 + s1;
    x[2] = s0 - s1;
    x[1] = cx2d::sub_ip<Fwd>(d0, d1);  // d0 - i d1 forward
    x[3] = cx2d::add_ip<Fwd>(d0, d1);
  } else {
    // Radix 2 in time: the halves of the even and the odd inputs, then
    // y_k = e_k + W^k o_k, y_k+N/2 = e_k - W^k o_k.
    cx2d e[N / 2], o[N / 2];
    unrolled<N / 2>([&](auto j) {
      e[j] = x[2 * j];
      o[j] = x[2 * j + 1];
    });
    dft<Fwd, N / 2>(e);
    dft<Fwd, N / 2>(o);
    unrolled<N / 2>([&](auto k) {
      if constexpr (k == 0) {
        x[0] = e[0] + o[0];
        x[N / 2] = e[0] - o[0];
      } else if constexpr (4 * k == N) {  // W^k = -i forward
        x[k] = cx2d::sub_ip<Fwd>(e[k], o[k]);
        x[k + N / 2] = cx2d::add_ip<Fwd>(e[k], o[k]);
      } else {
        const cx2d t = rotate<Fwd, N, k>(o[k]);
        x[k] = e[k] + t;
        x[k + N / 2] = e[k] - t;
      }
    });
  }
}

// First-pass twiddles of n = R1 R2: for each pair of columns b, b + 1 (b
// even) and k1 = 1 .. R1 - 1 one record (re W^(b k1), re W^((b+1) k1),
// im W^(b k1), im W^((b+1) k1)), W = exp(-2 pi i / n).
template <int R1, int R2>
constexpr std::array<double, 2 * R2 * (R1 - 1)> make_twiddles() {
  constexpr int n = R1 * R2;
  std::array<double, 2 * R2 * (R1 - 1)> t{};
  std::size_t i = 0;
  for (int b = 0; b < R2; b += 2) {
    for (int k = 1; k < R1; ++k) {
      t[i++] = lp_roots::re<double>(b * k, n);
      t[i++] = lp_roots::re<double>((b + 1) * k, n);
      t[i++] = lp_roots::im<double>(b * k, n);
      t[i++] = lp_roots::im<double>((b + 1) * k, n);
    }
  }
  return t;
}
template <int R1, int R2>
alignas(16) inline constexpr std::array<double, 2 * R2 * (R1 - 1)> twiddles = make_twiddles<R1, R2>();

// The n = R1 R2 point transform of src into dst (src may be dst; any
// alignment of the element, AlignedSrc / AlignedDst when 16-byte aligned).
template <bool Fwd, int R1, int R2, bool AlignedSrc, bool AlignedDst>
void transform(const double* src, double* dst) {
  constexpr ptrdiff_t n = R1 * R2;
  alignas(16) double mid[2 * n];  // row b: split blocks of k1 = 0, 1 | 2, 3 | ...
  const double* t = twiddles<R1, R2>.data();
  for (ptrdiff_t b = 0; b < R2; b += 2, t += 4 * (R1 - 1)) {
    cx2d x[R1];
    unrolled<R1>([&](auto a) {
      const double* p = src + 2 * (R2 * a + b);
      x[a] = split_cx2d(load<AlignedSrc>(p), load<AlignedSrc>(p + 2));
    });
    dft<Fwd, R1>(x);
    unrolled<R1 / 2>([&](auto h) {
      constexpr int k = 2 * h;
      cx2d y0 = x[k], y1 = x[k + 1];
      if constexpr (k > 0) y0 = twiddle<Fwd>(y0, _mm_load_pd(t + 4 * (k - 1)), _mm_load_pd(t + 4 * (k - 1) + 2));
      y1 = twiddle<Fwd>(y1, _mm_load_pd(t + 4 * k), _mm_load_pd(t + 4 * k + 2));
      double* r = mid + 2 * (R1 * b + k);  // row b, block of k, k + 1
      _mm_store_pd(r, _mm_unpacklo_pd(y0.re, y1.re));
      _mm_store_pd(r + 2, _mm_unpacklo_pd(y0.im, y1.im));
      _mm_store_pd(r + 2 * R1, _mm_unpackhi_pd(y0.re, y1.re));  // row b + 1
      _mm_store_pd(r + 2 * R1 + 2, _mm_unpackhi_pd(y0.im, y1.im));
    });
  }
  for (ptrdiff_t k = 0; k < R1; k += 2) {
    cx2d y[R2];
    unrolled<R2>([&](auto b) { y[b] = load_cx2d<true>(mid + 2 * (R1 * b + k)); });
    dft<Fwd, R2>(y);
    unrolled<R2>([&](auto k2) {
      v2 lo, hi;
      interleave_cx2d(y[k2], &lo, &hi);
      double* p = dst + 2 * (k + R1 * k2);
      store<AlignedDst>(p, lo);
      store<AlignedDst>(p + 2, hi);
    });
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

// The whole-vector transform of n = 16, 32 or 64 points when n is at most
// 2^max_order; false otherwise (nothing done). (From 128 points on, the
// second pass's 16-point transforms spill more than the radix-4 passes cost.)
template <bool Fwd>
bool run(const double* src, double* dst, ptrdiff_t n, int max_order) {
  if (n > (ptrdiff_t{1} << max_order)) return false;
  switch (n) {
    case 16: transform_any<Fwd, 4, 4>(src, dst); return true;
    case 32: transform_any<Fwd, 8, 4>(src, dst); return true;
    case 64: transform_any<Fwd, 8, 8>(src, dst); return true;
    default: return false;
  }
}

}  // namespace pow2z_direct
BVR_END

#endif  // BVR_SIMD_DOUBLE
