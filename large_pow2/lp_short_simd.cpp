// Short orders of the large single-precision kernels, SSE to SSSE3 builds:
// the whole-vector kernels (lp_short_simd.h), the short bit reversal, and
// the whole-vector path of the compute callbacks (orders up to
// lp_whole_order_c: 12 in the SSE2, SSE3 and SSSE3 builds, 10 in the SSE
// build). The 1024-point path of the orders above it is lp_path1024_c
// (lp_1024_simd.cpp).
//
// One body serves the four builds; they differ in where the levels find
// their twiddles (the SSE build reads every level, the radix-2 ones
// included, from its 1024-point table, the others from their forward and
// rising tables), in the SSE build's unscaled forward kernel (its callback
// scales afterwards, and only when the scale is not 1), and in the SIMD
// builds' ordered kernels from order 7, which read their input in
// bit-reversed order instead of running the bit reversal.
//
// Forward kernels decimate in frequency: natural order in, bit-reversed
// order out; the first level converts to the quad-split layout and the
// size-4 level converts back. Backward and ordered kernels decimate in time,
// from the size-4 level up. Orders 1 .. 3 are done on scalar values.
#include "large_pow2/lp_short.h"
#include "large_pow2/lp_short_simd.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "services/bvr_build.h"

#if !BVR_BUILD_IS_GEN
#include "large_pow2/lp_kernels_sse.h"
#include "large_pow2/lp_quad_levels.h"
#include "large_pow2/lp_scalar_steps.h"
#include "large_pow2/lp_static_tables_c.h"
#include "large_pow2/pow2_bitrev_three_part.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/serv_mm.h"

BVR_BEGIN

