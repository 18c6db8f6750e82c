// Gather and scatter kernels for complex double-precision sequences, widths
// 8, 4 and 2. How one value moves depends on the build
// (traits::batch_move_z): SSE3 and SSSE3 load both halves into one 16-byte
// register (low half, then high half) and store them with two 8-byte stores;
// SSE2 moves the halves with two independent 8-byte SIMD moves; SSE and
// generic move them through integer registers (never through the x87 unit,
// which would quiet a signalling NaN).
#include <cstdint>

#include "batch/fft_gather.h"
#include "batch/fft_gather_rows.h"
#include "batch/fft_move.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

struct move_z {
  static void run(void* dst, const void* src) {
    auto* d = static_cast<double*>(dst);
    const auto* s = static_cast<const double*>(src);
#if BVR_BUILD >= 2
    if constexpr (traits::batch_move_z == 3) {
      const __m128d v = _mm_loadh_pd(_mm_load_sd(s), s + 1);
      _mm_storel_pd(d, v);
      _mm_storeh_pd(d + 1, v);
      return;
    } else if constexpr (traits::batch_move_z == 2) {
      _mm_store_sd(d, _mm_load_sd(s));
      _mm_store_sd(d + 1, _mm_load_sd(s + 1));
      return;
    }
#endif
    move::bits<8>(d, s);
    move::bits<8>(d + 1, s + 1);
  }
};

}  // namespace

#define BVR_KERNELS_Z(K)                                                                                        \
  void BVR_SFX(fft_gather##K##_z)(const double* user, const int32_t* stride, const int32_t* n, double* buffer) {  \
    rows::move_block<K, 16, true, move_z>(user, buffer, stride, n);                                             \
  }                                                                                                             \
  void BVR_SFX(fft_scatter##K##_z)(double* user, const int32_t* stride, const int32_t* n, const double* buffer) { \
    rows::move_block<K, 16, false, move_z>(buffer, user, stride, n);                                            \
  }

BVR_KERNELS_Z(8)
BVR_KERNELS_Z(4)
BVR_KERNELS_Z(2)

#undef BVR_KERNELS_Z

BVR_END
