// Batching of real double-precision transforms and the column pass of
// two-dimensional real double-precision transforms.
//
// fft_batch_real_d (record, input, output, fn, backward, count, work) runs the
// bound one-dimensional real function fn over `count` sequences of N =
// record->dim_length points whose element j of sequence t stands at double
// t·distance + j·stride (either sign of the stride), each transformed in place
// on a contiguous slot of a work buffer. Per sequence it gathers G doubles
// and scatters F: N + 2 both ways in place in the CCS and CCE formats and for
// complex storage of conjugate-even data (whatever the packed format), N and
// N + 2 forward out of place, N + 2 and N backward out of place; N both ways
// in PACK and PERM otherwise. Slot places that the gather leaves open are
// zeroed before the transform, so nothing of the heap reaches the caller. The wrapper takes
// the buffer (min(B, count) slots of N + 2 doubles and 1024 spare bytes, B = 8
// when count > 16384 or N > 32, else 4) and releases it: status 1 when it
// cannot be had or its size does not fit, 0 at once for count < 0. In place
// (record->placement) the input array is the data and output is not used.
//
// fft_batch_real_loop_d works in its caller's buffer with the block shift
// (2 or 3). Distances both 1: blocks of B sequences through the kernels of
// fft_gather.h, then the leftover group (2 to 7 sequences through the kernels
// of its width, a lone one through fft_copy_d). Other distances: one
// sequence at a time. The first failing call is reported: a failing full
// block is not scattered and ends the loop; the leftover group and the
// one-at-a-time path call every sequence and put all of them back.
//
// fft_cols_2d_d (input, output, &d_in, &s_in, &d_out, &s_out, record0, fn,
// buffer, work, a, b, m) runs fn (with record 1) over the m complex columns
// of packed rows: column t, row j takes its real part from input double
// j·s_in + (a + 2t)·d_in and its imaginary part d_in further, and goes back to
// j·s_out + (b + 2t)·d_out and d_out further. Unit element strides move
// blocks of eight columns (the buffer holds column q at complex value q·N1),
// other strides one column at a time. The first failing call ends the pass
// with its status, its block unwritten; otherwise 0.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, fft_batch_real_d,
                   (dft_descriptor_rec * record, double* input, double* output, bvr::dft_compute_fn fn,
                    int32_t backward, int32_t count, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_batch_real_loop_d,
                   (const double* input, int32_t input_stride, double* output, int32_t output_stride,
                    bvr::dft_compute_fn fn, dft_descriptor_rec* record, int32_t count, int32_t input_distance,
                    int32_t output_distance, int32_t backward, double* buffer, int32_t block_shift, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_cols_2d_d,
                   (const double* input, double* output, const int32_t* input_elem_stride,
                    const int32_t* input_row_stride, const int32_t* output_elem_stride,
                    const int32_t* output_row_stride, dft_descriptor_rec* record, bvr::dft_compute_fn fn,
                    double* buffer, void* work, int32_t a, int32_t b, int32_t m))

namespace bvr {
using fft_batch_real_d_fn = int32_t(dft_descriptor_rec*, double*, double*, dft_compute_fn, int32_t, int32_t, void*);
using fft_batch_real_loop_d_fn = int32_t(const double*, int32_t, double*, int32_t, dft_compute_fn,
                                         dft_descriptor_rec*, int32_t, int32_t, int32_t, int32_t, double*, int32_t,
                                         void*);
using fft_cols_2d_d_fn = int32_t(const double*, double*, const int32_t*, const int32_t*, const int32_t*,
                                 const int32_t*, dft_descriptor_rec*, dft_compute_fn, double*, void*, int32_t,
                                 int32_t, int32_t);
}  // namespace bvr
