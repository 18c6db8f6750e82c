// The engine's 32-byte aligned allocation over the selected allocation
// functions (no per-thread cache), and the zero-buffer wrappers.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

namespace bvr {

// Returns a 32-byte aligned block of `size` bytes, or null for a size of zero
// or below or when the allocation fails.
void* fft_aligned_alloc(int32_t size);
// Releases a block of fft_aligned_alloc; null is ignored.
void fft_aligned_free(void* block);

}  // namespace bvr

namespace bvr::sse3 {
// The SSE3 build's copy: the same result, plus a prefetch hint.
void* fft_aligned_alloc_sse3(int32_t size);
}  // namespace bvr::sse3

// Clears `length` bytes with the build's zero fill: -8 for a null buffer, -6
// for a length of zero or below, else 0.
BVR_DECLARE_BUILDS(int32_t, fft_zero_buffer, (void* buffer, int32_t length))
