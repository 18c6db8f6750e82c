// Ordered mixed-radix drivers: the unnormalised complex DFT of the plan's
// length N = radix * remaining of record 0 from src into dst, in natural order,
// forward X(k) = sum x(j) exp(-2 pi i jk/N), inverse with exp(+...).
//
// (spec, src, dst, work): spec carries an ordered mixed-radix plan
// (fft_mixed_plan.h; a complex spec, or the half-length plan of a real one);
// src and dst hold N interleaved complex values, dst == src for an in-place
// call; work is 32-byte aligned and holds the plan's work bytes minus the
// compute entry's alignment slack. In place, the transform runs in the work
// area and stage 0 writes dst; the generic passes take their scratch behind
// the first N elements (in place) or at the start of work (out of place).
// Out of place, src is read only.
//
// Stages whose sub-transforms have at most 2000 (single) / 500 (double) points
// run breadth-first, one pass per stage over all blocks of the group; above
// that the drivers recurse depth-first, one sub-transform at a time. In the
// SIMD builds (traits::mixed_vector_layouts) a split working layout (single,
// 4 | N; double, N even) ends with the last pass of mr_passes.h, which writes
// interleaved output.
//
// Nothing is allocated, nothing is checked, there is no status.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_mixed_fwd_c, (const bvr::fft_dft_spec_s* spec, const float* src, float* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_mixed_inv_c, (const bvr::fft_dft_spec_s* spec, const float* src, float* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_mixed_fwd_z,
                   (const bvr::fft_dft_spec_d* spec, const double* src, double* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_mixed_inv_z,
                   (const bvr::fft_dft_spec_d* spec, const double* src, double* dst, void* work))
// The forward transform of the half-length plan of an even real length that
// fft_mixed_pfa_split accepts (SIMD builds), its last pass running the forward
// split step too: dst receives the half spectrum of the 2N reals in src, in
// PERM order (shift 0) or PACK order (shift 1), the values of fft_mixed_fwd_z
// followed by fft_real_fwd_post_d or fft_real_fwd_post_pack_d, bit for bit.
BVR_DECLARE_SIMD_BUILDS(void, fft_mixed_fwd_split_z,
                        (const bvr::fft_dft_spec_d* spec, const double* src, double* dst, void* work,
                         int32_t shift))
