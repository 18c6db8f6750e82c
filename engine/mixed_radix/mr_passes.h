// Passes of the ordered mixed-radix transforms: the interface between the
// engine's ordered drivers (engine/fft_mixed_drivers.cpp) and the passes of
// every build. The passes keep no state, allocate nothing, test nothing and
// return nothing; the drivers hand them values taken from the spec's plan.
//
// Element counts, strides and offsets count complex elements (int32_t);
// data pointers address the first float/double of an element. Single-precision
// data is `float*` (re, im pairs), double-precision data `double*`. Twiddle
// tables are the stage's `stage_twiddles`, radix tables its `radix_table`.
//
// Pass kinds (argument lists are the same in every build):
//
//  first pass, radix f = 2, 3, 4, 5:
//    (src, s, dst, e, blocks, perm)
//    for b < blocks, i < e: butterfly n = b*e + i takes
//    x_t = src[perm[b] + i*s + t*e*s], t < f, and writes its f-point transform
//    at working-array elements n*f .. n*f + f - 1 (working layout).
//    The drivers pass s = span, e = radix, blocks = block_count of stage
//    stage_last, perm = digit_perm. src and dst never overlap.
//
//  first pass, generic odd radix p (one block per call):
//    (src, step, dst, p, count, radix_table, scratch)
//    for b < count: t_k = src[b*step + k*count*step], k < p; the p-point
//    transform goes to dst[b*p + r], interleaved. The drivers call it once per
//    digit_perm entry j with src + perm[j], dst + j*count*p,
//    step = span and count = radix of stage stage_last.
//
//  twiddled pass, radix h = 2, 3, 4, 5:
//    (src, dst, R, blocks, tw)
//    for each of `blocks` consecutive blocks of N = h*R elements and k < R:
//    x_t = src[b*N + k + t*R] times w^(t*k) (conjugate in the inverse),
//    w = exp(-2 pi i/N); output j goes to dst[b*N + k + j*R]. src == dst is
//    allowed; otherwise they do not overlap.
//
//  twiddled pass, generic odd radix p (one block per call):
//    (src, dst, p, R, radix_table, tw, scratch)
//
//  last pass, SSE2, SSE3 and SSSE3 builds (one block per call):
//    (src, dst, radix, R, radix_table, tw, scratch)
//    the twiddled pass of any radix (2 to 5 or generic odd) on a split
//    layout (R a multiple of 4 single, of 2 double), writing its output
//    interleaved: the same values as the twiddled pass followed by the
//    fix-up below, in one sweep. The drivers run it as stage 0 whenever the
//    working layout is split.
//
//  first pass of radix 4 with the twiddled pass after it, SSE2, SSE3 and
//  SSSE3 builds:
//    (src, s, dst, radix, blocks, perm, tw, last)
//    the radix-4 first pass (e = radix, 3 or 5) and the twiddled pass of
//    stage stage_last (radix 3 or 5, R = 4, `blocks` blocks, its table tw)
//    in one sweep, the intermediate kept in registers; the output split, or
//    interleaved when last != 0 (stage_last is stage 0). The same values as
//    the two passes (and the last pass) in turn.
//    The radix-2 form (fft_mr_first2_twiddled_*): the same with a first
//    pass of radix 2 (R = 2); in single precision (natural layout, a length
//    of 2 mod 4) `last` changes nothing.
//
//  prime-factor form of a double-precision plan (fft_mixed_pfa), SSE2,
//  SSE3 and SSSE3 builds:
//    first_pfa (src, s, dst, f, radix, blocks, perm, mf, origin): the fused
//    pass above of radix f = 4 or 2 (never the last) with each butterfly's
//    inputs taken in the order of their residues mod f (src lying `origin`
//    elements, mod f, into the transform's input) and no stage twiddles;
//    last_pfa (src, dst, radix, R, tw): the last pass (radix 3 or 5, R
//    columns) with its outputs put at the prime-factor positions the plan
//    keeps behind the twiddles tw. mf = length / f.
//    last_pfa_split_fwd (src, dst, radix, R, tw, shift): for f = 2 in the
//    half-length plan of an even real length, the forward last pass and the
//    forward split step after it (real/fft_real_split.h) in one sweep, the
//    results in PERM order (shift 0) or PACK order (shift 1); the split
//    entries in their order of use behind the positions (fft_mixed_plan.h).
//
//  The inverse passes conjugate the twiddles and exchange +i and -i; no pass
//  scales. The scratch of the generic passes is 16-byte aligned and holds at
//  least 32*(p-1) bytes.
//
// Working layout between the passes (decided by the drivers from the length m
// and the build, see fft_mixed_plan.h):
//  - SSE3, SSSE3, SSE2 builds: single precision keeps the quad-split layout
//    (4 real parts, then 4 imaginary parts per 32 bytes) when 4 | m, double
//    precision the pair-split layout (re 2g, re 2g+1, im 2g, im 2g+1) when
//    2 | m, and the last pass writes interleaved output. Otherwise
//    interleaved. fft_mr_interleave_c_<build> and fft_mr_swap_pairs_z turn
//    the split layouts into interleaved data in place (a separate sweep; the
//    pass tests read pass outputs with them).
//  - SSE and generic builds: interleaved throughout; their plans end with an
//    odd factor, so they have no first pass of radix 2 or 4.
//
// Where the members live (engine/mixed_radix/sources.cmake lists them):
//  - SSE3/SSSE3 members: mr_ordered_sse3.cpp (per build, bodies compiled for
//    the SSE3 and SSSE3 builds).
//  - SSE2 members: mr_ordered_sse2.cpp (per build, bodies for the SSE2 build);
//    what they share with the SSE3/SSSE3 members is in mr_simd_passes.h.
//  - SSE and generic members with a build suffix: mr_ordered_x87.cpp (per
//    build, bodies for the generic and SSE builds).
//  - the members without a suffix (one copy for the SSE and generic builds,
//    x87 arithmetic on -m32): mr_ordered_x87_common.cpp, namespace bvr,
//    compiled once (common sources).
//  - fft_mr_swap_pairs_z (one copy for the SSE2, SSE3 and SSSE3 builds):
//    mr_swap_pairs.cpp, namespace bvr, compiled once.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"

