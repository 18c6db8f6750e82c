// Gather and scatter kernels of single-precision real data, one routine per
// width and direction, every value moved as 32-bit integer words (bit for bit,
// in every build).
//
// Column kernels fft_gatherK_cols_s / fft_scatterK_cols_s, K = 1 .. 16:
// (block, stride by reference, row count N by reference, buffer). Complex
// column t of the block is the float pair at j·s + 2t, j·s + 2t + 1 of row j
// (s in floats, any sign); in the buffer it is the complex vector at complex
// positions t·N .. t·N + N - 1. They serve the column pass of two-dimensional
// real transforms.
//
// Sequence kernels fft_gatherK_s / fft_scatterK_s, K = 2 .. 16: (user, stride
// by reference, count N by reference, spacing p by value, buffer). Element j
// of sequence t is the user float t + j·s; in the buffer it is float t·p + j.
// The floats between the rows are never touched. They serve the real
// batching loop of fft_batch_real_s.h.
//
// N <= 0 moves nothing. The integers given by reference are read once and
// never written. Scatters write in ascending j, so where user positions
// coincide the move with the largest j wins. One build per processor level.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

#define BVR_DECLARE_COLS_S(K)                                                                                 \
  BVR_DECLARE_BUILDS(void, fft_gather##K##_cols_s,                                                            \
                     (const float* user, const int32_t* stride, const int32_t* n, float* buffer))             \
  BVR_DECLARE_BUILDS(void, fft_scatter##K##_cols_s,                                                           \
                     (float* user, const int32_t* stride, const int32_t* n, const float* buffer))
#define BVR_DECLARE_SEQ_S(K)                                                                                  \
  BVR_DECLARE_BUILDS(void, fft_gather##K##_s,                                                                 \
                     (const float* user, const int32_t* stride, const int32_t* n, int32_t spacing, float* buffer)) \
  BVR_DECLARE_BUILDS(void, fft_scatter##K##_s,                                                                \
                     (float* user, const int32_t* stride, const int32_t* n, int32_t spacing, const float* buffer))

// Invokes X(K) for every width of one family.
#define BVR_WIDTHS_2_16(X) \
  X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16)
#define BVR_WIDTHS_1_16(X) X(1) BVR_WIDTHS_2_16(X)

BVR_WIDTHS_1_16(BVR_DECLARE_COLS_S)
BVR_WIDTHS_2_16(BVR_DECLARE_SEQ_S)

#undef BVR_DECLARE_COLS_S
#undef BVR_DECLARE_SEQ_S

namespace bvr {
using fft_gather_cols_s_fn = void(const float*, const int32_t*, const int32_t*, float*);
using fft_scatter_cols_s_fn = void(float*, const int32_t*, const int32_t*, const float*);
using fft_gather_s_fn = void(const float*, const int32_t*, const int32_t*, int32_t, float*);
using fft_scatter_s_fn = void(float*, const int32_t*, const int32_t*, int32_t, const float*);
}  // namespace bvr
