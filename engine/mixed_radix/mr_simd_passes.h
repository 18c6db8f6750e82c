// Pieces of the ordered mixed-radix passes that the SSE2 build
// (mr_ordered_sse2.cpp) and the SSE3 and SSSE3 builds (mr_ordered_sse3.cpp)
// share: the double-precision first passes of radix 2 to 5, the twiddled
// passes on split groups, the double-precision radix-3 pass for an odd
// remaining count, the single-precision column pairs of radix 3 and 5 (and
// the radix-2 first pass fused with them), the generic odd-radix butterfly
// with its pass on split groups, and the re-interleave of quad-split data.
//
// Where the builds differ, the including file says how: the alignment of a
// first pass's loads and stores (template flags), the product of a column
// pair with its interleaved twiddles (a functor), and the scratch records of
// the generic butterfly (a record type). The form of u + i v in the
// butterflies is the build's (traits::mixed_fused_ip, see mr_butterfly.h).
//
// The header has code: it puts it in the including build's namespace, inside
// an unnamed namespace, so no two builds share an instantiation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/fft_mixed_plan.h"
#include "engine/fft_tables.h"
#include "engine/mixed_radix/mr_butterfly.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

#if BVR_SIMD_DOUBLE

BVR_BEGIN
namespace {

using std::ptrdiff_t;
using simd::aligned16;
using simd::cx1d;
using simd::cx2d;
using simd::cx2f;
using simd::cx4f;

// Split groups by precision: `columns` consecutive elements (four single, two
// double) as their real parts, then their imaginary parts. Unaligned stores
// go in 8-byte halves.
template <class Real>
struct split_group {
  using type = std::conditional_t<sizeof(Real) == 4, cx4f, cx2d>;
  static constexpr int columns = 16 / sizeof(Real);
  template <bool Al>
  static type load(const Real* p) {
    return {simd::load<Al>(p), simd::load<Al>(p + columns)};
  }
  template <bool Al>
  static void store(Real* p, const type& v) {
    simd::store_halves<Al>(p, v.re);
    simd::store_halves<Al>(p + columns, v.im);
  }
  // The same `columns` elements interleaved (re, im per element), as the
  // transform's output leaves them.
  template <bool Al>
  static void store_interleaved(Real* p, const type& v) {
    if constexpr (sizeof(Real) == 4) {
      simd::store_halves<Al>(p, _mm_unpacklo_ps(v.re, v.im));
      simd::store_halves<Al>(p + 4, _mm_unpackhi_ps(v.re, v.im));
    } else {
      simd::store_halves<Al>(p, _mm_unpacklo_pd(v.re, v.im));
      simd::store_halves<Al>(p + 2, _mm_unpackhi_pd(v.re, v.im));
    }
  }
  // Split (Inter false) or interleaved (Inter true).
  template <bool Al, bool Inter>
  static void put(Real* p, const type& v) {
    if constexpr (Inter) store_interleaved<Al>(p, v);
    else store<Al>(p, v);
  }
};

// One value of a natural column by precision: single precision in the low
// half of a register (8-byte moves whatever the alignment), double precision
// a whole register (unaligned stores in 8-byte halves).
template <bool Al>
inline cx2f load_column(const float* p) {
  return {simd::load_lo(p)};
}
template <bool Al>
inline cx1d load_column(const double* p) {
  return {simd::load<Al>(p)};
}
template <bool Al>
inline void store_column(float* p, const cx2f& v) {
  simd::store_lo(p, v.v);
}
template <bool Al>
inline void store_column(double* p, const cx1d& v) {
  simd::store_halves<Al>(p, v.v);
}
// Whether a pass over natural columns takes its aligned path: double
// precision when both arrays lie on 16-byte boundaries; single precision has
// none.
template <class Real>
inline bool columns_aligned(const Real* src, const Real* dst) {
  return sizeof(Real) == 8 && aligned16(src) && aligned16(dst);
}

// body(std::true_type) when `aligned`, else body(std::false_type): the two
// instantiations of a pass's aligned and unaligned paths.
template <class Body>
inline void with_alignment(bool aligned, Body body) {
  if (aligned) body(std::true_type{});
  else body(std::false_type{});
}

// ---------------------------------------------------------------------------
// Double-precision first pass of radix F = 2 to 5 on natural input, one
// butterfly at a time, one value per register: butterfly n = b*e + i reads
// src[perm[b] + i*s + t*e*s] and writes its F outputs at element n*F, as
// split groups of two for F = 2 and 4 (n*F is even), natural for F = 3 and 5.
// LoadA, StoreA: 16-byte loads, stores (otherwise unaligned loads, 8-byte
// halves).
template <int F, bool Fwd, bool LoadA, bool StoreA>
void first_z(const double* src, int32_t s_, double* dst, int32_t e_, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t s = s_, e = e_, leg = e * s;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const double* leaf = src + 2 * ptrdiff_t{perm[b]};
    for (ptrdiff_t i = 0; i < e; ++i) {
      cx1d t[F], X[F];
      for (int k = 0; k < F; ++k) t[k] = {simd::load<LoadA>(leaf + 2 * (i * s + k * leg))};
      mr_bf<F, Fwd, double>(t, X);
      double* out = dst + 2 * ((b * e + i) * F);
      if constexpr (F % 2 == 0) {
        for (int k = 0; k < F; k += 2)
          split_group<double>::store<StoreA>(
              out + 2 * k, {_mm_unpacklo_pd(X[k].v, X[k + 1].v), _mm_unpackhi_pd(X[k].v, X[k + 1].v)});
      } else {
        for (int k = 0; k < F; ++k) simd::store_halves<StoreA>(out + 2 * k, X[k].v);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Single precision, the radix-4 butterfly of a first pass on natural input
// x_t = p[t*es] (complex elements), its four outputs as one split group.
// (x0, x1) and (x2, x3) in two vectors; the sum and difference give (p, u) and
// (q, v); v is turned into -i v (forward) or i v (inverse) with one exchange
// and a sign mask, and one more sum and difference give (y0, y1) and
// (y2, y3), regrouped as four real then four imaginary parts.
template <bool Fwd>
inline cx4f radix4_quad(const float* p, ptrdiff_t es) {
  // Forward: -i v = (im v, -re v): exchange lanes 2, 3 and negate lane 3.
  // Inverse: i v = (-im v, re v): negate lane 2.
  const __m128 mask = Fwd ? simd::sign_mask<false, false, false, true>() : simd::sign_mask<false, false, true, false>();
  const __m128 a = simd::load_pair(p, p + 2 * es);
  const __m128 c = simd::load_pair(p + 4 * es, p + 6 * es);
  const __m128 sum = _mm_add_ps(a, c);  // (p, u)
  const __m128 dif = _mm_sub_ps(a, c);  // (q, v)
  const __m128 dt = _mm_xor_ps(_mm_shuffle_ps(dif, dif, _MM_SHUFFLE(2, 3, 1, 0)), mask);  // (q, -+i v)
  const __m128 t1 = _mm_movelh_ps(sum, dt);  // (p, q)
  const __m128 t2 = _mm_movehl_ps(dt, sum);  // (u, -+i v)
  const __m128 ya = _mm_add_ps(t1, t2);      // (y0, y1)
  const __m128 yb = _mm_sub_ps(t1, t2);      // (y2, y3)
  return {_mm_shuffle_ps(ya, yb, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(ya, yb, _MM_SHUFFLE(3, 1, 3, 1))};
}

// Single precision, radix4_quad for two leaves side by side (x_t at p[t*es]
// and p[t*es + 1]): the loads take both leaves' inputs at once and each
// operation serves both butterflies; the outputs are the first leaf's group
// (returned) and the second's (in `second`), with the values of radix4_quad.
template <bool Fwd>
inline cx4f radix4_quad_pair(const float* p, ptrdiff_t es, cx4f& second) {
  const __m128 x0 = simd::load<false>(p), x1 = simd::load<false>(p + 2 * es);
  const __m128 x2 = simd::load<false>(p + 4 * es), x3 = simd::load<false>(p + 6 * es);
  const __m128 s0 = _mm_add_ps(x0, x2), d0 = _mm_sub_ps(x0, x2);
  const __m128 s1 = _mm_add_ps(x1, x3);
  const __m128 dt = cx2f::ip<!Fwd>(cx2f{_mm_sub_ps(x1, x3)}).v;  // -i d1 forward, i d1 inverse
  return simd::split_pairs_cx4f(_mm_add_ps(s0, s1), _mm_add_ps(d0, dt), _mm_sub_ps(s0, s1), _mm_sub_ps(d0, dt),
                                &second);
}

// ---------------------------------------------------------------------------
// Twiddled passes. Block b covers elements b*N .. b*N + N - 1, N = H*R; column
// k's inputs are the elements k + t*R.

// The radix-5 butterfly of the twiddled passes, from leg(q) (the twiddled
// input q) to put(k, y) (output k). The real parts of the products are formed
// with two products instead of four: C1 a1 + C2 a2 = Q (a1 + a2) + D (a1 - a2)
// (mr_consts), so with s = a1 + a2, m = t0 + Q s and n = D (a1 - a2),
// A1 = m + n and A2 = m - n; X0 = t0 + s. The passes are bound by their
// arithmetic, and this takes 4 of the 48 vector operations of a butterfly on
// split groups. The legs come in as their pairs (1, 4) and (2, 3) are summed
// and differenced, and each output goes out as soon as it is formed, so few
// values are live at once (taking all five legs first and storing all five
// outputs last spilled on sixteen registers).
template <bool Fwd, class Real, class C, class Leg, class Put>
inline void bf5_streamed(Leg leg, Put put) {
  using K = mr_consts<Real>;
  const C t0 = leg(0);
  C a1, d1, a2, d2;
  {
    const C t1 = leg(1), t4 = leg(4);
    a1 = t1 + t4;
    d1 = t1 - t4;
  }
  {
    const C t2 = leg(2), t3 = leg(3);
    a2 = t2 + t3;
    d2 = t2 - t3;
  }
  const C s = a1 + a2;
  put(0, t0 + s);
  const C m = t0 + s * K::Q;
  const C n = (a1 - a2) * K::D;
  const C A1 = m + n;
  const C A2 = m - n;
  const C B1 = d1 * K::S1 + d2 * K::S2;
  put(1, mr_add_ip<Fwd>(A1, B1));
  put(4, mr_sub_ip<Fwd>(A1, B1));
  const C B2 = d1 * K::S2 - d2 * K::S1;
  put(2, mr_add_ip<Fwd>(A2, B2));
  put(3, mr_sub_ip<Fwd>(A2, B2));
}

// The radix-H butterfly from leg(q) to put(k, y): streamed for radix 5, from
// arrays otherwise.
template <int H, bool Fwd, class Real, class C, class Leg, class Put>
inline void bf_legs(Leg leg, Put put) {
  if constexpr (H == 5) {
    bf5_streamed<Fwd, Real, C>(leg, put);
  } else {
    C t[H], X[H];
    for (int q = 0; q < H; ++q) t[q] = leg(q);
    mr_bf<H, Fwd, Real>(t, X);
    for (int k = 0; k < H; ++k) put(k, X[k]);
  }
}

// Leg q >= 1 of a split group times its twiddle record q - 1 (the records of
// the group from w on). The twiddle, read twice by the product, is loaded
// once; so is the value when HoldValue (single precision by default). Left
// free, the value is read as the memory operand of its products rather than
// copied between registers: the faster form of the double-precision twiddled
// passes (complex 1000 points, 3 %), but not of the single-precision ones nor
// of the prime-factor last pass (real 1000 points, 2 % slower), which hold it.
template <bool Fwd, class Real, bool HoldValue = sizeof(Real) == 4, class C>
inline C twiddle_leg(C x, const Real* w, int q) {
  using G = split_group<Real>;
  const Real* rec = w + 2 * G::columns * (q - 1);
  auto wr = simd::load<true>(rec), wi = simd::load<true>(rec + G::columns);
  if constexpr (HoldValue) simd::hold(x.re, x.im, wr, wi);
  else simd::hold(wr, wi);
  return simd::twiddle<Fwd>(x, wr, wi);
}

// Radix H on split groups (R a multiple of the group's columns): per group
// H - 1 twiddle records of 2 x columns reals, one per leg t >= 1, each its
// real parts then its imaginary parts; column 0 takes its stored entries like
// the others. Inter: the outputs go out interleaved (the last pass of a
// transform), otherwise split.
template <int H, bool Fwd, bool Al, bool Inter, class Real>
void twiddled_split(const Real* src, Real* dst, int32_t R_, int32_t blocks, const Real* tw) {
  using G = split_group<Real>;
  using C = typename G::type;
  constexpr int W = 2 * G::columns;
  const ptrdiff_t R = R_, N = H * R;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const Real* in = src + 2 * (b * N);
    Real* out = dst + 2 * (b * N);
    const Real* w = tw;
    for (ptrdiff_t k0 = 0; k0 + G::columns - 1 < R; k0 += G::columns, w += W * (H - 1)) {
      auto leg = [&](int q) {
        const C x = G::template load<Al>(in + 2 * (k0 + q * R));
        return q == 0 ? x : twiddle_leg<Fwd, Real>(x, w, q);
      };
      auto put = [&](int k, const C& y) { G::template put<Al, Inter>(out + 2 * (k0 + k * R), y); };
      bf_legs<H, Fwd, Real, C>(leg, put);
    }
  }
}
// Double precision, the radix-4 butterfly of a first pass on natural input
// x_t = p[t*es], its four outputs as two split groups: outputs 0, 1 returned,
// outputs 2, 3 in `upper`. With s0, d0 = x0 +- x2 and s1, d1 = x1 +- x3, the
// lanes (s0, d0) of the real and the imaginary parts meet (s1, -+i d1) in one
// sum (outputs 0, 1) and one difference (outputs 2, 3): the values of mr_bf4.
template <bool Fwd>
inline cx2d radix4_pairs_of(__m128d x0, __m128d x1, __m128d x2, __m128d x3, cx2d& upper) {
  const __m128d s0 = _mm_add_pd(x0, x2), d0 = _mm_sub_pd(x0, x2);
  const __m128d s1 = _mm_add_pd(x1, x3), d1 = _mm_sub_pd(x1, x3);
  const __m128d u = _mm_unpacklo_pd(s0, d0);  // (re s0, re d0)
  const __m128d v = _mm_unpackhi_pd(s0, d0);  // (im s0, im d0)
  // Forward -i d1 = (im d1, -re d1), inverse i d1 = (-im d1, re d1).
  const __m128d neg_hi = simd::sign_mask_d<false, true>();
  __m128d a = _mm_shuffle_pd(s1, d1, 2);  // (re s1, im d1)
  __m128d b = _mm_shuffle_pd(s1, d1, 1);  // (im s1, re d1)
  if constexpr (Fwd) b = _mm_xor_pd(b, neg_hi);
  else a = _mm_xor_pd(a, neg_hi);
  upper = {_mm_sub_pd(u, a), _mm_sub_pd(v, b)};
  return {_mm_add_pd(u, a), _mm_add_pd(v, b)};
}
template <bool Fwd>
inline cx2d radix4_pairs(const double* p, ptrdiff_t es, cx2d& upper) {
  return radix4_pairs_of<Fwd>(simd::load<false>(p), simd::load<false>(p + 2 * es), simd::load<false>(p + 4 * es),
                              simd::load<false>(p + 6 * es), upper);
}

// Double precision, the radix-2 butterfly of a first pass on natural input
// x_t = p[t*es], its two outputs as one split group: the values of mr_bf2.
inline cx2d radix2_pair_of(__m128d x0, __m128d x1) {
  const __m128d s = _mm_add_pd(x0, x1), d = _mm_sub_pd(x0, x1);
  return {_mm_unpacklo_pd(s, d), _mm_unpackhi_pd(s, d)};
}
inline cx2d radix2_pair(const double* p, ptrdiff_t es) {
  return radix2_pair_of(simd::load<false>(p), simd::load<false>(p + 2 * es));
}

// The first pass of radix F and the twiddled pass of radix H = 3 or 5 after
// it (R = F) in one sweep; F = 4, or F = 2 in double precision (one group per
// block, from radix2_pair). For F = 4: block b's H radix-4 butterflies (leaves perm[b] +
// i*s, i < H, inputs e*s apart, e = H) are legs 0 .. H-1 of the block's split
// groups (one in single precision; two in double, the second group's legs
// kept from the first's butterflies), twiddled from the stage's records and
// transformed in registers; the H outputs of each group go to block b's 4H
// elements, split, or interleaved when Inter (the stage is the last).
// Paired (single precision, the leaves of blocks b and b + step side by side
// for the first `step` blocks of every run of 2 step: leaves_paired): the two
// blocks share their butterflies' loads and operations (radix4_quad_pair), the
// second block's legs kept; an odd last block (step 1) goes alone, before the
// pairs. The same operations on the same
// operands as the two passes one after the other. The stride is made opaque
// in each block (simd::opaque_index), so that the twenty input offsets are
// formed in the block rather than kept across the loop in spilled registers.
template <int F, int H, bool Fwd, bool Al, bool Inter, bool Paired, class Real>
void first_twiddled(const Real* src, ptrdiff_t s_, Real* dst, int32_t blocks, const int32_t* perm, const Real* tw,
                    ptrdiff_t step = 1) {
  static_assert(F == 4 || (F == 2 && sizeof(Real) == 8 && !Paired));
  using G = split_group<Real>;
  using C = typename G::type;
  constexpr int W = 2 * G::columns;
  // One group's stage from its untwiddled legs x(q), twiddle records from w
  // on, outputs from out on.
  auto group = [&](Real* out, const Real* w, auto x) {
    auto leg = [&](int q) {
      const C v = x(q);
      return q == 0 ? v : twiddle_leg<Fwd, Real>(v, w, q);
    };
    auto put = [&](int k, const C& y) { G::template put<Al, Inter>(out + 2 * (F * k), y); };
    bf_legs<H, Fwd, Real, C>(leg, put);
  };
  [[maybe_unused]] C kept[H];
  auto kept_leg = [&](int q) { return kept[q]; };
  // Paired: an odd last block goes first. Alone, its butterflies form one
  // long chain of dependent operations, which the pairs after it overlap;
  // last, nothing would (at 100 points, 4 % faster).
  ptrdiff_t end = blocks;
  if constexpr (Paired && sizeof(Real) == 4) {
    if (blocks % 2 != 0) {
      const ptrdiff_t b = blocks - 1;
      const Real* leaf = src + 2 * ptrdiff_t{perm[b]};
      group(dst + 2 * (b * 4 * H), tw, [&](int q) { return radix4_quad<Fwd>(leaf + 2 * (q * s_), H * s_); });
      end = b;
    }
  }
  if constexpr (Paired) {
    for (ptrdiff_t base = 0; base < end; base += 2 * step) {
      for (ptrdiff_t b = base; b < base + step; ++b) {
        ptrdiff_t s = s_;
        simd::opaque_index(s);
        const ptrdiff_t es = H * s;
        const Real* leaf = src + 2 * ptrdiff_t{perm[b]};
        Real* out = dst + 2 * (b * F * H);
        group(out, tw, [&](int q) { return radix4_quad_pair<Fwd>(leaf + 2 * (q * s), es, kept[q]); });
        group(out + 2 * (step * F * H), tw, kept_leg);
      }
    }
    return;
  }
  for (ptrdiff_t b = 0; b < end; ++b) {
    ptrdiff_t s = s_;
    simd::opaque_index(s);
    const ptrdiff_t es = H * s;
    const Real* leaf = src + 2 * ptrdiff_t{perm[b]};
    Real* out = dst + 2 * (b * F * H);
    if constexpr (sizeof(Real) == 4) {
      group(out, tw, [&](int q) { return radix4_quad<Fwd>(leaf + 2 * (q * s), es); });
    } else if constexpr (F == 2) {
      group(out, tw, [&](int q) { return radix2_pair(leaf + 2 * (q * s), es); });
    } else {
      group(out, tw, [&](int q) { return radix4_pairs<Fwd>(leaf + 2 * (q * s), es, kept[q]); });
      group(out + 2 * G::columns, tw + W * (H - 1), kept_leg);
    }
  }
}

// The step of the paired form of first_twiddled in single precision, 0 when
// the leaves do not pair: 1 when the leaves of blocks 2j and 2j + 1 lie side
// by side for every j (the last stage's digit varies fastest in the block
// order), else blocks / 2 when those of blocks j and j + blocks / 2 do (a
// radix-2 stage 0 puts its digit last: 1000 points, 4 x 5 x 5 x 5 x 2).
template <class Real>
inline int32_t leaves_paired(const int32_t* perm, int32_t blocks) {
  if constexpr (sizeof(Real) != 4) {
    return 0;
  } else {
    if (blocks < 2) return 0;
    auto pairs_at = [&](int32_t step) {
      for (int32_t base = 0; base + 2 * step <= blocks; base += 2 * step)
        for (int32_t b = base; b < base + step; ++b)
          if (perm[b + step] != perm[b] + 1) return false;
      return true;
    };
    if (pairs_at(1)) return 1;
    if (blocks % 2 == 0 && pairs_at(blocks / 2)) return blocks / 2;
    return 0;
  }
}
template <int F, bool Fwd, class Real>
void first_twiddled_entry(const Real* src, int32_t s, Real* dst, int32_t radix, int32_t blocks, const int32_t* perm,
                          const Real* tw, int32_t last) {
  auto run = [&](auto al, auto inter, auto paired, int32_t step) {
    constexpr bool Al = decltype(al)::value, Inter = decltype(inter)::value, Paired = decltype(paired)::value;
    if (radix == 3) first_twiddled<F, 3, Fwd, Al, Inter, Paired>(src, s, dst, blocks, perm, tw, step);
    else first_twiddled<F, 5, Fwd, Al, Inter, Paired>(src, s, dst, blocks, perm, tw, step);
  };
  auto with_paired = [&](auto al, auto inter) {
    if constexpr (sizeof(Real) == 4) {
      if (const int32_t step = leaves_paired<Real>(perm, blocks); step != 0) {
        run(al, inter, std::true_type{}, step);
        return;
      }
    }
    run(al, inter, std::false_type{}, 1);
  };
  with_alignment(aligned16(dst), [&](auto al) {
    if (last != 0) with_paired(al, std::true_type{});
    else with_paired(al, std::false_type{});
  });
}

// ---------------------------------------------------------------------------
// The prime-factor form of a double-precision plan m = F * mf, mf odd, F = 4
// or 2 (fft_mixed_pfa).

// The first pass of radix F and the stage of radix H = 3 or 5 after it, as
// first_twiddled, in the prime-factor form: butterfly input a (a = 0 .. F-1)
// is the element of residue a mod F among p + t*mf (t = 0 .. F-1, p the
// butterfly's first element, counted from the transform's first input:
// src lies `origin` elements into it), t = ((a - p) * mf) mod F (mf is its
// own inverse mod F), and the stage takes no twiddles. The outputs go out
// split (the stage is never the last, see fft_mixed_pfa).
template <int F, int H, bool Fwd, bool Al>
void first_pfa(const double* src, ptrdiff_t s, double* dst, int32_t blocks, const int32_t* perm, ptrdiff_t mf,
               ptrdiff_t origin) {
  static_assert(F == 4 || F == 2);
  using G = split_group<double>;
  // Offsets in doubles of the inputs a = 0 .. F-1 by the first element's
  // residue mod F.
  [[maybe_unused]] ptrdiff_t off[F][F];
  if constexpr (F == 4)
    for (ptrdiff_t c = 0; c < F; ++c)
      for (ptrdiff_t a = 0; a < F; ++a) off[c][a] = 2 * mf * (((a - c) * mf) & (F - 1));
  [[maybe_unused]] cx2d kept[H];
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t leaf = perm[b];
    double* out = dst + 2 * (b * F * H);
    // F = 2: input 0 is p or p + mf, whichever is even, input 1 the other;
    // s is odd (a product of radices 3 and 5), so the residue of p alternates
    // from leg to leg. lo: input 0's offset from p in leg 0.
    [[maybe_unused]] const ptrdiff_t lo = ((leaf + origin) & 1) != 0 ? 2 * mf : 0;
    auto first_leg = [&](int q) {
      const ptrdiff_t p = leaf + q * s;
      const double* x = src + 2 * p;
      if constexpr (F == 4) {
        const ptrdiff_t* o = off[(p + origin) & 3];
        return radix4_pairs_of<Fwd>(simd::load<false>(x + o[0]), simd::load<false>(x + o[1]),
                                    simd::load<false>(x + o[2]), simd::load<false>(x + o[3]), kept[q]);
      } else {
        const ptrdiff_t a = (q & 1) != 0 ? 2 * mf - lo : lo;
        return radix2_pair_of(simd::load<false>(x + a), simd::load<false>(x + (2 * mf - a)));
      }
    };
    auto kept_leg = [&](int q) { return kept[q]; };
    // Columns 0, 1 (group 0) and, for F = 4, 2, 3 (group 1).
    auto put = [&](ptrdiff_t g, int k, const cx2d& y) { G::template store<Al>(out + 2 * (2 * g + F * k), y); };
    bf_legs<H, Fwd, double, cx2d>(first_leg, [&](int k, const cx2d& y) { put(0, k, y); });
    if constexpr (F == 4) bf_legs<H, Fwd, double, cx2d>(kept_leg, [&](int k, const cx2d& y) { put(1, k, y); });
  }
}

// The last pass (radix H = 3 or 5, R columns, one block) of the prime-factor
// form: twiddled_split's values, column pair (j, j + 1)'s output k stored
// interleaved at the two offsets (in reals) the plan keeps for it behind the
// twiddles (fill_pfa_positions).
template <int H, bool Fwd, bool Al>
void last_pfa(const double* src, double* dst, int32_t R_, const double* tw) {
  using G = split_group<double>;
  using C = cx2d;
  constexpr int W = 2 * G::columns;
  const ptrdiff_t R = R_;
  const double* w = tw;
  const int32_t* pos = reinterpret_cast<const int32_t*>(tw + 2 * (H * R));
  for (ptrdiff_t k0 = 0; k0 + 1 < R; k0 += 2, w += W * (H - 1), pos += 2 * H) {
    auto leg = [&](int q) {
      const C x = G::template load<Al>(src + 2 * (k0 + q * R));
      return q == 0 ? x : twiddle_leg<Fwd, double, true>(x, w, q);
    };
    auto put = [&](int k, const C& y) {
      simd::store_halves<Al>(dst + pos[2 * k], _mm_unpacklo_pd(y.re, y.im));
      simd::store_halves<Al>(dst + pos[2 * k + 1], _mm_unpackhi_pd(y.re, y.im));
    };
    bf_legs<H, Fwd, double, C>(leg, put);
  }
}

// The forward last pass of a prime-factor plan with F = 2 (m = 2 mf points,
// mf odd, radix H = 3 or 5, R columns) and the forward split step of the
// real transform of 2m points after it (fft_real_split.h), in one sweep, with
// the results placed Shift elements below their PERM places (Shift 1: PACK).
// Column j of pair (j, j + 1) puts output k at Z(P), P = j + kR, and column
// j + 1 at Z(P + mf) (fill_pfa_positions). Z(m - P) is then output H - 1 - k
// of pair R - j in the same lanes, and for j = 0 output H - k of the pair
// itself. So the groups (g, R/2 - g) run one after the other (g's outputs
// kept) and each output of the second meets its mirror in registers; group 0
// runs alone. Of two mirrored outputs x, y (lane 0 of x the smaller index
// s0 < mf), lane 0 holds the split pair (s0, m - s0) and lane 1 the pair
// (mf - s0, mf + s0) the other way round; the pairs' table entries lie in
// their order of use behind the positions (fill_pfa_split). The step does
// the separate step's operations on the same operands (see step below), so
// every number comes out bit for bit as from the two passes in turn (a NaN
// may come out with another sign). Group 0's output 0 holds Z(0) and the
// middle value Z(mf). The results go out as unaligned 16-byte stores.
template <int H, bool Al>
void last_pfa_split(const double* src, double* dst, int32_t R_, const double* tw, ptrdiff_t shift) {
  using G = split_group<double>;
  using C = cx2d;
  using namespace simd;
  constexpr int W = 2 * G::columns;
  const ptrdiff_t R = R_, groups = R / 2, m = H * R;
  const int32_t* pos = reinterpret_cast<const int32_t*>(tw + 2 * (H * R));
  const double* entries = tw + fft_mixed_pfa_split_offset(H * R);
  double* out = dst - shift;
  auto butterfly = [&](ptrdiff_t g, auto put) {
    const double* w = tw + W * (H - 1) * g;
    auto leg = [&](int q) {
      const C x = G::template load<Al>(src + 2 * (2 * g + q * R));
      return q == 0 ? x : twiddle_leg<true, double, true>(x, w, q);
    };
    bf_legs<H, true, double, C>(leg, put);
  };
  // The mirrored outputs x (its output positions at px) and y (at py), the
  // pairs' table entries (A lane 0, A lane 1, B lane 0, B lane 1) at t. The
  // pair of lane 0 has a = x, b = y, the pair of lane 1 a = y, b = x; each
  // result goes where its Z was, so x's places take (br + Dre, Dim - bi) in
  // lane 0 and (ar - Dre, Dim - ai) in lane 1, which is y + (Dre, -Dre) and
  // Dim - y.im; y's places the rest. The sums and differences are those of
  // the separate step: ai + bi is x.im + y.im in either order, ar - br in
  // lane 1 is -x.re + y.re, and x - (-v) and x + (-v) are x + v and x - v.
  const __m128d neg_hi = sign_mask_d<false, true>();
  auto step = [&](const C& x, const C& y, const int32_t* px, const int32_t* py, const double* t) {
    const __m128d a = load<true>(t), b = load<true>(t + 2);
    const __m128d s = add(x.im, y.im);
#if BVR_HAS_SSE3
    const __m128d d = _mm_addsub_pd(_mm_xor_pd(x.re, neg_hi), y.re);
#else
    const __m128d d = add(_mm_xor_pd(x.re, neg_hi), _mm_xor_pd(y.re, sign_mask_d<true, false>()));
#endif
    const __m128d dre = _mm_xor_pd(add(mul(a, s), mul(b, d)), neg_hi);
    const __m128d dim = sub(mul(b, s), mul(a, d));
    const __m128d xr = add(y.re, dre), xi = sub(dim, y.im), yr = sub(x.re, dre), yi = sub(dim, x.im);
    store<false>(out + px[0], _mm_unpacklo_pd(xr, xi));
    store<false>(out + px[1], _mm_unpackhi_pd(xr, xi));
    store<false>(out + py[0], _mm_unpacklo_pd(yr, yi));
    store<false>(out + py[1], _mm_unpackhi_pd(yr, yi));
  };
  const double* t = entries;
  {
    C y[H];
    butterfly(0, [&](int k, const C& v) { y[k] = v; });
    // R(0) = Zr(0) + Zi(0), R(m) = Zr(0) - Zi(0), X(mf) = conj Z(mf).
    const double zr = _mm_cvtsd_f64(y[0].re), zi = _mm_cvtsd_f64(y[0].im);
    const double mid_re = _mm_cvtsd_f64(_mm_unpackhi_pd(y[0].re, y[0].re));
    const double mid_im = _mm_cvtsd_f64(_mm_unpackhi_pd(y[0].im, y[0].im));
    dst[0] = zr + zi;
    dst[shift != 0 ? 2 * m - 1 : 1] = zr - zi;
    out[m] = mid_re;
    out[m + 1] = -mid_im;
    for (int k = 1; 2 * k < H; ++k, t += 4) step(y[k], y[H - k], pos + 2 * k, pos + 2 * (H - k), t);
  }
  for (ptrdiff_t g = 1; 2 * g < groups; ++g, t += 4 * H) {
    const int32_t* pg = pos + 2 * H * g;
    const int32_t* pm = pos + 2 * H * (groups - g);
    C kept[H];
    butterfly(g, [&](int k, const C& v) { kept[k] = v; });
    butterfly(groups - g, [&](int k, const C& v) {
      // The mirror of output k is group g's output H - 1 - k; the lower
      // index lies in group g's up to the middle output, after it in this
      // group's.
      const int kg = H - 1 - k;
      if (2 * k >= H - 1) step(kept[kg], v, pg + 2 * kg, pm + 2 * k, t + 4 * k);
      else step(v, kept[kg], pm + 2 * k, pg + 2 * kg, t + 4 * k);
    });
  }
}

template <bool Fwd>
void first_pfa_entry(const double* src, int32_t s, double* dst, int32_t f, int32_t radix, int32_t blocks,
                     const int32_t* perm, int32_t mf, int32_t origin) {
  with_alignment(aligned16(dst), [&](auto al) {
    constexpr bool Al = decltype(al)::value;
    auto run = [&](auto radix_f) {
      constexpr int F = decltype(radix_f)::value;
      if (radix == 3) first_pfa<F, 3, Fwd, Al>(src, s, dst, blocks, perm, mf, origin);
      else first_pfa<F, 5, Fwd, Al>(src, s, dst, blocks, perm, mf, origin);
    };
    if (f == 4) run(std::integral_constant<int, 4>{});
    else run(std::integral_constant<int, 2>{});
  });
}
template <bool Fwd>
void last_pfa_entry(const double* src, double* dst, int32_t radix, int32_t R, const double* tw) {
  with_alignment(aligned16(src) && aligned16(dst), [&](auto al) {
    constexpr bool Al = decltype(al)::value;
    if (radix == 3) last_pfa<3, Fwd, Al>(src, dst, R, tw);
    else last_pfa<5, Fwd, Al>(src, dst, R, tw);
  });
}

inline void last_pfa_split_entry(const double* src, double* dst, int32_t radix, int32_t R, const double* tw,
                                 int32_t shift) {
  with_alignment(aligned16(src), [&](auto al) {
    constexpr bool Al = decltype(al)::value;
    if (radix == 3) last_pfa_split<3, Al>(src, dst, R, tw, shift);
    else last_pfa_split<5, Al>(src, dst, R, tw, shift);
  });
}

template <int H, bool Fwd, bool Inter = false, class Real>
void twiddled_split_entry(const Real* src, Real* dst, int32_t R, int32_t blocks, const Real* tw) {
  with_alignment(aligned16(src) && aligned16(dst), [&](auto al) {
    twiddled_split<H, Fwd, decltype(al)::value, Inter>(src, dst, R, blocks, tw);
  });
}

// Double precision, radix 3, R odd: column 0 alone without twiddles, then the
// column pairs (j, j + 1), j odd, transposed into split groups and multiplied
// by the pair's records from slot 2j on.
template <bool Fwd, bool Al>
void twiddled3_odd_z(const double* src, double* dst, int32_t R_, int32_t blocks, const double* tw) {
  const ptrdiff_t R = R_, N = 3 * R;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const double* in = src + 2 * (b * N);
    double* out = dst + 2 * (b * N);
    if (R > 0) {
      cx1d t[3], X[3];
      for (int q = 0; q < 3; ++q) t[q] = {simd::load<Al>(in + 2 * (q * R))};
      mr_bf<3, Fwd, double>(t, X);
      for (int k = 0; k < 3; ++k) simd::store_halves<Al>(out + 2 * (k * R), X[k].v);
    }
    for (ptrdiff_t j = 1; j + 1 < R; j += 2) {
      const double* w = tw + 4 * j;
      cx2d t[3], X[3];
      for (int q = 0; q < 3; ++q) {
        const double* p = in + 2 * (j + q * R);
        const __m128d x0 = simd::load<Al>(p), x1 = simd::load<Al>(p + 2);
        t[q] = {_mm_unpacklo_pd(x0, x1), _mm_unpackhi_pd(x0, x1)};
      }
      for (int q = 1; q < 3; ++q) {
        __m128d wr = simd::load<true>(w + 4 * (q - 1)), wi = simd::load<true>(w + 4 * (q - 1) + 2);
        simd::hold(wr, wi);  // each is read twice: loaded once
        t[q] = simd::twiddle<Fwd>(t[q], wr, wi);
      }
      mr_bf<3, Fwd, double>(t, X);
      for (int k = 0; k < 3; ++k) {
        double* p = out + 2 * (j + k * R);
        simd::store_halves<Al>(p, _mm_unpacklo_pd(X[k].re, X[k].im));
        simd::store_halves<Al>(p + 2, _mm_unpackhi_pd(X[k].re, X[k].im));
      }
    }
  }
}

// Single precision, radix H = 3 or 5, natural layout: column pairs (j, j + 1)
// from column `from` (0 for an even R; 1 for an odd R, after column 0 alone,
// untwiddled, in the low half), pair by pair reading H - 1 interleaved
// twiddle pairs (4 floats each) from tw0 on; tw_pair(x, w) multiplies x by
// them.
template <int H, bool Fwd, bool Al, class TwPair>
void twiddled_pairs_c(const float* src, float* dst, int32_t R_, int32_t blocks, const float* tw0, ptrdiff_t from,
                      TwPair tw_pair) {
  const ptrdiff_t R = R_, N = H * R;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const float* in = src + 2 * (b * N);
    float* out = dst + 2 * (b * N);
    if (from == 1 && R > 0) {
      cx2f t[H], X[H];
      for (int q = 0; q < H; ++q) t[q] = {simd::load_lo(in + 2 * (q * R))};
      mr_bf<H, Fwd, float>(t, X);
      for (int k = 0; k < H; ++k) simd::store_lo(out + 2 * (k * R), X[k].v);
    }
    const float* w = tw0;
    for (ptrdiff_t j = from; j + 1 < R; j += 2, w += 4 * (H - 1)) {
      auto leg = [&](int q) {
        const cx2f x = {simd::load<Al>(in + 2 * (j + q * R))};
        return q == 0 ? x : tw_pair(x, simd::load<true>(w + 4 * (q - 1)));
      };
      bf_legs<H, Fwd, float, cx2f>(leg, [&](int k, const cx2f& y) { simd::store_halves<Al>(out + 2 * (j + k * R), y.v); });
    }
  }
}

// Single precision, a length of 2 mod 4 (natural layout): the radix-2 first
// pass and the twiddled pass of radix H = 3 or 5 after it (R = 2) in one
// sweep. Block b's H radix-2 butterflies (leaves perm[b] + q*s, inputs H*s
// apart) are its legs q = 0 .. H-1, each (x0 + x1, x0 - x1) in one register:
// the block's column pair (0, 1), twiddled by the stage's pair records
// (tw_pair) and transformed in registers; output k goes to block element 2k.
// The same operations on the same operands as the two passes one after the
// other (x0 - x1 as x0 + (-x1), which IEEE arithmetic rounds alike), without
// the sweep that stores the first pass's outputs and reads them back.
template <int H, bool Fwd, bool Al, class TwPair>
void first2_pairs(const float* src, ptrdiff_t s_, float* dst, int32_t blocks, const int32_t* perm, const float* tw,
                  TwPair tw_pair) {
  const __m128 neg_hi = simd::sign_mask<false, false, true, true>();
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t s = s_, es = H * s;
    const float* leaf = src + 2 * ptrdiff_t{perm[b]};
    float* out = dst + 2 * (b * 2 * H);
    auto leg = [&](int q) {
      const float* p = leaf + 2 * (q * s);
      const cx2f y = {_mm_add_ps(simd::load_dup_pair(p), _mm_xor_ps(simd::load_dup_pair(p + 2 * es), neg_hi))};
      return q == 0 ? y : tw_pair(y, simd::load<true>(tw + 4 * (q - 1)));
    };
    bf_legs<H, Fwd, float, cx2f>(leg, [&](int k, const cx2f& y) { simd::store_halves<Al>(out + 4 * k, y.v); });
  }
}
template <bool Fwd, class TwPair>
void first2_pairs_entry(const float* src, int32_t s, float* dst, int32_t radix, int32_t blocks, const int32_t* perm,
                        const float* tw, TwPair tw_pair) {
  with_alignment(aligned16(dst), [&](auto al) {
    constexpr bool Al = decltype(al)::value;
    if (radix == 3) first2_pairs<3, Fwd, Al>(src, s, dst, blocks, perm, tw, tw_pair);
    else first2_pairs<5, Fwd, Al>(src, s, dst, blocks, perm, tw, tw_pair);
  });
}

