// The engine's aligned allocation (see fft_aligned.h). One copy serves every
// build; the SSE3 build's prefetching copy is compiled with that build
// (fft_alloc_sse3.cpp).
#include "engine/fft_aligned.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "services/serv_mm.h"

namespace bvr {

namespace {

// Up to 31 bytes to reach the boundary plus the word that keeps the raw address.
constexpr uint64_t kSlack = fft_alloc_align + sizeof(void*);

// A positive 32-bit request plus the slack stays below 2^31 + 40 bytes, which
// fits the allocate function's size_t on both targets: no request can wrap.
static_assert(uint64_t{INT32_MAX} + kSlack <= uint64_t{UINT32_MAX});
static_assert(uint64_t{UINT32_MAX} <= uint64_t{SIZE_MAX});

}  // namespace

void* fft_aligned_alloc(int32_t size) {
  if (size <= 0) return nullptr;
  const uint64_t raw_bytes = static_cast<uint64_t>(size) + kSlack;

  // Descriptor creation selects the allocation functions before any engine
  // code runs; an engine entered another way makes the selection here. Once
  // made, asking for the functions is one check of a flag, which also orders
  // the selection before the read in this thread.
  void* raw = serv_alloc_functions().allocate(static_cast<std::size_t>(raw_bytes));
  if (raw == nullptr) return nullptr;

  // raw + 31 + sizeof(void*) rounded down to 32 lies at least sizeof(void*)
  // and at most 31 + sizeof(void*) bytes above raw, so the stored word is
  // inside the raw block and the s bytes end before raw + s + 32 + sizeof(void*).
  const uintptr_t base = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (base + (fft_alloc_align - 1) + sizeof(void*)) &
                            ~static_cast<uintptr_t>(fft_alloc_align - 1);
  unsigned char* block = static_cast<unsigned char*>(raw) + (aligned - base);
  std::memcpy(block - sizeof(void*), &raw, sizeof raw);
  return block;
}

void fft_aligned_free(void* block) {
  if (block == nullptr) return;
  void* raw;
  std::memcpy(&raw, static_cast<unsigned char*>(block) - sizeof(void*), sizeof raw);
  // A block may be released on another thread than the one that took it.
  serv_alloc_functions().release(raw);
}

}  // namespace bvr
