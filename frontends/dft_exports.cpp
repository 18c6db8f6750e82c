// The exported entry points: descriptor life cycle, configuration, commit,
// computation and error texts. Each passes its arguments unchanged to its body. A
// library whose loading failed has no heap to work with: every descriptor
// entry then reports a memory error, while the error texts keep working.
#include <cstdint>

#include "brevantix.h"
#include "frontends/dft_commit.h"
#include "frontends/dft_compute.h"
#include "frontends/dft_create.h"
#include "records/dft_config.h"
#include "records/dft_errors.h"
#include "services/serv_load.h"

extern "C" {

// Creates a one-dimensional descriptor. The body refuses any `*dimension` other than 1 before
// `length` is read, so `length` needs to hold only one value. When the library is not ready, the
// handle variable is left untouched.
int32_t dfti_create_descriptor_1d(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* precision, const int32_t* domain,
                                  const int32_t* dimension, const int32_t* length) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_create_1d(handle, precision, domain, dimension, length);
}

// `lengths` must hold `*dimension` positive values. Their product, and the conjugate-even product
// where the first length n counts as n/2 + 1, must both fit in 32 bits. For example, {8, 4} gives
// 32 elements and 5 * 4 = 20 conjugate-even ones.
int32_t dfti_create_descriptor_highd(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* precision,
                                     const int32_t* domain, const int32_t* dimension, const int32_t* lengths) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_create_descriptor(handle, precision, domain, dimension, lengths);
}

// The body runs the handle check first. It releases the plan through record 0 before freeing the
// block that holds the records, and only then sets `*handle` to null, so the caller's variable
// never points at freed records after a success.
int32_t dfti_free_descriptor_external(DFTI_DESCRIPTOR_HANDLE* handle) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_free_descriptor(handle);
}

// The compute entries below expect what this step binds into record 0: the direct-call flag, the
// two-dimensional functions and flags, and, for two or more user threads, the zeroed user-slot
// busy flags.
int32_t dfti_commit_descriptor_external(DFTI_DESCRIPTOR_HANDLE* handle) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_commit_check(handle);
}

// Each setter and getter passes `param` and the caller's pointer unchanged, so the value is read
// from, or written to, the caller's own variable by the body.
int32_t dfti_set_value_intval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, const int32_t* value) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_set_value_intval(handle, param, value);
}

int32_t dfti_set_value_sglval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, const float* value) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_set_value_sglval(handle, param, value);
}

int32_t dfti_set_value_dblval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, const double* value) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_set_value_dblval(handle, param, value);
}

int32_t dfti_set_value_intvec(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, const int32_t* values) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_set_value_intvec(handle, param, values);
}

// The text comes with its length as a separate `int`, which is passed on beside it.
int32_t dfti_set_value_chars(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, const char* text,
                             int text_length) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_set_value_chars(handle, param, text, text_length);
}

int32_t dfti_get_value_intval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, int32_t* value) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_get_value_intval(handle, param, value);
}

int32_t dfti_get_value_sglval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, float* value) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_get_value_sglval(handle, param, value);
}

int32_t dfti_get_value_dblval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, double* value) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_get_value_dblval(handle, param, value);
}

int32_t dfti_get_value_intvec(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, int32_t* values) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_get_value_intvec(handle, param, values);
}

int32_t dfti_get_value_chars(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param, char* buffer,
                             int buffer_length) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_get_value_chars(handle, param, buffer, buffer_length);
}

// In-place entries take one array that serves as both input and output. The body places the data
// at the configured offsets and, with two or more user threads, claims a user slot for the call.
int32_t dfti_compute_forward_c(DFTI_DESCRIPTOR_HANDLE* handle, void* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_c(handle, data);
}

// Out-of-place entries take separate input and output arrays, each positioned by its own
// configured offset in the body.
int32_t dfti_compute_forward_c_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_c_out(handle, input, output);
}

int32_t dfti_compute_forward_z(DFTI_DESCRIPTOR_HANDLE* handle, void* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_z(handle, data);
}

int32_t dfti_compute_forward_z_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_z_out(handle, input, output);
}

// The real entries' `float*` and `double*` parameters convert implicitly to the bodies' `void*`.
// The in-place real front ends for conjugate-even data kept in complex layout are separate bodies,
// and none of the exports here calls them.
int32_t dfti_compute_forward_s(DFTI_DESCRIPTOR_HANDLE* handle, float* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_s(handle, data);
}

int32_t dfti_compute_forward_s_out(DFTI_DESCRIPTOR_HANDLE* handle, float* input, float* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_s_out(handle, input, output);
}

int32_t dfti_compute_forward_d(DFTI_DESCRIPTOR_HANDLE* handle, double* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_d(handle, data);
}

int32_t dfti_compute_forward_d_out(DFTI_DESCRIPTOR_HANDLE* handle, double* input, double* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_forward_d_out(handle, input, output);
}

// The backward entries take the same argument forms as the forward ones and pass them to their own
// bodies.
int32_t dfti_compute_backward_c(DFTI_DESCRIPTOR_HANDLE* handle, void* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_c(handle, data);
}

int32_t dfti_compute_backward_c_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_c_out(handle, input, output);
}

int32_t dfti_compute_backward_z(DFTI_DESCRIPTOR_HANDLE* handle, void* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_z(handle, data);
}

int32_t dfti_compute_backward_z_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_z_out(handle, input, output);
}

int32_t dfti_compute_backward_s(DFTI_DESCRIPTOR_HANDLE* handle, float* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_s(handle, data);
}

int32_t dfti_compute_backward_s_out(DFTI_DESCRIPTOR_HANDLE* handle, float* input, float* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_s_out(handle, input, output);
}

int32_t dfti_compute_backward_d(DFTI_DESCRIPTOR_HANDLE* handle, double* data) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_d(handle, data);
}

int32_t dfti_compute_backward_d_out(DFTI_DESCRIPTOR_HANDLE* handle, double* input, double* output) {
  if (!bvr::serv_library_ready()) return DFTI_MEMORY_ERROR;
  return bvr::dft_compute_backward_d_out(handle, input, output);
}

// Takes the status by value and returns the body's text pointer unchanged. There is no readiness
// check, so it answers even when loading failed.
const char* DftiErrorMessage(int32_t status) { return bvr::dft_error_name(status); }

// Writes the text into the caller's buffer of `buffer_length` characters; the body's name says the
// text is padded. Like the other error-text entries, it skips the readiness check.
int32_t dfti_error_message_external(char* buffer, int buffer_length, const int32_t* status) {
  return bvr::dft_error_message_padded(buffer, buffer_length, status);
}

// Both arguments are read through pointers and passed on unchanged, and the result is the body's
// return value.
int32_t dfti_error_class_external(const int32_t* status, const int32_t* error_class) {
  return bvr::dft_error_class(status, error_class);
}

}  // extern "C"
