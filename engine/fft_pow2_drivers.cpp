// Power-of-two drivers of every build. A driver checks its arguments and
// picks one of four regimes by the order alone (limits in the build's traits):
// a codelet for orders 0..3, the in-cache kernel, a bit reversal followed by
// the radix-4 passes, or the split driver; then it applies the
// spec's scale (the split driver scales by itself).
#include "engine/fft_pow2_drivers.h"

#include <cstddef>

#include "engine/fft_alloc.h"
#include "engine/fft_pow2_spec.h"
#include "engine/fft_vector.h"
#include "engine/pow2/pow2_bitrev.h"
#include "engine/pow2/pow2_incache.h"
#include "engine/pow2/pow2_split.h"
#include "engine/pow2/pow2_radix4.h"
#include "services/bvr_build.h"

BVR_BEGIN

#define BVR_POW2_CODELET_ROW(prec, dir)                                                                      \
  {{&BVR_SFX(fft_codelet1_##prec), &BVR_SFX(fft_codelet2_##prec), &BVR_SFX(fft_codelet4_##dir##_##prec),     \
    &BVR_SFX(fft_codelet8_##dir##_##prec)},                                                                  \
   {&BVR_SFX(fft_codelet1_scaled_##prec), &BVR_SFX(fft_codelet2_scaled_##prec),                             \
    &BVR_SFX(fft_codelet4_##dir##_scaled_##prec), &BVR_SFX(fft_codelet8_##dir##_scaled_##prec)}}

const fft_pow2_codelet_table_rec BVR_SFX(fft_pow2_codelet_table) = {
    BVR_POW2_CODELET_ROW(c, fwd),
    BVR_POW2_CODELET_ROW(z, fwd),
    BVR_POW2_CODELET_ROW(c, inv),
    BVR_POW2_CODELET_ROW(z, inv),
};

#undef BVR_POW2_CODELET_ROW

namespace {

inline void* engine_alloc(int32_t bytes) {
#if BVR_BUILD == 3
  return fft_aligned_alloc_sse3(bytes);
#else
  return fft_aligned_alloc(bytes);
#endif
}

// The build's kernels of one precision and direction.
template <class Real, bool Fwd>
struct kernels;

template <bool Fwd>
struct kernels<float, Fwd> {
  using spec_type = fft_pow2_spec_s;
  static constexpr int32_t tag = fft_tag_pow2_c;
  static constexpr int incache_max = traits::pow2_incache_max_c;
  static constexpr int limit = traits::pow2_limit_c;
  static const fft_codelet_half_t<float>& codelets() {
    return Fwd ? BVR_SFX(fft_pow2_codelet_table).single_fwd : BVR_SFX(fft_pow2_codelet_table).single_inv;
  }
  static void small(const float* src, float* dst, int32_t n, const void* tw, const int32_t* rev, void* work) {
#if BVR_BUILD >= 1
    const float* t = static_cast<const float*>(tw);
    float* w = static_cast<float*>(work);
    if constexpr (Fwd) BVR_SFX(fft_small_fwd_c)(src, dst, n, t, rev, w);
    else BVR_SFX(fft_small_inv_c)(src, dst, n, t, rev, w);
#else
    (void)src, (void)dst, (void)n, (void)tw, (void)rev, (void)work;
#endif
  }
  static void passes(float* data, int32_t n, const void* tw, void* work) {
    const float* t = static_cast<const float*>(tw);
#if BVR_BUILD >= 1
    float* w = static_cast<float*>(work);
    if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_c)(data, n, t, w, 1);
    else BVR_SFX(fft_radix4_inv_c)(data, n, t, w, 1);
#else
    (void)work;
    if constexpr (Fwd) fft_radix4_fwd_c_gen(data, n, t);
    else fft_radix4_inv_c_gen(data, n, t);
#endif
  }
  static void bitrev_copy(const float* src, float* dst, int32_t n, const int32_t* rev) {
    BVR_SFX(fft_bitrev_copy_c)(src, dst, n, rev);
  }
  static void bitrev_inplace(float* data, int32_t n, const int32_t* rev) {
    BVR_SFX(fft_bitrev_inplace_c)(data, n, rev);
  }
  static void scale(float factor, float* data, int32_t count) { BVR_SFX(fft_scale_vec_s)(factor, data, count); }
  static int32_t split(const spec_type* spec, const float* src, float* dst, int32_t order, void* work) {
    return Fwd ? BVR_SFX(fft_split_fwd_c)(spec, src, dst, order, work)
               : BVR_SFX(fft_split_inv_c)(spec, src, dst, order, work);
  }
};

template <bool Fwd>
struct kernels<double, Fwd> {
  using spec_type = fft_pow2_spec_d;
  static constexpr int32_t tag = fft_tag_pow2_z;
  static constexpr int incache_max = traits::pow2_incache_max_z;
  static constexpr int limit = traits::pow2_limit_z;
  static const fft_codelet_half_t<double>& codelets() {
    return Fwd ? BVR_SFX(fft_pow2_codelet_table).double_fwd : BVR_SFX(fft_pow2_codelet_table).double_inv;
  }
  static void small(const double* src, double* dst, int32_t n, const void* tw, const int32_t* rev, void* work) {
#if BVR_BUILD >= 2
    const double* t = static_cast<const double*>(tw);
    double* w = static_cast<double*>(work);
    if constexpr (Fwd) BVR_SFX(fft_small_fwd_z)(src, dst, n, t, rev, w);
    else BVR_SFX(fft_small_inv_z)(src, dst, n, t, rev, w);
#else
    (void)src, (void)dst, (void)n, (void)tw, (void)rev, (void)work;
#endif
  }
  static void passes(double* data, int32_t n, const void* tw, void* work) {
    const double* t = static_cast<const double*>(tw);
#if BVR_BUILD >= 2
    double* w = static_cast<double*>(work);
    if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_z)(data, n, t, w, 1);
    else BVR_SFX(fft_radix4_inv_z)(data, n, t, w, 1);
#else
    (void)work;
    if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_z)(data, n, t);
    else BVR_SFX(fft_radix4_inv_z)(data, n, t);
#endif
  }
  static void bitrev_copy(const double* src, double* dst, int32_t n, const int32_t* rev) {
    BVR_SFX(fft_bitrev_copy_z)(src, dst, n, rev);
  }
  static void bitrev_inplace(double* data, int32_t n, const int32_t* rev) {
    BVR_SFX(fft_bitrev_inplace_z)(data, n, rev);
  }
  static void scale(double factor, double* data, int32_t count) { BVR_SFX(fft_scale_vec_d)(factor, data, count); }
  static int32_t split(const spec_type* spec, const double* src, double* dst, int32_t order, void* work) {
    return Fwd ? BVR_SFX(fft_split_fwd_z)(spec, src, dst, order, work)
               : BVR_SFX(fft_split_inv_z)(spec, src, dst, order, work);
  }
};

template <class Real, bool Fwd>
int32_t drive(const Real* src, Real* dst, const fft_pow2_spec* handle, void* work) {
  using k = kernels<Real, Fwd>;
  if (handle == nullptr) return fft_sts_null_ptr;
  const auto* spec = reinterpret_cast<const typename k::spec_type*>(handle);
  if (spec->tag != k::tag) return fft_sts_bad_tag;
  if (src == nullptr || dst == nullptr) return fft_sts_null_ptr;
  const int32_t order = spec->order;
  const bool scaled = (Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0;

  if (order <= 3) {
    const auto& row = k::codelets();
    if (scaled) row.scaled[order](src, dst, spec->scale);
    else row.plain[order](src, dst);
    return fft_sts_ok;
  }
  // Work buffer: the caller's, aligned up to 32 bytes, or one of our own.
  void* buffer = nullptr;
  void* owned = nullptr;
  if (spec->work_bytes > 0) {
    if (work != nullptr) {
      buffer = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(work) + 31) & ~uintptr_t{31});
    } else {
      owned = engine_alloc(spec->work_bytes);
      if (owned == nullptr) return fft_sts_no_memory;
      buffer = owned;
    }
  }

  // Split orders: the split driver scales as it goes; a failure of its
  // out-of-place copy is the transform's status.
  if (order > k::limit) {
    const int32_t status = k::split(spec, src, dst, order, buffer);
    fft_aligned_free(owned);
    return status;
  }

  const int32_t n = int32_t{1} << order;
  if (order <= k::incache_max) {
    k::small(src, dst, n, spec->twiddles, spec->bitrev_table, buffer);
  } else {
    if (src == dst) k::bitrev_inplace(dst, n, spec->bitrev_table);
    else k::bitrev_copy(src, dst, n, spec->bitrev_table);
    k::passes(dst, n, spec->twiddles, buffer);
  }
  if (scaled) k::scale(spec->scale, dst, 2 * n);

  fft_aligned_free(owned);
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_pow2_fwd_c)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_pow2_inv_c)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_pow2_fwd_z)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_pow2_inv_z)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, false>(src, dst, spec, work);
}

BVR_END
