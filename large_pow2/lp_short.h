// The paths of the large power-of-two compute callbacks for the orders below
// their group path: single precision up to lp_group_order_c (traits), double
// precision up to 13. The callbacks handle n = 0 and n = 1 (and, in the x87
// builds, the backward two-point butterfly) and hand every other short order
// here, with the vector to transform in place, the record (length, order,
// ordering, table block) and the direction's scale. Each returns a DFTI
// status: 0, or 1 when a scratch vector cannot be allocated.
//
// Each build's path lives with its kernels: lp_short_simd.cpp and
// lp_1024_simd.cpp (single, SSE to SSSE3), lp_short_gen.cpp (single, generic), lpd_short_simd.cpp (double,
// SSE2 to SSSE3), lpd_short_x87.cpp (double, SSE and generic).
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, dft_pow2_short_c,
                   (float* v, const dft_descriptor_rec* record, const float* scale, bool forward))
// The 1024-point path of the single-precision SSE to SSSE3 builds, for the
// orders above lp_whole_order_c (traits) up to the group order.
BVR_DECLARE_BUILDS(int32_t, lp_path1024_c,
                   (float* v, const dft_descriptor_rec* record, const float* scale, bool forward))
BVR_DECLARE_BUILDS(int32_t, dft_pow2_short_z,
                   (double* v, const dft_descriptor_rec* record, const double* scale, bool forward))

namespace bvr {

// The SSE build's forward paths leave their result unscaled: the callback
// multiplies the n complex values by the scale afterwards, after the bit
// reversal, unless the scale is 1.
inline void fft_pow2_scale_after_c(float* v, int32_t n, float scale) {
  if (scale == 1.0f) return;
  const ptrdiff_t count = 2 * static_cast<ptrdiff_t>(n);
  for (ptrdiff_t i = 0; i < count; ++i) v[i] *= scale;
}

}  // namespace bvr
