// Build identity of a computational module.
//
// Every computational source file is compiled five times, once per processor
// level, with BVR_BUILD set to the level. This header turns that number into
// the build's namespace and name suffix, so that a module is written once:
//
//   BVR_BEGIN
//   int BVR_SFX(fft_thing)(...)   // fft_thing_gen, fft_thing_sse, ...
//   BVR_END
//
// Everything between BVR_BEGIN and BVR_END, template instantiations and
// inline helpers included, belongs to the build's own namespace, so the linker
// never merges code of one instruction set into another build.
#pragma once

#ifndef BVR_BUILD
#error "bvr_build.h is for the per-build modules; BVR_BUILD must be 0..4"
#endif

#if BVR_BUILD == 0
#define BVR_NS gen
#define BVR_SFX(name) name##_gen
#elif BVR_BUILD == 1
#define BVR_NS sse
#define BVR_SFX(name) name##_sse
#elif BVR_BUILD == 2
#define BVR_NS sse2
#define BVR_SFX(name) name##_sse2
#elif BVR_BUILD == 3
#define BVR_NS sse3
#define BVR_SFX(name) name##_sse3
#elif BVR_BUILD == 4
#define BVR_NS ssse3
#define BVR_SFX(name) name##_ssse3
#else
#error "BVR_BUILD must be 0..4"
#endif

// What the build being compiled may use. Code branches on these names, never
// on bare level numbers, so that a reader sees why a branch exists:
//   BVR_HAS_SSE    packed single precision (SSE): __m128, 8-byte half moves
//   BVR_HAS_SSE2   packed double precision and 128-bit integers (SSE2)
//   BVR_HAS_SSE3   the SSE3 moves and horizontal adds (movddup, movsldup,
//                  movshdup, haddps, lddqu)
//   BVR_HAS_SSSE3  the SSSE3 byte shuffles (pshufb, palignr)
// The arithmetic family of each precision follows from them: single precision
// is SIMD from the SSE build on, double precision from the SSE2 build on; below
// that a precision runs on the x87 unit (or the scalar code of the target).
//   BVR_SIMD_SINGLE, BVR_SIMD_DOUBLE
// A few layouts and pass sequences belong to one build alone (the SSE3 build
// keeps its own mixed-radix layouts, for example). Such code names the build:
//   BVR_BUILD_IS_GEN, BVR_BUILD_IS_SSE, BVR_BUILD_IS_SSE2, BVR_BUILD_IS_SSE3,
//   BVR_BUILD_IS_SSSE3
#define BVR_HAS_SSE (BVR_BUILD >= 1)
#define BVR_HAS_SSE2 (BVR_BUILD >= 2)
#define BVR_HAS_SSE3 (BVR_BUILD >= 3)
#define BVR_HAS_SSSE3 (BVR_BUILD >= 4)
#define BVR_SIMD_SINGLE BVR_HAS_SSE
#define BVR_SIMD_DOUBLE BVR_HAS_SSE2
#define BVR_BUILD_IS_GEN (BVR_BUILD == 0)
#define BVR_BUILD_IS_SSE (BVR_BUILD == 1)
#define BVR_BUILD_IS_SSE2 (BVR_BUILD == 2)
#define BVR_BUILD_IS_SSE3 (BVR_BUILD == 3)
#define BVR_BUILD_IS_SSSE3 (BVR_BUILD == 4)

#define BVR_BEGIN \
  namespace bvr { \
  namespace BVR_NS {
#define BVR_END \
  } \
  }

#include "services/build_traits.h"

namespace bvr {
namespace BVR_NS {
// The traits of the build being compiled.
using traits = build_traits;
// Whether one precision runs on packed SIMD arithmetic in this build (single
// from the SSE build on, double from the SSE2 build on) or on scalar code.
template <class Real>
inline constexpr bool simd_precision = sizeof(Real) == 4 ? traits::simd_single : traits::simd_double;
}  // namespace BVR_NS
}  // namespace bvr
