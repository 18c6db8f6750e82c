// Large double-precision power-of-two kernels of the SSE2, SSE3 and SSSE3
// builds (declarations and the calling order: lpd_kernels_simd.h).
//
// The transform is one radix-2 network whose twiddle depends only on the
// butterfly group: forward, decimation in time on natural-order input with
// the twiddle on the second leg (a + w b, a - w b), levels of span n/2 down to
// 1, leaving bit-reversed order; backward, the same levels undone from span 1
// up with conjugated twiddles on the difference (a + b, conj(w) (a - b)),
// turning bit-reversed input into natural order. Levels are taken two at a
// time as radix-4 steps. With a = rev_(m-2)(G) for group G of a step, the
// stored twiddles are (w^2a, w^a, w^3a) in group record G and (w^2a, w^a) in
// pass pair G, w = exp(-2 pi i / n).
//
// Three cache levels: passes over the whole vector, passes inside a group of
// 8192 points (strips of 128 positions per leg, four sweeps per strip), and
// 512-point blocks whose radix-4 steps run in closed form. Between the first
// and the last kernel of a direction the data is in the pair-split layout
// (32-byte units: two real parts, then two imaginary parts), so one 16-byte
// register holds one part of two neighbouring values. The radix-4 step whose
// legs lie inside two units (the block's edge step, which also converts
// between the layouts) runs value by value in scalar double arithmetic.
//
// Only SSE2 instructions are used; the SSE2, SSE3 and SSSE3 builds compile the
// same code. The SSE and generic builds have kernels of their own
// (lpd_kernels_sse, lpd_kernels_gen), so this unit is empty there.
#include "large_pow2/lpd_kernels_simd.h"

#include "large_pow2/pow2_desc_tables.h"

#include "services/bvr_build.h"

#if !BVR_BUILD_IS_GEN && !BVR_BUILD_IS_SSE

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/simd/simd128.h"

