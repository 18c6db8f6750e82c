// Three-dimensional real transforms with the conjugate-even side in complex
// layout, for data packed in place in the caller's array: the general
// backward and forward drivers that the conjugate-even drivers of the same
// build hand such data to, and the column loops of the backward one.
//
// Drivers: (record 0, input, output, count, workspace share) -> DFTI status;
// the caller passes one address for input and output, unit dimension-0
// strides, and every later stride and the distance of the real side twice
// those of the complex side (forward: a larger input distance is accepted).
// 0 on success, 1 when scratch cannot be had (also when its size does not
// fit 32 bits), else the first failing status of a bound function.
//
// Column loops: (in, out, is, os, function, record, count, spacing, buffer,
// block exponent, workspace share) -> DFTI status. Column t (0 <= t < count)
// holds record->dim_length complex values, value j read from
// in + t·spacing + j·is and, after the function has run on it in place in
// the buffer, written to out + t + j·os (complex elements). Adjacent columns
// (spacing 1) move in blocks of 2^e, then 8, 4, 2 and a last single one; the
// first failing call is reported and its block is not written.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

#define BVR_DECLARE_CCE_MD_DRIVER(name) \
  BVR_DECLARE_BUILDS(int32_t, name,     \
                     (dft_descriptor_rec * record0, void* input, void* output, int32_t count, void* work))
#define BVR_DECLARE_CCE_COLUMNS(name, T)                                                                        \
  BVR_DECLARE_BUILDS(int32_t, name,                                                                             \
                     (const T* in, T* out, int32_t in_stride, int32_t out_stride, bvr::dft_compute_fn fn,       \
                      dft_descriptor_rec* record, int32_t count, int32_t spacing, T* buffer,                    \
                      int32_t block_exponent, void* work))

BVR_DECLARE_CCE_MD_DRIVER(dft_nd_backward_d_cce)
BVR_DECLARE_CCE_MD_DRIVER(dft_nd_backward_s_cce)
BVR_DECLARE_CCE_MD_DRIVER(dft_nd_forward_d_cce)
BVR_DECLARE_CCE_MD_DRIVER(dft_nd_forward_s_cce)
BVR_DECLARE_CCE_COLUMNS(fft_batch_cols_c2r_d, double)
BVR_DECLARE_CCE_COLUMNS(fft_batch_cols_c2r_s, float)

#undef BVR_DECLARE_CCE_MD_DRIVER
#undef BVR_DECLARE_CCE_COLUMNS
