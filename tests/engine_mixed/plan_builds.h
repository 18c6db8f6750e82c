// The mixed-radix plan of every build, as the spec create makes it: the
// factoriser, the m-point root table, the plan builder and the teardown, by
// precision and build. Shared by the ordered and the scrambled plan tests.
#pragma once

#include <cstdint>

#include "engine/fft_dft_spec.h"
#include "engine/fft_factor.h"
#include "engine/fft_mixed_plan.h"
#include "engine/fft_tables.h"
#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace mrt {

template <class Real> struct builds;
template <> struct builds<float> {
  using spec = bvr::fft_dft_spec_s;
  static constexpr bvr::fft_root_table *(*root[BVR_BUILD_COUNT])(int32_t) =
      BVR_BUILD_TABLE(fft_twiddles_c);
  static constexpr int32_t (*plan[BVR_BUILD_COUNT])(
      spec *, int32_t, const bvr::fft_root_table *,
      int32_t) = BVR_BUILD_TABLE(fft_mixed_radix_plan_c);
  static constexpr void (*teardown[BVR_BUILD_COUNT])(spec *) =
      BVR_BUILD_TABLE(fft_dft_spec_teardown_single);
  static int32_t factorize(spec *s, int32_t n) {
    return bvr::fft_dft_factorize_single(s, n);
  }
  static constexpr const char *name = "single";
};
template <> struct builds<double> {
  using spec = bvr::fft_dft_spec_d;
  static constexpr bvr::fft_root_table *(*root[BVR_BUILD_COUNT])(int32_t) =
      BVR_BUILD_TABLE(fft_twiddles_z);
  static constexpr int32_t (*plan[BVR_BUILD_COUNT])(
      spec *, int32_t, const bvr::fft_root_table *,
      int32_t) = BVR_BUILD_TABLE(fft_mixed_radix_plan_z);
  static constexpr void (*teardown[BVR_BUILD_COUNT])(spec *) =
      BVR_BUILD_TABLE(fft_dft_spec_teardown_double);
  static int32_t factorize(spec *s, int32_t n) {
    return bvr::fft_dft_factorize_double(s, n);
  }
  static constexpr const char *name = "double";
};

} // namespace mrt
