// The 128-bit vocabulary of the SIMD kernels: loads and stores, sign masks,
// the common shuffles and the complex-vector types, written once for every
// build that has the instructions.
//
// Rules of the vocabulary:
// - Everything here is defined inside the including build's namespace
//   (bvr::<build>::simd), so no two builds share an instantiation. Include it
//   only from the builds' own sources, after services/bvr_build.h.
// - The single-precision part, the MMX stores and the prefetch hints exist
//   from the SSE build on (BVR_HAS_SSE), the double-precision and integer
//   parts from the SSE2 build on (BVR_HAS_SSE2), the SSE3 moves from the SSE3
//   build on. The generic build sees nothing but aligned16() and
//   by_alignment().
// - Every 16-byte load and store says whether it may assume 16-byte alignment
//   with a template flag <Aligned> (the 8-byte ones never need it): data
//   arrays may be aligned to their element only, so a kernel checks
//   aligned16() once and instantiates both paths. The two paths of a kernel
//   give the same bits.
// - Unaligned stores come in two forms that kernels choose between on
//   purpose: store<false> is one unaligned 16-byte move, store_halves<false>
//   two 8-byte moves (cheaper than movups on the older processors).
// - Streaming stores (stream, stream_i, stream8) bypass the caches: their
//   address is aligned to their width, and the kernel ends its streamed run
//   with a store fence (_mm_sfence) before the data is read again.
// - Every move copies bits: no value passes through the x87 unit, so
//   signalling NaNs and every payload come out as they went in.
// - The complex-vector types give the butterflies of mr_butterfly.h what they
//   need: +, -, * Real, ip<Fwd>(v) = i v forward, -i v inverse, and
//   add_ip<Fwd>(u, v) = u + ip<Fwd>(v), sub_ip<Fwd>(u, v) = u - ip<Fwd>(v)
//   formed in one step (the same values without the sign change of ip).
//   cx4f  four single-precision values, split: re = (re0..re3), im = (im0..im3)
//   cx2f  two single-precision values, interleaved: (re0, im0, re1, im1)
//   cx2d  two double-precision values, split: re = (re0, re1), im = (im0, im1)
//   cx1d  one double-precision value, interleaved: (re, im)
// - The lane types lane2f and lane2d carry two scalar computations side by
//   side (lanes 0 and 1) for code written once over a scalar type: the same
//   operation in each lane, so the lanes give the bits of the scalar code.
// - Anything a kernel needs that is not kernel-specific belongs here, not in a
//   local copy.
#pragma once

#include "services/bvr_build.h"

#include <cstdint>
#include <type_traits>

#if BVR_HAS_SSE
#include <xmmintrin.h>
#endif
#if BVR_HAS_SSE2
#include <emmintrin.h>
#endif
#if BVR_HAS_SSE3
#include <pmmintrin.h>
#endif

BVR_BEGIN
namespace simd {

// Whether p lies on a 16-byte boundary.
inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

// Runs body with std::true_type when data lies on a 16-byte boundary (the
// aligned copy of a kernel's loops), else with std::false_type.
template <class Body>
void by_alignment(const void* data, Body body) {
  if (aligned16(data)) body(std::true_type{});
  else body(std::false_type{});
}

#if BVR_HAS_SSE
// Holds vectors in registers from this point on, their values unchanged: an
// empty asm statement claims to read and rewrite each one, so the compiler
// must have it in a vector register here and uses that register afterwards.
// Without it, GCC folds the load of a value used twice (a twiddle factor and
// its multiplicand in a complex product, say) into the memory operand of each
// use, and a butterfly loop issues twice the loads its data needs, bound by
// the load ports. Kernels call it where a loaded value is about to be used
// more than once. On 32-bit x86, with eight vector registers, it does nothing:
// there, holding a butterfly's operands would spill them instead.
template <class V>
inline void hold_one(V& v) {
#if defined(__x86_64__)
  asm("" : "+x"(v));
#else
  (void)v;
#endif
}
template <class... V>
inline void hold(V&... v) {
  (hold_one(v), ...);
}
#endif

// Makes an index opaque at this point, its value unchanged: an empty asm
// statement claims to rewrite it, so the compiler cannot precompute the
// address offsets derived from it outside the loop that calls this. Called
// once per iteration of a loop whose body reads many inputs at products of
// one stride, it lets the body form each address where it is used, instead of
// the compiler keeping every product live across the loop and spilling the
// general registers (a radix-4 x 5 butterfly block reads twenty such inputs).
inline void opaque_index(std::ptrdiff_t& i) { asm("" : "+r"(i)); }

#if BVR_HAS_SSE
// ===========================================================================
// Single precision.

template <bool Aligned>
inline __m128 load(const float* p) {
  if constexpr (Aligned) return _mm_load_ps(p);
  else return _mm_loadu_ps(p);
}
template <bool Aligned>
inline void store(float* p, __m128 v) {
  if constexpr (Aligned) _mm_store_ps(p, v);
  else _mm_storeu_ps(p, v);
}
template <bool Aligned>
inline void store_halves(float* p, __m128 v) {
  if constexpr (Aligned) {
    _mm_store_ps(p, v);
  } else {
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + 2), v);
  }
}
inline void stream(float* p, __m128 v) { _mm_stream_ps(p, v); }

