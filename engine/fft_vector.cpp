// The engine's contiguous-vector routines (see fft_vector.h) and the
// zero-buffer wrappers.
#include "engine/fft_vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/fft_alloc.h"
#include "engine/simd/simd128.h"
#include "records/fft_spec.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_GEN
#include <cpuid.h>
#endif

#if BVR_BUILD_IS_GEN
// The process-wide CPUID source is defined once, in the generic build's object;
// only the SIMD builds read it.
namespace bvr {

void fft_cpuid_native(uint32_t leaf, fft_cpuid_regs* regs) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid_count(leaf, 0, a, b, c, d);
  regs->eax = a;
  regs->ebx = b;
  regs->ecx = c;
  regs->edx = d;
}

fft_cpuid_fn fft_cpuid_source = &fft_cpuid_native;

}  // namespace bvr
#endif

BVR_BEGIN

namespace {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// ---------------------------------------------------------------------------
// Scaling by value

// From the start, four values per step, then the rest one at a time.
template <class Real>
void scale_forward(Real factor, Real* vec, ptrdiff_t count) {
  ptrdiff_t i = 0;
  for (; i + 4 <= count; i += 4) {
    vec[i] *= factor;
    vec[i + 1] *= factor;
    vec[i + 2] *= factor;
    vec[i + 3] *= factor;
  }
  for (; i < count; ++i) vec[i] *= factor;
}

// ---------------------------------------------------------------------------
// Conjugate copy and complex zero

enum class negation { sign_flip, from_zero };

// The two ways the copies negate: inverting the sign bit (+0 -> -0), or
// subtracting from +0 (both zeros -> +0).
template <negation Neg, class Real>
inline Real negate(Real x) {
  if constexpr (Neg == negation::sign_flip) {
    return -x;
  } else {
    return Real(0) - x;
  }
}

// Pairs of values, then the last one when n is odd. Each pair is read before
// it is written, so src == dst conjugates in place.
template <negation Neg, class Real>
void conj_copy(const Real* src, Real* dst, ptrdiff_t n) {
  ptrdiff_t k = 0;
  for (; k + 2 <= n; k += 2) {
    const Real r0 = src[2 * k], i0 = src[2 * k + 1];
    const Real r1 = src[2 * k + 2], i1 = src[2 * k + 3];
    dst[2 * k] = r0;
    dst[2 * k + 1] = negate<Neg>(i0);
    dst[2 * k + 2] = r1;
    dst[2 * k + 3] = negate<Neg>(i1);
  }
  if (k < n) {
    const Real r0 = src[2 * k], i0 = src[2 * k + 1];
    dst[2 * k] = r0;
    dst[2 * k + 1] = negate<Neg>(i0);
  }
}

// Which negation each build's copies use (single precision flips the sign in
// the generic and SSE3 builds, double precision in the generic and SSE builds).
constexpr negation conj_c_negation = traits::conj_sign_flip_c ? negation::sign_flip : negation::from_zero;
constexpr negation conj_z_negation = traits::conj_sign_flip_z ? negation::sign_flip : negation::from_zero;

template <class Real>
void zero_complex(Real* vec, ptrdiff_t n) {
  for (ptrdiff_t i = 0; i < 2 * n; ++i) vec[i] = Real(0);
}

// ---------------------------------------------------------------------------
// Zero fills, each with the widest integer stores of its build: 16-byte SSE2
// stores from the SSE2 build on, 8-byte MMX stores in the SSE build, 4-byte
// stores in the generic build.

constexpr uint32_t kZero4 = 0;

#if BVR_HAS_SSE2

constexpr uint64_t kZero8 = 0;
constexpr uint16_t kZero2 = 0;

// Cache descriptors of CPUID leaf 2 for caches of 512 KiB and more, as
// (descriptor byte, size code) pairs ordered by decreasing size and ended by a
// descriptor byte of 0. A size code is a multiplier in its high four bits and
// an exponent in its low four: multiplier * 2^(exponent + 18) bytes.
const unsigned char BVR_SFX(fft_cache_descriptor_table)[] = {
    0x4D, 0x16, 0x4C, 0x34, 0x4B, 0x15, 0x47, 0x15, 0x4A, 0x33, 0x49, 0x14, 0x29, 0x14,
    0x46, 0x14, 0x25, 0x13, 0x7D, 0x13, 0x85, 0x13, 0x45, 0x13, 0x23, 0x12, 0x87, 0x12,
    0x7C, 0x12, 0x78, 0x12, 0x84, 0x12, 0x44, 0x12, 0x22, 0x11, 0x7B, 0x11, 0x86, 0x11,
    0x3E, 0x11, 0x7F, 0x11, 0x83, 0x11, 0x43, 0x11, 0x00, 0x00,
};

// Stores of 1 to 15 bytes at p: two overlapping 8-byte or 4-byte stores, or
// single bytes.
inline void zero_short_tail(unsigned char* p, ptrdiff_t r) {
  if (r >= 8) {
    if (r != 8) std::memcpy(p, &kZero8, 8);
    std::memcpy(p + r - 8, &kZero8, 8);
  } else if (r >= 4) {
    if (r != 4) std::memcpy(p, &kZero4, 4);
    std::memcpy(p + r - 4, &kZero4, 4);
  } else {
    if (r > 0) p[0] = 0;
    if (r > 1) p[1] = 0;
    if (r > 2) p[2] = 0;
  }
}

void* zero_fill_simd(void* dst, int32_t bytes) {
  unsigned char* p = static_cast<unsigned char*>(dst);
  ptrdiff_t r = bytes;
  if (r < 16) {
    zero_short_tail(p, r);
    return dst;
  }
  // Reach a 16-byte boundary with 1-, 2-, 4- and 8-byte stores.
  const uintptr_t mis = addr(p) & 15;
  if (mis != 0) {
    const uintptr_t k = 16 - mis;
    if (k & 1) {
      *p = 0;
      p += 1;
    }
    if (k & 2) {
      std::memcpy(p, &kZero2, 2);
      p += 2;
    }
    if (k & 4) {
      std::memcpy(p, &kZero4, 4);
      p += 4;
    }
    if (k & 8) {
      std::memcpy(p, &kZero8, 8);
      p += 8;
    }
    r -= static_cast<ptrdiff_t>(k);
  }

  const __m128i z = _mm_setzero_si128();
  if (BVR_SFX(fft_zero_fill_uses_nt)(static_cast<int32_t>(r))) {
    for (; r >= 16; r -= 16, p += 16) simd::stream_i(p, z);
    _mm_sfence();
    zero_short_tail(p, r);
    return dst;
  }
  for (; r >= 64; r -= 64, p += 64) {
    simd::store_i<true>(p, z);
    simd::store_i<true>(p + 16, z);
    simd::store_i<true>(p + 32, z);
    simd::store_i<true>(p + 48, z);
  }
  for (; r >= 16; r -= 16, p += 16) simd::store_i<true>(p, z);
  zero_short_tail(p, r);
  return dst;
}

#elif BVR_HAS_SSE

// The SSE build's fills, with 8-byte MMX stores. NonTemporal selects the twin:
// it aligns to 8 bytes from 8 bytes on (the plain fill from 64 on), streams the
// aligned 8-byte pieces past the caches and fences before returning.
template <bool NonTemporal>
void* zero_fill_mmx(void* dst, int32_t bytes) {
  unsigned char* p = static_cast<unsigned char*>(dst);
  ptrdiff_t r = bytes;
  const __m64 z = _mm_setzero_si64();

  // An 8-byte piece; the streamed ones are always on an 8-byte boundary.
  auto put8 = [&](unsigned char* at) {
    if constexpr (NonTemporal) {
      simd::stream8(at, z);
    } else {
      simd::store8(at, z);
    }
  };

  if (NonTemporal && r < 8) {
    for (; r > 0; --r) *p++ = 0;
  } else {
    if (r >= (NonTemporal ? 8 : 64)) {
      const uintptr_t mis = addr(p) & 7;
      if (mis != 0) {
        // One ordinary unaligned store covers the bytes up to the boundary.
        simd::store8(p, z);
        p += 8 - mis;
        r -= static_cast<ptrdiff_t>(8 - mis);
      }
      for (; r >= 64; r -= 64, p += 64) {
        for (int j = 0; j < 64; j += 8) put8(p + j);
      }
    }
    if (r >= 32) {
      for (int j = 0; j < 32; j += 8) put8(p + j);
      p += 32;
      r -= 32;
    }
    if (r >= 16) {
      put8(p);
      put8(p + 8);
      p += 16;
      r -= 16;
    }
    if (r >= 8) {
      put8(p);
      p += 8;
      r -= 8;
    }
    if (r >= 4) {
      std::memcpy(p, &kZero4, 4);
      p += 4;
      r -= 4;
    }
    for (; r > 0; --r) *p++ = 0;
  }
  if constexpr (NonTemporal) _mm_sfence();
  _mm_empty();
  return dst;
}

#else

// Single bytes up to a 4-byte boundary, 32 bytes per step in 4-byte stores,
// then the last bytes one by one.
void* zero_fill_gen(void* dst, int32_t bytes) {
  unsigned char* p = static_cast<unsigned char*>(dst);
  ptrdiff_t r = bytes;
  while (r > 0 && (addr(p) & 3) != 0) {
    *p++ = 0;
    --r;
  }
  for (; r >= 32; r -= 32, p += 32) {
    for (int j = 0; j < 32; j += 4) std::memcpy(p + j, &kZero4, 4);
  }
  for (; r > 0; --r) *p++ = 0;
  return dst;
}

#endif

}  // namespace

