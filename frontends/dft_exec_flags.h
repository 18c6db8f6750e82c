// Execution flags, one copy per build: how the compute entries reach the
// functions that commit binds, and the user-slot busy flags.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

// Sets direct_call_eligible, direct_call, direct_2d_c and the real
// two-dimensional flags of record 0 from its settings, records the build's
// two-dimensional functions, and with two or more user threads allocates the
// zeroed busy flags. 0, or 1 when the busy flags cannot be had.
BVR_DECLARE_BUILDS(int32_t, dft_set_exec_flags, (dft_descriptor_rec * record0))
