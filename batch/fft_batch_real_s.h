// Batching of one-dimensional real single-precision transforms: run the real
// function bound in a record (compute-slot form) over many sequences, each
// transformed in place on a contiguous row of a work buffer.
//
// Sequence t (0 <= t < count) has element j at float t·distance + j·stride of
// its array, for either sign of the stride. Floats moved per sequence: the
// real side N = record->dim_length; the conjugate-even side (the output of a
// forward, the input of a backward transform) the packed length, N + 2 for
// the CCS and CCE formats and for complex storage of conjugate-even data, N
// otherwise; in place both sides move the packed length. Rows are N + 2
// floats apart whatever the format. Row floats that the gather does not fill
// are zeroed, so a transform that leaves one unwritten (the last float of an
// odd-length CCS row) scatters a zero, never stale buffer contents.
//
// With both distances 1 the sequences are interleaved: full blocks of
// 2^order sequences move with the gather and scatter kernels of
// fft_gather_s.h; a failing call ends the loop at once with its status and
// leaves its block unscattered. The 2 .. 15 sequences left over move as one
// narrower block and a last single one with the strided copy; any other
// distance moves every sequence alone. These put every sequence back
// whatever its status. The result is 0 or the first non-zero status.
//
// fft_batch_real_s(record, input, output, fn, backward, count, work): the
// wrapper; count <= 0 returns 0 at once; block order 3 when count < 64 or
// (count <= 32768 and N <= 32), else 4; one buffer of
// (N + 2)·min(2^order, count)·4 + 512 bytes with the build's alignment, 1
// when it cannot be had or its size does not fit 32 bits. With placement
// DFTI_INPLACE the output argument is ignored and the results replace the
// input. `backward` not 0 means a backward transform.
// fft_batch_real_loop_s: the loop proper in its caller's buffer.
// One build per processor level.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, fft_batch_real_s,
                   (dft_descriptor_rec * record, float* input, float* output, bvr::dft_compute_fn fn,
                    int32_t backward, int32_t count, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_batch_real_loop_s,
                   (float* input, int32_t input_stride, float* output, int32_t output_stride, bvr::dft_compute_fn fn,
                    dft_descriptor_rec* record, int32_t count, int32_t input_distance, int32_t output_distance,
                    int32_t backward, float* buffer, int32_t block_order, void* work))

namespace bvr {

using fft_batch_real_s_fn = int32_t(dft_descriptor_rec*, float*, float*, dft_compute_fn, int32_t, int32_t, void*);

// Bytes of the wrapper's buffer for N and B = min(2^order, count) rows, in 64
// bits: (N + 2)·B·4 + 512.
inline int64_t fft_batch_real_bytes_s(int32_t n, int32_t rows) { return (int64_t{n} + 2) * rows * 4 + 512; }

}  // namespace bvr
