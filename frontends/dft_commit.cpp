// Commit of one build: releases the previous plan, sets the execution flags,
// plans every dimension (choosing its algorithm and binding its functions,
// all of this build) and allocates the workspace.
//
// The descriptor is marked uncommitted before anything else, and every
// failure releases whatever the commit had built: a commit that fails leaves
// an uncommitted descriptor without a plan, with its chain of records and its
// configuration as the caller set them, ready to be reconfigured, committed
// again or freed.
#include "frontends/dft_commit.h"

#include <cstdint>

#include "engine/fft_callbacks.h"
#include "frontends/dft_exec_flags.h"
#include "frontends/dft_planners.h"
#include "frontends/dft_release.h"
#include "frontends/dft_workspace.h"
#include "large_pow2/dft_pow2_compute.h"
#include "large_pow2/dft_pow2_compute_z.h"
#include "real/dft_real_drivers.h"
#include "real/fft_real_kernels.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

bool is_power_of_two(const dft_descriptor_rec* r) { return r->dim_length == (int32_t{1} << r->log2_length); }

void set_commit_status(dft_descriptor_rec* r0, int32_t status) {
  for (dft_descriptor_rec* r = r0; r != nullptr; r = r->next) {
    r->commit_status = status;
  }
}

// Releases what the commit built so far and passes the status on.
int32_t fail_commit(dft_descriptor_rec* r0, int32_t status) {
  BVR_SFX(dft_release_plan)(r0);
  return status;
}

// The descriptor-wide settings, from record 0 into the record of dimension k.
void copy_settings(const dft_descriptor_rec* r0, dft_descriptor_rec* cur, int32_t k) {
  cur->input_offset = r0->input_offset;
  cur->output_offset = r0->output_offset;
  cur->input_distance = r0->input_distance;
  cur->output_distance = r0->output_distance;
  cur->precision = r0->precision;
  cur->forward_domain = r0->forward_domain;
  cur->ordering = r0->ordering;
  cur->complex_storage = r0->complex_storage;
  cur->real_storage = r0->real_storage;
  cur->conjugate_even_storage = r0->conjugate_even_storage;
  cur->packed_format = r0->packed_format;
  cur->number_of_transforms = r0->number_of_transforms;
  cur->reserved_a = r0->reserved_a;
  cur->placement = r0->placement;
  cur->reserved_c = r0->reserved_c;
  cur->transpose = r0->transpose;
  cur->reserved_b = r0->reserved_b;
  cur->dim_index = k;
}

// A complex dimension: an engine spec of the first kind for ordered output;
// in scrambled order a spec of the second kind, except for power-of-two
// lengths above the large-road threshold, which take the large kernels.
// Neither the placement nor the strides change the choice.
int32_t commit_complex(dft_descriptor_rec* cur, dft_descriptor_rec* r0) {
  const bool ordered = cur->ordering == DFTI_ORDERED;
  if (r0->precision == DFTI_SINGLE) {
    cur->spare_slot_c1 = nullptr;
    cur->spare_slot_c2 = nullptr;
    if (ordered) {
      cur->transform_backward_c = &BVR_SFX(dft_engine_backward_c);
      cur->transform_forward_c = &BVR_SFX(dft_engine_forward_c);
    } else if (!is_power_of_two(cur) || cur->dim_length <= traits::commit_large_above_c) {
      cur->transform_backward_c = &BVR_SFX(dft_engine_backward_c_b);
      cur->transform_forward_c = &BVR_SFX(dft_engine_forward_c_b);
    } else {
      // Large road: the large kernels on a table block of the record's order.
      cur->transform_backward_c = &BVR_SFX(dft_pow2_backward_c);
      cur->transform_forward_c = &BVR_SFX(dft_pow2_forward_c);
      cur->plan_kind = 0;
      return BVR_SFX(dft_plan_table_c)(cur, r0);
    }
    cur->plan_kind = 1;
    return BVR_SFX(dft_plan_dim_c)(cur, r0);
  }

  cur->spare_slot_z1 = nullptr;
  cur->spare_slot_z2 = nullptr;
  if (ordered) {
    cur->transform_backward_z = &BVR_SFX(dft_engine_backward_z);
    cur->transform_forward_z = &BVR_SFX(dft_engine_forward_z);
  } else if (!is_power_of_two(cur) || cur->dim_length <= traits::commit_large_above_z) {
    cur->transform_backward_z = &BVR_SFX(dft_engine_backward_z_b);
    cur->transform_forward_z = &BVR_SFX(dft_engine_forward_z_b);
  } else {
    // Large road: the large kernels on a table block of the record's order.
    cur->transform_backward_z = &BVR_SFX(dft_pow2_backward_z);
    cur->transform_forward_z = &BVR_SFX(dft_pow2_forward_z);
    cur->plan_kind = 0;
    return BVR_SFX(dft_plan_table_z)(cur, r0);
  }
  cur->plan_kind = 1;
  return BVR_SFX(dft_plan_dim_z)(cur, r0);
}

// The per-format kernel pair of the precision into the record's kernel slots.
void bind_kernels(dft_descriptor_rec* cur, bool single, dft_kernel_s_fn forward_s, dft_kernel_s_fn backward_s,
                  dft_kernel_d_fn forward_d, dft_kernel_d_fn backward_d) {
  if (single) {
    cur->kernel_forward_s = forward_s;
    cur->kernel_backward_s = backward_s;
  } else {
    cur->kernel_forward_d = forward_d;
    cur->kernel_backward_d = backward_d;
  }
}

