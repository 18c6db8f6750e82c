// Passes of the scrambled-order (digit-reversed) mixed-radix transforms: the
// interface between the engine's scrambled drivers
// (engine/fft_mixed_scrambled.cpp) and the passes of every build. The passes
// keep no state, allocate nothing, test nothing and return nothing.
//
// Element counts, strides and block numbers count complex elements (int32_t);
// data is interleaved (re, im) in every build, `float*` single, `double*`
// double. Every pass computes with scalar (x87-style) arithmetic in every build;
// the builds' suffixed copies differ only in the constant pool they read.
//
// Stage geometry: a stage pass of radix R with step s works on blocks of R*s
// consecutive elements, block b starting at element b*R*s; butterfly j < s of
// block b takes x_l = element b*R*s + j + l*s, l < R, and writes its outputs to
// the same positions of the destination. Twiddles are per block: the table
// passed is the stage's whole `stage_twiddles`; for R = 2..5 block b's group is
// the R - 1 values at complex entry b*(R - 1) (entry l - 1 for leg l); for a
// generic radix it is the R values at complex entry b*R (entry 0 never read).
// Block numbers are absolute (a call for blocks 2..3 reads groups 2 and 3).
//
// Pass kinds (argument lists are the same in every build):
//
//  first pass (forward), radix 3 or 5:           (src, dst, e)
//    for i < e: dst[i + u*e] = sum_t src[i + t*e] exp(-2 pi i t u/R);
//    src == dst allowed; e <= 0 writes nothing.
//  first pass (forward), generic odd radix p:    (src, dst, p, e, radix_table, work)
//  last pass (inverse), radix 3 or 5:            (src, dst, e)       same with +i
//  last pass (inverse), generic odd radix p:     (src, dst, p, e, radix_table, work)
//
//  twiddled pass, radix 2, 3, 4, 5:              (src, dst, s, first_block, blocks, tw)
//    blocks first_block .. first_block + blocks - 1.
//    forward: legs l >= 1 times the block's twiddle, then the forward butterfly;
//    inverse: the inverse butterfly, then outputs k >= 1 times the conjugate of
//    the block's twiddle. src == dst allowed, or two arrays of the same layout.
//  twiddled pass, generic odd radix r (one block per call):
//                                                (src, dst, r, s, block, radix_table, tw, work)
//    the forward pass skips the twiddles in block 0 (its group holds ones);
//    the inverse pass multiplies in every block.
//
// The generic passes keep their pair sums and differences in `work`, room for
// r - 1 complex values of the element precision (16-byte aligned).
//
// Where the members live (engine/mixed_radix/sources.cmake lists them):
//  - bodies: one template per pass kind over precision and direction in
//    mr_scrambled_x87.h (usable by every build's file; code lands in the
//    including build's namespace).
//  - SSE2, SSE and generic suffixed members (radix 3 and 5 first, twiddled and
//    last passes) and the SSSE3 double-precision inverse members
//    (fft_mr_scr_radix3_inv_z_ssse3, fft_mr_scr_radix5_inv_z_ssse3,
//    fft_mr_scr_last_radix3_inv_z_ssse3, fft_mr_scr_last_radix5_inv_z_ssse3):
//    mr_scrambled_x87.cpp (per build).
//  - SSE3 members and the other SSSE3 members: mr_scrambled_sse3.cpp (per
//    build, bodies for the SSE3 and SSSE3 builds; it must not define the
//    four SSSE3 double-precision inverse members above).
//  - members without a build suffix (one copy for all five builds: radix-2 and
//    radix-4 twiddled passes, generic first, twiddled and last passes, both
//    precisions): mr_scrambled_common.cpp, namespace bvr, compiled once.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"

// The suffixed members of one build: radix 3 and 5, both precisions.
#define BVR_MR_SCR_DECLARE_PRECISION(sfx, T, p)                                                                \
  void fft_mr_scr_first_radix3_fwd_##p##_##sfx(const T* src, T* dst, int32_t e);                               \
  void fft_mr_scr_first_radix5_fwd_##p##_##sfx(const T* src, T* dst, int32_t e);                               \
  void fft_mr_scr_last_radix3_inv_##p##_##sfx(const T* src, T* dst, int32_t e);                                \
  void fft_mr_scr_last_radix5_inv_##p##_##sfx(const T* src, T* dst, int32_t e);                                \
  void fft_mr_scr_radix3_fwd_##p##_##sfx(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                         const T* tw);                                                         \
  void fft_mr_scr_radix3_inv_##p##_##sfx(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                         const T* tw);                                                         \
  void fft_mr_scr_radix5_fwd_##p##_##sfx(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                         const T* tw);                                                         \
  void fft_mr_scr_radix5_inv_##p##_##sfx(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, \
                                         const T* tw);

#define BVR_MR_SCR_DECLARE_BUILD(sfx)         \
  BVR_MR_SCR_DECLARE_PRECISION(sfx, float, c) \
  BVR_MR_SCR_DECLARE_PRECISION(sfx, double, z)

// The members without a build suffix, one copy for all five builds.
#define BVR_MR_SCR_DECLARE_SHARED(T, p)                                                                              \
  void fft_mr_scr_radix2_fwd_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw); \
  void fft_mr_scr_radix2_inv_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw); \
  void fft_mr_scr_radix4_fwd_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw); \
  void fft_mr_scr_radix4_inv_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw); \
  void fft_mr_scr_first_generic_fwd_##p(const T* src, T* dst, int32_t radix, int32_t e,                              \
                                        const bvr::fft_direct_table* radix_table, T* work);                          \
  void fft_mr_scr_last_generic_inv_##p(const T* src, T* dst, int32_t radix, int32_t e,                               \
                                       const bvr::fft_direct_table* radix_table, T* work);                           \
  void fft_mr_scr_generic_fwd_##p(const T* src, T* dst, int32_t radix, int32_t s, int32_t block,                     \
                                  const bvr::fft_direct_table* radix_table, const T* tw, T* work);                   \
  void fft_mr_scr_generic_inv_##p(const T* src, T* dst, int32_t radix, int32_t s, int32_t block,                     \
                                  const bvr::fft_direct_table* radix_table, const T* tw, T* work);

namespace bvr {

namespace gen {
BVR_MR_SCR_DECLARE_BUILD(gen)
}
namespace sse {
BVR_MR_SCR_DECLARE_BUILD(sse)
}
namespace sse2 {
BVR_MR_SCR_DECLARE_BUILD(sse2)
}
namespace sse3 {
BVR_MR_SCR_DECLARE_BUILD(sse3)
}
namespace ssse3 {
BVR_MR_SCR_DECLARE_BUILD(ssse3)
}

BVR_MR_SCR_DECLARE_SHARED(float, c)
BVR_MR_SCR_DECLARE_SHARED(double, z)

}  // namespace bvr

#undef BVR_MR_SCR_DECLARE_PRECISION
#undef BVR_MR_SCR_DECLARE_BUILD
#undef BVR_MR_SCR_DECLARE_SHARED