// Lane-wise arithmetic, for kernels that keep the parts in separate vectors.
inline __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m128 mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }

// One complex value (8 bytes) into the low half, the high half zero; and out
// of the low or the high half.
inline __m128 load_lo(const float* p) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)); }
inline void store_lo(float* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }
inline void store_hi(float* p, __m128 v) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), v); }
// Two complex values from two places, one per half of the vector.
inline __m128 load_pair(const float* lo, const float* hi) {
  return _mm_loadh_pi(load_lo(lo), reinterpret_cast<const __m64*>(hi));
}
// The complex value at p (8 bytes, any alignment) in both halves: one
// duplicating load (movddup) from SSE3 on, a load and a shuffle before.
inline __m128 load_dup_pair(const float* p) {
#if BVR_HAS_SSE3
  __m128 r;
  __asm__("movddup %1, %0" : "=x"(r) : "m"(*reinterpret_cast<const __m64*>(p)));
  return r;
#else
  const __m128 v = load_lo(p);
  return _mm_movelh_ps(v, v);
#endif
}

// 8-byte integer stores from an MMX register, the widest integer stores of
// the SSE build: an ordinary one at any address and a streaming one. A kernel
// that uses MMX registers ends with _mm_empty().
// The ordinary store goes through an __m64 of alignment 1 that may alias
// anything (GCC's headers name it __m64_u, clang's have no such type); a
// memcpy would let the compiler merge neighbouring stores into wider ones.
typedef __m64 m64_unaligned __attribute__((aligned(1), may_alias));
static_assert(alignof(m64_unaligned) == 1);
inline void store8(void* p, __m64 v) { *static_cast<m64_unaligned*>(p) = v; }
inline void stream8(void* p, __m64 v) { _mm_stream_pi(static_cast<__m64*>(p), v); }

// Prefetch hints for an address formed as an integer: it may lie outside
// every array and is never dereferenced.
inline void prefetch_nta(uintptr_t a) { _mm_prefetch(reinterpret_cast<const char*>(a), _MM_HINT_NTA); }
inline void prefetch_t0(uintptr_t a) { _mm_prefetch(reinterpret_cast<const char*>(a), _MM_HINT_T0); }

// Sign masks: -0.0f in the lanes named, +0.0f elsewhere (lane 0 first).
template <bool L0, bool L1, bool L2, bool L3>
inline __m128 sign_mask() {
  alignas(16) static const uint32_t m[4] = {L0 ? 0x80000000u : 0u, L1 ? 0x80000000u : 0u, L2 ? 0x80000000u : 0u,
                                            L3 ? 0x80000000u : 0u};
  return _mm_load_ps(reinterpret_cast<const float*>(m));
}
inline __m128 neg(__m128 v) { return _mm_xor_ps(v, sign_mask<true, true, true, true>()); }

