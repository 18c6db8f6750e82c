// Recombination tables of the real power-of-two transforms. A real transform
// of N = 2^m points runs a complex transform of N/2 points and recombines its
// result using the angles t_j = 2 pi j / N of a quarter circle:
//   forward table (the spec's split_fwd):  a_j = 0.5 cos t_j, b_j = 0.5 - 0.5 sin t_j
//   backward table (the spec's split_bwd): p_j = cos t_j,     q_j = -sin t_j
// Every value is read from the quarter-wave sine table S of order A >= m
// (S[k] = sin(2 pi k / 2^A); the static table of order 10 for m <= 10, the
// spec's own table of order m above): cos t_j = S[s (N/4 - j)] and
// sin t_j = S[s j] with s = 2^(A - m). The halving is exact, b_j is rounded
// once, p_j and q_j are the table's own values.
//
// Each table holds N/4 entries (2N bytes single, 4N bytes double) in the
// build's arrangement (traits pow2_real_form_c / _z):
//   SSE3, SSSE3, SSE2 single: j = 1 .. N/4, 32-byte groups of four entries,
//                             first fields for j+1, j, j+3, j+2, then second
//                             fields in the same lane order
//   SSE single:               as above, lanes j, j+1, j+2, j+3
//   SSE3, SSSE3, SSE2 double: j = 1 .. N/4, 32-byte groups of two entries,
//                             first fields for j, j+1, then second fields
//   SSE double, generic:      j = 0 .. N/4 - 1, interleaved pairs
// (first field a or p, second field b or q).
//
// Every builder takes the order m (4 .. 30), the sine table and its order A,
// and the 32-byte aligned address to write at, and returns the first 32-byte
// boundary at or after the end of what it wrote: the spec's initialiser puts
// the forward table at the next free aligned address and the backward table
// where the forward builder's return points.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void*, fft_real_tables_s, (int32_t m, const float* sine, int32_t sine_order, void* out))
BVR_DECLARE_BUILDS(void*, fft_real_tables_d, (int32_t m, const double* sine, int32_t sine_order, void* out))

namespace bvr {

// Backward builders. The SSE2 and SSSE3 builds lay their tables out alike and
// share one copy, compiled with the SSE2 build.
namespace gen {
void* fft_real_twiddles_s_gen(int32_t m, const float* sine, int32_t sine_order, void* out);
void* fft_real_twiddles_d_gen(int32_t m, const double* sine, int32_t sine_order, void* out);
}  // namespace gen
namespace sse {
void* fft_real_twiddles_s_sse(int32_t m, const float* sine, int32_t sine_order, void* out);
void* fft_real_twiddles_d_sse(int32_t m, const double* sine, int32_t sine_order, void* out);
}  // namespace sse
namespace sse3 {
void* fft_real_twiddles_s_sse3(int32_t m, const float* sine, int32_t sine_order, void* out);
void* fft_real_twiddles_d_sse3(int32_t m, const double* sine, int32_t sine_order, void* out);
}  // namespace sse3
void* fft_real_twiddles_s(int32_t m, const float* sine, int32_t sine_order, void* out);
void* fft_real_twiddles_d(int32_t m, const double* sine, int32_t sine_order, void* out);

}  // namespace bvr

#ifdef BVR_BUILD
#include "services/bvr_build.h"

BVR_BEGIN
// The backward builder of the build being compiled: the shared copy in the
// SSE2 and SSSE3 builds, the build's own elsewhere.
inline void* real_twiddles(int32_t m, const float* sine, int32_t sine_order, void* out) {
#if BVR_BUILD_IS_SSE2 || BVR_BUILD_IS_SSSE3
  return ::bvr::fft_real_twiddles_s(m, sine, sine_order, out);
#else
  return BVR_SFX(fft_real_twiddles_s)(m, sine, sine_order, out);
#endif
}
inline void* real_twiddles(int32_t m, const double* sine, int32_t sine_order, void* out) {
#if BVR_BUILD_IS_SSE2 || BVR_BUILD_IS_SSSE3
  return ::bvr::fft_real_twiddles_d(m, sine, sine_order, out);
#else
  return BVR_SFX(fft_real_twiddles_d)(m, sine, sine_order, out);
#endif
}
BVR_END
#endif
