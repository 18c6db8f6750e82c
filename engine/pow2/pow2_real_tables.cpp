// Per-build builders of the real recombination tables (pow2_real_tables.h):
// one body per direction and arrangement, the arrangement taken from the
// build's traits.
#include "engine/pow2/pow2_real_tables.h"

#include <cstddef>
#include <cstdint>

#include "engine/pow2/pow2_twiddle_rule.h"
#include "services/bvr_build.h"
#if BVR_BUILD_IS_SSSE3
#include "services/builds/traits_sse2.h"
#endif

BVR_BEGIN

namespace {

// Arrangements of traits::pow2_real_form_c / _z.
constexpr int real_form_pairs = 0;
constexpr int real_form_groups = 1;
constexpr int real_form_groups_swapped = 2;

// 0.5 - h (0 <= h <= 0.5, h = 0.5 S exactly) rounded once to Real. From
// h = 0.25 on the difference is exact. Below, single precision forms it
// exactly in double and rounds it on the conversion. Double precision rounds
// the difference directly; on the x87 unit that rounding goes through the
// 64-bit format first and can land one unit off, so the residual, exact
// because the operands are close, sends the result to the nearest value (the
// even one on a tie).
template <class Real>
Real half_minus(Real h) {
  if constexpr (sizeof(Real) == 4) {
    return static_cast<float>(0.5 - static_cast<double>(h));
  } else {
    if (h >= 0.25) return 0.5 - h;
    volatile double stored = 0.5 - h;  // the value the table would hold
    double r = stored;
    const double ulp = 0x1p-54;  // spacing of the doubles in [0.25, 0.5)
    const double residual = (0.5 - r) - h;  // exact value minus r
    const bool odd = (static_cast<int64_t>((r - 0.25) / ulp) & 1) != 0;
    if (residual > ulp / 2 || (residual == ulp / 2 && odd)) r += ulp;
    else if (residual < -ulp / 2 || (residual == -ulp / 2 && odd)) r -= ulp;
    return r;
  }
}

// Entry j: forward (0.5 cos t_j, 0.5 - 0.5 sin t_j), backward (cos t_j,
// -sin t_j), read from the sine table by the twiddle rule.
template <bool Forward, class Real>
inline void real_entry(const Real* sine, int32_t sine_order, int32_t m, int64_t j, Real& first, Real& second) {
  Real c, minus_s;
  pow2_twiddle_pair(sine, sine_order, m, j, c, minus_s);
  if constexpr (Forward) {
    first = Real(0.5) * c;
    second = half_minus<Real>(Real(0.5) * -minus_s);
  } else {
    first = c;
    second = minus_s;
  }
}

template <int Form, bool Forward, class Real>
void* real_table(int32_t m, const Real* sine, int32_t sine_order, void* out) {
  Real* t = static_cast<Real*>(out);
  const int64_t quarter = (int64_t{1} << m) / 4;
  if constexpr (Form == real_form_pairs) {
    for (int64_t j = 0; j < quarter; ++j) real_entry<Forward>(sine, sine_order, m, j, t[2 * j], t[2 * j + 1]);
  } else {
    static_assert(Form == real_form_groups || sizeof(Real) == 4, "swapped lanes are single precision only");
    // 32 bytes per group: `lanes` first fields, then `lanes` second fields.
    constexpr int64_t lanes = 16 / static_cast<int64_t>(sizeof(Real));
    for (int64_t g = 0; g < quarter / lanes; ++g) {
      Real* group = t + 2 * lanes * g;
      for (int64_t v = 0; v < lanes; ++v) {
        const int64_t j = 1 + lanes * g + (Form == real_form_groups_swapped ? (v ^ 1) : v);
        real_entry<Forward>(sine, sine_order, m, j, group[v], group[lanes + v]);
      }
    }
  }
  return pow2_align32(t + 2 * quarter);
}

}  // namespace

void* BVR_SFX(fft_real_tables_s)(int32_t m, const float* sine, int32_t sine_order, void* out) {
  return real_table<traits::pow2_real_form_c, true>(m, sine, sine_order, out);
}
void* BVR_SFX(fft_real_tables_d)(int32_t m, const double* sine, int32_t sine_order, void* out) {
  return real_table<traits::pow2_real_form_z, true>(m, sine, sine_order, out);
}

#if BVR_BUILD_IS_SSSE3
static_assert(traits::pow2_real_form_c == sse2::build_traits::pow2_real_form_c &&
                  traits::pow2_real_form_z == sse2::build_traits::pow2_real_form_z,
              "the SSSE3 build reads the backward tables of the SSE2 build's builders");
#elif !BVR_BUILD_IS_SSE2
void* BVR_SFX(fft_real_twiddles_s)(int32_t m, const float* sine, int32_t sine_order, void* out) {
  return real_table<traits::pow2_real_form_c, false>(m, sine, sine_order, out);
}
void* BVR_SFX(fft_real_twiddles_d)(int32_t m, const double* sine, int32_t sine_order, void* out) {
  return real_table<traits::pow2_real_form_z, false>(m, sine, sine_order, out);
}
#endif

BVR_END

#if BVR_BUILD_IS_SSE2
namespace bvr {
// One copy of the backward builders for the SSE2 and SSSE3 builds, compiled
// with the SSE2 build's flags and arrangement.
void* fft_real_twiddles_s(int32_t m, const float* sine, int32_t sine_order, void* out) {
  return sse2::real_table<sse2::traits::pow2_real_form_c, false>(m, sine, sine_order, out);
}
void* fft_real_twiddles_d(int32_t m, const double* sine, int32_t sine_order, void* out) {
  return sse2::real_table<sse2::traits::pow2_real_form_z, false>(m, sine, sine_order, out);
}
}  // namespace bvr
#endif
