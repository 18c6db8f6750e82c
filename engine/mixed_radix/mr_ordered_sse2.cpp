// Ordered mixed-radix passes of the SSE2 build, both precisions, with packed
// SSE/SSE2 arithmetic.
//
// Double precision: an even-length transform keeps its data pair-split (per
// 32 bytes: re 2g, re 2g+1, im 2g, im 2g+1) so that a twiddled pass with an
// even `remaining` works on two columns at once, one per lane ("pair mode");
// the radix-2 and radix-4 first passes write that layout from natural input.
// An odd-length transform stays natural: column 0 alone without twiddles, then
// radix 3 takes columns (1, 2), (3, 4), ... transposed into lanes, and radix 5
// and the generic radices one column at a time, one complex value per register.
//
// Single precision: a length divisible by 4 keeps its data quad-split (per 32
// bytes four real parts, then four imaginary parts), which the radix-4 first
// pass writes and fft_mr_interleave_c_sse2 undoes at the end; every twiddled
// pass then works on four columns at once. Other lengths stay natural: radix 3
// and 5 take columns in pairs (from column 0 when remaining = 2 mod 4, from
// column 1 after column 0 alone when remaining is odd), the generic radices one
// column at a time.
//
// Every data loop has an aligned path (16-byte loads and stores, taken when
// source and destination both lie on 16-byte boundaries) and an unaligned path
// (unaligned loads, stores in 8-byte halves); the two give the same bits.
// Stage tables, radix tables and the work buffer are 16-byte aligned and read
// with aligned loads. Loops test their counts first: a count of 0 does nothing.
#include "services/bvr_build.h"

#if BVR_BUILD == 2

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/mixed_radix/mr_butterfly.h"
#include "engine/mixed_radix/mr_passes.h"

BVR_BEGIN

namespace {

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15u) == 0; }

// ===========================================================================
// Double precision.

inline __m128d neg_pd(__m128d v) { return _mm_xor_pd(v, _mm_set1_pd(-0.0)); }

template <bool A>
inline __m128d ld_pd(const double* p) {
  if constexpr (A) {
    return _mm_load_pd(p);
  } else {
    return _mm_loadu_pd(p);
  }
}
template <bool A>
inline void st_pd(double* p, __m128d v) {
  if constexpr (A) {
    _mm_store_pd(p, v);
  } else {
    _mm_storel_pd(p, v);
    _mm_storeh_pd(p + 1, v);
  }
}

// Two columns of a stage: lane 0 column j, lane 1 column j + 1.
struct pair_d {
  __m128d re, im;
  friend pair_d operator+(const pair_d& a, const pair_d& b) {
    return {_mm_add_pd(a.re, b.re), _mm_add_pd(a.im, b.im)};
  }
  friend pair_d operator-(const pair_d& a, const pair_d& b) {
    return {_mm_sub_pd(a.re, b.re), _mm_sub_pd(a.im, b.im)};
  }
  friend pair_d operator*(const pair_d& a, double k) {
    const __m128d kk = _mm_set1_pd(k);
    return {_mm_mul_pd(a.re, kk), _mm_mul_pd(a.im, kk)};
  }
  template <bool Fwd>
  static pair_d ip(const pair_d& v) {
    if constexpr (Fwd) {
      return {neg_pd(v.im), v.re};
    } else {
      return {v.im, neg_pd(v.re)};
    }
  }
};

// One complex value (re, im) in a register.
struct cx_d {
  __m128d v;
  friend cx_d operator+(const cx_d& a, const cx_d& b) { return {_mm_add_pd(a.v, b.v)}; }
  friend cx_d operator-(const cx_d& a, const cx_d& b) { return {_mm_sub_pd(a.v, b.v)}; }
  friend cx_d operator*(const cx_d& a, double k) { return {_mm_mul_pd(a.v, _mm_set1_pd(k))}; }
  template <bool Fwd>
  static cx_d ip(const cx_d& x) {
    const __m128d sw = _mm_shuffle_pd(x.v, x.v, 1);  // (im, re)
    // i (re, im) = (-im, re); -i (re, im) = (im, -re).
    return {_mm_xor_pd(sw, Fwd ? _mm_set_pd(0.0, -0.0) : _mm_set_pd(-0.0, 0.0))};
  }
};

// Lane-wise twiddle product of two columns with units (re W), (im W).
template <bool Fwd>
inline pair_d tw_pair_d(const pair_d& x, const double* w) {
  const __m128d wr = _mm_load_pd(w), wi = _mm_load_pd(w + 2);
  if constexpr (Fwd) {
    return {_mm_sub_pd(_mm_mul_pd(x.re, wr), _mm_mul_pd(x.im, wi)),
            _mm_add_pd(_mm_mul_pd(x.im, wr), _mm_mul_pd(x.re, wi))};
  } else {
    return {_mm_add_pd(_mm_mul_pd(x.re, wr), _mm_mul_pd(x.im, wi)),
            _mm_sub_pd(_mm_mul_pd(x.im, wr), _mm_mul_pd(x.re, wi))};
  }
}

// Twiddle product of one complex value with one interleaved table entry.
template <bool Fwd>
inline cx_d tw_cx_d(const cx_d& x, const double* w) {
  const __m128d e = _mm_load_pd(w);
  const __m128d u = _mm_unpacklo_pd(e, e), s = _mm_unpackhi_pd(e, e);
  const __m128d sw = _mm_shuffle_pd(x.v, x.v, 1);
  const __m128d cross = _mm_xor_pd(_mm_mul_pd(sw, s), Fwd ? _mm_set_pd(0.0, -0.0) : _mm_set_pd(-0.0, 0.0));
  return {_mm_add_pd(_mm_mul_pd(x.v, u), cross)};
}

