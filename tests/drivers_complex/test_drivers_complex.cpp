// Complex multi-transform and multi-dimensional transforms through the
// exports: batches, distances, interleaved sequences, strides of either sign,
// two to seven dimensions with padded, negative and different input and
// output strides; single and double precision, forward and backward, in place
// and out of place, under whatever processor level the run forces.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "drivers_test_support.h"

namespace {

using drv_test::run_all;
using drv_test::shape;

// Batches of one-dimensional transforms: contiguous (distance n on both
// sides), padded distances that differ between input and output, and
// interleaved sequences (stride = count, distance 1: the blocked road).
TEST(DriversComplex, BatchesOfOneDimensionalTransforms) {
  for (const int32_t n : {5, 16}) {
    for (const int32_t count : {1, 2, 3, 7, 17, 37, 100}) {
      const std::string tag = "n " + std::to_string(n) + " count " + std::to_string(count);
      run_all({"contiguous " + tag, {n}, count, {}, {}, n, n});
      run_all({"padded distances " + tag, {n}, count, {}, {}, n + 5, n + 3});
      run_all({"interleaved " + tag, {n}, count, {0, count}, {0, count}, 1, 1});
    }
  }
  // Long interleaved sequences take the wider blocks.
  run_all({"interleaved n 37 count 100", {37}, 100, {0, 100}, {0, 100}, 1, 1});
  run_all({"interleaved n 64 count 70", {64}, 70, {0, 70}, {0, 70}, 1, 1});
}

// Strides 2, 3 and -2 (with the offset that puts the last element at 0), one
// transform and several; and an interleaved layout with a negative stride.
TEST(DriversComplex, StridedOneDimensionalTransforms) {
  for (const int32_t n : {7, 13, 32}) {
    const std::string tag = " n " + std::to_string(n);
    run_all({"stride 2" + tag, {n}, 1, {0, 2}, {0, 2}});
    run_all({"stride 3 in, 2 out" + tag, {n}, 1, {0, 3}, {0, 2}});
    run_all({"stride -2" + tag, {n}, 1, {2 * (n - 1), -2}, {2 * (n - 1), -2}});
    run_all({"stride -2 in, 1 out" + tag, {n}, 1, {2 * (n - 1), -2}, {0, 1}});
    run_all({"stride 3, 3 transforms" + tag, {n}, 3, {1, 3}, {0, 2}, 3 * n + 1, 2 * n});
    run_all({"stride -5 interleaved, 3 transforms" + tag, {n}, 3, {5 * (n - 1), -5}, {5 * (n - 1), -5}, 1, 1});
  }
}

// Two dimensions: primes (the direct transform) both ways, padded strides,
// negative strides, a length of 1 on either side, and a larger power-of-two
// plane (128 x 32 in place of 100 x 40, whose lengths need mixed radix).
TEST(DriversComplex, TwoDimensionalTransforms) {
  run_all({"13 x 7", {13, 7}});
  run_all({"13 x 7, scaled", {13, 7}, 1, {}, {}, 0, 0, 0.25});
  run_all({"13 x 7 padded", {13, 7}, 1, {3, 1, 15}, {1, 2, 29}});
  run_all({"13 x 7 negative strides", {13, 7}, 1, {12 + 6 * 14, -1, -14}, {2 * 12, -2, 30}});
  run_all({"13 x 7, dimension 0 strided", {13, 7}, 1, {0, 7, 1}, {0, 7, 1}});
  run_all({"1 x 7", {1, 7}});
  run_all({"13 x 1", {13, 1}});
  run_all({"128 x 32", {128, 32}});
  run_all({"64 x 37, two transforms", {64, 37}, 2, {}, {}, 64 * 37, 64 * 37 + 7});
}

// Three to seven dimensions.
TEST(DriversComplex, HigherDimensionalTransforms) {
  run_all({"7 x 5 x 3", {7, 5, 3}});
  run_all({"5 x 3 x 7, padded input, other output", {5, 3, 7}, 1, {0, 1, 7, 40}, {0, 2, 13, 70}});
  run_all({"5 x 3 x 7, negative dimension 2", {5, 3, 7}, 1, {6 * 40, 1, 7, -40}, {0, 1, 5, 15}});
  run_all({"7 x 5 x 1", {7, 5, 1}});
  run_all({"2 x 3 x 4 x 5", {2, 3, 4, 5}});
  run_all({"2 x 3 x 4 x 5 strided dimension 0", {2, 3, 4, 5}, 1, {0, 3, 7, 23, 100}, {0, 2, 5, 16, 70}});
  run_all({"2 x 3 x 1 x 2 x 3 x 2 x 2, two transforms", {2, 3, 1, 2, 3, 2, 2}, 2, {}, {}, 144, 150});
  run_all({"16 x 3 x 37", {16, 3, 37}});
}

// Distance 0 in place: the same array is transformed count times in a row.
TEST(DriversComplex, DistanceZeroInPlaceRepeatsTheTransform) {
  const int32_t n = 7, count = 3;
  drv_test::descriptor d(DFTI_DOUBLE, {n});
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, count), 0);
  ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, 0), 0);
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {0, 2}), 0);
  ASSERT_EQ(d.commit(), 0);
  std::vector<bvr_test::cld> x = bvr_test::random_complex(n, 3);
  std::vector<double> data(2 * 2 * n, -7.0);
  for (int32_t j = 0; j < n; ++j) {
    data[4 * j] = static_cast<double>(x[j].real());
    data[4 * j + 1] = static_cast<double>(x[j].imag());
    x[j] = bvr_test::cld(data[4 * j], data[4 * j + 1]);
  }
  ASSERT_EQ(dfti_compute_forward_z(&d.h, data.data()), 0);
  for (int32_t t = 0; t < count; ++t) x = bvr_test::reference_dft(x, -1);
  std::vector<double> got(2 * n);
  for (int32_t j = 0; j < n; ++j) {
    got[2 * j] = data[4 * j];
    got[2 * j + 1] = data[4 * j + 1];
    EXPECT_EQ(data[4 * j + 2], -7.0);
    EXPECT_EQ(data[4 * j + 3], -7.0);
  }
  EXPECT_LE(bvr_test::rel_rms_error(got.data(), x), bvr_test::accuracy_bound<double>(n));
}

}  // namespace
