// Large single-precision power-of-two kernels of the SSE2, SSE3 and SSSE3
// builds (declarations and the calling order: lp_kernels_simd.h).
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
// 16384 points (strips of 256 positions per leg, four sweeps per strip), and
// 512-point blocks whose radix-4 steps run in closed form. Between the first
// and the last kernel of a direction the data is in the four-point split
// layout (32-byte units: four real parts, then four imaginary parts), so one
// 16-byte register holds one part of four neighbouring values. The radix-4
// step whose legs lie inside one unit runs on the x87 unit in long double and
// rounds only its stored results.
//
// Only SSE instructions are used; the SSE2, SSE3 and SSSE3 builds compile the
// same code. The SSE and generic builds have kernels of their own
// (lp_kernels_sse, lp_kernels_gen), so this unit is empty there.
#include "large_pow2/lp_kernels_simd.h"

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

using simd::cx4f;

// ---------------------------------------------------------------------------
// Twiddle multipliers: mul<true> multiplies by the stored value, mul<false>
// by its conjugate (the backward direction).

struct tw_one {
  template <bool Fwd>
  cx4f mul(const cx4f& x) const {
    return x;
  }
};
// The stored value -i: an exchange of the parts with one sign change.
struct tw_minus_i {
  template <bool Fwd>
  cx4f mul(const cx4f& x) const {
    return cx4f::ip<!Fwd>(x);
  }
};
// The stored value rho (1 - i), rho = sqrt(1/2): a sum and a difference of the
// parts, then one multiplication by rho.
struct tw_rho {
  __m128 rho;
  template <bool Fwd>
  cx4f mul(const cx4f& x) const {
    if constexpr (Fwd) return {simd::mul(simd::add(x.re, x.im), rho), simd::mul(simd::sub(x.im, x.re), rho)};
    else return {simd::mul(simd::sub(x.re, x.im), rho), simd::mul(simd::add(x.im, x.re), rho)};
  }
};
// Any value, its parts broadcast to the four lanes.
struct tw_vec {
  __m128 re, im;
  static tw_vec at(const float* pair) { return {_mm_set1_ps(pair[0]), _mm_set1_ps(pair[1])}; }
  template <bool Fwd>
  cx4f mul(const cx4f& x) const {
    return simd::twiddle<Fwd>(x, re, im);
  }
};

// ---------------------------------------------------------------------------
// One 32-byte unit of four values, read or written interleaved or split.

template <bool Aligned, bool Interleaved>
cx4f load_unit(const float* p) {
  if constexpr (Interleaved) return simd::split_cx4f(simd::load<Aligned>(p), simd::load<Aligned>(p + 4));
  else return simd::load_cx4f<Aligned>(p);
}
template <bool Aligned, bool Interleaved>
void store_unit(float* p, const cx4f& v) {
  if constexpr (Interleaved) {
    __m128 lo, hi;
    simd::interleave_cx4f(v, &lo, &hi);
    simd::store<Aligned>(p, lo);
    simd::store<Aligned>(p + 4, hi);
  } else {
    simd::store_cx4f<Aligned>(p, v);
  }
}
inline cx4f scaled(const cx4f& v, __m128 s) { return {simd::mul(v.re, s), simd::mul(v.im, s)}; }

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
inline void prefetch_next_unit(const float* p) { simd::prefetch_nta(reinterpret_cast<uintptr_t>(p) + 32); }