// The parts of two interleaved values exchanged: (im0, re0, im1, re1).
inline __m128 swap_parts(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)); }
// The two interleaved values exchanged: (re1, im1, re0, im0).
inline __m128 swap_values(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)); }
// Both values conjugated (the imaginary signs flipped).
inline __m128 conj(__m128 v) { return _mm_xor_ps(v, sign_mask<false, true, false, true>()); }
// The real parts of re_from with the imaginary parts of im_from:
// (re_from[0], im_from[1], re_from[2], im_from[3]).
inline __m128 re_im_from(__m128 re_from, __m128 im_from) {
  const __m128 t = _mm_shuffle_ps(re_from, im_from, _MM_SHUFFLE(3, 1, 2, 0));  // (r0, r2, i1, i3)
  return _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 1, 2, 0));
}
// The real parts and the imaginary parts of two interleaved values, each
// duplicated: (re0, re0, re1, re1) and (im0, im0, im1, im1). The SSE3 moves
// and the shuffles give the same bits; builds choose by speed.
inline __m128 dup_re_shuffle(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 0, 0)); }
inline __m128 dup_im_shuffle(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 1, 1)); }
#if BVR_HAS_SSE3
inline __m128 dup_re_sse3(__m128 v) { return _mm_moveldup_ps(v); }
inline __m128 dup_im_sse3(__m128 v) { return _mm_movehdup_ps(v); }
// The same from memory (p 16-byte aligned): movsldup and movshdup with a
// memory operand are loads that need no shuffle unit. Written as asm because
// the compiler, given both from one address, loads once and shuffles twice.
inline __m128 load_dup_re_sse3(const float* p) {
  __m128 r;
  __asm__("movsldup %1, %0" : "=x"(r) : "m"(*reinterpret_cast<const __m128*>(p)));
  return r;
}
inline __m128 load_dup_im_sse3(const float* p) {
  __m128 r;
  __asm__("movshdup %1, %0" : "=x"(r) : "m"(*reinterpret_cast<const __m128*>(p)));
  return r;
}
#endif

// Four values, split.
struct cx4f {
  __m128 re, im;
  friend cx4f operator+(const cx4f& a, const cx4f& b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
  friend cx4f operator-(const cx4f& a, const cx4f& b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }
  friend cx4f operator*(const cx4f& a, float k) {
    const __m128 kk = _mm_set1_ps(k);
    return {_mm_mul_ps(a.re, kk), _mm_mul_ps(a.im, kk)};
  }
  // i v = (-im, re) forward; -i v = (im, -re) inverse.
  template <bool Fwd>
  static cx4f ip(const cx4f& v) {
    if constexpr (Fwd) return {neg(v.im), v.re};
    else return {v.im, neg(v.re)};
  }
  // u + i v = (re u - im v, im u + re v); u - i v = (re u + im v, im u - re v).
  template <bool Fwd>
  static cx4f add_ip(const cx4f& u, const cx4f& v) {
    if constexpr (Fwd) return {_mm_sub_ps(u.re, v.im), _mm_add_ps(u.im, v.re)};
    else return {_mm_add_ps(u.re, v.im), _mm_sub_ps(u.im, v.re)};
  }
  template <bool Fwd>
  static cx4f sub_ip(const cx4f& u, const cx4f& v) {
    return add_ip<!Fwd>(u, v);
  }
};
// Split group of four values at p: four real parts, then four imaginary parts.
template <bool Aligned>
inline cx4f load_cx4f(const float* p) {
  return {load<Aligned>(p), load<Aligned>(p + 4)};
}
template <bool Aligned>
inline void store_cx4f(float* p, const cx4f& v) {
  store<Aligned>(p, v.re);
  store<Aligned>(p + 4, v.im);
}
// Four interleaved values (lo: values 0 and 1, hi: values 2 and 3) split
// into their parts, and back.
inline cx4f split_cx4f(__m128 lo, __m128 hi) {
  return {_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))};
}
inline void interleave_cx4f(const cx4f& v, __m128* lo, __m128* hi) {
  *lo = _mm_unpacklo_ps(v.re, v.im);
  *hi = _mm_unpackhi_ps(v.re, v.im);
}
// Four interleaved values at p (32 bytes) loaded split, and split values
// stored interleaved.
template <bool Aligned>
inline cx4f load_pairs_cx4f(const float* p) {
  return split_cx4f(load<Aligned>(p), load<Aligned>(p + 4));
}
template <bool Aligned>
inline void store_pairs_cx4f(float* p, const cx4f& v) {
  __m128 lo, hi;
  interleave_cx4f(v, &lo, &hi);
  store<Aligned>(p, lo);
  store<Aligned>(p + 4, hi);
}
// Four vectors v0 .. v3 of two interleaved values each (a, b) as two split
// groups: the a values (lane k from v_k) returned, the b values in *second.
inline cx4f split_pairs_cx4f(__m128 v0, __m128 v1, __m128 v2, __m128 v3, cx4f* second) {
  const __m128 lo01 = _mm_unpacklo_ps(v0, v1), lo23 = _mm_unpacklo_ps(v2, v3);  // (re a0, re a1, im a0, im a1) ...
  const __m128 hi01 = _mm_unpackhi_ps(v0, v1), hi23 = _mm_unpackhi_ps(v2, v3);  // (re b0, re b1, im b0, im b1) ...
  *second = {_mm_movelh_ps(hi01, hi23), _mm_movehl_ps(hi23, hi01)};
  return {_mm_movelh_ps(lo01, lo23), _mm_movehl_ps(lo23, lo01)};
}
// Four split groups seen as a 4 x 4 matrix of values (group j, lane l)
// transposed: afterwards group l lane j holds what group j lane l held.
inline void transpose_cx4f(cx4f& a, cx4f& b, cx4f& c, cx4f& d) {
  _MM_TRANSPOSE4_PS(a.re, b.re, c.re, d.re);
  _MM_TRANSPOSE4_PS(a.im, b.im, c.im, d.im);
}
// x w forward, x conj(w) inverse, lane by lane.
template <bool Fwd>
inline cx4f twiddle(const cx4f& x, __m128 wr, __m128 wi) {
  if constexpr (Fwd)
    return {_mm_sub_ps(_mm_mul_ps(x.re, wr), _mm_mul_ps(x.im, wi)),
            _mm_add_ps(_mm_mul_ps(x.im, wr), _mm_mul_ps(x.re, wi))};
  else
    return {_mm_add_ps(_mm_mul_ps(x.re, wr), _mm_mul_ps(x.im, wi)),
            _mm_sub_ps(_mm_mul_ps(x.im, wr), _mm_mul_ps(x.re, wi))};
}

