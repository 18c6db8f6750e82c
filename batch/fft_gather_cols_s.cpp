// Column gather and scatter kernels of two-dimensional real single-precision
// data, widths 1 to 16, on the shared row scheme with 32-bit word moves. The
// builds share one body.
#include <cstdint>

#include "batch/fft_gather_rows.h"
#include "batch/fft_gather_s.h"
#include "services/bvr_build.h"

BVR_BEGIN

// Column kernels: complex elements (8 bytes) at t·8 + j·s·4 bytes in the user
// block, rows of N complex values in the buffer.
#define BVR_COLS_S(K)                                                                                        \
  void BVR_SFX(fft_gather##K##_cols_s)(const float* user, const int32_t* stride, const int32_t* n,           \
                                       float* buffer) {                                                      \
    const int64_t rows_n = *n;                                                                               \
    rows::move_strided<K, 8, true, rows::words32<8>>(user, buffer, 8, int64_t{*stride} * 4, rows_n * 8,      \
                                                     rows_n);                                                \
  }                                                                                                          \
  void BVR_SFX(fft_scatter##K##_cols_s)(float* user, const int32_t* stride, const int32_t* n,                \
                                        const float* buffer) {                                               \
    const int64_t rows_n = *n;                                                                               \
    rows::move_strided<K, 8, false, rows::words32<8>>(buffer, user, 8, int64_t{*stride} * 4, rows_n * 8,     \
                                                      rows_n);                                               \
  }

BVR_WIDTHS_1_16(BVR_COLS_S)

#undef BVR_COLS_S

BVR_END
