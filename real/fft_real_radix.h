// Odd-radix real butterflies of the real mixed-radix transform
// (real/fft_real_mixed.h), forward (real/fft_real_radix_fwd.cpp) and backward
// (real/fft_real_radix_bwd.cpp).
//
// Every spectrum is a half spectrum of odd length L in the internal PERM
// order: R_0, then R_k, I_k for k = 1 .. (L-1)/2 ("pair k" is elements 2k-1
// and 2k). Radix p, h = (p-1)/2, c_j = cos 2 pi j/p, s_j = -sin 2 pi j/p.
//
// Forward:
// - first stage (x, span s, out, butterflies b, blocks B, perm P): for block i
//   and butterfly t the half spectrum of x[P[i] + t s + j s b], j < p, goes to
//   out[(i b + t) p ..]; the generic member does one block per call with x
//   and out already offset by the caller.
// - twiddled stage (in, out, sub-length m, blocks B, stage twiddles): each
//   block of p half spectra Y_0 .. Y_(p-1) of length m (Y_j at j m) becomes
//   the half spectrum of z, z[p t + j] = y_j[t], of length p m; the generic
//   member does one block per call.
// Backward (unnormalised, the transpose):
// - twiddled stage: one half spectrum of length p m per block into p half
//   spectra of length m, each p times the one the forward stage combines;
// - last stage: the p reals of each short spectrum to out[P[i] + t s + j s b].
// Stage twiddles w(k, q) = exp(-2 pi i q k/(p m)) of the plan: p-1 per k for
// radix 3 and 5 (index k (p-1) + q - 1), p per k for a generic radix (index
// k p + q); only k = 1 .. (m-1)/2 are read. The generic radices take their
// c_j, s_j from the stage's radix table (fft_direct_table of length p) and a
// scratch array of p-1 (first and last stage) or 2 (p-1) (twiddled stage)
// elements.
//
// Arithmetic: one scalar body for every build and both directions, values
// carried in long double (the x87 unit on every processor level) and rounded
// to the element type when stored (and, in the generic radices, when kept in
// the scratch), so every build gives the same bits. Input and output are
// distinct arrays aligned to their element only; nothing is checked and
// counts of 0 write nothing.
//
// Constants of radix 3 and 5: those of the complex mixed-radix butterflies
// (mr_consts of engine/mixed_radix/mr_butterfly.h) in the element type,
// c_1 = H, s_1 = S3 (radix 3) and c_1 = C1, c_2 = C2, s_1 = S1, s_2 = S2
// (radix 5).
//
// Copies: every member has one copy per build (bvr::<build>, build suffix),
// except the forward generic-radix members, which are one copy in namespace
// bvr that every build calls (compiled with the generic build).
#pragma once

#include <cstdint>

#include "engine/fft_tables.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// Forward generic radix, one copy for every build.
void fft_real_fwd_radixg_first_d(const double* in, int32_t span, double* out, int32_t p, int32_t b,
                                 const fft_direct_table* table, double* scratch);
void fft_real_fwd_radixg_first_s(const float* in, int32_t span, float* out, int32_t p, int32_t b,
                                 const fft_direct_table* table, float* scratch);
void fft_real_fwd_radixg_d(const double* in, double* out, int32_t p, int32_t m, const fft_direct_table* table,
                           const void* twiddles, double* scratch);
void fft_real_fwd_radixg_s(const float* in, float* out, int32_t p, int32_t m, const fft_direct_table* table,
                           const void* twiddles, float* scratch);

}  // namespace bvr

// Forward radix 3 and 5, per build.
#define BVR_REAL_RADIX_FIRST(name, Real) \
  BVR_DECLARE_BUILDS(void, name, \
                     (const Real* in, int32_t span, Real* out, int32_t b, int32_t blocks, const int32_t* perm))
#define BVR_REAL_RADIX_STAGE(name, Real) \
  BVR_DECLARE_BUILDS(void, name, (const Real* in, Real* out, int32_t m, int32_t blocks, const void* twiddles))
BVR_REAL_RADIX_FIRST(fft_real_fwd_radix3_first_d, double)
BVR_REAL_RADIX_FIRST(fft_real_fwd_radix5_first_d, double)
BVR_REAL_RADIX_FIRST(fft_real_fwd_radix3_first_s, float)
BVR_REAL_RADIX_FIRST(fft_real_fwd_radix5_first_s, float)
BVR_REAL_RADIX_STAGE(fft_real_fwd_radix3_d, double)
BVR_REAL_RADIX_STAGE(fft_real_fwd_radix5_d, double)
BVR_REAL_RADIX_STAGE(fft_real_fwd_radix3_s, float)
BVR_REAL_RADIX_STAGE(fft_real_fwd_radix5_s, float)

// Backward, every member per build; the last stage has the first stage's form.
BVR_REAL_RADIX_FIRST(fft_real_bwd_radix3_last_d, double)
BVR_REAL_RADIX_FIRST(fft_real_bwd_radix5_last_d, double)
BVR_REAL_RADIX_FIRST(fft_real_bwd_radix3_last_s, float)
BVR_REAL_RADIX_FIRST(fft_real_bwd_radix5_last_s, float)
BVR_REAL_RADIX_STAGE(fft_real_bwd_radix3_d, double)
BVR_REAL_RADIX_STAGE(fft_real_bwd_radix5_d, double)
BVR_REAL_RADIX_STAGE(fft_real_bwd_radix3_s, float)
BVR_REAL_RADIX_STAGE(fft_real_bwd_radix5_s, float)
BVR_DECLARE_BUILDS(void, fft_real_bwd_radixg_last_d,
                   (const double* in, int32_t span, double* out, int32_t p, int32_t b,
                    const bvr::fft_direct_table* table, double* scratch))
BVR_DECLARE_BUILDS(void, fft_real_bwd_radixg_last_s,
                   (const float* in, int32_t span, float* out, int32_t p, int32_t b,
                    const bvr::fft_direct_table* table, float* scratch))
BVR_DECLARE_BUILDS(void, fft_real_bwd_radixg_d,
                   (const double* in, double* out, int32_t p, int32_t m, const bvr::fft_direct_table* table,
                    const void* twiddles, double* scratch))
BVR_DECLARE_BUILDS(void, fft_real_bwd_radixg_s,
                   (const float* in, float* out, int32_t p, int32_t m, const bvr::fft_direct_table* table,
                    const void* twiddles, float* scratch))
#undef BVR_REAL_RADIX_FIRST
#undef BVR_REAL_RADIX_STAGE
