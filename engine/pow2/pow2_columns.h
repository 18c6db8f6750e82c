// Column passes of the split driver.
//
// One level of the split driver sees its array of N = R A complex values as
// R = 2^s rows of A contiguous values. Once every row is transformed, the
// column step finishes the last s radix-2 stages of the decimation-in-time
// transform along the columns. Counts and strides are 32-bit element counts;
// pointers address complex elements as stored (interleaved pairs, or the split
// layout of the radix-4 passes: groups of 4 single / 2 double values stored as
// their real parts, then their imaginary parts).
//
// SSE3, SSSE3 and SSE2 builds (both precisions; the three builds run the same
// code), for a group of K adjacent columns:
// - gather (src, work, stride, rows, cols): work[t cols + u] = src[t stride + u]
//   for t < rows, u < cols; whole 64-byte units are moved (cols a multiple of
//   8 single / 4 double), src of any alignment of its element, work 16-byte
//   aligned. Also the tile load of the tiled bit reversal.
// - radix4_fwd/inv (in, out, d, g, records): for every block b < g and every
//   position p < d, one radix-4 butterfly on the elements 4 d b + p + {0, d,
//   2d, 3d}, the leg at +d times w^2e, the leg at +2d times w^e, the leg at +3d
//   times w^3e, with the record of p (the same records for every block; one
//   96-byte record per 4 single / 2 double positions: re, im of w^e, of w^2e,
//   of w^3e). The inverse multiplies by the conjugates and exchanges +-i. in
//   may be out; both 16-byte aligned, split layout.
// - radix2_fwd/inv (in, out, d, g, records): for every block b < g and every
//   p < d: t = x[2 d b + p + d] w^e; x[.. p] = x0 + t, x[.. p + d] = x0 - t;
//   32-byte records (re, im of w^e).
// - scatter (dst, work, stride, rows, cols, interleave): the inverse copy of
//   the gather; interleave 1 (and only 1) turns every split group into
//   interleaved pairs, any other value copies the bytes unchanged. Also the
//   tile store of the tiled bit reversal (interleave 0).
//
// SSE build, single precision, for the 4 columns q0 .. q0 + 3 (q0, stride and
// rows multiples of 4):
// - gather_twiddle (src, work, records, forward, stride, rows): element
//   (t, q0 + i) of the split-layout rows times the twiddle of lane i of record
//   t (32 bytes: 4 real parts, then 4 imaginary parts), conjugated unless
//   forward is 1, stored as element t of column vector i (work + i rows
//   values) as an interleaved pair.
// - scatter (dst, work, stride, rows, interleave): element t of the
//   split-layout column vector i goes to (t, q0 + i); interleave 1 writes each
//   row's four values as interleaved pairs, any other value as one split group.
//
// The kernels check nothing, allocate nothing and keep no state; every count
// is at least 1.
#pragma once

#include <cstdint>

namespace bvr {

#define BVR_POW2_COLUMNS_SIMD(sfx)                                                                                   \
  void fft_split_cols_gather_c_##sfx(const float* src, float* work, int32_t stride, int32_t rows, int32_t cols);    \
  void fft_split_cols_gather_z_##sfx(const double* src, double* work, int32_t stride, int32_t rows, int32_t cols);  \
  void fft_split_cols_scatter_c_##sfx(float* dst, const float* work, int32_t stride, int32_t rows, int32_t cols,     \
                                      int32_t interleave);                                                           \
  void fft_split_cols_scatter_z_##sfx(double* dst, const double* work, int32_t stride, int32_t rows, int32_t cols,   \
                                      int32_t interleave);                                                           \
  void fft_split_cols_radix4_fwd_c_##sfx(const float* in, float* out, int32_t d, int32_t g, const float* records);   \
  void fft_split_cols_radix4_inv_c_##sfx(const float* in, float* out, int32_t d, int32_t g, const float* records);   \
  void fft_split_cols_radix2_fwd_c_##sfx(const float* in, float* out, int32_t d, int32_t g, const float* records);   \
  void fft_split_cols_radix2_inv_c_##sfx(const float* in, float* out, int32_t d, int32_t g, const float* records);   \
  void fft_split_cols_radix4_fwd_z_##sfx(const double* in, double* out, int32_t d, int32_t g,                        \
                                         const double* records);                                                     \
  void fft_split_cols_radix4_inv_z_##sfx(const double* in, double* out, int32_t d, int32_t g,                        \
                                         const double* records);                                                     \
  void fft_split_cols_radix2_fwd_z_##sfx(const double* in, double* out, int32_t d, int32_t g,                        \
                                         const double* records);                                                     \
  void fft_split_cols_radix2_inv_z_##sfx(const double* in, double* out, int32_t d, int32_t g, const double* records);

namespace sse2 {
BVR_POW2_COLUMNS_SIMD(sse2)
}
namespace sse3 {
BVR_POW2_COLUMNS_SIMD(sse3)
}
namespace ssse3 {
BVR_POW2_COLUMNS_SIMD(ssse3)
}
#undef BVR_POW2_COLUMNS_SIMD

namespace sse {
void fft_split_cols_gather_twiddle_c_sse(const float* src, float* work, const float* records, int32_t forward,
                                         int32_t stride, int32_t rows);
void fft_split_cols_scatter_c_sse(float* dst, const float* work, int32_t stride, int32_t rows, int32_t interleave);
}  // namespace sse

}  // namespace bvr
