// Compute callbacks of the descriptor's own large power-of-two kernels,
// complex double precision: commit binds them into a record's
// transform_forward_z / transform_backward_z for power-of-two lengths above
// 8192 in scrambled order, together with the record's table block
// (pow2_table_z).
//
// (input, output, record, workspace) -> DFTI status. The transform runs in
// place; when the caller hands a separate output, the input is copied there
// first and transformed in the output, so the output is always written and
// the input never. The forward result is left in bit-reversed order and the
// backward transform takes bit-reversed input, unless the record's ordering
// is DFTI_ORDERED; each direction applies the record's scale exactly once.
// The workspace is not used and nothing is allocated.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, dft_pow2_forward_z, (void* input, void* output, dft_descriptor_rec* record, void* work))
BVR_DECLARE_BUILDS(int32_t, dft_pow2_backward_z, (void* input, void* output, dft_descriptor_rec* record, void* work))
