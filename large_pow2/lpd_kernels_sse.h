// The SSE build's double-precision kernels of the large power-of-two path
// (8192-point groups of 512-point blocks, orders 10 and up) and the build's
// bit reversal of those orders. The arithmetic is scalar x87 double.
//
// Every kernel works in place on the interleaved complex doubles it is given,
// takes its integers and the scale by address, reads its twiddles from the
// dimension's table block and returns nothing. B is the kernel base (the first
// 32-byte boundary strictly above the block's start): group record G,
// (w^2a, w^a, w^3a) with a = rev_(L-2)(G), at B + 48G; T = B + 20n bytes holds
// the pass pairs (w^2a, w^a), 32 bytes each. Block and group indices are
// global (block j: elements 512j .. 512j + 511; group k: 8192k .. 8192k + 8191).
//
// Forward (natural in, scrambled out, scaled by s in the blocks), n = 2^L,
// L >= 14:
//   fft_pow2_fwd_pass_z_sse(data, n, T, 128, L - 13)
//   fft_pow2_fwd_pass_z_sse(data, 8192, T, 128, 4)
//   fft_pow2_fwd_block512_first_z_sse(data, 512, B, 9, s)
//   fft_pow2_fwd_block512_z_sse(data + 512j, 512, B, 9, j, s), j = 1 .. 15
//   for each group k = 1 .. n/8192 - 1:
//     fft_pow2_fwd_pass512_z_sse(data + 8192k, 8192, T, 128, 4, k)
//     fft_pow2_fwd_block512_z_sse(data + 8192k + 512i, 512, B, 9, 16k + i, s), i = 0 .. 15
// Backward (scrambled in, natural out):
//   fft_pow2_bwd_block512_first_z_sse(data, 512, B, 9, s)
//   fft_pow2_bwd_block512_z_sse(data + 512j, 512, B, 9, j, s), j = 1 .. 15
//   fft_pow2_bwd_pass_z_sse(data, 512, T, 128, 4)
//   for each group k = 1 .. n/8192 - 1:
//     fft_pow2_bwd_block512_z_sse(data + 8192k + 512i, 512, B, 9, 16k + i, s), i = 0 .. 15
//     fft_pow2_bwd_pass512_z_sse(data + 8192k, 512, T, 128, 4, k)
//   fft_pow2_bwd_pass_z_sse(data, 8192, T, 128, L - 13)
// (Orders 10 to 13 are one group of n/512 blocks: the same with L - 9 levels
// in the one pass.) Ordered data: fft_bitrev_large_z_sse(data, n, B) after the
// forward kernels or before the backward ones.
#pragma once

#include <cstdint>

namespace bvr {
namespace sse {

// Every level of block 0 (2^levels elements from data), the scale on its
// widest level (backward: last; forward: first).
void fft_pow2_bwd_block512_first_z_sse(double* data, const int32_t* length, const double* base, const int32_t* levels,
                                       const double* scale);
void fft_pow2_fwd_block512_first_z_sse(double* data, const int32_t* length, const double* base, const int32_t* levels,
                                       const double* scale);
// The same for block j >= 1 starting at start.
void fft_pow2_bwd_block512_z_sse(double* start, const int32_t* length, const double* base, const int32_t* levels,
                                 const int32_t* block, const double* scale);
void fft_pow2_fwd_block512_z_sse(double* start, const int32_t* length, const double* base, const int32_t* levels,
                                 const int32_t* block, const double* scale);

// levels joining levels from element 0, the first of span `span` (the range
// is span * 2^levels elements); group 0 of every level.
void fft_pow2_bwd_pass_z_sse(double* data, const int32_t* span, const double* pairs, const int32_t* width,
                             const int32_t* levels);
// The same inside group k (the range span * 2^levels from start is group k of
// its widest level).
void fft_pow2_bwd_pass512_z_sse(double* start, const int32_t* span, const double* pairs, const int32_t* width,
                                const int32_t* levels, const int32_t* group);
// levels splitting levels of the range of `range` elements from element 0.
void fft_pow2_fwd_pass_z_sse(double* data, const int32_t* range, const double* pairs, const int32_t* width,
                             const int32_t* levels);
// The same inside group k.
void fft_pow2_fwd_pass512_z_sse(double* start, const int32_t* range, const double* pairs, const int32_t* width,
                                const int32_t* levels, const int32_t* group);

// Moves element k to rev_L(k) for the n = 2^L elements (its own inverse):
// fixed swaps up to 16 points, the three-part table at B + 16n bytes above.
void fft_bitrev_large_z_sse(double* data, const int32_t* n, const double* base);

}  // namespace sse
}  // namespace bvr
