// Gather and scatter kernels of real double-precision sequences, widths 2 to
// 8. One double moves with an 8-byte SIMD load and store where the build has
// SSE2 and through integer registers otherwise (move_d, fft_gather_rows.h).
#include <cstdint>

#include "batch/fft_gather.h"
#include "batch/fft_gather_rows.h"
#include "services/bvr_build.h"

BVR_BEGIN

// Real sequences: user double t + j·s, buffer double t·spacing + j.
#define BVR_KERNELS_D(K)                                                                                     \
  void BVR_SFX(fft_gather##K##_d)(const double* user, const int32_t* stride, const int32_t* n, int32_t spacing, \
                                  double* buffer) {                                                          \
    const int64_t s = *stride;                                                                               \
    rows::move_strided<K, 8, true, rows::move_d>(user, buffer, 8, s * 8, int64_t{spacing} * 8, *n);             \
  }                                                                                                          \
  void BVR_SFX(fft_scatter##K##_d)(double* user, const int32_t* stride, const int32_t* n, int32_t spacing,    \
                                   const double* buffer) {                                                   \
    const int64_t s = *stride;                                                                               \
    rows::move_strided<K, 8, false, rows::move_d>(buffer, user, 8, s * 8, int64_t{spacing} * 8, *n);            \
  }

BVR_KERNELS_D(8)
BVR_KERNELS_D(7)
BVR_KERNELS_D(6)
BVR_KERNELS_D(5)
BVR_KERNELS_D(4)
BVR_KERNELS_D(3)
BVR_KERNELS_D(2)

#undef BVR_KERNELS_D

BVR_END
