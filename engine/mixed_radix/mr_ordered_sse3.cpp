// Ordered mixed-radix passes of the SSE3 and SSSE3 builds (see mr_passes.h):
// first passes of radix 2, 3, 4, 5 and generic, twiddled passes of radix 2,
// 3, 4, 5 and generic, forward and inverse, single precision on SSE and
// double precision on SSE2 vectors, and the single-precision re-interleave.
//
// Working layouts: single precision keeps groups of four elements as four
// real parts then four imaginary parts when 4 divides the length, double
// precision pairs of elements as (re, re, im, im) when 2 divides it; other
// lengths stay interleaved. A twiddled pass picks its path from R alone; with
// the plan's factor order this always agrees with the working layout.
//
// The two builds compile the same code; they differ only where a twiddle's
// real or imaginary part is broadcast: the SSE3 build uses the SSE3
// duplicating moves and loads, the SSSE3 build shuffles (SSE / SSE2 only).
//
// Every routine checks at entry whether its data pointers are 16-byte aligned
// and otherwise takes unaligned loads and 8-byte half stores; both variants
// compute the same values. Tables and scratch are 16-byte aligned. Loops test
// their counts before their bodies.
#include "engine/mixed_radix/mr_passes.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_tables.h"
#include "services/bvr_build.h"

#if BVR_BUILD == 3 || BVR_BUILD == 4

#include <emmintrin.h>
#include <pmmintrin.h>
#include <xmmintrin.h>

BVR_BEGIN

namespace {

using std::ptrdiff_t;

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

// ---------------------------------------------------------------------------
// Butterfly constants (negated sines), one set per precision.
template <class Real>
struct bconst;
template <>
struct bconst<float> {
  static constexpr float h = -0.5f;
  static constexpr float s3 = -0.866025388f;
  static constexpr float c1 = 0.309017003f;
  static constexpr float s1 = -0.95105654f;
  static constexpr float c2 = -0.809017003f;
  static constexpr float s2 = -0.587785244f;
};
template <>
struct bconst<double> {
  static constexpr double h = -0.5;
  static constexpr double s3 = -0.8660254037844386;
  static constexpr double c1 = 0.30901699437494745;
  static constexpr double s1 = -0.9510565162951535;
  static constexpr double c2 = -0.8090169943749473;
  static constexpr double s2 = -0.5877852522924732;
};

// ---------------------------------------------------------------------------
// Vector complex types. Each offers +, -, * real, add_ip(u, v) = u + i*v and
// sub_ip(u, v) = u - i*v.

// Single precision, split: four columns, real parts and imaginary parts.
struct sq {
  __m128 re, im;
};
inline sq operator+(sq a, sq b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
inline sq operator-(sq a, sq b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }
inline sq operator*(sq a, float k) {
  const __m128 v = _mm_set1_ps(k);
  return {_mm_mul_ps(a.re, v), _mm_mul_ps(a.im, v)};
}
inline sq add_ip(sq u, sq v) { return {_mm_sub_ps(u.re, v.im), _mm_add_ps(u.im, v.re)}; }
inline sq sub_ip(sq u, sq v) { return {_mm_add_ps(u.re, v.im), _mm_sub_ps(u.im, v.re)}; }

// Single precision, interleaved: two complex values (re0, im0, re1, im1).
struct si {
  __m128 v;
};
inline si operator+(si a, si b) { return {_mm_add_ps(a.v, b.v)}; }
inline si operator-(si a, si b) { return {_mm_sub_ps(a.v, b.v)}; }
inline si operator*(si a, float k) { return {_mm_mul_ps(a.v, _mm_set1_ps(k))}; }
// i*v: the parts exchanged and the new real parts negated.
inline __m128 times_i(__m128 v) {
  const __m128 sw = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1));
  return _mm_xor_ps(sw, _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0,
                                                        static_cast<int>(0x80000000u))));
}
inline si add_ip(si u, si v) { return {_mm_add_ps(u.v, times_i(v.v))}; }
inline si sub_ip(si u, si v) { return {_mm_sub_ps(u.v, times_i(v.v))}; }

// Double precision, split: two columns.
struct dp {
  __m128d re, im;
};
inline dp operator+(dp a, dp b) { return {_mm_add_pd(a.re, b.re), _mm_add_pd(a.im, b.im)}; }
inline dp operator-(dp a, dp b) { return {_mm_sub_pd(a.re, b.re), _mm_sub_pd(a.im, b.im)}; }
inline dp operator*(dp a, double k) {
  const __m128d v = _mm_set1_pd(k);
  return {_mm_mul_pd(a.re, v), _mm_mul_pd(a.im, v)};
}
inline dp add_ip(dp u, dp v) { return {_mm_sub_pd(u.re, v.im), _mm_add_pd(u.im, v.re)}; }
inline dp sub_ip(dp u, dp v) { return {_mm_add_pd(u.re, v.im), _mm_sub_pd(u.im, v.re)}; }

// Double precision, interleaved: one complex value (re, im).
struct di {
  __m128d v;
};
inline di operator+(di a, di b) { return {_mm_add_pd(a.v, b.v)}; }
inline di operator-(di a, di b) { return {_mm_sub_pd(a.v, b.v)}; }
inline di operator*(di a, double k) { return {_mm_mul_pd(a.v, _mm_set1_pd(k))}; }
inline __m128d times_i(__m128d v) {
  const __m128d sw = _mm_shuffle_pd(v, v, 1);
  return _mm_xor_pd(sw, _mm_castsi128_pd(_mm_set_epi32(0, 0, static_cast<int>(0x80000000u), 0)));
}
inline di add_ip(di u, di v) { return {_mm_add_pd(u.v, times_i(v.v))}; }
inline di sub_ip(di u, di v) { return {_mm_sub_pd(u.v, times_i(v.v))}; }

