// Descriptor compute callbacks of the complex engine road, per build (see
// fft_callbacks.h): the engine entry on the record's spec (the short double
// powers of two straight to their kernel), the record's scale of the
// direction, the DFTI status.
#include "engine/fft_callbacks.h"

#include <cstdint>

#include "engine/fft_dft_compute.h"
#include "engine/fft_dft_ops.h"
#include "engine/fft_scale.h"
#include "services/bvr_build.h"
// The status map belongs to the build being compiled: after bvr_build.h.
#include "records/dft_status_map.h"

BVR_BEGIN

namespace {

// Per precision: the record's spec fields and scales, the engine entries and
// the by-reference complex scaling.
template <class Real>
struct prec;
template <>
struct prec<float> {
  using spec_type = fft_dft_spec_s;
  static const spec_type* spec(const dft_descriptor_rec* r, bool second) { return second ? r->spec_c_b : r->spec_c; }
  static float scale(const dft_descriptor_rec* r, bool fwd) { return fwd ? r->forward_scale_s : r->backward_scale_s; }
  template <bool Fwd, bool Second>
  static int32_t entry(const float* src, float* dst, const spec_type* s, void* work) {
    if constexpr (Fwd && !Second) return BVR_SFX(fft_dft_fwd_c)(src, dst, s, work);
    else if constexpr (Fwd) return BVR_SFX(fft_dft_fwd_c_b)(src, dst, s, work);
    else if constexpr (!Second) return BVR_SFX(fft_dft_inv_c)(src, dst, s, work);
    else return BVR_SFX(fft_dft_inv_c_b)(src, dst, s, work);
  }
  static void scale_output(const int32_t* n, const float* f, float* v, const int32_t* inc) {
    BVR_SFX(fft_scale_c)(n, f, v, inc);
  }
};
template <>
struct prec<double> {
  using spec_type = fft_dft_spec_d;
  static const spec_type* spec(const dft_descriptor_rec* r, bool second) { return second ? r->spec_z_b : r->spec_z; }
  static double scale(const dft_descriptor_rec* r, bool fwd) { return fwd ? r->forward_scale_d : r->backward_scale_d; }
  template <bool Fwd, bool Second>
  static int32_t entry(const double* src, double* dst, const spec_type* s, void* work) {
    if constexpr (Fwd && !Second) return BVR_SFX(fft_dft_fwd_z)(src, dst, s, work);
    else if constexpr (Fwd) return BVR_SFX(fft_dft_fwd_z_b)(src, dst, s, work);
    else if constexpr (!Second) return BVR_SFX(fft_dft_inv_z)(src, dst, s, work);
    else return BVR_SFX(fft_dft_inv_z_b)(src, dst, s, work);
  }
  static void scale_output(const int32_t* n, const double* f, double* v, const int32_t* inc) {
    BVR_SFX(fft_scale_z)(n, f, v, inc);
  }
};

// The short double-precision powers of two straight to their whole-vector
// kernel, as the engine entry would take them after its checks: true when
// the spec is one of them and the transform is done (unscaled by the record),
// false otherwise, nothing done. Those transforms are short enough that the
// entry's checks and work-area set-up are a visible part of their time.
template <class Real, bool Fwd, bool Second>
bool short_pow2(const typename prec<Real>::spec_type* spec, const Real* src, Real* dst) {
  constexpr int32_t tag = Second ? fft_dft_ops<Real>::second_tag : fft_dft_ops<Real>::first_tag;
  return spec != nullptr && spec->tag == tag && src != nullptr && dst != nullptr && spec->pow2_flag != 0 &&
         pow2::direct_spec<Real, Fwd>(spec->pow2_spec, src, dst);
}

template <class Real, bool Fwd, bool Second>
int32_t run(void* input, void* output, dft_descriptor_rec* record, void* work) {
  Real* out = static_cast<Real*>(output);
  const Real* in = static_cast<const Real*>(input);
  const auto* spec = prec<Real>::spec(record, Second);
  const int32_t status = short_pow2<Real, Fwd, Second>(spec, in, out)
                             ? fft_sts_ok
                             : prec<Real>::template entry<Fwd, Second>(in, out, spec, work);
  // Scale in the scale's own precision. A scale of 1 and a scale that is not
  // a number (unordered: neither below nor above 1) leave the output as the
  // engine wrote it. The scale applies whatever the engine status; a null
  // output has nothing to scale.
  const Real scale = prec<Real>::scale(record, Fwd);
  if ((scale < Real(1) || scale > Real(1)) && out != nullptr) {
    const int32_t n = record->dim_length;
    const int32_t one = 1;
    prec<Real>::scale_output(&n, &scale, out, &one);
  }
  return status == fft_sts_ok ? DFTI_NO_ERROR : BVR_SFX(dft_map_engine_status)(status);
}

}  // namespace

int32_t BVR_SFX(dft_engine_forward_c)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<float, true, false>(input, output, record, work);
}
int32_t BVR_SFX(dft_engine_backward_c)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<float, false, false>(input, output, record, work);
}
int32_t BVR_SFX(dft_engine_forward_c_b)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<float, true, true>(input, output, record, work);
}
int32_t BVR_SFX(dft_engine_backward_c_b)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<float, false, true>(input, output, record, work);
}
int32_t BVR_SFX(dft_engine_forward_z)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<double, true, false>(input, output, record, work);
}
int32_t BVR_SFX(dft_engine_backward_z)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<double, false, false>(input, output, record, work);
}
int32_t BVR_SFX(dft_engine_forward_z_b)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<double, true, true>(input, output, record, work);
}
int32_t BVR_SFX(dft_engine_backward_z_b)(void* input, void* output, dft_descriptor_rec* record, void* work) {
  return run<double, false, true>(input, output, record, work);
}

BVR_END