// Two values, interleaved.
struct cx2f {
  __m128 v;
  friend cx2f operator+(const cx2f& a, const cx2f& b) { return {_mm_add_ps(a.v, b.v)}; }
  friend cx2f operator-(const cx2f& a, const cx2f& b) { return {_mm_sub_ps(a.v, b.v)}; }
  friend cx2f operator*(const cx2f& a, float k) { return {_mm_mul_ps(a.v, _mm_set1_ps(k))}; }
  template <bool Fwd>
  static cx2f ip(const cx2f& x) {
    if constexpr (Fwd) return {_mm_xor_ps(swap_parts(x.v), sign_mask<true, false, true, false>())};
    else return {_mm_xor_ps(swap_parts(x.v), sign_mask<false, true, false, true>())};
  }
  // u + i v forward; u - i v (= u + (-i v)) inverse.
  template <bool Fwd>
  static cx2f add_ip(const cx2f& u, const cx2f& v) {
    if constexpr (Fwd) return {_mm_add_ps(u.v, ip<true>(v).v)};
    else return {_mm_sub_ps(u.v, ip<true>(v).v)};
  }
  template <bool Fwd>
  static cx2f sub_ip(const cx2f& u, const cx2f& v) {
    return add_ip<!Fwd>(u, v);
  }
};
// x w forward, x conj(w) inverse, with wr = (re w0, re w0, re w1, re w1) and
// wi = (im w0, im w0, im w1, im w1): wr x -/+ wi (im x, -re x).
template <bool Fwd>
inline cx2f twiddle(const cx2f& x, __m128 wr, __m128 wi) {
  const __m128 xt = _mm_xor_ps(swap_parts(x.v), sign_mask<false, true, false, true>());
  const __m128 p = _mm_mul_ps(wr, x.v);
  const __m128 q = _mm_mul_ps(wi, xt);
  if constexpr (Fwd) return {_mm_sub_ps(p, q)};
  else return {_mm_add_ps(p, q)};
}