template <class C>
struct real_of;
template <>
struct real_of<sq> {
  using type = float;
};
template <>
struct real_of<si> {
  using type = float;
};
template <>
struct real_of<dp> {
  using type = double;
};
template <>
struct real_of<di> {
  using type = double;
};

// ---------------------------------------------------------------------------
// Butterflies on twiddled inputs x[0..h-1], results in place. Forward
// y_j = sum_t x_t exp(-2 pi i jt/h), inverse with +.
template <bool Fwd, class C>
inline void bf2(C* x) {
  const C a = x[0] + x[1];
  x[1] = x[0] - x[1];
  x[0] = a;
}

template <bool Fwd, class C>
inline void bf3(C* x) {
  using K = bconst<typename real_of<C>::type>;
  const C s = x[1] + x[2];
  const C d = x[1] - x[2];
  const C u = x[0] + s * K::h;
  const C v = d * K::s3;  // -sin(2 pi/3) d
  x[0] = x[0] + s;
  if constexpr (Fwd) {
    x[1] = add_ip(u, v);
    x[2] = sub_ip(u, v);
  } else {
    x[1] = sub_ip(u, v);
    x[2] = add_ip(u, v);
  }
}

template <bool Fwd, class C>
inline void bf4(C* x) {
  const C p = x[0] + x[2];
  const C q = x[0] - x[2];
  const C u = x[1] + x[3];
  const C v = x[1] - x[3];
  x[0] = p + u;
  x[2] = p - u;
  if constexpr (Fwd) {
    x[1] = sub_ip(q, v);
    x[3] = add_ip(q, v);
  } else {
    x[1] = add_ip(q, v);
    x[3] = sub_ip(q, v);
  }
}

template <bool Fwd, class C>
inline void bf5(C* x) {
  using K = bconst<typename real_of<C>::type>;
  const C s1 = x[1] + x[4];
  const C d1 = x[1] - x[4];
  const C s2 = x[2] + x[3];
  const C d2 = x[2] - x[3];
  const C t1 = x[0] + s1 * K::c1 + s2 * K::c2;
  const C t2 = x[0] + s1 * K::c2 + s2 * K::c1;
  const C v1 = d1 * K::s1 + d2 * K::s2;  // -(s1 D1 + s2 D2)
  const C v2 = d1 * K::s2 - d2 * K::s1;  // -(s2 D1 - s1 D2)
  x[0] = x[0] + s1 + s2;
  if constexpr (Fwd) {
    x[1] = add_ip(t1, v1);
    x[4] = sub_ip(t1, v1);
    x[2] = add_ip(t2, v2);
    x[3] = sub_ip(t2, v2);
  } else {
    x[1] = sub_ip(t1, v1);
    x[4] = add_ip(t1, v1);
    x[2] = sub_ip(t2, v2);
    x[3] = add_ip(t2, v2);
  }
}

template <int H, bool Fwd, class C>
inline void butterfly(C* x) {
  if constexpr (H == 2) bf2<Fwd>(x);
  else if constexpr (H == 3) bf3<Fwd>(x);
  else if constexpr (H == 4) bf4<Fwd>(x);
  else bf5<Fwd>(x);
}

// ---------------------------------------------------------------------------
// Loads and stores. Aligned: 16-byte moves; otherwise unaligned loads and
// 8-byte half stores.
template <bool Al>
inline __m128 ld(const float* p) {
  if constexpr (Al) return _mm_load_ps(p);
  else return _mm_loadu_ps(p);
}
template <bool Al>
inline void st(float* p, __m128 v) {
  if constexpr (Al) {
    _mm_store_ps(p, v);
  } else {
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + 2), v);
  }
}
template <bool Al>
inline __m128d ld(const double* p) {
  if constexpr (Al) return _mm_load_pd(p);
  else return _mm_loadu_pd(p);
}
template <bool Al>
inline void st(double* p, __m128d v) {
  if constexpr (Al) {
    _mm_store_pd(p, v);
  } else {
    _mm_storel_pd(p, v);
    _mm_storeh_pd(p + 1, v);
  }
}
// One single-precision complex value in the low half (8-byte moves).
inline __m128 ld_lo(const float* p) {
  return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
}
inline void st_lo(float* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }

// Split groups: p addresses the group's first float / double.
template <bool Al>
inline sq ld_sq(const float* p) { return {ld<Al>(p), ld<Al>(p + 4)}; }
template <bool Al>
inline void st_sq(float* p, sq v) {
  st<Al>(p, v.re);
  st<Al>(p + 4, v.im);
}
template <bool Al>
inline dp ld_dp(const double* p) { return {ld<Al>(p), ld<Al>(p + 2)}; }
template <bool Al>
inline void st_dp(double* p, dp v) {
  st<Al>(p, v.re);
  st<Al>(p + 2, v.im);
}

