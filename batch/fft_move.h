// Bit-exact moves and prefetch hints for the data movers of one build.
//
// Per-build header: include it after services/bvr_build.h; its code lands in
// the including build's namespace. Every move copies bits and never passes a
// value through the x87 unit, so signalling NaNs and every payload come out as
// they went in. The SIMD forms (16-byte moves, streaming stores, prefetch
// hints) exist where the build has SSE; the generic build moves every element
// through integer copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace move {

// Element offsets are formed in 64 bits and only then turned into a pointer
// step, so that an index product cannot wrap on the way.
inline const unsigned char* at(const void* base, int64_t elements, std::size_t bytes) {
  return static_cast<const unsigned char*>(base) + static_cast<std::ptrdiff_t>(elements * static_cast<int64_t>(bytes));
}
inline unsigned char* at(void* base, int64_t elements, std::size_t bytes) {
  return static_cast<unsigned char*>(base) + static_cast<std::ptrdiff_t>(elements * static_cast<int64_t>(bytes));
}

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Copy Bytes bytes through integer registers (or whatever the compiler picks
// for a plain memory copy; never a floating-point load).
template <std::size_t Bytes>
inline void bits(void* dst, const void* src) {
  std::memcpy(dst, src, Bytes);
}

// A non-temporal prefetch hint for an address that may lie outside every
// array: the address is formed as an integer and never dereferenced.
inline void hint_nta(uintptr_t a) {
#if BVR_HAS_SSE
  simd::prefetch_nta(a);
#else
  (void)a;
#endif
}

// Address of element `steps` increments away from p, for a hint.
inline uintptr_t ahead(const void* p, int64_t steps, std::size_t bytes) {
  return addr(p) + static_cast<uintptr_t>(steps * static_cast<int64_t>(bytes));
}

#if BVR_HAS_SSE
// 16-byte moves through an SSE register: bit-exact, as every SSE move is. The
// destination of sse16 and stream16 is 16-byte aligned; the source is when
// src_aligned says so.
inline __m128 load16(const void* src, bool src_aligned) {
  const float* s = static_cast<const float*>(src);
  return src_aligned ? simd::load<true>(s) : simd::load<false>(s);
}
inline void sse16(void* dst, const void* src, bool src_aligned) {
  simd::store<true>(static_cast<float*>(dst), load16(src, src_aligned));
}
inline void sse16_unaligned(void* dst, const void* src) {
  simd::store<false>(static_cast<float*>(dst), simd::load<false>(static_cast<const float*>(src)));
}
inline void stream16(void* dst, const void* src, bool src_aligned) {
  simd::stream(static_cast<float*>(dst), load16(src, src_aligned));
}
#endif

// The streaming unit-stride copy of `count` words of W bytes: single words
// until the destination is 32-byte aligned (all of them when it never gets
// there), then 4096-byte blocks, each prefetched whole before it is copied
// with non-temporal 16-byte stores, then 32-byte steps with a hint 128 bytes
// ahead, a store fence, and the last words singly.
template <std::size_t W>
inline void stream_words(unsigned char* y, const unsigned char* x, int64_t count) {
#if BVR_HAS_SSE
  int64_t i = 0;
  while (i < count && addr(y + i * W) % 32 != 0) {
    bits<W>(y + i * W, x + i * W);
    ++i;
  }
  if (i == count) return;
  const bool src_aligned = addr(x + i * W) % 16 == 0;
  constexpr int64_t block_words = 4096 / W;
  constexpr int64_t step_words = 32 / W;
  while (count - i >= block_words) {
    const unsigned char* s = x + i * W;
    unsigned char* d = y + i * W;
    for (int off = 0; off < 4096; off += 32) hint_nta(addr(s) + off);
    for (int off = 0; off < 4096; off += 32) {
      stream16(d + off, s + off, src_aligned);
      stream16(d + off + 16, s + off + 16, src_aligned);
    }
    i += block_words;
  }
  while (count - i >= step_words) {
    const unsigned char* s = x + i * W;
    unsigned char* d = y + i * W;
    hint_nta(addr(s) + 128);
    stream16(d, s, src_aligned);
    stream16(d + 16, s + 16, src_aligned);
    i += step_words;
  }
  _mm_sfence();
  for (; i < count; ++i) bits<W>(y + i * W, x + i * W);
#else
  for (int64_t i = 0; i < count; ++i) bits<W>(y + i * W, x + i * W);
#endif
}

// The SIMD unit-stride copy of `n` elements of E bytes: single elements until
// the destination is 16-byte aligned; then, only when more than 128/E
// elements remain, 128-byte steps while more than 128/E remain and 16-byte
// steps while more than 16/E remain (aligned loads when source and
// destination were congruent modulo 16); the rest singly.
template <std::size_t E>
inline void simd_unit(unsigned char* y, const unsigned char* x, int64_t n) {
  int64_t i = 0;
  while (i < n && addr(y + i * E) % 16 != 0) {
    bits<E>(y + i * E, x + i * E);
    ++i;
  }
#if BVR_HAS_SSE
  constexpr int64_t big = 128 / E;
  constexpr int64_t small = 16 / E;
  if (n - i > big) {
    const bool src_aligned = (addr(x) - addr(y)) % 16 == 0;
    while (n - i > big) {
      for (int off = 0; off < 128; off += 16) sse16(y + i * E + off, x + i * E + off, src_aligned);
      i += big;
    }
    while (n - i > small) {
      sse16(y + i * E, x + i * E, src_aligned);
      i += small;
    }
  }
#endif
  for (; i < n; ++i) bits<E>(y + i * E, x + i * E);
}

// The strided copy of `n` elements of E bytes from the far-end start
// positions: groups of G elements (while more than G remain when Strict,
// else while at least G remain), each with hints for the source and the
// destination element G steps ahead when Hints, then the rest singly.
template <std::size_t E, int G, bool Strict, bool Hints>
inline void strided(unsigned char* y, const unsigned char* x, int64_t n, int64_t incx, int64_t incy) {
  int64_t ix = incx >= 0 ? 0 : (n - 1) * -incx;
  int64_t iy = incy >= 0 ? 0 : (n - 1) * -incy;
  int64_t left = n;
  while (Strict ? left > G : left >= G) {
    if constexpr (Hints) {
      hint_nta(ahead(x, ix + G * incx, E));
      hint_nta(ahead(y, iy + G * incy, E));
    }
    for (int g = 0; g < G; ++g) {
      bits<E>(at(y, iy + g * incy, E), at(x, ix + g * incx, E));
    }
    ix += G * incx;
    iy += G * incy;
    left -= G;
  }
  for (; left > 0; --left) {
    bits<E>(at(y, iy, E), at(x, ix, E));
    ix += incx;
    iy += incy;
  }
}

// The plain loop of the generic builds: one element per step.
template <std::size_t E>
inline void plain(unsigned char* y, const unsigned char* x, int64_t n, int64_t incx, int64_t incy) {
  if (incx == 1 && incy == 1) {
    for (int64_t i = 0; i < n; ++i) bits<E>(y + i * E, x + i * E);
    return;
  }
  strided<E, 1, false, false>(y, x, n, incx, incy);
}

}  // namespace move

BVR_END
