// The engine's contiguous-vector routines, in every build:
//
// - fft_scale_vec_s/d: multiply `count` reals in place by a factor (by value);
//   a count of 0 or less does nothing.
// - fft_zero_fill: clear `bytes` bytes from `dst` (bytes >= 1; reached through
//   the zero-buffer wrappers of fft_alloc.h) and return `dst`. The SSE2, SSE3
//   and SSSE3 fills switch to non-temporal stores for fills of more than
//   512 KiB that are at least as large as the processor's largest cache; the
//   SSE build has a plain fill and a non-temporal twin chosen by a fixed size.
// - fft_conj_copy_c/z: dst[k] = conj(src[k]) for k < n (src == dst allowed).
//   Builds differ on the sign of a zero imaginary part: the sign-flipping
//   copies (single: generic and SSE3; double: generic and SSE) turn +0 into
//   -0, the others compute 0 - x and give +0 for both zeros.
// - fft_zero_c/z: set the 2n reals of n complex values to +0.0.
//
// Complex vectors are interleaved (real, imaginary) pairs; n counts pairs.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

namespace bvr {

// Registers of one CPUID query.
struct fft_cpuid_regs {
  uint32_t eax, ebx, ecx, edx;
};
using fft_cpuid_fn = void (*)(uint32_t leaf, fft_cpuid_regs* regs);

// Runs the processor's CPUID instruction for `leaf` (subleaf 0).
void fft_cpuid_native(uint32_t leaf, fft_cpuid_regs* regs);

// Where the zero fills' cache lookup reads CPUID leaves 0 and 2: the processor
// (fft_cpuid_native) unless a test installs its own source.
extern fft_cpuid_fn fft_cpuid_source;

using fft_zero_fill_fn = void* (*)(void* dst, int32_t bytes);

// Fills above this many bytes (after the 16-byte alignment step) ask for the
// cache size; non-temporal stores are used only for them.
inline constexpr int32_t fft_zero_fill_nt_floor = 524288;

}  // namespace bvr

BVR_DECLARE_BUILDS(void, fft_scale_vec_s, (float factor, float* vec, int32_t count))
BVR_DECLARE_BUILDS(void, fft_scale_vec_d, (double factor, double* vec, int32_t count))
BVR_DECLARE_BUILDS(void*, fft_zero_fill, (void* dst, int32_t bytes))
BVR_DECLARE_BUILDS(void, fft_conj_copy_c, (const float* src, float* dst, int32_t n))
BVR_DECLARE_BUILDS(void, fft_conj_copy_z, (const double* src, double* dst, int32_t n))
BVR_DECLARE_BUILDS(void, fft_zero_c, (float* vec, int32_t n))
BVR_DECLARE_BUILDS(void, fft_zero_z, (double* vec, int32_t n))

namespace bvr::sse {
// The SSE build's non-temporal twin of fft_zero_fill_sse.
void* fft_zero_fill_nt_sse(void* dst, int32_t bytes);
// The fill the SSE build's zero-buffer wrapper uses for `bytes` bytes: the
// plain fill below 20480 bytes, the non-temporal twin from 20480 bytes on.
inline constexpr int32_t fft_zero_fill_nt_threshold_sse = 20480;
fft_zero_fill_fn fft_zero_fill_pick_sse(int32_t bytes);
}  // namespace bvr::sse

// The cache lookup of the SIMD zero fills and their choice of stores, in the
// SSE2, SSE3 and SSSE3 builds (each reads its own copy of the cache descriptor
// table).
//   fft_cache_size: the largest cache recognised from CPUID leaf 2 in bytes, or
//     0 when the vendor is not "GenuineCorvo" or no descriptor is recognised.
//   fft_zero_fill_uses_nt: 1 when a fill with `remaining` bytes left after the
//     alignment step uses non-temporal stores (more than 512 KiB and at least
//     the cache size), else 0; the cache is asked only above 512 KiB.
namespace bvr::sse2 {
int32_t fft_cache_size_sse2();
int32_t fft_zero_fill_uses_nt_sse2(int32_t remaining);
}  // namespace bvr::sse2
namespace bvr::sse3 {
int32_t fft_cache_size_sse3();
int32_t fft_zero_fill_uses_nt_sse3(int32_t remaining);
}  // namespace bvr::sse3
namespace bvr::ssse3 {
int32_t fft_cache_size_ssse3();
int32_t fft_zero_fill_uses_nt_ssse3(int32_t remaining);
}  // namespace bvr::ssse3
