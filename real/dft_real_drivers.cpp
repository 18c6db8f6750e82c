// Real transform drivers of one build (see dft_real_drivers.h): the four
// drivers are one procedure over precision and direction.
#include "real/dft_real_drivers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "records/dft_status_map.h"
#include "records/dft_spectrum_layout.h"
#include "real/fft_real_kernels.h"
#include "real/fft_real_scale.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// What a driver reads of the record, by precision.
template <class Real>
struct record_fields;
// Binds the float driver to the record's single-precision kernel slots, spec, scale factors and
// the build's PERM backward kernel, so `forward` and `backward` reach them through member pointers
// without branching on precision.
template <>
struct record_fields<float> {
  static constexpr auto forward_kernel = &dft_descriptor_rec::kernel_forward_s;
  static constexpr auto backward_kernel = &dft_descriptor_rec::kernel_backward_s;
  static constexpr auto spec = &dft_descriptor_rec::spec_s;
  static constexpr auto forward_scale = &dft_descriptor_rec::forward_scale_s;
  static constexpr auto backward_scale = &dft_descriptor_rec::backward_scale_s;
  static constexpr auto backward_perm = &BVR_SFX(fft_real_bwd_perm_s);
  // The build's scale routine takes the count and stride by address; a stride of 1 scales `count`
  // consecutive reals starting at `data`.
  static void scale(int32_t count, const float* factor, float* data) {
    const int32_t increment = 1;
    BVR_SFX(fft_scale_s)(&count, factor, data, &increment);
  }
};
template <>
struct record_fields<double> {
  static constexpr auto forward_kernel = &dft_descriptor_rec::kernel_forward_d;
  static constexpr auto backward_kernel = &dft_descriptor_rec::kernel_backward_d;
  static constexpr auto spec = &dft_descriptor_rec::spec_d;
  static constexpr auto forward_scale = &dft_descriptor_rec::forward_scale_d;
  static constexpr auto backward_scale = &dft_descriptor_rec::backward_scale_d;
  static constexpr auto backward_perm = &BVR_SFX(fft_real_bwd_perm_d);
  static void scale(int32_t count, const double* factor, double* data) {
    const int32_t increment = 1;
    BVR_SFX(fft_scale_d)(&count, factor, data, &increment);
  }
};

// Scales `count` elements unless the factor is exactly 1 or not a number
// (the library's rule for "no scaling").
template <class Real>
void apply_scale(Real factor, Real* data, int32_t count) {
  if (factor == Real(1) || std::isnan(factor)) return;
  record_fields<Real>::scale(count, &factor, data);
}

// A kernel's OK status becomes DFTI_NO_ERROR directly; every other status goes through the build's
// engine status map.
int32_t map_status(int32_t status) { return status == fft_sts_ok ? DFTI_NO_ERROR : BVR_SFX(dft_map_engine_status)(status); }

template <class Real>
int32_t forward(void* input, void* output, dft_descriptor_rec* record, void* work) {
  using f = record_fields<Real>;
  Real* const out = static_cast<Real*>(output);
  // The kernel's status is kept but not checked: the scaling below runs even when the kernel
  // failed.
  const int32_t status = (record->*f::forward_kernel)(static_cast<const Real*>(input), out, record->*f::spec, work);
  const int32_t n = record->dim_length;
  // With the CCS layout the count is n + 1, so for n = 8 elements 0 to 8 are scaled; otherwise
  // only elements 0 to 7.
  apply_scale<Real>(record->*f::forward_scale, out, dft_spectrum_ccs_layout(record) ? n + 1 : n);
  return map_status(status);
}

template <class Real>
int32_t backward(void* input, void* output, dft_descriptor_rec* record, void* work) {
  using f = record_fields<Real>;
  const Real* const in = static_cast<const Real*>(input);
  Real* const out = static_cast<Real*>(output);
  const int32_t n = record->dim_length;
  int32_t status;
  // All three conditions must hold; a one-dimensional, in-place or non-CCS backward call takes the
  // record's own backward slot instead.
  if ((record->dimension == 2 || record->dimension == 3) && record->placement == DFTI_NOT_INPLACE &&
      dft_spectrum_ccs_layout(record)) {
    // The multi-dimensional drivers hand this sequence over in PERM order.
    status = f::backward_perm(in, out, record->*f::spec, work);
  } else {
    // The record's backward slot runs when the conditions above fail.
    status = (record->*f::backward_kernel)(in, out, record->*f::spec, work);
    // In place the CCS array has room after the n results; an output apart
    // from the input may hold only n elements.
    if (dft_spectrum_format(record) == DFTI_CCS_FORMAT && record->placement == DFTI_INPLACE && output == input) {
      // This test checks the CCS format itself, not the wider CCS layout, so conjugate-even data
      // in complex layout never gets this zero.
      out[n] = Real(0);
    }
  }
  // Both paths scale the same n results, whatever the status.
  apply_scale<Real>(record->*f::backward_scale, out, n);
  return map_status(status);
}

}  // namespace

// Each exported driver instantiates the shared procedure for one precision and direction; BVR_SFX
// gives each build its own symbol.
int32_t BVR_SFX(dft_real_forward_s)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return forward<float>(input, output, record, work);
}
int32_t BVR_SFX(dft_real_backward_s)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return backward<float>(input, output, record, work);
}
int32_t BVR_SFX(dft_real_forward_d)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return forward<double>(input, output, record, work);
}
int32_t BVR_SFX(dft_real_backward_d)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return backward<double>(input, output, record, work);
}

BVR_END
