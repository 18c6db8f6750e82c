// The SSE build's kernels of the large single-precision power-of-two
// transforms, orders 16 and up (see lp_kernels_sse.h for the order in which
// a compute runs them). The build's bit reversal is the short bit reversal
// of lp_short_simd.cpp.
// The file is compiled with every build; only the SSE build has content.
//
// The transform is radix-2 decimation in time forward (b = t x[i + h];
// x[i] += b; x[i + h] = x[i] - b, levels of span n/2 down to 1) and its
// mirror backward (d = x[i] - x[i + h]; x[i] += x[i + h]; x[i + h] = conj(t) d,
// span 1 up to n/2), where group G of a level uses t = w^rev_(L-1)(G),
// w = exp(-2 pi i / n). Levels go in pairs as radix-4 steps of group G with
// a = rev_(L-2)(G) and the twiddles (w^2a, w^a, w^3a) of group record G
// (24 bytes at B + 24G) or (w^2a, w^a) of pass pair G (16 bytes at P + 16G).
// Group and block indices are global because the twiddles depend on them.
//
// The passes across ranges and inside a range walk the four legs of a
// radix-4 step in strips of W positions, four pair sweeps per strip, so the
// strip stays in the first-level cache for both levels; the 512-point blocks
// compute each step in closed form. Every vector operation works on four
// elements of one quad-split unit. The one step whose legs lie inside a unit
// (the last of a forward block, the first of a backward block) is computed on
// the x87 unit in long double, each result rounded once when stored.
#include "large_pow2/lp_kernels_sse.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/simd/simd128.h"
#include "large_pow2/lp_quad_levels.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_SSE
BVR_BEGIN