// ---------------------------------------------------------------------------
// Twiddle products. Forward x*w, inverse x*conj(w).
template <bool Fwd>
inline sq twiddle(sq x, __m128 wr, __m128 wi) {
  if constexpr (Fwd)
    return {_mm_sub_ps(_mm_mul_ps(x.re, wr), _mm_mul_ps(x.im, wi)),
            _mm_add_ps(_mm_mul_ps(x.im, wr), _mm_mul_ps(x.re, wi))};
  else
    return {_mm_add_ps(_mm_mul_ps(x.re, wr), _mm_mul_ps(x.im, wi)),
            _mm_sub_ps(_mm_mul_ps(x.im, wr), _mm_mul_ps(x.re, wi))};
}
template <bool Fwd>
inline dp twiddle(dp x, __m128d wr, __m128d wi) {
  if constexpr (Fwd)
    return {_mm_sub_pd(_mm_mul_pd(x.re, wr), _mm_mul_pd(x.im, wi)),
            _mm_add_pd(_mm_mul_pd(x.im, wr), _mm_mul_pd(x.re, wi))};
  else
    return {_mm_add_pd(_mm_mul_pd(x.re, wr), _mm_mul_pd(x.im, wi)),
            _mm_sub_pd(_mm_mul_pd(x.im, wr), _mm_mul_pd(x.re, wi))};
}
// Interleaved: P = (re w, re w) x, Q = (im w, im w) (im x, -re x); forward
// P - Q, inverse P + Q.
template <bool Fwd>
inline si twiddle(si x, __m128 wr, __m128 wi) {
  const __m128 sw = _mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 3, 0, 1));
  const __m128 xt =
      _mm_xor_ps(sw, _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, static_cast<int>(0x80000000u), 0)));
  const __m128 p = _mm_mul_ps(wr, x.v);
  const __m128 q = _mm_mul_ps(wi, xt);
  if constexpr (Fwd) return {_mm_sub_ps(p, q)};
  else return {_mm_add_ps(p, q)};
}
template <bool Fwd>
inline di twiddle(di x, __m128d wr, __m128d wi) {
  const __m128d sw = _mm_shuffle_pd(x.v, x.v, 1);
  const __m128d xt = _mm_xor_pd(sw, _mm_castsi128_pd(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0)));
  const __m128d p = _mm_mul_pd(wr, x.v);
  const __m128d q = _mm_mul_pd(wi, xt);
  if constexpr (Fwd) return {_mm_sub_pd(p, q)};
  else return {_mm_add_pd(p, q)};
}

// Broadcasts of the parts of interleaved twiddles: two single-precision
// values (re0, im0, re1, im1) -> (re0, re0, re1, re1) and (im0, im0, im1, im1);
// one double value -> (re, re) and (im, im).
inline void dup_parts(__m128 w, __m128& wr, __m128& wi) {
#if BVR_BUILD == 3
  wr = _mm_moveldup_ps(w);
  wi = _mm_movehdup_ps(w);
#else
  wr = _mm_shuffle_ps(w, w, _MM_SHUFFLE(2, 2, 0, 0));
  wi = _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 1, 1));
#endif
}
inline __m128d dup_d(const double* p) {
#if BVR_BUILD == 3
  return _mm_loaddup_pd(p);
#else
  const __m128d v = _mm_load_sd(p);
  return _mm_unpacklo_pd(v, v);
#endif
}

// ---------------------------------------------------------------------------
// First passes. Butterfly n = b*e + i reads x_t = src[perm[b] + i*s + t*e*s]
// and writes its f outputs at working-array element n*f.

// Single precision, radix 3 and 5, interleaved output (odd lengths): two
// butterflies per vector (low half leaf i, high half leaf i + 1).
template <int F, bool Fwd>
void first_odd_c(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < e; i += 2) {
      const bool two = i + 1 < e;
      const float* p0 = src + 2 * (ptrdiff_t{perm[b]} + ptrdiff_t{i} * s);
      const float* p1 = two ? p0 + 2 * ptrdiff_t{s} : p0;
      si x[F];
      for (int t = 0; t < F; ++t)
        x[t].v = _mm_loadh_pi(ld_lo(p0 + 2 * t * es), reinterpret_cast<const __m64*>(p1 + 2 * t * es));
      butterfly<F, Fwd>(x);
      float* o = dst + 2 * (ptrdiff_t{b} * e + i) * F;
      for (int t = 0; t < F; ++t) st_lo(o + 2 * t, x[t].v);
      if (two)
        for (int t = 0; t < F; ++t) _mm_storeh_pi(reinterpret_cast<__m64*>(o + 2 * F + 2 * t), x[t].v);
    }
  }
}

// Single precision, radix 2 (length 2 mod 4): interleaved output, two
// butterflies per vector.
void first2_c(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < e; i += 2) {
      const bool two = i + 1 < e;
      const float* p0 = src + 2 * (ptrdiff_t{perm[b]} + ptrdiff_t{i} * s);
      const float* p1 = two ? p0 + 2 * ptrdiff_t{s} : p0;
      const __m128 x0 = _mm_loadh_pi(ld_lo(p0), reinterpret_cast<const __m64*>(p1));
      const __m128 x1 = _mm_loadh_pi(ld_lo(p0 + 2 * es), reinterpret_cast<const __m64*>(p1 + 2 * es));
      const __m128 y0 = _mm_add_ps(x0, x1);
      const __m128 y1 = _mm_sub_ps(x0, x1);
      float* o = dst + 4 * (ptrdiff_t{b} * e + i);
      st<false>(o, _mm_movelh_ps(y0, y1));
      if (two) st<false>(o + 4, _mm_movehl_ps(y1, y0));
    }
  }
}

// Single precision, radix 4 (4 divides the length): one split group of four
// per butterfly. (x0, x1) and (x2, x3) in two vectors; the sum and difference
// give (p, u) and (q, v); v is turned into -i v (forward) or i v (inverse)
// with one exchange and a sign mask, and one more sum and difference give
// (y0, y1) and (y2, y3), regrouped as four real then four imaginary parts.
template <bool Fwd, bool Al>
void first4_c_body(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  // Forward: -i v = (im v, -re v): exchange lanes 2, 3 and negate lane 3.
  // Inverse: i v = (-im v, re v): negate lane 2.
  const __m128 mask = Fwd ? _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0))
                          : _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0, 0));
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < e; ++i) {
      const float* p = src + 2 * (ptrdiff_t{perm[b]} + ptrdiff_t{i} * s);
      const __m128 a = _mm_loadh_pi(ld_lo(p), reinterpret_cast<const __m64*>(p + 2 * es));
      const __m128 c = _mm_loadh_pi(ld_lo(p + 4 * es), reinterpret_cast<const __m64*>(p + 6 * es));
      const __m128 sum = _mm_add_ps(a, c);  // (p, u)
      const __m128 dif = _mm_sub_ps(a, c);  // (q, v)
      const __m128 dt = _mm_xor_ps(_mm_shuffle_ps(dif, dif, _MM_SHUFFLE(2, 3, 1, 0)), mask);  // (q, -+i v)
      const __m128 t1 = _mm_movelh_ps(sum, dt);  // (p, q)
      const __m128 t2 = _mm_movehl_ps(dt, sum);  // (u, -+i v)
      const __m128 ya = _mm_add_ps(t1, t2);      // (y0, y1)
      const __m128 yb = _mm_sub_ps(t1, t2);      // (y2, y3)
      float* o = dst + 8 * (ptrdiff_t{b} * e + i);
      st<Al>(o, _mm_shuffle_ps(ya, yb, _MM_SHUFFLE(2, 0, 2, 0)));
      st<Al>(o + 4, _mm_shuffle_ps(ya, yb, _MM_SHUFFLE(3, 1, 3, 1)));
    }
  }
}
template <bool Fwd>
void first4_c(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  if (aligned16(dst)) first4_c_body<Fwd, true>(src, s, dst, e, blocks, perm);
  else first4_c_body<Fwd, false>(src, s, dst, e, blocks, perm);
}

