// Compiled once per build: reports the build's own level, taken from the
// build's traits.
#include "services/serv_build_id.h"

#include "services/bvr_build.h"

BVR_BEGIN

int BVR_SFX(serv_build_level)() { return traits::level; }

BVR_END
