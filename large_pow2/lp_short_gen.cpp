// Short orders of the large single-precision kernels, generic build (see
// lp_short_gen.h): the whole-vector kernels of the orders up to 10, the
// radix-2 splitting and joining levels around 1024-point blocks for the
// orders 11 to 14, the short bit reversal, and the compute path that runs
// them. Portable scalar code on the butterfly vocabulary of lp_scalar_steps.h
// (x87 under -m32). The file is compiled with every build; only the generic
// build has content.
#include "large_pow2/lp_short_gen.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "large_pow2/lp_scalar_steps.h"
#include "large_pow2/lp_short.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_GEN
BVR_BEGIN

namespace {

using namespace lp_scalar;
using cf = cpx<float>;

constexpr cf kOne{1.0f, 0.0f};

// Entry e of a twiddle table (complex floats).
inline cf entry(const float* table, ptrdiff_t e) { return tw_at(table + 2 * e); }

// One radix-4 butterfly with legs x0..x3 at 0, h, 2h, 3h of a sub-transform
// of 4h points at butterfly k; wa, wb, wc are w^2e, w^e, w^3e of k, and KA,
// KB, KC say how the legs at h, 2h, 3h are multiplied by them (that pairing
// holds in both directions because the legs are in bit-reversed order).
// Forward, decimation in frequency: the legs' sums and differences, then
// the twiddles. Backward, decimation in time: the conjugated twiddles, then
// the sums and differences. Scaled multiplies the four results by s (only
// the passes without twiddles scale).
template <bool Forward, tw KA, tw KB, tw KC, bool Scaled>
inline void butterfly4(float* x, ptrdiff_t h, cf wa, cf wb, cf wc, float rho, float s) {
  const cf x0 = ld(x, 0);
  cf x1 = ld(x, h), x2 = ld(x, 2 * h), x3 = ld(x, 3 * h);
  cf y0, y1, y2, y3;
  if constexpr (Forward) {
    const cf a = x0 + x2, b = x0 - x2, c = x1 + x3, d = minus_i_times(x1 - x3);
    y0 = a + c;
    y1 = twiddle<true, KA>(a - c, wa, rho);
    y2 = twiddle<true, KB>(b + d, wb, rho);
    y3 = twiddle<true, KC>(b - d, wc, rho);
  } else {
    x1 = twiddle<false, KA>(x1, wa, rho);
    x2 = twiddle<false, KB>(x2, wb, rho);
    x3 = twiddle<false, KC>(x3, wc, rho);
    const cf a = x0 + x1, b = x0 - x1, c = x2 + x3, d = i_times(x2 - x3);
    y0 = a + c;
    y1 = b + d;
    y2 = a - c;
    y3 = b - d;
  }
  if constexpr (Scaled) {
    y0 = times(y0, s);
    y1 = times(y1, s);
    y2 = times(y2, s);
    y3 = times(y3, s);
  }
  st(x, 0, y0);
  st(x, h, y1);
  st(x, 2 * h, y2);
  st(x, 3 * h, y3);
}

// A radix-4 pass of span h over n points, twiddles of w = exp(-2 pi i/n)
// from the twiddle table: butterfly k uses entries e, n/4 + e and n/2 + e,
// e = k n/4h; butterfly 0 multiplies by nothing.
template <bool Forward>
void radix4_pass(float* v, ptrdiff_t n, ptrdiff_t h, const float* table) {
  const ptrdiff_t step = n / (4 * h);
  for (ptrdiff_t g = 0; g < n; g += 4 * h) {
    float* const x = v + 2 * g;
    butterfly4<Forward, tw::unit, tw::unit, tw::unit, false>(x, h, kOne, kOne, kOne, 0.0f, 1.0f);
    for (ptrdiff_t k = 1; k < h; ++k) {
      const ptrdiff_t e = k * step;
      butterfly4<Forward, tw::general, tw::general, tw::general, false>(
          x + 2 * k, h, entry(table, n / 4 + e), entry(table, e), entry(table, n / 2 + e), 0.0f, 1.0f);
    }
  }
}

// The pass on every 4 consecutive elements (span 1, no twiddles), scaled.
template <bool Forward>
void scaled_pass4(float* v, ptrdiff_t n, float s) {
  for (ptrdiff_t g = 0; g < n; g += 4)
    butterfly4<Forward, tw::unit, tw::unit, tw::unit, true>(v + 2 * g, 1, kOne, kOne, kOne, 0.0f, s);
}

// The pass on every 8 consecutive elements (span 2): butterfly 0 without
// twiddles, butterfly 1 with -i, rho(1 - i) and -rho(1 + i) (conjugated
// backward), rho the real part of table entry n/8.
template <bool Forward>
void pass8(float* v, ptrdiff_t n, const float* table) {
  const float rho = table[2 * (n / 8)];
  for (ptrdiff_t g = 0; g < n; g += 8) {
    float* const x = v + 2 * g;
    butterfly4<Forward, tw::unit, tw::unit, tw::unit, false>(x, 2, kOne, kOne, kOne, rho, 1.0f);
    butterfly4<Forward, tw::minus_i, tw::rho_a, tw::rho_b, false>(x + 2, 2, kOne, kOne, kOne, rho, 1.0f);
  }
}

// The pass on consecutive pairs, (c0 + c1) s and (c0 - c1) s.
void scaled_pairs(float* v, ptrdiff_t n, float s) {
  for (ptrdiff_t g = 0; g < n; g += 2) radix2_run<true, tw::unit, true>(v + 2 * g, 1, 1, kOne, 0.0f, s);
}

void fwd_small(float* v, int32_t order, const float* table, float s) {
  const ptrdiff_t n = ptrdiff_t{1} << order;
  if (order == 1) {
    scaled_pairs(v, n, s);
    return;
  }
  for (ptrdiff_t h = n / 4; 4 * h >= 16; h /= 4) radix4_pass<true>(v, n, h, table);
  if ((order & 1) == 0) {
    scaled_pass4<true>(v, n, s);
  } else {
    pass8<true>(v, n, table);
    scaled_pairs(v, n, s);
  }
}

void bwd_small(float* v, int32_t order, const float* table, float s) {
  const ptrdiff_t n = ptrdiff_t{1} << order;
  ptrdiff_t h = 4;
  if ((order & 1) == 0) {
    scaled_pass4<false>(v, n, s);
  } else {
    scaled_pairs(v, n, s);
    pass8<false>(v, n, table);
    h = 8;
  }
  for (; 4 * h <= n; h *= 4) radix4_pass<false>(v, n, h, table);
}

// Radix-2 butterflies q = q0 .. q0 + count - 1 of legs x[q], x[q + h] whose
// twiddle is w^(q step) from the quarter table; Rotated (the second half of
// a span) multiplies it by -i as well. q = 0 needs no table. Forward,
// decimation in frequency: x[q] + x[q + h], (x[q] - x[q + h]) w. Backward,
// decimation in time: t = x[q + h] conj(w); x[q] + t, x[q] - t.
template <bool Forward, bool Rotated>
void radix2_strip(float* x, ptrdiff_t h, ptrdiff_t q0, ptrdiff_t count, const float* quarter, ptrdiff_t step) {
  constexpr tw kTurn = Rotated ? tw::minus_i : tw::unit;
  const auto butterfly = [&](ptrdiff_t q, auto general) {
    const cf u = ld(x, q);
    cf v = ld(x, q + h);
    if constexpr (Forward) {
      cf d = u - v;
      if constexpr (decltype(general)::value) d = twiddle<true, tw::general>(d, entry(quarter, q * step), 0.0f);
      st(x, q, u + v);
      st(x, q + h, twiddle<true, kTurn>(d, kOne, 0.0f));
    } else {
      if constexpr (decltype(general)::value) v = twiddle<false, tw::general>(v, entry(quarter, q * step), 0.0f);
      v = twiddle<false, kTurn>(v, kOne, 0.0f);
      st(x, q, u + v);
      st(x, q + h, u - v);
    }
  };
  ptrdiff_t q = q0;
  if (q == 0 && count > 0) butterfly(q++, std::false_type{});
  for (; q < q0 + count; ++q) butterfly(q, std::true_type{});
}

// One radix-2 level of span h over `groups` groups of 2h points, both
// halves of every group in `strips` strips of `strip` butterflies (covering
// the h/2 butterflies of a half), strip position by strip position across the
// groups, so a strip's twiddles are read once per level from the cache. The
// second half is the first turned by -i.
template <bool Forward>
void radix2_level(float* v, ptrdiff_t h, ptrdiff_t groups, ptrdiff_t strips, ptrdiff_t strip,
                  const float* quarter, ptrdiff_t step) {
  assert(strips * strip == h / 2 && "the strips do not cover the half span");
  for (ptrdiff_t q0 = 0; q0 < strips * strip; q0 += strip) {
    for (ptrdiff_t g = 0; g < groups; ++g) {
      float* const x = v + 4 * h * g;
      radix2_strip<Forward, false>(x, h, q0, strip, quarter, step);
      radix2_strip<Forward, true>(x + h, h, q0, strip, quarter, step);
    }
  }
}

// The words of the swap pair list of n = 2^L points: 2P = n - 2^ceil(L/2),
// the indices below their reversal.
[[maybe_unused]] ptrdiff_t swap_list_words(ptrdiff_t n) {
  ptrdiff_t fixed = 1;
  while (fixed * fixed < n) fixed *= 2;
  return n - fixed;
}

}  // namespace

