// Scrambled-order mixed-radix passes of radix 3 and 5 of the SSE3 and SSSE3
// builds (see mr_scrambled_passes.h): forward first passes, forward twiddled
// passes, inverse twiddled passes and inverse last passes, single and double
// precision.
//
// These passes are scalar in every build: the data stays interleaved, each
// butterfly's twiddles are constant over its block, and the arithmetic is
// the same as in the SSE2, SSE and generic copies (one body per pass kind in
// mr_scrambled_x87.h). The SSE3 and SSSE3 copies are that body compiled into
// each build's namespace, so each holds its own constants and the two give
// the same bits.
//
// The SSSE3 build's double-precision inverse passes are compiled with the
// lower builds' members (mr_scrambled_x87.cpp); this unit defines the other
// SSSE3 members and every SSE3 member. The generic builds compile nothing
// from it.
#include "services/bvr_build.h"

#if BVR_HAS_SSE3

#include "engine/mixed_radix/mr_scrambled_passes.h"
#include "engine/mixed_radix/mr_scrambled_x87.h"

BVR_BEGIN

// Forward: the untwiddled first pass over stride e (legs i + t*e) and the
// twiddled pass over blocks first_block .. first_block + blocks - 1 of
// radix * s elements, each block's legs 1.. multiplied by its group before
// the butterfly.
#define BVR_MR_SCR_SSE3_FWD(T, p, R)                                                                \
  void BVR_SFX(fft_mr_scr_first_radix##R##_fwd_##p)(const T* src, T* dst, int32_t e) {             \
    scr_untwiddled<R, true>(src, dst, e);                                                          \
  }                                                                                                \
  void BVR_SFX(fft_mr_scr_radix##R##_fwd_##p)(const T* src, T* dst, int32_t s, int32_t first_block, \
                                              int32_t blocks, const T* tw) {                       \
    scr_twiddled<R, true>(src, dst, s, first_block, blocks, tw);                                   \
  }

// Inverse: the twiddled pass (butterfly first, then outputs 1.. times the
// conjugate of the block's group) and the untwiddled last pass over stride e.
#define BVR_MR_SCR_SSE3_INV(T, p, R)                                                                \
  void BVR_SFX(fft_mr_scr_radix##R##_inv_##p)(const T* src, T* dst, int32_t s, int32_t first_block, \
                                              int32_t blocks, const T* tw) {                       \
    scr_twiddled<R, false>(src, dst, s, first_block, blocks, tw);                                  \
  }                                                                                                \
  void BVR_SFX(fft_mr_scr_last_radix##R##_inv_##p)(const T* src, T* dst, int32_t e) {              \
    scr_untwiddled<R, false>(src, dst, e);                                                         \
  }

BVR_MR_SCR_SSE3_FWD(float, c, 3)
BVR_MR_SCR_SSE3_FWD(float, c, 5)
BVR_MR_SCR_SSE3_FWD(double, z, 3)
BVR_MR_SCR_SSE3_FWD(double, z, 5)
BVR_MR_SCR_SSE3_INV(float, c, 3)
BVR_MR_SCR_SSE3_INV(float, c, 5)
#if BVR_BUILD_IS_SSE3
BVR_MR_SCR_SSE3_INV(double, z, 3)
BVR_MR_SCR_SSE3_INV(double, z, 5)
#endif

#undef BVR_MR_SCR_SSE3_FWD
#undef BVR_MR_SCR_SSE3_INV

BVR_END

#endif