// Pair-split group of the element pair starting at (even) element e.
template <bool A>
inline pair_d ld_group_d(const double* base, ptrdiff_t e) {
  return {ld_pd<A>(base + 2 * e), ld_pd<A>(base + 2 * e + 2)};
}
template <bool A>
inline void st_group_d(double* base, ptrdiff_t e, const pair_d& v) {
  st_pd<A>(base + 2 * e, v.re);
  st_pd<A>(base + 2 * e + 2, v.im);
}
template <bool A>
inline cx_d ld_cx_d(const double* base, ptrdiff_t e) {
  return {ld_pd<A>(base + 2 * e)};
}
template <bool A>
inline void st_cx_d(double* base, ptrdiff_t e, const cx_d& v) {
  st_pd<A>(base + 2 * e, v.v);
}

// --- first passes ----------------------------------------------------------

// Radix F = 2, 3, 4, 5 on natural input. F = 2 and 4 write pair-split groups
// (the leaf's output starts at an even element), F = 3 and 5 natural values.
template <int F, bool Fwd, bool A>
void first_d(const double* src, ptrdiff_t s, double* dst, ptrdiff_t e, ptrdiff_t blocks, const int32_t* perm) {
  constexpr bool split = (F == 2 || F == 4);
  // The radix-4 pass stores halves whatever the destination's alignment.
  constexpr bool AS = (F == 4) ? false : A;
  const ptrdiff_t leg = e * s;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = perm[b];
    for (ptrdiff_t i = 0; i < e; ++i) {
      cx_d t[F], X[F];
      for (int k = 0; k < F; ++k) t[k] = ld_cx_d<A>(src, base + i * s + k * leg);
      mr_bf<F, Fwd, double>(t, X);
      const ptrdiff_t out = (b * e + i) * F;
      if constexpr (split) {
        for (int k = 0; k < F; k += 2)
          st_group_d<AS>(dst, out + k, {_mm_unpacklo_pd(X[k].v, X[k + 1].v), _mm_unpackhi_pd(X[k].v, X[k + 1].v)});
      } else {
        for (int k = 0; k < F; ++k) st_cx_d<AS>(dst, out + k, X[k]);
      }
    }
  }
}

template <int F, bool Fwd>
void first_d_entry(const double* src, int32_t s, double* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const bool a = (F == 4) ? aligned16(src) : (aligned16(src) && aligned16(dst));
  if (a) {
    first_d<F, Fwd, true>(src, s, dst, e, blocks, perm);
  } else {
    first_d<F, Fwd, false>(src, s, dst, e, blocks, perm);
  }
}

// --- generic butterflies ---------------------------------------------------

// Natural layout, one column: in(q) yields the twiddled t_q. The work record of
// pair q holds (re a, re d) and (im a, im d); a root (cos, -sin) multiplies a
// record lane by lane, so one product gives the cosine term of U and the sine
// term of V together. The root walk follows the table's index chain.
template <bool Fwd, bool A, class In>
inline void generic_nat_d(In in, ptrdiff_t p, const double* roots, const int32_t* chain, double* work, double* out,
                          ptrdiff_t ostride) {
  const ptrdiff_t P = (p - 1) / 2;
  const __m128d flip_hi = _mm_set_pd(-0.0, 0.0);
  const cx_d t0 = in(0);
  cx_d sum = t0;
  for (ptrdiff_t q = 1; q <= P; ++q) {
    const cx_d tq = in(q), tr = in(p - q);
    const __m128d rr = _mm_add_pd(_mm_unpacklo_pd(tq.v, tq.v), _mm_xor_pd(_mm_unpacklo_pd(tr.v, tr.v), flip_hi));
    const __m128d ii = _mm_add_pd(_mm_unpackhi_pd(tq.v, tq.v), _mm_xor_pd(_mm_unpackhi_pd(tr.v, tr.v), flip_hi));
    _mm_store_pd(work + 4 * (q - 1), rr);
    _mm_store_pd(work + 4 * (q - 1) + 2, ii);
    sum = sum + cx_d{_mm_unpacklo_pd(rr, ii)};
  }
  st_cx_d<A>(out, 0, sum);
  const __m128d t0r = _mm_unpacklo_pd(t0.v, _mm_setzero_pd());  // (re t0, 0)
  const __m128d t0i = _mm_unpackhi_pd(t0.v, _mm_setzero_pd());  // (im t0, 0)
  for (ptrdiff_t k = 1; k <= P; ++k) {
    __m128d accr = t0r, acci = t0i;
    ptrdiff_t pos = 2 * k;
    for (ptrdiff_t q = 1; q <= P; ++q) {
      const __m128d u = _mm_load_pd(roots + pos);
      accr = _mm_add_pd(accr, _mm_mul_pd(_mm_load_pd(work + 4 * (q - 1)), u));
      acci = _mm_add_pd(acci, _mm_mul_pd(_mm_load_pd(work + 4 * (q - 1) + 2), u));
      pos = chain[pos / 2 + k];
    }
    const cx_d U{_mm_unpacklo_pd(accr, acci)};
    const cx_d iv = cx_d::ip<Fwd>(cx_d{_mm_unpackhi_pd(accr, acci)});
    st_cx_d<A>(out, k * ostride, U + iv);
    st_cx_d<A>(out, (p - k) * ostride, U - iv);
  }
}

