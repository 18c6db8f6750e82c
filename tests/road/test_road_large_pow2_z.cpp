// Complex double-precision power-of-two transforms above 8192 points in
// backward-scrambled order, through the exports from create to free: commit
// binds the descriptor's own large kernels. The forward result is the
// reference in bit-reversed order, the backward transform takes bit-reversed
// input, each direction applies its scale once; in place and out of place,
// one transform and several, unit and other strides, arrays aligned to their
// element only.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "road_large_pow2.h"

namespace {

using road_large_pow2::request;

#ifdef BVR_ROAD_LARGE_POW2_Z_QUICK
const std::vector<int32_t> lengths = {1 << 14, 1 << 15};
#else
const std::vector<int32_t> lengths = {1 << 14, 1 << 15, 1 << 16, 1 << 17, 1 << 18, 1 << 19, 1 << 20};
#endif

const std::vector<request> requests = {
    {"one, in place", 1, 1, 0, true, 1.0, 0},
    {"one, in place, 8-byte aligned, scale 1/n", 1, 1, 0, true, 0.0, 8},
    {"one, out of place, 8-byte aligned, scale 0.25", 1, 1, 0, false, 0.25, 8},
    {"three, in place, stride 2, scale 0.5", 3, 2, 0, true, 0.5, 0},
    {"three interleaved, out of place", 3, 3, 1, false, 1.0, 0},
    {"two, out of place, padded distance, scale 2", 2, 1, -5, false, 2.0, 0},
};

TEST(RoadLargePow2Z, ScrambledTransformsMatchTheReference) {
  road_large_pow2::run_requests<double>(lengths, requests, 1 << 15);
}

TEST(RoadLargePow2Z, RoundTripsReturnTheInput) {
  for (const int32_t n : {1 << 14, 1 << 15})
    for (const int32_t normalised : {0, int32_t{DFTI_BACKWARD_SCALE}, int32_t{DFTI_FORWARD_SCALE}})
      road_large_pow2::round_trip<double>(n, normalised);
}

}  // namespace
