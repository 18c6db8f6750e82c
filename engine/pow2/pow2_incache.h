// In-cache transforms: a whole complex transform of n = 2^L points in one
// routine, whose first pass gathers the source in bit-reversed order through
// the bit-reversal index table and does the first butterflies at once, the
// middle passes run on an intermediate area in the split layout, and the last
// pass writes the result in natural order as interleaved pairs. No scaling.
//
// Arguments (src, dst, n, twiddles, bitrev, work): src and dst may be equal (in
// place) but must not overlap otherwise, and may have any alignment of their
// element; n is 8 or a power of two from 16 up to the build's in-cache limit;
// twiddles and bitrev are the spec's tables for log2 n; work (16-byte aligned,
// 8n or 16n bytes) holds the intermediate area unless src and dst differ and
// dst is 16-byte aligned, when it may be null.
//
// Single precision: SSE, SSE2, SSE3, SSSE3 builds. Double precision: SSE2,
// SSE3, SSSE3 builds.
#pragma once

#include <cstdint>

#define BVR_POW2_SMALL_C(sfx)                                                                                \
  void fft_small_fwd_c_##sfx(const float* src, float* dst, int32_t n, const float* twiddles,                \
                             const int32_t* bitrev, float* work);                                           \
  void fft_small_inv_c_##sfx(const float* src, float* dst, int32_t n, const float* twiddles,                \
                             const int32_t* bitrev, float* work);
#define BVR_POW2_SMALL_Z(sfx)                                                                                \
  void fft_small_fwd_z_##sfx(const double* src, double* dst, int32_t n, const double* twiddles,             \
                             const int32_t* bitrev, double* work);                                          \
  void fft_small_inv_z_##sfx(const double* src, double* dst, int32_t n, const double* twiddles,             \
                             const int32_t* bitrev, double* work);

namespace bvr {
namespace sse {
BVR_POW2_SMALL_C(sse)
}
namespace sse2 {
BVR_POW2_SMALL_C(sse2)
BVR_POW2_SMALL_Z(sse2)
}  // namespace sse2
namespace sse3 {
BVR_POW2_SMALL_C(sse3)
BVR_POW2_SMALL_Z(sse3)
}  // namespace sse3
namespace ssse3 {
BVR_POW2_SMALL_C(ssse3)
BVR_POW2_SMALL_Z(ssse3)
}  // namespace ssse3
}  // namespace bvr

#undef BVR_POW2_SMALL_C
#undef BVR_POW2_SMALL_Z