// Double precision, radix 3 and 5 (odd lengths): interleaved, one complex
// value per vector.
template <int F, bool Fwd, bool Al>
void first_odd_z_body(const double* src, int32_t s, double* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < e; ++i) {
      const double* p = src + 2 * (ptrdiff_t{perm[b]} + ptrdiff_t{i} * s);
      di x[F];
      for (int t = 0; t < F; ++t) x[t].v = _mm_loadu_pd(p + 2 * t * es);
      butterfly<F, Fwd>(x);
      double* o = dst + 2 * (ptrdiff_t{b} * e + i) * F;
      for (int t = 0; t < F; ++t) st<Al>(o + 2 * t, x[t].v);
    }
  }
}
template <int F, bool Fwd>
void first_odd_z(const double* src, int32_t s, double* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  if (aligned16(dst)) first_odd_z_body<F, Fwd, true>(src, s, dst, e, blocks, perm);
  else first_odd_z_body<F, Fwd, false>(src, s, dst, e, blocks, perm);
}

// Double precision, radix 2 and 4 (even lengths): outputs as split groups of
// two, (y0, y1) and for radix 4 also (y2, y3).
template <int F, bool Fwd, bool Al>
void first_even_z_body(const double* src, int32_t s, double* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < e; ++i) {
      const double* p = src + 2 * (ptrdiff_t{perm[b]} + ptrdiff_t{i} * s);
      di x[F];
      for (int t = 0; t < F; ++t) x[t].v = _mm_loadu_pd(p + 2 * t * es);
      butterfly<F, Fwd>(x);
      double* o = dst + 2 * (ptrdiff_t{b} * e + i) * F;
      for (int g = 0; g < F / 2; ++g) {
        st<Al>(o + 4 * g, _mm_unpacklo_pd(x[2 * g].v, x[2 * g + 1].v));
        st<Al>(o + 4 * g + 2, _mm_unpackhi_pd(x[2 * g].v, x[2 * g + 1].v));
      }
    }
  }
}
template <int F, bool Fwd>
void first_even_z(const double* src, int32_t s, double* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  if (aligned16(dst)) first_even_z_body<F, Fwd, true>(src, s, dst, e, blocks, perm);
  else first_even_z_body<F, Fwd, false>(src, s, dst, e, blocks, perm);
}

// ---------------------------------------------------------------------------
// Twiddled passes of radix 2 to 5. Block b covers elements b*N .. b*N + N - 1,
// N = H*R; column k's inputs are the elements k + t*R.

// Split groups (single: R % 4 == 0, four columns per step, records of eight
// floats; double: R even, two columns per step, records of four doubles).
template <int H, bool Fwd, bool Al, class Real>
void twiddled_split_body(const Real* src, Real* dst, int32_t R, int32_t blocks, const Real* tw) {
  constexpr int G = sizeof(Real) == 4 ? 4 : 2;  // columns per group
  constexpr int W = 2 * G;                       // reals per record
  const ptrdiff_t N = ptrdiff_t{H} * R;
  for (int32_t b = 0; b < blocks; ++b) {
    const Real* in = src + 2 * (b * N);
    Real* out = dst + 2 * (b * N);
    const Real* w = tw;
    for (int32_t k0 = 0; k0 < R; k0 += G, w += W * (H - 1)) {
      if constexpr (sizeof(Real) == 4) {
        sq x[H];
        x[0] = ld_sq<Al>(in + 2 * k0);
        for (int t = 1; t < H; ++t)
          x[t] = twiddle<Fwd>(ld_sq<Al>(in + 2 * (k0 + t * ptrdiff_t{R})), _mm_load_ps(w + W * (t - 1)),
                              _mm_load_ps(w + W * (t - 1) + G));
        butterfly<H, Fwd>(x);
        for (int t = 0; t < H; ++t) st_sq<Al>(out + 2 * (k0 + t * ptrdiff_t{R}), x[t]);
      } else {
        dp x[H];
        x[0] = ld_dp<Al>(in + 2 * k0);
        for (int t = 1; t < H; ++t)
          x[t] = twiddle<Fwd>(ld_dp<Al>(in + 2 * (k0 + t * ptrdiff_t{R})), _mm_load_pd(w + W * (t - 1)),
                              _mm_load_pd(w + W * (t - 1) + G));
        butterfly<H, Fwd>(x);
        for (int t = 0; t < H; ++t) st_dp<Al>(out + 2 * (k0 + t * ptrdiff_t{R}), x[t]);
      }
    }
  }
}
template <int H, bool Fwd, class Real>
void twiddled_split(const Real* src, Real* dst, int32_t R, int32_t blocks, const Real* tw) {
  if (aligned16(src) && aligned16(dst)) twiddled_split_body<H, Fwd, true>(src, dst, R, blocks, tw);
  else twiddled_split_body<H, Fwd, false>(src, dst, R, blocks, tw);
}

