// The descriptor's workspace, allocated last by commit, one copy per build.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

// work_per_user := the largest work need + 64; workspace := one share per user
// thread (one share with fewer than two). 0, or 1 after releasing the plan when
// the block cannot be had or its size is beyond the 32-bit range.
BVR_DECLARE_BUILDS(int32_t, dft_alloc_workspace, (dft_descriptor_rec * record0))
