// Release of everything a commit allocated for a descriptor: a build
// dispatcher over one release per build.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, dft_release_plan, (dft_descriptor_rec * record0))

namespace bvr {

// Releases the plan of the descriptor whose record 0 is given; always 0.
int32_t dft_release_plan(dft_descriptor_rec* record0);

}  // namespace bvr
