// The SSE3 build's copy of the engine's aligned allocation (see fft_aligned.h):
// the engine allocations of that build (fft_engine_alloc, traits
// alloc_prefetch) add a prefetch hint of the line 128 bytes into the block.
// The file is compiled with every build; only the SSE3 build has content.
#include <cstdint>

#include "engine/fft_aligned.h"
#include "engine/fft_alloc_sse3.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_SSE3
BVR_BEGIN

void* fft_aligned_alloc_sse3(int32_t size) {
  void* block = fft_aligned_alloc(size);
  if (block != nullptr) {
    // A hint only: the line may lie beyond the block and is never dereferenced.
    simd::prefetch_t0(reinterpret_cast<uintptr_t>(block) + 128);
  }
  return block;
}

BVR_END
#endif
