// The engine-status map of the descriptor layer (one copy per build; the
// generic build's copy is instantiated here).
#define BVR_BUILD 0
#include <gtest/gtest.h>

#include <cstdint>

#include "services/bvr_build.h"
#include "records/dft_status_map.h"

namespace {

TEST(RoadStatusMap, EngineStatusesBecomeDftiStatuses) {
  struct row {
    int32_t engine, dfti;
  };
  const row rows[] = {
      {bvr::fft_sts_ok, DFTI_NO_ERROR},
      {bvr::fft_sts_no_memory, DFTI_MEMORY_ERROR},
      {bvr::fft_sts_bad_size, DFTI_BVR_INTERNAL_ERROR},
      {bvr::fft_sts_null_ptr, DFTI_BVR_INTERNAL_ERROR},
      {bvr::fft_sts_bad_order, DFTI_BVR_INTERNAL_ERROR},
      {bvr::fft_sts_bad_norm, DFTI_BVR_INTERNAL_ERROR},
      {bvr::fft_sts_bad_tag, DFTI_BVR_INTERNAL_ERROR},
      {-1, DFTI_BVR_INTERNAL_ERROR},
      {5, DFTI_BVR_INTERNAL_ERROR},
  };
  for (const row& r : rows) {
    EXPECT_EQ(bvr::gen::dft_map_engine_status_gen(r.engine), r.dfti) << r.engine;
  }
}

}  // namespace
