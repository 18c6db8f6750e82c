// The SSE build's double-precision kernels of the large power-of-two block
// path and its bit reversal (see lpd_kernels_sse.h for the order in which a
// compute runs them). The file is compiled with every build; only the SSE
// build has content. The arithmetic is scalar double, which this build keeps
// on the x87 unit.
//
// The transform is radix-2 decimation in time forward (u = t x[i + h];
// x[i] += u; x[i + h] = x[i] - u, levels of span n/2 down to 1) and its mirror
// backward (d = x[i] - x[i + h]; x[i] += x[i + h]; x[i + h] = conj(t) d, span 1
// up to n/2), where group G of a level uses t = w^rev_(L-1)(G),
// w = exp(-2 pi i / n). Levels go in pairs as radix-4 steps of group G with
// a = rev_(L-2)(G): the outer level multiplies by w^2a, the inner one by w^a
// (groups 2G) and -i w^a (groups 2G + 1). The 512-point blocks compute each
// step as one butterfly with the three values of group record G; the passes
// across blocks and groups do it as four radix-2 sweeps per strip of W
// offsets with the two values of pass pair G, so a strip of the four legs
// stays in the first-level cache for both levels.
#include "large_pow2/lpd_kernels_sse.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "large_pow2/pow2_bitrev_three_part.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_SSE
BVR_BEGIN

