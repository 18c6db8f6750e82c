// Gather and scatter kernels of the complex columns of packed real
// double-precision rows, widths 1 to 8. Each double of a complex value moves
// with an 8-byte SIMD load and store where the build has SSE2 and through
// integer registers otherwise (move_d_pair, fft_gather_rows.h).
#include <cstdint>

#include "batch/fft_gather.h"
#include "batch/fft_gather_rows.h"
#include "services/bvr_build.h"

BVR_BEGIN

// Complex columns: user doubles j·s + 2t and j·s + 2t + 1, buffer complex
// value t·N + j.
#define BVR_KERNELS_COLS_D(K)                                                                                  \
  void BVR_SFX(fft_gather##K##_cols_d)(const double* user, const int32_t* stride, const int32_t* n,            \
                                       double* buffer) {                                                       \
    const int64_t s = *stride, rows_n = *n;                                                                    \
    rows::move_strided<K, 16, true, rows::move_d_pair>(user, buffer, 16, s * 8, rows_n * 16, rows_n);             \
  }                                                                                                            \
  void BVR_SFX(fft_scatter##K##_cols_d)(double* user, const int32_t* stride, const int32_t* n,                 \
                                        const double* buffer) {                                                \
    const int64_t s = *stride, rows_n = *n;                                                                    \
    rows::move_strided<K, 16, false, rows::move_d_pair>(buffer, user, 16, s * 8, rows_n * 16, rows_n);            \
  }

BVR_KERNELS_COLS_D(8)
BVR_KERNELS_COLS_D(7)
BVR_KERNELS_COLS_D(6)
BVR_KERNELS_COLS_D(5)
BVR_KERNELS_COLS_D(4)
BVR_KERNELS_COLS_D(3)
BVR_KERNELS_COLS_D(2)
BVR_KERNELS_COLS_D(1)

#undef BVR_KERNELS_COLS_D

BVR_END
