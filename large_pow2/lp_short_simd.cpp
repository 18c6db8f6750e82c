// Short orders of the large single-precision kernels, SSE to SSSE3 builds.
#include "large_pow2/lp_short.h"

#include "services/bvr_build.h"

#if !BVR_BUILD_IS_GEN
BVR_BEGIN

int32_t BVR_SFX(dft_pow2_short_c)(float* /*v*/, const dft_descriptor_rec* /*record*/, const float* /*scale*/, bool /*forward*/) {
  return DFTI_UNIMPLEMENTED;
}

BVR_END
#endif