namespace {

using simd::cx4f;

// Four elements from element e (a multiple of 4), interleaved or quad-split
// (both forms occupy the 32 bytes from float 2e): quad::load_unit and
// quad::store_unit.
using quad::load_unit;
using quad::store_unit;

// ---------------------------------------------------------------------------
// The factors a sweep applies, each a product by one complex constant.

struct by_one {
  cx4f operator()(const cx4f& v) const { return v; }
};
// -i v = (im, -re).
struct by_minus_i {
  cx4f operator()(const cx4f& v) const { return {v.im, simd::neg(v.re)}; }
};
// i v = (-im, re).
struct by_plus_i {
  cx4f operator()(const cx4f& v) const { return {simd::neg(v.im), v.re}; }
};
// rho (1 - i) v = rho ((re + im) + i (im - re)): a sum, a difference and one
// multiplication by rho.
struct by_rho_minus_i {
  __m128 rho;
  cx4f operator()(const cx4f& v) const {
    return {simd::mul(simd::add(v.re, v.im), rho), simd::mul(simd::sub(v.im, v.re), rho)};
  }
};
// -rho (1 + i) v = rho ((im - re) - i (re + im)).
struct by_minus_rho_plus_i {
  __m128 rho;
  cx4f operator()(const cx4f& v) const {
    return {simd::mul(simd::sub(v.im, v.re), rho), simd::neg(simd::mul(simd::add(v.re, v.im), rho))};
  }
};
// (re + i im) v for a table value; the backward sweeps pass conjugates and
// i-rotations of the stored values, which are exact sign changes and swaps.
struct by_value {
  __m128 re, im;
  by_value(float r, float i) : re(_mm_set1_ps(r)), im(_mm_set1_ps(i)) {}
  cx4f operator()(const cx4f& v) const { return simd::twiddle<true>(v, re, im); }
};

// ---------------------------------------------------------------------------
// Pair sweeps over count positions (a multiple of 4) of the legs from
// elements p and q. Both results come from the values the legs held before.

// Forward: b = f x[q]; x[p] = x[p] + b; x[q] = x[p] - b.
template <bool Aligned, bool InInterleaved, class F>
void sweep_fwd(float* x, ptrdiff_t p, ptrdiff_t q, ptrdiff_t count, F f) {
  for (ptrdiff_t i = 0; i < count; i += 4) {
    const cx4f u = load_unit<Aligned, InInterleaved>(x, p + i);
    const cx4f b = f(load_unit<Aligned, InInterleaved>(x, q + i));
    store_unit<Aligned, false>(x, p + i, u + b);
    store_unit<Aligned, false>(x, q + i, u - b);
  }
}

// Backward: d = x[p] - x[q]; x[p] = x[p] + x[q]; x[q] = f d. The scaled form
// (the last level of a transform) multiplies both results by s and writes
// them interleaved.
template <bool Aligned, bool Scaled, class F>
void sweep_bwd(float* x, ptrdiff_t p, ptrdiff_t q, ptrdiff_t count, F f, __m128 s) {
  for (ptrdiff_t i = 0; i < count; i += 4) {
    const cx4f u = load_unit<Aligned, false>(x, p + i);
    const cx4f v = load_unit<Aligned, false>(x, q + i);
    if constexpr (Scaled) {
      const cx4f a = u + v, d = f(u - v);
      store_unit<Aligned, true>(x, p + i, {simd::mul(a.re, s), simd::mul(a.im, s)});
      store_unit<Aligned, true>(x, q + i, {simd::mul(d.re, s), simd::mul(d.im, s)});
    } else {
      store_unit<Aligned, false>(x, p + i, u + v);
      store_unit<Aligned, false>(x, q + i, f(u - v));
    }
  }
}

// ---------------------------------------------------------------------------
// Radix-4 steps of the passes, strip by strip. A step of m groups over a range
// of len elements has legs of h = len / (4m) positions; group g of the step
// (global index base + g) covers the 4h elements from 4hg.

// Forward strip sweeps of one group: legs 0, 2 and 1, 3 with w^2a, then legs
// 0, 1 with w^a and legs 2, 3 with -i w^a. The first two sweeps may read
// interleaved elements (the first step of a transform); all write quad-split.
template <bool Aligned, bool InInterleaved, class F2, class F1, class F1i>
void fwd_group_strips(float* x, ptrdiff_t g0, ptrdiff_t h, ptrdiff_t w, F2 f2, F1 f1, F1i f1i) {
  for (ptrdiff_t q0 = 0; q0 < h; q0 += w) {
    const ptrdiff_t c = w < h - q0 ? w : h - q0;
    const ptrdiff_t a0 = g0 + q0, a1 = a0 + h, a2 = a1 + h, a3 = a2 + h;
    // A hint for the next 32 bytes of the legs of the first sweep.
    simd::prefetch_nta(reinterpret_cast<uintptr_t>(x + 2 * (a0 + c)));
    simd::prefetch_nta(reinterpret_cast<uintptr_t>(x + 2 * (a2 + c)));
    sweep_fwd<Aligned, InInterleaved>(x, a0, a2, c, f2);
    sweep_fwd<Aligned, InInterleaved>(x, a1, a3, c, f2);
    sweep_fwd<Aligned, false>(x, a0, a1, c, f1);
    sweep_fwd<Aligned, false>(x, a2, a3, c, f1i);
  }
}

// One forward step. In the first range (special) group 0 multiplies by
// nothing and group 1 uses w^2a = -i and w^a = rho (1 - i) with rho from pass
// pair 0; every other group reads its pass pair.
template <bool Aligned, bool InInterleaved>
void fwd_pass_step(float* x, ptrdiff_t len, ptrdiff_t m, ptrdiff_t base, const float* pairs, ptrdiff_t w,
                   bool special) {
  const ptrdiff_t h = len / (4 * m);
  for (ptrdiff_t g = 0; g < m; ++g) {
    const ptrdiff_t group = base + g, g0 = 4 * h * g;
    if (special && group == 0) {
      fwd_group_strips<Aligned, InInterleaved>(x, g0, h, w, by_one{}, by_one{}, by_minus_i{});
    } else if (special && group == 1) {
      const __m128 rho = simd::load<false>(pairs);
      fwd_group_strips<Aligned, InInterleaved>(x, g0, h, w, by_minus_i{}, by_rho_minus_i{rho},
                                               by_minus_rho_plus_i{rho});
    } else {
      const float* pr = pairs + 4 * group;
      fwd_group_strips<Aligned, InInterleaved>(x, g0, h, w, by_value(pr[0], pr[1]), by_value(pr[2], pr[3]),
                                               by_value(pr[3], -pr[2]));
    }
  }
}

// e forward levels of the range of len elements from x, group k of its first
// level: a radix-2 level first when e is odd (w^2a of pass pair k, none in the
// first range), then radix-4 steps. interleaved: the input is interleaved.
template <bool Aligned>
void fwd_pass(float* x, ptrdiff_t len, const float* pairs, ptrdiff_t w, int e, ptrdiff_t k, bool special,
              bool interleaved) {
  ptrdiff_t m = 1, base = k;
  if (e & 1) {
    const ptrdiff_t h = len / 2;
    if (special) {
      if (interleaved) sweep_fwd<Aligned, true>(x, 0, h, h, by_one{});
      else sweep_fwd<Aligned, false>(x, 0, h, h, by_one{});
    } else {
      sweep_fwd<Aligned, false>(x, 0, h, h, by_value(pairs[4 * k], pairs[4 * k + 1]));
    }
    m = 2;
    base = 2 * k;
    interleaved = false;
    --e;
  }
  for (; e >= 2; e -= 2) {
    if (interleaved) fwd_pass_step<Aligned, true>(x, len, m, base, pairs, w, special);
    else fwd_pass_step<Aligned, false>(x, len, m, base, pairs, w, special);
    interleaved = false;
    m *= 4;
    base *= 4;
  }
}

// Backward strip sweeps of one group: legs 0, 1 with conj(w^a), legs 2, 3
// with i conj(w^a), then legs 0, 2 and 1, 3 with conj(w^2a); the last two
// scale and write interleaved in the last step of a transform.
template <bool Aligned, bool Scaled, class F1, class F1i, class F2>
void bwd_group_strips(float* x, ptrdiff_t g0, ptrdiff_t h, ptrdiff_t w, F1 f1, F1i f1i, F2 f2, __m128 s) {
  for (ptrdiff_t q0 = 0; q0 < h; q0 += w) {
    const ptrdiff_t c = w < h - q0 ? w : h - q0;
    const ptrdiff_t a0 = g0 + q0, a1 = a0 + h, a2 = a1 + h, a3 = a2 + h;
    sweep_bwd<Aligned, false>(x, a0, a1, c, f1, s);
    sweep_bwd<Aligned, false>(x, a2, a3, c, f1i, s);
    sweep_bwd<Aligned, Scaled>(x, a0, a2, c, f2, s);
    sweep_bwd<Aligned, Scaled>(x, a1, a3, c, f2, s);
  }
}

// One backward step: group 0 multiplies by nothing (i in the second sweep),
// every other group reads its pass pair. Only the last step of a transform,
// which has group 0 alone, scales.
template <bool Aligned, bool Scaled>
void bwd_pass_step(float* x, ptrdiff_t len, ptrdiff_t m, ptrdiff_t base, const float* pairs, ptrdiff_t w, __m128 s) {
  const ptrdiff_t h = len / (4 * m);
  for (ptrdiff_t g = 0; g < m; ++g) {
    const ptrdiff_t group = base + g, g0 = 4 * h * g;
    if (group == 0) {
      bwd_group_strips<Aligned, Scaled>(x, g0, h, w, by_one{}, by_plus_i{}, by_one{}, s);
    } else if constexpr (!Scaled) {
      const float* pr = pairs + 4 * group;
      bwd_group_strips<Aligned, false>(x, g0, h, w, by_value(pr[2], -pr[3]), by_value(pr[3], pr[2]),
                                       by_value(pr[0], -pr[1]), s);
    }
  }
}

// e backward levels of the range of len elements from x, group k of its
// first level: radix-4 steps from the smallest span up, then a radix-2 level
// when e is odd (conj(w^2a) of pass pair k, none for group 0). With a scale,
// the last level multiplies by it and writes interleaved.
template <bool Aligned>
void bwd_pass(float* x, ptrdiff_t len, const float* pairs, ptrdiff_t w, int e, ptrdiff_t k, const float* scale) {
  const __m128 s = _mm_set1_ps(scale != nullptr ? *scale : 1.0f);
  const bool odd = (e & 1) != 0;
  const ptrdiff_t m0 = odd ? 2 : 1;
  for (int t = e / 2 - 1; t >= 0; --t) {
    const ptrdiff_t m = m0 << (2 * t);
    if (scale != nullptr && !odd && t == 0) bwd_pass_step<Aligned, true>(x, len, m, k * m, pairs, w, s);
    else bwd_pass_step<Aligned, false>(x, len, m, k * m, pairs, w, s);
  }
  if (odd) {
    const ptrdiff_t h = len / 2;
    if (scale != nullptr) sweep_bwd<Aligned, true>(x, 0, h, h, by_one{}, s);
    else if (k == 0) sweep_bwd<Aligned, false>(x, 0, h, h, by_one{}, s);
    else sweep_bwd<Aligned, false>(x, 0, h, h, by_value(pairs[4 * k], -pairs[4 * k + 1]), s);
  }
}

// ---------------------------------------------------------------------------
// 512-point blocks. A group's twiddles are six floats (w^2a, w^a, w^3a): its
// group record, or for groups 0 to 3 of block 0 a record formed from rho,
// cos(pi/8) and -sin(pi/8).

struct block_twiddles {
  const float* records;  // group records at B
  float first[4][6];     // groups 0 .. 3 of block 0, when from_constants
  bool from_constants;
  const float* of(ptrdiff_t group) const { return from_constants && group < 4 ? first[group] : records + 6 * group; }
};

// Records of groups 1 .. 3 from rho, c = cos(pi/8) and ms = -sin(pi/8):
// group 1 (-i, rho (1 - i), -rho (1 + i)); group 2 (rho (1 - i),
// c - i sin, sin - i c); group 3 (-rho (1 + i), sin - i c, -c + i sin).
// Group 0 is never multiplied.
void set_first_records(block_twiddles& t, float rho, float c, float ms) {
  const float r[4][6] = {{1, 0, 1, 0, 1, 0},
                         {0, -1, rho, -rho, -rho, -rho},
                         {rho, -rho, c, ms, -ms, -c},
                         {-rho, -rho, -ms, -c, -c, -ms}};
  std::memcpy(t.first, r, sizeof r);
  t.from_constants = true;
}

// A group's six twiddle floats, each broadcast to the four lanes.
struct record_vectors {
  __m128 w2r, w2i, w1r, w1i, w3r, w3i;
  explicit record_vectors(const float* tw)
      : w2r(_mm_set1_ps(tw[0])), w2i(_mm_set1_ps(tw[1])), w1r(_mm_set1_ps(tw[2])), w1i(_mm_set1_ps(tw[3])),
        w3r(_mm_set1_ps(tw[4])), w3i(_mm_set1_ps(tw[5])) {}
};

// Forward radix-4 step of one group in closed form over its h positions
// (h a multiple of 4): t1 = w^a x1, t2 = w^2a x2, t3 = w^3a x3;
// x0 = (x0 + t2) + (t1 + t3), x1 = (x0 + t2) - (t1 + t3),
// x2 = (x0 - t2) - i (t1 - t3), x3 = (x0 - t2) + i (t1 - t3).
template <bool Aligned>
void fwd_block_group(float* x, ptrdiff_t g0, ptrdiff_t h, const float* tw, bool plain) {
  const record_vectors w(tw);
  for (ptrdiff_t i = 0; i < h; i += 4) {
    const ptrdiff_t a0 = g0 + i;
    const cx4f x0 = load_unit<Aligned, false>(x, a0);
    cx4f x1 = load_unit<Aligned, false>(x, a0 + h), x2 = load_unit<Aligned, false>(x, a0 + 2 * h),
         x3 = load_unit<Aligned, false>(x, a0 + 3 * h);
    if (!plain) {
      x1 = simd::twiddle<true>(x1, w.w1r, w.w1i);
      x2 = simd::twiddle<true>(x2, w.w2r, w.w2i);
      x3 = simd::twiddle<true>(x3, w.w3r, w.w3i);
    }
    const cx4f a = x0 + x2, b = x0 - x2, c = x1 + x3, d = x1 - x3;
    store_unit<Aligned, false>(x, a0, a + c);
    store_unit<Aligned, false>(x, a0 + h, a - c);
    store_unit<Aligned, false>(x, a0 + 2 * h, cx4f::sub_ip<true>(b, d));
    store_unit<Aligned, false>(x, a0 + 3 * h, cx4f::add_ip<true>(b, d));
  }
}

// Backward radix-4 step of one group in closed form:
// y0 = (y0 + y1) + (y2 + y3), y1 = conj(w^a) ((y0 - y1) + i (y2 - y3)),
// y2 = conj(w^2a) ((y0 + y1) - (y2 + y3)), y3 = conj(w^3a) ((y0 - y1) - i (y2 - y3)).
template <bool Aligned>
void bwd_block_group(float* x, ptrdiff_t g0, ptrdiff_t h, const float* tw, bool plain) {
  const record_vectors w(tw);
  for (ptrdiff_t i = 0; i < h; i += 4) {
    const ptrdiff_t a0 = g0 + i;
    const cx4f y0 = load_unit<Aligned, false>(x, a0), y1 = load_unit<Aligned, false>(x, a0 + h),
               y2 = load_unit<Aligned, false>(x, a0 + 2 * h), y3 = load_unit<Aligned, false>(x, a0 + 3 * h);
    const cx4f s01 = y0 + y1, d01 = y0 - y1, s23 = y2 + y3, d23 = y2 - y3;
    cx4f o1 = cx4f::add_ip<true>(d01, d23), o2 = s01 - s23, o3 = cx4f::sub_ip<true>(d01, d23);
    if (!plain) {
      o1 = simd::twiddle<false>(o1, w.w1r, w.w1i);
      o2 = simd::twiddle<false>(o2, w.w2r, w.w2i);
      o3 = simd::twiddle<false>(o3, w.w3r, w.w3i);
    }
    store_unit<Aligned, false>(x, a0, s01 + s23);
    store_unit<Aligned, false>(x, a0 + h, o1);
    store_unit<Aligned, false>(x, a0 + 2 * h, o2);
    store_unit<Aligned, false>(x, a0 + 3 * h, o3);
  }
}

using xcx = long double;

// A complex product on the x87 unit.
inline void mul_x87(xcx& re, xcx& im, const float* w, bool conj) {
  const xcx wr = w[0], wi = conj ? -static_cast<xcx>(w[1]) : static_cast<xcx>(w[1]);
  const xcx r = re * wr - im * wi;
  im = re * wi + im * wr;
  re = r;
}

// The last forward step of a block: each group is one quad-split unit at
// float u, computed on the x87 unit and written as four interleaved elements.
void fwd_unit_x87(float* u, const float* tw, bool plain) {
  xcx r[4], i[4];
  for (int p = 0; p < 4; ++p) {
    r[p] = u[p];
    i[p] = u[4 + p];
  }
  if (!plain) {
    mul_x87(r[1], i[1], tw + 2, false);
    mul_x87(r[2], i[2], tw + 0, false);
    mul_x87(r[3], i[3], tw + 4, false);
  }
  const xcx ar = r[0] + r[2], ai = i[0] + i[2], br = r[0] - r[2], bi = i[0] - i[2];
  const xcx cr = r[1] + r[3], ci = i[1] + i[3], dr = r[1] - r[3], di = i[1] - i[3];
  // (a + c), (a - c), b - i d, b + i d
  const float out[8] = {static_cast<float>(ar + cr), static_cast<float>(ai + ci), static_cast<float>(ar - cr),
                        static_cast<float>(ai - ci), static_cast<float>(br + di), static_cast<float>(bi - dr),
                        static_cast<float>(br - di), static_cast<float>(bi + dr)};
  std::memcpy(u, out, sizeof out);
}

// The first backward step of a block: four interleaved elements at float u,
// computed on the x87 unit and written as one quad-split unit.
void bwd_unit_x87(float* u, const float* tw, bool plain) {
  xcx r[4], i[4];
  for (int p = 0; p < 4; ++p) {
    r[p] = u[2 * p];
    i[p] = u[2 * p + 1];
  }
  const xcx sr = r[0] + r[1], si = i[0] + i[1], dr = r[0] - r[1], di = i[0] - i[1];
  const xcx tr = r[2] + r[3], ti = i[2] + i[3], er = r[2] - r[3], ei = i[2] - i[3];
  xcx o0r = sr + tr, o0i = si + ti;
  xcx o1r = dr - ei, o1i = di + er;  // d + i e
  xcx o2r = sr - tr, o2i = si - ti;
  xcx o3r = dr + ei, o3i = di - er;  // d - i e
  if (!plain) {
    mul_x87(o1r, o1i, tw + 2, true);
    mul_x87(o2r, o2i, tw + 0, true);
    mul_x87(o3r, o3i, tw + 4, true);
  }
  const float out[8] = {static_cast<float>(o0r), static_cast<float>(o1r), static_cast<float>(o2r),
                        static_cast<float>(o3r), static_cast<float>(o0i), static_cast<float>(o1i),
                        static_cast<float>(o2i), static_cast<float>(o3i)};
  std::memcpy(u, out, sizeof out);
}

// The e levels of a forward block of len = 2^e elements, group j of its first
// level: a radix-2 level when e is odd (w^2a of record j, none for block 0),
// radix-4 steps of m = 2, 8, 32, ... groups (j m .. j m + m - 1), the last one
// per unit on the x87 unit. vector_tw and last_tw give the twiddles of the
// vector steps and of the last step.
template <bool Aligned>
void fwd_block(float* x, ptrdiff_t len, int e, ptrdiff_t j, const block_twiddles& vector_tw,
               const block_twiddles& last_tw) {
  ptrdiff_t m = 1;
  if (e & 1) {
    const ptrdiff_t h = len / 2;
    if (j == 0) sweep_fwd<Aligned, false>(x, 0, h, h, by_one{});
    else sweep_fwd<Aligned, false>(x, 0, h, h, by_value(vector_tw.records[6 * j], vector_tw.records[6 * j + 1]));
    m = 2;
  }
  for (; 4 * m < len; m *= 4) {
    const ptrdiff_t h = len / (4 * m);
    for (ptrdiff_t g = 0; g < m; ++g) {
      const ptrdiff_t group = j * m + g;
      fwd_block_group<Aligned>(x, 4 * h * g, h, vector_tw.of(group), group == 0);
    }
  }
  for (ptrdiff_t g = 0; g < m; ++g) {
    const ptrdiff_t group = j * m + g;
    fwd_unit_x87(x + 8 * g, last_tw.of(group), group == 0);
  }
}

// The e levels of a backward block: the first radix-4 step per interleaved
// group of four on the x87 unit, the further steps in quad-split layout, and
// the radix-2 level last when e is odd.
template <bool Aligned>
void bwd_block(float* x, ptrdiff_t len, int e, ptrdiff_t j, const block_twiddles& tw) {
  ptrdiff_t m = len / 4;
  for (ptrdiff_t g = 0; g < m; ++g) {
    const ptrdiff_t group = j * m + g;
    bwd_unit_x87(x + 8 * g, tw.of(group), group == 0);
  }
  for (m /= 4; m >= ((e & 1) ? 2 : 1); m /= 4) {
    const ptrdiff_t h = len / (4 * m);
    for (ptrdiff_t g = 0; g < m; ++g) {
      const ptrdiff_t group = j * m + g;
      bwd_block_group<Aligned>(x, 4 * h * g, h, tw.of(group), group == 0);
    }
  }
  if (e & 1) {
    const ptrdiff_t h = len / 2;
    const __m128 unused = _mm_setzero_ps();
    if (j == 0) sweep_bwd<Aligned, false>(x, 0, h, h, by_one{}, unused);
    else sweep_bwd<Aligned, false>(x, 0, h, h, by_value(tw.records[6 * j], -tw.records[6 * j + 1]), unused);
  }
}

#ifndef NDEBUG
// Whether the table block whose kernel base lies 6n bytes below the constant
// vectors was built for n: its pass pair 0 and constant vectors hold rho, and
// group record 1 holds w^(n/4) = -i and w^(n/8) = rho (1 - i).
bool plan_matches(const float* consts, ptrdiff_t n) {
  const float* b = consts - 3 * n / 2;
  const float rho = consts[0];
  for (int t = 0; t < 4; ++t)
    if (consts[t] != rho || consts[16 + t] != rho) return false;
  const float d = b[8] - rho;
  return rho > 0.7071067f && rho < 0.7071068f && b[7] == -1.0f && d < 1e-7f && d > -1e-7f;
}

#endif

}  // namespace