// Pair mode, two columns: the records of both columns (a, d as lane pairs)
// take 64 bytes per q; the roots' parts are broadcast over both lanes.
template <bool Fwd, bool A, class In>
inline void generic_pair_d(In in, ptrdiff_t p, const double* roots, const int32_t* chain, double* work, double* out,
                           ptrdiff_t ostride) {
  const ptrdiff_t P = (p - 1) / 2;
  const pair_d t0 = in(0);
  pair_d sum = t0;
  for (ptrdiff_t q = 1; q <= P; ++q) {
    const pair_d tq = in(q), tr = in(p - q);
    const pair_d a = tq + tr, d = tq - tr;
    double* rec = work + 8 * (q - 1);
    _mm_store_pd(rec, a.re);
    _mm_store_pd(rec + 2, a.im);
    _mm_store_pd(rec + 4, d.re);
    _mm_store_pd(rec + 6, d.im);
    sum = sum + a;
  }
  st_group_d<A>(out, 0, sum);
  for (ptrdiff_t k = 1; k <= P; ++k) {
    pair_d U = t0, V{_mm_setzero_pd(), _mm_setzero_pd()};
    ptrdiff_t pos = 2 * k;
    for (ptrdiff_t q = 1; q <= P; ++q) {
      const double* rec = work + 8 * (q - 1);
      const __m128d c = _mm_set1_pd(roots[pos]), sn = _mm_set1_pd(roots[pos + 1]);
      U = U + pair_d{_mm_mul_pd(_mm_load_pd(rec), c), _mm_mul_pd(_mm_load_pd(rec + 2), c)};
      V = V + pair_d{_mm_mul_pd(_mm_load_pd(rec + 4), sn), _mm_mul_pd(_mm_load_pd(rec + 6), sn)};
      pos = chain[pos / 2 + k];
    }
    const pair_d iv = pair_d::ip<Fwd>(V);
    st_group_d<A>(out, k * ostride, U + iv);
    st_group_d<A>(out, (p - k) * ostride, U - iv);
  }
}

template <bool Fwd, bool A>
void first_generic_d(const double* src, ptrdiff_t step, double* dst, ptrdiff_t p, ptrdiff_t count,
                     const double* roots, double* work) {
  const int32_t* chain = reinterpret_cast<const int32_t*>(roots + 2 * p);
  const ptrdiff_t leg = count * step;
  for (ptrdiff_t i = 0; i < count; ++i) {
    const ptrdiff_t at = i * step;
    auto in = [&](ptrdiff_t k) { return ld_cx_d<A>(src, at + k * leg); };
    generic_nat_d<Fwd, A>(in, p, roots, chain, work, dst + 2 * (i * p), 1);
  }
}

template <bool Fwd>
void first_generic_d_entry(const double* src, int32_t step, double* dst, int32_t p, int32_t count,
                           const fft_direct_table* table, double* work) {
  const double* roots = reinterpret_cast<const double*>(table);
  if (aligned16(src) && aligned16(dst)) {
    first_generic_d<Fwd, true>(src, step, dst, p, count, roots, work);
  } else {
    first_generic_d<Fwd, false>(src, step, dst, p, count, roots, work);
  }
}

// --- twiddled passes -------------------------------------------------------

// Pair mode (even remaining), radix R = 2 to 5: column pairs j, j + 1 with
// 2(R - 1) twiddle units per pair; column 0 is multiplied by its stored ones.
template <int R, bool Fwd, bool A>
void twiddled_pair_d(const double* src, double* dst, ptrdiff_t L, ptrdiff_t blocks, const double* tw) {
  const ptrdiff_t N = R * L;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = b * N;
    for (ptrdiff_t j = 0; j + 1 < L; j += 2) {
      const double* w = tw + 2 * ((R - 1) * j);
      pair_d t[R], X[R];
      t[0] = ld_group_d<A>(src, base + j);
      for (int q = 1; q < R; ++q) t[q] = tw_pair_d<Fwd>(ld_group_d<A>(src, base + j + q * L), w + 4 * (q - 1));
      mr_bf<R, Fwd, double>(t, X);
      for (int k = 0; k < R; ++k) st_group_d<A>(dst, base + j + k * L, X[k]);
    }
  }
}

// Column 0 of a natural block, without twiddles.
template <int R, bool Fwd, bool A>
inline void column0_d(const double* src, double* dst, ptrdiff_t base, ptrdiff_t L) {
  cx_d t[R], X[R];
  for (int q = 0; q < R; ++q) t[q] = ld_cx_d<A>(src, base + q * L);
  mr_bf<R, Fwd, double>(t, X);
  for (int k = 0; k < R; ++k) st_cx_d<A>(dst, base + k * L, X[k]);
}

// Odd mode, radix 3: column 0 alone, then column pairs (j, j + 1), j odd,
// transposed into a unit of real parts and a unit of imaginary parts and
// multiplied by the pair's units from slot 2j on.
template <bool Fwd, bool A>
void twiddled_odd3_d(const double* src, double* dst, ptrdiff_t L, ptrdiff_t blocks, const double* tw) {
  const ptrdiff_t N = 3 * L;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = b * N;
    if (L > 0) column0_d<3, Fwd, A>(src, dst, base, L);
    for (ptrdiff_t j = 1; j + 1 < L; j += 2) {
      const double* w = tw + 4 * j;
      pair_d t[3], X[3];
      for (int q = 0; q < 3; ++q) {
        const __m128d x0 = ld_pd<A>(src + 2 * (base + j + q * L));
        const __m128d x1 = ld_pd<A>(src + 2 * (base + j + 1 + q * L));
        t[q] = {_mm_unpacklo_pd(x0, x1), _mm_unpackhi_pd(x0, x1)};
      }
      t[1] = tw_pair_d<Fwd>(t[1], w);
      t[2] = tw_pair_d<Fwd>(t[2], w + 4);
      mr_bf3<Fwd, double>(t, X);
      for (int k = 0; k < 3; ++k) {
        st_pd<A>(dst + 2 * (base + j + k * L), _mm_unpacklo_pd(X[k].re, X[k].im));
        st_pd<A>(dst + 2 * (base + j + 1 + k * L), _mm_unpackhi_pd(X[k].re, X[k].im));
      }
    }
  }
}

