// Long one-dimensional complex transforms through the exports: power-of-two
// lengths above the direct-call limits, in cache and in the split regime,
// batches of long sequences, and the lengths that need mixed radix or
// Bluestein.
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

// Mixed-radix and Bluestein lengths: refused at commit with 6 while the
// engine cannot plan them (nothing written, compute 2), else computed right.
TEST(DriversComplex, LengthsTheEngineMayRefuse) {
  for (const int32_t n : {6000, 10007}) {
    for (const int32_t precision : {DFTI_SINGLE, DFTI_DOUBLE}) {
      SCOPED_TRACE("n " + std::to_string(n));
      drv_test::descriptor probe(precision, {n});
      ASSERT_EQ(probe.status, 0);
      const int32_t status = probe.commit();
      ASSERT_TRUE(status == 0 || status == DFTI_UNIMPLEMENTED) << status;
      if (precision == DFTI_SINGLE) {
        drv_test::run<float>({"length " + std::to_string(n), {n}}, true, false, status);
      } else {
        drv_test::run<double>({"length " + std::to_string(n), {n}}, false, true, status);
      }
    }
  }
}

}  // namespace
