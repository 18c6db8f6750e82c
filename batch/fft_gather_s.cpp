// Gather and scatter kernels of interleaved single-precision real sequences,
// widths 2 to 16, on the shared row scheme with 32-bit word moves. The builds
// share one body.
#include <cstdint>

#include "batch/fft_gather_rows.h"
#include "batch/fft_gather_s.h"
#include "services/bvr_build.h"

BVR_BEGIN

// Sequence kernels: floats at t·4 + j·s·4 bytes in the user array, rows p
// floats apart in the buffer.
#define BVR_SEQ_S(K)                                                                                          \
  void BVR_SFX(fft_gather##K##_s)(const float* user, const int32_t* stride, const int32_t* n, int32_t spacing, \
                                  float* buffer) {                                                            \
    rows::move_strided<K, 4, true, rows::words32<4>>(user, buffer, 4, int64_t{*stride} * 4,                   \
                                                     int64_t{spacing} * 4, *n);                               \
  }                                                                                                           \
  void BVR_SFX(fft_scatter##K##_s)(float* user, const int32_t* stride, const int32_t* n, int32_t spacing,     \
                                   const float* buffer) {                                                     \
    rows::move_strided<K, 4, false, rows::words32<4>>(buffer, user, 4, int64_t{*stride} * 4,                  \
                                                      int64_t{spacing} * 4, *n);                              \
  }

BVR_WIDTHS_2_16(BVR_SEQ_S)

#undef BVR_SEQ_S

BVR_END
