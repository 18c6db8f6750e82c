// The two-dimensional conjugate-even transforms of this build, which this
// version of the library does not provide: every one refuses with
// DFTI_UNIMPLEMENTED and touches nothing (see descriptor/dft_refusals.h).
#include <cstdint>

#include "descriptor/dft_refusals.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {
// The refusal holds only while the drivers are missing.
static_assert(dft_refusals::real_cce_drivers, "conjugate-even drivers present: remove these refusing bodies");
constexpr int32_t refused = DFTI_UNIMPLEMENTED;
}  // namespace

int32_t BVR_SFX(dft_2d_forward_s_cce)(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                      dft_descriptor_rec*, void*) {
  return refused;
}

int32_t BVR_SFX(dft_2d_backward_s_cce)(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                       dft_descriptor_rec*, void*) {
  return refused;
}

int32_t BVR_SFX(dft_2d_forward_d_cce)(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                      dft_descriptor_rec*, void*) {
  return refused;
}

int32_t BVR_SFX(dft_2d_backward_d_cce)(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                       dft_descriptor_rec*, void*) {
  return refused;
}

BVR_END
