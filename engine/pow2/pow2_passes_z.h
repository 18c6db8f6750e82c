// Building blocks of the double-precision SIMD power-of-two kernels (SSE2
// double-precision instructions only): the four- and eight-point first
// butterflies, the radix-4 passes on the split layout and the last pass.
//
// Split layout (double): each block of two consecutive complex values (32
// bytes) holds re x_2k, re x_2k+1, im x_2k, im x_2k+1. An element m places
// further on (m even) lies 2m doubles further on, as in the interleaved array.
//
// Twiddles: one sub-table per radix-4 pass of quarter span q, q/2 records of
// 12 doubles for j = 0, 2, ..., q - 2: (re w^j, re w^j+1), (im w^j, im w^j+1),
// the same for w^2j, w^2j+2 and for w^3j, w^3j+3, w = exp(-2 pi i/(4q)); a
// sub-table takes 6q doubles. The inverse kernels conjugate.
//
// Per-build header: included only by the SSE2, SSE3 and SSSE3 builds' sources,
// and defined inside the including build's namespace.
#pragma once

#include "services/bvr_build.h"

#if BVR_SIMD_DOUBLE

#include <cstddef>
#include <cstdint>

#include "engine/pow2/pow2_butterfly.h"
#include "engine/simd/simd128.h"

BVR_BEGIN
namespace pow2z {

using namespace simd;
using v2 = __m128d;

// -i z of one interleaved complex value: (im, -re).
inline v2 neg_i(v2 z) { return cx1d::ip<false>(cx1d{z}).v; }

// sqrt(1/2) as the kernels store it: 0.7071067811865475, one unit in the last
// place below the correctly rounded value.
inline v2 half_sqrt2() { return _mm_set1_pd(0.7071067811865475); }

// (yr, yi) = x times w (forward) or times conj(w) (inverse), on split vectors.
template <bool Fwd>
inline void cmul(v2 xr, v2 xi, v2 wr, v2 wi, v2& yr, v2& yi) {
  hold(wr, wi);  // each twiddle is read twice: loaded once (the data may be loaded twice)
  const cx2d y = twiddle<Fwd>(cx2d{xr, xi}, wr, wi);
  yr = y.re;
  yi = y.im;
}

// Radix-4 butterfly of split vectors: a1 times w^2j, a2 times w^j, a3 times
// w^3j (the quarters of a bit-reversed group), results in place.
template <bool Fwd>
inline void r4(v2& a0r, v2& a0i, v2& a1r, v2& a1i, v2& a2r, v2& a2i, v2& a3r, v2& a3i, const double* w) {
  v2 y1r, y1i, y2r, y2i, y3r, y3i;
  cmul<Fwd>(a1r, a1i, _mm_load_pd(w + 4), _mm_load_pd(w + 6), y1r, y1i);
  cmul<Fwd>(a2r, a2i, _mm_load_pd(w), _mm_load_pd(w + 2), y2r, y2i);
  cmul<Fwd>(a3r, a3i, _mm_load_pd(w + 8), _mm_load_pd(w + 10), y3r, y3i);
  pow2::r4_combine<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, y1r, y1i, y2r, y2i, y3r, y3i);
}

// One butterfly of two elements per quarter at p, quarters s doubles apart,
// with the twiddle record t.
template <bool Fwd>
inline void r4_at(double* p, ptrdiff_t s, const double* t) {
  v2 a0r = _mm_load_pd(p), a0i = _mm_load_pd(p + 2);
  v2 a1r = _mm_load_pd(p + s), a1i = _mm_load_pd(p + s + 2);
  v2 a2r = _mm_load_pd(p + 2 * s), a2i = _mm_load_pd(p + 2 * s + 2);
  v2 a3r = _mm_load_pd(p + 3 * s), a3i = _mm_load_pd(p + 3 * s + 2);
  r4<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, t);
  _mm_store_pd(p, a0r), _mm_store_pd(p + 2, a0i);
  _mm_store_pd(p + s, a1r), _mm_store_pd(p + s + 2, a1i);
  _mm_store_pd(p + 2 * s, a2r), _mm_store_pd(p + 2 * s + 2, a2i);
  _mm_store_pd(p + 3 * s, a3r), _mm_store_pd(p + 3 * s + 2, a3i);
}

