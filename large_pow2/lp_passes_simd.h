// The butterfly sweeps and the joining and splitting passes of the large
// power-of-two kernels of the SSE2, SSE3 and SSSE3 builds, written once for
// both precisions (lp_kernels_simd.cpp single, lpd_kernels_simd.cpp double).
//
// The data between the kernels of a direction is in a split layout of
// 32-byte units: the real parts of the unit's values, then their imaginary
// parts, four values per unit in single precision, two in double precision.
// One 16-byte register then holds one part of a unit, and every complex
// operation of a sweep works on a whole unit.
//
// A radix-4 step of group G (levels taken two at a time, a = rev_(m-2)(G))
// uses W1 = w^2a and W2 = w^a, the values of pass pair G (four Reals: W1,
// then W2). The steps walk the four legs in strips of `width` positions,
// four sweeps per strip, so that the strips of the legs stay in the
// first-level cache.
//
// Include only from a build's own source, after services/bvr_build.h and
// engine/simd/simd128.h: everything here lies in the build's namespace with
// internal linkage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

// What the passes need of a precision: its complex unit type and register,
// the values per unit, the unit's conversions from and to interleaved values,
// and where the forward passes find rho = sqrt(1/2) for group 1 (pass pair 0
// holds four copies of rho in single precision; in double precision rho is
// the real part of pass pair 1's second value).
template <class Real>
struct lp_prec;
template <>
struct lp_prec<float> {
  using cx = simd::cx4f;
  using reg = __m128;
  static constexpr ptrdiff_t kUnitValues = 4;
  static constexpr ptrdiff_t kRhoInPairs = 0;
  static reg set1(float v) { return _mm_set1_ps(v); }
  static cx split(reg lo, reg hi) { return simd::split_cx4f(lo, hi); }
  static void interleave(const cx& v, reg* lo, reg* hi) { simd::interleave_cx4f(v, lo, hi); }
  template <bool Aligned>
  static cx load(const float* p) { return simd::load_cx4f<Aligned>(p); }
  template <bool Aligned>
  static void store(float* p, const cx& v) { simd::store_cx4f<Aligned>(p, v); }
};
template <>
struct lp_prec<double> {
  using cx = simd::cx2d;
  using reg = __m128d;
  static constexpr ptrdiff_t kUnitValues = 2;
  static constexpr ptrdiff_t kRhoInPairs = 6;
  static reg set1(double v) { return _mm_set1_pd(v); }
  static cx split(reg lo, reg hi) { return simd::split_cx2d(lo, hi); }
  static void interleave(const cx& v, reg* lo, reg* hi) { simd::interleave_cx2d(v, lo, hi); }
  template <bool Aligned>
  static cx load(const double* p) { return simd::load_cx2d<Aligned>(p); }
  template <bool Aligned>
  static void store(double* p, const cx& v) { simd::store_cx2d<Aligned>(p, v); }
};

// Part arithmetic of registers and of scalar doubles, so that a multiplier
// serves the units and a kernel's scalar values alike.
inline __m128 part_add(__m128 a, __m128 b) { return simd::add(a, b); }
inline __m128 part_sub(__m128 a, __m128 b) { return simd::sub(a, b); }
inline __m128 part_mul(__m128 a, __m128 b) { return simd::mul(a, b); }
inline __m128 part_neg(__m128 a) { return simd::neg(a); }
inline __m128d part_add(__m128d a, __m128d b) { return simd::add(a, b); }
inline __m128d part_sub(__m128d a, __m128d b) { return simd::sub(a, b); }
inline __m128d part_mul(__m128d a, __m128d b) { return simd::mul(a, b); }
inline __m128d part_neg(__m128d a) { return simd::neg(a); }
inline double part_add(double a, double b) { return a + b; }
inline double part_sub(double a, double b) { return a - b; }
inline double part_mul(double a, double b) { return a * b; }
inline double part_neg(double a) { return -a; }

// ---------------------------------------------------------------------------
// Twiddle multipliers: mul<true> multiplies by the stored value, mul<false>
// by its conjugate (the backward direction). C is a unit or a scalar complex
// value with fields re and im and the static ip of the simd types.

