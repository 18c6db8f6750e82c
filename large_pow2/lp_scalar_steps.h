// Scalar building blocks of the x87-arithmetic large power-of-two kernels,
// one body for single and double precision (Real = float or double): the
// radix-2 and radix-4 butterflies of the group-indexed radix-2 scheme, the
// block and pass level sequences built from them, and the quarter schedule of
// the three-part bit-reversal table. A kernel source includes this header from
// its build's own file; everything lands in that build's namespace.
//
// The scheme: level l (1..L) of a vector of n = 2^L points has span n/2^l and
// pairs positions i, i + h with i = 2hG + q; group G multiplies by
// w^rev_(L-1)(G), w = exp(-2 pi i/n) (backward: by its conjugate, after the
// difference). A radix-4 step does two adjacent levels: group G of the outer
// level (w^2a, a = rev_(L-2)(G)) with groups 2G, 2G + 1 of the inner one (w^a
// and -i w^a). A range handed to a kernel is group g0 of its widest level;
// its narrower levels use the global group numbers g0 * 2^t + ...
//
// Tables, counted in Reals: a group record is (w^2a, w^a, w^3a), six Reals; a
// pass pair is (w^2a, w^a), four Reals. Group 1's constant rho = cos(pi/4) is
// the real part of the second value of record or pair 1.
#pragma once

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "services/bvr_build.h"

