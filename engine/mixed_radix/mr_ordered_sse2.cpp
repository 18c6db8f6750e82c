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
//
// The pieces these passes share with the SSE3 and SSSE3 builds' are in
// mr_simd_passes.h, the butterflies in mr_butterfly.h.
#include "services/bvr_build.h"

#if BVR_BUILD_IS_SSE2

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/fft_tables.h"
#include "engine/mixed_radix/mr_passes.h"
#include "engine/mixed_radix/mr_simd_passes.h"

BVR_BEGIN

namespace {

// ---------------------------------------------------------------------------
// Products of interleaved values with interleaved twiddles: the data times the
// duplicated real parts, plus the exchanged data times the duplicated
// imaginary parts with the sign mask of the direction.
template <bool Fwd, class C, class V>
inline C tw_cross(const C& x, V u, V s) {
  const C sw{simd::swap_parts(x.v)};
  if constexpr (std::is_same_v<C, cx2f>) {
    const __m128 mask = Fwd ? simd::sign_mask<true, false, true, false>() : simd::sign_mask<false, true, false, true>();
    return {_mm_add_ps(_mm_mul_ps(x.v, u), _mm_xor_ps(_mm_mul_ps(sw.v, s), mask))};
  } else {
    const __m128d mask = Fwd ? simd::sign_mask_d<true, false>() : simd::sign_mask_d<false, true>();
    return {_mm_add_pd(_mm_mul_pd(x.v, u), _mm_xor_pd(_mm_mul_pd(sw.v, s), mask))};
  }
}
// Two single values times two entries (re W0, im W0, re W1, im W1).
template <bool Fwd>
struct tw_pair {
  cx2f operator()(const cx2f& x, __m128 w) const {
    return tw_cross<Fwd>(x, simd::dup_re_shuffle(w), simd::dup_im_shuffle(w));
  }
};
// One double value times one interleaved entry.
template <bool Fwd>
inline cx1d tw_one(const cx1d& x, const double* w) {
  const __m128d e = simd::load<true>(w);
  return tw_cross<Fwd>(x, _mm_unpacklo_pd(e, e), _mm_unpackhi_pd(e, e));
}

// ---------------------------------------------------------------------------
// First passes.

// Single precision, radix 2, 3, 5: one butterfly at a time, each value in the
// low half of a register, natural output. Radix 4: the butterfly's four
// outputs become one quad-split group (aligned stores when the destination
// allows).
template <int F, bool Fwd>
void first_pass(const float* src, int32_t s_, float* dst, int32_t e_, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t s = s_, e = e_, leg = e * s;
  const bool dst_aligned = aligned16(dst);
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = perm[b];
    for (ptrdiff_t i = 0; i < e; ++i) {
      cx2f t[F], X[F];
      for (int k = 0; k < F; ++k) t[k] = {simd::load_lo(src + 2 * (base + i * s + k * leg))};
      mr_bf<F, Fwd, float>(t, X);
      const ptrdiff_t out = (b * e + i) * F;
      if constexpr (F == 4) {
        const __m128 a = _mm_unpacklo_ps(X[0].v, X[1].v);  // re0 re1 im0 im1
        const __m128 c = _mm_unpacklo_ps(X[2].v, X[3].v);  // re2 re3 im2 im3
        const cx4f g{_mm_movelh_ps(a, c), _mm_movehl_ps(c, a)};
        if (dst_aligned) {
          split_group<float>::store<true>(dst + 2 * out, g);
        } else {
          split_group<float>::store<false>(dst + 2 * out, g);
        }
      } else {
        for (int k = 0; k < F; ++k) simd::store_lo(dst + 2 * (out + k), X[k].v);
      }
    }
  }
}

