// Split steps of the even-length real transforms (see fft_real_split.h).
#include "real/fft_real_split.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_split_entry.h"
#include "engine/simd/simd128.h"
#include "real/fft_real_split_pair.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// Whether a precision's steps take two pairs at a time in packed arithmetic.
// The packed double form reads its table in groups (A_k, A_k+1, B_k, B_k+1)
// for odd k, so it goes with the paired table layout.
template <class Real>
inline constexpr bool packed_steps = sizeof(Real) == 4 ? traits::split_packed_single : traits::split_double_paired;

static_assert(!traits::split_packed_single || traits::simd_single, "packed single steps need SIMD single precision");
static_assert(!traits::split_double_paired || (traits::simd_double && traits::split_start == 1),
              "paired double tables are read in groups from k = 1 by SIMD double steps");

// ---------------------------------------------------------------------------

#if BVR_SIMD_DOUBLE
using real_split::bwd_pairs_packed;
using real_split::fwd_pairs_packed;
#endif

#if BVR_SIMD_SINGLE
// The table entries of roots k and k + 1, (f_k, s_k, f_k+1, s_k+1), spread
// into (f_k, f_k, f_k+1, f_k+1) and (s_k, s_k, s_k+1, s_k+1).
[[maybe_unused]] inline void spread_entries(const float* table, ptrdiff_t k, __m128* first, __m128* second) {
  const __m128 t = simd::load<false>(table + 2 * (k - traits::split_start));
#if BVR_HAS_SSE3
  *first = simd::dup_re_sse3(t);
  *second = simd::dup_im_sse3(t);
#else
  *first = simd::dup_re_shuffle(t);
  *second = simd::dup_im_shuffle(t);
#endif
}

// step(k, a, b) for the packed steps of two pairs, loading ahead a = (values
// k, k+1) and b = (values m-k, m-k-1) from `in`, Shift elements below their
// complex positions.
template <ptrdiff_t Shift, class Step>
ptrdiff_t each_two_pairs_ahead(const float* in, ptrdiff_t m, Step step) {
  using namespace simd;
  struct values {
    __m128 a, b;
  };
  return real_split::each_step_loaded_ahead<2>(
      m,
      [&](ptrdiff_t k) {
        return values{load<false>(in + 2 * k - Shift), swap_values(load<false>(in + 2 * (m - k - 1) - Shift))};
      },
      [&](ptrdiff_t k, const values& v) { step(k, v.a, v.b); });
}

template <ptrdiff_t Shift>
ptrdiff_t fwd_pairs_packed(float* data, ptrdiff_t m, const float* table) {
  using namespace simd;
  return each_two_pairs_ahead<0>(data, m, [&](ptrdiff_t k, __m128 a, __m128 b) {
    __m128 wa, wb;
    spread_entries(table, k, &wa, &wb);
    // q = (ar - br, ai + bi), formed as a + (-br, bi): one sum, no
    // regrouping of a sum and a difference. D = (B - iA) q.
    const __m128 q = add(a, _mm_xor_ps(b, sign_mask<true, false, true, false>()));
    const __m128 dv = twiddle<false>(cx2f{q}, wb, wa).v;
    store<false>(data + 2 * k - Shift, add(dv, conj(b)));
    store<false>(data + 2 * (m - k - 1) - Shift, swap_values(sub(conj(a), conj(dv))));
  });
}

template <ptrdiff_t Shift>
ptrdiff_t bwd_pairs_packed(const float* src, float* dst, ptrdiff_t m, const float* table) {
  using namespace simd;
  return each_two_pairs_ahead<Shift>(src, m, [&](ptrdiff_t k, __m128 a, __m128 b) {
    __m128 wu, wv;
    spread_entries(table, k, &wu, &wv);
    // q = (ar - br, ai + bi), formed as a + (-br, bi); (g, h) = (V + iU) q;
    // c = a + conj b.
    const __m128 q = add(a, _mm_xor_ps(b, sign_mask<true, false, true, false>()));
    const __m128 gh = twiddle<true>(cx2f{q}, wv, wu).v;
    const __m128 c = add(a, conj(b));
    store<false>(dst + 2 * k, add(c, gh));
    store<false>(dst + 2 * (m - k - 1), swap_values(sub(conj(c), conj(gh))));
  });
}
#endif  // BVR_SIMD_SINGLE

// ---------------------------------------------------------------------------

template <ptrdiff_t Shift, class Real>
void fwd_post(Real* data, ptrdiff_t m, const Real* table) {
  constexpr ptrdiff_t lanes = packed_steps<Real> ? 2 : 1;
  real_split::fwd_post_placed<Shift, lanes>(
      data, m,
      [&] {
        if constexpr (packed_steps<Real>) fwd_pairs_packed<Shift>(data, m, table);
      },
      [&](ptrdiff_t k) { return split_entry(table, k); });
}

template <ptrdiff_t Shift, class Real>
void bwd_pre(const Real* src, Real* dst, ptrdiff_t m, const Real* table) {
  constexpr ptrdiff_t lanes = packed_steps<Real> ? 2 : 1;
  real_split::bwd_pre_placed<Shift, lanes>(
      src, dst, m,
      [&] {
        if constexpr (packed_steps<Real>) bwd_pairs_packed<Shift>(src, dst, m, table);
      },
      [&](ptrdiff_t k) { return split_entry(table, k); });
}

}  // namespace

void BVR_SFX(fft_real_fwd_post_d)(double* data, int32_t m, const double* table) { fwd_post<0>(data, m, table); }
void BVR_SFX(fft_real_fwd_post_s)(float* data, int32_t m, const float* table) { fwd_post<0>(data, m, table); }
void BVR_SFX(fft_real_fwd_post_pack_d)(double* data, int32_t m, const double* table) {
  fwd_post<1>(data, m, table);
}
void BVR_SFX(fft_real_fwd_post_pack_s)(float* data, int32_t m, const float* table) { fwd_post<1>(data, m, table); }
void BVR_SFX(fft_real_bwd_pre_d)(const double* src, double* dst, int32_t m, const double* table) {
  bwd_pre<0>(src, dst, m, table);
}
void BVR_SFX(fft_real_bwd_pre_s)(const float* src, float* dst, int32_t m, const float* table) {
  bwd_pre<0>(src, dst, m, table);
}
void BVR_SFX(fft_real_bwd_pre_pack_d)(const double* src, double* dst, int32_t m, const double* table) {
  bwd_pre<1>(src, dst, m, table);
}
void BVR_SFX(fft_real_bwd_pre_pack_s)(const float* src, float* dst, int32_t m, const float* table) {
  bwd_pre<1>(src, dst, m, table);
}

BVR_END