namespace {

struct cx {
  double re, im;
};

inline cx load(const double* x, ptrdiff_t e) { return {x[2 * e], x[2 * e + 1]}; }
inline void store(double* x, ptrdiff_t e, cx v) {
  x[2 * e] = v.re;
  x[2 * e + 1] = v.im;
}
inline cx operator+(cx a, cx b) { return {a.re + b.re, a.im + b.im}; }
inline cx operator-(cx a, cx b) { return {a.re - b.re, a.im - b.im}; }
inline cx operator*(cx a, cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline cx conj(cx a) { return {a.re, -a.im}; }
// -i v and i v: exact.
inline cx minus_i(cx v) { return {v.im, -v.re}; }
inline cx plus_i(cx v) { return {-v.im, v.re}; }
inline cx twiddle(const double* t) { return {t[0], t[1]}; }

// ---------------------------------------------------------------------------
// The factors a butterfly applies, each a product by one complex constant.

struct by_one {
  cx operator()(cx v) const { return v; }
};
struct by_minus_i {
  cx operator()(cx v) const { return minus_i(v); }
};
struct by_plus_i {
  cx operator()(cx v) const { return plus_i(v); }
};
struct by {
  cx t;
  cx operator()(cx v) const { return t * v; }
};
// The eighth roots of group 1 (a = n/8), each a sum, a difference and two
// products by rho = cos(pi/4):
// rho (1 - i) v = rho ((re + im) + i (im - re)) = w^a v.
struct by_rho_minus_i {
  double rho;
  cx operator()(cx v) const { return {(v.re + v.im) * rho, (v.im - v.re) * rho}; }
};
// rho (1 + i) v = rho ((re - im) + i (re + im)) = conj(w^a) v.
struct by_rho_plus_i {
  double rho;
  cx operator()(cx v) const { return {(v.re - v.im) * rho, (v.re + v.im) * rho}; }
};
// -rho (1 + i) v = rho ((im - re) - i (re + im)) = w^3a v = -i w^a v.
struct by_minus_rho_plus_i {
  double rho;
  cx operator()(cx v) const { return {(v.im - v.re) * rho, -((v.re + v.im) * rho)}; }
};
// rho (-1 + i) v = rho (-(re + im) + i (re - im)) = conj(w^3a) v.
struct by_rho_i_minus_one {
  double rho;
  cx operator()(cx v) const { return {-((v.re + v.im) * rho), (v.re - v.im) * rho}; }
};

inline cx scaled(cx v, double s) { return {v.re * s, v.im * s}; }

// ---------------------------------------------------------------------------
// Radix-2 sweeps over count positions from p (upper legs from q).

template <bool Scaled, class F>
void fwd_sweep(double* x, ptrdiff_t p, ptrdiff_t q, ptrdiff_t count, F f, double s) {
  for (ptrdiff_t i = 0; i < count; ++i) {
    const cx a = load(x, p + i), u = f(load(x, q + i));
    cx y0 = a + u, y1 = a - u;
    if constexpr (Scaled) y0 = scaled(y0, s), y1 = scaled(y1, s);
    store(x, p + i, y0);
    store(x, q + i, y1);
  }
}

template <bool Scaled, class F>
void bwd_sweep(double* x, ptrdiff_t p, ptrdiff_t q, ptrdiff_t count, F f, double s) {
  for (ptrdiff_t i = 0; i < count; ++i) {
    const cx a = load(x, p + i), b = load(x, q + i);
    cx y0 = a + b, y1 = f(a - b);
    if constexpr (Scaled) y0 = scaled(y0, s), y1 = scaled(y1, s);
    store(x, p + i, y0);
    store(x, q + i, y1);
  }
}

// ---------------------------------------------------------------------------
// Radix-4 steps as one butterfly: legs at g0 + q + {0, h, 2h, 3h}, q < h;
// f1, f2, f3 multiply by w^a, w^2a, w^3a (forward) or their conjugates
// (backward).

template <bool Scaled, class F1, class F2, class F3>
void fwd_step4(double* x, ptrdiff_t g0, ptrdiff_t h, F1 f1, F2 f2, F3 f3, double s) {
  for (ptrdiff_t q = g0; q < g0 + h; ++q) {
    const cx x0 = load(x, q), t1 = f1(load(x, q + h)), t2 = f2(load(x, q + 2 * h)), t3 = f3(load(x, q + 3 * h));
    const cx a = x0 + t2, b = x0 - t2, c = t1 + t3, d = minus_i(t1 - t3);
    cx y[4] = {a + c, a - c, b + d, b - d};
    for (int l = 0; l < 4; ++l) {
      if constexpr (Scaled) y[l] = scaled(y[l], s);
      store(x, q + l * h, y[l]);
    }
  }
}

template <bool Scaled, class F1, class F2, class F3>
void bwd_step4(double* x, ptrdiff_t g0, ptrdiff_t h, F1 f1, F2 f2, F3 f3, double s) {
  for (ptrdiff_t q = g0; q < g0 + h; ++q) {
    const cx x0 = load(x, q), x1 = load(x, q + h), x2 = load(x, q + 2 * h), x3 = load(x, q + 3 * h);
    const cx a = x0 + x1, b = x0 - x1, c = x2 + x3, d = plus_i(x2 - x3);
    cx y[4] = {a + c, f1(b + d), f2(a - c), f3(b - d)};
    for (int l = 0; l < 4; ++l) {
      if constexpr (Scaled) y[l] = scaled(y[l], s);
      store(x, q + l * h, y[l]);
    }
  }
}

template <bool Fwd, bool Scaled, class F1, class F2, class F3>
void step4(double* x, ptrdiff_t g0, ptrdiff_t h, F1 f1, F2 f2, F3 f3, double s) {
  if constexpr (Fwd)
    fwd_step4<Scaled>(x, g0, h, f1, f2, f3, s);
  else
    bwd_step4<Scaled>(x, g0, h, f1, f2, f3, s);
}

// A step with the twiddles (w^2a, w^a, w^3a) as stored.
template <bool Fwd, bool Scaled>
void step4_twiddled(double* x, ptrdiff_t g0, ptrdiff_t h, cx w2, cx w1, cx w3, double s) {
  if constexpr (Fwd)
    step4<Fwd, Scaled>(x, g0, h, by{w1}, by{w2}, by{w3}, s);
  else
    step4<Fwd, Scaled>(x, g0, h, by{conj(w1)}, by{conj(w2)}, by{conj(w3)}, s);
}

// ---------------------------------------------------------------------------
// Block kernels. rec is the kernel base (group record G at rec + 6G).

// The radix-4 step of inner span h over the block of len elements that is
// block j: its len/(4h) groups have the global numbers (len/(4h)) j + g. The
// first block's group 0 needs no product and group 1 takes rho from record 1;
// the forward first block also forms groups 2 and 3 from the three constants
// of record 2 (rho, cos(pi/8), -sin(pi/8)).
template <bool Fwd, bool Scaled>
void block_step(double* x, ptrdiff_t len, ptrdiff_t h, ptrdiff_t j, const double* rec, bool first, double s) {
  const ptrdiff_t groups = len / (4 * h);
  for (ptrdiff_t g = 0; g < groups; ++g) {
    const ptrdiff_t G = groups * j + g, g0 = 4 * h * g;
    if (first && G == 0) {
      step4<Fwd, Scaled>(x, g0, h, by_one{}, by_one{}, by_one{}, s);
    } else if (first && G == 1) {
      const double rho = rec[8];
      if constexpr (Fwd)
        step4<Fwd, Scaled>(x, g0, h, by_rho_minus_i{rho}, by_minus_i{}, by_minus_rho_plus_i{rho}, s);
      else
        step4<Fwd, Scaled>(x, g0, h, by_rho_plus_i{rho}, by_plus_i{}, by_rho_i_minus_one{rho}, s);
    } else if (Fwd && first && G < 4) {
      // a = n/16: w^a = (c, ms), w^2a = rho (1 - i), w^3a = (-ms, -c);
      // a = 3n/16: w^a = (-ms, -c), w^2a = -rho (1 + i), w^3a = (-c, -ms).
      const double rho = rec[12], c = rec[14], ms = rec[15];
      if (G == 2)
        step4_twiddled<Fwd, Scaled>(x, g0, h, {rho, -rho}, {c, ms}, {-ms, -c}, s);
      else
        step4_twiddled<Fwd, Scaled>(x, g0, h, {-rho, -rho}, {-ms, -c}, {-c, -ms}, s);
    } else {
      const double* r = rec + 6 * G;
      step4_twiddled<Fwd, Scaled>(x, g0, h, twiddle(r), twiddle(r + 2), twiddle(r + 4), s);
    }
  }
}

template <bool Fwd>
void block_step_scaled_or_not(double* x, ptrdiff_t len, ptrdiff_t h, ptrdiff_t j, const double* rec, bool first,
                              bool scale_here, double s) {
  if (scale_here)
    block_step<Fwd, true>(x, len, h, j, rec, first, s);
  else
    block_step<Fwd, false>(x, len, h, j, rec, first, s);
}

// The scaled radix-2 level of span len/2 over block j: twiddle w^2a of
// record j (a = rev_(L-2)(j)), none in block 0.
template <bool Fwd>
void block_level2(double* x, ptrdiff_t len, ptrdiff_t j, const double* rec, bool first, double s) {
  const ptrdiff_t h = len / 2;
  if (first) {
    if constexpr (Fwd)
      fwd_sweep<true>(x, 0, h, h, by_one{}, s);
    else
      bwd_sweep<true>(x, 0, h, h, by_one{}, s);
    return;
  }
  const cx t = twiddle(rec + 6 * j);
  if constexpr (Fwd)
    fwd_sweep<true>(x, 0, h, h, by{t}, s);
  else
    bwd_sweep<true>(x, 0, h, h, by{conj(t)}, s);
}

// Every level of the block of 2^e elements that is block j. An odd order has
// one radix-2 level, the widest (first forward, last backward), which carries
// the scale; with an even order the widest radix-4 step carries it.
template <bool Fwd>
void block(double* x, int e, ptrdiff_t j, const double* rec, bool first, double s) {
  const ptrdiff_t len = ptrdiff_t{1} << e;
  const int steps = e / 2;
  const bool odd = (e & 1) != 0;
  if constexpr (Fwd) {
    if (odd) block_level2<Fwd>(x, len, j, rec, first, s);
    for (int t = steps - 1; t >= 0; --t)
      block_step_scaled_or_not<Fwd>(x, len, ptrdiff_t{1} << (2 * t), j, rec, first, !odd && t == steps - 1, s);
  } else {
    for (int t = 0; t < steps; ++t)
      block_step_scaled_or_not<Fwd>(x, len, ptrdiff_t{1} << (2 * t), j, rec, first, !odd && t == steps - 1, s);
    if (odd) block_level2<Fwd>(x, len, j, rec, first, s);
  }
}

// ---------------------------------------------------------------------------
// Passes. pairs is T (pass pair G at pairs + 4G); a range handed to a pass is
// group k of its widest level, k = 0 for the passes from element 0.

// The four sweeps of one backward step per strip of w offsets: the inner
// level on (x0, x1) and (x2, x3), then the outer level on (x0, x2), (x1, x3).
template <class F1, class F1i, class F2>
void bwd_group_strips(double* x, ptrdiff_t g0, ptrdiff_t h, ptrdiff_t w, F1 f1, F1i f1i, F2 f2) {
  for (ptrdiff_t q0 = 0; q0 < h; q0 += w) {
    const ptrdiff_t c = h - q0 < w ? h - q0 : w, p = g0 + q0;
    bwd_sweep<false>(x, p, p + h, c, f1, 1.0);
    bwd_sweep<false>(x, p + 2 * h, p + 3 * h, c, f1i, 1.0);
    bwd_sweep<false>(x, p, p + 2 * h, c, f2, 1.0);
    bwd_sweep<false>(x, p + h, p + 3 * h, c, f2, 1.0);
  }
}

// The forward mirror: the outer level on (x0, x2), (x1, x3) first, then the
// inner one on (x0, x1) and (x2, x3).
template <class F2, class F1, class F1i>
void fwd_group_strips(double* x, ptrdiff_t g0, ptrdiff_t h, ptrdiff_t w, F2 f2, F1 f1, F1i f1i) {
  for (ptrdiff_t q0 = 0; q0 < h; q0 += w) {
    const ptrdiff_t c = h - q0 < w ? h - q0 : w, p = g0 + q0;
    fwd_sweep<false>(x, p, p + 2 * h, c, f2, 1.0);
    fwd_sweep<false>(x, p + h, p + 3 * h, c, f2, 1.0);
    fwd_sweep<false>(x, p, p + h, c, f1, 1.0);
    fwd_sweep<false>(x, p + 2 * h, p + 3 * h, c, f1i, 1.0);
  }
}

// d joining levels from span `span` over the range of span 2^d elements that
// is group k: radix-4 steps with inner spans span, 4 span, ..., then with an
// odd d one radix-2 level (twiddle w^2a of pass pair k, none for k = 0).
void bwd_pass(double* x, ptrdiff_t span, const double* pairs, ptrdiff_t w, int d, ptrdiff_t k) {
  const ptrdiff_t range = span << d;
  for (ptrdiff_t h = span; 4 * h <= range; h *= 4) {
    const ptrdiff_t groups = range / (4 * h);
    for (ptrdiff_t g = 0; g < groups; ++g) {
      const ptrdiff_t G = groups * k + g, g0 = 4 * h * g;
      if (G == 0) {
        bwd_group_strips(x, g0, h, w, by_one{}, by_plus_i{}, by_one{});
      } else {
        const cx c1 = conj(twiddle(pairs + 4 * G + 2)), c2 = conj(twiddle(pairs + 4 * G));
        bwd_group_strips(x, g0, h, w, by{c1}, by{plus_i(c1)}, by{c2});
      }
    }
  }
  if ((d & 1) != 0) {
    const ptrdiff_t h = range / 2;
    if (k == 0)
      bwd_sweep<false>(x, 0, h, h, by_one{}, 1.0);
    else
      bwd_sweep<false>(x, 0, h, h, by{conj(twiddle(pairs + 4 * k))}, 1.0);
  }
}

// d splitting levels of the range of `range` elements that is group k: with
// an odd d first one radix-2 level (twiddle w^2a of pass pair k, none for
// k = 0), then radix-4 steps from the widest span down. Group 1, met only
// from element 0, takes rho from pass pair 1.
void fwd_pass(double* x, ptrdiff_t range, const double* pairs, ptrdiff_t w, int d, ptrdiff_t k) {
  if ((d & 1) != 0) {
    const ptrdiff_t h = range / 2;
    if (k == 0)
      fwd_sweep<false>(x, 0, h, h, by_one{}, 1.0);
    else
      fwd_sweep<false>(x, 0, h, h, by{twiddle(pairs + 4 * k)}, 1.0);
  }
  for (ptrdiff_t h = (range >> (d & 1)) / 4; h >= range >> d; h /= 4) {
    const ptrdiff_t groups = range / (4 * h);
    for (ptrdiff_t g = 0; g < groups; ++g) {
      const ptrdiff_t G = groups * k + g, g0 = 4 * h * g;
      if (G == 0) {
        fwd_group_strips(x, g0, h, w, by_one{}, by_one{}, by_minus_i{});
      } else if (k == 0 && G == 1) {
        const double rho = pairs[6];
        fwd_group_strips(x, g0, h, w, by_minus_i{}, by_rho_minus_i{rho}, by_minus_rho_plus_i{rho});
      } else {
        const cx w2 = twiddle(pairs + 4 * G), w1 = twiddle(pairs + 4 * G + 2);
        fwd_group_strips(x, g0, h, w, by{w2}, by{w1}, by{minus_i(w1)});
      }
    }
  }
}

#ifndef NDEBUG
// Whether block j of 2^e elements lies inside the vector that the table
// block at base was built for: record 0 starts with (n, 0).
bool block_inside(const double* base, int e, ptrdiff_t j) {
  return base[1] == 0.0 && static_cast<double>((j + 1) << e) <= base[0];
}
// Whether the pass pairs are those of a table block: pair 0 is ((1, 0), (1, 0)).
bool pairs_look_valid(const double* pairs) {
  return pairs[0] == 1.0 && pairs[1] == 0.0 && pairs[2] == 1.0 && pairs[3] == 0.0;
}
#endif

// Exchanges elements a and b (16 bytes each, moved as bits, so NaN payloads
// survive the x87 unit).
inline void swap_elements(double* v, ptrdiff_t a, ptrdiff_t b) {
  unsigned char ea[16], eb[16];
  std::memcpy(ea, v + 2 * a, 16);
  std::memcpy(eb, v + 2 * b, 16);
  std::memcpy(v + 2 * a, eb, 16);
  std::memcpy(v + 2 * b, ea, 16);
}

}  // namespace

// ---------------------------------------------------------------------------
// Block kernels.

void fft_pow2_bwd_block512_first_z_sse(double* data, [[maybe_unused]] const int32_t* length, const double* base,
                                       const int32_t* levels, const double* scale) {
  assert(*length == (int32_t{1} << *levels) && block_inside(base, *levels, 0));
  block<false>(data, *levels, 0, base, true, *scale);
}

void fft_pow2_bwd_block512_z_sse(double* start, [[maybe_unused]] const int32_t* length, const double* base,
                                 const int32_t* levels, const int32_t* block_index, const double* scale) {
  assert(*length == (int32_t{1} << *levels) && block_inside(base, *levels, *block_index));
  block<false>(start, *levels, *block_index, base, false, *scale);
}

void fft_pow2_fwd_block512_first_z_sse(double* data, [[maybe_unused]] const int32_t* length, const double* base,
                                       const int32_t* levels, const double* scale) {
  assert(*length == (int32_t{1} << *levels) && block_inside(base, *levels, 0));
  block<true>(data, *levels, 0, base, true, *scale);
}

void fft_pow2_fwd_block512_z_sse(double* start, [[maybe_unused]] const int32_t* length, const double* base,
                                 const int32_t* levels, const int32_t* block_index, const double* scale) {
  assert(*length == (int32_t{1} << *levels) && block_inside(base, *levels, *block_index));
  block<true>(start, *levels, *block_index, base, false, *scale);
}

// ---------------------------------------------------------------------------
// Passes.

void fft_pow2_bwd_pass_z_sse(double* data, const int32_t* span, const double* pairs, const int32_t* width,
                             const int32_t* levels) {
  assert(*levels >= 1 && pairs_look_valid(pairs));
  bwd_pass(data, *span, pairs, *width, *levels, 0);
}

void fft_pow2_bwd_pass512_z_sse(double* start, const int32_t* span, const double* pairs, const int32_t* width,
                                const int32_t* levels, const int32_t* group) {
  assert(*levels >= 1 && *group >= 1 && pairs_look_valid(pairs));
  bwd_pass(start, *span, pairs, *width, *levels, *group);
}

void fft_pow2_fwd_pass_z_sse(double* data, const int32_t* range, const double* pairs, const int32_t* width,
                             const int32_t* levels) {
  assert(*levels >= 1 && pairs_look_valid(pairs));
  fwd_pass(data, *range, pairs, *width, *levels, 0);
}

void fft_pow2_fwd_pass512_z_sse(double* start, const int32_t* range, const double* pairs, const int32_t* width,
                                const int32_t* levels, const int32_t* group) {
  assert(*levels >= 1 && *group >= 1 && pairs_look_valid(pairs));
  fwd_pass(start, *range, pairs, *width, *levels, *group);
}

// ---------------------------------------------------------------------------
// Bit reversal.

void fft_bitrev_large_z_sse(double* data, const int32_t* n, const double* base) {
  const ptrdiff_t len = *n;
  const auto swap = [data](ptrdiff_t a, ptrdiff_t b) { swap_elements(data, a, b); };
  if (bitrev_fixed_swaps(len, swap)) return;
  const int32_t* t = reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(base) + 16 * len);
  assert(base[0] == static_cast<double>(len) && base[1] == 0.0 && "table block built for another length");
  assert(bitrev_three_part_matches(t, len) && "bit-reversal data is not the three-part table");
  bitrev_three_part(t, len, swap);
}

BVR_END
#endif
