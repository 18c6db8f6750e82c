// Real multi-transform, two-dimensional and conjugate-even drivers: their
// build dispatchers, which the compute front ends call, and the five builds of
// each driver. Every driver returns a DFTI status: 0 when all its transforms
// succeeded, 1 when its scratch memory cannot be had, otherwise the first
// failing status of a bound one-dimensional function.
#pragma once

#include <atomic>
#include <cstdint>

#include "drivers/complex/dft_drivers_complex.h"
#include "records/dft_descriptor.h"
// The two-dimensional transforms of conjugate-even data in complex layout,
// which commit records in record 0.
#include "drivers/real/dft_cce_2d.h"
#include "services/bvr_builds_decl.h"

// In place: (record 0, data at the input offset, number of transforms,
// workspace share).
#define BVR_DECLARE_REAL_DRIVER(name) \
  BVR_DECLARE_BUILDS(int32_t, name, (dft_descriptor_rec * record0, void* data, int32_t count, void* work))
// Two positions: out of place (input, output), or the two sides of one caller
// array for conjugate-even data in complex layout.
#define BVR_DECLARE_REAL_DRIVER_OUT(name) \
  BVR_DECLARE_BUILDS(int32_t, name,       \
                     (dft_descriptor_rec * record0, void* input, void* output, int32_t count, void* work))
// One two-dimensional transform (form dft_driver_2d_real_fn).
#define BVR_DECLARE_REAL_DRIVER_2D(name)                                                                            \
  BVR_DECLARE_BUILDS(                                                                                               \
      int32_t, name,                                                                                                \
      (void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1, const int32_t* out_stride0, \
       const int32_t* out_stride1, dft_descriptor_rec* record0, void* work))

BVR_DECLARE_REAL_DRIVER(dft_driver_backward_s)
BVR_DECLARE_REAL_DRIVER(dft_driver_forward_s)
BVR_DECLARE_REAL_DRIVER(dft_driver_backward_d)
BVR_DECLARE_REAL_DRIVER(dft_driver_forward_d)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_backward_s_out)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_forward_s_out)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_backward_d_out)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_forward_d_out)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_backward_s_cce)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_backward_d_cce)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_forward_s_cce)
BVR_DECLARE_REAL_DRIVER_OUT(dft_driver_forward_d_cce)
BVR_DECLARE_REAL_DRIVER_2D(dft_driver_2d_forward_s)
BVR_DECLARE_REAL_DRIVER_2D(dft_driver_2d_backward_s)
BVR_DECLARE_REAL_DRIVER_2D(dft_driver_2d_forward_d)
BVR_DECLARE_REAL_DRIVER_2D(dft_driver_2d_backward_d)
// One real three-dimensional transform, conjugate-even side in CCS layout
// (input, output, the three input strides, the three output strides, record
// 0, workspace share); the multi-transform drivers of the same build call it.
#define BVR_DECLARE_REAL_DRIVER_3D(name)                                                                          \
  BVR_DECLARE_BUILDS(int32_t, name,                                                                               \
                     (void* input, void* output, const int32_t* in_strides, const int32_t* out_strides,           \
                      dft_descriptor_rec* record0, void* work))
BVR_DECLARE_REAL_DRIVER_3D(dft_driver_3d_forward_s)
BVR_DECLARE_REAL_DRIVER_3D(dft_driver_3d_backward_s)
BVR_DECLARE_REAL_DRIVER_3D(dft_driver_3d_forward_d)
BVR_DECLARE_REAL_DRIVER_3D(dft_driver_3d_backward_d)

#undef BVR_DECLARE_REAL_DRIVER
#undef BVR_DECLARE_REAL_DRIVER_OUT
#undef BVR_DECLARE_REAL_DRIVER_2D
#undef BVR_DECLARE_REAL_DRIVER_3D

namespace bvr {

using dft_driver_2d_real_raw_fn = int32_t(void* input, void* output, const int32_t* in_stride0,
                                          const int32_t* in_stride1, const int32_t* out_stride0,
                                          const int32_t* out_stride1, dft_descriptor_rec* record0, void* work);

// The dispatchers: the build of the processor level, picked on the first call.
int32_t dft_driver_backward_s(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_forward_s(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_backward_d(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_forward_d(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_backward_s_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_forward_s_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_backward_d_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_forward_d_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_backward_s_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_backward_d_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_forward_s_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_forward_d_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_2d_forward_s(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                void* work);
int32_t dft_driver_2d_backward_s(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                 const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                 void* work);
int32_t dft_driver_2d_forward_d(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                void* work);
int32_t dft_driver_2d_backward_d(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                 const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                 void* work);

// Internal test access: the dispatch cells (see dft_test_complex_driver_cells).
struct dft_real_driver_cells {
  std::atomic<dft_driver_inplace_fn*>* backward_s;
  std::atomic<dft_driver_inplace_fn*>* forward_s;
  std::atomic<dft_driver_inplace_fn*>* backward_d;
  std::atomic<dft_driver_inplace_fn*>* forward_d;
  std::atomic<dft_driver_out_fn*>* backward_s_out;
  std::atomic<dft_driver_out_fn*>* forward_s_out;
  std::atomic<dft_driver_out_fn*>* backward_d_out;
  std::atomic<dft_driver_out_fn*>* forward_d_out;
  std::atomic<dft_driver_out_fn*>* backward_s_cce;
  std::atomic<dft_driver_out_fn*>* backward_d_cce;
  std::atomic<dft_driver_out_fn*>* forward_s_cce;
  std::atomic<dft_driver_out_fn*>* forward_d_cce;
  std::atomic<dft_driver_2d_real_raw_fn*>* forward_2d_s;
  std::atomic<dft_driver_2d_real_raw_fn*>* backward_2d_s;
  std::atomic<dft_driver_2d_real_raw_fn*>* forward_2d_d;
  std::atomic<dft_driver_2d_real_raw_fn*>* backward_2d_d;
};
dft_real_driver_cells dft_test_real_driver_cells();

}  // namespace bvr
