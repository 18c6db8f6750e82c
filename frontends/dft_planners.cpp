// Dimension planners and codelet pickers of one build. Commit has released the
// previous plan before any of them runs, so every spec and table field starts
// null; a planner that fails releases the whole plan again, so that no record
// of the descriptor keeps anything of a commit that did not complete.
#include "frontends/dft_planners.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/fft_callbacks.h"
#include "engine/fft_dft_spec.h"
#include "frontends/dft_release.h"
#include "large_pow2/dft_pow2_compute.h"
#include "large_pow2/pow2_desc_tables.h"
#include "real/fixed/dft_codelets.h"
#include "records/dft_spectrum_layout.h"
#include "records/dft_status_map.h"
#include "services/bvr_build.h"
#include "services/serv_mm.h"

BVR_BEGIN

namespace {

bool is_power_of_two(const dft_descriptor_rec* r) { return r->dim_length == (int32_t{1} << r->log2_length); }

// Releases the plan of the whole descriptor and passes the status on.
int32_t fail_plan(dft_descriptor_rec* record0, int32_t status) {
  BVR_SFX(dft_release_plan)(record0);
  return status;
}

void raise_work_need(dft_descriptor_rec* cur, int32_t bytes) {
  if (bytes > cur->work_need) {
    cur->work_need = bytes;
  }
}

// Creates a spec of length n into `field` with the engine's create of its kind
// (no scaling: the bound functions apply the descriptor's scales) and raises
// the record's work need to the spec's work size. A failing create or query
// releases the plan and gives the engine status as a DFTI status.
template <class Spec>
int32_t create_spec(Spec*& field, int32_t (*create)(Spec**, int32_t, int32_t, int32_t),
                    int32_t (*work_size)(const Spec*, int32_t*), dft_descriptor_rec* cur, dft_descriptor_rec* record0) {
  int32_t status = create(&field, cur->dim_length, fft_norm_none, 0);
  if (status == fft_sts_ok) {
    int32_t bytes = 0;
    status = work_size(field, &bytes);
    if (status == fft_sts_ok) {
      raise_work_need(cur, bytes);
    }
  }
  if (status != fft_sts_ok) {
    return fail_plan(record0, BVR_SFX(dft_map_engine_status)(status));
  }
  return DFTI_NO_ERROR;
}

// The first kind computes in natural order; the second kind may leave a long
// mixed-radix result scrambled, which only a complex descriptor in
// backward-scrambled order accepts.
bool wants_first_kind(const dft_descriptor_rec* cur, const dft_descriptor_rec* record0) {
  return record0->forward_domain != DFTI_COMPLEX || cur->ordering == DFTI_ORDERED;
}

// The fixed-length real codelets by length 2, 4, 8, 16, 32, 64 (index log2 n -
// 1).
constexpr int codelet_lengths = 6;
constexpr dft_compute_fn codelets_forward_s[codelet_lengths] = {
    &BVR_SFX(dft_codelet_forward_s2),
    &BVR_SFX(dft_codelet_forward_s4),
    &BVR_SFX(dft_codelet_forward_s8),
    &BVR_SFX(dft_codelet_forward_s16),
    &BVR_SFX(dft_codelet_forward_s32),
    &BVR_SFX(dft_codelet_forward_s64)};
constexpr dft_compute_fn codelets_forward_d[codelet_lengths] = {
    &BVR_SFX(dft_codelet_forward_d2),
    &BVR_SFX(dft_codelet_forward_d4),
    &BVR_SFX(dft_codelet_forward_d8),
    &BVR_SFX(dft_codelet_forward_d16),
    &BVR_SFX(dft_codelet_forward_d32),
    &BVR_SFX(dft_codelet_forward_d64)};
constexpr dft_compute_fn codelets_backward_s[codelet_lengths] = {
    &BVR_SFX(dft_codelet_backward_s2),
    &BVR_SFX(dft_codelet_backward_s4),
    &BVR_SFX(dft_codelet_backward_s8),
    &BVR_SFX(dft_codelet_backward_s16),
    &BVR_SFX(dft_codelet_backward_s32),
    &BVR_SFX(dft_codelet_backward_s64)};
constexpr dft_compute_fn codelets_backward_d[codelet_lengths] = {
    &BVR_SFX(dft_codelet_backward_d2),
    &BVR_SFX(dft_codelet_backward_d4),
    &BVR_SFX(dft_codelet_backward_d8),
    &BVR_SFX(dft_codelet_backward_d16),
    &BVR_SFX(dft_codelet_backward_d32),
    &BVR_SFX(dft_codelet_backward_d64)};

// Stores the codelet of the record's length in `slot`; any other length
// leaves the slot as it is.
void store_codelet(const dft_descriptor_rec* cur, dft_compute_fn& slot,
                   const dft_compute_fn (&table)[codelet_lengths]) {
  const int32_t m = cur->log2_length;
  if (is_power_of_two(cur) && m >= 1 && m <= codelet_lengths) {
    slot = table[m - 1];
  }
}

// Backward codelets read PERM input when a multi-dimensional out-of-place
// transform hands them data in the CCS layout: the CCS format, or
// conjugate-even data in complex storage whatever the packed format holds
// (the drivers lay such rows out as PERM by the same rule).
void set_perm_input(dft_descriptor_rec* cur) {
  cur->bwd_input_as_perm = 0;
  if (cur->placement != DFTI_INPLACE && cur->dimension > 1 && dft_spectrum_ccs_layout(cur)) {
    cur->bwd_input_as_perm = 1;
  }
}

}  // namespace

