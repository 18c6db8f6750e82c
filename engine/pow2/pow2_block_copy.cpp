// Cache-aware block copy of the SSE3, SSSE3 and SSE2 builds (see
// pow2_block_copy.h). The copy aligns the destination to 16 bytes, then moves
// 64 bytes per step with aligned stores, choosing its loads by the source's
// alignment; copies that are large against the processor's largest cache are
// streamed past it with non-temporal stores. The builds differ in their short
// copies and their thresholds (each build's own choice, named by the build)
// and in their unaligned-source loops (by the instructions they have); the
// SSE and generic builds, without SSE2, compile none of this.
#include "engine/pow2/pow2_block_copy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/fft_vector.h"
#include "engine/simd/simd128.h"
#include "records/fft_spec.h"
#include "services/bvr_build.h"

#if BVR_HAS_SSSE3
#include <tmmintrin.h>
#endif

BVR_BEGIN

#if BVR_HAS_SSE2

namespace {

using byte = unsigned char;

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

#if BVR_BUILD_IS_SSE2
constexpr int32_t ask_from = fft_copy_bytes_ask_from_sse2;
constexpr ptrdiff_t touch_step = 32;  // one source read per 32 bytes before streaming
#elif BVR_BUILD_IS_SSE3
constexpr int32_t ask_from = fft_copy_bytes_ask_from_sse3;
constexpr ptrdiff_t touch_step = 64;
#else
constexpr int32_t ask_from = fft_copy_bytes_ask_from_ssse3;
constexpr ptrdiff_t touch_step = 64;
#endif

inline __m128i load_a(const byte* p) { return simd::load_i<true>(p); }
inline __m128i load_u(const byte* p) { return simd::load_i<false>(p); }
inline void store_a(byte* p, __m128i v) { simd::store_i<true>(p, v); }
inline void store_u(byte* p, __m128i v) { simd::store_i<false>(p, v); }

template <int Bytes>
inline void move(byte* d, const byte* s) {
  std::memcpy(d, s, Bytes);
}

// ---------------------------------------------------------------------------
// Short copies (fewer than 64 bytes)

#if BVR_BUILD_IS_SSSE3
// Forwards in pieces of 32, 16 and 8 bytes (8-byte moves) and 4 bytes, then
// the last 1 to 3 bytes from the end.
void copy_short(const byte* s, byte* d, ptrdiff_t r) {
  ptrdiff_t o = 0;
  if (r & 32) {
    move<8>(d, s);
    move<8>(d + 8, s + 8);
    move<8>(d + 16, s + 16);
    move<8>(d + 24, s + 24);
    o = 32;
  }
  if (r & 16) {
    move<8>(d + o, s + o);
    move<8>(d + o + 8, s + o + 8);
    o += 16;
  }
  if (r & 8) {
    move<8>(d + o, s + o);
    o += 8;
  }
  if (r & 4) move<4>(d + o, s + o);
  for (ptrdiff_t i = r - 1; i >= r - (r & 3); --i) d[i] = s[i];
}
#else
// 4-byte words backwards from the end, at the destination's 4-byte
// boundaries, with one word at each end that may overlap its neighbour; fewer
// than 4 bytes byte by byte from the end.
void copy_short(const byte* s, byte* d, ptrdiff_t r) {
  if (r < 4) {
    for (ptrdiff_t i = r - 1; i >= 0; --i) d[i] = s[i];
    return;
  }
  move<4>(d + r - 4, s + r - 4);
  const ptrdiff_t lead = static_cast<ptrdiff_t>(addr(d) & 3);
  for (ptrdiff_t o = ((r - 4 + lead) & ~ptrdiff_t(3)) - lead; o > 0; o -= 4) move<4>(d + o, s + o);
  move<4>(d, s);
}
#endif

// ---------------------------------------------------------------------------
// Aligned source and destination (SSE3, SSSE3; SSE2 below): the direction rule. With d the
// distance of the source's 4 KiB page offset above the destination's, a
// forward copy lets the loads run just ahead of stores to the same page
// offsets only when 1 <= d <= 160; otherwise the copy runs backwards.

#if !BVR_BUILD_IS_SSE2
inline void block64_a(const byte* s, byte* d) {
  const __m128i v0 = load_a(s), v1 = load_a(s + 16), v2 = load_a(s + 32), v3 = load_a(s + 48);
  store_a(d, v0);
  store_a(d + 16, v1);
  store_a(d + 32, v2);
  store_a(d + 48, v3);
}

// 64-byte blocks from the start, then 32, 16, 8, 4, 2 and 1 bytes.
void copy_aligned_forward(const byte* s, byte* d, ptrdiff_t r) {
  for (; r >= 64; r -= 64, s += 64, d += 64) block64_a(s, d);
  if (r & 32) {
    store_a(d, load_a(s));
    store_a(d + 16, load_a(s + 16));
    s += 32;
    d += 32;
  }
  if (r & 16) {
    store_a(d, load_a(s));
    s += 16;
    d += 16;
  }
  if (r & 8) {
    move<8>(d, s);
    s += 8;
    d += 8;
  }
  if (r & 4) {
    move<4>(d, s);
    s += 4;
    d += 4;
  }
  if (r & 2) {
    move<2>(d, s);
    s += 2;
    d += 2;
  }
  if (r & 1) *d = *s;
}

// From the end: the trailing 1, 2, 4 and 8 bytes that the length's low bits
// call for, then 16 and 32 bytes, then 64-byte blocks.
void copy_aligned_backward(const byte* s, byte* d, ptrdiff_t r) {
  ptrdiff_t e = r;
  if (r & 1) {
    e -= 1;
    d[e] = s[e];
  }
  if (r & 2) {
    e -= 2;
    move<2>(d + e, s + e);
  }
  if (r & 4) {
    e -= 4;
    move<4>(d + e, s + e);
  }
  if (r & 8) {
    e -= 8;
    move<8>(d + e, s + e);
  }
  if (r & 16) {
    e -= 16;
    store_a(d + e, load_a(s + e));
  }
  if (r & 32) {
    e -= 32;
    store_a(d + e + 16, load_a(s + e + 16));
    store_a(d + e, load_a(s + e));
  }
  while (e >= 64) {
    e -= 64;
    block64_a(s + e, d + e);
  }
}

inline bool runs_forward(const byte* s, const byte* d) {
  const uintptr_t dist = ((addr(s) & 4095) - (addr(d) & 4095)) & 4095;
  return dist >= 1 && dist <= 160;
}

void copy_aligned(const byte* s, byte* d, ptrdiff_t r) {
  // The SSE3 copy runs short copies backwards whatever the distance.
  const bool rule = BVR_BUILD_IS_SSSE3 || r >= 512;
  if (rule && runs_forward(s, d)) copy_aligned_forward(s, d, r);
  else copy_aligned_backward(s, d, r);
}
#else
// SSE2: forwards, 64-byte steps, then 16-byte steps, then the short copy.
void copy_aligned(const byte* s, byte* d, ptrdiff_t r) {
  for (; r >= 64; r -= 64, s += 64, d += 64) {
    const __m128i v0 = load_a(s), v1 = load_a(s + 16), v2 = load_a(s + 32), v3 = load_a(s + 48);
    store_a(d, v0);
    store_a(d + 16, v1);
    store_a(d + 32, v2);
    store_a(d + 48, v3);
  }
  for (; r >= 16; r -= 16, s += 16, d += 16) store_a(d, load_a(s));
  copy_short(s, d, r);
}
#endif

// ---------------------------------------------------------------------------
// Unaligned source, aligned destination. Every loop ends with 16-byte pieces
// and the short copy for what is left.

template <class Load16>
void copy_unaligned_steps(const byte* s, byte* d, ptrdiff_t r, Load16 load16) {
  for (; r >= 64; r -= 64, s += 64, d += 64) {
    const __m128i v0 = load16(s), v1 = load16(s + 16), v2 = load16(s + 32), v3 = load16(s + 48);
    store_a(d, v0);
    store_a(d + 16, v1);
    store_a(d + 32, v2);
    store_a(d + 48, v3);
  }
  for (; r >= 16; r -= 16, s += 16, d += 16) store_a(d, load16(s));
  copy_short(s, d, r);
}

#if BVR_HAS_SSSE3
// A source 4, 8 or 12 bytes past a 16-byte boundary is read with aligned loads
// and each 16-byte store is put together from two neighbouring loads. The
// first 16 bytes are copied with an unaligned load, so that no aligned load
// starts before the source; the loop keeps 16 bytes of the source in reserve,
// so that none reaches past its end.
template <int Shift>
void copy_shifted(const byte* s, byte* d, ptrdiff_t r) {
  store_a(d, load_u(s));
  s += 16;
  d += 16;
  r -= 16;
  if (r >= 80) {
    const byte* base = s - Shift;
    __m128i prev = load_a(base);
    for (; r >= 80; r -= 64, s += 64, d += 64, base += 64) {
      const __m128i n1 = load_a(base + 16), n2 = load_a(base + 32), n3 = load_a(base + 48), n4 = load_a(base + 64);
      store_a(d, _mm_alignr_epi8(n1, prev, Shift));
      store_a(d + 16, _mm_alignr_epi8(n2, n1, Shift));
      store_a(d + 32, _mm_alignr_epi8(n3, n2, Shift));
      store_a(d + 48, _mm_alignr_epi8(n4, n3, Shift));
      prev = n4;
    }
  }
  copy_unaligned_steps(s, d, r, load_u);
}

void copy_unaligned(const byte* s, byte* d, ptrdiff_t r) {
  switch (addr(s) & 15) {
    case 4:
      return copy_shifted<4>(s, d, r);
    case 8:
      return copy_shifted<8>(s, d, r);
    case 12:
      return copy_shifted<12>(s, d, r);
    default:
      return copy_unaligned_steps(s, d, r, load_u);
  }
}
#elif BVR_HAS_SSE3
// Loads that never split a cache-line access.
void copy_unaligned(const byte* s, byte* d, ptrdiff_t r) {
  copy_unaligned_steps(s, d, r, [](const byte* p) { return _mm_lddqu_si128(reinterpret_cast<const __m128i*>(p)); });
}
#else
// Each 16 bytes from two 8-byte loads, or from four 4-byte loads when the
// source lies 4 bytes past an 8-byte boundary.
void copy_unaligned(const byte* s, byte* d, ptrdiff_t r) {
  if ((addr(s) & 7) == 4) {
    copy_unaligned_steps(s, d, r, [](const byte* p) {
      int32_t w[4];
      std::memcpy(w, p, 16);
      const __m128i lo = _mm_unpacklo_epi32(_mm_cvtsi32_si128(w[0]), _mm_cvtsi32_si128(w[1]));
      const __m128i hi = _mm_unpacklo_epi32(_mm_cvtsi32_si128(w[2]), _mm_cvtsi32_si128(w[3]));
      return _mm_unpacklo_epi64(lo, hi);
    });
  } else {
    copy_unaligned_steps(s, d, r, [](const byte* p) {
      const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8));
      return _mm_unpacklo_epi64(lo, hi);
    });
  }
}
#endif

