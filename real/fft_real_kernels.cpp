// Per-format real kernels of one build (see fft_real_kernels.h): the twelve
// families are one procedure over precision, direction and format. Each build
// calls its own copies of the engine routines, codelets, split steps and real
// transforms, and reads its own rows of the real codelet table.
#include "real/fft_real_kernels.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_alloc.h"
#include "engine/fft_dft_ops.h"
#include "engine/fft_dft_spec.h"
#include "engine/fft_mixed_plan.h"
#include "real/fft_real_bluestein.h"
#include "real/fft_real_codelets.h"
#include "real/fft_real_direct.h"
#include "real/fft_real_formats.h"
#include "real/fft_real_mixed.h"
#include "real/fft_real_pow2.h"
#include "real/fft_real_split.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// The real routines of this build by precision.
template <class Real>
struct real_ops;
template <>
struct real_ops<float> {
  template <bool Fwd, bool Pack>
  static int32_t pow2(const float* src, float* dst, const fft_pow2_spec* spec, void* work) {
    if constexpr (Fwd && Pack) return BVR_SFX(fft_real_pow2_fwd_pack_s)(src, dst, spec, work);
    else if constexpr (Fwd) return BVR_SFX(fft_real_pow2_fwd_s)(src, dst, spec, work);
    else if constexpr (Pack) return BVR_SFX(fft_real_pow2_bwd_pack_s)(src, dst, spec, work);
    else return BVR_SFX(fft_real_pow2_bwd_s)(src, dst, spec, work);
  }
  template <bool Pack>
  static void fwd_post(float* data, int32_t m, const void* table) {
    if constexpr (Pack) BVR_SFX(fft_real_fwd_post_pack_s)(data, m, static_cast<const float*>(table));
    else BVR_SFX(fft_real_fwd_post_s)(data, m, static_cast<const float*>(table));
  }
  template <bool Pack>
  static void bwd_pre(const float* src, float* dst, int32_t m, const void* table) {
    if constexpr (Pack) BVR_SFX(fft_real_bwd_pre_pack_s)(src, dst, m, static_cast<const float*>(table));
    else BVR_SFX(fft_real_bwd_pre_s)(src, dst, m, static_cast<const float*>(table));
  }
  template <bool Fwd>
  static void direct(const float* src, float* dst, int32_t n, const fft_direct_table* table, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_real_fwd_direct_s)(src, dst, n, table, work);
    else BVR_SFX(fft_real_bwd_direct_s)(src, dst, n, table, work);
  }
  template <bool Fwd>
  static void mixed(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_real_fwd_mixed_s)(spec, src, dst, work);
    else BVR_SFX(fft_real_bwd_mixed_s)(spec, src, dst, work);
  }
  template <bool Fwd>
  static int32_t bluestein(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
    if constexpr (Fwd) return BVR_SFX(fft_real_fwd_bluestein_s)(spec, src, dst, work);
    else return BVR_SFX(fft_real_bwd_bluestein_s)(spec, src, dst, work);
  }
};
template <>
struct real_ops<double> {
  template <bool Fwd, bool Pack>
  static int32_t pow2(const double* src, double* dst, const fft_pow2_spec* spec, void* work) {
    if constexpr (Fwd && Pack) return BVR_SFX(fft_real_pow2_fwd_pack_d)(src, dst, spec, work);
    else if constexpr (Fwd) return BVR_SFX(fft_real_pow2_fwd_d)(src, dst, spec, work);
    else if constexpr (Pack) return BVR_SFX(fft_real_pow2_bwd_pack_d)(src, dst, spec, work);
    else return BVR_SFX(fft_real_pow2_bwd_d)(src, dst, spec, work);
  }
  template <bool Pack>
  static void fwd_post(double* data, int32_t m, const void* table) {
    if constexpr (Pack) BVR_SFX(fft_real_fwd_post_pack_d)(data, m, static_cast<const double*>(table));
    else BVR_SFX(fft_real_fwd_post_d)(data, m, static_cast<const double*>(table));
  }
  template <bool Pack>
  static void bwd_pre(const double* src, double* dst, int32_t m, const void* table) {
    if constexpr (Pack) BVR_SFX(fft_real_bwd_pre_pack_d)(src, dst, m, static_cast<const double*>(table));
    else BVR_SFX(fft_real_bwd_pre_d)(src, dst, m, static_cast<const double*>(table));
  }
  template <bool Fwd>
  static void direct(const double* src, double* dst, int32_t n, const fft_direct_table* table, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_real_fwd_direct_d)(src, dst, n, table, work);
    else BVR_SFX(fft_real_bwd_direct_d)(src, dst, n, table, work);
  }
  template <bool Fwd>
  static void mixed(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
    if constexpr (Fwd) BVR_SFX(fft_real_fwd_mixed_d)(spec, src, dst, work);
    else BVR_SFX(fft_real_bwd_mixed_d)(spec, src, dst, work);
  }
  template <bool Fwd>
  static int32_t bluestein(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
    if constexpr (Fwd) return BVR_SFX(fft_real_fwd_bluestein_d)(spec, src, dst, work);
    else return BVR_SFX(fft_real_bwd_bluestein_d)(spec, src, dst, work);
  }
};