// Forward butterflies over `units` units of the legs at pa and pb:
// b' = w b; (a + b', a - b'), or with Rot (a - i b', a + i b').
template <bool Aligned, sweep_form F, bool Rot, class M>
void fwd_sweep(float* pa, float* pb, ptrdiff_t units, const M& w, __m128 s) {
  for (ptrdiff_t u = 0; u < units; ++u) {
    if constexpr (F.prefetch) {
      prefetch_next_unit(pa + 8 * u);
      prefetch_next_unit(pb + 8 * u);
    }
    const cx4f a = load_unit<Aligned, F.in_interleaved>(pa + 8 * u);
    const cx4f b = w.template mul<true>(load_unit<Aligned, F.in_interleaved>(pb + 8 * u));
    cx4f ra, rb;
    if constexpr (Rot) {
      ra = cx4f::sub_ip<true>(a, b);
      rb = cx4f::add_ip<true>(a, b);
    } else {
      ra = a + b;
      rb = a - b;
    }
    if constexpr (F.scale) {
      ra = scaled(ra, s);
      rb = scaled(rb, s);
    }
    store_unit<Aligned, F.out_interleaved>(pa + 8 * u, ra);
    store_unit<Aligned, F.out_interleaved>(pb + 8 * u, rb);
  }
}

