// The real drivers of this build that this version of the library does not
// provide: the conjugate-even drivers (and, until the single-precision column
// pass and batching loop arrive, the single-precision real drivers). Every
// one refuses with DFTI_UNIMPLEMENTED and touches nothing (see
// descriptor/dft_refusals.h).
#include <cstdint>

#include "descriptor/dft_refusals.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {
// The refusal holds only while the drivers are missing.
static_assert(dft_refusals::real_cce_drivers, "conjugate-even drivers present: remove these refusing bodies");
static_assert(dft_refusals::real_single_drivers, "real single drivers present: remove their refusing bodies");
constexpr int32_t refused = DFTI_UNIMPLEMENTED;
}  // namespace

int32_t BVR_SFX(dft_driver_backward_s)(dft_descriptor_rec*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_forward_s)(dft_descriptor_rec*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_backward_s_out)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_forward_s_out)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_backward_s_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_backward_d_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_forward_s_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_forward_d_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }

int32_t BVR_SFX(dft_driver_2d_forward_s)(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                         dft_descriptor_rec*, void*) {
  return refused;
}

int32_t BVR_SFX(dft_driver_2d_backward_s)(void*, void*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                                          dft_descriptor_rec*, void*) {
  return refused;
}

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
