// Helpers of the Bluestein tests: the padded length and its order.
#pragma once

#include <cstdint>

namespace blue_test {

// M: the smallest power of two not below 2m - 1; its order.
constexpr int64_t padded_length(int64_t m) {
  int64_t big = 1;
  while (big < 2 * m - 1) big *= 2;
  return big;
}
constexpr int padded_order(int64_t m) {
  int order = 0;
  while ((int64_t{1} << order) < padded_length(m)) ++order;
  return order;
}

}  // namespace blue_test