BVR_BEGIN
namespace {

using simd::cx2d;

// One complex value in scalar doubles, with the operations of cx2d that the
// block's edge step needs.
struct cx1s {
  double re, im;
  friend cx1s operator+(const cx1s& a, const cx1s& b) { return {a.re + b.re, a.im + b.im}; }
  friend cx1s operator-(const cx1s& a, const cx1s& b) { return {a.re - b.re, a.im - b.im}; }
  template <bool Fwd>
  static cx1s ip(const cx1s& v) {
    if constexpr (Fwd) return {-v.im, v.re};
    else return {v.im, -v.re};
  }
  template <bool Fwd>
  static cx1s add_ip(const cx1s& u, const cx1s& v) {
    if constexpr (Fwd) return {u.re - v.im, u.im + v.re};
    else return {u.re + v.im, u.im - v.re};
  }
  template <bool Fwd>
  static cx1s sub_ip(const cx1s& u, const cx1s& v) {
    return add_ip<!Fwd>(u, v);
  }
};

// Part arithmetic of either form, so the twiddles below serve both.
inline __m128d part_add(__m128d a, __m128d b) { return simd::add(a, b); }
inline __m128d part_sub(__m128d a, __m128d b) { return simd::sub(a, b); }
inline __m128d part_mul(__m128d a, __m128d b) { return simd::mul(a, b); }
inline __m128d part_neg(__m128d a) { return simd::neg(a); }
inline double part_add(double a, double b) { return a + b; }
inline double part_sub(double a, double b) { return a - b; }
inline double part_mul(double a, double b) { return a * b; }
inline double part_neg(double a) { return -a; }

// A double in the form of the parts of C.
template <class C>
auto part_of(double v, __m128d vv) {
  if constexpr (std::is_same_v<C, cx1s>) return v;
  else return vv;
}

// ---------------------------------------------------------------------------
// Twiddle multipliers: mul<true> multiplies by the stored value, mul<false>
// by its conjugate (the backward direction).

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
// The stored values rho (1 - i) and -rho (1 + i), rho = sqrt(1/2): a sum and a
// difference of the parts, then one multiplication by rho.
struct tw_rho {
  double r;
  __m128d rr;
  template <bool Fwd, class C>
  C mul(const C& x) const {
    const auto rho = part_of<C>(r, rr);
    if constexpr (Fwd) return {part_mul(part_add(x.re, x.im), rho), part_mul(part_sub(x.im, x.re), rho)};
    else return {part_mul(part_sub(x.re, x.im), rho), part_mul(part_add(x.re, x.im), rho)};
  }
};
struct tw_rho3 {
  double r;
  __m128d rr;
  template <bool Fwd, class C>
  C mul(const C& x) const {
    const auto rho = part_of<C>(r, rr);
    if constexpr (Fwd) return {part_mul(part_sub(x.im, x.re), rho), part_neg(part_mul(part_add(x.re, x.im), rho))};
    else return {part_neg(part_mul(part_add(x.re, x.im), rho)), part_mul(part_sub(x.re, x.im), rho)};
  }
};
inline tw_rho rho_at(const double* p) { return {*p, _mm_set1_pd(*p)}; }
inline tw_rho3 rho3_at(const double* p) { return {*p, _mm_set1_pd(*p)}; }
// Any stored value (alpha, beta): forward (re alpha - im beta, re beta +
// im alpha), backward (re alpha + im beta, im alpha - re beta).
struct tw_vec {
  double a, b;
  __m128d re, im;
  static tw_vec at(const double* pair) { return {pair[0], pair[1], _mm_set1_pd(pair[0]), _mm_set1_pd(pair[1])}; }
  template <bool Fwd>
  cx2d mul(const cx2d& x) const {
    return simd::twiddle<Fwd>(x, re, im);
  }
  template <bool Fwd>
  cx1s mul(const cx1s& x) const {
    if constexpr (Fwd) return {x.re * a - x.im * b, x.re * b + x.im * a};
    else return {x.re * a + x.im * b, x.im * a - x.re * b};
  }
};

// ---------------------------------------------------------------------------
// One 32-byte unit of two values, read or written interleaved or split.

template <bool Aligned, bool Interleaved>
cx2d load_unit(const double* p) {
  if constexpr (Interleaved) return simd::split_cx2d(simd::load<Aligned>(p), simd::load<Aligned>(p + 2));
  else return simd::load_cx2d<Aligned>(p);
}
template <bool Aligned, bool Interleaved>
void store_unit(double* p, const cx2d& v) {
  if constexpr (Interleaved) {
    __m128d lo, hi;
    simd::interleave_cx2d(v, &lo, &hi);
    simd::store<Aligned>(p, lo);
    simd::store<Aligned>(p + 2, hi);
  } else {
    simd::store_cx2d<Aligned>(p, v);
  }
}
inline cx2d scaled(const cx2d& v, __m128d s) { return {simd::mul(v.re, s), simd::mul(v.im, s)}; }

// How a sweep reads and writes its units: interleaved input (the first
// forward sweeps), interleaved output (the last backward sweeps), and whether
// both results are multiplied by the scale.
struct sweep_form {
  bool in_interleaved, out_interleaved, scale;
};
constexpr sweep_form kSplit{false, false, false};

// Forward butterflies over `units` units of the legs at pa and pb:
// b' = w b; (a + b', a - b'), or with Rot (a - i b', a + i b').
template <bool Aligned, sweep_form F, bool Rot, class M>
void fwd_sweep(double* pa, double* pb, ptrdiff_t units, const M& w, __m128d s) {
  for (ptrdiff_t u = 0; u < units; ++u) {
    const cx2d a = load_unit<Aligned, F.in_interleaved>(pa + 4 * u);
    const cx2d b = w.template mul<true>(load_unit<Aligned, F.in_interleaved>(pb + 4 * u));
    cx2d ra, rb;
    if constexpr (Rot) {
      ra = cx2d::sub_ip<true>(a, b);
      rb = cx2d::add_ip<true>(a, b);
    } else {
      ra = a + b;
      rb = a - b;
    }
    if constexpr (F.scale) {
      ra = scaled(ra, s);
      rb = scaled(rb, s);
    }
    store_unit<Aligned, F.out_interleaved>(pa + 4 * u, ra);
    store_unit<Aligned, F.out_interleaved>(pb + 4 * u, rb);
  }
}

// Backward butterflies: (a + b, conj(w) (a - b)), or with Rot
// (a + b, i conj(w) (a - b)).
template <bool Aligned, sweep_form F, bool Rot, class M>
void bwd_sweep(double* pa, double* pb, ptrdiff_t units, const M& w, __m128d s) {
  for (ptrdiff_t u = 0; u < units; ++u) {
    const cx2d a = load_unit<Aligned, F.in_interleaved>(pa + 4 * u);
    const cx2d b = load_unit<Aligned, F.in_interleaved>(pb + 4 * u);
    cx2d ra = a + b;
    cx2d rb = w.template mul<false>(a - b);
    if constexpr (Rot) rb = cx2d::ip<true>(rb);
    if constexpr (F.scale) {
      ra = scaled(ra, s);
      rb = scaled(rb, s);
    }
    store_unit<Aligned, F.out_interleaved>(pa + 4 * u, ra);
    store_unit<Aligned, F.out_interleaved>(pb + 4 * u, rb);
  }
}

// ---------------------------------------------------------------------------
// Radix-4 steps of the pass kernels: one group of four legs of hq values at g,
// walked in strips of `width` positions, four sweeps per strip. W1 = w^2a,
// W2 = w^a.

// Forward: (0, 2) and (1, 3) with W1, then (0, 1) with W2 and (2, 3) with
// -i W2; the first two sweeps may read interleaved values and scale (Edge).
// Backward: (0, 1) with W2 and (2, 3) with i conj(W2), then (0, 2) and (1, 3)
// with W1; the last two sweeps may scale and write interleaved values.
template <bool Aligned, bool Fwd, sweep_form Edge, class M1, class M2>
void r4_group(double* g, ptrdiff_t hq, ptrdiff_t width, const M1& w1, const M2& w2, __m128d s) {
  double* const l0 = g;
  double* const l1 = g + 2 * hq;
  double* const l2 = g + 4 * hq;
  double* const l3 = g + 6 * hq;
  const ptrdiff_t units = width / 2;
  for (ptrdiff_t q = 0; q < hq; q += width) {
    const ptrdiff_t o = 2 * q;
    if constexpr (Fwd) {
      fwd_sweep<Aligned, Edge, false>(l0 + o, l2 + o, units, w1, s);
      fwd_sweep<Aligned, Edge, false>(l1 + o, l3 + o, units, w1, s);
      fwd_sweep<Aligned, kSplit, false>(l0 + o, l1 + o, units, w2, s);
      fwd_sweep<Aligned, kSplit, true>(l2 + o, l3 + o, units, w2, s);
    } else {
      bwd_sweep<Aligned, kSplit, false>(l0 + o, l1 + o, units, w2, s);
      bwd_sweep<Aligned, kSplit, true>(l2 + o, l3 + o, units, w2, s);
      bwd_sweep<Aligned, Edge, false>(l0 + o, l2 + o, units, w1, s);
      bwd_sweep<Aligned, Edge, false>(l1 + o, l3 + o, units, w1, s);
    }
  }
}

// Group G's twiddles from pass pair G.
inline tw_vec pair_w1(const double* pairs, ptrdiff_t g) { return tw_vec::at(pairs + 4 * g); }
inline tw_vec pair_w2(const double* pairs, ptrdiff_t g) { return tw_vec::at(pairs + 4 * g + 2); }

// One radix-4 step of a pass kernel over `count` groups of four legs of hq
// values from `data`, the first of global index g0. With Special, group 0
// multiplies by nothing, and forward group 1 (W1 = -i, W2 = rho (1 - i)) takes
// rho from pass pair 1 (the real part of its second value); the backward
// passes read pair 1 for group 1.
template <bool Aligned, bool Fwd, bool Special>
void r4_step(double* data, ptrdiff_t hq, ptrdiff_t g0, ptrdiff_t count, const double* pairs, ptrdiff_t width) {
  const __m128d s = _mm_setzero_pd();
  for (ptrdiff_t i = 0; i < count; ++i) {
    double* const g = data + 8 * hq * i;
    const ptrdiff_t G = g0 + i;
    if (Special && G == 0) r4_group<Aligned, Fwd, kSplit>(g, hq, width, tw_one{}, tw_one{}, s);
    else if (Fwd && Special && G == 1)
      r4_group<Aligned, Fwd, kSplit>(g, hq, width, tw_minus_i{}, rho_at(pairs + 6), s);
    else r4_group<Aligned, Fwd, kSplit>(g, hq, width, pair_w1(pairs, G), pair_w2(pairs, G), s);
  }
}

// The kernel base of a block built for n points whose pass pairs lie at
// `pairs`, and the block's bit-reversal block pair list (word 0 is 0 and
// word 1 the pair count).
inline const double* base_of_pairs(const double* pairs, ptrdiff_t n) {
  return reinterpret_cast<const double*>(reinterpret_cast<const char*>(pairs) - 12 * n);
}
inline const int32_t* block_pair_list(const double* base, ptrdiff_t n) {
  return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(base) + 16 * n);
}
// Whether the table block at base was built for n points: record 0 holds n,
// and its pair list has the offset and the count of n.
[[maybe_unused]] inline bool block_built_for(const double* base, ptrdiff_t n) {
  const int32_t* list = block_pair_list(base, n);
  return base[0] == static_cast<double>(n) && list[0] == 0 &&
         list[1] == fft_bitrev_block_pair_count(static_cast<int32_t>(n));
}

