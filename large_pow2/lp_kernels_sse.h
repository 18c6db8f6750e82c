// The SSE build's kernels of the large single-precision power-of-two
// transforms, orders 16 and up (the range path), and the build's bit reversal.
//
// Every kernel works in place on the vector it is given, takes its integers
// (and the scale) by address, reads its twiddles from the dimension's table
// block through the addresses its caller forms from the kernel base B (the
// first 32-byte boundary strictly above the block's start), and returns
// nothing. The kernels of one path run as a whole sequence on one vector:
// between the first kernel and the last the vector is held in the quad-split
// layout (32-byte units, unit p holding re(4p) .. re(4p + 3), im(4p) ..
// im(4p + 3)).
//
// Forward (natural order in, scrambled order out, unscaled), for n = 2^L,
// L >= 16, with K = B + 6n bytes and P = K + 64:
//   fft_pow2_fwd_pass32768_c_sse(data, n, P, 256, L - 15, P)
//   fft_pow2_fwd_pass512_first_c_sse(data, 32768, P, 256, 6)
//   fft_pow2_fwd_block512_first_c_sse(data, 512, B, K, 9)
//   fft_pow2_fwd_block512_c_sse(data + 512j elements, 512, B, 9, j), j = 1 .. 63
//   for each range k = 1 .. n/32768 - 1:
//     fft_pow2_fwd_pass512_c_sse(data + 32768k elements, 32768, P, 256, 6, k)
//     fft_pow2_fwd_block512_c_sse(data + 32768k + 512i elements, 512, B, 9, 64k + i),
//       i = 0 .. 63
// Backward (scrambled order in, natural order out, scaled by s):
//   fft_pow2_bwd_block512_first_c_sse(data, 512, B, K, 9)
//   fft_pow2_bwd_block512_c_sse(data + 512j elements, 512, B, 9, j), j = 1 .. 63
//   fft_pow2_bwd_pass512_first_c_sse(data, 512, P, 256, 6)
//   for each range k = 1 .. n/32768 - 1:
//     fft_pow2_bwd_block512_c_sse(data + 32768k + 512i elements, 512, B, 9, 64k + i),
//       i = 0 .. 63
//     fft_pow2_bwd_pass512_c_sse(data + 32768k elements, 512, P, 256, 6, k)
//   fft_pow2_bwd_pass32768_c_sse(data, 32768, P, 256, L - 15, s)
// Bit reversal (ordered output after the forward kernels, ordered input before
// the backward ones): fft_pow2_bitrev_c_sse(data, n, 1, B), reading the
// three-part table at B + 8n for n >= 32.
#pragma once

#include <cstdint>

namespace bvr {
namespace sse {

// Levels 1 .. e of the n elements as group 0 (interleaved in, quad-split
// out), no scale. The sixth argument is not read.
void fft_pow2_fwd_pass32768_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                  const int32_t* levels, const float* unused);
// e levels of the range of n elements from data as group 0 of its first level.
void fft_pow2_fwd_pass512_first_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                      const int32_t* levels);
// The same for the range from start, group k of its first level.
void fft_pow2_fwd_pass512_c_sse(float* start, const int32_t* n, const float* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* k);
// The e levels of block 0 (n = 2^e elements), quad-split in, interleaved out;
// its first groups take their twiddles from the constant vectors.
void fft_pow2_fwd_block512_first_c_sse(float* data, const int32_t* n, const float* records, const float* consts,
                                       const int32_t* levels);
// The e levels of block j, with every group's record.
void fft_pow2_fwd_block512_c_sse(float* start, const int32_t* n, const float* records, const int32_t* levels,
                                 const int32_t* j);

// The e levels of block 0 of the backward transform, interleaved in,
// quad-split out.
void fft_pow2_bwd_block512_first_c_sse(float* data, const int32_t* n, const float* records, const float* consts,
                                       const int32_t* levels);
void fft_pow2_bwd_block512_c_sse(float* start, const int32_t* n, const float* records, const int32_t* levels,
                                 const int32_t* j);
// The e levels joining the 2^e blocks of n elements from data into range 0.
void fft_pow2_bwd_pass512_first_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                      const int32_t* levels);
// The same for the range from start, group k of its first level.
void fft_pow2_bwd_pass512_c_sse(float* start, const int32_t* n, const float* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* k);
// Levels 1 .. e of the vector of n * 2^e elements, every output multiplied by
// s (quad-split in, interleaved out); also when s is 1.
void fft_pow2_bwd_pass32768_c_sse(float* data, const int32_t* n, const float* pairs, const int32_t* strip,
                                  const int32_t* levels, const float* scale);

// The bit-reversal permutation of the n interleaved elements (the third
// argument is not read). base is the kernel base of a table block built for n.
// The same routine as the SIMD builds' fft_pow2_bitrev_small_c, defined with
// it in lp_short_simd.cpp.
void fft_pow2_bitrev_c_sse(float* data, const int32_t* n, const int32_t* unused, const void* base);

}  // namespace sse
}  // namespace bvr