namespace {

using quad::scaling;
namespace tc = lp_tables_c;

// Where the levels of order j (size 2^j) find their twiddles: the radix-4
// records R(2^j) of the forward kernels and of the others, and the quarter
// list of a radix-2 level with its group stride.
struct quarter_list {
  const float* at;
  ptrdiff_t stride;
};
struct level_tables {
#if BVR_BUILD_IS_SSE
  static const float* records(bool, int j) {
    return BVR_SFX(fft_block1024_twiddles_c).data() + tc::block1024_records[j];
  }
  static quarter_list quarter(bool fwd, int j) { return {records(fwd, j), quad::kRecordBlock}; }
#else
  static const float* records(bool fwd, int j) {
    return fwd ? BVR_SFX(fft_fwd_small_twiddles_c).data() + tc::fwd_small_records[j]
               : BVR_SFX(fft_rising_twiddles_c).data() + tc::rising_records[j];
  }
  static quarter_list quarter(bool fwd, int j) {
    return {fwd ? BVR_SFX(fft_fwd_small_radix2_twiddles_c).data() + tc::radix2_quarters[j]
                : BVR_SFX(fft_rising_twiddles_c).data() + tc::rising_quarters[j],
            quad::kQuarterGroup};
  }
#endif
};

// ---------------------------------------------------------------------------
// Orders 1 .. 3, on scalar values.

struct scx {
  float re, im;
  friend scx operator+(scx a, scx b) { return {a.re + b.re, a.im + b.im}; }
  friend scx operator-(scx a, scx b) { return {a.re - b.re, a.im - b.im}; }
  // i v forward, -i v backward.
  template <bool Fwd>
  static scx ip(scx v) {
    return Fwd ? scx{-v.im, v.re} : scx{v.im, -v.re};
  }
  template <bool Fwd>
  static scx add_ip(scx u, scx v) {
    return u + ip<Fwd>(v);
  }
  template <bool Fwd>
  static scx sub_ip(scx u, scx v) {
    return u - ip<Fwd>(v);
  }
};

// w_8 = rho (1 - i) forward, its conjugate backward, times x, and w_8^2 and
// w_8^3 as quarter turns of that.
template <bool Fwd>
scx times_w8(scx x, float rho) {
  const lp_scalar::cpx<float> y =
      lp_scalar::twiddle<Fwd, lp_scalar::tw::rho_a>(lp_scalar::cpx<float>{x.re, x.im}, lp_scalar::cpx<float>{}, rho);
  return {y.re, y.im};
}

template <bool Fwd, bool Freq>
void tiny_transform(float* v, int32_t m, const void* base, const scaling& sc) {
  scx x[8];
  const ptrdiff_t n = ptrdiff_t{1} << m;
  for (ptrdiff_t k = 0; k < n; ++k) x[k] = {v[2 * k], v[2 * k + 1]};
  const auto radix2_pairs = [&] {
    for (ptrdiff_t k = 0; k < n; k += 2) {
      const scx a = x[k], b = x[k + 1];
      x[k] = a + b;
      x[k + 1] = a - b;
    }
  };
  if (m == 1) {
    radix2_pairs();
  } else if (m == 2) {
    quad::butterfly4<Fwd, Freq>(x[0], x[1], x[2], x[3]);
  } else {
    // The radix-4 level of size 8 on the legs k, k + 2, k + 4, k + 6, its
    // twiddles 1 for k = 0 and w_8^2, w_8, w_8^3 on the legs 1, 2, 3 for
    // k = 1; the radix-2 butterflies of the pairs after it (frequency) or
    // before it (time).
    const float rho = *reinterpret_cast<const float*>(static_cast<const unsigned char*>(base) + 16);
    const auto twiddle = [&](scx& u1, scx& u2, scx& u3) {
      u1 = scx::ip<!Fwd>(u1);
      u2 = times_w8<Fwd>(u2, rho);
      u3 = scx::ip<!Fwd>(times_w8<Fwd>(u3, rho));
    };
    if constexpr (!Freq) radix2_pairs();
    for (ptrdiff_t k = 0; k < 2; ++k) {
      if constexpr (Freq) {
        quad::butterfly4_freq<Fwd>(x[k], x[k + 2], x[k + 4], x[k + 6]);
        if (k == 1) twiddle(x[k + 2], x[k + 4], x[k + 6]);
      } else {
        if (k == 1) twiddle(x[k + 2], x[k + 4], x[k + 6]);
        quad::butterfly4_time<Fwd>(x[k], x[k + 2], x[k + 4], x[k + 6]);
      }
    }
    if constexpr (Freq) radix2_pairs();
  }
  const float s = sc.on ? _mm_cvtss_f32(sc.s) : 1.0f;
  for (ptrdiff_t k = 0; k < n; ++k) {
    v[2 * k] = sc.on ? x[k].re * s : x[k].re;
    v[2 * k + 1] = sc.on ? x[k].im * s : x[k].im;
  }
}

// ---------------------------------------------------------------------------
// Orders 4 and up, in the quad-split layout.

// Forward: the first level of size n (radix 2 for odd m), interleaved in,
// scaled; radix-4 levels down to size 16; the size-4 level, interleaved out.
template <bool Aligned>
void frequency_levels(float* v, int32_t m, const scaling& sc) {
  const ptrdiff_t n = ptrdiff_t{1} << m;
  int32_t j = m;
  if (m & 1) {
    const quarter_list q = level_tables::quarter(true, m);
    quad::radix2_level<true, true, Aligned, true, false>(v, v, n, n, q.at, q.stride, sc);
    j -= 1;
  } else {
    quad::radix4_level<true, true, Aligned, true, false>(v, v, n, n, level_tables::records(true, m), sc);
    j -= 2;
  }
  for (; j >= 4; j -= 2)
    quad::radix4_level<true, true, Aligned, false, false>(v, v, n, ptrdiff_t{1} << j, level_tables::records(true, j),
                                                           scaling::none());
  quad::size4_level<true, true, Aligned, false, true>(v, v, n, scaling::none());
}

// Time levels after the size-4 level: radix 4 of sizes 16, 64, ... in work,
// and the last level (radix 4 of size n, or radix 2 of size n for odd m)
// from work into dst, scaled and interleaved.
template <bool Fwd, bool Aligned>
void time_levels(float* work, float* dst, int32_t m, const scaling& sc) {
  const ptrdiff_t n = ptrdiff_t{1} << m;
  const int32_t last4 = (m & 1) ? m - 1 : m - 2;
  for (int32_t j = 4; j <= last4; j += 2)
    quad::radix4_level<Fwd, false, Aligned, false, false>(work, work, n, ptrdiff_t{1} << j,
                                                          level_tables::records(false, j), scaling::none());
  if (m & 1) {
    const quarter_list q = level_tables::quarter(false, m);
    quad::radix2_level<Fwd, false, Aligned, false, true>(work, dst, n, n, q.at, q.stride, sc);
  } else {
    quad::radix4_level<Fwd, false, Aligned, false, true>(work, dst, n, n, level_tables::records(false, m), sc);
  }
}

template <bool Aligned>
void backward_levels(float* v, int32_t m, const scaling& sc) {
  quad::size4_level<false, false, Aligned, true, false>(v, v, ptrdiff_t{1} << m, scaling::none());
  time_levels<false, Aligned>(v, v, m, sc);
}

// The ordered kernels' first level: the size-4 level of the vector in
// bit-reversed order, written quad-split to the scratch vector. With
// k = a n/4 + 4g + p, rev_m(k) = rev_2(p) n/4 + 4 rev_(m-4)(g) + rev_2(a):
// for group i of the first quarter and j = L1[i] = 4 rev_(m-4)(i), the four
// values x[j + a n/4 + p], a = 0, 2, 1, 3, are the bit-reversed quad at
// rev_2(p) n/4 + 4i. The four rows a are loaded as units (lane p), so one
// butterfly serves the four quads, and a transpose turns lanes into units.
template <bool Fwd, bool Aligned>
void gather_first_level(const float* v, float* scratch, int32_t m, const int32_t* l1) {
  const ptrdiff_t n = ptrdiff_t{1} << m, q = n / 4;
  for (ptrdiff_t i = 0; i < n / 16; ++i) {
    const ptrdiff_t j = l1[i];
    simd::cx4f r0 = quad::load_unit<Aligned, true>(v, j);
    simd::cx4f r1 = quad::load_unit<Aligned, true>(v, j + q);
    simd::cx4f r2 = quad::load_unit<Aligned, true>(v, j + 2 * q);
    simd::cx4f r3 = quad::load_unit<Aligned, true>(v, j + 3 * q);
    quad::butterfly4_time<Fwd>(r0, r2, r1, r3);
    simd::transpose_cx4f(r0, r2, r1, r3);
    quad::store_unit<true, false>(scratch, 4 * i, r0);
    quad::store_unit<true, false>(scratch, 2 * q + 4 * i, r2);
    quad::store_unit<true, false>(scratch, q + 4 * i, r1);
    quad::store_unit<true, false>(scratch, 3 * q + 4 * i, r3);
  }
}

template <bool Fwd, bool Aligned>
void ordered_levels(float* v, float* scratch, int32_t m, const int32_t* l1, const scaling& sc) {
  gather_first_level<Fwd, Aligned>(v, scratch, m, l1);
  time_levels<Fwd, Aligned>(scratch, v, m, sc);
}

// The largest order of the whole-vector kernels.
constexpr int32_t kTopOrder = traits::lp_whole_order_c;

void forward_small(float* v, int32_t m, const void* base, const float* scale) {
  if (m < 1 || m > kTopOrder) return;
  const scaling sc = scaling::by(scale);
  if (m <= 3) tiny_transform<true, true>(v, m, base, sc);
  else if (simd::aligned16(v)) frequency_levels<true>(v, m, sc);
  else frequency_levels<false>(v, m, sc);
}

void backward_small(float* v, int32_t m, const void* base, const float* scale) {
  if (m < 1 || m > kTopOrder) return;
  const scaling sc = scaling::by(scale);
  if (m <= 3) tiny_transform<false, false>(v, m, base, sc);
  else if (simd::aligned16(v)) backward_levels<true>(v, m, sc);
  else backward_levels<false>(v, m, sc);
}

// The bit reversal of the short orders, every transposition once.
void bitrev_small(float* v, ptrdiff_t n, const void* base) {
  const auto swap = [v](ptrdiff_t a, ptrdiff_t b) { lp_scalar::swap_elements(v, a, b); };
  if (bitrev_fixed_swaps(n, swap)) return;
  const int32_t* t = reinterpret_cast<const int32_t*>(static_cast<const unsigned char*>(base) + 8 * n);
  assert(bitrev_three_part_matches(t, n));
  bitrev_three_part(t, n, swap);
}

}  // namespace

