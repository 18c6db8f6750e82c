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
// duplicating moves and loads, the SSSE3 build shuffles (SSE / SSE2 only), as
// traits::mixed_dup_moves says. The pieces these passes share with the SSE2
// build's are in mr_simd_passes.h, the butterflies in mr_butterfly.h.
//
// Every routine checks at entry whether its data pointers are 16-byte aligned
// and otherwise takes unaligned loads and 8-byte half stores; both variants
// compute the same values. Tables and scratch are 16-byte aligned. Loops test
// their counts before their bodies.
#include "services/bvr_build.h"

#if BVR_HAS_SSE3

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/fft_tables.h"
#include "engine/mixed_radix/mr_passes.h"
#include "engine/mixed_radix/mr_simd_passes.h"

BVR_BEGIN

namespace {

// ---------------------------------------------------------------------------
// Broadcasts of the parts of interleaved twiddles: two single-precision
// values (re0, im0, re1, im1) -> (re0, re0, re1, re1) and (im0, im0, im1, im1);
// one double value -> (re, re) and (im, im).
inline void dup_parts(__m128 w, __m128& wr, __m128& wi) {
  if constexpr (traits::mixed_dup_moves) {
    wr = simd::dup_re_sse3(w);
    wi = simd::dup_im_sse3(w);
  } else {
    wr = simd::dup_re_shuffle(w);
    wi = simd::dup_im_shuffle(w);
  }
}
inline __m128d dup_d(const double* p) {
  if constexpr (traits::mixed_dup_moves) return simd::dup_sse3(p);
  else return simd::dup_unpack(p);
}

// Two interleaved values times their two interleaved twiddles w.
template <bool Fwd>
struct tw_pair {
  cx2f operator()(const cx2f& x, __m128 w) const {
    __m128 wr, wi;
    dup_parts(w, wr, wi);
    return simd::twiddle<Fwd>(x, wr, wi);
  }
};

// ---------------------------------------------------------------------------
// First passes. Butterfly n = b*e + i reads x_t = src[perm[b] + i*s + t*e*s]
// and writes its f outputs at working-array element n*f.

// Walks the butterflies of a single-precision first pass two at a time:
// body(p0, p1, n, two) for leaves i and i + 1 of block b, with p0 and p1 the
// first inputs of the two leaves (p1 = p0 when leaf i is the last one), n =
// b*e + i the first butterfly's number and `two` whether leaf i + 1 exists.
template <class Body>
inline void for_leaf_pairs(const float* src, int32_t s, int32_t e, int32_t blocks, const int32_t* perm, Body body) {
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < e; i += 2) {
      const bool two = i + 1 < e;
      const float* p0 = src + 2 * (ptrdiff_t{perm[b]} + ptrdiff_t{i} * s);
      const float* p1 = two ? p0 + 2 * ptrdiff_t{s} : p0;
      body(p0, p1, ptrdiff_t{b} * e + i, two);
    }
  }
}

// Single precision, radix 3 and 5, interleaved output (odd lengths): two
// butterflies per vector (low half leaf i, high half leaf i + 1).
template <int F, bool Fwd>
void first_odd_c(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  for_leaf_pairs(src, s, e, blocks, perm, [&](const float* p0, const float* p1, ptrdiff_t n, bool two) {
    cx2f t[F], X[F];
    for (int k = 0; k < F; ++k) t[k] = {simd::load_pair(p0 + 2 * k * es, p1 + 2 * k * es)};
    mr_bf<F, Fwd, float>(t, X);
    float* o = dst + 2 * n * F;
    for (int k = 0; k < F; ++k) simd::store_lo(o + 2 * k, X[k].v);
    if (two)
      for (int k = 0; k < F; ++k) simd::store_hi(o + 2 * F + 2 * k, X[k].v);
  });
}

// Single precision, radix 2 (length 2 mod 4): interleaved output, two
// butterflies per vector.
void first2_c(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  for_leaf_pairs(src, s, e, blocks, perm, [&](const float* p0, const float* p1, ptrdiff_t n, bool two) {
    const __m128 x0 = simd::load_pair(p0, p1);
    const __m128 x1 = simd::load_pair(p0 + 2 * es, p1 + 2 * es);
    const __m128 y0 = _mm_add_ps(x0, x1);
    const __m128 y1 = _mm_sub_ps(x0, x1);
    float* o = dst + 4 * n;
    simd::store_halves<false>(o, _mm_movelh_ps(y0, y1));
    if (two) simd::store_halves<false>(o + 4, _mm_movehl_ps(y1, y0));
  });
}