// Double precision: the radix-4 pass loads aligned when the source allows and
// stores halves whatever the destination's alignment; the others take their
// aligned path when both arrays allow.
template <int F, bool Fwd>
void first_pass(const double* src, int32_t s, double* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  if constexpr (F == 4) {
    with_alignment(aligned16(src), [&](auto al) { first_z<F, Fwd, decltype(al)::value, false>(src, s, dst, e, blocks, perm); });
  } else {
    with_alignment(aligned16(src) && aligned16(dst), [&](auto al) {
      constexpr bool A = decltype(al)::value;
      first_z<F, Fwd, A, A>(src, s, dst, e, blocks, perm);
    });
  }
}

// ---------------------------------------------------------------------------
// Generic butterflies on natural data, one column: in(q) yields the twiddled
// t_q, the outputs go to out + k*ostride elements.

// Double precision. The work record of pair q holds (re a, re d) and (im a,
// im d); a root (cos, -sin) multiplies a record lane by lane, so one product
// gives the cosine term of U and the sine term of V together. The root walk
// follows the table's index chain.
template <bool Fwd, bool A, class In>
inline void generic_nat(In in, ptrdiff_t p, const double* roots, const int32_t* chain, double* work, double* out,
                        ptrdiff_t ostride) {
  const ptrdiff_t P = (p - 1) / 2;
  const __m128d flip_hi = simd::sign_mask_d<false, true>();
  const cx1d t0 = in(0);
  cx1d sum = t0;
  for (ptrdiff_t q = 1; q <= P; ++q) {
    const cx1d tq = in(q), tr = in(p - q);
    const __m128d rr = _mm_add_pd(_mm_unpacklo_pd(tq.v, tq.v), _mm_xor_pd(_mm_unpacklo_pd(tr.v, tr.v), flip_hi));
    const __m128d ii = _mm_add_pd(_mm_unpackhi_pd(tq.v, tq.v), _mm_xor_pd(_mm_unpackhi_pd(tr.v, tr.v), flip_hi));
    _mm_store_pd(work + 4 * (q - 1), rr);
    _mm_store_pd(work + 4 * (q - 1) + 2, ii);
    sum = sum + cx1d{_mm_unpacklo_pd(rr, ii)};
  }
  simd::store_halves<A>(out, sum.v);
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
    const cx1d U{_mm_unpacklo_pd(accr, acci)};
    const cx1d V{_mm_unpackhi_pd(accr, acci)};
    simd::store_halves<A>(out + 2 * (k * ostride), mr_add_ip<Fwd>(U, V).v);
    simd::store_halves<A>(out + 2 * ((p - k) * ostride), mr_sub_ip<Fwd>(U, V).v);
  }
}

