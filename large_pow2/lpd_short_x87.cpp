// Short orders of the large double-precision kernels, SSE and generic builds
// (x87 double arithmetic): the whole-vector kernels and bit reversal of the
// orders up to 9 (lpd_short_x87.h), and the build's path for every order up to
// 13: the whole-vector kernels up to order 9, one group of the block path
// (512-point blocks joined or split by L - 9 levels) for orders 10 to 13.
//
// The passes are written once, over a twiddle source; the SSE build's source
// is its static span tables, the generic build's the quarter twiddle table of
// the table block. The file is compiled with every build; only the SSE and
// generic builds have content.
#include "large_pow2/lpd_short_x87.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "engine/pow2/lp_const_roots.h"
#include "large_pow2/lp_scalar_steps.h"
#include "large_pow2/lp_short.h"
#include "large_pow2/pow2_bitrev_three_part.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_GEN
#include "large_pow2/lpd_kernels_gen.h"
#elif BVR_BUILD_IS_SSE
#include "large_pow2/lpd_kernels_sse.h"
#endif

#if !BVR_SIMD_DOUBLE
BVR_BEGIN

#if BVR_BUILD_IS_SSE
alignas(16) extern constexpr std::array<double, lp_roots::span_tables_reals(lpd_span_largest, lpd_span_smallest)>
    fft_static_twiddles_z_sse = lp_roots::span_tables<double, lpd_span_largest, lpd_span_smallest>();
#endif

