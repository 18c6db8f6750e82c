// The 1024-point path of the large single-precision kernels, SSE, SSE2, SSE3
// and SSSE3 builds (one source): orders 13 and 14 in the SSE2, SSE3 and SSSE3
// builds, 11 to 15 in the SSE build. A vector of n = 2^m points is transformed
// in place in two phases: m - 10 radix-2 passes over the whole vector, and ten
// levels inside each 1024-point block (8 KB, transformed whole in the
// first-level cache).
//
// Every kernel takes its integers and the scale by address and returns
// nothing. B is the table block's kernel base; the block holds the quarter
// lists Q(n), Q(n/2), ..., Q(2048) back to back from B (Q(N): N/16 groups of
// 32 bytes, the real parts of w_N^k for k = 4t .. 4t + 3, then their
// imaginary parts, w_N = exp(-2 pi i / N); Q(N) lies n - N floats above B).
// The block kernels take their twiddles from their build's static table
// (fft_block1024_twiddles_c).
//
// Forward (natural order in, bit-reversed order out):
//   fwd_pass1024(v, 0, n, m - 10, B, n/1024, 256, 1, 1)
//   fwd_block1024(v + 1024 b, 10, 1, B, s)          b = 0 .. n/1024 - 1
// Backward (bit-reversed order in, natural order out):
//   bwd_block1024(v + 1024 b, 10, B, s)             b = 0 .. n/1024 - 1
//   bwd_pass1024(v, 1024, 2, B, 256, m - 10)
// Between the phases the vector is in the quad-split layout (each run of four
// values as four real parts, then four imaginary parts). The SSE build's
// forward block kernel does not scale (its compute path scales afterwards
// when the scale is not 1); every other block kernel multiplies the outputs
// of its last level by s. The passes never scale.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

// Radix-2 decimation-in-frequency passes: pass t is the level of size
// M = length / 2^t on the g 2^t sub-vectors of the `length` values from
// element `offset`, with Q(M) (the lists follow each other from `lists`),
// strips of `width` butterflies, `strips` strips per quarter in pass 0.
// Pass 0 reads interleaved values; every pass writes the quad-split layout.
BVR_DECLARE_SIMD_SINGLE_BUILDS(void, fft_pow2_fwd_pass1024_c,
                               (float* data, const int32_t* offset, const int32_t* length, const int32_t* passes,
                                const float* lists, const int32_t* strips, const int32_t* width,
                                const int32_t* unused, const int32_t* subvectors))
// The 2^a-point forward transform of one quad-split block (4 <= a <= 10),
// written interleaved in bit-reversed order; a > 10 leaves the block as it is.
BVR_DECLARE_SIMD_SINGLE_BUILDS(void, fft_pow2_fwd_block1024_c,
                               (float* block, const int32_t* order, const int32_t* unused, const float* base,
                                const float* scale))
// The 2^a-point backward transform of one interleaved block in bit-reversed
// order, left quad-split in natural order; a > 10 leaves the block as it is.
BVR_DECLARE_SIMD_SINGLE_BUILDS(void, fft_pow2_bwd_block1024_c,
                               (float* block, const int32_t* order, const float* base, const float* scale))
// Radix-2 decimation-in-time passes joining blocks of `half` values: pass t
// is the level of size M = 2 half 2^t over the vector of half 2^passes
// values, with the conjugates of Q(M), `strips` strips of `width`
// butterflies per quarter in pass 0. Quad-split in; the last pass writes
// interleaved values.
BVR_DECLARE_SIMD_SINGLE_BUILDS(void, fft_pow2_bwd_pass1024_c,
                               (float* data, const int32_t* half, const int32_t* strips, const float* lists,
                                const int32_t* width, const int32_t* passes))