// Declares the full pass set of one SIMD build (SSE2, SSE3, SSSE3): first
// passes of radix 2, 3, 4, 5 and generic, twiddled passes of radix 2, 3, 4, 5
// and generic, both directions, both precisions, and the single-precision
// re-interleave.
#define BVR_MR_DECLARE_PRECISION(sfx, T, p)                                                              \
  void fft_mr_first_radix2_fwd_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix2_inv_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix3_fwd_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix3_inv_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix4_fwd_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix4_inv_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix5_fwd_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix5_inv_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_generic_fwd_##p##_##sfx(const T* src, int32_t step, T* dst, int32_t radix,           \
                                            int32_t count, const bvr::fft_direct_table* radix_table,     \
                                            T* scratch);                                                 \
  void fft_mr_first_generic_inv_##p##_##sfx(const T* src, int32_t step, T* dst, int32_t radix,           \
                                            int32_t count, const bvr::fft_direct_table* radix_table,     \
                                            T* scratch);                                                 \
  void fft_mr_radix2_fwd_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix2_inv_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix3_fwd_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix3_inv_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix4_fwd_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix4_inv_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix5_fwd_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix5_inv_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_generic_fwd_##p##_##sfx(const T* src, T* dst, int32_t radix, int32_t R,                    \
                                      const bvr::fft_direct_table* radix_table, const T* tw, T* scratch); \
  void fft_mr_generic_inv_##p##_##sfx(const T* src, T* dst, int32_t radix, int32_t R,                    \
                                      const bvr::fft_direct_table* radix_table, const T* tw, T* scratch); \
  void fft_mr_last_fwd_##p##_##sfx(const T* src, T* dst, int32_t radix, int32_t R,                       \
                                   const bvr::fft_direct_table* radix_table, const T* tw, T* scratch);    \
  void fft_mr_last_inv_##p##_##sfx(const T* src, T* dst, int32_t radix, int32_t R,                       \
                                   const bvr::fft_direct_table* radix_table, const T* tw, T* scratch);    \
  void fft_mr_first4_twiddled_fwd_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t radix,            \
                                              int32_t blocks, const int32_t* perm, const T* tw,          \
                                              int32_t last);                                             \
  void fft_mr_first4_twiddled_inv_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t radix,            \
                                              int32_t blocks, const int32_t* perm, const T* tw,          \
                                              int32_t last);