// ---------------------------------------------------------------------------
// Forward kernels.

void fft_pow2_fwd_pass32768_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                  const int32_t* levels, const float* /*unused*/) {
  assert(plan_matches(pairs - 16, *n));
  if (simd::aligned16(data)) fwd_pass<true>(data, *n, pairs, *strip, *levels, 0, true, true);
  else fwd_pass<false>(data, *n, pairs, *strip, *levels, 0, true, true);
}

void fft_pow2_fwd_pass512_first_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                      const int32_t* levels) {
  if (simd::aligned16(data)) fwd_pass<true>(data, *n, pairs, *strip, *levels, 0, true, false);
  else fwd_pass<false>(data, *n, pairs, *strip, *levels, 0, true, false);
}

void fft_pow2_fwd_pass512_c_sse(float* start, const int32_t* n, const float* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* k) {
  if (simd::aligned16(start)) fwd_pass<true>(start, *n, pairs, *strip, *levels, *k, false, false);
  else fwd_pass<false>(start, *n, pairs, *strip, *levels, *k, false, false);
}

void fft_pow2_fwd_block512_first_c_sse(float* data, const int32_t* n, const float* records, const float* consts,
                                       const int32_t* levels) {
  // The vector steps form groups 1 .. 3 from the constant vectors; the last
  // step takes rho from record 1 and cos, -sin(pi/8) from record 2.
  block_twiddles vec{records, {}, false}, last{records, {}, false};
  set_first_records(vec, consts[0], consts[4], consts[8]);
  set_first_records(last, records[8], records[14], records[15]);
  simd::prefetch_nta(reinterpret_cast<uintptr_t>(data));
  if (simd::aligned16(data)) fwd_block<true>(data, *n, *levels, 0, vec, last);
  else fwd_block<false>(data, *n, *levels, 0, vec, last);
}

