// The engine's 32-byte aligned allocation over the selected allocation
// functions (no per-thread cache). One copy serves every build.
//
// A block for a request of s bytes is carved out of one raw block of
// s + 32 + sizeof(void*) bytes from the selected allocate function: the
// returned address is the raw address plus 31 + sizeof(void*), rounded down to
// a multiple of 32, and the pointer-sized word just below it holds the raw
// address, which fft_aligned_free hands back to the selected release function.
#pragma once

#include <cstdint>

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
