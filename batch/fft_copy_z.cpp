// Strided copy of complex double-precision vectors, fft_copy_z.
//
// SSE, SSE2, SSE3 and SSSE3 builds (one code): increments both 1 take the
// streaming path over the 2n 64-bit values (destination aligned to 32 bytes,
// 4096-byte blocks prefetched whole, non-temporal stores, a store fence);
// otherwise groups of four elements while at least four remain, with hints
// four increments ahead on both sides. Generic build: one element per step.
#include <cstdint>

#include "batch/fft_copy.h"
#include "batch/fft_move.h"
#include "services/bvr_build.h"

BVR_BEGIN

void BVR_SFX(fft_copy_z)(const int32_t* n_, const double* x, const int32_t* incx_, double* y, const int32_t* incy_) {
  const int64_t n = *n_, incx = *incx_, incy = *incy_;
  if (n <= 0) return;
  auto* dst = reinterpret_cast<unsigned char*>(y);
  const auto* src = reinterpret_cast<const unsigned char*>(x);
  if constexpr (traits::copy_form != 0) {
    if (incx == 1 && incy == 1) {
      move::stream_words<8>(dst, src, 2 * n);
    } else {
      move::strided<16, 4, false, true>(dst, src, n, incx, incy);
    }
  } else {
    move::plain<16>(dst, src, n, incx, incy);
  }
}

BVR_END