// Single precision, interleaved pairs of columns (k0, k0 + 1) from column
// `start`; for R odd (start 1) column 0 runs alone, untwiddled, in the low half.
template <int H, bool Fwd, bool Al>
void twiddled_pairs_c_body(const float* src, float* dst, int32_t R, int32_t blocks, const float* tw) {
  const ptrdiff_t N = ptrdiff_t{H} * R;
  const int32_t start = R & 1;
  for (int32_t b = 0; b < blocks; ++b) {
    const float* in = src + 2 * (b * N);
    float* out = dst + 2 * (b * N);
    if (start) {
      si x[H];
      for (int t = 0; t < H; ++t) x[t].v = ld_lo(in + 2 * (t * ptrdiff_t{R}));
      butterfly<H, Fwd>(x);
      for (int t = 0; t < H; ++t) st_lo(out + 2 * (t * ptrdiff_t{R}), x[t].v);
    }
    for (int32_t k0 = start; k0 < R; k0 += 2) {
      const float* w = tw + 2 * (ptrdiff_t{H - 1} * k0);
      si x[H];
      x[0].v = ld<Al>(in + 2 * ptrdiff_t{k0});
      for (int t = 1; t < H; ++t) {
        __m128 wr, wi;
        dup_parts(_mm_load_ps(w + 4 * (t - 1)), wr, wi);
        x[t] = twiddle<Fwd>(si{ld<Al>(in + 2 * (k0 + t * ptrdiff_t{R}))}, wr, wi);
      }
      butterfly<H, Fwd>(x);
      for (int t = 0; t < H; ++t) st<Al>(out + 2 * (k0 + t * ptrdiff_t{R}), x[t].v);
    }
  }
}

// Double precision, R odd, radix 3: column 0 alone, then the pairs (1, 2),
// (3, 4), ... rearranged into real and imaginary vectors.
template <bool Fwd, bool Al>
void twiddled3_odd_z_body(const double* src, double* dst, int32_t R, int32_t blocks, const double* tw) {
  const ptrdiff_t N = ptrdiff_t{3} * R;
  for (int32_t b = 0; b < blocks; ++b) {
    const double* in = src + 2 * (b * N);
    double* out = dst + 2 * (b * N);
    {
      di x[3];
      for (int t = 0; t < 3; ++t) x[t].v = ld<Al>(in + 2 * (t * ptrdiff_t{R}));
      bf3<Fwd>(x);
      for (int t = 0; t < 3; ++t) st<Al>(out + 2 * (t * ptrdiff_t{R}), x[t].v);
    }
    for (int32_t k0 = 1; k0 < R; k0 += 2) {
      const double* w = tw + 4 * ptrdiff_t{k0};
      dp x[3];
      for (int t = 0; t < 3; ++t) {
        const double* p = in + 2 * (k0 + t * ptrdiff_t{R});
        const __m128d a = ld<Al>(p);
        const __m128d c = ld<Al>(p + 2);
        x[t] = dp{_mm_unpacklo_pd(a, c), _mm_unpackhi_pd(a, c)};
        if (t > 0) x[t] = twiddle<Fwd>(x[t], _mm_load_pd(w + 4 * (t - 1)), _mm_load_pd(w + 4 * (t - 1) + 2));
      }
      bf3<Fwd>(x);
      for (int t = 0; t < 3; ++t) {
        double* p = out + 2 * (k0 + t * ptrdiff_t{R});
        st<Al>(p, _mm_unpacklo_pd(x[t].re, x[t].im));
        st<Al>(p + 2, _mm_unpackhi_pd(x[t].re, x[t].im));
      }
    }
  }
}

// Double precision, R odd, radix 5: one column per step, interleaved, with
// the column's four twiddles (column 0 untwiddled).
template <bool Fwd, bool Al>
void twiddled5_odd_z_body(const double* src, double* dst, int32_t R, int32_t blocks, const double* tw) {
  const ptrdiff_t N = ptrdiff_t{5} * R;
  for (int32_t b = 0; b < blocks; ++b) {
    const double* in = src + 2 * (b * N);
    double* out = dst + 2 * (b * N);
    for (int32_t k = 0; k < R; ++k) {
      const double* w = tw + 8 * ptrdiff_t{k};
      di x[5];
      x[0].v = ld<Al>(in + 2 * ptrdiff_t{k});
      for (int t = 1; t < 5; ++t) {
        x[t].v = ld<Al>(in + 2 * (k + t * ptrdiff_t{R}));
        if (k > 0) x[t] = twiddle<Fwd>(x[t], dup_d(w + 2 * (t - 1)), dup_d(w + 2 * (t - 1) + 1));
      }
      bf5<Fwd>(x);
      for (int t = 0; t < 5; ++t) st<Al>(out + 2 * (k + t * ptrdiff_t{R}), x[t].v);
    }
  }
}

template <int H, bool Fwd>
void twiddled_c(const float* src, float* dst, int32_t R, int32_t blocks, const float* tw) {
  if (R % 4 == 0) {
    twiddled_split<H, Fwd>(src, dst, R, blocks, tw);
  } else if constexpr (H == 3 || H == 5) {
    // After a lone column 0 the pairs start 8 bytes into a row.
    if ((R & 1) == 0 && aligned16(src) && aligned16(dst)) twiddled_pairs_c_body<H, Fwd, true>(src, dst, R, blocks, tw);
    else twiddled_pairs_c_body<H, Fwd, false>(src, dst, R, blocks, tw);
  }
}

template <int H, bool Fwd>
void twiddled_z(const double* src, double* dst, int32_t R, int32_t blocks, const double* tw) {
  if (R % 2 == 0) {
    twiddled_split<H, Fwd>(src, dst, R, blocks, tw);
    return;
  }
  const bool al = aligned16(src) && aligned16(dst);
  if constexpr (H == 3) {
    if (al) twiddled3_odd_z_body<Fwd, true>(src, dst, R, blocks, tw);
    else twiddled3_odd_z_body<Fwd, false>(src, dst, R, blocks, tw);
  } else if constexpr (H == 5) {
    if (al) twiddled5_odd_z_body<Fwd, true>(src, dst, R, blocks, tw);
    else twiddled5_odd_z_body<Fwd, false>(src, dst, R, blocks, tw);
  }
}

