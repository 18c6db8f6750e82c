// Kernels of the large double-precision power-of-two transforms (orders 14
// and up) shared by the SSE2, SSE3 and SSSE3 builds: one source, compiled for
// the three builds, suffixes _sse2, _sse3 and _ssse3.
//
// Each kernel works in place on a vector of complex double-precision values
// (interleaved doubles), takes its integers and the scale by address and the
// table regions of the dimension's table block by address, and returns
// nothing. With n = 2^m points and B the kernel base of the table block
// (its address rounded down to a multiple of 64, plus 64):
//   group records   B             n/4 records (w^2a, w^a, w^3a), 48 bytes;
//                                 record 0 holds (n, 0), (1, 0), (rho, rho)
//   pass pairs      T = B + 12n   n/1024 pairs (w^2a, w^a), 32 bytes
//   block pairs     B + 16n       0, count, then (g, rev_(m-4)(g)) pairs
//
// Forward, natural order in, bit-reversed order out (G = n/8192 groups):
//   fwd_pass8192(v, n, T, 128, m - 13, scale)
//   fwd_pass512_first(v, 8192, T, 128, 4)
//   fwd_block512_first(v, 512, B, 9)
//   fwd_block512(v + 512 j, 512, B, 9, j)                      j = 1 .. 15
//   for k = 1 .. G - 1:
//     fwd_pass512(v + 8192 k, 8192, T, 128, 4, k)
//     fwd_block512(v + 8192 k + 512 j, 512, B, 9, 16 k + j)    j = 0 .. 15
// Backward, bit-reversed order in, natural order out:
//   bwd_block512_first(v, 512, B, 9)
//   bwd_block512(v + 512 j, 512, B, 9, j)                      j = 1 .. 15
//   bwd_pass512_first(v, 512, T, 128, 4)
//   for k = 1 .. G - 1:
//     bwd_block512(v + 8192 k + 512 j, 512, B, 9, 16 k + j)    j = 0 .. 15
//     bwd_pass512(v + 8192 k, 512, T, 128, 4, k)
//   bwd_pass8192(v, 8192, T, 128, m - 13, scale)
// Between the first and the last kernel of a direction the vector is in the
// pair-split layout (each pair of values as two real parts, then two
// imaginary parts), so a direction's kernels run as one sequence.
// fft_bitrev_large_z(v, n, B) puts a vector of order 14 or more into
// bit-reversed order, or back.
// Positions in the comments count complex values; v + 512 j means the address
// 512 j values (1024 j doubles) past v.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_pass8192_z,
                        (double* data, const int32_t* length, const double* pairs, const int32_t* width,
                         const int32_t* levels, const double* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_pass512_first_z,
                        (double* data, const int32_t* length, const double* pairs, const int32_t* width,
                         const int32_t* levels))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_pass512_z,
                        (double* data, const int32_t* length, const double* pairs, const int32_t* width,
                         const int32_t* levels, const int32_t* group))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_block512_first_z,
                        (double* data, const int32_t* length, const double* base, const int32_t* levels))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_block512_z,
                        (double* data, const int32_t* length, const double* base, const int32_t* levels,
                         const int32_t* block))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_block512_first_z,
                        (double* data, const int32_t* length, const double* base, const int32_t* levels))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_block512_z,
                        (double* data, const int32_t* length, const double* base, const int32_t* levels,
                         const int32_t* block))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_pass512_first_z,
                        (double* data, const int32_t* span, const double* pairs, const int32_t* width,
                         const int32_t* levels))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_pass512_z,
                        (double* data, const int32_t* span, const double* pairs, const int32_t* width,
                         const int32_t* levels, const int32_t* group))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_pass8192_z,
                        (double* data, const int32_t* span, const double* pairs, const int32_t* width,
                         const int32_t* levels, const double* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_bitrev_large_z, (double* data, const int32_t* n, const double* base))