// ---------------------------------------------------------------------------
// Streaming: 256 KiB chunks of the source, each first read one byte per line
// so that the loads of the copy find it in cache, then moved in 16-byte units
// with non-temporal stores; the last part below a chunk is touched from its
// end downwards and moved the same way; a store fence, then the final 1 to 15
// bytes through the short copy.

inline void touch_up(const byte* s, ptrdiff_t bytes) {
  const volatile byte* p = s;
  for (ptrdiff_t o = 0; o < bytes; o += touch_step) (void)p[o];
}
inline void touch_down(const byte* s, ptrdiff_t bytes) {
  const volatile byte* p = s;
  for (ptrdiff_t o = bytes - 1; o >= 0; o -= touch_step) (void)p[o];
}
inline void stream16(const byte* s, byte* d, ptrdiff_t bytes) {
  for (ptrdiff_t o = 0; o < bytes; o += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(d + o), load_u(s + o));
}

void copy_streaming(const byte* s, byte* d, ptrdiff_t r) {
  for (; r >= fft_copy_bytes_stream_chunk;
       r -= fft_copy_bytes_stream_chunk, s += fft_copy_bytes_stream_chunk, d += fft_copy_bytes_stream_chunk) {
    touch_up(s, fft_copy_bytes_stream_chunk);
    stream16(s, d, fft_copy_bytes_stream_chunk);
  }
  const ptrdiff_t part = r & ~ptrdiff_t(15);
  if (part > 0) {
    touch_down(s, part);
    stream16(s, d, part);
    s += part;
    d += part;
    r -= part;
  }
  _mm_sfence();
  copy_short(s, d, r);
}

