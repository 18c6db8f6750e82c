// Strided copy of double-precision vectors, fft_copy_d.
//
// Three forms by build (traits::copy_form):
// - SIMD (SSE2, SSE3, SSSE3): increments both 1 take the unit path: with both
//   addresses 16-byte aligned, 64-byte steps of aligned moves, then 4, 2 and
//   1 doubles; otherwise 64-byte steps of unaligned moves and single doubles.
//   Other increments: groups of four while at least four remain, with hints.
// - streaming (SSE): increments both 1 take the streaming path; otherwise
//   groups of four with hints.
// - generic: one double per step.
#include <cstdint>

#include "batch/fft_copy.h"
#include "batch/fft_move.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

#if BVR_HAS_SSE
// The unit-stride path of the SIMD form (only the builds whose copy form it
// is call it).
[[maybe_unused]] void unit_simd_d(unsigned char* y, const unsigned char* x, int64_t n) {
  int64_t i = 0;
  if (move::addr(x) % 16 == 0 && move::addr(y) % 16 == 0) {
    for (; n - i >= 8; i += 8) {
      for (int off = 0; off < 64; off += 16) move::sse16(y + i * 8 + off, x + i * 8 + off, true);
    }
    if (n - i >= 4) {
      move::sse16(y + i * 8, x + i * 8, true);
      move::sse16(y + i * 8 + 16, x + i * 8 + 16, true);
      i += 4;
    }
    if (n - i >= 2) {
      move::sse16(y + i * 8, x + i * 8, true);
      i += 2;
    }
  } else {
    for (; n - i >= 8; i += 8) {
      for (int off = 0; off < 64; off += 16) move::sse16_unaligned(y + i * 8 + off, x + i * 8 + off);
    }
  }
  for (; i < n; ++i) move::bits<8>(y + i * 8, x + i * 8);
}
#endif

}  // namespace

void BVR_SFX(fft_copy_d)(const int32_t* n_, const double* x, const int32_t* incx_, double* y, const int32_t* incy_) {
  const int64_t n = *n_, incx = *incx_, incy = *incy_;
  if (n <= 0) return;
  auto* dst = reinterpret_cast<unsigned char*>(y);
  const auto* src = reinterpret_cast<const unsigned char*>(x);
  static_assert(traits::copy_form != 2 || BVR_HAS_SSE, "the SIMD form moves 16 bytes through SSE registers");
#if BVR_HAS_SSE
  if constexpr (traits::copy_form == 2) {
    if (incx == 1 && incy == 1) {
      unit_simd_d(dst, src, n);
    } else {
      move::strided<8, 4, false, true>(dst, src, n, incx, incy);
    }
    return;
  }
#endif
  if constexpr (traits::copy_form == 1) {
    if (incx == 1 && incy == 1) {
      move::stream_words<8>(dst, src, n);
    } else {
      move::strided<8, 4, false, true>(dst, src, n, incx, incy);
    }
  } else {
    move::plain<8>(dst, src, n, incx, incy);
  }
}

BVR_END
