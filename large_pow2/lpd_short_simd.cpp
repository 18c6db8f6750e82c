// Short orders of the large double-precision kernels, SSE2, SSE3 and SSSE3
// builds (one source; declarations and the calling order: lpd_short_simd.h).
//
// Orders 1 to 10 run one whole-vector kernel per direction: backward,
// decimation in time from bit-reversed input (a four-point or two-point
// butterfly on neighbouring values, radix-4 steps of growing group size, a
// radix-2 level on the whole vector for odd orders); forward, decimation in
// frequency from natural input (radix-4 steps of shrinking group size, then
// the butterfly on neighbouring values). Orders 11 to 13 cut the vector into
// 1024-point blocks: plain Cooley-Tukey radix-2 levels with twiddles that vary
// along the group join the blocks (backward, after the blocks) or split the
// vector into them (forward, before), so every block is an independent
// 1024-point transform and needs no block index.
//
// Between the first and the last step the data is in the pair-split layout:
// 32-byte units holding re(2p), re(2p + 1), im(2p), im(2p + 1), so one 16-byte
// register holds one part of two neighbouring positions and one complex
// operation serves two butterflies. The twiddles of two neighbouring positions
// are stored side by side for the same reason: the radix-4 steps read the
// static table fft_pow2_radix4_twiddles_z (one copy per build, read by the
// four whole-vector and block kernels), the 1024-point passes the level tables
// of the table block, order 3 the two copies of rho at B + 32. The scale is
// applied in the steps on neighbouring values, once per element; the pass
// kernels never scale.
//
// Only SSE2 instructions are used. The SSE and generic builds have short
// paths of their own (lpd_short_x87.cpp), so this unit is empty there.
#include "large_pow2/lp_short.h"

#include "services/bvr_build.h"

#if BVR_SIMD_DOUBLE

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "engine/pow2/lp_const_roots.h"
#include "engine/simd/simd128.h"
#include "large_pow2/lp_passes_simd.h"
#include "large_pow2/lpd_short_simd.h"
#include "large_pow2/pow2_bitrev_three_part.h"
#include "large_pow2/pow2_desc_tables.h"

BVR_BEGIN

namespace {

using simd::cx1d;
using simd::cx2d;

// ---------------------------------------------------------------------------
// The static table: for N = 1024, 512, ..., 8 the N/8 records of set N from
// record 256 - N/4, record r holding the parts of w^a, w^b, w^2a, w^2b, w^3a,
// w^3b (a = 2r, b = 2r + 1, w = exp(-2 pi i / N)) in pairs of lanes.

constexpr ptrdiff_t kLargestSet = 1024;
constexpr ptrdiff_t kRecordDoubles = 12;

constexpr ptrdiff_t set_first_record(ptrdiff_t N) { return kLargestSet / 4 - N / 4; }

constexpr lpd_radix4_table make_radix4_twiddles() {
  lpd_radix4_table t{};
  for (int64_t N = kLargestSet; N >= 8; N /= 2) {
    for (int64_t r = 0; r < N / 8; ++r) {
      const int64_t at = kRecordDoubles * (set_first_record(N) + r);
      for (int64_t m = 1; m <= 3; ++m) {
        const int64_t a = m * 2 * r, b = m * (2 * r + 1), o = at + 4 * (m - 1);
        t[o] = lp_roots::re<double>(a, N);
        t[o + 1] = lp_roots::re<double>(b, N);
        t[o + 2] = lp_roots::im<double>(a, N);
        t[o + 3] = lp_roots::im<double>(b, N);
      }
    }
  }
  return t;
}

}  // namespace

alignas(16) constexpr lpd_radix4_table BVR_SFX(fft_pow2_radix4_twiddles_z) = make_radix4_twiddles();

