// Pointwise complex products of Bluestein's transform: out(j) = a(j) * b(j)
// for j < count, the plain complex product (neither factor conjugated):
//   re = re a * re b - im a * im b,   im = re a * im b + im a * re b.
// Vectors are interleaved (re, im) pairs of any alignment of their element;
// count counts complex elements and a count of 0 or less writes nothing. out
// may be a or b itself (every element's factors are read before its result is
// written); any other overlap is not supported. The products keep no state,
// test no pointer and return nothing.
//
// The Bluestein computes call them with a = chirp or chirp spectrum and
// b = data: (chirp, input, work, m), (spectrum, work, work, M) in place, and
// (chirp, work, output, m).
//
// Members and their order of work:
//   fft_pointwise_mul_c_<build>, SSE, SSE2, SSE3, SSSE3 builds: packed SSE,
//     groups of four elements from the top of the vectors down, then the
//     leading count mod 4 elements one at a time, downwards. The store mode of
//     the groups is chosen once per call (fft_pointwise_store_mode): ordinary
//     8-byte stores; or, from 516 elements on, the same with a prefetch of
//     both factors below the current group; or non-temporal 16-byte stores
//     followed by a store fence, only when the output is not b and the group
//     addresses of the output are 16-byte aligned (element count-4 on a
//     16-byte boundary, which makes every group's address one).
//   fft_pointwise_mul_c_gen: scalar, two elements per step upwards, then the
//     last one (x87 on 32-bit targets, each result rounded to single).
//   fft_pointwise_mul_z_gen, _sse, _sse2 and the one copy fft_pointwise_mul_z
//     shared by the SSE3 and SSSE3 builds: scalar double precision (SSE2, or
//     x87 where the build has no SSE2), pairs upwards, then the last one.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

namespace bvr {

// From this count on the single-precision SIMD products prefetch and may
// stream their stores (516, not 512: the last group then starts at 512).
inline constexpr int32_t fft_pointwise_stream_from = 516;

// How the single-precision SIMD products store their groups of four.
enum class fft_pointwise_store : int32_t {
  plain = 0,     // ordinary 8-byte stores, no prefetch
  prefetch = 1,  // ordinary 8-byte stores, prefetch of both factors
  stream = 2,    // non-temporal 16-byte stores, prefetch, store fence
};

// The store mode for a call (b the data factor, out the result). Internal
// linkage: every build and test keeps its own copy of this integer rule.
static inline fft_pointwise_store fft_pointwise_store_mode(const void* b, const void* out, int32_t count) {
  if (count < fft_pointwise_stream_from) return fft_pointwise_store::plain;
  if (out == b) return fft_pointwise_store::prefetch;
  // Element count-4 of out, 8 bytes per single-precision complex value.
  const uintptr_t last_group = reinterpret_cast<uintptr_t>(out) + static_cast<uintptr_t>(count - 4) * 8u;
  return (last_group & 15u) == 0 ? fft_pointwise_store::stream : fft_pointwise_store::prefetch;
}

// The double-precision product of the SSE3 and SSSE3 builds (one copy,
// compiled with the SSE3 build).
void fft_pointwise_mul_z(const double* a, const double* b, double* out, int32_t count);

}  // namespace bvr

BVR_DECLARE_BUILDS(void, fft_pointwise_mul_c, (const float* a, const float* b, float* out, int32_t count))

// The double-precision products of the generic, SSE and SSE2 builds.
namespace bvr::gen {
void fft_pointwise_mul_z_gen(const double* a, const double* b, double* out, int32_t count);
}
namespace bvr::sse {
void fft_pointwise_mul_z_sse(const double* a, const double* b, double* out, int32_t count);
}
namespace bvr::sse2 {
void fft_pointwise_mul_z_sse2(const double* a, const double* b, double* out, int32_t count);
}