// ---------------------------------------------------------------------------
// Generic odd radix p: pairs s_k = t_k + t_(p-k), d_k = t_k - t_(p-k) in the
// scratch, y_0 = t_0 + sum s_k, and for r = 1 .. (p-1)/2 the sums
// A = t_0 + sum cos(2 pi e_k/p) s_k, B = sum -sin(2 pi e_k/p) d_k over the
// root exponents e_k = k*r mod p, walked with the radix table's index chain;
// forward y_r = A + iB, y_(p-r) = A - iB, inverse the other way round.
//
// Scratch records of one pair: the two vectors s_k, d_k; a single-precision
// column (one complex value in the low half) packs both into one 16-byte
// record, so a butterfly needs 8 (p - 1) bytes, as the plan reserves.
template <class C>
inline void put_pair(C* scratch, int32_t k, C s, C d) {
  scratch[2 * k] = s;
  scratch[2 * k + 1] = d;
}
template <class C>
inline C get_sum(const C* scratch, int32_t k) { return scratch[2 * k]; }
template <class C>
inline C get_dif(const C* scratch, int32_t k) { return scratch[2 * k + 1]; }
template <>
inline void put_pair<si>(si* scratch, int32_t k, si s, si d) { scratch[k].v = _mm_movelh_ps(s.v, d.v); }
template <>
inline si get_sum<si>(const si* scratch, int32_t k) { return scratch[k]; }
template <>
inline si get_dif<si>(const si* scratch, int32_t k) { return {_mm_movehl_ps(scratch[k].v, scratch[k].v)}; }

template <bool Fwd, class C, class Real, class LoadT, class StoreY>
inline void generic_butterfly(int32_t p, const Real* roots, const int32_t* chain, C* scratch, LoadT load_t,
                              StoreY store_y) {
  const int32_t h = (p - 1) / 2;
  const C t0 = load_t(0);
  C y0 = t0;
  for (int32_t k = 1; k <= h; ++k) {
    const C a = load_t(k);
    const C c = load_t(p - k);
    const C s = a + c;
    put_pair(scratch, k - 1, s, a - c);
    y0 = y0 + s;
  }
  store_y(0, y0);
  for (int32_t r = 1; r <= h; ++r) {
    C A = t0;
    C B{};
    int32_t e2 = 2 * r;  // offset in reals of root r*k mod p, k = 1
    for (int32_t k = 1; k <= h; ++k) {
      A = A + get_sum(scratch, k - 1) * roots[e2];
      B = B + get_dif(scratch, k - 1) * roots[e2 + 1];
      e2 = chain[e2 / 2 + r];
    }
    if constexpr (Fwd) {
      store_y(r, add_ip(A, B));
      store_y(p - r, sub_ip(A, B));
    } else {
      store_y(r, sub_ip(A, B));
      store_y(p - r, add_ip(A, B));
    }
  }
}

template <class Real>
inline const Real* table_roots(const fft_direct_table* t) {
  return reinterpret_cast<const Real*>(t);
}

// First pass: count butterflies, inputs at step stride, outputs interleaved.
template <bool Fwd>
void first_generic_c(const float* src, int32_t step, float* dst, int32_t p, int32_t count,
                     const fft_direct_table* table, float* scratch) {
  const float* roots = table_roots<float>(table);
  const int32_t* chain = fft_direct_chain<float>(table, p);
  auto* sc = reinterpret_cast<si*>(scratch);
  const ptrdiff_t cs = ptrdiff_t{count} * step;
  for (int32_t b = 0; b < count; ++b) {
    const float* in = src + 2 * (ptrdiff_t{b} * step);
    float* out = dst + 2 * (ptrdiff_t{b} * p);
    generic_butterfly<Fwd>(
        p, roots, chain, sc, [&](int32_t k) { return si{ld_lo(in + 2 * (k * cs))}; },
        [&](int32_t r, si y) { st_lo(out + 2 * ptrdiff_t{r}, y.v); });
  }
}

template <bool Fwd, bool Al>
void first_generic_z_body(const double* src, int32_t step, double* dst, int32_t p, int32_t count,
                          const fft_direct_table* table, double* scratch) {
  const double* roots = table_roots<double>(table);
  const int32_t* chain = fft_direct_chain<double>(table, p);
  auto* sc = reinterpret_cast<di*>(scratch);
  const ptrdiff_t cs = ptrdiff_t{count} * step;
  for (int32_t b = 0; b < count; ++b) {
    const double* in = src + 2 * (ptrdiff_t{b} * step);
    double* out = dst + 2 * (ptrdiff_t{b} * p);
    generic_butterfly<Fwd>(
        p, roots, chain, sc, [&](int32_t k) { return di{ld<Al>(in + 2 * (k * cs))}; },
        [&](int32_t r, di y) { st<Al>(out + 2 * ptrdiff_t{r}, y.v); });
  }
}
template <bool Fwd>
void first_generic_z(const double* src, int32_t step, double* dst, int32_t p, int32_t count,
                     const fft_direct_table* table, double* scratch) {
  if (aligned16(src) && aligned16(dst)) first_generic_z_body<Fwd, true>(src, step, dst, p, count, table, scratch);
  else first_generic_z_body<Fwd, false>(src, step, dst, p, count, table, scratch);
}

