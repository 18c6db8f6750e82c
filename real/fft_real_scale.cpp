// Real vector scaling by reference (see fft_real_scale.h), one copy per build.
//
// All copies multiply the same elements by the same factor, each product
// rounded once to the element type, so their results agree; they differ in
// how they walk the vector. Packed multiplies only ever touch 16-byte aligned
// blocks that lie wholly inside the count elements.
//
// Double precision:
//   SSE3, SSSE3  increments 1 and -1: a vector on an 8-byte but not a 16-byte
//                boundary scales its first element alone; then aligned packed
//                blocks of 16 elements, one of 8, one of 4, one of 2, then the
//                last element. A vector not even 8-byte aligned, and every
//                other increment, takes the strided loop, unrolled by 4; a
//                negative increment walks from the far end towards the vector
//                address.
//   SSE2         increment 1 from 9 elements: the first element alone when
//                needed to reach a 16-byte boundary, aligned packed blocks of
//                8, the rest one by one (up to 8 elements, or a vector not
//                8-byte aligned: all one by one). Other increments: steps of
//                |increment| upwards, two elements per pass.
//   SSE          increments 1 and -1: x87 multiplies unrolled by 4; others as
//                the SSE3 copy's strided loop.
//   generic      one by one in steps of |increment| upwards.
// Single precision:
//   SSE2, SSE3, SSSE3  increment 1 from 11 elements: single elements up to
//                the next 16-byte boundary (all of them when the vector is
//                not 4-byte aligned), aligned packed blocks of 8, the rest
//                one by one; up to 10 elements one by one. Other increments:
//                steps of |increment| upwards, two elements per pass.
//   SSE          increments 1 and -1: single elements up to the boundary,
//                aligned packed blocks of 24, then one block of 16 or 8, one
//                of 4, the rest one by one. Other increments: steps of
//                |increment| upwards, unrolled by 5.
//   generic      one by one in steps of |increment| upwards.
#include "real/fft_real_scale.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

// One element multiplied in place. The vector may be aligned to less than
// its element, so the element is moved as bytes (a plain move on x86).
template <class Real>
void scale_at(Real* p, Real f) {
  Real x;
  std::memcpy(&x, p, sizeof(Real));
  x *= f;
  std::memcpy(p, &x, sizeof(Real));
}

// count elements from p, step elements apart (step may be negative, walking
// downwards, or 0, naming p count times), Unroll elements per loop pass.
// Offsets are formed only for elements that are scaled.
template <int Unroll, class Real>
void walk(Real* p, std::ptrdiff_t count, std::ptrdiff_t step, Real f) {
  std::ptrdiff_t k = 0;
  for (; k + Unroll <= count; k += Unroll) {
    for (int u = 0; u < Unroll; ++u) scale_at(p + (k + u) * step, f);
  }
  for (; k < count; ++k) scale_at(p + k * step, f);
}

// The strided loop of the SSE3, SSSE3 and SSE double copies: a negative
// increment starts at the far end and walks towards the vector address.
[[maybe_unused]] void walk_from_logical_first(double* v, std::ptrdiff_t count, std::ptrdiff_t inc, double f) {
  if (inc < 0) {
    walk<4>(v + (count - 1) * -inc, count, inc, f);
  } else {
    walk<4>(v, count, inc, f);
  }
}

[[maybe_unused]] bool aligned_to(const void* p, uintptr_t bytes) {
  return (reinterpret_cast<uintptr_t>(p) & (bytes - 1)) == 0;
}

#if BVR_HAS_SSE
// Elements of Real from p up to the next 16-byte boundary (p aligned to its
// element), at most count.
template <class Real>
std::ptrdiff_t lead_to_boundary(const Real* p, std::ptrdiff_t count) {
  const auto bytes = static_cast<std::ptrdiff_t>((16 - (reinterpret_cast<uintptr_t>(p) & 15u)) & 15u);
  const std::ptrdiff_t lead = bytes / static_cast<std::ptrdiff_t>(sizeof(Real));
  return lead < count ? lead : count;
}