struct tw_one {
  template <bool Fwd, class C>
  C mul(const C& x) const {
    return x;
  }
};
// The stored value -i: an exchange of the parts with one sign change.
struct tw_minus_i {
  template <bool Fwd, class C>
  C mul(const C& x) const {
    return C::template ip<!Fwd>(x);
  }
};
// rho (1 - i) (Third false) or -rho (1 + i) (Third true): a sum and a
// difference of the parts, then one multiplication by rho.
template <class Real, bool Third = false>
struct tw_rho {
  typename lp_prec<Real>::reg rr;
  Real r;
  static tw_rho at(const Real* rho) { return {lp_prec<Real>::set1(*rho), *rho}; }
  // rho in the form of a part: broadcast for a unit, scalar for a value.
  typename lp_prec<Real>::reg rho_like(typename lp_prec<Real>::reg) const { return rr; }
  Real rho_like(Real) const { return r; }
  template <bool Fwd, class C>
  C mul(const C& x) const {
    const auto rho = rho_like(x.re);
    const auto sum = part_mul(part_add(x.re, x.im), rho);
    if constexpr (Third) {
      if constexpr (Fwd) return {part_mul(part_sub(x.im, x.re), rho), part_neg(sum)};
      else return {part_neg(sum), part_mul(part_sub(x.re, x.im), rho)};
    } else {
      if constexpr (Fwd) return {sum, part_mul(part_sub(x.im, x.re), rho)};
      else return {part_mul(part_sub(x.re, x.im), rho), sum};
    }
  }
};
// Any stored value (alpha, beta): forward (re alpha - im beta, im alpha +
// re beta), backward (re alpha + im beta, im alpha - re beta); the units
// take its parts broadcast to every lane.
template <class Real>
struct tw_vec {
  using cx = typename lp_prec<Real>::cx;
  typename lp_prec<Real>::reg re, im;
  Real a, b;
  static tw_vec at(const Real* pair) {
    return {lp_prec<Real>::set1(pair[0]), lp_prec<Real>::set1(pair[1]), pair[0], pair[1]};
  }
  template <bool Fwd>
  cx mul(const cx& x) const {
    return simd::twiddle<Fwd>(x, re, im);
  }
  template <bool Fwd, class S>
  S mul(const S& x) const {
    if constexpr (Fwd) return {x.re * a - x.im * b, x.im * a + x.re * b};
    else return {x.re * a + x.im * b, x.im * a - x.re * b};
  }
};

// ---------------------------------------------------------------------------
// One unit, read or written interleaved or split.

template <bool Aligned, bool Interleaved, class Real>
typename lp_prec<Real>::cx load_unit(const Real* p) {
  using P = lp_prec<Real>;
  if constexpr (Interleaved) return P::split(simd::load<Aligned>(p), simd::load<Aligned>(p + P::kUnitValues));
  else return P::template load<Aligned>(p);
}
template <bool Aligned, bool Interleaved, class Real>
void store_unit(Real* p, const typename lp_prec<Real>::cx& v) {
  using P = lp_prec<Real>;
  if constexpr (Interleaved) {
    typename P::reg lo, hi;
    P::interleave(v, &lo, &hi);
    simd::store<Aligned>(p, lo);
    simd::store<Aligned>(p + P::kUnitValues, hi);
  } else {
    P::template store<Aligned>(p, v);
  }
}
template <class C, class R>
C scaled(const C& v, R s) {
  return {simd::mul(v.re, s), simd::mul(v.im, s)};
}

// How a sweep reads and writes its units: interleaved input (the first
// forward sweeps), interleaved output (the last backward sweeps), whether
// both results are multiplied by the scale, and whether the next unit of each
// leg is prefetched with the non-temporal hint (forward streaming sweeps).
struct sweep_form {
  bool in_interleaved, out_interleaved, scale, prefetch;
};
constexpr sweep_form kSplit{false, false, false, false};
constexpr sweep_form split_form(bool prefetch) { return {false, false, false, prefetch}; }
// The unit after p, as an address that is never dereferenced.
inline void prefetch_next_unit(const void* p) { simd::prefetch_nta(reinterpret_cast<uintptr_t>(p) + 32); }

// Forward butterflies over `units` units of the legs at pa and pb:
// b' = w b; (a + b', a - b'), or with Rot (a - i b', a + i b').
template <bool Aligned, sweep_form F, bool Rot, class Real, class M, class R>
void fwd_sweep(Real* pa, Real* pb, ptrdiff_t units, const M& w, R s) {
  using cx = typename lp_prec<Real>::cx;
  constexpr ptrdiff_t kStride = 2 * lp_prec<Real>::kUnitValues;
  for (ptrdiff_t u = 0; u < units; ++u) {
    if constexpr (F.prefetch) {
      prefetch_next_unit(pa + kStride * u);
      prefetch_next_unit(pb + kStride * u);
    }
    const cx a = load_unit<Aligned, F.in_interleaved>(pa + kStride * u);
    const cx b = w.template mul<true>(load_unit<Aligned, F.in_interleaved>(pb + kStride * u));
    cx ra, rb;
    if constexpr (Rot) {
      ra = cx::template sub_ip<true>(a, b);
      rb = cx::template add_ip<true>(a, b);
    } else {
      ra = a + b;
      rb = a - b;
    }
    if constexpr (F.scale) {
      ra = scaled(ra, s);
      rb = scaled(rb, s);
    }
    store_unit<Aligned, F.out_interleaved>(pa + kStride * u, ra);
    store_unit<Aligned, F.out_interleaved>(pb + kStride * u, rb);
  }
}

