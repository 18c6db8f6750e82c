// The power-of-two kernels of the build being compiled, one entry each with
// the same signature in every build: scaling, the plain bit reversal, the
// radix-4 passes, the in-cache kernel, the blocks path, the split driver, and
// the whole transform of an order in the build's regime for it.
// The drivers (fft_pow2_drivers.cpp, pow2_split.cpp) call these entries and
// never branch on the build; each entry branches inside on what the build
// does with the precision:
// - a precision the build packs (simd_precision<Real>) runs the SIMD kernels:
//   split layout inside, a work buffer when the data is not 16-byte aligned;
// - any other precision runs the x87 kernels: interleaved throughout, no work
//   buffer, no in-cache kernel.
// The entries are templates on the precision, so a kernel that the build
// lacks, or that has another signature in it, is named only in a branch the
// build discards.
//
// Per-build header: included only by the builds' own sources, and everything
// is defined inside the including build's namespace.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/fft_pow2_spec.h"
#include "engine/fft_vector.h"
#include "engine/pow2/pow2_bitrev.h"
#include "engine/pow2/pow2_blocks.h"
#include "engine/pow2/pow2_direct_z.h"
#include "engine/pow2/pow2_incache.h"
#include "engine/pow2/pow2_radix4.h"
#include "engine/pow2/pow2_split.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace pow2 {

// The spec layout of a precision.
template <class Real>
using spec_t = std::conditional_t<sizeof(Real) == 4, fft_pow2_spec_s, fft_pow2_spec_d>;

// The x87 precisions have no in-cache kernel: their drivers go from the
// codelets (orders 0..3) straight to the bit reversal and the radix-4 passes.
static_assert(traits::simd_single || traits::pow2_incache_max_c <= 3, "no in-cache kernel of x87 single precision");
static_assert(traits::simd_double || traits::pow2_incache_max_z <= 3, "no in-cache kernel of x87 double precision");

// count reals of data times factor.
inline void scale(float factor, float* data, int32_t count) { BVR_SFX(fft_scale_vec_s)(factor, data, count); }
inline void scale(double factor, double* data, int32_t count) { BVR_SFX(fft_scale_vec_d)(factor, data, count); }

// Plain bit reversal (pow2_bitrev.h): the block scheme over the index table in
// the builds with SSE2, the pair-list scheme over the pair table otherwise.
inline void bitrev_copy(const float* src, float* dst, int32_t n, const int32_t* table) {
  BVR_SFX(fft_bitrev_copy_c)(src, dst, n, table);
}
inline void bitrev_copy(const double* src, double* dst, int32_t n, const int32_t* table) {
  BVR_SFX(fft_bitrev_copy_z)(src, dst, n, table);
}
inline void bitrev_inplace(float* data, int32_t n, const int32_t* table) {
  BVR_SFX(fft_bitrev_inplace_c)(data, n, table);
}
inline void bitrev_inplace(double* data, int32_t n, const int32_t* table) {
  BVR_SFX(fft_bitrev_inplace_z)(data, n, table);
}

// Radix-4 passes over n values standing in bit-reversed order, in place
// (pow2_radix4.h). interleave 1 asks for interleaved output, any other value
// leaves the SIMD passes' split layout; the x87 passes keep interleaved data
// and take neither the work buffer nor the interleave flag.
template <class Real, bool Fwd>
inline void radix4(Real* data, int32_t n, const void* twiddles, void* work, int32_t interleave) {
  const auto* t = static_cast<const Real*>(twiddles);
  if constexpr (simd_precision<Real>) {
    auto* w = static_cast<Real*>(work);
    if constexpr (sizeof(Real) == 4) {
      if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_c)(data, n, t, w, interleave);
      else BVR_SFX(fft_radix4_inv_c)(data, n, t, w, interleave);
    } else {
      if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_z)(data, n, t, w, interleave);
      else BVR_SFX(fft_radix4_inv_z)(data, n, t, w, interleave);
    }
  } else {
    (void)work, (void)interleave;
    if constexpr (sizeof(Real) == 4) {
      if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_c)(data, n, t);
      else BVR_SFX(fft_radix4_inv_c)(data, n, t);
    } else {
      if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_z)(data, n, t);
      else BVR_SFX(fft_radix4_inv_z)(data, n, t);
    }
  }
}