// Odd mode, radix 5 (and any radix up to 5 on natural data): column 0 alone,
// then one column at a time with its per-column entries.
template <int R, bool Fwd, bool A>
void twiddled_cols_d(const double* src, double* dst, ptrdiff_t L, ptrdiff_t blocks, const double* tw) {
  const ptrdiff_t N = R * L;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = b * N;
    if (L > 0) column0_d<R, Fwd, A>(src, dst, base, L);
    for (ptrdiff_t j = 1; j < L; ++j) {
      const double* w = tw + 2 * ((R - 1) * j);
      cx_d t[R], X[R];
      t[0] = ld_cx_d<A>(src, base + j);
      for (int q = 1; q < R; ++q) t[q] = tw_cx_d<Fwd>(ld_cx_d<A>(src, base + j + q * L), w + 2 * (q - 1));
      mr_bf<R, Fwd, double>(t, X);
      for (int k = 0; k < R; ++k) st_cx_d<A>(dst, base + j + k * L, X[k]);
    }
  }
}

// Mode by the parity of remaining; the aligned path needs both arrays on
// 16-byte boundaries. Radix 2 and 4 have pair mode only.
template <int R, bool Fwd>
void twiddled_d_entry(const double* src, double* dst, int32_t rem, int32_t blocks, const double* tw) {
  const bool a = aligned16(src) && aligned16(dst);
  if (rem % 2 == 0 || R == 2 || R == 4) {
    if (a) {
      twiddled_pair_d<R, Fwd, true>(src, dst, rem, blocks, tw);
    } else {
      twiddled_pair_d<R, Fwd, false>(src, dst, rem, blocks, tw);
    }
  } else if constexpr (R == 3) {
    if (a) {
      twiddled_odd3_d<Fwd, true>(src, dst, rem, blocks, tw);
    } else {
      twiddled_odd3_d<Fwd, false>(src, dst, rem, blocks, tw);
    }
  } else {
    if (a) {
      twiddled_cols_d<R, Fwd, true>(src, dst, rem, blocks, tw);
    } else {
      twiddled_cols_d<R, Fwd, false>(src, dst, rem, blocks, tw);
    }
  }
}

// Generic radix, one block. Pair mode: 2p units per column pair from slot p*j
// (the units of q = 0 unread); odd mode: column 0 without twiddles, then per
// column p entries from entry p*j.
template <bool Fwd, bool A>
void generic_d(const double* src, double* dst, ptrdiff_t p, ptrdiff_t L, const double* roots, const double* tw,
               double* work) {
  const int32_t* chain = reinterpret_cast<const int32_t*>(roots + 2 * p);
  if (L % 2 == 0) {
    for (ptrdiff_t j = 0; j + 1 < L; j += 2) {
      const double* w = tw + 2 * (p * j);
      auto in = [&](ptrdiff_t q) {
        const pair_d x = ld_group_d<A>(src, j + q * L);
        return q == 0 ? x : tw_pair_d<Fwd>(x, w + 4 * q);
      };
      generic_pair_d<Fwd, A>(in, p, roots, chain, work, dst + 2 * j, L);
    }
    return;
  }
  for (ptrdiff_t j = 0; j < L; ++j) {
    const double* w = tw + 2 * (p * j);
    auto in = [&](ptrdiff_t q) {
      const cx_d x = ld_cx_d<A>(src, j + q * L);
      return (q == 0 || j == 0) ? x : tw_cx_d<Fwd>(x, w + 2 * q);
    };
    generic_nat_d<Fwd, A>(in, p, roots, chain, work, dst + 2 * j, L);
  }
}

template <bool Fwd>
void generic_d_entry(const double* src, double* dst, int32_t p, int32_t rem, const fft_direct_table* table,
                     const double* tw, double* work) {
  const double* roots = reinterpret_cast<const double*>(table);
  if (aligned16(src) && aligned16(dst)) {
    generic_d<Fwd, true>(src, dst, p, rem, roots, tw, work);
  } else {
    generic_d<Fwd, false>(src, dst, p, rem, roots, tw, work);
  }
}

// ===========================================================================
// Single precision.

inline __m128 neg_ps(__m128 v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }

template <bool A>
inline __m128 ld_ps(const float* p) {
  if constexpr (A) {
    return _mm_load_ps(p);
  } else {
    return _mm_loadu_ps(p);
  }
}
template <bool A>
inline void st_ps(float* p, __m128 v) {
  if constexpr (A) {
    _mm_store_ps(p, v);
  } else {
    _mm_storel_pi(reinterpret_cast<__m64*>(p), v);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + 2), v);
  }
}
inline __m128 ld_lo_ps(const float* p) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)); }
inline void st_lo_ps(float* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }
inline void st_hi_ps(float* p, __m128 v) { _mm_storeh_pi(reinterpret_cast<__m64*>(p), v); }

