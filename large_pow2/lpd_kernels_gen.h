// The generic build's double-precision block-path kernels: in-place
// transforms of one vector of n = 2^L complex doubles (interleaved re, im),
// L >= 10, cut into 512-point blocks and 8192-point groups, in portable
// scalar arithmetic (the steps of lp_scalar_steps.h). The forward path leaves
// its result in bit-reversed order; the backward path takes bit-reversed
// input and leaves natural order.
//
// Table regions, from the dimension's table block (kernel base B = block
// address rounded down to 16, plus 16):
//   group records at B: 48 bytes per group G = (w^2a, w^a, w^3a), a =
//     rev_(L-2)(G); record 0 is ((1, 0), (1, 0), (1, 0));
//   pass pairs at T = B + 20n bytes: 32 bytes per group G = (w^2a, w^a);
//   three-part bit-reversal table at B + 16n bytes.
//
// Every integer and the scale are passed by address and only read; the
// kernels check nothing (debug builds assert that the table block was built
// for the range they work on and that the bit-reversal data is the three-part
// table of n), allocate nothing and return nothing. Block and group indices
// are global: block j is elements 512j .. 512j + 511, group k is 8192k ..
// 8192k + 8191. The compositions for L >= 14 (s the direction's scale, W =
// 128, offsets of the starts in complex elements):
//   forward: fwd_pass(v, n, T, W, L-13); fwd_pass(v, 8192, T, W, 4);
//     fwd_block512_first(v, 512, B, 9, s); fwd_block512(v + 512j, 512, B, 9,
//     j, s) for j = 1..15; then per group k >= 1: fwd_pass512(v + 8192k,
//     8192, T, W, 4, k) and its blocks j = 16k..16k+15; bitrev_large(v, n, B)
//     for ordered data.
//   backward, the mirror: bitrev_large for ordered data; per group the
//     sixteen blocks then bwd_pass(v, 512, T, W, 4) (group 0) or
//     bwd_pass512(v + 8192k, 512, T, W, 4, k); last bwd_pass(v, 8192, T, W,
//     L-13).
// Every element is scaled once, in its block; the passes never scale. Orders
// 10 to 13 run one group: the first pass call (forward) or the last
// (backward) then has L - 9 levels.
#pragma once

#include <cstdint>

namespace bvr::gen {

// All levels of a 2^e-point block (e = 9 from the compute functions) as
// block 0 / block j, every element multiplied once by the scale: forward in
// the first level, backward in the last.
void fft_pow2_fwd_block512_first_z_gen(double* data, const int32_t* length, const double* base,
                                       const int32_t* order, const double* scale);
void fft_pow2_fwd_block512_z_gen(double* start, const int32_t* length, const double* base, const int32_t* order,
                                 const int32_t* block, const double* scale);
void fft_pow2_bwd_block512_first_z_gen(double* data, const int32_t* length, const double* base,
                                       const int32_t* order, const double* scale);
void fft_pow2_bwd_block512_z_gen(double* start, const int32_t* length, const double* base, const int32_t* order,
                                 const int32_t* block, const double* scale);
// The first e forward levels of the range data[0, R) as group 0 of its
// widest level (e odd starts with a radix-2 level), radix-4 steps strip by
// strip (W legs); unscaled.
void fft_pow2_fwd_pass_z_gen(double* data, const int32_t* range, const double* pairs, const int32_t* strip,
                             const int32_t* levels);
// The same e levels for a range that is group k of its widest level.
void fft_pow2_fwd_pass512_z_gen(double* start, const int32_t* range, const double* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* group);
// e backward levels with spans h0, 2h0, ... over h0 * 2^e elements as group 0
// / group k of the widest level (e odd ends with a radix-2 level); unscaled.
void fft_pow2_bwd_pass_z_gen(double* data, const int32_t* span, const double* pairs, const int32_t* strip,
                             const int32_t* levels);
void fft_pow2_bwd_pass512_z_gen(double* start, const int32_t* span, const double* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* group);
// In-place bit reversal of n elements: position i receives element rev_L(i);
// its own inverse. n >= 1024 from the three-part table at B + 16n; shorter
// lengths, whose table blocks hold no such table, by computing the reversal
// (the base is then not read).
void fft_bitrev_large_z_gen(double* data, const int32_t* length, const double* base);

}  // namespace bvr::gen
