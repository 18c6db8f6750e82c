// Creation and release of descriptors.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"

namespace bvr {

// Creates an uncommitted descriptor of `*dimension` dimensions with the given
// lengths. On an argument fault the handle variable is not touched; once the
// arguments are accepted the variable is null until the descriptor is
// complete.
int32_t dft_create_descriptor(dft_descriptor_rec** handle, const int32_t* precision, const int32_t* domain,
                              const int32_t* dimension, const int32_t* lengths);
// The one-dimensional form: `*dimension` must be 1 and `length` is one length.
int32_t dft_create_1d(dft_descriptor_rec** handle, const int32_t* precision, const int32_t* domain,
                      const int32_t* dimension, const int32_t* length);

// Releases the plan and the records and sets the handle variable to null.
int32_t dft_free_descriptor(dft_descriptor_rec** handle);

}  // namespace bvr
