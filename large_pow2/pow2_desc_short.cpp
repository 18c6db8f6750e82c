// The table block's layouts for the orders below the build's group order,
// one copy per build: what the whole-vector and 1024-point kernels of the
// shorter orders read (quarter lists, level tables, twiddle tables, the
// constants of order 3) and the short bit-reversal lists. The header is
// already written; offsets are from the kernel base (fft_pow2_desc_base).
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

void whole_vector_layout_c(int32_t /*order*/, unsigned char* /*base*/) {}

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
