// Split driver: complex power-of-two transforms of order L
// (n = 2^L) above a build's in-cache range, forward and inverse, single
// (`_c`, spec layout fft_pow2_spec_s) and double precision (`_z`,
// fft_pow2_spec_d), in every build.
//
// After a bit reversal of the whole array, a level of order L is seen as
// R = 2^s rows of A = 2^(L-s) contiguous values (s from the build's split
// table): every row is transformed (by the leaf radix-4 passes, by a deeper
// level of the same kind, or by the blocks path), then the column step does
// the last s radix-2 stages along the columns with the level's twiddles
// folded in. The SIMD builds keep the rows in the split layout of the radix-4
// passes until the top level's scatter writes interleaved pairs.
//
// Top level (spec, src, dst, order, work) -> engine status: the transform of
// src in natural order, interleaved, into dst (src == dst in place, otherwise
// the arrays must not overlap and src is only read), multiplied by the spec's
// scale when the direction's flag is set (the rows are scaled while they are
// in cache). work: at least the spec's work_bytes, 32-byte aligned (null only
// when work_bytes is 0). The result is 0, or the status of the block copy
// that starts some out-of-place transforms of the SSE2, SSE3 and SSSE3 builds
// when it fails (dst then holds no transform).
//
// Rows step (spec, data, order, depth, work): one level of order `order` at
// split depth `depth` (0 for the whole array), in place on data that already
// stands in bit-reversed order; used by the top level and by itself.
//
// The spec must be a power-of-two spec of a split order of the same build
// (its tables built by that build's split initialiser); nothing is
// checked.
#pragma once

#include <cstdint>

#include "engine/fft_pow2_spec.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, fft_split_fwd_c,
                   (const bvr::fft_pow2_spec_s* spec, const float* src, float* dst, int32_t order, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_split_inv_c,
                   (const bvr::fft_pow2_spec_s* spec, const float* src, float* dst, int32_t order, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_split_fwd_z,
                   (const bvr::fft_pow2_spec_d* spec, const double* src, double* dst, int32_t order, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_split_inv_z,
                   (const bvr::fft_pow2_spec_d* spec, const double* src, double* dst, int32_t order, void* work))

BVR_DECLARE_BUILDS(void, fft_split_fwd_rows_c,
                   (const bvr::fft_pow2_spec_s* spec, float* data, int32_t order, int32_t depth, void* work))
BVR_DECLARE_BUILDS(void, fft_split_inv_rows_c,
                   (const bvr::fft_pow2_spec_s* spec, float* data, int32_t order, int32_t depth, void* work))
BVR_DECLARE_BUILDS(void, fft_split_fwd_rows_z,
                   (const bvr::fft_pow2_spec_d* spec, double* data, int32_t order, int32_t depth, void* work))
BVR_DECLARE_BUILDS(void, fft_split_inv_rows_z,
                   (const bvr::fft_pow2_spec_d* spec, double* data, int32_t order, int32_t depth, void* work))