// In-cache kernel (pow2_incache.h) of the precisions the build packs; the x87
// precisions never come here (see the assertions above).
template <class Real, bool Fwd>
inline void incache(const Real* src, Real* dst, int32_t n, const void* twiddles, const int32_t* bitrev, void* work) {
  if constexpr (simd_precision<Real>) {
    const auto* t = static_cast<const Real*>(twiddles);
    auto* w = static_cast<Real*>(work);
    if constexpr (sizeof(Real) == 4) {
      if constexpr (Fwd) BVR_SFX(fft_small_fwd_c)(src, dst, n, t, bitrev, w);
      else BVR_SFX(fft_small_inv_c)(src, dst, n, t, bitrev, w);
    } else {
      if constexpr (Fwd) BVR_SFX(fft_small_fwd_z)(src, dst, n, t, bitrev, w);
      else BVR_SFX(fft_small_inv_z)(src, dst, n, t, bitrev, w);
    }
  } else {
    (void)src, (void)dst, (void)n, (void)twiddles, (void)bitrev, (void)work;
  }
}

// Blocks path of a whole array (last_interleave 1) or of one row (0) of the
// split driver, the direction's scale applied to the leaves (pow2_blocks.h).
// The builds whose column passes serve every level (traits::pow2_level_simd)
// never take it: there it does nothing.
template <class Real, bool Fwd>
inline void blocks(const spec_t<Real>* spec, Real* data, int32_t n, void* work, int32_t last_interleave) {
  if constexpr (traits::pow2_level_simd) {
    (void)spec, (void)data, (void)n, (void)work, (void)last_interleave;
  } else if constexpr (simd_precision<Real>) {
    // SSE form (single precision packed while double stays on the x87 unit):
    // its last combine stage interleaves at the top level only.
    if (last_interleave == 1) {
      if constexpr (Fwd) BVR_SFX(fft_split_fwd_blocks_c)(spec, data, n, work);
      else BVR_SFX(fft_split_inv_blocks_c)(spec, data, n, work);
    } else {
      const auto* table = static_cast<const Real*>(spec->combine_twiddles);
      if constexpr (Fwd) BVR_SFX(fft_split_fwd_blocks_rec_c)(spec, data, n, table, work, 0);
      else BVR_SFX(fft_split_inv_blocks_rec_c)(spec, data, n, table, work, 0);
    }
  } else {
    // x87 form: interleaved throughout.
    (void)last_interleave;
    if constexpr (sizeof(Real) == 4) {
      if constexpr (Fwd) BVR_SFX(fft_split_fwd_blocks_c)(spec, data, n, work);
      else BVR_SFX(fft_split_inv_blocks_c)(spec, data, n, work);
    } else {
      if constexpr (Fwd) BVR_SFX(fft_split_fwd_blocks_z)(spec, data, n, work);
      else BVR_SFX(fft_split_inv_blocks_z)(spec, data, n, work);
    }
  }
}

// Split driver of the orders above the build's limit (pow2_split.h).
template <class Real, bool Fwd>
inline int32_t split(const spec_t<Real>* spec, const Real* src, Real* dst, int32_t order, void* work) {
  if constexpr (sizeof(Real) == 4) {
    if constexpr (Fwd) return BVR_SFX(fft_split_fwd_c)(spec, src, dst, order, work);
    else return BVR_SFX(fft_split_inv_c)(spec, src, dst, order, work);
  } else {
    if constexpr (Fwd) return BVR_SFX(fft_split_fwd_z)(spec, src, dst, order, work);
    else return BVR_SFX(fft_split_inv_z)(spec, src, dst, order, work);
  }
}