// Four columns of a stage, one per lane.
struct quad_f {
  __m128 re, im;
  friend quad_f operator+(const quad_f& a, const quad_f& b) {
    return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)};
  }
  friend quad_f operator-(const quad_f& a, const quad_f& b) {
    return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)};
  }
  friend quad_f operator*(const quad_f& a, float k) {
    const __m128 kk = _mm_set1_ps(k);
    return {_mm_mul_ps(a.re, kk), _mm_mul_ps(a.im, kk)};
  }
  template <bool Fwd>
  static quad_f ip(const quad_f& v) {
    if constexpr (Fwd) {
      return {neg_ps(v.im), v.re};
    } else {
      return {v.im, neg_ps(v.re)};
    }
  }
};

// Two complex values (re0, im0, re1, im1) in a register; a single value sits
// in the low half.
struct cx2_f {
  __m128 v;
  friend cx2_f operator+(const cx2_f& a, const cx2_f& b) { return {_mm_add_ps(a.v, b.v)}; }
  friend cx2_f operator-(const cx2_f& a, const cx2_f& b) { return {_mm_sub_ps(a.v, b.v)}; }
  friend cx2_f operator*(const cx2_f& a, float k) { return {_mm_mul_ps(a.v, _mm_set1_ps(k))}; }
  template <bool Fwd>
  static cx2_f ip(const cx2_f& x) {
    const __m128 sw = _mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 3, 0, 1));  // (im0, re0, im1, re1)
    return {_mm_xor_ps(sw, Fwd ? _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f) : _mm_set_ps(-0.0f, 0.0f, -0.0f, 0.0f))};
  }
};

template <bool Fwd>
inline quad_f tw_quad_f(const quad_f& x, const float* w) {
  const __m128 wr = _mm_load_ps(w), wi = _mm_load_ps(w + 4);
  if constexpr (Fwd) {
    return {_mm_sub_ps(_mm_mul_ps(x.re, wr), _mm_mul_ps(x.im, wi)),
            _mm_add_ps(_mm_mul_ps(x.im, wr), _mm_mul_ps(x.re, wi))};
  } else {
    return {_mm_add_ps(_mm_mul_ps(x.re, wr), _mm_mul_ps(x.im, wi)),
            _mm_sub_ps(_mm_mul_ps(x.im, wr), _mm_mul_ps(x.re, wi))};
  }
}

// Two values times two interleaved entries (re W0, im W0, re W1, im W1): the
// data times the duplicated real parts, plus the exchanged data times the
// duplicated imaginary parts with the sign mask of the direction.
template <bool Fwd>
inline cx2_f tw_cx2_f(const cx2_f& x, __m128 w) {
  const __m128 u = _mm_shuffle_ps(w, w, _MM_SHUFFLE(2, 2, 0, 0));
  const __m128 s = _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128 sw = _mm_shuffle_ps(x.v, x.v, _MM_SHUFFLE(2, 3, 0, 1));
  const __m128 mask = Fwd ? _mm_set_ps(0.0f, -0.0f, 0.0f, -0.0f) : _mm_set_ps(-0.0f, 0.0f, -0.0f, 0.0f);
  return {_mm_add_ps(_mm_mul_ps(x.v, u), _mm_xor_ps(_mm_mul_ps(sw, s), mask))};
}

template <bool A>
inline quad_f ld_quad_f(const float* base, ptrdiff_t e) {
  return {ld_ps<A>(base + 2 * e), ld_ps<A>(base + 2 * e + 4)};
}
template <bool A>
inline void st_quad_f(float* base, ptrdiff_t e, const quad_f& v) {
  st_ps<A>(base + 2 * e, v.re);
  st_ps<A>(base + 2 * e + 4, v.im);
}

// --- first passes ----------------------------------------------------------

// Radix 2, 3, 5: one butterfly at a time, each value in the low half of a
// register, natural output. Radix 4: the butterfly's four outputs become one
// quad-split group (aligned stores when the destination allows).
template <int F, bool Fwd>
void first_f(const float* src, int32_t s_, float* dst, int32_t e_, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t s = s_, e = e_, leg = e * s;
  const bool dst_aligned = aligned16(dst);
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = perm[b];
    for (ptrdiff_t i = 0; i < e; ++i) {
      cx2_f t[F], X[F];
      for (int k = 0; k < F; ++k) t[k] = {ld_lo_ps(src + 2 * (base + i * s + k * leg))};
      mr_bf<F, Fwd, float>(t, X);
      const ptrdiff_t out = (b * e + i) * F;
      if constexpr (F == 4) {
        const __m128 a = _mm_unpacklo_ps(X[0].v, X[1].v);  // re0 re1 im0 im1
        const __m128 c = _mm_unpacklo_ps(X[2].v, X[3].v);  // re2 re3 im2 im3
        const quad_f g{_mm_movelh_ps(a, c), _mm_movehl_ps(c, a)};
        if (dst_aligned) {
          st_quad_f<true>(dst, out, g);
        } else {
          st_quad_f<false>(dst, out, g);
        }
      } else {
        for (int k = 0; k < F; ++k) st_lo_ps(dst + 2 * (out + k), X[k].v);
      }
    }
  }
}

// --- generic butterflies ---------------------------------------------------