// Backward butterflies: (a + b, conj(w) (a - b)), or with Rot
// (a + b, i conj(w) (a - b)).
template <bool Aligned, sweep_form F, bool Rot, class M>
void bwd_sweep(float* pa, float* pb, ptrdiff_t units, const M& w, __m128 s) {
  for (ptrdiff_t u = 0; u < units; ++u) {
    const cx4f a = load_unit<Aligned, F.in_interleaved>(pa + 8 * u);
    const cx4f b = load_unit<Aligned, F.in_interleaved>(pb + 8 * u);
    cx4f ra = a + b;
    cx4f rb = w.template mul<false>(a - b);
    if constexpr (Rot) rb = cx4f::ip<true>(rb);
    if constexpr (F.scale) {
      ra = scaled(ra, s);
      rb = scaled(rb, s);
    }
    store_unit<Aligned, F.out_interleaved>(pa + 8 * u, ra);
    store_unit<Aligned, F.out_interleaved>(pb + 8 * u, rb);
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
void r4_group(float* g, ptrdiff_t hq, ptrdiff_t width, const M1& w1, const M2& w2, __m128 s) {
  float* const l0 = g;
  float* const l1 = g + 2 * hq;
  float* const l2 = g + 4 * hq;
  float* const l3 = g + 6 * hq;
  const ptrdiff_t units = width / 4;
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
inline tw_vec pair_w1(const float* pairs, ptrdiff_t g) { return tw_vec::at(pairs + 4 * g); }
inline tw_vec pair_w2(const float* pairs, ptrdiff_t g) { return tw_vec::at(pairs + 4 * g + 2); }

// One radix-4 step of a pass kernel over `count` groups of four legs of hq
// values from `data`, the first of global index g0. With Special, group 0
// multiplies by nothing, and forward group 1 (W1 = -i, W2 = rho (1 - i)) takes
// rho from pass pair 0; the backward passes read pair 1 for group 1.
template <bool Aligned, bool Fwd, bool Special, bool Prefetch>
void r4_step(float* data, ptrdiff_t hq, ptrdiff_t g0, ptrdiff_t count, const float* pairs, ptrdiff_t width) {
  constexpr sweep_form kForm = split_form(Prefetch);
  const __m128 s = _mm_setzero_ps();
  for (ptrdiff_t i = 0; i < count; ++i) {
    float* const g = data + 8 * hq * i;
    const ptrdiff_t G = g0 + i;
    if (Special && G == 0) r4_group<Aligned, Fwd, kForm>(g, hq, width, tw_one{}, tw_one{}, s);
    else if (Fwd && Special && G == 1)
      r4_group<Aligned, Fwd, kForm>(g, hq, width, tw_minus_i{}, tw_rho{_mm_load_ps(pairs)}, s);
    else r4_group<Aligned, Fwd, kForm>(g, hq, width, pair_w1(pairs, G), pair_w2(pairs, G), s);
  }
}

// The bit-reversal block pair list of a block built for n points: word 0 is 0
// and word 1 the pair count (fft_bitrev_block_pair_count).
inline const int32_t* block_pair_list(const float* base, ptrdiff_t n) {
  return reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(base) + 8 * n);
}
// Whether the table block whose pass pairs lie at `pairs` was built for n
// points (its pair list stands at the offset and with the count of n).
[[maybe_unused]] inline bool block_built_for(const float* pairs, ptrdiff_t n) {
  const float* base = reinterpret_cast<const float*>(reinterpret_cast<const char*>(pairs) - 6 * n - 64);
  const int32_t* list = block_pair_list(base, n);
  return list[0] == 0 && list[1] == fft_bitrev_block_pair_count(static_cast<int32_t>(n));
}

// ---------------------------------------------------------------------------
// Whole-vector and group passes.

// Forward passes over a range of n values that is group k of its first
// level, e levels. Whole: the whole-vector pass (interleaved input, scaled);
// Special: group 0 and 1 of every step in closed form (k = 0).
template <bool Aligned, bool Whole, bool Special>
void fwd_passes(float* data, ptrdiff_t n, const float* pairs, ptrdiff_t width, int levels, ptrdiff_t k,
                __m128 s) {
  // Every forward pass but that of group 0 prefetches.
  constexpr bool kPrefetch = Whole || !Special;
  constexpr sweep_form kFirst{Whole, false, Whole, kPrefetch};
  ptrdiff_t hq, count;
  if (levels % 2 == 1) {
    const ptrdiff_t half = n / 2;
    if constexpr (Special) fwd_sweep<Aligned, kFirst, false>(data, data + 2 * half, half / 4, tw_one{}, s);
    else fwd_sweep<Aligned, kFirst, false>(data, data + 2 * half, half / 4, pair_w1(pairs, k), s);
    levels -= 1;
    hq = n / 8;
    count = 2;
  } else {
    if constexpr (Whole) {
      r4_group<Aligned, true, kFirst>(data, n / 4, width, tw_one{}, tw_one{}, s);
      levels -= 2;
      hq = n / 16;
      count = 4;
    } else {
      hq = n / 4;
      count = 1;
    }
  }
  for (; levels > 0; levels -= 2) {
    r4_step<Aligned, true, Special, kPrefetch>(data, hq, k * count, count, pairs, width);
    hq /= 4;
    count *= 4;
  }
}

// Backward passes joining 2^e pieces of n values into a range that is group
// k of its last level. Whole: the last pass (interleaved output, scaled).
template <bool Aligned, bool Whole, bool Special>
void bwd_passes(float* data, ptrdiff_t n, const float* pairs, ptrdiff_t width, int levels, ptrdiff_t k,
                __m128 s) {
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
    if constexpr (Special) bwd_sweep<Aligned, kLast, false>(data, data + 2 * half, half / 4, tw_one{}, s);
    else bwd_sweep<Aligned, kLast, false>(data, data + 2 * half, half / 4, pair_w1(pairs, k), s);
  }
}

// ---------------------------------------------------------------------------
// 512-point blocks.

// The three twiddles (w^2a, w^a, w^3a) of a group, as float pairs.
struct twiddles3 {
  float v[6];
};
inline twiddles3 record_twiddles(const float* records, ptrdiff_t g) {
  const float* r = records + 6 * g;
  return {{r[0], r[1], r[2], r[3], r[4], r[5]}};
}
// Groups 1 to 3 of block 0 in closed form: rho = sqrt(1/2), c = cos(pi/8),
// s = sin(pi/8); group 1 (-i, rho (1 - i), -rho (1 + i)), group 2
// (rho (1 - i), c - i s, s - i c), group 3 (-rho (1 + i), s - i c, -c + i s).
inline twiddles3 first_block_twiddles(ptrdiff_t g, float rho, float c, float s) {
  if (g == 1) return {{0.0f, -1.0f, rho, -rho, -rho, -rho}};
  if (g == 2) return {{rho, -rho, c, -s, s, -c}};
  return {{-rho, -rho, s, -c, -c, s}};
}
// The twiddles of group g in a step of block 0 (First) or of another block.
// Block 0 takes groups 1 to 3 from the constant vectors, or, in the forward
// last step, group 1 from the rho of group record 1.
inline twiddles3 block_twiddles(bool first, ptrdiff_t g, const float* records, const float* constants,
                                bool rho_from_record) {
  if (first && g == 1 && rho_from_record) return first_block_twiddles(1, records[8], 0.0f, 0.0f);
  if (first && g >= 1 && g <= 3 && !rho_from_record)
    return first_block_twiddles(g, constants[0], constants[4], -constants[8]);
  return record_twiddles(records, g);
}

// A radix-4 step in closed form on a group of four legs of hq values (hq a
// multiple of 4), unit by unit.
template <bool Aligned, bool Fwd, bool One>
void block_r4_group(float* g, ptrdiff_t hq, const twiddles3& t) {
  const tw_vec w2a = tw_vec::at(t.v), wa = tw_vec::at(t.v + 2), w3a = tw_vec::at(t.v + 4);
  auto tw = [&](const tw_vec& w, const cx4f& x) { return One ? x : w.template mul<Fwd>(x); };
  for (ptrdiff_t u = 0; u < hq / 4; ++u) {
    float* const p0 = g + 8 * u;
    float* const p1 = p0 + 2 * hq;
    float* const p2 = p0 + 4 * hq;
    float* const p3 = p0 + 6 * hq;
    if constexpr (Fwd) {
      prefetch_next_unit(p0);
      prefetch_next_unit(p1);
      prefetch_next_unit(p2);
      prefetch_next_unit(p3);
    }
    const cx4f x0 = simd::load_cx4f<Aligned>(p0), x1 = simd::load_cx4f<Aligned>(p1);
    const cx4f x2 = simd::load_cx4f<Aligned>(p2), x3 = simd::load_cx4f<Aligned>(p3);
    if constexpr (Fwd) {
      const cx4f u1 = tw(wa, x1), u2 = tw(w2a, x2), u3 = tw(w3a, x3);
      const cx4f a = x0 + u2, b = x0 - u2, c = u1 + u3, d = u1 - u3;
      simd::store_cx4f<Aligned>(p0, a + c);
      simd::store_cx4f<Aligned>(p1, a - c);
      simd::store_cx4f<Aligned>(p2, cx4f::sub_ip<true>(b, d));
      simd::store_cx4f<Aligned>(p3, cx4f::add_ip<true>(b, d));
    } else {
      const cx4f s01 = x0 + x1, d01 = x0 - x1, s23 = x2 + x3, d23 = x2 - x3;
      simd::store_cx4f<Aligned>(p0, s01 + s23);
      simd::store_cx4f<Aligned>(p1, tw(wa, cx4f::add_ip<true>(d01, d23)));
      simd::store_cx4f<Aligned>(p2, tw(w2a, s01 - s23));
      simd::store_cx4f<Aligned>(p3, tw(w3a, cx4f::sub_ip<true>(d01, d23)));
    }
  }
}

// Complex arithmetic of the x87 step, in long double.
struct cxl {
  long double re, im;
};
inline cxl operator+(cxl a, cxl b) { return {a.re + b.re, a.im + b.im}; }
inline cxl operator-(cxl a, cxl b) { return {a.re - b.re, a.im - b.im}; }
// a + i b and a - i b.
inline cxl add_i(cxl a, cxl b) { return {a.re - b.im, a.im + b.re}; }
inline cxl sub_i(cxl a, cxl b) { return {a.re + b.im, a.im - b.re}; }
// x times the stored pair w (forward) or its conjugate (backward).
template <bool Fwd>
inline cxl times(cxl x, const float* w) {
  const long double wr = w[0], wi = w[1];
  if constexpr (Fwd) return {x.re * wr - x.im * wi, x.im * wr + x.re * wi};
  else return {x.re * wr + x.im * wi, x.im * wr - x.re * wi};
}

// The radix-4 step whose legs lie inside one unit, on the x87 unit. Forward
// reads the split unit and writes the four results interleaved; backward
// reads four interleaved values and writes a split unit.
template <bool Fwd>
void unit_r4(float* p, const twiddles3* t) {
  if constexpr (Fwd) {
    cxl x[4];
    for (int l = 0; l < 4; ++l) x[l] = {p[l], p[4 + l]};
    if (t != nullptr) {
      x[1] = times<true>(x[1], t->v + 2);
      x[2] = times<true>(x[2], t->v);
      x[3] = times<true>(x[3], t->v + 4);
    }
    const cxl a = x[0] + x[2], b = x[0] - x[2], c = x[1] + x[3], d = x[1] - x[3];
    const cxl y[4] = {a + c, a - c, sub_i(b, d), add_i(b, d)};
    for (int l = 0; l < 4; ++l) {
      p[2 * l] = static_cast<float>(y[l].re);
      p[2 * l + 1] = static_cast<float>(y[l].im);
    }
  } else {
    cxl x[4];
    for (int l = 0; l < 4; ++l) x[l] = {p[2 * l], p[2 * l + 1]};
    const cxl s01 = x[0] + x[1], d01 = x[0] - x[1], s23 = x[2] + x[3], d23 = x[2] - x[3];
    cxl y[4] = {s01 + s23, add_i(d01, d23), s01 - s23, sub_i(d01, d23)};
    if (t != nullptr) {
      y[1] = times<false>(y[1], t->v + 2);
      y[2] = times<false>(y[2], t->v);
      y[3] = times<false>(y[3], t->v + 4);
    }
    for (int l = 0; l < 4; ++l) {
      p[l] = static_cast<float>(y[l].re);
      p[4 + l] = static_cast<float>(y[l].im);
    }
  }
}

// One radix-4 step of a block: `count` groups of four legs of hq values, the
// first of global index g0.
template <bool Aligned, bool Fwd, bool First>
void block_step(float* data, ptrdiff_t hq, ptrdiff_t g0, ptrdiff_t count, const float* records,
                const float* constants) {
  for (ptrdiff_t i = 0; i < count; ++i) {
    const ptrdiff_t G = g0 + i;
    float* const g = data + 8 * hq * i;
    const bool one = First && G == 0;
    if (hq == 1) {
      if constexpr (Fwd) prefetch_next_unit(g);
      const twiddles3 t = block_twiddles(First, G, records, constants, Fwd);
      unit_r4<Fwd>(g, one ? nullptr : &t);
    } else if (one) {
      block_r4_group<Aligned, Fwd, true>(g, hq, twiddles3{});
    } else {
      block_r4_group<Aligned, Fwd, false>(g, hq, block_twiddles(First, G, records, constants, false));
    }
  }
}

// All e levels of a block of n = 2^e values that is group j of its first
// level. Forward: a radix-2 level first when e is odd, then radix-4 steps down
// to legs of one value; backward the reverse.
template <bool Aligned, bool Fwd, bool First>
void block_levels(float* data, ptrdiff_t n, const float* records, const float* constants, int levels,
                  ptrdiff_t j) {
  const __m128 s = _mm_setzero_ps();
  const ptrdiff_t half = n / 2;
  if constexpr (Fwd) {
    ptrdiff_t hq = n / 4, count = 1;
    if (levels % 2 == 1) {
      constexpr sweep_form kStream = split_form(true);
      if constexpr (First) fwd_sweep<Aligned, kStream, false>(data, data + 2 * half, half / 4, tw_one{}, s);
      else fwd_sweep<Aligned, kStream, false>(data, data + 2 * half, half / 4, tw_vec::at(records + 6 * j), s);
      hq = n / 8;
      count = 2;
    }
    for (; hq >= 1; hq /= 4, count *= 4)
      block_step<Aligned, true, First>(data, hq, j * count, count, records, constants);
  } else {
    ptrdiff_t hq = 1, count = n / 4;
    for (; count >= 1; hq *= 4, count /= 4)
      block_step<Aligned, false, First>(data, hq, j * count, count, records, constants);
    if (levels % 2 == 1) {
      if constexpr (First) bwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 4, tw_one{}, s);
      else bwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 4, tw_vec::at(records + 6 * j), s);
    }
  }
}

