// Bluestein's chirp transform: the plan builder and the compute, per build
// (see fft_bluestein.h). Single and double precision share one body; a
// precision only chooses its table builder, vector routines, power-of-two
// spec and drivers, and pointwise product.
#include "engine/fft_bluestein.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/fft_alloc.h"
#include "engine/fft_dft_ops.h"
#include "engine/fft_pow2_drivers.h"
#include "engine/fft_pow2_spec.h"
#include "engine/fft_tables.h"
#include "engine/fft_vector.h"
#include "engine/mixed_radix/mr_bluestein.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// A byte count that the 32-bit sizes of the engine can hold.
inline bool fits(int64_t bytes) { return bytes >= 0 && bytes <= std::numeric_limits<int32_t>::max(); }

// Sizing of a plan of length m >= 1 whose complex values take value_bytes
// bytes, in 64 bits: the padded length M (the smallest power of two not below
// 2m - 1) and its order. False when the plan does not fit the engine's 32-bit
// sizes: an order above 30 (the largest power-of-two spec), or m values, M
// values plus the alignment slack, or (for a plan that builds its own table)
// 2m root values beyond INT32_MAX bytes.
bool plan_size(int64_t m, int64_t value_bytes, bool own_root, int64_t* padded, int32_t* order) {
  int64_t big = 1;
  int32_t k = 0;
  while (big < 2 * m - 1) {
    big *= 2;
    ++k;
  }
  *padded = big;
  *order = k;
  return k <= 30 && fits(value_bytes * m) && fits(value_bytes * big + fft_alloc_align) &&
         (!own_root || fits(value_bytes * 2 * m));
}

template <class Real>
struct prec;
template <>
struct prec<float> {
  static fft_root_table* root_table(int32_t length) { return BVR_SFX(fft_twiddles_c)(length); }
  static void conj_copy(const float* src, float* dst, int32_t n) { BVR_SFX(fft_conj_copy_c)(src, dst, n); }
  static void zero(float* vec, int32_t n) { BVR_SFX(fft_zero_c)(vec, n); }
  static void scale(float factor, float* vec, int32_t count) { BVR_SFX(fft_scale_vec_s)(factor, vec, count); }
  static int32_t pow2_create(fft_pow2_spec** out, int32_t order) {
    return BVR_SFX(fft_spec_create_c)(out, order, fft_norm_none, 0);
  }
  static int32_t pow2_work(const fft_pow2_spec* spec, int32_t* bytes) { return fft_spec_work_size_c(spec, bytes); }
  static int32_t fwd(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
    return BVR_SFX(fft_pow2_fwd_c)(src, dst, spec, work);
  }
  static int32_t inv(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
    return BVR_SFX(fft_pow2_inv_c)(src, dst, spec, work);
  }
  static void mul(const float* a, const float* b, float* out, int32_t count) {
    BVR_SFX(fft_pointwise_mul_c)(a, b, out, count);
  }
};
template <>
struct prec<double> {
  static fft_root_table* root_table(int32_t length) { return BVR_SFX(fft_twiddles_z)(length); }
  static void conj_copy(const double* src, double* dst, int32_t n) { BVR_SFX(fft_conj_copy_z)(src, dst, n); }
  static void zero(double* vec, int32_t n) { BVR_SFX(fft_zero_z)(vec, n); }
  static void scale(double factor, double* vec, int32_t count) { BVR_SFX(fft_scale_vec_d)(factor, vec, count); }
  static int32_t pow2_create(fft_pow2_spec** out, int32_t order) {
    return BVR_SFX(fft_spec_create_z)(out, order, fft_norm_none, 0);
  }
  static int32_t pow2_work(const fft_pow2_spec* spec, int32_t* bytes) { return fft_pow2_work_size_z(spec, bytes); }
  static int32_t fwd(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
    return BVR_SFX(fft_pow2_fwd_z)(src, dst, spec, work);
  }
  static int32_t inv(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
    return BVR_SFX(fft_pow2_inv_z)(src, dst, spec, work);
  }
  static void mul(const double* a, const double* b, double* out, int32_t count) {
    fft_dft_ops<double>::pointwise_mul(a, b, out, count);
  }
};