// ---------------------------------------------------------------------------
// Whole-vector and group passes.

// Forward passes over a range of n values that is group k of its first
// level, e levels. Whole: the whole-vector pass (interleaved input, scaled);
// Special: group 0 and 1 of every step in closed form (k = 0).
template <bool Aligned, bool Whole, bool Special>
void fwd_passes(double* data, ptrdiff_t n, const double* pairs, ptrdiff_t width, int levels, ptrdiff_t k,
                __m128d s) {
  constexpr sweep_form kFirst{Whole, false, Whole};
  ptrdiff_t hq, count;
  if (levels % 2 == 1) {
    const ptrdiff_t half = n / 2;
    if constexpr (Special) fwd_sweep<Aligned, kFirst, false>(data, data + 2 * half, half / 2, tw_one{}, s);
    else fwd_sweep<Aligned, kFirst, false>(data, data + 2 * half, half / 2, pair_w1(pairs, k), s);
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
    r4_step<Aligned, true, Special>(data, hq, k * count, count, pairs, width);
    hq /= 4;
    count *= 4;
  }
}

// Backward passes joining 2^e pieces of n values into a range that is group
// k of its last level. Whole: the last pass (interleaved output, scaled).
template <bool Aligned, bool Whole, bool Special>
void bwd_passes(double* data, ptrdiff_t n, const double* pairs, ptrdiff_t width, int levels, ptrdiff_t k,
                __m128d s) {
  constexpr sweep_form kLast{false, Whole, Whole};
  const ptrdiff_t total = n << levels;
  ptrdiff_t hq = n;
  ptrdiff_t count = total / (4 * n);
  for (; levels > 2 || (levels == 2 && !Whole); levels -= 2) {
    r4_step<Aligned, false, Special>(data, hq, k * count, count, pairs, width);
    hq *= 4;
    count /= 4;
  }
  if (levels == 2) {
    r4_group<Aligned, false, kLast>(data, hq, width, tw_one{}, tw_one{}, s);
  } else if (levels == 1) {
    const ptrdiff_t half = total / 2;
    if constexpr (Special) bwd_sweep<Aligned, kLast, false>(data, data + 2 * half, half / 2, tw_one{}, s);
    else bwd_sweep<Aligned, kLast, false>(data, data + 2 * half, half / 2, pair_w1(pairs, k), s);
  }
}

