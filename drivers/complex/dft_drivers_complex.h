// Complex multi-transform and two-dimensional drivers: their build
// dispatchers, which the compute front ends call, and the five builds of each
// driver. Every driver returns a DFTI status: 0 when all its transforms
// succeeded, 1 when its scratch memory cannot be had, otherwise the first
// failing status of a bound one-dimensional function.
#pragma once

#include <atomic>
#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

// In place: (record 0, data at the input offset, number of transforms,
// workspace share).
#define BVR_DECLARE_COMPLEX_DRIVER(name) \
  BVR_DECLARE_BUILDS(int32_t, name, (dft_descriptor_rec * record0, void* data, int32_t count, void* work))
// Out of place: (record 0, input at the input offset, output at the output
// offset, number of transforms, workspace share).
#define BVR_DECLARE_COMPLEX_DRIVER_OUT(name) \
  BVR_DECLARE_BUILDS(int32_t, name,          \
                     (dft_descriptor_rec * record0, void* input, void* output, int32_t count, void* work))

BVR_DECLARE_COMPLEX_DRIVER(dft_driver_backward_c)
BVR_DECLARE_COMPLEX_DRIVER(dft_driver_forward_c)
BVR_DECLARE_COMPLEX_DRIVER(dft_driver_backward_z)
BVR_DECLARE_COMPLEX_DRIVER(dft_driver_forward_z)
BVR_DECLARE_COMPLEX_DRIVER_OUT(dft_driver_backward_c_out)
BVR_DECLARE_COMPLEX_DRIVER_OUT(dft_driver_forward_c_out)
BVR_DECLARE_COMPLEX_DRIVER_OUT(dft_driver_backward_z_out)
BVR_DECLARE_COMPLEX_DRIVER_OUT(dft_driver_forward_z_out)

// One in-place two-dimensional transform (form dft_driver_2d_fn): dimension 0
// over all rows, then dimension 1 over all columns, through the functions
// passed for the two dimensions.
BVR_DECLARE_BUILDS(int32_t, dft_driver_2d_c,
                   (void* data, const int32_t* stride0, const int32_t* stride1, bvr::dft_compute_fn fn0,
                    bvr::dft_compute_fn fn1, dft_descriptor_rec* record0, void* work))
BVR_DECLARE_BUILDS(int32_t, dft_driver_2d_z,
                   (void* data, const int32_t* stride0, const int32_t* stride1, bvr::dft_compute_fn fn0,
                    bvr::dft_compute_fn fn1, dft_descriptor_rec* record0, void* work))

// One out-of-place two-dimensional transform from the input array into the
// output array: (input, output, addresses of input strides 0 and 1, addresses
// of output strides 0 and 1, function of dimension 0, function of dimension
// 1, record 0, workspace). No dispatcher: the forward out-of-place drivers
// call the build of their own level.
BVR_DECLARE_BUILDS(int32_t, dft_driver_2d_c_out,
                   (const void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                    const int32_t* out_stride0, const int32_t* out_stride1, bvr::dft_compute_fn fn0,
                    bvr::dft_compute_fn fn1, dft_descriptor_rec* record0, void* work))
BVR_DECLARE_BUILDS(int32_t, dft_driver_2d_z_out,
                   (const void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                    const int32_t* out_stride0, const int32_t* out_stride1, bvr::dft_compute_fn fn0,
                    bvr::dft_compute_fn fn1, dft_descriptor_rec* record0, void* work))

#undef BVR_DECLARE_COMPLEX_DRIVER
#undef BVR_DECLARE_COMPLEX_DRIVER_OUT

namespace bvr {

// Function types of the drivers and of their dispatch cells.
using dft_driver_inplace_fn = int32_t(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
using dft_driver_out_fn = int32_t(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
using dft_driver_2d_complex_fn = int32_t(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                                         dft_compute_fn fn1, dft_descriptor_rec* record0, void* work);

// The dispatchers: the build of the processor level, picked on the first call.
int32_t dft_driver_backward_c(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_forward_c(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_backward_z(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_forward_z(dft_descriptor_rec* record0, void* data, int32_t count, void* work);
int32_t dft_driver_backward_c_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_forward_c_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_backward_z_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_forward_z_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work);
int32_t dft_driver_2d_c(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                        dft_compute_fn fn1, dft_descriptor_rec* record0, void* work);
int32_t dft_driver_2d_z(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                        dft_compute_fn fn1, dft_descriptor_rec* record0, void* work);

// Internal test access: the dispatch cells. A test may store a function of
// its own to see what a front end hands to a dispatcher, and store null
// afterwards so that the next call picks the build again.
struct dft_complex_driver_cells {
  std::atomic<dft_driver_inplace_fn*>* backward_c;
  std::atomic<dft_driver_inplace_fn*>* forward_c;
  std::atomic<dft_driver_inplace_fn*>* backward_z;
  std::atomic<dft_driver_inplace_fn*>* forward_z;
  std::atomic<dft_driver_out_fn*>* backward_c_out;
  std::atomic<dft_driver_out_fn*>* forward_c_out;
  std::atomic<dft_driver_out_fn*>* backward_z_out;
  std::atomic<dft_driver_out_fn*>* forward_z_out;
  std::atomic<dft_driver_2d_complex_fn*>* driver_2d_c;
  std::atomic<dft_driver_2d_complex_fn*>* driver_2d_z;
};
dft_complex_driver_cells dft_test_complex_driver_cells();

}  // namespace bvr