// The single-precision twiddled pass of radix H: split groups when 4 divides
// R (the only case of radix 2 and 4), column pairs otherwise. After a lone
// column 0 (R odd) the pairs start 8 bytes into a row and take the unaligned
// path; the table's first 8(H - 1) bytes, column 0's place, are not read.
template <int H, bool Fwd, class TwPair>
void twiddled_c(const float* src, float* dst, int32_t R, int32_t blocks, const float* tw, TwPair tw_pair) {
  if (R % 4 == 0) {
    twiddled_split_entry<H, Fwd>(src, dst, R, blocks, tw);
  } else if constexpr (H == 3 || H == 5) {
    if (R % 2 == 0) {
      with_alignment(aligned16(src) && aligned16(dst), [&](auto al) {
        twiddled_pairs_c<H, Fwd, decltype(al)::value>(src, dst, R, blocks, tw, 0, tw_pair);
      });
    } else {
      twiddled_pairs_c<H, Fwd, false>(src, dst, R, blocks, tw + 2 * (H - 1), 1, tw_pair);
    }
  }
}

// ---------------------------------------------------------------------------
// Generic odd radix p: pairs s_k = t_k + t_(p-k), d_k = t_k - t_(p-k) in the
// scratch, y_0 = t_0 + sum s_k, and for r = 1 .. (p-1)/2 the sums
// A = t_0 + sum cos(2 pi e_k/p) s_k, B = sum -sin(2 pi e_k/p) d_k over the
// root exponents e_k = k*r mod p, walked with the radix table's index chain;
// forward y_r = A + iB, y_(p-r) = A - iB, inverse the other way round.
// load_t(k) yields the twiddled t_k, store_y(r, y) puts y_r; Rec keeps the
// scratch records of the pairs (put, sum, dif).

