// Setting and reading configuration values.
//
// Descriptor-wide values are read from record 0 and written into every record,
// so that the records of a descriptor agree whatever commit later copies.
// Parameters fixed at creation (domain, dimension, lengths, precision) and the
// transpose cannot be set.
#include "records/dft_config.h"

#include <cstdint>

#include "records/dft_errors.h"

namespace bvr {

namespace {

// Outcome of examining a value for a parameter with a set of published values.
enum class value_class { accepted, unimplemented, unknown };

// Writes `value` into the field `field` of every record.
void set_every_record(dft_descriptor_rec* r0, int32_t dft_descriptor_rec::*field, int32_t value) {
  for (dft_descriptor_rec* r = r0; r != nullptr; r = r->next) {
    r->*field = value;
  }
}

value_class classify_complex_storage(int32_t v) {
  if (v == DFTI_COMPLEX_COMPLEX) return value_class::accepted;
  if (v == DFTI_COMPLEX_REAL || v == DFTI_REAL_REAL) return value_class::unimplemented;
  return value_class::unknown;
}

value_class classify_real_storage(int32_t v) {
  if (v == DFTI_REAL_REAL) return value_class::accepted;
  if (v == DFTI_COMPLEX_COMPLEX || v == DFTI_COMPLEX_REAL) return value_class::unimplemented;
  return value_class::unknown;
}

value_class classify_conjugate_even_storage(int32_t v) {
  if (v == DFTI_COMPLEX_COMPLEX || v == DFTI_COMPLEX_REAL) return value_class::accepted;
  if (v == DFTI_REAL_REAL) return value_class::unimplemented;
  return value_class::unknown;
}

int32_t status_of(value_class c) {
  switch (c) {
    case value_class::accepted:
      return DFTI_NO_ERROR;
    case value_class::unimplemented:
      return DFTI_UNIMPLEMENTED;
    case value_class::unknown:
      break;
  }
  return DFTI_INCONSISTENT_CONFIGURATION;
}

// Stores `value` into `field` of every record when the class accepts it.
int32_t set_classified(dft_descriptor_rec* r0, int32_t dft_descriptor_rec::*field, int32_t value, value_class c) {
  if (c == value_class::accepted) {
    set_every_record(r0, field, value);
  }
  return status_of(c);
}

// The record that holds a scale: the first record whose length is not 1, or
// record 0 when every length is 1.
dft_descriptor_rec* scale_record(dft_descriptor_rec* r0) {
  for (dft_descriptor_rec* r = r0; r != nullptr; r = r->next) {
    if (r->dim_length != 1) {
      return r;
    }
  }
  return r0;
}

// Stores a scale in both precisions in the record that holds it and 1.0 in
// every other record, so that a multi-dimensional transform is scaled once.
void place_scale(dft_descriptor_rec* r0, bool forward, float single_copy, double double_copy) {
  const dft_descriptor_rec* holder = scale_record(r0);
  for (dft_descriptor_rec* r = r0; r != nullptr; r = r->next) {
    const bool here = r == holder;
    if (forward) {
      r->forward_scale_s = here ? single_copy : 1.0f;
      r->forward_scale_d = here ? double_copy : 1.0;
    } else {
      r->backward_scale_s = here ? single_copy : 1.0f;
      r->backward_scale_d = here ? double_copy : 1.0;
    }
  }
}

// The handle test, then the mark every set entry leaves: uncommitted.
int32_t begin_set(dft_descriptor_rec** handle) {
  const int32_t status = dft_check_handle(handle);
  if (status == DFTI_NO_ERROR) {
    (*handle)->commit_status = DFTI_UNCOMMITTED;
  }
  return status;
}

bool is_fixed_at_creation(int32_t param) {
  return param == DFTI_FORWARD_DOMAIN || param == DFTI_DIMENSION || param == DFTI_LENGTHS ||
         param == DFTI_PRECISION || param == DFTI_TRANSPOSE;
}

// Sets a scale from its single and double copies.
int32_t set_scale(dft_descriptor_rec* r0, int32_t param, float single_copy, double double_copy) {
  if (param != DFTI_FORWARD_SCALE && param != DFTI_BACKWARD_SCALE) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  place_scale(r0, param == DFTI_FORWARD_SCALE, single_copy, double_copy);
  return DFTI_NO_ERROR;
}

// A strides vector: element 0 is the offset (the same in every record),
// element k + 1 the stride of dimension k.
void store_strides(dft_descriptor_rec* r0, const int32_t* values, int32_t dft_descriptor_rec::*offset,
                   int32_t dft_descriptor_rec::*stride) {
  int32_t k = 0;
  for (dft_descriptor_rec* r = r0; r != nullptr; r = r->next, ++k) {
    r->*offset = values[0];
    r->*stride = values[k + 1];
  }
}

// Element k of `values` := `field` of record k.
void load_per_record(const dft_descriptor_rec* r0, int32_t* values, int32_t dft_descriptor_rec::*field) {
  int32_t k = 0;
  for (const dft_descriptor_rec* r = r0; r != nullptr; r = r->next, ++k) {
    values[k] = r->*field;
  }
}

// Copies at most `count` characters into a caller's buffer of `buffer_length`.
void copy_out(char* buffer, int buffer_length, const char* text, int count) {
  const int n = buffer_length < count ? buffer_length : count;
  for (int i = 0; i < n; ++i) {
    buffer[i] = text[i];
  }
}

}  // namespace

int32_t dft_check_handle(dft_descriptor_rec* const* handle) {
  if (handle == nullptr || *handle == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  if ((*handle)->magic[0] != 'D') {
    return DFTI_BAD_DESCRIPTOR;
  }
  return DFTI_NO_ERROR;
}

int32_t dft_set_value_intval(dft_descriptor_rec** handle, const int32_t* param, const int32_t* value) {
  const int32_t status = begin_set(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* r0 = *handle;
  // Commit decides afresh whether the descriptor may be called directly.
  r0->direct_call_eligible = 0;
  if (param == nullptr || value == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const int32_t p = *param;
  const int32_t v = *value;
  if (is_fixed_at_creation(p)) {
    return DFTI_UNIMPLEMENTED;
  }
  switch (p) {
    case DFTI_NUMBER_OF_TRANSFORMS:
      set_every_record(r0, &dft_descriptor_rec::number_of_transforms, v);
      return DFTI_NO_ERROR;
    case DFTI_COMPLEX_STORAGE:
      return set_classified(r0, &dft_descriptor_rec::complex_storage, v, classify_complex_storage(v));
    case DFTI_REAL_STORAGE:
      return set_classified(r0, &dft_descriptor_rec::real_storage, v, classify_real_storage(v));
    case DFTI_CONJUGATE_EVEN_STORAGE: {
      const int32_t st = set_classified(r0, &dft_descriptor_rec::conjugate_even_storage, v,
                                        classify_conjugate_even_storage(v));
      // Conjugate-even data in complex layout are the CCE format.
      if (st == DFTI_NO_ERROR && v == DFTI_COMPLEX_COMPLEX) {
        set_every_record(r0, &dft_descriptor_rec::packed_format, DFTI_CCE_FORMAT);
      }
      return st;
    }
    case DFTI_PLACEMENT: {
      const bool ok = v == DFTI_INPLACE || v == DFTI_NOT_INPLACE;
      return set_classified(r0, &dft_descriptor_rec::placement, v, ok ? value_class::accepted : value_class::unknown);
    }
    case DFTI_INPUT_DISTANCE:
      set_every_record(r0, &dft_descriptor_rec::input_distance, v);
      return DFTI_NO_ERROR;
    case DFTI_OUTPUT_DISTANCE:
      set_every_record(r0, &dft_descriptor_rec::output_distance, v);
      return DFTI_NO_ERROR;
    case DFTI_ORDERING: {
      // Scrambled order exists for complex transforms only.
      const bool ok = v == DFTI_ORDERED || (v == DFTI_BACKWARD_SCRAMBLED && r0->forward_domain == DFTI_COMPLEX);
      return set_classified(r0, &dft_descriptor_rec::ordering, v, ok ? value_class::accepted : value_class::unknown);
    }
    case DFTI_PACKED_FORMAT: {
      const bool ok = v == DFTI_CCS_FORMAT || v == DFTI_PACK_FORMAT || v == DFTI_PERM_FORMAT || v == DFTI_CCE_FORMAT;
      return set_classified(r0, &dft_descriptor_rec::packed_format, v,
                            ok ? value_class::accepted : value_class::unknown);
    }
    case DFTI_NUMBER_OF_USER_THREADS:
      set_every_record(r0, &dft_descriptor_rec::user_threads, v);
      return DFTI_NO_ERROR;
    default:
      return DFTI_INCONSISTENT_CONFIGURATION;
  }
}

int32_t dft_set_value_sglval(dft_descriptor_rec** handle, const int32_t* param, const float* value) {
  const int32_t status = begin_set(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || value == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  // The double copy is the exact widening of the single value.
  return set_scale(*handle, *param, *value, static_cast<double>(*value));
}

int32_t dft_set_value_dblval(dft_descriptor_rec** handle, const int32_t* param, const double* value) {
  const int32_t status = begin_set(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || value == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  // The single copy is the double value rounded to nearest.
  return set_scale(*handle, *param, static_cast<float>(*value), *value);
}

int32_t dft_set_value_intvec(dft_descriptor_rec** handle, const int32_t* param, const int32_t* values) {
  const int32_t status = begin_set(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  dft_descriptor_rec* r0 = *handle;
  r0->direct_call_eligible = 0;
  if (param == nullptr || values == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  // Element 0 is the offset, element k + 1 the stride of dimension k.
  switch (*param) {
    case DFTI_INPUT_STRIDES:
      store_strides(r0, values, &dft_descriptor_rec::input_offset, &dft_descriptor_rec::input_stride);
      return DFTI_NO_ERROR;
    case DFTI_OUTPUT_STRIDES:
      store_strides(r0, values, &dft_descriptor_rec::output_offset, &dft_descriptor_rec::output_stride);
      return DFTI_NO_ERROR;
    default:
      return DFTI_INCONSISTENT_CONFIGURATION;
  }
}

int32_t dft_set_value_chars(dft_descriptor_rec** handle, const int32_t* param, const char* text, int text_length) {
  const int32_t status = begin_set(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || text == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  if (*param != DFTI_DESCRIPTOR_NAME) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  // At most the first 10 characters, read no further than the text's length;
  // a shorter name is padded with blanks.
  char* name = (*handle)->descriptor_name;
  for (int i = 0; i < dft_name_chars; ++i) {
    name[i] = i < text_length ? text[i] : ' ';
  }
  return DFTI_NO_ERROR;
}

int32_t dft_get_value_intval(dft_descriptor_rec** handle, const int32_t* param, int32_t* value) {
  const int32_t status = dft_check_handle(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || value == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const dft_descriptor_rec* r0 = *handle;
  switch (*param) {
    case DFTI_FORWARD_DOMAIN: *value = r0->forward_domain; break;
    case DFTI_DIMENSION: *value = r0->dimension; break;
    case DFTI_LENGTHS:
      // One whole number holds the lengths of a one-dimensional descriptor only.
      if (r0->dimension != 1) {
        return DFTI_INVALID_CONFIGURATION;
      }
      *value = r0->dim_length;
      break;
    case DFTI_PRECISION: *value = r0->precision; break;
    case DFTI_NUMBER_OF_TRANSFORMS: *value = r0->number_of_transforms; break;
    case DFTI_COMPLEX_STORAGE: *value = r0->complex_storage; break;
    case DFTI_REAL_STORAGE: *value = r0->real_storage; break;
    case DFTI_CONJUGATE_EVEN_STORAGE: *value = r0->conjugate_even_storage; break;
    case DFTI_PLACEMENT: *value = r0->placement; break;
    case DFTI_INPUT_DISTANCE: *value = r0->input_distance; break;
    case DFTI_OUTPUT_DISTANCE: *value = r0->output_distance; break;
    case DFTI_ORDERING: *value = r0->ordering; break;
    case DFTI_TRANSPOSE: *value = r0->transpose; break;
    case DFTI_PACKED_FORMAT: *value = r0->packed_format; break;
    case DFTI_COMMIT_STATUS: *value = r0->commit_status; break;
    case DFTI_NUMBER_OF_USER_THREADS: *value = r0->user_threads; break;
    default:
      return DFTI_INCONSISTENT_CONFIGURATION;
  }
  return DFTI_NO_ERROR;
}

int32_t dft_get_value_sglval(dft_descriptor_rec** handle, const int32_t* param, float* value) {
  const int32_t status = dft_check_handle(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || value == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const dft_descriptor_rec* holder = scale_record(*handle);
  switch (*param) {
    case DFTI_FORWARD_SCALE: *value = holder->forward_scale_s; return DFTI_NO_ERROR;
    case DFTI_BACKWARD_SCALE: *value = holder->backward_scale_s; return DFTI_NO_ERROR;
    default: return DFTI_INCONSISTENT_CONFIGURATION;
  }
}

int32_t dft_get_value_dblval(dft_descriptor_rec** handle, const int32_t* param, double* value) {
  const int32_t status = dft_check_handle(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || value == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const dft_descriptor_rec* holder = scale_record(*handle);
  switch (*param) {
    case DFTI_FORWARD_SCALE: *value = holder->forward_scale_d; return DFTI_NO_ERROR;
    case DFTI_BACKWARD_SCALE: *value = holder->backward_scale_d; return DFTI_NO_ERROR;
    default: return DFTI_INCONSISTENT_CONFIGURATION;
  }
}

int32_t dft_get_value_intvec(dft_descriptor_rec** handle, const int32_t* param, int32_t* values) {
  const int32_t status = dft_check_handle(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || values == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  const dft_descriptor_rec* r0 = *handle;
  switch (*param) {
    case DFTI_INPUT_STRIDES:
      values[0] = r0->input_offset;
      load_per_record(r0, values + 1, &dft_descriptor_rec::input_stride);
      return DFTI_NO_ERROR;
    case DFTI_OUTPUT_STRIDES:
      values[0] = r0->output_offset;
      load_per_record(r0, values + 1, &dft_descriptor_rec::output_stride);
      return DFTI_NO_ERROR;
    case DFTI_LENGTHS:
      load_per_record(r0, values, &dft_descriptor_rec::dim_length);
      return DFTI_NO_ERROR;
    default:
      return DFTI_INCONSISTENT_CONFIGURATION;
  }
}

int32_t dft_get_value_chars(dft_descriptor_rec** handle, const int32_t* param, char* buffer, int buffer_length) {
  const int32_t status = dft_check_handle(handle);
  if (status != DFTI_NO_ERROR) {
    return status;
  }
  if (param == nullptr || buffer == nullptr) {
    return DFTI_INCONSISTENT_CONFIGURATION;
  }
  switch (*param) {
    case DFTI_DESCRIPTOR_NAME:
      copy_out(buffer, buffer_length, (*handle)->descriptor_name, dft_name_chars);
      return DFTI_NO_ERROR;
    case DFTI_VERSION:
      dft_version_string(buffer, buffer_length < dft_version_chars ? buffer_length : dft_version_chars);
      return DFTI_NO_ERROR;
    default:
      return DFTI_INCONSISTENT_CONFIGURATION;
  }
}

}  // namespace bvr
