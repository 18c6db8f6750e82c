// Short complex codelets and the complex DFT codelet table.
//
// A codelet transforms N interleaved complex values (real part, imaginary
// part) in straight-line code, without tables, loops or work memory:
//   forward  y_k = sum_j x_j e^(-2 pi i jk/N),
//   inverse  y_k = sum_j x_j e^(+2 pi i jk/N),  k = 0 .. N-1, unnormalised;
// a scaled codelet multiplies its result by a factor. Lengths 1 and 2 serve
// both directions. Every codelet reads all of its input before it writes the
// first output value, so `src` may equal `dst`; partly overlapping arrays are
// not supported. No alignment is required and nothing is checked.
//
// Forms: plain (src, dst); scaled (src, dst, factor), the factor by value in
// the data's precision (`_c`: 32-bit floats, `_z`: 64-bit floats).
//
// Every build has its own copy of every codelet, named with the build suffix
// (fft_codelet4_fwd_c_gen ... fft_codelet4_fwd_c_ssse3): the lengths 1, 2 and
// 4 are one computation for all builds and the eight-point codelets are the
// same computation in every build, so all builds give bit-identical results;
// the per-build copies only keep each build's instruction set to itself.
//
// Rounding:
//   lengths 1, 2, 4, 8: every addition, subtraction and multiplication is
//     rounded to the element type (also where the generic and SSE builds of a
//     32-bit target compute on the x87 unit);
//   length 3: intermediate values are carried in long double and each output
//     is rounded once, when it is stored.
// Codelets that compute on the x87 unit set its precision control for their
// own arithmetic and give the caller's setting back, so results do not depend
// on it.
#pragma once

#include <cstdint>

namespace bvr {

// The two halves of a codelet-table row: the plain codelets for n = 1 .. 4 at
// plain[n - 1] and the scaled codelets at scaled[n - 1].
template <class Real>
struct fft_codelet_half_t {
  void (*plain[4])(const Real* src, Real* dst);
  void (*scaled[4])(const Real* src, Real* dst, Real factor);
};

// One row of a complex DFT codelet table: eight function addresses whose type
// depends on the row's precision. Rows 0 to 3 hold single-precision codelets
// (member `c` is the one initialised), rows 4 to 7 double-precision codelets
// (member `z`). A reader takes the member of its own precision, for example
// through fft_dft_codelet_half_of<Real>::member; the other member is never read.
union fft_dft_codelet_row {
  fft_codelet_half_t<float> c;
  fft_codelet_half_t<double> z;
};

// Row numbers: 4 x precision (0 single, 1 double) + 2 x direction (0 forward,
// 1 inverse) + kind (0 first kind, 1 second kind).
enum : int32_t {
  fft_dft_row_c_fwd = 0,
  fft_dft_row_c_fwd_b = 1,
  fft_dft_row_c_inv = 2,
  fft_dft_row_c_inv_b = 3,
  fft_dft_row_z_fwd = 4,
  fft_dft_row_z_fwd_b = 5,
  fft_dft_row_z_inv = 6,
  fft_dft_row_z_inv_b = 7,
  fft_dft_codelet_rows = 8,
};

// The row member of a precision:
//   (table[row].*fft_dft_codelet_half_of<Real>::member).scaled[n - 1](src, dst, f)
template <class Real>
struct fft_dft_codelet_half_of;
template <>
struct fft_dft_codelet_half_of<float> {
  static constexpr fft_codelet_half_t<float> fft_dft_codelet_row::* member = &fft_dft_codelet_row::c;
};
template <>
struct fft_dft_codelet_half_of<double> {
  static constexpr fft_codelet_half_t<double> fft_dft_codelet_row::* member = &fft_dft_codelet_row::z;
};

}  // namespace bvr