void fft_pow2_fwd_small_c_gen(float* data, const int32_t* order, const int32_t* /*unused*/, const float* table,
                              const float* scale) {
  fwd_small(data, *order, table, *scale);
}

void fft_pow2_bwd_small_c_gen(float* data, [[maybe_unused]] const int32_t* length, const float* table,
                              const int32_t* order, const float* scale) {
  assert(*order >= 2 && *length == (int32_t{1} << *order));
  bwd_small(data, *order, table, *scale);
}

void fft_pow2_fwd_pass1024_c_gen(float* data, const int32_t* length, const int32_t* /*unused*/,
                                 const int32_t* levels, const float* quarter, const int32_t* strips,
                                 const int32_t* strip, const int32_t* step, const int32_t* groups) {
  for (int32_t t = 0; t < *levels; ++t) {
    radix2_level<true>(data, ptrdiff_t{*length} >> (t + 1), ptrdiff_t{*groups} << t, ptrdiff_t{*strips} >> t,
                       *strip, quarter, ptrdiff_t{*step} << t);
  }
}

void fft_pow2_bwd_pass1024_c_gen(float* data, const int32_t* block_order, const int32_t* order,
                                 const float* quarter, const int32_t* strip, const int32_t* step) {
  const ptrdiff_t n = ptrdiff_t{1} << *order;
  for (int32_t t = 0; t < *order - *block_order; ++t) {
    const ptrdiff_t h = ptrdiff_t{1} << (*block_order + t);
    radix2_level<false>(data, h, n / (2 * h), h / 2 / *strip, *strip, quarter, (ptrdiff_t{*step} >> t) / 2);
  }
}

