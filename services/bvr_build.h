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
}  // namespace BVR_NS
}  // namespace bvr
