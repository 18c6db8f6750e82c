// Real mixed-radix transform of an odd length n whose real spec holds a
// mixed-radix plan (`mixed_flag`, built by engine/fft_mixed_plan.h): stage by
// stage over the odd-radix real butterflies of real/fft_real_radix.h, depth
// first while the sub-transforms are longer than the plan's group limit
// (fft_mixed_group_limit: 500 doubles, 2000 singles), breadth first below.
//
// Drivers (spec, source, destination, work), no result, nothing checked:
// - forward: the n reals of source into the spectrum in the internal PERM
//   order of odd lengths (R_0, then R_k, I_k for k = 1 .. (n-1)/2);
// - backward: that spectrum into the unnormalised inverse (n times the input
//   of the forward transform).
// Source and destination may be one array; an out-of-place source is left as
// it is. work is the spec's work_bytes area from a 32-byte boundary (2n + 2g
// reals, g the largest factor above 5 or 0). Neither direction scales.
// Recursive steps (spec, input, output, depth >= 1, work) belong to their
// driver. Every build has its own copies; they call their own build's
// butterflies (and the shared forward generic radices), so all builds give
// the same bits.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_real_fwd_mixed_d,
                   (const bvr::fft_dft_spec_d* spec, const double* src, double* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_real_bwd_mixed_d,
                   (const bvr::fft_dft_spec_d* spec, const double* src, double* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_real_fwd_mixed_s,
                   (const bvr::fft_dft_spec_s* spec, const float* src, float* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_real_bwd_mixed_s,
                   (const bvr::fft_dft_spec_s* spec, const float* src, float* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_real_fwd_mixed_rec_d,
                   (const bvr::fft_dft_spec_d* spec, const double* in, double* out, int32_t depth, double* work))
BVR_DECLARE_BUILDS(void, fft_real_bwd_mixed_rec_d,
                   (const bvr::fft_dft_spec_d* spec, double* in, double* out, int32_t depth, double* work))
BVR_DECLARE_BUILDS(void, fft_real_fwd_mixed_rec_s,
                   (const bvr::fft_dft_spec_s* spec, const float* in, float* out, int32_t depth, float* work))
BVR_DECLARE_BUILDS(void, fft_real_bwd_mixed_rec_s,
                   (const bvr::fft_dft_spec_s* spec, float* in, float* out, int32_t depth, float* work))
