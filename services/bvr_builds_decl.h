// Declarations of a function that exists once per build, and the table of its
// five builds in level order, for the dispatchers and for tests that call every
// build directly.
//
//   BVR_DECLARE_BUILDS(int, dft_commit, (dft_descriptor_rec*))
//   declares bvr::gen::dft_commit_gen, bvr::sse::dft_commit_sse, ...
//
//   BVR_DECLARE_SIMD_BUILDS(void, fft_bitrev_large_z, (double*, ...))
//   declares the SSE2, SSE3 and SSSE3 builds only (bvr::sse2::..._sse2, ...),
//   for the kernels that one source serves in these three builds alone.
//
//   BVR_DECLARE_SIMD_SINGLE_BUILDS(void, fft_thing_c, (float*, ...))
//   declares the SSE, SSE2, SSE3 and SSSE3 builds (bvr::sse::..._sse, ...),
//   for the single-precision kernels that one source serves in the builds
//   with packed single precision.
//
//   BVR_BUILD_TABLE(dft_commit)
//   expands to the brace list { &bvr::gen::dft_commit_gen, ... } indexed by level.
#pragma once

#define BVR_DECLARE_BUILDS(ret, name, params) \
  namespace bvr { \
  namespace gen { ret name##_gen params; } \
  } \
  BVR_DECLARE_SIMD_SINGLE_BUILDS(ret, name, params)

#define BVR_DECLARE_SIMD_BUILDS(ret, name, params) \
  namespace bvr { \
  namespace sse2 { ret name##_sse2 params; } \
  namespace sse3 { ret name##_sse3 params; } \
  namespace ssse3 { ret name##_ssse3 params; } \
  }

#define BVR_DECLARE_SIMD_SINGLE_BUILDS(ret, name, params) \
  namespace bvr { \
  namespace sse { ret name##_sse params; } \
  } \
  BVR_DECLARE_SIMD_BUILDS(ret, name, params)

#define BVR_BUILD_TABLE(name) \
  { &::bvr::gen::name##_gen, &::bvr::sse::name##_sse, &::bvr::sse2::name##_sse2, \
    &::bvr::sse3::name##_sse3, &::bvr::ssse3::name##_ssse3 }

#define BVR_BUILD_COUNT 5
