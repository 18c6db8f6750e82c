// Selects the traits header of the build being compiled (BVR_BUILD).
#pragma once

#if BVR_BUILD == 0
#include "services/builds/traits_gen.h"
#elif BVR_BUILD == 1
#include "services/builds/traits_sse.h"
#elif BVR_BUILD == 2
#include "services/builds/traits_sse2.h"
#elif BVR_BUILD == 3
#include "services/builds/traits_sse3.h"
#elif BVR_BUILD == 4
#include "services/builds/traits_ssse3.h"
#else
#error "BVR_BUILD must be 0..4"
#endif