template <class Real>
int32_t init(fft_dft_spec_t<Real>* spec, int32_t m, const fft_root_table* root, int32_t root_length) {
  using P = prec<Real>;
  constexpr int64_t value_bytes = 2 * static_cast<int64_t>(sizeof(Real));
  const int64_t length = m;
  const int64_t twice = 2 * length;

  // Padded length (the smallest power of two not below 2m - 1) and every size
  // of the plan in 64 bits, so that no length of the 32-bit range can make
  // them wrap; a plan that does not fit the 32-bit sizes is refused before
  // anything is allocated.
  const bool own_root = static_cast<int64_t>(root_length) != twice;
  int64_t padded = 0;
  int32_t order = 0;
  if (!plan_size(length, value_bytes, own_root, &padded, &order)) return fft_sts_no_memory;
  const int32_t big = static_cast<int32_t>(padded);
  spec->blue_len = big;

  spec->chirp = fft_engine_alloc(value_bytes * length);
  if (spec->chirp == nullptr) return fft_sts_no_memory;
  spec->chirp_spectrum = fft_engine_alloc(value_bytes * padded);
  if (spec->chirp_spectrum == nullptr) return fft_sts_no_memory;

  // The chirp comes from a 2m-point root table: the spec's own for the half
  // length of an even real spec, else one built here for the moment.
  fft_root_table* own = nullptr;
  const fft_root_table* table = root;
  if (own_root) {
    own = P::root_table(static_cast<int32_t>(twice));
    if (own == nullptr) return fft_sts_no_memory;
    table = own;
  }
  // g(j) = w2m^(j^2): the exponent j^2 mod 2m is kept by one addition of
  // 2j + 1 and at most one subtraction per entry, and the entry is copied.
  {
    const fft_complex_t<Real>* w = fft_root_values<Real>(table);
    auto* chirp = static_cast<fft_complex_t<Real>*>(spec->chirp);
    int64_t exponent = 0;
    for (ptrdiff_t j = 0; j < length; ++j) {
      chirp[j] = w[exponent];
      exponent += 2 * static_cast<int64_t>(j) + 1;
      if (exponent >= twice) exponent -= twice;
    }
  }
  fft_aligned_free(own);

  // Filter h: conj(g) in entries 0..m-1, zeros up to M-1, then the mirror
  // h(M-k) = h(k) for k = 1..m-1 (M - k >= m, so the mirror lands in zeros).
  Real* h = static_cast<Real*>(spec->chirp_spectrum);
  P::conj_copy(static_cast<const Real*>(spec->chirp), h, m);
  if (length < padded) {
    P::zero(h + 2 * length, static_cast<int32_t>(padded - length));
    for (ptrdiff_t k = 1; k < length; ++k) {
      h[2 * (padded - k)] = h[2 * k];
      h[2 * (padded - k) + 1] = h[2 * k + 1];
    }
  }

  int32_t status = P::pow2_create(&spec->blue_spec, order);
  if (status != fft_sts_ok) return status;
  // Transformed once here, with the transform's own work buffer, and scaled
  // by 1/M so that the compute's two transforms run unscaled.
  status = P::fwd(h, h, spec->blue_spec, nullptr);
  if (status != fft_sts_ok) return status;
  P::scale(static_cast<Real>(1.0 / static_cast<double>(padded)), h, static_cast<int32_t>(2 * padded));

  int32_t inner = 0;
  status = P::pow2_work(spec->blue_spec, &inner);
  if (status != fft_sts_ok) return status;
  const int64_t work = static_cast<int64_t>(inner) + value_bytes * padded + fft_alloc_align;
  if (!fits(work)) return fft_sts_no_memory;
  spec->work_bytes = static_cast<int32_t>(work);
  return fft_sts_ok;
}

template <class Real>
int32_t compute(const fft_dft_spec_t<Real>* spec, const Real* src, Real* dst, int32_t m, int32_t direction,
                void* work) {
  using P = prec<Real>;
  const ptrdiff_t length = m;
  const int32_t big = spec->blue_len;
  const auto* chirp = static_cast<const Real*>(spec->chirp);
  const auto* spectrum = static_cast<const Real*>(spec->chirp_spectrum);
  // y: the M-point sequence, then the inner transform's work area (a 32-byte
  // boundary, M being a power of two of at least 4).
  Real* y = static_cast<Real*>(work);
  void* inner = y + 2 * static_cast<ptrdiff_t>(big);

  P::mul(chirp, src, y, m);  // y = g x; src is not read after this
  if (m < big) P::zero(y + 2 * length, big - m);
  int32_t status = P::fwd(y, y, spec->blue_spec, inner);
  if (status != fft_sts_ok) return status;
  P::mul(spectrum, y, y, big);
  status = P::inv(y, y, spec->blue_spec, inner);
  if (status != fft_sts_ok) return status;
  P::mul(chirp, y, dst, m);  // the forward transform, unnormalised

  // The inverse transform is the forward one read backwards:
  // X_inv(k) = X_fwd((m - k) mod m).
  if (direction < 0) {
    for (ptrdiff_t i = 1; i < length - i; ++i) {
      const ptrdiff_t k = length - i;
      const Real re = dst[2 * i], im = dst[2 * i + 1];
      dst[2 * i] = dst[2 * k];
      dst[2 * i + 1] = dst[2 * k + 1];
      dst[2 * k] = re;
      dst[2 * k + 1] = im;
    }
  }
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_bluestein_init_c)(fft_dft_spec_s* spec, int32_t m, const fft_root_table* root,
                                      int32_t root_length) {
  return init(spec, m, root, root_length);
}
int32_t BVR_SFX(fft_bluestein_init_z)(fft_dft_spec_d* spec, int32_t m, const fft_root_table* root,
                                      int32_t root_length) {
  return init(spec, m, root, root_length);
}

int32_t BVR_SFX(fft_bluestein_c)(const fft_dft_spec_s* spec, const float* src, float* dst, int32_t m,
                                 int32_t direction, void* work) {
  return compute(spec, src, dst, m, direction, work);
}
int32_t BVR_SFX(fft_bluestein_z)(const fft_dft_spec_d* spec, const double* src, double* dst, int32_t m,
                                 int32_t direction, void* work) {
  return compute(spec, src, dst, m, direction, work);
}

BVR_END
