// Short orders of the large double-precision kernels, SSE2 to SSSE3 builds.
#include "large_pow2/lp_short.h"

#include "services/bvr_build.h"

#if BVR_SIMD_DOUBLE
BVR_BEGIN

int32_t BVR_SFX(dft_pow2_short_z)(double* /*v*/, const dft_descriptor_rec* /*record*/, const double* /*scale*/, bool /*forward*/) {
  return DFTI_UNIMPLEMENTED;
}

BVR_END
#endif