// ---------------------------------------------------------------------------
// The kernels.

#if BVR_BUILD_IS_SSE

void fft_pow2_fwd_small_c_sse(float* v, const int32_t* m, const int32_t* /*unused*/, const void* base) {
  forward_small(v, *m, base, nullptr);
}

void fft_pow2_bwd_small_c_sse(float* v, const int32_t* m, const void* base, const float* scale) {
  backward_small(v, *m, base, scale);
}

void fft_pow2_bitrev_c_sse(float* v, const int32_t* n, const int32_t* /*unused*/, const void* base) {
  bitrev_small(v, *n, base);
}

#else

namespace {

// The ordered kernels from this order on (below it the scrambled kernels
// and the bit reversal).
constexpr int32_t kOrderedFrom = 7;

template <bool Fwd>
void ordered_small(float* v, int32_t m, const void* base, float* scratch, const float* scale) {
  if (m < 4 || m > kTopOrder) return;
  // Order 4 has one group, whose partner is itself.
  static const int32_t l1_order4[1] = {0};
  const int32_t* l1 = m == 4 ? l1_order4
                             : reinterpret_cast<const int32_t*>(static_cast<const unsigned char*>(base) +
                                                                (ptrdiff_t{8} << m)) + 2;
  const scaling sc = scaling::by(scale);
  if (simd::aligned16(v)) ordered_levels<Fwd, true>(v, scratch, m, l1, sc);
  else ordered_levels<Fwd, false>(v, scratch, m, l1, sc);
}

}  // namespace