// ---------------------------------------------------------------------------
// Bit reversal by 4 x 4 blocks: block g is the values a n/4 + 4g + p (row a,
// column p); block g receives old block h with B_g[a][p] = B_h[rev2(p)][rev2(a)],
// rev2 exchanging 1 and 2. A row is two 16-byte halves of two values each;
// the transposition moves 8-byte halves between them (moves only, the bits
// go through unchanged).

template <bool Aligned>
void load_block(const float* row0, ptrdiff_t quarter, __m128 b[4][2]) {
  for (int a = 0; a < 4; ++a) {
    b[a][0] = simd::load<Aligned>(row0 + 2 * quarter * a);
    b[a][1] = simd::load<Aligned>(row0 + 2 * quarter * a + 4);
  }
}
template <bool Aligned>
void store_reversed(float* row0, ptrdiff_t quarter, __m128 const b[4][2]) {
  const __m128 rows[4][2] = {
      {_mm_movelh_ps(b[0][0], b[2][0]), _mm_movelh_ps(b[1][0], b[3][0])},
      {_mm_movelh_ps(b[0][1], b[2][1]), _mm_movelh_ps(b[1][1], b[3][1])},
      {_mm_movehl_ps(b[2][0], b[0][0]), _mm_movehl_ps(b[3][0], b[1][0])},
      {_mm_movehl_ps(b[2][1], b[0][1]), _mm_movehl_ps(b[3][1], b[1][1])},
  };
  for (int a = 0; a < 4; ++a) {
    simd::store<Aligned>(row0 + 2 * quarter * a, rows[a][0]);
    simd::store<Aligned>(row0 + 2 * quarter * a + 4, rows[a][1]);
  }
}
template <bool Aligned>
void bitrev_blocks(float* data, ptrdiff_t n, const int32_t* pairs, int32_t count) {
  const ptrdiff_t quarter = n / 4;
  for (int32_t i = 0; i < count; ++i) {
    float* const g = data + 8 * static_cast<ptrdiff_t>(pairs[2 * i]);
    float* const h = data + 8 * static_cast<ptrdiff_t>(pairs[2 * i + 1]);
    __m128 bg[4][2], bh[4][2];
    load_block<Aligned>(g, quarter, bg);
    load_block<Aligned>(h, quarter, bh);
    store_reversed<Aligned>(g, quarter, bh);
    if (g != h) store_reversed<Aligned>(h, quarter, bg);
  }
}

