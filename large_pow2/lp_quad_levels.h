// The levels of the single-precision whole-vector and 1024-point kernels of
// the SSE, SSE2, SSE3 and SSSE3 builds, written once for both directions and
// both decimations.
//
// Layouts. A vector of n points (n a multiple of 16) is either interleaved
// (real, imaginary pairs) or quad-split: each run of four points 4q .. 4q + 3
// occupies the same 32 bytes as four real parts, then four imaginary parts.
// One 16-byte register then holds one part of four neighbouring points, and a
// level that works on whole runs ("units") needs no shuffles; only the levels
// that read or write the interleaved form convert, unit by unit in place.
//
// Levels. A level of size L acts alike on every aligned sub-vector of L
// points; w_L = exp(-2 pi i / L), and W^j is w_L^j in the forward direction
// (Fwd) and its conjugate in the backward one. With legs u0 .. u3 at k,
// k + L/4, k + L/2, k + 3L/4 of a sub-vector (radix 4) or u0, u1 at k, k + L/2
// (radix 2):
// - radix-4 decimation in frequency: the 4-point butterfly, then the outputs
//   at L/4, L/2, 3L/4 times W^2k, W^k, W^3k;
// - radix-4 decimation in time: u1, u2, u3 times W^2k, W^k, W^3k, then the
//   4-point butterfly; with this leg order both leave (and take) the
//   sub-vector's coefficients in bit-reversed order;
// - radix 2: x[k], x[k + L/2] := u0 + u1, (u0 - u1) W^k (frequency) or
//   u0 + u1 W^k, u0 - u1 W^k (time);
// - size 4: the 4-point butterfly alone, inside every unit.
// The 4-point butterflies (i = sqrt(-1), +i forward and -i backward where the
// sign matters):
//   frequency: (u0 + u2) + (u1 + u3), (u0 + u2) - (u1 + u3),
//              (u0 - u2) - i (u1 - u3), (u0 - u2) + i (u1 - u3)
//   time:      (u0 + u1) + (u2 + u3), (u0 - u1) - i (u2 - u3),
//              (u0 + u1) - (u2 + u3), (u0 - u1) + i (u2 - u3)
//
// Twiddle lists, all 16-byte aligned constant data:
// - R(L), the radix-4 records: L/16 blocks of three 8-float records for
//   p = 1, 2, 3, record (t, p) holding the real parts and then the imaginary
//   parts of w_L^(pk), k = 4t .. 4t + 3. A radix-4 level reads block t for
//   its butterflies 4t .. 4t + 3 and starts again at block 0 for every
//   sub-vector.
// - A quarter list: w_L^k, k = 0 .. L/4 - 1, four real parts then four
//   imaginary parts per group of four, groups `stride` floats apart: 8 for
//   the quarter lists Q(L), 24 for the p = 1 records of R(L). A radix-2 level
//   takes W^k for k >= L/4 as -i W^(k - L/4) forward, i conj W^(k - L/4)
//   backward.
//
// A level reads from src and writes to dst (the same vector for an in-place
// level; each butterfly loads all its legs before it stores), reading and
// writing the interleaved form where InPairs / OutPairs say so, the
// quad-split form otherwise, and multiplies every output by the scale when
// one is given. Aligned: src and dst lie on 16-byte boundaries.
//
// Include only from a build's own source after services/bvr_build.h: the
// code lies in the build's namespace with internal linkage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

