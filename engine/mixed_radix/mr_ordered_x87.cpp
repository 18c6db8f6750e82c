// Ordered mixed-radix passes of radix 3 and 5 of the SSE and generic builds
// (first passes and twiddled passes, both directions, both precisions). The two
// builds run the same scalar code, each copy with its own constants; the other
// builds have their own members (mr_ordered_sse2.cpp, mr_ordered_sse3.cpp), so
// this unit is empty for them.
#include "services/bvr_build.h"

#if !BVR_HAS_SSE2

#include "engine/mixed_radix/mr_ordered_x87.h"
#include "engine/mixed_radix/mr_passes.h"

// BVR_MR_X87_MEMBERS(T, p) defines eight entry points for the real type T, their names ending in p
// and passed through BVR_SFX: first passes and twiddled passes of radix 3 and 5, each forward and
// inverse. Each body passes its arguments unchanged to x87_first or x87_twiddled, with the radix
// and a direction flag as template arguments; the flag is true for the forward names and false for
// the inverse ones. The macro is expanded once for float under c and once for double under z, then
// undefined.
BVR_BEGIN

#define BVR_MR_X87_MEMBERS(T, p)                                                                          \
  void BVR_SFX(fft_mr_first_radix3_fwd_##p)(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                            const int32_t* perm) {                                       \
    x87_first<3, true>(src, s, dst, e, blocks, perm);                                                    \
  }                                                                                                      \
  void BVR_SFX(fft_mr_first_radix3_inv_##p)(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                            const int32_t* perm) {                                       \
    x87_first<3, false>(src, s, dst, e, blocks, perm);                                                   \
  }                                                                                                      \
  void BVR_SFX(fft_mr_first_radix5_fwd_##p)(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                            const int32_t* perm) {                                       \
    x87_first<5, true>(src, s, dst, e, blocks, perm);                                                    \
  }                                                                                                      \
  void BVR_SFX(fft_mr_first_radix5_inv_##p)(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                            const int32_t* perm) {                                       \
    x87_first<5, false>(src, s, dst, e, blocks, perm);                                                   \
  }                                                                                                      \
  void BVR_SFX(fft_mr_radix3_fwd_##p)(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {     \
    x87_twiddled<3, true>(src, dst, R, blocks, tw);                                                      \
  }                                                                                                      \
  void BVR_SFX(fft_mr_radix3_inv_##p)(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {     \
    x87_twiddled<3, false>(src, dst, R, blocks, tw);                                                     \
  }                                                                                                      \
  void BVR_SFX(fft_mr_radix5_fwd_##p)(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {     \
    x87_twiddled<5, true>(src, dst, R, blocks, tw);                                                      \
  }                                                                                                      \
  void BVR_SFX(fft_mr_radix5_inv_##p)(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {     \
    x87_twiddled<5, false>(src, dst, R, blocks, tw);                                                     \
  }

BVR_MR_X87_MEMBERS(float, c)
BVR_MR_X87_MEMBERS(double, z)

#undef BVR_MR_X87_MEMBERS

BVR_END

#endif
