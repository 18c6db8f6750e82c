// Radix-4 butterfly passes: they turn n = 2^L complex values standing in
// bit-reversed order into their transform in natural order, in place, without
// scaling. Forward: X_k = sum x_j exp(-2 pi i jk/n); inverse: exp(+...).
//
// SIMD forms (single precision in the SSE to SSSE3 builds, double precision in
// the SSE2 to SSSE3 builds): (data, n, twiddles, work, interleave). The data
// may have any alignment of its element; when it is not 16-byte aligned the
// passes work in `work` (16-byte aligned, 8n or 16n bytes), otherwise work is
// never touched and may be null. interleave 1 asks for interleaved output,
// any other value leaves the split layout.
//
// x87 forms (single precision in the generic build, double precision in the
// SSE and generic builds): (data, n, twiddles), interleaved throughout, for
// n = 4 .. 1024 (even orders) and 8 .. 512 (odd orders), with the k-major
// table of the length n.
#pragma once

#include <cstdint>

namespace bvr {
namespace gen {
void fft_radix4_fwd_c_gen(float* data, int32_t n, const float* twiddles);
void fft_radix4_inv_c_gen(float* data, int32_t n, const float* twiddles);
void fft_radix4_fwd_z_gen(double* data, int32_t n, const double* twiddles);
void fft_radix4_inv_z_gen(double* data, int32_t n, const double* twiddles);
}  // namespace gen
namespace sse {
void fft_radix4_fwd_c_sse(float* data, int32_t n, const float* twiddles, float* work, int32_t interleave);
void fft_radix4_inv_c_sse(float* data, int32_t n, const float* twiddles, float* work, int32_t interleave);
void fft_radix4_fwd_z_sse(double* data, int32_t n, const double* twiddles);
void fft_radix4_inv_z_sse(double* data, int32_t n, const double* twiddles);
}  // namespace sse
#define BVR_POW2_RADIX4_SIMD(sfx)                                                                                \
  void fft_radix4_fwd_c_##sfx(float* data, int32_t n, const float* twiddles, float* work, int32_t interleave);   \
  void fft_radix4_inv_c_##sfx(float* data, int32_t n, const float* twiddles, float* work, int32_t interleave);   \
  void fft_radix4_fwd_z_##sfx(double* data, int32_t n, const double* twiddles, double* work, int32_t interleave); \
  void fft_radix4_inv_z_##sfx(double* data, int32_t n, const double* twiddles, double* work, int32_t interleave);
namespace sse2 {
BVR_POW2_RADIX4_SIMD(sse2)
}
namespace sse3 {
BVR_POW2_RADIX4_SIMD(sse3)
}
namespace ssse3 {
BVR_POW2_RADIX4_SIMD(ssse3)
}
#undef BVR_POW2_RADIX4_SIMD
}  // namespace bvr
