// Real power-of-two drivers and their split steps (see fft_real_pow2.h).
#include "real/fft_real_pow2.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_alloc.h"
#include "engine/fft_pow2_spec.h"
#include "engine/pow2/pow2_kernels.h"
#include "engine/simd/simd128.h"
#include "real/fft_real_codelets.h"
#include "real/fft_real_formats.h"
#include "real/fft_real_split_pair.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// ---------------------------------------------------------------------------
// Split tables in the build's arrangement (pow2_real_tables.h): form 0 holds
// interleaved pairs from k = 0; forms 1 and 2 hold groups of `lanes` entries
// from k = 1, the first fields of the group then the second fields, form 2
// with the lanes of each two neighbours exchanged (k+1, k, k+3, k+2).

template <class Real>
inline constexpr int table_form = sizeof(Real) == 4 ? traits::pow2_real_form_c : traits::pow2_real_form_z;
static_assert(traits::pow2_real_form_z != 2, "the exchanged-lane form is single precision only");

template <class Real>
struct entry {
  Real first, second;
};

template <class Real>
inline entry<Real> table_entry(const Real* table, ptrdiff_t k) {
  if constexpr (table_form<Real> == 0) {
    return {table[2 * k], table[2 * k + 1]};
  } else {
    constexpr ptrdiff_t lanes = sizeof(Real) == 4 ? 4 : 2;
    const ptrdiff_t i = k - 1;
    const Real* group = table + 2 * lanes * (i / lanes);
    const ptrdiff_t lane = table_form<Real> == 2 ? ((i % lanes) ^ 1) : i % lanes;
    return {group[lane], group[lanes + lane]};
  }
}

// The block forms go with packed steps: two pairs (k, k + 1) per step in
// double precision, four (k .. k + 3) in single precision, over the pairs
// that are whole (not reaching the middle value); the scalar pair finishes.
// The packed operations are those of the scalar pair in the same order, so
// every build that computes a precision in SSE arithmetic rounds alike.
template <class Real>
inline constexpr bool packed_steps = table_form<Real> != 0;
static_assert(traits::pow2_real_form_c == 0 || traits::simd_single, "packed single steps need SIMD single");
static_assert(traits::pow2_real_form_z == 0 || traits::simd_double, "packed double steps need SIMD double");

#if BVR_SIMD_DOUBLE
using real_split::bwd_pairs_packed;
using real_split::fwd_pairs_packed;
#endif

#if BVR_SIMD_SINGLE
// The table group of k: first fields and second fields in lanes k .. k + 3
// (the exchanged-lane form brought back to natural order).
inline void group_entries(const float* table, ptrdiff_t k, __m128* first, __m128* second) {
  const float* g = table + 2 * (k - 1);
  const __m128 f = simd::load<true>(g), s = simd::load<true>(g + 4);
  if constexpr (traits::pow2_real_form_c == 2) {
    *first = simd::swap_parts(f);
    *second = simd::swap_parts(s);
  } else {
    *first = f;
    *second = s;
  }
}

// Values k .. k + 3 at pa and m - k - 3 .. m - k at pb, split, lane j holding
// the pair k + j: a = (values k + j), b = (values m - k - j).
inline void load_four_pairs(const float* pa, const float* pb, simd::cx4f* a, simd::cx4f* b) {
  using namespace simd;
  *a = split_cx4f(load<false>(pa), load<false>(pa + 4));
  *b = split_cx4f(swap_values(load<false>(pb + 4)), swap_values(load<false>(pb)));
}
// Results x of the lanes' low values into pa, y of their high values into
// pb, as load_four_pairs read them.
inline void store_four_pairs(float* pa, float* pb, const simd::cx4f& x, const simd::cx4f& y) {
  using namespace simd;
  __m128 lo, hi;
  interleave_cx4f(x, &lo, &hi);
  store<false>(pa, lo);
  store<false>(pa + 4, hi);
  interleave_cx4f(y, &lo, &hi);
  store<false>(pb + 4, swap_values(lo));
  store<false>(pb, swap_values(hi));
}

// step(k, a, b) for the packed steps of four pairs, loading ahead (see
// fft_real_split_pair.h) the values of load_four_pairs from `in`, Shift
// elements below the complex positions k and m - k - 3.
template <ptrdiff_t Shift, class Step>
ptrdiff_t each_four_pairs_ahead(const float* in, ptrdiff_t m, Step step) {
  using simd::cx4f;
  struct values {
    cx4f a, b;
  };
  return real_split::each_step_loaded_ahead<4>(
      m,
      [&](ptrdiff_t k) {
        values v;
        load_four_pairs(in + 2 * k - Shift, in + 2 * (m - k - 3) - Shift, &v.a, &v.b);
        return v;
      },
      [&](ptrdiff_t k, const values& v) { step(k, v.a, v.b); });
}

template <ptrdiff_t Shift>
ptrdiff_t fwd_pairs_packed(float* data, ptrdiff_t m, const float* table) {
  using namespace simd;
  return each_four_pairs_ahead<0>(data, m, [&](ptrdiff_t k, const cx4f& a, const cx4f& b) {
    __m128 wa, wb;
    group_entries(table, k, &wa, &wb);
    const __m128 s = add(a.im, b.im);
    const __m128 d = sub(a.re, b.re);
    const __m128 dre = add(mul(wa, s), mul(wb, d));
    const __m128 dim = sub(mul(wb, s), mul(wa, d));
    store_four_pairs(data + 2 * k - Shift, data + 2 * (m - k - 3) - Shift, {add(b.re, dre), sub(dim, b.im)},
                     {sub(a.re, dre), sub(dim, a.im)});
  });
}

