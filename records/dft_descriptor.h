// The descriptor record: one record per dimension, allocated as one block and
// chained through prev/next. Record 0 stands for the whole descriptor; the
// caller's handle points to it.
//
// Scope of the configuration fields:
// - descriptor-wide fields are written by create into record 0 only, by a set
//   entry into every record, and copied from record 0 into every record by
//   commit; readers outside commit and the bound functions read record 0;
// - per-dimension fields hold the value of their own record's dimension.
//
// Records only: this header holds no code, so every build may include it. The
// record type lives in the global namespace because the public header names it
// as the opaque handle type; bvr::dft_descriptor_rec names the same type.
#pragma once

#include <cstdint>

#include "brevantix.h"
#include "records/fft_spec.h"

struct dft_descriptor_rec;

namespace bvr {

using ::dft_descriptor_rec;

// One-dimensional compute function bound by commit: (input, output, record of
// the dimension, workspace share) -> DFTI status. In-place callers pass the
// same array twice.
using dft_compute_fn = int32_t (*)(void* input, void* output, dft_descriptor_rec* record, void* work);

// Real per-format kernel: (input, output, engine spec, workspace) -> engine status.
using dft_kernel_s_fn = int32_t (*)(const float* input, float* output, const fft_dft_spec_s* spec, void* work);
using dft_kernel_d_fn = int32_t (*)(const double* input, double* output, const fft_dft_spec_d* spec, void* work);

// In-place complex two-dimensional driver: (data, address of dimension 0's
// stride, address of dimension 1's stride, function of dimension 0, function
// of dimension 1, record 0, workspace) -> DFTI status.
using dft_driver_2d_fn = int32_t (*)(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                                     dft_compute_fn fn1, dft_descriptor_rec* record0, void* work);

// Real two-dimensional driver: (input, output, addresses of the input strides of
// dimensions 0 and 1, addresses of the output strides of dimensions 0 and 1,
// record 0, workspace) -> DFTI status.
using dft_driver_2d_real_fn = int32_t (*)(void* input, void* output, const int32_t* in_stride0,
                                          const int32_t* in_stride1, const int32_t* out_stride0,
                                          const int32_t* out_stride1, dft_descriptor_rec* record0, void* work);

// Character counts of the descriptor's text fields and results.
inline constexpr int dft_magic_chars = 3;
inline constexpr int dft_name_chars = DFTI_DESCRIPTOR_NAME_CHARS;
inline constexpr int dft_max_dimension = 7;
inline constexpr int dft_max_real_dimension = 3;

}  // namespace bvr

struct dft_descriptor_rec {
  char magic[bvr::dft_magic_chars];           // "DFT"; the handle test reads byte 0
  char descriptor_name[bvr::dft_name_chars];  // DFTI_DESCRIPTOR_NAME, no terminator (record 0)
  int32_t reserved_a;
  int32_t forward_domain;          // DFTI_COMPLEX or DFTI_REAL (wide)
  int32_t precision;               // DFTI_SINGLE or DFTI_DOUBLE (wide)
  int32_t number_of_transforms;    // wide
  int32_t complex_storage;         // wide
  int32_t real_storage;            // wide
  int32_t conjugate_even_storage;  // wide
  int32_t placement;               // wide
  int32_t packed_format;           // wide
  int32_t input_stride;            // stride of this dimension in the input, in elements
  int32_t output_stride;           // stride of this dimension in the output
  int32_t reserved_b;
  int32_t reserved_c;
  int32_t ordering;                // wide
  int32_t transpose;               // DFTI_NONE (wide)
  int32_t dimension;               // number of dimensions, in every record
  int32_t dim_index;               // index of this record
  int32_t dim_length;              // length of this dimension
  int32_t ce_length;               // record 0: n0/2 + 1; other records: their length
  void* spare_table;
  void* pow2_table_c;              // large power-of-two kernel tables of this dimension
  void* pow2_table_z;
  void* real_table_s;
  void* real_table_d;
  float forward_scale_s;           // scales, by the placement rule of the set entries
  double forward_scale_d;
  float backward_scale_s;
  double backward_scale_d;
  int32_t log2_length;             // floor(log2 dim_length)
  int32_t input_offset;            // wide
  int32_t output_offset;           // wide
  int32_t input_distance;          // wide
  int32_t output_distance;         // wide
  int32_t plan_kind;
  int32_t length_product;          // n0 * ... * nk; record 0 holds the total
  int32_t ce_length_product;       // the same with n0 replaced by record 0's ce_length
  dft_descriptor_rec* prev;
  dft_descriptor_rec* next;
  bvr::dft_compute_fn transform_backward_c;
  bvr::dft_compute_fn transform_forward_c;
  bvr::dft_compute_fn transform_backward_z;
  bvr::dft_compute_fn transform_forward_z;
  bvr::dft_compute_fn spare_slot_c1;
  bvr::dft_compute_fn spare_slot_c2;
  bvr::dft_compute_fn spare_slot_z1;
  bvr::dft_compute_fn spare_slot_z2;
  bvr::dft_compute_fn transform_backward_s;
  bvr::dft_compute_fn transform_forward_s;
  bvr::dft_compute_fn transform_backward_d;
  bvr::dft_compute_fn transform_forward_d;
  bvr::dft_driver_2d_fn transform_2d_c;              // recorded by commit; never called through
  bvr::dft_driver_2d_fn transform_2d_z;
  bvr::dft_driver_2d_real_fn transform_2d_forward_s;
  bvr::dft_driver_2d_real_fn transform_2d_forward_d;
  bvr::dft_driver_2d_real_fn transform_2d_backward_s;
  bvr::dft_driver_2d_real_fn transform_2d_backward_d;
  bvr::dft_kernel_s_fn kernel_backward_s;
  bvr::dft_kernel_s_fn kernel_forward_s;
  bvr::dft_kernel_d_fn kernel_backward_d;
  bvr::dft_kernel_d_fn kernel_forward_d;
  int32_t max_length;              // largest length of all dimensions, in every record
  int32_t commit_status;           // DFTI_COMMITTED or DFTI_UNCOMMITTED (record 0)
  int32_t unsupported_flag;
  bvr::fft_dft_spec_s* spec_c;     // complex single spec, first kind
  bvr::fft_dft_spec_d* spec_z;     // complex double spec, first kind
  bvr::fft_dft_spec_s* spare_spec_c1;
  bvr::fft_dft_spec_d* spare_spec_z1;
  bvr::fft_dft_spec_s* spare_spec_c2;
  bvr::fft_dft_spec_d* spare_spec_z2;
  bvr::fft_dft_spec_s* spec_s;     // real single spec
  bvr::fft_dft_spec_d* spec_d;     // real double spec
  bvr::fft_dft_spec_s* spec_c_b;   // complex single spec, second kind
  bvr::fft_dft_spec_d* spec_z_b;   // complex double spec, second kind
  int32_t work_need;               // workspace bytes this dimension's functions need
  int32_t work_per_user;           // bytes of one user's share (record 0)
  void* workspace;                 // work_per_user bytes per share (record 0)
  int32_t reserved_d;
  int32_t user_threads;            // DFTI_NUMBER_OF_USER_THREADS (wide; read from record 0)
  int32_t threads_used;            // always 1 (record 0)
  int32_t real_2d_fwd_via_driver;  // record 0
  int32_t real_2d_bwd_via_driver;  // record 0
  int32_t bwd_input_as_perm;
  int32_t direct_call_eligible;    // record 0
  int32_t direct_2d_c;             // record 0
  int32_t direct_call;             // record 0
  int32_t* user_slot_busy;         // user_threads busy flags (record 0)
};
