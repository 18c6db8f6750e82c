// Real power-of-two drivers and their split steps (see fft_real_pow2.h).
#include "real/fft_real_pow2.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_alloc.h"
#include "engine/fft_pow2_spec.h"
#include "engine/pow2/pow2_kernels.h"
#include "real/fft_real_codelets.h"
#include "real/fft_real_split_pair.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// ---------------------------------------------------------------------------
// Split tables in the build's arrangement (pow2_real_tables.h): form 0 holds
// interleaved pairs from k = 0; forms 1 and 2 hold groups of `lanes` entries
// from k = 1, the first fields of the group then the second fields, form 2
// with the lanes of each two neighbours exchanged (k+1, k, k+3, k+2).

template <class Real>
inline constexpr int table_form = sizeof(Real) == 4 ? traits::pow2_real_form_c : traits::pow2_real_form_z;
static_assert(traits::pow2_real_form_z != 2, "the exchanged-lane form is single precision only");

template <class Real>
struct entry {
  Real first, second;
};

template <class Real>
inline entry<Real> table_entry(const Real* table, ptrdiff_t k) {
  if constexpr (table_form<Real> == 0) {
    return {table[2 * k], table[2 * k + 1]};
  } else {
    constexpr ptrdiff_t lanes = sizeof(Real) == 4 ? 4 : 2;
    const ptrdiff_t i = k - 1;
    const Real* group = table + 2 * lanes * (i / lanes);
    const ptrdiff_t lane = table_form<Real> == 2 ? ((i % lanes) ^ 1) : i % lanes;
    return {group[lane], group[lanes + lane]};
  }
}

template <class Real>
void fwd_post(Real* data, ptrdiff_t m, const Real* table) {
  for (ptrdiff_t k = 1; k < m / 2; ++k) {
    const entry<Real> w = table_entry(table, k);
    real_split::fwd_pair(data + 2 * k, data + 2 * (m - k), w.first, w.second);
  }
  data[m + 1] = -data[m + 1];
}

template <class Real>
void bwd_pre(const Real* src, Real* dst, ptrdiff_t m, const Real* table) {
  const Real mid_re = src[m], mid_im = src[m + 1];
  dst[m] = Real(2) * mid_re;
  dst[m + 1] = Real(-2) * mid_im;
  for (ptrdiff_t k = 1; k < m / 2; ++k) {
    const entry<Real> w = table_entry(table, k);
    real_split::bwd_pair(src + 2 * k, src + 2 * (m - k), dst + 2 * k, dst + 2 * (m - k), w.first, w.second);
  }
}

// ---------------------------------------------------------------------------
// Drivers.

template <class Real>
struct kind;
template <>
struct kind<float> {
  static constexpr int32_t tag = fft_tag_pow2_s;
  static constexpr int incache_max = traits::pow2_incache_max_c;
  static constexpr int limit = traits::pow2_limit_c;
};
template <>
struct kind<double> {
  static constexpr int32_t tag = fft_tag_pow2_d;
  static constexpr int incache_max = traits::pow2_incache_max_z;
  static constexpr int limit = traits::pow2_limit_z;
};

// The work area of one call: the caller's from its next 32-byte boundary, or
// one of our own released with this object.
class work_area {
 public:
  work_area(int32_t bytes, void* given) {
    if (bytes <= 0) return;
    if (given == nullptr) {
      owned_ = fft_engine_alloc(bytes);
      ptr_ = owned_;
    } else {
      ptr_ = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(given) + 31) & ~uintptr_t{31});
    }
    failed_ = ptr_ == nullptr;
  }
  ~work_area() { fft_aligned_free(owned_); }
  work_area(const work_area&) = delete;
  work_area& operator=(const work_area&) = delete;
  bool failed() const { return failed_; }
  void* get() const { return ptr_; }

 private:
  void* ptr_ = nullptr;
  void* owned_ = nullptr;
  bool failed_ = false;
};