void fft_pow2_fwd_block512_c_sse(float* start, const int32_t* n, const float* records, const int32_t* levels,
                                 const int32_t* j) {
  const block_twiddles tw{records, {}, false};
  simd::prefetch_nta(reinterpret_cast<uintptr_t>(start));
  if (simd::aligned16(start)) fwd_block<true>(start, *n, *levels, *j, tw, tw);
  else fwd_block<false>(start, *n, *levels, *j, tw, tw);
}

// ---------------------------------------------------------------------------
// Backward kernels.

void fft_pow2_bwd_block512_first_c_sse(float* data, const int32_t* n, const float* records, const float* consts,
                                       const int32_t* levels) {
  block_twiddles tw{records, {}, false};
  set_first_records(tw, consts[0], consts[4], consts[8]);
  if (simd::aligned16(data)) bwd_block<true>(data, *n, *levels, 0, tw);
  else bwd_block<false>(data, *n, *levels, 0, tw);
}

void fft_pow2_bwd_block512_c_sse(float* start, const int32_t* n, const float* records, const int32_t* levels,
                                 const int32_t* j) {
  const block_twiddles tw{records, {}, false};
  if (simd::aligned16(start)) bwd_block<true>(start, *n, *levels, *j, tw);
  else bwd_block<false>(start, *n, *levels, *j, tw);
}

void fft_pow2_bwd_pass512_first_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                      const int32_t* levels) {
  const ptrdiff_t len = static_cast<ptrdiff_t>(*n) << *levels;
  if (simd::aligned16(data)) bwd_pass<true>(data, len, pairs, *strip, *levels, 0, nullptr);
  else bwd_pass<false>(data, len, pairs, *strip, *levels, 0, nullptr);
}

void fft_pow2_bwd_pass512_c_sse(float* start, const int32_t* n, const float* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* k) {
  const ptrdiff_t len = static_cast<ptrdiff_t>(*n) << *levels;
  if (simd::aligned16(start)) bwd_pass<true>(start, len, pairs, *strip, *levels, *k, nullptr);
  else bwd_pass<false>(start, len, pairs, *strip, *levels, *k, nullptr);
}

void fft_pow2_bwd_pass32768_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                  const int32_t* levels, const float* scale) {
  const ptrdiff_t len = static_cast<ptrdiff_t>(*n) << *levels;
  assert(plan_matches(pairs - 16, len));
  if (simd::aligned16(data)) bwd_pass<true>(data, len, pairs, *strip, *levels, 0, scale);
  else bwd_pass<false>(data, len, pairs, *strip, *levels, 0, scale);
}

BVR_END
#endif
