// Build dispatchers of the real multi-transform, two-dimensional and
// conjugate-even drivers: each picks the driver build of the processor level
// on its first call and keeps it in its own cell.
#include <atomic>

#include "drivers/real/dft_drivers_real.h"
#include "services/serv_dispatch.h"

namespace bvr {

namespace {
// One cell per entry point below, each starting null and paired by name with the build table of
// its own group. The pointer types stop a cell of one signature group from being paired with
// another group's table. They do not stop a mix-up within a group, such as single with double,
// because both precisions share a type. std::atomic lets concurrent first calls load and store a
// cell without a data race.
std::atomic<dft_driver_inplace_fn*> backward_s_cell{nullptr};
std::atomic<dft_driver_inplace_fn*> forward_s_cell{nullptr};
std::atomic<dft_driver_inplace_fn*> backward_d_cell{nullptr};
std::atomic<dft_driver_inplace_fn*> forward_d_cell{nullptr};
std::atomic<dft_driver_out_fn*> backward_s_out_cell{nullptr};
std::atomic<dft_driver_out_fn*> forward_s_out_cell{nullptr};
std::atomic<dft_driver_out_fn*> backward_d_out_cell{nullptr};
std::atomic<dft_driver_out_fn*> forward_d_out_cell{nullptr};
// The conjugate-even cells are declared backward single, backward double, forward single, forward
// double. Every other group runs backward single, forward single, backward double, forward double.
// The list at the end of the file follows this declaration order cell by cell, so reordering here
// means reordering there.
std::atomic<dft_driver_out_fn*> backward_s_cce_cell{nullptr};
std::atomic<dft_driver_out_fn*> backward_d_cce_cell{nullptr};
std::atomic<dft_driver_out_fn*> forward_s_cce_cell{nullptr};
std::atomic<dft_driver_out_fn*> forward_d_cce_cell{nullptr};
// The two-dimensional cells hold the raw two-dimensional function type, which takes strides
// through pointers, not a record-driven batch count.
std::atomic<dft_driver_2d_real_raw_fn*> forward_2d_s_cell{nullptr};
std::atomic<dft_driver_2d_real_raw_fn*> backward_2d_s_cell{nullptr};
std::atomic<dft_driver_2d_real_raw_fn*> forward_2d_d_cell{nullptr};
std::atomic<dft_driver_2d_real_raw_fn*> backward_2d_d_cell{nullptr};

// Each table is fixed at five entries, one per build that the pick can choose from. Under
// aggregate initialisation, if the macro's list gives fewer than five, the remaining entries are
// null pointers. If it gives more, the code does not compile.
dft_driver_inplace_fn* const backward_s_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_s);
dft_driver_inplace_fn* const forward_s_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_s);
dft_driver_inplace_fn* const backward_d_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_d);
dft_driver_inplace_fn* const forward_d_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_d);
dft_driver_out_fn* const backward_s_out_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_s_out);
dft_driver_out_fn* const forward_s_out_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_s_out);
dft_driver_out_fn* const backward_d_out_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_d_out);
dft_driver_out_fn* const forward_d_out_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_d_out);
// The conjugate-even tables use the same output-driver type as the out-of-place tables. Only the
// names and the order of these declarations tell the two groups apart.
dft_driver_out_fn* const backward_s_cce_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_s_cce);
dft_driver_out_fn* const backward_d_cce_builds[5] = BVR_BUILD_TABLE(dft_driver_backward_d_cce);
dft_driver_out_fn* const forward_s_cce_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_s_cce);
dft_driver_out_fn* const forward_d_cce_builds[5] = BVR_BUILD_TABLE(dft_driver_forward_d_cce);
dft_driver_2d_real_raw_fn* const forward_2d_s_builds[5] = BVR_BUILD_TABLE(dft_driver_2d_forward_s);
dft_driver_2d_real_raw_fn* const backward_2d_s_builds[5] = BVR_BUILD_TABLE(dft_driver_2d_backward_s);
dft_driver_2d_real_raw_fn* const forward_2d_d_builds[5] = BVR_BUILD_TABLE(dft_driver_2d_forward_d);
dft_driver_2d_real_raw_fn* const backward_2d_d_builds[5] = BVR_BUILD_TABLE(dft_driver_2d_backward_d);

}  // namespace

