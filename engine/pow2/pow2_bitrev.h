// Bit-reversal permutations of n = 2^L complex values: out[k] = in[rev_L(k)],
// from one array into another (copy form; the arrays must not overlap) or
// within one array (in-place form). Values are moved unchanged.
//
// The SSE3, SSSE3 and SSE2 builds move 4 x 4 blocks guided by the bit-reversal
// index table and accept n = 8 (without the table) and every power of two from
// 16. The SSE and generic builds walk the bit-reversal pair table and accept
// every power of two (the copy form handles n < 8, the in-place form n < 4,
// without the table). The data may have any alignment of its element.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_bitrev_copy_c, (const float* src, float* dst, int32_t n, const int32_t* table))
BVR_DECLARE_BUILDS(void, fft_bitrev_copy_z, (const double* src, double* dst, int32_t n, const int32_t* table))
BVR_DECLARE_BUILDS(void, fft_bitrev_inplace_c, (float* data, int32_t n, const int32_t* table))
BVR_DECLARE_BUILDS(void, fft_bitrev_inplace_z, (double* data, int32_t n, const int32_t* table))