template <ptrdiff_t Shift>
ptrdiff_t bwd_pairs_packed(const float* src, float* dst, ptrdiff_t m, const float* table) {
  using namespace simd;
  return each_four_pairs_ahead<Shift>(src, m, [&](ptrdiff_t k, const cx4f& a, const cx4f& b) {
    __m128 wu, wv;
    group_entries(table, k, &wu, &wv);
    const __m128 d = sub(a.re, b.re);
    const __m128 s = add(a.im, b.im);
    const __m128 g = sub(mul(wv, d), mul(wu, s));
    const __m128 h = add(mul(wu, d), mul(wv, s));
    const __m128 c = add(a.re, b.re);
    const __m128 e = sub(a.im, b.im);
    store_four_pairs(dst + 2 * k, dst + 2 * (m - k - 3), {add(c, g), add(e, h)}, {sub(c, g), sub(h, e)});
  });
}
#endif  // BVR_SIMD_SINGLE

// The forward post step from Z(0) on, results placed by Shift (see
// fft_real_split_pair.h).
template <ptrdiff_t Shift, bool Zero = true, class Real>
void fwd_post(Real* data, ptrdiff_t m, const Real* table) {
  constexpr ptrdiff_t lanes = packed_steps<Real> ? (sizeof(Real) == 4 ? 4 : 2) : 1;
  real_split::fwd_post_placed<Shift, lanes, Zero>(
      data, m,
      [&] {
        if constexpr (packed_steps<Real>) fwd_pairs_packed<Shift>(data, m, table);
      },
      [&](ptrdiff_t k) { return table_entry(table, k); });
}

// The backward pre step into Y(0 .. m-1), the spectrum read in the order of
// Shift.
template <ptrdiff_t Shift, bool Zero = true, class Real>
void bwd_pre(const Real* src, Real* dst, ptrdiff_t m, const Real* table) {
  constexpr ptrdiff_t lanes = packed_steps<Real> ? (sizeof(Real) == 4 ? 4 : 2) : 1;
  real_split::bwd_pre_placed<Shift, lanes, Zero>(
      src, dst, m,
      [&] {
        if constexpr (packed_steps<Real>) bwd_pairs_packed<Shift>(src, dst, m, table);
      },
      [&](ptrdiff_t k) { return table_entry(table, k); });
}

// ---------------------------------------------------------------------------
// Drivers.

template <class Real>
inline constexpr int32_t real_tag = sizeof(Real) == 4 ? fft_tag_pow2_s : fft_tag_pow2_d;

// Shift 1 takes the spectrum in PACK order instead of PERM: the forward
// result, the backward input.
template <class Real, bool Fwd, ptrdiff_t Shift = 0>
int32_t drive(const Real* src, Real* dst, const fft_pow2_spec* handle, void* work) {
  if (handle == nullptr) return fft_sts_null_ptr;
  const auto* spec = reinterpret_cast<const pow2::spec_t<Real>*>(handle);
  if (spec->tag != real_tag<Real>) return fft_sts_bad_tag;
  if (src == nullptr || dst == nullptr) return fft_sts_null_ptr;
  const int32_t order = spec->order;

  if (order <= 3) {
    const auto& row = (fft_real_pow2_codelet_table[traits::real_codelet_slot].*
                       fft_real_rows_of<Real>::pow2)[Fwd ? fft_real_fwd : fft_real_bwd];
    // The codelets work in PERM order (in place too); at most 8 values move.
    const ptrdiff_t n = ptrdiff_t{1} << order;
    const Real* in = src;
    if constexpr (!Fwd && Shift != 0) {
      real_formats::pack_to_perm(src, dst, n);
      in = dst;
    }
    if ((Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0) row.scaled[order](in, dst, spec->scale);
    else row.plain[order](in, dst);
    if constexpr (Fwd && Shift != 0) real_formats::perm_to_pack(dst, n);
    return fft_sts_ok;
  }

  const fft_work_area area(spec->work_bytes, work);
  if (area.failed()) return fft_sts_no_memory;
  const int32_t r = order - 1;
  const ptrdiff_t m = ptrdiff_t{1} << r;
  if constexpr (Fwd) {
    const int32_t status = pow2::transform<Real, true>(spec, src, dst, r, area.get());
    if (status != fft_sts_ok) return status;
    fwd_post<Shift>(dst, m, static_cast<const Real*>(spec->split_fwd));
  } else {
    bwd_pre<Shift>(src, dst, m, static_cast<const Real*>(spec->split_bwd));
    const int32_t status = pow2::transform<Real, false>(spec, dst, dst, r, area.get());
    if (status != fft_sts_ok) return status;
  }
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_real_pow2_fwd_d)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_bwd_d)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_fwd_s)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_fwd_pack_d)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, true, 1>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_fwd_pack_s)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, true, 1>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_bwd_pack_d)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, false, 1>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_bwd_pack_s)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, false, 1>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_bwd_s)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, false>(src, dst, spec, work);
}

// The exported split steps leave complex position 0 to their caller.
void BVR_SFX(fft_real_pow2_fwd_post_d)(double* data, int32_t m, const double* table) {
  fwd_post<0, false>(data, m, table);
}
void BVR_SFX(fft_real_pow2_fwd_post_s)(float* data, int32_t m, const float* table) {
  fwd_post<0, false>(data, m, table);
}
void BVR_SFX(fft_real_pow2_bwd_pre_d)(const double* src, double* dst, int32_t m, const double* table) {
  bwd_pre<0, false>(src, dst, m, table);
}
void BVR_SFX(fft_real_pow2_bwd_pre_s)(const float* src, float* dst, int32_t m, const float* table) {
  bwd_pre<0, false>(src, dst, m, table);
}

BVR_END
