/*
 * Brevantix: discrete Fourier transforms through the DFTI descriptor interface.
 *
 * Calling form of every export: whole numbers (int32_t) and floating-point
 * values are passed by reference; a character argument is a buffer followed
 * by its length (int, by value); the descriptor is passed as the address of
 * the caller's handle variable, so that create can store the new descriptor
 * there and free can clear it. Character results carry no terminator and are
 * written no further than the given buffer length.
 *
 * Results: the 30 descriptor functions (create, commit, free, set, get,
 * compute) return a DFTI status, DFTI_NO_ERROR (0) on success. The three error
 * functions return something else: DftiErrorMessage a class name,
 * dfti_error_message_external a character count, dfti_error_class_external
 * 1 or 0 (see their comment below).
 *
 * Threads: different descriptors may be used from different threads at once.
 * One committed descriptor may compute in several threads at once only when
 * DFTI_NUMBER_OF_USER_THREADS was set to at least their number before commit:
 * with u user threads up to u compute calls run at once, each in its own share
 * of the descriptor's workspace, and a call beyond that returns
 * DFTI_NUMBER_OF_THREADS_ERROR at once instead of waiting. With one user
 * thread (the default) compute calls on one descriptor must not overlap.
 * Setting, committing and freeing a descriptor must not overlap any other
 * call on that descriptor.
 *
 * Usable from C (C89 and later) and C++; include/brevantix.f90 is the same
 * interface as a Fortran module.
 */
#ifndef BREVANTIX_H
#define BREVANTIX_H

#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define BVR_API __attribute__((visibility("default")))
#else
#define BVR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opaque descriptor. The caller keeps one handle variable per descriptor. */
typedef struct dft_descriptor_rec* DFTI_DESCRIPTOR_HANDLE;

/* Configuration parameters. */
enum dfti_config_param {
  DFTI_FORWARD_DOMAIN = 0,
  DFTI_DIMENSION = 1,
  DFTI_LENGTHS = 2,
  DFTI_PRECISION = 3,
  DFTI_FORWARD_SCALE = 4,
  DFTI_BACKWARD_SCALE = 5,
  DFTI_NUMBER_OF_TRANSFORMS = 7,
  DFTI_COMPLEX_STORAGE = 8,
  DFTI_REAL_STORAGE = 9,
  DFTI_CONJUGATE_EVEN_STORAGE = 10,
  DFTI_PLACEMENT = 11,
  DFTI_INPUT_STRIDES = 12,
  DFTI_OUTPUT_STRIDES = 13,
  DFTI_INPUT_DISTANCE = 14,
  DFTI_OUTPUT_DISTANCE = 15,
  DFTI_ORDERING = 18,
  DFTI_TRANSPOSE = 19,
  DFTI_DESCRIPTOR_NAME = 20,
  DFTI_PACKED_FORMAT = 21,
  DFTI_COMMIT_STATUS = 22,
  DFTI_VERSION = 23,
  DFTI_NUMBER_OF_USER_THREADS = 26
};

/* Configuration values. */
enum dfti_config_value {
  DFTI_COMMITTED = 30,
  DFTI_UNCOMMITTED = 31,
  DFTI_COMPLEX = 32,
  DFTI_REAL = 33,
  DFTI_SINGLE = 35,
  DFTI_DOUBLE = 36,
  DFTI_COMPLEX_COMPLEX = 39,
  DFTI_COMPLEX_REAL = 40,
  DFTI_REAL_REAL = 42,
  DFTI_INPLACE = 43,
  DFTI_NOT_INPLACE = 44,
  DFTI_ORDERED = 48,
  DFTI_BACKWARD_SCRAMBLED = 49,
  DFTI_NONE = 53,
  DFTI_CCS_FORMAT = 54,
  DFTI_PACK_FORMAT = 55,
  DFTI_PERM_FORMAT = 56,
  DFTI_CCE_FORMAT = 57
};

/* Statuses. DFTI_MULTITHREADED_ERROR has a class name but is never returned. */
enum dfti_status {
  DFTI_NO_ERROR = 0,
  DFTI_MEMORY_ERROR = 1,
  DFTI_INVALID_CONFIGURATION = 2,
  DFTI_INCONSISTENT_CONFIGURATION = 3,
  DFTI_MULTITHREADED_ERROR = 4,
  DFTI_BAD_DESCRIPTOR = 5,
  DFTI_UNIMPLEMENTED = 6,
  DFTI_BVR_INTERNAL_ERROR = 7,
  DFTI_NUMBER_OF_THREADS_ERROR = 8
};

/* Character counts of the text results: the descriptor name, the version
   text (blank-padded) and an error message (blank-padded). */
enum dfti_text_length {
  DFTI_DESCRIPTOR_NAME_CHARS = 10,
  DFTI_VERSION_CHARS = 198,
  DFTI_ERROR_MESSAGE_CHARS = 40
};

/* Life cycle; each returns a DFTI status. dfti_create_descriptor_1d takes
   dimension 1 and one length; dfti_create_descriptor_highd takes `dimension`
   lengths; both store the new descriptor in *handle. Commit plans the
   transform from the configuration; free releases the descriptor and clears
   *handle. */
BVR_API int32_t dfti_create_descriptor_1d(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* precision,
                                          const int32_t* domain, const int32_t* dimension,
                                          const int32_t* length);
BVR_API int32_t dfti_create_descriptor_highd(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* precision,
                                             const int32_t* domain, const int32_t* dimension,
                                             const int32_t* lengths);