// ---------------------------------------------------------------------------
// 512-point blocks.

// The closed-form radix-4 step on legs x0..x3 (as cx2d or cx1s) with the
// multipliers of w^2a, w^a and w^3a. Forward: t1 = w^a x1, t2 = w^2a x2,
// t3 = w^3a x3, results ((x0 + t2) + (t1 + t3), (x0 + t2) - (t1 + t3),
// (x0 - t2) - i (t1 - t3), (x0 - t2) + i (t1 - t3)). Backward: X0 = s01 + s23,
// X1 = d01 + i d23, X2 = s01 - s23, X3 = d01 - i d23 (s01 = x0 + x1, ...),
// then conj(w^a) X1, conj(w^2a) X2, conj(w^3a) X3.
template <bool Fwd, class C, class M2, class M1, class M3>
void closed_r4(C x[4], const M2& w2a, const M1& wa, const M3& w3a) {
  if constexpr (Fwd) {
    const C t1 = wa.template mul<true>(x[1]), t2 = w2a.template mul<true>(x[2]), t3 = w3a.template mul<true>(x[3]);
    const C a = x[0] + t2, b = x[0] - t2, c = t1 + t3, d = t1 - t3;
    x[0] = a + c;
    x[1] = a - c;
    x[2] = C::template sub_ip<true>(b, d);
    x[3] = C::template add_ip<true>(b, d);
  } else {
    const C s01 = x[0] + x[1], d01 = x[0] - x[1], s23 = x[2] + x[3], d23 = x[2] - x[3];
    x[0] = s01 + s23;
    x[1] = wa.template mul<false>(C::template add_ip<true>(d01, d23));
    x[2] = w2a.template mul<false>(s01 - s23);
    x[3] = w3a.template mul<false>(C::template sub_ip<true>(d01, d23));
  }
}

