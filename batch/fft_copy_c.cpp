// Strided copy of complex single-precision vectors, fft_copy_c.
//
// Three forms by build (traits::copy_form):
// - SIMD (SSE2, SSE3, SSSE3): increments equal and +1 or -1 take the unit
//   path (destination aligned to 16 bytes element by element, then 128-byte
//   and 16-byte moves); with both -1 the far-end rule maps element k to
//   element k, so that path copies upward as for +1. Otherwise groups of four
//   while more than four remain, with hints four steps ahead.
// - streaming (SSE): increments both 1 take the streaming path over the 2n
//   floats; otherwise groups of four while at least four remain, with hints.
// - generic: one element per step.
#include <cstdint>

#include "batch/fft_copy.h"
#include "batch/fft_move.h"
#include "services/bvr_build.h"

BVR_BEGIN

void BVR_SFX(fft_copy_c)(const int32_t* n_, const float* x, const int32_t* incx_, float* y, const int32_t* incy_) {
  const int64_t n = *n_, incx = *incx_, incy = *incy_;
  if (n <= 0) return;
  auto* dst = reinterpret_cast<unsigned char*>(y);
  const auto* src = reinterpret_cast<const unsigned char*>(x);
  if constexpr (traits::copy_form == 2) {
    if (incx == incy && (incx == 1 || incx == -1)) {
      move::simd_unit<8>(dst, src, n);
    } else {
      move::strided<8, 4, true, true>(dst, src, n, incx, incy);
    }
  } else if constexpr (traits::copy_form == 1) {
    if (incx == 1 && incy == 1) {
      move::stream_words<4>(dst, src, 2 * n);
    } else {
      move::strided<8, 4, false, true>(dst, src, n, incx, incy);
    }
  } else {
    move::plain<8>(dst, src, n, incx, incy);
  }
}

BVR_END