BVR_BEGIN
namespace lp_scalar {

template <class Real>
struct cpx {
  Real re, im;
};

template <class Real>
inline cpx<Real> ld(const Real* v, ptrdiff_t i) {
  return {v[2 * i], v[2 * i + 1]};
}
template <class Real>
inline void st(Real* v, ptrdiff_t i, cpx<Real> c) {
  v[2 * i] = c.re;
  v[2 * i + 1] = c.im;
}
template <class Real>
inline cpx<Real> operator+(cpx<Real> a, cpx<Real> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class Real>
inline cpx<Real> operator-(cpx<Real> a, cpx<Real> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class Real>
inline cpx<Real> times(cpx<Real> a, Real s) {
  return {a.re * s, a.im * s};
}
template <class Real>
inline cpx<Real> minus_i_times(cpx<Real> a) {
  return {a.im, -a.re};
}
template <class Real>
inline cpx<Real> i_times(cpx<Real> a) {
  return {-a.im, a.re};
}

constexpr ptrdiff_t record_reals = 6;
constexpr ptrdiff_t pair_reals = 4;
template <class Real>
inline cpx<Real> tw_at(const Real* p) {
  return {p[0], p[1]};
}

// What a butterfly multiplies by: 1 and -i (group 0, and the outer level of
// group 1) need no multiplication; rho_a = w^(n/8) = rho(1 - i) and rho_b =
// w^(3n/8) = -rho(1 + i) (group 1) need only the constant rho; general is a
// twiddle from the table.
enum class tw { unit, minus_i, rho_a, rho_b, general };

// x times the twiddle forward, times its conjugate backward.
template <bool Forward, tw K, class Real>
inline cpx<Real> twiddle(cpx<Real> x, cpx<Real> w, Real rho) {
  if constexpr (K == tw::unit) {
    return x;
  } else if constexpr (K == tw::minus_i) {
    return Forward ? minus_i_times(x) : i_times(x);
  } else if constexpr (K == tw::rho_a) {
    // rho(1 - i) x, or rho(1 + i) x.
    return Forward ? cpx<Real>{rho * (x.re + x.im), rho * (x.im - x.re)}
                   : cpx<Real>{rho * (x.re - x.im), rho * (x.re + x.im)};
  } else if constexpr (K == tw::rho_b) {
    // -rho(1 + i) x, or -rho(1 - i) x.
    return Forward ? cpx<Real>{rho * (x.im - x.re), -(rho * (x.re + x.im))}
                   : cpx<Real>{-(rho * (x.re + x.im)), rho * (x.re - x.im)};
  } else {
    return Forward ? cpx<Real>{x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re}
                   : cpx<Real>{x.re * w.re + x.im * w.im, x.im * w.re - x.re * w.im};
  }
}

// `count` radix-2 butterflies (x[q], x[q + h]), q = 0 .. count - 1, of one
// group. Forward: t = w x[q + h]; x[q] + t, x[q] - t. Backward: u + v,
// (u - v) conj(w). Scaled multiplies both results by s.
template <bool Forward, tw K, bool Scaled, class Real>
void radix2_run(Real* x, ptrdiff_t h, ptrdiff_t count, cpx<Real> w, Real rho, Real s) {
  for (ptrdiff_t q = 0; q < count; ++q) {
    const cpx<Real> u = ld(x, q);
    const cpx<Real> v = ld(x, q + h);
    cpx<Real> a, b;
    if constexpr (Forward) {
      const cpx<Real> t = twiddle<true, K>(v, w, rho);
      a = u + t;
      b = u - t;
    } else {
      a = u + v;
      b = twiddle<false, K>(u - v, w, rho);
    }
    if constexpr (Scaled) {
      a = times(a, s);
      b = times(b, s);
    }
    st(x, q, a);
    st(x, q + h, b);
  }
}

// One radix-4 step of one group in a single sweep: legs x0..x3 at 0, hq, 2hq,
// 3hq, with the three twiddles w2 (outer level), w1 and w3 = w1 w2.
template <bool Forward, tw K2, tw K1, tw K3, bool Scaled, class Real>
void radix4_run(Real* x, ptrdiff_t hq, cpx<Real> w2, cpx<Real> w1, cpx<Real> w3, Real rho, Real s) {
  for (ptrdiff_t q = 0; q < hq; ++q) {
    const cpx<Real> x0 = ld(x, q);
    const cpx<Real> x1 = ld(x, q + hq);
    const cpx<Real> x2 = ld(x, q + 2 * hq);
    const cpx<Real> x3 = ld(x, q + 3 * hq);
    cpx<Real> y0, y1, y2, y3;
    if constexpr (Forward) {
      const cpx<Real> t1 = twiddle<true, K1>(x1, w1, rho);
      const cpx<Real> t2 = twiddle<true, K2>(x2, w2, rho);
      const cpx<Real> t3 = twiddle<true, K3>(x3, w3, rho);
      const cpx<Real> a = x0 + t2, b = x0 - t2, c = t1 + t3, d = minus_i_times(t1 - t3);
      y0 = a + c;
      y1 = a - c;
      y2 = b + d;
      y3 = b - d;
    } else {
      const cpx<Real> a = x0 + x1, b = x0 - x1, c = x2 + x3, d = i_times(x2 - x3);
      y0 = a + c;
      y1 = twiddle<false, K1>(b + d, w1, rho);
      y2 = twiddle<false, K2>(a - c, w2, rho);
      y3 = twiddle<false, K3>(b - d, w3, rho);
    }
    if constexpr (Scaled) {
      y0 = times(y0, s);
      y1 = times(y1, s);
      y2 = times(y2, s);
      y3 = times(y3, s);
    }
    st(x, q, y0);
    st(x, q + hq, y1);
    st(x, q + 2 * hq, y2);
    st(x, q + 3 * hq, y3);
  }
}

// The same step as the two levels apart, strip by strip (`strip` legs), four
// sweeps per strip: forward the outer level (x0/x2, x1/x3 with wo) then the
// inner one (x0/x1 with wa, x2/x3 with wb = -i wa); backward inner then outer.
template <bool Forward, tw KO, tw KA, tw KB, class Real>
void radix4_strips(Real* x, ptrdiff_t hq, ptrdiff_t strip, cpx<Real> wo, cpx<Real> wa, cpx<Real> wb, Real rho) {
  for (ptrdiff_t q0 = 0; q0 < hq; q0 += strip) {
    const ptrdiff_t width = hq - q0 < strip ? hq - q0 : strip;
    Real* x0 = x + 2 * q0;
    Real* x1 = x0 + 2 * hq;
    Real* x2 = x0 + 4 * hq;
    if constexpr (Forward) {
      radix2_run<true, KO, false>(x0, 2 * hq, width, wo, rho, Real(1));
      radix2_run<true, KO, false>(x1, 2 * hq, width, wo, rho, Real(1));
      radix2_run<true, KA, false>(x0, hq, width, wa, rho, Real(1));
      radix2_run<true, KB, false>(x2, hq, width, wb, rho, Real(1));
    } else {
      radix2_run<false, KA, false>(x0, hq, width, wa, rho, Real(1));
      radix2_run<false, KB, false>(x2, hq, width, wb, rho, Real(1));
      radix2_run<false, KO, false>(x0, 2 * hq, width, wo, rho, Real(1));
      radix2_run<false, KO, false>(x1, 2 * hq, width, wo, rho, Real(1));
    }
  }
}

// The radix-4 step of global group G in a block kernel, twiddles from group
// record G. Group 0 multiplies by nothing; group 1 takes the constant rho
// (the real part of record 1's second value) when rho_group1 is set.
template <bool Forward, bool Scaled, class Real>
void block_step(Real* x, ptrdiff_t hq, const Real* records, ptrdiff_t group, bool rho_group1, Real s) {
  constexpr cpx<Real> none{Real(1), Real(0)};
  if (group == 0) {
    radix4_run<Forward, tw::unit, tw::unit, tw::unit, Scaled>(x, hq, none, none, none, Real(0), s);
  } else if (group == 1 && rho_group1) {
    const Real rho = records[record_reals + 2];
    radix4_run<Forward, tw::minus_i, tw::rho_a, tw::rho_b, Scaled>(x, hq, none, none, none, rho, s);
  } else {
    const Real* r = records + record_reals * group;
    radix4_run<Forward, tw::general, tw::general, tw::general, Scaled>(x, hq, tw_at(r), tw_at(r + 2), tw_at(r + 4),
                                                                        Real(0), s);
  }
}

// The radix-4 step of global group G in a pass kernel, twiddles from pass
// pair G (group 1 as in block_step, rho from pair 1).
template <bool Forward, class Real>
void pass_step(Real* x, ptrdiff_t hq, ptrdiff_t strip, const Real* pairs, ptrdiff_t group, bool rho_group1) {
  constexpr cpx<Real> none{Real(1), Real(0)};
  if (group == 0) {
    radix4_strips<Forward, tw::unit, tw::unit, tw::minus_i>(x, hq, strip, none, none, none, Real(0));
  } else if (group == 1 && rho_group1) {
    const Real rho = pairs[pair_reals + 2];
    radix4_strips<Forward, tw::minus_i, tw::rho_a, tw::rho_b>(x, hq, strip, none, none, none, rho);
  } else {
    const Real* p = pairs + pair_reals * group;
    const cpx<Real> wa = tw_at(p + 2);
    radix4_strips<Forward, tw::general, tw::general, tw::general>(x, hq, strip, tw_at(p), wa, minus_i_times(wa),
                                                                  Real(0));
  }
}

// The radix-2 level at the widest span h of a range that is group g0 of that
// level: twiddle w^2a, the first value of record or pair g0 (`reals` apart),
// none for group 0.
template <bool Forward, bool Scaled, class Real>
void widest_radix2(Real* x, ptrdiff_t h, ptrdiff_t g0, const Real* table, ptrdiff_t reals, Real s) {
  if (g0 == 0) {
    radix2_run<Forward, tw::unit, Scaled>(x, h, h, cpx<Real>{Real(1), Real(0)}, Real(0), s);
  } else {
    radix2_run<Forward, tw::general, Scaled>(x, h, h, tw_at(table + reals * g0), Real(0), s);
  }
}

// Debug check of a pass kernel's table region: pass pair 1 of every block is
// (-i, rho(1 - i)), which no other region of the block holds there. A pass on
// group 0 with fewer than three levels reads no pair and checks nothing.
template <class Real>
[[maybe_unused]] bool pairs_look_valid(const Real* pairs, int levels, ptrdiff_t g0) {
  if (g0 == 0 && levels < 3) return true;
  const Real tol = 8 * std::numeric_limits<Real>::epsilon();
  const Real rho = static_cast<Real>(0.707106781186547524400844362104849039L);
  const Real* p = pairs + pair_reals;
  return std::fabs(p[0]) < tol && std::fabs(p[1] + Real(1)) < tol && std::fabs(p[2] - rho) < tol &&
         std::fabs(p[3] + rho) < tol;
}

// The radix-4 steps whose outer level lies `depth` levels below the widest
// level of a range of n_range elements: 2^depth groups, global numbers
// g0 * 2^depth + ..., each over 4 hq elements.
template <class Real, class Step>
void steps_at_depth(Real* v, ptrdiff_t n_range, int depth, ptrdiff_t g0, Step step) {
  const ptrdiff_t hq = n_range >> (depth + 2);
  const ptrdiff_t groups = ptrdiff_t{1} << depth;
  for (ptrdiff_t g = 0; g < groups; ++g) step(v + 8 * hq * g, hq, (g0 << depth) + g);
}

// Forward pass levels: e levels of n_range elements, group g0 of the widest;
// an odd e starts with a radix-2 level. Never scaled. Debug builds check the
// pass pairs.
template <class Real>
void fwd_passes(Real* v, ptrdiff_t n_range, const Real* pairs, ptrdiff_t strip, int levels, ptrdiff_t g0,
                bool rho_group1) {
  assert(pairs_look_valid(pairs, levels, g0) && "pass handed no pass pairs of a table block");
  int depth = 0;
  if (levels & 1) {
    widest_radix2<true, false>(v, n_range / 2, g0, pairs, pair_reals, Real(1));
    depth = 1;
  }
  for (; depth + 2 <= levels; depth += 2) {
    steps_at_depth(v, n_range, depth, g0, [&](Real* x, ptrdiff_t hq, ptrdiff_t group) {
      pass_step<true>(x, hq, strip, pairs, group, rho_group1);
    });
  }
}

// Backward pass levels: the mirror of fwd_passes, an odd e ending with the
// radix-2 level.
template <class Real>
void bwd_passes(Real* v, ptrdiff_t n_range, const Real* pairs, ptrdiff_t strip, int levels, ptrdiff_t g0) {
  assert(pairs_look_valid(pairs, levels, g0) && "pass handed no pass pairs of a table block");
  for (int depth = levels - 2; depth >= (levels & 1); depth -= 2) {
    steps_at_depth(v, n_range, depth, g0, [&](Real* x, ptrdiff_t hq, ptrdiff_t group) {
      pass_step<false>(x, hq, strip, pairs, group, false);
    });
  }
  if (levels & 1) widest_radix2<false, false>(v, n_range / 2, g0, pairs, pair_reals, Real(1));
}

// Forward block of 2^e elements as group g0, scaled once in its first level;
// the first block (g0 = 0) does group 1 with rho. An even e scales in the
// first block's first step, in another block by a sweep before the steps
// (skipped for the scale 1).
template <class Real>
void fwd_block(Real* v, int levels, const Real* records, ptrdiff_t g0, bool first, Real s) {
  const ptrdiff_t n_block = ptrdiff_t{1} << levels;
  int depth = 0;
  if (levels & 1) {
    widest_radix2<true, true>(v, n_block / 2, g0, records, record_reals, s);
    depth = 1;
  } else if (first) {
    block_step<true, true>(v, n_block / 4, records, 0, true, s);
    depth = 2;
  } else if (s != Real(1)) {
    for (ptrdiff_t i = 0; i < n_block; ++i) st(v, i, times(ld(v, i), s));
  }
  for (; depth + 2 <= levels; depth += 2) {
    steps_at_depth(v, n_block, depth, g0, [&](Real* x, ptrdiff_t hq, ptrdiff_t group) {
      block_step<true, false>(x, hq, records, group, first, Real(1));
    });
  }
}

// Backward block: the mirror, scaled in its last level.
template <class Real>
void bwd_block(Real* v, int levels, const Real* records, ptrdiff_t g0, bool first, Real s) {
  const ptrdiff_t n_block = ptrdiff_t{1} << levels;
  // Unscaled steps down to depth 1 (odd e) or 2 (even e); the last level
  // scales: the radix-2 level of odd e, else the step of group g0 itself.
  const int stop = (levels & 1) ? 1 : 2;
  for (int depth = levels - 2; depth >= stop; depth -= 2) {
    steps_at_depth(v, n_block, depth, g0, [&](Real* x, ptrdiff_t hq, ptrdiff_t group) {
      block_step<false, false>(x, hq, records, group, first, Real(1));
    });
  }
  if (levels & 1) {
    widest_radix2<false, true>(v, n_block / 2, g0, records, record_reals, s);
  } else {
    block_step<false, true>(v, n_block / 4, records, g0, first, s);
  }
}

// Exchanges elements a and b as bit copies: the permutation moves values, it
// never computes with them.
template <class Real>
inline void swap_elements(Real* v, ptrdiff_t a, ptrdiff_t b) {
  unsigned char ta[2 * sizeof(Real)], tb[2 * sizeof(Real)];
  std::memcpy(ta, v + 2 * a, sizeof ta);
  std::memcpy(tb, v + 2 * b, sizeof tb);
  std::memcpy(v + 2 * a, tb, sizeof tb);
  std::memcpy(v + 2 * b, ta, sizeof ta);
}

// Where the three-part table's parts lie, from its first word: words 0, 1 =
// 0, G (G = n/16); words 2 .. G+1 = L1[g] = 4 rev_(L-4)(g); at word 3G + 2:
// 0, K2 and the K2 groups g with 0 < g < rev_(L-4)(g), increasing; then 0, K3
// and K3 pairs (k, rev_L(k)) of the last quarter.
struct three_part {
  explicit three_part(const int32_t* words, ptrdiff_t n)
      : groups(n / 16),
        l1(words + 2),
        l2(words + 3 * (n / 16) + 4),
        k2(words[3 * (n / 16) + 3]),
        part3(l2 + k2),
        k3(part3[1]),
        tail(part3 + 2) {}
  // Whether the words have the table's form for n (the counts checked against
  // their bounds before the later parts are trusted).
  static bool valid(const int32_t* words, ptrdiff_t n) {
    const ptrdiff_t g = n / 16;
    if (words[0] != 0 || words[1] != g || words[2] != 0 || words[3] != n / 8) return false;
    if (words[3 * g + 2] != 0) return false;
    const ptrdiff_t k2 = words[3 * g + 3];
    if (k2 < 0 || k2 >= g) return false;
    const int32_t* part3 = words + 3 * g + 4 + k2;
    return part3[0] == 0 && part3[1] == k2;
  }
  ptrdiff_t groups;
  const int32_t* l1;
  const int32_t* l2;
  ptrdiff_t k2;
  const int32_t* part3;
  ptrdiff_t k3;
  const int32_t* tail;
};

// The quarter schedule over the three-part table. With k = a n/4 + 4g + p,
// rev_L(k) = rev_2(p) n/4 + 4 rev_(L-4)(g) + rev_2(a): each group g of the
// first quarter does the transpositions across quarters; the groups listed
// in L2 also those inside quarters 0, 1 and 2; L3 lists those of quarter 3.
template <class Real>
void bitrev_three_part(Real* v, ptrdiff_t n, const int32_t* words) {
  const three_part t(words, n);
  const ptrdiff_t q1 = n / 4, q2 = n / 2, q3 = 3 * (n / 4);
  ptrdiff_t next = 0;
  for (ptrdiff_t g = 0; g < t.groups; ++g) {
    const ptrdiff_t j = t.l1[g];
    const ptrdiff_t f = 4 * g;
    if (next < t.k2 && t.l2[next] == g) {
      ++next;
      swap_elements(v, f, j);
      swap_elements(v, q1 + f + 2, q1 + j + 2);
      swap_elements(v, q2 + f + 1, q2 + j + 1);
    }
    swap_elements(v, f + 1, q2 + j);
    swap_elements(v, f + 2, q1 + j);
    swap_elements(v, f + 3, q3 + j);
    swap_elements(v, q1 + f + 1, q2 + j + 2);
    swap_elements(v, q1 + f + 3, q3 + j + 2);
    swap_elements(v, q2 + f + 3, q3 + j + 1);
  }
  for (ptrdiff_t p = 0; p < t.k3; ++p) swap_elements(v, t.tail[2 * p], t.tail[2 * p + 1]);
}

// Lengths without a table: every transposition (i, rev(i)) with i < rev(i),
// the reversal computed.
template <class Real>
void bitrev_direct(Real* v, ptrdiff_t n) {
  int bits = 0;
  while ((ptrdiff_t{1} << bits) < n) ++bits;
  for (ptrdiff_t i = 1; i < n; ++i) {
    ptrdiff_t r = 0;
    for (int b = 0; b < bits; ++b) r = (r << 1) | ((i >> b) & 1);
    if (i < r) swap_elements(v, i, r);
  }
}

}  // namespace lp_scalar
BVR_END
