// The arithmetic of one pair (k, m - k) of the half-length method and the
// walk of the whole split step, shared by the even-length split steps
// (fft_real_split.cpp) and the power-of-two ones (fft_real_pow2.cpp), which
// differ only in how they find the table entry and in their packed steps.
//
// Forward, in place at pa = Z(k), pb = Z(m-k) with the entry (A, B):
//   D = (A (ai + bi) + B (ar - br), B (ai + bi) - A (ar - br))
//   X(k) = (br + Dre, Dim - bi),  X(m-k) = (ar - Dre, Dim - ai)
// Backward, from pa = X(k), pb = X(m-k) into qa, qb with the entry (U, V):
//   g = V (ar - br) - U (ai + bi),  h = U (ar - br) + V (ai + bi)
//   Y(k) = (ar + br + g, ai - bi + h),  Y(m-k) = (ar + br - g, h - (ai - bi))
// Both read their four values before writing, so pa may equal qa.
// The packed double forms below do the same operations two pairs at a time.
//
// Placement: Shift 0 is the PERM order (X(k) at 2k), Shift 1 the PACK order
// (X(k) at 2k - 1). Forward, Shift 1 stores X(k) one element below Z(k);
// backward, it reads X(k) one element below the place of Y(k). In place, a
// store of the pair k then reaches one value of the next pair: forward the
// imaginary part of Z(m-k-1), backward the real part of X(k+1). The steps go
// up in k, each reads its values before the previous one stores (loads
// ahead), and the scalar pairs hand that one value on (the carry).
//
// Per-build header: included only by the builds' own sources; the code lands
// in the including build's namespace.
#pragma once

#include <cstddef>

#include "services/bvr_build.h"
// after bvr_build.h, as the vocabulary requires
#include "engine/simd/simd128.h"