#define BVR_MR_DECLARE_SIMD_BUILD(sfx)     \
  BVR_MR_DECLARE_PRECISION(sfx, float, c)  \
  BVR_MR_DECLARE_PRECISION(sfx, double, z) \
  void fft_mr_first2_twiddled_fwd_z_##sfx(const double* src, int32_t s, double* dst, int32_t radix,     \
                                          int32_t blocks, const int32_t* perm, const double* tw,        \
                                          int32_t last);                                                \
  void fft_mr_first2_twiddled_inv_z_##sfx(const double* src, int32_t s, double* dst, int32_t radix,     \
                                          int32_t blocks, const int32_t* perm, const double* tw,        \
                                          int32_t last);                                                \
  void fft_mr_first2_twiddled_fwd_c_##sfx(const float* src, int32_t s, float* dst, int32_t radix,        \
                                          int32_t blocks, const int32_t* perm, const float* tw,         \
                                          int32_t last);                                                \
  void fft_mr_first2_twiddled_inv_c_##sfx(const float* src, int32_t s, float* dst, int32_t radix,        \
                                          int32_t blocks, const int32_t* perm, const float* tw,         \
                                          int32_t last);                                                \
  void fft_mr_first_pfa_fwd_z_##sfx(const double* src, int32_t s, double* dst, int32_t f, int32_t radix, \
                                    int32_t blocks, const int32_t* perm, int32_t mf, int32_t origin);    \
  void fft_mr_first_pfa_inv_z_##sfx(const double* src, int32_t s, double* dst, int32_t f, int32_t radix, \
                                    int32_t blocks, const int32_t* perm, int32_t mf, int32_t origin);    \
  void fft_mr_last_pfa_fwd_z_##sfx(const double* src, double* dst, int32_t radix, int32_t R,            \
                                   const double* tw);                                                   \
  void fft_mr_last_pfa_inv_z_##sfx(const double* src, double* dst, int32_t radix, int32_t R,            \
                                   const double* tw);                                                   \
  void fft_mr_last_pfa_split_fwd_z_##sfx(const double* src, double* dst, int32_t radix, int32_t R,      \
                                         const double* tw, int32_t shift);                              \
  void fft_mr_interleave_c_##sfx(float* data, int32_t m);

// The suffixed members of the SSE and generic builds: radix 3 and 5 first and
// twiddled passes (the same code in both builds, each with its own constants).
#define BVR_MR_DECLARE_X87_PRECISION(sfx, T, p)                                                          \
  void fft_mr_first_radix3_fwd_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix3_inv_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix5_fwd_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_first_radix5_inv_##p##_##sfx(const T* src, int32_t s, T* dst, int32_t e, int32_t blocks,   \
                                           const int32_t* perm);                                         \
  void fft_mr_radix3_fwd_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix3_inv_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix5_fwd_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);      \
  void fft_mr_radix5_inv_##p##_##sfx(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);

#define BVR_MR_DECLARE_X87_BUILD(sfx)          \
  BVR_MR_DECLARE_X87_PRECISION(sfx, float, c)  \
  BVR_MR_DECLARE_X87_PRECISION(sfx, double, z)

// The members without a build suffix, one copy shared by the SSE and generic
// builds: generic first and twiddled passes, radix-2 and radix-4 twiddled
// passes.
#define BVR_MR_DECLARE_SHARED_PRECISION(T, p)                                                            \
  void fft_mr_first_generic_fwd_##p(const T* src, int32_t step, T* dst, int32_t radix, int32_t count,    \
                                    const bvr::fft_direct_table* radix_table, T* scratch);               \
  void fft_mr_first_generic_inv_##p(const T* src, int32_t step, T* dst, int32_t radix, int32_t count,    \
                                    const bvr::fft_direct_table* radix_table, T* scratch);               \
  void fft_mr_radix2_fwd_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);              \
  void fft_mr_radix2_inv_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);              \
  void fft_mr_radix4_fwd_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);              \
  void fft_mr_radix4_inv_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw);              \
  void fft_mr_generic_fwd_##p(const T* src, T* dst, int32_t radix, int32_t R,                            \
                              const bvr::fft_direct_table* radix_table, const T* tw, T* scratch);        \
  void fft_mr_generic_inv_##p(const T* src, T* dst, int32_t radix, int32_t R,                            \
                              const bvr::fft_direct_table* radix_table, const T* tw, T* scratch);

namespace bvr {

namespace gen {
BVR_MR_DECLARE_X87_BUILD(gen)
}
namespace sse {
BVR_MR_DECLARE_X87_BUILD(sse)
}
namespace sse2 {
BVR_MR_DECLARE_SIMD_BUILD(sse2)
}
namespace sse3 {
BVR_MR_DECLARE_SIMD_BUILD(sse3)
}
namespace ssse3 {
BVR_MR_DECLARE_SIMD_BUILD(ssse3)
}

BVR_MR_DECLARE_SHARED_PRECISION(float, c)
BVR_MR_DECLARE_SHARED_PRECISION(double, z)

// Pair-split to interleaved fix-up of the double-precision drivers of the
// SSE2, SSE3 and SSSE3 builds: for each of the m/2 groups of four doubles
// d0 d1 d2 d3 the middle two are exchanged (d0 d2 d1 d3). m <= 0 does nothing.
void fft_mr_swap_pairs_z(double* data, int32_t m);

}  // namespace bvr

#undef BVR_MR_DECLARE_PRECISION
#undef BVR_MR_DECLARE_SIMD_BUILD
#undef BVR_MR_DECLARE_X87_PRECISION
#undef BVR_MR_DECLARE_X87_BUILD
#undef BVR_MR_DECLARE_SHARED_PRECISION
