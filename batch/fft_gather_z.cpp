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
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN
static_assert(traits::batch_move_z < 2 || BVR_HAS_SSE2, "8-byte SIMD moves of doubles need SSE2");

namespace {

struct move_z {
  static void run(void* dst, const void* src) {
    auto* d = static_cast<double*>(dst);
    const auto* s = static_cast<const double*>(src);
#if BVR_HAS_SSE2
    if constexpr (traits::batch_move_z == 3) {
      simd::store_halves<false>(d, simd::load_pair(s, s + 1));
      return;
    } else if constexpr (traits::batch_move_z == 2) {
      simd::store_lo(d, simd::load_lo(s));
      simd::store_lo(d + 1, simd::load_lo(s + 1));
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
