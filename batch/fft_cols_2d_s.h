// Column pass of two-dimensional real single-precision transforms.
//
// fft_cols_2d_s(in, out, &d_in, &s_in, &d_out, &s_out, record0, fn, buffer,
//               work, a, b, q)
// runs the complex transform fn (compute-slot form, called in place on the
// buffer with record0->next, the record of dimension 1) over q complex
// columns. Element (i0, i1) of an array lies i0·d + i1·s floats from its
// pointer; input complex column t is the float pair at dimension-0 indices
// a + 2t and a + 2t + 1, output column t the pair at b + 2t, b + 2t + 1,
// each N1 = record0->next->dim_length rows long. With d_in = d_out = 1 blocks
// of 16 columns (then one block of the remaining 1 .. 15) are moved by the
// column kernels; otherwise one column at a time by the strided copy. The
// buffer holds 16·N1 complex values. Result: 0, or the first non-zero status
// of fn, returned at once (the block or column in progress and all later
// ones stay unwritten). In and out may be one array with equal strides and
// a = b. One build per processor level.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, fft_cols_2d_s,
                   (const float* input, float* output, const int32_t* input_stride0, const int32_t* input_stride1,
                    const int32_t* output_stride0, const int32_t* output_stride1, dft_descriptor_rec* record0,
                    bvr::dft_compute_fn fn, float* buffer, void* work, int32_t a, int32_t b, int32_t q))

namespace bvr {
using fft_cols_2d_s_fn = int32_t(const float*, float*, const int32_t*, const int32_t*, const int32_t*,
                                 const int32_t*, dft_descriptor_rec*, dft_compute_fn, float*, void*, int32_t,
                                 int32_t, int32_t);
}  // namespace bvr