// Single precision, radix 4 (4 divides the length): one split group of four
// per butterfly (radix4_quad).
template <bool Fwd, bool Al>
void first4_c(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t es = ptrdiff_t{e} * s;
  for (int32_t b = 0; b < blocks; ++b) {
    for (int32_t i = 0; i < e; ++i) {
      const float* p = src + 2 * (ptrdiff_t{perm[b]} + ptrdiff_t{i} * s);
      split_group<float>::store<Al>(dst + 8 * (ptrdiff_t{b} * e + i), radix4_quad<Fwd>(p, es));
    }
  }
}

template <int F, bool Fwd>
void first_pass(const float* src, int32_t s, float* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  if constexpr (F == 2) {
    first2_c(src, s, dst, e, blocks, perm);
  } else if constexpr (F == 4) {
    with_alignment(aligned16(dst), [&](auto al) { first4_c<Fwd, decltype(al)::value>(src, s, dst, e, blocks, perm); });
  } else {
    first_odd_c<F, Fwd>(src, s, dst, e, blocks, perm);
  }
}
// Double precision: unaligned loads, stores aligned when the destination is.
template <int F, bool Fwd>
void first_pass(const double* src, int32_t s, double* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  with_alignment(aligned16(dst), [&](auto al) { first_z<F, Fwd, false, decltype(al)::value>(src, s, dst, e, blocks, perm); });
}

// ---------------------------------------------------------------------------
// Twiddled passes of radix 2 to 5 (split groups and the single-precision
// column pairs in mr_simd_passes.h).

// Double precision, R odd, radix 5: one column per step, interleaved, with
// the column's four twiddles (column 0 untwiddled, by itself).
template <bool Fwd, bool Al>
void twiddled5_odd_z(const double* src, double* dst, int32_t R, int32_t blocks, const double* tw) {
  const ptrdiff_t N = ptrdiff_t{5} * R;
  for (int32_t b = 0; b < blocks; ++b) {
    const double* in = src + 2 * (b * N);
    double* out = dst + 2 * (b * N);
    auto column = [&](ptrdiff_t k, auto twiddled) {
      const double* w = tw + 8 * k;
      auto leg = [&](int q) {
        cx1d x = {simd::load<Al>(in + 2 * (k + q * ptrdiff_t{R}))};
        if (!decltype(twiddled)::value || q == 0) return x;
        simd::hold(x.v);  // read twice by the product: loaded once
        return simd::twiddle<Fwd>(x, dup_d(w + 2 * (q - 1)), dup_d(w + 2 * (q - 1) + 1));
      };
      bf5_streamed<Fwd, double, cx1d>(leg, [&](int j, const cx1d& y) {
        simd::store_halves<Al>(out + 2 * (k + j * ptrdiff_t{R}), y.v);
      });
    };
    if (R > 0) column(0, std::false_type{});
    for (ptrdiff_t k = 1; k < R; ++k) column(k, std::true_type{});
  }
}

template <int H, bool Fwd>
void twiddled_pass(const float* src, float* dst, int32_t R, int32_t blocks, const float* tw) {
  twiddled_c<H, Fwd>(src, dst, R, blocks, tw, tw_pair<Fwd>{});
}
template <int H, bool Fwd>
void twiddled_pass(const double* src, double* dst, int32_t R, int32_t blocks, const double* tw) {
  if (R % 2 == 0) {
    twiddled_split_entry<H, Fwd>(src, dst, R, blocks, tw);
    return;
  }
  with_alignment(aligned16(src) && aligned16(dst), [&](auto al) {
    constexpr bool Al = decltype(al)::value;
    if constexpr (H == 3) twiddled3_odd_z<Fwd, Al>(src, dst, R, blocks, tw);
    else if constexpr (H == 5) twiddled5_odd_z<Fwd, Al>(src, dst, R, blocks, tw);
  });
}

// ---------------------------------------------------------------------------
// Generic odd radix p, column by column (the butterfly and its split-group
// pass in mr_simd_passes.h).

// A single-precision column holds one value in the low half: its pair's s_k
// and d_k share one 16-byte record, so a butterfly needs 8 (p - 1) bytes, as
// the plan reserves.
struct packed_records {
  static void put(cx2f* scratch, ptrdiff_t k, const cx2f& s, const cx2f& d) { scratch[k].v = _mm_movelh_ps(s.v, d.v); }
  static cx2f sum(const cx2f* scratch, ptrdiff_t k) { return scratch[k]; }
  static cx2f dif(const cx2f* scratch, ptrdiff_t k) { return {_mm_movehl_ps(scratch[k].v, scratch[k].v)}; }
};

