// The whole-vector kernels of the x87 builds (SSE and generic), double
// precision, for vectors of n = 2^L interleaved complex doubles, L <= 9, and
// the bit reversal of those orders. They work in place, take every integer and
// the scale by address (only read), allocate nothing and return nothing.
//
// Both builds run the same classic radix-4 passes in the same order, with a
// twiddle that varies along the butterfly group. Backward (decimation in
// time, scrambled in, natural out): L even: a scaled span-1 pass, then spans
// 4, 16, 64; L odd: a scaled pass on consecutive pairs, a span-2 pass, then
// spans 8, 32, 128 (each while 4h <= n). Forward (decimation in frequency,
// natural in, scrambled out): spans n/4, n/16, ... down to 4, then L odd: the
// span-2 pass and the scaled pairs; L even: the scaled span-1 pass. A pass of
// span h multiplies by W^q, W^2q, W^3q, W = exp(-2 pi i/(4h)) (backward: their
// conjugates). The builds differ only in where these come from:
//   SSE: the static span tables fft_static_twiddles_z_sse;
//   generic: the quarter twiddle table at the table block's kernel base B
//     (entry t = w^t, n/4 + t = w^2t, n/2 + t = w^3t, w = exp(-2 pi i/n)).
// The bit reversals exchange fixed pairs up to 16 points and otherwise every
// pair of the swap pair list of the table block: at B + 4n bytes in the SSE
// build (count of pairs), at B + 16n bytes in the generic build (count of
// words).
//
// Calling order of the compute functions (s the direction's scale):
//   backward, 2 <= L <= 9: bitrev for ordered data, then bwd_small;
//   forward, 1 <= L <= 9: fwd_small, then bitrev for ordered data.
// Orders 10 to 13 run one group of the block path (lpd_kernels_sse.h,
// lpd_kernels_gen.h) with L - 9 splitting or joining levels.
#pragma once

#include <array>
#include <cstdint>

#include "engine/pow2/lp_const_roots.h"

namespace bvr {

namespace sse {

// The span tables for h = 128, 64, 32, 16, 8, 4, then the same three rows for
// h = 2, whose first value is (cos(pi/4), -sin(pi/4)). One copy serves both
// directions.
inline constexpr int64_t lpd_span_largest = 128;
inline constexpr int64_t lpd_span_smallest = 2;
extern const std::array<double, lp_roots::span_tables_reals(lpd_span_largest, lpd_span_smallest)>
    fft_static_twiddles_z_sse;

// Whole backward transform, 1 <= L <= 9 (other orders: nothing).
void fft_pow2_bwd_small_z_sse(double* data, const int32_t* n, const int32_t* order, const double* scale);
// Whole forward transform, 1 <= L <= 9; any other L leaves the data untouched.
void fft_pow2_fwd_small_z_sse(double* data, const int32_t* order, const double* scale);
// Bit reversal of n <= 512 elements; its own inverse.
void fft_bitrev_z_sse(double* data, const int32_t* n, const double* base);

}  // namespace sse

namespace gen {

void fft_pow2_bwd_small_z_gen(double* data, const int32_t* n, const double* base, const int32_t* order,
                              const double* scale);
void fft_pow2_fwd_small_z_gen(double* data, const int32_t* order, const double* base, const double* scale);
void fft_bitrev_z_gen(double* data, const int32_t* n, const double* base);

}  // namespace gen

}  // namespace bvr
