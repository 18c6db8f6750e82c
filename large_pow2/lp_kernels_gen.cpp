// The generic build's single-precision group-path kernels (see
// lp_kernels_gen.h): scalar arithmetic on interleaved complex floats, one
// element at a time. The file is compiled with every build; only the generic
// build has content.
#include "large_pow2/lp_kernels_gen.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "services/bvr_build.h"

#if BVR_BUILD_IS_GEN
BVR_BEGIN

namespace {

struct cpx {
  float re, im;
};

inline cpx ld(const float* v, ptrdiff_t i) { return {v[2 * i], v[2 * i + 1]}; }
inline void st(float* v, ptrdiff_t i, cpx c) {
  v[2 * i] = c.re;
  v[2 * i + 1] = c.im;
}
inline cpx operator+(cpx a, cpx b) { return {a.re + b.re, a.im + b.im}; }
inline cpx operator-(cpx a, cpx b) { return {a.re - b.re, a.im - b.im}; }
inline cpx times(cpx a, float s) { return {a.re * s, a.im * s}; }
inline cpx minus_i_times(cpx a) { return {a.im, -a.re}; }
inline cpx i_times(cpx a) { return {-a.im, a.re}; }

// Record G of the group records: (w^2a, w^a, w^3a), six floats; pair G of the
// pass pairs: (w^2a, w^a), four floats.
constexpr ptrdiff_t record_floats = 6;
constexpr ptrdiff_t pair_floats = 4;
inline cpx tw_at(const float* p) { return {p[0], p[1]}; }

// What a butterfly multiplies by: 1 and -i (group 0, and the outer level of
// group 1) need no multiplication; rho_a = w^(n/8) = rho(1 - i) and rho_b =
// w^(3n/8) = -rho(1 + i) (group 1) need only the constant rho; general is a
// twiddle from the table.
enum class tw { unit, minus_i, rho_a, rho_b, general };

// x times the twiddle forward, times its conjugate backward.
template <bool Forward, tw K>
inline cpx twiddle(cpx x, cpx w, float rho) {
  if constexpr (K == tw::unit) {
    return x;
  } else if constexpr (K == tw::minus_i) {
    return Forward ? minus_i_times(x) : i_times(x);
  } else if constexpr (K == tw::rho_a) {
    // rho(1 - i) x, or rho(1 + i) x.
    return Forward ? cpx{rho * (x.re + x.im), rho * (x.im - x.re)} : cpx{rho * (x.re - x.im), rho * (x.re + x.im)};
  } else if constexpr (K == tw::rho_b) {
    // -rho(1 + i) x, or -rho(1 - i) x.
    return Forward ? cpx{rho * (x.im - x.re), -(rho * (x.re + x.im))}
                   : cpx{-(rho * (x.re + x.im)), rho * (x.re - x.im)};
  } else {
    return Forward ? cpx{x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re}
                   : cpx{x.re * w.re + x.im * w.im, x.im * w.re - x.re * w.im};
  }
}

// `count` radix-2 butterflies (x[q], x[q + h]), q = 0 .. count - 1, of one
// group. Forward: t = w x[q + h]; x[q] + t, x[q] - t. Backward: u + v,
// (u - v) conj(w). Scaled multiplies both results by s.
template <bool Forward, tw K, bool Scaled>
void radix2_run(float* x, ptrdiff_t h, ptrdiff_t count, cpx w, float rho, float s) {
  for (ptrdiff_t q = 0; q < count; ++q) {
    const cpx u = ld(x, q);
    const cpx v = ld(x, q + h);
    cpx a, b;
    if constexpr (Forward) {
      const cpx t = twiddle<true, K>(v, w, rho);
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
template <bool Forward, tw K2, tw K1, tw K3, bool Scaled>
void radix4_run(float* x, ptrdiff_t hq, cpx w2, cpx w1, cpx w3, float rho, float s) {
  for (ptrdiff_t q = 0; q < hq; ++q) {
    const cpx x0 = ld(x, q);
    const cpx x1 = ld(x, q + hq);
    const cpx x2 = ld(x, q + 2 * hq);
    const cpx x3 = ld(x, q + 3 * hq);
    cpx y0, y1, y2, y3;
    if constexpr (Forward) {
      const cpx t1 = twiddle<true, K1>(x1, w1, rho);
      const cpx t2 = twiddle<true, K2>(x2, w2, rho);
      const cpx t3 = twiddle<true, K3>(x3, w3, rho);
      const cpx a = x0 + t2, b = x0 - t2, c = t1 + t3, d = minus_i_times(t1 - t3);
      y0 = a + c;
      y1 = a - c;
      y2 = b + d;
      y3 = b - d;
    } else {
      const cpx a = x0 + x1, b = x0 - x1, c = x2 + x3, d = i_times(x2 - x3);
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

// The same step as the two levels apart, strip by strip (W legs), four sweeps
// per strip: forward the outer level (x0/x2, x1/x3 with wo) then the inner
// one (x0/x1 with wa, x2/x3 with wb = -i wa); backward inner then outer.
template <bool Forward, tw KO, tw KA, tw KB>
void radix4_strips(float* x, ptrdiff_t hq, ptrdiff_t strip, cpx wo, cpx wa, cpx wb, float rho) {
  for (ptrdiff_t q0 = 0; q0 < hq; q0 += strip) {
    const ptrdiff_t width = hq - q0 < strip ? hq - q0 : strip;
    float* x0 = x + 2 * q0;
    float* x1 = x0 + 2 * hq;
    float* x2 = x0 + 4 * hq;
    if constexpr (Forward) {
      radix2_run<true, KO, false>(x0, 2 * hq, width, wo, rho, 1.0f);
      radix2_run<true, KO, false>(x1, 2 * hq, width, wo, rho, 1.0f);
      radix2_run<true, KA, false>(x0, hq, width, wa, rho, 1.0f);
      radix2_run<true, KB, false>(x2, hq, width, wb, rho, 1.0f);
    } else {
      radix2_run<false, KA, false>(x0, hq, width, wa, rho, 1.0f);
      radix2_run<false, KB, false>(x2, hq, width, wb, rho, 1.0f);
      radix2_run<false, KO, false>(x0, 2 * hq, width, wo, rho, 1.0f);
      radix2_run<false, KO, false>(x1, 2 * hq, width, wo, rho, 1.0f);
    }
  }
}

// The radix-4 step of global group G in a block kernel, twiddles from group
// record G. Group 0 multiplies by nothing; group 1 takes the constant rho
// (the real part of record 1's second value) when rho_group1 is set.
template <bool Forward, bool Scaled>
void block_step(float* x, ptrdiff_t hq, const float* records, ptrdiff_t group, bool rho_group1, float s) {
  constexpr cpx none{1.0f, 0.0f};
  if (group == 0) {
    radix4_run<Forward, tw::unit, tw::unit, tw::unit, Scaled>(x, hq, none, none, none, 0.0f, s);
  } else if (group == 1 && rho_group1) {
    const float rho = records[record_floats + 2];
    radix4_run<Forward, tw::minus_i, tw::rho_a, tw::rho_b, Scaled>(x, hq, none, none, none, rho, s);
  } else {
    const float* r = records + record_floats * group;
    radix4_run<Forward, tw::general, tw::general, tw::general, Scaled>(x, hq, tw_at(r), tw_at(r + 2), tw_at(r + 4),
                                                                        0.0f, s);
  }
}

// The radix-4 step of global group G in a pass kernel, twiddles from pass
// pair G (group 1 as in block_step, rho from pair 1).
template <bool Forward>
void pass_step(float* x, ptrdiff_t hq, ptrdiff_t strip, const float* pairs, ptrdiff_t group, bool rho_group1) {
  constexpr cpx none{1.0f, 0.0f};
  if (group == 0) {
    radix4_strips<Forward, tw::unit, tw::unit, tw::minus_i>(x, hq, strip, none, none, none, 0.0f);
  } else if (group == 1 && rho_group1) {
    const float rho = pairs[pair_floats + 2];
    radix4_strips<Forward, tw::minus_i, tw::rho_a, tw::rho_b>(x, hq, strip, none, none, none, rho);
  } else {
    const float* p = pairs + pair_floats * group;
    const cpx wa = tw_at(p + 2);
    radix4_strips<Forward, tw::general, tw::general, tw::general>(x, hq, strip, tw_at(p), wa, minus_i_times(wa),
                                                                  0.0f);
  }
}

// The radix-2 level at the widest span h of a range that is group g0 of that
// level: twiddle w^2a, the first value of record or pair g0 (`floats` apart),
// none for group 0.
template <bool Forward, bool Scaled>
void widest_radix2(float* x, ptrdiff_t h, ptrdiff_t g0, const float* table, ptrdiff_t floats, float s) {
  if (g0 == 0) {
    radix2_run<Forward, tw::unit, Scaled>(x, h, h, cpx{1.0f, 0.0f}, 0.0f, s);
  } else {
    radix2_run<Forward, tw::general, Scaled>(x, h, h, tw_at(table + floats * g0), 0.0f, s);
  }
}

// The radix-4 steps whose outer level lies `depth` levels below the widest
// level of a range of n_range elements: 2^depth groups, global numbers
// g0 * 2^depth + ..., each over 4 hq elements.
template <class Step>
void steps_at_depth(float* v, ptrdiff_t n_range, int depth, ptrdiff_t g0, Step step) {
  const ptrdiff_t hq = n_range >> (depth + 2);
  const ptrdiff_t groups = ptrdiff_t{1} << depth;
  for (ptrdiff_t g = 0; g < groups; ++g) step(v + 8 * hq * g, hq, (g0 << depth) + g);
}

// Forward pass levels: e levels of n_range elements, group g0 of the widest.
void fwd_passes(float* v, ptrdiff_t n_range, const float* pairs, ptrdiff_t strip, int levels, ptrdiff_t g0,
                bool rho_group1) {
  int depth = 0;
  if (levels & 1) {
    widest_radix2<true, false>(v, n_range / 2, g0, pairs, pair_floats, 1.0f);
    depth = 1;
  }
  for (; depth + 2 <= levels; depth += 2) {
    steps_at_depth(v, n_range, depth, g0, [&](float* x, ptrdiff_t hq, ptrdiff_t group) {
      pass_step<true>(x, hq, strip, pairs, group, rho_group1);
    });
  }
}

// Backward pass levels: the mirror of fwd_passes.
void bwd_passes(float* v, ptrdiff_t n_range, const float* pairs, ptrdiff_t strip, int levels, ptrdiff_t g0) {
  for (int depth = levels - 2; depth >= (levels & 1); depth -= 2) {
    steps_at_depth(v, n_range, depth, g0, [&](float* x, ptrdiff_t hq, ptrdiff_t group) {
      pass_step<false>(x, hq, strip, pairs, group, false);
    });
  }
  if (levels & 1) widest_radix2<false, false>(v, n_range / 2, g0, pairs, pair_floats, 1.0f);
}

// Forward block of 2^e elements as group g0, scaled once in its first level;
// the first block (g0 = 0) does group 1 with rho.
void fwd_block(float* v, int levels, const float* records, ptrdiff_t g0, bool first, float s) {
  const ptrdiff_t n_block = ptrdiff_t{1} << levels;
  int depth = 0;
  if (levels & 1) {
    widest_radix2<true, true>(v, n_block / 2, g0, records, record_floats, s);
    depth = 1;
  } else if (first) {
    block_step<true, true>(v, n_block / 4, records, 0, true, s);
    depth = 2;
  } else if (s != 1.0f) {
    for (ptrdiff_t i = 0; i < n_block; ++i) st(v, i, times(ld(v, i), s));
  }
  for (; depth + 2 <= levels; depth += 2) {
    steps_at_depth(v, n_block, depth, g0, [&](float* x, ptrdiff_t hq, ptrdiff_t group) {
      block_step<true, false>(x, hq, records, group, first, 1.0f);
    });
  }
}

// Backward block: the mirror, scaled in its last level.
void bwd_block(float* v, int levels, const float* records, ptrdiff_t g0, bool first, float s) {
  const ptrdiff_t n_block = ptrdiff_t{1} << levels;
  // Unscaled steps down to depth 1 (odd e) or 2 (even e); the last level
  // scales: the radix-2 level of odd e, else the step of group g0 itself.
  const int stop = (levels & 1) ? 1 : 2;
  for (int depth = levels - 2; depth >= stop; depth -= 2) {
    steps_at_depth(v, n_block, depth, g0, [&](float* x, ptrdiff_t hq, ptrdiff_t group) {
      block_step<false, false>(x, hq, records, group, first, 1.0f);
    });
  }
  if (levels & 1) {
    widest_radix2<false, true>(v, n_block / 2, g0, records, record_floats, s);
  } else {
    block_step<false, true>(v, n_block / 4, records, g0, first, s);
  }
}

// Debug checks of the table block. The generic block's group record 0 begins
// with (n, 0): a block kernel's range must lie inside the length the block
// was built for.
[[maybe_unused]] bool records_cover(const float* records, ptrdiff_t n_range, ptrdiff_t g0) {
  const float n = records[0];
  return records[1] == 0.0f && n >= 32768.0f && static_cast<double>(n_range) * static_cast<double>(g0 + 1) <= n;
}

// Pass pair 1 of every block is (-i, rho(1 - i)); a pass handed another
// region fails this.
[[maybe_unused]] bool pairs_look_valid(const float* pairs) {
  return std::fabs(pairs[pair_floats]) < 1e-6f && std::fabs(pairs[pair_floats + 1] + 1.0f) < 1e-6f &&
         std::fabs(pairs[pair_floats + 2] - 0.70710678f) < 1e-6f;
}

// Whether a pass kernel of this shape reads any pass pair (group 0 alone
// reads none).
[[maybe_unused]] bool reads_pairs(int levels, ptrdiff_t g0) { return g0 != 0 || levels >= 3; }

inline void swap_elements(float* v, ptrdiff_t a, ptrdiff_t b) {
  // Bit copies: the permutation moves values, it never computes with them.
  unsigned char ta[8], tb[8];
  std::memcpy(ta, v + 2 * a, 8);
  std::memcpy(tb, v + 2 * b, 8);
  std::memcpy(v + 2 * a, tb, 8);
  std::memcpy(v + 2 * b, ta, 8);
}

ptrdiff_t reverse_bits(ptrdiff_t x, int bits) {
  ptrdiff_t r = 0;
  for (int b = 0; b < bits; ++b) r = (r << 1) | ((x >> b) & 1);
  return r;
}

// Lengths without a three-part table: every transposition (i, rev(i)) with
// i < rev(i), the reversal computed.
void bitrev_direct(float* v, ptrdiff_t n) {
  int bits = 0;
  while ((ptrdiff_t{1} << bits) < n) ++bits;
  for (ptrdiff_t i = 1; i < n; ++i) {
    const ptrdiff_t r = reverse_bits(i, bits);
    if (i < r) swap_elements(v, i, r);
  }
}

// The quarter schedule over the three-part table (int32 words at B + 8n):
// words 0, 1 = 0, G (G = n/16); words 2 .. G+1 = L1[g] = 4 rev_(L-4)(g); at
// word 3G + 2: 0, K2 and the g with 0 < g < rev_(L-4)(g) in increasing order;
// then 0, K3 and K3 pairs (k, rev_L(k)) of the last quarter. With k = a n/4 +
// 4g + p, rev_L(k) = rev_2(p) n/4 + 4 rev_(L-4)(g) + rev_2(a).
void bitrev_table(float* v, ptrdiff_t n, const float* base) {
  const auto* words = reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(base) + 8 * n);
  const ptrdiff_t groups = n / 16;
  const int32_t* l1 = words + 2;
  const int32_t* l2 = words + 3 * groups + 4;
  const ptrdiff_t k2 = words[3 * groups + 3];
  const int32_t* part3 = l2 + k2;
  const ptrdiff_t k3 = part3[1];
  const int32_t* tail = part3 + 2;
  assert(words[0] == 0 && words[1] == groups && "bit-reversal data is not the three-part table of this length");
  assert(l1[0] == 0 && l1[1] == n / 8 && words[3 * groups + 2] == 0 && k2 >= 0 && k2 < groups);
  assert(part3[0] == 0 && k3 >= 0 && k3 <= n / 8);
  const ptrdiff_t q1 = n / 4, q2 = n / 2, q3 = 3 * (n / 4);
  ptrdiff_t next = 0;
  for (ptrdiff_t g = 0; g < groups; ++g) {
    const ptrdiff_t j = l1[g];
    const ptrdiff_t f = 4 * g;
    if (next < k2 && l2[next] == g) {
      // The transpositions inside quarters 0, 1 and 2, once per pair (g, rev g).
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
  for (ptrdiff_t p = 0; p < k3; ++p) swap_elements(v, tail[2 * p], tail[2 * p + 1]);
}

}  // namespace

void fft_pow2_fwd_pass16384_c_gen(float* data, const int32_t* length, const float* pairs, const int32_t* strip,
                                  const int32_t* levels) {
  assert(!reads_pairs(*levels, 0) || pairs_look_valid(pairs));
  fwd_passes(data, *length, pairs, *strip, *levels, 0, true);
}

void fft_pow2_fwd_pass_group_c_gen(float* start, const int32_t* length, const float* pairs, const int32_t* strip,
                                   const int32_t* levels, const int32_t* group) {
  assert(!reads_pairs(*levels, *group) || pairs_look_valid(pairs));
  fwd_passes(start, *length, pairs, *strip, *levels, *group, false);
}

void fft_pow2_fwd_block1024_first_c_gen(float* data, [[maybe_unused]] const int32_t* length, const float* records,
                                        const int32_t* levels, const float* scale) {
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, 0));
  fwd_block(data, *levels, records, 0, true, *scale);
}

void fft_pow2_fwd_block1024_c_gen(float* start, [[maybe_unused]] const int32_t* length, const float* records, const int32_t* levels,
                                  const int32_t* block, const float* scale) {
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, *block));
  fwd_block(start, *levels, records, *block, false, *scale);
}

void fft_pow2_bwd_block1024_first_c_gen(float* data, [[maybe_unused]] const int32_t* length, const float* records,
                                        const int32_t* levels, const float* scale) {
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, 0));
  bwd_block(data, *levels, records, 0, true, *scale);
}

void fft_pow2_bwd_block1024_c_gen(float* start, [[maybe_unused]] const int32_t* length, const float* records, const int32_t* levels,
                                  const int32_t* block, const float* scale) {
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, *block));
  bwd_block(start, *levels, records, *block, false, *scale);
}

void fft_pow2_bwd_passes_c_gen(float* data, const int32_t* span, const float* pairs, const int32_t* strip,
                               const int32_t* levels) {
  assert(!reads_pairs(*levels, 0) || pairs_look_valid(pairs));
  bwd_passes(data, ptrdiff_t{*span} << *levels, pairs, *strip, *levels, 0);
}

void fft_pow2_bwd_pass_group_c_gen(float* start, const int32_t* span, const float* pairs, const int32_t* strip,
                                   const int32_t* levels, const int32_t* group) {
  assert(!reads_pairs(*levels, *group) || pairs_look_valid(pairs));
  bwd_passes(start, ptrdiff_t{*span} << *levels, pairs, *strip, *levels, *group);
}

void fft_pow2_bitrev_large_c_gen(float* data, const int32_t* length, const int32_t* /*unused*/, const float* base) {
  const ptrdiff_t n = *length;
  if (n >= 32768) {
    assert(base[0] == static_cast<float>(n) && base[1] == 0.0f && "table block built for another length");
    bitrev_table(data, n, base);
  } else if (n > 2) {
    bitrev_direct(data, n);
  }
}

BVR_END
#endif  // BVR_BUILD_IS_GEN