// Natural layout, one column. Pair q's record is (a_q, b_q) in one register:
// t_q twice plus t_(p-q) twice with the high copy negated. For output k the
// root (cos, -sin) spread as (cos, cos, -sin, -sin) times the record gives the
// cosine term of A in the low half and the sine term Z = -B in the high half;
// odd-numbered pairs accumulate in one register (from (t_0, 0)), even-numbered
// ones in another, which joins the first after the last complete couple; an
// odd P adds its last pair at the end. X_k and X_(p-k) come out of one
// register through the direction's sign mask.
template <bool Fwd, class In>
inline void generic_nat_f(In in, ptrdiff_t p, const float* roots, const int32_t* chain, float* work, float* out,
                          ptrdiff_t ostride) {
  const ptrdiff_t P = (p - 1) / 2;
  const __m128 hi_neg = _mm_set_ps(-0.0f, -0.0f, 0.0f, 0.0f);
  const __m128 t0 = in(0);
  __m128 sum = t0;
  for (ptrdiff_t q = 1; q <= P; ++q) {
    const __m128 tq = in(q), tr = in(p - q);
    const __m128 rec = _mm_add_ps(_mm_movelh_ps(tq, tq), _mm_xor_ps(_mm_movelh_ps(tr, tr), hi_neg));
    _mm_store_ps(work + 4 * (q - 1), rec);
    sum = _mm_add_ps(sum, rec);
  }
  st_lo_ps(out, sum);
  const __m128 start = _mm_movelh_ps(t0, _mm_setzero_ps());  // (t_0, 0)
  const __m128 mask = Fwd ? _mm_set_ps(-0.0f, 0.0f, 0.0f, -0.0f) : _mm_set_ps(0.0f, -0.0f, -0.0f, 0.0f);
  for (ptrdiff_t k = 1; k <= P; ++k) {
    __m128 acc1 = start, acc2 = _mm_setzero_ps();
    ptrdiff_t pos = 2 * k;
    auto term = [&](ptrdiff_t q) {
      const __m128 r = ld_lo_ps(roots + pos);
      const __m128 coef = _mm_shuffle_ps(r, r, _MM_SHUFFLE(1, 1, 0, 0));
      pos = chain[pos / 2 + k];
      return _mm_mul_ps(_mm_load_ps(work + 4 * (q - 1)), coef);
    };
    ptrdiff_t q = 1;
    for (; q + 1 <= P; q += 2) {
      acc1 = _mm_add_ps(acc1, term(q));
      acc2 = _mm_add_ps(acc2, term(q + 1));
    }
    acc1 = _mm_add_ps(acc1, acc2);
    if (q <= P) acc1 = _mm_add_ps(acc1, term(q));
    // acc1 = (A, Z): X_k = A + iZ, X_(p-k) = A - iZ forward, the reverse inverse.
    const __m128 zz = _mm_shuffle_ps(acc1, acc1, _MM_SHUFFLE(2, 3, 2, 3));
    const __m128 res = _mm_add_ps(_mm_movelh_ps(acc1, acc1), _mm_xor_ps(zz, mask));
    st_lo_ps(out + 2 * (k * ostride), res);
    st_hi_ps(out + 2 * ((p - k) * ostride), res);
  }
}

// Quad-split layout, four columns: records of 64 bytes per q (four real parts
// of a_q, of b_q, four imaginary parts of a_q, of b_q), coefficients broadcast
// over the lanes.
template <bool Fwd, bool A, class In>
inline void generic_quad_f(In in, ptrdiff_t p, const float* roots, const int32_t* chain, float* work, float* out,
                           ptrdiff_t ostride) {
  const ptrdiff_t P = (p - 1) / 2;
  const quad_f t0 = in(0);
  quad_f sum = t0;
  for (ptrdiff_t q = 1; q <= P; ++q) {
    const quad_f tq = in(q), tr = in(p - q);
    const quad_f a = tq + tr, d = tq - tr;
    float* rec = work + 16 * (q - 1);
    _mm_store_ps(rec, a.re);
    _mm_store_ps(rec + 4, d.re);
    _mm_store_ps(rec + 8, a.im);
    _mm_store_ps(rec + 12, d.im);
    sum = sum + a;
  }
  st_quad_f<A>(out, 0, sum);
  for (ptrdiff_t k = 1; k <= P; ++k) {
    quad_f U = t0, V{_mm_setzero_ps(), _mm_setzero_ps()};
    ptrdiff_t pos = 2 * k;
    for (ptrdiff_t q = 1; q <= P; ++q) {
      const float* rec = work + 16 * (q - 1);
      const __m128 c = _mm_set1_ps(roots[pos]), sn = _mm_set1_ps(roots[pos + 1]);
      U = U + quad_f{_mm_mul_ps(_mm_load_ps(rec), c), _mm_mul_ps(_mm_load_ps(rec + 8), c)};
      V = V + quad_f{_mm_mul_ps(_mm_load_ps(rec + 4), sn), _mm_mul_ps(_mm_load_ps(rec + 12), sn)};
      pos = chain[pos / 2 + k];
    }
    const quad_f iv = quad_f::ip<Fwd>(V);
    st_quad_f<A>(out, k * ostride, U + iv);
    st_quad_f<A>(out, (p - k) * ostride, U - iv);
  }
}

template <bool Fwd>
void first_generic_f(const float* src, int32_t step, float* dst, int32_t p_, int32_t count,
                     const fft_direct_table* table, float* work) {
  const float* roots = reinterpret_cast<const float*>(table);
  const ptrdiff_t p = p_;
  const int32_t* chain = reinterpret_cast<const int32_t*>(roots + 2 * p);
  const ptrdiff_t st = step, leg = ptrdiff_t{count} * step;
  for (ptrdiff_t i = 0; i < count; ++i) {
    const float* leaf = src + 2 * (i * st);
    auto in = [&](ptrdiff_t k) { return ld_lo_ps(leaf + 2 * (k * leg)); };
    generic_nat_f<Fwd>(in, p, roots, chain, work, dst + 2 * (i * p), 1);
  }
}

// --- twiddled passes -------------------------------------------------------

