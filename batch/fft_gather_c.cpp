// Gather and scatter kernels for complex single-precision sequences, widths
// 16, 8, 4 and 2. How one value moves depends on the build
// (traits::batch_move_c): SSE3 and SSSE3 one 8-byte SIMD load and store;
// the other builds two 32-bit integer loads and stores.
#include <cstdint>

#include "batch/fft_gather.h"
#include "batch/fft_gather_rows.h"
#include "batch/fft_move.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN
static_assert(traits::batch_move_c != 2 || BVR_HAS_SSE2, "8-byte SIMD moves of integers need SSE2");

namespace {

struct move_c {
  static void run(void* dst, const void* src) {
#if BVR_HAS_SSE2
    if constexpr (traits::batch_move_c == 2) {
      simd::store_lo_i(dst, simd::load_lo_i(src));
      return;
    }
#endif
    move::bits<4>(dst, src);
    move::bits<4>(static_cast<unsigned char*>(dst) + 4, static_cast<const unsigned char*>(src) + 4);
  }
};

}  // namespace

#define BVR_KERNELS_C(K)                                                                                     \
  void BVR_SFX(fft_gather##K##_c)(const float* user, const int32_t* stride, const int32_t* n, float* buffer) { \
    rows::move_block<K, 8, true, move_c>(user, buffer, stride, n);                                           \
  }                                                                                                          \
  void BVR_SFX(fft_scatter##K##_c)(float* user, const int32_t* stride, const int32_t* n, const float* buffer) { \
    rows::move_block<K, 8, false, move_c>(buffer, user, stride, n);                                          \
  }

BVR_KERNELS_C(16)
BVR_KERNELS_C(8)
BVR_KERNELS_C(4)
BVR_KERNELS_C(2)

#undef BVR_KERNELS_C

BVR_END