BVR_API int32_t dfti_commit_descriptor_external(DFTI_DESCRIPTOR_HANDLE* handle);
BVR_API int32_t dfti_free_descriptor_external(DFTI_DESCRIPTOR_HANDLE* handle);

/* Configuration; each returns a DFTI status. Vectors: strides hold
   dimension + 1 elements (offset first), lengths hold dimension elements. */
BVR_API int32_t dfti_set_value_intval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      const int32_t* value);
BVR_API int32_t dfti_set_value_sglval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      const float* value);
BVR_API int32_t dfti_set_value_dblval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      const double* value);
BVR_API int32_t dfti_set_value_intvec(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      const int32_t* values);
BVR_API int32_t dfti_set_value_chars(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                     const char* text, int text_length);
BVR_API int32_t dfti_get_value_intval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      int32_t* value);
BVR_API int32_t dfti_get_value_sglval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      float* value);
BVR_API int32_t dfti_get_value_dblval(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      double* value);
BVR_API int32_t dfti_get_value_intvec(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                      int32_t* values);
BVR_API int32_t dfti_get_value_chars(DFTI_DESCRIPTOR_HANDLE* handle, const int32_t* param,
                                     char* buffer, int buffer_length);

/* Computation; each returns a DFTI status. Suffix _c complex single, _z
   complex double, _s real single, _d real double; _out for out-of-place
   transforms. Complex data are interleaved (real, imaginary) pairs.

   Complex descriptors: the in-place entries transform one array through the
   input offset, strides and distance; the _out entries read `input` and write
   `output`, each through its own. Either placement is accepted.

   Real descriptors compute through the _s / _d entries in both directions:
   forward takes the real side and gives the conjugate-even side (the values
   k0 = 0 .. n0/2), backward the reverse. The real side is float / double
   values. The conjugate-even side goes through the same float* / double*
   argument: with the CCS, PACK or PERM format as reals in that format, with
   DFTI_CONJUGATE_EVEN_STORAGE = DFTI_COMPLEX_COMPLEX as interleaved complex
   values (pass a float complex / double complex array cast to float* /
   double*).
   - In-place entries: one array. With CCS, PACK or PERM they need
     DFTI_INPLACE, and both sides use the input strides, in reals. With
     complex storage they take either placement; the real side is counted in
     reals and the conjugate-even side in complex elements.
   - _out entries: two arrays; they need DFTI_NOT_INPLACE. Both sides are
     counted in reals, also with complex storage (rows of n0 + 2 reals; two
     dimensions in the two-dimensional CCS layout).
   Where each side has its own strides (complex storage, _out entries), the
   input strides, distance and offset describe the side read and the output
   ones the side written: between forward and backward swap them and commit
   again, unless both sides share them.
   Any other pairing of entry and placement returns
   DFTI_INCONSISTENT_CONFIGURATION before touching data. docs/reference.md
   gives every layout. */
BVR_API int32_t dfti_compute_forward_c(DFTI_DESCRIPTOR_HANDLE* handle, void* data);
BVR_API int32_t dfti_compute_forward_z(DFTI_DESCRIPTOR_HANDLE* handle, void* data);
BVR_API int32_t dfti_compute_forward_s(DFTI_DESCRIPTOR_HANDLE* handle, float* data);
BVR_API int32_t dfti_compute_forward_d(DFTI_DESCRIPTOR_HANDLE* handle, double* data);
BVR_API int32_t dfti_compute_backward_c(DFTI_DESCRIPTOR_HANDLE* handle, void* data);
BVR_API int32_t dfti_compute_backward_z(DFTI_DESCRIPTOR_HANDLE* handle, void* data);
BVR_API int32_t dfti_compute_backward_s(DFTI_DESCRIPTOR_HANDLE* handle, float* data);
BVR_API int32_t dfti_compute_backward_d(DFTI_DESCRIPTOR_HANDLE* handle, double* data);
BVR_API int32_t dfti_compute_forward_c_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output);
BVR_API int32_t dfti_compute_forward_z_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output);
BVR_API int32_t dfti_compute_forward_s_out(DFTI_DESCRIPTOR_HANDLE* handle, float* input, float* output);
BVR_API int32_t dfti_compute_forward_d_out(DFTI_DESCRIPTOR_HANDLE* handle, double* input, double* output);
BVR_API int32_t dfti_compute_backward_c_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output);
BVR_API int32_t dfti_compute_backward_z_out(DFTI_DESCRIPTOR_HANDLE* handle, void* input, void* output);
BVR_API int32_t dfti_compute_backward_s_out(DFTI_DESCRIPTOR_HANDLE* handle, float* input, float* output);
BVR_API int32_t dfti_compute_backward_d_out(DFTI_DESCRIPTOR_HANDLE* handle, double* input, double* output);

/* Errors. DftiErrorMessage returns the terminated class name of a status
   (" " outside 0..8). dfti_error_message_external writes the class name
   blank-padded to 40 characters (no further than buffer_length) and returns
   the number of name characters written. dfti_error_class_external returns 1
   when *status equals *error_class, else 0. */
BVR_API const char* DftiErrorMessage(int32_t status);
BVR_API int32_t dfti_error_message_external(char* buffer, int buffer_length, const int32_t* status);
BVR_API int32_t dfti_error_class_external(const int32_t* status, const int32_t* error_class);

#ifdef __cplusplus
}
#endif

#endif /* BREVANTIX_H */