// The m = 2^r point complex transform of src into dst (src == dst allowed)
// with the complex tables of the real spec, scaled as the spec asks; returns
// the split driver's status on its orders, else 0.
template <class Real, bool Fwd>
int32_t half_transform(const pow2::spec_t<Real>* spec, const Real* src, Real* dst, int32_t r, void* work) {
  using k = kind<Real>;
  if (r > k::limit) return pow2::split<Real, Fwd>(spec, src, dst, r, work);
  const int32_t m = int32_t{1} << r;
  // The x87 precisions have no in-cache kernel: there even the smallest half
  // length (r = 3, below the complex drivers' codelet bound) runs the bit
  // reversal and the radix-4 passes.
  if (simd_precision<Real> && r <= k::incache_max) {
    pow2::incache<Real, Fwd>(src, dst, m, spec->twiddles, spec->bitrev_table, work);
  } else {
    if (src == dst) pow2::bitrev_inplace(dst, m, spec->bitrev_table);
    else pow2::bitrev_copy(src, dst, m, spec->bitrev_table);
    pow2::radix4<Real, Fwd>(dst, m, spec->twiddles, work, 1);
  }
  if ((Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0) pow2::scale(spec->scale, dst, 2 * m);
  return fft_sts_ok;
}

template <class Real, bool Fwd>
int32_t drive(const Real* src, Real* dst, const fft_pow2_spec* handle, void* work) {
  if (handle == nullptr) return fft_sts_null_ptr;
  const auto* spec = reinterpret_cast<const pow2::spec_t<Real>*>(handle);
  if (spec->tag != kind<Real>::tag) return fft_sts_bad_tag;
  if (src == nullptr || dst == nullptr) return fft_sts_null_ptr;
  const int32_t order = spec->order;

  if (order <= 3) {
    const auto& row = (fft_real_pow2_codelet_table[traits::real_codelet_slot].*
                       fft_real_rows_of<Real>::pow2)[Fwd ? fft_real_fwd : fft_real_bwd];
    if ((Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0) row.scaled[order](src, dst, spec->scale);
    else row.plain[order](src, dst);
    return fft_sts_ok;
  }

  const work_area area(spec->work_bytes, work);
  if (area.failed()) return fft_sts_no_memory;
  const int32_t r = order - 1;
  const ptrdiff_t m = ptrdiff_t{1} << r;
  if constexpr (Fwd) {
    const int32_t status = half_transform<Real, true>(spec, src, dst, r, area.get());
    if (status != fft_sts_ok) return status;
    const Real zr = dst[0], zi = dst[1];
    dst[0] = zr + zi;
    dst[1] = zr - zi;
    fwd_post(dst, m, static_cast<const Real*>(spec->split_fwd));
  } else {
    const Real r0 = src[0], rm = src[1];
    dst[0] = r0 + rm;
    dst[1] = r0 - rm;
    bwd_pre(src, dst, m, static_cast<const Real*>(spec->split_bwd));
    const int32_t status = half_transform<Real, false>(spec, dst, dst, r, area.get());
    if (status != fft_sts_ok) return status;
  }
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_real_pow2_fwd_d)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_bwd_d)(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
  return drive<double, false>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_fwd_s)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, true>(src, dst, spec, work);
}
int32_t BVR_SFX(fft_real_pow2_bwd_s)(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
  return drive<float, false>(src, dst, spec, work);
}

void BVR_SFX(fft_real_pow2_fwd_post_d)(double* data, int32_t m, const double* table) { fwd_post(data, m, table); }
void BVR_SFX(fft_real_pow2_fwd_post_s)(float* data, int32_t m, const float* table) { fwd_post(data, m, table); }
void BVR_SFX(fft_real_pow2_bwd_pre_d)(const double* src, double* dst, int32_t m, const double* table) {
  bwd_pre(src, dst, m, table);
}
void BVR_SFX(fft_real_pow2_bwd_pre_s)(const float* src, float* dst, int32_t m, const float* table) {
  bwd_pre(src, dst, m, table);
}

BVR_END
