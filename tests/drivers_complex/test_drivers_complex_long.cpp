// Long one-dimensional complex transforms through the exports: power-of-two
// lengths above the direct-call limits, in cache and in the split regime,
// batches of long sequences, and the lengths that need mixed radix or
// Bluestein, alone, in batches and as dimensions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers_test_support.h"

namespace {

// One-dimensional lengths above the direct-call limits: powers of two (in
// cache, or in the split regime of the generic and SSE builds).
TEST(DriversComplex, LongOneDimensionalTransforms) {
  for (const int order : {9, 10, 11, 12}) {
    const int32_t n = int32_t{1} << order;
    for (const bool forward : {true, false}) {
      for (const bool in_place : {true, false}) {
        drv_test::run<float>({"2^" + std::to_string(order), {n}}, forward, in_place);
        drv_test::run<double>({"2^" + std::to_string(order), {n}}, forward, in_place);
      }
    }
  }
  // A batch of long sequences, strided.
  drv_test::run<double>({"512 x 3 strided", {512}, 3, {0, 2}, {1, 3}, 1100, 1600}, true, false);
  drv_test::run<float>({"1024 x 2 interleaved", {1024}, 2, {0, 2}, {0, 2}, 1, 1}, false, true);
}

// Every power-of-two order from 0 up to the first order of the running
// level's split regime computes through the exports.
TEST(DriversComplex, EveryPowerOfTwoOrderUpToTheFirstSplitOrder) {
  const drv_test::pow2_limits lim = drv_test::level_pow2_limits();
  for (int order = 0; order <= lim.c + 1; ++order) {
    const int32_t n = int32_t{1} << order;
    for (const bool forward : {true, false}) {
      for (const bool in_place : {true, false}) {
        drv_test::run<float>({"single 2^" + std::to_string(order), {n}}, forward, in_place);
      }
    }
  }
  for (int order = 0; order <= lim.z + 1; ++order) {
    const int32_t n = int32_t{1} << order;
    for (const bool forward : {true, false}) {
      for (const bool in_place : {true, false}) {
        drv_test::run<double>({"double 2^" + std::to_string(order), {n}}, forward, in_place);
      }
    }
  }
}

// Mixed-radix lengths in natural order through the exports, below and above
// the direct-call limits and around the group limits of both precisions.
TEST(DriversComplex, MixedRadixLengthsThroughTheExports) {
  const int32_t lengths[] = {6,   10,  12,  15,   24,   28,   45,   60,   72,   77,   90,   100,  105, 150,
                             298, 500, 504, 1000, 1050, 2000, 2016, 2025, 4004, 6000, 139 * 149};
  for (const int32_t n : lengths) {
    for (const bool forward : {true, false}) {
      for (const bool in_place : {true, false}) {
        drv_test::run<float>({"single " + std::to_string(n), {n}}, forward, in_place);
        drv_test::run<double>({"double " + std::to_string(n), {n}}, forward, in_place);
      }
    }
  }
}

// Bluestein, scrambled-capable mixed-radix and split-regime lengths inside
// batches (strided, with distances) and as dimensions of two-dimensional
// transforms, where the drivers give the one-dimensional engine its rows and
// columns one at a time and must hand it enough work space.
TEST(DriversComplex, LongLengthsInBatchesAndDimensions) {
  const drv_test::pow2_limits lim = drv_test::level_pow2_limits();
  const int32_t split_c = int32_t{1} << (lim.c + 1);
  const int32_t split_z = int32_t{1} << (lim.z + 1);
  drv_test::run_all({"151 x 3", {151}, 3, {}, {}, 151, 151});
  drv_test::run_all({"1009 x 2 strided", {1009}, 2, {0, 2}, {1, 3}, 2020, 3030});
  drv_test::run_all({"2-D 151 x 12", {151, 12}});
  drv_test::run_all({"2-D 20 x 1009", {20, 1009}});
  drv_test::run_all({"2-D 3 x 6000", {3, 6000}});
  for (const bool forward : {true, false}) {
    for (const bool in_place : {true, false}) {
      drv_test::run<float>({"single split order x 2", {split_c}, 2, {}, {}, split_c + 3, split_c + 5}, forward,
                           in_place);
      drv_test::run<double>({"double split order x 2", {split_z}, 2, {}, {}, split_z + 3, split_z + 5}, forward,
                            in_place);
      drv_test::run<float>({"2-D single 3 x split order", {3, split_c}}, forward, in_place);
      drv_test::run<double>({"2-D double split order x 3", {split_z, 3}}, forward, in_place);
    }
  }
}

}  // namespace