// The regimes of the build for one precision: the in-cache kernel up to
// incache_max, bit reversal and radix-4 passes up to limit, the split driver
// above.
template <class Real>
inline constexpr int incache_max = sizeof(Real) == 4 ? traits::pow2_incache_max_c : traits::pow2_incache_max_z;
template <class Real>
inline constexpr int limit = sizeof(Real) == 4 ? traits::pow2_limit_c : traits::pow2_limit_z;

// The n values at dst multiplied by the spec's scale when the direction's
// flag is set.
template <class Real, bool Fwd>
inline void scale_result(const spec_t<Real>* spec, Real* dst, int32_t n) {
  if ((Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0) scale(spec->scale, dst, 2 * n);
}

// The short double-precision lengths of the whole-vector kernels
// (pow2_direct_z.h), unscaled: true when the order is one of them and the
// transform is done, false otherwise (nothing done). They read no table and
// no work area, so the drivers call them directly, as the in-cache kernel,
// whose range they lie in, would.
template <class Real, bool Fwd>
inline bool direct(const Real* src, Real* dst, int32_t order) {
#if BVR_SIMD_DOUBLE
  if constexpr (sizeof(Real) == 8) {
    static_assert(traits::pow2_direct_max_z <= traits::pow2_incache_max_z,
                  "the short kernels lie in the in-cache range");
    return order <= traits::pow2_direct_max_z &&
           pow2z_direct::run<Fwd>(src, dst, ptrdiff_t{1} << order, traits::pow2_direct_max_z);
  }
#endif
  (void)src, (void)dst, (void)order;
  return false;
}

// direct() on the spec's order, the result scaled as the spec says.
template <class Real, bool Fwd>
inline bool direct_scaled(const spec_t<Real>* spec, const Real* src, Real* dst) {
  if (!direct<Real, Fwd>(src, dst, spec->order)) return false;
  scale_result<Real, Fwd>(spec, dst, int32_t{1} << spec->order);
  return true;
}

// direct_scaled() for a caller that holds non-null arrays and a spec handle
// its driver has not checked yet (the arbitrary-length entries, on their
// power-of-two road): false, nothing done, for a null handle, a spec of
// another tag or a length the whole-vector kernels do not take, which the
// driver then handles (and reports). It spares the short lengths the
// driver's call and its work-area setup, which they do not use.
template <class Real, bool Fwd>
inline bool direct_spec(const fft_pow2_spec* handle, const Real* src, Real* dst) {
  if (handle == nullptr) return false;
  const auto* spec = reinterpret_cast<const spec_t<Real>*>(handle);
  return spec->tag == (sizeof(Real) == 4 ? fft_tag_pow2_c : fft_tag_pow2_z) &&
         direct_scaled<Real, Fwd>(spec, src, dst);
}

// The 2^order point complex transform of src into dst (src == dst allowed),
// order 3 or above, with the spec's tables and in the regime its order falls
// in; multiplied by the spec's scale when the direction's flag is set. The
// complex drivers take it from order 4, the real drivers from a half length
// of order 3, where the x87 precisions, which have no in-cache kernel, take
// the bit reversal and the radix-4 passes. Returns the split driver's status
// on its orders (a failure of its out-of-place copy), else 0.
template <class Real, bool Fwd>
inline int32_t transform(const spec_t<Real>* spec, const Real* src, Real* dst, int32_t order, void* work) {
  // The split driver scales as it goes.
  if (order > limit<Real>) return split<Real, Fwd>(spec, src, dst, order, work);
  const int32_t n = int32_t{1} << order;
  if (simd_precision<Real> && order <= incache_max<Real>) {
    incache<Real, Fwd>(src, dst, n, spec->twiddles, spec->bitrev_table, work);
  } else {
    if (src == dst) bitrev_inplace(dst, n, spec->bitrev_table);
    else bitrev_copy(src, dst, n, spec->bitrev_table);
    radix4<Real, Fwd>(dst, n, spec->twiddles, work, 1);
  }
  scale_result<Real, Fwd>(spec, dst, n);
  return 0;
}

}  // namespace pow2
BVR_END