// Twiddled generic pass, one block of p*R elements.
template <bool Fwd, bool Al>
void generic_c_split(const float* src, float* dst, int32_t p, int32_t R, const fft_direct_table* table,
                     const float* tw, float* scratch) {
  const float* roots = table_roots<float>(table);
  const int32_t* chain = fft_direct_chain<float>(table, p);
  auto* sc = reinterpret_cast<sq*>(scratch);
  for (int32_t k0 = 0; k0 < R; k0 += 4) {
    const float* w = tw + 8 * (ptrdiff_t{p} * (k0 / 4));
    generic_butterfly<Fwd>(
        p, roots, chain, sc,
        [&](int32_t k) {
          const sq x = ld_sq<Al>(src + 2 * (k0 + k * ptrdiff_t{R}));
          if (k == 0) return x;
          return twiddle<Fwd>(x, _mm_load_ps(w + 8 * k), _mm_load_ps(w + 8 * k + 4));
        },
        [&](int32_t r, sq y) { st_sq<Al>(dst + 2 * (k0 + r * ptrdiff_t{R}), y); });
  }
}

template <bool Fwd>
void generic_c_columns(const float* src, float* dst, int32_t p, int32_t R, const fft_direct_table* table,
                       const float* tw, float* scratch) {
  const float* roots = table_roots<float>(table);
  const int32_t* chain = fft_direct_chain<float>(table, p);
  auto* sc = reinterpret_cast<si*>(scratch);
  for (int32_t u = 0; u < R; ++u) {
    const float* w = tw + 2 * (ptrdiff_t{p} * u);
    generic_butterfly<Fwd>(
        p, roots, chain, sc,
        [&](int32_t k) {
          const si x{ld_lo(src + 2 * (u + k * ptrdiff_t{R}))};
          if (k == 0 || u == 0) return x;
          const __m128 wv = ld_lo(w + 2 * k);
          return twiddle<Fwd>(x, _mm_shuffle_ps(wv, wv, _MM_SHUFFLE(0, 0, 0, 0)),
                              _mm_shuffle_ps(wv, wv, _MM_SHUFFLE(1, 1, 1, 1)));
        },
        [&](int32_t r, si y) { st_lo(dst + 2 * (u + r * ptrdiff_t{R}), y.v); });
  }
}

template <bool Fwd>
void generic_c(const float* src, float* dst, int32_t p, int32_t R, const fft_direct_table* table, const float* tw,
               float* scratch) {
  if (R % 4 == 0) {
    if (aligned16(src) && aligned16(dst)) generic_c_split<Fwd, true>(src, dst, p, R, table, tw, scratch);
    else generic_c_split<Fwd, false>(src, dst, p, R, table, tw, scratch);
  } else {
    generic_c_columns<Fwd>(src, dst, p, R, table, tw, scratch);
  }
}

template <bool Fwd, bool Al>
void generic_z_split(const double* src, double* dst, int32_t p, int32_t R, const fft_direct_table* table,
                     const double* tw, double* scratch) {
  const double* roots = table_roots<double>(table);
  const int32_t* chain = fft_direct_chain<double>(table, p);
  auto* sc = reinterpret_cast<dp*>(scratch);
  for (int32_t k0 = 0; k0 < R; k0 += 2) {
    const double* w = tw + 4 * (ptrdiff_t{p} * (k0 / 2));
    generic_butterfly<Fwd>(
        p, roots, chain, sc,
        [&](int32_t k) {
          const dp x = ld_dp<Al>(src + 2 * (k0 + k * ptrdiff_t{R}));
          if (k == 0) return x;
          return twiddle<Fwd>(x, _mm_load_pd(w + 4 * k), _mm_load_pd(w + 4 * k + 2));
        },
        [&](int32_t r, dp y) { st_dp<Al>(dst + 2 * (k0 + r * ptrdiff_t{R}), y); });
  }
}

template <bool Fwd, bool Al>
void generic_z_columns(const double* src, double* dst, int32_t p, int32_t R, const fft_direct_table* table,
                       const double* tw, double* scratch) {
  const double* roots = table_roots<double>(table);
  const int32_t* chain = fft_direct_chain<double>(table, p);
  auto* sc = reinterpret_cast<di*>(scratch);
  for (int32_t u = 0; u < R; ++u) {
    const double* w = tw + 2 * (ptrdiff_t{p} * u);
    generic_butterfly<Fwd>(
        p, roots, chain, sc,
        [&](int32_t k) {
          const di x{ld<Al>(src + 2 * (u + k * ptrdiff_t{R}))};
          if (k == 0 || u == 0) return x;
          return twiddle<Fwd>(x, dup_d(w + 2 * k), dup_d(w + 2 * k + 1));
        },
        [&](int32_t r, di y) { st<Al>(dst + 2 * (u + r * ptrdiff_t{R}), y.v); });
  }
}

template <bool Fwd>
void generic_z(const double* src, double* dst, int32_t p, int32_t R, const fft_direct_table* table,
               const double* tw, double* scratch) {
  const bool al = aligned16(src) && aligned16(dst);
  if (R % 2 == 0) {
    if (al) generic_z_split<Fwd, true>(src, dst, p, R, table, tw, scratch);
    else generic_z_split<Fwd, false>(src, dst, p, R, table, tw, scratch);
  } else {
    if (al) generic_z_columns<Fwd, true>(src, dst, p, R, table, tw, scratch);
    else generic_z_columns<Fwd, false>(src, dst, p, R, table, tw, scratch);
  }
}

