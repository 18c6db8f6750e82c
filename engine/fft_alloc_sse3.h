// The SSE3 build's prefetching copy of the aligned allocation
// (engine/fft_alloc_sse3.cpp), which fft_engine_alloc of that build calls.
#pragma once

#include <cstdint>

namespace bvr::sse3 {
// The same result as fft_aligned_alloc, plus a prefetch hint of the line 128
// bytes behind the block's start.
void* fft_aligned_alloc_sse3(int32_t size);
}  // namespace bvr::sse3