// Two scalar computations side by side in lanes 0 and 1 (lanes 2 and 3 carry
// whatever the operations make of their contents and are never stored):
// lane-wise +, - and *, a scalar operand broadcast, so that code written for
// one scalar runs on two with the same operations per lane, bit for bit.
struct lane2f {
  using scalar = float;
  __m128 v;
  lane2f() = default;
  explicit lane2f(__m128 x) : v(x) {}
  explicit lane2f(float s) : v(_mm_set1_ps(s)) {}
  // (lo, hi) in lanes 0 and 1.
  lane2f(float lo, float hi) : v(_mm_setr_ps(lo, hi, 0.0f, 0.0f)) {}
  friend lane2f operator+(lane2f a, lane2f b) { return lane2f(_mm_add_ps(a.v, b.v)); }
  friend lane2f operator-(lane2f a, lane2f b) { return lane2f(_mm_sub_ps(a.v, b.v)); }
  friend lane2f operator*(lane2f a, lane2f b) { return lane2f(_mm_mul_ps(a.v, b.v)); }
  friend lane2f operator*(float k, lane2f a) { return lane2f(_mm_mul_ps(_mm_set1_ps(k), a.v)); }
  friend lane2f operator*(lane2f a, float k) { return lane2f(_mm_mul_ps(a.v, _mm_set1_ps(k))); }
  // p[0] and p[1] into lanes 0 and 1, and back out.
  static lane2f load(const float* p) { return lane2f(load_lo(p)); }
  static void store(float* p, lane2f a) { store_lo(p, a.v); }
  // Lanes 0 and 1 of a and b transposed: (a0, b0) into *lo, (a1, b1) into *hi.
  static void transpose(lane2f a, lane2f b, lane2f* lo, lane2f* hi) {
    const __m128 t = _mm_unpacklo_ps(a.v, b.v);  // (a0, b0, a1, b1)
    *lo = lane2f(t);
    *hi = lane2f(_mm_movehl_ps(t, t));
  }
  // Lane 0 of lo with lane 1 of hi.
  static lane2f merge(lane2f lo, lane2f hi) { return lane2f(_mm_move_ss(hi.v, lo.v)); }
  // Lanes 0 and 1 exchanged.
  static lane2f swap(lane2f a) { return lane2f(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(3, 2, 0, 1))); }
  float lane0() const { return _mm_cvtss_f32(v); }
  float lane1() const { return _mm_cvtss_f32(_mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1))); }
};

#endif  // BVR_HAS_SSE

#if BVR_HAS_SSE2
// ===========================================================================
// Double precision.

template <bool Aligned>
inline __m128d load(const double* p) {
  if constexpr (Aligned) return _mm_load_pd(p);
  else return _mm_loadu_pd(p);
}
template <bool Aligned>
inline void store(double* p, __m128d v) {
  if constexpr (Aligned) _mm_store_pd(p, v);
  else _mm_storeu_pd(p, v);
}
template <bool Aligned>
inline void store_halves(double* p, __m128d v) {
  if constexpr (Aligned) {
    _mm_store_pd(p, v);
  } else {
    _mm_storel_pd(p, v);
    _mm_storeh_pd(p + 1, v);
  }
}
// One value (8 bytes) into the low lane, the high lane zero; and out of the
// low or the high lane.
inline __m128d load_lo(const double* p) { return _mm_load_sd(p); }
inline void store_lo(double* p, __m128d v) { _mm_store_sd(p, v); }
inline void store_hi(double* p, __m128d v) { _mm_storeh_pd(p, v); }
// Two values from two places, one per lane.
inline __m128d load_pair(const double* lo, const double* hi) { return _mm_loadh_pd(load_lo(lo), hi); }

inline __m128d add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128d sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m128d mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }

// Sign masks: -0.0 in the lanes named.
template <bool L0, bool L1>
inline __m128d sign_mask_d() {
  alignas(16) static const uint64_t m[2] = {L0 ? 0x8000000000000000u : 0u, L1 ? 0x8000000000000000u : 0u};
  return _mm_load_pd(reinterpret_cast<const double*>(m));
}
inline __m128d neg(__m128d v) { return _mm_xor_pd(v, sign_mask_d<true, true>()); }
inline __m128d swap_parts(__m128d v) { return _mm_shuffle_pd(v, v, 1); }

