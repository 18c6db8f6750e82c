// Engine status to DFTI status, for the including build: 0 stays 0, an
// allocation failure is a memory error (1), every other engine failure is
// internal (7).
// For the per-build sources (BVR_BUILD defined).
#pragma once

#include <cstdint>

#include "brevantix.h"
#include "records/fft_spec.h"
#include "services/bvr_build.h"

BVR_BEGIN

inline int32_t BVR_SFX(dft_map_engine_status)(int32_t status) {
  if (status == fft_sts_ok) return DFTI_NO_ERROR;
  if (status == fft_sts_no_memory) return DFTI_MEMORY_ERROR;
  return DFTI_BVR_INTERNAL_ERROR;
}

BVR_END