// ---------------------------------------------------------------------------
// The copy. `d` is 16-byte aligned and r >= 64.

void copy_from_aligned_dst(const byte* s, byte* d, ptrdiff_t r, bool aligned_on_entry) {
  const bool src_aligned = (addr(s) & 15) == 0;
#if BVR_BUILD_IS_SSE2
  if (BVR_SFX(fft_copy_bytes_streams)(static_cast<int32_t>(r))) return copy_streaming(s, d, r);
  // Aligned by the first piece and below the threshold: the unaligned-source
  // loop, whatever the source's alignment.
  if (!aligned_on_entry && r < ask_from) return copy_unaligned(s, d, r);
#else
  // A source that the first piece aligned together with the destination is
  // copied without asking for the cache.
  if ((aligned_on_entry || !src_aligned) && BVR_SFX(fft_copy_bytes_streams)(static_cast<int32_t>(r)))
    return copy_streaming(s, d, r);
#endif
  if (src_aligned) copy_aligned(s, d, r);
  else copy_unaligned(s, d, r);
}

}  // namespace

// ---------------------------------------------------------------------------
// Members

int32_t BVR_SFX(fft_copy_bytes_streams)(int32_t remaining) {
  if (remaining < ask_from) return 0;
  const int32_t cache = BVR_SFX(fft_cache_size)();
  return cache > 0 && remaining >= cache / 2 ? 1 : 0;
}