// A column value's type, scratch records and twiddle product by precision:
// twiddle(x, w) multiplies by the interleaved twiddle at w.
template <class Real>
struct column;
template <>
struct column<float> {
  using type = cx2f;
  using records = packed_records;
  template <bool Fwd>
  static cx2f twiddle(const cx2f& x, const float* w) {
    const __m128 wv = simd::load_lo(w);
    return simd::twiddle<Fwd>(x, _mm_shuffle_ps(wv, wv, _MM_SHUFFLE(0, 0, 0, 0)),
                              _mm_shuffle_ps(wv, wv, _MM_SHUFFLE(1, 1, 1, 1)));
  }
};
template <>
struct column<double> {
  using type = cx1d;
  using records = pair_records<cx1d>;
  template <bool Fwd>
  static cx1d twiddle(const cx1d& x, const double* w) {
    return simd::twiddle<Fwd>(x, dup_d(w), dup_d(w + 1));
  }
};

// First pass: count butterflies, inputs at step stride, outputs interleaved.
template <bool Fwd, bool Al, class Real>
void first_generic_columns(const Real* src, int32_t step, Real* dst, int32_t p, int32_t count,
                           const fft_direct_table* table, Real* scratch) {
  using Col = column<Real>;
  using C = typename Col::type;
  const Real* roots = reinterpret_cast<const Real*>(table);
  const int32_t* chain = fft_direct_chain<Real>(table, p);
  auto* sc = reinterpret_cast<C*>(scratch);
  const ptrdiff_t cs = ptrdiff_t{count} * step;
  for (int32_t b = 0; b < count; ++b) {
    const Real* in = src + 2 * (ptrdiff_t{b} * step);
    Real* out = dst + 2 * (ptrdiff_t{b} * p);
    generic_butterfly<Fwd, typename Col::records>(
        p, roots, chain, sc, [&](ptrdiff_t k) { return load_column<Al>(in + 2 * (k * cs)); },
        [&](ptrdiff_t r, const C& y) { store_column<Al>(out + 2 * ptrdiff_t{r}, y); });
  }
}
template <bool Fwd, class Real>
void first_generic_pass(const Real* src, int32_t step, Real* dst, int32_t p, int32_t count,
                        const fft_direct_table* table, Real* scratch) {
  if (columns_aligned(src, dst)) first_generic_columns<Fwd, true>(src, step, dst, p, count, table, scratch);
  else first_generic_columns<Fwd, false>(src, step, dst, p, count, table, scratch);
}

// Twiddled pass, one block of p*R elements, column by column (column 0
// untwiddled).
template <bool Fwd, bool Al, class Real>
void generic_columns(const Real* src, Real* dst, int32_t p, int32_t R, const fft_direct_table* table, const Real* tw,
                     Real* scratch) {
  using Col = column<Real>;
  using C = typename Col::type;
  const Real* roots = reinterpret_cast<const Real*>(table);
  const int32_t* chain = fft_direct_chain<Real>(table, p);
  auto* sc = reinterpret_cast<C*>(scratch);
  for (int32_t u = 0; u < R; ++u) {
    const Real* w = tw + 2 * (ptrdiff_t{p} * u);
    generic_butterfly<Fwd, typename Col::records>(
        p, roots, chain, sc,
        [&](ptrdiff_t k) {
          const C x = load_column<Al>(src + 2 * (u + k * ptrdiff_t{R}));
          if (k == 0 || u == 0) return x;
          return Col::template twiddle<Fwd>(x, w + 2 * k);
        },
        [&](ptrdiff_t r, const C& y) { store_column<Al>(dst + 2 * (u + r * ptrdiff_t{R}), y); });
  }
}

// Scratch records of the generic butterfly on split groups: s_k, then d_k.
template <class Real>
using split_records = pair_records<typename split_group<Real>::type>;

// Twiddled pass, one block: split groups when the group's columns divide R,
// else column by column.
template <bool Fwd, class Real>
void generic_pass(const Real* src, Real* dst, int32_t p, int32_t R, const fft_direct_table* table, const Real* tw,
                  Real* scratch) {
  if (R % split_group<Real>::columns == 0) {
    if (aligned16(src) && aligned16(dst)) generic_split<Fwd, true, split_records<Real>>(src, dst, p, R, table, tw, scratch);
    else generic_split<Fwd, false, split_records<Real>>(src, dst, p, R, table, tw, scratch);
  } else {
    if (columns_aligned(src, dst)) generic_columns<Fwd, true>(src, dst, p, R, table, tw, scratch);
    else generic_columns<Fwd, false>(src, dst, p, R, table, tw, scratch);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The members.

BVR_MR_SIMD_MEMBERS

BVR_END

#endif  // BVR_HAS_SSE3
