// The table block's layouts for the orders below the build's group order,
// one copy per build: what the whole-vector and 1024-point kernels of the
// shorter orders read (quarter lists, level tables, twiddle tables, the
// constants of order 3) and the short bit-reversal lists. The header is
// already written; offsets are from the kernel base (fft_pow2_desc_base).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "large_pow2/pow2_desc_roots.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/bvr_build.h"

BVR_BEGIN

// ---------------------------------------------------------------------------
// Single precision, SSE, SSE2, SSE3 and SSSE3 builds: what the whole-vector
// kernels and the short bit reversal read.
#if !BVR_BUILD_IS_GEN

namespace {

// Order 3: rho = cos(pi/4), the real part of w_8, at 16 bytes (the build's
// number of copies); orders 5 .. desc_short_three_part_to_c: the three-part
// bit-reversal table at 8n, read by the short bit reversal and the ordered
// kernels.
void whole_vector_layout_c(int32_t order, unsigned char* base) {
  if (order == 3) {
    float w8[2];
    roots<float>(8).put(w8, 1);
    float* const rho = reinterpret_cast<float*>(base + 16);
    for (int i = 0; i < traits::desc_short_rho_copies_c; ++i) rho[i] = w8[0];
  }
  if (order >= 5 && order <= traits::desc_short_three_part_to_c) {
    const int32_t n = int32_t{1} << order;
    fft_bitrev_tables_blocked_c(reinterpret_cast<int32_t*>(base + 8 * static_cast<ptrdiff_t>(n)), n);
  }
}

}  // namespace

#endif

// ---------------------------------------------------------------------------
// Single precision, SSE, SSE2, SSE3 and SSSE3 builds: what the 1024-point
// path reads.
#if !BVR_BUILD_IS_GEN

namespace {

void path1024_layout_c(int32_t /*order*/, unsigned char* /*base*/) {}

}  // namespace

void BVR_SFX(fft_pow2_desc_short_c)(int32_t order, void* block) {
  unsigned char* const base = BVR_SFX(fft_pow2_desc_base)(block);
  whole_vector_layout_c(order, base);
  path1024_layout_c(order, base);
}

#endif

// ---------------------------------------------------------------------------
// Single precision, generic build.
#if BVR_BUILD_IS_GEN

void BVR_SFX(fft_pow2_desc_short_c)(int32_t /*order*/, void* /*block*/) {}

#endif

// ---------------------------------------------------------------------------
// Double precision, SSE2, SSE3 and SSSE3 builds.
#if BVR_SIMD_DOUBLE

void BVR_SFX(fft_pow2_desc_short_z)(int32_t /*order*/, void* /*block*/) {}

#endif

// ---------------------------------------------------------------------------
// Double precision, SSE and generic builds.
#if !BVR_SIMD_DOUBLE

void BVR_SFX(fft_pow2_desc_short_z)(int32_t /*order*/, void* /*block*/) {}

#endif

BVR_END