int32_t BVR_SFX(dft_plan_dim_c)(dft_descriptor_rec* cur, dft_descriptor_rec* record0) {
  cur->spec_z = nullptr;
  cur->spec_z_b = nullptr;
  cur->spec_s = nullptr;
  cur->spec_d = nullptr;
  cur->pow2_table_c = nullptr;
  cur->pow2_table_z = nullptr;
  cur->real_table_s = nullptr;
  cur->real_table_d = nullptr;
  if (wants_first_kind(cur, record0)) {
    cur->spec_c_b = nullptr;
    return create_spec(cur->spec_c, &BVR_SFX(fft_dft_spec_create_c), &fft_dft_spec_work_size_c, cur, record0);
  }
  cur->spec_c = nullptr;
  return create_spec(cur->spec_c_b, &BVR_SFX(fft_dft_spec_create_c_b), &fft_dft_spec_work_size_c_b, cur, record0);
}

int32_t BVR_SFX(dft_plan_dim_z)(dft_descriptor_rec* cur, dft_descriptor_rec* record0) {
  cur->spec_c = nullptr;
  cur->spec_c_b = nullptr;
  cur->spec_s = nullptr;
  cur->spec_d = nullptr;
  cur->pow2_table_c = nullptr;
  cur->pow2_table_z = nullptr;
  cur->real_table_s = nullptr;
  cur->real_table_d = nullptr;
  if (wants_first_kind(cur, record0)) {
    cur->spec_z_b = nullptr;
    return create_spec(cur->spec_z, &BVR_SFX(fft_dft_spec_create_z), &fft_dft_spec_work_size_z, cur, record0);
  }
  cur->spec_z = nullptr;
  return create_spec(cur->spec_z_b, &BVR_SFX(fft_dft_spec_create_z_b), &fft_dft_spec_work_size_z_b, cur, record0);
}

int32_t BVR_SFX(dft_plan_dim_s)(dft_descriptor_rec* cur, dft_descriptor_rec* record0, int32_t keep_complex) {
  if (keep_complex == 0) {
    cur->spec_c = nullptr;
    cur->pow2_table_c = nullptr;
  }
  cur->spec_z = nullptr;
  cur->spec_c_b = nullptr;
  cur->spec_z_b = nullptr;
  cur->spec_d = nullptr;
  cur->pow2_table_z = nullptr;
  cur->real_table_s = nullptr;
  cur->real_table_d = nullptr;
  return create_spec(cur->spec_s, &BVR_SFX(fft_dft_spec_create_s), &fft_dft_spec_work_size_s, cur, record0);
}

int32_t BVR_SFX(dft_plan_dim_d)(dft_descriptor_rec* cur, dft_descriptor_rec* record0, int32_t keep_complex) {
  cur->spec_c = nullptr;
  if (keep_complex == 0) {
    cur->spec_z = nullptr;
    cur->pow2_table_z = nullptr;
  }
  cur->spec_c_b = nullptr;
  cur->spec_z_b = nullptr;
  cur->spec_s = nullptr;
  cur->pow2_table_c = nullptr;
  cur->real_table_s = nullptr;
  cur->real_table_d = nullptr;
  return create_spec(cur->spec_d, &BVR_SFX(fft_dft_spec_create_d), &fft_dft_spec_work_size_d, cur, record0);
}

// The table block's own sizer, for the power-of-two length n of the large road.
int64_t BVR_SFX(dft_pow2_table_bytes)(int32_t n, bool single) {
  const int32_t order = std::countr_zero(static_cast<uint32_t>(n));
  return single ? BVR_SFX(fft_pow2_desc_bytes_c)(order) : BVR_SFX(fft_pow2_desc_bytes_z)(order);
}