namespace {

using lp_scalar::cpx;
using lp_scalar::tw;
using cx = cpx<double>;

// The geometry: whole-vector kernels up to order 9, one group of 512-point
// blocks up to order 13, joining and splitting passes in strips of 128.
constexpr int32_t whole_order = 9;
constexpr int32_t block_order = 9;
constexpr int32_t strip_width = 128;

// Where a pass of span h finds W^(a q), W = exp(-2 pi i/(4h)), a = 1, 2, 3,
// 1 <= q < h: the complex value origin + (a - 1) row + q step of `values`.
struct span_twiddles {
  const double* values;
  ptrdiff_t origin, row, step;
  cx at(ptrdiff_t a, ptrdiff_t q) const { return lp_scalar::tw_at(values + 2 * (origin + (a - 1) * row + q * step)); }
};

#if BVR_BUILD_IS_SSE
// The span tables: slot q - 1 of row a of the table of span h.
struct static_spans {
  span_twiddles span(ptrdiff_t h) const {
    const auto at = static_cast<ptrdiff_t>(lp_roots::span_table_at(h, lpd_span_largest));
    return {fft_static_twiddles_z_sse.data(), at / 2 - 1, h, 1};
  }
  // cos(pi/4), the first value of the span-2 region.
  double rho() const { return fft_static_twiddles_z_sse[lp_roots::span_table_at(2, lpd_span_largest)]; }
};
#else
// The quarter twiddle table of n points: W^(a q) = w^(a e), e = q n/(4h), is
// entry (a - 1) n/4 + e.
struct quarter_table {
  const double* base;
  ptrdiff_t n;
  span_twiddles span(ptrdiff_t h) const { return {base, 0, n / 4, n / (4 * h)}; }
  // cos(pi/4), the real part of entry n/8 = w^(n/8) (n >= 8).
  double rho() const { return base[2 * (n / 8)]; }
};
#endif

// One radix-4 butterfly, legs x0 .. x3 at 0, h, 2h, 3h; leg 1 goes with
// W^2q (w1), leg 2 with W^q (w2), leg 3 with W^3q (w3), of the kinds K1, K2,
// K3 (lp_scalar::twiddle; backward multiplies by the conjugates).
// Forward: y0 = (x0 + x2) + (x1 + x3), y2 = (x0 + x2) - (x1 + x3), y1 =
// (x0 - x2) - i (x1 - x3), y3 = (x0 - x2) + i (x1 - x3); stored y0, w1 y2,
// w2 y1, w3 y3. Backward: t_k = conj(w_k) x_k; stored x0 + t1 + (t2 + t3),
// (x0 - t1) + i (t2 - t3), (x0 + t1) - (t2 + t3), (x0 - t1) - i (t2 - t3).
template <bool Forward, bool Scaled, tw K1, tw K2, tw K3>
inline void butterfly(double* x, ptrdiff_t h, cx w1, cx w2, cx w3, double rho, double s) {
  using lp_scalar::ld, lp_scalar::st, lp_scalar::twiddle;
  const cx x0 = ld(x, 0), x1 = ld(x, h), x2 = ld(x, 2 * h), x3 = ld(x, 3 * h);
  cx y[4];
  if constexpr (Forward) {
    const cx a = x0 + x2, b = x0 - x2, c = x1 + x3, d = lp_scalar::minus_i_times(x1 - x3);
    y[0] = a + c;
    y[1] = twiddle<true, K1>(a - c, w1, rho);
    y[2] = twiddle<true, K2>(b + d, w2, rho);
    y[3] = twiddle<true, K3>(b - d, w3, rho);
  } else {
    const cx t1 = twiddle<false, K1>(x1, w1, rho), t2 = twiddle<false, K2>(x2, w2, rho),
             t3 = twiddle<false, K3>(x3, w3, rho);
    const cx a = x0 + t1, b = x0 - t1, c = t2 + t3, d = lp_scalar::i_times(t2 - t3);
    y[0] = a + c;
    y[1] = b + d;
    y[2] = a - c;
    y[3] = b - d;
  }
  for (int l = 0; l < 4; ++l) st(x, l * h, Scaled ? lp_scalar::times(y[l], s) : y[l]);
}

constexpr cx one{1.0, 0.0};

// The span-1 pass on every 4 consecutive elements, scaled.
template <bool Forward>
void span1_pass(double* x, ptrdiff_t n, double s) {
  for (ptrdiff_t g = 0; g < n; g += 4) butterfly<Forward, true, tw::unit, tw::unit, tw::unit>(x + 2 * g, 1, one, one, one, 0.0, s);
}

// The scaled pass on consecutive pairs: (c0 + c1, c0 - c1), either direction.
void pairs_pass(double* x, ptrdiff_t n, double s) {
  for (ptrdiff_t g = 0; g < n; g += 2) lp_scalar::radix2_run<true, tw::unit, true>(x + 2 * g, 1, 1, one, 0.0, s);
}

// The position whose twiddles are W^2q = -i, W^q = rho (1 - i) and W^3q =
// -rho (1 + i): position 1 of the span-2 pass, position h/2 of a forward
// table pass.
template <bool Forward>
inline void eighth_butterfly(double* x, ptrdiff_t h, double rho) {
  butterfly<Forward, false, tw::minus_i, tw::rho_a, tw::rho_b>(x, h, one, one, one, rho, 1.0);
}

// The span-2 pass on every 8 consecutive elements.
template <bool Forward>
void span2_pass(double* x, ptrdiff_t n, double rho) {
  for (ptrdiff_t g = 0; g < n; g += 8) {
    butterfly<Forward, false, tw::unit, tw::unit, tw::unit>(x + 2 * g, 2, one, one, one, 0.0, 1.0);
    eighth_butterfly<Forward>(x + 2 * g + 2, 2, rho);
  }
}

// A pass of span h >= 4 with twiddles from the source: position 0 multiplies
// by nothing; forward, position h/2 uses rho; every other position reads the
// source.
template <bool Forward, class Source>
void table_pass(double* x, ptrdiff_t n, ptrdiff_t h, const Source& src) {
  const span_twiddles t = src.span(h);
  const double rho = Forward ? src.rho() : 0.0;
  for (ptrdiff_t g = 0; g < n; g += 4 * h) {
    double* const grp = x + 2 * g;
    butterfly<Forward, false, tw::unit, tw::unit, tw::unit>(grp, h, one, one, one, 0.0, 1.0);
    for (ptrdiff_t q = 1; q < h; ++q) {
      if (Forward && q == h / 2) {
        eighth_butterfly<Forward>(grp + 2 * q, h, rho);
      } else {
        butterfly<Forward, false, tw::general, tw::general, tw::general>(grp + 2 * q, h, t.at(2, q), t.at(1, q),
                                                                         t.at(3, q), 0.0, 1.0);
      }
    }
  }
}

// The whole transforms of order L, 1 <= L <= 9; other orders return at once.
template <class Source>
void backward_small(double* x, int32_t order, const Source& src, double s) {
  if (order < 1 || order > whole_order) return;
  const ptrdiff_t n = ptrdiff_t{1} << order;
  ptrdiff_t h;
  if ((order & 1) == 0) {
    span1_pass<false>(x, n, s);
    h = 4;
  } else {
    pairs_pass(x, n, s);
    if (n >= 8) span2_pass<false>(x, n, src.rho());
    h = 8;
  }
  for (; 4 * h <= n; h *= 4) table_pass<false>(x, n, h, src);
}

template <class Source>
void forward_small(double* x, int32_t order, const Source& src, double s) {
  if (order < 1 || order > whole_order) return;
  const ptrdiff_t n = ptrdiff_t{1} << order;
  for (ptrdiff_t h = n / 4; h >= 4; h /= 4) table_pass<true>(x, n, h, src);
  if ((order & 1) == 0) {
    span1_pass<true>(x, n, s);
  } else {
    if (n >= 8) span2_pass<true>(x, n, src.rho());
    pairs_pass(x, n, s);
  }
}

// The bit reversal of n <= 512 elements: fixed exchanges up to 16 points
// (the blocks of those orders carry no list), else the swap pair list of the
// table block, offsets counted in doubles.
void bitrev_short(double* x, ptrdiff_t n, const double* base) {
  const auto swap = [x](ptrdiff_t a, ptrdiff_t b) { lp_scalar::swap_elements(x, a, b); };
  if (bitrev_fixed_swaps(n, swap)) return;
  const auto* list = reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(base) +
                                                      traits::desc_swap_list_at_z * n);
  const ptrdiff_t words = traits::desc_swap_count_words_z ? list[1] : 2 * ptrdiff_t{list[1]};
  assert(list[0] == 0 && words < n && "no swap pair list of this length");
  for (ptrdiff_t w = 0; w < words; w += 2) swap(list[2 + w] / 2, list[3 + w] / 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// The build's named kernels.

#if BVR_BUILD_IS_SSE

void fft_pow2_bwd_small_z_sse(double* data, const int32_t* /*n*/, const int32_t* order, const double* scale) {
  backward_small(data, *order, static_spans{}, *scale);
}

void fft_pow2_fwd_small_z_sse(double* data, const int32_t* order, const double* scale) {
  forward_small(data, *order, static_spans{}, *scale);
}

void fft_bitrev_z_sse(double* data, const int32_t* n, const double* base) { bitrev_short(data, *n, base); }

#else

void fft_pow2_bwd_small_z_gen(double* data, const int32_t* n, const double* base, const int32_t* order,
                              const double* scale) {
  backward_small(data, *order, quarter_table{base, *n}, *scale);
}

void fft_pow2_fwd_small_z_gen(double* data, const int32_t* order, const double* base, const double* scale) {
  if (*order < 1 || *order > whole_order) return;
  forward_small(data, *order, quarter_table{base, ptrdiff_t{1} << *order}, *scale);
}

void fft_bitrev_z_gen(double* data, const int32_t* n, const double* base) { bitrev_short(data, *n, base); }

#endif

// ---------------------------------------------------------------------------
// The short path of the compute functions, orders 1 to 13 (the backward
// two-point butterfly is done by the caller).

namespace {

void whole_vector(double* v, const int32_t* n, const int32_t* order, const double* base, const double* scale,
                  bool forward, bool ordered) {
  if (forward) {
#if BVR_BUILD_IS_SSE
    fft_pow2_fwd_small_z_sse(v, order, scale);
#else
    fft_pow2_fwd_small_z_gen(v, order, base, scale);
#endif
  }
  if (ordered) BVR_SFX(fft_bitrev_z)(v, n, base);
  if (!forward) {
#if BVR_BUILD_IS_SSE
    fft_pow2_bwd_small_z_sse(v, n, order, scale);
#else
    fft_pow2_bwd_small_z_gen(v, n, base, order, scale);
#endif
  }
}

// One group of n = 2^L points, 10 <= L <= 13: n/512 blocks and L - 9 levels
// across them, every element scaled in its block.
void one_group(double* v, const int32_t* n, int32_t order, const double* base, const double* scale, bool forward,
               bool ordered) {
  const double* const pass = base + static_cast<ptrdiff_t>(traits::desc_pass_at_z) * *n / 8;
  const int32_t block_points = int32_t{1} << block_order, levels = order - block_order, strip = strip_width;
  const auto blocks = [&](auto first, auto other) {
    first(v, &block_points, base, &block_order, scale);
    for (int32_t j = 1; j < *n / block_points; ++j)
      other(v + ptrdiff_t{2} * block_points * j, &block_points, base, &block_order, &j, scale);
  };
  if (forward) {
    BVR_SFX(fft_pow2_fwd_pass_z)(v, n, pass, &strip, &levels);
    blocks(BVR_SFX(fft_pow2_fwd_block512_first_z), BVR_SFX(fft_pow2_fwd_block512_z));
    if (ordered) BVR_SFX(fft_bitrev_large_z)(v, n, base);
  } else {
    if (ordered) BVR_SFX(fft_bitrev_large_z)(v, n, base);
    blocks(BVR_SFX(fft_pow2_bwd_block512_first_z), BVR_SFX(fft_pow2_bwd_block512_z));
    BVR_SFX(fft_pow2_bwd_pass_z)(v, &block_points, pass, &strip, &levels);
  }
}

}  // namespace

int32_t BVR_SFX(dft_pow2_short_z)(double* v, const dft_descriptor_rec* record, const double* scale, bool forward) {
  const int32_t n = record->dim_length, order = record->log2_length;
  assert(order >= 1 && order <= 13 && n == (int32_t{1} << order));
  assert(fft_pow2_desc_length_z(record->pow2_table_z) == n && "table block built for another length");
  const double* const base = reinterpret_cast<const double*>(BVR_SFX(fft_pow2_desc_base)(record->pow2_table_z));
  const bool ordered = record->ordering == DFTI_ORDERED;
  if (order <= whole_order) {
    whole_vector(v, &n, &order, base, scale, forward, ordered);
  } else {
    one_group(v, &n, order, base, scale, forward, ordered);
  }
  return DFTI_NO_ERROR;
}

BVR_END
#endif  // !BVR_SIMD_DOUBLE