// Records of one pair: s_k, then d_k.
template <class C>
struct pair_records {
  static void put(C* scratch, ptrdiff_t k, const C& s, const C& d) {
    scratch[2 * k] = s;
    scratch[2 * k + 1] = d;
  }
  static C sum(const C* scratch, ptrdiff_t k) { return scratch[2 * k]; }
  static C dif(const C* scratch, ptrdiff_t k) { return scratch[2 * k + 1]; }
};

template <bool Fwd, class Rec, class C, class Real, class LoadT, class StoreY>
inline void generic_butterfly(ptrdiff_t p, const Real* roots, const int32_t* chain, C* scratch, LoadT load_t,
                              StoreY store_y) {
  const ptrdiff_t h = (p - 1) / 2;
  const C t0 = load_t(0);
  C y0 = t0;
  for (ptrdiff_t k = 1; k <= h; ++k) {
    const C a = load_t(k);
    const C c = load_t(p - k);
    const C s = a + c;
    Rec::put(scratch, k - 1, s, a - c);
    y0 = y0 + s;
  }
  store_y(0, y0);
  for (ptrdiff_t r = 1; r <= h; ++r) {
    C A = t0;
    C B{};
    // Offset in reals of root r*k mod p, from k = 1. The next offset depends on
    // the previous one through a load, the loop's critical path: the chain's
    // entries are non-negative, so unsigned halving is one shift, and the
    // chain is addressed from its entry r on.
    const int32_t* const chain_r = chain + r;
    size_t e2 = 2 * static_cast<size_t>(r);
    for (ptrdiff_t k = 1; k <= h; ++k) {
      A = A + Rec::sum(scratch, k - 1) * roots[e2];
      B = B + Rec::dif(scratch, k - 1) * roots[e2 + 1];
      e2 = static_cast<size_t>(chain_r[e2 / 2]);
    }
    store_y(r, mr_add_ip<Fwd>(A, B));
    store_y(p - r, mr_sub_ip<Fwd>(A, B));
  }
}

