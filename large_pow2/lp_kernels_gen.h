// The generic build's single-precision group-path kernels: in-place transforms
// of one vector of n = 2^L complex floats (interleaved re, im), L >= 15, cut
// into 16384-point groups of sixteen 1024-point blocks, in portable scalar
// arithmetic. The forward path leaves its result in bit-reversed order; the
// backward path takes bit-reversed input and leaves natural order.
//
// Levels: level l (1..L) has span n/2^l and pairs positions i, i + h with
// i = 2hG + q; group G multiplies by w^rev_(L-1)(G), w = exp(-2 pi i/n)
// (backward: by its conjugate, after the difference). A kernel's range is
// group g0 of its widest level; its narrower levels use the global group
// numbers g0 * 2^t + ..., which is why the block and group indices are passed.
//
// Table regions, from the dimension's table block (kernel base B = block
// address rounded down to 16, plus 16):
//   group records at B: 24 bytes per group G = (w^2a, w^a, w^3a), a =
//     rev_(L-2)(G); record 0 holds (n, 0) first and is never read for twiddles;
//   pass pairs at P = B + 6n bytes: 16 bytes per group G = (w^2a, w^a); pair 0
//     is never read;
//   three-part bit-reversal table at B + 8n bytes.
//
// Every integer and the scale are passed by address and only read; the
// kernels check nothing (debug builds assert the table block's order and
// bit-reversal format), allocate nothing and return nothing. The forward
// composition for L >= 15 (P = B + 6n, s the scale, W = 256):
//   fwd_pass16384(v, n, P, W, L-14); fwd_pass16384(v, 16384, P, W, 4);
//   fwd_block1024_first(v, 1024, B, 10, s); fwd_block1024(v + 1024j, ..., j, s)
//   for j = 1..15; then per group k >= 1: fwd_pass_group(v + 16384k, 16384,
//   P, W, 4, k) and its blocks j = 16k..16k+15; bitrev_large for ordered data.
// The backward composition is its mirror: bitrev_large for ordered data; per
// group the sixteen blocks then bwd_passes(v, 1024, P, W, 4) (group 0) or
// bwd_pass_group(v + 16384k, 1024, P, W, 4, k); last bwd_passes(v, 16384, P,
// W, L-14). Offsets of the starts are in complex elements.
#pragma once

#include <cstdint>

namespace bvr::gen {

// Levels 1..e of the range data[0, N) as group 0 (unscaled): e odd starts with
// a radix-2 level, then radix-4 steps, each group strip by strip (W legs).
void fft_pow2_fwd_pass16384_c_gen(float* data, const int32_t* length, const float* pairs, const int32_t* strip,
                                  const int32_t* levels);
// The same e levels for a range that is group k of its widest level.
void fft_pow2_fwd_pass_group_c_gen(float* start, const int32_t* length, const float* pairs, const int32_t* strip,
                                   const int32_t* levels, const int32_t* group);
// All e levels of a 2^e-point block as group 0 / group j, every element
// multiplied once by the scale (in the first level).
void fft_pow2_fwd_block1024_first_c_gen(float* data, const int32_t* length, const float* records,
                                        const int32_t* levels, const float* scale);
void fft_pow2_fwd_block1024_c_gen(float* start, const int32_t* length, const float* records, const int32_t* levels,
                                  const int32_t* block, const float* scale);
// All e backward levels of a block, scaled in the last level.
void fft_pow2_bwd_block1024_first_c_gen(float* data, const int32_t* length, const float* records,
                                        const int32_t* levels, const float* scale);
void fft_pow2_bwd_block1024_c_gen(float* start, const int32_t* length, const float* records, const int32_t* levels,
                                  const int32_t* block, const float* scale);
// e backward levels with spans h0, 2h0, ... over h0 * 2^e elements as group 0
// / group k of the widest level (unscaled).
void fft_pow2_bwd_passes_c_gen(float* data, const int32_t* span, const float* pairs, const int32_t* strip,
                               const int32_t* levels);
void fft_pow2_bwd_pass_group_c_gen(float* start, const int32_t* span, const float* pairs, const int32_t* strip,
                                   const int32_t* levels, const int32_t* group);
// In-place bit reversal of n elements: position i receives element rev_L(i).
// n <= 16 by fixed swaps, n >= 32768 from the three-part table at B + 8n;
// the lengths between (whose table blocks hold no such table) by computing
// the reversal directly. `unused` is not read.
void fft_pow2_bitrev_large_c_gen(float* data, const int32_t* length, const int32_t* unused, const float* base);

}  // namespace bvr::gen
