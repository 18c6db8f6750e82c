// Complex vector scaling by a real factor (see fft_scale.h).
#include "engine/fft_scale.h"

#include <cstddef>
#include <cstdint>

#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// count elements `stride` reals apart, four per step. Offsets are formed only
// for elements that are scaled, so a huge stride with a count of 1 is harmless.
template <class Real>
void scale_strided(ptrdiff_t count, Real factor, Real* vec, ptrdiff_t stride) {
  ptrdiff_t k = 0;
  for (; k + 4 <= count; k += 4) {
    Real* p0 = vec + k * stride;
    Real* p1 = vec + (k + 1) * stride;
    Real* p2 = vec + (k + 2) * stride;
    Real* p3 = vec + (k + 3) * stride;
    p0[0] *= factor;
    p0[1] *= factor;
    p1[0] *= factor;
    p1[1] *= factor;
    p2[0] *= factor;
    p2[1] *= factor;
    p3[0] *= factor;
    p3[1] *= factor;
  }
  for (; k < count; ++k) {
    Real* p = vec + k * stride;
    p[0] *= factor;
    p[1] *= factor;
  }
}

#if BVR_SIMD_SINGLE
inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Four single-precision complex values (two 16-byte vectors) per step.
template <bool Aligned>
ptrdiff_t scale_blocks_c(ptrdiff_t k, ptrdiff_t count, __m128 f, float* vec) {
  for (; k + 4 <= count; k += 4) {
    float* p = vec + 2 * k;
    simd::store<Aligned>(p, _mm_mul_ps(simd::load<Aligned>(p), f));
    simd::store<Aligned>(p + 4, _mm_mul_ps(simd::load<Aligned>(p + 4), f));
  }
  return k;
}
#endif

#if BVR_SIMD_DOUBLE
// Two double-precision complex values per step.
template <bool Aligned>
ptrdiff_t scale_blocks_z(ptrdiff_t k, ptrdiff_t count, __m128d f, double* vec) {
  for (; k + 2 <= count; k += 2) {
    double* p = vec + 2 * k;
    simd::store<Aligned>(p, _mm_mul_pd(simd::load<Aligned>(p), f));
    simd::store<Aligned>(p + 2, _mm_mul_pd(simd::load<Aligned>(p + 2), f));
  }
  return k;
}
#endif

// The contiguous case (increment 1 or -1; the order of the elements changes
// nothing in the result).
void scale_contiguous(ptrdiff_t count, float factor, float* vec) {
#if BVR_SIMD_SINGLE
  ptrdiff_t k = 0;
  // A vector 8 bytes past a 16-byte boundary reaches it after one element.
  if ((addr(vec) & 15) == 8) {
    vec[0] *= factor;
    vec[1] *= factor;
    k = 1;
  }
  // Data aligned to its element only never reaches the boundary: unaligned
  // blocks then.
  const __m128 f = _mm_set1_ps(factor);
  k = simd::aligned16(vec + 2 * k) ? scale_blocks_c<true>(k, count, f, vec)
                                   : scale_blocks_c<false>(k, count, f, vec);
  for (; k < count; ++k) {
    vec[2 * k] *= factor;
    vec[2 * k + 1] *= factor;
  }
#else
  scale_strided(count, factor, vec, 2);
#endif
}

void scale_contiguous(ptrdiff_t count, double factor, double* vec) {
#if BVR_SIMD_DOUBLE
  // A double-precision complex value is 16 bytes: the vector is either aligned
  // throughout or not at all.
  const __m128d f = _mm_set1_pd(factor);
  ptrdiff_t k = simd::aligned16(vec) ? scale_blocks_z<true>(0, count, f, vec)
                                     : scale_blocks_z<false>(0, count, f, vec);
  for (; k < count; ++k) {
    vec[2 * k] *= factor;
    vec[2 * k + 1] *= factor;
  }
#else
  // x87 in the generic and SSE builds.
  scale_strided(count, factor, vec, 2);
#endif
}

template <class Real>
void scale_complex(const int32_t* count, const Real* factor, Real* vec, const int32_t* increment) {
  const int32_t n = *count;
  if (n <= 0) return;
  const Real f = *factor;
  const int64_t inc = *increment;
  if (inc == 1 || inc == -1) {
    scale_contiguous(n, f, vec);
    return;
  }
  // A negative increment names the same elements as its magnitude; they are
  // walked from the start either way.
  const int64_t step = 2 * (inc < 0 ? -inc : inc);
  scale_strided(n, f, vec, static_cast<ptrdiff_t>(step));
}

}  // namespace

void BVR_SFX(fft_scale_c)(const int32_t* count, const float* factor, float* vec, const int32_t* increment) {
  scale_complex(count, factor, vec, increment);
}

void BVR_SFX(fft_scale_z)(const int32_t* count, const double* factor, double* vec, const int32_t* increment) {
  scale_complex(count, factor, vec, increment);
}

BVR_END
