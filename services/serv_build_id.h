// A build-identity function per build and its dispatcher: the smallest
// computational module, which shows which build a dispatcher picked.
#pragma once

#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int, serv_build_level, ())

namespace bvr {
// The level of the build that the dispatcher picked for this process.
int serv_build_level();
}  // namespace bvr
