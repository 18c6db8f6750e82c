// The generic build's single-precision kernels of the short orders (L <= 14):
// in-place transforms of one vector of n = 2^L complex floats (interleaved
// re, im) in portable scalar arithmetic, every twiddle and the permutation
// list taken from the dimension's table block. The forward kernels take
// natural order and leave bit-reversed order; the backward kernels take
// bit-reversed order and leave natural order.
//
// Table regions, from the kernel base B (block address rounded down to 16,
// plus 16); w = exp(-2 pi i/N) of the transform length N the table serves:
//   L <= 10: the twiddle table at B, entry t = w^t, entry N/4 + t = w^2t,
//     entry N/2 + t = w^3t, t = 1 .. N/4 - 1 (N = n);
//   11 <= L <= 14: the quarter table at B, entry t = w^t, t = 1 .. n/4 - 1
//     (N = n), and the twiddle table of N = 1024 at B + 2n bytes;
//   32 <= n <= 16384: the swap pair list at B + 8n bytes (int32 words 0, 2P,
//     then P pairs of float offsets (2i, 2 rev_L(i)), i < rev_L(i)).
//
// The compute path (dft_pow2_short_c_gen), s the scale:
//   forward, L <= 10: fwd_small(v, L, 1, B, s);
//   forward, 11 <= L <= 14: fwd_pass1024(v, n, -, L - 10, B, n/1024, 256, 1, 1),
//     then fwd_small(v + 1024j, 10, 1, B + 2n bytes, s) for every block j;
//   backward, L <= 10: bwd_small(v, n, B, L, s) (n = 2 is a plain butterfly);
//   backward, 11 <= L <= 14: bwd_small(v + 1024j, 1024, B + 2n bytes, 10, s)
//     for every block j, then bwd_pass1024(v, 10, L, B, 256, n/1024);
//   ordered data: bitrev_small(v, n, -, B) after the forward and before the
//   backward kernels.
// Every element is multiplied by s exactly once, in the whole-vector kernels;
// the splitting and joining levels never scale.
//
// Every integer and the scale are passed by address and only read; the
// kernels check nothing (debug builds assert the swap pair list's form),
// allocate nothing and return nothing.
#pragma once

#include <cstdint>

namespace bvr::gen {

// The whole forward transform of 2^L points, L = 1 .. 10: radix-4
// decimation in frequency, the last pass (radix-4, or radix-2 after an
// 8-point pass for odd L) scaled. `unused` is not read.
void fft_pow2_fwd_small_c_gen(float* data, const int32_t* order, const int32_t* unused, const float* table,
                              const float* scale);
// The whole backward transform of n = 2^L points, L = 2 .. 10: radix-4
// decimation in time, the first pass (radix-4, or radix-2 before an 8-point
// pass for odd L) scaled.
void fft_pow2_bwd_small_c_gen(float* data, const int32_t* length, const float* table, const int32_t* order,
                              const float* scale);
// e forward radix-2 levels (decimation in frequency) over `groups` ranges of
// `length` points: level t has span length/2^(t+1), butterfly q multiplies
// the difference by w^(q step 2^t) from the quarter table (-i times the
// entry of q - span/2 in the second half). Each half of a group runs in
// `strips` >> t strips of `strip` butterflies, strip position by strip
// position across the groups. `unused` is not read; no scaling.
void fft_pow2_fwd_pass1024_c_gen(float* data, const int32_t* length, const int32_t* unused, const int32_t* levels,
                                 const float* quarter, const int32_t* strips, const int32_t* strip,
                                 const int32_t* step, const int32_t* groups);
// The L - b backward radix-2 levels (decimation in time) with spans 2^b,
// 2^(b+1), .., n/2 above blocks of 2^b points: butterfly q of span h
// multiplies x[q + h] by conj(w^(q n/2h)) (i times the conjugated entry of
// q - h/2 in the second half). `step` counts floats: the first level's
// twiddle step in quarter-table entries is step/2, halved from level to
// level. Strips of `strip` butterflies as above; no scaling.
void fft_pow2_bwd_pass1024_c_gen(float* data, const int32_t* block_order, const int32_t* order,
                                 const float* quarter, const int32_t* strip, const int32_t* step);
// In-place bit reversal of n <= 16384 elements: position i receives element
// rev_L(i); n <= 16 by fixed swaps, else the swap pair list at B + 8n bytes.
// `unused` is not read.
void fft_pow2_bitrev_small_c_gen(float* data, const int32_t* length, const int32_t* unused, const float* base);

}  // namespace bvr::gen