// Quad-split to interleaved, in place.
template <bool Al>
void interleave_body(float* data, int32_t m) {
  const ptrdiff_t groups = m > 0 ? m / 4 : 0;
  for (ptrdiff_t g = 0; g < groups; ++g) {
    float* p = data + 8 * g;
    const __m128 re = ld<Al>(p);
    const __m128 im = ld<Al>(p + 4);
    st<Al>(p, _mm_unpacklo_ps(re, im));
    st<Al>(p + 4, _mm_unpackhi_ps(re, im));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The members.

#define BVR_MR_FIRST(radix, dir, p, T, body)                                                                      \
  void BVR_SFX(fft_mr_first_radix##radix##_##dir##_##p)(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks, \
                                                       const int32_t* perm) {                                    \
    body(src, s, dst, e, blocks, perm);                                                                           \
  }

BVR_MR_FIRST(2, fwd, c, float, first2_c)
BVR_MR_FIRST(2, inv, c, float, first2_c)
BVR_MR_FIRST(3, fwd, c, float, (first_odd_c<3, true>))
BVR_MR_FIRST(3, inv, c, float, (first_odd_c<3, false>))
BVR_MR_FIRST(4, fwd, c, float, first4_c<true>)
BVR_MR_FIRST(4, inv, c, float, first4_c<false>)
BVR_MR_FIRST(5, fwd, c, float, (first_odd_c<5, true>))
BVR_MR_FIRST(5, inv, c, float, (first_odd_c<5, false>))
BVR_MR_FIRST(2, fwd, z, double, (first_even_z<2, true>))
BVR_MR_FIRST(2, inv, z, double, (first_even_z<2, true>))
BVR_MR_FIRST(3, fwd, z, double, (first_odd_z<3, true>))
BVR_MR_FIRST(3, inv, z, double, (first_odd_z<3, false>))
BVR_MR_FIRST(4, fwd, z, double, (first_even_z<4, true>))
BVR_MR_FIRST(4, inv, z, double, (first_even_z<4, false>))
BVR_MR_FIRST(5, fwd, z, double, (first_odd_z<5, true>))
BVR_MR_FIRST(5, inv, z, double, (first_odd_z<5, false>))
#undef BVR_MR_FIRST

#define BVR_MR_TWIDDLED(radix, dir, p, T, body)                                                           \
  void BVR_SFX(fft_mr_radix##radix##_##dir##_##p)(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) { \
    body(src, dst, R, blocks, tw);                                                                          \
  }

BVR_MR_TWIDDLED(2, fwd, c, float, (twiddled_c<2, true>))
BVR_MR_TWIDDLED(2, inv, c, float, (twiddled_c<2, false>))
BVR_MR_TWIDDLED(3, fwd, c, float, (twiddled_c<3, true>))
BVR_MR_TWIDDLED(3, inv, c, float, (twiddled_c<3, false>))
BVR_MR_TWIDDLED(4, fwd, c, float, (twiddled_c<4, true>))
BVR_MR_TWIDDLED(4, inv, c, float, (twiddled_c<4, false>))
BVR_MR_TWIDDLED(5, fwd, c, float, (twiddled_c<5, true>))
BVR_MR_TWIDDLED(5, inv, c, float, (twiddled_c<5, false>))
BVR_MR_TWIDDLED(2, fwd, z, double, (twiddled_z<2, true>))
BVR_MR_TWIDDLED(2, inv, z, double, (twiddled_z<2, false>))
BVR_MR_TWIDDLED(3, fwd, z, double, (twiddled_z<3, true>))
BVR_MR_TWIDDLED(3, inv, z, double, (twiddled_z<3, false>))
BVR_MR_TWIDDLED(4, fwd, z, double, (twiddled_z<4, true>))
BVR_MR_TWIDDLED(4, inv, z, double, (twiddled_z<4, false>))
BVR_MR_TWIDDLED(5, fwd, z, double, (twiddled_z<5, true>))
BVR_MR_TWIDDLED(5, inv, z, double, (twiddled_z<5, false>))
#undef BVR_MR_TWIDDLED

void BVR_SFX(fft_mr_first_generic_fwd_c)(const float* src, int32_t step, float* dst, int32_t radix, int32_t count,
                                         const fft_direct_table* radix_table, float* scratch) {
  first_generic_c<true>(src, step, dst, radix, count, radix_table, scratch);
}
void BVR_SFX(fft_mr_first_generic_inv_c)(const float* src, int32_t step, float* dst, int32_t radix, int32_t count,
                                         const fft_direct_table* radix_table, float* scratch) {
  first_generic_c<false>(src, step, dst, radix, count, radix_table, scratch);
}
void BVR_SFX(fft_mr_first_generic_fwd_z)(const double* src, int32_t step, double* dst, int32_t radix, int32_t count,
                                         const fft_direct_table* radix_table, double* scratch) {
  first_generic_z<true>(src, step, dst, radix, count, radix_table, scratch);
}
void BVR_SFX(fft_mr_first_generic_inv_z)(const double* src, int32_t step, double* dst, int32_t radix, int32_t count,
                                         const fft_direct_table* radix_table, double* scratch) {
  first_generic_z<false>(src, step, dst, radix, count, radix_table, scratch);
}
void BVR_SFX(fft_mr_generic_fwd_c)(const float* src, float* dst, int32_t radix, int32_t R,
                                   const fft_direct_table* radix_table, const float* tw, float* scratch) {
  generic_c<true>(src, dst, radix, R, radix_table, tw, scratch);
}
void BVR_SFX(fft_mr_generic_inv_c)(const float* src, float* dst, int32_t radix, int32_t R,
                                   const fft_direct_table* radix_table, const float* tw, float* scratch) {
  generic_c<false>(src, dst, radix, R, radix_table, tw, scratch);
}
void BVR_SFX(fft_mr_generic_fwd_z)(const double* src, double* dst, int32_t radix, int32_t R,
                                   const fft_direct_table* radix_table, const double* tw, double* scratch) {
  generic_z<true>(src, dst, radix, R, radix_table, tw, scratch);
}
void BVR_SFX(fft_mr_generic_inv_z)(const double* src, double* dst, int32_t radix, int32_t R,
                                   const fft_direct_table* radix_table, const double* tw, double* scratch) {
  generic_z<false>(src, dst, radix, R, radix_table, tw, scratch);
}

void BVR_SFX(fft_mr_interleave_c)(float* data, int32_t m) {
  if (aligned16(data)) interleave_body<true>(data, m);
  else interleave_body<false>(data, m);
}

BVR_END

#endif  // BVR_BUILD == 3 || BVR_BUILD == 4
