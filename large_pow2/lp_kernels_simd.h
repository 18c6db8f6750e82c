// Kernels of the large single-precision power-of-two transforms (orders 16 and
// up) shared by the SSE2, SSE3 and SSSE3 builds: one source, compiled for the
// three builds, suffixes _sse2, _sse3 and _ssse3.
//
// Each kernel works in place on a vector of complex single-precision values
// (interleaved floats), takes its integers and the scale by address and the
// table regions of the dimension's table block by address, and returns
// nothing. With n = 2^m points and B the kernel base of the table block
// (its address rounded down to a multiple of 64, plus 64):
//   group records   B             n/4 records (w^2a, w^a, w^3a), 24 bytes
//   constants       B + 6n bytes  sqrt(1/2), cos(pi/8), -sin(pi/8), four each
//   pass pairs      B + 6n + 64   n/1024 pairs (w^2a, w^a), pair 0 sqrt(1/2) x4
//   block pairs     B + 8n        0, count, then (g, rev_(m-4)(g)) pairs
//
// Forward, natural order in, bit-reversed order out (G = n/16384 groups):
//   fwd_pass16384(v, n, pairs, 256, m - 14, scale)
//   fwd_pass512_first(v, 16384, pairs, 256, 5)
//   fwd_block512_first(v, 512, records, constants, 9)
//   fwd_block512(v + 512 j, 512, records, 9, j)               j = 1 .. 31
//   for k = 1 .. G - 1:
//     fwd_pass512(v + 16384 k, 16384, pairs, 256, 5, k)
//     fwd_block512(v + 16384 k + 512 j, 512, records, 9, 32 k + j)  j = 0 .. 31
// Backward, bit-reversed order in, natural order out:
//   bwd_block512_first(v, 512, records, constants, 9)
//   bwd_block512(v + 512 j, 512, records, 9, j)               j = 1 .. 31
//   bwd_pass512_first(v, 512, pairs, 256, 5)
//   for k = 1 .. G - 1:
//     bwd_block512(v + 16384 k + 512 j, 512, records, 9, 32 k + j)  j = 0 .. 31
//     bwd_pass512(v + 16384 k, 512, pairs, 256, 5, k)
//   bwd_pass16384(v, 16384, pairs, 256, m - 14, scale)
// Between the first and the last kernel of a direction the vector is in the
// four-point split layout (each run of four values as four real parts, then
// four imaginary parts), so a direction's kernels run as one sequence.
// fft_pow2_bitrev_large_c(v, n, increment (not read), B) puts a vector of
// order 13 or more into bit-reversed order, or back.
// Positions in the comments count complex values; v + 512 j means the address
// 512 j values (1024 j floats) past v.
#pragma once

#include <cstdint>

#define BVR_LP_DECLARE_SIMD_BUILDS(ret, name, params) \
  namespace bvr { \
  namespace sse2 { ret name##_sse2 params; } \
  namespace sse3 { ret name##_sse3 params; } \
  namespace ssse3 { ret name##_ssse3 params; } \
  }

BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_pass16384_c,
                           (float* data, const int32_t* length, const float* pairs, const int32_t* width,
                            const int32_t* levels, const float* scale))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_pass512_first_c,
                           (float* data, const int32_t* length, const float* pairs, const int32_t* width,
                            const int32_t* levels))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_pass512_c,
                           (float* data, const int32_t* length, const float* pairs, const int32_t* width,
                            const int32_t* levels, const int32_t* group))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_block512_first_c,
                           (float* data, const int32_t* length, const float* records, const float* constants,
                            const int32_t* levels))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_block512_c,
                           (float* data, const int32_t* length, const float* records, const int32_t* levels,
                            const int32_t* block))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_block512_first_c,
                           (float* data, const int32_t* length, const float* records, const float* constants,
                            const int32_t* levels))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_block512_c,
                           (float* data, const int32_t* length, const float* records, const int32_t* levels,
                            const int32_t* block))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_pass512_first_c,
                           (float* data, const int32_t* length, const float* pairs, const int32_t* width,
                            const int32_t* levels))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_pass512_c,
                           (float* data, const int32_t* length, const float* pairs, const int32_t* width,
                            const int32_t* levels, const int32_t* group))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_pass16384_c,
                           (float* data, const int32_t* length, const float* pairs, const int32_t* width,
                            const int32_t* levels, const float* scale))
BVR_LP_DECLARE_SIMD_BUILDS(void, fft_pow2_bitrev_large_c,
                           (float* data, const int32_t* n, const int32_t* increment, const float* base))