// Aligned packed blocks of Elems elements from element k while they fit
// (Repeat) or at most once; returns the next element.
template <int Elems, bool Repeat, class Real, class V>
std::ptrdiff_t blocks(Real* p, std::ptrdiff_t k, std::ptrdiff_t count, V f) {
  constexpr int lanes = 16 / static_cast<int>(sizeof(Real));
  static_assert(Elems % lanes == 0);
  do {
    if (k + Elems > count) break;
    for (int i = 0; i < Elems; i += lanes) {
      Real* q = p + k + i;
      simd::store<true>(q, simd::mul(simd::load<true>(q), f));
    }
    k += Elems;
  } while (Repeat);
  return k;
}
#endif

void scale_walk(double* v, std::ptrdiff_t n, std::ptrdiff_t inc, double f) {
  [[maybe_unused]] const std::ptrdiff_t mag = inc < 0 ? -inc : inc;
#if BVR_HAS_SSE3
  if ((inc == 1 || inc == -1) && aligned_to(v, 8)) {
    std::ptrdiff_t k = 0;
    if (!simd::aligned16(v)) {
      scale_at(v, f);
      k = 1;
    }
    const __m128d ff = _mm_set1_pd(f);
    k = blocks<16, true>(v, k, n, ff);
    k = blocks<8, false>(v, k, n, ff);
    k = blocks<4, false>(v, k, n, ff);
    k = blocks<2, false>(v, k, n, ff);
    if (k < n) scale_at(v + k, f);
    return;
  }
  walk_from_logical_first(v, n, inc, f);
#elif BVR_SIMD_DOUBLE
  if (inc == 1) {
    if (n <= 8 || !aligned_to(v, 8)) {
      walk<1>(v, n, 1, f);
      return;
    }
    std::ptrdiff_t k = simd::aligned16(v) ? 0 : 1;
    if (k == 1) scale_at(v, f);
    k = blocks<8, true>(v, k, n, _mm_set1_pd(f));
    walk<1>(v + k, n - k, 1, f);
    return;
  }
  walk<2>(v, n, mag, f);
#elif BVR_BUILD_IS_SSE
  // x87 double in the SSE build.
  if (inc == 1 || inc == -1) {
    walk<4>(v, n, 1, f);
    return;
  }
  walk_from_logical_first(v, n, inc, f);
#else
  walk<1>(v, n, mag, f);
#endif
}

void scale_walk(float* v, std::ptrdiff_t n, std::ptrdiff_t inc, float f) {
  [[maybe_unused]] const std::ptrdiff_t mag = inc < 0 ? -inc : inc;
#if BVR_HAS_SSE2
  if (inc == 1) {
    if (n <= 10) {
      walk<1>(v, n, 1, f);
      return;
    }
    std::ptrdiff_t k = aligned_to(v, 4) ? lead_to_boundary(v, n) : n;
    walk<1>(v, k, 1, f);
    k = blocks<8, true>(v, k, n, _mm_set1_ps(f));
    walk<1>(v + k, n - k, 1, f);
    return;
  }
  walk<2>(v, n, mag, f);
#elif BVR_SIMD_SINGLE
  if (inc == 1 || inc == -1) {
    std::ptrdiff_t k = aligned_to(v, 4) ? lead_to_boundary(v, n) : n;
    walk<1>(v, k, 1, f);
    const __m128 ff = _mm_set1_ps(f);
    k = blocks<24, true>(v, k, n, ff);
    k = n - k >= 16 ? blocks<16, false>(v, k, n, ff) : blocks<8, false>(v, k, n, ff);
    k = blocks<4, false>(v, k, n, ff);
    walk<1>(v + k, n - k, 1, f);
    return;
  }
  walk<5>(v, n, mag, f);
#else
  walk<1>(v, n, mag, f);
#endif
}

template <class Real>
void scale_real(const int32_t* count, const Real* factor, Real* vec, const int32_t* increment) {
  const int32_t n = *count;
  if (n <= 0) return;
  const Real f = *factor;
  const int32_t inc = *increment;
  // One element needs no walk, whatever the increment (which may then be
  // too large for an offset).
  if (n == 1) {
    scale_at(vec, f);
    return;
  }
  scale_walk(vec, n, inc, f);
}

}  // namespace

void BVR_SFX(fft_scale_d)(const int32_t* count, const double* factor, double* vec, const int32_t* increment) {
  scale_real(count, factor, vec, increment);
}

void BVR_SFX(fft_scale_s)(const int32_t* count, const float* factor, float* vec, const int32_t* increment) {
  scale_real(count, factor, vec, increment);
}

BVR_END
