// Short orders of the large single-precision kernels, SSE to SSSE3 builds:
// the whole-vector path (orders up to 12 in the SSE2, SSE3 and SSSE3 builds,
// up to 10 in the SSE build). The 1024-point path of the orders above it is
// lp_path1024_c (lp_1024_simd.cpp).
#include "large_pow2/lp_short.h"

#include "services/bvr_build.h"

#if !BVR_BUILD_IS_GEN
BVR_BEGIN

int32_t BVR_SFX(dft_pow2_short_c)(float* v, const dft_descriptor_rec* record, const float* scale, bool forward) {
  if (record->log2_length > traits::lp_whole_order_c) return BVR_SFX(lp_path1024_c)(v, record, scale, forward);
  return DFTI_UNIMPLEMENTED;
}

BVR_END
#endif