// ---------------------------------------------------------------------------
// Exported members

void BVR_SFX(fft_scale_vec_s)(float factor, float* vec, int32_t count) {
  if (count <= 0) return;
#if BVR_SIMD_SINGLE
  // From the end toward the start: single values until the end of the part
  // still to do lies on a 16-byte boundary, then eight values per step with
  // aligned vector operations, then the values left at the start.
  ptrdiff_t n = count;
  while (n > 0 && !simd::aligned16(vec + n)) {
    --n;
    vec[n] *= factor;
  }
  const __m128 f = _mm_set1_ps(factor);
  for (; n >= 8; n -= 8) {
    float* p = vec + n - 8;
    simd::store<true>(p, _mm_mul_ps(simd::load<true>(p), f));
    simd::store<true>(p + 4, _mm_mul_ps(simd::load<true>(p + 4), f));
  }
  while (n > 0) {
    --n;
    vec[n] *= factor;
  }
#else
  scale_forward(factor, vec, count);
#endif
}

// Scalar in every build: x87 in the generic and SSE builds, scalar SSE2 from
// the SSE2 build on.
void BVR_SFX(fft_scale_vec_d)(double factor, double* vec, int32_t count) {
  if (count <= 0) return;
  scale_forward(factor, vec, count);
}

#if BVR_HAS_SSE2
void* BVR_SFX(fft_zero_fill)(void* dst, int32_t bytes) { return zero_fill_simd(dst, bytes); }