// Each entry point passes every argument through unchanged and returns the picked build's status
// as its own. The cell and the table given to serv_dispatch_pick must be of the same group and
// precision as the entry point's name, or the call reaches another driver of the same signature.
int32_t dft_driver_backward_s(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(backward_s_cell, backward_s_builds)(record0, data, count, work);
}

int32_t dft_driver_forward_s(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(forward_s_cell, forward_s_builds)(record0, data, count, work);
}

int32_t dft_driver_backward_d(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(backward_d_cell, backward_d_builds)(record0, data, count, work);
}

int32_t dft_driver_forward_d(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return serv_dispatch_pick(forward_d_cell, forward_d_builds)(record0, data, count, work);
}

// The _out forms take separate input and output pointers. The other in-place forms above take a
// single data pointer that serves as both.
int32_t dft_driver_backward_s_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(backward_s_out_cell, backward_s_out_builds)(record0, input, output, count, work);
}

int32_t dft_driver_forward_s_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(forward_s_out_cell, forward_s_out_builds)(record0, input, output, count, work);
}

int32_t dft_driver_backward_d_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(backward_d_out_cell, backward_d_out_builds)(record0, input, output, count, work);
}

int32_t dft_driver_forward_d_out(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(forward_d_out_cell, forward_d_out_builds)(record0, input, output, count, work);
}

int32_t dft_driver_backward_s_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(backward_s_cce_cell, backward_s_cce_builds)(record0, input, output, count, work);
}

int32_t dft_driver_backward_d_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(backward_d_cce_cell, backward_d_cce_builds)(record0, input, output, count, work);
}

// The forward conjugate-even entry points use the same five-argument form as the _out drivers,
// with input reals and complex output.
int32_t dft_driver_forward_s_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(forward_s_cce_cell, forward_s_cce_builds)(record0, input, output, count, work);
}

int32_t dft_driver_forward_d_cce(dft_descriptor_rec* record0, void* input, void* output, int32_t count, void* work) {
  return serv_dispatch_pick(forward_d_cce_cell, forward_d_cce_builds)(record0, input, output, count, work);
}

// The stride arguments are pointers passed on as they are, so the build reads them through the
// caller's storage, which must stay valid for the whole call.
int32_t dft_driver_2d_forward_s(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                void* work) {
  return serv_dispatch_pick(forward_2d_s_cell, forward_2d_s_builds)(input, output, in_stride0, in_stride1, out_stride0,
                                                                    out_stride1, record0, work);
}

int32_t dft_driver_2d_backward_s(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                 const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                 void* work) {
  return serv_dispatch_pick(backward_2d_s_cell, backward_2d_s_builds)(input, output, in_stride0, in_stride1,
                                                                      out_stride0, out_stride1, record0, work);
}

int32_t dft_driver_2d_forward_d(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                void* work) {
  return serv_dispatch_pick(forward_2d_d_cell, forward_2d_d_builds)(input, output, in_stride0, in_stride1, out_stride0,
                                                                    out_stride1, record0, work);
}

int32_t dft_driver_2d_backward_d(void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                                 const int32_t* out_stride0, const int32_t* out_stride1, dft_descriptor_rec* record0,
                                 void* work) {
  return serv_dispatch_pick(backward_2d_d_cell, backward_2d_d_builds)(input, output, in_stride0, in_stride1,
                                                                      out_stride0, out_stride1, record0, work);
}

// Hands out the addresses of all sixteen cells through one braced list. The list is positional, so
// its order must match the order in which dft_real_driver_cells takes its members. Through these
// addresses a caller can load or store any cell directly.
dft_real_driver_cells dft_test_real_driver_cells() {
  return {&backward_s_cell,     &forward_s_cell,      &backward_d_cell,     &forward_d_cell,
          &backward_s_out_cell, &forward_s_out_cell,  &backward_d_out_cell, &forward_d_out_cell,
          &backward_s_cce_cell, &backward_d_cce_cell, &forward_s_cce_cell,  &forward_d_cce_cell,
          &forward_2d_s_cell,   &backward_2d_s_cell,  &forward_2d_d_cell,   &backward_2d_d_cell};
}

}  // namespace bvr
