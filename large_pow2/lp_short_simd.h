// Whole-vector kernels of the large single-precision power-of-two transforms
// for the short orders, SSE to SSSE3 builds (lp_short_simd.cpp): a vector of
// n = 2^m complex values (interleaved floats) transformed in place in one
// call, level by level over the whole vector, with the twiddles of the
// build's static tables (lp_static_tables_c.h). Integers and the scale are
// passed by address; base is the kernel base of the dimension's table block
// built for this n; no kernel returns anything.
//
// SSE2, SSE3 and SSSE3 builds, orders 1 .. 12 (one source, suffixes _sse2,
// _sse3, _ssse3):
//   fft_pow2_fwd_small_c(v, m, unused, base, s)
//     forward, natural order in, bit-reversed order out, every output times s
//     (folded into the first level); orders outside 1 .. 12 leave v as it is.
//   fft_pow2_bwd_small_c(v, m, base, s)
//     backward, bit-reversed order in, natural order out, times s (folded
//     into the last level); orders outside 1 .. 12 leave v as it is.
//   fft_pow2_fwd_small_ordered_c(v, m, base, scratch, s)
//   fft_pow2_bwd_small_ordered_c(v, m, base, scratch, s)
//     natural order on both sides, through the scratch vector (8n bytes,
//     16-byte aligned): the first level reads v in bit-reversed order with
//     list L1 of the three-part table at base + 8n, the last writes v.
//     Orders 4 .. 12 (order 4 needs no table); others leave v as it is.
//   fft_pow2_bitrev_small_c(v, n, unused, base)
//     the bit-reversal permutation of n <= 4096 values: fixed swaps up to
//     n = 16, the three-part table at base + 8n above.
// SSE build, orders 1 .. 10:
//   fft_pow2_fwd_small_c_sse(v, m, unused, base)   forward, unscaled
//   fft_pow2_bwd_small_c_sse(v, m, base, s)        backward, times s
//   fft_pow2_bitrev_c_sse (lp_kernels_sse.h) is the SIMD builds'
//   fft_pow2_bitrev_small_c: one body serves the four builds.
// Orders 1 .. 3 read rho = sqrt(1/2) from base + 16 bytes.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_small_c,
                        (float* v, const int32_t* m, const int32_t* unused, const void* base, const float* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_small_c,
                        (float* v, const int32_t* m, const void* base, const float* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_fwd_small_ordered_c,
                        (float* v, const int32_t* m, const void* base, float* scratch, const float* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bwd_small_ordered_c,
                        (float* v, const int32_t* m, const void* base, float* scratch, const float* scale))
BVR_DECLARE_SIMD_BUILDS(void, fft_pow2_bitrev_small_c,
                        (float* v, const int32_t* n, const int32_t* unused, const void* base))

namespace bvr {
namespace sse {
void fft_pow2_fwd_small_c_sse(float* v, const int32_t* m, const int32_t* unused, const void* base);
void fft_pow2_bwd_small_c_sse(float* v, const int32_t* m, const void* base, const float* scale);
}  // namespace sse
}  // namespace bvr