// Single precision (8-byte moves, no aligned path). Pair q's record is
// (a_q, b_q) in one register: t_q twice plus t_(p-q) twice with the high copy
// negated. For output k the root (cos, -sin) spread as (cos, cos, -sin, -sin)
// times the record gives the cosine term of A in the low half and the sine
// term Z = -B in the high half; odd-numbered pairs accumulate in one register
// (from (t_0, 0)), even-numbered ones in another, which joins the first after
// the last complete couple; an odd P adds its last pair at the end. X_k and
// X_(p-k) come out of one register through the direction's sign mask.
template <bool Fwd, bool A, class In>
inline void generic_nat(In in, ptrdiff_t p, const float* roots, const int32_t* chain, float* work, float* out,
                        ptrdiff_t ostride) {
  const ptrdiff_t P = (p - 1) / 2;
  const __m128 hi_neg = simd::sign_mask<false, false, true, true>();
  const __m128 t0 = in(0).v;
  __m128 sum = t0;
  for (ptrdiff_t q = 1; q <= P; ++q) {
    const __m128 tq = in(q).v, tr = in(p - q).v;
    const __m128 rec = _mm_add_ps(_mm_movelh_ps(tq, tq), _mm_xor_ps(_mm_movelh_ps(tr, tr), hi_neg));
    _mm_store_ps(work + 4 * (q - 1), rec);
    sum = _mm_add_ps(sum, rec);
  }
  simd::store_lo(out, sum);
  const __m128 start = _mm_movelh_ps(t0, _mm_setzero_ps());  // (t_0, 0)
  const __m128 mask = Fwd ? simd::sign_mask<true, false, false, true>() : simd::sign_mask<false, true, true, false>();
  for (ptrdiff_t k = 1; k <= P; ++k) {
    __m128 acc1 = start, acc2 = _mm_setzero_ps();
    ptrdiff_t pos = 2 * k;
    auto term = [&](ptrdiff_t q) {
      const __m128 r = simd::load_lo(roots + pos);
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
    simd::store_lo(out + 2 * (k * ostride), res);
    simd::store_hi(out + 2 * ((p - k) * ostride), res);
  }
}

// The twiddled value of a natural column with the interleaved entry at w.
template <bool Fwd>
inline cx2f nat_twiddle(const cx2f& x, const float* w) {
  return tw_pair<Fwd>{}(x, simd::load_lo(w));
}
template <bool Fwd>
inline cx1d nat_twiddle(const cx1d& x, const double* w) {
  return tw_one<Fwd>(x, w);
}
template <bool Fwd, bool A, class Real>
void first_generic_nat(const Real* src, ptrdiff_t step, Real* dst, ptrdiff_t p, ptrdiff_t count, const Real* roots,
                       const int32_t* chain, Real* work) {
  const ptrdiff_t leg = count * step;
  for (ptrdiff_t i = 0; i < count; ++i) {
    const Real* leaf = src + 2 * (i * step);
    auto in = [&](ptrdiff_t k) { return load_column<A>(leaf + 2 * (k * leg)); };
    generic_nat<Fwd, A>(in, p, roots, chain, work, dst + 2 * (i * p), 1);
  }
}
template <bool Fwd, class Real>
void first_generic_pass(const Real* src, int32_t step, Real* dst, int32_t p, int32_t count,
                        const fft_direct_table* table, Real* work) {
  const Real* roots = reinterpret_cast<const Real*>(table);
  const int32_t* chain = reinterpret_cast<const int32_t*>(roots + 2 * ptrdiff_t{p});
  if (columns_aligned(src, dst)) {
    first_generic_nat<Fwd, true>(src, step, dst, p, count, roots, chain, work);
  } else {
    first_generic_nat<Fwd, false>(src, step, dst, p, count, roots, chain, work);
  }
}

// ---------------------------------------------------------------------------
// Twiddled passes (split groups, the radix-3 double pass of an odd remaining
// and the single-precision column pairs in mr_simd_passes.h).

// Double precision, odd remaining, radix 5 (and any radix up to 5 on natural
// data): column 0 alone without twiddles, then one column at a time with its
// per-column entries.
template <int R, bool Fwd, bool A>
void twiddled_cols_z(const double* src, double* dst, ptrdiff_t L, ptrdiff_t blocks, const double* tw) {
  const ptrdiff_t N = R * L;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const double* in = src + 2 * (b * N);
    double* out = dst + 2 * (b * N);
    for (ptrdiff_t j = 0; j < L; ++j) {
      const double* w = tw + 2 * ((R - 1) * j);
      cx1d t[R], X[R];
      t[0] = load_column<A>(in + 2 * j);
      for (int q = 1; q < R; ++q) {
        t[q] = load_column<A>(in + 2 * (j + q * L));
        if (j > 0) t[q] = nat_twiddle<Fwd>(t[q], w + 2 * (q - 1));
      }
      mr_bf<R, Fwd, double>(t, X);
      for (int k = 0; k < R; ++k) simd::store_halves<A>(out + 2 * (j + k * L), X[k].v);
    }
  }
}

// Mode by the parity of remaining; radix 2 and 4 have pair mode only.
template <int H, bool Fwd>
void twiddled_pass(const double* src, double* dst, int32_t R, int32_t blocks, const double* tw) {
  if (R % 2 == 0 || H == 2 || H == 4) {
    twiddled_split_entry<H, Fwd>(src, dst, R, blocks, tw);
    return;
  }
  with_alignment(aligned16(src) && aligned16(dst), [&](auto al) {
    constexpr bool A = decltype(al)::value;
    if constexpr (H == 3) twiddled3_odd_z<Fwd, A>(src, dst, R, blocks, tw);
    else twiddled_cols_z<H, Fwd, A>(src, dst, R, blocks, tw);
  });
}
template <int H, bool Fwd>
void twiddled_pass(const float* src, float* dst, int32_t R, int32_t blocks, const float* tw) {
  twiddled_c<H, Fwd>(src, dst, R, blocks, tw, tw_pair<Fwd>{});
}