// Asked afresh on every call: nothing is remembered between fills.
int32_t BVR_SFX(fft_cache_size)() {
  fft_cpuid_regs regs{};
  fft_cpuid_source(0, &regs);
  char vendor[12];
  std::memcpy(vendor, &regs.ebx, 4);
  std::memcpy(vendor + 4, &regs.edx, 4);
  std::memcpy(vendor + 8, &regs.ecx, 4);
  if (std::memcmp(vendor, "GenuineCorvo", 12) != 0) return 0;

  fft_cpuid_source(2, &regs);
  if ((regs.eax & 0xFFu) != 1) return 0;

  // The descriptor bytes: the upper three bytes of EAX (its low byte is the
  // count of queries) and all bytes of EBX, ECX and EDX, leaving out every
  // register whose bit 31 says that it holds none.
  unsigned char desc[15];
  int count = 0;
  const uint32_t words[4] = {regs.eax, regs.ebx, regs.ecx, regs.edx};
  for (int w = 0; w < 4; ++w) {
    if (words[w] & 0x80000000u) continue;
    for (int b = (w == 0 ? 1 : 0); b < 4; ++b) desc[count++] = static_cast<unsigned char>(words[w] >> (8 * b));
  }

  // The table runs from the largest cache down: the first entry that matches
  // any descriptor names the largest recognised cache.
  for (const unsigned char* e = BVR_SFX(fft_cache_descriptor_table); e[0] != 0; e += 2) {
    for (int j = 0; j < count; ++j) {
      if (desc[j] == e[0]) return static_cast<int32_t>(e[1] >> 4) << ((e[1] & 15) + 18);
    }
  }
  return 0;
}

int32_t BVR_SFX(fft_zero_fill_uses_nt)(int32_t remaining) {
  if (remaining <= fft_zero_fill_nt_floor) return 0;
  const int32_t cache = BVR_SFX(fft_cache_size)();
  return cache > 0 && remaining >= cache ? 1 : 0;
}
#elif BVR_HAS_SSE
void* BVR_SFX(fft_zero_fill)(void* dst, int32_t bytes) { return zero_fill_mmx<false>(dst, bytes); }
void* fft_zero_fill_nt_sse(void* dst, int32_t bytes) { return zero_fill_mmx<true>(dst, bytes); }
fft_zero_fill_fn fft_zero_fill_pick_sse(int32_t bytes) {
  return bytes < fft_zero_fill_nt_threshold_sse ? &fft_zero_fill_sse : &fft_zero_fill_nt_sse;
}
#else
void* BVR_SFX(fft_zero_fill)(void* dst, int32_t bytes) { return zero_fill_gen(dst, bytes); }
#endif

int32_t BVR_SFX(fft_zero_buffer)(void* buffer, int32_t length) {
  if (buffer == nullptr) return fft_sts_null_ptr;
  if (length <= 0) return fft_sts_bad_size;
#if BVR_BUILD_IS_SSE
  // The SSE build alone chooses between its plain fill and the streaming twin
  // by size.
  fft_zero_fill_pick_sse(length)(buffer, length);
#else
  BVR_SFX(fft_zero_fill)(buffer, length);
#endif
  return fft_sts_ok;
}

void BVR_SFX(fft_conj_copy_c)(const float* src, float* dst, int32_t n) {
  conj_copy<conj_c_negation>(src, dst, n);
}
void BVR_SFX(fft_conj_copy_z)(const double* src, double* dst, int32_t n) {
  conj_copy<conj_z_negation>(src, dst, n);
}
void BVR_SFX(fft_zero_c)(float* vec, int32_t n) { zero_complex(vec, n); }
void BVR_SFX(fft_zero_z)(double* vec, int32_t n) { zero_complex(vec, n); }

BVR_END
