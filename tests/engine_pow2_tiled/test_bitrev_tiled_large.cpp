// The tiled bit reversal at the orders where the split driver uses it: the
// first tiled order of each build and precision, and one large order (2^22
// single, 2^21 double values), in place and copy, against the index formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tiled_support.h"

namespace {

using namespace tiled_test;
using bvr_test::canary_buffer;

template <class Real>
void check_orders(int large_order) {
  // Each order's reference once, for every build that tiles at it.
  std::vector<int> orders{large_order};
  for (const auto& bld : builds<Real>())
    if (bld.level <= top_build()) orders.push_back(bld.tiled_from);
  std::sort(orders.begin(), orders.end());
  orders.erase(std::unique(orders.begin(), orders.end()), orders.end());

  for (const int order : orders) {
    const int64_t n = int64_t{1} << order;
    std::vector<Real> input(static_cast<std::size_t>(2 * n));
    fill_pattern(input.data(), n);
    const std::vector<Real> want = reversed(input.data(), order);
    for (const auto& bld : builds<Real>()) {
      if (bld.level > top_build() || (order != bld.tiled_from && order != large_order)) continue;
      SCOPED_TRACE(::testing::Message() << bld.name << " " << precision_name(Real{}) << " order " << order);
      const int b = bld.tile_bits;
      const std::vector<int32_t> table = split_table(order, b);
      auto work = work_buffer(2 * (static_cast<int32_t>(sizeof(Real)) * 2 << (2 * b)));
      canary_buffer<Real> src(static_cast<std::size_t>(2 * n), 16);
      std::copy(input.begin(), input.end(), src.data());

      if (bld.copy_fwd != nullptr) {
        canary_buffer<Real> dst(static_cast<std::size_t>(2 * n), 16);
        bld.copy_fwd(src.data(), dst.data(), static_cast<int32_t>(n), table.data(), work.data());
        EXPECT_TRUE(same_elements(dst.data(), want.data(), n)) << "copy form";
        EXPECT_TRUE(same_elements(src.data(), input.data(), n)) << "copy form changed its source";
        EXPECT_TRUE(dst.guards_intact());
      }
      bld.fwd(src.data(), static_cast<int32_t>(n), table.data(), work.data());
      EXPECT_TRUE(same_elements(src.data(), want.data(), n)) << "in place";
      EXPECT_TRUE(src.guards_intact());
      EXPECT_TRUE(work.guards_intact());
    }
  }
}

TEST(TiledBitrevLarge, SingleAtTheDriversOrders) { check_orders<float>(22); }
TEST(TiledBitrevLarge, DoubleAtTheDriversOrders) { check_orders<double>(21); }

}  // namespace
