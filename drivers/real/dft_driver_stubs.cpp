// The conjugate-even drivers of this build, which this version of the library
// does not provide: every one refuses with DFTI_UNIMPLEMENTED and touches
// nothing (see descriptor/dft_refusals.h).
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

int32_t BVR_SFX(dft_driver_backward_s_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_backward_d_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_forward_s_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }
int32_t BVR_SFX(dft_driver_forward_d_cce)(dft_descriptor_rec*, void*, void*, int32_t, void*) { return refused; }

BVR_END
