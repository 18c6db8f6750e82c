// Commit: turns a configured descriptor into one that can compute. The export
// reaches dft_commit_check, which tests the handle and goes through the
// sequential step to the build dispatcher of the commit builds.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"

// One commit per build: (address of the caller's handle, already tested) ->
// DFTI status. A commit that fails leaves the descriptor uncommitted and
// without a plan.
BVR_DECLARE_BUILDS(int32_t, dft_commit, (dft_descriptor_rec * *handle))

namespace bvr {

// 3 for a null handle, 5 when record 0 does not begin with D, otherwise the
// result of dft_commit_sequential.
int32_t dft_commit_check(dft_descriptor_rec** handle);
// Computation always runs in the calling thread: threads_used := 1, then commit.
int32_t dft_commit_sequential(dft_descriptor_rec** handle);
// Build dispatcher of the commit builds.
int32_t dft_commit(dft_descriptor_rec** handle);

}  // namespace bvr