void* BVR_SFX(fft_copy_bytes)(const void* src, void* dst, int32_t bytes) {
  const byte* s = static_cast<const byte*>(src);
  byte* d = static_cast<byte*>(dst);
  ptrdiff_t r = bytes;
  if (r < 64) {
    copy_short(s, d, r);
    return dst;
  }
  const uintptr_t mis = addr(d) & 15;
  if (mis != 0) {
    // One unaligned 16-byte piece, then on from the destination's next 16-byte
    // boundary (the bytes in between are written twice).
    store_u(d, load_u(s));
    const ptrdiff_t adv = static_cast<ptrdiff_t>(16 - mis);
    s += adv;
    d += adv;
    r -= adv;
    if (r < 64) {
      copy_short(s, d, r);
      return dst;
    }
  }
  copy_from_aligned_dst(s, d, r, mis == 0);
  return dst;
}

int32_t BVR_SFX(fft_copy_bytes_checked)(const void* src, void* dst, int32_t bytes) {
  if (src == nullptr || dst == nullptr) return fft_sts_null_ptr;
  if (bytes <= 0) return fft_sts_bad_size;
  BVR_SFX(fft_copy_bytes)(src, dst, bytes);
  return fft_sts_ok;
}

#endif  // BVR_HAS_SSE2

BVR_END
