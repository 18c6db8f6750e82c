// Column loops of the three-dimensional conjugate-even backward drivers: the
// columns of one row of a half spectrum along dimension 2, transformed by the
// dimension's complex backward function. They are the build's out-of-place
// batching loop with the output columns adjacent: adjacent input columns go
// through the buffer in blocks, any other spacing one column at a time; every
// call's status is examined and the first failure is returned.
#include <cstdint>

#include "batch/fft_batch.h"
#include "drivers/real/dft_cce_md.h"
#include "services/bvr_build.h"

BVR_BEGIN

int32_t BVR_SFX(fft_batch_cols_c2r_d)(const double* in, double* out, int32_t in_stride, int32_t out_stride,
                                      bvr::dft_compute_fn fn, dft_descriptor_rec* record, int32_t count,
                                      int32_t spacing, double* buffer, int32_t block_exponent, void* work) {
  return BVR_SFX(fft_batch_oop_loop_z)(in, in_stride, out, out_stride, fn, record, count, spacing, 1, buffer,
                                       block_exponent, work);
}

int32_t BVR_SFX(fft_batch_cols_c2r_s)(const float* in, float* out, int32_t in_stride, int32_t out_stride,
                                      bvr::dft_compute_fn fn, dft_descriptor_rec* record, int32_t count,
                                      int32_t spacing, float* buffer, int32_t block_exponent, void* work) {
  return BVR_SFX(fft_batch_oop_loop_c)(in, in_stride, out, out_stride, fn, record, count, spacing, 1, buffer,
                                       block_exponent, work);
}

BVR_END