// One radix-4 pass of quarter span q in place over `count` elements of the
// aligned split array a; w is the pass's sub-table. The builds take
// traits::pow2_records_per_step_z records (two or four elements of each
// quarter) per iteration; q/2 is even for every q >= 4.
template <bool Fwd>
inline void r4_pass(double* a, ptrdiff_t count, ptrdiff_t q, const double* w) {
  const ptrdiff_t s = 2 * q;  // doubles between quarters
  for (double* g = a; g < a + 2 * count; g += 4 * s) {
    const double* t = w;
    if constexpr (traits::pow2_records_per_step_z == 2) {
      for (double* p = g; p < g + s; p += 8, t += 24) {
        r4_at<Fwd>(p, s, t);
        r4_at<Fwd>(p + 4, s, t + 12);
      }
    } else {
      for (double* p = g; p < g + s; p += 4, t += 12) r4_at<Fwd>(p, s, t);
    }
  }
}

// Last pass (quarter span n/4) from the aligned split array src into dst:
// interleaved pairs when `interleave` is 1, split blocks otherwise; src may be
// dst.
template <bool Fwd, bool Aligned>
inline void r4_last_to(const double* src, double* dst, ptrdiff_t n, const double* w, int32_t interleave) {
  const ptrdiff_t s = n / 2;
  for (ptrdiff_t o = 0; o < s; o += 4, w += 12) {
    v2 a0r = _mm_load_pd(src + o), a0i = _mm_load_pd(src + o + 2);
    v2 a1r = _mm_load_pd(src + o + s), a1i = _mm_load_pd(src + o + s + 2);
    v2 a2r = _mm_load_pd(src + o + 2 * s), a2i = _mm_load_pd(src + o + 2 * s + 2);
    v2 a3r = _mm_load_pd(src + o + 3 * s), a3i = _mm_load_pd(src + o + 3 * s + 2);
    r4<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, w);
    if (interleave == 1) {
      store<Aligned>(dst + o, _mm_unpacklo_pd(a0r, a0i)), store<Aligned>(dst + o + 2, _mm_unpackhi_pd(a0r, a0i));
      store<Aligned>(dst + o + s, _mm_unpacklo_pd(a1r, a1i));
      store<Aligned>(dst + o + s + 2, _mm_unpackhi_pd(a1r, a1i));
      store<Aligned>(dst + o + 2 * s, _mm_unpacklo_pd(a2r, a2i));
      store<Aligned>(dst + o + 2 * s + 2, _mm_unpackhi_pd(a2r, a2i));
      store<Aligned>(dst + o + 3 * s, _mm_unpacklo_pd(a3r, a3i));
      store<Aligned>(dst + o + 3 * s + 2, _mm_unpackhi_pd(a3r, a3i));
    } else {
      store<Aligned>(dst + o, a0r), store<Aligned>(dst + o + 2, a0i);
      store<Aligned>(dst + o + s, a1r), store<Aligned>(dst + o + s + 2, a1i);
      store<Aligned>(dst + o + 2 * s, a2r), store<Aligned>(dst + o + 2 * s + 2, a2i);
      store<Aligned>(dst + o + 3 * s, a3r), store<Aligned>(dst + o + 3 * s + 2, a3i);
    }
  }
}

template <bool Fwd>
inline void r4_last(const double* src, double* dst, ptrdiff_t n, const double* w, int32_t interleave) {
  if (aligned16(dst)) r4_last_to<Fwd, true>(src, dst, n, w, interleave);
  else r4_last_to<Fwd, false>(src, dst, n, w, interleave);
}

// Four-point DFT of the bit-reversed quartet (x0, x1, x2, x3), interleaved
// values: y0 = (x0+x1)+(x2+x3), y1 = (x0-x1) -+ i(x2-x3), y2 = (x0+x1)-(x2+x3),
// y3 = (x0-x1) +- i(x2-x3).
template <bool Fwd>
inline void four(v2 x0, v2 x1, v2 x2, v2 x3, v2& y0, v2& y1, v2& y2, v2& y3) {
  const v2 s = add(x0, x1), d = sub(x0, x1), t = add(x2, x3);
  const v2 v = neg_i(sub(x2, x3));  // -i (x2 - x3)
  y0 = add(s, t);
  y2 = sub(s, t);
  if constexpr (Fwd) {
    y1 = add(d, v);
    y3 = sub(d, v);
  } else {
    y1 = sub(d, v);
    y3 = add(d, v);
  }
}