// The edge step of a block on one group of four consecutive values at p (two
// units). Forward reads the two split units and writes the four results
// interleaved; backward reads four interleaved values and writes two split
// units.
template <bool Fwd, class M2, class M1, class M3>
void edge_r4(double* p, const M2& w2a, const M1& wa, const M3& w3a) {
  cx1s x[4];
  if constexpr (Fwd) {
    x[0] = {p[0], p[2]};
    x[1] = {p[1], p[3]};
    x[2] = {p[4], p[6]};
    x[3] = {p[5], p[7]};
  } else {
    for (int l = 0; l < 4; ++l) x[l] = {p[2 * l], p[2 * l + 1]};
  }
  closed_r4<Fwd>(x, w2a, wa, w3a);
  if constexpr (Fwd) {
    for (int l = 0; l < 4; ++l) {
      p[2 * l] = x[l].re;
      p[2 * l + 1] = x[l].im;
    }
  } else {
    p[0] = x[0].re;
    p[1] = x[1].re;
    p[2] = x[0].im;
    p[3] = x[1].im;
    p[4] = x[2].re;
    p[5] = x[3].re;
    p[6] = x[2].im;
    p[7] = x[3].im;
  }
}

// A closed-form radix-4 step on a group of four legs of hq values (hq even),
// unit by unit.
template <bool Aligned, bool Fwd, class M2, class M1, class M3>
void block_r4_group(double* g, ptrdiff_t hq, const M2& w2a, const M1& wa, const M3& w3a) {
  for (ptrdiff_t u = 0; u < hq / 2; ++u) {
    double* const p[4] = {g + 4 * u, g + 4 * u + 2 * hq, g + 4 * u + 4 * hq, g + 4 * u + 6 * hq};
    cx2d x[4];
    for (int l = 0; l < 4; ++l) x[l] = simd::load_cx2d<Aligned>(p[l]);
    closed_r4<Fwd>(x, w2a, wa, w3a);
    for (int l = 0; l < 4; ++l) simd::store_cx2d<Aligned>(p[l], x[l]);
  }
}

// One group of a block's radix-4 step with the given multipliers: the edge
// step when its legs are single values, else the unit loop.
template <bool Aligned, bool Fwd, class M2, class M1, class M3>
void block_group(double* g, ptrdiff_t hq, const M2& w2a, const M1& wa, const M3& w3a) {
  if (hq == 1) edge_r4<Fwd>(g, w2a, wa, w3a);
  else block_r4_group<Aligned, Fwd>(g, hq, w2a, wa, w3a);
}

// One radix-4 step of a block: `count` groups of four legs of hq values, the
// first of global index g0. In block 0 (First) group 0 multiplies by nothing
// and group 1 takes (-i, rho (1 - i), -rho (1 + i)) from the rho of record 0's
// third value; every other group reads its record.
template <bool Aligned, bool Fwd, bool First>
void block_step(double* data, ptrdiff_t hq, ptrdiff_t g0, ptrdiff_t count, const double* records) {
  for (ptrdiff_t i = 0; i < count; ++i) {
    const ptrdiff_t G = g0 + i;
    double* const g = data + 8 * hq * i;
    if (First && G == 0) {
      block_group<Aligned, Fwd>(g, hq, tw_one{}, tw_one{}, tw_one{});
    } else if (First && G == 1) {
      block_group<Aligned, Fwd>(g, hq, tw_minus_i{}, rho_at(records + 4), rho3_at(records + 4));
    } else {
      const double* r = records + 6 * G;
      block_group<Aligned, Fwd>(g, hq, tw_vec::at(r), tw_vec::at(r + 2), tw_vec::at(r + 4));
    }
  }
}

