// Complex power-of-two transforms of the split driver through the
// engine's drivers, single and double precision, forward and inverse, in place
// and out of place, against the oracle.
//
// Each process checks the build of the level it runs at: the suite runs this
// program once per forced level (BVR_CPU_LEVEL=0..4), so every build is called
// directly once. The orders of a build are chosen for what they exercise:
// its first split order, top-level splits of odd s (radix-2 column pass, or
// a column transform of odd order), the blocks path as a whole transform and
// as rows, the tiled bit reversal and the bounds between the out-of-place
// strategies (plain copy, tiled copy, block copy then in place), deeper split
// levels. The largest orders are in test_pow2_split_largest.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine_pow2_split/split_test_support.h"

namespace {

using namespace split_test;

int running_build() { return bvr::serv_cpu_type(); }

// Orders per build (single, then double precision), each with what it covers.
struct order_list {
  std::vector<int> single, dbl;
};
const order_list& orders_of(int build) {
  static const order_list lists[5] = {
      // generic: blocks path 11, 12 (single) and 10, 11 (double); first split
      // 13 (s = 5) and 12 (s = 4); odd s 13, 15 and 13, 16, 18; even s 14;
      // blocks-path rows 21 (rows of 2048), 22 (4096) and 19 (1024), 20
      // (2048); two levels at double 21 (21 -> 13 -> rows of 8).
      {{11, 12, 13, 14, 15, 21, 22}, {10, 11, 12, 13, 16, 18, 19, 20, 21}},
      // SSE: the same tables, with its own kernels (SSE single, x87 double).
      {{11, 12, 13, 14, 15, 21, 22}, {10, 11, 12, 13, 16, 18, 19, 20, 21}},
      // SSE2: single 16 block copy then plain, 17 tiled (tiled copy), 18 last
      // tiled copy, 19 s = 5 and block copy then tiled; double 14 plain copy,
      // 15 block copy then plain, 16 tiled copy, 17 block copy then tiled, 18
      // odd s, 22 three levels (22 -> 18 -> 13).
      {{16, 17, 18, 19}, {14, 15, 16, 17, 18, 22}},
      // SSE3: single 17 (s = 3: one radix-4 column level of two blocks and
      // the radix-2 level), 18 tiled after a block copy, 21 odd s; double 15
      // plain copy, 16 block copy then plain, 17 tiled copy, 18 block copy then
      // tiled, 19 (s = 6).
      {{17, 18, 21}, {15, 16, 17, 18, 19}},
      // SSSE3: single 18 plain, 19 and 20 tiled copy, 21 odd s after a block
      // copy; double 17 (s = 6), 18 and 21 tiled copy, 22 block copy then
      // tiled.
      {{18, 19, 20, 21}, {17, 18, 21, 22}},
  };
  return lists[build];
}

template <class Real>
class Pow2SplitTransforms : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2SplitTransforms, Precisions);

// Every listed order, forward and inverse, in place and out of place (above
// 2^20 points: forward out of place and inverse in place); every second order
// with arrays only 8-byte aligned (the leaf passes then work in the work
// buffer and the column moves take their unaligned loops).
TYPED_TEST(Pow2SplitTransforms, ListedOrdersOfTheRunningBuild) {
  using Real = TypeParam;
  use_huge_pages();
  const int b = running_build();
  const std::vector<int>& orders = sizeof(Real) == 4 ? orders_of(b).single : orders_of(b).dbl;
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const int order = orders[i];
    heap_spec<Real> spec(b, order);
    ASSERT_EQ(spec.status(), 0) << kBuildNames[b] << " order " << order;
    buffers<Real> buf(std::size_t{1} << order, static_cast<int>(i % 2) * 8, spec.work_query());
    const request cases[] = {
        {b, order, true, false},
        {b, order, false, true, bvr::fft_norm_none, false},
        {b, order, false, false},
        {b, order, true, true},
    };
    for (std::size_t c = 0; c < (order <= 20 ? 4u : 2u); ++c) {
      const std::string fault = run<Real>(cases[c], spec.get(), buf);
      EXPECT_TRUE(fault.empty()) << fault;
    }
  }
}

// The scale flag of the direction multiplies the result by the spec's scale,
// the other direction's flag has no effect: the first split order with
// either flag, and with the inverse flag a blocks-path order and an order with
// blocks-path rows (single) or two levels (double) in the SSE and generic
// builds, and the SSE2 build's three-level double order.
TYPED_TEST(Pow2SplitTransforms, ScaleFlagOfTheDirectionOnly) {
  using Real = TypeParam;
  use_huge_pages();
  const int b = running_build();
  const std::vector<int>& orders = sizeof(Real) == 4 ? orders_of(b).single : orders_of(b).dbl;
  struct pick {
    int order;
    int32_t norm;
  };
  const int first = orders[b <= 1 ? 2 : 0];
  std::vector<pick> picked = {{first, bvr::fft_norm_fwd}, {first, bvr::fft_norm_inv}};
  if (b <= 1) {
    picked.push_back({orders.front(), bvr::fft_norm_inv});
    picked.push_back({orders.back(), bvr::fft_norm_inv});
  }
  if (b == 2 && sizeof(Real) == 8) picked.push_back({22, bvr::fft_norm_inv});
  for (const pick& p : picked) {
    heap_spec<Real> spec(b, p.order, p.norm);
    ASSERT_EQ(spec.status(), 0) << kBuildNames[b] << " order " << p.order;
    buffers<Real> buf(std::size_t{1} << p.order, 0, spec.work_query());
    for (const bool forward : {true, false}) {
      const std::string fault = run<Real>(request{b, p.order, forward, !forward, p.norm}, spec.get(), buf);
      EXPECT_TRUE(fault.empty()) << fault;
    }
  }
}

}  // namespace
