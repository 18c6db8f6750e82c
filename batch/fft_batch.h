// Batching of complex transforms: run one bound one-dimensional function
// (compute-slot form) over many sequences of one array, each transformed in
// place on a contiguous copy in a work buffer.
//
// Sequence t (0 <= t < count) has N = record->dim_length elements; element j
// stands at complex position t·distance + j·stride from the data pointer, for
// either sign of the stride. With distance 1 (out of place: both distances 1)
// blocks of sequences are gathered with the kernels of fft_gather.h,
// transformed one after the other and scattered back; a last odd sequence,
// and every sequence of any other layout, is moved alone with the strided
// copy. Every call of the function is examined: the first non-zero status is
// returned (a block with a failing call is not scattered and ends a blocked
// loop; the one-at-a-time path still puts every sequence back).
//
// Wrappers (record, data..., function, count, workspace) choose the block
// exponent, take the work buffer from serv_malloc with the build's alignment,
// run the loop and release the buffer: 1 when the buffer cannot be had, 0 at
// once for count <= 0. Loops take every quantity as an argument and work in
// their caller's buffer: min(2^e, count)·N values with distance 1, N values
// otherwise. Block exponent: 3 or 4 for _c, 2 or 3 for _z.
#pragma once

#include <cstdint>
#include <limits>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"
#include "services/serv_mm.h"

#define BVR_DECLARE_BATCH_OOP(name, T)                                                                    \
  BVR_DECLARE_BUILDS(int32_t, name,                                                                       \
                     (dft_descriptor_rec * record, const T* input, T* output, bvr::dft_compute_fn fn, \
                      int32_t count, void* work))
#define BVR_DECLARE_BATCH_INP(name, T) \
  BVR_DECLARE_BUILDS(int32_t, name,    \
                     (dft_descriptor_rec * record, T* data, bvr::dft_compute_fn fn, int32_t count, void* work))
#define BVR_DECLARE_BATCH_OOP_LOOP(name, T)                                                                     \
  BVR_DECLARE_BUILDS(int32_t, name,                                                                             \
                     (const T* input, int32_t input_stride, T* output, int32_t output_stride,                   \
                      bvr::dft_compute_fn fn, dft_descriptor_rec* record, int32_t count, int32_t input_distance, \
                      int32_t output_distance, T* buffer, int32_t block_exponent, void* work))
#define BVR_DECLARE_BATCH_INP_LOOP(name, T)                                                              \
  BVR_DECLARE_BUILDS(int32_t, name,                                                                      \
                     (T * data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,        \
                      int32_t count, int32_t distance, T* buffer, int32_t block_exponent, void* work))

BVR_DECLARE_BATCH_OOP(fft_batch_oop_c, float)
BVR_DECLARE_BATCH_OOP(fft_batch_oop_z, double)
BVR_DECLARE_BATCH_INP(fft_batch_inp_c, float)
BVR_DECLARE_BATCH_INP(fft_batch_inp_z, double)
BVR_DECLARE_BATCH_OOP_LOOP(fft_batch_oop_loop_c, float)
BVR_DECLARE_BATCH_OOP_LOOP(fft_batch_oop_loop_z, double)
BVR_DECLARE_BATCH_INP_LOOP(fft_batch_inp_loop_c, float)
BVR_DECLARE_BATCH_INP_LOOP(fft_batch_inp_loop_z, double)

#undef BVR_DECLARE_BATCH_OOP
#undef BVR_DECLARE_BATCH_INP
#undef BVR_DECLARE_BATCH_OOP_LOOP
#undef BVR_DECLARE_BATCH_INP_LOOP

namespace bvr {

// Block choice of the wrappers, the same in every build.
// Single precision: exponent 3 when count < 64, or count <= 32768 and N <= 32;
// otherwise 4.
inline int32_t fft_batch_exponent_c(int32_t count, int32_t n) {
  return (count < 64 || (count <= 32768 && n <= 32)) ? 3 : 4;
}
// Double precision: exponent 3 when count > 16384 or N > 32; otherwise 2.
inline int32_t fft_batch_exponent_z(int32_t count, int32_t n) { return (count > 16384 || n > 32) ? 3 : 2; }

// Work-buffer bytes of the wrappers for N and B' = min(2^e, count) sequences,
// in 64 bits: single N·B'·8 + 1024, double (N·B' + 128)·16.
inline int64_t fft_batch_bytes_c(int32_t n, int32_t blocked) {
  return static_cast<int64_t>(n) * blocked * 8 + 1024;
}
inline int64_t fft_batch_bytes_z(int32_t n, int32_t blocked) {
  return (static_cast<int64_t>(n) * blocked + 128) * 16;
}

// Work buffer of the wrappers: null when the size does not fit the
// allocator's signed 32-bit byte count or the memory cannot be had.
inline void* fft_batch_take(int64_t bytes, int32_t alignment) {
  if (bytes <= 0 || bytes > std::numeric_limits<int32_t>::max()) return nullptr;
  return serv_malloc(static_cast<uint32_t>(bytes), alignment);
}

}  // namespace bvr
