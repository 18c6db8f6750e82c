// Real transform drivers: the compute callbacks of a real one-dimensional
// transform, which commit binds into a real dimension record's transform
// slots (unless fixed-length codelets take them).
//
// Form (input, output, record, workspace share) -> DFTI status. A driver runs
// the record's per-format kernel of its direction and precision on the
// record's real spec, then applies the record's scale factor of that
// direction and precision, whatever the kernel's status:
//   forward: over n elements, n + 1 for the CCS layout (the CCS format, or
//     conjugate-even data in complex layout), which covers every element
//     that can be non-zero;
//   backward: over the n results.
// A factor of exactly 1.0, or one that is not a number, means no scaling.
// The backward driver of a two- or three-dimensional out-of-place descriptor
// in the CCS layout reads its sequence in PERM order (the multi-dimensional
// drivers hand it that), through the build's PERM kernel whatever the slot
// holds. An in-place CCS backward call writes 0 into element n, the element
// after the n results, when its output is its input. The status: 0, 1 when
// the kernel ran out of memory, 7 for any other kernel failure.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, dft_real_forward_s, (void* input, void* output, dft_descriptor_rec* record, void* work))
BVR_DECLARE_BUILDS(int32_t, dft_real_backward_s, (void* input, void* output, dft_descriptor_rec* record, void* work))
BVR_DECLARE_BUILDS(int32_t, dft_real_forward_d, (void* input, void* output, dft_descriptor_rec* record, void* work))
BVR_DECLARE_BUILDS(int32_t, dft_real_backward_d, (void* input, void* output, dft_descriptor_rec* record, void* work))
