// Complex power-of-two transforms of the split regime through the exported
// descriptor functions, at the running level (the suite runs every level):
// the first split order of each precision, forward and backward, in place
// and out of place, with the descriptor's scale, and two transforms of one
// descriptor, against the long-double reference (the engine-level tests
// cover the other orders).
#include <gtest/gtest.h>

#include <string>

#include "tests/drivers_complex/drivers_test_support.h"

namespace {

// The first order of the running level's split regime, single and double.
drv_test::pow2_limits first_split_orders() {
  const drv_test::pow2_limits lim = drv_test::level_pow2_limits();
  return {lim.c + 1, lim.z + 1};
}

template <class Real>
void run_order(int order) {
  const int32_t n = int32_t{1} << order;
  const std::string what = "2^" + std::to_string(order);
  for (const bool forward : {true, false}) {
    for (const bool in_place : {true, false}) drv_test::run<Real>({what, {n}}, forward, in_place);
  }
}

TEST(Pow2SplitExports, FirstSplitOrdersOfTheRunningLevel) {
  const drv_test::pow2_limits first = first_split_orders();
  run_order<float>(first.c);
  run_order<double>(first.z);
}

TEST(Pow2SplitExports, ScaleAndSeveralTransforms) {
  const drv_test::pow2_limits first = first_split_orders();
  const int32_t nc = int32_t{1} << first.c, nz = int32_t{1} << first.z;
  drv_test::run<float>({"scaled", {nc}, 1, {}, {}, 0, 0, 1.0 / nc}, false, false);
  drv_test::run<double>({"scaled", {nz}, 1, {}, {}, 0, 0, 0.25}, true, true);
  drv_test::run<float>({"two transforms", {nc}, 2, {}, {}, nc, nc}, true, true);
  drv_test::run<double>({"two transforms", {nz}, 2, {}, {}, nz, nz}, false, false);
}

}  // namespace
