// Dispatcher of the plan release: the build of the processor level, picked on
// the first call.
#include <atomic>

#include "frontends/dft_release.h"
#include "services/serv_dispatch.h"

namespace bvr {

namespace {
using release_plan_fn = int32_t(dft_descriptor_rec*);
std::atomic<release_plan_fn*> release_plan_cell{nullptr};
release_plan_fn* const release_plan_builds[5] = BVR_BUILD_TABLE(dft_release_plan);
}  // namespace

int32_t dft_release_plan(dft_descriptor_rec* record0) {
  return serv_dispatch_pick(release_plan_cell, release_plan_builds)(record0);
}

}  // namespace bvr
