// Execution flags of one build: whether the compute entries call record 0's
// one-dimensional function directly, take the small complex two-dimensional
// path or the real two-dimensional driver, or go through the multi-transform
// drivers; and, for two or more user threads, the busy flags of the user
// slots. The builds differ only in their direct-call limits (traits).
#include "frontends/dft_exec_flags.h"
#include "records/dft_spectrum_layout.h"

#include <cstdint>
#include <limits>

#include "drivers/complex/dft_drivers_complex.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"
#include "services/serv_mm.h"

BVR_BEGIN

namespace {

bool is_single(const dft_descriptor_rec* r0) { return r0->precision == DFTI_SINGLE; }

// 1 (or the number of transforms for a real descriptor) when record 0's
// function may be called directly for the whole request; only the value 1
// opens that road.
int32_t direct_call_eligibility(const dft_descriptor_rec* r0) {
  const bool one_dim_unit = r0->dimension == 1 && r0->input_stride == 1 && r0->output_stride == 1;
  const int32_t n = r0->dim_length;
  if (r0->forward_domain == DFTI_COMPLEX) {
    const int32_t limit = is_single(r0) ? traits::commit_direct_limit_c : traits::commit_direct_limit_z;
    return (one_dim_unit && r0->number_of_transforms == 1 && n < limit) ? 1 : 0;
  }
  // Conjugate-even data in complex layout: complex storage, whatever packed
  // format the caller set after it (the layout does not change with it), or
  // the CCE format. Its two sides in one array are called directly only where
  // input and output begin.
  const int32_t format = dft_spectrum_format(r0);
  if (format == DFTI_CCE_FORMAT) {
    const bool at_start = r0->input_offset == 0 && r0->output_offset == 0;
    return (one_dim_unit && at_start) ? r0->number_of_transforms : 0;
  }
  if (format == DFTI_CCS_FORMAT) {
    const int32_t limit = is_single(r0) ? traits::commit_direct_ccs_max_s : traits::commit_direct_ccs_max_d;
    return (one_dim_unit && n <= limit) ? r0->number_of_transforms : 0;
  }
  return one_dim_unit ? r0->number_of_transforms : 0;
}

// The build's two-dimensional functions, kept in record 0 for reference.
void record_2d_functions(dft_descriptor_rec* r0) {
  const bool single = is_single(r0);
  if (r0->forward_domain == DFTI_COMPLEX) {
    if (single) {
      r0->transform_2d_c = &BVR_SFX(dft_driver_2d_c);
    } else {
      r0->transform_2d_z = &BVR_SFX(dft_driver_2d_z);
    }
    return;
  }
  const bool cce = r0->conjugate_even_storage == DFTI_COMPLEX_COMPLEX;
  if (single) {
    r0->transform_2d_forward_s = cce ? &BVR_SFX(dft_2d_forward_s_cce) : &BVR_SFX(dft_driver_2d_forward_s);
    r0->transform_2d_backward_s = cce ? &BVR_SFX(dft_2d_backward_s_cce) : &BVR_SFX(dft_driver_2d_backward_s);
  } else {
    r0->transform_2d_forward_d = cce ? &BVR_SFX(dft_2d_forward_d_cce) : &BVR_SFX(dft_driver_2d_forward_d);
    r0->transform_2d_backward_d = cce ? &BVR_SFX(dft_2d_backward_d_cce) : &BVR_SFX(dft_driver_2d_backward_d);
  }
}

}  // namespace

int32_t BVR_SFX(dft_set_exec_flags)(dft_descriptor_rec* r0) {
  const bool several_users = r0->user_threads > 1;
  if (several_users) {
    r0->threads_used = 1;
    // 4 bytes per flag, counted in 64 bits: a count beyond the 32-bit range
    // is a memory error.
    const int64_t bytes = int64_t{4} * r0->user_threads;
    if (bytes > std::numeric_limits<int32_t>::max()) {
      return DFTI_MEMORY_ERROR;
    }
    r0->user_slot_busy = static_cast<int32_t*>(serv_malloc(static_cast<uint32_t>(bytes), 0));
    if (r0->user_slot_busy == nullptr) {
      return DFTI_MEMORY_ERROR;
    }
    for (int32_t i = 0; i < r0->user_threads; ++i) {
      r0->user_slot_busy[i] = 0;
    }
    r0->direct_2d_c = 0;
    r0->direct_call = 0;
  }

  r0->direct_call_eligible = direct_call_eligibility(r0);
  if (several_users) {
    return DFTI_NO_ERROR;
  }

  r0->direct_call = r0->direct_call_eligible == 1 ? 1 : 0;

  r0->direct_2d_c = 0;
  if (r0->dimension == 2) {
    record_2d_functions(r0);
    const bool small = r0->number_of_transforms == 1 && r0->length_product < traits::commit_direct_2d_points;
    const bool real_cce_in_place = r0->forward_domain == DFTI_REAL &&
                                   r0->conjugate_even_storage == DFTI_COMPLEX_COMPLEX && r0->placement == DFTI_INPLACE;
    r0->direct_2d_c = (small && !real_cce_in_place) ? 1 : 0;
  }

  if (r0->dimension == 2 && r0->number_of_transforms <= 1) {
    r0->real_2d_fwd_via_driver = 1;
    r0->real_2d_bwd_via_driver = 1;
    if (r0->forward_domain == DFTI_REAL && r0->next != nullptr && r0->next->dim_length == 1) {
      r0->real_2d_bwd_via_driver = 0;
    }
  }
  return DFTI_NO_ERROR;
}

BVR_END
