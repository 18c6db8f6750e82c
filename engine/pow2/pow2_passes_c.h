// Building blocks of the single-precision SIMD power-of-two kernels (SSE
// instructions only): the four-point DFT of a bit-reversed quad, the radix-4,
// radix-8 and radix-16 first passes, the radix-4 butterfly levels and the
// radix-2 last pass, all on the split layout.
//
// Split layout: each group of four consecutive complex values (32 bytes) holds
// their four real parts, then their four imaginary parts; element j has its
// real part at float 8 floor(j/4) + j mod 4 and its imaginary part four floats
// further on. An element m places further on (m a multiple of 4) lies 2m floats
// further on, as in the interleaved array, so the passes address the two
// layouts alike.
//
// Twiddle levels of size d: d/16 groups of 24 floats (re w^k, im w^k, re w^2k,
// im w^2k, re w^3k, im w^3k for four consecutive k); a level takes 3d/2 floats.
// The inverse kernels read the same tables and conjugate.
//
// Per-build header: included only by the builds' own sources, and every
// function is defined inside the including build's namespace.
#pragma once

#include "services/bvr_build.h"

#if BVR_SIMD_SINGLE

#include <cstddef>
#include <cstdint>

#include "engine/pow2/pow2_butterfly.h"
#include "engine/simd/simd128.h"

BVR_BEGIN
namespace pow2c {

using namespace simd;
using v4 = __m128;

// (yr, yi) = x times w (forward) or times conj(w) (inverse), on split vectors.
template <bool Fwd>
inline void cmul(v4 xr, v4 xi, v4 wr, v4 wi, v4& yr, v4& yi) {
  // The data, each read twice, are loaded once; the twiddles stay free to be
  // read twice from memory as the products' operands, which saves the copies
  // that two-operand code needs to keep all four in registers.
  hold(xr, xi);
  const cx4f y = twiddle<Fwd>(cx4f{xr, xi}, wr, wi);
  yr = y.re;
  yi = y.im;
}

// The eight-point roots exp(-2 pi i k/8), k = 0..3, as split vectors; h is the
// float with bits 0x3F3504F4.
inline v4 w8_re() {
  alignas(16) static const uint32_t v[4] = {0x3F800000u, 0x3F3504F4u, 0x00000000u, 0xBF3504F4u};
  return _mm_load_ps(reinterpret_cast<const float*>(v));
}
inline v4 w8_im() {
  alignas(16) static const uint32_t v[4] = {0x00000000u, 0xBF3504F4u, 0xBF800000u, 0xBF3504F4u};
  return _mm_load_ps(reinterpret_cast<const float*>(v));
}

// Four-point DFT of the bit-reversed quad held as A = (x0, x1), B = (x2, x3)
// (interleaved pairs); the result as a split group (xr, xi).
template <bool Fwd>
inline void quad_split(v4 a, v4 b, v4& xr, v4& xi) {
  const v4 p = _mm_movelh_ps(a, b);  // x0, x2
  const v4 q = _mm_movehl_ps(b, a);  // x1, x3
  const v4 s = add(p, q);            // s = x0 + x1, t = x2 + x3
  const v4 d = sub(p, q);            // d = x0 - x1, u = x2 - x3
  const v4 r1 = _mm_movelh_ps(s, d);  // s, d
  v4 r2 = _mm_movehl_ps(d, s);        // t, u
  // (t, -i u) forward, (t, +i u) inverse
  r2 = _mm_shuffle_ps(r2, r2, _MM_SHUFFLE(2, 3, 1, 0));
  if constexpr (Fwd) r2 = _mm_xor_ps(r2, sign_mask<false, false, false, true>());
  else r2 = _mm_xor_ps(r2, sign_mask<false, false, true, false>());
  const v4 x01 = add(r1, r2);  // X0, X1
  const v4 x23 = sub(r1, r2);  // X2, X3
  xr = _mm_shuffle_ps(x01, x23, _MM_SHUFFLE(2, 0, 2, 0));
  xi = _mm_shuffle_ps(x01, x23, _MM_SHUFFLE(3, 1, 3, 1));
}

// Radix-4 butterfly of split vectors: a1 is multiplied by w^2k, a2 by w^k and
// a3 by w^3k (the quarters of a bit-reversed block), results in place.
template <bool Fwd>
inline void r4(v4& a0r, v4& a0i, v4& a1r, v4& a1i, v4& a2r, v4& a2i, v4& a3r, v4& a3i, v4 w1r, v4 w1i, v4 w2r,
               v4 w2i, v4 w3r, v4 w3i) {
  v4 y1r, y1i, y2r, y2i, y3r, y3i;
  cmul<Fwd>(a1r, a1i, w2r, w2i, y1r, y1i);
  cmul<Fwd>(a2r, a2i, w1r, w1i, y2r, y2i);
  cmul<Fwd>(a3r, a3i, w3r, w3i, y3r, y3i);
  pow2::r4_combine<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, y1r, y1i, y2r, y2i, y3r, y3i);
}