// Quad-split class (remaining a multiple of 4), radix R = 2 to 5: groups of
// four columns with 8(R - 1) floats of twiddles each; column 0 is multiplied by
// its stored ones.
template <int R, bool Fwd, bool A>
void twiddled_quad_f(const float* src, float* dst, ptrdiff_t L, ptrdiff_t blocks, const float* tw) {
  const ptrdiff_t N = R * L;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = b * N;
    for (ptrdiff_t j = 0; j + 3 < L; j += 4) {
      const float* w = tw + 8 * ((R - 1) * (j / 4));
      quad_f t[R], X[R];
      t[0] = ld_quad_f<A>(src, base + j);
      for (int q = 1; q < R; ++q) t[q] = tw_quad_f<Fwd>(ld_quad_f<A>(src, base + j + q * L), w + 8 * (q - 1));
      mr_bf<R, Fwd, float>(t, X);
      for (int k = 0; k < R; ++k) st_quad_f<A>(dst, base + j + k * L, X[k]);
    }
  }
}

// Natural classes, radix R = 3 or 5: column pairs from column `from` (0 for
// remaining = 2 mod 4, 1 after column 0 alone for odd remaining), the pair
// (j, j + 1) reading 4(R - 1) floats of twiddles from `tw0`.
template <int R, bool Fwd, bool A>
void twiddled_pairs_f(const float* src, float* dst, ptrdiff_t L, ptrdiff_t blocks, const float* tw0,
                      ptrdiff_t from) {
  const ptrdiff_t N = R * L;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = b * N;
    if (from == 1 && L > 0) {
      cx2_f t[R], X[R];
      for (int q = 0; q < R; ++q) t[q] = {ld_lo_ps(src + 2 * (base + q * L))};
      mr_bf<R, Fwd, float>(t, X);
      for (int k = 0; k < R; ++k) st_lo_ps(dst + 2 * (base + k * L), X[k].v);
    }
    const float* w = tw0;
    for (ptrdiff_t j = from; j + 1 < L; j += 2, w += 4 * (R - 1)) {
      cx2_f t[R], X[R];
      t[0] = {ld_ps<A>(src + 2 * (base + j))};
      for (int q = 1; q < R; ++q)
        t[q] = tw_cx2_f<Fwd>({ld_ps<A>(src + 2 * (base + j + q * L))}, _mm_load_ps(w + 4 * (q - 1)));
      mr_bf<R, Fwd, float>(t, X);
      for (int k = 0; k < R; ++k) st_ps<A>(dst + 2 * (base + j + k * L), X[k].v);
    }
  }
}

template <int R, bool Fwd>
void twiddled_f_entry(const float* src, float* dst, int32_t rem, int32_t blocks, const float* tw) {
  const bool a = aligned16(src) && aligned16(dst);
  if (rem % 4 == 0 || R == 2 || R == 4) {
    if (a) {
      twiddled_quad_f<R, Fwd, true>(src, dst, rem, blocks, tw);
    } else {
      twiddled_quad_f<R, Fwd, false>(src, dst, rem, blocks, tw);
    }
  } else if constexpr (R == 3 || R == 5) {
    if (rem % 2 == 0) {
      if (a) {
        twiddled_pairs_f<R, Fwd, true>(src, dst, rem, blocks, tw, 0);
      } else {
        twiddled_pairs_f<R, Fwd, false>(src, dst, rem, blocks, tw, 0);
      }
    } else {
      // Odd class: the pairs start at an odd element, always unaligned; the
      // first 8(R - 1) bytes of the table (column 0's place) are not read.
      twiddled_pairs_f<R, Fwd, false>(src, dst, rem, blocks, tw + 2 * (R - 1), 1);
    }
  }
}

// Generic radix, one block: quad-split class four columns at a time (8p floats
// of twiddles per group, the rows of q = 0 unread); otherwise column by
// column, column 0 without twiddles.
template <bool Fwd>
void generic_f(const float* src, float* dst, int32_t p_, int32_t rem, const fft_direct_table* table,
               const float* tw, float* work) {
  const float* roots = reinterpret_cast<const float*>(table);
  const ptrdiff_t p = p_, L = rem;
  const int32_t* chain = reinterpret_cast<const int32_t*>(roots + 2 * p);
  if (L % 4 == 0) {
    auto run = [&](auto aligned) {
      constexpr bool A = decltype(aligned)::value;
      for (ptrdiff_t j = 0; j + 3 < L; j += 4) {
        const float* w = tw + 8 * (p * (j / 4));
        auto in = [&](ptrdiff_t q) {
          const quad_f x = ld_quad_f<A>(src, j + q * L);
          return q == 0 ? x : tw_quad_f<Fwd>(x, w + 8 * q);
        };
        generic_quad_f<Fwd, A>(in, p, roots, chain, work, dst + 2 * j, L);
      }
    };
    if (aligned16(src) && aligned16(dst)) {
      run(std::true_type{});
    } else {
      run(std::false_type{});
    }
    return;
  }
  for (ptrdiff_t j = 0; j < L; ++j) {
    const float* w = tw + 2 * (p * j);
    auto in = [&](ptrdiff_t q) {
      const __m128 x = ld_lo_ps(src + 2 * (j + q * L));
      return (q == 0 || j == 0) ? x : tw_cx2_f<Fwd>({x}, ld_lo_ps(w + 2 * q)).v;
    };
    generic_nat_f<Fwd>(in, p, roots, chain, work, dst + 2 * j, L);
  }
}

}  // namespace

// ===========================================================================
// Members.

