// Pointwise complex products of Bluestein's transform, per build (see
// mr_bluestein.h). One source for every build: the SSE builds and up run the
// single-precision product with packed SSE, the generic build with scalar
// code; the double-precision products are scalar in every build.
#include "engine/mixed_radix/mr_bluestein.h"

#include <cstddef>
#include <cstdint>

#include "services/bvr_build.h"

#if BVR_SIMD_SINGLE
#include <xmmintrin.h>
#endif

BVR_BEGIN

namespace {

// Element j of out := a(j) * b(j); both factors are read before the result is
// written, so out may be a or b.
template <class Real>
inline void mul_one(const Real* a, const Real* b, Real* out, ptrdiff_t j) {
  const Real ar = a[2 * j], ai = a[2 * j + 1];
  const Real br = b[2 * j], bi = b[2 * j + 1];
  out[2 * j] = ar * br - ai * bi;
  out[2 * j + 1] = ar * bi + ai * br;
}

// Two elements per step upwards (both read before either is written), then
// the last one when the count is odd.
template <class Real>
void mul_pairs(const Real* a, const Real* b, Real* out, int32_t count) {
  const ptrdiff_t n = count;
  ptrdiff_t j = 0;
  for (; j + 1 < n; j += 2) {
    const Real ar0 = a[2 * j], ai0 = a[2 * j + 1], ar1 = a[2 * j + 2], ai1 = a[2 * j + 3];
    const Real br0 = b[2 * j], bi0 = b[2 * j + 1], br1 = b[2 * j + 2], bi1 = b[2 * j + 3];
    out[2 * j] = ar0 * br0 - ai0 * bi0;
    out[2 * j + 1] = ar0 * bi0 + ai0 * br0;
    out[2 * j + 2] = ar1 * br1 - ai1 * bi1;
    out[2 * j + 3] = ar1 * bi1 + ai1 * br1;
  }
  if (j < n) mul_one(a, b, out, j);
}

#if BVR_SIMD_SINGLE
// A prefetch hint for the line at `address`; the address may lie below the
// vector's start and is never dereferenced.
inline void prefetch(uintptr_t address, bool streaming) {
  if (streaming) _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_NTA);
  else _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0);
}

// Four complex values from 8-byte halves (no alignment needed), split into
// their real parts and their imaginary parts.
inline void load_split(const float* p, __m128& re, __m128& im) {
  const __m128 lo = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)),
                                 reinterpret_cast<const __m64*>(p + 2));
  const __m128 hi = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p + 4)),
                                 reinterpret_cast<const __m64*>(p + 6));
  re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
  im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
}

// The groups of four, from the one ending at element count-1 down to the one
// starting at count mod 4, in the store mode Mode.
template <fft_pointwise_store Mode>
void mul_groups(const float* a, const float* b, float* out, ptrdiff_t count) {
  // Prefetch distance below the current group, in bytes.
  constexpr uintptr_t ahead = Mode == fft_pointwise_store::stream ? 32 : 64;
  for (ptrdiff_t i = count - 4; i >= 0; i -= 4) {
    const float* pa = a + 2 * i;
    const float* pb = b + 2 * i;
    float* po = out + 2 * i;
    if constexpr (Mode != fft_pointwise_store::plain) {
      constexpr bool streaming = Mode == fft_pointwise_store::stream;
      prefetch(reinterpret_cast<uintptr_t>(pa) - ahead, streaming);
      prefetch(reinterpret_cast<uintptr_t>(pb) - ahead, streaming);
    }
    __m128 ar, ai, br, bi;
    load_split(pa, ar, ai);
    load_split(pb, br, bi);
    const __m128 re = _mm_sub_ps(_mm_mul_ps(ar, br), _mm_mul_ps(ai, bi));
    const __m128 im = _mm_add_ps(_mm_mul_ps(ar, bi), _mm_mul_ps(ai, br));
    const __m128 lo = _mm_unpacklo_ps(re, im);  // elements i, i+1
    const __m128 hi = _mm_unpackhi_ps(re, im);  // elements i+2, i+3
    if constexpr (Mode == fft_pointwise_store::stream) {
      // The mode is chosen only when po is 16-byte aligned.
      _mm_stream_ps(po, lo);
      _mm_stream_ps(po + 4, hi);
    } else {
      _mm_storel_pi(reinterpret_cast<__m64*>(po), lo);
      _mm_storeh_pi(reinterpret_cast<__m64*>(po + 2), lo);
      _mm_storel_pi(reinterpret_cast<__m64*>(po + 4), hi);
      _mm_storeh_pi(reinterpret_cast<__m64*>(po + 6), hi);
    }
  }
  if constexpr (Mode == fft_pointwise_store::stream) _mm_sfence();
}

void mul_c_simd(const float* a, const float* b, float* out, int32_t count) {
  if (count <= 0) return;
  const ptrdiff_t n = count;
  if (n >= 4) {
    switch (fft_pointwise_store_mode(b, out, count)) {
      case fft_pointwise_store::plain:
        mul_groups<fft_pointwise_store::plain>(a, b, out, n);
        break;
      case fft_pointwise_store::prefetch:
        mul_groups<fft_pointwise_store::prefetch>(a, b, out, n);
        break;
      case fft_pointwise_store::stream:
        mul_groups<fft_pointwise_store::stream>(a, b, out, n);
        break;
    }
  }
  // The leading count mod 4 elements, from the highest down.
  for (ptrdiff_t j = n % 4 - 1; j >= 0; --j) mul_one(a, b, out, j);
}
#endif

}  // namespace

void BVR_SFX(fft_pointwise_mul_c)(const float* a, const float* b, float* out, int32_t count) {
#if BVR_SIMD_SINGLE
  mul_c_simd(a, b, out, count);
#else
  mul_pairs(a, b, out, count);
#endif
}

// The builds below SSE3 each have their own copy of the double-precision
// product; the SSE3 and SSSE3 builds share the one below.
#if !BVR_HAS_SSE3
void BVR_SFX(fft_pointwise_mul_z)(const double* a, const double* b, double* out, int32_t count) {
  mul_pairs(a, b, out, count);
}
#endif

BVR_END

#if BVR_BUILD_IS_SSE3
namespace bvr {
// One copy for the SSE3 and SSSE3 builds, compiled with the SSE3 build's flags.
void fft_pointwise_mul_z(const double* a, const double* b, double* out, int32_t count) {
  sse3::mul_pairs(a, b, out, count);
}
}  // namespace bvr
#endif