// Backward butterflies: (a + b, conj(w) (a - b)), or with Rot
// (a + b, i conj(w) (a - b)).
template <bool Aligned, sweep_form F, bool Rot, class Real, class M, class R>
void bwd_sweep(Real* pa, Real* pb, ptrdiff_t units, const M& w, R s) {
  using cx = typename lp_prec<Real>::cx;
  constexpr ptrdiff_t kStride = 2 * lp_prec<Real>::kUnitValues;
  for (ptrdiff_t u = 0; u < units; ++u) {
    const cx a = load_unit<Aligned, F.in_interleaved>(pa + kStride * u);
    const cx b = load_unit<Aligned, F.in_interleaved>(pb + kStride * u);
    cx ra = a + b;
    cx rb = w.template mul<false>(a - b);
    if constexpr (Rot) rb = cx::template ip<true>(rb);
    if constexpr (F.scale) {
      ra = scaled(ra, s);
      rb = scaled(rb, s);
    }
    store_unit<Aligned, F.out_interleaved>(pa + kStride * u, ra);
    store_unit<Aligned, F.out_interleaved>(pb + kStride * u, rb);
  }
}

// ---------------------------------------------------------------------------
// Radix-4 steps of the pass kernels: one group of four legs of hq values at g.
// Forward: (0, 2) and (1, 3) with W1, then (0, 1) with W2 and (2, 3) with
// -i W2; the first two sweeps may read interleaved values and scale (Edge).
// Backward: (0, 1) with W2 and (2, 3) with i conj(W2), then (0, 2) and (1, 3)
// with W1; the last two sweeps may scale and write interleaved values.
template <bool Aligned, bool Fwd, sweep_form Edge, class Real, class M1, class M2, class R>
void r4_group(Real* g, ptrdiff_t hq, ptrdiff_t width, const M1& w1, const M2& w2, R s) {
  Real* const l0 = g;
  Real* const l1 = g + 2 * hq;
  Real* const l2 = g + 4 * hq;
  Real* const l3 = g + 6 * hq;
  const ptrdiff_t units = width / lp_prec<Real>::kUnitValues;
  constexpr sweep_form kInner = split_form(Edge.prefetch);
  for (ptrdiff_t q = 0; q < hq; q += width) {
    const ptrdiff_t o = 2 * q;
    if constexpr (Fwd) {
      fwd_sweep<Aligned, Edge, false>(l0 + o, l2 + o, units, w1, s);
      fwd_sweep<Aligned, Edge, false>(l1 + o, l3 + o, units, w1, s);
      fwd_sweep<Aligned, kInner, false>(l0 + o, l1 + o, units, w2, s);
      fwd_sweep<Aligned, kInner, true>(l2 + o, l3 + o, units, w2, s);
    } else {
      bwd_sweep<Aligned, kSplit, false>(l0 + o, l1 + o, units, w2, s);
      bwd_sweep<Aligned, kSplit, true>(l2 + o, l3 + o, units, w2, s);
      bwd_sweep<Aligned, Edge, false>(l0 + o, l2 + o, units, w1, s);
      bwd_sweep<Aligned, Edge, false>(l1 + o, l3 + o, units, w1, s);
    }
  }
}

// Group G's twiddles from pass pair G.
template <class Real>
tw_vec<Real> pair_w1(const Real* pairs, ptrdiff_t g) {
  return tw_vec<Real>::at(pairs + 4 * g);
}
template <class Real>
tw_vec<Real> pair_w2(const Real* pairs, ptrdiff_t g) {
  return tw_vec<Real>::at(pairs + 4 * g + 2);
}