// The real drivers into the record's transform slots and the per-format
// kernels of the packed layout into its kernel slots. The packed format must
// name a layout the kernels write: CCE data in real layout has none.
int32_t bind_real_functions(dft_descriptor_rec* cur, const dft_descriptor_rec* r0) {
  const bool single = r0->precision == DFTI_SINGLE;
  if (single) {
    cur->transform_backward_s = &BVR_SFX(dft_real_backward_s);
    cur->transform_forward_s = &BVR_SFX(dft_real_forward_s);
  } else {
    cur->transform_backward_d = &BVR_SFX(dft_real_backward_d);
    cur->transform_forward_d = &BVR_SFX(dft_real_forward_d);
  }
  const int32_t format = r0->packed_format;
  if (r0->conjugate_even_storage == DFTI_COMPLEX_COMPLEX || format == DFTI_CCS_FORMAT) {
    bind_kernels(cur, single, &BVR_SFX(fft_real_fwd_ccs_s), &BVR_SFX(fft_real_bwd_ccs_s),
                 &BVR_SFX(fft_real_fwd_ccs_d), &BVR_SFX(fft_real_bwd_ccs_d));
  } else if (format == DFTI_PACK_FORMAT) {
    bind_kernels(cur, single, &BVR_SFX(fft_real_fwd_pack_s), &BVR_SFX(fft_real_bwd_pack_s),
                 &BVR_SFX(fft_real_fwd_pack_d), &BVR_SFX(fft_real_bwd_pack_d));
  } else if (format == DFTI_PERM_FORMAT) {
    bind_kernels(cur, single, &BVR_SFX(fft_real_fwd_perm_s), &BVR_SFX(fft_real_bwd_perm_s),
                 &BVR_SFX(fft_real_fwd_perm_d), &BVR_SFX(fft_real_bwd_perm_d));
  } else {
    return DFTI_UNIMPLEMENTED;
  }
  return DFTI_NO_ERROR;
}

// Short power-of-two lengths with unit strides in dimension 0 take the
// fixed-length codelets. Tested in this order: too short, too long, strides.
bool takes_real_codelets(const dft_descriptor_rec* cur, const dft_descriptor_rec* r0) {
  const int32_t n = cur->dim_length;
  const int32_t shortest =
      r0->precision == DFTI_SINGLE ? traits::commit_real_codelet_min_s : traits::commit_real_codelet_min_d;
  return n >= shortest && n <= traits::commit_real_codelet_max && r0->input_stride == 1 && r0->output_stride == 1;
}

// A real dimension k: the later dimensions first get the complex plan that
// the multi-dimensional real drivers use for them, then every dimension gets
// its real functions and its real plan or codelets.
int32_t commit_real(dft_descriptor_rec* cur, dft_descriptor_rec* r0, int32_t k) {
  const bool single = r0->precision == DFTI_SINGLE;
  if (r0->conjugate_even_storage != DFTI_COMPLEX_COMPLEX && r0->dimension == 3) {
    return DFTI_UNIMPLEMENTED;
  }
  if (k >= 1) {
    const int32_t status = single ? BVR_SFX(dft_choose_c)(&cur, r0) : BVR_SFX(dft_choose_z)(&cur, r0);
    if (status != DFTI_NO_ERROR) {
      return status;
    }
  }
  const int32_t status = bind_real_functions(cur, r0);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (!is_power_of_two(cur)) {
    cur->plan_kind = 1;
    return single ? BVR_SFX(dft_plan_dim_s)(cur, r0, k) : BVR_SFX(dft_plan_dim_d)(cur, r0, k);
  }
  cur->plan_kind = 0;
  if (takes_real_codelets(cur, r0)) {
    if (single) {
      BVR_SFX(dft_pick_codelet_forward_s)(cur);
      return BVR_SFX(dft_pick_codelet_backward_s)(cur);
    }
    BVR_SFX(dft_pick_codelet_forward_d)(cur);
    return BVR_SFX(dft_pick_codelet_backward_d)(cur);
  }
  return single ? BVR_SFX(dft_plan_dim_s)(cur, r0, k) : BVR_SFX(dft_plan_dim_d)(cur, r0, k);
}

}  // namespace

int32_t BVR_SFX(dft_commit)(dft_descriptor_rec** handle) {
  dft_descriptor_rec* const r0 = *handle;
  // Uncommitted from here on until the commit succeeds, also when it was
  // committed before.
  set_commit_status(r0, DFTI_UNCOMMITTED);
  BVR_SFX(dft_release_plan)(r0);

  int32_t status = BVR_SFX(dft_set_exec_flags)(r0);
  if (status != DFTI_NO_ERROR) {
    return fail_commit(r0, status);
  }

  dft_descriptor_rec* cur = r0;
  for (int32_t k = 0; k < r0->dimension && cur != nullptr; ++k, cur = cur->next) {
    copy_settings(r0, cur, k);
    status = r0->forward_domain == DFTI_COMPLEX ? commit_complex(cur, r0) : commit_real(cur, r0, k);
    if (status != DFTI_NO_ERROR) {
      return fail_commit(r0, status);
    }
    if (cur->work_need > r0->work_per_user) {
      r0->work_per_user = cur->work_need;
    }
  }

  status = BVR_SFX(dft_alloc_workspace)(r0);
  if (status != DFTI_NO_ERROR) {
    return fail_commit(r0, status);
  }
  set_commit_status(r0, DFTI_COMMITTED);
  return DFTI_NO_ERROR;
}

BVR_END
