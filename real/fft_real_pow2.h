// Real transforms of power-of-two length n = 2^order on a real power-of-two
// spec (tag 6 single, 9 double; engine/fft_pow2_spec.h), in every build.
//
// Drivers (src, dst, spec, work) -> engine status:
//   fft_real_pow2_fwd_{d,s}: n real values into the half spectrum
//     X(k) = sum_j x(j) e^(-2 pi i jk/n) in PERM order:
//     R(0), R(n/2), R(1), I(1), ..., R(n/2-1), I(n/2-1);
//   fft_real_pow2_bwd_{d,s}: a PERM half spectrum into the n real values
//     y(j) = sum_k X(k) e^(+2 pi i jk/n) of the whole conjugate-even spectrum,
//     unnormalised.
//   fft_real_pow2_fwd_pack_{d,s}, fft_real_pow2_bwd_pack_{d,s}: the same
//     transforms with the half spectrum in PACK order, R(0), R(1), I(1), ...,
//     R(n/2-1), I(n/2-1), R(n/2): the split steps store or read it in place
//     of a conversion sweep.
//   The result is multiplied by the spec's scale when the direction's flag is
//   set. src and dst are one array or do not overlap. work is the caller's
//   area of at least work_bytes from its next 32-byte boundary, or null (the
//   driver then allocates and releases its own when the spec needs one).
//   Statuses, in the order checked: -8 null spec, -17 a spec of another kind
//   (also the complex kinds 4 and 7), -8 null src or dst, -9 when the driver's
//   own work buffer cannot be allocated, the failure status of the split
//   driver of the half-length transform (its out-of-place block copy), else 0.
//   Orders 0..3 run the build's real codelets and touch no work area.
//
// From order 4 the n reals are read as m = n/2 complex values z(j) =
// x(2j) + i x(2j+1); the half-length complex transform runs on the complex
// tables the real spec carries for order - 1, in the regimes of the build's
// complex drivers (traits pow2_incache_max_* / pow2_limit_* at order - 1), and
// the split steps below connect it with the real spectrum.
//
// Split steps (no status, nothing checked; m >= 8):
//   fft_real_pow2_fwd_post_{d,s} (data, m, split_fwd): in place, turns Z, the
//     forward m-point transform, into X(1 .. m-1) in PERM order; complex
//     position 0 (R(0), R(m)) is the caller's and keeps its values.
//   fft_real_pow2_bwd_pre_{d,s} (src, dst, m, split_bwd): from a PERM half
//     spectrum into Y(1 .. m-1) of dst, the values whose backward m-point
//     transform read as reals is the backward real transform; position 0 of
//     dst is the caller's and keeps its values.
//   Pair formulas: real/fft_real_split_pair.h; the middle value is
//   X(m/2) = conj Z(m/2) forward and Y(m/2) = 2 conj X(m/2) backward. The
//   tables are read in the build's arrangement (traits pow2_real_form_*,
//   engine/pow2/pow2_real_tables.h).
//
// Builds: the steps take two pairs per step in packed SSE2 arithmetic where
// the double table is in groups (SSE2, SSE3, SSSE3), four pairs per step in
// packed SSE arithmetic where the single table is (SSE2, SSE3, SSSE3 with
// exchanged lanes, SSE in natural lanes), one pair at a time elsewhere (SSE
// double and generic, on the x87 unit); the pairs next to the middle value
// that do not fill a whole step go one at a time. The drivers differ only in
// their callees and regime limits.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_fwd_d,
                   (const double* src, double* dst, const bvr::fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_bwd_d,
                   (const double* src, double* dst, const bvr::fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_fwd_s,
                   (const float* src, float* dst, const bvr::fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_fwd_pack_d,
                   (const double* src, double* dst, const bvr::fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_fwd_pack_s,
                   (const float* src, float* dst, const bvr::fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_bwd_pack_d,
                   (const double* src, double* dst, const bvr::fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_bwd_pack_s,
                   (const float* src, float* dst, const bvr::fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_pow2_bwd_s,
                   (const float* src, float* dst, const bvr::fft_pow2_spec* spec, void* work))

BVR_DECLARE_BUILDS(void, fft_real_pow2_fwd_post_d, (double* data, int32_t m, const double* table))
BVR_DECLARE_BUILDS(void, fft_real_pow2_fwd_post_s, (float* data, int32_t m, const float* table))
BVR_DECLARE_BUILDS(void, fft_real_pow2_bwd_pre_d, (const double* src, double* dst, int32_t m, const double* table))
BVR_DECLARE_BUILDS(void, fft_real_pow2_bwd_pre_s, (const float* src, float* dst, int32_t m, const float* table))
