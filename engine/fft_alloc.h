// The engine's allocation for the builds: the zero-buffer wrappers and,
// included from a build's own source (BVR_BUILD defined), that build's engine
// allocation (fft_engine_alloc) and compute work area, in its own namespace.
// The engine allocation takes its blocks from the plain 32-byte aligned
// allocation (fft_aligned.h), or from the SSE3 build's prefetching copy of it
// (fft_alloc_sse3.h).
#pragma once

#include <cstdint>

#include "engine/fft_aligned.h"
#include "engine/fft_alloc_sse3.h"
#include "services/bvr_builds_decl.h"

// Clears `length` bytes with the build's zero fill: -8 for a null buffer (tested
// first), -6 for a length of zero or below, else 0.
BVR_DECLARE_BUILDS(int32_t, fft_zero_buffer, (void* buffer, int32_t length))

#ifdef BVR_BUILD
#include "services/bvr_build.h"

BVR_BEGIN
static_assert(!traits::alloc_prefetch || BVR_BUILD_IS_SSE3, "only the SSE3 build has the prefetching copy");

// The engine allocation of the build being compiled, for a byte count in 64
// bits: null for a count of zero or below, or beyond the 32-bit range (never
// requested, like a failed allocation); otherwise fft_aligned_alloc, through
// the SSE3 build's prefetching copy where the build's traits ask for it.
inline void* fft_engine_alloc(int64_t bytes) {
  if (bytes <= 0 || bytes > INT32_MAX) return nullptr;
  if constexpr (traits::alloc_prefetch) {
    return ::bvr::sse3::fft_aligned_alloc_sse3(static_cast<int32_t>(bytes));
  } else {
    return fft_aligned_alloc(static_cast<int32_t>(bytes));
  }
}

// The work area of one compute call that needs `bytes`: the caller's buffer
// from its next 32-byte boundary, or, when the caller gives none, a block of
// fft_engine_alloc released with this object. No area (null, not failed) for
// a size of zero or below.
class fft_work_area {
 public:
  fft_work_area(int32_t bytes, void* given) {
    if (bytes <= 0) return;
    if (given != nullptr) {
      const uintptr_t a = (reinterpret_cast<uintptr_t>(given) + (fft_alloc_align - 1)) &
                          ~static_cast<uintptr_t>(fft_alloc_align - 1);
      ptr_ = reinterpret_cast<void*>(a);
    } else {
      owned_ = fft_engine_alloc(bytes);
      ptr_ = owned_;
      failed_ = owned_ == nullptr;
    }
  }
  ~fft_work_area() {
    if (owned_ != nullptr) fft_aligned_free(owned_);  // no call on the common path, where nothing was allocated
  }
  fft_work_area(const fft_work_area&) = delete;
  fft_work_area& operator=(const fft_work_area&) = delete;
  // Whether the area was needed and could not be allocated.
  bool failed() const { return failed_; }
  void* get() const { return ptr_; }

 private:
  void* ptr_ = nullptr;
  void* owned_ = nullptr;
  bool failed_ = false;
};
BVR_END
#endif