namespace {

static_assert(set_first_record(8) * kRecordDoubles + kRecordDoubles == lpd_radix4_table{}.size());

// The records of set N of the static table.
const double* static_set(ptrdiff_t N) {
  return BVR_SFX(fft_pow2_radix4_twiddles_z).data() + kRecordDoubles * set_first_record(N);
}

// Lanes (Re, Im) of the twiddles of two neighbouring positions, from four
// doubles laid out Re a, Re b, Im a, Im b (16-byte aligned: the static table
// and the table block's regions are).
struct tw2 {
  __m128d re, im;
  explicit tw2(const double* p) : re(simd::load<true>(p)), im(simd::load<true>(p + 2)) {}
  template <bool Fwd>
  cx2d mul(const cx2d& x) const {
    return simd::twiddle<Fwd>(x, re, im);
  }
};

// ---------------------------------------------------------------------------
// Steps on neighbouring values: the butterflies of groups of two (N = 2) or
// four (N = 4) consecutive values, times s. They read and write either
// layout, so they are where the kernels enter or leave the pair-split layout.

// Values 0 .. 2 U - 1 of the U units at p, as interleaved registers.
template <bool Aligned, bool Interleaved, int U>
void load_values(const double* p, cx1d* x) {
  for (int u = 0; u < U; ++u) {
    if constexpr (Interleaved) {
      x[2 * u] = {simd::load<Aligned>(p + 4 * u)};
      x[2 * u + 1] = {simd::load<Aligned>(p + 4 * u + 2)};
    } else {
      simd::interleave_cx2d(simd::load_cx2d<Aligned>(p + 4 * u), &x[2 * u].v, &x[2 * u + 1].v);
    }
  }
}
template <bool Aligned, bool Interleaved, int U>
void store_values(double* p, const cx1d* x) {
  for (int u = 0; u < U; ++u) {
    if constexpr (Interleaved) {
      simd::store<Aligned>(p + 4 * u, x[2 * u].v);
      simd::store<Aligned>(p + 4 * u + 2, x[2 * u + 1].v);
    } else {
      simd::store_cx2d<Aligned>(p + 4 * u, simd::split_cx2d(x[2 * u].v, x[2 * u + 1].v));
    }
  }
}

// (a + b) s, (a - b) s on every pair of values; the same in both directions.
template <bool Aligned, bool InI, bool OutI>
void pairs_step(double* data, ptrdiff_t n, double s) {
  for (ptrdiff_t u = 0; u < n / 2; ++u) {
    cx1d x[2];
    load_values<Aligned, InI, 1>(data + 4 * u, x);
    const cx1d y[2] = {(x[0] + x[1]) * s, (x[0] - x[1]) * s};
    store_values<Aligned, OutI, 1>(data + 4 * u, y);
  }
}

// The four-point butterfly on every four values c0..c3, times s. Forward:
// c0 + c1 + c2 + c3, (c0 + c2) - (c1 + c3), (c0 - c2) - i (c1 - c3),
// (c0 - c2) + i (c1 - c3). Backward: c0 + c1 + c2 + c3, (c0 - c1) + i (c2 - c3),
// (c0 + c1) - (c2 + c3), (c0 - c1) - i (c2 - c3).
template <bool Aligned, bool Fwd, bool InI, bool OutI>
void quads_step(double* data, ptrdiff_t n, double s) {
  for (ptrdiff_t q = 0; q < n / 4; ++q) {
    cx1d c[4], y[4];
    load_values<Aligned, InI, 2>(data + 8 * q, c);
    if constexpr (Fwd) {
      const cx1d a = c[0] + c[2], b = c[0] - c[2], e = c[1] + c[3], d = c[1] - c[3];
      y[0] = a + e;
      y[1] = a - e;
      y[2] = cx1d::sub_ip<true>(b, d);
      y[3] = cx1d::add_ip<true>(b, d);
    } else {
      const cx1d a = c[0] + c[1], b = c[0] - c[1], e = c[2] + c[3], d = c[2] - c[3];
      y[0] = a + e;
      y[1] = cx1d::add_ip<true>(b, d);
      y[2] = a - e;
      y[3] = cx1d::sub_ip<true>(b, d);
    }
    for (cx1d& v : y) v = v * s;
    store_values<Aligned, OutI, 2>(data + 8 * q, y);
  }
}

// ---------------------------------------------------------------------------
// Steps on two positions at a time (groups of N >= 8 values), unit by unit.

// Unit r of each of the legs at p + 2 span l, l = 0 .. count - 1.
template <bool Aligned, bool Interleaved, int Count>
void load_legs(const double* p, ptrdiff_t span, cx2d* x) {
  for (int l = 0; l < Count; ++l) x[l] = load_unit<Aligned, Interleaved>(p + 2 * span * l);
}
template <bool Aligned, bool Interleaved, int Count>
void store_legs(double* p, ptrdiff_t span, const cx2d* x) {
  for (int l = 0; l < Count; ++l) store_unit<Aligned, Interleaved>(p + 2 * span * l, x[l]);
}

// One radix-4 step on groups of N values (span h = N/4), position k of a
// group with legs x0..x3 at k, k + h, k + 2h, k + 3h, twiddles from record
// k/2 of `records`. Forward (decimation in frequency): y0 = (x0 + x2) +
// (x1 + x3), y2 = (x0 + x2) - (x1 + x3), y1 = (x0 - x2) - i (x1 - x3),
// y3 = (x0 - x2) + i (x1 - x3), stored as y0, w^2k y2, w^k y1, w^3k y3.
// Backward (decimation in time): t1 = conj(w^2k) x1, t2 = conj(w^k) x2,
// t3 = conj(w^3k) x3, stored as x0 + t1 + t2 + t3, (x0 - t1) + i (t2 - t3),
// (x0 + t1) - (t2 + t3), (x0 - t1) - i (t2 - t3).
template <bool Aligned, bool Fwd, bool InI, bool OutI>
void radix4_step(double* data, ptrdiff_t n, ptrdiff_t N, const double* records) {
  const ptrdiff_t h = N / 4;
  for (ptrdiff_t g = 0; g < n; g += N) {
    for (ptrdiff_t r = 0; r < h / 2; ++r) {
      double* const p = data + 2 * g + 4 * r;
      const double* const w = records + kRecordDoubles * r;
      const tw2 wa(w), w2a(w + 4), w3a(w + 8);
      cx2d x[4], y[4];
      load_legs<Aligned, InI, 4>(p, h, x);
      if constexpr (Fwd) {
        const cx2d a = x[0] + x[2], b = x[0] - x[2], c = x[1] + x[3], d = x[1] - x[3];
        y[0] = a + c;
        y[1] = w2a.mul<true>(a - c);
        y[2] = wa.mul<true>(cx2d::sub_ip<true>(b, d));
        y[3] = w3a.mul<true>(cx2d::add_ip<true>(b, d));
      } else {
        const cx2d t1 = w2a.mul<false>(x[1]), t2 = wa.mul<false>(x[2]), t3 = w3a.mul<false>(x[3]);
        const cx2d a = x[0] + t1, b = x[0] - t1, c = t2 + t3, d = t2 - t3;
        y[0] = a + c;
        y[1] = cx2d::add_ip<true>(b, d);
        y[2] = a - c;
        y[3] = cx2d::sub_ip<true>(b, d);
      }
      store_legs<Aligned, OutI, 4>(p, h, y);
    }
  }
}

// One radix-2 level on groups of N values (span N/2): forward
// (u + v, (u - v) w^k), backward t = conj(w^k) v, (u + t, u - t). Position k
// of the first quarter takes w^k from record k/2 (`stride` doubles apart) and
// serves k + N/4 too, whose twiddle is -i w^k. The quarter is walked in strips
// of `width` positions.
template <bool Aligned, bool Fwd, bool InI, bool OutI>
void radix2_level(double* data, ptrdiff_t n, ptrdiff_t N, const double* records, ptrdiff_t stride,
                  ptrdiff_t width) {
  const ptrdiff_t q = N / 4;
  for (ptrdiff_t g = 0; g < n; g += N) {
    for (ptrdiff_t strip = 0; strip < q; strip += width) {
      for (ptrdiff_t r = strip / 2; r < (strip + width) / 2 && 2 * r < q; ++r) {
        double* const p = data + 2 * g + 4 * r;
        const tw2 w(records + stride * r);
        cx2d x[4], y[4];
        load_legs<Aligned, InI, 4>(p, q, x);
        if constexpr (Fwd) {
          y[0] = x[0] + x[2];
          y[2] = w.mul<true>(x[0] - x[2]);
          y[1] = x[1] + x[3];
          y[3] = cx2d::ip<false>(w.mul<true>(x[1] - x[3]));
        } else {
          const cx2d t = w.mul<false>(x[2]), u = cx2d::ip<true>(w.mul<false>(x[3]));
          y[0] = x[0] + t;
          y[2] = x[0] - t;
          y[1] = x[1] + u;
          y[3] = x[1] - u;
        }
        store_legs<Aligned, OutI, 4>(p, q, y);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The whole-vector and block transforms of n = 2^L values (2 <= n <= 1024).
// rec8 holds the twiddles of groups of 8 (the record of set 8).

// Backward, bit-reversed interleaved input; interleaved output (OutI) or
// pair-split output.
template <bool Aligned, bool OutI>
void backward_whole(double* data, int32_t L, double s, const double* rec8) {
  const ptrdiff_t n = ptrdiff_t{1} << L;
  if (L == 1) return pairs_step<Aligned, true, OutI>(data, n, s);
  if (L == 2) return quads_step<Aligned, false, true, OutI>(data, n, s);
  ptrdiff_t N;
  if (L == 3) {
    pairs_step<Aligned, true, false>(data, n, s);
    N = 8;
  } else {
    quads_step<Aligned, false, true, false>(data, n, s);
    N = 16;
  }
  for (; N <= n; N *= 4) {
    const double* const records = N == 8 ? rec8 : static_set(N);
    if (N == n) radix4_step<Aligned, false, false, OutI>(data, n, N, records);
    else radix4_step<Aligned, false, false, false>(data, n, N, records);
  }
  if (L % 2 == 1 && L > 3) radix2_level<Aligned, false, false, OutI>(data, n, n, static_set(n), kRecordDoubles, n);
}

// Forward, natural-order input, bit-reversed interleaved output. InI: the
// input is interleaved and the radix-4 steps run from group size n (the
// whole-vector kernel); else it is pair-split, and an odd order starts with a
// radix-2 level on the whole block (the block kernel).
template <bool Aligned, bool InI>
void forward_whole(double* data, int32_t L, double s, const double* rec8) {
  const ptrdiff_t n = ptrdiff_t{1} << L;
  if (L == 1) return pairs_step<Aligned, InI, true>(data, n, s);
  if (L == 2) return quads_step<Aligned, true, InI, true>(data, n, s);
  ptrdiff_t N = n;
  bool first = InI;
  if (!InI && L % 2 == 1) {
    radix2_level<Aligned, true, false, false>(data, n, n, static_set(n), kRecordDoubles, n);
    N = n / 2;
  }
  for (; N >= 8; N /= 4, first = false) {
    const double* const records = N == 8 ? rec8 : static_set(N);
    if (first) radix4_step<Aligned, true, true, false>(data, n, N, records);
    else radix4_step<Aligned, true, false, false>(data, n, N, records);
  }
  if (N == 2) pairs_step<Aligned, false, true>(data, n, s);
  else quads_step<Aligned, true, false, true>(data, n, s);
}

constexpr int32_t kMaxWholeOrder = 10;

// The record of groups of 8 for order 3 of the whole-vector kernels (the other
// orders read set 8 of the static table), made of rho (the double at B + 32)
// by sign changes: w^0, w^1 = rho (1 - i), w^2 = -i, w^3 = -rho (1 + i).
struct rho_record {
  alignas(16) double w[kRecordDoubles];
  explicit rho_record(double rho) : w{1.0, rho, 0.0, -rho, 1.0, 0.0, 0.0, -1.0, 1.0, -rho, 0.0, -rho} {}
};

// The whole-vector kernels of orders 1 to 10, interleaved in and out.
template <bool Fwd>
void whole_vector(double* data, int32_t L, const double* base, double s) {
  if (L < 1 || L > kMaxWholeOrder) return;
  const rho_record rho(L == 3 ? base[4] : 0.0);
  const double* const rec8 = L == 3 ? rho.w : static_set(8);
  by_alignment(data, [&](auto a) {
    if constexpr (Fwd) forward_whole<a.value, true>(data, L, s, rec8);
    else backward_whole<a.value, true>(data, L, s, rec8);
  });
}

// ---------------------------------------------------------------------------
// The 1024-point passes: radix-2 levels whose group of N values takes w_N^k
// from entry k of the level table of N at B + 8n - 8N bytes (records of two
// twiddles, four doubles).

constexpr ptrdiff_t kLevelRecordDoubles = 4;

const double* level_table(const double* base, ptrdiff_t n, ptrdiff_t N) { return base + (n - N); }

// Forward levels of group sizes n, n/2, ... over the n values at data; the
// first converts to the pair-split layout.
template <bool Aligned>
void forward_levels(double* data, ptrdiff_t n, int32_t levels, const double* base, ptrdiff_t width) {
  for (int32_t i = 0; i < levels; ++i) {
    const ptrdiff_t N = n >> i;
    const double* const t = level_table(base, n, N);
    if (i == 0) radix2_level<Aligned, true, true, false>(data, n, N, t, kLevelRecordDoubles, width);
    else radix2_level<Aligned, true, false, false>(data, n, N, t, kLevelRecordDoubles, width);
  }
}

// Backward levels of group sizes 2 half, 4 half, ..., n = half << levels; the
// last converts to interleaved values.
template <bool Aligned>
void backward_levels(double* data, ptrdiff_t half, int32_t levels, const double* base, ptrdiff_t width) {
  const ptrdiff_t n = half << levels;
  for (int32_t i = 1; i <= levels; ++i) {
    const ptrdiff_t N = half << i;
    const double* const t = level_table(base, n, N);
    if (i == levels) radix2_level<Aligned, false, false, true>(data, n, N, t, kLevelRecordDoubles, width);
    else radix2_level<Aligned, false, false, false>(data, n, N, t, kLevelRecordDoubles, width);
  }
}

// ---------------------------------------------------------------------------
// The bit reversal: fixed exchanges up to 16 values, else the three-part
// table at B + 16n bytes. Values move whole, as 16-byte registers.

template <bool Aligned>
void bitrev(double* data, ptrdiff_t n, const double* base) {
  auto swap = [data](ptrdiff_t a, ptrdiff_t b) {
    const __m128d x = simd::load<Aligned>(data + 2 * a), y = simd::load<Aligned>(data + 2 * b);
    simd::store<Aligned>(data + 2 * a, y);
    simd::store<Aligned>(data + 2 * b, x);
  };
  if (bitrev_fixed_swaps(n, swap)) return;
  const int32_t* const table = reinterpret_cast<const int32_t*>(base + 2 * n);
  assert(bitrev_three_part_matches(table, n));
  bitrev_three_part(table, n, swap);
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points.

void BVR_SFX(fft_pow2_bwd_small_z)(double* data, const int32_t* order, const double* base, const double* scale) {
  whole_vector<false>(data, *order, base, *scale);
}

void BVR_SFX(fft_pow2_fwd_small_z)(double* data, const int32_t* order, const double* base, const double* scale) {
  whole_vector<true>(data, *order, base, *scale);
}

void BVR_SFX(fft_pow2_bwd_block1024_z)(double* data, const int32_t* order, const double* scale) {
  const int32_t e = *order;
  if (e < 3 || e > kMaxWholeOrder) return;
  by_alignment(data, [&](auto a) { backward_whole<a.value, false>(data, e, *scale, static_set(8)); });
}

void BVR_SFX(fft_pow2_fwd_block1024_z)(double* data, const int32_t* order, const double* scale) {
  const int32_t e = *order;
  if (e < 4 || e > kMaxWholeOrder) return;
  by_alignment(data, [&](auto a) { forward_whole<a.value, false>(data, e, *scale, static_set(8)); });
}

void BVR_SFX(fft_pow2_bwd_pass1024_z)(double* data, const int32_t* half_span, const int32_t* strips,
                                      const double* base, const int32_t* width, const int32_t* levels) {
  const ptrdiff_t half = *half_span, w = *width;
  assert(w % 4 == 0 && static_cast<ptrdiff_t>(*strips) * w == half / 2);
  (void)strips;
  by_alignment(data, [&](auto a) { backward_levels<a.value>(data, half, *levels, base, w); });
}

void BVR_SFX(fft_pow2_fwd_pass1024_z)(double* data, const int32_t* offset, const int32_t* length,
                                      const int32_t* levels, const double* base, const int32_t* strips,
                                      const int32_t* width, const int32_t* groups) {
  const ptrdiff_t n = *length, w = *width;
  // The first level treats the range as one group; the compute functions
  // pass one group.
  assert(*groups == 1 && w % 4 == 0 && static_cast<ptrdiff_t>(*strips) * w == n / 4);
  (void)strips;
  (void)groups;
  double* const range = data + 2 * static_cast<ptrdiff_t>(*offset);
  by_alignment(range, [&](auto a) { forward_levels<a.value>(range, n, *levels, base, w); });
}

void BVR_SFX(fft_bitrev_z)(double* data, const int32_t* n, const double* base) {
  const ptrdiff_t len = *n;
  by_alignment(data, [&](auto a) { bitrev<a.value>(data, len, base); });
}

// ---------------------------------------------------------------------------
// The short path of the compute callbacks (n >= 2; n = 0 and 1 are done by
// the callbacks): the whole-vector kernels up to order 10, the 1024-point
// path from 11 to 13, with the bit reversal after the forward and before the
// backward transform for ordered data.

int32_t BVR_SFX(dft_pow2_short_z)(double* v, const dft_descriptor_rec* record, const double* scale, bool forward) {
  constexpr int32_t block_order = 10;
  constexpr int32_t strip_width = 128;
  const int32_t n = record->dim_length;
  const int32_t L = record->log2_length;
  assert(n >= 2 && n == (int32_t{1} << L) && L <= 13);
  // Orders 1 and 2 read nothing of the table block.
  assert(L <= 2 || fft_pow2_desc_length_z(record->pow2_table_z) == n);
  const double* const base = reinterpret_cast<const double*>(BVR_SFX(fft_pow2_desc_base)(record->pow2_table_z));
  const bool ordered = record->ordering == DFTI_ORDERED;
  if (!forward && ordered) BVR_SFX(fft_bitrev_z)(v, &n, base);
  if (L <= block_order) {
    if (forward) BVR_SFX(fft_pow2_fwd_small_z)(v, &L, base, scale);
    else BVR_SFX(fft_pow2_bwd_small_z)(v, &L, base, scale);
  } else {
    const int32_t levels = L - block_order, block_points = int32_t{1} << block_order, zero = 0, one = 1;
    const int32_t block_strips = block_points / (2 * strip_width), range_strips = n / (4 * strip_width);
    const int32_t width = strip_width;
    const ptrdiff_t blocks = n >> block_order;
    auto block = [&](ptrdiff_t i) { return v + 2 * i * block_points; };
    if (forward) {
      BVR_SFX(fft_pow2_fwd_pass1024_z)(v, &zero, &n, &levels, base, &range_strips, &width, &one);
      for (ptrdiff_t i = 0; i < blocks; ++i) BVR_SFX(fft_pow2_fwd_block1024_z)(block(i), &block_order, scale);
    } else {
      for (ptrdiff_t i = 0; i < blocks; ++i) BVR_SFX(fft_pow2_bwd_block1024_z)(block(i), &block_order, scale);
      BVR_SFX(fft_pow2_bwd_pass1024_z)(v, &block_points, &block_strips, base, &width, &levels);
    }
  }
  if (forward && ordered) BVR_SFX(fft_bitrev_z)(v, &n, base);
  return DFTI_NO_ERROR;
}

BVR_END

#endif  // BVR_SIMD_DOUBLE
