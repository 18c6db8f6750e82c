// The 1024-point path of the large single-precision kernels, SSE to SSSE3
// builds: orders 13 and 14 in the SSE2, SSE3 and SSSE3 builds, 11 to 15 in
// the SSE build.
#include "large_pow2/lp_short.h"

#include "services/bvr_build.h"

#if !BVR_BUILD_IS_GEN
BVR_BEGIN

int32_t BVR_SFX(lp_path1024_c)(float* /*v*/, const dft_descriptor_rec* /*record*/, const float* /*scale*/,
                               bool /*forward*/) {
  return DFTI_UNIMPLEMENTED;
}

BVR_END
#endif
