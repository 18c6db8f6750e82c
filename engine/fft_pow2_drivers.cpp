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
#include "engine/pow2/pow2_kernels.h"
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

// The tag, regime limits and codelets of one precision and direction; the
// kernels are the build's entries of pow2_kernels.h.
template <class Real, bool Fwd>
struct regimes;

template <bool Fwd>
struct regimes<float, Fwd> {
  static constexpr int32_t tag = fft_tag_pow2_c;
  static constexpr int incache_max = traits::pow2_incache_max_c;
  static constexpr int limit = traits::pow2_limit_c;
  static const fft_codelet_half_t<float>& codelets() {
    return Fwd ? BVR_SFX(fft_pow2_codelet_table).single_fwd : BVR_SFX(fft_pow2_codelet_table).single_inv;
  }
};

template <bool Fwd>
struct regimes<double, Fwd> {
  static constexpr int32_t tag = fft_tag_pow2_z;
  static constexpr int incache_max = traits::pow2_incache_max_z;
  static constexpr int limit = traits::pow2_limit_z;
  static const fft_codelet_half_t<double>& codelets() {
    return Fwd ? BVR_SFX(fft_pow2_codelet_table).double_fwd : BVR_SFX(fft_pow2_codelet_table).double_inv;
  }
};

template <class Real, bool Fwd>
int32_t drive(const Real* src, Real* dst, const fft_pow2_spec* handle, void* work) {
  using k = regimes<Real, Fwd>;
  if (handle == nullptr) return fft_sts_null_ptr;
  const auto* spec = reinterpret_cast<const pow2::spec_t<Real>*>(handle);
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
      owned = fft_engine_alloc(spec->work_bytes);
      if (owned == nullptr) return fft_sts_no_memory;
      buffer = owned;
    }
  }

  // Split orders: the split driver scales as it goes; a failure of its
  // out-of-place copy is the transform's status.
  if (order > k::limit) {
    const int32_t status = pow2::split<Real, Fwd>(spec, src, dst, order, buffer);
    fft_aligned_free(owned);
    return status;
  }

  const int32_t n = int32_t{1} << order;
  if (order <= k::incache_max) {
    pow2::incache<Real, Fwd>(src, dst, n, spec->twiddles, spec->bitrev_table, buffer);
  } else {
    if (src == dst) pow2::bitrev_inplace(dst, n, spec->bitrev_table);
    else pow2::bitrev_copy(src, dst, n, spec->bitrev_table);
    pow2::radix4<Real, Fwd>(dst, n, spec->twiddles, buffer, 1);
  }
  if (scaled) pow2::scale(spec->scale, dst, 2 * n);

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