#if BVR_HAS_SSE
BVR_BEGIN
namespace {
namespace quad {

using simd::cx4f;

// Floats per record block of R(L) and per group of a quarter list Q(L).
constexpr ptrdiff_t kRecordBlock = 24;
constexpr ptrdiff_t kQuarterGroup = 8;

// The unit of the four points from point e.
template <bool Aligned, bool Pairs>
inline cx4f load_unit(const float* x, ptrdiff_t e) {
  if constexpr (Pairs) return simd::load_pairs_cx4f<Aligned>(x + 2 * e);
  else return simd::load_cx4f<Aligned>(x + 2 * e);
}
template <bool Aligned, bool Pairs>
inline void store_unit(float* x, ptrdiff_t e, const cx4f& v) {
  if constexpr (Pairs) simd::store_pairs_cx4f<Aligned>(x + 2 * e, v);
  else simd::store_cx4f<Aligned>(x + 2 * e, v);
}

// An optional scale applied to the outputs of a level.
struct scaling {
  bool on;
  __m128 s;
  static scaling none() { return {false, _mm_setzero_ps()}; }
  static scaling by(const float* s) { return s == nullptr ? none() : scaling{true, _mm_set1_ps(*s)}; }
  cx4f operator()(const cx4f& v) const { return on ? cx4f{_mm_mul_ps(v.re, s), _mm_mul_ps(v.im, s)} : v; }
};

// A twiddle of four butterflies: four real parts at w, four imaginary parts
// at w + 4, the stored value forward and its conjugate backward.
template <bool Fwd>
inline cx4f times(const cx4f& x, const float* w) {
  return simd::twiddle<Fwd>(x, _mm_load_ps(w), _mm_load_ps(w + 4));
}

// The 4-point butterflies of the two decimations, in place on the legs. C
// is a unit (cx4f) or any complex value with +, - and the static
// add_ip / sub_ip of the simd types (u + i v forward, u - i v backward).
template <bool Fwd, class C>
inline void butterfly4_freq(C& u0, C& u1, C& u2, C& u3) {
  const C s02 = u0 + u2, d02 = u0 - u2, s13 = u1 + u3, d13 = u1 - u3;
  u0 = s02 + s13;
  u1 = s02 - s13;
  u2 = C::template sub_ip<Fwd>(d02, d13);
  u3 = C::template add_ip<Fwd>(d02, d13);
}
template <bool Fwd, class C>
inline void butterfly4_time(C& u0, C& u1, C& u2, C& u3) {
  const C s01 = u0 + u1, d01 = u0 - u1, s23 = u2 + u3, d23 = u2 - u3;
  u0 = s01 + s23;
  u2 = s01 - s23;
  u1 = C::template sub_ip<Fwd>(d01, d23);
  u3 = C::template add_ip<Fwd>(d01, d23);
}
template <bool Fwd, bool Freq, class C>
inline void butterfly4(C& u0, C& u1, C& u2, C& u3) {
  if constexpr (Freq) butterfly4_freq<Fwd>(u0, u1, u2, u3);
  else butterfly4_time<Fwd>(u0, u1, u2, u3);
}

// The radix-4 level of size L (L >= 16) over the n points, twiddles R(L) at
// records.
template <bool Fwd, bool Freq, bool Aligned, bool InPairs, bool OutPairs>
void radix4_level(const float* src, float* dst, ptrdiff_t n, ptrdiff_t size, const float* records,
                  const scaling& scale) {
  const ptrdiff_t q = size / 4;
  for (ptrdiff_t b = 0; b < n; b += size) {
    const float* rec = records;
    for (ptrdiff_t k = b; k < b + q; k += 4, rec += kRecordBlock) {
      cx4f u0 = load_unit<Aligned, InPairs>(src, k);
      cx4f u1 = load_unit<Aligned, InPairs>(src, k + q);
      cx4f u2 = load_unit<Aligned, InPairs>(src, k + 2 * q);
      cx4f u3 = load_unit<Aligned, InPairs>(src, k + 3 * q);
      if constexpr (Freq) {
        butterfly4_freq<Fwd>(u0, u1, u2, u3);
        u1 = times<Fwd>(u1, rec + 8);
        u2 = times<Fwd>(u2, rec);
        u3 = times<Fwd>(u3, rec + 16);
      } else {
        u1 = times<Fwd>(u1, rec + 8);
        u2 = times<Fwd>(u2, rec);
        u3 = times<Fwd>(u3, rec + 16);
        butterfly4_time<Fwd>(u0, u1, u2, u3);
      }
      store_unit<Aligned, OutPairs>(dst, k, scale(u0));
      store_unit<Aligned, OutPairs>(dst, k + q, scale(u1));
      store_unit<Aligned, OutPairs>(dst, k + 2 * q, scale(u2));
      store_unit<Aligned, OutPairs>(dst, k + 3 * q, scale(u3));
    }
  }
}

// The radix-2 butterflies k and k + L/4 of the sub-vector of size L from
// point b, for k = k0, k0 + 4, ... below k1 (k0 and k1 multiples of 4,
// within the first quarter), W^k from the quarter list at list, groups
// `stride` floats apart from the group of k = 0.
template <bool Fwd, bool Freq, bool Aligned, bool InPairs, bool OutPairs>
void radix2_span(const float* src, float* dst, ptrdiff_t b, ptrdiff_t size, ptrdiff_t k0, ptrdiff_t k1,
                 const float* list, ptrdiff_t stride, const scaling& scale) {
  const ptrdiff_t h = size / 2, q = size / 4;
  const float* w = list + k0 / 4 * stride;
  for (ptrdiff_t k = b + k0; k < b + k1; k += 4, w += stride) {
    // Butterflies k (twiddle W^k) and k + L/4 (W^k turned a quarter).
    for (const ptrdiff_t e : {k, k + q}) {
      const cx4f u0 = load_unit<Aligned, InPairs>(src, e);
      const cx4f u1 = load_unit<Aligned, InPairs>(src, e + h);
      cx4f a, d;
      if constexpr (Freq) {
        a = u0 + u1;
        d = times<Fwd>(u0 - u1, w);
        if (e != k) d = cx4f::ip<!Fwd>(d);
      } else {
        cx4f y = times<Fwd>(u1, w);
        if (e != k) y = cx4f::ip<!Fwd>(y);
        a = u0 + y;
        d = u0 - y;
      }
      store_unit<Aligned, OutPairs>(dst, e, scale(a));
      store_unit<Aligned, OutPairs>(dst, e + h, scale(d));
    }
  }
}

// The radix-2 level of size L (L >= 32) over the n points, W^k from the
// quarter list at list, groups `stride` floats apart.
template <bool Fwd, bool Freq, bool Aligned, bool InPairs, bool OutPairs>
void radix2_level(const float* src, float* dst, ptrdiff_t n, ptrdiff_t size, const float* list, ptrdiff_t stride,
                  const scaling& scale) {
  for (ptrdiff_t b = 0; b < n; b += size)
    radix2_span<Fwd, Freq, Aligned, InPairs, OutPairs>(src, dst, b, size, 0, size / 4, list, stride, scale);
}

// The level of size 4 over the n points (n a multiple of 16): four units at
// a time are transposed so that each register holds one leg of four
// butterflies, and transposed back.
template <bool Fwd, bool Freq, bool Aligned, bool InPairs, bool OutPairs>
void size4_level(const float* src, float* dst, ptrdiff_t n, const scaling& scale) {
  for (ptrdiff_t e = 0; e < n; e += 16) {
    cx4f u0 = load_unit<Aligned, InPairs>(src, e);
    cx4f u1 = load_unit<Aligned, InPairs>(src, e + 4);
    cx4f u2 = load_unit<Aligned, InPairs>(src, e + 8);
    cx4f u3 = load_unit<Aligned, InPairs>(src, e + 12);
    simd::transpose_cx4f(u0, u1, u2, u3);
    butterfly4<Fwd, Freq>(u0, u1, u2, u3);
    simd::transpose_cx4f(u0, u1, u2, u3);
    store_unit<Aligned, OutPairs>(dst, e, scale(u0));
    store_unit<Aligned, OutPairs>(dst, e + 4, scale(u1));
    store_unit<Aligned, OutPairs>(dst, e + 8, scale(u2));
    store_unit<Aligned, OutPairs>(dst, e + 12, scale(u3));
  }
}

}  // namespace quad
}  // namespace
BVR_END
#endif
