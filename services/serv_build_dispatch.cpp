// Dispatcher of the build-identity function.
#include <atomic>

#include "services/serv_build_id.h"
#include "services/serv_dispatch.h"

namespace bvr {

namespace {
using build_level_fn = int();
// Empty until the first call stores the picked build; later calls skip level detection.
std::atomic<build_level_fn*> build_level_cell{nullptr};
// Indexed by the processor level, 0 to 4.
build_level_fn* const build_level_builds[5] = BVR_BUILD_TABLE(serv_build_level);
}  // namespace

int serv_build_level() { return serv_dispatch_pick(build_level_cell, build_level_builds)(); }

}  // namespace bvr
