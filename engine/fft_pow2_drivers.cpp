// Power-of-two drivers of every build. A driver checks its arguments and
// picks one of four regimes by the order alone (limits in the build's traits):
// a codelet for orders 0..3, the in-cache kernel (its short whole-vector
// lengths called straight from the driver), a bit reversal followed by
// the radix-4 passes, or the split driver; then it applies the
// spec's scale (the split driver scales by itself).
#include "engine/fft_pow2_drivers.h"

#include <cstddef>

#include "engine/fft_alloc.h"
#include "engine/fft_pow2_spec.h"
#include "engine/fft_vector.h"
#include "engine/pow2/pow2_kernels.h"
#include "services/bvr_build.h"

BVR_BEGIN

#define BVR_POW2_CODELET_ROW(prec, dir)                                                                      \
  {{&BVR_SFX(fft_codelet1_##prec), &BVR_SFX(fft_codelet2_##prec), &BVR_SFX(fft_codelet4_##dir##_##prec),     \
    &BVR_SFX(fft_codelet8_##dir##_##prec)},                                                                  \
   {&BVR_SFX(fft_codelet1_scaled_##prec), &BVR_SFX(fft_codelet2_scaled_##prec),                             \
    &BVR_SFX(fft_codelet4_##dir##_scaled_##prec), &BVR_SFX(fft_codelet8_##dir##_scaled_##prec)}}

const fft_pow2_codelet_table_rec BVR_SFX(fft_pow2_codelet_table) = {
    BVR_POW2_CODELET_ROW(c, fwd),
    BVR_POW2_CODELET_ROW(z, fwd),
    BVR_POW2_CODELET_ROW(c, inv),
    BVR_POW2_CODELET_ROW(z, inv),
};

#undef BVR_POW2_CODELET_ROW

namespace {

// The tag and codelets of one precision and direction; the kernels are the
// build's entries of pow2_kernels.h.
template <class Real, bool Fwd>
struct kind;

template <bool Fwd>
struct kind<float, Fwd> {
  static constexpr int32_t tag = fft_tag_pow2_c;
  static const fft_codelet_half_t<float>& codelets() {
    return Fwd ? BVR_SFX(fft_pow2_codelet_table).single_fwd : BVR_SFX(fft_pow2_codelet_table).single_inv;
  }
};

template <bool Fwd>
struct kind<double, Fwd> {
  static constexpr int32_t tag = fft_tag_pow2_z;
  static const fft_codelet_half_t<double>& codelets() {
    return Fwd ? BVR_SFX(fft_pow2_codelet_table).double_fwd : BVR_SFX(fft_pow2_codelet_table).double_inv;
  }
};

template <class Real, bool Fwd>
int32_t drive(const Real* src, Real* dst, const fft_pow2_spec* handle, void* work) {
  using k = kind<Real, Fwd>;
  if (handle == nullptr) return fft_sts_null_ptr;
  const auto* spec = reinterpret_cast<const pow2::spec_t<Real>*>(handle);
  if (spec->tag != k::tag) return fft_sts_bad_tag;
  if (src == nullptr || dst == nullptr) return fft_sts_null_ptr;
  const int32_t order = spec->order;

  if (order <= 3) {
    const auto& row = k::codelets();
    if ((Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0) row.scaled[order](src, dst, spec->scale);
    else row.plain[order](src, dst);
    return fft_sts_ok;
  }
  const fft_work_area area(spec->work_bytes, work);
  if (area.failed()) return fft_sts_no_memory;
  if (pow2::direct_scaled<Real, Fwd>(spec, src, dst)) return fft_sts_ok;
  return pow2::transform<Real, Fwd>(spec, src, dst, order, area.get());
}

}  // namespace

int32_t BVR_SFX(fft_pow2_fwd_c)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_pow2_inv_c)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_pow2_fwd_z)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_pow2_inv_z)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, false>(src, dst, spec, work);
}

BVR_END
