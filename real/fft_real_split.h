// Split steps of the real transforms of even length n = 2m that is not a
// power of two. The n real values x(0..n-1) are read as the m complex values
// z(j) = x(2j) + i x(2j+1); the engine's m-point complex transform does the
// bulk of the work and these steps connect it with the real spectrum.
//
// fft_real_fwd_post_{d,s} (data, m, table): in place, turns Z, the forward
//   m-point transform of z, into the half spectrum X(0..m) of x in PERM order:
//   R(0), R(m), R(1), I(1), ..., R(m-1), I(m-1). For 1 <= k < m - k, with
//   a = Z(k), b = Z(m-k) and the table entry (A, B) = (cos t/2, 1/2 - sin t/2),
//   t = 2 pi k/n:
//     D = (A (ai + bi) + B (ar - br), B (ai + bi) - A (ar - br))
//     X(k) = (br + Dre, Dim - bi),  X(m-k) = (ar - Dre, Dim - ai);
//   for even m the middle value X(m/2) is conj Z(m/2).
// fft_real_fwd_post_pack_{d,s} (data, m, table): the same values stored in
//   PACK order instead: R(0), R(1), I(1), ..., R(m-1), I(m-1), R(m), each
//   X(k) one element below its PERM place (no separate conversion sweep).
// fft_real_bwd_pre_{d,s} (src, dst, m, table): a PERM half spectrum into the
//   m complex values Y whose unnormalised backward m-point transform, read as
//   n reals, is n times the real sequence of that spectrum. With a = X(k),
//   b = X(m-k) and the entry (U, V) = (cos t, -sin t):
//     g = V (ar - br) - U (ai + bi),  h = U (ar - br) + V (ai + bi)
//     Y(k) = (ar + br + g, ai - bi + h),  Y(m-k) = (ar + br - g, h - (ai - bi));
//   Y(0) = (R(0) + R(m), R(0) - R(m)) and, for even m, Y(m/2) = 2 conj X(m/2).
//   src and dst are one array or do not overlap.
// fft_real_bwd_pre_pack_{d,s} (src, dst, m, table): the same from a half
//   spectrum in PACK order (no separate conversion sweep).
//
// The tables are the split_fwd / split_bwd tables of the real spec of this n,
// in the layout of the build's own table builders (fft_tables.h); the steps
// read entries 1 .. ceil(m/2) - 1 (the packed forms may load entry ceil(m/2)
// without using it). Callers guarantee m >= 3; nothing is checked, nothing
// scaled, nothing allocated.
//
// Builds: the double steps work on two pairs (k, k+1 with m-k, m-k-1) in
// packed SSE2 arithmetic in the builds whose double table is paired
// (traits::split_double_paired: SSE2, SSE3, SSSE3), one pair at a time in
// scalar code elsewhere (SSE and generic: one body, on the x87 unit). The
// single steps take two pairs in packed SSE arithmetic where
// traits::split_packed_single says so (SSE2, SSE3, SSSE3; the SSE3 moves
// spread the table entry over the lanes from the SSE3 build on, shuffles
// before), one pair in scalar code in the SSE (scalar SSE) and generic (x87)
// builds. The packed forms do the scalar operations in the same order, so
// every build that computes a precision in SSE arithmetic, packed or scalar,
// gives the same bits; the x87 copies keep wider intermediate values.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_real_fwd_post_d, (double* data, int32_t m, const double* table))
BVR_DECLARE_BUILDS(void, fft_real_fwd_post_s, (float* data, int32_t m, const float* table))
BVR_DECLARE_BUILDS(void, fft_real_fwd_post_pack_d, (double* data, int32_t m, const double* table))
BVR_DECLARE_BUILDS(void, fft_real_fwd_post_pack_s, (float* data, int32_t m, const float* table))
BVR_DECLARE_BUILDS(void, fft_real_bwd_pre_d, (const double* src, double* dst, int32_t m, const double* table))
BVR_DECLARE_BUILDS(void, fft_real_bwd_pre_s, (const float* src, float* dst, int32_t m, const float* table))
BVR_DECLARE_BUILDS(void, fft_real_bwd_pre_pack_d,
                   (const double* src, double* dst, int32_t m, const double* table))
BVR_DECLARE_BUILDS(void, fft_real_bwd_pre_pack_s, (const float* src, float* dst, int32_t m, const float* table))