void fft_pow2_bitrev_small_c_gen(float* data, const int32_t* length, const int32_t* /*unused*/, const float* base) {
  const ptrdiff_t n = *length;
  assert(n <= 16384 && "longer vectors keep the three-part table at B + 8n");
  if (n <= 16) {
    // 4: (1, 2); 8: (1, 4), (3, 6); 16: six swaps, none for n <= 2.
    bitrev_direct(data, n);
    return;
  }
  const auto* words = reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(base) + 8 * n);
  const ptrdiff_t count = words[1];
  assert(words[0] == 0 && count == swap_list_words(n) && "no swap pair list of this length at B + 8n");
  for (ptrdiff_t w = 2; w < 2 + count; w += 2) swap_elements(data, words[w] / 2, words[w + 1] / 2);
}

// The short orders' compute path (see lp_short.h), n >= 2.
int32_t BVR_SFX(dft_pow2_short_c)(float* v, const dft_descriptor_rec* record, const float* scale, bool forward) {
  // Blocks of the longest whole-vector order (1024 points); strips of 256.
  static constexpr int32_t kOneArg = 1, kStrip = 256, kBlockOrder = traits::lp_whole_order_c,
                           kBlockPoints = int32_t{1} << kBlockOrder;
  const int32_t n = record->dim_length;
  const int32_t order = record->log2_length;
  assert(order >= 1 && order <= traits::lp_group_order_c && n == (int32_t{1} << order));
  assert(fft_pow2_desc_length_c(record->pow2_table_c) == n && "table block built for another length");
  const float* const base = reinterpret_cast<const float*>(BVR_SFX(fft_pow2_desc_base)(record->pow2_table_c));
  const bool ordered = record->ordering == DFTI_ORDERED;
  const int32_t direction = forward ? -1 : 1;
  // The blocks' twiddle table lies 2n bytes above the base.
  const float* const table1024 = base + n / 2;
  const ptrdiff_t blocks = n / kBlockPoints;
  if (forward) {
    if (order <= traits::lp_whole_order_c) {
      fft_pow2_fwd_small_c_gen(v, &order, &kOneArg, base, scale);
    } else {
      const int32_t levels = order - kBlockOrder, strips = n / kBlockPoints;
      fft_pow2_fwd_pass1024_c_gen(v, &n, &kOneArg, &levels, base, &strips, &kStrip, &kOneArg, &kOneArg);
      for (ptrdiff_t j = 0; j < blocks; ++j)
        fft_pow2_fwd_small_c_gen(v + 2 * kBlockPoints * j, &kBlockOrder, &kOneArg, table1024, scale);
    }
    if (ordered) fft_pow2_bitrev_small_c_gen(v, &n, &direction, base);
    return DFTI_NO_ERROR;
  }
  if (ordered) fft_pow2_bitrev_small_c_gen(v, &n, &direction, base);
  if (n == 2) {
    scaled_pairs(v, n, *scale);
  } else if (order <= traits::lp_whole_order_c) {
    fft_pow2_bwd_small_c_gen(v, &n, base, &order, scale);
  } else {
    for (ptrdiff_t j = 0; j < blocks; ++j)
      fft_pow2_bwd_small_c_gen(v + 2 * kBlockPoints * j, &kBlockPoints, table1024, &kBlockOrder, scale);
    const int32_t step = n / kBlockPoints;
    fft_pow2_bwd_pass1024_c_gen(v, &kBlockOrder, &order, base, &kStrip, &step);
  }
  return DFTI_NO_ERROR;
}

BVR_END
#endif  // BVR_BUILD_IS_GEN