void BVR_SFX(fft_pow2_fwd_small_c)(float* v, const int32_t* m, const int32_t* /*unused*/, const void* base,
                                   const float* scale) {
  forward_small(v, *m, base, scale);
}

void BVR_SFX(fft_pow2_bwd_small_c)(float* v, const int32_t* m, const void* base, const float* scale) {
  backward_small(v, *m, base, scale);
}

void BVR_SFX(fft_pow2_fwd_small_ordered_c)(float* v, const int32_t* m, const void* base, float* scratch,
                                           const float* scale) {
  ordered_small<true>(v, *m, base, scratch, scale);
}

void BVR_SFX(fft_pow2_bwd_small_ordered_c)(float* v, const int32_t* m, const void* base, float* scratch,
                                           const float* scale) {
  ordered_small<false>(v, *m, base, scratch, scale);
}

void BVR_SFX(fft_pow2_bitrev_small_c)(float* v, const int32_t* n, const int32_t* /*unused*/, const void* base) {
  bitrev_small(v, *n, base);
}

#endif

// ---------------------------------------------------------------------------
// The whole-vector path of the compute callbacks, orders 1 .. kTopOrder
// (n = 0 and n = 1 are the callbacks' own).

int32_t BVR_SFX(dft_pow2_short_c)(float* v, const dft_descriptor_rec* record, const float* scale, bool forward) {
  if (record->log2_length > traits::lp_whole_order_c) return BVR_SFX(lp_path1024_c)(v, record, scale, forward);
  const int32_t m = record->log2_length, n = record->dim_length, one = 1;
  const void* const base = BVR_SFX(fft_pow2_desc_base)(record->pow2_table_c);
  const bool ordered = record->ordering == DFTI_ORDERED;
#if BVR_BUILD_IS_SSE
  // The forward kernel does not scale: the result is scaled last, when the
  // scale is not 1.
  if (forward) {
    fft_pow2_fwd_small_c_sse(v, &m, &one, base);
    if (ordered) fft_pow2_bitrev_c_sse(v, &n, &one, base);
    fft_pow2_scale_after_c(v, n, *scale);
  } else {
    if (ordered) fft_pow2_bitrev_c_sse(v, &n, &one, base);
    fft_pow2_bwd_small_c_sse(v, &m, base, scale);
  }
#else
  if (ordered && m >= kOrderedFrom) {
    const std::unique_ptr<void, void (*)(void*)> scratch(serv_malloc(static_cast<uint32_t>(n) * 8u, 64),
                                                         &serv_free);
    if (scratch == nullptr) return DFTI_MEMORY_ERROR;
    float* const work = static_cast<float*>(scratch.get());
    if (forward) BVR_SFX(fft_pow2_fwd_small_ordered_c)(v, &m, base, work, scale);
    else BVR_SFX(fft_pow2_bwd_small_ordered_c)(v, &m, base, work, scale);
  } else if (forward) {
    BVR_SFX(fft_pow2_fwd_small_c)(v, &m, &one, base, scale);
    if (ordered) BVR_SFX(fft_pow2_bitrev_small_c)(v, &n, &one, base);
  } else {
    if (ordered) BVR_SFX(fft_pow2_bitrev_small_c)(v, &n, &one, base);
    BVR_SFX(fft_pow2_bwd_small_c)(v, &m, base, scale);
  }
#endif
  return DFTI_NO_ERROR;
}

BVR_END
#endif