// The codelets and the codelet table of one build, declared with the build's
// suffix. The second-kind rows of the table hold the `_alt` length-3 codelets,
// which compute exactly what the first-kind ones compute.
#define BVR_FFT_CODELETS_DECLARE(sfx)                                                   \
  void fft_codelet1_c##sfx(const float* src, float* dst);                               \
  void fft_codelet1_scaled_c##sfx(const float* src, float* dst, float factor);          \
  void fft_codelet1_z##sfx(const double* src, double* dst);                             \
  void fft_codelet1_scaled_z##sfx(const double* src, double* dst, double factor);       \
  void fft_codelet2_c##sfx(const float* src, float* dst);                               \
  void fft_codelet2_scaled_c##sfx(const float* src, float* dst, float factor);          \
  void fft_codelet2_z##sfx(const double* src, double* dst);                             \
  void fft_codelet2_scaled_z##sfx(const double* src, double* dst, double factor);       \
  void fft_codelet3_fwd_c##sfx(const float* src, float* dst);                           \
  void fft_codelet3_fwd_scaled_c##sfx(const float* src, float* dst, float factor);      \
  void fft_codelet3_fwd_alt_c##sfx(const float* src, float* dst);                       \
  void fft_codelet3_fwd_alt_scaled_c##sfx(const float* src, float* dst, float factor);  \
  void fft_codelet3_inv_c##sfx(const float* src, float* dst);                           \
  void fft_codelet3_inv_scaled_c##sfx(const float* src, float* dst, float factor);      \
  void fft_codelet3_inv_alt_c##sfx(const float* src, float* dst);                       \
  void fft_codelet3_inv_alt_scaled_c##sfx(const float* src, float* dst, float factor);  \
  void fft_codelet3_fwd_z##sfx(const double* src, double* dst);                         \
  void fft_codelet3_fwd_scaled_z##sfx(const double* src, double* dst, double factor);   \
  void fft_codelet3_fwd_alt_z##sfx(const double* src, double* dst);                     \
  void fft_codelet3_fwd_alt_scaled_z##sfx(const double* src, double* dst, double factor); \
  void fft_codelet3_inv_z##sfx(const double* src, double* dst);                         \
  void fft_codelet3_inv_scaled_z##sfx(const double* src, double* dst, double factor);   \
  void fft_codelet3_inv_alt_z##sfx(const double* src, double* dst);                     \
  void fft_codelet3_inv_alt_scaled_z##sfx(const double* src, double* dst, double factor); \
  void fft_codelet4_fwd_c##sfx(const float* src, float* dst);                           \
  void fft_codelet4_fwd_scaled_c##sfx(const float* src, float* dst, float factor);      \
  void fft_codelet4_inv_c##sfx(const float* src, float* dst);                           \
  void fft_codelet4_inv_scaled_c##sfx(const float* src, float* dst, float factor);      \
  void fft_codelet4_fwd_z##sfx(const double* src, double* dst);                         \
  void fft_codelet4_fwd_scaled_z##sfx(const double* src, double* dst, double factor);   \
  void fft_codelet4_inv_z##sfx(const double* src, double* dst);                         \
  void fft_codelet4_inv_scaled_z##sfx(const double* src, double* dst, double factor);   \
  void fft_codelet8_fwd_c##sfx(const float* src, float* dst);                           \
  void fft_codelet8_fwd_scaled_c##sfx(const float* src, float* dst, float factor);      \
  void fft_codelet8_inv_c##sfx(const float* src, float* dst);                           \
  void fft_codelet8_inv_scaled_c##sfx(const float* src, float* dst, float factor);      \
  void fft_codelet8_fwd_z##sfx(const double* src, double* dst);                         \
  void fft_codelet8_fwd_scaled_z##sfx(const double* src, double* dst, double factor);   \
  void fft_codelet8_inv_z##sfx(const double* src, double* dst);                         \
  void fft_codelet8_inv_scaled_z##sfx(const double* src, double* dst, double factor);   \
  extern const fft_dft_codelet_row fft_dft_codelet_table##sfx[fft_dft_codelet_rows];

namespace bvr::gen { BVR_FFT_CODELETS_DECLARE(_gen) }
namespace bvr::sse { BVR_FFT_CODELETS_DECLARE(_sse) }
namespace bvr::sse2 { BVR_FFT_CODELETS_DECLARE(_sse2) }
namespace bvr::sse3 { BVR_FFT_CODELETS_DECLARE(_sse3) }
namespace bvr::ssse3 { BVR_FFT_CODELETS_DECLARE(_ssse3) }

#undef BVR_FFT_CODELETS_DECLARE