BVR_BEGIN
namespace real_split {

// The forward pair with its results Shift elements below pa and pb; bi is
// the imaginary part of Z(m-k) as it was before any store. Returns the value
// at pb - 1 as it was before this pair's stores: the next pair's bi.
template <ptrdiff_t Shift, class Real>
inline Real fwd_pair_placed(Real* pa, Real* pb, Real bi, Real a_w, Real b_w) {
  const Real ar = pa[0], ai = pa[1], br = pb[0], next_bi = pb[-1];
  const Real s = ai + bi;
  const Real d = ar - br;
  const Real dre = a_w * s + b_w * d;
  const Real dim = b_w * s - a_w * d;
  pa[-Shift] = br + dre;
  pa[1 - Shift] = dim - bi;
  pb[-Shift] = ar - dre;
  pb[1 - Shift] = dim - ai;
  return next_bi;
}

// The backward pair reading X(k) at pa, X(m-k) at pb, with ar the real part
// of X(k) as it was before any store. Returns pa[2] as it was before this
// pair's stores: the next pair's ar.
template <class Real>
inline Real bwd_pair_placed(const Real* pa, const Real* pb, Real ar, Real* qa, Real* qb, Real u_w, Real v_w) {
  const Real ai = pa[1], br = pb[0], bi = pb[1], next_ar = pa[2];
  const Real d = ar - br;
  const Real s = ai + bi;
  const Real g = v_w * d - u_w * s;
  const Real h = u_w * d + v_w * s;
  const Real c = ar + br;
  const Real e = ai - bi;
  qa[0] = c + g;
  qa[1] = e + h;
  qb[0] = c - g;
  qb[1] = h - e;
  return next_ar;
}

// Two pairs (k, k + 1 with m - k, m - k - 1) per step, packed, for every k
// from 1 with k + 1 < m - k - 1; each returns the first k left undone. The
// double steps read their table in groups (first k, first k + 1, second k,
// second k + 1) for k = 1, 3, 5, ..., the paired layout of both the
// even-length and the power-of-two tables. The
// operations are those of the scalar pair, in the same order up to operands
// exchanged around + (and x + (-y) for x - y), so they round alike.

// Steps of Lanes pairs for k = 1, 1 + Lanes, ... while the pairs k .. k +
// Lanes - 1 are all whole (k + Lanes - 1 < m - k - Lanes + 1): v = load(k)
// reads a step's values, store(k, v) computes and stores its results, and
// each step loads before the previous one stores. Returns the first k left
// undone, which first_left gives beforehand.
template <ptrdiff_t Lanes>
inline bool steps_whole(ptrdiff_t m, ptrdiff_t k) {
  return 2 * k + 2 * Lanes - 2 < m;
}
template <ptrdiff_t Lanes>
inline ptrdiff_t first_left(ptrdiff_t m) {
  return 1 + Lanes * ((m - 1) / (2 * Lanes));
}
template <ptrdiff_t Lanes, class Load, class Store>
inline ptrdiff_t each_step_loaded_ahead(ptrdiff_t m, Load load, Store store) {
  ptrdiff_t k = 1;
  if (!steps_whole<Lanes>(m, k)) return k;
  auto v = load(k);
  for (; steps_whole<Lanes>(m, k + Lanes); k += Lanes) {
    const auto next = load(k + Lanes);
    store(k, v);
    v = next;
  }
  store(k, v);
  return k + Lanes;
}

// The whole forward post step on Z in data, results placed by Shift:
// R(0) = Zr(0) + Zi(0) at element 0 and R(m) = Zr(0) - Zi(0) at element 1
// (Shift 0) or 2m - 1 (Shift 1), then the pairs, then for even m the middle
// value conj Z(m/2). packed() runs the packed steps of Lanes pairs (from k =
// 1, loading ahead); entry(k) gives the table entry of a scalar pair. With
// Zero false (PERM order only) complex position 0 is left to the caller.
template <ptrdiff_t Shift, ptrdiff_t Lanes, bool Zero = true, class Real, class Packed, class Entry>
inline void fwd_post_placed(Real* data, ptrdiff_t m, Packed packed, Entry entry) {
  static_assert(Zero || Shift == 0, "PACK order places R(m) itself");
  const Real zr = data[0], zi = data[1];
  const Real r_m = zr - zi;
  if constexpr (Zero) data[0] = zr + zi;
  if constexpr (Zero && Shift == 0) data[1] = r_m;
  const ptrdiff_t k_left = Lanes > 1 ? first_left<Lanes>(m) : 1;
  // Zi(m - k_left), before the last packed step's shifted store reaches it.
  Real carry = data[2 * (m - k_left) + 1];
  if constexpr (Lanes > 1) packed();
  for (ptrdiff_t k = k_left; k < m - k; ++k) {
    const auto w = entry(k);
    carry = fwd_pair_placed<Shift>(data + 2 * k, data + 2 * (m - k), carry, w.first, w.second);
  }
  if (m % 2 == 0) {
    // carry is Zi(m/2) here.
    data[m - Shift] = data[m];
    data[m + 1 - Shift] = -carry;
  }
  if constexpr (Shift != 0) data[2 * m - 1] = r_m;
}

// The whole backward pre step from the half spectrum in src, read in the
// order of Shift, into Y in dst: the pairs (packed() runs the packed steps,
// loading ahead), then for even m Y(m/2) = 2 conj X(m/2), and last Y(0) =
// (R(0) + R(m), R(0) - R(m)), whose places hold values of the pairs in PACK
// order. With Zero false, Y(0) is left to the caller.
template <ptrdiff_t Shift, ptrdiff_t Lanes, bool Zero = true, class Real, class Packed, class Entry>
inline void bwd_pre_placed(const Real* src, Real* dst, ptrdiff_t m, Packed packed, Entry entry) {
  const Real r0 = src[0], r_m = src[Shift != 0 ? 2 * m - 1 : 1];
  const ptrdiff_t k_left = Lanes > 1 ? first_left<Lanes>(m) : 1;
  // Xr(k_left), before the last packed step's store reaches it in place.
  Real carry = src[2 * k_left - Shift];
  if constexpr (Lanes > 1) packed();
  for (ptrdiff_t k = k_left; k < m - k; ++k) {
    const auto w = entry(k);
    carry = bwd_pair_placed(src + 2 * k - Shift, src + 2 * (m - k) - Shift, carry, dst + 2 * k, dst + 2 * (m - k),
                            w.first, w.second);
  }
  if (m % 2 == 0) {
    // carry is Xr(m/2) here.
    const Real mid_im = src[m + 1 - Shift];
    dst[m] = Real(2) * carry;
    dst[m + 1] = Real(-2) * mid_im;
  }
  if constexpr (Zero) {
    dst[0] = r0 + r_m;
    dst[1] = r0 - r_m;
  }
}

#if BVR_SIMD_DOUBLE
// Values k, k+1 at pa and m-k-1, m-k at pb, split into parts (lane 0 the
// pair k, lane 1 the pair k + 1).
struct two_pairs_d {
  __m128d ar, ai, br, bi;
};
inline two_pairs_d load_two_pairs(const double* pa, const double* pb) {
  const __m128d a0 = simd::load<false>(pa), a1 = simd::load<false>(pa + 2);
  const __m128d b1 = simd::load<false>(pb), b0 = simd::load<false>(pb + 2);
  return {_mm_unpacklo_pd(a0, a1), _mm_unpackhi_pd(a0, a1), _mm_unpacklo_pd(b0, b1), _mm_unpackhi_pd(b0, b1)};
}
// Results (xr, xi) of the pairs' low values into pa, (yr, yi) of their high
// values into pb, as load_two_pairs read them.
inline void store_two_pairs(double* pa, double* pb, __m128d xr, __m128d xi, __m128d yr, __m128d yi) {
  simd::store<false>(pa, _mm_unpacklo_pd(xr, xi));
  simd::store<false>(pa + 2, _mm_unpackhi_pd(xr, xi));
  simd::store<false>(pb + 2, _mm_unpacklo_pd(yr, yi));
  simd::store<false>(pb, _mm_unpackhi_pd(yr, yi));
}

// step(k, z) for the packed steps of two pairs, loading ahead the values of
// load_two_pairs from `in`, Shift elements below the complex positions k and
// m - k - 1.
template <ptrdiff_t Shift, class Step>
inline ptrdiff_t each_two_pairs_ahead(const double* in, ptrdiff_t m, Step step) {
  return each_step_loaded_ahead<2>(
      m, [&](ptrdiff_t k) { return load_two_pairs(in + 2 * k - Shift, in + 2 * (m - k - 1) - Shift); }, step);
}

template <ptrdiff_t Shift>
inline ptrdiff_t fwd_pairs_packed(double* data, ptrdiff_t m, const double* table) {
  using namespace simd;
  return each_two_pairs_ahead<0>(data, m, [&](ptrdiff_t k, const two_pairs_d& z) {
    const double* t = table + 2 * (k - 1);
    const __m128d a = load<false>(t), b = load<false>(t + 2);
    const __m128d s = add(z.ai, z.bi);
    const __m128d d = sub(z.ar, z.br);
    const __m128d dre = add(mul(a, s), mul(b, d));
    const __m128d dim = sub(mul(b, s), mul(a, d));
    store_two_pairs(data + 2 * k - Shift, data + 2 * (m - k - 1) - Shift, add(z.br, dre), sub(dim, z.bi),
                    sub(z.ar, dre), sub(dim, z.ai));
  });
}

template <ptrdiff_t Shift>
inline ptrdiff_t bwd_pairs_packed(const double* src, double* dst, ptrdiff_t m, const double* table) {
  using namespace simd;
  return each_two_pairs_ahead<Shift>(src, m, [&](ptrdiff_t k, const two_pairs_d& x) {
    const double* t = table + 2 * (k - 1);
    const __m128d u = load<false>(t), v = load<false>(t + 2);
    const __m128d d = sub(x.ar, x.br);
    const __m128d s = add(x.ai, x.bi);
    const __m128d g = sub(mul(v, d), mul(u, s));
    const __m128d h = add(mul(u, d), mul(v, s));
    const __m128d c = add(x.ar, x.br);
    const __m128d e = sub(x.ai, x.bi);
    store_two_pairs(dst + 2 * k, dst + 2 * (m - k - 1), add(c, g), add(e, h), sub(c, g), sub(h, e));
  });
}
#endif  // BVR_SIMD_DOUBLE

}  // namespace real_split
BVR_END
