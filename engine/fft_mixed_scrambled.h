// Scrambled mixed-radix drivers: the unnormalised complex DFT of N points for
// a second-kind spec whose plan kept its scrambled form (fft_mixed_plan.h:
// second_kind_flag 1, per-block stage twiddles, no digit permutation).
//
// The forward driver reads natural order and leaves the spectrum in
// digit-reversed order; the inverse driver reads that order and returns
// natural order. With f_0 .. f_K the radices of stage records 0 .. K and
// f_(K+1) = p the last factor, the frequency index
//   k = e_(K+1) + f_(K+1)*(e_K + f_K*(e_(K-1) + ... + f_1*e_0))
// (digit e_i in base f_i, e_(K+1) least significant) lies at position
//   e_0 + f_0*(e_1 + f_1*(e_2 + ... + f_K*e_(K+1))),
// the same digits read in reverse order. No permutation pass is ever run.
//
// (spec, src, dst, work): src and dst hold N interleaved complex values (dst
// == src in place; out of place src is only read); work is the compute
// entry's 32-byte aligned work area, used only as the scratch of generic
// radices, and may be null when the plan has none (work_bytes 0).
//
// Forward: one untwiddled pass of p from src into dst, then the stages K down
// to 0 in place on dst; inverse: the stages 0 up to K (stage 0 from src into
// dst, the rest in place), then the untwiddled pass of p in place. Groups of
// stages whose blocks hold at most 2000 (single) / 500 (double) points run
// breadth-first; above that the drivers recurse block by block (stages 1 and
// 0 always run together, so plans of up to three factors never recurse).
//
// Nothing is allocated, nothing is checked, there is no status.
#pragma once

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_mixed_fwd_scr_c,
                   (const bvr::fft_dft_spec_s* spec, const float* src, float* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_mixed_inv_scr_c,
                   (const bvr::fft_dft_spec_s* spec, const float* src, float* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_mixed_fwd_scr_z,
                   (const bvr::fft_dft_spec_d* spec, const double* src, double* dst, void* work))
BVR_DECLARE_BUILDS(void, fft_mixed_inv_scr_z,
                   (const bvr::fft_dft_spec_d* spec, const double* src, double* dst, void* work))