using std::ptrdiff_t;

// ---- Format conversions (real/fft_real_formats.h) ----

template <class Real, int32_t Format>
void from_perm(Real* d, ptrdiff_t n) {
  if constexpr (Format == fft_real_fmt_pack) real_formats::perm_to_pack(d, n);
  else if constexpr (Format == fft_real_fmt_ccs) real_formats::perm_to_ccs(d, n);
}

template <class Real, int32_t Format>
void to_perm(const Real* s, Real* d, ptrdiff_t n) {
  if constexpr (Format == fft_real_fmt_pack) real_formats::pack_to_perm(s, d, n);
  else if constexpr (Format == fft_real_fmt_ccs) real_formats::ccs_to_perm(s, d, n);
}

// ---- Transform in PERM order ----

// Whether the mixed-radix plan of an even length's half transform runs the
// forward split step in its last pass (fft_mixed_pfa_split: double precision,
// SIMD builds), and that transform with its split step, the results in PERM
// or (Pack) PACK order.
template <class Real>
bool split_in_last_pass(const fft_dft_spec_t<Real>* spec) {
  if constexpr (sizeof(Real) == 8 && traits::mixed_vector_layouts) {
    return spec->mixed_flag != 0 && fft_mixed_pfa_split(spec);
  } else {
    (void)spec;
    return false;
  }
}
template <bool Pack, class Real>
void mixed_with_split([[maybe_unused]] const fft_dft_spec_t<Real>* spec, [[maybe_unused]] const Real* src,
                      [[maybe_unused]] Real* dst, [[maybe_unused]] void* w) {
  if constexpr (sizeof(Real) == 8 && traits::mixed_vector_layouts)
    BVR_SFX(fft_mixed_fwd_split_z)(spec, src, dst, w, Pack ? 1 : 0);
}

// The forward transform of n >= 5 reals into PERM order in dst, or (Pack)
// into PACK order, placed by the split step (odd n: PACK is PERM).
template <class Real, bool Pack = false>
int32_t forward_perm(const Real* src, Real* dst, const fft_dft_spec_t<Real>* spec, void* w) {
  using ops = fft_dft_ops<Real>;
  using rops = real_ops<Real>;
  const int32_t n = spec->length;
  // The power-of-two spec carries its own normalisation.
  if (spec->pow2_flag != 0) return rops::template pow2<true, Pack>(src, dst, spec->pow2_spec, w);

  if (n % 2 == 0) {
    // The n reals as m complex values, their m-point transform, the split.
    const int32_t m = n / 2;
    const bool split_done = split_in_last_pass(spec);
    if (split_done) {
      mixed_with_split<Pack>(spec, src, dst, w);
    } else if (spec->mixed_flag != 0) {
      ops::template mixed<true>(spec, src, dst, w);
    } else if (m > fft_dft_direct_limit) {
      const int32_t status = ops::bluestein(spec, src, dst, m, 1, w);
      if (status != fft_sts_ok) return status;
    } else {
      ops::direct(src, dst, m, 1, spec->direct_table, w);
    }
    if (!split_done) rops::template fwd_post<Pack>(dst, m, spec->split_fwd);
  } else if (spec->mixed_flag != 0) {
    rops::template mixed<true>(spec, src, dst, w);
  } else if (n > fft_dft_direct_limit_real_odd) {
    // A failed inner transform leaves dst unwritten: nothing to scale.
    const int32_t status = rops::template bluestein<true>(spec, src, dst, w);
    if (status != fft_sts_ok) return status;
  } else {
    rops::template direct<true>(src, dst, n, spec->direct_table, w);
  }
  if (spec->fwd_scale_flag != 0) ops::scale(spec->scale, dst, n);
  return fft_sts_ok;
}