// Stores a split group (r, i) at p as four interleaved pairs.
template <bool Aligned>
inline void store_interleaved(float* p, v4 r, v4 i) {
  store<Aligned>(p, _mm_unpacklo_ps(r, i));
  store<Aligned>(p + 4, _mm_unpackhi_ps(r, i));
}

// The same at p of any alignment of a float.
inline void put_interleaved(float* p, v4 r, v4 i) {
  if (aligned16(p)) store_interleaved<true>(p, r, i);
  else store_interleaved<false>(p, r, i);
}

// Stores a split group (r, i) at p as it is or, when `interleave` is 1, as
// four interleaved pairs (the last pass of a transform that leaves natural
// interleaved output).
template <bool Aligned>
inline void store_group(float* p, v4 r, v4 i, int32_t interleave) {
  if (interleave == 1) {
    store_interleaved<Aligned>(p, r, i);
  } else {
    store<Aligned>(p, r);
    store<Aligned>(p + 4, i);
  }
}

// One radix-4 level of span m (level size 4m) in place over `count` elements
// of the split array a (16-byte aligned); w is the level's twiddle table.
template <bool Fwd>
inline void r4_level(float* a, ptrdiff_t count, ptrdiff_t m, const float* w) {
  if (m == 4) {
    // Level 16: one twiddle group serves every block.
    const v4 w1r = _mm_load_ps(w), w1i = _mm_load_ps(w + 4), w2r = _mm_load_ps(w + 8);
    const v4 w2i = _mm_load_ps(w + 12), w3r = _mm_load_ps(w + 16), w3i = _mm_load_ps(w + 20);
    for (float* p = a; p < a + 2 * count; p += 32) {
      v4 a0r = _mm_load_ps(p), a0i = _mm_load_ps(p + 4), a1r = _mm_load_ps(p + 8), a1i = _mm_load_ps(p + 12);
      v4 a2r = _mm_load_ps(p + 16), a2i = _mm_load_ps(p + 20), a3r = _mm_load_ps(p + 24), a3i = _mm_load_ps(p + 28);
      r4<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, w1r, w1i, w2r, w2i, w3r, w3i);
      _mm_store_ps(p, a0r), _mm_store_ps(p + 4, a0i), _mm_store_ps(p + 8, a1r), _mm_store_ps(p + 12, a1i);
      _mm_store_ps(p + 16, a2r), _mm_store_ps(p + 20, a2i), _mm_store_ps(p + 24, a3r), _mm_store_ps(p + 28, a3i);
    }
    return;
  }
  const ptrdiff_t s = 2 * m;  // floats between quarters
  for (float* b = a; b < a + 2 * count; b += 4 * s) {
    const float* t = w;
    for (float* p = b; p < b + s; p += 8, t += 24) {
      v4 a0r = _mm_load_ps(p), a0i = _mm_load_ps(p + 4);
      v4 a1r = _mm_load_ps(p + s), a1i = _mm_load_ps(p + s + 4);
      v4 a2r = _mm_load_ps(p + 2 * s), a2i = _mm_load_ps(p + 2 * s + 4);
      v4 a3r = _mm_load_ps(p + 3 * s), a3i = _mm_load_ps(p + 3 * s + 4);
      r4<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, _mm_load_ps(t), _mm_load_ps(t + 4), _mm_load_ps(t + 8),
              _mm_load_ps(t + 12), _mm_load_ps(t + 16), _mm_load_ps(t + 20));
      _mm_store_ps(p, a0r), _mm_store_ps(p + 4, a0i);
      _mm_store_ps(p + s, a1r), _mm_store_ps(p + s + 4, a1i);
      _mm_store_ps(p + 2 * s, a2r), _mm_store_ps(p + 2 * s + 4, a2i);
      _mm_store_ps(p + 3 * s, a3r), _mm_store_ps(p + 3 * s + 4, a3i);
    }
  }
}