// Quad-split records of the generic butterfly: per pair 64 bytes, the four
// real parts of s_k, of d_k, then the four imaginary parts of s_k, of d_k.
struct quad_records {
  static void put(cx4f* scratch, ptrdiff_t k, const cx4f& s, const cx4f& d) {
    float* rec = reinterpret_cast<float*>(scratch + 2 * k);
    _mm_store_ps(rec, s.re);
    _mm_store_ps(rec + 4, d.re);
    _mm_store_ps(rec + 8, s.im);
    _mm_store_ps(rec + 12, d.im);
  }
  static cx4f sum(const cx4f* scratch, ptrdiff_t k) {
    const float* rec = reinterpret_cast<const float*>(scratch + 2 * k);
    return {_mm_load_ps(rec), _mm_load_ps(rec + 8)};
  }
  static cx4f dif(const cx4f* scratch, ptrdiff_t k) {
    const float* rec = reinterpret_cast<const float*>(scratch + 2 * k);
    return {_mm_load_ps(rec + 4), _mm_load_ps(rec + 12)};
  }
};
template <class Real>
using split_records = std::conditional_t<sizeof(Real) == 4, quad_records, pair_records<cx2d>>;

// Generic radix, one block, natural data: column by column, column 0 without
// twiddles, p entries per column from entry p*j.
// Kept out of line: inlined into generic_pass beside the split-group loops,
// the two root walks compete for registers, and the root and chain pointers
// and loop counters go to the stack inside the innermost loops (5-10% of a
// single-precision transform). Apart, both walks run without spills.
template <bool Fwd, bool A, class Real>
[[gnu::noinline]] void generic_nat_columns(const Real* src, Real* dst, ptrdiff_t p, ptrdiff_t L,
                                           const Real* roots, const int32_t* chain, const Real* tw, Real* work) {
  for (ptrdiff_t j = 0; j < L; ++j) {
    const Real* w = tw + 2 * (p * j);
    auto in = [&](ptrdiff_t q) {
      const auto x = load_column<A>(src + 2 * (j + q * L));
      return (q == 0 || j == 0) ? x : nat_twiddle<Fwd>(x, w + 2 * q);
    };
    generic_nat<Fwd, A>(in, p, roots, chain, work, dst + 2 * j, L);
  }
}

// Generic radix, one block: split groups when the group's columns divide the
// remaining count (the records of leg 0 unread), otherwise natural columns.
template <bool Fwd, class Real>
void generic_pass(const Real* src, Real* dst, int32_t p, int32_t rem, const fft_direct_table* table, const Real* tw,
                  Real* work) {
  const bool aligned = aligned16(src) && aligned16(dst);
  if (rem % split_group<Real>::columns == 0) {
    if (aligned) {
      generic_split<Fwd, true, split_records<Real>>(src, dst, p, rem, table, tw, work);
    } else {
      generic_split<Fwd, false, split_records<Real>>(src, dst, p, rem, table, tw, work);
    }
    return;
  }
  const Real* roots = reinterpret_cast<const Real*>(table);
  const int32_t* chain = reinterpret_cast<const int32_t*>(roots + 2 * ptrdiff_t{p});
  if (columns_aligned(src, dst)) {
    generic_nat_columns<Fwd, true>(src, dst, p, rem, roots, chain, tw, work);
  } else {
    generic_nat_columns<Fwd, false>(src, dst, p, rem, roots, chain, tw, work);
  }
}

}  // namespace

// ===========================================================================
// Members.

BVR_MR_SIMD_MEMBERS

BVR_END

#endif
