// Two-dimensional real transforms whose conjugate-even half is stored in
// complex layout (h = n0/2 + 1 complex values along dimension 0, all n1 along
// dimension 1), and the column pass of their backward direction. Five builds
// each; a build's code calls its own build.
//
// dft_2d_forward_{s,d}_cce (input, output, &is0, &is1, &os0, &os1, record 0,
// workspace share): real array in (strides in reals), half spectrum out
// (strides in complex elements): the rows with record 0's real forward
// function, then the h complex columns with record 1's complex forward
// function.
// dft_2d_forward_{s,d}_cce_buf (..., work buffer, record 0, workspace
// share): the rows go into the caller's buffer of n1·h complex values (row i
// at i·h), the columns from there into the output at the strides of records
// 0 and 1 (os0 is read only when n1 = 1, os1 never).
// dft_2d_backward_{s,d}_cce (input, output, &is0, &is1, &os0, &os1, record 0,
// workspace share): half spectrum in, real array out: the columns with
// record 1's functions (complex columns through fft_batch_2d_cols_*, columns
// 0 and n0/2 with its real backward function), then the rows with record 0's
// real backward function, which read PERM rows out of place and CCS rows in
// place (the descriptor's placement).
// Result: a DFTI status, 0, 1 when scratch cannot be had, or the first
// non-zero status of a called function. Every scaling is the bound
// functions' own.
//
// fft_batch_2d_cols_{c,z} (in, out, &is0, &is1, &os0, &os1, record 0, column
// function, scratch, workspace share, first, pos, count): complex backward
// transforms of length n1 of half-spectrum columns first .. first + count - 1,
// each stored as a (real, imaginary) pair in every row of the real output:
// column i at positions pos + 2i, pos + 2i + 1 of a row when is0 = os0 = 1
// (blocks of 16 single or 8 double columns through the gather and column
// scatter kernels), else at (pos + 2i)·os0, (pos + 2i + 1)·os0 out of place
// and at (pos + i)·os0, (pos + i)·os0 + 1 in place (one column at a time).
// Nothing for n0 <= 2 or count <= 0. The scratch (the caller's) holds one
// block of columns. Result: 0 or the first non-zero status of the column
// function; the failing column (its whole block) is not stored.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

#define BVR_DECLARE_CCE_2D(name)                                                                                    \
  BVR_DECLARE_BUILDS(                                                                                               \
      int32_t, name,                                                                                                \
      (void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1, const int32_t* out_stride0, \
       const int32_t* out_stride1, dft_descriptor_rec* record0, void* work))
#define BVR_DECLARE_CCE_2D_BUF(name)                                                                                \
  BVR_DECLARE_BUILDS(                                                                                               \
      int32_t, name,                                                                                                \
      (void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1, const int32_t* out_stride0, \
       const int32_t* out_stride1, void* buffer, dft_descriptor_rec* record0, void* work))
#define BVR_DECLARE_CCE_2D_COLS(name, T)                                                                     \
  BVR_DECLARE_BUILDS(int32_t, name,                                                                          \
                     (const T* input, T* output, const int32_t* in_stride0, const int32_t* in_stride1,       \
                      const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,   \
                      bvr::dft_compute_fn fn, T* scratch, void* work, int32_t first, int32_t pos, int32_t count))

BVR_DECLARE_CCE_2D(dft_2d_forward_s_cce)
BVR_DECLARE_CCE_2D(dft_2d_forward_d_cce)
BVR_DECLARE_CCE_2D(dft_2d_backward_s_cce)
BVR_DECLARE_CCE_2D(dft_2d_backward_d_cce)
BVR_DECLARE_CCE_2D_BUF(dft_2d_forward_s_cce_buf)
BVR_DECLARE_CCE_2D_BUF(dft_2d_forward_d_cce_buf)
BVR_DECLARE_CCE_2D_COLS(fft_batch_2d_cols_c, float)
BVR_DECLARE_CCE_2D_COLS(fft_batch_2d_cols_z, double)

#undef BVR_DECLARE_CCE_2D
#undef BVR_DECLARE_CCE_2D_BUF
#undef BVR_DECLARE_CCE_2D_COLS
