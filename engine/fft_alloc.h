// The engine's 32-byte aligned allocation over the selected allocation
// functions (no per-thread cache), and the zero-buffer wrappers.
//
// A block for a request of s bytes is carved out of one raw block of
// s + 32 + sizeof(void*) bytes from the selected allocate function: the
// returned address is the raw address plus 31 + sizeof(void*), rounded down to
// a multiple of 32, and the pointer-sized word just below it holds the raw
// address, which fft_aligned_free hands back to the selected release function.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

namespace bvr {

// Alignment of every block of fft_aligned_alloc.
inline constexpr int32_t fft_alloc_align = 32;

// Returns a 32-byte aligned block of `size` bytes, or null for a size of zero
// or below (the allocate function is then not called) or when the allocation
// fails. The content is not initialised.
void* fft_aligned_alloc(int32_t size);
// Releases a block of fft_aligned_alloc; null is ignored.
void fft_aligned_free(void* block);

}  // namespace bvr

namespace bvr::sse3 {
// The SSE3 build's copy: the same result, plus a prefetch hint of the line
// 128 bytes behind the block's start.
void* fft_aligned_alloc_sse3(int32_t size);
}  // namespace bvr::sse3

// Clears `length` bytes with the build's zero fill: -8 for a null buffer (tested
// first), -6 for a length of zero or below, else 0.
BVR_DECLARE_BUILDS(int32_t, fft_zero_buffer, (void* buffer, int32_t length))