// Runs body with std::true_type when data lies on a 16-byte boundary (the
// aligned copy of a kernel's loops), else with std::false_type.
template <class Body>
void by_alignment(const float* data, Body body) {
  if (simd::aligned16(data)) body(std::true_type{});
  else body(std::false_type{});
}

// The pass kernels and the block kernels, in their aligned or unaligned copy.
template <bool Fwd, bool Whole, bool Special>
void run_passes(float* data, ptrdiff_t n, const float* pairs, ptrdiff_t width, int levels, ptrdiff_t k,
                const float* scale) {
  const __m128 s = Whole ? _mm_set1_ps(*scale) : _mm_setzero_ps();
  by_alignment(data, [&](auto aligned) {
    if constexpr (Fwd) fwd_passes<aligned.value, Whole, Special>(data, n, pairs, width, levels, k, s);
    else bwd_passes<aligned.value, Whole, Special>(data, n, pairs, width, levels, k, s);
  });
}
template <bool Fwd, bool First>
void run_block(float* data, ptrdiff_t n, const float* records, const float* constants, int levels, ptrdiff_t j) {
  by_alignment(data, [&](auto aligned) {
    block_levels<aligned.value, Fwd, First>(data, n, records, constants, levels, j);
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points.

void BVR_SFX(fft_pow2_fwd_pass16384_c)(float* data, const int32_t* length, const float* pairs,
                                       const int32_t* width, const int32_t* levels, const float* scale) {
  const ptrdiff_t n = *length;
  assert(block_built_for(pairs, n));
  run_passes<true, true, true>(data, n, pairs, *width, *levels, 0, scale);
}

void BVR_SFX(fft_pow2_fwd_pass512_first_c)(float* data, const int32_t* length, const float* pairs,
                                           const int32_t* width, const int32_t* levels) {
  run_passes<true, false, true>(data, *length, pairs, *width, *levels, 0, nullptr);
}

void BVR_SFX(fft_pow2_fwd_pass512_c)(float* data, const int32_t* length, const float* pairs, const int32_t* width,
                                     const int32_t* levels, const int32_t* group) {
  run_passes<true, false, false>(data, *length, pairs, *width, *levels, *group, nullptr);
}

void BVR_SFX(fft_pow2_fwd_block512_first_c)(float* data, const int32_t* length, const float* records,
                                            const float* constants, const int32_t* levels) {
  run_block<true, true>(data, *length, records, constants, *levels, 0);
}

void BVR_SFX(fft_pow2_fwd_block512_c)(float* data, const int32_t* length, const float* records,
                                      const int32_t* levels, const int32_t* block) {
  run_block<true, false>(data, *length, records, nullptr, *levels, *block);
}

void BVR_SFX(fft_pow2_bwd_block512_first_c)(float* data, const int32_t* length, const float* records,
                                            const float* constants, const int32_t* levels) {
  run_block<false, true>(data, *length, records, constants, *levels, 0);
}

void BVR_SFX(fft_pow2_bwd_block512_c)(float* data, const int32_t* length, const float* records,
                                      const int32_t* levels, const int32_t* block) {
  run_block<false, false>(data, *length, records, nullptr, *levels, *block);
}

void BVR_SFX(fft_pow2_bwd_pass512_first_c)(float* data, const int32_t* length, const float* pairs,
                                           const int32_t* width, const int32_t* levels) {
  run_passes<false, false, true>(data, *length, pairs, *width, *levels, 0, nullptr);
}

void BVR_SFX(fft_pow2_bwd_pass512_c)(float* data, const int32_t* length, const float* pairs, const int32_t* width,
                                     const int32_t* levels, const int32_t* group) {
  run_passes<false, false, false>(data, *length, pairs, *width, *levels, *group, nullptr);
}

void BVR_SFX(fft_pow2_bwd_pass16384_c)(float* data, const int32_t* length, const float* pairs,
                                       const int32_t* width, const int32_t* levels, const float* scale) {
  assert(block_built_for(pairs, static_cast<ptrdiff_t>(*length) << *levels));
  run_passes<false, true, true>(data, *length, pairs, *width, *levels, 0, scale);
}

void BVR_SFX(fft_pow2_bitrev_large_c)(float* data, const int32_t* n, const int32_t* /*increment*/,
                                      const float* base) {
  const ptrdiff_t len = *n;
  const int32_t* list = block_pair_list(base, len);
  const int32_t count = list[1];
  const int32_t* pairs = list + 2;
  // The block pair list of this order: (0, 0) first, (n/16 - 1, n/16 - 1) last.
  assert(list[0] == 0 && count == fft_bitrev_block_pair_count(*n));
  assert(pairs[0] == 0 && pairs[1] == 0);
  assert(pairs[2 * count - 2] == len / 16 - 1 && pairs[2 * count - 1] == len / 16 - 1);
  by_alignment(data, [&](auto aligned) { bitrev_blocks<aligned.value>(data, len, pairs, count); });
}

BVR_END

#endif  // !BVR_BUILD_IS_GEN && !BVR_BUILD_IS_SSE
