// Long one-dimensional complex transforms through the exports: power-of-two
// lengths above the direct-call limits up to the running level's power-of-two
// limit (the orders above it are refused at commit), batches of long
// sequences, and the lengths that need mixed radix or Bluestein.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drivers_test_support.h"

namespace {

// One-dimensional lengths above the direct-call limits: powers of two up to
// the build's power-of-two limit (the orders above it are refused at commit),
// and the lengths the engine cannot plan yet, which refuse cleanly.
TEST(DriversComplex, LongOneDimensionalTransforms) {
  const drv_test::pow2_limits lim = drv_test::level_pow2_limits();
  for (const int order : {9, 10, 11, 12}) {
    const int32_t n = int32_t{1} << order;
    for (const bool forward : {true, false}) {
      for (const bool in_place : {true, false}) {
        drv_test::run<float>({"2^" + std::to_string(order), {n}}, forward, in_place,
                             order <= lim.c ? 0 : DFTI_UNIMPLEMENTED);
        drv_test::run<double>({"2^" + std::to_string(order), {n}}, forward, in_place,
                              order <= lim.z ? 0 : DFTI_UNIMPLEMENTED);
      }
    }
  }
  // A batch of long sequences, strided.
  drv_test::run<double>({"512 x 3 strided", {512}, 3, {0, 2}, {1, 3}, 1100, 1600}, true, false);
  drv_test::run<float>({"1024 x 2 interleaved", {1024}, 2, {0, 2}, {0, 2}, 1, 1}, false, true);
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