// *p in both lanes. The SSE3 move and the unpack give the same bits; builds
// choose by speed.
inline __m128d dup_unpack(const double* p) {
  const __m128d v = _mm_load_sd(p);
  return _mm_unpacklo_pd(v, v);
}
#if BVR_HAS_SSE3
inline __m128d dup_sse3(const double* p) { return _mm_loaddup_pd(p); }
#endif

// Two values, split.
struct cx2d {
  __m128d re, im;
  friend cx2d operator+(const cx2d& a, const cx2d& b) { return {_mm_add_pd(a.re, b.re), _mm_add_pd(a.im, b.im)}; }
  friend cx2d operator-(const cx2d& a, const cx2d& b) { return {_mm_sub_pd(a.re, b.re), _mm_sub_pd(a.im, b.im)}; }
  friend cx2d operator*(const cx2d& a, double k) {
    const __m128d kk = _mm_set1_pd(k);
    return {_mm_mul_pd(a.re, kk), _mm_mul_pd(a.im, kk)};
  }
  template <bool Fwd>
  static cx2d ip(const cx2d& v) {
    if constexpr (Fwd) return {neg(v.im), v.re};
    else return {v.im, neg(v.re)};
  }
  template <bool Fwd>
  static cx2d add_ip(const cx2d& u, const cx2d& v) {
    if constexpr (Fwd) return {_mm_sub_pd(u.re, v.im), _mm_add_pd(u.im, v.re)};
    else return {_mm_add_pd(u.re, v.im), _mm_sub_pd(u.im, v.re)};
  }
  template <bool Fwd>
  static cx2d sub_ip(const cx2d& u, const cx2d& v) {
    return add_ip<!Fwd>(u, v);
  }
};
// Split group of two values at p: two real parts, then two imaginary parts.
template <bool Aligned>
inline cx2d load_cx2d(const double* p) {
  return {load<Aligned>(p), load<Aligned>(p + 2)};
}
template <bool Aligned>
inline void store_cx2d(double* p, const cx2d& v) {
  store<Aligned>(p, v.re);
  store<Aligned>(p + 2, v.im);
}
// Two interleaved values (lo: value 0, hi: value 1) split into their parts,
// and back.
inline cx2d split_cx2d(__m128d lo, __m128d hi) { return {_mm_unpacklo_pd(lo, hi), _mm_unpackhi_pd(lo, hi)}; }
inline void interleave_cx2d(const cx2d& v, __m128d* lo, __m128d* hi) {
  *lo = _mm_unpacklo_pd(v.re, v.im);
  *hi = _mm_unpackhi_pd(v.re, v.im);
}
template <bool Fwd>
inline cx2d twiddle(const cx2d& x, __m128d wr, __m128d wi) {
  if constexpr (Fwd)
    return {_mm_sub_pd(_mm_mul_pd(x.re, wr), _mm_mul_pd(x.im, wi)),
            _mm_add_pd(_mm_mul_pd(x.im, wr), _mm_mul_pd(x.re, wi))};
  else
    return {_mm_add_pd(_mm_mul_pd(x.re, wr), _mm_mul_pd(x.im, wi)),
            _mm_sub_pd(_mm_mul_pd(x.im, wr), _mm_mul_pd(x.re, wi))};
}

