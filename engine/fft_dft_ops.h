// The complex engine routines of the including build, by precision: the
// power-of-two drivers (the short double lengths straight to their
// whole-vector kernel), the direct and Bluestein transforms, the ordered and
// scrambled mixed-radix drivers, the by-value vector scaling, the complex
// zero fill and the pointwise product of Bluestein's transform, with the
// spec type and the tags of the precision (complex first and second kind,
// real). The complex compute entries and the real per-format kernels reach
// the engine through it. For the per-build sources (BVR_BUILD defined).
#pragma once

#include <cstdint>

#include "engine/fft_bluestein.h"
#include "engine/fft_direct.h"
#include "engine/fft_mixed_drivers.h"
#include "engine/fft_mixed_scrambled.h"
#include "engine/fft_pow2_drivers.h"
#include "engine/fft_vector.h"
#include "engine/mixed_radix/mr_bluestein.h"
#include "engine/pow2/pow2_kernels.h"
#include "records/fft_spec.h"
#include "services/bvr_build.h"

BVR_BEGIN

template <class Real>
struct fft_dft_ops;
template <>
struct fft_dft_ops<float> {
  using spec_type = fft_dft_spec_s;
  static constexpr int32_t row_base = 0;
  static constexpr int32_t first_tag = fft_tag_dft_c;
  static constexpr int32_t second_tag = fft_tag_dft_c_b;
  static constexpr int32_t real_tag = fft_tag_dft_s;
  template <bool Fwd>
  static int32_t pow2(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
    if constexpr (Fwd) return BVR_SFX(fft_pow2_fwd_c)(src, dst, spec, work);
    else return BVR_SFX(fft_pow2_inv_c)(src, dst, spec, work);
  }
  static void direct(const float* src, float* dst, int32_t n, int32_t direction, const fft_direct_table* table,
                     void* work) {
    BVR_SFX(fft_direct_c)(src, dst, n, direction, table, work);
  }
  static void scale(float factor, float* vec, int32_t count) { BVR_SFX(fft_scale_vec_s)(factor, vec, count); }
  static void zero(float* vec, int32_t count) { BVR_SFX(fft_zero_c)(vec, count); }
  static void pointwise_mul(const float* a, const float* b, float* out, int32_t count) {
    BVR_SFX(fft_pointwise_mul_c)(a, b, out, count);
  }
  static int32_t bluestein(const fft_dft_spec_s* spec, const float* src, float* dst, int32_t n, int32_t direction,
                           void* work) {
    return BVR_SFX(fft_bluestein_c)(spec, src, dst, n, direction, work);
  }
  template <bool Fwd>
  static void mixed(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_mixed_fwd_c)(spec, src, dst, work);
    else BVR_SFX(fft_mixed_inv_c)(spec, src, dst, work);
  }
  template <bool Fwd>
  static void mixed_scrambled(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_mixed_fwd_scr_c)(spec, src, dst, work);
    else BVR_SFX(fft_mixed_inv_scr_c)(spec, src, dst, work);
  }
};
template <>
struct fft_dft_ops<double> {
  using spec_type = fft_dft_spec_d;
  static constexpr int32_t row_base = 4;
  static constexpr int32_t first_tag = fft_tag_dft_z;
  static constexpr int32_t second_tag = fft_tag_dft_z_b;
  static constexpr int32_t real_tag = fft_tag_dft_d;
  template <bool Fwd>
  static int32_t pow2(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
    if (pow2::direct_spec<double, Fwd>(spec, src, dst)) return fft_sts_ok;
    if constexpr (Fwd) return BVR_SFX(fft_pow2_fwd_z)(src, dst, spec, work);
    else return BVR_SFX(fft_pow2_inv_z)(src, dst, spec, work);
  }
  static void direct(const double* src, double* dst, int32_t n, int32_t direction, const fft_direct_table* table,
                     void* work) {
    BVR_SFX(fft_direct_z)(src, dst, n, direction, table, work);
  }
  static void scale(double factor, double* vec, int32_t count) { BVR_SFX(fft_scale_vec_d)(factor, vec, count); }
  static void zero(double* vec, int32_t count) { BVR_SFX(fft_zero_z)(vec, count); }
  static void pointwise_mul(const double* a, const double* b, double* out, int32_t count) {
#if BVR_HAS_SSE3
    fft_pointwise_mul_z(a, b, out, count);  // one copy serves the SSE3 and SSSE3 builds
#else
    BVR_SFX(fft_pointwise_mul_z)(a, b, out, count);
#endif
  }
  static int32_t bluestein(const fft_dft_spec_d* spec, const double* src, double* dst, int32_t n, int32_t direction,
                           void* work) {
    return BVR_SFX(fft_bluestein_z)(spec, src, dst, n, direction, work);
  }
  template <bool Fwd>
  static void mixed(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_mixed_fwd_z)(spec, src, dst, work);
    else BVR_SFX(fft_mixed_inv_z)(spec, src, dst, work);
  }
  template <bool Fwd>
  static void mixed_scrambled(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_mixed_fwd_scr_z)(spec, src, dst, work);
    else BVR_SFX(fft_mixed_inv_scr_z)(spec, src, dst, work);
  }
};

BVR_END