// All e levels of a block of n = 2^e values that is group j of its first
// (forward) or last (backward) level. Forward: a radix-2 level first when e
// is odd, then radix-4 steps down to legs of one value; backward the reverse.
template <bool Aligned, bool Fwd, bool First>
void block_levels(double* data, ptrdiff_t n, const double* records, int levels, ptrdiff_t j) {
  const __m128d s = _mm_setzero_pd();
  const ptrdiff_t half = n / 2;
  if constexpr (Fwd) {
    ptrdiff_t hq = n / 4, count = 1;
    if (levels % 2 == 1) {
      if constexpr (First) fwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 2, tw_one{}, s);
      else fwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 2, tw_vec::at(records + 6 * j), s);
      hq = n / 8;
      count = 2;
    }
    for (; hq >= 1; hq /= 4, count *= 4) block_step<Aligned, true, First>(data, hq, j * count, count, records);
  } else {
    ptrdiff_t hq = 1, count = n / 4;
    for (; count >= 1; hq *= 4, count /= 4) block_step<Aligned, false, First>(data, hq, j * count, count, records);
    if (levels % 2 == 1) {
      if constexpr (First) bwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 2, tw_one{}, s);
      else bwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 2, tw_vec::at(records + 6 * j), s);
    }
  }
}

// Whether group records at `records` serve block j of 2^e values: record 0
// holds n (a power of two from 2^14) with (rho, rho) as its third value, and
// the block lies inside the n values.
[[maybe_unused]] inline bool records_serve_block(const double* records, ptrdiff_t j, int levels) {
  const double n = records[0];
  return n >= 16384.0 && records[1] == 0.0 && records[4] == records[5] &&
         static_cast<double>((j + 1) << levels) <= n;
}

// ---------------------------------------------------------------------------
// Bit reversal by 4 x 4 blocks: block g is the values a n/4 + 4g + p (row a,
// column p); block g receives old block h with B_g[a][p] = B_h[rev2(p)][rev2(a)],
// rev2 exchanging 1 and 2. Every value moves as one 16-byte register, so the
// bits go through unchanged.

template <bool Aligned>
void bitrev_blocks(double* data, ptrdiff_t n, const int32_t* pairs, int32_t count) {
  constexpr int kRev2[4] = {0, 2, 1, 3};
  const ptrdiff_t quarter = n / 4;
  auto at = [&](double* block, int a, int p) { return block + 2 * (quarter * a + p); };
  for (int32_t i = 0; i < count; ++i) {
    double* const g = data + 8 * static_cast<ptrdiff_t>(pairs[2 * i]);
    double* const h = data + 8 * static_cast<ptrdiff_t>(pairs[2 * i + 1]);
    __m128d bg[4][4], bh[4][4];
    for (int a = 0; a < 4; ++a)
      for (int p = 0; p < 4; ++p) {
        bg[a][p] = simd::load<Aligned>(at(g, a, p));
        bh[a][p] = simd::load<Aligned>(at(h, a, p));
      }
    for (int a = 0; a < 4; ++a)
      for (int p = 0; p < 4; ++p) simd::store<Aligned>(at(g, a, p), bh[kRev2[p]][kRev2[a]]);
    if (g != h)
      for (int a = 0; a < 4; ++a)
        for (int p = 0; p < 4; ++p) simd::store<Aligned>(at(h, a, p), bg[kRev2[p]][kRev2[a]]);
  }
}

// Runs body with std::true_type when data lies on a 16-byte boundary (the
// aligned copy of a kernel's loops), else with std::false_type.
template <class Body>
void by_alignment(const double* data, Body body) {
  if (simd::aligned16(data)) body(std::true_type{});
  else body(std::false_type{});
}