// The backward transform of n >= 5 values from PERM order in `in` into dst
// (in is src or dst), or (Pack) from PACK order, read by the split step (odd
// n: PACK is PERM).
template <class Real, bool Pack = false>
int32_t backward_perm(const Real* in, Real* dst, const fft_dft_spec_t<Real>* spec, void* w) {
  using ops = fft_dft_ops<Real>;
  using rops = real_ops<Real>;
  const int32_t n = spec->length;
  if (spec->pow2_flag != 0) return rops::template pow2<false, Pack>(in, dst, spec->pow2_spec, w);

  if (n % 2 == 0) {
    const int32_t m = n / 2;
    rops::template bwd_pre<Pack>(in, dst, m, spec->split_bwd);
    if (spec->mixed_flag != 0) {
      ops::template mixed<false>(spec, dst, dst, w);
    } else if (m > fft_dft_direct_limit) {
      const int32_t status = ops::bluestein(spec, dst, dst, m, -1, w);
      if (status != fft_sts_ok) return status;
    } else {
      ops::direct(dst, dst, m, -1, spec->direct_table, w);
    }
  } else if (spec->mixed_flag != 0) {
    rops::template mixed<false>(spec, in, dst, w);
  } else if (n > fft_dft_direct_limit_real_odd) {
    const int32_t status = rops::template bluestein<false>(spec, in, dst, w);
    if (status != fft_sts_ok) return status;
  } else {
    rops::template direct<false>(in, dst, n, spec->direct_table, w);
  }
  if (spec->inv_scale_flag != 0) ops::scale(spec->scale, dst, n);
  return fft_sts_ok;
}

// ---- The kernels ----

template <class Real, bool Fwd, int32_t Format>
int32_t kernel(const Real* src, Real* dst, const fft_dft_spec_t<Real>* spec, void* work) {
  if (spec == nullptr) return fft_sts_null_ptr;
  if (spec->tag != fft_dft_ops<Real>::real_tag) return fft_sts_bad_tag;
  if (src == nullptr || dst == nullptr) return fft_sts_null_ptr;

  const int32_t n = spec->length;
  // Every created spec has n >= 1.
  if (n <= 0) return fft_sts_bad_size;
  if (n <= 4) {
    // The codelets work in PERM order whatever the row's format.
    const fft_codelet_half_t<Real>& row =
        (fft_real_codelet_table[traits::real_codelet_slot].*fft_real_rows_of<Real>::table)[Format * 2 +
                                                                                              (Fwd ? fft_real_fwd
                                                                                                   : fft_real_bwd)];
    const Real* in = src;
    if constexpr (!Fwd && Format != fft_real_fmt_perm) {
      to_perm<Real, Format>(src, dst, n);
      in = dst;
    }
    if ((Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0) row.scaled[n - 1](in, dst, spec->scale);
    else row.plain[n - 1](in, dst);
    if constexpr (Fwd) from_perm<Real, Format>(dst, n);
    return fft_sts_ok;
  }

  // The work area first, so that a failed allocation leaves dst untouched.
  const fft_work_area area(spec->work_bytes, work);
  if (area.failed()) return fft_sts_no_memory;

  if constexpr (Fwd) {
    // PACK is stored in place (by the split steps).
    if constexpr (Format == fft_real_fmt_pack) return forward_perm<Real, true>(src, dst, spec, area.get());
    const int32_t status = forward_perm(src, dst, spec, area.get());
    // The conversion runs whatever the status.
    from_perm<Real, Format>(dst, n);
    return status;
  } else {
    // PACK is read where it is (the split steps read it).
    if constexpr (Format == fft_real_fmt_pack) return backward_perm<Real, true>(src, dst, spec, area.get());
    const Real* in = src;
    if constexpr (Format != fft_real_fmt_perm) {
      to_perm<Real, Format>(src, dst, n);
      in = dst;
    }
    return backward_perm(in, dst, spec, area.get());
  }
}

}  // namespace

#define BVR_FFT_REAL_KERNEL_DEFINE(dir, fwd, fmt, format)                                                          \
  int32_t BVR_SFX(fft_real_##dir##_##fmt##_d)(const double* src, double* dst, const fft_dft_spec_d* spec,         \
                                               void* work) {                                                      \
    return kernel<double, fwd, format>(src, dst, spec, work);                                                     \
  }                                                                                                                \
  int32_t BVR_SFX(fft_real_##dir##_##fmt##_s)(const float* src, float* dst, const fft_dft_spec_s* spec,           \
                                               void* work) {                                                      \
    return kernel<float, fwd, format>(src, dst, spec, work);                                                      \
  }

BVR_FFT_REAL_KERNEL_DEFINE(fwd, true, perm, fft_real_fmt_perm)
BVR_FFT_REAL_KERNEL_DEFINE(bwd, false, perm, fft_real_fmt_perm)
BVR_FFT_REAL_KERNEL_DEFINE(fwd, true, pack, fft_real_fmt_pack)
BVR_FFT_REAL_KERNEL_DEFINE(bwd, false, pack, fft_real_fmt_pack)
BVR_FFT_REAL_KERNEL_DEFINE(fwd, true, ccs, fft_real_fmt_ccs)
BVR_FFT_REAL_KERNEL_DEFINE(bwd, false, ccs, fft_real_fmt_ccs)

#undef BVR_FFT_REAL_KERNEL_DEFINE

BVR_END