namespace {

// The large-kernel table of either precision. The block's size is computed in
// 64 bits; a block beyond the 32-bit range is a memory error.
int32_t plan_table(dft_descriptor_rec* cur, dft_descriptor_rec* record0, bool single) {
  cur->spec_c = nullptr;
  cur->spec_c_b = nullptr;
  cur->spec_z = nullptr;
  cur->spec_z_b = nullptr;
  cur->spec_s = nullptr;
  cur->spec_d = nullptr;
  if (single) {
    cur->pow2_table_z = nullptr;
  } else {
    cur->pow2_table_c = nullptr;
  }
  cur->real_table_s = nullptr;
  cur->real_table_d = nullptr;
  const int64_t bytes = BVR_SFX(dft_pow2_table_bytes)(cur->dim_length, single);
  if (bytes > std::numeric_limits<int32_t>::max()) {
    return fail_plan(record0, DFTI_MEMORY_ERROR);
  }
  void* const block = serv_malloc(static_cast<uint32_t>(bytes), 0);
  if (block == nullptr) {
    return fail_plan(record0, DFTI_MEMORY_ERROR);
  }
  if (single) {
    cur->pow2_table_c = block;
    BVR_SFX(fft_pow2_twiddles_c)(&cur->log2_length, block);
  } else {
    cur->pow2_table_z = block;
    BVR_SFX(fft_pow2_twiddles_z)(&cur->log2_length, block);
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_plan_table_c)(dft_descriptor_rec* cur, dft_descriptor_rec* record0) {
  return plan_table(cur, record0, true);
}

int32_t BVR_SFX(dft_plan_table_z)(dft_descriptor_rec* cur, dft_descriptor_rec* record0) {
  return plan_table(cur, record0, false);
}

int32_t BVR_SFX(dft_choose_c)(dft_descriptor_rec* const* cur_ref, dft_descriptor_rec* record0) {
  dft_descriptor_rec* const cur = *cur_ref;
  // Out of place with unit strides in dimension 0, or any length that the
  // large kernels do not take, goes to a first-kind engine spec.
  const bool engine_road =
      !is_power_of_two(cur) ||
      (cur->placement == DFTI_NOT_INPLACE && record0->input_stride == 1 && record0->output_stride == 1) ||
      cur->dim_length <= traits::commit_large_above_c;
  int32_t status;
  if (engine_road) {
    cur->transform_backward_c = &BVR_SFX(dft_engine_backward_c);
    cur->transform_forward_c = &BVR_SFX(dft_engine_forward_c);
    status = BVR_SFX(dft_plan_dim_c)(cur, record0);
  } else {
    // The large kernels, on a table block of the record's order.
    cur->transform_backward_c = &BVR_SFX(dft_pow2_backward_c);
    cur->transform_forward_c = &BVR_SFX(dft_pow2_forward_c);
    status = BVR_SFX(dft_plan_table_c)(cur, record0);
  }
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (cur->work_need > record0->work_per_user) {
    record0->work_per_user = cur->work_need;
  }
  return DFTI_NO_ERROR;
}

int32_t BVR_SFX(dft_choose_z)(dft_descriptor_rec* const* cur_ref, dft_descriptor_rec* record0) {
  dft_descriptor_rec* const cur = *cur_ref;
  cur->transform_backward_z = &BVR_SFX(dft_engine_backward_z);
  cur->transform_forward_z = &BVR_SFX(dft_engine_forward_z);
  const int32_t status = BVR_SFX(dft_plan_dim_z)(cur, record0);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (cur->work_need > record0->work_per_user) {
    record0->work_per_user = cur->work_need;
  }
  return DFTI_NO_ERROR;
}

int32_t BVR_SFX(dft_pick_codelet_forward_s)(dft_descriptor_rec* cur) {
  cur->plan_kind = 0;
  store_codelet(cur, cur->transform_forward_s, codelets_forward_s);
  return DFTI_NO_ERROR;
}

int32_t BVR_SFX(dft_pick_codelet_backward_s)(dft_descriptor_rec* cur) {
  cur->plan_kind = 0;
  set_perm_input(cur);
  store_codelet(cur, cur->transform_backward_s, codelets_backward_s);
  return DFTI_NO_ERROR;
}

int32_t BVR_SFX(dft_pick_codelet_forward_d)(dft_descriptor_rec* cur) {
  cur->plan_kind = 0;
  store_codelet(cur, cur->transform_forward_d, codelets_forward_d);
  return DFTI_NO_ERROR;
}

int32_t BVR_SFX(dft_pick_codelet_backward_d)(dft_descriptor_rec* cur) {
  cur->plan_kind = 0;
  set_perm_input(cur);
  store_codelet(cur, cur->transform_backward_d, codelets_backward_d);
  return DFTI_NO_ERROR;
}

BVR_END