#define BVR_MR_SSE2_FIRST(radix, p, T, body)                                                             \
  void fft_mr_first_radix##radix##_fwd_##p##_sse2(const T* src, int32_t s, T* dst, int32_t e,           \
                                                  int32_t blocks, const int32_t* perm) {                \
    body<radix, true>(src, s, dst, e, blocks, perm);                                                    \
  }                                                                                                     \
  void fft_mr_first_radix##radix##_inv_##p##_sse2(const T* src, int32_t s, T* dst, int32_t e,           \
                                                  int32_t blocks, const int32_t* perm) {                \
    body<radix, false>(src, s, dst, e, blocks, perm);                                                   \
  }
#define BVR_MR_SSE2_TWIDDLED(radix, p, T, body)                                                          \
  void fft_mr_radix##radix##_fwd_##p##_sse2(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) { \
    body<radix, true>(src, dst, R, blocks, tw);                                                         \
  }                                                                                                     \
  void fft_mr_radix##radix##_inv_##p##_sse2(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) { \
    body<radix, false>(src, dst, R, blocks, tw);                                                        \
  }

BVR_MR_SSE2_FIRST(2, z, double, first_d_entry)
BVR_MR_SSE2_FIRST(3, z, double, first_d_entry)
BVR_MR_SSE2_FIRST(4, z, double, first_d_entry)
BVR_MR_SSE2_FIRST(5, z, double, first_d_entry)
BVR_MR_SSE2_TWIDDLED(2, z, double, twiddled_d_entry)
BVR_MR_SSE2_TWIDDLED(3, z, double, twiddled_d_entry)
BVR_MR_SSE2_TWIDDLED(4, z, double, twiddled_d_entry)
BVR_MR_SSE2_TWIDDLED(5, z, double, twiddled_d_entry)

BVR_MR_SSE2_FIRST(2, c, float, first_f)
BVR_MR_SSE2_FIRST(3, c, float, first_f)
BVR_MR_SSE2_FIRST(4, c, float, first_f)
BVR_MR_SSE2_FIRST(5, c, float, first_f)
BVR_MR_SSE2_TWIDDLED(2, c, float, twiddled_f_entry)
BVR_MR_SSE2_TWIDDLED(3, c, float, twiddled_f_entry)
BVR_MR_SSE2_TWIDDLED(4, c, float, twiddled_f_entry)
BVR_MR_SSE2_TWIDDLED(5, c, float, twiddled_f_entry)

#undef BVR_MR_SSE2_FIRST
#undef BVR_MR_SSE2_TWIDDLED

void fft_mr_first_generic_fwd_z_sse2(const double* src, int32_t step, double* dst, int32_t radix, int32_t count,
                                     const fft_direct_table* radix_table, double* scratch) {
  first_generic_d_entry<true>(src, step, dst, radix, count, radix_table, scratch);
}
void fft_mr_first_generic_inv_z_sse2(const double* src, int32_t step, double* dst, int32_t radix, int32_t count,
                                     const fft_direct_table* radix_table, double* scratch) {
  first_generic_d_entry<false>(src, step, dst, radix, count, radix_table, scratch);
}
void fft_mr_generic_fwd_z_sse2(const double* src, double* dst, int32_t radix, int32_t R,
                               const fft_direct_table* radix_table, const double* tw, double* scratch) {
  generic_d_entry<true>(src, dst, radix, R, radix_table, tw, scratch);
}
void fft_mr_generic_inv_z_sse2(const double* src, double* dst, int32_t radix, int32_t R,
                               const fft_direct_table* radix_table, const double* tw, double* scratch) {
  generic_d_entry<false>(src, dst, radix, R, radix_table, tw, scratch);
}

void fft_mr_first_generic_fwd_c_sse2(const float* src, int32_t step, float* dst, int32_t radix, int32_t count,
                                     const fft_direct_table* radix_table, float* scratch) {
  first_generic_f<true>(src, step, dst, radix, count, radix_table, scratch);
}
void fft_mr_first_generic_inv_c_sse2(const float* src, int32_t step, float* dst, int32_t radix, int32_t count,
                                     const fft_direct_table* radix_table, float* scratch) {
  first_generic_f<false>(src, step, dst, radix, count, radix_table, scratch);
}
void fft_mr_generic_fwd_c_sse2(const float* src, float* dst, int32_t radix, int32_t R,
                               const fft_direct_table* radix_table, const float* tw, float* scratch) {
  generic_f<true>(src, dst, radix, R, radix_table, tw, scratch);
}
void fft_mr_generic_inv_c_sse2(const float* src, float* dst, int32_t radix, int32_t R,
                               const fft_direct_table* radix_table, const float* tw, float* scratch) {
  generic_f<false>(src, dst, radix, R, radix_table, tw, scratch);
}

// Quad-split groups back to interleaved pairs, in place: (r0 r1 r2 r3 i0 i1 i2
// i3) becomes (r0 i0 r1 i1 r2 i2 r3 i3). Whole groups only: a count that is not
// a multiple of 4 leaves its last elements alone rather than run past them.
void fft_mr_interleave_c_sse2(float* data, int32_t m) {
  const ptrdiff_t groups = m > 0 ? ptrdiff_t{m} / 4 : 0;
  auto run = [&](auto aligned) {
    constexpr bool A = decltype(aligned)::value;
    for (ptrdiff_t g = 0; g < groups; ++g) {
      float* p = data + 8 * g;
      const __m128 re = ld_ps<A>(p), im = ld_ps<A>(p + 4);
      st_ps<A>(p, _mm_unpacklo_ps(re, im));
      st_ps<A>(p + 4, _mm_unpackhi_ps(re, im));
    }
  };
  if (aligned16(data)) {
    run(std::true_type{});
  } else {
    run(std::false_type{});
  }
}

BVR_END

#endif