// Twiddled generic pass, one block of p x R on split groups (R a multiple of
// the group's columns): per group p twiddle records of 2 x columns reals, one
// per leg (leg 0's unread). Inter as in twiddled_split.
template <bool Fwd, bool Al, class Rec, bool Inter = false, class Real>
void generic_split(const Real* src, Real* dst, int32_t p_, int32_t R_, const fft_direct_table* table, const Real* tw,
                   Real* scratch) {
  using G = split_group<Real>;
  using C = typename G::type;
  constexpr int W = 2 * G::columns;
  const ptrdiff_t p = p_, R = R_;
  const Real* roots = reinterpret_cast<const Real*>(table);
  const int32_t* chain = reinterpret_cast<const int32_t*>(roots + 2 * p);
  auto* sc = reinterpret_cast<C*>(scratch);
  for (ptrdiff_t k0 = 0; k0 + G::columns - 1 < R; k0 += G::columns) {
    const Real* w = tw + W * (p * (k0 / G::columns));
    const Real* in = src + 2 * k0;
    Real* out = dst + 2 * k0;
    generic_butterfly<Fwd, Rec>(
        p, roots, chain, sc,
        [in, w, R](ptrdiff_t k) {
          const C x = G::template load<Al>(in + 2 * (k * R));
          if (k == 0) return x;
          return simd::twiddle<Fwd>(x, simd::load<true>(w + W * k), simd::load<true>(w + W * k + G::columns));
        },
        [out, R](ptrdiff_t r, const C& y) { G::template put<Al, Inter>(out + 2 * (r * R), y); });
  }
}

