// The double-precision short orders (1 to 13) of the large power-of-two
// kernels in the SSE2, SSE3 and SSSE3 builds: one source, compiled for the
// three builds, suffixes _sse2, _sse3 and _ssse3.
//
// Every kernel works in place on complex doubles, takes its integers and the
// scale by address and returns nothing. B is the kernel base of the
// dimension's table block (its address rounded down to a multiple of 64, plus
// 64); n = 2^L.
//
//   fft_pow2_bwd_small_z(v, L, B, s)   backward transform, orders 1 to 10:
//                                      bit-reversed interleaved input, natural
//                                      interleaved output, times s
//   fft_pow2_fwd_small_z(v, L, B, s)   forward transform, orders 1 to 10:
//                                      natural in, bit-reversed out, times s
//   fft_pow2_bwd_block1024_z(v, e, s)  backward transform of one block of 2^e
//                                      values (3 <= e <= 10), interleaved in,
//                                      pair-split out, times s
//   fft_pow2_fwd_block1024_z(v, e, s)  forward transform of one block
//                                      (4 <= e <= 10), pair-split in,
//                                      interleaved out, times s
//   fft_pow2_bwd_pass1024_z(v, half, strips, B, width, levels)
//                                      the radix-2 levels of group sizes
//                                      2 half, 4 half, ..., half << levels that
//                                      join the blocks, pair-split in,
//                                      interleaved out
//   fft_pow2_fwd_pass1024_z(v, offset, n, levels, B, strips, width, groups)
//                                      the radix-2 levels of group sizes n,
//                                      n/2, ... (levels of them) that split the
//                                      range v + offset into blocks,
//                                      interleaved in, pair-split out
//   fft_bitrev_z(v, n, B)              bit reversal of n <= 8192 values, its
//                                      own inverse
//
// The whole-vector and block kernels do nothing for an order above 10. The
// pass kernels walk the positions of a group in strips of `width` (a multiple
// of 4 dividing a quarter of every group); `strips` is the number of strips
// per quarter of their first level. In the pair-split layout each 32-byte
// unit holds re(2p), re(2p + 1), im(2p), im(2p + 1).
//
// Orders 11 to 13 run the 1024-point path: backward, every block of 1024
// values through the backward block kernel and then the backward pass kernel
// (v, 1024, 4, B, 128, L - 10); forward, the forward pass kernel (v, 0, n,
// L - 10, B, n/512, 128, 1) and then every block through the forward block
// kernel.
//
// fft_pow2_radix4_twiddles_z is the static table of the whole-vector and
// block kernels: for each group size N = 1024, 512, ..., 8 (in that order,
// N/8 records from record 256 - N/4) one 12-double record per pair of
// positions a = 2r, b = 2r + 1: Re w^a, Re w^b, Im w^a, Im w^b, then the same
// for w^2a, w^2b and for w^3a, w^3b, w = exp(-2 pi i / N).
#pragma once

#include <array>
#include <cstdint>

#include "services/bvr_builds_decl.h"

namespace bvr {
using lpd_radix4_table = std::array<double, 3060>;
}

BVR_DECLARE_SIMD_BUILDS(extern const lpd_radix4_table, fft_pow2_radix4_twiddles_z, )

BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_small_z,
                        (double* data, const int32_t* order, const double* base, const double* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_small_z,
                        (double* data, const int32_t* order, const double* base, const double* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_block1024_z, (double* data, const int32_t* order, const double* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_block1024_z, (double* data, const int32_t* order, const double* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_pass1024_z,
                        (double* data, const int32_t* half_span, const int32_t* strips, const double* base,
                         const int32_t* width, const int32_t* levels))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_pass1024_z,
                        (double* data, const int32_t* offset, const int32_t* length, const int32_t* levels,
                         const double* base, const int32_t* strips, const int32_t* width, const int32_t* groups))
BVR_DECLARE_SIMD_BUILDS(void, fft_bitrev_z, (double* data, const int32_t* n, const double* base))