// The pass kernels and the block kernels, in their aligned or unaligned copy.
template <bool Fwd, bool Whole, bool Special>
void run_passes(double* data, ptrdiff_t n, const double* pairs, ptrdiff_t width, int levels, ptrdiff_t k,
                const double* scale) {
  const __m128d s = Whole ? _mm_set1_pd(*scale) : _mm_setzero_pd();
  by_alignment(data, [&](auto aligned) {
    if constexpr (Fwd) fwd_passes<aligned.value, Whole, Special>(data, n, pairs, width, levels, k, s);
    else bwd_passes<aligned.value, Whole, Special>(data, n, pairs, width, levels, k, s);
  });
}
template <bool Fwd, bool First>
void run_block(double* data, ptrdiff_t n, const double* records, int levels, ptrdiff_t j) {
  assert(records_serve_block(records, j, levels));
  by_alignment(data, [&](auto aligned) { block_levels<aligned.value, Fwd, First>(data, n, records, levels, j); });
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points.

void BVR_SFX(fft_pow2_fwd_pass8192_z)(double* data, const int32_t* length, const double* pairs,
                                      const int32_t* width, const int32_t* levels, const double* scale) {
  const ptrdiff_t n = *length;
  assert(block_built_for(base_of_pairs(pairs, n), n));
  run_passes<true, true, true>(data, n, pairs, *width, *levels, 0, scale);
}

void BVR_SFX(fft_pow2_fwd_pass512_first_z)(double* data, const int32_t* length, const double* pairs,
                                           const int32_t* width, const int32_t* levels) {
  run_passes<true, false, true>(data, *length, pairs, *width, *levels, 0, nullptr);
}

void BVR_SFX(fft_pow2_fwd_pass512_z)(double* data, const int32_t* length, const double* pairs,
                                     const int32_t* width, const int32_t* levels, const int32_t* group) {
  run_passes<true, false, false>(data, *length, pairs, *width, *levels, *group, nullptr);
}

void BVR_SFX(fft_pow2_fwd_block512_first_z)(double* data, const int32_t* length, const double* base,
                                            const int32_t* levels) {
  run_block<true, true>(data, *length, base, *levels, 0);
}

void BVR_SFX(fft_pow2_fwd_block512_z)(double* data, const int32_t* length, const double* base,
                                      const int32_t* levels, const int32_t* block) {
  run_block<true, false>(data, *length, base, *levels, *block);
}

void BVR_SFX(fft_pow2_bwd_block512_first_z)(double* data, const int32_t* length, const double* base,
                                            const int32_t* levels) {
  run_block<false, true>(data, *length, base, *levels, 0);
}

void BVR_SFX(fft_pow2_bwd_block512_z)(double* data, const int32_t* length, const double* base,
                                      const int32_t* levels, const int32_t* block) {
  run_block<false, false>(data, *length, base, *levels, *block);
}

void BVR_SFX(fft_pow2_bwd_pass512_first_z)(double* data, const int32_t* span, const double* pairs,
                                           const int32_t* width, const int32_t* levels) {
  run_passes<false, false, true>(data, *span, pairs, *width, *levels, 0, nullptr);
}

void BVR_SFX(fft_pow2_bwd_pass512_z)(double* data, const int32_t* span, const double* pairs,
                                     const int32_t* width, const int32_t* levels, const int32_t* group) {
  run_passes<false, false, false>(data, *span, pairs, *width, *levels, *group, nullptr);
}

void BVR_SFX(fft_pow2_bwd_pass8192_z)(double* data, const int32_t* span, const double* pairs,
                                      const int32_t* width, const int32_t* levels, const double* scale) {
  [[maybe_unused]] const ptrdiff_t n = static_cast<ptrdiff_t>(*span) << *levels;
  assert(block_built_for(base_of_pairs(pairs, n), n));
  run_passes<false, true, true>(data, *span, pairs, *width, *levels, 0, scale);
}

void BVR_SFX(fft_bitrev_large_z)(double* data, const int32_t* n, const double* base) {
  const ptrdiff_t len = *n;
  const int32_t* list = block_pair_list(base, len);
  const int32_t count = list[1];
  const int32_t* pairs = list + 2;
  // The block pair list of this order: (0, 0) first, (n/16 - 1, n/16 - 1) last.
  assert(block_built_for(base, len));
  assert(pairs[0] == 0 && pairs[1] == 0);
  assert(pairs[2 * count - 2] == len / 16 - 1 && pairs[2 * count - 1] == len / 16 - 1);
  by_alignment(data, [&](auto aligned) { bitrev_blocks<aligned.value>(data, len, pairs, count); });
}

BVR_END

#endif  // !BVR_BUILD_IS_GEN && !BVR_BUILD_IS_SSE
