// Fixed-length real transforms of 2, 4, 8, 16, 32 and 64 points, one
// forward and one backward member per precision and length, each in every
// build (dft_codelet_forward_s8_gen, dft_codelet_backward_d64_ssse3, ...).
//
// Commit binds them into a real dimension's compute slots for these lengths
// when dimension 0 has unit strides. They have the compute-slot form
// (input, output, record, workspace): the forward members turn n reals into
// the half spectrum in the record's packed format (the CCS slots for
// conjugate-even data in complex storage, whatever the packed format says),
// the backward members turn such a spectrum back into n reals (PERM input
// when the record's bwd_input_as_perm is 1), both apply the record's scale of
// their direction and precision, input and output may be one array, the
// workspace is not touched and the result is always 0. Layouts, slots and
// the scaling counts are described in dft_codelet_arith.h.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

#define BVR_FIXED_REAL_DECLARE(name) \
  BVR_DECLARE_BUILDS(int32_t, name, (void* input, void* output, dft_descriptor_rec* record, void* work))

BVR_FIXED_REAL_DECLARE(dft_codelet_backward_s2)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_s2)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_s4)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_s4)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_s8)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_s8)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_s16)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_s16)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_s32)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_s32)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_s64)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_s64)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_d2)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_d2)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_d4)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_d4)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_d8)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_d8)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_d16)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_d16)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_d32)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_d32)
BVR_FIXED_REAL_DECLARE(dft_codelet_backward_d64)
BVR_FIXED_REAL_DECLARE(dft_codelet_forward_d64)

#undef BVR_FIXED_REAL_DECLARE