// Last radix-4 level (span m = n/4) from the split array src (aligned) into
// dst: interleaved pairs when `interleave` is 1, split groups otherwise. src
// may be dst: every group is read before it is written.
template <bool Fwd, bool Aligned>
inline void r4_last_to(const float* src, float* dst, ptrdiff_t n, const float* w, int32_t interleave) {
  const ptrdiff_t s = n / 2;  // floats between quarters
  for (ptrdiff_t o = 0; o < s; o += 8, w += 24) {
    v4 a0r = _mm_load_ps(src + o), a0i = _mm_load_ps(src + o + 4);
    v4 a1r = _mm_load_ps(src + o + s), a1i = _mm_load_ps(src + o + s + 4);
    v4 a2r = _mm_load_ps(src + o + 2 * s), a2i = _mm_load_ps(src + o + 2 * s + 4);
    v4 a3r = _mm_load_ps(src + o + 3 * s), a3i = _mm_load_ps(src + o + 3 * s + 4);
    r4<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, _mm_load_ps(w), _mm_load_ps(w + 4), _mm_load_ps(w + 8),
            _mm_load_ps(w + 12), _mm_load_ps(w + 16), _mm_load_ps(w + 20));
    store_group<Aligned>(dst + o, a0r, a0i, interleave);
    store_group<Aligned>(dst + o + s, a1r, a1i, interleave);
    store_group<Aligned>(dst + o + 2 * s, a2r, a2i, interleave);
    store_group<Aligned>(dst + o + 3 * s, a3r, a3i, interleave);
  }
}

template <bool Fwd>
inline void r4_last(const float* src, float* dst, ptrdiff_t n, const float* w, int32_t interleave) {
  if (aligned16(dst)) r4_last_to<Fwd, true>(src, dst, n, w, interleave);
  else r4_last_to<Fwd, false>(src, dst, n, w, interleave);
}

// Last radix-2 level of size n from src (aligned, split) into dst; w2 is the
// radix-2 twiddle level (groups of four real parts, then four imaginary parts).
template <bool Fwd, bool Aligned>
inline void r2_last_to(const float* src, float* dst, ptrdiff_t n, const float* w2, int32_t interleave) {
  const ptrdiff_t s = n;  // floats between the halves
  for (ptrdiff_t o = 0; o < s; o += 8, w2 += 8) {
    const v4 y0r = _mm_load_ps(src + o), y0i = _mm_load_ps(src + o + 4);
    v4 y1r, y1i;
    cmul<Fwd>(_mm_load_ps(src + o + s), _mm_load_ps(src + o + s + 4), _mm_load_ps(w2), _mm_load_ps(w2 + 4), y1r, y1i);
    const v4 ar = add(y0r, y1r), ai = add(y0i, y1i), br = sub(y0r, y1r), bi = sub(y0i, y1i);
    store_group<Aligned>(dst + o, ar, ai, interleave);
    store_group<Aligned>(dst + o + s, br, bi, interleave);
  }
}

template <bool Fwd>
inline void r2_last(const float* src, float* dst, ptrdiff_t n, const float* w2, int32_t interleave) {
  if (aligned16(dst)) r2_last_to<Fwd, true>(src, dst, n, w2, interleave);
  else r2_last_to<Fwd, false>(src, dst, n, w2, interleave);
}

// Radix-16 step: the four bit-reversed quads (a_j, b_j) = (x0, x1), (x2, x3)
// of quad j, the level-16 twiddles w (one group) hoisted by the caller; the
// sixteen results stored as four split groups at out (aligned).
template <bool Fwd>
inline void radix16_store(v4 a0, v4 b0, v4 a1, v4 b1, v4 a2, v4 b2, v4 a3, v4 b3, float* out, v4 w1r, v4 w1i,
                          v4 w2r, v4 w2i, v4 w3r, v4 w3i) {
  v4 q0r, q0i, q1r, q1i, q2r, q2i, q3r, q3i;
  quad_split<Fwd>(a0, b0, q0r, q0i);
  quad_split<Fwd>(a1, b1, q1r, q1i);
  quad_split<Fwd>(a2, b2, q2r, q2i);
  quad_split<Fwd>(a3, b3, q3r, q3i);
  r4<Fwd>(q0r, q0i, q1r, q1i, q2r, q2i, q3r, q3i, w1r, w1i, w2r, w2i, w3r, w3i);
  _mm_store_ps(out, q0r), _mm_store_ps(out + 4, q0i), _mm_store_ps(out + 8, q1r), _mm_store_ps(out + 12, q1i);
  _mm_store_ps(out + 16, q2r), _mm_store_ps(out + 20, q2i), _mm_store_ps(out + 24, q3r), _mm_store_ps(out + 28, q3i);
}

