// Complex single-precision power-of-two transforms above 32768 points in
// backward-scrambled order, through the exports from create to free: commit
// binds the descriptor's own large kernels. The forward result is the
// reference in bit-reversed order, the backward transform takes bit-reversed
// input, each direction applies its scale once; in place and out of place,
// one transform and several, unit and other strides.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "road_large_pow2.h"

namespace {

using road_large_pow2::request;

#ifdef BVR_ROAD_LARGE_POW2_QUICK
const std::vector<int32_t> lengths = {1 << 16};
#else
const std::vector<int32_t> lengths = {1 << 16, 1 << 17, 1 << 18, 1 << 19, 1 << 20, 1 << 21};
#endif

const std::vector<request> requests = {
    {"one, in place", 1, 1, 0, true, 1.0, 0},
    {"one, out of place, scale 1/n", 1, 1, 0, false, 0.0, 0},
    {"three, in place, stride 2, scale 0.5", 3, 2, 0, true, 0.5, 0},
    {"three interleaved, out of place", 3, 3, 1, false, 1.0, 0},
    {"two, out of place, padded distance, scale 2", 2, 1, -5, false, 2.0, 0},
};

TEST(RoadLargePow2, ScrambledTransformsMatchTheReference) {
  road_large_pow2::run_requests<float>(lengths, requests, 1 << 17);
}

TEST(RoadLargePow2, RoundTripsReturnTheInput) {
  for (const int32_t n : lengths.size() > 1 ? std::vector<int32_t>{1 << 16, 1 << 17} : lengths)
    for (const int32_t normalised : {0, int32_t{DFTI_BACKWARD_SCALE}}) road_large_pow2::round_trip<float>(n, normalised);
}

}  // namespace