// One value, interleaved.
struct cx1d {
  __m128d v;
  friend cx1d operator+(const cx1d& a, const cx1d& b) { return {_mm_add_pd(a.v, b.v)}; }
  friend cx1d operator-(const cx1d& a, const cx1d& b) { return {_mm_sub_pd(a.v, b.v)}; }
  friend cx1d operator*(const cx1d& a, double k) { return {_mm_mul_pd(a.v, _mm_set1_pd(k))}; }
  template <bool Fwd>
  static cx1d ip(const cx1d& x) {
    if constexpr (Fwd) return {_mm_xor_pd(swap_parts(x.v), sign_mask_d<true, false>())};
    else return {_mm_xor_pd(swap_parts(x.v), sign_mask_d<false, true>())};
  }
  template <bool Fwd>
  static cx1d add_ip(const cx1d& u, const cx1d& v) {
    if constexpr (Fwd) return {_mm_add_pd(u.v, ip<true>(v).v)};
    else return {_mm_sub_pd(u.v, ip<true>(v).v)};
  }
  template <bool Fwd>
  static cx1d sub_ip(const cx1d& u, const cx1d& v) {
    return add_ip<!Fwd>(u, v);
  }
};
// x w forward, x conj(w) inverse, with wr = (re w, re w), wi = (im w, im w).
template <bool Fwd>
inline cx1d twiddle(const cx1d& x, __m128d wr, __m128d wi) {
  const __m128d xt = _mm_xor_pd(swap_parts(x.v), sign_mask_d<false, true>());
  const __m128d p = _mm_mul_pd(wr, x.v);
  const __m128d q = _mm_mul_pd(wi, xt);
  if constexpr (Fwd) return {_mm_sub_pd(p, q)};
  else return {_mm_add_pd(p, q)};
}
// The same product with the sign folded into the second operand: wr = (re w,
// re w), wpm = (-im w, im w); x wr +/- (im x, re x) wpm, two multiplications,
// one swap and one addition.
template <bool Fwd>
inline cx1d twiddle_pm(const cx1d& x, __m128d wr, __m128d wpm) {
  const __m128d p = _mm_mul_pd(wr, x.v);
  const __m128d q = _mm_mul_pd(wpm, swap_parts(x.v));
  if constexpr (Fwd) return {_mm_add_pd(p, q)};
  else return {_mm_sub_pd(p, q)};
}

// Two scalar computations side by side, as lane2f.
struct lane2d {
  using scalar = double;
  __m128d v;
  lane2d() = default;
  explicit lane2d(__m128d x) : v(x) {}
  explicit lane2d(double s) : v(_mm_set1_pd(s)) {}
  lane2d(double lo, double hi) : v(_mm_setr_pd(lo, hi)) {}
  friend lane2d operator+(lane2d a, lane2d b) { return lane2d(_mm_add_pd(a.v, b.v)); }
  friend lane2d operator-(lane2d a, lane2d b) { return lane2d(_mm_sub_pd(a.v, b.v)); }
  friend lane2d operator*(lane2d a, lane2d b) { return lane2d(_mm_mul_pd(a.v, b.v)); }
  friend lane2d operator*(double k, lane2d a) { return lane2d(_mm_mul_pd(_mm_set1_pd(k), a.v)); }
  friend lane2d operator*(lane2d a, double k) { return lane2d(_mm_mul_pd(a.v, _mm_set1_pd(k))); }
  static lane2d load(const double* p) { return lane2d(_mm_loadu_pd(p)); }
  static void store(double* p, lane2d a) { _mm_storeu_pd(p, a.v); }
  static void transpose(lane2d a, lane2d b, lane2d* lo, lane2d* hi) {
    *lo = lane2d(_mm_unpacklo_pd(a.v, b.v));
    *hi = lane2d(_mm_unpackhi_pd(a.v, b.v));
  }
  static lane2d merge(lane2d lo, lane2d hi) { return lane2d(_mm_move_sd(hi.v, lo.v)); }
  static lane2d swap(lane2d a) { return lane2d(_mm_shuffle_pd(a.v, a.v, 1)); }
  double lane0() const { return _mm_cvtsd_f64(v); }
  double lane1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }
};

// ===========================================================================
// Integers: bits moved through a 16-byte register (copies, gathers and
// scatters that do not look at the values).

template <bool Aligned>
inline __m128i load_i(const void* p) {
  if constexpr (Aligned) return _mm_load_si128(static_cast<const __m128i*>(p));
  else return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
template <bool Aligned>
inline void store_i(void* p, __m128i v) {
  if constexpr (Aligned) _mm_store_si128(static_cast<__m128i*>(p), v);
  else _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
inline void stream_i(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
// 8 bytes into the low half (the high half zero), and out of the low half.
inline __m128i load_lo_i(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
inline void store_lo_i(void* p, __m128i v) { _mm_storel_epi64(static_cast<__m128i*>(p), v); }
#endif  // BVR_HAS_SSE2

}  // namespace simd
BVR_END
