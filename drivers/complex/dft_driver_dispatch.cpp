// Build dispatchers of the complex multi-transform and two-dimensional
// drivers: each picks the driver build of the processor level on its first
// call and keeps it in its own cell.
#include <atomic>

#include "drivers/complex/dft_drivers_complex.h"
#include "services/serv_dispatch.h"

namespace bvr {

namespace {

// Each cell stays null until the first call through its dispatcher stores the chosen build. It is
// atomic so that concurrent first calls can read and store the pointer without a data race. Every
// later call reuses the stored pointer.
std::atomic<dft_driver_inplace_fn*> backward_c_cell{nullptr};
std::atomic<dft_driver_inplace_fn*> forward_c_cell{nullptr};
std::atomic<dft_driver_inplace_fn*> backward_z_cell{nullptr};
std::atomic<dft_driver_inplace_fn*> forward_z_cell{nullptr};
std::atomic<dft_driver_out_fn*> backward_c_out_cell{nullptr};
std::atomic<dft_driver_out_fn*> forward_c_out_cell{nullptr};
std::atomic<dft_driver_out_fn*> backward_z_out_cell{nullptr};
std::atomic<dft_driver_out_fn*> forward_z_out_cell{nullptr};
std::atomic<dft_driver_2d_complex_fn*> driver_2d_c_cell{nullptr};
std::atomic<dft_driver_2d_complex_fn*> driver_2d_z_cell{nullptr};

// Each table holds five builds, one per processor level, and serv_dispatch_pick chooses among
// them. A table must be paired with the cell of the same driver and type, since the cell keeps
// whatever entry is picked from it.
dft_driver_inplace_fn* const backward_c_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_c);
dft_driver_inplace_fn* const forward_c_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_c);
dft_driver_inplace_fn* const backward_z_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_z);
dft_driver_inplace_fn* const forward_z_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_z);
dft_driver_out_fn* const backward_c_out_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_c_out);
dft_driver_out_fn* const forward_c_out_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_c_out);
dft_driver_out_fn* const backward_z_out_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_z_out);
dft_driver_out_fn* const forward_z_out_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_z_out);
// Only the in-place two-dimensional drivers are dispatched. The multi-transform drivers call the
// two-dimensional driver of their own build directly, and the out-of-place two-dimensional drivers
// get no cell here.
dft_driver_2d_complex_fn* const driver_2d_c_builds[5] = BVR_BUILD_TABLE(dft_driver_2d_c);
dft_driver_2d_complex_fn* const driver_2d_z_builds[5] = BVR_BUILD_TABLE(dft_driver_2d_z);

}  // namespace

// Every argument is passed to the picked build unchanged. A count of zero or less returns
// DFTI_NO_ERROR there without touching the data.
int32_t dft_driver_backward_c(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(backward_c_cell, backward_c_builds)(record0, data, count, work);
}

int32_t dft_driver_forward_c(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(forward_c_cell, forward_c_builds)(record0, data, count, work);
}

int32_t dft_driver_backward_z(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(backward_z_cell, backward_z_builds)(record0, data, count, work);
}

int32_t dft_driver_forward_z(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(forward_z_cell, forward_z_builds)(record0, data, count, work);
}

// The input is non-const here only to match the function type. The out-of-place driver reads it as
// const and never writes it.
int32_t dft_driver_backward_c_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(backward_c_out_cell, backward_c_out_builds)(record0, input, output, count, work);
}

int32_t dft_driver_forward_c_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(forward_c_out_cell, forward_c_out_builds)(record0, input, output, count, work);
}

int32_t dft_driver_backward_z_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(backward_z_out_cell, backward_z_out_builds)(record0, input, output, count, work);
}

int32_t dft_driver_forward_z_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(forward_z_out_cell, forward_z_out_builds)(record0, input, output, count, work);
}

// The strides are passed by pointer and are read once, at the start of the driver. The record
// given must have its next record set for dimension 1.
int32_t dft_driver_2d_c(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                        dft_compute_fn fn1, dft_descriptor_rec* record0, void* work) {
  return serv_dispatch_pick(driver_2d_c_cell, driver_2d_c_builds)(data, stride0, stride1, fn0, fn1, record0, work);
}

int32_t dft_driver_2d_z(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                        dft_compute_fn fn1, dft_descriptor_rec* record0, void* work) {
  return serv_dispatch_pick(driver_2d_z_cell, driver_2d_z_builds)(data, stride0, stride1, fn0, fn1, record0, work);
}

// Brace initialization is positional, so this order must match the member order of
// dft_complex_driver_cells.
dft_complex_driver_cells dft_test_complex_driver_cells() {
  return {&backward_c_cell,    &forward_c_cell,      &backward_z_cell,    &forward_z_cell,   &backward_c_out_cell,
          &forward_c_out_cell, &backward_z_out_cell, &forward_z_out_cell, &driver_2d_c_cell, &driver_2d_z_cell};
}

}  // namespace bvr