// ---------------------------------------------------------------------------
// The last pass of a transform in a split layout (4 | length in single
// precision, 2 | length in double), one block, radix 2 to 5 or generic (Rec:
// the build's scratch records): the twiddled pass of the split groups, its
// outputs stored interleaved. It takes the place of the pass and the
// re-interleave after it: the same values, one sweep fewer over the vector.
template <bool Fwd, class Rec, class Real>
void last_split(const Real* src, Real* dst, int32_t p, int32_t R, const fft_direct_table* table, const Real* tw,
                Real* scratch) {
  switch (p) {
    case 2:
      twiddled_split_entry<2, Fwd, true>(src, dst, R, 1, tw);
      return;
    case 3:
      twiddled_split_entry<3, Fwd, true>(src, dst, R, 1, tw);
      return;
    case 4:
      twiddled_split_entry<4, Fwd, true>(src, dst, R, 1, tw);
      return;
    case 5:
      twiddled_split_entry<5, Fwd, true>(src, dst, R, 1, tw);
      return;
    default:
      with_alignment(aligned16(src) && aligned16(dst), [&](auto al) {
        generic_split<Fwd, decltype(al)::value, Rec, true>(src, dst, p, R, table, tw, scratch);
      });
  }
}

// ---------------------------------------------------------------------------
// Quad-split groups back to interleaved pairs, in place: (r0 r1 r2 r3 i0 i1 i2
// i3) becomes (r0 i0 r1 i1 r2 i2 r3 i3). Whole groups only: a count that is not
// a multiple of 4 leaves its last elements alone rather than run past them.
template <bool Al>
void interleave_quads_body(float* data, ptrdiff_t groups) {
  for (ptrdiff_t g = 0; g < groups; ++g) {
    float* p = data + 8 * g;
    const __m128 re = simd::load<Al>(p), im = simd::load<Al>(p + 4);
    simd::store_halves<Al>(p, _mm_unpacklo_ps(re, im));
    simd::store_halves<Al>(p + 4, _mm_unpackhi_ps(re, im));
  }
}
inline void interleave_quads(float* data, int32_t m) {
  const ptrdiff_t groups = m > 0 ? ptrdiff_t{m} / 4 : 0;
  if (aligned16(data)) interleave_quads_body<true>(data, groups);
  else interleave_quads_body<false>(data, groups);
}

}  // namespace
BVR_END

