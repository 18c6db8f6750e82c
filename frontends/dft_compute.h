// Compute front ends: the bodies of the sixteen compute exports and the four
// front ends of in-place real transforms whose conjugate-even data are kept in
// complex layout. A front end checks its arguments, positions the data at the
// configured offsets and runs what commit decided: record 0's function
// directly, a two-dimensional driver, or the multi-transform driver of its
// kind; with two or more user threads each call works in a user slot of its
// own.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"

namespace bvr {

int32_t dft_compute_forward_c(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_backward_c(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_forward_z(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_backward_z(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_forward_s(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_backward_s(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_forward_d(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_backward_d(dft_descriptor_rec** handle, void* data);

int32_t dft_compute_forward_c_out(dft_descriptor_rec** handle, void* input, void* output);
int32_t dft_compute_backward_c_out(dft_descriptor_rec** handle, void* input, void* output);
int32_t dft_compute_forward_z_out(dft_descriptor_rec** handle, void* input, void* output);
int32_t dft_compute_backward_z_out(dft_descriptor_rec** handle, void* input, void* output);
int32_t dft_compute_forward_s_out(dft_descriptor_rec** handle, void* input, void* output);
int32_t dft_compute_backward_s_out(dft_descriptor_rec** handle, void* input, void* output);
int32_t dft_compute_forward_d_out(dft_descriptor_rec** handle, void* input, void* output);
int32_t dft_compute_backward_d_out(dft_descriptor_rec** handle, void* input, void* output);

// In-place real transforms with conjugate-even storage DFTI_COMPLEX_COMPLEX:
// the complex side's offset counts complex elements, the real side's reals.
int32_t dft_compute_forward_s_cce(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_backward_s_cce(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_forward_d_cce(dft_descriptor_rec** handle, void* data);
int32_t dft_compute_backward_d_cce(dft_descriptor_rec** handle, void* data);

// The process-wide spin lock over the busy flags of every descriptor's user
// slots. It is held only while flags are searched or changed.
void dft_lock_user_slots();
void dft_unlock_user_slots();

// Claims the first free user slot of a descriptor committed with two or more
// user threads: its index, or -1 when every slot is busy. The compute front
// ends claim a slot for every call; a test may claim one to hold it busy.
int32_t dft_claim_user_slot(dft_descriptor_rec* record0);
// Frees a slot claimed by dft_claim_user_slot.
void dft_release_user_slot(dft_descriptor_rec* record0, int32_t slot);

}  // namespace bvr
