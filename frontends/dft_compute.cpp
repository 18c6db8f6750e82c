// Compute front ends and user-thread slots.
//
// Every front end serves one data type and direction. It refuses what it
// cannot run before touching anything: a null handle or data pointer, a
// record that is not a descriptor, a descriptor of another precision or
// domain, an uncommitted descriptor. It then adds the configured offsets to
// the caller's pointers and takes the road commit chose:
//   1. record 0's one-dimensional function, called directly;
//   2. (complex in place) the small two-dimensional complex driver;
//   3. with two or more user threads, a user slot and its workspace share;
//   4. (real backward) the real two-dimensional driver;
//   5. otherwise the multi-transform driver of its kind.
// A real descriptor computes through the entries of its placement only: the
// in-place entries with DFTI_INPLACE (or, with conjugate-even data in complex
// layout, either placement: the two sides at two offsets of one array), the
// `_out` entries with DFTI_NOT_INPLACE. The real drivers and the bound
// one-dimensional functions lay out and size both sides by the placement, so
// a call through the other entry is refused before any data is touched.
#include "frontends/dft_compute.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "drivers/complex/dft_drivers_complex.h"
#include "drivers/real/dft_drivers_real.h"

namespace bvr {

namespace {

// 0 free, 1 held.
std::atomic<int32_t> dft_user_slot_lock{0};

// What a front end serves: the descriptor's domain and precision, the compute
// slot of record 0 that it calls, and the size in bytes of one element on the
// input and on the output side.
struct front_end_kind {
  int32_t domain;
  int32_t precision;
  dft_compute_fn dft_descriptor_rec::*slot;
  std::ptrdiff_t input_element;
  std::ptrdiff_t output_element;
};

constexpr front_end_kind forward_c{DFTI_COMPLEX, DFTI_SINGLE, &dft_descriptor_rec::transform_forward_c, 8, 8};
constexpr front_end_kind backward_c{DFTI_COMPLEX, DFTI_SINGLE, &dft_descriptor_rec::transform_backward_c, 8, 8};
constexpr front_end_kind forward_z{DFTI_COMPLEX, DFTI_DOUBLE, &dft_descriptor_rec::transform_forward_z, 16, 16};
constexpr front_end_kind backward_z{DFTI_COMPLEX, DFTI_DOUBLE, &dft_descriptor_rec::transform_backward_z, 16, 16};
constexpr front_end_kind forward_s{DFTI_REAL, DFTI_SINGLE, &dft_descriptor_rec::transform_forward_s, 4, 4};
constexpr front_end_kind backward_s{DFTI_REAL, DFTI_SINGLE, &dft_descriptor_rec::transform_backward_s, 4, 4};
constexpr front_end_kind forward_d{DFTI_REAL, DFTI_DOUBLE, &dft_descriptor_rec::transform_forward_d, 8, 8};
constexpr front_end_kind backward_d{DFTI_REAL, DFTI_DOUBLE, &dft_descriptor_rec::transform_backward_d, 8, 8};
// Conjugate-even data in complex layout: complex elements on the
// conjugate-even side, reals on the other.
constexpr front_end_kind forward_s_cce{DFTI_REAL, DFTI_SINGLE, &dft_descriptor_rec::transform_forward_s, 4, 8};
constexpr front_end_kind backward_s_cce{DFTI_REAL, DFTI_SINGLE, &dft_descriptor_rec::transform_backward_s, 8, 4};
constexpr front_end_kind forward_d_cce{DFTI_REAL, DFTI_DOUBLE, &dft_descriptor_rec::transform_forward_d, 8, 16};
constexpr front_end_kind backward_d_cce{DFTI_REAL, DFTI_DOUBLE, &dft_descriptor_rec::transform_backward_d, 16, 8};

// The argument tests, in this order: null pointers 3 (whatever the handle
// holds), not a descriptor 5, a descriptor this front end does not serve 3,
// uncommitted 2.
int32_t check_arguments(dft_descriptor_rec* const* handle, const void* input, const void* output,
                        const front_end_kind& kind) {
  if (handle == nullptr || *handle == nullptr || input == nullptr || output == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const dft_descriptor_rec* r0 = *handle;
  if (r0->magic[0] != 'D') {
    return DFTI_BAD_DESCRIPTOR;
  }
  if (r0->forward_domain != kind.domain || r0->precision != kind.precision) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  if (r0->commit_status != DFTI_COMMITTED) {
    return DFTI_INVALID_CONFIGURATION;
  }
  return DFTI_NO_ERROR;
}

// The caller's pointer advanced by `offset` elements of `element` bytes.
void* position(void* data, int32_t offset, std::ptrdiff_t element) {
  return static_cast<char*>(data) + static_cast<std::ptrdiff_t>(offset) * element;
}

// Runs one call in a user slot of its own: record 0's function when the
// descriptor qualifies for a direct call, else the multi-transform driver
// (`driver`, called with the share). 8 when every slot is busy.
template <class Driver>
int32_t run_in_user_slot(dft_descriptor_rec* r0, dft_compute_fn fn, void* input, void* output, Driver driver) {
  const int32_t slot = dft_claim_user_slot(r0);
  if (slot < 0) {
    return DFTI_NUMBER_OF_THREADS_ERROR;
  }
  void* const share = static_cast<char*>(r0->workspace) + static_cast<std::ptrdiff_t>(slot) * r0->work_per_user;
  const int32_t status = r0->direct_call_eligible == 1 ? fn(input, output, r0, share) : driver(share);
  dft_release_user_slot(r0, slot);
  return status;
}

int32_t complex_in_place(dft_descriptor_rec** handle, void* data, const front_end_kind& kind,
                         dft_driver_2d_complex_fn* driver_2d, dft_driver_inplace_fn* driver) {
  const int32_t status = check_arguments(handle, data, data, kind);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* const r0 = *handle;
  void* const at = position(data, r0->input_offset, kind.input_element);
  const dft_compute_fn fn = r0->*kind.slot;
  if (r0->direct_call == 1) {
    return fn(at, at, r0, r0->workspace);
  }
  dft_descriptor_rec* const r1 = r0->next;
  if (r0->direct_2d_c == 1 && r1 != nullptr) {
    return driver_2d(at, &r0->input_stride, &r1->input_stride, fn, r1->*kind.slot, r0, r0->workspace);
  }
  if (r0->user_threads >= 2) {
    return run_in_user_slot(r0, fn, at, at,
                            [&](void* share) { return driver(r0, at, r0->number_of_transforms, share); });
  }
  return driver(r0, at, r0->number_of_transforms, r0->workspace);
}

int32_t complex_out_of_place(dft_descriptor_rec** handle, void* input, void* output, const front_end_kind& kind,
                             dft_driver_out_fn* driver) {
  const int32_t status = check_arguments(handle, input, output, kind);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* const r0 = *handle;
  void* const in = position(input, r0->input_offset, kind.input_element);
  void* const out = position(output, r0->output_offset, kind.output_element);
  const dft_compute_fn fn = r0->*kind.slot;
  if (r0->direct_call == 1) {
    return fn(in, out, r0, r0->workspace);
  }
  if (r0->user_threads >= 2) {
    return run_in_user_slot(r0, fn, in, out,
                            [&](void* share) { return driver(r0, in, out, r0->number_of_transforms, share); });
  }
  return driver(r0, in, out, r0->number_of_transforms, r0->workspace);
}

// One two-dimensional real backward transform goes straight to its driver
// when commit said so (one transform, second length 1).
bool takes_real_2d_driver(const dft_descriptor_rec* r0) {
  return r0->dimension == 2 && r0->number_of_transforms == 1 && r0->real_2d_bwd_via_driver == 0;
}

using front_end_fn = int32_t(dft_descriptor_rec**, void*);

// In place, real: `cce` handles descriptors whose conjugate-even data are in
// complex layout; `driver_2d` is the two-dimensional backward driver (null
// for the forward direction).
int32_t real_in_place(dft_descriptor_rec** handle, void* data, const front_end_kind& kind, front_end_fn* cce,
                      dft_driver_2d_real_raw_fn* driver_2d, dft_driver_inplace_fn* driver) {
  const int32_t status = check_arguments(handle, data, data, kind);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* const r0 = *handle;
  if (r0->conjugate_even_storage == DFTI_COMPLEX_COMPLEX) {
    return cce(handle, data);
  }
  if (r0->placement != DFTI_INPLACE) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  void* const at = position(data, r0->input_offset, kind.input_element);
  const dft_compute_fn fn = r0->*kind.slot;
  if (r0->direct_call == 1) {
    return fn(at, at, r0, r0->workspace);
  }
  if (r0->user_threads >= 2) {
    return run_in_user_slot(r0, fn, at, at,
                            [&](void* share) { return driver(r0, at, r0->number_of_transforms, share); });
  }
  if (driver_2d != nullptr && takes_real_2d_driver(r0) && r0->next != nullptr) {
    // In place the output strides are the input strides.
    const int32_t* s0 = &r0->input_stride;
    const int32_t* s1 = &r0->next->input_stride;
    return driver_2d(at, at, s0, s1, s0, s1, r0, r0->workspace);
  }
  return driver(r0, at, r0->number_of_transforms, r0->workspace);
}

int32_t real_out_of_place(dft_descriptor_rec** handle, void* input, void* output, const front_end_kind& kind,
                          dft_driver_2d_real_raw_fn* driver_2d, dft_driver_out_fn* driver) {
  const int32_t status = check_arguments(handle, input, output, kind);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* const r0 = *handle;
  if (r0->placement == DFTI_INPLACE) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  void* const in = position(input, r0->input_offset, kind.input_element);
  void* const out = position(output, r0->output_offset, kind.output_element);
  const dft_compute_fn fn = r0->*kind.slot;
  if (r0->direct_call == 1) {
    return fn(in, out, r0, r0->workspace);
  }
  if (r0->user_threads >= 2) {
    return run_in_user_slot(r0, fn, in, out,
                            [&](void* share) { return driver(r0, in, out, r0->number_of_transforms, share); });
  }
  if (driver_2d != nullptr && takes_real_2d_driver(r0) && r0->next != nullptr) {
    dft_descriptor_rec* const r1 = r0->next;
    return driver_2d(in, out, &r0->input_stride, &r1->input_stride, &r0->output_stride, &r1->output_stride, r0,
                     r0->workspace);
  }
  return driver(r0, in, out, r0->number_of_transforms, r0->workspace);
}

// In place, real, conjugate-even data in complex layout: two positions in the
// caller's one array. Record 0's function transforms the array in place, so
// it is called only where both positions coincide (always so for the CCE
// format, which commit lets through only with both offsets 0); otherwise the
// conjugate-even driver, which takes both positions, does the work.
int32_t real_cce(dft_descriptor_rec** handle, void* data, const front_end_kind& kind, dft_driver_out_fn* driver) {
  const int32_t status = check_arguments(handle, data, data, kind);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* const r0 = *handle;
  void* const in = position(data, r0->input_offset, kind.input_element);
  void* const out = position(data, r0->output_offset, kind.output_element);
  const dft_compute_fn fn = r0->*kind.slot;
  const bool one_position = in == out;
  if (r0->direct_call == 1 && one_position) {
    return fn(in, in, r0, r0->workspace);
  }
  if (r0->user_threads >= 2) {
    const int32_t slot = dft_claim_user_slot(r0);
    if (slot < 0) {
      return DFTI_NUMBER_OF_THREADS_ERROR;
    }
    void* const share = static_cast<char*>(r0->workspace) + static_cast<std::ptrdiff_t>(slot) * r0->work_per_user;
    const int32_t result = (r0->direct_call_eligible == 1 && one_position)
                               ? fn(in, in, r0, share)
                               : driver(r0, in, out, r0->number_of_transforms, share);
    dft_release_user_slot(r0, slot);
    return result;
  }
  return driver(r0, in, out, r0->number_of_transforms, r0->workspace);
}

}  // namespace

void dft_lock_user_slots() {
  for (;;) {
    int32_t expected = 0;
    if (dft_user_slot_lock.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      return;
    }
    while (dft_user_slot_lock.load(std::memory_order_relaxed) != 0) {
    }
  }
}

void dft_unlock_user_slots() { dft_user_slot_lock.store(0, std::memory_order_release); }

int32_t dft_claim_user_slot(dft_descriptor_rec* record0) {
  dft_lock_user_slots();
  for (int32_t i = 0; i < record0->user_threads; ++i) {
    if (record0->user_slot_busy[i] != 1) {
      record0->user_slot_busy[i] = 1;
      dft_unlock_user_slots();
      return i;
    }
  }
  dft_unlock_user_slots();
  return -1;
}

void dft_release_user_slot(dft_descriptor_rec* record0, int32_t slot) {
  dft_lock_user_slots();
  record0->user_slot_busy[slot] = 0;
  dft_unlock_user_slots();
}

int32_t dft_compute_forward_c(dft_descriptor_rec** handle, void* data) {
  return complex_in_place(handle, data, forward_c, &dft_driver_2d_c, &dft_driver_forward_c);
}

int32_t dft_compute_backward_c(dft_descriptor_rec** handle, void* data) {
  return complex_in_place(handle, data, backward_c, &dft_driver_2d_c, &dft_driver_backward_c);
}

int32_t dft_compute_forward_z(dft_descriptor_rec** handle, void* data) {
  return complex_in_place(handle, data, forward_z, &dft_driver_2d_z, &dft_driver_forward_z);
}

int32_t dft_compute_backward_z(dft_descriptor_rec** handle, void* data) {
  return complex_in_place(handle, data, backward_z, &dft_driver_2d_z, &dft_driver_backward_z);
}

int32_t dft_compute_forward_c_out(dft_descriptor_rec** handle, void* input, void* output) {
  return complex_out_of_place(handle, input, output, forward_c, &dft_driver_forward_c_out);
}

int32_t dft_compute_backward_c_out(dft_descriptor_rec** handle, void* input, void* output) {
  return complex_out_of_place(handle, input, output, backward_c, &dft_driver_backward_c_out);
}

int32_t dft_compute_forward_z_out(dft_descriptor_rec** handle, void* input, void* output) {
  return complex_out_of_place(handle, input, output, forward_z, &dft_driver_forward_z_out);
}

int32_t dft_compute_backward_z_out(dft_descriptor_rec** handle, void* input, void* output) {
  return complex_out_of_place(handle, input, output, backward_z, &dft_driver_backward_z_out);
}

int32_t dft_compute_forward_s(dft_descriptor_rec** handle, void* data) {
  return real_in_place(handle, data, forward_s, &dft_compute_forward_s_cce, nullptr, &dft_driver_forward_s);
}

int32_t dft_compute_backward_s(dft_descriptor_rec** handle, void* data) {
  return real_in_place(handle, data, backward_s, &dft_compute_backward_s_cce, &dft_driver_2d_backward_s,
                       &dft_driver_backward_s);
}

int32_t dft_compute_forward_d(dft_descriptor_rec** handle, void* data) {
  return real_in_place(handle, data, forward_d, &dft_compute_forward_d_cce, nullptr, &dft_driver_forward_d);
}

int32_t dft_compute_backward_d(dft_descriptor_rec** handle, void* data) {
  return real_in_place(handle, data, backward_d, &dft_compute_backward_d_cce, &dft_driver_2d_backward_d,
                       &dft_driver_backward_d);
}

int32_t dft_compute_forward_s_out(dft_descriptor_rec** handle, void* input, void* output) {
  return real_out_of_place(handle, input, output, forward_s, nullptr, &dft_driver_forward_s_out);
}

int32_t dft_compute_backward_s_out(dft_descriptor_rec** handle, void* input, void* output) {
  return real_out_of_place(handle, input, output, backward_s, &dft_driver_2d_backward_s, &dft_driver_backward_s_out);
}

int32_t dft_compute_forward_d_out(dft_descriptor_rec** handle, void* input, void* output) {
  return real_out_of_place(handle, input, output, forward_d, nullptr, &dft_driver_forward_d_out);
}

int32_t dft_compute_backward_d_out(dft_descriptor_rec** handle, void* input, void* output) {
  return real_out_of_place(handle, input, output, backward_d, &dft_driver_2d_backward_d, &dft_driver_backward_d_out);
}

int32_t dft_compute_forward_s_cce(dft_descriptor_rec** handle, void* data) {
  return real_cce(handle, data, forward_s_cce, &dft_driver_forward_s_cce);
}

int32_t dft_compute_backward_s_cce(dft_descriptor_rec** handle, void* data) {
  return real_cce(handle, data, backward_s_cce, &dft_driver_backward_s_cce);
}

int32_t dft_compute_forward_d_cce(dft_descriptor_rec** handle, void* data) {
  return real_cce(handle, data, forward_d_cce, &dft_driver_forward_d_cce);
}

int32_t dft_compute_backward_d_cce(dft_descriptor_rec** handle, void* data) {
  return real_cce(handle, data, backward_d_cce, &dft_driver_backward_d_cce);
}

}  // namespace bvr
