// The engine's shared vocabulary: status codes, scaling flags, kind tags and
// the arbitrary-length spec record. Records only: this header holds no code,
// so every build may include it.
#pragma once

#include <cstdint>

namespace bvr {

// Engine status codes.
enum : int32_t {
  fft_sts_ok = 0,
  fft_sts_bad_size = -6,   // a length or byte count not positive
  fft_sts_null_ptr = -8,   // a required pointer is null
  fft_sts_no_memory = -9,  // an allocation failed, or a size exceeds the 32-bit range
  fft_sts_bad_order = -15, // power-of-two order outside 0..30
  fft_sts_bad_norm = -16,  // scaling flag not 1, 2, 4 or 8
  fft_sts_bad_tag = -17,   // the spec is not of the kind the operation serves
};

// Scaling flags of every spec create.
enum : int32_t {
  fft_norm_fwd = 1,   // forward result times 1/n
  fft_norm_inv = 2,   // backward result times 1/n
  fft_norm_sqrt = 4,  // both results times 1/sqrt(n)
  fft_norm_none = 8,  // no scaling
};

// Kind tags: the first word of every engine spec.
enum : int32_t {
  fft_tag_pow2_c = 4,
  fft_tag_pow2_s = 6,
  fft_tag_pow2_z = 7,
  fft_tag_pow2_d = 9,
  fft_tag_dft_c = 13,
  fft_tag_dft_s = 15,
  fft_tag_dft_z = 16,
  fft_tag_dft_d = 18,
  fft_tag_dft_c_b = 0x434D414A,  // bytes in memory: "JAMC"
  fft_tag_dft_z_b = 0x434D414B,  // bytes in memory: "KAMC"
};

struct fft_direct_table;
struct fft_pow2_spec;

// One stage of a mixed-radix plan.
struct fft_factor_rec {
  int32_t radix;
  int32_t remaining;     // m divided by the radices of this and the earlier stages
  int32_t span;          // product of the radices of the earlier stages
  int32_t block_count;   // grouping count of the stage
  fft_direct_table* radix_table;  // radix above 5 only; may be shared between stages
  void* stage_twiddles;           // radix * remaining complex values of the spec's precision
};

inline constexpr int fft_max_stages = 20;

// Engine plan for a one-dimensional transform of arbitrary length n. The
// single layout (complex single first and second kind, real single) has a
// float scale, the double layout a double scale; nothing else differs.
template <class Real>
struct fft_dft_spec_t {
  int32_t tag;
  int32_t length;
  int32_t fwd_scale_flag;
  int32_t inv_scale_flag;
  Real scale;  // 1/n or 1/sqrt(n); 0 when neither flag is set
  int32_t hint;
  int32_t work_bytes;  // work buffer one compute call needs, 32 bytes of slack included
  int32_t pow2_flag;   // n is a power of two of at least 8: the inner pow2 spec computes
  int32_t second_kind_flag;
  int32_t real_odd_mixed_flag;
  int32_t blue_len;
  fft_direct_table* direct_table;
  void* split_fwd;
  void* split_bwd;
  void* chirp;
  void* chirp_spectrum;
  fft_pow2_spec* pow2_spec;
  fft_pow2_spec* blue_spec;
  int32_t mixed_flag;
  int32_t stage_last;  // number of factor records minus 2
  int32_t* digit_perm;
  fft_factor_rec stages[fft_max_stages];
};

using fft_dft_spec_s = fft_dft_spec_t<float>;   // single layout
using fft_dft_spec_d = fft_dft_spec_t<double>;  // double layout

}  // namespace bvr
