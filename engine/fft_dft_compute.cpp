// Complex compute entries of the arbitrary-length spec, per build (see
// fft_dft_compute.h). The eight entries are one procedure over precision,
// direction and kind.
#include "engine/fft_dft_compute.h"

#include <cstdint>

#include "engine/fft_alloc.h"
#include "engine/fft_codelets.h"
#include "engine/fft_dft_ops.h"
#include "engine/fft_dft_spec.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// Multiplies the 2n reals of n complex values by the factor; 2n may exceed the
// 32-bit count of the vector scaling, so it runs in pieces.
template <class Real>
void scale_values(Real factor, Real* dst, int32_t n) {
  constexpr int64_t piece = int64_t{1} << 30;
  int64_t left = 2 * int64_t{n};
  while (left > 0) {
    const int64_t count = left < piece ? left : piece;
    fft_dft_ops<Real>::scale(factor, dst, static_cast<int32_t>(count));
    dst += count;
    left -= count;
  }
}

template <class Real, bool Fwd, bool Second>
int32_t compute(const Real* src, Real* dst, const typename fft_dft_ops<Real>::spec_type* spec, void* work) {
  if (spec == nullptr) return fft_sts_null_ptr;
  if (spec->tag != (Second ? fft_dft_ops<Real>::second_tag : fft_dft_ops<Real>::first_tag)) return fft_sts_bad_tag;
  if (src == nullptr || dst == nullptr) return fft_sts_null_ptr;

  const int32_t n = spec->length;
  // Every created spec has n >= 1; a record claiming less has no codelet.
  if (n <= 0) return fft_sts_bad_size;
  const bool scaled = (Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0;

  if (n <= 4) {
    constexpr int32_t row = fft_dft_ops<Real>::row_base + (Fwd ? 0 : 2) + (Second ? 1 : 0);
    const fft_codelet_half_t<Real>& codelets =
        BVR_SFX(fft_dft_codelet_table)[row].*fft_dft_codelet_half_of<Real>::member;
    if (scaled) codelets.scaled[n - 1](src, dst, spec->scale);
    else codelets.plain[n - 1](src, dst);
    return fft_sts_ok;
  }

  const fft_work_area area(spec->work_bytes, work);
  if (area.failed()) return fft_sts_no_memory;
  void* const w = area.get();

  int32_t status = fft_sts_ok;
  bool normalise = false;
  if (spec->pow2_flag != 0) {
    // The inner spec carries the same normalisation and applies it itself.
    status = fft_dft_ops<Real>::template pow2<Fwd>(src, dst, spec->pow2_spec, w);
  } else if (spec->mixed_flag != 0) {
    // A second-kind plan that kept its scrambled form: digit-reversed
    // spectrum out of the forward transform, into the inverse.
    if (Second && spec->second_kind_flag != 0) fft_dft_ops<Real>::template mixed_scrambled<Fwd>(spec, src, dst, w);
    else fft_dft_ops<Real>::template mixed<Fwd>(spec, src, dst, w);
    normalise = true;
  } else if (n > fft_dft_direct_limit) {
    status = fft_dft_ops<Real>::bluestein(spec, src, dst, n, Fwd ? 1 : -1, w);
    // A failed inner transform leaves dst untouched: nothing to scale.
    normalise = status == fft_sts_ok;
  } else {
    fft_dft_ops<Real>::direct(src, dst, n, Fwd ? 1 : -1, spec->direct_table, w);
    normalise = true;
  }
  if (normalise && scaled) scale_values<Real>(spec->scale, dst, n);
  return status;
}

}  // namespace

int32_t BVR_SFX(fft_dft_fwd_c)(const float* src, float* dst, const fft_dft_spec_s* spec, void* work) {
  return compute<float, true, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_dft_fwd_c_b)(const float* src, float* dst, const fft_dft_spec_s* spec, void* work) {
  return compute<float, true, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_dft_inv_c)(const float* src, float* dst, const fft_dft_spec_s* spec, void* work) {
  return compute<float, false, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_dft_inv_c_b)(const float* src, float* dst, const fft_dft_spec_s* spec, void* work) {
  return compute<float, false, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_dft_fwd_z)(const double* src, double* dst, const fft_dft_spec_d* spec, void* work) {
  return compute<double, true, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_dft_fwd_z_b)(const double* src, double* dst, const fft_dft_spec_d* spec, void* work) {
  return compute<double, true, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_dft_inv_z)(const double* src, double* dst, const fft_dft_spec_d* spec, void* work) {
  return compute<double, false, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_dft_inv_z_b)(const double* src, double* dst, const fft_dft_spec_d* spec, void* work) {
  return compute<double, false, true>(src, dst, spec, work);
}

BVR_END