// ---------------------------------------------------------------------------
// The members of a SIMD build (the full pass set of mr_passes.h), defined in
// the build's namespace by the including file after its passes. They call the
// file's pass templates, overloaded on the precision:
//   first_pass<F, Fwd>(src, s, dst, e, blocks, perm)            F = 2 .. 5
//   first_generic_pass<Fwd>(src, step, dst, p, count, table, scratch)
//   twiddled_pass<H, Fwd>(src, dst, R, blocks, tw)               H = 2 .. 5
//   generic_pass<Fwd>(src, dst, p, R, table, tw, scratch)
// and interleave_quads; the last pass takes the file's scratch records of the
// generic butterfly on split groups, split_records<Real>.
#define BVR_MR_SIMD_FIRST(radix, dir, fwd, p, T)                                                                 \
  void BVR_SFX(fft_mr_first_radix##radix##_##dir##_##p)(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks, \
                                                       const int32_t* perm) {                                    \
    first_pass<radix, fwd>(src, s, dst, e, blocks, perm);                                                         \
  }
#define BVR_MR_SIMD_TWIDDLED(radix, dir, fwd, p, T)                                                                  \
  void BVR_SFX(fft_mr_radix##radix##_##dir##_##p)(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) { \
    twiddled_pass<radix, fwd>(src, dst, R, blocks, tw);                                                           \
  }
