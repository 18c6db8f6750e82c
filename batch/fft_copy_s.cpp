// Strided copy of single-precision real vectors, fft_copy_s.
//
// - SIMD (SSE2, SSE3, SSSE3): increments equal and +1 or -1 take the unit
//   path (destination aligned to 16 bytes float by float; at most 32 floats
//   left: all singly; else 128-byte and 16-byte moves, the last 1 to 4
//   singly); otherwise groups of five while more than five remain.
// - streaming (SSE): increments both 1 take the streaming path; otherwise
//   groups of four with hints.
// - generic: one float per step.
#include <cstdint>

#include "batch/fft_copy.h"
#include "batch/fft_move.h"
#include "services/bvr_build.h"

BVR_BEGIN

void BVR_SFX(fft_copy_s)(const int32_t* n_, const float* x, const int32_t* incx_, float* y, const int32_t* incy_) {
  const int64_t n = *n_, incx = *incx_, incy = *incy_;
  if (n <= 0) return;
  auto* dst = reinterpret_cast<unsigned char*>(y);
  const auto* src = reinterpret_cast<const unsigned char*>(x);
  if constexpr (traits::copy_form == 2) {
    if (incx == incy && (incx == 1 || incx == -1)) {
      move::simd_unit<4>(dst, src, n);
    } else {
      move::strided<4, 5, true, false>(dst, src, n, incx, incy);
    }
  } else if constexpr (traits::copy_form == 1) {
    if (incx == 1 && incy == 1) {
      move::stream_words<4>(dst, src, n);
    } else {
      move::strided<4, 4, false, true>(dst, src, n, incx, incy);
    }
  } else {
    move::plain<4>(dst, src, n, incx, incy);
  }
}

BVR_END
