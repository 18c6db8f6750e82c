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
#include "large_pow2/lp_passes_simd.h"

BVR_BEGIN
namespace {

using simd::cx2d;
using tw_vecd = tw_vec<double>;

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

// The kernel base of a block built for n points whose pass pairs lie at
// `pairs`, and the block's bit-reversal block pair list (word 0 is 0 and
// word 1 the pair count).
[[maybe_unused]] inline const double* base_of_pairs(const double* pairs, ptrdiff_t n) {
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
      const double* rho = records + 4;
      block_group<Aligned, Fwd>(g, hq, tw_minus_i{}, tw_rho<double>::at(rho), tw_rho<double, true>::at(rho));
    } else {
      const double* r = records + 6 * G;
      block_group<Aligned, Fwd>(g, hq, tw_vecd::at(r), tw_vecd::at(r + 2), tw_vecd::at(r + 4));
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
      else fwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 2, tw_vecd::at(records + 6 * j), s);
      hq = n / 8;
      count = 2;
    }
    for (; hq >= 1; hq /= 4, count *= 4) block_step<Aligned, true, First>(data, hq, j * count, count, records);
  } else {
    ptrdiff_t hq = 1, count = n / 4;
    for (; count >= 1; hq *= 4, count /= 4) block_step<Aligned, false, First>(data, hq, j * count, count, records);
    if (levels % 2 == 1) {
      if constexpr (First) bwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 2, tw_one{}, s);
      else bwd_sweep<Aligned, kSplit, false>(data, data + 2 * half, half / 2, tw_vecd::at(records + 6 * j), s);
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

// The block kernels, in their aligned or unaligned copy.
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