#define BVR_MR_SIMD_GENERIC(dir, fwd, p, T)                                                                      \
  void BVR_SFX(fft_mr_first_generic_##dir##_##p)(const T* src, int32_t step, T* dst, int32_t radix, int32_t count, \
                                                 const fft_direct_table* radix_table, T* scratch) {              \
    first_generic_pass<fwd>(src, step, dst, radix, count, radix_table, scratch);                                  \
  }                                                                                                              \
  void BVR_SFX(fft_mr_generic_##dir##_##p)(const T* src, T* dst, int32_t radix, int32_t R,                        \
                                           const fft_direct_table* radix_table, const T* tw, T* scratch) {       \
    generic_pass<fwd>(src, dst, radix, R, radix_table, tw, scratch);                                              \
  }
#define BVR_MR_SIMD_LAST(dir, fwd, p, T)                                                                  \
  void BVR_SFX(fft_mr_last_##dir##_##p)(const T* src, T* dst, int32_t radix, int32_t R,                    \
                                        const fft_direct_table* radix_table, const T* tw, T* scratch) {   \
    last_split<fwd, split_records<T>>(src, dst, radix, R, radix_table, tw, scratch);                      \
  }
#define BVR_MR_SIMD_DIRECTION(dir, fwd, p, T) \
  BVR_MR_SIMD_LAST(dir, fwd, p, T)            \
  BVR_MR_SIMD_FIRST(2, dir, fwd, p, T)        \
  BVR_MR_SIMD_FIRST(3, dir, fwd, p, T)        \
  BVR_MR_SIMD_FIRST(4, dir, fwd, p, T)        \
  BVR_MR_SIMD_FIRST(5, dir, fwd, p, T)        \
  BVR_MR_SIMD_TWIDDLED(2, dir, fwd, p, T)     \
  BVR_MR_SIMD_TWIDDLED(3, dir, fwd, p, T)     \
  BVR_MR_SIMD_TWIDDLED(4, dir, fwd, p, T)     \
  BVR_MR_SIMD_TWIDDLED(5, dir, fwd, p, T)     \
  BVR_MR_SIMD_GENERIC(dir, fwd, p, T)