// Radix-16 first pass over `count` consecutive bit-reversed elements of the
// interleaved array src into the split array out (aligned; may be src).
template <bool Fwd, bool Aligned>
inline void radix16_pass_to(const float* src, float* out, ptrdiff_t count, const float* w) {
  const v4 w1r = _mm_load_ps(w), w1i = _mm_load_ps(w + 4), w2r = _mm_load_ps(w + 8);
  const v4 w2i = _mm_load_ps(w + 12), w3r = _mm_load_ps(w + 16), w3i = _mm_load_ps(w + 20);
  for (ptrdiff_t o = 0; o < 2 * count; o += 32) {
    const float* p = src + o;
    radix16_store<Fwd>(load<Aligned>(p), load<Aligned>(p + 4), load<Aligned>(p + 8), load<Aligned>(p + 12),
                       load<Aligned>(p + 16), load<Aligned>(p + 20), load<Aligned>(p + 24), load<Aligned>(p + 28),
                       out + o, w1r, w1i, w2r, w2i, w3r, w3i);
  }
}

template <bool Fwd>
inline void radix16_pass(const float* src, float* out, ptrdiff_t count, const float* w) {
  if (aligned16(src)) radix16_pass_to<Fwd, true>(src, out, count, w);
  else radix16_pass_to<Fwd, false>(src, out, count, w);
}

// Radix-8 step: the even half E and odd half O of eight bit-reversed values
// (each a split group after its four-point DFT) combined with the eight-point
// roots; the results stored as two split groups at out (aligned).
template <bool Fwd>
inline void radix8_store(v4 er, v4 ei, v4 orr, v4 oi, float* out, v4 w8r, v4 w8i) {
  v4 tr, ti;
  cmul<Fwd>(orr, oi, w8r, w8i, tr, ti);
  _mm_store_ps(out, add(er, tr));
  _mm_store_ps(out + 4, add(ei, ti));
  _mm_store_ps(out + 8, sub(er, tr));
  _mm_store_ps(out + 12, sub(ei, ti));
}

// Radix-8 first pass over `count` consecutive bit-reversed elements of src
// into the split array out (aligned; may be src).
template <bool Fwd, bool Aligned>
inline void radix8_pass_to(const float* src, float* out, ptrdiff_t count) {
  const v4 w8r = w8_re(), w8i = w8_im();
  for (ptrdiff_t o = 0; o < 2 * count; o += 16) {
    const float* p = src + o;
    v4 er, ei, orr, oi;
    quad_split<Fwd>(load<Aligned>(p), load<Aligned>(p + 4), er, ei);
    quad_split<Fwd>(load<Aligned>(p + 8), load<Aligned>(p + 12), orr, oi);
    radix8_store<Fwd>(er, ei, orr, oi, out + o, w8r, w8i);
  }
}

template <bool Fwd>
inline void radix8_pass(const float* src, float* out, ptrdiff_t count) {
  if (aligned16(src)) radix8_pass_to<Fwd, true>(src, out, count);
  else radix8_pass_to<Fwd, false>(src, out, count);
}

// Split groups of the aligned array src rewritten as interleaved pairs into
// dst (src may be dst).
inline void interleave_groups(const float* src, float* dst, ptrdiff_t count) {
  if (aligned16(dst)) {
    for (ptrdiff_t o = 0; o < 2 * count; o += 8)
      store_interleaved<true>(dst + o, _mm_load_ps(src + o), _mm_load_ps(src + o + 4));
  } else {
    for (ptrdiff_t o = 0; o < 2 * count; o += 8)
      store_interleaved<false>(dst + o, _mm_load_ps(src + o), _mm_load_ps(src + o + 4));
  }
}

// Split groups copied unchanged from the aligned array src into dst.
inline void copy_groups(const float* src, float* dst, ptrdiff_t count) {
  for (ptrdiff_t o = 0; o < 2 * count; o += 4) store<false>(dst + o, load<true>(src + o));
}

}  // namespace pow2c
BVR_END

#endif  // BVR_SIMD_SINGLE
