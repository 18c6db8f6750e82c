// Dimension planners and codelet pickers, one copy per build: what commit
// calls to create the engine specs, large-kernel tables and codelet choices of
// one dimension record. Every planner returns a DFTI status; a failing one has
// released the whole plan of the descriptor before it returns.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

// Complex engine spec of the record's length: first kind (spec_c / spec_z) for
// ordered output and for the later dimensions of real transforms, second kind
// (spec_c_b / spec_z_b) for scrambled order. Raises the record's work_need to
// the spec's work size. (record, record 0) -> 0, 1 or 7.
BVR_DECLARE_BUILDS(int32_t, dft_plan_dim_c, (dft_descriptor_rec * cur, dft_descriptor_rec* record0))
BVR_DECLARE_BUILDS(int32_t, dft_plan_dim_z, (dft_descriptor_rec * cur, dft_descriptor_rec* record0))

// Real engine spec (spec_s / spec_d) of the record's length. With keep_complex
// non-zero (a later dimension) the complex plan that the choose step made for
// the record stays and work_need covers both.
BVR_DECLARE_BUILDS(int32_t, dft_plan_dim_s,
                   (dft_descriptor_rec * cur, dft_descriptor_rec* record0, int32_t keep_complex))
BVR_DECLARE_BUILDS(int32_t, dft_plan_dim_d,
                   (dft_descriptor_rec * cur, dft_descriptor_rec* record0, int32_t keep_complex))

// Table block of the large power-of-two kernels (pow2_table_c / pow2_table_z).
BVR_DECLARE_BUILDS(int32_t, dft_plan_table_c, (dft_descriptor_rec * cur, dft_descriptor_rec* record0))
BVR_DECLARE_BUILDS(int32_t, dft_plan_table_z, (dft_descriptor_rec * cur, dft_descriptor_rec* record0))

// Bytes of the large-kernel table block of length n, in 64 bits: (3n/2 + P) x 8
// for single precision, (3n + P) x 8 for double, P the build's slack.
BVR_DECLARE_BUILDS(int64_t, dft_pow2_table_bytes, (int32_t n, bool single))

// Complex plan of a later dimension of a real transform: binds the record's
// complex slots of the precision, plans them and raises record 0's
// work_per_user. (address of commit's current-record pointer, record 0).
BVR_DECLARE_BUILDS(int32_t, dft_choose_c, (dft_descriptor_rec* const* cur, dft_descriptor_rec* record0))
BVR_DECLARE_BUILDS(int32_t, dft_choose_z, (dft_descriptor_rec* const* cur, dft_descriptor_rec* record0))

// Fixed-length real codelets of a short power-of-two length: plan_kind := 0,
// the backward pickers also set bwd_input_as_perm; always 0.
BVR_DECLARE_BUILDS(int32_t, dft_pick_codelet_forward_s, (dft_descriptor_rec * cur))
BVR_DECLARE_BUILDS(int32_t, dft_pick_codelet_backward_s, (dft_descriptor_rec * cur))
BVR_DECLARE_BUILDS(int32_t, dft_pick_codelet_forward_d, (dft_descriptor_rec * cur))
BVR_DECLARE_BUILDS(int32_t, dft_pick_codelet_backward_d, (dft_descriptor_rec * cur))