#define BVR_MR_SIMD_FIRST4(dir, fwd, p, T)                                                                   \
  void BVR_SFX(fft_mr_first4_twiddled_##dir##_##p)(const T* src, int32_t s, T* dst, int32_t radix,           \
                                                   int32_t blocks, const int32_t* perm, const T* tw,         \
                                                   int32_t last) {                                           \
    first_twiddled_entry<4, fwd>(src, s, dst, radix, blocks, perm, tw, last);                              \
  }
#define BVR_MR_SIMD_PFA(dir, fwd)                                                                            \
  void BVR_SFX(fft_mr_first_pfa_##dir##_z)(const double* src, int32_t s, double* dst, int32_t f, int32_t radix, \
                                           int32_t blocks, const int32_t* perm, int32_t mf, int32_t origin) {   \
    first_pfa_entry<fwd>(src, s, dst, f, radix, blocks, perm, mf, origin);                                     \
  }                                                                                                            \
  void BVR_SFX(fft_mr_last_pfa_##dir##_z)(const double* src, double* dst, int32_t radix, int32_t R,           \
                                          const double* tw) {                                                \
    last_pfa_entry<fwd>(src, dst, radix, R, tw);                                                             \
  }
#define BVR_MR_SIMD_PFA_SPLIT                                                                                 \
  void BVR_SFX(fft_mr_last_pfa_split_fwd_z)(const double* src, double* dst, int32_t radix, int32_t R,         \
                                            const double* tw, int32_t shift) {                               \
    last_pfa_split_entry(src, dst, radix, R, tw, shift);                                                     \
  }
#define BVR_MR_SIMD_FIRST2(dir, fwd)                                                                         \
  void BVR_SFX(fft_mr_first2_twiddled_##dir##_z)(const double* src, int32_t s, double* dst, int32_t radix,   \
                                                 int32_t blocks, const int32_t* perm, const double* tw,     \
                                                 int32_t last) {                                             \
    first_twiddled_entry<2, fwd>(src, s, dst, radix, blocks, perm, tw, last);                              \
  }                                                                                                          \
  void BVR_SFX(fft_mr_first2_twiddled_##dir##_c)(const float* src, int32_t s, float* dst, int32_t radix,     \
                                                 int32_t blocks, const int32_t* perm, const float* tw,      \
                                                 int32_t) {                                                  \
    first2_pairs_entry<fwd>(src, s, dst, radix, blocks, perm, tw, tw_pair<fwd>{});                          \
  }
#define BVR_MR_SIMD_MEMBERS                         \
  BVR_MR_SIMD_FIRST4(fwd, true, c, float)           \
  BVR_MR_SIMD_FIRST4(inv, false, c, float)          \
  BVR_MR_SIMD_FIRST4(fwd, true, z, double)          \
  BVR_MR_SIMD_FIRST4(inv, false, z, double)         \
  BVR_MR_SIMD_FIRST2(fwd, true)                     \
  BVR_MR_SIMD_FIRST2(inv, false)                    \
  BVR_MR_SIMD_PFA(fwd, true)                        \
  BVR_MR_SIMD_PFA(inv, false)                       \
  BVR_MR_SIMD_PFA_SPLIT                             \
  BVR_MR_SIMD_DIRECTION(fwd, true, c, float)        \
  BVR_MR_SIMD_DIRECTION(inv, false, c, float)       \
  BVR_MR_SIMD_DIRECTION(fwd, true, z, double)       \
  BVR_MR_SIMD_DIRECTION(inv, false, z, double)      \
  void BVR_SFX(fft_mr_interleave_c)(float* data, int32_t m) { interleave_quads(data, m); }

#endif  // BVR_SIMD_DOUBLE
