// Scrambled-order mixed-radix passes of radix 3 and 5 with a build suffix
// (forward first passes, twiddled passes of both directions, inverse last
// passes, both precisions) of the SSE2, SSE and generic builds, and the SSSE3
// build's double-precision inverse members. Every copy runs the same scalar
// code with its own constants; the SSE3 build and the rest of the SSSE3 build
// have theirs in mr_scrambled_sse3.cpp.
#include "services/bvr_build.h"

#if !BVR_BUILD_IS_SSE3

#include "engine/mixed_radix/mr_scrambled_passes.h"
#include "engine/mixed_radix/mr_scrambled_x87.h"

// Each member below only forwards to a shared body: scr_untwiddled for the first and last passes,
// scr_twiddled for the twiddled ones, with the radix and true for forward or false for inverse.
// The double-precision inverse set is defined in every build that compiles this unit, SSSE3
// included. The forward sets and the single-precision inverse set are defined only where
// BVR_HAS_SSE3 is false, because mr_scrambled_sse3.cpp defines them for the SSSE3 build, and
// defining them here too would give each of those symbols two definitions.
BVR_BEGIN

#define BVR_MR_SCR_INV_MEMBERS(T, p)                                                                            \
  void BVR_SFX(fft_mr_scr_last_radix3_inv_##p)(const T* src, T* dst, int32_t e) {                               \
    scr_untwiddled<3, false>(src, dst, e);                                                                      \
  }                                                                                                             \
  void BVR_SFX(fft_mr_scr_last_radix5_inv_##p)(const T* src, T* dst, int32_t e) {                               \
    scr_untwiddled<5, false>(src, dst, e);                                                                      \
  }                                                                                                             \
  void BVR_SFX(fft_mr_scr_radix3_inv_##p)(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                          const T* tw) {                                                        \
    scr_twiddled<3, false>(src, dst, s, first_block, blocks, tw);                                               \
  }                                                                                                             \
  void BVR_SFX(fft_mr_scr_radix5_inv_##p)(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                          const T* tw) {                                                        \
    scr_twiddled<5, false>(src, dst, s, first_block, blocks, tw);                                               \
  }

#define BVR_MR_SCR_FWD_MEMBERS(T, p)                                                                            \
  void BVR_SFX(fft_mr_scr_first_radix3_fwd_##p)(const T* src, T* dst, int32_t e) {                              \
    scr_untwiddled<3, true>(src, dst, e);                                                                       \
  }                                                                                                             \
  void BVR_SFX(fft_mr_scr_first_radix5_fwd_##p)(const T* src, T* dst, int32_t e) {                              \
    scr_untwiddled<5, true>(src, dst, e);                                                                       \
  }                                                                                                             \
  void BVR_SFX(fft_mr_scr_radix3_fwd_##p)(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                          const T* tw) {                                                        \
    scr_twiddled<3, true>(src, dst, s, first_block, blocks, tw);                                                \
  }                                                                                                             \
  void BVR_SFX(fft_mr_scr_radix5_fwd_##p)(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                          const T* tw) {                                                        \
    scr_twiddled<5, true>(src, dst, s, first_block, blocks, tw);                                                \
  }

#if !BVR_HAS_SSE3
BVR_MR_SCR_FWD_MEMBERS(float, c)
BVR_MR_SCR_FWD_MEMBERS(double, z)
BVR_MR_SCR_INV_MEMBERS(float, c)
#endif
BVR_MR_SCR_INV_MEMBERS(double, z)

#undef BVR_MR_SCR_FWD_MEMBERS
#undef BVR_MR_SCR_INV_MEMBERS

BVR_END

#endif