// Eight-point combination of two four-point results A (even half) and B (odd
// half): y_k = A_k + t_k B_k, y_k+4 = A_k - t_k B_k with t = 1, sqrt(1/2)(1-i),
// -i, -sqrt(1/2)(1+i) (conjugated in the inverse).
template <bool Fwd>
inline void eight(v2 a0, v2 a1, v2 a2, v2 a3, v2 b0, v2 b1, v2 b2, v2 b3, v2* y) {
  const v2 h = half_sqrt2();
  const v2 v1 = neg_i(b1), v2_ = neg_i(b2), v3 = neg_i(b3);
  v2 t1, t2, t3;
  if constexpr (Fwd) {
    t1 = mul(add(b1, v1), h);
    t2 = v2_;
    t3 = mul(sub(b3, v3), _mm_set1_pd(-0.7071067811865475));
  } else {
    t1 = mul(sub(b1, v1), h);
    t2 = neg(v2_);
    t3 = mul(add(b3, v3), _mm_set1_pd(-0.7071067811865475));
  }
  y[0] = add(a0, b0);
  y[4] = sub(a0, b0);
  y[1] = add(a1, t1);
  y[5] = sub(a1, t1);
  y[2] = add(a2, t2);
  y[6] = sub(a2, t2);
  y[3] = add(a3, t3);
  y[7] = sub(a3, t3);
}

// Two interleaved values stored as one split block at out (aligned).
inline void store_block(double* out, v2 lo, v2 hi) {
  _mm_store_pd(out, _mm_unpacklo_pd(lo, hi));
  _mm_store_pd(out + 2, _mm_unpackhi_pd(lo, hi));
}

// First pass of an even order over `count` consecutive bit-reversed values of
// src into the aligned split array out (may be src).
template <bool Fwd, bool Aligned>
inline void first4_pass_to(const double* src, double* out, ptrdiff_t count) {
  for (ptrdiff_t o = 0; o < 2 * count; o += 8) {
    const double* p = src + o;
    v2 y0, y1, y2, y3;
    four<Fwd>(load<Aligned>(p), load<Aligned>(p + 2), load<Aligned>(p + 4), load<Aligned>(p + 6), y0, y1, y2, y3);
    store_block(out + o, y0, y1);
    store_block(out + o + 4, y2, y3);
  }
}

// First pass of an odd order: eight-point transforms of consecutive octets.
template <bool Fwd, bool Aligned>
inline void first8_pass_to(const double* src, double* out, ptrdiff_t count) {
  for (ptrdiff_t o = 0; o < 2 * count; o += 16) {
    const double* p = src + o;
    v2 a0, a1, a2, a3, b0, b1, b2, b3, y[8];
    four<Fwd>(load<Aligned>(p), load<Aligned>(p + 2), load<Aligned>(p + 4), load<Aligned>(p + 6), a0, a1, a2, a3);
    four<Fwd>(load<Aligned>(p + 8), load<Aligned>(p + 10), load<Aligned>(p + 12), load<Aligned>(p + 14), b0, b1, b2,
              b3);
    eight<Fwd>(a0, a1, a2, a3, b0, b1, b2, b3, y);
    store_block(out + o, y[0], y[1]);
    store_block(out + o + 4, y[2], y[3]);
    store_block(out + o + 8, y[4], y[5]);
    store_block(out + o + 12, y[6], y[7]);
  }
}

template <bool Fwd>
inline void first_pass(const double* src, double* out, ptrdiff_t count, bool odd) {
  if (aligned16(src)) {
    if (odd) first8_pass_to<Fwd, true>(src, out, count);
    else first4_pass_to<Fwd, true>(src, out, count);
  } else {
    if (odd) first8_pass_to<Fwd, false>(src, out, count);
    else first4_pass_to<Fwd, false>(src, out, count);
  }
}

}  // namespace pow2z
BVR_END

#endif  // BVR_SIMD_DOUBLE
