// Setting and reading configuration values, one pair of bodies per value type,
// and the handle test that every descriptor entry applies first. Every set
// body marks the descriptor uncommitted once the handle has passed its test,
// whether it accepts the value or not.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"

namespace bvr {

// 0 when the caller's handle variable holds a descriptor; 3 when the handle
// (or the address of the handle variable) is null; 5 when record 0 does not
// begin with the letter D.
int32_t dft_check_handle(dft_descriptor_rec* const* handle);

int32_t dft_set_value_intval(dft_descriptor_rec** handle, const int32_t* param, const int32_t* value);
int32_t dft_set_value_sglval(dft_descriptor_rec** handle, const int32_t* param, const float* value);
int32_t dft_set_value_dblval(dft_descriptor_rec** handle, const int32_t* param, const double* value);
int32_t dft_set_value_intvec(dft_descriptor_rec** handle, const int32_t* param, const int32_t* values);
int32_t dft_set_value_chars(dft_descriptor_rec** handle, const int32_t* param, const char* text, int text_length);

int32_t dft_get_value_intval(dft_descriptor_rec** handle, const int32_t* param, int32_t* value);
int32_t dft_get_value_sglval(dft_descriptor_rec** handle, const int32_t* param, float* value);
int32_t dft_get_value_dblval(dft_descriptor_rec** handle, const int32_t* param, double* value);
int32_t dft_get_value_intvec(dft_descriptor_rec** handle, const int32_t* param, int32_t* values);
int32_t dft_get_value_chars(dft_descriptor_rec** handle, const int32_t* param, char* buffer, int buffer_length);

}  // namespace bvr