// One radix-4 step of a pass kernel over `count` groups of four legs of hq
// values from `data`, the first of global index g0. With Special, group 0
// multiplies by nothing, and forward group 1 (W1 = -i, W2 = rho (1 - i)) takes
// rho from the pass pairs; the backward passes read pair 1 for group 1.
template <bool Aligned, bool Fwd, bool Special, bool Prefetch, class Real>
void r4_step(Real* data, ptrdiff_t hq, ptrdiff_t g0, ptrdiff_t count, const Real* pairs, ptrdiff_t width) {
  using P = lp_prec<Real>;
  constexpr sweep_form kForm = split_form(Prefetch);
  const typename P::reg s = P::set1(Real(0));
  for (ptrdiff_t i = 0; i < count; ++i) {
    Real* const g = data + 8 * hq * i;
    const ptrdiff_t G = g0 + i;
    if (Special && G == 0)
      r4_group<Aligned, Fwd, kForm>(g, hq, width, tw_one{}, tw_one{}, s);
    else if (Fwd && Special && G == 1)
      r4_group<Aligned, Fwd, kForm>(g, hq, width, tw_minus_i{}, tw_rho<Real>::at(pairs + P::kRhoInPairs), s);
    else
      r4_group<Aligned, Fwd, kForm>(g, hq, width, pair_w1(pairs, G), pair_w2(pairs, G), s);
  }
}

// Forward passes over a range of n values that is group k of its first
// level, e levels. Whole: the whole-vector pass (interleaved input, scaled);
// Special: group 0 and 1 of every step in closed form (k = 0).
template <bool Aligned, bool Whole, bool Special, class Real, class R>
void fwd_passes(Real* data, ptrdiff_t n, const Real* pairs, ptrdiff_t width, int levels, ptrdiff_t k, R s) {
  constexpr ptrdiff_t kUnit = lp_prec<Real>::kUnitValues;
  // Every forward pass but that of group 0 prefetches.
  constexpr bool kPrefetch = Whole || !Special;
  constexpr sweep_form kFirst{Whole, false, Whole, kPrefetch};
  ptrdiff_t hq, count;
  if (levels % 2 == 1) {
    const ptrdiff_t half = n / 2;
    if constexpr (Special) fwd_sweep<Aligned, kFirst, false>(data, data + 2 * half, half / kUnit, tw_one{}, s);
    else fwd_sweep<Aligned, kFirst, false>(data, data + 2 * half, half / kUnit, pair_w1(pairs, k), s);
    levels -= 1;
    hq = n / 8;
    count = 2;
  } else if constexpr (Whole) {
    r4_group<Aligned, true, kFirst>(data, n / 4, width, tw_one{}, tw_one{}, s);
    levels -= 2;
    hq = n / 16;
    count = 4;
  } else {
    hq = n / 4;
    count = 1;
  }
  for (; levels > 0; levels -= 2) {
    r4_step<Aligned, true, Special, kPrefetch>(data, hq, k * count, count, pairs, width);
    hq /= 4;
    count *= 4;
  }
}

// Backward passes joining 2^e pieces of n values into a range that is group
// k of its last level. Whole: the last pass (interleaved output, scaled).
template <bool Aligned, bool Whole, bool Special, class Real, class R>
void bwd_passes(Real* data, ptrdiff_t n, const Real* pairs, ptrdiff_t width, int levels, ptrdiff_t k, R s) {
  constexpr ptrdiff_t kUnit = lp_prec<Real>::kUnitValues;
  constexpr sweep_form kLast{false, Whole, Whole, false};
  const ptrdiff_t total = n << levels;
  ptrdiff_t hq = n;
  ptrdiff_t count = total / (4 * n);
  for (; levels > 2 || (levels == 2 && !Whole); levels -= 2) {
    r4_step<Aligned, false, Special, false>(data, hq, k * count, count, pairs, width);
    hq *= 4;
    count /= 4;
  }
  if (levels == 2) {
    r4_group<Aligned, false, kLast>(data, hq, width, tw_one{}, tw_one{}, s);
  } else if (levels == 1) {
    const ptrdiff_t half = total / 2;
    if constexpr (Special) bwd_sweep<Aligned, kLast, false>(data, data + 2 * half, half / kUnit, tw_one{}, s);
    else bwd_sweep<Aligned, kLast, false>(data, data + 2 * half, half / kUnit, pair_w1(pairs, k), s);
  }
}

using simd::by_alignment;

// The pass kernels in their aligned or unaligned copy; the scale is read only
// by the whole-vector passes.
template <bool Fwd, bool Whole, bool Special, class Real>
void run_passes(Real* data, ptrdiff_t n, const Real* pairs, ptrdiff_t width, int levels, ptrdiff_t k,
                const std::type_identity_t<Real>* scale) {
  const typename lp_prec<Real>::reg s = lp_prec<Real>::set1(Whole ? *scale : Real(0));
  by_alignment(data, [&](auto aligned) {
    if constexpr (Fwd) fwd_passes<aligned.value, Whole, Special>(data, n, pairs, width, levels, k, s);
    else bwd_passes<aligned.value, Whole, Special>(data, n, pairs, width, levels, k, s);
  });
}

}  // namespace
BVR_END
